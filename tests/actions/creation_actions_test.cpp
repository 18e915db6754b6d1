// The creature creation actions on a 32 x 32 search map (512 x 384 pixels)
// that the view shows whole: where each opcode places its creature, the
// edge search of the view and its footprint cache, the appearance copies,
// the lying pose and the script names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "area/search_map.h"
#include "area/visibility_map.h"
#include "area_objects/polygon_region.h"
#include "area_objects/projectile.h"
#include "authoring/creature_file_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "resources/variable_table.h"
#include "support/fixed_random.h"
#include "support/resource_folder_builder.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr std::uint16_t PlainAnimation = 1;
constexpr std::uint16_t LyingAnimation = 2;
// One cell: a creature may stand on the map's edge cells.
constexpr std::uint8_t PlainFootprint = 1;
constexpr std::uint8_t CreateVisualEffectKind = 86;

class CreationActionTest : public ActionTest {
protected:
    CreationActionTest() : area(MakeArea(0, "AR0100", 512, 384)) {
        Application& app = application.App();
        ResourceFactory::Install(app.resourceManager);
        SetActiveResourceManager(&app.resourceManager);
        app.resourceManager.AddFolder(folder.Path(), 0);
        CreatureAnimationRow plain;
        plain.animationId = PlainAnimation;
        plain.imageSet = "NOIMAGES";
        plain.footprint = PlainFootprint;
        plain.listKind = 0;
        CreatureAnimationRow lying = plain;
        lying.animationId = LyingAnimation;
        lying.lying = 1;
        folder.Write(CreatureAnimationTableName, ResourceType::TextTable,
                     WriteCreatureAnimationTable({plain, lying}));
        WriteCreature("WOLF", "WOLF1", PlainAnimation);
        WriteCreature("DEADWOLF", "CORPSE1", LyingAnimation, 0x800);
        WriteCreature("NOANIM", "GHOST1", 99);
        // A wall of cells 10..13 x 10..13 (pixels 160..223 x 120..167).
        SearchArt art = FilledSearchArt(32, 32, '.');
        for (int row = 10; row < 14; ++row) {
            art.rows[static_cast<std::size_t>(row)].replace(10, 4, "####");
        }
        folder.Write("SRCH", ResourceType::SearchMap, BuildSearchBitmap(art));
        app.resourceManager.GetIndex().Refresh();
        area.searchMap.Load(&area, "SRCH");
        // A door's blocked cells: 5..7 x 20..22 (pixels 80..127 x 240..275).
        std::vector<CellPoint> blocked;
        for (std::int32_t y = 20; y <= 22; ++y) {
            for (std::int32_t x = 5; x <= 7; ++x) {
                blocked.push_back({x, y});
            }
        }
        area.searchMap.SetBlockers(blocked.data(), static_cast<std::uint16_t>(blocked.size()), 0);
        area.visibilityMap.Attach(&area, &area.view, &area.searchMap, 0);
        GetWorld().SetCurrentArea(0);
        actor = Place<Creature>(&area, {400, 300});
    }
    ~CreationActionTest() override {
        GetWorld().FlushDeletes();
        SetActiveResourceManager(nullptr);
    }
    void WriteCreature(const char* resource, const char* scriptName, std::uint16_t animationId,
                       std::uint32_t stateFlags = 0) {
        CreatureFileSpec spec;
        spec.scriptName = scriptName;
        spec.name = std::string(scriptName) + " the creature";
        spec.animationId = animationId;
        spec.baseStateFlags = stateFlags;
        folder.Write(resource, ResourceType::Cre, WriteCreatureFile(spec));
    }
    // The party sees the whole map.
    void SeeEverything() {
        const std::uint8_t sight[16] = {};
        static_cast<void>(area.visibilityMap.AddViewer({256, 192}, 1, sight, 30));
    }
    // The creature the area's names know by the script name (null: none).
    Creature* Named(const char* scriptName) {
        const VariableEntry* entry = area.GetObjectNames().Find(scriptName);
        if (entry == nullptr) {
            return nullptr;
        }
        ObjectReadAccess access(&GetWorld().objectTable, entry->value);
        return dynamic_cast<Creature*>(access.Object());
    }
    void Forget(const char* scriptName) {
        if (Creature* creature = Named(scriptName); creature != nullptr) {
            static_cast<void>(EndAreaObject(*creature));
        }
        VariableEntry none;
        none.SetName(scriptName);
        none.value = NoObjectId;
        static_cast<void>(area.GetObjectNames().Set(none));
        GetWorld().FlushDeletes();
    }
    static platform::Point CellPointOf(platform::Point point) {
        return {point.x / SearchCellWidth * SearchCellWidth, point.y / SearchCellHeight * SearchCellHeight};
    }

