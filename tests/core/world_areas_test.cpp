#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area_objects/container.h"
#include "core/object_access.h"
#include "support/byte_image_builder.h"
#include "world_area_test_support.h"

namespace wf::test {
namespace {

using WorldAreasTest = WorldAreaFixture;

TEST_F(WorldAreasTest, LoadsIntoTheFirstFreeSlotUnderTheUpperCasedName) {
    WriteArea("AR0100");
    PlaceArea(0, "OTHER");
    Area* area = world.LoadArea("ar0100", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(world.areas[1].get(), area);
    EXPECT_EQ(area->slotIndex, 1);
    EXPECT_TRUE(area->name == ResourceName("AR0100"));
    EXPECT_TRUE(area->secondName == ResourceName("AR0100"));
    EXPECT_EQ(world.FindArea("Ar0100"), area);
    EXPECT_EQ(world.areaLoading, 0);
    EXPECT_EQ(area->ownerId, 0);  // no session: no area id
}

TEST_F(WorldAreasTest, AnAreaLoadedAlreadyIsAnsweredAndNothingElseChanges) {
    WriteArea("AR0100");
    Area* area = world.LoadArea("AR0100", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    app.frameReady.store(0);
    app.progressTracker.done.store(0);
    const std::uint8_t variation = world.variation;

    EXPECT_EQ(world.LoadArea("ar0100", 0xFF, 0, 1), area);
    EXPECT_EQ(app.progressTracker.done.load(), 3000000u);
    app.frameReady.store(0);  // the progress report may ask for a frame
    EXPECT_EQ(world.LoadArea("AR0100", 0xFF, 0, 0), area);
    EXPECT_EQ(app.progressTracker.done.load(), 3000000u);

    EXPECT_EQ(app.frameReady.load(), 0);
    EXPECT_EQ(world.variation, variation);
    for (std::size_t slot = 1; slot < world.areas.size(); ++slot) {
        EXPECT_EQ(world.areas[slot], nullptr);
    }
}

TEST_F(WorldAreasTest, TwelveSlotsInUseAnswerNull) {
    WriteArea("AR0100");
    for (std::size_t slot = 0; slot < AreaSlotCount; ++slot) {
        PlaceArea(slot, "FULL" + std::to_string(slot));
    }
    EXPECT_EQ(world.LoadArea("AR0100", 0xFF, 0, 0), nullptr);
    for (std::size_t slot = 0; slot < AreaSlotCount; ++slot) {
        EXPECT_TRUE(world.areas[slot]->name == ResourceName("FULL" + std::to_string(slot)));
    }
}

TEST_F(WorldAreasTest, UnsafeOrMissingNamesLoadNothing) {
    WriteArea("AR0100");
    for (const std::string name : {"../AR0100", "AR0100/X", "AR01000000", "",
                                   "AR\x01"
                                   "0"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(world.LoadArea(name, 0xFF, 0, 0), nullptr);
    }
    // A name that names no AREA resource: the slot is emptied again.
    EXPECT_EQ(world.LoadArea("NOSUCH", 0xFF, 0, 0), nullptr);
    EXPECT_TRUE(Reported("areaFile.Data()"));
    for (const auto& area : world.areas) {
        EXPECT_EQ(area, nullptr);
    }
    EXPECT_EQ(world.areaLoading, 0);
}

TEST_F(WorldAreasTest, AreaIdsInASessionSkipPlayerHandlesAndLoadedAreaIds) {
    WriteArea("AR0200");
    auto transport = std::make_unique<HandleTransport>(std::vector<std::int32_t>{-1, -2}, true);
    app.OpenSession(std::move(transport), true, -1);
    PlaceArea(0, "OTHER")->ownerId = -3;

    Area* area = world.LoadArea("AR0200", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->ownerId, -4);
    EXPECT_EQ(world.areaLoadOwner, -4);
    EXPECT_EQ(area->lowestSerial, -1);  // nothing registered while it was built
    EXPECT_EQ(world.IsAreaIdLoaded(-4), 1);
    // The host told the peers and registers the area.
    EXPECT_TRUE(Reported("SendLoadArea"));
    const std::vector<RegisteredAreaEntry> registered = world.remoteReferences.GetRegisteredAreas();
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_TRUE(registered[0].name == ResourceName("AR0200"));
    EXPECT_EQ(registered[0].ownerId, -4);
}

TEST_F(WorldAreasTest, AClientThatCannotObtainTheAreaEmptiesTheSlot) {
    WriteArea("AR0300");
    auto transport = std::make_unique<HandleTransport>(std::vector<std::int32_t>{1, 2}, false);
    HandleTransport* session = transport.get();
    app.OpenSession(std::move(transport), false, 2);
    // A party member stands in the area of slot 1; the new area would be
    // made current in slot 0 (the current slot).
    Area* elsewhere = PlaceArea(1, "OTHER");
    std::int32_t memberId = NoObjectId;
    AddCreature(memberId)->area = elsewhere;
    world.partyOrder[0] = memberId;
    world.SetCurrentArea(0);

    EXPECT_EQ(world.LoadArea("AR0300", 0xFF, 0, 0), nullptr);
    EXPECT_EQ(world.areas[0], nullptr);
    EXPECT_EQ(session->flag, 1);
    // Deleted with deletingAreas set: the current area was not handed over.
    EXPECT_EQ(world.currentAreaSlot, 0);
    EXPECT_EQ(elsewhere->active, 0);
    EXPECT_EQ(world.deletingAreas, 0);
    EXPECT_TRUE(Reported("DemandResource"));
}

TEST_F(WorldAreasTest, ACurrentAreaThatGoesHandsOverToAPartyMembersArea) {
    Area* current = PlaceArea(0, "FIRST");
    Area* elsewhere = PlaceArea(2, "OTHER");
    std::int32_t inCurrent = NoObjectId;
    std::int32_t inOther = NoObjectId;
    AddCreature(inCurrent)->area = current;
    AddCreature(inOther)->area = elsewhere;
    world.partyOrder[0] = inCurrent;
    world.partyOrder[1] = inOther;
    world.SetCurrentArea(0);
    world.masterArea = current;

    world.areas[0].reset();
    EXPECT_EQ(world.currentAreaSlot, 2);
    EXPECT_EQ(elsewhere->active, 1);
    EXPECT_EQ(world.masterArea, nullptr);
}

struct PartyLevelCase {
    const char* label;
    std::vector<std::uint16_t> levels;
    std::uint16_t partySize;
    std::uint8_t average;
    const char* text;
};

class PartyLevelTest : public WorldAreaFixture, public ::testing::WithParamInterface<PartyLevelCase> {};

TEST_P(PartyLevelTest, AverageOfTheEightBitSum) {
    const PartyLevelCase& c = GetParam();
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
        std::int32_t id = NoObjectId;
        AddCreature(id)->currentStats.levels[0] = c.levels[i];
        world.partyOrder[i] = id;
    }
    world.partySize = c.partySize;
    std::string text = "stale";
    EXPECT_EQ(world.GetPartyAverageLevel(text), c.average);
    EXPECT_EQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, PartyLevelTest,
                         ::testing::Values(PartyLevelCase{"none", {}, 0, 1, ""},
                                           PartyLevelCase{"one", {9}, 1, 9, "9"},
                                           PartyLevelCase{"three", {4, 5, 9}, 3, 6, "6"},
                                           // 6 x 50 = 300 wraps to 44; 44 / 6 = 7.
                                           PartyLevelCase{"wraps", {50, 50, 50, 50, 50, 50}, 6, 7, "7"},
                                           // A party size that counts nobody divides by the members read.
                                           PartyLevelCase{"no size", {8, 4}, 0, 6, "6"}),
                         [](const auto& info) {
                             return std::string(info.param.label) == "no size" ? "nosize" : info.param.label;
                         });

TEST_F(WorldAreasTest, WorldCreaturesOfTheAreaArePutIntoIt) {
    WriteArea("AR0400");
    // The rules say "no replacement" for the guard at every level.
    WriteText("ARLOADA", ResourceType::TextTable, "SIG\n*\n1 2 3\nGUARD * * *\n");
    world.AreaLoadTableA.Load(ResourceName("ARLOADA"));
    std::int32_t guardId = NoObjectId;
    std::int32_t strangerId = NoObjectId;
    Creature* guard = AddCreature(guardId);
    guard->areaName = ResourceName("AR0400");
    std::strcpy(guard->scriptName, "GUARD");
    guard->position = {100, 200};
    Creature* stranger = AddCreature(strangerId);
    stranger->areaName = ResourceName("AR0999");
    world.worldCreatures = {guardId, strangerId};

    Area* area = world.LoadArea("AR0400", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(guard->area, area);
    EXPECT_EQ(guard->position.x, 100);
    EXPECT_EQ(guard->position.y, 200);
    EXPECT_EQ(guard->listKind, ObjectListKind);
    EXPECT_EQ(stranger->area, nullptr);
    EXPECT_EQ(world.worldCreatures, (std::vector<std::int32_t>{guardId, strangerId}));
    // The current area was not active: it is activated.
    EXPECT_EQ(world.GetCurrentArea(), area);
    EXPECT_EQ(area->active, 1);
}

TEST_F(WorldAreasTest, AnOutgrownWorldCreatureIsReplacedByTheRulesCreature) {
    // Needs Creature::IsAvailable and Creature::ConstructFromData (creatures
    // subsystem) and a builder of creature files for the replacement.
    GTEST_SKIP() << "needs Creature::IsAvailable and Creature::ConstructFromData";
}

struct PendingCase {
    const char* label;
    std::uint32_t targetX;
    std::uint32_t targetY;
    std::int32_t x;
    std::int32_t y;
    std::uint16_t boxLeft;
    std::uint16_t pointX;
};

std::unique_ptr<PendingContainer> MakePending(std::uint16_t x, std::uint16_t y,
                                              std::vector<std::string> items, std::uint32_t itemCount) {
    auto pending = std::make_unique<PendingContainer>();
    pending->SetRecordU16(ContainerRecordField::X, x);
    pending->SetRecordU16(ContainerRecordField::Y, y);
    pending->SetRecordU16(ContainerRecordField::BoxLeft, static_cast<std::uint16_t>(x - 10));
    pending->SetRecordU16(ContainerRecordField::BoxTop, static_cast<std::uint16_t>(y - 10));
    pending->SetRecordU16(ContainerRecordField::BoxRight, static_cast<std::uint16_t>(x + 10));
    pending->SetRecordU16(ContainerRecordField::BoxBottom, static_cast<std::uint16_t>(y + 10));
    ByteImageBuilder points;
    points.U16(static_cast<std::uint16_t>(x - 5)).U16(static_cast<std::uint16_t>(y - 5));
    pending->points = points.Image();
    pending->pointCount = 1;
    ByteImageBuilder records;
    for (const std::string& item : items) {
        records.Text(item, 8).U16(7).U16(1).U16(2).U16(3).U32(0x10);
    }
    pending->itemRecords = records.Image();
    pending->itemCount = itemCount;
    return pending;
}

class PendingContainerTest : public WorldAreaFixture, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(PendingContainerTest, WaitingContainersArePlacedWhenTheirAreaLoads) {
    const PendingCase& c = GetParam();
    WriteArea("AR0500");
    world.gameOverActive = 1;
    world.pendingContainerArea = "ar0500";
    world.pendingContainerX = c.targetX;
    world.pendingContainerY = c.targetY;
    // A count beyond the buffer takes the records that are there.
    world.pendingContainers.push_back(MakePending(50, 60, {"SWORD01"}, 3));

    Area* area = world.LoadArea("AR0500", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->containerIds.size(), 1u);
    ObjectReadAccess access(&world.objectTable, area->containerIds[0]);
    ASSERT_TRUE(access.Ok());
    auto* container = static_cast<Container*>(access.Object());
    EXPECT_EQ(container->area, area);
    EXPECT_EQ(container->position.x, c.x);
    EXPECT_EQ(container->position.y, c.y);
    std::uint16_t boxLeft = 0;
    std::memcpy(&boxLeft, container->record.data() + ContainerRecordField::BoxLeft, 2);
    EXPECT_EQ(boxLeft, c.boxLeft);
    ASSERT_EQ(container->points.size(), 1u);
    EXPECT_EQ(container->points[0].x, c.pointX);
    ASSERT_EQ(container->items.size(), 1u);
    EXPECT_TRUE(container->items[0]->resourceName == ResourceName("SWORD01"));
    EXPECT_EQ(container->items[0]->expiry, 7);
    EXPECT_EQ(container->items[0]->charges[2], 3);
    EXPECT_EQ(container->items[0]->flags, 0x10u);

    EXPECT_TRUE(world.pendingContainers.empty());
    EXPECT_TRUE(world.pendingContainerArea.empty());
    EXPECT_EQ(world.pendingContainerX, 0u);
    EXPECT_EQ(world.pendingContainerY, 0u);
}

INSTANTIATE_TEST_SUITE_P(Targets, PendingContainerTest,
                         ::testing::Values(PendingCase{"KeepOwnPosition", 0, 0, 50, 60, 40, 45},
                                           PendingCase{"MovedToTarget", 150, 260, 150, 260, 140, 145}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(WorldAreasTest, WaitingContainersAtOnePointShareOneContainer) {
    WriteArea("AR0500");
    world.gameOverActive = 1;
    world.pendingContainerArea = "AR0500";
    world.pendingContainers.push_back(MakePending(50, 60, {"SWORD01"}, 1));
    world.pendingContainers.push_back(MakePending(50, 60, {"RING01", "RING02"}, 2));

    Area* area = world.LoadArea("AR0500", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->containerIds.size(), 1u);
    ObjectReadAccess access(&world.objectTable, area->containerIds[0]);
    ASSERT_TRUE(access.Ok());
    EXPECT_EQ(static_cast<Container*>(access.Object())->items.size(), 3u);
}

TEST_F(WorldAreasTest, WaitingContainersOfAnotherAreaStayWaiting) {
    WriteArea("AR0500");
    world.gameOverActive = 1;
    world.pendingContainerArea = "AR0600";
    world.pendingContainers.push_back(MakePending(50, 60, {"SWORD01"}, 1));
    Area* area = world.LoadArea("AR0500", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->containerIds.empty());
    EXPECT_EQ(world.pendingContainers.size(), 1u);
}

TEST_F(WorldAreasTest, TheMasterAreaTableMakesTheMasterArea) {
    WriteArea("AR0600");
    WriteArea("AR0700");
    WriteText(MasterAreaTableName, ResourceType::TextTable, "SIG\r\n0\r\nVALUE\r\nAR0600 1");
    Area* master = world.LoadArea("AR0600", 0xFF, 0, 0);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(world.masterArea, master);
    ASSERT_NE(world.LoadArea("AR0700", 0xFF, 0, 0), nullptr);
    EXPECT_EQ(world.masterArea, master);
}

TEST_F(WorldAreasTest, WaitingTransfersArriveWhenTheirAreaLoads) {
    WriteArea("AR0800");
    std::int32_t id = NoObjectId;
    Creature* traveller = AddCreature(id);
    auto transfer = std::make_unique<AreaTransfer>();
    transfer->objectId = id;
    transfer->destinationArea = ResourceName("AR0800");
    transfer->destinationX = 300;
    transfer->destinationY = 400;
    transfer->facing = 5;
    world.transfersWaiting.AddReplacing(std::move(transfer));

    Area* area = world.LoadArea("AR0800", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(traveller->area, area);
    EXPECT_EQ(traveller->position.x, 300);
    EXPECT_EQ(traveller->position.y, 400);
    EXPECT_EQ(traveller->facing, 5);
    EXPECT_EQ(world.transfersWaiting.GetCount(), 0u);
}

TEST_F(WorldAreasTest, LooseFilesNeedNoCaching) {
    WriteArea("AR0900");
    EXPECT_EQ(world.MeasureAreaContainers("AR0900"), 0u);
    // No container holds the tile set, so none is found.
    EXPECT_EQ(world.PrepareAreaContainers("AR0900"), 0);
    EXPECT_EQ(world.MeasureAreaContainers("NOSUCH"), 0u);
    EXPECT_TRUE(Reported("areaFile.Data()"));
}

TEST_F(WorldAreasTest, AForcedCacheShowsAndTakesDownItsOwnProgressScreen) {
    WriteArea("AR0900");
    ASSERT_NE(world.LoadArea("AR0900", 0xFF, 1, 0), nullptr);
    EXPECT_EQ(app.loadingProgressScreen.drawCount, 2);
    EXPECT_EQ(app.loadingProgressScreen.lastValues[0], 0);
    EXPECT_EQ(app.loadingProgressScreen.lastValues[10], 255);
}

TEST_F(WorldAreasTest, AForcedCacheWithinACallersProgressGrowsItsTotal) {
    WriteArea("AR0900");
    app.progressTracker.total.store(100);
    ASSERT_NE(world.LoadArea("AR0900", 0xFF, 1, 1), nullptr);
    EXPECT_EQ(app.progressTracker.total.load(), 100u + 5000000u);
    EXPECT_EQ(app.loadingProgressScreen.drawCount, 0);
}

}  // namespace
}  // namespace wf::test
