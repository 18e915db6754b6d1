// Loading and saving areas: the round trip of a file holding every record
// kind, the refusal of malformed files, and the loader's defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "area_test_support.h"
#include "core/game_clock.h"
#include "scripts/object_specifier.h"
#include "support/text_files.h"

namespace wf::test {
using namespace authoring;
namespace {

// The file with its variable records sorted by name: the area's variable
// table hands its entries out in an order of its own.
std::vector<std::uint8_t> WithSortedVariables(std::vector<std::uint8_t> file) {
    // The result is meant for comparing and not for loading. Sorting both files the same way
    // removes the one difference in order that a round trip may bring, and the other bytes stay as
    // they are.
    const AreaSectionSpan span = GetAreaSectionSpan(file, AreaSection::Variables);
    std::vector<AreaVariableRecord> records(span.count);
    std::memcpy(records.data(), file.data() + span.offset, span.count * sizeof(AreaVariableRecord));
    std::sort(records.begin(), records.end(), [](const AreaVariableRecord& a, const AreaVariableRecord& b) {
        // The comparison stops after 32 bytes, so a name that has no terminating zero within them
        // is not read beyond that.
        return std::strncmp(a.name, b.name, 32) < 0;
    });
    std::memcpy(file.data() + span.offset, records.data(), span.count * sizeof(AreaVariableRecord));
    return file;
}

class AreaFileTest : public AreaFixture {};

// Builds a file, loads and saves it, then loads the saved file and saves again. The first save may
// differ from the built file in the order of the variables; the second must match the first byte
// for byte.
TEST_F(AreaFileTest, AnAreaOfEveryKindSavesToTheSameFileAndAgainToTheSameBytes) {
    const std::vector<std::uint8_t> built = FullArea().Build();
    ASSERT_EQ(CheckAreaFile(built.data(), built.size()), nullptr);
    Area& area = LoadArea(0, built);
    ASSERT_EQ(area.isLoaded.load(), 1);
    // Loaded objects wait in pendingAdditions until this call moves them into the lists, so it
    // must come before the counts and before Save.
    area.UpdateObjectLists();
    // Ten in all: two creatures, two doors, one region, two switches, two animations and one
    // landed projectile.
    EXPECT_EQ(area.objects[SortedListKind].Count(), 2u + 2 + 1 + 2 + 2 + 1);
    // The unplaced object is the tail; the area's script object stands there too.
    EXPECT_EQ(area.objects[GroundListKind].Count(), 1u + 2 + 1 + 2 + 1);
    EXPECT_EQ(area.objects[GroundListKind].IdAt(area.objects[GroundListKind].Tail()),
              area.unplacedAreaObject->id);

    std::vector<std::uint8_t> saved;
    ASSERT_EQ(area.Save(saved, 0), AreaSaveResult::Written);
    EXPECT_EQ(WithSortedVariables(saved), WithSortedVariables(built));

    Area& again = LoadArea(1, saved, "AR0101");
    ASSERT_EQ(again.isLoaded.load(), 1);
    again.UpdateObjectLists();
    std::vector<std::uint8_t> savedAgain;
    ASSERT_EQ(again.Save(savedAgain, 0), AreaSaveResult::Written);
    // Compared without sorting: the order of the variables must have settled after one round trip.
    EXPECT_EQ(savedAgain, saved);
}

TEST_F(AreaFileTest, TheLoadedAreaHoldsTheFilesValues) {
    const std::vector<std::uint8_t> built = FullArea().Build();
    Area& area = LoadArea(0, built);
    ASSERT_EQ(area.isLoaded.load(), 1);
    EXPECT_EQ(area.songs.dayAmbientVolume, 80u);
    EXPECT_EQ(area.restEncounters.bytes[227], 9);
    EXPECT_TRUE(area.restMovieDay == ResourceName("RESTDAY"));
    EXPECT_EQ(area.entrances.size(), 2u);
    EXPECT_NE(area.scriptVariables.Find("SECOND"), nullptr);
    EXPECT_EQ(area.mapNotes.notes.size(), 2u);
    // Spawners and sound emitters are named in the area's object names.
    EXPECT_NE(area.objectNames.Find("SPAWN2"), nullptr);
    EXPECT_NE(area.objectNames.Find("BIRDS"), nullptr);
    EXPECT_EQ(area.activationHold.load(), 8);
    EXPECT_EQ(area.partyDrawLimit.load(), 255);
    // The two widths describe the same map: 640 pixels over 40 search cells gives 16 pixels to a
    // cell.
    EXPECT_EQ(area.searchMap.GetWidth(), 40);
    EXPECT_EQ(area.view.worldWidth, 640);
    std::vector<std::uint8_t> explored;
    area.visibilityMap.SaveExplored(explored);
    EXPECT_EQ(explored.size(), ExploredBytes);
    // The size alone would also fit a map that was never filled in; the first byte shows that the
    // file's explored bits arrived.
    EXPECT_EQ(explored[0], 0x81);
}

// Each case changes a full builder before it is built, then checks the loaded area. The loads must
// succeed, since a missing block or a loud volume is no reason for a refusal.
TEST_F(AreaFileTest, TheReaderTakesItsDefaultsAndCutsLoudVolumes) {
    struct Case {
        const char* label;
        std::function<void(AreaFileWriter&)> change;
        std::function<void(const Area&)> check;
    };
    const std::vector<Case> cases = {
        {"no song block: no songs, no volumes", [](AreaFileWriter& b) { b.songs.reset(); },
         [](const Area& a) {
             for (const std::int32_t song : a.songs.songNumbers) {
                 EXPECT_EQ(song, -1);
             }
             EXPECT_EQ(a.songs.dayAmbientVolume, 0u);
         }},
        {"no rest block: cleared", [](AreaFileWriter& b) { b.restEncounters.reset(); },
         [](const Area& a) { EXPECT_EQ(a.restEncounters.bytes[0], 0); }},
        {"a day volume of 150 is cut to 100", [](AreaFileWriter& b) { b.songs = MakeSongBlock(150, 100); },
         [](const Area& a) {
             EXPECT_EQ(a.songs.dayAmbientVolume, 100u);
             EXPECT_EQ(a.songs.nightAmbientVolume, 100u);
         }},
        {"an empty area of the fixed part alone",
         [](AreaFileWriter& b) {
             AreaFileWriter empty;
             // The header is kept because it carries the map name; the sections and the optional
             // blocks are those of a fresh writer.
             empty.header = b.header;
             b = empty;
         },
         [](const Area& a) { EXPECT_EQ(a.entrances.size(), 0u); }},
    };
    std::uint8_t slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AreaFileWriter builder = FullArea();
        c.change(builder);
        Area& area = LoadArea(slot++, builder.Build());
        ASSERT_EQ(area.isLoaded.load(), 1);
        c.check(area);
    }
}

// An expiry of 20 falls due at clock time 300, which is 15 ticks to the unit. At 299 the creature
// still loads and at 300 it does not, so the limit itself counts as expired.
TEST_F(AreaFileTest, CreaturesExpireAtTheirTime) {
    struct Case {
        std::uint32_t expiry;
        std::uint32_t gameTime;
        bool loaded;
    };
    for (const Case& c :
         {Case{ActorNeverExpires, 1000000, true}, Case{20, 299, true}, Case{20, 300, false}}) {
        SCOPED_TRACE(c.gameTime);
        // Set before the load, because the expiry is judged while the file is read.
        world.clock.time = c.gameTime;
        AreaFileWriter builder;
        SetAreaName(builder.header.mapName, 8, MapName);
        AreaActorRecord actor{};
        actor.expiry = c.expiry;
        SetAreaName(actor.creatureFile, 8, "*");
        builder.Add(AreaSection::Actors, actor).data = CreatureData("EXPIRING");
        Area& area = LoadArea(0, builder.Build());
        ASSERT_EQ(area.isLoaded.load(), 1);
        // UpdateObjectLists has not run, so a creature that was loaded still stands among the
        // pending additions.
        EXPECT_EQ(area.pendingAdditions[SortedListKind].Count(), c.loaded ? 1u : 0u);
    }
}

TEST_F(AreaFileTest, CreaturesOnThePartysSideButNoCompanionsJoinTheAllies) {
    const struct {
        std::uint8_t allegiance;
        bool ally;
    } cases[] = {
        {4, true}, {AllyAllegianceBound, true}, {CompanionAllegiance, false}, {31, false}, {255, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.allegiance));
        // The allies belong to the world and not to the area, so one from the case before would
        // spoil the count.
        world.allies.clear();
        AreaFileWriter builder;
        SetAreaName(builder.header.mapName, 8, MapName);
        AreaActorRecord actor{};
        actor.expiry = ActorNeverExpires;
        SetAreaName(actor.creatureFile, 8, "*");
        builder.Add(AreaSection::Actors, actor).data = CreatureData("SIDE", 0, {-1, -1}, c.allegiance);
        Area& area = LoadArea(0, builder.Build());
        ASSERT_EQ(area.isLoaded.load(), 1);
        EXPECT_EQ(world.allies.size(), c.ally ? 1u : 0u);
    }
}

