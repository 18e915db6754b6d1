#pragma once
// What the visual-effect tests share: a headless application with a World,
// one loaded area of 40 x 32 open search cells (640 x 384 pixels) seen by a
// viewer in its middle, a resource folder served by the application's
// resource manager with writers for image sets and effect resources, the
// messages sent, and the reports collected.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/animation_effect.h"
#include "area_objects/compound_effect.h"
#include "area_objects/visual_effect.h"
#include "authoring/image_set_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "authoring/visual_effect_writer.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "messages/creature_value_messages.h"
#include "messages/message_queue.h"
#include "messages/world_area_object_messages.h"
#include "one_area_fixture.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"

namespace wf::test {
using namespace authoring;

// Copies of the visual-effect messages handed to the queue.
struct SentEffectMessages : MessageSendObserver {
    struct HandOver {
        std::int32_t creatureId;
        std::int32_t effectId;
        ResourceName name;
        std::uint8_t origin;
    };
    struct Nested {
        std::int32_t addressedId;
        std::int32_t senderId;
        ResourceName name;
        std::string areaName;
        platform::Point source;
        platform::Point target;
        std::int16_t height;
    };
    void OnSend(const GameMessage& message, bool /*localOnly*/) override {
        if (const auto* handOver = dynamic_cast<const CreatureVisualEffectMessage*>(&message)) {
            handOvers.push_back(
                {handOver->targetId, handOver->effectId, handOver->effectName, handOver->origin});
        } else if (const auto* nested = dynamic_cast<const CreateVisualEffectMessage*>(&message)) {
            nestedEffects.push_back({nested->targetId, nested->sourceId, nested->effectName, nested->areaName,
                                     nested->sourcePoint, nested->targetPoint, nested->height});
        }
    }
    std::vector<HandOver> handOvers;
    std::vector<Nested> nestedEffects;
};

class VisualEffectFixture : public OneAreaFixture {
protected:
    // The viewer at the centre sees this many visibility cells (32 pixels) around it.
    static constexpr std::uint8_t SightRadius = 3;

    VisualEffectFixture() : OneAreaFixture("VFXSR", SightRadius) { app.messageQueue.SetSendObserver(&sent); }
    ~VisualEffectFixture() override { app.messageQueue.SetSendObserver(nullptr); }

    // An image set of `sequences` sequences of `frames` frames each.
    void WriteSprite(const std::string& name, std::int32_t sequences, std::int32_t frames,
                     std::int32_t width = 8, std::int32_t height = 8, platform::Point hotSpot = {4, 7}) {
        ImageSetSpec spec;
        spec.palette = {0, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
        for (std::int32_t sequence = 0; sequence < sequences; ++sequence) {
            std::vector<std::uint16_t> indices;
            for (std::int32_t frame = 0; frame < frames; ++frame) {
                indices.push_back(static_cast<std::uint16_t>(spec.frames.size()));
                ImageSetFrameSpec frameSpec;
                frameSpec.width = width;
                frameSpec.height = height;
                frameSpec.hotSpotX = hotSpot.x;
                frameSpec.hotSpotY = hotSpot.y;
                frameSpec.pixels.assign(static_cast<std::size_t>(width * height), 1);
                spec.frames.push_back(frameSpec);
            }
            spec.sequences.push_back(indices);
        }
        folder.Write(name, ResourceType::ImageSet, authoring::WriteImageSet(spec));
        Refresh();
    }
    void WriteEffect(const std::string& name, const AnimationEffectRecord& record) {
        folder.Write(name, ResourceType::VisualEffect, WriteAnimationEffect(record));
        Refresh();
    }
    void WriteCompound(const std::string& name, const std::vector<SubEffectRecord>& first,
                       const std::vector<SubEffectRecord>& second = {}) {
        folder.Write(name, ResourceType::CompoundEffect, WriteCompoundEffect(first, second));
        Refresh();
    }

    std::int32_t Create(const std::string& name, platform::Point source = Centre,
                        std::int32_t followedId = -1, platform::Point target = {-1, -1},
                        std::int32_t followFlag = 0, std::int32_t speed = -1) {
        return CreateVisualEffect(name, area, &source, followedId, &target, 0, followFlag, speed);
    }
    // A registered creature standing in the area.
    Creature* NewCreature(platform::Point point) {
        auto* creature = new Creature();
        std::int32_t id = NoneObjectId;
        EXPECT_EQ(world.objectTable.Add(&id, creature, -1), ObjectTableResult::Ok);
        creature->AddToArea(area, &point, 0, VisualListKind);
        return creature;
    }

    SentEffectMessages sent;
};

}  // namespace wf::test