    ResourceFolderBuilder folder;
    Area& area;
    Creature* actor = nullptr;
};

TEST_F(CreationActionTest, EachOpcodeAtAPointPlacesOnACell) {
    platform::Point launch{-1, -1};
    GetObjectLaunchPoint(actor->id, &launch, 1);
    VariableEntry spot;
    spot.SetName("SPOT");
    spot.value = 100 * 65536 + 50;
    ASSERT_TRUE(GetWorld().GetGlobalVariables().Set(spot));
    struct Case {
        const char* name;
        ScriptAction action;
        platform::Point placed;
    };
    const auto at = [](std::int16_t opcode, platform::Point point) {
        ScriptAction action = TextAction(opcode, "WOLF");
        action.point = point;
        return action;
    };
    const Case cases[] = {
        {"7 at a free point", at(7, {100, 50}), {96, 48}},
        {"7 at (-1, -1): the launch point", at(7, {-1, -1}), CellPointOf(launch)},
        {"246 from a variable", TextAction(246, "GLOBALSPOT", "WOLF"), {96, 48}},
        {"246 without the variable: near (0, 0)", TextAction(246, "GLOBALNOSPOT", "WOLF"), {0, 0}},
        {"228 at a free point: its own cell", at(228, {33, 30}), {32, 24}},
        {"323 on blocked cells: its own cell", at(323, {100, 260}), {96, 252}},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        ASSERT_EQ(Run(*actor, one.action), ActionStatus::Done);
        Creature* made = Named("WOLF1");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->position, one.placed);
        EXPECT_EQ(made->area, &area);
        Forget("WOLF1");
    }
    // 228 where its cell is taken goes to a free cell nearby: a door's
    // blocked cells, and the wall's impassable ground.
    struct Blocked {
        const char* name;
        platform::Point point;
        CellPoint first;
        CellPoint last;
    };
    const Blocked blocked[] = {
        {"228 on a door's blocked cells", {100, 260}, {5, 20}, {7, 22}},
        {"228 inside a wall", {180, 140}, {10, 10}, {13, 13}},
    };
    for (const Blocked& one : blocked) {
        SCOPED_TRACE(one.name);
        ASSERT_EQ(Run(*actor, at(228, one.point)), ActionStatus::Done);
        Creature* moved = Named("WOLF1");
        ASSERT_NE(moved, nullptr);
        const platform::Point cell = moved->GetCell();
        EXPECT_FALSE(cell.x >= one.first.x && cell.x <= one.last.x && cell.y >= one.first.y &&
                     cell.y <= one.last.y)
            << cell.x << "," << cell.y;
        EXPECT_EQ(moved->position.x % SearchCellWidth, 0);
        EXPECT_EQ(moved->position.y % SearchCellHeight, 0);
        Forget("WOLF1");
    }
}

TEST_F(CreationActionTest, TheArrivingCreationsShowTheirEffectOnTheFirstRun) {
    auto* target = Place<Creature>(&area, {200, 300});
    struct Case {
        const char* name;
        ScriptAction action;
        platform::Point placed;
    };
    ScriptAction near = TextAction(232, "WOLF");
    near.firstObject.objectId = target->id;
    ScriptAction atPoint = TextAction(231, "WOLF");
    atPoint.point = {100, 50};
    const Case cases[] = {
        {"231 at its point", atPoint, {96, 48}},
        {"232 near its target", near, {192, 300}},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        posted.Clear();
        ASSERT_EQ(Run(*actor, one.action), ActionStatus::Done);
        Creature* made = Named("WOLF1");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->position, one.placed);
        EXPECT_EQ(made->GetTimedEffects().GetCount(), 1u) << "the arrival effect";
        EXPECT_EQ(posted.OfKind(CreateVisualEffectKind).size(), 1u);
        Forget("WOLF1");
        // A later step of the same action (one that came back to it, as
        // after an interruption) shows no second effect.
        posted.Clear();
        ASSERT_EQ(RunLaterStep(*actor, one.action), ActionStatus::Done);
        EXPECT_TRUE(posted.OfKind(CreateVisualEffectKind).empty());
        Forget("WOLF1");
    }
}

