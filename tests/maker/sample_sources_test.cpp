// The maker over the real sample and over copies of it with one fault each.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "area/area_file_format.h"
#include "built_sample.h"
#include "creatures/creature.h"
#include "creatures/creature_data_format.h"
#include "data_check.h"
#include "engine/diagnostics.h"
#include "engine/image_set_format.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "output_folder.h"
#include "resources/item_spell_files.h"
#include "resources/resource_factory.h"
#include "resources/wed_file.h"
#include "sample_build.h"
#include "support/temp_folder.h"
#include "support/test_application.h"

namespace wf::maker {
namespace {

// The reference is bound once, while the program sets up its globals, and is shared by the tests
// below. They read the real sample through it, and tests that need a fault make it in a
// SampleCopy, so nothing here may write under this path.
const std::filesystem::path& SampleFolder = SampleSourceFolder();

// Binary mode keeps each byte as it is, which the tests that compare or cut files rely on. A file
// that cannot be opened gives an empty string, the same as an empty file, so a caller that must
// tell them apart has to check for the file itself.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void AppendLine(const std::filesystem::path& path, const std::string& line) {
    std::ofstream(path, std::ios::binary | std::ios::app) << "\n" << line << "\n";
}

// A copy of the sample in a temporary folder, to be spoiled by a test.
class SampleCopy {
public:
    // The folder member is built before this body runs, so Sample() can already be used here. Each
    // copy starts as the whole unspoiled sample, which lets a test put down what it finds to its
    // own change.
    SampleCopy() { std::filesystem::copy(SampleFolder, Sample(), std::filesystem::copy_options::recursive); }
    std::filesystem::path Sample() const { return temp_ / "sample"; }
    // The constructor does not create this folder. A test can therefore tell from its mere
    // existence after a failed build whether the maker wrote something.
    std::filesystem::path Output() const { return temp_ / "out"; }
    // The number of lines of a source, so that a line appended is known.
    int LineCount(const std::string& relative) const {
        const std::string text = ReadText(Sample() / relative);
        int lines = 0;
        for (const char c : text) {
            lines += c == '\n' ? 1 : 0;
        }
        // A last line without a line break still counts: "a\nb\n" and "a\nb" both give 2. Empty
        // text gives 0, and the check for it comes first because back() must not be called on an
        // empty string.
        return lines + (text.empty() || text.back() == '\n' ? 0 : 1);
    }
    // Runs the whole maker from the copy to Output(). The result tells whether it succeeded, and
    // the reasons for a failure are left in the caller's report, where HasError looks for them.
    bool Build(MakerReport& report) const {
        BuildOptions options;
        options.sampleFolder = Sample();
        options.outputFolder = Output();
        return BuildSample(options, report);
    }

private:
    test::TempFolder temp_;
};

// Both parts must be found in the same error. rfind with position 0 can match only at the very
// beginning, so start is a true prefix (normally the file and line), while words may stand
// anywhere. Empty words accept any message with that prefix.
bool HasError(const MakerReport& report, const std::string& start, const std::string& words) {
    for (const std::string& error : report.Errors()) {
        if (error.rfind(start, 0) == 0 && error.find(words) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The test that asks for the shared build first keeps its own debug log:
// the build logs elsewhere and hands the flag and the log back as they were.
TEST(SampleMaker, TheSharedBuildLeavesTheAskingTestsDebugLogAsItWas) {
    // The flag and the path are global to the program, so they are kept here and put back at the
    // end; otherwise later tests would go on logging into this test's temporary folder.
    const bool flagBefore = IsDebugFlagSet();
    const std::filesystem::path pathBefore = GetDebugLogPath();
    test::TempFolder folder;
    const std::filesystem::path mine = folder.Path() / "mine.log";
    SetDebugFlag(true);
    SetDebugLogPath(mine);
    WriteDebugLogLine("before the sample");
    ASSERT_TRUE(SharedSample().built) << SharedSample().errors;
    EXPECT_TRUE(IsDebugFlagSet());
    EXPECT_EQ(GetDebugLogPath(), mine);
    // This line is written without setting the path again. It reaches mine.log only if the log
    // still works after the shared build, which the getters checked above could not show by
    // themselves.
    WriteDebugLogLine("after the sample");
    // The log is closed while it still belongs to this test, before the old path returns and
    // before the file is read, so that both lines are in the file when the search begins.
    CloseDebugLog();
    SetDebugLogPath(pathBefore);
    SetDebugFlag(flagBefore);
    std::ifstream stream(mine, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("before the sample"), std::string::npos) << text;
    EXPECT_NE(text.find("after the sample"), std::string::npos) << text;
}

TEST(SampleMaker, BuildsTheSampleAndEveryFileLoadsThroughTheReadersWithoutAReport) {
    // The sample is judged twice: by the reports and log text kept from the shared build, and then
    // by a separate check of the finished folder with this test's own hook and log.
    const BuiltSample& sample = SharedSample();
    ASSERT_TRUE(sample.built) << sample.errors;
    EXPECT_TRUE(std::filesystem::exists(sample.data / std::string(MarkFileName)));
    EXPECT_EQ(sample.reports, 0u) << sample.reported;
    EXPECT_EQ(sample.debugLog, "");

    test::TempFolder temp;
    const std::filesystem::path log = temp / "debug.log";
    SetDebugFlag(true);
    SetDebugLogPath(log);
    int reports = 0;
    std::string reported;
    // The hook holds references to the two locals above it, so the previous hook must be back
    // before this function ends. No fatal assertion stands between here and that call, since an
    // early return would leave a hook pointing at dead variables.
    const ReportHook previous = SetReportHook([&](const Report& report) {
        ++reports;
        reported += std::string(report.expression) + "\n";
    });
    const DataCheckResult check = CheckDataFolder(sample.data);
    // The log is flushed while logging is still on, and closed below before it is read, so a line
    // written during the check cannot be missed by the comparison with empty text.
    FlushDebugLog();
    SetReportHook(previous);
    SetDebugFlag(false);
    CloseDebugLog();
    for (const std::string& problem : check.problems) {
        ADD_FAILURE() << problem;
    }
    // Every file made was loaded: the resources and the main text file.
    EXPECT_EQ(check.filesLoaded, test::FolderEntryNames(sample.data / "resources").size() + 1);
    EXPECT_EQ(reports, 0) << reported;
    EXPECT_EQ(ReadText(log), "");
}

// The files the maker makes of the real sample, by their path in the folder.
std::map<std::string, std::vector<std::uint8_t>> MakeSampleFiles() {
    // MakeSample hands the files back in memory, so the tests can look at their bytes without a
    // folder, and the output folder is only a filler name. A failure is recorded without stopping,
    // and the caller then gets whatever files were made.
    BuildOptions options;
    options.sampleFolder = SampleFolder;
    options.outputFolder = "unused";
    std::vector<MadeFile> files;
    MakerReport report;
    EXPECT_TRUE(MakeSample(options, files, report)) << report.ErrorText();
    std::map<std::string, std::vector<std::uint8_t>> byPath;
    for (MadeFile& file : files) {
        // The bytes are moved, not copied, so the list's entries are spent afterwards. Should two
        // files have the same path, the later one would replace the earlier in the map.
        byPath[file.relativePath] = std::move(file.bytes);
    }
    return byPath;
}

// Names are kept in fixed fields that need not end in a zero. "RATTOOTH" fills all 8 characters,
// so reading it as an ordinary string would run on into the next field; strnlen stops at the
// width. A shorter name such as "BOW" ends at its first zero.
std::string Text(const char* field, std::size_t width) {
    return std::string(field, strnlen(field, width));
}

// What one creature file of the sample carries, as its sources give it.
struct SampleCreatureCase {
    // The name without folder or extension; the test makes "resources/RAT.cre" of "RAT".
    const char* file;
    std::uint8_t level;
    // Strength, intelligence, wisdom, dexterity, constitution, charisma, as
    // the statistics keep them; all 0 when the sources give none.
    std::uint8_t scores[6];
    // Compared with the first entry of the record's own scores array, which is a different array
    // from the six scores above.
    std::uint16_t armourClass;
    const char* portrait;
    const char* script;
    // The weapon in the first weapon slot, the one it fights with.
    const char* weapon;
    // Compared as a whole list, so the order and the number of the spells count as well as their
    // names.
    std::vector<std::string> knownSpells;
    // Memorised: list, level, name.
    std::vector<std::tuple<int, int, std::string>> memorised;
};

TEST(SampleMaker, TheCharactersAndCreaturesCarryWhatTheirSourcesGive) {
    const auto files = MakeSampleFiles();
    const SampleCreatureCase cases[] = {
        {"FIGHTER", 1, {17, 10, 10, 12, 16, 11}, 6, "PFIGHTER", "PARTY", "SWORD1", {}, {}},
        {"MAGE",
         1,
         {9, 17, 12, 16, 12, 11},
         10,
         "PMAGE",
         "PARTY",
         "STAFF",
         {"SPWI101", "SPWI102"},
         {{0, 1, "SPWI101"}, {0, 1, "SPWI102"}}},
        {"CLERIC", 1, {14, 10, 17, 10, 15, 12}, 7, "PCLERIC", "PARTY", "STAFF", {"SPPR101"}, {{1, 1, "SPPR101"}}},
        {"RANGER", 1, {15, 11, 13, 15, 14, 10}, 8, "PRANGER", "PARTY", "BOW", {}, {}},
        {"SPARKER", 2, {}, 10, "", "SPARKER", "KNIFE", {"SPWI101"}, {{0, 1, "SPWI101"}}},
        {"RAT", 1, {}, 10, "", "RAT", "RATTOOTH", {}, {}},
        {"RAT2", 1, {}, 10, "", "RAT", "RATTOOTH", {}, {}},
        {"INNKEEP", 2, {}, 10, "PINNKEEP", "INNKEEP", "", {}, {}},
    };
    for (const SampleCreatureCase& c : cases) {
        SCOPED_TRACE(c.file);
        const auto found = files.find("resources/" + std::string(c.file) + ".cre");
        ASSERT_NE(found, files.end());
        const std::vector<std::uint8_t>& bytes = found->second;
        // CheckData answers null for data it accepts. It is asked before the copy below, because
        // memcpy takes a full record's size from the vector without looking at its length.
        ASSERT_EQ(Creature::CheckData(bytes.data(), bytes.size()), nullptr);
        CreatureDataRecord record;
        std::memcpy(&record, bytes.data(), sizeof record);
        EXPECT_EQ(record.record.levels[0], c.level);
        EXPECT_EQ(record.currentStats.levels[0], c.level);
        // The array begins at statistic 35, so index 1 is statistic 36. Index 2 is left out on
        // purpose: it lies between strength and intelligence and is not one of the six scores,
        // which are at 1 and 3 to 7.
        const std::uint8_t* stats = record.record.stats35To42;
        const std::uint8_t read[6] = {stats[1], stats[3], stats[4], stats[5], stats[6], stats[7]};
        // A strength of 0 marks a case whose sources give no scores, such as the rat; the
        // comparison is then skipped instead of asking for zeros.
        if (c.scores[0] != 0) {
            EXPECT_EQ(std::vector<std::uint8_t>(read, read + 6),
                      std::vector<std::uint8_t>(c.scores, c.scores + 6));
            // The current statistics repeat the third score, wisdom, in this field: 17 for the
            // cleric, 12 for the mage.
            EXPECT_EQ(record.currentStats.countScore, c.scores[2]);
        }
        EXPECT_EQ(record.record.scores[0], c.armourClass);
        EXPECT_EQ(Text(record.slotGroupB[0].name, 8), c.portrait);
        EXPECT_EQ(Text(record.scriptNames[2], 8), c.script);
        // An empty weapon name means the creature holds none, as with the innkeeper. The selected
        // slot must then be 10, the fist slot, instead of 35, the first weapon slot.
        if (*c.weapon != 0) {
            EXPECT_EQ(Text(record.items[35].name, 8), c.weapon);
            EXPECT_EQ(record.selectedSlot, 35) << "it fights with the weapon of its first weapon slot";
        } else {
            EXPECT_EQ(record.selectedSlot, 10);
        }
        EXPECT_EQ(Text(record.items[10].name, 8), "") << "the fist slot takes no item";
        std::vector<std::string> known;
        for (std::size_t i = 0; i < record.knownSpellCount; ++i) {
            known.push_back(Text(record.knownSpells[i], 8));
        }
        EXPECT_EQ(known, c.knownSpells);
        std::vector<std::tuple<int, int, std::string>> memorised;
        for (std::size_t i = 0; i < record.memorisedSpellCount; ++i) {
            const CreatureMemorisedSpellData& spell = record.memorisedSpells[i];
            // The list number separates the two kinds of spell in the cases: the SPWI spells are
            // expected in list 0 and the SPPR spell in list 1.
            memorised.emplace_back(spell.list, spell.level, Text(spell.name, 8));
            EXPECT_EQ(spell.flags, 1) << "ready to cast";
        }
        EXPECT_EQ(memorised, c.memorised);
    }
    // The ranger's arrows go to the quiver, the potions to the first quick
    // slot, armour and shield to theirs.
    CreatureDataRecord fighter;
    // The loop above has already checked this file, so it is copied straight into the record. If
    // the name were absent, at() would throw and fail the test instead of reading nothing.
    std::memcpy(&fighter, files.at("resources/FIGHTER.cre").data(), sizeof fighter);
    EXPECT_EQ(Text(fighter.items[9].name, 8), "SHIELD");
    EXPECT_EQ(Text(fighter.items[1].name, 8), "LEATHER");
    EXPECT_EQ(Text(fighter.items[15].name, 8), "POTHEAL");
    CreatureDataRecord ranger;
    std::memcpy(&ranger, files.at("resources/RANGER.cre").data(), sizeof ranger);
    EXPECT_EQ(Text(ranger.items[11].name, 8), "ARROWS");

    // Whatever they carry can be taken out of its slot again.
    constexpr std::size_t ItemFlagsOffset = 0x18;
    constexpr std::uint32_t RemovableItemFlag = 0x4;
    for (const auto& [path, bytes] : files) {
        if (path.ends_with(".itm")) {
            SCOPED_TRACE(path);
            // The flags take four bytes from offset 0x18, that is bytes 24 to 27, so a file needs
            // at least 28 bytes before they may be copied out.
            ASSERT_GE(bytes.size(), ItemFlagsOffset + 4);
            std::uint32_t flags = 0;
            std::memcpy(&flags, bytes.data() + ItemFlagsOffset, sizeof flags);
            EXPECT_NE(flags & RemovableItemFlag, 0u);
        }
    }
}

// The cellar's creatures, read by the game from the data made: each has its
// fighting script at its level and fights with the weapon of its first
// weapon slot, whose ability strikes (the knife's poisons as well).
TEST(SampleMaker, TheCellarsCreaturesComeWithTheirScriptsAndStrikeWithTheirWeapons) {
    const BuiltSample& sample = SharedSample();
    ASSERT_TRUE(sample.built) << sample.errors;
    test::TestApplication app;
    ResourceManager& manager = app.App().resourceManager;
    ResourceFactory::Install(manager);
    // The readers find the data through the active manager, for this test only.
    struct ActiveManager {
        // The previous manager is noted as this object is made, before the new one is set below.
        // The destructor puts it back even when a fatal assertion leaves the test early. Being
        // declared after app, the object is destroyed first, so the global pointer never outlives
        // the manager it points to.
        ResourceManager* previous = GetActiveResourceManager();
        ~ActiveManager() { SetActiveResourceManager(previous); }
    } restore;
    SetActiveResourceManager(&manager);
    manager.AddFolder(sample.data / "resources", 0);
    struct Fighter {
        const char* file;
        const char* script;
        std::size_t blocks;
        const char* weapon;
        std::size_t effects;
        std::uint16_t speed;  // tenths of a round between strikes
    };
    for (const Fighter& fighter :
         {Fighter{"SPARKER", "SPARKER", 3, "KNIFE", 2, 2}, Fighter{"RAT", "RAT", 2, "RATTOOTH", 1, 3},
          Fighter{"RAT2", "RAT", 2, "RATTOOTH", 1, 3}}) {
        SCOPED_TRACE(fighter.file);
        // Only the creature's own bytes are read directly from the folder. Its script and its
        // weapon are given in them by name and have to be found through the active manager.
        const std::string bytes = ReadText(sample.data / "resources" / (std::string(fighter.file) + ".cre"));
        Creature creature;
        ASSERT_TRUE(creature.LoadFromData(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        // Index 2 is the same place as scriptNames[2] in the test above, where the maker puts the
        // creature's script.
        const Script* script = creature.GetScript(2);
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->name, ResourceName(fighter.script));
        EXPECT_EQ(script->GetBlockCount(), fighter.blocks) << "the compiled script was read";
        const ItemInstance* weapon = creature.GetItem(creature.selectedSlot);
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(creature.selectedSlot, 35);
        EXPECT_EQ(weapon->resourceName, ResourceName(fighter.weapon));
        ItemAbility ability{};
        ASSERT_TRUE(weapon->GetAbility(0, &ability));
        EXPECT_EQ(ability.effectCount, fighter.effects);
        EXPECT_EQ(ReadAbilityField<std::uint16_t>(ability, ItemAbilityField::Speed), fighter.speed)
            << "the weapon's speed line";
    }
}

// An open door is its leaf against the doorway's side: a click in the
// doorway reaches what lies there (the inn's travel region), and only a
// click on the leaf, or on the closed door, picks the door.
TEST(SampleMaker, AnOpenDoorLeavesItsDoorwayFreeAndAClosedOneFillsIt) {
    const BuiltSample& sample = SharedSample();
    ASSERT_TRUE(sample.built) << sample.errors;
    const std::string bytes = ReadText(sample.data / "resources" / "AR0100.map");
    ASSERT_GE(bytes.size(), sizeof(AreaFileHeader));
    AreaFileHeader header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    // Without a door the loop below would pass having checked nothing.
    ASSERT_GE(header.sections.doorCount, 1u);
    // A box is left, top, right, bottom, and its edges count as inside. The check of the leaf
    // depends on that, since it asks about a point on the closed box's left edge.
    const auto inside = [](const std::uint16_t* box, int x, int y) {
        return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
    };
    for (std::uint32_t index = 0; index < header.sections.doorCount; ++index) {
        AreaDoorRecord door{};
        // Doors are records of one size laid end to end from doorsOffset. The end of each is
        // checked against the file's size before it is copied, so a wrong count or offset fails
        // the test instead of reading past the data.
        const std::size_t at = header.sections.doorsOffset + index * sizeof door;
        ASSERT_LE(at + sizeof door, bytes.size());
        std::memcpy(&door, bytes.data() + at, sizeof door);
        SCOPED_TRACE(door.name);
        // With a closed box of 100, 200, 164, 260 the centre is 132, 230. The closed box must hold
        // that point and the open box must not, but the open box must hold 100, 230, halfway down
        // the doorway's left edge.
        const int centreX = (door.closedBox[0] + door.closedBox[2]) / 2;
        const int centreY = (door.closedBox[1] + door.closedBox[3]) / 2;
        EXPECT_TRUE(inside(door.closedBox, centreX, centreY));
        EXPECT_FALSE(inside(door.openBox, centreX, centreY));
        EXPECT_TRUE(inside(door.openBox, door.closedBox[0], centreY))
            << "the leaf stands at the doorway's side";
        ASSERT_EQ(door.openOutlineCount, 4);
        for (std::uint16_t corner = 0; corner < door.openOutlineCount; ++corner) {
            AreaPoint point{};
            // All outlines share one table of points. The door gives the index of its first point,
            // and its corners follow from there.
            const std::size_t pointAt =
                header.sections.pointsOffset + (door.openOutlineFirst + corner) * sizeof point;
            ASSERT_LE(pointAt + sizeof point, bytes.size());
            std::memcpy(&point, bytes.data() + pointAt, sizeof point);
            EXPECT_TRUE(inside(door.openBox, point.x, point.y)) << "the outline is the leaf's";
        }
    }
}

// Every door shows on its map: it lists the cells of its doorway, whose own
// tiles show it closed and whose alternate tiles, which the door switches to
// as it opens, show it open.
TEST(SampleMaker, EveryDoorListsItsCellsWithAnOpenPictureForEach) {
    const BuiltSample& sample = SharedSample();
    ASSERT_TRUE(sample.built) << sample.errors;
    std::uint32_t doorsSeen = 0;
    for (const char* area : {"AR0100", "AR0101", "AR0102", "AR0200"}) {
        SCOPED_TRACE(area);
        const std::string bytes = ReadText(sample.data / "resources" / (std::string(area) + ".wed"));
        WedFile map(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_NE(map.Demand(), nullptr);
        const WedOverlay* overlay = map.GetOverlay(0);
        ASSERT_NE(overlay, nullptr);
        // The number of cells is also the lowest tile number an open picture may have. On a map of
        // 10 by 8 cells, an alternate tile must be 80 or higher.
        const std::int32_t cells = overlay->width * overlay->height;
        const PackedU16* ownTiles = map.GetOverlayTileIndices(0);
        ASSERT_NE(ownTiles, nullptr);
        // Made anew for each map, because tile numbers mean something only within one map. It is
        // shared by all doors of that map, so two doors may not use the same open picture either.
        std::set<std::int32_t> alternates;
        for (std::uint16_t index = 0; index < map.GetDoorCount(); ++index) {
            const WedDoor* door = map.GetDoor(index);
            ASSERT_NE(door, nullptr);
            SCOPED_TRACE(std::string(door->name, strnlen(door->name, sizeof door->name)));
            ++doorsSeen;
            EXPECT_GE(door->doorTileCount, 1) << "the door has cells to draw it in";
            const PackedU16* doorCells = map.GetDoorTileIndices();
            ASSERT_TRUE(door->doorTileCount == 0 || doorCells != nullptr);
            // The table of door cells serves the whole map, and each door owns the run that starts
            // at firstDoorTile. With a first of 4 and a count of 2, entries 4 and 5 are read, and
            // each entry is the index of a cell in overlay 0.
            for (std::uint32_t k = door->firstDoorTile; k < door->firstDoorTile + door->doorTileCount; ++k) {
                const WedTileCell* cell = map.GetTileCellByIndex(0, doorCells[k].value);
                ASSERT_NE(cell, nullptr);
                EXPECT_GE(cell->alternateTile, cells) << "an open picture of its own, after the map's tiles";
                EXPECT_NE(cell->alternateTile, ownTiles[cell->firstTileIndex].value);
                EXPECT_TRUE(alternates.insert(cell->alternateTile).second) << "one picture a cell";
            }
        }
    }
    // A map without doors passes the loop untouched, so this total makes sure that doors were
    // really looked at.
    EXPECT_GE(doorsSeen, 2u) << "the inn's door and the cellar's";
}

// The inn's counter stops walkers but not sight, so the party sees Marta
// behind it and can speak to her; its walls stop both.
TEST(SampleMaker, ObstaclesThatAreNotOpaqueLetSightThrough) {
    const BuiltSample& sample = SharedSample();
    ASSERT_TRUE(sample.built) << sample.errors;
    const std::string bitmap = ReadText(sample.data / "resources" / "AR0101SR.bmp");
    // A bitmap begins with a file header of 14 bytes and an information header of 40. The three
    // values read below, the start of the pixels at 10, the width at 18 and the height at 22, all
    // lie within these 54 bytes.
    ASSERT_GE(bitmap.size(), 54u);
    const auto word = [&bitmap](std::size_t at) {
        std::int32_t value = 0;
        std::memcpy(&value, bitmap.data() + at, sizeof value);
        return value;
    };
    const std::int32_t pixels = word(10);
    const std::int32_t width = word(18);
    const std::int32_t height = word(22);
    // Bitmap rows are padded to a multiple of four bytes. At one byte a pixel, a width of 41 takes
    // 44 bytes a row, while 40 stays 40.
    const std::int32_t stride = (width + 3) / 4 * 4;
    // The terrain of the search cell at the centre of a 64-pixel tile (the
    // rows run from the bottom; an 8-bit map keeps it in the high four bits).
    const auto terrainOfTile = [&](int column, int row) {
        // A search cell is 16 by 12 pixels. For tile 3, 2 the centre is pixel 224, 160, which
        // gives cell 14, 13. Row 13 from the top is then row height - 14 in the file.
        const int x = (column * 64 + 32) / 16;
        const int y = (row * 64 + 32) / 12;
        const std::size_t at = static_cast<std::size_t>(pixels + (height - 1 - y) * stride + x);
        // The byte is made unsigned before the shift, because a plain char may be signed and 0xA0
        // would come out negative instead of 10. A position past the end gives -1, which is no
        // terrain.
        return at < bitmap.size() ? static_cast<int>(static_cast<std::uint8_t>(bitmap[at]) >> 4) : -1;
    };
    EXPECT_EQ(terrainOfTile(0, 0), 0) << "a wall stops walkers and sight";
    EXPECT_EQ(terrainOfTile(3, 2), 10) << "the counter stops walkers only";
    EXPECT_NE(terrainOfTile(4, 4), 0) << "the floor is walked on";
    EXPECT_NE(terrainOfTile(4, 4), 10);
}

// Every item's and spell's icon has the sequence the slots draw (1, from
// its top left corner) besides the one the ground and the pointer show (0,
// from its centre), in both encodings.
TEST(SampleMaker, ItemIconsHaveTheSequencesTheScreensAndTheGroundDraw) {
    const auto files = MakeSampleFiles();
    // The icons the art list paints.
    std::vector<std::string> names;
    // The names come from the source list and not from a table here, so an icon added to the art
    // is checked without a change to this test.
    std::istringstream art(ReadText(SampleFolder / "art" / "icons.txt"));
    for (std::string line; std::getline(art, line);) {
        if (line.rfind("icon ", 0) == 0) {
            // The name starts after the five characters of "icon " and ends before the next space:
            // in "icon SWORD1 sword" the space is at 11, so 6 characters are taken. With no
            // further space the length becomes huge and substr stops at the end of the line.
            names.push_back(line.substr(5, line.find(' ', 5) - 5));
        }
    }
    ASSERT_FALSE(names.empty());
    int icons = 0;
    for (const std::string& name : names) {
        for (const bool plain : {true, false}) {
            const std::string path = "resources/" + name + (plain ? ".spr" : ".spx");
            SCOPED_TRACE(path);
            ASSERT_EQ(files.count(path), 1u);
            const std::vector<std::uint8_t>& bytes = files.at(path);
            ImageSetIndex set;
            std::string error;
            ASSERT_TRUE(ParseImageSet(
                bytes, plain ? ImageSetLayout::EncodingPlain : ImageSetLayout::EncodingRunLength, set, error))
                << error;
            // Sequence 1 is asked for just below, so a set that has only the ground picture has to
            // stop the test here.
            ASSERT_GE(set.GetSequenceCount(), 2);
            const ImageSetFrame* ground = set.GetFrame(0, 0);
            const ImageSetFrame* slot = set.GetFrame(1, 0);
            ASSERT_NE(ground, nullptr);
            ASSERT_NE(slot, nullptr);
            // Whole-number division: a picture 25 wide has its hot spot at 12.
            EXPECT_EQ(ground->hotSpotX, ground->width / 2);
            EXPECT_EQ(slot->hotSpotX, 0);
            EXPECT_EQ(slot->hotSpotY, 0);
            EXPECT_EQ(slot->width, 32);
            ++icons;
        }
    }
    EXPECT_EQ(icons, static_cast<int>(2 * names.size()));

    // The digits of the counts drawn on them: frame d of sequence 0 is d.
    for (const char* digits : {"resources/ICDIGITA.spr", "resources/ICDIGITB.spr"}) {
        SCOPED_TRACE(digits);
        ASSERT_EQ(files.count(digits), 1u);
        ImageSetIndex set;
        std::string error;
        ASSERT_TRUE(ParseImageSet(files.at(digits), ImageSetLayout::EncodingPlain, set, error)) << error;
        EXPECT_EQ(set.GetFrameCount(0), 10);
    }
}

// The check reads every kind the maker writes: a file of each kind cut
// short is named as a problem, whichever reader refuses it.
TEST(SampleMaker, TheCheckNamesAFileOfEveryKindThatDoesNotRead) {
    const BuiltSample& sample = SharedSample();
    ASSERT_TRUE(sample.built) << sample.errors;
    // The files are spoiled in a copy: the shared build stays whole.
    test::TempFolder temp;
    std::filesystem::copy(sample.data, temp / "data", std::filesystem::copy_options::recursive);
    const std::filesystem::path resources = temp / "data" / "resources";
    // The spoiled files are meant to cause reports, so these are kept off the error output for the
    // length of the loop and let through again at the end.
    SetReportsToStandardError(false);
    for (const std::uint16_t type :
         {ResourceType::Wed, ResourceType::Chui, ResourceType::Itm, ResourceType::Spl, ResourceType::Stor,
          ResourceType::Game, ResourceType::Projectile, ResourceType::Cre, ResourceType::Area,
          ResourceType::Dlg, ResourceType::Wmap, ResourceType::TileSet, ResourceType::ImageSet,
          ResourceType::Picture, ResourceType::Sound, ResourceType::Font, ResourceType::Movie}) {
        const std::string extension = "." + std::string(GetExtension(type));
        std::filesystem::path spoiled;
        for (const std::string& name : test::FolderEntryNames(resources)) {
            // Only the first file with the extension is taken; once spoiled has a value, the other
            // names are passed over.
            if (spoiled.empty() && std::filesystem::path(name).extension() == extension) {
                spoiled = resources / name;
            }
        }
        ASSERT_FALSE(spoiled.empty()) << "the sample makes no " << extension << " file";
        // The whole content is kept in memory, so the file can be cut for one check and written
        // back straight after it. Each round then has one damaged file, and the exact count of
        // problems at the end of the round depends on that.
        const std::string bytes = ReadText(spoiled);
        // The header's tag and a little more: every reader needs more.
        std::ofstream(spoiled, std::ios::binary | std::ios::trunc) << bytes.substr(0, 10);
        const DataCheckResult check = CheckDataFolder(temp / "data");
        std::ofstream(spoiled, std::ios::binary | std::ios::trunc) << bytes;
        bool named = false;
        for (const std::string& problem : check.problems) {
            // A problem has to open with the file's own name and a colon; a mention of the file
            // further on in another file's problem does not count.
            named = named || problem.rfind(spoiled.filename().string() + ": ", 0) == 0;
        }
        EXPECT_TRUE(named) << spoiled.filename() << " cut short is not named";
        EXPECT_EQ(check.problems.size(), 1u) << spoiled.filename();
    }
    SetReportsToStandardError(true);
}

TEST(SampleMaker, ANameNoFileAnswersFailsWithBothNamesAndWritesNothing) {
    struct Case {
        const char* source;
        const char* line;
        // What the error must give directly after the file and line: the resource, in brackets,
        // that holds the bad name.
        const char* referrer;
        const char* missing;
        // The line of the name within the appended text.
        int lineOffset = 0;
    };
    const Case cases[] = {
        {"areas/AR0101.area", "creature GHOST at 5 3 file NOBODY", "(area AR0101)",
         "names the creature \"NOBODY\""},
        {"creatures/RAT.creature", "spell SPWI999", "(RAT)", "names the spell \"SPWI999\""},
        {"stores/INNSTORE.store", "sell NOSUCH 1", "(INNSTORE)", "names the item \"NOSUCH\""},
        {"areas/AR0100.area", "region GATE at 0 0 travel to AR9999", "(area AR0100)",
         "names the area \"AR9999\""},
        {"areas/AR0100.area", "region GATE at 0 0 travel to AR0101 entrance NOWHERE", "(area AR0100)",
         "names the entrance \"AR0101:NOWHERE\""},
        {"worldmap/WORLDMAP.worldmap", "link AR0100 AR0200 NOWHERE 4", "(WORLDMAP)",
         "names the entrance \"AR0200:NOWHERE\""},
        {"scripts/AR0101.script",
         "IF\nGlobal(\"CELLAR\",\"GLOBAL\",9)\nTHEN\nRESPONSE #100\nRevealAreaOnMap(\"AR9999\")\nEND",
         "(script AR0101)", "names the area \"AR9999\"", 4},
        {"scripts/GAME.script",
         "IF\nGlobal(\"CELLAR\",\"GLOBAL\",9)\nTHEN\nRESPONSE #100\nPlayMovie(\"NOMOVIE\")\nEND",
         "(script GAME)", "names the movie \"NOMOVIE\"", 4},
        {"dialogues/INNKEEP.dialogue",
         "state extra\n  say \"Here.\"\n  reply \"Thanks.\"\n    do CreateItem(\"NOSUCH\",0,0,0)\n    end",
         "(dialogue INNKEEP)", "names the item \"NOSUCH\"", 3},
        {"dialogues/INNKEEP.dialogue",
         "state extra\n  say \"Here.\"\n  reply \"Show us.\"\n    do StartStore(\"NOSHOP\",LastTalkedToBy)\n "
         "   end",
         "(dialogue INNKEEP)", "names the store \"NOSHOP\"", 3},
        {"dialogues/INNKEEP.dialogue",
         "state extra\n  say \"Here.\"\n  reply \"Thanks.\"\n    if PartyHasItem(\"NOSUCH\")\n    end",
         "(dialogue INNKEEP)", "names the item \"NOSUCH\"", 3},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one case's fault cannot cause or hide the error of
        // another.
        SampleCopy copy;
        const int line = copy.LineCount(c.source) + 2 + c.lineOffset;
        AppendLine(copy.Sample() / c.source, c.line);
        MakerReport report;
        EXPECT_FALSE(copy.Build(report)) << c.line;
        EXPECT_TRUE(HasError(report, std::string(c.source) + ":" + std::to_string(line) + " " + c.referrer,
                             c.missing))
            << c.line << "\n"
            << report.ErrorText();
        // The build has to find the missing name before it writes, so not even an empty output
        // folder may be left.
        EXPECT_FALSE(std::filesystem::exists(copy.Output()));
    }
}

TEST(SampleMaker, UnsafeNamesInSourcesAreRefusedWithFileAndLine) {
    struct Case {
        const char* source;
        const char* line;
        // The part of the line that must be quoted in the message, so that the error points at the
        // bad name and not merely at its line.
        const char* name;
    };
    const Case cases[] = {
        {"areas/AR0100.area", "door ../UP at 1 1", "../UP"},
        {"areas/AR0100.area", "sound S at 1 1 play /etc/x", "/etc/x"},
        {"items/POTHEAL.item", "projectile a\\b", "a\\b"},
        {"creatures/RAT.creature", "dialogue C:RAT", "C:RAT"},
        {"art/icons.txt", "icon TOOLONGNAME potion 1 2 3", "TOOLONGNAME"},
        {"worldmap/WORLDMAP.worldmap", "area .. 1 1 \"Up\"", ".."},
    };
    for (const Case& c : cases) {
        SampleCopy copy;
        const int line = copy.LineCount(c.source) + 2;
        AppendLine(copy.Sample() / c.source, c.line);
        MakerReport report;
        EXPECT_FALSE(copy.Build(report)) << c.line;
        // Here a colon follows the line number directly, with no resource in brackets as there is
        // for a name that no file answers.
        EXPECT_TRUE(HasError(report, std::string(c.source) + ":" + std::to_string(line) + ": ",
                             "\"" + std::string(c.name) + "\" is not a resource name"))
            << c.line << "\n"
            << report.ErrorText();
        EXPECT_FALSE(std::filesystem::exists(copy.Output()));
    }
}

TEST(SampleMaker, WhatACreaturesDataHasNoRoomForIsAnErrorWithItsLine) {
    // Two items for one single slot, and a spell past the 96 the data keeps:
    // the line that does not fit is named (nothing is dropped silently).
    std::string spells;
    for (int i = 0; i < 97; ++i) {
        spells += "spell SPWI101\n";
    }
    struct Case {
        const char* lines;
        // Counts from 0, so in the cases with two items 1 is the second line: the first takes the
        // slot and the second finds none left.
        int badLine;  // within the appended text
        const char* words;
    };
    const Case cases[] = {
        {"item POTHEAL quick\nitem POTHEAL quick", 1, "no quick slot is left for POTHEAL"},
        {"item RATTOOTH armour\nitem RATTOOTH armour", 1, "no armour slot is left"},
        {"item RATTOOTH shield\nitem RATTOOTH shield", 1, "no shield slot is left"},
        {"item RATTOOTH quiver\nitem RATTOOTH quiver", 1, "no quiver slot is left"},
        {spells.c_str(), 96, "past the 96 spells a creature keeps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        SampleCopy copy;
        const int line = copy.LineCount("creatures/RAT.creature") + 2 + c.badLine;
        AppendLine(copy.Sample() / "creatures/RAT.creature", c.lines);
        MakerReport report;
        EXPECT_FALSE(copy.Build(report));
        EXPECT_TRUE(HasError(report, "creatures/RAT.creature:" + std::to_string(line) + ": ", c.words))
            << report.ErrorText();
        // Exactly one error: the lines that fit are accepted without complaint, and the one that
        // does not fit sets off no further errors.
        EXPECT_EQ(report.Errors().size(), 1u) << report.ErrorText();
    }
}

TEST(SampleMaker, UnsafeSourceFilesAreRefused) {
    {
        SampleCopy copy;
        // The file's name itself is at fault, so the error expected below has the path but no line
        // number.
        std::ofstream(copy.Sample() / "items" / "a..b.item") << "name \"x\"\n";
        MakerReport report;
        EXPECT_FALSE(copy.Build(report));
        EXPECT_TRUE(HasError(report, "items/a..b.item: ", "is not a resource name")) << report.ErrorText();
    }
    {
        SampleCopy copy;
        test::TempFolder outside;
        std::ofstream(outside / "secret.item") << "name \"x\"\n";
        // The link is added after the sample was copied, and its target lies outside the copy. The
        // target holds a plain item line, so the error must come from the file being a link and
        // not from what it contains.
        std::filesystem::create_symlink(outside / "secret.item", copy.Sample() / "items" / "SECRET.item");
        MakerReport report;
        EXPECT_FALSE(copy.Build(report));
        EXPECT_TRUE(HasError(report, "items/SECRET.item: ", "is a link")) << report.ErrorText();
    }
}

TEST(SampleMaker, RefusesToOverwriteAFolderItDidNotMake) {
    SampleCopy copy;
    std::filesystem::create_directories(copy.Output());
    // The folder now exists and holds a file, but not the mark file that a finished build has.
    std::ofstream(copy.Output() / "notes.txt") << "mine";
    MakerReport report;
    EXPECT_FALSE(copy.Build(report));
    EXPECT_TRUE(HasError(report, copy.Output().string() + ": ", "is not a folder the maker made"))
        << report.ErrorText();
    // The refusal must leave the folder as it was: nothing added, nothing removed, and below, the
    // content of the one file unchanged.
    EXPECT_EQ(test::FolderEntryNames(copy.Output()), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(ReadText(copy.Output() / "notes.txt"), "mine");
}

TEST(SampleMaker, AScriptThatDoesNotCompileIsNamedWithItsLine) {
    SampleCopy copy;
    // IF is two lines past the old end, after the blank line, and the unknown trigger is one line
    // further, hence 3.
    const int line = copy.LineCount("scripts/AR0101.script") + 3;
    AppendLine(copy.Sample() / "scripts/AR0101.script",
               "IF\nNoSuchTrigger()\nTHEN\nRESPONSE #100\nNoAction()\nEND");
    MakerReport report;
    EXPECT_FALSE(copy.Build(report));
    // The empty words accept whatever the compiler says; what matters is that the error carries
    // the file and the trigger's line.
    EXPECT_TRUE(HasError(report, "scripts/AR0101.script:" + std::to_string(line) + ": ", ""))
        << report.ErrorText();
}

}  // namespace
}  // namespace wf::maker
