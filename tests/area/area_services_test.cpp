// The area's smaller services: the saving check, the notification of the
// objects this peer controls, the end of a drag and the entrance lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "area_objects/area_projectile.h"
#include "area_runtime_test_support.h"
#include "authoring/area_file_writer.h"
#include "core/application.h"
#include "engine/resource_types.h"
#include "resources/rule_constants.h"
#include "scriptable/area_script_object.h"

namespace wf::test {
using namespace authoring;
namespace {

// An object that refuses saving with its own text and counts its
// notifications.
class RefusingObject : public AreaObject {
public:
    explicit RefusingObject(std::int32_t text) : text_(text) {}
    // Returning 0 refuses. The text id works as a signature: with a different number per object, a
    // case can tell which one answered.
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) override {
        *outTextId = text_;
        return 0;
    }
    void Notify(std::int32_t value) override { notified.push_back(value); }
    std::vector<std::int32_t> notified;

private:
    std::int32_t text_;
};

// Allows saving, counting its notifications.
class AllowingObject : public RefusingObject {
public:
    // The -1 is a filler: the base class reads its text in CanSave alone, which is overridden
    // here. What this class inherits for use is the record of notifications.
    AllowingObject() : RefusingObject(-1) {}
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) override {
        return AllowSaving(outTextId);
    }
};

// The record starts zeroed, so a short name is padded with zeros. A name as long as the field
// fills it with no terminator, and a longer one is cut.
AreaEntranceRecord Entrance(const std::string& name, std::uint16_t x, std::uint16_t y, std::uint16_t facing) {
    AreaEntranceRecord entrance{};
    std::memcpy(entrance.name, name.data(), std::min<std::size_t>(name.size(), sizeof entrance.name));
    entrance.x = x;
    entrance.y = y;
    entrance.facing = facing;
    return entrance;
}

// A name of 40 characters whose first 32 are the stored entrance's.
const std::string LongName = "ENTRANCE-OF-THE-NORTHERN-GATE-XY-AND-MORE";

// The body of a TEST_F belongs to a class derived from this one, and C++ doesn't let it, or a
// lambda in it, reach protected members through a plain AreaServicesTest reference. The using
// lines make the three helpers public for that reason.
class AreaServicesTest : public AreaRuntimeTest {
public:
    // For the cases' arrangements.
    using AreaRuntimeTest::NewContainer;
    using AreaRuntimeTest::NewCreature;
    using AreaRuntimeTest::Place;
};