// State flag 0x4000 in the creature's data marks it as on its way. The loader must still make the
// object, but clear the flag and put it in no area.
TEST_F(AreaFileTest, ACreatureOnItsWayIsLoadedButNotPlaced) {
    AreaFileWriter builder;
    SetAreaName(builder.header.mapName, 8, MapName);
    AreaActorRecord actor{};
    actor.expiry = ActorNeverExpires;
    SetAreaName(actor.creatureFile, 8, "*TRAVEL");
    builder.Add(AreaSection::Actors, actor).data = CreatureData("TRAVEL", 0x4000);
    // Taken before the load so that the creature's id can be worked out below: it is the second
    // object registered, which gives it serial + 1.
    const std::int16_t serial = world.objectTable.GetNextSerial();
    Area& area = LoadArea(0, builder.Build());
    ASSERT_EQ(area.isLoaded.load(), 1);
    EXPECT_EQ(area.pendingAdditions[SortedListKind].Count(), 0u);
    // The unplaced object, the creature, then the area's script object.
    ASSERT_EQ(world.objectTable.GetNextSerial(), serial + 3);
    bool found = false;
    // An id is the slot in the upper 16 bits and the serial in the lower. The serial is known but
    // the slot is not, so each slot up to the highest used is tried. Slot 3 with serial 8 gives
    // 0x00030008.
    for (std::int16_t slot = 0; slot <= world.objectTable.GetHighestUsedSlot(); ++slot) {
        for (std::int32_t id : {std::int32_t{slot} << 16 | (serial + 1)}) {
            ObjectReadAccess access(&world.objectTable, id);
            // An id whose slot holds nothing, or an object of another serial, gives no access and
            // is passed over; `found` makes sure that one slot did match.
            if (access.Ok() && access.Object()->GetObjectType() == ObjectTypeCode::Creature) {
                EXPECT_EQ(static_cast<Creature*>(access.Object())->stateFlags & 0x4000u, 0u);
                EXPECT_EQ(access.Object()->area, nullptr);
                found = true;
            }
        }
    }
    EXPECT_TRUE(found);
}

