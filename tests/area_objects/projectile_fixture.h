#pragma once
// What the projectile tests share: the visual-effect fixture's world and
// area, creatures with an animation of known figures, containers, the
// effect messages the projectiles send, and one update of a projectile as
// the area's update step makes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area_objects/animated_projectile.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "area_objects/projectile.h"
#include "authoring/projectile_writer.h"
#include "creatures/creature_animation.h"
#include "effects/effect.h"
#include "messages/action_effect_messages.h"
#include "support/effect_builders.h"
#include "visual_effect_fixture.h"

namespace wf::test {

// The effect messages handed to the queue, besides the visual-effect ones.
struct SentProjectileMessages : SentEffectMessages {
    struct Delivery {
        std::int32_t sourceId;
        std::int32_t targetId;
        std::uint32_t opcode;
        std::uint32_t projectileField;
    };
    void OnSend(const GameMessage& message, bool localOnly) override {
        SentEffectMessages::OnSend(message, localOnly);
        if (const auto* add = dynamic_cast<const AddEffectMessage*>(&message)) {
            deliveries.push_back(
                {add->sourceId, add->targetId,
                 add->effect != nullptr ? add->effect->body.Read<std::uint32_t>(EffectBodyField::Opcode) : 0u,
                 add->effect != nullptr
                     ? add->effect->body.Read<std::uint32_t>(EffectBodyField::ProjectileType)
                     : 0u});
        }
    }
    std::vector<Delivery> deliveries;
};

class ProjectileFixture : public VisualEffectFixture {
protected:
    ProjectileFixture() { app.messageQueue.SetSendObserver(&messages); }
    ~ProjectileFixture() override {
        app.messageQueue.SetSendObserver(nullptr);
        app.messageQueue.Clear();
    }

    static std::unique_ptr<Effect> MakeEffect(std::uint32_t opcode) {
        auto effect = test::MakeKindEffect(0);
        effect->body.Write<std::uint32_t>(EffectBodyField::Opcode, opcode);
        return effect;
    }

    // A registered creature with an animation: footprint radii (a, b), a
    // launch offset and a launch height.
    Creature* NewAnimatedCreature(platform::Point point, std::int16_t facing = 0, std::int32_t radiusA = 3,
                                  std::int32_t radiusB = 2, platform::Point launchOffset = {0, 0},
                                  std::int32_t launchHeight = 0) {
        Creature* creature = NewCreature(point);
        CreatureAnimationFigures figures;
        figures.imageSet = ResourceName("NOIMAGES");
        figures.ellipseA = radiusA;
        figures.ellipseB = radiusB;
        figures.launchOffset = launchOffset;
        figures.launchHeight = launchHeight;
        const std::uint8_t colours[7] = {};
        creature->animation = std::make_unique<CreatureAnimation>(1, figures, colours, 0);
        creature->facing = facing;
        return creature;
    }
    // A registered container standing in the area.
    Container* NewContainer(platform::Point point) {
        auto* container = new Container();
        std::int32_t newId = NoneObjectId;
        EXPECT_EQ(world.objectTable.Add(&newId, container, -1), ObjectTableResult::Ok);
        container->AddToArea(area, &point, 0, ObjectListKind);
        return container;
    }

    // One update of the projectile when it is still registered, then the
    // list upkeep and the deferred deletions; false when it was gone.
    bool Step(std::int32_t projectileId) {
        bool found = false;
        {
            ObjectWriteAccess access(&world.objectTable, projectileId);
            if (access.Ok()) {
                found = true;
                access.Object()->Update();
            }
        }
        area->UpdateObjectLists();
        world.FlushDeletes();
        return found;
    }
    bool IsRegistered(std::int32_t objectId) {
        ObjectReadAccess access(&world.objectTable, objectId);
        return access.Ok();
    }

    SentProjectileMessages messages;
};

}  // namespace wf::test
