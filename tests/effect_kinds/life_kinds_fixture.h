#pragma once
// The scene of the damage, death, hit point, item, summoning, over time and
// stone kinds' tests: the party fixture's area and creatures, effects given
// straight to a creature's timed list, the pass driver, and the payloads of
// the messages sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "creatures/creature.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect.h"
#include "effects/effect_kinds.h"
#include "effects/effect_list.h"
#include "messages/message_queue.h"
#include "messages/script_trigger_variable_messages.h"
#include "support/effect_kind_builders.h"
#include "support/party_fixture.h"

namespace wf::test {

class LifeKindsTest : public PartyFixture {
protected:
    LifeKindsTest() {
        world.clock.time = 1000;
        recorder.inspect = [this](const GameMessage& message) {
            if (const auto* variable = dynamic_cast<const SetVariableMessage*>(&message)) {
                variables.push_back({variable->variableName, variable->value, variable->mode});
            }
            if (const auto* trigger = dynamic_cast<const SendTriggerMessage*>(&message)) {
                triggers.push_back({trigger->trigger.id, trigger->targetId, trigger->sourceId});
            }
        };
    }

    // Puts the effect into the creature's timed list without admission.
    static Effect* Give(Creature& creature, std::unique_ptr<Effect> effect) {
        Effect* raw = effect.get();
        creature.GetTimedEffects().AddTail(std::move(effect));
        return raw;
    }
    // The effects of the opcode in the creature's timed list.
    static std::vector<Effect*> TimedOf(Creature& creature, std::uint32_t opcode) {
        std::vector<Effect*> found;
        for (const std::unique_ptr<Effect>& effect : creature.GetTimedEffects().GetEffects()) {
            if (effect->GetOpcode() == opcode) {
                found.push_back(effect.get());
            }
        }
        return found;
    }
    // A living creature of the hit points with the settled maximum.
    Creature& Living(std::int16_t hitPoints, std::int16_t settledMaximum, platform::Point at = {160, 120}) {
        Creature& creature = Seat(at);
        creature.hitPoints = hitPoints;
        creature.record.maxHitPoints = static_cast<std::uint16_t>(settledMaximum);
        creature.alternativeStats.maxHitPoints = settledMaximum;
        creature.currentStats.maxHitPoints = settledMaximum;
        creature.identity.allegiance = 128;
        return creature;
    }

    struct VariableSent {
        std::string name;
        std::int32_t value;
        std::uint8_t mode;
    };
    struct TriggerSent {
        std::int16_t id;
        std::int32_t targetId;
        std::int32_t sourceId;
    };
    std::vector<VariableSent> variables;
    std::vector<TriggerSent> triggers;

    std::size_t TriggersOf(std::int16_t id) const {
        std::size_t count = 0;
        for (const TriggerSent& sent : triggers) {
            count += sent.id == id ? 1 : 0;
        }
        return count;
    }
};

}  // namespace wf::test