TEST_F(CreationActionTest, PlacedCreationsGoByTheirTarget) {
    auto* target = Place<Creature>(&area, {200, 300});
    // 227 takes the free cell nearest its target.
    ScriptAction nearest = TextAction(227, "WOLF");
    nearest.firstObject.objectId = target->id;
    ASSERT_EQ(Run(*actor, nearest), ActionStatus::Done);
    ASSERT_NE(Named("WOLF1"), nullptr);
    EXPECT_EQ(Named("WOLF1")->position, (platform::Point{192, 300}));
    Forget("WOLF1");
    ScriptAction offset = TextAction(252, "WOLF");
    offset.firstObject.objectId = target->id;
    offset.point = {40, -24};
    ASSERT_EQ(Run(*actor, offset), ActionStatus::Done);
    ASSERT_NE(Named("WOLF1"), nullptr);
    EXPECT_EQ(Named("WOLF1")->position, (platform::Point{240, 276}));
    Forget("WOLF1");

    // Without a target nothing is made.
    for (const std::int16_t opcode : {227, 232, 250, 252, 295}) {
        EXPECT_EQ(Run(*actor, TextAction(opcode, "WOLF")), ActionStatus::Failed) << opcode;
    }
    EXPECT_EQ(Named("WOLF1"), nullptr);
}

TEST_F(CreationActionTest, CopiesTakeTheLookOfACreatureTarget) {
    WriteCreature("MODEL", "MODEL1", LyingAnimation);
    application.App().resourceManager.GetIndex().Refresh();
    ASSERT_EQ(Run(*actor, TextAction(7, "MODEL")), ActionStatus::Done);
    Creature* model = Named("MODEL1");
    ASSERT_NE(model, nullptr);
    auto* region = Place<PolygonRegion>(&area, {100, 100});
    for (const std::int16_t opcode : {250, 295}) {
        SCOPED_TRACE(opcode);
        ScriptAction copy = TextAction(opcode, "WOLF");
        copy.point = {300, 100};
        copy.firstObject.objectId = model->id;
        ASSERT_EQ(Run(*actor, copy), ActionStatus::Done);
        Creature* made = Named("WOLF1");
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made->GetAnimation(), nullptr);
        EXPECT_EQ(made->GetAnimation()->GetAnimationId(), LyingAnimation);
        EXPECT_EQ(made->displayName, model->displayName);
        Forget("WOLF1");
        // A target that is no creature lends nothing.
        copy.firstObject.objectId = region->id;
        ASSERT_EQ(Run(*actor, copy), ActionStatus::Done);
        made = Named("WOLF1");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetAnimation()->GetAnimationId(), PlainAnimation);
        EXPECT_EQ(made->displayName, "WOLF1 the creature");
        Forget("WOLF1");
    }
}

TEST_F(CreationActionTest, ADeadCreatureWithALyingPoseJoinsTheLyingList) {
    ASSERT_EQ(Run(*actor, TextAction(7, "DEADWOLF")), ActionStatus::Done);
    ASSERT_NE(Named("CORPSE1"), nullptr);
    EXPECT_EQ(Named("CORPSE1")->listKind, GroundListKind);
    ASSERT_EQ(Run(*actor, TextAction(7, "WOLF")), ActionStatus::Done);
    EXPECT_EQ(Named("WOLF1")->listKind, SortedListKind);
}

