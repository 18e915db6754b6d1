/*
 * Builds applications from settings given as text or as a real file, then checks the values they
 * start with and what they write back. The constructor already reads the start-up keys, so most
 * tests inspect the object straight after creating it; run-time keys need a world and a separate
 * ReadRuntimeSettings call. Several results, among them ScreenWidth, tickRate, boundedValue and
 * theApp, live outside the object, and a later application overwrites them, so they must be
 * checked before the next one is created. Many inputs use old key names such as alternateDrawing,
 * while checks on written files use the new ones such as acceleratedDrawing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "application_test_support.h"
#include "core/application.h"
#include "core/application_constants.h"
#include "core/application_threads.h"
#include "engine/diagnostics.h"
#include "platform/settings_file.h"
#include "platform/user_folders.h"
#include "support/text_files.h"

namespace wf {
namespace {

using test::HeadlessOptions;

// Joins with CRLF, so the tests that go through this helper also exercise that line end; LF and CR
// are covered by the tests that call JoinLines themselves.
std::string Settings(const std::vector<std::string>& lines) {
    return test::JoinLines(lines, test::LineEnd::CRLF, false);
}

// One row of the start-up table. Rows are filled by position, so the order of the fields must
// match the order of the values in the table.
struct StartupCase {
    const char* name;
    std::vector<std::string> lines;
    DisplayFacts display;
    // The message numbers expected from the start-up checks, in order; empty when the checks
    // should stay silent.
    std::vector<std::int32_t> messages;
    std::int32_t alternateDrawing;
    // The setting after the checks, which can differ from the file: alternateDrawing=1 on an 8-bit
    // desktop ends as 0.
    std::uint8_t fullScreen;
    std::uint8_t fullScreenForced;
    std::int32_t driverConfirmed;
};

// The checks depend on each other. A wrong driver together with 8-bit depth gives message 12
// alone, although the depth by itself would have given 11. Both messages appear only when the file
// asked for alternate drawing, while the low depth forces full screen with or without it.
TEST(ApplicationSettings, StartupChecks) {
    // The three desktops differ only in colour depth, so a different outcome between them comes
    // from the depth and not from the size.
    const DisplayFacts wide{1920, 1080, 32};
    const DisplayFacts lowDepth{1920, 1080, 8};
    const DisplayFacts sixteen{1920, 1080, 16};
    // The last row pins the edge of the width rule: a width of 1024 on a desktop 1024 wide already
    // forces full screen, so equal counts as too wide. The two alternateFullScreen rows share
    // their settings and differ in depth: 32 bits overrides fullScreen=0, 16 bits honours it.
    const StartupCase cases[] = {
        {"defaults", {"[Display]"}, wide, {}, 0, 1, 0, 1},
        {"windowed", {"[Display]", "fullScreen=0"}, wide, {}, 0, 0, 0, 1},
        {"low depth with alternate drawing: message 11, forced full screen",
         {"[Display]", "alternateDrawing=1", "fullScreen=0"},
         lowDepth,
         {11},
         0,
         1,
         1,
         1},
        {"low depth without alternate drawing: no message, forced full screen",
         {"[Display]", "fullScreen=0"},
         lowDepth,
         {},
         0,
         1,
         1,
         1},
        {"wrong driver with alternate drawing: message 12 and not 11",
         {"[Display]", "displayDriver=other", "alternateDrawing=1", "fullScreen=0"},
         lowDepth,
         {12},
         0,
         1,
         1,
         0},
        {"wrong driver without alternate drawing: no message, not confirmed",
         {"[Display]", "displayDriver=other", "fullScreen=0"},
         wide,
         {},
         0,
         0,
         0,
         0},
        {"alternate full screen off 16 bits forces full screen",
         {"[Display]", "alternateDrawing=1", "alternateFullScreen=1", "fullScreen=0"},
         wide,
         {},
         1,
         1,
         1,
         1},
        {"alternate full screen at 16 bits reads the setting",
         {"[Display]", "alternateDrawing=1", "alternateFullScreen=1", "fullScreen=0"},
         sixteen,
         {},
         1,
         0,
         0,
         1},
        {"a width as wide as the desktop forces full screen",
         {"[Display]", "fullScreen=0", "screenWidth=1024"},
         DisplayFacts{1024, 768, 32},
         {},
         0,
         1,
         1,
         1},
    };
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.name);
        Application app(HeadlessOptions(Settings(c.lines), c.display));
        EXPECT_EQ(app.GetStartupMessages(), c.messages);
        EXPECT_EQ(app.alternateDrawing, c.alternateDrawing);
        EXPECT_EQ(app.fullScreen, c.fullScreen);
        EXPECT_EQ(app.fullScreenForced, c.fullScreenForced);
        // The start value is the one settled after forcing, not the one in the file: with
        // fullScreen=0 on an 8-bit desktop both fields must be 1.
        EXPECT_EQ(app.fullScreenAtStart, c.fullScreen);
        EXPECT_EQ(app.driverConfirmed, c.driverConfirmed);
        // The global pointer must follow the newest application, since the loop creates a new one
        // for each row.
        EXPECT_EQ(theApp, &app);
    }
}

// Two applications live at once here. The globals are checked for the first one before the second
// is created, because its constructor replaces them.
TEST(ApplicationSettings, ModeWindowAndClamps) {
    Application app(HeadlessOptions(Settings({"[Display]", "screenWidth=800", "fullScreen=0", "[Program]",
                                              "boundedValue=1", "tickRate=0"}),
                                    DisplayFacts{1920, 1200, 32}));
    EXPECT_EQ(ScreenWidth, 800);
    EXPECT_EQ(app.frameWidth, 800);
    // The file gives no height; 600 follows from the chosen width of 800.
    EXPECT_EQ(app.frameHeight, 600);
    // Centred for the chosen mode.
    EXPECT_EQ(app.windowX, (1920 - 800) / 2);
    // With a desktop height of 1200 and a frame of 600 the window starts at 300, leaving equal
    // space above and below.
    EXPECT_EQ(app.windowY, (1200 - 600) / 2);
    // The 1 in the file is below the accepted range, and the default replaces it.
    EXPECT_EQ(boundedValue, app::BoundedValueDefault);
    // A rate of 0 is raised to the lowest rate, 1, rather than replaced by the default of 15.
    EXPECT_EQ(tickRate.load(), 1u);
    EXPECT_EQ(app.exitPromptStyle, 0x124u);
    EXPECT_EQ(app.exitPromptTextId, 20186u);
    EXPECT_EQ(app.doubleSizeUi, 0);
    EXPECT_EQ(app.loadingProgressScreen.GetLayout().hintBoxWidth, 560);

    // Width 1600 switches to the double-size interface, so the hint box grows from 560 to 1120.
    Application doubled(HeadlessOptions(
        Settings({"[Display]", "screenWidth=1600", "[Program]", "boundedValue=-1", "tickRate=500"})));
    EXPECT_EQ(doubled.doubleSizeUi, 1);
    EXPECT_EQ(doubled.doubleSizeActionBar, 1);
    EXPECT_EQ(doubled.loadingProgressScreen.GetLayout().hintBoxWidth, 1120);
    EXPECT_EQ(doubled.progressOverlay.GetLayout().hintBoxSize.x, 1138);
    // Compared unsigned: a negative value stays as read.
    EXPECT_EQ(boundedValue, 0xFFFFFFFFu);
    // The upper limit of the rate: 500 is cut to 100.
    EXPECT_EQ(tickRate.load(), 100u);
}

TEST(ApplicationSettings, RuntimeClamps) {
    // Inputs are strings because they are pasted into the settings lines; each is followed by the
    // value expected after reading.
    struct Case {
        std::string runtimeOption7;
        std::int32_t expected7;
        std::string tooltip;
        std::uint32_t expectedTooltip;
        std::string levelA;
        std::uint8_t expectedA;
        std::string volume;
        std::int32_t expectedVolume;
    };
    // Out-of-range values are not all handled alike. A volume goes to the nearest limit, so 101
    // becomes 100 and -1 becomes 0, while a display level falls back to 0, so 6 does not become 5.
    // For runtimeOption7 a negative value ends at the upper limit of 2048. The tooltip delay turns
    // 150 into 60 but keeps 99 and 2147483647.
    const Case cases[] = {
        {"5000", 2048, "150", 60, "6", 0, "101", 100},
        {"-1", 2048, "2147483647", 0x7FFFFFFFu, "5", 5, "-1", 0},
        {"2048", 2048, "99", 99, "-1", 0, "0", 0},
        {"100", 100, "0", 0, "0", 0, "100", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtimeOption7 + " " + c.tooltip);
        Application app(HeadlessOptions(
            Settings({"[Program]", "runtimeOption7=" + c.runtimeOption7, "runtimeOption1=1", "[Game]",
                      "tooltipDelay=" + c.tooltip, "[Display]", "displayLevelA=" + c.levelA,
                      "displayLevelB=41", "[Sound]", "musicVolume=" + c.volume})));
        // The tooltip delay and the music volume are stored in the world's options, so the world
        // has to exist before the run-time settings are read.
        app.world = std::make_unique<World>();
        app.ReadRuntimeSettings();
        EXPECT_EQ(app.runtimeOption7, c.expected7);
        EXPECT_EQ(app.world->options.tooltipDelay, c.expectedTooltip);
        EXPECT_EQ(app.displayLevelA, c.expectedA);
        EXPECT_EQ(app.displayLevelB, 0);
        EXPECT_EQ(app.world->options.musicVolume, c.expectedVolume);
        // The player must receive the limited volume, not the raw one from the file.
        EXPECT_EQ(app.musicPlayer.GetVolume(), c.expectedVolume);
        EXPECT_EQ(app.runtimeOption1, 1);
    }
}

// What each start-up key reads as when it is missing, empty, no number,
// negative or out of range.
TEST(ApplicationSettings, StartupValuesThatCannotBeUsedAsTheyStand) {
    struct Key {
        const char* section;
        const char* name;
        // Widens fields of different types to one signed type so a single table can compare them.
        // The lambdas capture nothing, which lets them convert to this plain function pointer;
        // those for global values ignore the application.
        std::int32_t (*read)(Application&);
    };
    const Key fullScreen{"Display", "fullScreen", [](Application& a) { return std::int32_t{a.fullScreen}; }};
    const Key width{"Display", "screenWidth", [](Application&) { return std::int32_t{ScreenWidth}; }};
    const Key rate{"Program", "tickRate",
                   [](Application&) { return static_cast<std::int32_t>(tickRate.load()); }};
    const Key optionA{"Program", "optionA", [](Application& a) { return a.optionA; }};
    const Key displayOption{"Display", "displayOption3",
                            [](Application& a) { return std::int32_t{a.displayDevice.options[3]}; }};
    const Key logOption{"Diagnostics", "debugLogOption",
                        [](Application&) { return std::int32_t{debugLogOption.load()}; }};
    const struct {
        // Refers to one of the keys declared above, which outlive the table.
        const Key& key;
        const char* value;  // null: the key is missing
        std::int32_t expected;
        // True when exactly one warning is expected. Text that is no number quietly gives the
        // default, whereas a number outside the range is reported. The rate -5 ends at 100 and not
        // at 1, because as an unsigned value it is 4294967291. Trailing letters are tolerated: 30x
        // reads as 30.
        bool reported;
    } cases[] = {
        {fullScreen, nullptr, 1, false},
        {fullScreen, "", 1, false},
        {fullScreen, "abc", 1, false},
        {fullScreen, "-5", 1, false},
        {fullScreen, "0", 0, false},
        {fullScreen, "7", 1, false},
        {width, nullptr, 640, false},
        {width, "", 640, false},
        {width, "abc", 640, false},
        {width, "-800", 640, true},
        {width, "1000", 640, true},
        {width, "1024", 1024, false},
        {rate, nullptr, 15, false},
        {rate, "", 15, false},
        {rate, "abc", 15, false},
        {rate, "-5", 100, true},
        {rate, "0", 1, true},
        {rate, "500", 100, true},
        {rate, "30x", 30, false},
        {optionA, nullptr, 1, false},
        {optionA, "abc", 1, false},
        {optionA, "-3", -3, false},
        {displayOption, nullptr, 0, false},
        {displayOption, "abc", 0, false},
        {displayOption, "9", 1, false},
        {logOption, "abc", 0, false},
        {logOption, "2", 2, false},
    };
    for (const auto& c : cases) {
        // A missing key has a null value, and building a string from null is undefined, so it is
        // named separately.
        SCOPED_TRACE(std::string(c.key.name) + "=" + (c.value != nullptr ? c.value : "(missing)"));
        std::vector<std::string> lines = {"[" + std::string(c.key.section) + "]"};
        if (c.value != nullptr) {
            lines.push_back(std::string(c.key.name) + "=" + c.value);
        }
        test::QuietReports quiet;
        // The count is a running total, so the test takes the difference. It must be read before
        // the application is created, because the constructor gives the warnings.
        const int warningsBefore = GetWarningCount();
        Application app(HeadlessOptions(Settings(lines)));
        EXPECT_EQ(c.key.read(app), c.expected);
        EXPECT_EQ(GetWarningCount() - warningsBefore, c.reported ? 1 : 0);
    }
}

TEST(ApplicationSettings, TheWrittenFileHoldsEveryStartupKey) {
    // The file starts with a single key, so the other keys found below must have been added by
    // WriteSettings.
    Application app(HeadlessOptions(Settings({"[Program]", "sessionLimitA=5"})));
    app.WriteSettings();
    platform::SettingsFile& written = app.GetSettingsFile();
    const std::pair<const char*, const char*> keys[] = {
        {"Display", "displayDriver"},
        {"Display", "doubleByteText"},
        {"Program", "sessionLimitA"},
        {"Program", "sessionLimitB"},
        {"Display", "displayDriverMatches"},
        {"Display", "acceleratedDrawing"},
        {"Display", "acceleratedFullScreen"},
        {"Display", "fullScreen"},
        {"Program", "reservedProgramValue"},
        {"Display", "screenWidth"},
        {"Display", "reservedDisplayFlag0"},
        {"Display", "reservedDisplayFlag1"},
        {"Display", "reservedDisplayFlag2"},
        {"Display", "reservedDisplayFlag3"},
        {"Display", "reservedDisplayFlag4"},
        {"Program", "listedDifficultyPercent"},
        {"Diagnostics", "debugConsole"},
        {"Diagnostics", "debugLog"},
        {"Diagnostics", "reservedDebugLogValue"},
        {"Program", "tickRate"},
        {"Program", "pathNodePoolSize"},
    };
    for (const auto& [section, key] : keys) {
        // Asks for presence instead of a value, since a read with a fallback could hide a key that
        // was not written.
        EXPECT_TRUE(written.HasKey(section, key)) << section << "/" << key;
    }
    // A key the file held keeps its value.
    EXPECT_EQ(written.ReadInt("Program", "sessionLimitA", 0), 5);
    EXPECT_EQ(written.ReadInt("Display", "fullScreen", -1), 1);
}

// The two modes write different keys: a windowed run stores its position and no colour depth, a
// full-screen run stores the depth and no position.
TEST(ApplicationSettings, WindowPositionOnlyWhileWindowed) {
    Application windowed(
        HeadlessOptions(Settings({"[Display]", "fullScreen=0", "windowX=12", "windowY=34"})));
    windowed.WriteSettings();
    platform::SettingsFile& a = windowed.GetSettingsFile();
    EXPECT_EQ(a.ReadInt("Display", "windowX", -1), 12);
    EXPECT_EQ(a.ReadInt("Display", "windowY", -1), 34);
    // The fallback text comes back only when the key is absent, which is what a windowed run must
    // leave.
    EXPECT_EQ(a.ReadText("Display", "colourDepth", "none"), "none");

    Application full(HeadlessOptions(Settings({"[Display]", "fullScreen=1"}), DisplayFacts{1920, 1080, 24}));
    full.WriteSettings();
    platform::SettingsFile& b = full.GetSettingsFile();
    // Here -1 is the fallback and means that no position was written.
    EXPECT_EQ(b.ReadInt("Display", "windowX", -1), -1);
    EXPECT_EQ(b.ReadText("Display", "colourDepth", "none"), "24");
    EXPECT_EQ(b.ReadInt("Program", "tickRate", 0), 15);
}

TEST(ApplicationSettings, SingleSettingWriters) {
    Application app(HeadlessOptions(Settings({"[Display]", "fullScreen=0"})));
    // The argument decides whether the new state is stored. This call goes to full screen and
    // writes 1; the next one returns to a window but leaves the stored 1 alone.
    EXPECT_EQ(app.ToggleFullScreen(true), 1);
    EXPECT_EQ(app.GetSettingsFile().ReadInt("Display", "fullScreen", -1), 1);
    // The fallback of -999 makes a missing key show up as a mismatch with the window's position.
    EXPECT_EQ(app.GetSettingsFile().ReadInt("Display", "windowX", -999), app.windowX);
    EXPECT_EQ(app.ToggleFullScreen(false), 0);
    EXPECT_EQ(app.GetSettingsFile().ReadInt("Display", "fullScreen", -1), 1);

    // One call must reach three places: the device's option, its changed mark and the settings
    // file, where the key carries the new name.
    app.SetDisplayOption(3, 1, 1);
    EXPECT_EQ(app.displayDevice.options[3], 1);
    EXPECT_EQ(app.displayDevice.optionChanged, 1);
    EXPECT_EQ(app.GetSettingsFile().ReadInt("Display", "reservedDisplayFlag3", 0), 1);
    {
        test::QuietReports quiet;
        // The flag keys run from 0 to 4, so 5 names no flag. The call only has to return; reports
        // are kept quiet around it.
        app.SetDisplayOption(5, 1, 1);
    }
    // The three known depths are written as numbers and a depth such as 8 becomes the word other.
    for (const auto& [bits, text] :
         std::vector<std::pair<int, std::string>>{{16, "16"}, {24, "24"}, {32, "32"}, {8, "other"}}) {
        app.WriteColourDepth(bits);
        EXPECT_EQ(app.GetSettingsFile().ReadText("Display", "colourDepth", ""), text);
    }
}

TEST(ApplicationSettings, OnDemandReads) {
    Application pairOn(
        HeadlessOptions(Settings({"[Program]", "settingPairFlag=1", "settingPairValue=7", "settingA=3"})));
    // The pair's value counts only when its flag is exactly 1. With the flag at 2, below, the same
    // value 7 is ignored and the answer is 0.
    EXPECT_EQ(pairOn.ReadSettingPair(), 7);
    EXPECT_EQ(pairOn.ReadSettingA(), 3);
    Application pairOff(HeadlessOptions(Settings({"[Program]", "settingPairFlag=2", "settingPairValue=7"})));
    EXPECT_EQ(pairOff.ReadSettingPair(), 0);
    // The key is absent from this file, so the read gives 0.
    EXPECT_EQ(pairOff.ReadSettingA(), 0);
}

TEST(ApplicationSettings, EmptyAndLineEndsOfTheFile) {
    // The width differs from the default of 640, so a line end that failed to separate the section
    // from its key would show.
    for (const test::LineEnd end : {test::LineEnd::LF, test::LineEnd::CR, test::LineEnd::CRLF}) {
        Application app(HeadlessOptions(test::JoinLines({"[Display]", "screenWidth=1024"}, end, false)));
        EXPECT_EQ(ScreenWidth, 1024);
    }
    Application empty(HeadlessOptions(""));
    // The loop left 1024 in the global, so this also proves that an empty file resets it to the
    // default.
    EXPECT_EQ(ScreenWidth, 640);
    EXPECT_EQ(empty.displayDriver, app::DefaultDisplayDriver);
}

}  // namespace
}  // namespace wf

namespace wf {
namespace {

// The settings file in the user's configuration folder (a temporary one in
// the tests): whatever it holds, the application starts with sound values
// and writes its last settings back on the way out.
TEST(ApplicationSettings, UsersSettingsFile) {
    struct Case {
        const char* name;
        // Tells a missing file from an empty one, as both rows have empty contents.
        bool present;
        std::string contents;
        std::uint16_t screenWidth;
        std::uint32_t tickRate;
        std::uint8_t fullScreen;
    };
    static const char RawBytes[] = "\xFF\xFE\0[Display\n=\r\nscreenWidth\0=800\n\x01\x02";
    // The length is given because the text contains zero bytes: built from the pointer alone, the
    // string would end after two bytes. Subtracting one drops just the terminator.
    const std::string hostileBytes(RawBytes, sizeof RawBytes - 1);
    // The CRLF row also checks that names match in any letter case and with spaces around the
    // equals sign. In the last row the oversized width falls back to 640, and the rate stays at
    // 100, from -5, although a later tickRate=0 follows an unclosed section line.
    const Case cases[] = {
        {"missing", false, "", 640, 15, 1},
        {"empty", true, "", 640, 15, 1},
        {"LF", true,
         test::JoinLines({"[Display]", "screenWidth=800", "fullScreen=0", "[Program]", "tickRate=30"},
                         test::LineEnd::LF, false),
         800, 30, 0},
        {"CRLF", true,
         test::JoinLines({"[display]", "SCREENWIDTH = 1024", "fullScreen=0", "[program]", "tickRate=30"},
                         test::LineEnd::CRLF, true),
         1024, 30, 0},
        {"CR", true,
         test::JoinLines({"[Display]", "screenWidth=800", "[Program]", "tickRate=0"}, test::LineEnd::CR,
                         false),
         800, 1, 1},
        {"hostile bytes", true, hostileBytes, 640, 15, 1},
        {"hostile values", true,
         test::JoinLines({"[Display]", "screenWidth=99999999999999999999", "fullScreen=yes please",
                          "displayDriver=" + std::string(100000, 'x'), "[Program]", "tickRate=-5", "[Program",
                          "tickRate=0"},
                         test::LineEnd::LF, false),
         640, 100, 1},
    };
    const std::filesystem::path file =
        platform::GetUserFolder(platform::UserFolder::Config) / std::string(app::SettingsFileName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row's application wrote this file on its way out, so it is removed first;
        // removing a file that does not exist is no error.
        std::filesystem::remove(file);
        if (c.present) {
            ASSERT_TRUE(test::WriteFile(file, c.contents));
        }
        {
            test::QuietReports quiet;
            ApplicationOptions options = HeadlessOptions();
            // Makes the application use the file in the user's folder instead of settings held in
            // memory.
            options.userSettings = true;
            // Lives in an inner block because its destructor writes the last settings; the file is
            // opened again only after that.
            Application app(options);
            EXPECT_EQ(ScreenWidth, c.screenWidth);
            EXPECT_EQ(tickRate.load(), c.tickRate);
            EXPECT_EQ(app.fullScreen, c.fullScreen);
            // The last row supplies a driver name of 100000 characters, which must be cut to at
            // most 128.
            EXPECT_LE(app.displayDriver.size(), 128u);
        }
        // The last settings are written back, beside everything the file held.
        platform::SettingsFile written(file);
        // Skips the row with zero bytes. The missing row has empty contents and is checked, which
        // proves that the file gets created.
        if (c.contents.find('\0') == std::string::npos) {
            EXPECT_EQ(written.ReadInt(app::DiagnosticsSection, app::key::DebugConsoleEnabled, -1), 0);
            EXPECT_EQ(written.ReadText(app::ProgramSection, app::LastExitKey, ""), app::LastExitText);
        }
        // Only widths other than the default show that the user's own value survived the writing.
        if (c.screenWidth != 640) {
            EXPECT_EQ(written.ReadInt(app::DisplaySection, app::key::ScreenWidth, 0), c.screenWidth);
        }
    }
    // Leaves the shared folder without a settings file for the tests that follow.
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace wf
