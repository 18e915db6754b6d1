/*
 * Connects doors and containers to the rest of the program: checks names taken from records,
 * installs scripts, maps object names to ids, posts messages, and settles clicks and cursors over
 * objects that can be locked or trapped. A click goes through BeginLockableClick first; if that
 * answers a world, the caller handles a plain move itself and passes a pending order to
 * ActOnLockableByPendingOrder. ChooseLockableCursor tests the same LockableState under the same
 * order kinds, so a change to one must be matched in the other. The application pointer may be
 * null, hence the tests around its uses.
 */
#include "area_objects/door_container_support.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "area/area.h"
#include "area_objects/door_container_rules.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "messages/game_message.h"
#include "messages/message_queue.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/text_door_store_messages.h"
#include "resources/variable_table.h"
#include "scriptable/scriptable_object.h"
#include "scripts/script.h"
#include "scripts/script_action.h"
#include "session/session_context.h"
#include "ui/cursor.h"

namespace wf {

ResourceName CheckedRecordName(const char (&field)[8], const char* what) {
    // The field need not end in a zero byte: strnlen stops at 8, so a name that fills the field is
    // taken whole and nothing past it is read.
    const std::string_view text(field, strnlen(field, sizeof field));
    // An empty field is an ordinary case and returns without the warning given below for a bad
    // name.
    if (text.empty()) {
        return {};
    }
    if (!IsSafeResourceName(text)) {
        ReportWarning(__LINE__, __FILE__, "IsSafeResourceName",
                      (std::string("a record names no resource: ") + what).c_str());
        return {};
    }
    return ResourceName(std::string(text));
}

void InstallRecordScript(ScriptableObject& object, const ResourceName& scriptName) {
    if (scriptName.IsEmpty()) {
        return;
    }
    auto script = std::make_unique<Script>(scriptName);
    script->Load(scriptName, false);
    // Installed in place: the object is not registered yet, so no peer is
    // told (the peers build the same object from the same record).
    const int slot = ScriptableObject::ScriptSlotOfLevel(AreaObjectScriptLevel);
    // The object takes ownership of the script; if the level has no slot, the loaded script is
    // destroyed on return.
    if (slot >= 0) {
        object.scripts[static_cast<std::size_t>(slot)] = std::move(script);
    }
}

void EnterObjectName(Area& area, const std::string& scriptName, std::int32_t objectId) {
    if (scriptName.empty()) {
        return;
    }
    VariableEntry entry;
    entry.SetName(scriptName);
    entry.value = objectId;
    area.objectNames.Set(entry);
}

// The key is cut to NameLength characters and put in upper case before the lookup, so names that
// differ only in case or beyond that length find the same entry. A name without an entry gives
// NoneObjectId.
std::int32_t FindObjectName(Area& area, const std::string& scriptName) {
    std::string upper = scriptName.substr(0, VariableEntry::NameLength);
    // std::toupper is undefined for negative character values, so the lambda takes an unsigned
    // char.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const VariableEntry* entry = area.objectNames.Find(upper);
    return entry != nullptr ? entry->value : NoneObjectId;
}

bool IsMultiplayerGame() {
    return session::InMultiplayerGame();
}

std::int32_t LocalPlayerHandle() {
    return session::LocalHandle();
}

bool IsApplyingReceivedMessage() {
    return theApp != nullptr && theApp->messageQueue.IsHandlingPacket();
}

void GetListenerPosition(platform::Point& point) {
    if (theApp == nullptr) {
        return;
    }
    const platform::Point listener = theApp->soundSystem.GetListenerPosition();
    // A negative coordinate counts as no listener: (-1, 40) leaves `point` as it came in, so
    // callers must fill it beforehand.
    if (listener.x >= 0 && listener.y >= 0) {
        point = listener;
    }
}

// Takes ownership of the message. Without an application it is destroyed unsent, and the result of
// Send is dropped, so callers cannot tell whether it went out.
void PostGameMessage(std::unique_ptr<GameMessage> message) {
    if (theApp != nullptr && message != nullptr) {
        static_cast<void>(theApp->messageQueue.Send(std::move(message)));
    }
}

void PostObjectText(std::int32_t targetId, std::int32_t sourceId, std::int32_t textId, std::uint32_t colour) {
    // The message takes the source before the target, the reverse of this function's parameters.
    // Both are 32-bit ids, so a swap would still compile.
    PostGameMessage(std::make_unique<ObjectTextRefMessage>(-1, textId, 0, colour, StandardMessageColour, 0, 0,
                                                           sourceId, targetId));
}

void PostDisplayText(std::int32_t objectId, std::int32_t textId, std::uint32_t colour) {
    PostGameMessage(std::make_unique<DisplayTextRefMessage>(-1, textId, 0, colour, StandardMessageColour, 0,
                                                            1, 0, 0, objectId, objectId));
}

void PostHighlightTimer(std::int32_t objectId, std::int16_t ticks) {
    PostGameMessage(std::make_unique<SetHighlightTimerMessage>(ticks, objectId, objectId));
}

World* GetCurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

bool ShowsEmptySelectionLayout(const World& world) {
    return world.actionBar.mode == ActionBar::NoSelectionLayout;
}

void GiveSelectionAction(World& world, const ScriptAction& action, bool clearFirst) {
    world.selection.GiveAction(action, clearFirst ? 1 : 0, nullptr);
}

ScriptAction MakeTargetAction(std::int16_t opcode, const ObjectSpecifier& target) {
    ScriptAction action;
    action.opcode = opcode;
    action.secondObject = target;
    return action;
}

ScriptAction MakeMoveAction(const platform::Point& point) {
    ScriptAction action;
    action.opcode = MoveToPointActionOpcode;
    action.firstInt = 0;
    action.secondInt = -1;
    action.point = point;
    return action;
}

// `outMode` is written only once the world and the point are known to exist, so callers should
// rely on it only when the result is not null.
World* BeginLockableClick(AreaObject& object, const platform::Point* point, bool passToBase,
                          const char* kindText, std::int16_t& outMode) {
    World* world = GetCurrentWorld();
    if (world == nullptr || point == nullptr) {
        return nullptr;
    }
    outMode = static_cast<std::int16_t>(world->clickMode);
    if (passToBase || ShowsEmptySelectionLayout(*world) || outMode == ClickMode::FormationPlacement) {
        // The qualified call bypasses virtual dispatch. A plain call would reach the override that
        // called this function and recurse without end.
        object.AreaObject::ActByClickMode(point);
        return nullptr;
    }
    if (outMode != ClickMode::Move && outMode != ClickMode::OrderAwaitsTarget) {
        ReportAssertion(__LINE__, __FILE__, "click mode 0, 2 or 3", kindText);
        return nullptr;
    }
    // The old target is forgotten before the caller gives new orders, but only on the path where
    // the object handles the click itself.
    world->lastTargetPoint = {-1, -1};
    world->lastTargetId = NoneObjectId;
    return world;
}

void ResetClickState(World& world) {
    world.CancelPendingOrder();
}

bool ActOnLockableByPendingOrder(World& world, std::int32_t objectId, const ObjectSpecifier& identity,
                                 const LockableState& state, const char* kindText) {
    switch (world.pendingOrderKind) {
        case PendingCursorKind::PickLock:
            // Returning false keeps the order pending and lets the caller fall back to the base
            // behaviour.
            if (!state.lockCanBePicked) {
                return false;
            }
            GiveSelectionAction(world, MakeTargetAction(PickLockOpcode, identity), true);
            ResetClickState(world);
            return true;
        case PendingCursorKind::Kind18:
        case PendingCursorKind::Kind40:
        case PendingCursorKind::None:
            return false;
        case PendingCursorKind::PointTarget:
            // An answer of 0 leaves the order pending, for instance for a further target, yet the
            // click still counts as handled and does not reach the base.
            if (world.ApplyPendingOrderToObject(objectId) != 0) {
                ResetClickState(world);
            }
            return true;
        case PendingCursorKind::Disarm:
            // A shown trap goes before the lock: an object both trapped and locked gets
            // RemoveTrapOpcode, and its lock needs another order and click.
            if (state.trapShown) {
                GiveSelectionAction(world, MakeTargetAction(RemoveTrapOpcode, identity), true);
            } else if (state.locked) {
                GiveSelectionAction(world, MakeTargetAction(OpenLockOpcode, identity), true);
            } else {
                return false;
            }
            ResetClickState(world);
            return true;
        default:
            ReportAssertion(__LINE__, __FILE__, "pending cursor kind",
                            (std::string("a ") + kindText + " clicked under an unknown order").c_str());
            return true;
    }
}

bool ChooseLockableCursor(const World& world, const LockableState& state, std::int32_t moveCursorKind,
                          const char* kindText) {
    const auto mode = static_cast<std::int16_t>(world.clickMode);
    // These modes do not aim at an object, so the caller sets the cursor it would show anywhere
    // else.
    if (ShowsEmptySelectionLayout(world) || mode == ClickMode::OrderAwaitsPoint ||
        mode == ClickMode::FormationPlacement) {
        return false;
    }
    if (mode == ClickMode::Move) {
        SetCursorKind(world.selection.GetMemberCount() != 0 ? moveCursorKind : AreaCursorKind::Pointer);
        return true;
    }
    if (mode != ClickMode::OrderAwaitsTarget) {
        ReportAssertion(__LINE__, __FILE__, "click mode 0 to 3",
                        (std::string("a ") + kindText + "'s cursor in another mode").c_str());
        // True after a report means the cursor stays as it was; false would make the caller set
        // the base cursor.
        return true;
    }
    switch (world.pendingOrderKind) {
        case PendingCursorKind::PickLock:
            if (!state.lockCanBePicked) {
                return false;
            }
            SetCursorKind(PickLockCursorKind);
            return true;
        case PendingCursorKind::Kind18:
        case PendingCursorKind::Kind40:
        case PendingCursorKind::None:
            return false;
        case PendingCursorKind::PointTarget:
            // The number of targets still wanted is passed as the cursor's frame.
            SetCursorKind(AreaCursorKind::PointTarget, world.pendingTargetsWanted);
            return true;
        case PendingCursorKind::Disarm:
            if (state.trapShown) {
                SetCursorKind(TrapCursorKind);
            } else if (state.locked) {
                SetCursorKind(LockedCursorKind);
            } else {
                return false;
            }
            return true;
        default:
            ReportAssertion(__LINE__, __FILE__, "pending cursor kind",
                            (std::string("a ") + kindText + "'s cursor under an unknown order").c_str());
            return true;
    }
}

void SetCursorKind(std::int32_t kind, std::int32_t frame) {
    if (theApp != nullptr && theApp->cursor != nullptr) {
        theApp->cursor->SetKind(kind, 0, frame);
    }
}

}  // namespace wf