TEST_F(CreationActionTest, WhatCannotBeMadeFails) {
    EXPECT_EQ(Run(*actor, TextAction(7, "NOSUCH")), ActionStatus::Failed);
    EXPECT_EQ(Run(*actor, TextAction(7, "../WOLF")), ActionStatus::Failed);
    // A creature without an animation object is removed again.
    EXPECT_EQ(Run(*actor, TextAction(7, "NOANIM")), ActionStatus::Failed);
    EXPECT_EQ(Named("GHOST1"), nullptr);
    // An actor in no area has no area to place in.
    actor->area = nullptr;
    EXPECT_EQ(Run(*actor, TextAction(7, "WOLF")), ActionStatus::Failed);
    EXPECT_EQ(Named("WOLF1"), nullptr);
}

TEST_F(CreationActionTest, TheSeenEdgeCreationTriesEveryTwentyTicks) {
    // No viewer: no candidate is seen, so the tries fail.
    FixedRandom random({0, 0});
    ScriptAction edge = TextAction(238, "WOLF");
    EXPECT_EQ(Run(*actor, edge), ActionStatus::Interruptible);
    EXPECT_EQ(actor->currentAction.secondInt, PlainFootprint);  // measured once, kept
    // Every step of the creature draws its own numbers; a try would draw
    // more than a step without one.
    const std::size_t drawn = random.GetDrawnCount();
    EXPECT_EQ(RunAgain(*actor), ActionStatus::Running) << 1;
    const std::size_t drawnByAStep = random.GetDrawnCount() - drawn;
    for (int tick = 2; tick < 20; ++tick) {
        EXPECT_EQ(RunAgain(*actor), ActionStatus::Running) << tick;
    }
    EXPECT_EQ(random.GetDrawnCount() - drawn, 19 * drawnByAStep);  // nothing tried on ticks 1..19
    SeeEverything();
    // Tick 20: offset 0 on side 0 is the view's top-left corner.
    const std::size_t drawnBeforeTheTry = random.GetDrawnCount();
    EXPECT_EQ(RunAgain(*actor), ActionStatus::Done);
    EXPECT_GT(random.GetDrawnCount() - drawnBeforeTheTry, drawnByAStep) << "the try draws its place";
    Creature* made = Named("WOLF1");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->position, (platform::Point{0, 0}));
}

// The action's step count stops at its top after about 36 minutes; the
// tries go on every twenty steps after that, counted by the object's own
// steps.
TEST_F(CreationActionTest, TheSeenEdgeCreationGoesOnTryingPastTheTopOfTheStepCount) {
    GetWorld().clock.running = 1;
    // The creature takes its steps in its area's update, listed as the
    // upkeep lists it.
    area.activationHold.store(0);
    actor->SetListPosition(area.objects[SortedListKind].PushBack(actor->id));
    actor->AddActionBack(TextAction(238, "WOLF"));
    // No viewer: every try fails and the action stays, also for a while
    // after the count has reached its top.
    const std::uint32_t pastTop = ScriptableObject::MaxActionTicks + 100;
    while (actor->tickCounter < pastTop) {
        area.Update();
        ASSERT_EQ(actor->currentAction.opcode, 238);
    }
    ASSERT_EQ(actor->actionTicks, ScriptableObject::MaxActionTicks);
    SeeEverything();
    for (int step = 0; step < 20 && Named("WOLF1") == nullptr; ++step) {
        area.Update();
    }
    EXPECT_NE(Named("WOLF1"), nullptr);
}

TEST_F(CreationActionTest, TheEdgeCreationsSideAndOffsetComeFromTheRandomSource) {
    SeeEverything();
    struct Case {
        std::uint32_t offsetDraw;
        std::uint32_t sideDraw;
        platform::Point placed;
    };
    // The longest side is 512 pixels; side 1 is the bottom (clamped inside
    // the map), side 3 the right.
    const Case cases[] = {
        {16384, 0, {256, 0}},
        {16384, 8192, {256, 372}},
        {8192, 24576, {496, 120}},
    };
    for (const Case& one : cases) {
        FixedRandom random({one.offsetDraw, one.sideDraw});
        ScriptAction edge = TextAction(238, "WOLF");
        edge.secondInt = PlainFootprint;  // given: no probe is built
        ASSERT_EQ(Run(*actor, edge), ActionStatus::Done);
        ASSERT_NE(Named("WOLF1"), nullptr);
        EXPECT_EQ(Named("WOLF1")->position, one.placed);
        Forget("WOLF1");
    }
}

}  // namespace
}  // namespace wf::test
