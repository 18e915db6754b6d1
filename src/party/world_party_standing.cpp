// The party's standing and the party identifiers by which scripts name one
// party member.
#include <algorithm>
#include <array>

#include "core/application.h"
#include "core/world.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "messages/action_effect_messages.h"
#include "messages/creature_object_state_messages.h"
#include "messages/message_queue.h"
#include "messages/party_world_messages.h"
#include "party/world_party_support.h"
#include "scriptable/scriptable_services.h"
#include "session/session_message_handler.h"

namespace wf {

using party_support::AccessedCreature;
using party_support::IsControlledHere;

namespace {

// Both limits are in the units of partyStanding, that is, after the multiplication by
// StandingScale.
constexpr std::int32_t LowestStanding = 10;
constexpr std::int32_t HighestStanding = 200;
// The statistic kind that sets a creature's standing.
constexpr std::uint16_t StandingStatisticOpcode = 108;
constexpr std::uint32_t StandingEffectSet = 1;
// Permanent: the standing stays until the next change.
constexpr std::uint16_t StandingEffectTiming = 1;
constexpr std::int32_t StandingFeedbackKind = 5;
// The three classes the level rankings favour or shun, and the identity
// that takes part in the leader ranking.
constexpr std::array<std::uint8_t, 3> RankedClasses = {2, 6, 12};
constexpr std::uint8_t LeaderRankingIdentity = 1;
constexpr std::uint32_t DeadLikeState = 0x800;

// Alignment group 0..2 of an alignment byte: its low nibble 2 or 3.
std::int32_t AlignmentGroup(std::uint8_t alignment) {
    // The high nibble plays no part: 0x12 and 0x32 both give group 1, 0x23 gives 2, and 0x11 or 0
    // gives 0.
    switch (alignment & 0x0F) {
        case 2:
            return 1;
        case 3:
            return 2;
        default:
            return 0;
    }
}

bool IsRankedClass(std::uint8_t classCode) {
    return std::find(RankedClasses.begin(), RankedClasses.end(), classCode) != RankedClasses.end();
}

// Asks the identity about each class through HasClass, where IsRankedClass compares a single class
// code. Only the leader ranking, code 5, uses this form.
bool CountsAsRankedClass(const ObjectSpecifier& identity) {
    return std::any_of(RankedClasses.begin(), RankedClasses.end(),
                       [&](std::uint8_t classCode) { return identity.HasClass(classCode, true); });
}

// What a ranking compares of one member.
struct Candidate {
    // NoObjectId in the remembered candidate means that no member has been accepted yet; the tie
    // rules of codes 1 and 2 depend on it.
    std::int32_t id = NoObjectId;
    std::int32_t level = 0;
    std::int32_t wounds = 0;
    std::int32_t defence = 0;
    std::uint8_t classCode = 0;
    bool rankedClass = false;
    bool leaderIdentity = false;
};

// Whether the member replaces the remembered one under the code (1..7).
bool Replaces(std::int16_t code, const Candidate& member, const Candidate& kept, bool& leaderFound) {
    switch (code) {
        case 1:
            // Lowest level wins. On a tie a member outside the ranked classes pushes out a ranked
            // one: class 5 at level 3 replaces class 2 at level 3. Other ties keep the earlier
            // member.
            return member.level < kept.level ||
                   (member.level == kept.level && kept.id != NoObjectId && IsRankedClass(kept.classCode) &&
                    !IsRankedClass(member.classCode));
        case 2:
            // The mirror of code 1: highest level wins, and on a tie a ranked class pushes out an
            // unranked one.
            return member.level > kept.level ||
                   (member.level == kept.level && kept.id != NoObjectId && !IsRankedClass(kept.classCode) &&
                    IsRankedClass(member.classCode));
        case 3:
            // The ranking starts at 0 wounds and the comparison is strict, so a party without
            // wounds yields nobody.
            return member.wounds > kept.wounds;
        case 4:
            return member.wounds < kept.wounds;
        case 5:
            if (!member.leaderIdentity) {
                return false;
            }
            // The first ranked member takes the lead whatever its level; after that only a ranked
            // member of higher level replaces it. Levels 9 unranked, 4 ranked, 7 unranked, 6
            // ranked leave in turn 9, 4, 4, 6.
            if (!leaderFound) {
                if (member.rankedClass) {
                    leaderFound = true;
                    return true;
                }
                return member.level > kept.level;
            }
            return member.level > kept.level && member.rankedClass;
        case 6:
            return member.defence > kept.defence;
        case 7:
            return member.defence < kept.defence;
        default:
            return false;
    }
}

// Sets the value the first member has to beat. For code 6 that is a defence above -20, for code 7
// one below 20; a member exactly at the limit is not taken.
Candidate StartOfRanking(std::int16_t code) {
    Candidate start;
    start.level = code == 1 ? 0x7FFF : 0;
    start.wounds = code == 4 ? 0x7FFF : 0;
    start.defence = code == 6 ? -20 : 20;
    return start;
}

}  // namespace

std::int32_t World::GetStandingRow() const {
    // The minus 1 makes rows start at 0: a standing equal to StandingRowDivisor is row 0.
    return partyStanding / StandingRowDivisor - 1;
}

// Takes an unscaled value, unlike ChangePartyStanding, and sends no message or effect.
void World::SetPartyStanding(std::int32_t value, std::uint8_t clamp) {
    // The product is narrowed to 16 bits before the clamp, so the clamp sees the narrowed number.
    std::int32_t standing = static_cast<std::int16_t>(value * StandingScale);
    if (clamp != 0) {
        standing = std::clamp(standing, LowestStanding, HighestStanding);
    }
    partyStanding = static_cast<std::int16_t>(standing);
}

// Works in the units of partyStanding. An absolute value is first turned into a difference: from
// 100 to an absolute 150 is a change of 50, and that difference is what the message carries.
void World::ChangePartyStanding(std::int32_t value, std::uint8_t absolute) {
    const auto change = static_cast<std::int16_t>(absolute != 0 ? value - partyStanding : value);
    // While the session message handler applies a standing, no message is sent, as the change
    // would otherwise be announced again.
    const bool fromPeer = theApp != nullptr && theApp->sessionMessageHandler.applyingStanding != 0;
    if (!fromPeer) {
        const std::int32_t protagonist = characterSlots[0];
        SendGameMessage(std::make_unique<ChangePartyStandingMessage>(change, protagonist, protagonist));
    }
    // Only the sum is clamped, not the change: 190 with a change of 30 ends at 200, while the
    // message and the feedback still use 30.
    partyStanding =
        static_cast<std::int16_t>(std::clamp(partyStanding + change, LowestStanding, HighestStanding));

    // Built after the new standing is stored, because Param1 carries that value. One record serves
    // for the effects of all members.
    EffectRecord record{};
    InitEffectRecord(record, StandingStatisticOpcode);
    record.Write<std::uint32_t>(EffectRecordField::Param1, static_cast<std::uint32_t>(partyStanding));
    record.Write<std::uint32_t>(EffectRecordField::Param2, StandingEffectSet);
    record.Write<std::uint16_t>(EffectRecordField::Timing, StandingEffectTiming);
    const std::int32_t row = GetStandingRow();
    for (std::int16_t index = 0; index < GetPartySize(); ++index) {
        ObjectWriteAccess access(&objectTable, GetPartyMemberId(index));
        Creature* member = AccessedCreature(access);
        // Each peer handles only the members it controls; the others are skipped here.
        if (member == nullptr || !IsControlledHere(*member)) {
            continue;
        }
        const std::int32_t group = AlignmentGroup(member->GetIdentity()->alignment);
        // The column is the member's alignment group and the row comes from the new standing, so
        // members can react differently to the same change.
        const auto reaction =
            static_cast<std::int16_t>(StandingEffectTable.GetInt(platform::Point{group, row}));
        SendGameMessage(std::make_unique<SetStandingValueMessage>(reaction, member->id, member->id));
        // If no effect can be created, the member still gets its reaction message and the
        // OnStandingChanged call.
        if (std::unique_ptr<Effect> effect =
                CreateEffect(record, platform::Point{-1, -1}, NoObjectId, platform::Point{-1, -1}, -1)) {
            SendGameMessage(std::make_unique<AddEffectMessage>(std::move(effect), member->id, member->id));
        }
        member->OnStandingChanged(partyStanding);
    }
    // In a multiplayer game only the host shows the feedback.
    if (!party_support::InMultiplayerGame() || party_support::IsHostSide()) {
        ShowPartyFeedback(StandingFeedbackKind, change / StandingScale);
    }
}

void World::ChangePartyStandingByTable(std::int16_t column) {
    // The row is taken from the standing before the change, and the table value is applied as a
    // relative change.
    ChangePartyStanding(StandingChangeTable.GetInt(platform::Point{column, GetStandingRow()}), 0);
}

// Walks the party once and keeps the best candidate under the code. The result is NoObjectId for a
// code outside 1..7 or when no member passes the ranking.
std::int32_t World::ResolvePartyIdentifier(std::int16_t code) {
    if (code < 1 || code > 7) {
        return NoObjectId;
    }
    Candidate kept = StartOfRanking(code);
    bool leaderFound = false;
    for (std::int16_t index = 0; index < GetPartySize(); ++index) {
        ObjectReadAccess access(&objectTable, GetPartyMemberId(index));
        Creature* member = AccessedCreature(access);
        if (member == nullptr) {
            continue;
        }
        CreatureDerivedStats& stats = member->GetActiveStats();
        // A member with this state bit takes part in no ranking.
        if ((stats.stateFlags & DeadLikeState) != 0) {
            continue;
        }
        const ObjectSpecifier& identity = *member->GetIdentity();
        Candidate candidate;
        candidate.id = member->id;
        candidate.level = stats.levelFirst;
        // Wounds are the hit points lost: 25 left of 40 gives 15.
        candidate.wounds = stats.maxHitPoints - member->hitPoints;
        candidate.defence = stats.stat2;
        candidate.classCode = identity.GetClass();
        candidate.rankedClass = code == 5 && CountsAsRankedClass(identity);
        candidate.leaderIdentity = identity.categoryCode == LeaderRankingIdentity;
        if (Replaces(code, candidate, kept, leaderFound)) {
            // Values are copied because the access to the member ends with each pass of the loop.
            kept = candidate;
        }
    }
    return kept.id;
}

}  // namespace wf
