#pragma once
// A 20 x 20 area with a caster, a target and a bystander standing in it,
// spell and item resources written on demand, and a record of every
// message sent (its kind, ids and the one value that tells it apart).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "area/area_runtime_test_support.h"
#include "authoring/item_spell_writer.h"
#include "effects/effect.h"
#include "messages/action_effect_messages.h"
#include "messages/creature_order_messages.h"
#include "messages/message_queue.h"
#include "messages/script_trigger_variable_messages.h"
#include "messages/text_door_store_messages.h"

namespace wf::test {
using namespace authoring;

// One message sent: kind, target, source and its distinguishing value
// (the opcode of an effect, the trigger id, the sequence, the text id).
struct SentMessage {
    std::uint8_t kind = 0;
    std::int32_t targetId = NoObjectId;
    std::int32_t sourceId = NoObjectId;
    std::int32_t value = 0;
    friend bool operator==(const SentMessage&, const SentMessage&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const SentMessage& sent) {
    return out << "{" << int{sent.kind} << ", " << sent.targetId << ", " << sent.sourceId << ", "
               << sent.value << "}";
}

class SentMessages : public MessageSendObserver {
public:
    void OnSend(const GameMessage& message, bool) override {
        SentMessage sent{message.MinorType(), message.targetId, message.sourceId, 0};
        if (const auto* effect = dynamic_cast<const AddEffectMessage*>(&message); effect && effect->effect) {
            sent.value = static_cast<std::int32_t>(effect->effect->GetOpcode());
        } else if (const auto* trigger = dynamic_cast<const SendTriggerMessage*>(&message)) {
            sent.value = trigger->trigger.id;
        } else if (const auto* sequence = dynamic_cast<const SetAnimationSequenceMessage*>(&message)) {
            sent.value = sequence->value;
        } else if (const auto* line = dynamic_cast<const DisplayTextRefMessage*>(&message)) {
            sent.value = line->textRef;
        }
        all.push_back(sent);
    }
    std::size_t CountKind(std::uint8_t kind) const {
        std::size_t count = 0;
        for (const SentMessage& sent : all) {
            count += sent.kind == kind ? 1 : 0;
        }
        return count;
    }
    std::vector<SentMessage> all;
};

class CastingTest : public AreaRuntimeTest {
protected:
    void SetUp() override {
        AreaRuntimeTest::SetUp();
        BuildArea();
        caster_ = PlaceCreature({40, 30});
        target_ = PlaceCreature({100, 90});
        bystander_ = PlaceCreature({200, 150});
        ApplyLists();
        previous_ = app_.App().messageQueue.SetSendObserver(&sent_);
    }
    void TearDown() override {
        app_.App().messageQueue.SetSendObserver(previous_);
        app_.App().messageQueue.Clear();
        AreaRuntimeTest::TearDown();
    }

    Creature* PlaceCreature(platform::Point point) {
        Creature* creature = NewCreature();
        Place(creature, point);
        return creature;
    }
    void WriteSpell(const std::string& name, const SpellValues& values) {
        folder_.Write(name, ResourceType::Spl, BuildSpell(values));
        app_.App().resourceManager.GetIndex().Refresh();
    }
    void WriteItem(const std::string& name, const ItemValues& values) {
        folder_.Write(name, ResourceType::Itm, BuildItem(values));
        app_.App().resourceManager.GetIndex().Refresh();
    }
    // Runs the messages sent so far (the record stays).
    void Pump() { app_.App().messageQueue.Pump(); }

    SentMessages sent_;
    MessageSendObserver* previous_ = nullptr;
    Creature* caster_ = nullptr;
    Creature* target_ = nullptr;
    Creature* bystander_ = nullptr;
};

}  // namespace wf::test
