#pragma once
// A world with two creatures standing in one area (the target of the
// effects and another creature that sends them), a recorder of the text
// lines and messages sent, and builders of plain effects.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "area/area.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "effects/effect_list.h"
#include "messages/action_path_messages.h"
#include "messages/message_queue.h"
#include "messages/text_door_store_messages.h"
#include "support/scriptable_builders.h"
#include "support/test_application.h"

namespace wf::test {

// What was sent: every message's kind, and the string id of each text line.
class SentLines : public MessageSendObserver {
public:
    explicit SentLines(MessageQueue& queue) : queue_(queue) { previous_ = queue_.SetSendObserver(this); }
    ~SentLines() override { queue_.SetSendObserver(previous_); }
    SentLines(const SentLines&) = delete;
    SentLines& operator=(const SentLines&) = delete;

    void OnSend(const GameMessage& message, bool) override {
        kinds.push_back(message.MinorType());
        if (const auto* launch = dynamic_cast<const LaunchProjectileMessage*>(&message)) {
            launchTargets.push_back(launch->targetObjectId);
        }
        if (const auto* line = dynamic_cast<const DisplayTextRefMessage*>(&message)) {
            textIds.push_back(line->textRef);
            nameColours.push_back(line->labelColour);
        }
    }
    std::size_t CountKind(std::uint8_t kind) const {
        std::size_t count = 0;
        for (std::uint8_t sent : kinds) {
            count += sent == kind ? 1 : 0;
        }
        return count;
    }
    // The launches sent at an object (at a point: false).
    std::size_t CountLaunches(bool atObject) const {
        std::size_t count = 0;
        for (const std::int32_t target : launchTargets) {
            count += (target != NoObjectId) == atObject ? 1 : 0;
        }
        return count;
    }
    void Clear() {
        kinds.clear();
        launchTargets.clear();
        textIds.clear();
        nameColours.clear();
    }

    std::vector<std::uint8_t> kinds;
    // The aimed-at object of each projectile launch told to the peers.
    std::vector<std::int32_t> launchTargets;
    std::vector<std::int32_t> textIds;
    std::vector<std::uint32_t> nameColours;

private:
    MessageQueue& queue_;
    MessageSendObserver* previous_ = nullptr;
};

// The last effect of a list (the list holds one).
inline const Effect& LastOf(const EffectList& list) {
    const Effect* last = nullptr;
    for (const auto& effect : list.GetEffects()) {
        last = effect.get();
    }
    return *last;
}

inline std::unique_ptr<CreatureAnimation> MakeColourAnimation() {
    CreatureAnimationFigures figures;
    figures.imageSet = ResourceName("NOIMAGES");
    figures.footprintSize = 1;
    const std::uint8_t colours[7] = {};
    return std::make_unique<CreatureAnimation>(1, figures, colours, 0);
}

class EffectEngineTest : public ::testing::Test {
protected:
    EffectEngineTest() {
        World& world = app_.GetWorld();
        world.areas[0] = std::make_unique<Area>(0);
        area_ = world.areas[0].get();
        area_->world = &world;
        area_->view.worldWidth = 640;
        area_->view.worldHeight = 480;
        target_ = Place(platform::Point{100, 100});
        source_ = Place(platform::Point{300, 200});
        world.clock.time = 1000;
    }

    Creature* Place(platform::Point point) {
        Creature* creature = Register(app_.GetWorld(), std::make_unique<Creature>());
        EXPECT_NE(creature, nullptr);
        creature->area = area_;
        creature->position = point;
        creature->animation = MakeColourAnimation();
        return creature;
    }

    // A plain effect of the opcode from the source creature, power 3.
    std::unique_ptr<Effect> MakeEffect(std::uint16_t opcode = 12) const {
        EffectRecord record;
        InitEffectRecord(record, opcode);
        record.Write<std::uint8_t>(EffectRecordField::Power, 3);
        record.Write<std::uint16_t>(EffectRecordField::Timing, 1);
        std::unique_ptr<Effect> effect =
            CreateEffect(record, platform::Point{-1, -1}, source_->id, platform::Point{-1, -1}, -1);
        EXPECT_NE(effect, nullptr);
        return effect;
    }

    // CheckApply with rolls of 10 for the saves, 0 for resistance and 50
    // for probability unless given.
    int Admit(Effect& effect, std::array<std::uint8_t, 7> rolls = {10, 10, 10, 10, 10, 0, 50}) {
        rolls_ = rolls;
        std::uint8_t* r = rolls_.data();
        return effect.CheckApply(*target_, r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6);
    }
    int Save(Effect& effect) {
        std::uint8_t* r = rolls_.data();
        return effect.CheckSave(*target_, r, r + 1, r + 2, r + 3, r + 4, r + 5);
    }

    TestApplication app_;
    SentLines sent_{app_.App().messageQueue};
    Area* area_ = nullptr;
    Creature* target_ = nullptr;
    Creature* source_ = nullptr;
    std::array<std::uint8_t, 7> rolls_{10, 10, 10, 10, 10, 0, 50};
};

}  // namespace wf::test
