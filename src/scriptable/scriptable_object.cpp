// Construction and destruction of the scriptable object, its scripts, the
// remembered objects and their mirroring to the peers, and the small
// operations that belong to no schedule.
#include "scriptable/scriptable_object.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "area/area_script_services.h"
#include "area/search_map.h"
#include "core/application.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"
#include "engine/random.h"
#include "messages/action_path_messages.h"
#include "messages/message_queue.h"
#include "messages/world_area_object_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

ScriptAction ScriptableObject::ScratchAction;

namespace {

// The terrain costs of the line-of-sight test: the area's sight test stops
// at an impassable cost, so the terrain codes that block sight carry it.
constexpr std::uint8_t BlocksSight = Impassable;
// Entries 0, 8, 12 and 14 carry the blocking cost and the other twelve let sight through. The
// position in the table is the terrain code, so the order must not change.
constexpr LineOfSightTable SightTable = {BlocksSight, 0, 0, 0, 0,           0, 0,           0,
                                         BlocksSight, 0, 0, 0, BlocksSight, 0, BlocksSight, 0};

// The slots that go to the peers, with the event number of their message
// (slot 0 goes as its own kind).
struct MirroredSlot {
    int slot;
    std::int16_t eventNumber;
};
// Slots 2, 3 and 4 have no entry, so a change there is not sent from here. The highest slot, 11,
// has its mirror at 11 + 13 = 24, the last index of the array.
constexpr MirroredSlot MirroredSlots[] = {{0, 2},     {1, 6}, {5, 32},  {6, 3},   {7, 0},
                                          {8, 16412}, {9, 7}, {10, 47}, {11, 151}};

}  // namespace

ScriptableObject::ScriptableObject() {
    typeCode = ScriptableTypeCode;
    for (int slot = 0; slot < RememberedSlotCount; ++slot) {
        // A slot and its mirror both start as Unset, so a new object has nothing to send until a
        // slot changes.
        remembered[slot] = slot == UnusedRememberedSlot ? ObjectSpecifier::Any : ObjectSpecifier::Unset;
    }
    currentAction = ScriptAction::Default;
    // Scales a 15-bit random number to 0..14 without a division: 16384 * 15 = 245760, and shifted
    // right by 15 that is 7. Objects created together thus start with different counts.
    busySkipCount = static_cast<std::int16_t>((Random() * 15) >> 15);
    reactionBase = 10;
    // The first event is already waiting when the object first evaluates, and evaluateNow asks for
    // that pass.
    AddReceivedTrigger(ScriptTrigger(ConstructedTriggerId, 0));
    evaluateNow = 1;
    evaluateSoon = 0;
    randomValue = (Random() * RandomMaximum) >> 15;
    actionStatus = ActionStatus::Done;
    visualRange = DefaultVisualRange;
    overheadTextId = NoObjectId;
}

ScriptableObject::~ScriptableObject() {
    receivedTriggers.Clear();
    actionQueue.clear();
    timers.clear();
    for (auto& script : scripts) {
        script.reset();
    }
}

std::string ScriptableObject::GetScriptName() const {
    // The length is bounded by the array, so a name that fills all 32 bytes without a terminator
    // is still read correctly.
    return std::string(scriptName, strnlen(scriptName, sizeof(scriptName)));
}

void ScriptableObject::SetScriptName(std::string_view name) {
    // Clearing first removes the tail of a longer old name. At most 31 bytes are then copied, so
    // the last byte stays zero; a name of 40 characters loses its last 9. The view must not point
    // into scriptName itself, as its text would be wiped before the copy.
    std::memset(scriptName, 0, sizeof(scriptName));
    std::memcpy(scriptName, name.data(), std::min(name.size(), sizeof(scriptName) - 1));
}

int ScriptableObject::ScriptSlotOfLevel(std::int16_t level) {
    switch (level) {
        case 0:
        case 1:
        case 2:
            return level;
        case 4:
        case 5:
        case 6:
        case 7:
            // The gap at level 3 is closed up: level 4 uses slot 3 and level 7 uses slot 6, the
            // last of the seven.
            return level - 1;
        default:
            return -1;
    }
}

// The object keeps ownership. The pointer is good only until SetScript replaces the script of that
// level or the object is destroyed.
Script* ScriptableObject::GetScript(std::int16_t level) const {
    const int slot = ScriptSlotOfLevel(level);
    return slot < 0 ? nullptr : scripts[slot].get();
}

void ScriptableObject::SetScript(std::int16_t level, std::unique_ptr<Script> script) {
    if (script == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "script != nullptr", "SetScript is given a loaded script");
        return;
    }
    // The name is copied before the move below, which leaves script null; the message still needs
    // it.
    const ResourceName name = script->name;
    const int slot = ScriptSlotOfLevel(level);
    if (slot >= 0) {
        scripts[slot] = std::move(script);
    }
    // Level 3 and levels outside 0..7 keep nothing: the script goes here.
    auto message = std::make_unique<SetScriptMessage>(id, id);
    message->scriptName = name;
    message->level = level;
    SendGameMessage(std::move(message));
}