// Pins the order in which refusals win: the area's own flag first, then the objects of the
// overlay, sorted and ground lists. A running fight also refuses when no object objects.
TEST_F(AreaServicesTest, CanSaveHereAnswersTheFirstRefusal) {
    struct Case {
        const char* label;
        std::function<void(AreaServicesTest&, Area&)> arrange;
        // The expected text; -1 means saving is allowed, and the expected return value is derived
        // from it.
        std::int32_t textId;
    };
    const std::vector<Case> cases = {
        {"objects of every kind that allow it",
         [](AreaServicesTest& t, Area&) {
             t.Place(new AllowingObject(), {10, 10}, OverlayListKind);
             t.Place(t.NewCreature(), {20, 20});
             t.Place(t.NewContainer({30, 30, 40, 40}), {35, 35}, GroundListKind);
             t.Place(new UnplacedAreaObject(), {-1, -1}, GroundListKind);
         },
         -1},
        {"the area forbids saving",
         [](AreaServicesTest& t, Area& a) {
             // Three reasons to refuse are present at once, so 16502 shows that the flag outranks
             // both the countdown and the object's text 11.
             a.header.areaFlags |= 1;
             a.combatCountdown = 5;
             t.Place(new RefusingObject(11), {10, 10});
         },
         16502},
        {"a fight's countdown runs, though every object allows it",
         [](AreaServicesTest& t, Area& a) {
             a.combatCountdown = 1;
             t.Place(new AllowingObject(), {10, 10});
         },
         3041},
        {"a fight's cool-down runs", [](AreaServicesTest&, Area& a) { a.combatCooldown = 2; }, 3041},
        {"the overlay list answers before the sorted list",
         [](AreaServicesTest& t, Area&) {
             // The sorted object is placed first on purpose: an answer in order of placement would
             // be 21, not 22.
             t.Place(new RefusingObject(21), {10, 10}, SortedListKind);
             t.Place(new RefusingObject(22), {10, 10}, OverlayListKind);
         },
         22},
        {"the sorted list answers before the ground list",
         [](AreaServicesTest& t, Area&) {
             // Again the expected loser is placed first, so 32 can't come from the order of
             // placement.
             t.Place(new RefusingObject(31), {10, 10}, GroundListKind);
             t.Place(new RefusingObject(32), {10, 10}, SortedListKind);
         },
         32},
        {"a kind without its own answer refuses",
         [](AreaServicesTest& t, Area&) {
             t.Place(new AreaObject(), {10, 10}, GroundListKind);
         },
         CannotSaveHereTextId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Area& area = BuildArea();
        c.arrange(*this, area);
        // Place merely queues the objects; this step moves them into the lists that the check
        // walks.
        ApplyLists();
        // Starts at 0 so that an allowed save has to write -1 itself.
        std::int32_t textId = 0;
        EXPECT_EQ(area.CanSaveHere(textId, 0), c.textId == -1 ? 1 : 0);
        EXPECT_EQ(textId, c.textId);
        // The area is destroyed with the flag raised, as in TearDown. Left in the slot, it would
        // be destroyed by the next BuildArea's assignment with the flag at 0.
        GetWorld().deletingAreas = 1;
        GetWorld().areas[0].reset();
        GetWorld().deletingAreas = 0;
    }
}

TEST_F(AreaServicesTest, EveryObjectKindBuiltHereAllowsSaving) {
    // The kinds whose objects stand in every area: the creatures, the area's
    // script object and the unplaced object.
    Creature creature;
    UnplacedAreaObject unplaced;
    AreaScriptObject scriptObject(GetWorld().objectTable);
    for (AreaObject* object : std::vector<AreaObject*>{&creature, &unplaced, &scriptObject}) {
        std::int32_t textId = 0;
        EXPECT_EQ(object->CanSave(&textId, 0), 1);
        EXPECT_EQ(textId, -1);
    }
    AreaObject* removed = nullptr;
    // The script object has an entry in the table but lives on this stack, so the entry is removed
    // before the pointer in it goes stale.
    EXPECT_EQ(GetWorld().objectTable.Remove(scriptObject.id, ThreadClass::Game, &removed, -1),
              ObjectTableResult::Ok);
}

TEST_F(AreaServicesTest, OnlyTheObjectsThisPeerControlsAreNotified) {
    Area& area = BuildArea();
    // A value other than 0, so that the reset made by NotifyLocalObjects can be seen.
    area.combatCooldown = 40;
    auto* mine = new AllowingObject();
    auto* theirs = new AllowingObject();
    theirs->ownerPeerId = 7;
    // The two objects go into different lists, so the notification has to walk more than one. The
    // first keeps its default owner, which has to match the local player id 0 set below.
    Place(mine, {10, 10}, OverlayListKind);
    Place(theirs, {20, 20}, GroundListKind);
    ApplyLists();
    // Alone, every object is this peer's.
    area.NotifyLocalObjects(3);
    EXPECT_EQ(area.combatCooldown, 0);
    EXPECT_EQ(mine->notified, std::vector<std::int32_t>{3});
    EXPECT_EQ(theirs->notified, std::vector<std::int32_t>{3});
    // In a session only the own ones.
    app_.App().isMultiplayer.store(1);
    app_.App().localPlayerId.store(0);
    area.NotifyLocalObjects(4);
    // Put back before the checks, so the rest of the case and the teardown run outside a session.
    app_.App().isMultiplayer.store(0);
    // The values add up in order: the first object got 3 alone and 4 in the session, while the one
    // owned by peer 7 stays at 3.
    EXPECT_EQ(mine->notified, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(theirs->notified, std::vector<std::int32_t>{3});
}

TEST_F(AreaServicesTest, CancelDragForgetsTheHoverAndTheRectangle) {
    Area& area = BuildArea();
    // Each field gets a value different from the one expected after the cancel, so a field left
    // untouched fails its check.
    area.hoverTicks = 9;
    area.hoverObjectId = 12;
    area.formationDragActive = 1;
    for (std::atomic<std::int32_t>& corner : area.dragRectangle) {
        corner.store(50);
    }
    GetWorld().cursorState = 2;
    area.CancelDrag();
    EXPECT_EQ(area.hoverTicks, 0);
    EXPECT_EQ(area.hoverObjectId.load(), NoneObjectId);
    EXPECT_EQ(area.formationDragActive, 0);
    for (const std::atomic<std::int32_t>& corner : area.dragRectangle) {
        EXPECT_EQ(corner.load(), -1);
    }
    EXPECT_EQ(GetWorld().cursorState, 4);
}

TEST_F(AreaServicesTest, RefreshedProjectilesLeaveTheArea) {
    // The table lists codes 77 and 12. It has to be written and the index refreshed before the
    // world can load it by name.
    folder_.Write(std::string(AnimatedCodeTableName), ResourceType::TextTable,
                  "2DA V1.0\n*\n     CODE\nA    77\nB    12\n");
    app_.App().resourceManager.GetIndex().Refresh();
    GetWorld().AnimatedCodeTable.Load(ResourceName(std::string(AnimatedCodeTableName)));
    Area& area = BuildArea();
    std::vector<std::int32_t> ids;
    // Type 5 isn't in the table, so of the three projectiles the middle one must stay while the
    // first and last go. Placing it between them also shows that removing one doesn't upset the
    // handling of its neighbours.
    for (const std::uint16_t type : {77, 5, 12}) {
        auto* projectile = new AreaProjectile(ResourceName("SHOWN"));
        projectile->projectileIndex = type;
        ids.push_back(Place(projectile, {50, 50}));
    }
    // Another kind whose number is listed is left alone.
    const std::int32_t other = Place(NewCounting(), {60, 60});
    ApplyLists();
    area.RefreshAnimatedObjects();
    EXPECT_EQ(Peek(ids[0]), nullptr);
    EXPECT_NE(Peek(ids[1]), nullptr);
    EXPECT_EQ(Peek(ids[2]), nullptr);
    EXPECT_NE(Peek(other), nullptr);
}

TEST_F(AreaServicesTest, EntrancesAreFoundByTheirFirst32Characters) {
    Area& area = BuildArea();
    area.entrances.push_back(Entrance("WEST", 10, 20, 4));
    area.entrances.push_back(Entrance(LongName.substr(0, 32), 30, 40, 8));
    area.entrances.push_back(Entrance("WEST", 99, 99, 9));  // the first one of a name answers
    struct Case {
        std::string name;
        std::uint8_t found;
        platform::Point point;
        std::uint16_t facing;
    };
    // The long name is found although it is longer than the stored 32 characters, so the extra
    // ones are ignored. Its first 31 characters find nothing, so a mere prefix isn't enough, and
    // "west" shows that case matters.
    for (const Case& c : {Case{"WEST", 1, {10, 20}, 4}, Case{LongName, 1, {30, 40}, 8},
                          Case{LongName.substr(0, 31), 0, {-5, -5}, 77}, Case{"west", 0, {-5, -5}, 77},
                          Case{"", 0, {-5, -5}, 77}}) {
        SCOPED_TRACE(c.name);
        // These starting values match no stored entrance. A failed lookup must leave them as they
        // are, which is why the misses expect (-5, -5) and 77.
        platform::Point point{-5, -5};
        std::uint16_t facing = 77;
        EXPECT_EQ(area.FindEntrance(c.name, point, facing), c.found);
        EXPECT_EQ(point, c.point);
        EXPECT_EQ(facing, c.facing);
    }
}

// The static lookup works on an area resource by name, without an Area being built or loaded. A
// missing resource or a damaged file must give 0 and leave the point alone.
TEST_F(AreaServicesTest, EntrancesAreFoundInAnAreaFileThatHoldsTogether) {
    AreaFileWriter builder;
    SetAreaName(builder.header.mapName, 8, "OTHERMAP");
    builder.Add(AreaSection::Entrances, Entrance("GATE", 1, 2, 3));
    builder.Add(AreaSection::Entrances, Entrance(LongName.substr(0, 32), 4, 5, 6));
    const std::vector<std::uint8_t> file = builder.Build();
    folder_.Write("ARFINE", ResourceType::Area, file);
    // The same file with its entrances said to lie past its end.
    std::vector<std::uint8_t> broken = file;
    // An offset equal to the file's size points just behind the last byte, so not even the first
    // record fits. The entrance count is left as it was, and the bytes of GATE are still in the
    // file, yet the lookup must not find it.
    const std::uint32_t pastEnd = static_cast<std::uint32_t>(broken.size());
    WriteAreaField(broken.data(), GetAreaSectionField(AreaSection::Entrances).offsetField, 4, pastEnd);
    folder_.Write("ARBROKEN", ResourceType::Area, broken);
    app_.App().resourceManager.GetIndex().Refresh();
    struct Case {
        const char* area;
        std::string entrance;
        std::uint8_t found;
        platform::Point point;
    };
    // ARFINE and ARBROKEN differ in the patched offset alone, so the two GATE rows isolate the
    // bounds check. ARMISSIN is never written.
    for (const Case& c : {Case{"ARFINE", "GATE", 1, {1, 2}}, Case{"ARFINE", LongName, 1, {4, 5}},
                          Case{"ARFINE", "NONE", 0, {-5, -5}}, Case{"ARBROKEN", "GATE", 0, {-5, -5}},
                          Case{"ARMISSIN", "GATE", 0, {-5, -5}}, Case{"", "GATE", 0, {-5, -5}}}) {
        SCOPED_TRACE(std::string(c.area) + " " + c.entrance);
        platform::Point point{-5, -5};
        std::uint16_t facing = 0;
        EXPECT_EQ(Area::FindEntranceInResource(ResourceName(c.area), c.entrance, point, facing), c.found);
        EXPECT_EQ(point, c.point);
    }
}

}  // namespace
}  // namespace wf::test
