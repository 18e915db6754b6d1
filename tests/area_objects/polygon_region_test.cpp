// Polygon regions: the record read (collinear points, the cursor, cut
// outlines), the save, the hit tests, the per-tick decision, the entry scan
// (one trigger per entry), trap detection and the highlight.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/world.h"
#include "effects/effect.h"
#include "engine/resource_types.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/text_door_store_messages.h"
#include "messages/world_area_object_messages.h"
#include "region_test_support.h"
#include "screens/game_screen.h"
#include "support/effect_builders.h"

namespace wf::test {
namespace {

// Builds regions from hand-made area records and checks them through their own methods, the
// messages and triggers the recorder catches, and the record they save. Coordinates pass from the
// record into a box and a vertex list, which the pointer test and the entry scan both depend on.
// The entry scan also relies on state outside the region: every creature carries the point at
// which it was last tested, so the order of moves and ticks decides whether something is an entry.
// Effects reach a region through AddEffect, where the opcode picks the reaction. World and
// application options switched on by a test influence later calls in the same test.
std::vector<platform::Point> Points(std::initializer_list<platform::Point> points) {
    return points;
}

// The opcode is all that AddEffect needs to choose a reaction: these tests use 150 for detection,
// 146 for a cast, 67 for a summon and 12 as one that a region ignores.
std::unique_ptr<Effect> EffectOf(std::uint32_t opcode) {
    auto effect = test::MakeKindEffect(0);
    effect->body.Write(EffectBodyField::Opcode, opcode);
    return effect;
}

// ---- The record.

using PolygonRegionRecordTest = RegionTest;

// A point goes when the step before it and the step after it have the same slope, compared as
// whole numbers of 1000 * dy / dx: for equal slopes, 5000 / 10 is 500 both times. A vertical step
// has no such quotient, so vertical lines and a vertical step followed by a sloped one have cases
// of their own. In the run of four, the end of the line moves on from 5 to 9 to 12 and only the
// last stays.
TEST_F(PolygonRegionRecordTest, CollinearPointsAreMergedAsTheOutlineIsRead) {
    struct Case {
        const char* name;
        std::vector<AreaPoint> outline;
        std::vector<platform::Point> kept;
    };
    const Case cases[] = {
        {"one vertical line", {{5, 0}, {5, 10}, {5, 20}, {30, 20}}, Points({{5, 0}, {5, 20}, {30, 20}})},
        {"one horizontal line", {{0, 7}, {10, 7}, {20, 7}, {20, 30}}, Points({{0, 7}, {20, 7}, {20, 30}})},
        {"equal slopes", {{0, 0}, {10, 5}, {20, 10}, {0, 30}}, Points({{0, 0}, {20, 10}, {0, 30}})},
        // 1000 / 3 and 2000 / 6 are both 333 once the fractions are dropped.
        {"slopes equal once truncated", {{0, 0}, {3, 1}, {9, 3}, {0, 30}}, Points({{0, 0}, {9, 3}, {0, 30}})},
        {"a run of four on a line",
         {{0, 0}, {0, 5}, {0, 9}, {0, 12}, {8, 12}},
         Points({{0, 0}, {0, 12}, {8, 12}})},
        {"a triangle keeps its corners", {{0, 0}, {10, 3}, {4, 11}}, Points({{0, 0}, {10, 3}, {4, 11}})},
        {"vertical then sloped", {{0, 0}, {0, 10}, {5, 20}}, Points({{0, 0}, {0, 10}, {5, 20}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is the same in every case, so only the outline can change the result.
        PolygonRegion* region = Build(Record(RegionType::InfoPoint, {0, 0, 40, 40}), c.outline);
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->vertices, c.kept);
    }
}

// The record's right and bottom are the last coordinates inside, while the box ends one past them:
// 70 and 80 become 71 and 81. With UsePointFromRecord set, the position is the use point and not
// something worked out from the box.
TEST_F(PolygonRegionRecordTest, TheRecordIsReadAndTheCursor30Becomes42) {
    AreaRegionRecord record = Record(RegionType::Travel, {10, 20, 70, 80}, RegionFlag::UsePointFromRecord);
    record.cursor = 30;
    std::memcpy(record.destinationArea, "AR0200", 6);
    std::memcpy(record.script, "RGSCRIPT", 8);
    record.usePointX = 33;
    record.usePointY = 44;
    PolygonRegion* region = Build(record, Triangle());
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetObjectType(), ObjectTypeCode::PolygonRegion);
    EXPECT_EQ(region->cursor, 42);
    EXPECT_EQ(region->box, (platform::Rect{10, 20, 71, 81}));
    EXPECT_EQ(region->radius, 40);  // max(60 / 2, 60 * 2 / 3)
    EXPECT_EQ(*region->GetPosition(), (platform::Point{33, 44}));
    EXPECT_EQ(region->GetListKind(), ObjectListKind);
    EXPECT_EQ(region->GetDestinationArea(), "AR0200");
    EXPECT_EQ(region->scriptResourceName, ResourceName("RGSCRIPT"));
    EXPECT_EQ(region->GetIdentity()->name, "Region1");
    // Building the region also enters its name in the area's names, with the object id as the
    // value, so that it can be found by name.
    const VariableEntry* named = TheArea().GetObjectNames().Find("Region1");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->value, region->id);

    // Starts at 0 so that the -1 is seen to be written by CanSave.
    std::int32_t textId = 0;
    EXPECT_EQ(region->CanSave(&textId, 0), 1);
    EXPECT_EQ(textId, -1);
}

// The flag and the use point are set to show that this type ignores them. The centre is taken from
// the record's own corners, (100 + 161) / 2 = 130 and (100 + 149) / 2 = 124; the box edges one
// further out would give 131 and 125.
TEST_F(PolygonRegionRecordTest, AProximityRegionStandsAtItsBoxCentreInTheCreaturesList) {
    AreaRegionRecord record =
        Record(RegionType::Proximity, {100, 100, 161, 149}, RegionFlag::UsePointFromRecord);
    record.usePointX = 1;
    PolygonRegion* region = Build(record);
    EXPECT_EQ(*region->GetPosition(), (platform::Point{130, 124}));
    EXPECT_EQ(region->GetListKind(), VisualListKind);
    // The region is already linked into its list when Build returns.
    EXPECT_FALSE(region->GetListPosition().IsNone());
}

// Nine vertices are asked for from index 1 of a table of four, so the three at indices 1 to 3 are
// kept. The region is still built, and the cut is reported as a warning.
TEST_F(PolygonRegionRecordTest, AnOutlineBeyondTheTableIsCutToTheTable) {
    AreaRegionRecord record = Record(RegionType::InfoPoint, {0, 0, 40, 40});
    const std::vector<AreaPoint> table{{0, 0}, {30, 2}, {7, 25}, {3, 3}};
    record.firstVertex = 1;
    record.vertexCount = 9;
    PolygonRegion* region = PolygonRegion::Construct(&TheArea(), &record, table.data(), 4);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->vertices, Points({{30, 2}, {7, 25}, {3, 3}}));
    EXPECT_TRUE(std::any_of(reports_.begin(), reports_.end(),
                            [](const Report& report) { return report.kind == ReportKind::Warning; }));
    // A start beyond the whole table leaves nothing to keep: the region comes back with an empty
    // outline instead of a null result.
    record.firstVertex = 70000;
    EXPECT_TRUE(PolygonRegion::Construct(&TheArea(), &record, table.data(), 4)->vertices.empty());
}

// Fields the region has no use for must survive a load and save unchanged, while those it owns are
// written from its present state. The cursor is therefore saved as 42 although 30 was read, and
// the box edge goes back from 161 to the record's 160.
TEST_F(PolygonRegionRecordTest, TheSaveKeepsUnreadBytesAndWritesTheOwnedFields) {
    AreaRegionRecord record = Record(RegionType::Proximity, {100, 100, 160, 148}, RegionFlag::Detectable);
    record.cursor = 30;
    record.reserved30 = 0xDEADBEEF;
    // The first and the last byte of the block are marked, so that a copy that is too short shows.
    record.reserved88[0] = 7;
    record.reserved88[59] = 9;
    record.trapped = 1;
    record.usePointX = 5;  // a proximity region saves its position instead
    std::memcpy(record.keyItem, "KEY01", 5);
    PolygonRegion* region = Build(record, Triangle());
    // Changed after the build, so a save that merely repeated the loaded record would fail.
    region->trapDetected = 1;
    AreaSavedRecord saved;
    region->SaveToRecord(saved);
    // The size must hold before the copy below, which reads a whole record from the bytes.
    ASSERT_EQ(saved.bytes.size(), sizeof(AreaRegionRecord));
    AreaRegionRecord back{};
    std::memcpy(&back, saved.bytes.data(), sizeof back);
    EXPECT_EQ(back.cursor, 42u);
    EXPECT_EQ(back.reserved30, 0xDEADBEEFu);
    EXPECT_EQ(back.reserved88[0], 7);
    EXPECT_EQ(back.reserved88[59], 9);
    EXPECT_EQ(back.right, 160);
    EXPECT_EQ(back.bottom, 148);
    EXPECT_EQ(back.trapDetected, 1);
    EXPECT_EQ(back.usePointX, 130);
    EXPECT_EQ(back.usePointY, 124);
    EXPECT_EQ(back.vertexCount, 3);
    EXPECT_EQ(std::string(back.keyItem, 5), "KEY01");
    // The outline is not part of the record itself; it is saved beside it as a point list, one
    // list for the region.
    ASSERT_EQ(saved.pointLists.size(), 1u);
    ASSERT_EQ(saved.pointLists[0].size(), 3u);
    EXPECT_EQ(saved.pointLists[0][1].x, 160);
}

// The path characters make these unfit as resource names. The region is built all the same, with
// both names left empty, so no lookup is made with them.
TEST_F(PolygonRegionRecordTest, NamesThatAreNoResourceNamesAreDropped) {
    AreaRegionRecord record = Record(RegionType::InfoPoint, {0, 0, 40, 40});
    std::memcpy(record.script, "../ETC", 6);
    std::memcpy(record.keyItem, "A\\B", 3);
    PolygonRegion* region = Build(record);
    EXPECT_FALSE(region->HasScript());
    EXPECT_TRUE(region->keyItem.IsEmpty());
}

// ---- Hit tests.

using PolygonRegionHitTest = RegionTest;

TEST_F(PolygonRegionHitTest, ThePointMustLieInTheBoxAndInTheOutline) {
    PolygonRegion* triangle = Build(Record(RegionType::InfoPoint, TriangleBox()), Triangle());
    // Without an outline the box alone decides, which separates the two halves of the test.
    PolygonRegion* whole = Build(Record(RegionType::InfoPoint, TriangleBox()));
    struct Case {
        platform::Point point;
        bool inTriangle;
        bool inBox;
    };
    // The box takes in x = 160 but not 161, and no longer y = 149, since its right and bottom
    // edges lie outside. The corner (100, 100) counts as inside the triangle too.
    const Case cases[] = {
        {InsidePoint, true, true}, {OutsidePoint, false, true}, {{100, 100}, true, true},
        {{160, 120}, false, true}, {{161, 100}, false, false},  {{120, 149}, false, false},
        {{99, 120}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(triangle->IsInside(c.point), c.inTriangle);
        EXPECT_EQ(whole->IsInside(c.point), c.inBox);
    }
}

// The conditions are added one at a time, so that each step from 0 to 1 or back has a single
// cause. A trap answers when it has been detected, an order of kind 36 is waiting for its target,
// and the selected creature belongs to the party.
TEST_F(PolygonRegionHitTest, ThePointerFindsOnlyEnabledRegionsAndTrapsAimedAt) {
    PartyMember({10, 10});
    GetWorld().selection.SetMembers({GetWorld().partyOrder[0]});
    PolygonRegion* info = Build(Record(RegionType::InfoPoint, TriangleBox()), Triangle());
    AreaRegionRecord trapRecord = Record(RegionType::Proximity, TriangleBox());
    trapRecord.trapped = 1;
    PolygonRegion* trap = Build(trapRecord);
    EXPECT_EQ(info->ContainsPoint(&InsidePoint), 1);
    EXPECT_EQ(info->ContainsPoint(&OutsidePoint), 0);
    // The point is still inside; the flag alone turns the region off for the pointer.
    info->flags |= RegionFlag::ClosedByDoor;
    EXPECT_EQ(info->ContainsPoint(&InsidePoint), 0);

    EXPECT_EQ(trap->ContainsPoint(&InsidePoint), 0);  // hidden
    trap->trapDetected = 1;
    EXPECT_EQ(trap->ContainsPoint(&InsidePoint), 0);  // not aimed at
    GetWorld().clickMode = ClickMode::OrderAwaitsTarget;
    GetWorld().pendingOrderKind = 36;
    EXPECT_EQ(trap->ContainsPoint(&InsidePoint), 1);
    GetWorld().selection.SetMembers({Place(NewCreature(), {12, 12})});  // not a party member
    EXPECT_EQ(trap->ContainsPoint(&InsidePoint), 0);
    GetWorld().clickMode = ClickMode::Move;
}

// ---- The per-tick decision and the entry scan.

class PolygonRegionEntryTest : public RegionTest {
protected:
    // Armed, with the triangle as its outline, so that OutsidePoint is in the box and yet no
    // entry.
    PolygonRegion* Trap(std::uint32_t flags) {
        AreaRegionRecord record = Record(RegionType::Proximity, TriangleBox(), flags);
        record.trapped = 1;
        return Build(record, Triangle());
    }
    void Tick(PolygonRegion* region) { region->Update(); }
    // Counts what was recorded since the last Clear, so after several ticks the number is a
    // running total.
    std::size_t Entries(const PolygonRegion* region) const {
        return recorder_->CountTriggers(PolygonRegion::EntryTriggerId, region->id);
    }
};

// An armed region is due when the time matches its id and not one tick later, which spreads the
// scans of different regions over different ticks. A first argument of 0 rules it out whatever the
// time.
TEST_F(PolygonRegionEntryTest, AnArmedRegionIsDueAndADisarmedOneWithoutScriptIsNot) {
    PolygonRegion* region = Trap(0);
    const std::uint32_t time = static_cast<std::uint32_t>(region->id);
    EXPECT_EQ(region->IsUpdateDue(1, time), 1);
    EXPECT_EQ(region->IsUpdateDue(1, time + 1), 0);
    EXPECT_EQ(region->IsUpdateDue(0, time), 0);
    // From here on the time always fits, so every 0 comes from the flag, option or field just
    // changed.
    region->flags |= RegionFlag::NeedsRegionOption;
    GetWorld().regionOption = 0;
    EXPECT_EQ(region->IsUpdateDue(1, time), 0);
    GetWorld().regionOption = 1;
    EXPECT_EQ(region->IsUpdateDue(1, time), 1);
    region->flags |= RegionFlag::Deactivated;
    EXPECT_EQ(region->IsUpdateDue(1, time), 0);
    region->flags &= ~RegionFlag::Deactivated;
    // Disarmed and without a script, the region has nothing left to do and is not due.
    region->trapped = 0;
    EXPECT_EQ(region->IsUpdateDue(1, time), 0);
}

// An entry is a creature that stands inside now and was last tested at a point outside. The scan
// stores the tested point on the creature, so the ticks spent standing inside compare inside with
// inside. The tick after moving out is needed: without it the stored point would still be inside
// and the return would not count.
TEST_F(PolygonRegionEntryTest, AnEntryTriggerFiresOncePerEntry) {
    PolygonRegion* region = Trap(RegionFlag::ResetsTrap);
    const std::int32_t member = PartyMember(OutsidePoint);
    Tick(region);
    EXPECT_EQ(Entries(region), 0u);
    EXPECT_EQ(CreatureOf(member).regionTestPoint, OutsidePoint);
    MoveTo(member, InsidePoint);
    Tick(region);
    EXPECT_EQ(Entries(region), 1u);
    // The creature that entered gets a trigger of its own, besides the one sent to the region.
    EXPECT_EQ(recorder_->CountTriggers(PolygonRegion::NearbyEntryTriggerId, member), 1u);
    Tick(region);
    Tick(region);
    EXPECT_EQ(Entries(region), 1u) << "standing inside is no new entry";
    MoveTo(member, OutsidePoint);
    Tick(region);
    MoveTo(member, InsidePoint);
    Tick(region);
    EXPECT_EQ(Entries(region), 2u) << "leaving and coming back is";
    // ResetsTrap keeps the region armed after it has gone off, which is why the second entry could
    // count.
    EXPECT_EQ(region->trapped, 1);
}

// The same walk as with ResetsTrap, but the first entry clears trapped. The second entry then
// sends nothing, and the region is no longer due for updates because it has no script either.
TEST_F(PolygonRegionEntryTest, WithoutResetTheFirstEntryDisarms) {
    PolygonRegion* region = Trap(0);
    const std::int32_t member = PartyMember(OutsidePoint);
    Tick(region);
    MoveTo(member, InsidePoint);
    Tick(region);
    EXPECT_EQ(Entries(region), 1u);
    EXPECT_EQ(region->trapped, 0);
    MoveTo(member, OutsidePoint);
    Tick(region);
    MoveTo(member, InsidePoint);
    Tick(region);
    EXPECT_EQ(Entries(region), 1u);
    EXPECT_EQ(region->IsUpdateDue(1, static_cast<std::uint32_t>(region->id)), 0);
}

TEST_F(PolygonRegionEntryTest, ACreatureTestedInsideAlreadyDoesNotSetItOff) {
    PolygonRegion* region = Trap(RegionFlag::ResetsTrap);
    const std::int32_t member = PartyMember(InsidePoint);
    // Sets the stored point by hand to one within the triangle, as if an earlier scan had already
    // found the creature there. Without this line the tick would count as an entry.
    Write(member, [](AreaObject& object) { static_cast<Creature&>(object).regionTestPoint = {115, 105}; });
    Tick(region);
    EXPECT_EQ(Entries(region), 0u);
}

// The stranger stands inside from the start in all three cases, so the different counts come from
// who it is and from the AnyCreature flag.
TEST_F(PolygonRegionEntryTest, OnlyThePartyCompanionsOrWithTheFlagAnyCreatureSetItOff) {
    struct Case {
        const char* name;
        bool companion;
        std::uint32_t flags;
        std::size_t entries;
    };
    const Case cases[] = {
        {"a stranger", false, RegionFlag::ResetsTrap, 0},
        {"a companion", true, RegionFlag::ResetsTrap, 1},
        {"a stranger, any creature", false, RegionFlag::ResetsTrap | RegionFlag::AnyCreature, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_->Clear();
        PolygonRegion* region = Trap(c.flags);
        const std::int32_t stranger = Place(NewCreature(), InsidePoint);
        // A placed creature waits among the area's pending additions; it has to be in the lists
        // before the scan can meet it.
        ApplyLists();
        if (c.companion) {
            GetWorld().AddCompanion(stranger);
        }
        Tick(region);
        EXPECT_EQ(Entries(region), c.entries);
        MoveTo(stranger, {300, 230});  // out of every later region's reach
        // Keeps the companion of one case from counting in the next.
        GetWorld().companions.clear();
    }
}

// In a session the region is scanned on the machine whose player id equals its ownerPeerId: with 6
// against 5 nothing happens, with 5 the scan runs but passes over a creature with the exempt code.
TEST_F(PolygonRegionEntryTest, InASessionOnlyTheOwnerScansAndCode28IsExempt) {
    PolygonRegion* region = Trap(RegionFlag::ResetsTrap);
    const std::int32_t member = PartyMember(InsidePoint);
    app_.App().isMultiplayer.store(1);
    app_.App().localPlayerId.store(5);
    region->ownerPeerId = 6;
    Tick(region);
    EXPECT_EQ(Entries(region), 0u);
    region->ownerPeerId = 5;
    Write(member, [](AreaObject& object) {
        static_cast<Creature&>(object).sessionStateCode = PolygonRegion::ExemptSessionStateCode;
    });
    Tick(region);
    EXPECT_EQ(Entries(region), 0u);
    // The two ticks without an entry must not have stored the member's point as tested. Had either
    // done so, the member would now count as already inside and this tick would find no entry.
    Write(member, [](AreaObject& object) { static_cast<Creature&>(object).sessionStateCode = 0; });
    Tick(region);
    EXPECT_EQ(Entries(region), 1u);
    // The flag belongs to the application, so it goes back before the fixture is taken down.
    app_.App().isMultiplayer.store(0);
}

// ---- Effects and the highlight.

using PolygonRegionEffectTest = RegionTest;

// A new find sets trapDetected and sends one trigger, one state message and one text. A trap found
// before gets only its highlight and the timer message again, so repeated detection does not
// announce it twice.
TEST_F(PolygonRegionEffectTest, DetectionFindsOnlyADetectableEasyArmedTrap) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::uint16_t difficulty;
        std::uint16_t trapped;
        std::uint16_t detected;
        bool found;
        bool highlighted;
    };
    // The limit lies between the first two cases: difficulty 99 is found and 100 is not. The cases
    // after them have a difficulty of 0, so it is never the reason for their result.
    const Case cases[] = {
        {"found", RegionFlag::Detectable, 99, 1, 0, true, true},
        {"too hard", RegionFlag::Detectable, 100, 1, 0, false, false},
        {"not detectable", 0, 0, 1, 0, false, false},
        {"not armed", RegionFlag::Detectable, 0, 0, 0, false, false},
        {"deactivated", RegionFlag::Detectable | RegionFlag::Deactivated, 0, 1, 0, false, false},
        {"found before: the highlight is renewed", RegionFlag::Detectable, 0, 1, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_->Clear();
        AreaRegionRecord record = Record(RegionType::Proximity, TriangleBox(), c.flags);
        record.trapDetectDifficulty = c.difficulty;
        record.trapped = c.trapped;
        record.trapDetected = c.detected;
        PolygonRegion* region = Build(record);
        region->AddEffect(EffectOf(150), 0, 0, 0);
        // Reads as (found or detected before) ? 1 : 0: a failed detection must not clear an
        // earlier find.
        EXPECT_EQ(region->trapDetected, c.found || c.detected != 0 ? 1 : 0);
        EXPECT_EQ(recorder_->CountTriggers(PolygonRegion::TrapDetectedTriggerId, region->id),
                  c.found ? 1u : 0u);
        EXPECT_EQ(recorder_->Count(SetRegionStateMessage::KindNumber), c.found ? 1u : 0u);
        EXPECT_EQ(recorder_->Count(DisplayTextRefMessage::KindNumber), c.found ? 1u : 0u);
        EXPECT_EQ(region->highlight, c.highlighted ? PolygonRegion::DetectedHighlightTicks : 0);
        EXPECT_EQ(recorder_->Count(SetHighlightTimerMessage::KindNumber), c.highlighted ? 1u : 0u);
    }
}

TEST_F(PolygonRegionEffectTest, AFoundTrapPausesTheGameWhenTheOptionAsks) {
    // The option is a set of bits; this one asks for the pause when a trap is found.
    GetWorld().autoPauseOption = 0x400;
    // The pause request is stored on the game screen, so one must exist before the effect is
    // added.
    app_.App().gameScreen = std::make_unique<GameScreen>(&app_.App(), 16);
    AreaRegionRecord record = Record(RegionType::Proximity, TriangleBox(), RegionFlag::Detectable);
    record.trapped = 1;
    PolygonRegion* region = Build(record);
    region->AddEffect(EffectOf(150), 0, 0, 0);
    EXPECT_EQ(app_.App().gameScreen->pauseRequests, 1);
    EXPECT_EQ(app_.App().gameScreen->pauseRequest[0], region->id);
    EXPECT_EQ(app_.App().gameScreen->pauseRequest[1], 58225);
    GetWorld().autoPauseOption = 0;
}

// The region does not act on the cast itself. It sends the action message to the object that the
// effect names as its source and puts its own id in as the sender, so target and source are the
// reverse of the effect's direction.
TEST_F(PolygonRegionEffectTest, ACastAtTheRegionGoesToTheEffectsSource) {
    PolygonRegion* region = Build(Record(RegionType::InfoPoint, TriangleBox()));
    std::unique_ptr<Effect> cast = EffectOf(146);
    cast->sourceId = 0x50005;
    region->AddEffect(std::move(cast), 0, 0, 0);
    ASSERT_EQ(recorder_->sent.size(), 1u);
    EXPECT_EQ(recorder_->sent[0].kind, 0);  // the action message
    EXPECT_EQ(recorder_->sent[0].targetId, 0x50005);
    EXPECT_EQ(recorder_->sent[0].sourceId, region->id);
    // The count stays at 1 because an opcode that a region does not handle is taken and dropped
    // without a message.
    region->AddEffect(EffectOf(12), 0, 0, 0);  // no effect on a region
    EXPECT_EQ(recorder_->sent.size(), 1u);
}

// Setting 0 on a region whose highlight is already 0 sends nothing, while the change to 3 sends
// one timer message. Update takes one tick off and AdvanceTime several at once, stopping at 0:
// with 2 left, advancing by 5 gives 0 and not -3.
TEST_F(PolygonRegionEffectTest, TheHighlightIsRepeatedOnlyWhenItChangesAndCountsDown) {
    PolygonRegion* region = Build(Record(RegionType::Proximity, TriangleBox()));
    region->SetStateValue(0);
    EXPECT_EQ(recorder_->Count(SetHighlightTimerMessage::KindNumber), 0u);
    region->SetStateValue(3);
    EXPECT_EQ(recorder_->Count(SetHighlightTimerMessage::KindNumber), 1u);
    region->Update();
    EXPECT_EQ(region->highlight, 2);
    EXPECT_EQ(region->AdvanceTime(5), 1);
    EXPECT_EQ(region->highlight, 0);
    region->highlight = 10;
    // No object with this id has been made; AdvanceTime still has to let go of the id, even while
    // the highlight goes on.
    region->infoVisualId = 77;
    EXPECT_EQ(region->AdvanceTime(4), 1);
    EXPECT_EQ(region->highlight, 6);
    EXPECT_EQ(region->infoVisualId, NoObjectId);
}

// The creature data is built from a default creature and written to the test folder, so the summon
// goes through the normal resource lookup. The index is refreshed afterwards because the file did
// not exist when the folder was added.
TEST_F(PolygonRegionEffectTest, ASummonPlacesOneCreatureNearTheTargetOnASide) {
    Creature model;
    std::vector<std::uint8_t> data;
    std::int32_t value = 0;
    ASSERT_TRUE(model.BuildFileData(data, value, 0));
    folder_.Write("IMP", ResourceType::Cre, data);
    app_.App().resourceManager.GetIndex().Refresh();
    PolygonRegion* region = Build(Record(RegionType::InfoPoint, TriangleBox()));
    // The summoned creature joins the list its animation names, as the model would.
    const std::uint8_t listKind = model.ChooseListKind();
    // Returns how many creatures the effect added. New ones wait in the area's pending additions
    // until the lists are applied, so the count is taken there, before and after AddEffect.
    const auto summon = [&](const char* name, std::uint32_t side, std::uint32_t timing) {
        std::unique_ptr<Effect> effect = EffectOf(67);
        effect->body.WriteName(EffectBodyField::Resource, ResourceName(name));
        effect->body.Write(EffectBodyField::Param2, side);
        effect->body.Write(EffectBodyField::Timing, timing);
        effect->body.Write(EffectBodyField::TargetPoint, std::int32_t{40});
        // The target point is two 32-bit values side by side, x first and y four bytes on.
        effect->body.Write(EffectBodyField::TargetPoint + 4, std::int32_t{30});
        const std::size_t before = TheArea().pendingAdditions[listKind].Count();
        region->AddEffect(std::move(effect), 0, 0, 0);
        return TheArea().pendingAdditions[listKind].Count() - before;
    };
    EXPECT_EQ(summon("NOSUCH", 0, EffectTiming::Permanent), 0u) << "no creature data: nothing";
    EXPECT_EQ(summon("../IMP", 0, EffectTiming::Permanent), 0u) << "no resource name";
    ASSERT_EQ(summon("IMP", 5, EffectTiming::Permanent), 1u);
    const ObjectIdList& queued = TheArea().pendingAdditions[listKind];
    // The newest addition is at the tail of the queue, which makes this the creature just
    // summoned.
    auto* creature = static_cast<Creature*>(Peek(queued.IdAt(queued.Tail())));
    ASSERT_NE(creature, nullptr);
    // A side of 5 in the effect ends up as allegiance 255 on the creature.
    EXPECT_EQ(creature->identity.allegiance, 255);
    // The target (40, 30) lies in search cell (40 / 16, 30 / 12) = (2, 2), and the creature stands
    // at that cell's corner, (2 * 16, 2 * 12).
    EXPECT_EQ(*creature->GetPosition(), (platform::Point{32, 24}));  // cell (2, 2)
}

// The trigger is handed straight to the region, without a creature or a scan. A region that resets
// stays armed after going off, so its highlight of 50 is left alone; otherwise it drops to 0 at
// once.
TEST_F(PolygonRegionEffectTest, AReceivedTrigger76EndsTheHighlightUnlessTheRegionResets) {
    for (const std::uint32_t flags : {0u, RegionFlag::ResetsTrap}) {
        SCOPED_TRACE(flags);
        PolygonRegion* region = Build(Record(RegionType::Proximity, TriangleBox(), flags));
        region->highlight = 50;
        region->AddReceivedTrigger(ScriptTrigger(76, 0));
        EXPECT_EQ(region->highlight, flags == 0 ? 0 : 50);
    }
}

}  // namespace
}  // namespace wf::test
