// The seeds of the rule-table fuzz target are rule tables as the rule tests
// write them, each chunk named by the resource its table loads from, behind
// the query arguments. Each committed seed must still be what the text
// writer makes. Run with WF_WRITE_FUZZ_SEEDS=1 to write them again after a
// format change.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "resources/rule_constants.h"
#include "support/fuzz_seeds.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

// Builds each seed in memory from table literals and hands the named byte strings to
// CheckFuzzSeeds for comparison with the corpus folder. RulesSeed turns a list of SeedTable values
// into one string: the arguments first, then the chunks in list order. That order is part of the
// result, since the line ending of a chunk depends on its position. A change to a literal, to the
// order or to the layout therefore changes the bytes, and the committed seeds have to be written
// again.
struct SeedTable {
    std::string_view name;
    std::string_view defaultValue;
    std::string columns;
    std::vector<std::string> rows;
};

// "1 2 ... count".
std::string NumberColumns(int count) {
    // The blank goes before the second and later numbers, so there is none at either end: 3 gives
    // "1 2 3", and 0 gives an empty string.
    std::string columns;
    for (int i = 1; i <= count; ++i) {
        columns += (i > 1 ? " " : "") + std::to_string(i);
    }
    return columns;
}

// The 24 argument bytes, then each table as its 8-byte name, a u16 length
// and its text (line ends LF, CR LF and CR in turn, no break after the last row).
std::vector<std::uint8_t> RulesSeed(const std::array<std::uint8_t, 24>& arguments,
                                    const std::vector<SeedTable>& tables) {
    std::vector<std::uint8_t> bytes(arguments.begin(), arguments.end());
    for (std::size_t index = 0; index < tables.size(); ++index) {
        const SeedTable& table = tables[index];
        // The text opens with the signature line, the default value and the column names, in that
        // order, before the rows.
        std::vector<std::string> lines = {"WAYFARER TABLE", std::string(table.defaultValue), table.columns};
        lines.insert(lines.end(), table.rows.begin(), table.rows.end());
        // The ending follows the table's index, so the fourth table starts again with the first
        // kind. A seed with a single table shows one kind only.
        const std::string text = JoinLines(lines, AllLineEnds[index % 3], false);
        char name[8] = {};
        // The field is zero-filled first, so a short name is padded with zeros. A name of eight
        // characters or more fills it without a terminator.
        std::memcpy(name, table.name.data(), std::min<std::size_t>(table.name.size(), 8));
        bytes.insert(bytes.end(), name, name + 8);
        // The length counts the text alone, without the name. It has 16 bits, so a text must stay
        // below 65536 bytes or the stored length would wrap and no longer match.
        const auto length = static_cast<std::uint16_t>(text.size());
        // Low byte first: a length of 300 is 0x012C and is stored as 0x2C, 0x01.
        bytes.push_back(static_cast<std::uint8_t>(length & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(length >> 8));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    return bytes;
}

// Both argument lists name 20 of the 24 bytes, and the language sets the last four to 0. Bytes 2
// to 5 hold the kit word, low byte first: 0, 0x40, 0, 0 is 0x4000, and 1, 0x40, 0, 0 is 0x4001.
TEST(RulesFuzzSeeds, TheCommittedSeedsAreWhatTheTableWriterMakes) {
    // Class 2 with kit word 0x4000, race 1, levels 5, 6 and 0.
    const std::array<std::uint8_t, 24> warrior = {2, 4, 0, 0x40, 0, 0, 1, 0, 10, 1,
                                                  5, 6, 0, 1,    3, 2, 1, 0, 0,  0};
    // Class 1 with the extended kit of KitTable row 1, levels 1, 1 and 0.
    const std::array<std::uint8_t, 24> arcanist = {1, 13, 1, 0x40, 0, 0, 4, 1, 16, 1,
                                                   1, 1,  0, 2,    1, 1, 2, 3, 4,  5};
    // The rows below must match these widths: a label and then 6, 7 or 9 cells.
    const std::string saves = NumberColumns(6);
    const std::string sevenSteps = NumberColumns(7);
    const std::string nineSteps = NumberColumns(9);
    // The class_model seed uses the kit rows of ClassModelTest, with a cell above a byte and a key
    // in lower case among its other tables. The huge_cells seed has two numbers far outside the
    // 32-bit range and a word where a number belongs.
    CheckFuzzSeeds(
        WF_FUZZ_CORPUS_FOLDER, "rule_tables",
        {
            {"saving_throws.bin",
             RulesSeed(warrior, {{SavingThrowTable2Name, "0", saves, {"SAVE_1 18 16 14 12 10 8"}},
                                 {SavingThrowRaceTableAName, "0", "10 11", {"SAVE_1 30 2"}},
                                 {ClassLevelLookupTableName,
                                  "0",
                                  saves,
                                  {"ARCANIST 1 2 3 4 5 6", "ROGUE 10 20 30 40 50 60"}}})},
            {"hit_points.bin", RulesSeed(warrior, {{HitPointTable1Name,
                                                    "0",
                                                    "DIE_SIZE DICE_COUNT DICE_BONUS",
                                                    {"1 10 1 0", "2 10 1 0", "3 10 0 5", "4 10 1 0",
                                                     "5 10 1 0", "6 10 1 0", "7 10 1 0"}},
                                                   {LevelColumnTableName,
                                                    "0",
                                                    "BONUS_A BONUS_B MIN_ROLL X FOURTH",
                                                    {"15 1 2 0 0 41", "16 2 3 3 0 42"}},
                                                   {HitDiceByKeyTableName,
                                                    "0",
                                                    "DIE_SIZE DICE_COUNT DICE_BONUS DICE_MULTIPLIER",
                                                    {"WARRIOR 6 2 1 3"}}})},
            {"class_model.bin",
             RulesSeed(
                 arcanist,
                 {{KitTableName,
                   "0",
                   "KEY DESCA DESCB NAME TABLE INDEX BITS CLASS",
                   {"0 NOKIT 0 0 0 NONE 0 0 0", "1 OWN_KIT 7001 7002 7003 OWNTBL 60 1073741824 2",
                    "2 ARC_KIT 7101 7102 7103 ARCTBL 61 0 1"}},
                  {AlignmentValueTableName, "0", "VALUE", {"ORDER_GOOD 300", "free_evil 7"}},
                  {ClassAlignmentTableName, "-1", "ORDER_GOOD FREE_EVIL", {"WARRIOR 5 6", "WAR_FURY 8 9"}},
                  {ClassValueTableName, "0", "VALUE", {"ARCANIST 11", "WARRIOR 12"}},
                  {ClassBonusTableName, "0", "LEVELS_PER_STEP", {"WARRIOR 2", "ARCANIST 1"}},
                  {ClassGroupTableName, "99", "VALUE", {"L1 10", "L2 20", "L3 30"}}})},
            {"level_counts.bin",
             RulesSeed(arcanist,
                       {{SevenLevelCountTable1Name, "0", sevenSteps, {"2 1 0 0 0 0 0 0", "5 6 0 0 0 0 0 0"}},
                        {SevenLevelBonusTableName, "0", sevenSteps, {"17 1 1 1 1 1 1 1"}},
                        {NineLevelCountTable1Name, "0", nineSteps, {"5 4 0 0 0 0 0 0 0 0"}},
                        {SingleClassLevelTableName, "0", saves, {"ROGUE 1 2 3 4 5 6"}}})},
            {"huge_cells.bin",
             RulesSeed(
                 warrior,
                 {{SavingThrowTable2Name, "0", NumberColumns(3), {"SAVE_1 -99999999999 99999999999 many"}}})},
        });
}

}  // namespace
}  // namespace wf::test