void ScriptableObject::AddEffect(std::unique_ptr<Effect> effect, std::uint8_t, std::int32_t, std::int32_t) {
    effect.reset();
}

void ScriptableObject::OnTargetLookup(AreaObject*) {}
void ScriptableObject::SignalEvent(std::int32_t) {}
void ScriptableObject::OnActionEndedEarly(const ScriptAction&) {}

std::int16_t ScriptableObject::GetSearchRadius() {
    return static_cast<std::int16_t>(GetVisualRange32());
}

const LineOfSightTable& ScriptableObject::GetLineOfSightTable() {
    return SightTable;
}

std::uint8_t ScriptableObject::GetSearchFlag() {
    return 1;
}

std::uint8_t ScriptableObject::FindTriggerObject(ScriptTrigger* trigger, AreaObject** out) {
    *out = nullptr;
    if (trigger == nullptr) {
        return 0;
    }
    // Resolve works on the caller's trigger in place, before the lookup uses its object.
    trigger->object.Resolve(this);
    AreaObject* found = trigger->object.FindObjectOfType(this, CreatureTypeCode, false);
    if (found != nullptr && found->GetIdentity()->Equals(ObjectSpecifier::DefaultIdentity, true)) {
        // The lookup left the object held for reading. It must be released before the pointer is
        // dropped, since the caller sees null and would not release it.
        ReleaseTarget(found);
        found = nullptr;
    }
    *out = found;
    return 0;
}

void ScriptableObject::DestroySelf() {
    if (typeCode == GameScriptTypeCode) {
        RemoveObjectFromArea(*this);
        return;
    }
    (void)EndAreaObject(*this);  // a refusal is reported there
}

std::uint8_t ScriptableObject::AdvanceTime(std::uint32_t ticks) {
    // Timers count whole seconds: the division drops the remainder, so fewer ticks than
    // TicksPerSecond take nothing off.
    CountDownTimers(static_cast<std::int32_t>(ticks / TicksPerSecond));
    overheadTextId = NoObjectId;
    return 1;
}

std::uint8_t ScriptableObject::GetReactionTo(Creature& creature) {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    if (world == nullptr) {
        return reactionBase;
    }
    const CreatureDerivedStats& stats = creature.GetActiveStats();
    // The values count from 1 and the table columns from 0, hence the subtraction here and for
    // standing below. Both lookups read row 0. With a base of 10 and table values of 2 and -1 the
    // reaction is 11.
    const std::int32_t statColumn = stats.stat42 - 1;
    const std::int32_t standing =
        creature.GetIdentity()->allegiance == PartyAllegianceCode ? world->GetPartyStanding() : stats.stat48;
    const std::int32_t statValue = world->ScoreBonusTableA.GetInt(platform::Point{statColumn, 0});
    const std::int32_t standingValue = world->ScoreBonusTableB.GetInt(platform::Point{standing - 1, 0});
    return static_cast<std::uint8_t>(reactionBase + statValue + standingValue);
}

// Compares each listed slot with its mirror, 13 places further on, and sends just those that
// differ. Outside multiplayer the mirrors are left alone, so differences remain until a call in
// multiplayer sends them.
void ScriptableObject::SendRememberedChanges() {
    if (theApp == nullptr || theApp->isMultiplayer.load() == 0) {
        return;
    }
    for (const MirroredSlot& mirrored : MirroredSlots) {
        ObjectSpecifier& slot = remembered[mirrored.slot];
        ObjectSpecifier& mirror = remembered[mirrored.slot + RememberedMirrorOffset];
        if (slot.Equals(mirror, true)) {
            continue;
        }
        if (mirrored.slot == 0) {
            auto message = std::make_unique<SetRememberedObjectMessage>(id, id);
            message->object = slot;
            SendGameMessage(std::move(message));
        } else {
            auto message = std::make_unique<SetLastObjectMessage>(id, id);
            message->object = slot;
            message->eventNumber = mirrored.eventNumber;
            SendGameMessage(std::move(message));
        }
        // The mirror records what was last sent; without this the same value would go out again on
        // every call.
        mirror = slot;
    }
}

void ScriptableObject::ReleaseTarget(AreaObject* target) {
    if (target == nullptr) {
        return;
    }
    // Gives back one read access, found by the object's id, so it must be called once for each
    // lookup that answered an object. The thread class has to match the one the access was taken
    // with.
    if (ObjectTable* table = GetWorldObjectTable(); table != nullptr) {
        table->ReleaseRead(target->id, ThreadClass::Game, platform::WaitForever);
    }
}

}  // namespace wf
