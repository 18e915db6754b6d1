// The party's money and the rewards the whole party earns together.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_record.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "messages/action_effect_messages.h"
#include "messages/party_world_messages.h"
#include "party/party_money.h"
#include "party/world_party_support.h"
#include "scriptable/scriptable_services.h"

namespace wf {

using party_support::AccessedCreature;

namespace {

// The money message adds (mode 1) and shows no feedback of its own.
constexpr std::uint8_t AddMoneyMode = 1;
constexpr std::uint8_t NoMoneyFeedback = 0;
// The party receives a tenth more than the reward.
constexpr std::uint64_t RaisedSharePercent = 110;
// The statistic kind that adds its first parameter to the experience.
constexpr std::uint16_t ExperienceOpcode = 104;
// Held: the experience is added as the effect is applied.
constexpr std::uint16_t RewardEffectTiming = static_cast<std::uint16_t>(EffectTiming::Held);
constexpr std::int32_t ShareFeedbackKind = 2;

[[nodiscard]] std::int32_t ToFeedbackAmount(std::uint64_t amount) {
    return static_cast<std::int32_t>(
        std::min<std::uint64_t>(amount, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void World::AddPartyMoney(std::int32_t amount) {
    if (amount == 0) {
        return;
    }
    if (party_support::InMultiplayerGame()) {
        // Every peer applies the change as the message executes, in message order.
        SendGameMessage(std::make_unique<AddPartyMoneyMessage>(amount, AddMoneyMode, NoMoneyFeedback,
                                                               NoObjectId, NoObjectId));
        return;
    }
    partyMoney = AddToPurse(partyMoney, amount);
}

void World::GrantPartyShare(std::uint32_t amount) {
    // Taken in 64 bits: a large reward's tenth more never wraps.
    const std::uint64_t raised = std::min<std::uint64_t>(std::uint64_t{amount} * RaisedSharePercent / 100,
                                                         std::numeric_limits<std::uint32_t>::max());
    // The members that count: every readable member that is not dead.
    std::vector<std::int32_t> sharers;
    for (std::int16_t index = 0; index < GetPartySize(); ++index) {
        const ObjectReadAccess access(&objectTable, GetPartyMemberId(index));
        Creature* member = AccessedCreature(access);
        if (member != nullptr && (member->GetActiveStats().stateFlags & CreatureStateDead) == 0) {
            sharers.push_back(member->id);
        }
    }
    const std::uint64_t count = std::max<std::uint64_t>(sharers.size(), 1);
    const std::uint64_t share = raised / count;
    std::uint64_t remainder = raised % count;

    EffectRecord record{};
    InitEffectRecord(record, ExperienceOpcode);
    record.Write<std::uint16_t>(EffectRecordField::Timing, RewardEffectTiming);
    ShowPartyFeedback(ShareFeedbackKind, ToFeedbackAmount(raised * 100 / RaisedSharePercent));
    for (const std::int32_t memberId : sharers) {
        std::uint64_t memberShare = share;
        if (remainder > 0) {
            ++memberShare;
            --remainder;
        }
        record.Write<std::uint32_t>(EffectRecordField::Param1, static_cast<std::uint32_t>(memberShare));
        if (std::unique_ptr<Effect> effect =
                CreateEffect(record, platform::Point{-1, -1}, NoObjectId, platform::Point{-1, -1}, -1)) {
            SendGameMessage(std::make_unique<AddEffectMessage>(std::move(effect), memberId, memberId));
        }
    }
}

}  // namespace wf
