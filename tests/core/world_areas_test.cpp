/*
 * Runs World::LoadArea and its helpers against resources written by each test, then checks the
 * state left in the World and the App. A test writes its area file and any rule tables first, sets
 * up slots, party, world creatures, waiting containers or transfers next, and loads last, because
 * the load acts on what it finds at that moment. Results are read from the area slots, the object
 * table, the session's sent codes, the progress state and the reported expressions. The creature
 * tests build on one shared fixture, whose starting state leads to a replacement unless a case
 * changes one condition.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area_objects/container.h"
#include "authoring/byte_image_writer.h"
#include "core/object_access.h"
#include "world_area_test_support.h"

namespace wf::test {
using namespace authoring;
namespace {

using WorldAreasTest = WorldAreaFixture;

// Slot 0 is filled beforehand, so the search for a free slot ends at 1. The request is in lower
// case and the stored names in upper case, and the lookup by a mixed-case name finds the same
// area.
TEST_F(WorldAreasTest, LoadsIntoTheFirstFreeSlotUnderTheUpperCasedName) {
    WriteArea("AR0100");
    PlaceArea(0, "OTHER");
    Area* area = world.LoadArea("ar0100", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(world.areas[1].get(), area);
    EXPECT_EQ(area->slot, 1);
    EXPECT_TRUE(area->name == ResourceName("AR0100"));
    EXPECT_TRUE(area->mapNotes.areaName == ResourceName("AR0100"));
    EXPECT_EQ(world.FindArea("Ar0100"), area);
    EXPECT_EQ(world.areaLoading, 0);
    EXPECT_EQ(area->areaId, 0);  // no session: no area id
}

// Frame flag and progress are cleared after the first load, so whatever they hold later comes from
// the repeated calls alone.
TEST_F(WorldAreasTest, AnAreaLoadedAlreadyIsAnsweredAndNothingElseChanges) {
    WriteArea("AR0100");
    Area* area = world.LoadArea("AR0100", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    app.frameReady.store(0);
    app.progressTracker.done.store(0);
    const std::uint8_t variation = world.variation;

    // With the last argument 1 the repeated load still reports its share of progress, taking done
    // from 0 to 3000000. The next call passes 0 and must leave that figure as it is, which shows
    // that only the last argument decides whether progress is reported.
    EXPECT_EQ(world.LoadArea("ar0100", 0xFF, 0, 1), area);
    EXPECT_EQ(app.progressTracker.done.load(), 3000000u);
    app.frameReady.store(0);  // the progress report may ask for a frame
    EXPECT_EQ(world.LoadArea("AR0100", 0xFF, 0, 0), area);
    EXPECT_EQ(app.progressTracker.done.load(), 3000000u);

    EXPECT_EQ(app.frameReady.load(), 0);
    EXPECT_EQ(world.variation, variation);
    // Slot 0 holds the area from the first load, so the check for a second copy starts at slot 1.
    for (std::size_t slot = 1; slot < world.areas.size(); ++slot) {
        EXPECT_EQ(world.areas[slot], nullptr);
    }
}

TEST_F(WorldAreasTest, AnAreaThatDoesNotLoadAnswersNullAndEmptiesItsSlot) {
    struct Case {
        const char* label;
        std::vector<std::uint8_t> image;
    };
    std::vector<std::uint8_t> truncated = BuildAreaImage();
    // One byte less than a complete image is enough to make the load fail.
    truncated.resize(truncated.size() - 1);
    const std::vector<Case> cases = {
        {"a file shorter than the fixed part", truncated},
        {"a map without its tile map", BuildAreaImage("NOWED")},
    };
    // TS0001 is given a tile map resource and NOWED is not, so the second case has a whole area
    // file and fails only on the tile map it names.
    WriteResource("TS0001", ResourceType::Wed, BuildWedImage({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteResource("AR0900", ResourceType::Area, c.image);
        // Objects registered during the load take serials from this value up to, but not
        // including, the next serial read afterwards. That range is what the search below covers.
        const std::int16_t serial = world.objectTable.GetNextSerial();
        EXPECT_EQ(world.LoadArea("AR0900", 0xFF, 0, 0), nullptr);
        EXPECT_EQ(world.FindArea("AR0900"), nullptr);
        for (const auto& area : world.areas) {
            EXPECT_EQ(area, nullptr);
        }
        // Whatever the stopped load had built left with it.
        std::int32_t left = 0;
        for (std::int16_t slot = 0; slot <= world.objectTable.GetHighestUsedSlot(); ++slot) {
            for (std::int16_t s = serial; s < world.objectTable.GetNextSerial(); ++s) {
                // An object id carries the slot in its upper 16 bits and the serial in the lower
                // 16: slot 2 with serial 5 gives 0x00020005. The serial goes through uint16_t
                // because a negative one would otherwise be sign-extended and overwrite the slot
                // bits. Every slot is tried with every new serial, since the test does not know
                // which pairs the load handed out.
                ObjectReadAccess access(&world.objectTable,
                                        std::int32_t{slot} << 16 | static_cast<std::uint16_t>(s));
                left += access.Ok() ? 1 : 0;
            }
        }
        EXPECT_EQ(left, 0);
        EXPECT_EQ(world.areaLoading, 0);
    }
}

// Each slot gets its own name, FULL0 onwards, so the loop after the failed load can tell that no
// area was evicted or moved to make room.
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
    // The names cover a parent path, a path separator, ten characters where a resource name holds
    // eight, an empty name and a control character. The last literal is split in two because a hex
    // escape takes in all hex digits that follow: written as one, the 0 would become part of the
    // escape and the character would be 0x10.
    for (const std::string name : {"../AR0100", "AR0100/X", "AR01000000", "",
                                   "AR\x01"
                                   "0"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(world.LoadArea(name, 0xFF, 0, 0), nullptr);
    }
    // A name that names no AREA resource: the slot is emptied again.
    EXPECT_EQ(world.LoadArea("NOSUCH", 0xFF, 0, 0), nullptr);
    // This failure is told apart from the ones above by its report: the name itself is acceptable,
    // so the load gets as far as reading the file and finds no data.
    EXPECT_TRUE(Reported("areaFile.Data()"));
    for (const auto& area : world.areas) {
        EXPECT_EQ(area, nullptr);
    }
    EXPECT_EQ(world.areaLoading, 0);
}

// Ids are negative and searched downwards. The players hold -1 and -2 and the area in slot 0 holds
// -3, so the first free one is -4.
TEST_F(WorldAreasTest, AreaIdsInASessionSkipPlayerHandlesAndLoadedAreaIds) {
    WriteArea("AR0200");
    auto transport = std::make_unique<HandleTransport>(std::vector<std::int32_t>{-1, -2}, true);
    // The transport is moved into the App, so this plain pointer is kept to read the sent codes
    // later. It does not own the transport.
    HandleTransport* session = transport.get();
    app.OpenSession(std::move(transport), true, -1);
    PlaceArea(0, "OTHER")->areaId = -3;
    // Taken after PlaceArea and just before the load, so that the first serial handed out by the
    // load equals this value.
    const std::int16_t serialBefore = world.objectTable.GetNextSerial();

    Area* area = world.LoadArea("AR0200", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->areaId, -4);
    EXPECT_EQ(world.areaLoadOwner, -4);
    // The area's own unplaced object is the first registered while it was built.
    EXPECT_EQ(area->firstObjectSerial, serialBefore);
    EXPECT_EQ(world.IsAreaIdLoaded(-4), 1);
    // The host told the peers and registers the area.
    ASSERT_EQ(session->codes.size(), 1u);
    EXPECT_EQ(session->codes[0], std::make_pair(std::uint8_t{'R'}, std::uint8_t{'S'}));
    const std::vector<RegisteredAreaEntry> registered = world.remoteReferences.GetRegisteredAreas();
    // Only the area loaded through LoadArea is registered; the one put into slot 0 by PlaceArea
    // does not appear here.
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_TRUE(registered[0].name == ResourceName("AR0200"));
    EXPECT_EQ(registered[0].ownerId, -4);
}

// The session is opened with false as its second argument, which makes this side a client, and the
// load has to ask the host for the area. That cannot succeed here, so the half-made area must
// leave slot 0 without side effects on the rest of the World.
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
    // Slot 0 is current while still empty, so the area being loaded there counts as the current
    // one when it is deleted again.
    world.SetCurrentArea(0);

    EXPECT_EQ(world.LoadArea("AR0300", 0xFF, 0, 0), nullptr);
    EXPECT_EQ(world.areas[0], nullptr);
    EXPECT_EQ(session->flag, 1);
    // Deleted with deletingAreas set: the current area was not handed over.
    EXPECT_EQ(world.currentAreaSlot, 0);
    // The party member's area would have been made active by a handover, as happens when a current
    // area is deleted in the ordinary way. It stays inactive here.
    EXPECT_EQ(elsewhere->active, 0);
    EXPECT_EQ(world.deletingAreas, 0);
    // The host has no name here: the area could not be asked for.
    for (const auto& code : session->codes) {
        EXPECT_NE(code, std::make_pair(std::uint8_t{'R'}, std::uint8_t{'D'}));
    }
}

// Party members are looked at in party order. The first stands in the area that is going, so it
// offers no new place, and the second one's area in slot 2 becomes current and active.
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
    // Set so that the deletion has a master area pointer to clear; left alone it would point to a
    // destroyed object.
    world.masterArea = current;

    // Emptying the slot runs the area's destructor, which does the handover. The pointer current
    // must not be used after this line.
    world.areas[0].reset();
    EXPECT_EQ(world.currentAreaSlot, 2);
    EXPECT_EQ(elsewhere->active, 1);
    EXPECT_EQ(world.masterArea, nullptr);
}

struct PartyLevelCase {
    const char* label;
    std::vector<std::uint16_t> levels;
    // Kept apart from the number of levels so that a case can make the two disagree.
    std::uint16_t partySize;
    std::uint8_t average;
    const char* text;
};

class PartyLevelTest : public WorldAreaFixture, public ::testing::WithParamInterface<PartyLevelCase> {};

// The sum of the levels is held in eight bits before it is divided, and the text is the answer in
// decimal. With levels 4, 5 and 9 the sum is 18, and 18 / 3 = 6. Without members the answer is 1
// and the text is empty.
TEST_P(PartyLevelTest, AverageOfTheEightBitSum) {
    const PartyLevelCase& c = GetParam();
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
        std::int32_t id = NoObjectId;
        AddCreature(id)->currentStats.levelFirst = c.levels[i];
        world.partyOrder[i] = id;
    }
    world.partySize = c.partySize;
    // Filled beforehand so that the case without members proves that the text is cleared and not
    // just left alone.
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
                             // Test names may hold only letters, digits and underscores, so the
                             // label with a space needs a replacement.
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
    // Lying, but its animation (which creatures do not have yet) cannot say
    // so: the first list, the creatures', and the missing animation reported.
    guard->baseStateFlags = 0x800;
    // Belongs to another area, so the load must pass over it although it is in the same list.
    Creature* stranger = AddCreature(strangerId);
    stranger->areaName = ResourceName("AR0999");
    world.worldCreatures = {guardId, strangerId};

    Area* area = world.LoadArea("AR0400", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(guard->area, area);
    EXPECT_EQ(guard->position.x, 100);
    EXPECT_EQ(guard->position.y, 200);
    EXPECT_EQ(guard->listKind, VisualListKind);
    EXPECT_TRUE(Reported("animation"));
    EXPECT_EQ(stranger->area, nullptr);
    // Entering the area does not take a creature off the world list; both ids remain, in their
    // order.
    EXPECT_EQ(world.worldCreatures, (std::vector<std::int32_t>{guardId, strangerId}));
    // The current area was not active: it is activated.
    EXPECT_EQ(world.GetCurrentArea(), area);
    EXPECT_EQ(area->active, 1);
}

// A world creature GUARD of area AR0400, made from the creature file GUARDLO
// (the name the rules map it to), and a party whose average level is 6; the
// rules replace the guard by GUARDHI at that level.
enum class ReplacementFile { Good, Empty, NotACreature };

// Here the guard meets every condition for being replaced. Derived tests spoil one condition or
// write a different GUARDHI file; that file is not written by the constructor, so a test must call
// WriteReplacementFile before loading the area if it wants one.
class CreatureReplacementTest : public WorldAreaFixture {
protected:
    CreatureReplacementTest() {
        WriteArea("AR0400");
        WriteText("NAMEMAP", ResourceType::TextTable, "SIG\r\n*\r\nMAP_NAME_A\r\nGUARD GUARDLO");
        world.CreatureNameMapTable.Load(ResourceName("NAMEMAP"));
        // The columns are the levels 5, 6 and 7, and GUARDHI stands under 6 alone. A party average
        // that drifted to 5 or 7 would meet a star, and no replacement would take place.
        WriteText("ARLOADA", ResourceType::TextTable, "SIG\n*\n5 6 7\nGUARD * GUARDHI *");
        world.AreaLoadTableA.Load(ResourceName("ARLOADA"));
        std::int32_t memberId = NoObjectId;
        AddCreature(memberId)->currentStats.levelFirst = 6;
        // The same creature is entered as character 0 and as the first party member: the average
        // is taken over the party order, while the shared name tests reach the main character
        // through the character slot.
        world.characterSlots[0] = memberId;
        world.partyOrder[0] = memberId;
        world.partySize = 1;
        guard = AddCreature(guardId);
        guard->areaName = ResourceName("AR0400");
        std::strcpy(guard->scriptName, "GUARD");
        guard->creatureFileName = ResourceName("GUARDLO");
        // Level 2 is below the party average of 6, which is what makes the guard outgrown.
        guard->currentStats.levelFirst = 2;
        guard->position = {100, 200};
        // A value to look for later: the replacement test expects it on the new creature, whose
        // own file is built without it.
        guard->characterFlags = 0x20;
        world.worldCreatures = {guardId};
    }

    // Good gives a creature file of level 9 with its own name and position, Empty a resource
    // without bytes, and NotACreature 64 bytes that are no creature file. A failed assertion in
    // here returns from this helper only, not from the calling test.
    void WriteReplacementFile(ReplacementFile kind) {
        std::vector<std::uint8_t> data;
        if (kind == ReplacementFile::Good) {
            Creature stronger;
            stronger.displayName = "Veteran";
            stronger.areaName = ResourceName("AR0400");
            stronger.position = {500, 600};
            stronger.currentStats.levelFirst = 9;
            std::int32_t value = -1;
            ASSERT_TRUE(stronger.BuildFileData(data, value, 0));
        } else if (kind == ReplacementFile::NotACreature) {
            data.assign(64, 0x5A);
        }
        WriteResource("GUARDHI", ResourceType::Cre, data);
    }

    std::int32_t guardId = NoObjectId;
    Creature* guard = nullptr;
};

// Shows what comes from where. Name and position are those of the GUARDHI file, the character
// flags those of the old guard, and the world list entry is exchanged in place, so its length
// stays 1.
TEST_F(CreatureReplacementTest, AnOutgrownWorldCreatureIsReplacedByTheRulesCreature) {
    WriteReplacementFile(ReplacementFile::Good);
    Area* area = world.LoadArea("AR0400", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);

    ASSERT_EQ(world.worldCreatures.size(), 1u);
    // A new object is registered for the replacement, so the pointer guard must not be used after
    // the load. Everything below goes through the new id.
    const std::int32_t newId = world.worldCreatures[0];
    EXPECT_NE(newId, guardId);
    {
        ObjectReadAccess old(&world.objectTable, guardId);
        EXPECT_FALSE(old.Ok()) << "the outgrown creature is deleted";
    }
    ObjectReadAccess access(&world.objectTable, newId);
    ASSERT_TRUE(access.Ok());
    auto* veteran = static_cast<Creature*>(access.Object());
    EXPECT_EQ(veteran->GetName(), "Veteran");
    EXPECT_TRUE(veteran->creatureFileName == ResourceName("GUARDHI"));
    EXPECT_EQ(veteran->characterFlags, 0x20) << "the saved state of the old creature is read back";
    EXPECT_EQ(veteran->area, area);
    // The file's position, 500 and 600, wins over the 100 and 200 at which the old guard stood.
    EXPECT_EQ(veteran->position.x, 500);
    EXPECT_EQ(veteran->position.y, 600);
    // The script name leads to the new object's id. Guards that are kept get no such entry.
    const VariableEntry* entry = world.npcIds.Find("GUARD");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->value, newId);
}

// Whatever keeps the guard: it stays the world creature and is put into the
// area at its own position; nothing new is registered.
struct KeptCase {
    // Also used as the test name, so it may hold only letters, digits and underscores.
    const char* label;
    ReplacementFile file;
    // A plain function pointer, so the lambdas given for it cannot capture; they reach the World
    // and the guard through the parameters.
    void (*change)(World&, Creature&);
    const char* report;  // part of the reported expression, or null
};

class KeptCreatureTest : public CreatureReplacementTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptCreatureTest, TheWorldCreatureStaysAndEntersTheArea) {
    const KeptCase& c = GetParam();
    // The file and the change come before the serial is read. Anything they register is then not
    // counted as the load's.
    WriteReplacementFile(c.file);
    c.change(world, *guard);
    const std::int16_t serial = world.objectTable.GetNextSerial();
    // Copied before the load because one case changes the name, and the check is that the load
    // leaves it as it was.
    const ResourceName fileName = guard->creatureFileName;

    Area* area = world.LoadArea("AR0400", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(world.worldCreatures, (std::vector<std::int32_t>{guardId}));
    EXPECT_EQ(guard->area, area);
    EXPECT_EQ(guard->position.x, 100);
    EXPECT_TRUE(guard->creatureFileName == fileName);
    EXPECT_EQ(world.npcIds.Find("GUARD"), nullptr);
    // Only the area's own unplaced object and its script object were registered.
    EXPECT_EQ(world.objectTable.GetNextSerial(), serial + 2);
    if (c.report != nullptr) {
        EXPECT_TRUE(Reported(c.report));
    }
}

// Each case departs from the replacing setup in one point. NotBelowTheAverage gives the guard
// level 6 against an average of 6, so equality is enough to keep it: only a lower level counts as
// outgrown.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptCreatureTest,
    ::testing::Values(
        // The new creature is built before the old one goes: a file that
        // cannot be built keeps the old one.
        KeptCase{"NotACreature", ReplacementFile::NotACreature, [](World&, Creature&) {},
                 "replacement != nullptr"},
        KeptCase{"EmptyFile", ReplacementFile::Empty, [](World&, Creature&) {}, "creatureFile.Size()"},
        KeptCase{"NotBelowTheAverage", ReplacementFile::Good,
                 [](World&, Creature& c) { c.currentStats.levelFirst = 6; }, nullptr},
        KeptCase{"MarkedToStay", ReplacementFile::Good, [](World&, Creature& c) { c.stateFlags |= 0x8000; },
                 nullptr},
        KeptCase{"LoadingASavedGame", ReplacementFile::Good, [](World& w, Creature&) { w.loadingGame = 1; },
                 nullptr},
        KeptCase{"OtherCreatureFile", ReplacementFile::Good,
                 [](World&, Creature& c) { c.creatureFileName = ResourceName("GUARDX"); }, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

// In a single-player game a world creature's names that the main character
// shares are renamed by the rules; an empty name is no shared name.
struct SharedNameCase {
    const char* label;
    const char* objectName;  // of both the main character and the guard
    const char* expected;    // the guard's object name afterwards
};

class SharedNameTest : public CreatureReplacementTest,
                       public ::testing::WithParamInterface<SharedNameCase> {};

// The file name and the object name are compared and renamed separately. The creature file name is
// shared in both cases and becomes GUARDNEW; the object name changes only if it is shared and not
// empty.
TEST_P(SharedNameTest, NamesSharedWithTheMainCharacterAreRenamed) {
    const SharedNameCase& c = GetParam();
    // The first column renames the creature file name and the second the object name. A star
    // leaves a name without a replacement, so GUARDLO has an entry only in the first and TWIN only
    // in the second.
    WriteText("ARLOADB", ResourceType::TextTable,
              "SIG\n*\nFIRST_NAME SECOND_NAME\nGUARDLO GUARDNEW *\nTWIN * TWINNEW");
    world.AreaLoadTableB.Load(ResourceName("ARLOADB"));
    guard->currentStats.levelFirst = 6;  // not replaced
    guard->objectName = ResourceName(c.objectName);
    {
        // Character slot 0 is the main character. The block ends the write access before the area
        // is loaded.
        ObjectWriteAccess main(&world.objectTable, world.characterSlots[0]);
        ASSERT_TRUE(main.Ok());
        auto* mainCharacter = static_cast<Creature*>(main.Object());
        mainCharacter->creatureFileName = ResourceName("GUARDLO");
        mainCharacter->objectName = ResourceName(c.objectName);
    }

    ASSERT_NE(world.LoadArea("AR0400", 0xFF, 0, 0), nullptr);
    EXPECT_TRUE(guard->creatureFileName == ResourceName("GUARDNEW"));
    EXPECT_TRUE(guard->objectName == ResourceName(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedNameTest,
                         ::testing::Values(SharedNameCase{"Shared", "TWIN", "TWINNEW"},
                                           SharedNameCase{"BothEmpty", "", ""}),
                         [](const auto& info) { return std::string(info.param.label); });

struct PendingCase {
    const char* label;
    // A target of 0, 0 leaves the container at its own position; the remaining fields are the
    // values expected after the load.
    std::uint32_t targetX;
    std::uint32_t targetY;
    std::int32_t x;
    std::int32_t y;
    std::uint16_t boxLeft;
    std::uint16_t pointX;
};

// Builds a waiting container around one point. For x = 50 the box runs from 40 to 60 and the
// single outline point lies at 45. Both x and y must be at least 10, or the box edges wrap around
// in 16 bits.
std::unique_ptr<PendingContainer> MakePending(std::uint16_t x, std::uint16_t y,
                                              std::vector<std::string> items, std::uint32_t itemCount) {
    auto pending = std::make_unique<PendingContainer>();
    pending->SetRecordU16(ContainerRecordField::X, x);
    pending->SetRecordU16(ContainerRecordField::Y, y);
    pending->SetRecordU16(ContainerRecordField::BoxLeft, static_cast<std::uint16_t>(x - 10));
    pending->SetRecordU16(ContainerRecordField::BoxTop, static_cast<std::uint16_t>(y - 10));
    pending->SetRecordU16(ContainerRecordField::BoxRight, static_cast<std::uint16_t>(x + 10));
    pending->SetRecordU16(ContainerRecordField::BoxBottom, static_cast<std::uint16_t>(y + 10));
    ByteImageWriter points;
    points.U16(static_cast<std::uint16_t>(x - 5)).U16(static_cast<std::uint16_t>(y - 5));
    pending->points = points.Image();
    pending->pointCount = 1;
    ByteImageWriter records;
    for (const std::string& item : items) {
        // One item record takes 20 bytes: eight for the name, two for the expiry, two for each of
        // three charges and four for the flags.
        records.Text(item, 8).U16(700).U16(1).U16(2).U16(3).U32(0x10);
    }
    pending->itemRecords = records.Image();
    // Taken from the caller and not from the list, so that a test can claim more records than the
    // buffer holds.
    pending->itemCount = itemCount;
    return pending;
}

class PendingContainerTest : public WorldAreaFixture, public ::testing::WithParamInterface<PendingCase> {};

// Moving a container shifts its box and outline along with it. From x = 50 to 150 is a shift of
// 100, so the left edge goes from 40 to 140 and the point from 45 to 145.
TEST_P(PendingContainerTest, WaitingContainersArePlacedWhenTheirAreaLoads) {
    const PendingCase& c = GetParam();
    WriteArea("AR0500");
    world.gameOverActive = 1;
    // Written in lower case, yet it has to match the area loaded as AR0500.
    world.pendingContainerArea = "ar0500";
    world.pendingContainerX = c.targetX;
    world.pendingContainerY = c.targetY;
    // A count beyond the buffer takes the records that are there.
    world.pendingContainers.push_back(MakePending(50, 60, {"SWORD01"}, 3));

    Area* area = world.LoadArea("AR0500", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    const std::vector<std::int32_t> containerIds = ContainerIdsOf(*area, world.objectTable);
    ASSERT_EQ(containerIds.size(), 1u);
    ObjectReadAccess access(&world.objectTable, containerIds[0]);
    ASSERT_TRUE(access.Ok());
    auto* container = static_cast<Container*>(access.Object());
    EXPECT_EQ(container->area, area);
    EXPECT_EQ(container->position.x, c.x);
    EXPECT_EQ(container->position.y, c.y);
    std::uint16_t boxLeft = 0;
    // Copied into a local first because EXPECT_EQ binds its arguments by reference, and the
    // record's field is thus only read by value.
    boxLeft = container->record.boxLeft;
    EXPECT_EQ(boxLeft, c.boxLeft);
    ASSERT_EQ(container->points.size(), 1u);
    EXPECT_EQ(container->points[0].x, c.pointX);
    // Three items were claimed and one record was present, so exactly one item arrives.
    ASSERT_EQ(container->itemSlots.size(), 1u);
    EXPECT_TRUE(container->itemSlots[0]->resourceName == ResourceName("SWORD01"));
    EXPECT_EQ(container->itemSlots[0]->expiry, 700);
    EXPECT_EQ(container->itemSlots[0]->charges[2], 3);
    EXPECT_EQ(container->itemSlots[0]->flags, 0x10u);

    // The list, the area name and the target are all reset, so a later load has nothing left to
    // place.
    EXPECT_TRUE(world.pendingContainers.empty());
    EXPECT_TRUE(world.pendingContainerArea.empty());
    EXPECT_EQ(world.pendingContainerX, 0u);
    EXPECT_EQ(world.pendingContainerY, 0u);
}

INSTANTIATE_TEST_SUITE_P(Targets, PendingContainerTest,
                         ::testing::Values(PendingCase{"KeepOwnPosition", 0, 0, 50, 60, 40, 45},
                                           PendingCase{"MovedToTarget", 150, 260, 150, 260, 140, 145}),
                         [](const auto& info) { return std::string(info.param.label); });

// The second container finds the first one at its point and hands its items over: one and two make
// three in a single container.
TEST_F(WorldAreasTest, WaitingContainersAtOnePointShareOneContainer) {
    WriteArea("AR0500");
    world.gameOverActive = 1;
    world.pendingContainerArea = "AR0500";
    world.pendingContainers.push_back(MakePending(50, 60, {"SWORD01"}, 1));
    world.pendingContainers.push_back(MakePending(50, 60, {"RING01", "RING02"}, 2));

    Area* area = world.LoadArea("AR0500", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    const std::vector<std::int32_t> containerIds = ContainerIdsOf(*area, world.objectTable);
    ASSERT_EQ(containerIds.size(), 1u);
    ObjectReadAccess access(&world.objectTable, containerIds[0]);
    ASSERT_TRUE(access.Ok());
    EXPECT_EQ(static_cast<Container*>(access.Object())->itemSlots.size(), 3u);
}

TEST_F(WorldAreasTest, WaitingContainersOfAnotherAreaStayWaiting) {
    WriteArea("AR0500");
    world.gameOverActive = 1;
    world.pendingContainerArea = "AR0600";
    world.pendingContainers.push_back(MakePending(50, 60, {"SWORD01"}, 1));
    Area* area = world.LoadArea("AR0500", 0xFF, 0, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(ContainerIdsOf(*area, world.objectTable).empty());
    // Nothing is dropped when the names differ; the container goes on waiting for AR0600.
    EXPECT_EQ(world.pendingContainers.size(), 1u);
}

TEST_F(WorldAreasTest, TheMasterAreaTableMakesTheMasterArea) {
    WriteArea("AR0600");
    WriteArea("AR0700");
    // The table names AR0600 alone and must exist before that area is loaded.
    WriteText(MasterAreaTableName, ResourceType::TextTable, "SIG\r\n0\r\nVALUE\r\nAR0600 1");
    Area* master = world.LoadArea("AR0600", 0xFF, 0, 0);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(world.masterArea, master);
    ASSERT_NE(world.LoadArea("AR0700", 0xFF, 0, 0), nullptr);
    // AR0700 has no row in the table, so loading it leaves the earlier master area in place.
    EXPECT_EQ(world.masterArea, master);
}

// The creature starts without an area and is known to the transfer by id only. The load puts it at
// the destination with the given facing and takes the transfer off the list.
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
    // Zero is also the answer for an area that does not exist; only the report tells the two
    // apart.
    EXPECT_EQ(world.MeasureAreaContainers("NOSUCH"), 0u);
    EXPECT_TRUE(Reported("areaFile.Data()"));
}

// The third argument forces caching, and with the last one 0 there is no caller's progress to
// join, so the load draws a screen of its own.
TEST_F(WorldAreasTest, AForcedCacheShowsAndTakesDownItsOwnProgressScreen) {
    WriteArea("AR0900");
    ASSERT_NE(world.LoadArea("AR0900", 0xFF, 1, 0), nullptr);
    EXPECT_EQ(app.loadingProgressScreen.drawCount, 2);
    EXPECT_EQ(app.loadingProgressScreen.lastValues[0], 0);
    EXPECT_EQ(app.loadingProgressScreen.lastValues[10], 255);
}

// With the last argument 1 the caller already shows progress. The load adds 5000000 to the
// existing total of 100 and draws nothing itself.
TEST_F(WorldAreasTest, AForcedCacheWithinACallersProgressGrowsItsTotal) {
    WriteArea("AR0900");
    app.progressTracker.total.store(100);
    ASSERT_NE(world.LoadArea("AR0900", 0xFF, 1, 1), nullptr);
    EXPECT_EQ(app.progressTracker.total.load(), 100u + 5000000u);
    EXPECT_EQ(app.loadingProgressScreen.drawCount, 0);
}

}  // namespace
}  // namespace wf::test
