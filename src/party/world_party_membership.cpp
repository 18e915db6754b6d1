// Party membership: the party order and the character slots, the allies
// and companions, the former members and the roster.
//
// Threads: the game thread; the party order and size change under the game
// screen's drawing lock (PartyOrderChange), which the drawing thread holds
// while it reads them.
#include <algorithm>
#include <array>
#include <string>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "party/world_party_support.h"
#include "resources/rule_constants.h"
#include "screens/game_screen.h"
#include "session/session_message_handler.h"
#include "ui/ui_panel.h"

namespace wf {

using party_support::AccessedCreature;
using party_support::IsListed;
using party_support::PartyOrderChange;
using party_support::RemoveFirst;

namespace party_support {

// Keeps the lists of creature ids that make up the party's side in step as characters come and go.
// Joining takes an id off the ally, companion and former-member lists, gives it a place in the
// order and then the first empty character slot, while leaving undoes the place and the slot and
// records a former member. Slots can also be filled on their own, and CompactCharacterSlots then
// rebuilds the order from them. Portraits are addressed by place, so a change that shifts members
// has to refresh the portraits of the shifted places as well.
PartyOrderChange::PartyOrderChange() {
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    // Without an application or game screen there is no drawing lock to take and drawing_ stays
    // empty. Otherwise the lock is held for as long as this object lives, which is why the order
    // changes below stand in their own braces.
    if (screen != nullptr) {
        drawing_.emplace(screen->drawingLock, platform::WaitForever);
    }
}

}  // namespace party_support

namespace {

// Bounds both the party order and the character slots. The assertion texts of SetCharacterSlot and
// ClearCharacterSlot spell out the 6, so they have to follow a change made here.
constexpr std::int16_t PartyCapacity = 6;
constexpr std::int32_t PortraitPanel = 1;

bool IsCharacterSlot(std::int16_t slot) {
    return slot >= 0 && slot < PartyCapacity;
}

// The portrait panel of the screen is drawn anew (skipped when it has none).
void RedrawPortraitPanel(Screen* screen) {
    if (screen == nullptr) {
        return;
    }
    if (UiPanel* panel = screen->GetPanelSet().FindPanel(PortraitPanel)) {
        panel->Invalidate(nullptr);
    }
}

// Null when there is no application, and also when the active screen is not a Screen, since the
// dynamic_cast then fails.
Screen* ActiveScreen() {
    return theApp != nullptr ? dynamic_cast<Screen*>(theApp->activeScreen.Get()) : nullptr;
}

// The name reference of the creature of the id; -1 when it cannot be read.
std::int32_t NameRefOf(ObjectTable& table, std::int32_t id) {
    ObjectReadAccess access(&table, id);
    const Creature* creature = AccessedCreature(access);
    return creature != nullptr ? creature->GetNameRef() : -1;
}

}  // namespace

// Refuses no id, an id already in the order and a full party, before anything is touched.
std::int32_t World::AddPartyMember(std::int32_t objectId, std::int16_t position) {
    if (objectId == NoObjectId || PartySlotOf(objectId) != -1 || partySize.load() >= PartyCapacity) {
        return 0;
    }
    static_cast<void>(RemoveAlly(objectId));
    static_cast<void>(RemoveCompanion(objectId));
    RemoveFirst(formerMembers, objectId);

    ObjectWriteAccess access(&objectTable, objectId);
    Creature* creature = AccessedCreature(access);
    if (creature == nullptr) {
        return 0;
    }
    const std::int16_t size = static_cast<std::int16_t>(partySize.load());
    // A place inside the order moves the members from there one down (an
    // entry is never overwritten); any other place appends.
    const std::int16_t index = position >= 0 && position < size ? position : size;
    {
        // The lock covers the order and size alone; the portraits are updated after it is given
        // back.
        PartyOrderChange change;
        // Runs from the back so that an entry is copied on before its place is written. With three
        // members and position 1, place 2 goes to 3 and place 1 to 2, then the new id takes place
        // 1 and the size becomes 4.
        for (std::int16_t place = size; place > index; --place) {
            partyOrder[place].store(partyOrder[place - 1].load());
        }
        partyOrder[index].store(objectId);
        partySize.store(static_cast<std::uint16_t>(size + 1));
    }
    // The slot is chosen apart from the place in the order: the first empty one is taken, whatever
    // the position asked for.
    for (std::int32_t& seat : characterSlots) {
        if (seat == NoObjectId) {
            seat = objectId;
            break;
        }
    }
    SetPortraitNameOnScreens(index, creature->GetNameRef());
    // size is still the count from before the joining, so it is also the last occupied place now.
    // The new member's name comes from the creature already held for writing; the others are read
    // one by one.
    for (std::int16_t place = index + 1; place <= size; ++place) {
        SetPortraitNameOnScreens(place, NameRefOf(objectTable, partyOrder[place].load()));
    }
    creature->UpdatePartyState();
    // The row is the whole script name (32 characters), not its first 8.
    creature->partyMemberResource.Assign(
        PartyMemberTable.Get(PartyMemberResourceColumn, creature->GetScriptName()));
    // Given back before the screens are told, so the creature is not held for writing while they
    // update.
    access.Release();

    for (std::int16_t place = index; place <= size; ++place) {
        NotifyScreens(static_cast<std::uint8_t>(place), 1);
    }
    RedrawPortraitPanel(theApp != nullptr ? theApp->gameScreen.get() : nullptr);
    return 1;
}

// Works on a party member first and turns to the roster only for an id outside the order.
// rosterOnly is 1 just when a roster entry was removed, so a caller can tell the two successes
// apart.
std::int32_t World::RemovePartyMember(std::int32_t objectId, std::int32_t& rosterOnly) {
    rosterOnly = 0;
    const std::int32_t slot = PartySlotOf(objectId);
    if (slot == -1) {
        const auto found = std::find(roster.begin(), roster.end(), objectId);
        if (objectId == NoObjectId || found == roster.end()) {
            return 0;
        }
        // The creature is not changed here; the access only proves that it can be had, and the
        // roster stays as it is when it cannot.
        const ObjectWriteAccess access(&objectTable, objectId);
        if (!access.Ok()) {
            return 0;
        }
        rosterOnly = 1;
        roster.erase(found);
        // The count follows the roster, so a line-up sent next counts only
        // what is there.
        rosterCount = rosterCount > 0 ? static_cast<std::uint16_t>(rosterCount - 1) : 0;
        return 1;
    }
    for (std::int32_t& seat : characterSlots) {
        if (seat == objectId) {
            seat = NoObjectId;
        }
    }
    {
        ObjectWriteAccess access(&objectTable, objectId);
        Creature* creature = AccessedCreature(access);
        if (creature == nullptr) {
            return 0;
        }
        selection.RemoveMember(objectId);
        {
            PartyOrderChange change;
            const std::int32_t size = partySize.load();
            // Closes the gap from the front. With four members and slot 1 leaving, places 2 and 3
            // move to 1 and 2, the size becomes 3 and the old last place 3 is emptied.
            for (std::int32_t place = slot; place + 1 < size; ++place) {
                partyOrder[place].store(partyOrder[place + 1].load());
            }
            partySize.store(static_cast<std::uint16_t>(size - 1));
            partyOrder[size - 1].store(NoObjectId);
        }
        creature->UpdatePartyState();
        creature->statisticsRecord.StopStopwatch();
    }
    const std::int32_t size = partySize.load();
    // Only the places from the gap onward have a new occupant, so those before it keep their
    // portrait names.
    for (std::int32_t place = slot; place < size; ++place) {
        const std::int32_t nameRef = NameRefOf(objectTable, partyOrder[place].load());
        if (nameRef != -1) {
            SetPortraitNameOnScreens(place, nameRef);
        }
    }
    // Put in front, so the list runs from the latest to leave to the earliest.
    formerMembers.insert(formerMembers.begin(), objectId);
    // size is the place just vacated at the end. As it is no longer below the party size,
    // NotifyScreens reports it to the screens as outside the party.
    NotifyScreens(static_cast<std::uint8_t>(size), 0);

    Screen* active = ActiveScreen();
    GameScreen* game = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    RedrawPortraitPanel(active != nullptr && active == game ? game : active);
    return 1;
}

// Only seats the id: the party order is not touched. An occupied slot is refused, not replaced, so
// it has to be cleared first.
std::int32_t World::SetCharacterSlot(std::int16_t slot, std::int32_t objectId) {
    if (!IsCharacterSlot(slot)) {
        ReportAssertion(__LINE__, __FILE__, "0 <= slot && slot < 6", "no character slot of that number");
        return 0;
    }
    if (characterSlots[slot] != NoObjectId) {
        return 0;
    }
    characterSlots[slot] = objectId;
    return 1;
}

std::int32_t World::ClearCharacterSlot(std::int16_t slot) {
    if (!IsCharacterSlot(slot)) {
        ReportAssertion(__LINE__, __FILE__, "0 <= slot && slot < 6", "no character slot of that number");
        return 0;
    }
    const std::int32_t character = characterSlots[slot];
    if (character == NoObjectId) {
        return 0;
    }
    // The character may be seated without being in the order, so the result of the removal is
    // ignored and the steps below run either way.
    characterSlots[slot] = NoObjectId;
    std::int32_t rosterOnly = 0;
    static_cast<void>(RemovePartyMember(character, rosterOnly));
    // Takes back the entry RemovePartyMember makes for a departing member: a character whose slot
    // is cleared does not count as a former member.
    RemoveFirst(formerMembers, character);

    // Busy answers are asked again (ObjectWriteAccess): a creature that is
    // only being read at the moment is still taken out of its area.
    ObjectWriteAccess access(&objectTable, character);
    Creature* creature = AccessedCreature(access);
    if (creature == nullptr) {
        return 0;
    }
    if (Area* area = creature->area) {
        // The shift divides the range by 32, and the cap keeps the result within one byte: 448
        // gives 14, while 9000 gives 281 and is held at 255, where a bare cast would wrap to 25.
        const auto radius = static_cast<std::uint8_t>(std::min(creature->GetVisualRange32() >> 5, 255));
        area->visibilityMap.RemoveViewer(creature->position, creature->id, creature->GetVisionTemplate(),
                                         radius, 1);
        // An area marked as not counting the party keeps its mark, and a count of zero is not
        // taken below zero.
        if (area->partyCount != Area::PartyNotCounted && area->partyCount > 0) {
            --area->partyCount;
        }
        WriteDebugLogLine("character slot %d emptied: creature %d leaves its area", slot, character);
        FlushDebugLog();
        creature->RemoveFromArea();
    }
    return 1;
}

// Looks for a plain match, so NoObjectId finds the first empty slot; -1 means no slot holds the
// id.
std::int32_t World::FindCharacterSlot(std::int32_t objectId) const {
    for (std::int32_t slot = 0; slot < PartyCapacity; ++slot) {
        if (characterSlots[slot] == objectId) {
            return slot;
        }
    }
    return -1;
}

// Moves the seated characters to the front without changing their sequence and makes the party
// order the same list. Characters in slots 0, 2 and 5 end up in slots and places 0, 1 and 2, and
// an order arranged earlier is replaced.
void World::CompactCharacterSlots() {
    const bool multiplayer = party_support::InMultiplayerGame();
    const bool host = party_support::IsHostSide();
    // Which seats stay, in slot order, with the slot each came from; every
    // creature is read before anything changes.
    struct Seat {
        std::int32_t id = NoObjectId;
        std::int32_t fromSlot = 0;
        std::int32_t nameRef = -1;
    };
    std::vector<Seat> seats;
    for (std::int32_t slot = 0; slot < PartyCapacity; ++slot) {
        const std::int32_t id = characterSlots[slot];
        // In a multiplayer game a seat also needs its session slot to say the character is
        // present; one that does not is dropped when the slots are rewritten.
        if (id == NoObjectId ||
            (multiplayer && sessionSettings.GetPartySlotState(slot) != CharacterPresentSlotState)) {
            continue;
        }
        ObjectReadAccess access(&objectTable, id);
        const Creature* creature = AccessedCreature(access);
        if (creature == nullptr) {
            ReportWarning(__LINE__, __FILE__, "World::CompactCharacterSlots",
                          "a seated character cannot be had: the slots stay as they are");
            return;
        }
        seats.push_back({id, slot, creature->GetNameRef()});
    }
    // Controllers are looked up by the old slot number, before the session slots are rewritten by
    // the new place, so each one follows its character.
    std::array<std::int32_t, PartyCapacity> controllers{};
    for (std::size_t index = 0; index < seats.size(); ++index) {
        controllers[index] = sessionSettings.GetSlotController(seats[index].fromSlot);
    }
    {
        PartyOrderChange change;
        for (std::int32_t place = 0; place < PartyCapacity; ++place) {
            const std::int32_t id = place < static_cast<std::int32_t>(seats.size())
                                        ? seats[static_cast<std::size_t>(place)].id
                                        : NoObjectId;
            characterSlots[place] = id;
            partyOrder[place].store(id);
        }
        partySize.store(static_cast<std::uint16_t>(seats.size()));
    }
    for (std::int32_t place = 0; place < PartyCapacity; ++place) {
        const bool seated = place < static_cast<std::int32_t>(seats.size());
        // Only the host side rewrites the session slots; an empty one gets controller -1.
        if (host) {
            party_support::SetSessionSlot(sessionSettings, place, seated,
                                          seated ? controllers[static_cast<std::size_t>(place)] : -1);
        }
        if (!seated) {
            continue;
        }
        const Seat& seat = seats[static_cast<std::size_t>(place)];
        ObjectWriteAccess access(&objectTable, seat.id);
        if (Creature* creature = AccessedCreature(access)) {
            // The counterpart of the StopStopwatch in RemovePartyMember.
            creature->statisticsRecord.StartStopwatch();
        }
        NotifyScreens(static_cast<std::uint8_t>(place), 1);
        SetPortraitNameOnScreens(place, seat.nameRef);
    }
    // Sent once, after the loop has written all six slots.
    if (host && theApp != nullptr) {
        theApp->sessionMessageHandler.SendSessionSettings(std::string());
    }
}

namespace {

// Adds the creature to one of the two lists of the party's side.
std::int32_t AddToPartySide(World& world, std::vector<std::int32_t>& list, std::int32_t objectId) {
    // Keeps an id in one role at a time: a party member, an ally or a companion is not listed
    // again.
    if (objectId == NoObjectId || world.PartySlotOf(objectId) != -1 || IsListed(world.allies, objectId) ||
        IsListed(world.companions, objectId)) {
        return 0;
    }
    list.push_back(objectId);
    ObjectWriteAccess access(&world.objectTable, objectId);
    Creature* creature = AccessedCreature(access);
    if (creature == nullptr) {
        return 0;
    }
    creature->OnJoinedAllies();
    return 1;
}

std::int32_t RemoveFromPartySide(std::vector<std::int32_t>& list, std::int32_t objectId) {
    if (!RemoveFirst(list, objectId)) {
        return 0;
    }
    // An emptied list also asks to give up its memory, which erasing alone does not do.
    if (list.empty()) {
        list.shrink_to_fit();
    }
    return 1;
}

}  // namespace

std::int32_t World::AddAlly(std::int32_t objectId) {
    return AddToPartySide(*this, allies, objectId);
}

std::int32_t World::AddCompanion(std::int32_t objectId) {
    return AddToPartySide(*this, companions, objectId);
}

std::int32_t World::RemoveAlly(std::int32_t objectId) {
    return RemoveFromPartySide(allies, objectId);
}

std::int32_t World::RemoveCompanion(std::int32_t objectId) {
    return RemoveFromPartySide(companions, objectId);
}

// Answers the lowest free slot as an index into itemSlots, not counted from the start of the
// backpack, whereas PutItemInBackpack settles on the highest. -1 stands for a full backpack and
// for a creature that cannot be read. Nothing is reserved: the read access ends with the call.
std::int16_t World::FindFreeBackpackSlot(std::int16_t index) {
    const std::int32_t member = GetPartyMemberId(index);
    ObjectReadAccess access(&objectTable, member);
    const Creature* creature = AccessedCreature(access);
    if (creature == nullptr) {
        return -1;
    }
    for (std::int16_t slot = FirstGeneralSlot; slot < FirstGeneralSlot + GeneralSlotCount; ++slot) {
        if (creature->itemSlots[static_cast<std::size_t>(slot)] == nullptr) {
            return slot;
        }
    }
    return -1;
}

// Does not look for duplicates: an id added twice has two entries, and RemovePartyMember takes out
// one per call.
std::int32_t World::AddToRoster(std::int32_t objectId) {
    roster.push_back(objectId);
    ++rosterCount;
    return 1;
}

}  // namespace wf
