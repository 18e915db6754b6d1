// The party line-up a session hands the World: the six character slots and
// the roster, with the triggers and allegiances of those who join and leave.
#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "messages/creature_value_messages.h"
#include "messages/message_queue.h"
#include "messages/script_trigger_variable_messages.h"
#include "party/world_party_support.h"
#include "resources/rule_constants.h"
#include "scriptable/scriptable_constants.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script_constants.h"
#include "scripts/script_trigger.h"
#include "session/session_message_handler.h"

namespace wf {

using party_support::AccessedCreature;
using party_support::IsControlledHere;
using party_support::IsHostSide;
using party_support::IsListed;

namespace {

constexpr std::size_t CharacterSlotCount = 6;
// The allegiance of a creature that leaves the player's group: neutral.
constexpr std::uint8_t LeftPartyAllegiance = 128;
// The dialogue of a group member that the party-dialogue table does not name.
constexpr const char* FallbackPartyDialogue = "PARTYTLK";
// The base flag that keeps a dead party member's time of death.
constexpr std::uint32_t KeepsDeathTimeFlag = 0x2;

// The creature's identity and both stored copies take the allegiance.
void SetGroupAllegiance(Creature& creature, std::uint8_t allegiance) {
    // Works on copies so that only the allegiance changes in the live and base identities, which
    // may differ otherwise. The restore identity then becomes a full copy of the base one.
    ObjectSpecifier live = *creature.GetIdentity();
    ObjectSpecifier stored = creature.baseIdentity;
    live.allegiance = allegiance;
    stored.allegiance = allegiance;
    creature.SetIdentity(live, 0, 0);
    creature.baseIdentity = stored;
    creature.restoreIdentity = stored;
}

// Every party member hears of the creature (once, from its owner's peer).
void TellPartyMembers(World& world, Creature& creature, std::int16_t triggerId) {
    // Both callers set the allegiance first, so the identity in the trigger already carries the
    // new one, such as 128 for a creature that left.
    const ScriptTrigger trigger = ScriptTrigger::ConstructWithObject(triggerId, *creature.GetIdentity(), 0);
    for (std::int16_t index = 0; index < world.GetPartySize(); ++index) {
        SendGameMessage(
            std::make_unique<SendTriggerMessage>(trigger, creature.id, world.GetPartyMemberId(index)));
    }
}

// Every peer changes the allegiance, but only the one controlling the creature goes on to the
// triggers and the death handling; otherwise each peer would send the same triggers.
void LeaveGroup(World& world, Creature& creature) {
    SetGroupAllegiance(creature, LeftPartyAllegiance);
    if (!IsControlledHere(creature)) {
        return;
    }
    TellPartyMembers(world, creature, LeftPartyTriggerId);
    if (!creature.IsAlive()) {
        creature.ApplyDeathState(0);
        // With the flag set, a creature that leaves dead has its time of death moved to the
        // current game time.
        if ((creature.flagWord & KeepsDeathTimeFlag) != 0) {
            creature.deathTime = world.clock.GetTime();
        }
    }
}

// Allegiance and dialogue are set on every peer, while the joining trigger goes out only from the
// peer that controls the creature.
void JoinGroup(World& world, Creature& creature) {
    SetGroupAllegiance(creature, PartyAllegianceCode);
    std::string fallback;
    world.PartyDialogueTable.GetDefault(fallback);
    const std::string& dialogue = world.PartyDialogueTable.Get(PartyDialogueColumn, creature.GetScriptName());
    // A result equal to the table's default counts as no entry, so the creature falls back to the
    // common party dialogue.
    creature.dialogueName.Assign(dialogue == fallback ? std::string(FallbackPartyDialogue) : dialogue);
    if (IsControlledHere(creature)) {
        TellPartyMembers(world, creature, JoinedPartyTriggerId);
    }
}

// Used for character slots alone: 1 when a creature takes a slot, 0 when it gives one up. Roster
// changes do not send it.
void SendMembership(Creature& creature, std::uint8_t joined) {
    if (IsControlledHere(creature)) {
        SendGameMessage(std::make_unique<SetVisionSourceMessage>(creature.id, creature.id, joined));
    }
}

// A received line-up is taken only whole: six slots, a count the ids hold,
// every id a creature of the object table, none twice.
bool CheckLineup(World& world, std::span<const std::int32_t> slotIds, std::int16_t rosterCount,
                 std::span<const std::int32_t> rosterIds) {
    // A count of 3 with two ids is refused, while a count of 2 with three ids passes and the third
    // id is ignored.
    if (slotIds.size() != CharacterSlotCount || rosterCount < 0 ||
        static_cast<std::size_t>(rosterCount) > rosterIds.size()) {
        ReportWarning(__LINE__, __FILE__, "World::ApplyPartyLineup",
                      "a line-up without six slots or with fewer roster ids than it counts: refused");
        return false;
    }
    // One set serves both the slots and the roster, so a creature listed in a slot and again in
    // the roster is refused as a duplicate.
    std::unordered_set<std::int32_t> seen;
    auto check = [&](std::int32_t id) {
        // Empty slots pass without entering the set, so several of them are no duplicates.
        if (id == NoObjectId) {
            return true;
        }
        const ObjectReadAccess access(&world.objectTable, id);
        return AccessedCreature(access) != nullptr && seen.insert(id).second;
    };
    // An empty id is allowed in a slot but not among the counted roster ids. The count was checked
    // above, so the end of the range lies within the span.
    const bool sound = std::all_of(slotIds.begin(), slotIds.end(), check) &&
                       std::all_of(rosterIds.begin(), rosterIds.begin() + rosterCount,
                                   [&](std::int32_t id) { return id != NoObjectId && check(id); });
    if (!sound) {
        ReportWarning(__LINE__, __FILE__, "World::ApplyPartyLineup",
                      "a line-up naming an unknown creature or one creature twice: refused");
    }
    return sound;
}

// The first join turns an uncounted area into a count of 1, a second makes it 2, and a leaver
// brings it back to 1. Leaving never changes an uncounted area and never goes below 0.
void AdjustPartyCount(Area* area, bool joined) {
    if (area == nullptr) {
        return;
    }
    if (joined) {
        area->partyCount =
            area->partyCount == Area::PartyNotCounted ? 1 : static_cast<std::uint8_t>(area->partyCount + 1);
    } else if (area->partyCount != Area::PartyNotCounted && area->partyCount > 0) {
        --area->partyCount;
    }
}

}  // namespace

// Compares the received line-up with the current one and applies only the differences, roster
// before character slots and leavers before joiners. Returns 1 when all is applied, and 0 when the
// line-up is refused or a creature cannot join its slot.
std::int32_t World::ApplyPartyLineup(std::span<const std::int32_t> slotIds, std::int16_t rosterCountReceived,
                                     std::span<const std::int32_t> rosterIds) {
    // The whole line-up is checked before anything changes, so a refused one leaves the party as
    // it was.
    if (!CheckLineup(*this, slotIds, rosterCountReceived, rosterIds)) {
        return 0;
    }
    // Taking the first ids by count is valid only after the check above, which rejects a negative
    // or too large count.
    const std::span<const std::int32_t> received =
        rosterIds.first(static_cast<std::size_t>(rosterCountReceived));
    const bool host = IsHostSide();
    auto inReceived = [&](std::int32_t id) {
        return std::find(received.begin(), received.end(), id) != received.end();
    };

    // 1. Roster leavers (a copy: removals change the roster).
    const std::vector<std::int32_t> before = roster;
    for (const std::int32_t id : before) {
        if (inReceived(id)) {
            continue;
        }
        ObjectWriteAccess access(&objectTable, id);
        Creature* creature = AccessedCreature(access);
        std::int32_t rosterOnly = 0;
        // Removal is tried only for a creature that exists. If it reports 0, the id is taken off
        // the roster here, with no leaving triggers or allegiance change.
        if (creature == nullptr || RemovePartyMember(id, rosterOnly) == 0) {
            // A creature that no longer exists is only forgotten.
            party_support::RemoveFirst(roster, id);
            continue;
        }
        LeaveGroup(*this, *creature);
    }
    // 2. Roster joiners.
    for (const std::int32_t id : received) {
        // A creature already on the roster is left alone, so repeating the same line-up does not
        // announce it again.
        if (IsListed(roster, id)) {
            continue;
        }
        ObjectWriteAccess access(&objectTable, id);
        if (Creature* creature = AccessedCreature(access)) {
            static_cast<void>(AddToRoster(id));
            JoinGroup(*this, *creature);
        }
    }
    // 3. The character slots that change: every leaver first, then every
    // joiner, so that a creature moving to another slot (or two members
    // trading slots) has left before it joins again.
    std::array<bool, CharacterSlotCount> changed{};
    // The differences are fixed before either pass, so removals cannot alter which slots are
    // handled. If slots 0 and 1 go from A, B to B, A, both are marked, both creatures leave, and
    // then both join.
    for (std::size_t slot = 0; slot < CharacterSlotCount; ++slot) {
        changed[slot] = characterSlots[slot] != slotIds[slot];
    }
    for (std::int16_t slot = 0; slot < static_cast<std::int16_t>(CharacterSlotCount); ++slot) {
        const std::int32_t current = characterSlots[slot];
        if (!changed[static_cast<std::size_t>(slot)] || current == NoObjectId) {
            continue;
        }
        ObjectWriteAccess access(&objectTable, current);
        if (Creature* creature = AccessedCreature(access)) {
            std::int32_t rosterOnly = 0;
            // Only a creature removed as a full member, not merely from the roster, sends the
            // membership message and lowers its area's count.
            const bool wasMember = RemovePartyMember(current, rosterOnly) == 1 && rosterOnly == 0;
            if (wasMember) {
                SendMembership(*creature, 0);
                AdjustPartyCount(creature->area, false);
            }
            LeaveGroup(*this, *creature);
        }
        // This stands outside the creature test, so the host frees the session slot even when its
        // former occupant no longer exists.
        if (host) {
            party_support::SetSessionSlot(sessionSettings, slot, false, -1);
        }
    }
    for (std::int16_t slot = 0; slot < static_cast<std::int16_t>(CharacterSlotCount); ++slot) {
        const std::int32_t next = slotIds[static_cast<std::size_t>(slot)];
        if (!changed[static_cast<std::size_t>(slot)] || next == NoObjectId) {
            continue;
        }
        ObjectWriteAccess access(&objectTable, next);
        Creature* creature = AccessedCreature(access);
        // The check already found this creature, so a failure here is reported as an assertion and
        // ends the call before the slots are copied and the host sends anything.
        if (creature == nullptr || AddPartyMember(next, -1) == 0) {
            ReportAssertion(__LINE__, __FILE__, "AddPartyMember(next, -1)",
                            "a checked creature of the line-up could not join");
            return 0;
        }
        SendMembership(*creature, 1);
        AdjustPartyCount(creature->area, true);
        JoinGroup(*this, *creature);
        if (host) {
            party_support::SetSessionSlot(sessionSettings, slot, true, -1);
        }
    }
    // 4.
    std::copy(slotIds.begin(), slotIds.end(), characterSlots.begin());
    // 5.
    if (host && theApp != nullptr) {
        // Sent last, once the character slots and the session settings hold their new values.
        static_cast<void>(theApp->sessionMessageHandler.SendPartyLineup());
        theApp->sessionMessageHandler.SendSessionSettings(std::string());
    }
    return 1;
}

}  // namespace wf
