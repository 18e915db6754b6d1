// The inline entries of the action table that change a setting of the
// World, the acting object's area, the game screen or the party.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "area/area.h"
#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/string_table.h"
#include "messages/creature_object_state_messages.h"
#include "messages/dialogue_request_messages.h"
#include "messages/party_world_messages.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/world_area_object_messages.h"
#include "platform/critical_section.h"
#include "resources/text_table.h"
#include "screens/game_screen.h"
#include "screens/numbered_screens.h"
#include "scriptable/inline_action_support.h"
#include "scriptable/inline_actions.h"
#include "scriptable/scriptable_services.h"

namespace wf::inline_actions {

namespace {

// Null when there is no application or it has no game screen, so callers test the result. The
// application keeps ownership.
GameScreen* GetGameScreen() {
    return theApp != nullptr ? theApp->gameScreen.get() : nullptr;
}

// Without an application the text is empty, so callers need no test of their own.
std::string StringText(std::int32_t textId) {
    return theApp != nullptr ? theApp->GetText(textId) : std::string();
}

// Posts a message that the actor addresses to itself. Message needs a constructor taking the two
// ids and a value member. Value is deduced from the argument, so callers cast to the width they
// want before the call.
template <typename Message, typename Value>
void SendToSelf(ScriptableObject& actor, Value value) {
    auto message = std::make_unique<Message>(actor.id, actor.id);
    message->value = value;
    SendGameMessage(std::move(message));
}

}  // namespace

ActionStatus ClearExplored(ScriptableObject& actor, ActionTargetHold&) {
    if (actor.area == nullptr) {
        return ActionStatus::Failed;
    }
    // Works on the actor's area directly, whereas RevealArea posts a message that names the area.
    ClearAreaExplored(*actor.area);
    return ActionStatus::Done;
}

ActionStatus RevealArea(ScriptableObject& actor, ActionTargetHold&) {
    auto message = std::make_unique<ExploreAreaMessage>(actor.id, actor.id);
    // An actor without an area does not fail here: the message goes out with an empty area name.
    message->areaName = actor.area != nullptr ? GetAreaName(*actor.area) : std::string();
    SendGameMessage(std::move(message));
    return ActionStatus::Done;
}

ActionStatus AdvanceToHour(ScriptableObject& actor, ActionTargetHold&) {
    World* world = GetScriptWorld();
    if (world == nullptr) {
        return ActionStatus::Failed;
    }
    // In 64 bits and reduced into one day, so that no hour count overflows.
    const std::int64_t day = TicksPerDay;
    const std::int64_t ticks = std::int64_t{actor.currentAction.firstInt} * TicksPerHour;
    // The remainder in C++ takes the sign of the dividend, so a day is added and the remainder
    // taken again to bring negative hours into range. On a 24-hour day, 25 gives hour 1; -1 stays
    // -1 after the first remainder, becomes 23 with the day added, and remains 23.
    const std::int64_t tickOfDay = ((ticks % day) + day) % day;
    // The value now lies between 0 and one tick short of a day, so the cast to unsigned can't turn
    // a negative number into a huge one.
    world->clock.AdvanceToTimeOfDay(static_cast<std::uint32_t>(tickOfDay));
    return ActionStatus::Done;
}

ActionStatus StartWeather(ScriptableObject& actor, ActionTargetHold&) {
    World* world = GetScriptWorld();
    GameScreen* screen = GetGameScreen();
    // The weather is started for the master area and not for the actor's own area, so a World
    // without a master area fails the entry before the lock is taken.
    if (world == nullptr || world->masterArea == nullptr || screen == nullptr) {
        return ActionStatus::Failed;
    }
    // Held until the function returns, so that code drawing under the same lock never meets
    // half-changed weather.
    const platform::ScopedLock hold(screen->drawingLock, platform::WaitForever);
    screen->weather.Start(world->masterArea, world->clock.time,
                          static_cast<std::uint8_t>(actor.currentAction.firstInt));
    return ActionStatus::Done;
}

ActionStatus ClearStoredObject(ScriptableObject&, ActionTargetHold&) {
    // With no screen there is no stored object to clear, so the entry is Done all the same.
    if (GameScreen* screen = GetGameScreen(); screen != nullptr) {
        const platform::ScopedLock hold(screen->drawingLock, platform::WaitForever);
        screen->storedObjectId = NoObjectId;
    }
    return ActionStatus::Done;
}

ActionStatus SetStandingLevel(ScriptableObject& actor, ActionTargetHold&) {
    if (World* world = GetScriptWorld(); world != nullptr) {
        // ChangePartyStanding takes a difference, so the present level is worked out first. The
        // division drops the remainder, which therefore stays in the standing: if the scale were
        // 10, a standing of 57 is level 5, and a wanted level of 8 asks for +30, giving 87 and not
        // 80.
        const auto level = static_cast<std::int16_t>(world->partyStanding / World::StandingScale);
        world->ChangePartyStanding((actor.currentAction.firstInt - level) * World::StandingScale, 0);
    }
    return ActionStatus::Done;
}

ActionStatus ChangeStanding(ScriptableObject& actor, ActionTargetHold&) {
    if (World* world = GetScriptWorld(); world != nullptr) {
        // The integer is a relative step here; a negative one asks for a lower standing.
        world->ChangePartyStanding(actor.currentAction.firstInt * World::StandingScale, 0);
    }
    return ActionStatus::Done;
}

ActionStatus GrantShare(ScriptableObject& actor, ActionTargetHold&) {
    if (World* world = GetScriptWorld(); world != nullptr) {
        world->GrantPartyShare(static_cast<std::uint32_t>(actor.currentAction.firstInt));
    }
    return ActionStatus::Done;
}

ActionStatus AddLogEntry(ScriptableObject& actor, ActionTargetHold&) {
    if (World* world = GetScriptWorld(); world != nullptr) {
        // The text id is passed whole, but only the low 16 bits of the second integer are kept:
        // 65537 arrives as 1.
        world->log.AddCurrent(actor.currentAction.firstInt,
                              static_cast<std::uint16_t>(actor.currentAction.secondInt & 0xFFFF));
    }
    return ActionStatus::Done;
}

ActionStatus AdvanceLogEntry(ScriptableObject& actor, ActionTargetHold&) {
    if (World* world = GetScriptWorld(); world != nullptr) {
        // The entry is completed, not moved on by one step; firstInt says which.
        world->log.CompleteEntry(actor.currentAction.firstInt);
    }
    return ActionStatus::Done;
}

ActionStatus RemoveLogEntry(ScriptableObject& actor, ActionTargetHold&) {
    if (World* world = GetScriptWorld(); world != nullptr) {
        world->log.RemoveByTextId(actor.currentAction.firstInt);
    }
    return ActionStatus::Done;
}

// Makes the named area the World's master area after three tests in turn: the name is listed in
// the master area table, it passes the resource name check, and the World finds an area of that
// name. A failed test leaves the old master area in place.
ActionStatus SetMasterArea(ScriptableObject& actor, ActionTargetHold&) {
    World* world = GetScriptWorld();
    const std::string& name = actor.currentAction.firstString;
    if (world == nullptr) {
        return ActionStatus::Failed;
    }
    // The table is loaded afresh on each call, so nothing has to be kept or released between
    // calls.
    TextTable masterAreas;
    masterAreas.Load(ResourceName(MasterAreaTableName));
    platform::Point indices{-1, -1};
    // A result of 0 means that the name is not in the table.
    if (masterAreas.FindIndices(name, indices, 1) == 0) {
        // At most 32 characters of the name go into the warning, which bounds the length of a text
        // that comes from a script.
        const std::string message = std::string(NotAMasterAreaText) + name.substr(0, 32);
        ReportWarning(__LINE__, __FILE__, "FindIndices", message.c_str());
        return ActionStatus::Failed;
    }
    if (!IsCheckedResourceName(name)) {
        return ActionStatus::Failed;
    }
    Area* area = world->FindArea(name);
    if (area == nullptr) {
        return ActionStatus::Failed;
    }
    // Only the pointer is stored; the World's master area is the same object that FindArea
    // returned, not a copy.
    world->masterArea = area;
    return ActionStatus::Done;
}

ActionStatus EndNameRequest(ScriptableObject&, ActionTargetHold&) {
    if (GameScreen* screen = GetGameScreen(); screen != nullptr) {
        // The lock is taken before the call because the name request belongs to the screen, and is
        // released at the end of this block.
        const platform::ScopedLock hold(screen->drawingLock, platform::WaitForever);
        screen->EndNameRequest(0);
    }
    return ActionStatus::Done;
}

ActionStatus FixedSave(ScriptableObject& actor, ActionTargetHold&) {
    // A missing application counts as single player. In multiplayer only the host posts the
    // request, so a script that runs on several peers doesn't ask for the same save more than
    // once.
    if (theApp == nullptr || theApp->isMultiplayer.load() == 0 || theApp->isHost.load() != 0) {
        auto message = std::make_unique<SaveToFixedSlotMessage>(actor.id, actor.id);
        message->number = static_cast<std::uint8_t>(actor.currentAction.firstInt);
        SendGameMessage(std::move(message));
    }
    return ActionStatus::Done;
}

ActionStatus ScreenFlag(ScriptableObject& actor, ActionTargetHold&) {
    // Opcode 216 sends 1 and any other opcode 0. The cast matters: without it the conditional
    // would have type int, and SendToSelf would deduce that.
    SendToSelf<SetCompanionMessage>(actor,
                                    static_cast<std::uint8_t>(actor.currentAction.opcode == 216 ? 1 : 0));
    return ActionStatus::Done;
}

ActionStatus Rest(ScriptableObject&, ActionTargetHold&) {
    if (World* world = GetScriptWorld(); world != nullptr) {
        // The flag is raised only around BeginRest, so code that runs inside the call can tell a
        // rest started by a script. It has to be set before the call and cleared after it, or
        // later rests would look scripted as well.
        world->restActionFlag = 1;
        world->BeginRest(255, 1, 0, 1, 0);
        world->restActionFlag = 0;
    }
    return ActionStatus::Done;
}

ActionStatus StorePartyPositions(ScriptableObject&, ActionTargetHold&) {
    if (World* world = GetScriptWorld(); world != nullptr) {
        world->StorePartyPositions();
    }
    return ActionStatus::Done;
}

ActionStatus RestorePartyPositions(ScriptableObject& actor, ActionTargetHold&) {
    World* world = GetScriptWorld();
    if (world == nullptr) {
        return ActionStatus::Failed;
    }
    // Any other kind of actor is passed as null; the positions are still asked to be restored.
    AreaObject* creature = actor.GetObjectType() == CreatureTypeCode ? &actor : nullptr;
    // The World's result is converted by number, so the values it returns must match those of
    // ActionStatus.
    return static_cast<ActionStatus>(world->RestorePartyPositions(creature));
}

ActionStatus TokenFromString(ScriptableObject& actor, ActionTargetHold&) {
    if (theApp != nullptr) {
        // The token named by the first text is given the text whose id is in firstInt; with an
        // existing key the old value is replaced.
        theApp->stringTable.GetTokens().ValueAt(actor.currentAction.firstString) =
            StringText(actor.currentAction.firstInt);
    }
    return ActionStatus::Done;
}

ActionStatus ViewEvent(ScriptableObject& actor, ActionTargetHold&) {
    auto message = std::make_unique<ShakeViewMessage>(actor.id, actor.id);
    // The fields are narrower than the script's integers: the value keeps 16 bits and each
    // coordinate 8, so an x of 260 is sent as 4.
    message->value = static_cast<std::uint16_t>(actor.currentAction.firstInt);
    message->x = static_cast<std::uint8_t>(actor.currentAction.point.x);
    message->y = static_cast<std::uint8_t>(actor.currentAction.point.y);
    message->flag = 1;
    SendGameMessage(std::move(message));
    return ActionStatus::Done;
}

ActionStatus MoveContainers(ScriptableObject& actor, ActionTargetHold&) {
    // The name is tested before it reaches MoveContainersToArea, and an actor without an area has
    // no containers to move; either case fails with nothing changed.
    if (actor.area == nullptr || !IsCheckedResourceName(actor.currentAction.firstString)) {
        return ActionStatus::Failed;
    }
    MoveContainersToArea(*actor.area, actor.currentAction.firstString, actor.currentAction.point);
    return ActionStatus::Done;
}

ActionStatus SongType(ScriptableObject& actor, ActionTargetHold&) {
    if (actor.area == nullptr) {
        return ActionStatus::Failed;
    }
    // The numbers are fixed, and nothing is read from the action.
    SetAreaSongType(*actor.area, 3, 3, 1);
    return ActionStatus::Done;
}

ActionStatus ClockResumed(ScriptableObject&, ActionTargetHold&) {
    if (GameScreen* screen = GetGameScreen(); screen != nullptr) {
        // The lock covers just the call, as in ClockHalted, so the screen isn't told of the change
        // in the middle of drawing under that lock.
        const platform::ScopedLock hold(screen->drawingLock, platform::WaitForever);
        screen->OnClockResumed();
    }
    return ActionStatus::Done;
}

ActionStatus ClockHalted(ScriptableObject&, ActionTargetHold&) {
    if (GameScreen* screen = GetGameScreen(); screen != nullptr) {
        const platform::ScopedLock hold(screen->drawingLock, platform::WaitForever);
        screen->OnClockHalted();
    }
    return ActionStatus::Done;
}

ActionStatus ScreenSetting(ScriptableObject& actor, ActionTargetHold&) {
    const std::int32_t value = actor.currentAction.firstInt;
    // The opcode picks the message type, and the cast fits the value to it: 299 and 312 send all
    // 32 bits, while 300 and the default case send the low byte, so 256 becomes 0 there.
    switch (actor.currentAction.opcode) {
        case 299:
            SendToSelf<GameScreenValueMessage104>(actor, value);
            break;
        case 300:
            SendToSelf<GameScreenValueMessage105>(actor, static_cast<std::uint8_t>(value));
            break;
        case 312:
            SendToSelf<GameScreenValueMessage106>(actor, value);
            break;
        default:
            SendToSelf<GameScreenValueMessage107>(actor, static_cast<std::uint8_t>(value));
            break;
    }
    return ActionStatus::Done;
}

ActionStatus MapNote(ScriptableObject& actor, ActionTargetHold&) {
    World* world = GetScriptWorld();
    // The note goes to the World's current area, which need not be the one the actor stands in.
    Area* current = world != nullptr ? world->GetCurrentArea() : nullptr;
    if (current == nullptr) {
        return ActionStatus::Failed;
    }
    // Each coordinate is cut to 16 bits, and firstInt is the id of the note's text.
    AddAreaMapNote(*current, GetAreaName(*current), static_cast<std::int16_t>(actor.currentAction.point.x),
                   static_cast<std::int16_t>(actor.currentAction.point.y),
                   StringText(actor.currentAction.firstInt), 1, -1);
    return ActionStatus::Done;
}

ActionStatus AuxiliaryScreen(ScriptableObject&, ActionTargetHold&) {
    // The namespace has to be written out because this function has the same name as the screen's
    // class and hides it here.
    wf::AuxiliaryScreen* screen = theApp != nullptr ? theApp->auxiliaryScreen : nullptr;
    if (screen == nullptr) {
        ReportWarning(__LINE__, __FILE__, "Application::auxiliaryScreen",
                      "the application has no such screen");
        return ActionStatus::Failed;
    }
    // What the frame draws changes: under the drawing lock, as the switch.
    platform::CriticalSection* frameLock = theApp->GetFrameLock();
    // An optional, because a ScopedLock can't be made without a lock to hold. Once filled, it
    // lives to the end of the function and so covers both the mode and the switch.
    std::optional<platform::ScopedLock> frame;
    if (frameLock != nullptr) {
        frame.emplace(*frameLock, platform::WaitForever);
    }
    // Set before the switch, so that the screen already has its mode when it becomes active.
    screen->mode = 1;
    // The cast gives null both when no screen is active and when the active object is not a
    // Screen. The auxiliary screen then makes the switch to itself.
    if (auto* active = dynamic_cast<Screen*>(theApp->activeScreen.Get()); active != nullptr) {
        active->SwitchToScreen(*screen);
    } else {
        screen->SwitchToScreen(*screen);
    }
    return ActionStatus::Done;
}

ActionStatus MoveNamedCreatures(ScriptableObject& actor, ActionTargetHold&) {
    const std::string& creatureName = actor.currentAction.firstString;
    const std::string& areaName = actor.currentAction.secondString;
    // Only a text that equals the refused one exactly is turned away; a longer name that merely
    // contains it passes this test.
    if (creatureName == RefusedCreatureNameText || areaName == RefusedAreaNameText) {
        return ActionStatus::Failed;
    }
    World* world = GetScriptWorld();
    if (world == nullptr || !IsCheckedResourceName(areaName)) {
        return ActionStatus::Failed;
    }
    // The actor's id goes along with the names and the point; how many creatures were moved is not
    // reported back.
    world->MoveNamedCreaturesToArea(creatureName, areaName, actor.currentAction.point, actor.id);
    return ActionStatus::Done;
}

ActionStatus RestChance(ScriptableObject& actor, ActionTargetHold&) {
    if (actor.area == nullptr) {
        return ActionStatus::Failed;
    }
    auto message = std::make_unique<SetRestEncounterChanceMessage>(actor.id, actor.id);
    message->areaName = actor.area->name;
    message->value = static_cast<std::uint8_t>(actor.currentAction.firstInt);
    // Opcode 314 sets this to 1, the other opcodes to 0; the chance itself is the low byte of
    // firstInt.
    message->first = actor.currentAction.opcode == 314 ? 1 : 0;
    SendGameMessage(std::move(message));
    return ActionStatus::Done;
}

ActionStatus PlaySong(ScriptableObject& actor, ActionTargetHold&) {
    if (theApp != nullptr) {
        // Plays through this application's own music player and posts nothing, so other peers are
        // not told.
        theApp->musicPlayer.PlaySong(static_cast<std::int16_t>(actor.currentAction.firstInt), 3, 0);
    }
    return ActionStatus::Done;
}

ActionStatus AreaFlag(ScriptableObject& actor, ActionTargetHold&) {
    if (actor.area == nullptr) {
        return ActionStatus::Failed;
    }
    // Any nonzero integer sets the bit and 0 clears it; the mask 0x80 limits the change to this
    // one flag.
    SetAreaFlagBit(*actor.area, 0x80, actor.currentAction.firstInt != 0);
    return ActionStatus::Done;
}

}  // namespace wf::inline_actions
