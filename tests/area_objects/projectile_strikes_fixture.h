#pragma once
// What the tests of the cones, salvoes, strikes and palette-drawn
// animations share: a headless application with a World, one loaded area of
// 40 x 32 open search cells (640 x 384 pixels) seen by a viewer in its
// middle, a resource folder with an image-set writer, the effect messages
// sent, registered creatures and a tick of one object.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/area_object.h"
#include "authoring/image_set_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "messages/action_effect_messages.h"
#include "messages/message_queue.h"
#include "one_area_fixture.h"
#include "resources/resource_factory.h"
#include "support/effect_builders.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"

namespace wf::test {
using namespace authoring;

// The effect messages handed to the queue: who is struck, by whom, with
// which effect (its opcode and flag word).
struct SentStrikes : MessageSendObserver {
    struct Strike {
        std::int32_t targetId;
        std::int32_t sourceId;
        std::uint32_t opcode;
        std::uint32_t flags;
        std::uint32_t projectileIndex;
        bool localOnly;
    };
    void OnSend(const GameMessage& message, bool localOnly) override {
        const auto* add = dynamic_cast<const AddEffectMessage*>(&message);
        if (add == nullptr || add->effect == nullptr) {
            return;
        }
        const EffectBody& body = add->effect->body;
        strikes.push_back({add->targetId, add->sourceId, body.Read<std::uint32_t>(EffectBodyField::Opcode),
                           body.Read<std::uint32_t>(EffectBodyField::Flags),
                           body.Read<std::uint32_t>(EffectBodyField::ProjectileType), localOnly});
    }
    std::vector<std::int32_t> TargetsOf(std::uint32_t opcode) const {
        std::vector<std::int32_t> targets;
        for (const Strike& strike : strikes) {
            if (strike.opcode == opcode) {
                targets.push_back(strike.targetId);
            }
        }
        return targets;
    }
    std::vector<Strike> strikes;
};

class ProjectileStrikesFixture : public OneAreaFixture {
protected:
    static constexpr std::uint8_t SightRadius = 6;

    ProjectileStrikesFixture() : OneAreaFixture("PRJSR", SightRadius) {
        app.messageQueue.SetSendObserver(&sent);
        // The creatures' figures: a creature without a picture is passed over by searches.
        WriteSprite("SHOWN", {1});
    }
    ~ProjectileStrikesFixture() override { app.messageQueue.SetSendObserver(nullptr); }

    // An image set whose sequence s holds frameCounts[s] frames of 8 x 8.
    void WriteSprite(const std::string& name, const std::vector<std::int32_t>& frameCounts) {
        ImageSetSpec spec;
        spec.palette = {0, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
        for (const std::int32_t frames : frameCounts) {
            std::vector<std::uint16_t> indices;
            for (std::int32_t frame = 0; frame < frames; ++frame) {
                indices.push_back(static_cast<std::uint16_t>(spec.frames.size()));
                ImageSetFrameSpec frameSpec;
                frameSpec.width = 8;
                frameSpec.height = 8;
                frameSpec.hotSpotX = 4;
                frameSpec.hotSpotY = 7;
                frameSpec.pixels.assign(64, 1);
                spec.frames.push_back(frameSpec);
            }
            spec.sequences.push_back(indices);
        }
        folder.Write(name, ResourceType::ImageSet, WriteImageSet(spec));
        Refresh();
    }

    bool IsRegistered(std::int32_t id) {
        ObjectReadAccess access(&world.objectTable, id);
        return access.Ok();
    }
    // Every registered object, in serial order.
    std::vector<std::int32_t> RegisteredIds() {
        std::vector<std::int32_t> ids;
        for (std::int16_t serial = 0; serial < world.objectTable.GetNextSerial(); ++serial) {
            const std::int32_t id = world.objectTable.FindIdBySerial(serial);
            if (id != NoneObjectId) {
                ids.push_back(id);
            }
        }
        return ids;
    }
    // The registered objects of one kind.
    template <typename Kind>
    std::vector<Kind*> AllOf() {
        std::vector<Kind*> found;
        for (const std::int32_t id : RegisteredIds()) {
            if (Kind* object = Find<Kind>(id)) {
                found.push_back(object);
            }
        }
        return found;
    }
    // A registered creature with a shown animation standing in the area.
    Creature* NewCreature(platform::Point point, std::uint8_t allegiance = 0) {
        auto* creature = new Creature();
        creature->identity.allegiance = allegiance;
        CreatureAnimationFigures figures;
        figures.imageSet = ResourceName("SHOWN");
        figures.footprintSize = 1;
        const std::uint8_t colours[7] = {};
        creature->animation = std::make_unique<CreatureAnimation>(1, figures, colours, 0);
        std::int32_t id = NoneObjectId;
        EXPECT_EQ(world.objectTable.Add(&id, creature, -1), ObjectTableResult::Ok);
        creature->AddToArea(area, &point, 0, VisualListKind);
        area->UpdateObjectLists();
        return creature;
    }
    // A registered plain object (not scriptable) standing in the area.
    AreaObject* NewPlainObject(platform::Point point) {
        auto* object = new AreaObject();
        std::int32_t id = NoneObjectId;
        EXPECT_EQ(world.objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
        object->AddToArea(area, &point, 0, VisualListKind);
        area->UpdateObjectLists();
        return object;
    }
    // An effect of the opcode, to load into a projectile.
    static std::unique_ptr<Effect> MakeEffect(std::uint32_t opcode) {
        auto effect = test::MakeKindEffect(0);
        effect->body.Write<std::uint32_t>(EffectBodyField::Opcode, opcode);
        return effect;
    }

    SentStrikes sent;
};

}  // namespace wf::test
