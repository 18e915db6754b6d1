/*
 * Checks how the world loads its options, session defaults and key bindings from the settings file
 * and how it writes the first two back. A test puts text into the application's in-memory settings
 * file, calls one of the world's read methods, and compares the resulting members with the
 * expected values. The write tests go the other way and look at the keys and values that end up in
 * the file. The world, the application and the list of reports are shared state within a test, so
 * many steps first plant a wrong value that a correct read has to replace. Host, client and
 * single-player roles change what is read and written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/world_option_keys.h"
#include "core/world_test_fixture.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

namespace key = game_settings::key;

// Common base of the option and key binding tests, and of the session default tests further down.
// Its helpers replace the whole content of the settings file, so a test that needs several
// settings at once must pass them in one call.
class WorldOptionsTest : public WorldFixture {
protected:
    // A reference to the application's own file object, so text loaded here is what the world's
    // read methods see, and what the write methods produce can be inspected through it.
    platform::SettingsFile& Settings() { return App().GetSettingsFile(); }
    // The settings file holds these lines (with the given line ends, no
    // final line break).
    void Hold(const std::vector<std::string>& lines, LineEnd lineEnd = LineEnd::LF) {
        // A fatal assertion in a helper returns from the helper alone. If the text fails to load,
        // the failure is recorded but the calling test still runs on with the settings it had.
        ASSERT_TRUE(Settings().LoadFromText(JoinLines(lines, lineEnd, false)));
    }
    void HoldOption(std::string_view name, std::string_view value) {
        // Builds a file with a single key in the main section, for example a header line followed
        // by "difficulty=6". Any other option is then missing and takes its default.
        Hold({"[" + std::string(game_settings::Section) + "]", std::string(name) + "=" + std::string(value)});
    }
    // A live view, not a snapshot: a reference taken before ReadOptions shows the values after it.
    const GameOptions& Options() { return GetWorld().options; }
};

// With no settings stored, reading still has to assign the members, and has to derive the values
// that depend on them.
TEST_F(WorldOptionsTest, MissingSettingsGiveTheDefaults) {
    // Both planted values differ from the defaults, and both lie in the accepted ranges (0 to 100,
    // and 1 to 5). Merely validating the members in place would leave them standing, so the checks
    // below prove that they were overwritten.
    GetWorld().options.particleDensity = 3;
    GetWorld().options.difficulty = 5;
    GetWorld().ReadOptions();
    const GameOptions& o = Options();
    EXPECT_EQ(o.particleDensity, 100);
    EXPECT_EQ(o.visualSpeedPercent, 100);
    EXPECT_EQ(o.option08, 1u);
    EXPECT_EQ(o.projectileOptionA, 1u);
    EXPECT_EQ(o.limitValue, 0u);
    EXPECT_EQ(o.option24, 1u);
    EXPECT_EQ(o.areaValueNormal, 36u);
    EXPECT_EQ(o.option28, game_settings::Option28Default);
    EXPECT_EQ(o.feedbackMask, 62u);
    EXPECT_EQ(o.difficulty, 2);
    // The modifier follows from the difficulty just read: level 2 gives -25. The session's copy
    // must be set by the same read.
    EXPECT_EQ(GetWorld().difficultyModifier, -25);
    EXPECT_EQ(GetWorld().sessionDifficultyModifier, -25);
    EXPECT_EQ(o.tooltipSoundOption, 1u);
    // The timeout belongs to the session message handler and not to the option block, yet
    // ReadOptions sets it as well.
    EXPECT_EQ(App().sessionMessageHandler.syncTimeoutSeconds,
              SessionMessageHandler::DefaultSyncTimeoutSeconds);
}

TEST_F(WorldOptionsTest, StoredValuesAreCutAndOutOfRangeValuesReplaced) {
    // One stored text and the value it must lead to. The reader takes the whole World because the
    // difficulty modifier lies outside the option block. The 64-bit result holds both a negative
    // modifier such as -25 and an unsigned 0xFFFFFFFF without a change of value.
    struct Case {
        std::string_view name;
        const char* stored;
        std::function<std::int64_t(const World&)> read;
        std::int64_t expected;
    };
    const auto particles = [](const World& w) { return w.options.particleDensity; };
    const auto speed = [](const World& w) { return w.options.visualSpeedPercent; };
    const auto speed04 = [](const World& w) { return w.options.option04; };
    const auto difficulty = [](const World& w) { return w.options.difficulty; };
    const auto modifier = [](const World& w) { return w.difficultyModifier; };
    const auto areaNormal = [](const World& w) { return w.options.areaValueNormal; };
    const auto areaAlternate = [](const World& w) { return w.options.areaValueAlternate; };
    const auto option26 = [](const World& w) { return w.options.option26; };
    const auto option33 = [](const World& w) { return w.options.option33; };
    const auto option28 = [](const World& w) { return w.options.option28; };
    const auto objectRange = [](const World& w) { return w.options.objectRangeOption; };
    const auto actionBar = [](const World& w) { return w.options.actionBarOption; };
    const auto feedback = [](const World& w) { return w.options.feedbackMask; };
    // Cutting to the member's width comes before the range check. So 300 becomes 300 - 256 = 44
    // and is accepted, and 65561 becomes 65561 - 65536 = 25. For option04, -1 cut to 16 bits is
    // 65535, which is above 250 and gives 100. The pairs around a limit, such as 24 and 25 or 250
    // and 251, fix the limits as inclusive. Difficulty 0 appears twice to show that the modifier
    // is taken from the replaced level 2 and not from the stored 0.
    const std::vector<Case> cases = {
        {key::ParticleDensity, "300", particles, 44},  // the low byte of 300, in range
        {key::ParticleDensity, "101", particles, 100},
        {key::ParticleDensity, "255", particles, 100},
        {key::ParticleDensity, "0", particles, 0},
        {key::ParticleDensity, "100", particles, 100},
        {key::VisualSpeedPercent, "24", speed, 100},
        {key::VisualSpeedPercent, "25", speed, 25},
        {key::VisualSpeedPercent, "250", speed, 250},
        {key::VisualSpeedPercent, "251", speed, 100},
        {key::VisualSpeedPercent, "65561", speed, 25},  // the low 16 bits
        {key::Option04, "-1", speed04, 100},
        {key::Difficulty, "0", difficulty, 2},
        {key::Difficulty, "0", modifier, -25},
        {key::Difficulty, "6", difficulty, 2},
        {key::Difficulty, "1", modifier, -50},
        {key::Difficulty, "3", modifier, 0},
        {key::Difficulty, "4", modifier, 50},
        {key::Difficulty, "5", modifier, 100},
        {key::AreaValueNormal, "5", areaNormal, 36},
        {key::AreaValueNormal, "6", areaNormal, 6},
        {key::AreaValueNormal, "50", areaNormal, 50},
        {key::AreaValueNormal, "-6", areaNormal, 36},
        {key::AreaValueAlternate, "17", areaAlternate, 36},
        {key::AreaValueAlternate, "150", areaAlternate, 150},
        {key::Option26, "7", option26, 5},
        {key::Option33, "0", option33, 3},
        {key::Option28, "0", option28, game_settings::Option28Default},
        {key::Option28, "7", option28, 7},
        {key::ObjectRangeOption, "2", objectRange, 1},
        {key::ObjectRangeOption, "-1", objectRange, 1},
        {key::ObjectRangeOption, "0", objectRange, 0},
        {key::ActionBarOption, "9", actionBar, 1},
        {key::FeedbackMask, "-1", feedback, 0xFFFFFFFF},
    };
    // The cases share one world without a reset in between. This works because loading replaces
    // the file and reading assigns missing options their defaults, so nothing carries over from
    // the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.stored);
        HoldOption(c.name, c.stored);
        GetWorld().ReadOptions();
        EXPECT_EQ(c.read(GetWorld()), c.expected);
    }
    // Each replacement is told of in one warning naming the key; nothing else is reported.
    EXPECT_FALSE(reports_.empty());
    // The reports pile up over all the cases above. The loop alone would pass on an empty list,
    // which is why the list is first checked to hold something.
    for (const Report& report : reports_) {
        EXPECT_EQ(report.kind, ReportKind::Warning);
        EXPECT_NE(report.message.find(" is out of range: "), std::string::npos) << report.message;
    }
}

// ---- The option table, row by row.

// One row of the option table: where the option is read, the member it
// lands in, the default, what stored values become, and whether it is
// written back (in a single-player game, with the limit off and without
// alternate drawing).
struct OptionRow {
    // The row's position in reading order, counted from 1. It labels failures and also picks the
    // line end used when the row's values are tested.
    int read;
    // Nearly all rows share the main section; row 17 is the exception, with a section of its own.
    std::string_view section;
    std::string_view key;
    // The member's name as text, which is compared as well as printed. Rows 16 and 17 carry the
    // same name because both settings land in option16.
    const char* member;
    std::function<std::int64_t(const GameOptions&)> value;
    // What the member holds when the key is missing. In this table it is also what an out-of-range
    // value turns into.
    std::int64_t defaultValue;
    // Pairs of the text in the file and the value the member must then hold, written as the
    // unsigned value where the member is unsigned.
    std::vector<std::pair<const char*, std::int64_t>> stored;
    bool written;
};

// Expands to two initializers, the member's name and a function reading it, which fill the
// neighbouring fields member and value of a row. Producing both from one word keeps the name and
// the accessor from drifting apart. The order of those two fields in OptionRow must therefore stay
// as it is.
#define WF_OPTION(name) #name, [](const GameOptions& o) -> std::int64_t { return o.name; }

// The rows stand in reading order and their numbers run from 1 to 46 without gaps. A new option
// needs a row here, and the count checked by the test below must be raised with it.
std::vector<OptionRow> OptionTable() {
    const std::string_view s = game_settings::Section;
    // A stored -1 arrives in an unsigned 32-bit member as 4294967295. Widened to 64 bits it stays
    // that number, so the expected value must be this constant and not -1.
    constexpr std::int64_t All = 0xFFFFFFFF;
    // Options that accept any value: a value is kept, -1 reads as all bits.
    const std::vector<std::pair<const char*, std::int64_t>> any = {{"7", 7}, {"-1", All}};
    // Options where a value above 1 becomes 1.
    const std::vector<std::pair<const char*, std::int64_t>> flag = {{"0", 0}, {"1", 1}, {"2", 1}, {"-1", 1}};
    // Used both as the default and as the replacement for a stored 0, so the row follows the
    // constant if that changes.
    const std::int64_t o28 = game_settings::Option28Default;
    // The values of a ranged row sit on both sides of its limits. Option26, for example, takes 1
    // and 6 but turns 0 and 7 into its default 5. Row 23 expects 0 for a stored 9 because a file
    // with just that key leaves the limit off.
    return {
        {1,
         s,
         key::ParticleDensity,
         WF_OPTION(particleDensity),
         100,
         {{"0", 0}, {"100", 100}, {"101", 100}, {"255", 100}, {"300", 44}, {"-1", 100}},
         true},
        {2, s, key::ShowOverheadTexts, WF_OPTION(showOverheadTexts), 1, any, true},
        {3,
         s,
         key::VisualSpeedPercent,
         WF_OPTION(visualSpeedPercent),
         100,
         {{"24", 100}, {"25", 25}, {"250", 250}, {"251", 100}, {"65561", 25}, {"-1", 100}},
         true},
        {4,
         s,
         key::Option04,
         WF_OPTION(option04),
         100,
         {{"24", 100}, {"25", 25}, {"250", 250}, {"251", 100}},
         false},
        {5, s, key::AreaAnimationsOffA, WF_OPTION(areaAnimationsOffA), 0, any, true},
        {6, s, key::AreaAnimationsOffB, WF_OPTION(areaAnimationsOffB), 0, any, false},
        {7, s, key::Option07, WF_OPTION(option07), 0, any, false},
        {8, s, key::Option08, WF_OPTION(option08), 1, any, true},
        {9, s, key::Option09, WF_OPTION(option09), 0, any, false},
        {10, s, key::AmbientSoundsOffA, WF_OPTION(ambientSoundsOffA), 0, any, false},
        {11, s, key::AmbientSoundsOffB, WF_OPTION(ambientSoundsOffB), 0, any, false},
        {12, s, key::SimpleEffectsOff, WF_OPTION(simpleEffectsOff), 0, any, false},
        {13, s, key::Option13, WF_OPTION(option13), 0, any, false},
        {14, s, key::ProjectileOptionA, WF_OPTION(projectileOptionA), 1, any, false},
        {15, s, key::ProjectileOptionB, WF_OPTION(projectileOptionB), 1, any, false},
        {16, s, key::Option16, WF_OPTION(option16), 0, any, false},
        {17, game_settings::Option16SecondSection, key::Option16Second, WF_OPTION(option16), 0, any, false},
        {18, s, key::BuiltInVisualOption, WF_OPTION(builtInVisualOption), 0, any, true},
        {19, s, key::RestOption, WF_OPTION(restOption), 0, any, true},
        {20, s, key::WorldQueryOption, WF_OPTION(worldQueryOption), 1, any, true},
        {21, s, key::Option21, WF_OPTION(option21), 0, any, false},
        {22, s, key::LimitEnabled, WF_OPTION(limitEnabled), 0, any, false},
        // Read only while the limit is on (not so here).
        {23, s, key::LimitValue, WF_OPTION(limitValue), 0, {{"9", 0}}, false},
        {24, s, key::Option24, WF_OPTION(option24), 1, any, true},
        {25,
         s,
         key::AreaValueNormal,
         WF_OPTION(areaValueNormal),
         36,
         {{"5", 36}, {"6", 6}, {"50", 50}, {"51", 36}, {"-6", 36}},
         true},
        {26, s, key::Option26, WF_OPTION(option26), 5, {{"0", 5}, {"1", 1}, {"6", 6}, {"7", 5}}, true},
        {27, s, key::Option27, WF_OPTION(option27), 3, {{"0", 3}, {"1", 1}, {"6", 6}, {"7", 3}}, true},
        {28, s, key::Option28, WF_OPTION(option28), o28, {{"0", o28}, {"7", 7}, {"-1", All}}, true},
        {29, s, key::Option29, WF_OPTION(option29), 1, any, true},
        {30, s, key::Option30, WF_OPTION(option30), 0, any, true},
        {31,
         s,
         key::AreaValueAlternate,
         WF_OPTION(areaValueAlternate),
         36,
         {{"17", 36}, {"18", 18}, {"150", 150}, {"151", 36}},
         true},
        {32, s, key::Option32, WF_OPTION(option32), 2, {{"0", 2}, {"1", 1}, {"3", 3}, {"4", 2}}, true},
        {33, s, key::Option33, WF_OPTION(option33), 3, {{"0", 3}, {"1", 1}, {"3", 3}, {"4", 3}}, true},
        {34, s, key::FeedbackMask, WF_OPTION(feedbackMask), 62, any, true},
        {35, s, key::Option35, WF_OPTION(option35), 0, any, true},
        {36, s, key::WeatherEnabled, WF_OPTION(weatherEnabled), 1, any, true},
        {37, s, key::ObjectRangeOption, WF_OPTION(objectRangeOption), 1, flag, true},
        {38, s, key::Option38, WF_OPTION(option38), 1, flag, true},
        {39, s, key::HighlightFlags, WF_OPTION(highlightFlags), 0, any, true},
        {40, s, key::Option40, WF_OPTION(option40), 1, any, true},
        {41,
         s,
         key::Difficulty,
         WF_OPTION(difficulty),
         2,
         {{"0", 2}, {"1", 1}, {"5", 5}, {"6", 2}, {"-1", 2}},
         true},
        {42, s, key::ActionBarOption, WF_OPTION(actionBarOption), 1, flag, true},
        {43, s, key::PathCostOption, WF_OPTION(pathCostOption), 0, any, true},
        {44, s, key::Option44, WF_OPTION(option44), 0, any, true},
        {45, s, key::SessionValue, WF_OPTION(sessionValue), 0, any, false},
        {46, s, key::TooltipSoundOption, WF_OPTION(tooltipSoundOption), 1, any, true},
    };
}

#undef WF_OPTION

// Runs the table through three stages: defaults over a filled block, each stored value on its own,
// and writing back. The order matters for the first stage, which needs a file without settings.
TEST_F(WorldOptionsTest, EveryOptionRowHasItsDefaultRangeAndWriting) {
    const std::vector<OptionRow> table = OptionTable();
    // Guards against a row being dropped or added unnoticed, since the loops below would pass just
    // as well over a shorter table.
    ASSERT_EQ(table.size(), 46u);
    // Every member of the block is read, also over a block that held other
    // values; the run-time options are left to the application's settings.
    static_assert(std::is_trivially_copyable_v<GameOptions>);
    // Filling the bytes is allowed because the type is trivially copyable. A member that
    // ReadOptions skipped would keep the pattern 0x5A in its bytes and so miss its default.
    std::memset(static_cast<void*>(&GetWorld().options), 0x5A, sizeof(GameOptions));
    GetWorld().ReadOptions();
    for (const OptionRow& row : table) {
        EXPECT_EQ(row.value(Options()), row.defaultValue) << "default of " << row.read << " " << row.member;
    }
    // These two must still hold the fill pattern, which shows that ReadOptions leaves them alone.
    EXPECT_EQ(Options().tooltipDelay, 0x5A5A5A5Au);
    EXPECT_EQ(Options().gameScreenOption, 0x5A5A5A5A);

    // Each stored value lands in its own member only.
    for (const OptionRow& row : table) {
        // For each stored value the whole table is compared again, so a value that leaks into a
        // second member is noticed as well as one that fails to arrive.
        for (const auto& [stored, expected] : row.stored) {
            SCOPED_TRACE(std::to_string(row.read) + " " + row.member + "=" + stored);
            // The remainder of the row number spreads the rows over the different line ends
            // without multiplying the number of runs, and a given row gets the same line end each
            // time.
            Hold({"[" + std::string(row.section) + "]", std::string(row.key) + "=" + stored},
                 AllLineEnds[static_cast<std::size_t>(row.read) % std::size(AllLineEnds)]);
            GetWorld().ReadOptions();
            for (const OptionRow& other : table) {
                // Compared by member name rather than by row. When row 16 stores 7, row 17 must
                // expect 7 too, since both look at option16; the other setting is missing and adds
                // nothing to it.
                std::int64_t want =
                    std::string_view(other.member) == row.member ? expected : other.defaultValue;
                // With the limit on, its value is read, with the default 1.
                if (other.key == key::LimitValue && row.key == key::LimitEnabled && expected != 0) {
                    want = 1;
                }
                EXPECT_EQ(other.value(Options()), want) << other.member;
            }
        }
    }

    // Written back: exactly the rows so marked, each as the value it holds.
    ASSERT_TRUE(Settings().LoadFromText(""));
    // Drops the values left by the last row before reading the empty file, so that what is written
    // next consists of defaults, with the limit off.
    GetWorld().options = GameOptions();
    GetWorld().ReadOptions();
    GetWorld().WriteOptions();
    const std::vector<std::string> writtenKeys = Settings().ReadKeys(game_settings::Section);
    for (const OptionRow& row : table) {
        SCOPED_TRACE(std::to_string(row.read) + " " + row.member);
        // ReadKeys lists the main section alone. A row of another section must not be looked up in
        // it, as keys of the same name may occur in both; that other section is checked to be
        // empty after the loop.
        const bool written = row.section == game_settings::Section &&
                             std::find(writtenKeys.begin(), writtenKeys.end(), row.key) != writtenKeys.end();
        EXPECT_EQ(written, row.written);
        if (written) {
            // Both sides are reduced to 32 unsigned bits, so a value with the top bit set compares
            // equal whether the file gives it back as negative or not.
            EXPECT_EQ(static_cast<std::uint32_t>(Settings().ReadInt(row.section, row.key, -7)),
                      static_cast<std::uint32_t>(row.defaultValue));
        }
    }
    EXPECT_TRUE(Settings().ReadKeys(game_settings::Option16SecondSection).empty());
    // The out-of-range rows above were each told of; nothing else is reported.
    for (const Report& report : reports_) {
        // The list still holds the reports of the earlier stages, because it is not cleared in
        // between. Reading defaults and writing them must not have added a report of another kind.
        EXPECT_EQ(report.kind, ReportKind::Warning);
        EXPECT_NE(report.message.find(" is out of range: "), std::string::npos) << report.message;
    }
}

// Covers the settings outside the table above, several of which are members of the world and not
// of its option block. They go through the same ReadOptions and WriteOptions calls.
TEST_F(WorldOptionsTest, DrawingRegionAndPathSearchOptionsAreWrittenAndReadBack) {
    // Accessors with a common 32-bit type let atomics, plain integers and the one-byte path search
    // level share a table. The changed value is in range and differs from the default, so the two
    // can't be confused.
    struct Row {
        std::string_view key;
        std::function<std::uint32_t(World&)> value;
        std::function<void(World&, std::uint32_t)> set;
        std::uint32_t defaultValue;
        std::uint32_t changed;
    };
    const Row rows[] = {
        {key::VisualEffectsOff,
         [](World& w) { return static_cast<std::uint32_t>(w.visualEffectsOff.load()); },
         [](World& w, std::uint32_t v) { w.visualEffectsOff.store(static_cast<std::int32_t>(v)); }, 0, 1},
        {key::BlendOptionA, [](World& w) { return static_cast<std::uint32_t>(w.blendOptionA.load()); },
         [](World& w, std::uint32_t v) { w.blendOptionA.store(static_cast<std::int32_t>(v)); }, 0, 1},
        {key::BlendOptionB, [](World& w) { return static_cast<std::uint32_t>(w.blendOptionB.load()); },
         [](World& w, std::uint32_t v) { w.blendOptionB.store(static_cast<std::int32_t>(v)); }, 0, 1},
        {key::RegionOption, [](World& w) { return w.regionOption; },
         [](World& w, std::uint32_t v) { w.regionOption = v; }, 1, 0},
        {key::AutoPauseOption, [](World& w) { return w.autoPauseOption; },
         [](World& w, std::uint32_t v) { w.autoPauseOption = v; }, 0, 0x400},
        {key::InfoTextOption, [](World& w) { return w.infoTextOption; },
         [](World& w, std::uint32_t v) { w.infoTextOption = v; }, 1, 0},
        {key::PathSearchLevel, [](World& w) { return std::uint32_t{w.options.pathSearchLevel}; },
         [](World& w, std::uint32_t v) { w.options.pathSearchLevel = static_cast<std::uint8_t>(v); }, 9, 4},
    };
    World& world = GetWorld();
    // Plants the changed values first, so that the defaults seen after the read must come from the
    // read itself.
    for (const Row& row : rows) {
        row.set(world, row.changed);
    }
    world.ReadOptions();
    for (const Row& row : rows) {
        EXPECT_EQ(row.value(world), row.defaultValue) << row.key;
        // Set again because the read has just put the default there; the following write needs the
        // changed value in memory.
        row.set(world, row.changed);
    }
    world.WriteOptions();
    for (const Row& row : rows) {
        EXPECT_EQ(static_cast<std::uint32_t>(Settings().ReadInt(game_settings::Section, row.key, -7)),
                  row.changed)
            << row.key;
        // Back to the default once the file is checked. The next read can then give the changed
        // value only by taking it from the file.
        row.set(world, row.defaultValue);
    }
    world.ReadOptions();
    for (const Row& row : rows) {
        EXPECT_EQ(row.value(world), row.changed) << row.key;
    }
    // Out of range: the region option is a flag, the level at most 9.
    Hold({"[" + std::string(game_settings::Section) + "]", "regionOption=7", "pathSearchLevel=12"});
    // The stored 7 and 12 are both replaced by the defaults, 1 and 9, and not cut or masked: 12
    // does not become some smaller level.
    world.ReadOptions();
    EXPECT_EQ(world.regionOption, 1u);
    EXPECT_EQ(world.options.pathSearchLevel, 9);
    // The option block's names of the rest and revive options.
    world.restUntilHealedOption = 1;
    // The value was set through the world's member and is seen through the option block, so the
    // two names must stand for one value. The next lines check the same for reviveOption and
    // variantMode.
    EXPECT_EQ(Options().restOption, 1u);
    world.reviveOption = 1;
    EXPECT_EQ(world.variantMode, 1u);
    world.reviveOption = 0;
}

// The two settings have the same key name in different sections. In bits, 0101 or 1001 is 1101,
// which is 13. A sum would give 14, and letting one setting win would give 5 or 9, so the numbers
// tell these apart.
TEST_F(WorldOptionsTest, OptionSixteenIsTheOrOfTwoSettings) {
    Hold({"[" + std::string(game_settings::Section) + "]", "option16=5",
          "[" + std::string(game_settings::Option16SecondSection) + "]", "option16=9"},
         LineEnd::CRLF);
    GetWorld().ReadOptions();
    EXPECT_EQ(Options().option16, 13u);
}

// Three files: a value without the switch reads as 0, a value with the switch reads as 9, and the
// switch without a value reads as 1. The default therefore depends on the switch, which has to be
// known before the value is settled.
TEST_F(WorldOptionsTest, LimitValueIsReadOnlyWhileTheLimitIsOn) {
    const std::string section = "[" + std::string(game_settings::Section) + "]";
    Hold({section, "limitValue=9"});
    GetWorld().ReadOptions();
    EXPECT_EQ(Options().limitValue, 0u);
    Hold({section, "limitEnabled=1", "limitValue=9"}, LineEnd::CR);
    GetWorld().ReadOptions();
    EXPECT_EQ(Options().limitValue, 9u);
    Hold({section, "limitEnabled=1"});
    GetWorld().ReadOptions();
    EXPECT_EQ(Options().limitValue, 1u);
}

// The forced 1 exists in memory alone. If WriteOptions stored it, the player's own 0 would be
// lost, and the last read, with alternate drawing off again, could not bring it back.
TEST_F(WorldOptionsTest, AlternateDrawingForcesTheBuiltInVisualOptionAndKeepsItUnwritten) {
    HoldOption(key::BuiltInVisualOption, "0");
    // Must be set before the read, because it is ReadOptions that applies the override.
    App().alternateDrawing = 1;
    GetWorld().ReadOptions();
    EXPECT_EQ(Options().builtInVisualOption, 1u);
    GetWorld().WriteOptions();
    EXPECT_EQ(Settings().ReadInt(game_settings::Section, key::BuiltInVisualOption, -7), 0);
    App().alternateDrawing = 0;
    GetWorld().ReadOptions();
    EXPECT_EQ(Options().builtInVisualOption, 0u);
}

// ReadKeys returns the keys in file order, so comparing whole lists checks the order, the absence
// of further keys, and the presence of each one. It starts from a file without keys; existing keys
// could disturb the order.
TEST_F(WorldOptionsTest, WriteOptionsWritesTheMarkedOptionsInItsOrder) {
    const std::vector<std::string> order = {
        "option24", "limitValue", "areaValueNormal", "option26", "option27", "option28", "option29",
        "option30", "areaValueAlternate", "option32", "option33", "feedbackMask", "option35",
        "weatherEnabled", "objectRangeOption", "option38", "highlightFlags", "option40", "difficulty",
        "actionBarOption", "worldQueryOption", "restOption", "pathCostOption", "option44",
        "builtInVisualOption", "option08", "areaAnimationsOff", "tooltipSoundOption", "visualSpeedPercent",
        "showOverheadTexts", "particleDensity",
        // The drawing, region and path-search options follow.
        "visualEffectsOff", "blendOptionA", "blendOptionB", "regionOption", "autoPauseOption",
        "infoTextOption", "pathSearchLevel"};
    // Needed for limitValue to be written at all. The switch itself does not appear in the list.
    GetWorld().options.limitEnabled = 1;
    GetWorld().WriteOptions();
    EXPECT_EQ(Settings().ReadKeys(game_settings::Section), order);

    // A client of a session keeps the host's limit out of its file.
    std::vector<std::string> withoutLimit = order;
    // Index 1 is limitValue, right after option24. The index has to move if the expected order
    // above is changed.
    withoutLimit.erase(withoutLimit.begin() + 1);
    // Client first, then host, with the limit still on in both. The file is emptied for each pass,
    // since keys from the pass before would otherwise remain and hide a missing write.
    for (const bool host : {false, true}) {
        SCOPED_TRACE(host ? "host" : "client");
        ASSERT_TRUE(Settings().LoadFromText(""));
        if (host) {
            BeHost();
        } else {
            BeClient();
        }
        GetWorld().WriteOptions();
        EXPECT_EQ(Settings().ReadKeys(game_settings::Section), host ? order : withoutLimit);
    }
    ASSERT_TRUE(Settings().LoadFromText(""));
    // The world is still a host here, so the missing limitValue is now due to the switch and not
    // to the role.
    GetWorld().options.limitEnabled = 0;
    GetWorld().WriteOptions();
    EXPECT_EQ(Settings().ReadKeys(game_settings::Section), withoutLimit);
}

// A full round trip with values that are in range and differ from the defaults; a setting lost on
// the way would come back as its default and fail.
TEST_F(WorldOptionsTest, WrittenOptionsReadBack) {
    // The reference stays valid across the reset below, because that assigns to the same object.
    // The final checks through it see the values read from the file.
    GameOptions& o = GetWorld().options;
    o.particleDensity = 40;
    o.visualSpeedPercent = 30;
    o.difficulty = 4;
    // Has the top bit set, so it also shows that a value above the signed 32-bit range survives
    // being written and read.
    o.feedbackMask = 0x80000001;
    o.restOption = 3;
    o.limitEnabled = 1;
    o.limitValue = 12;
    GetWorld().WriteOptions();
    // limitEnabled is not written: the file's own setting turns the limit on.
    Settings().WriteInt(game_settings::Section, key::LimitEnabled, 1);
    // Wipes the values in memory so that they can be restored from the file alone.
    GetWorld().options = GameOptions();
    GetWorld().ReadOptions();
    EXPECT_EQ(o.particleDensity, 40);
    EXPECT_EQ(o.visualSpeedPercent, 30);
    EXPECT_EQ(o.difficulty, 4);
    // Derived from the stored level 4 on reading; the modifier has no key of its own.
    EXPECT_EQ(GetWorld().difficultyModifier, 50);
    EXPECT_EQ(o.feedbackMask, 0x80000001u);
    EXPECT_EQ(o.restOption, 3u);
    EXPECT_EQ(o.limitValue, 12u);
}

TEST_F(WorldOptionsTest, SessionHandlerKeepsItsTimeoutInRange) {
    // Accepted values run from 31 to 9999. The neighbours 30 and 10000 give the default instead of
    // the nearest limit. The last value is larger than a signed 32-bit integer can hold and must
    // also end in the default.
    const struct {
        const char* stored;
        std::uint32_t expected;
    } cases[] = {{"30", SessionMessageHandler::DefaultSyncTimeoutSeconds},
                 {"31", 31},
                 {"9999", 9999},
                 {"10000", SessionMessageHandler::DefaultSyncTimeoutSeconds},
                 {"0", SessionMessageHandler::DefaultSyncTimeoutSeconds},
                 {"-40", SessionMessageHandler::DefaultSyncTimeoutSeconds},
                 {"3000000000", SessionMessageHandler::DefaultSyncTimeoutSeconds}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The timeout has its own section, separate from the game options, but is read by the same
        // call.
        Hold({"[Session]", std::string("syncTimeoutSeconds=") + c.stored});
        GetWorld().ReadOptions();
        EXPECT_EQ(App().sessionMessageHandler.syncTimeoutSeconds, c.expected);
    }
}

// ---- Key bindings.

TEST_F(WorldOptionsTest, ParseKeyBindingEdgeCases) {
    // The text after the equals sign and the two bytes it must produce: the key code, and 1 or 0
    // for the modifier.
    struct Case {
        const char* value;
        std::uint8_t code;
        std::uint8_t modifier;
    };
    // An exact leading "Ctrl+", "Ctrl-" or "CTRL+" is taken off and sets the modifier; then the
    // first remaining character decides. Letters become upper case, and a shifted symbol becomes
    // the key it sits on, so "Ctrl+@" gives '2' with modifier 1. A "+" on its own is such a symbol
    // and gives '='. The tilde and the byte 0xE9 pass through unchanged. An empty value gives 0
    // for both bytes.
    const std::vector<Case> cases = {
        {"q", 'Q', 0},
        {"Q", 'Q', 0},
        {"qwerty", 'Q', 0},
        {"", 0, 0},
        {"5", '5', 0},
        {"Ctrl+q", 'Q', 1},
        {"Ctrl-x", 'X', 1},
        {"CTRL+7", '7', 1},
        {"Ctrl+", 0, 0},     // a modifier without a
                             // key binds nothing
        {"ctrl+q", 'C', 0},  // the modifier texts are matched exactly
        {"Ctrl", 'C', 0},
        {"xCtrl+q", 'X', 0},  // the text must begin the value
        {"!", '1', 0},
        {")", '0', 0},
        {"+", '=', 0},
        {"_", '-', 0},
        {"Ctrl+@", '2', 1},
        {"~", '~', 0},
        {"\xE9", 0xE9, 0},
    };
    World& world = GetWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Plants an old binding, so a value that binds nothing must actively clear both the code
        // and the modifier.
        world.keyCodes[200] = 'Z';
        world.keyModifiers[200] = 1;
        world.ParseKeyBinding(c.value, 200);
        EXPECT_EQ(world.keyCodes[200], c.code);
        EXPECT_EQ(world.keyModifiers[200], c.modifier);
    }
    // The count is one past the last valid index, so the call must be reported. A total of exactly
    // one report also shows that none of the cases above caused one.
    world.ParseKeyBinding("a", KeyBindingCount);
    EXPECT_EQ(CountReports(ReportKind::Assertion), 1);
}

TEST_F(WorldOptionsTest, ReadKeyBindingsReadsEachGroupFromItsSection) {
    // Takes the group counted from 0, so section(5) is the sixth group.
    const auto section = [](std::size_t group) {
        return "[" + std::string(game_settings::KeyGroupSections[group]) + "]";
    };
    for (const LineEnd lineEnd : AllLineEnds) {
        SCOPED_TRACE(LineEndName(lineEnd));
        // The groups start at bindings 0, 9, 23, 32, 47 and 157. Names in the first four count
        // from 1 within the group: key9 in section(2) is 23 + 8 = 31. The last two groups use the
        // overall index in the name. A name is honoured in its own group's section alone, so
        // "key157=h" has no effect, and neither has "key046=k" in the sixth.
        Hold({section(0), "key1=a", "key9=Ctrl+b",  // bindings 0 and 8
              section(1), "key1=c",                 // 9
              section(2), "key9=d",                 // 31
              section(3), "key15=e",                // 46
              section(4), "key047=f", "key156=g",   // 47 and 156
              "key157=h",                           // group 6's name in group 5's section
              section(5), "key157=i", "key340=j", "key046=k"},
             lineEnd);
        World& world = GetWorld();
        // Nonzero codes and modifiers in all slots, so a binding missing from the file must be
        // cleared to drop out of the list collected below.
        world.keyCodes.fill('?');
        world.keyModifiers.fill(1);
        world.ReadKeyBindings();
        std::vector<std::pair<std::size_t, char>> bound;
        for (std::size_t i = 0; i < world.keyCodes.size(); ++i) {
            if (world.keyCodes[i] != 0) {
                bound.emplace_back(i, static_cast<char>(world.keyCodes[i]));
            }
        }
        // Binding 157 must be 'I', from its own section, and not the 'H' that stands under the
        // wrong one. Binding 46 stays 'E'.
        const std::vector<std::pair<std::size_t, char>> expected = {{0, 'A'},   {8, 'B'},   {9, 'C'},
                                                                    {31, 'D'},  {46, 'E'},  {47, 'F'},
                                                                    {156, 'G'}, {157, 'I'}, {340, 'J'}};
        EXPECT_EQ(bound, expected);
        // The modifiers are unsigned, so a sum of 1 together with a 1 at binding 8 means that the
        // rest were reset to 0.
        std::size_t modifiers = 0;
        for (const std::uint8_t modifier : world.keyModifiers) {
            modifiers += modifier;
        }
        EXPECT_EQ(modifiers, 1u);
        EXPECT_EQ(world.keyModifiers[8], 1);
    }
}

// All 341 bindings, each group in its own section: binding i is the letter
// i mod 26, with the modifier for odd i.
TEST_F(WorldOptionsTest, ReadKeyBindingsReadsAllBindingsOfTheSixGroups) {
    // The first four groups have name lists of their own. The other two take their names from
    // GlobalKeyNames, which is asked with the overall binding number.
    const std::vector<std::vector<std::string_view>> groupNames = {
        {game_settings::KeyGroup1Names.begin(), game_settings::KeyGroup1Names.end()},
        {game_settings::KeyGroup2Names.begin(), game_settings::KeyGroup2Names.end()},
        {game_settings::KeyGroup3Names.begin(), game_settings::KeyGroup3Names.end()},
        {game_settings::KeyGroup4Names.begin(), game_settings::KeyGroup4Names.end()},
    };
    // The sizes add up to 341; the assertion after the loop checks this against KeyBindingCount.
    const std::vector<std::size_t> groupSizes = {9, 14, 9, 15, 110, 184};
    std::vector<std::string> lines;
    std::size_t binding = 0;
    for (std::size_t group = 0; group < groupSizes.size(); ++group) {
        lines.push_back("[" + std::string(game_settings::KeyGroupSections[group]) + "]");
        // Two counters run together: i restarts with each group and indexes its name list, while
        // binding goes on across the groups.
        for (std::size_t i = 0; i < groupSizes[group]; ++i, ++binding) {
            const std::string_view name =
                group < groupNames.size() ? groupNames[group][i] : game_settings::GlobalKeyNames.Get(binding);
            // Binding 27, for example, is odd and 27 mod 26 is 1, so its value is "Ctrl+b". The
            // cast is needed because adding to a character yields an integer, which could not be
            // appended as a letter.
            lines.push_back(std::string(name) + "=" + (binding % 2 != 0 ? "Ctrl+" : "") +
                            static_cast<char>('a' + binding % 26));
        }
    }
    ASSERT_EQ(binding, static_cast<std::size_t>(KeyBindingCount));
    for (const LineEnd lineEnd : AllLineEnds) {
        SCOPED_TRACE(LineEndName(lineEnd));
        Hold(lines, lineEnd);
        World& world = GetWorld();
        world.ReadKeyBindings();
        for (std::size_t i = 0; i < static_cast<std::size_t>(KeyBindingCount); ++i) {
            // Stops at the first wrong binding instead of listing hundreds of them, as one misread
            // section would shift or lose many.
            ASSERT_EQ(world.keyCodes[i], 'A' + i % 26) << i;
            ASSERT_EQ(world.keyModifiers[i], i % 2) << i;
        }
    }
    // A value is read up to its first 128 characters, and only its first
    // character (after a modifier) counts.
    Hold({"[" + std::string(game_settings::KeyGroupSections[5]) + "]", "key340=" + std::string(300, 'w')});
    // The file now holds a single binding, while memory still has all 341 from the loop above.
    // Binding 0 must therefore be cleared by this read.
    GetWorld().ReadKeyBindings();
    EXPECT_EQ(GetWorld().keyCodes[340], 'W');
    EXPECT_EQ(GetWorld().keyCodes[0], 0) << "a binding missing from the file is unset";
}

TEST_F(WorldOptionsTest, EmptySettingsLeaveEveryBindingUnset) {
    World& world = GetWorld();
    // Without the fill, the test would also pass if reading did nothing, should the codes be zero
    // to begin with.
    world.keyCodes.fill('?');
    world.ReadKeyBindings();
    for (const std::uint8_t code : world.keyCodes) {
        ASSERT_EQ(code, 0);
    }
}

// ---- Session defaults.

class SessionDefaultsTest : public WorldOptionsTest {
protected:
    // The live settings of the world's session, through which the tests both plant values and
    // check the results.
    SessionSettings& Session() { return GetWorld().sessionSettings; }
    // Turns the default permissions, addressed by -1, into text with one digit per kind, starting
    // at kind 0. That is the form of the sessionRights setting, so the result can be compared with
    // the stored text directly. It relies on the permissions being single digits.
    std::string DefaultRow() {
        std::string row;
        for (std::int32_t kind = 0; kind < SessionSettings::PermissionCount; ++kind) {
            row += static_cast<char>('0' + Session().GetPermission(-1, kind));
        }
        return row;
    }
    // Stores all three session settings together. The value is fixed at 4, which differs from the
    // default 0, and the mode defaults to 3, which is accepted but is not the initial 7.
    void HoldDefaults(std::string_view rights, std::string_view mode = "3") {
        Hold({"[" + std::string(game_settings::Section) + "]", "sessionRights=" + std::string(rights),
              "sessionValue=4", "sessionMode=" + std::string(mode)});
    }
};

TEST_F(SessionDefaultsTest, OnlyTheHostReadsAndWritesThem) {
    HoldDefaults("10100101");
    // A marker: a host's read sets this member to 0, so a 9 that is still there shows that the
    // read changed nothing.
    Session().option9 = 9;
    // Single player comes first because the role is switched to client within the loop and not
    // switched back.
    for (const bool client : {false, true}) {
        SCOPED_TRACE(client ? "client" : "single player");
        if (client) {
            BeClient();
        }
        GetWorld().ReadSessionDefaults();
        // The reset row: only the basic right.
        EXPECT_EQ(DefaultRow(), "00000001");
        EXPECT_EQ(Options().sessionValue, 0u);
        EXPECT_EQ(Session().mode, 7);
        EXPECT_EQ(Session().option9, 9);
        // Compares the complete text of the file, so a changed value, an added key or a reordered
        // line would all be noticed.
        const std::string before = Settings().ToText();
        GetWorld().WriteSessionDefaults();
        EXPECT_EQ(Settings().ToText(), before);
    }
}

TEST_F(SessionDefaultsTest, HostReadsTheRightsValueAndMode) {
    BeHost();
    HoldDefaults("10100101");
    // Planted for the opposite result to the test above: here the read must reset it to 0.
    Session().option9 = 9;
    GetWorld().ReadSessionDefaults();
    EXPECT_EQ(DefaultRow(), "10100101");
    EXPECT_EQ(Options().sessionValue, 4u);
    EXPECT_EQ(Session().mode, 3);
    EXPECT_EQ(Session().option9, 0);
    EXPECT_EQ(CountReports(ReportKind::Assertion), 0);
}

TEST_F(SessionDefaultsTest, RightsOfAnotherLengthChangeNoPermission) {
    BeHost();
    // The lengths are 7, 9, 12 and 0 instead of the required 8. The longer texts would clear the
    // last digit of "00000001" if their first eight characters were applied. The value 4 still
    // arrives, so refused rights do not stop the remaining settings from being read.
    for (const char* rights : {"0000000", "000000000", "000000000000", ""}) {
        SCOPED_TRACE(rights);
        HoldDefaults(rights);
        GetWorld().ReadSessionDefaults();
        EXPECT_EQ(DefaultRow(), "00000001");
        EXPECT_EQ(Options().sessionValue, 4u);
    }
}

TEST_F(SessionDefaultsTest, ModeOtherThanOneThreeOrSevenIsRefused) {
    BeHost();
    // 259 is 256 + 3, so its low byte would be the valid mode 3. It must be refused, which means
    // the check has to see the number before it is cut to a byte.
    for (const char* mode : {"5", "0", "259", "-1"}) {
        SCOPED_TRACE(mode);
        // Cleared for each mode so that the count of one applies to this mode alone.
        reports_.clear();
        HoldDefaults("11111111", mode);
        GetWorld().ReadSessionDefaults();
        EXPECT_EQ(Session().mode, 7);
        EXPECT_EQ(CountReports(ReportKind::Assertion), 1);
    }
}

TEST_F(SessionDefaultsTest, HostWritesWhatItReads) {
    BeHost();
    for (std::int32_t kind = 0; kind < SessionSettings::PermissionCount; ++kind) {
        // (Granting the right to manage the session would grant every kind.)
        Session().SetPermission(-1, kind, kind % 3 == 1 ? 1 : 0, 0);
    }
    Session().SetSessionMode(1);
    GetWorld().options.sessionValue = 77;
    GetWorld().WriteSessionDefaults();
    EXPECT_EQ(Settings().ReadText(game_settings::Section, key::SessionRights, ""), "01001001");
    EXPECT_EQ(Settings().ReadInt(game_settings::Section, key::SessionValue, 0), 77);
    EXPECT_EQ(Settings().ReadInt(game_settings::Section, key::SessionMode, 0), 1);

    // Sets memory to something different from the file: all rights granted, mode 7 and value 0.
    // The read must then take rights away as well as grant them, because the zeros in the stored
    // text count too.
    Session().defaultPermissions.SetAll(1);
    Session().SetSessionMode(7);
    GetWorld().options.sessionValue = 0;
    GetWorld().ReadSessionDefaults();
    EXPECT_EQ(DefaultRow(), "01001001");
    EXPECT_EQ(Session().mode, 1);
    EXPECT_EQ(Options().sessionValue, 77u);
}

}  // namespace
}  // namespace wf::test