// ---- Refusals.

struct RefusalCase {
    const char* label;
    // Changes a valid, fully built file in place, so the damage is the one reason for the refusal.
    std::function<void(std::vector<std::uint8_t>&)> damage;
};

// The label of a case becomes part of the test's name, so it must be unique and made of characters
// that GoogleTest accepts in names.
class AreaRefusalTest : public AreaFixture, public ::testing::WithParamInterface<RefusalCase> {};

void PutField(std::vector<std::uint8_t>& file, std::size_t offset, std::size_t width, std::uint32_t value) {
    WriteAreaField(file.data(), offset, width, value);
}

// Reads the section's offset from the file itself and does not check the index, so the caller must
// name a record that exists and ask before damaging the section's own header fields.
std::size_t RecordOffset(const std::vector<std::uint8_t>& file, AreaSection section, std::size_t index) {
    return GetAreaSectionSpan(file, section).offset + index * GetAreaSectionField(section).recordSize;
}

TEST_P(AreaRefusalTest, AMalformedFileIsRefusedAndNothingIsBuilt) {
    std::vector<std::uint8_t> file = FullArea().Build();
    GetParam().damage(file);
    // The serial moves on with each registration, so comparing it after the load also catches an
    // object that was registered and then removed again. The highest used slot alone would not be
    // enough for that.
    const std::int16_t serial = world.objectTable.GetNextSerial();
    const std::int16_t highest = world.objectTable.GetHighestUsedSlot();
    Area& area = LoadArea(0, file);
    EXPECT_EQ(area.isLoaded.load(), 0);
    EXPECT_EQ(world.objectTable.GetNextSerial(), serial);
    EXPECT_EQ(world.objectTable.GetHighestUsedSlot(), highest);
    // Both the waiting objects and the listed ones are checked, because a loader that failed
    // halfway would leave its objects in the pending lists.
    for (std::size_t kind = 0; kind < AreaListKindCount; ++kind) {
        EXPECT_TRUE(area.pendingAdditions[kind].IsEmpty());
        EXPECT_TRUE(area.objects[kind].IsEmpty());
    }
    EXPECT_EQ(area.wed, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AreaRefusalTest,
    ::testing::Values(
        RefusalCase{"ShorterThanTheFixedPart", [](auto& file) { file.resize(AreaFileFixedSize - 1); }},
        RefusalCase{"WrongSignature", [](auto& file) { file[0] = 'X'; }},
        RefusalCase{"OffsetPastTheEnd",
                    [](auto& file) {
                        // An offset equal to the file's size points just past the last byte, so
                        // the door records that the header still counts cannot fit.
                        PutField(file, GetAreaSectionField(AreaSection::Doors).offsetField, 4,
                                 static_cast<std::uint32_t>(file.size()));
                    }},
        RefusalCase{"CountTimesSizeOver32Bits",
                    [](auto& file) {
                        // 0x40000000 times 4 is already 2 to the power of 32. A product kept in 32
                        // bits could wrap to a small number and seem to fit, so the check has to
                        // multiply in a wider type.
                        PutField(file, GetAreaSectionField(AreaSection::Spawners).countField, 4, 0x40000000);
                    }},
        RefusalCase{"PoolSliceOutOfRange",
                    [](auto& file) {
                        const std::size_t region = RecordOffset(file, AreaSection::Regions, 0);
                        // The slice now starts at the last point of the pool, where one vertex
                        // fits; the region's further vertices would lie past its end.
                        PutField(file, region + offsetof(AreaRegionRecord, firstVertex), 4,
                                 GetAreaSectionSpan(file, AreaSection::Points).count - 1);
                    }},
        RefusalCase{"ItemSliceOutOfRange",
                    [](auto& file) {
                        // With the largest 32-bit count, first + count wraps in 32 bits for any
                        // start above 0, so this case tests the width of the sum as well as the
                        // range.
                        const std::size_t container = RecordOffset(file, AreaSection::Containers, 1);
                        PutField(file, container + offsetof(AreaContainerRecord, itemCount), 4, 0xFFFFFFFF);
                    }},
        RefusalCase{"CreatureDataPastTheEnd",
                    [](auto& file) {
                        // The data starts behind the fixed part, so a size equal to that of the
                        // whole file must run past the end.
                        const std::size_t actor = RecordOffset(file, AreaSection::Actors, 1);
                        PutField(file, actor + offsetof(AreaActorRecord, dataSize), 4,
                                 static_cast<std::uint32_t>(file.size()));
                    }},
        RefusalCase{"ExploredBlockPastTheEnd",
                    [](auto& file) {
                        PutField(file, AreaExploredSizeField, 4, static_cast<std::uint32_t>(file.size()));
                    }},
        RefusalCase{
            "ExploredBlockLargerThanTheMap",
            [](auto& file) { PutField(file, AreaExploredSizeField, 4, AreaFixture::ExploredBytes + 1); }},
        RefusalCase{"SongBlockPastTheEnd",
                    [](auto& file) {
                        // The offset itself lies inside the file, but just 100 bytes remain behind
                        // it, fewer than the song block needs.
                        PutField(file, AreaSongsOffsetField, 4,
                                 static_cast<std::uint32_t>(file.size() - 100));
                    }},
        RefusalCase{"UnsafeCreatureFileName",
                    [](auto& file) {
                        // The name holds path characters, which must not reach a file lookup. Just
                        // four bytes are overwritten; the rest of the field stays as built.
                        const std::size_t actor = RecordOffset(file, AreaSection::Actors, 0);
                        std::memcpy(file.data() + actor + offsetof(AreaActorRecord, creatureFile), "../X", 4);
                    }},
        RefusalCase{"UnsafeMapName",
                    [](auto& file) { std::memcpy(file.data() + AreaHeaderFileOffset, "A/B", 3); }}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Landed projectiles.
TEST_F(AreaFileTest, ALandedProjectileWhoseEffectsLiePastTheEndIsLeftOutAndTheRestLoads) {
    // Two ways past the end. 0xFFFFFFF0 + 16 is 0x100000000, which wraps to 0 in 32 bits and would
    // seem to fit; offset 0 with the file's size plus one misses by a single byte.
    for (const std::uint32_t offset : {0xFFFFFFF0u, 0u}) {
        SCOPED_TRACE(offset);
        std::vector<std::uint8_t> file = FullArea().Build();
        const std::size_t trap = RecordOffset(file, AreaSection::Projectiles, 0);
        PutField(file, trap + offsetof(AreaProjectileRecord, dataOffset), 4, offset);
        // From offset 0 the data runs one byte past the end.
        PutField(file, trap + offsetof(AreaProjectileRecord, dataSize), 4,
                 offset == 0 ? static_cast<std::uint32_t>(file.size() + 1) : 16);
        // The whole-file check accepts the file: bad projectile data costs that projectile alone
        // and not the area, unlike the creature data in the refusal cases.
        ASSERT_EQ(CheckAreaFile(file.data(), file.size()), nullptr);
        reports.clear();
        Area& area = LoadArea(offset == 0 ? 1 : 0, file);
        ASSERT_EQ(area.isLoaded.load(), 1);
        EXPECT_TRUE(Reported("outside the area file"));
        area.UpdateObjectLists();
        // Everything but the projectile: creatures, doors, region, switches, animations.
        EXPECT_EQ(area.objects[SortedListKind].Count(), 2u + 2 + 1 + 2 + 2);
        std::vector<std::uint8_t> saved;
        // The dropped projectile is gone for good: the area saves without it, and no broken record
        // is written back.
        ASSERT_EQ(area.Save(saved, 0), AreaSaveResult::Written);
        EXPECT_EQ(GetAreaSectionSpan(saved, AreaSection::Projectiles).count, 0u);
    }
}
// ---- End of the landed projectiles.

TEST_F(AreaFileTest, AnOverLongSuffixedNameIsMissingAndNeverCut) {
    // An 8-character map name whose day tile map exists: by night the night
    // map's name would take 9 characters; it is not cut back to the day's.
    WriteMap("LONGNAME");
    AreaFileWriter builder;
    SetAreaName(builder.header.mapName, 8, "LONGNAME");
    // With this bit the map's name depends on the time of day, and by night it gets an N at its
    // end.
    builder.header.areaTypeFlags = AreaHasNightVersionBit;
    const std::vector<std::uint8_t> file = builder.Build();
    world.clock.time = 0;  // midnight
    const std::int16_t serial = world.objectTable.GetNextSerial();
    Area& night = LoadArea(0, file);
    EXPECT_EQ(night.isLoaded.load(), 0);
    // The report names all nine characters, which shows that the name was looked up whole. Cut to
    // eight it would have found the day's map and loaded it without a word.
    EXPECT_TRUE(Reported("LONGNAMEN"));
    EXPECT_EQ(world.objectTable.GetNextSerial(), serial);
    // By day the same file loads its day map.
    world.clock.time = GameClock::TicksPerDay / 2;
    Area& day = LoadArea(1, file);
    EXPECT_EQ(day.isLoaded.load(), 1);
}

TEST_F(AreaFileTest, ACountThatOverflowsItsFieldRefusesTheSave) {
    Area& area = LoadArea(0, FullArea().Build());
    ASSERT_EQ(area.isLoaded.load(), 1);
    // More items than the item pool's 16-bit count.
    std::vector<std::uint8_t> items(70000 * sizeof(AreaItemRecord), 0);
    // Each item needs a name, because items that name nothing are dropped when the container is
    // built and the pool would then stay small.
    for (std::size_t i = 0; i < 70000; ++i) {
        std::memcpy(items.data() + i * sizeof(AreaItemRecord), "DAGGER", 6);
    }
    AreaContainerRecord record{};
    ASSERT_NE(Container::Construct(&area, reinterpret_cast<const std::uint8_t*>(&record), nullptr, 0,
                                   items.data(), 70000),
              nullptr);
    area.UpdateObjectLists();
    // Filled beforehand, so that finding it empty afterwards shows that Save clears the buffer on
    // failure and leaves no half-written file in it.
    std::vector<std::uint8_t> saved{1, 2, 3};
    EXPECT_EQ(area.Save(saved, 0), AreaSaveResult::Failed);
    EXPECT_TRUE(saved.empty());
}

TEST_F(AreaFileTest, ARecordThatLostItsItemsIsSavedWithoutThem) {
    // Items that name nothing are dropped when the container is built; the
    // saved record must not keep its old slice of the (now empty) pool.
    AreaFileWriter builder = FullArea();
    // Blanks the items of all the containers but leaves the item records in the file, so the
    // loader reads real slices and then keeps nothing of them.
    for (AreaSavedRecord& container : builder.Records(AreaSection::Containers)) {
        for (AreaItemRecord& item : container.items) {
            std::memset(item.name, 0, sizeof item.name);
        }
    }
    Area& area = LoadArea(0, builder.Build());
    ASSERT_EQ(area.isLoaded.load(), 1);
    area.UpdateObjectLists();
    std::vector<std::uint8_t> saved;
    ASSERT_EQ(area.Save(saved, 0), AreaSaveResult::Written);
    EXPECT_EQ(CheckAreaFile(saved.data(), saved.size()), nullptr);
    EXPECT_EQ(GetAreaSectionSpan(saved, AreaSection::Items).count, 0u);
    const AreaSectionSpan containers = GetAreaSectionSpan(saved, AreaSection::Containers);
    // The containers themselves survive the loss of their items; just the count in each record
    // falls to 0.
    ASSERT_EQ(containers.count, 2u);
    for (std::uint32_t i = 0; i < containers.count; ++i) {
        AreaContainerRecord record{};
        std::memcpy(&record, saved.data() + containers.offset + i * sizeof record, sizeof record);
        EXPECT_EQ(record.itemCount, 0u);
    }
}

// A careful reader's test of a file: every slice of a pool, an empty one
// too, starts and ends within its pool; in a file the area wrote, an empty
// list has index 0.
void ExpectSlicesWithinPools(const std::vector<std::uint8_t>& file, bool writtenByTheArea) {
    // Indexed further down by the slice's pool, so the points must come first and the items
    // second, as in AreaPool.
    const std::uint32_t poolCounts[2] = {GetAreaSectionSpan(file, AreaSection::Points).count,
                                         GetAreaSectionSpan(file, AreaSection::Items).count};
    for (const AreaPoolSliceField& slice : AreaPoolSliceFields) {
        const AreaSectionSpan span = GetAreaSectionSpan(file, slice.section);
        const std::uint32_t recordSize = GetAreaSectionField(slice.section).recordSize;
        for (std::uint32_t index = 0; index < span.count; ++index) {
            const std::uint8_t* record = file.data() + span.offset + index * recordSize;
            // Start and count are widened to 64 bits, so their sum cannot wrap and slip under the
            // limit.
            const std::uint64_t first = ReadAreaField(record, slice.firstField, slice.firstWidth);
            const std::uint64_t count = ReadAreaField(record, slice.countField, slice.countWidth);
            SCOPED_TRACE(testing::Message() << GetAreaSectionField(slice.section).name << " " << index
                                            << " at " << slice.firstField);
            // Equality is allowed: in a pool of 5 an empty list may start at 5, since 5 + 0 does
            // not pass the end.
            EXPECT_LE(first + count, poolCounts[static_cast<std::size_t>(slice.pool)]);
            if (writtenByTheArea && count == 0) {
                EXPECT_EQ(first, 0u) << "an empty list is saved as a new record has it";
            }
        }
    }
}

TEST_F(AreaFileTest, EmptyListsAreSavedWithIndexZeroWhenLoadingShrankThePool) {
    // The door's four empty lists name the end of the file's pool, which
    // is valid; the region's middle point on a straight edge is merged when
    // it is loaded, so the saved pool is one point shorter.
    AreaFileWriter builder;
    SetAreaName(builder.header.mapName, 8, MapName);
    // (30, 20) lies on the straight line from (20, 20) to (40, 20), so loading drops it and four
    // of the five points remain.
    builder.Add(AreaSection::Regions, AreaRegionRecord{}).pointLists = {
        {{20, 20}, {30, 20}, {40, 20}, {40, 40}, {20, 40}}};
    AreaDoorRecord door{};
    door.name[0] = 'D';
    door.auxWord = DefaultDoorAuxWord;
    // 5 is the number of points in the file's pool, so these empty lists start exactly at its end.
    door.openOutlineFirst = door.closedOutlineFirst = door.openCellsFirst = door.closedCellsFirst = 5;
    builder.Add(AreaSection::Doors, door);
    AreaContainerRecord container{};
    container.firstItem = 0;
    container.firstPoint = 5;
    builder.Add(AreaSection::Containers, container);
    const std::vector<std::uint8_t> built = builder.Build();
    ASSERT_EQ(CheckAreaFile(built.data(), built.size()), nullptr);
    // Passes false because the empty lists still start at 5 here; index 0 is demanded just of
    // files that the area wrote.
    ExpectSlicesWithinPools(built, false);

    Area& area = LoadArea(0, built);
    ASSERT_EQ(area.isLoaded.load(), 1);
    area.UpdateObjectLists();
    std::vector<std::uint8_t> saved;
    ASSERT_EQ(area.Save(saved, 0), AreaSaveResult::Written);
    EXPECT_EQ(GetAreaSectionSpan(saved, AreaSection::Points).count, 4u);
    EXPECT_EQ(CheckAreaFile(saved.data(), saved.size()), nullptr);
    // Had the old index 5 been kept, it would now lie past the pool of four points, and the saved
    // file would fail this check.
    ExpectSlicesWithinPools(saved, true);
    Area& again = LoadArea(1, saved, "AR0101");
    EXPECT_EQ(again.isLoaded.load(), 1);
}

// Records that share one run of a pool: the writer gives each its own copy,
// so the file must fit the pool's 16-bit count once they are expanded.
TEST_F(AreaFileTest, SharedRunsThatCouldNeverBeSavedAreRefusedAtLoad) {
    struct Case {
        const char* label;
        AreaPool pool;
        std::uint32_t sharedCount;  // the second record's share of the first's run
        bool loads;
    };
    // The file stores this run once, but the area saves a copy for each record. The pool then
    // needs 40000 plus the shared count: exactly AreaPoolLimit in the first case, and one more in
    // the other two.
    constexpr std::uint32_t OwnRun = 40000;
    const Case cases[] = {
        {"items filling the pool exactly", AreaPool::Items, AreaPoolLimit - OwnRun, true},
        {"items one past the pool", AreaPool::Items, AreaPoolLimit - OwnRun + 1, false},
        {"a region sharing a container's points", AreaPool::Points, AreaPoolLimit - OwnRun + 1, false},
    };
    std::uint8_t slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AreaFileWriter builder;
        SetAreaName(builder.header.mapName, 8, MapName);
        // The first record is filled before the second is added, and `owner` is not used after
        // that, so nothing depends on the reference outliving a later Add.
        AreaSavedRecord& owner = builder.Add(AreaSection::Containers, AreaContainerRecord{});
        if (c.pool == AreaPool::Items) {
            AreaItemRecord item{};
            SetAreaName(item.name, 8, "DAGGER");
            owner.items.assign(OwnRun, item);
            builder.Add(AreaSection::Containers, AreaContainerRecord{});
        } else {
            owner.pointLists = {std::vector<AreaPoint>(OwnRun, AreaPoint{3, 4})};
            builder.Add(AreaSection::Regions, AreaRegionRecord{});
        }
        std::vector<std::uint8_t> file = builder.Build();
        // The second record takes the start of the first one's run.
        if (c.pool == AreaPool::Items) {
            // Just the count is patched. The second container was built with no items, so its
            // first index is 0, the start of the first one's run.
            PutField(
                file,
                RecordOffset(file, AreaSection::Containers, 1) + offsetof(AreaContainerRecord, itemCount), 4,
                c.sharedCount);
        } else {
            // The vertex count of a region is 2 bytes wide, while the item count of a container
            // takes 4.
            PutField(file,
                     RecordOffset(file, AreaSection::Regions, 0) + offsetof(AreaRegionRecord, vertexCount), 2,
                     c.sharedCount);
        }
        reports.clear();
        const std::int16_t serial = world.objectTable.GetNextSerial();
        Area& area = LoadArea(slot++, file);
        if (c.loads) {
            ASSERT_EQ(area.isLoaded.load(), 1);
            area.UpdateObjectLists();
            std::vector<std::uint8_t> saved;
            EXPECT_EQ(area.Save(saved, 0), AreaSaveResult::Written);
            // The saved pool is full to the last entry, which shows that the shared items were
            // written once for each container.
            EXPECT_EQ(GetAreaSectionSpan(saved, AreaSection::Items).count, AreaPoolLimit);
            continue;
        }
        EXPECT_EQ(area.isLoaded.load(), 0);
        EXPECT_EQ(world.objectTable.GetNextSerial(), serial) << "nothing was registered";
        // One report and no more: the refusal must give this reason, and not be a side effect of
        // some other fault in the file.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].message.find("could never be saved"), std::string::npos);
    }
}

TEST_F(AreaFileTest, AClientOfASessionWritesNothing) {
    Area& area = LoadArea(0, FullArea().Build());
    // A session in which this side is not the host. Save then answers NothingToWrite, which is
    // neither success nor failure, and empties the buffer that held one byte.
    app.isMultiplayer.store(1);
    app.isHost.store(0);
    std::vector<std::uint8_t> saved{1};
    EXPECT_EQ(area.Save(saved, 0), AreaSaveResult::NothingToWrite);
    EXPECT_TRUE(saved.empty());
    app.isMultiplayer.store(0);
}

}  // namespace
}  // namespace wf::test

