// The money actions: money moves between the party's purse, which only the
// money message changes (on every peer), and the acting creature's own
// money, which the action changes at once.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "actions/variable_scope.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "messages/party_world_messages.h"
#include "platform/ascii_case.h"
#include "resources/variable_table.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

constexpr std::int16_t GiveFromActorOpcode = 118;
constexpr std::uint8_t AddMoneyMode = 1;
constexpr std::uint8_t ShowMoneyFeedback = 1;
// The message carries the amount as an i32.
constexpr std::int64_t LargestMessageAmount = std::numeric_limits<std::int32_t>::max();

// The creature's money in its base record and its active block, both moved
// by the same amount and kept within the unsigned 32-bit range.
void AddCreatureMoney(Creature& creature, std::int64_t amount) {
    const auto moved = [amount](std::uint32_t money) {
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(
            std::int64_t{money} + amount, 0, std::numeric_limits<std::uint32_t>::max()));
    };
    creature.record.money = moved(creature.record.money);
    CreatureDerivedStats& stats = creature.GetActiveStats();
    stats.money = moved(stats.money);
}

// An amount the actor gives: a creature gives at most the money of its
// active block and what the message can carry (the amount taken as
// unsigned), and loses what it gives; any other actor gives the amount.
std::int64_t TakeFromActor(ScriptableObject& actor, std::int32_t requested) {
    Creature* creature = dynamic_cast<Creature*>(&actor);
    if (creature == nullptr) {
        return requested;
    }
    const std::int64_t amount = std::min<std::int64_t>(
        {static_cast<std::uint32_t>(requested), creature->GetActiveStats().money, LargestMessageAmount});
    AddCreatureMoney(*creature, -amount);
    return amount;
}

void PostPartyMoney(ScriptableObject& actor, std::int64_t amount) {
    const auto carried = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(amount, std::numeric_limits<std::int32_t>::min(), LargestMessageAmount));
    SendGameMessage(
        std::make_unique<AddPartyMoneyMessage>(carried, AddMoneyMode, ShowMoneyFeedback, actor.id, actor.id));
}

}  // namespace

ActionStatus ScriptableObject::TakeMoneyFromParty() {
    World* world = GetScriptWorld();
    if (world == nullptr) {
        return ActionStatus::Failed;
    }
    // At most the purse, and at most what the message can carry.
    const std::int64_t amount = std::min<std::int64_t>(
        {static_cast<std::uint32_t>(currentAction.firstInt), world->partyMoney, LargestMessageAmount});
    if (Creature* creature = dynamic_cast<Creature*>(this); creature != nullptr) {
        AddCreatureMoney(*creature, amount);
    }
    PostPartyMoney(*this, -amount);
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::GiveMoneyToParty() {
    const std::int64_t amount = currentAction.opcode == GiveFromActorOpcode
                                    ? TakeFromActor(*this, currentAction.firstInt)
                                    : std::int64_t{currentAction.firstInt};
    PostPartyMoney(*this, amount);
    return ActionStatus::Done;
}

ActionStatus ScriptableObject::GiveVariableMoneyToParty() {
    const std::string name = platform::ToUpperAscii(currentAction.firstString);
    const std::string word = platform::ToUpperAscii(currentAction.secondString);
    const VariableScope scope = ResolveVariableScope(MoneyScopeToVariableScope(word), this);
    const VariableEntry* variable = scope.table != nullptr ? FindNamedVariable(*scope.table, name) : nullptr;
    const std::int32_t value = variable != nullptr ? variable->value : 0;
    PostPartyMoney(*this, TakeFromActor(*this, value));
    return ActionStatus::Done;
}

}  // namespace wf