namespace wf::test {
namespace {

// The seeds of the area_file fuzz target are built here: the committed ones
// must still be what the builder makes and pass the whole-file check. Run
// with WF_WRITE_FUZZ_SEEDS=1 to write them again after a format change.
TEST_F(AreaFileTest, TheCommittedFuzzSeedsAreWhatTheBuilderMakes) {
    // The fuzz target's map is 512 x 384 pixels: 17 x 13 visibility cells.
    AreaFileWriter full = FullArea();
    // 17 x 13 cells are 221 bits; adding 7 before the division by 8 rounds up to 28 bytes.
    full.explored.assign((17 * 13 + 7) / 8, 0x5A);
    AreaFileWriter empty;
    SetAreaName(empty.header.mapName, 8, MapName);
    // Keeps the records of the full area but leaves out the songs, the rest encounters and the
    // explored map, so the paths for missing blocks have a seed too.
    AreaFileWriter noBlocks = FullArea();
    noBlocks.songs.reset();
    noBlocks.restEncounters.reset();
    noBlocks.explored.clear();
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> seeds = {
        {"empty.area", empty.Build()}, {"full.area", full.Build()}, {"no_blocks.area", noBlocks.Build()}};
    const std::filesystem::path folder = WF_AREA_FILE_CORPUS;
    // Null when the variable is not set. Any value other than 1 also leaves the committed files
    // alone and just compares them.
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const auto& [fileName, image] : seeds) {
        SCOPED_TRACE(fileName);
        const std::string bytes(image.begin(), image.end());
        EXPECT_EQ(CheckAreaFile(image.data(), image.size()), nullptr);
        if (write != nullptr && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            // A failed write ends the test here, so that the comparison below is not made with an
            // old or partial file.
            ASSERT_TRUE(WriteFile(folder / fileName, bytes));
        }
        // Runs in both modes: normally it compares the committed seed with the builder's bytes,
        // and after a rewrite it reads back what was just written.
        EXPECT_EQ(ReadFile(folder / fileName), bytes);
    }
}

}  // namespace
}  // namespace wf::test
