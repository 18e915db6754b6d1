// The settings file as a user reads it: keys that say what they set, each
// with its comment line, old names read once, every clamp told of, and a
// file that is no text set aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "application_test_support.h"
#include "core/application.h"
#include "core/application_constants.h"
#include "core/setting_descriptions.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/network_session_transport.h"
#include "platform/settings_file.h"
#include "platform/user_folders.h"
#include "support/text_files.h"

namespace wf {
namespace {

using test::HeadlessOptions;

std::string Settings(const std::vector<std::string>& lines) {
    return test::JoinLines(lines, test::LineEnd::LF, false);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

// The warnings given while it lives.
class CollectedWarnings {
public:
    CollectedWarnings() {
        previous_ = SetReportHook([this](const Report& report) {
            if (report.kind == ReportKind::Warning) {
                messages.push_back(report.message);
            }
        });
    }
    ~CollectedWarnings() { SetReportHook(previous_); }
    std::size_t CountContaining(std::string_view text) const {
        std::size_t count = 0;
        for (const std::string& message : messages) {
            count += message.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    std::vector<std::string> messages;

private:
    ReportHook previous_;
    test::QuietReports quiet_;
};

// Everything the program writes: the start-up and run-time settings, the
// game options and the last lines of the destructor.
void WriteEverything(Application& app) {
    app.world = std::make_unique<World>();
    app.ReadRuntimeSettings();
    app.world->ReadOptions();
    app.WriteSettings();
    app.world->WriteOptions();
}

TEST(ApplicationSettingsKeys, OldKeysKeepTheirValuesUnderTheNewNames) {
    const struct {
        const char* section;
        const char* oldKey;
        const char* newKey;
        const char* value;
    } cases[] = {
        {"Display", "driverConfirmed", "displayDriverMatches", "0"},
        {"Display", "alternateDrawing", "acceleratedDrawing", "1"},
        {"Display", "alternateFullScreen", "acceleratedFullScreen", "1"},
        {"Display", "displayLevelA", "gammaCorrection", "3"},
        {"Display", "displayLevelB", "brightnessCorrection", "20"},
        {"Display", "displayOption0", "reservedDisplayFlag0", "1"},
        {"Display", "displayOption1", "reservedDisplayFlag1", "1"},
        {"Display", "displayOption2", "reservedDisplayFlag2", "1"},
        {"Display", "displayOption3", "reservedDisplayFlag3", "1"},
        {"Display", "displayOption4", "reservedDisplayFlag4", "1"},
        {"Program", "optionA", "sessionLimitA", "3"},
        {"Program", "optionB", "sessionLimitB", "2"},
        {"Program", "optionC", "listedDifficultyPercent", "50"},
        {"Program", "boundedValue", "reservedProgramValue", "9"},
        {"Program", "resourceModeFlag", "reservedResourceMode", "1"},
        {"Program", "runtimeOption3", "reservedRuntimeFlag", "1"},
        {"Game", "optionD", "reservedGameValue", "7"},
        {"Sound", "volume1", "effectsVolume", "10"},
        {"Sound", "volume3", "voiceVolume", "30"},
        {"Sound", "volume4", "ambientVolume", "40"},
        {"Sound", "volume5", "reservedVolume", "50"},
        {"Diagnostics", "debugLogOption", "reservedDebugLogValue", "2"},
    };
    EXPECT_EQ(std::size(cases), RenamedSettingKeys().size()) << "every rename is in the table";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.oldKey) + " -> " + c.newKey);
        test::QuietReports quiet;
        Application app(HeadlessOptions(
            Settings({"[" + std::string(c.section) + "]", std::string(c.oldKey) + "=" + c.value})));
        WriteEverything(app);
        const platform::SettingsFile& written = app.GetSettingsFile();
        EXPECT_EQ(written.ReadText(c.section, c.newKey, "(missing)"), c.value);
        EXPECT_FALSE(written.HasKey(c.section, c.oldKey)) << written.ToText();
    }
    // Both names in the file: the new one's value stands and the old line goes.
    Application both(HeadlessOptions(
        Settings({"[Sound]", "; volume3: a comment of ours", "volume3=30", "voiceVolume=70"})));
    WriteEverything(both);
    EXPECT_EQ(both.world->options.volume3, 70);
    const std::string text = both.GetSettingsFile().ToText();
    EXPECT_EQ(text.find("volume3"), std::string::npos) << text;
}

// What a user sees: none of the old names, and a comment line of ours right
// above every key.
TEST(ApplicationSettingsKeys, TheWrittenFileHasNoOldNameAndACommentAboveEveryKey) {
    test::QuietReports quiet;
    Application app(HeadlessOptions(Settings({"[Display]", "fullScreen=0", "[Program]", "tickRate=20"})));
    WriteEverything(app);
    app.MarkMovieSeen("INTRO");
    const std::string text = app.GetSettingsFile().ToText();
    for (const RenamedSettingKey& rename : RenamedSettingKeys()) {
        EXPECT_EQ(text.find(std::string(rename.oldKey) + "="), std::string::npos) << rename.oldKey;
    }
    const std::vector<std::string> lines = SplitLines(text);
    std::size_t keyLines = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '[' || equals == std::string::npos) {
            continue;
        }
        ++keyLines;
        const std::string key = line.substr(0, equals);
        ASSERT_GT(i, 0u);
        EXPECT_TRUE(lines[i - 1].starts_with("; " + key + ": ")) << "no comment above " << key;
        // The comment tells the default (or says the program sets the key).
        EXPECT_TRUE(lines[i - 1].find("default") != std::string::npos ||
                    lines[i - 1].find("set by the program") != std::string::npos)
            << lines[i - 1];
    }
    EXPECT_GT(keyLines, 60u);
    // The session limits the README names stand in the file.
    for (const char* key : {"sessionHelloSeconds", "sessionUnackedBytes", "sessionMaxPacketBytes",
                            "sessionPeerTimeoutSeconds"}) {
        EXPECT_TRUE(app.GetSettingsFile().HasKey("Session", key)) << key;
    }
    EXPECT_EQ(app.GetSettingsFile().ReadInt("Session", "sessionHelloSeconds", 0), 5);
    // Written twice, the file is the same: each comment is replaced, not added.
    app.WriteSettings();
    app.world->WriteOptions();
    EXPECT_EQ(app.GetSettingsFile().ToText(), text);
}

// Every value the program does not use as it stands is told of in one line
// naming the key, the value read and the value used.
TEST(ApplicationSettingsKeys, EveryClampWarnsWithKeyValueReadAndValueUsed) {
    const struct {
        const char* section;
        const char* key;
        const char* value;
        const char* used;
    } cases[] = {
        // A negative volume is silence, not full volume.
        {"Sound", "musicVolume", "-5", "0"},
        {"Sound", "effectsVolume", "150", "100"},
        {"Sound", "voiceVolume", "-1", "0"},
        {"Game", "tooltipDelay", "150", "60"},
        {"Display", "gammaCorrection", "6", "0"},
        {"Display", "brightnessCorrection", "41", "0"},
        {"Program", "runtimeOption7", "5000", "2048"},
        {"Program", "reservedProgramValue", "1", "4"},
        {"Program", "tickRate", "0", "1"},
        {"Display", "screenWidth", "1000", "640"},
        {"Game Options", "difficulty", "9", "2"},
        {"Game Options", "areaValueNormal", "99", "36"},
        {"Game Options", "visualSpeedPercent", "24", "100"},
        {"Game Options", "objectRangeOption", "5", "1"},
        {"Game Options", "option28", "0", "20"},
        {"Game Options", "pathSearchLevel", "12", "9"},
        {"Session", "sessionHelloSeconds", "0", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        CollectedWarnings warnings;
        Application app(HeadlessOptions(
            Settings({"[" + std::string(c.section) + "]", std::string(c.key) + "=" + c.value})));
        app.world = std::make_unique<World>();
        app.ReadRuntimeSettings();
        app.world->ReadOptions();
        static_cast<void>(NetworkSessionLimits::FromSettings(app.GetSettingsFile()));
        const std::string expected = std::string(c.key) + "=" + c.value;
        EXPECT_EQ(warnings.CountContaining(expected), 1u) << testing::PrintToString(warnings.messages);
        EXPECT_EQ(warnings.CountContaining(std::string(c.used) + " "), warnings.CountContaining(expected))
            << testing::PrintToString(warnings.messages);
    }
    // The value used is the one the program goes on with.
    test::QuietReports quiet;
    Application app(HeadlessOptions(Settings({"[Sound]", "musicVolume=-5"})));
    app.world = std::make_unique<World>();
    app.ReadRuntimeSettings();
    EXPECT_EQ(app.world->options.musicVolume, 0);
    EXPECT_EQ(app.musicPlayer.GetVolume(), 0);
}

// A file of binary garbage is not a settings file to append to: it is kept
// beside a fresh one as ".bad", and the user is told.
TEST(ApplicationSettingsKeys, ASettingsFileThatIsNoTextIsKeptAsBadAndAFreshOneWritten) {
    const std::filesystem::path file =
        platform::GetUserFolder(platform::UserFolder::Config) / std::string(app::SettingsFileName);
    std::filesystem::path bad = file;
    bad += ".bad";
    std::string garbage;
    for (int i = 0; i < 600; ++i) {
        garbage += static_cast<char>((i * 37) & 0xFF);
    }
    std::filesystem::remove(bad);
    ASSERT_TRUE(test::WriteFile(file, garbage));
    {
        CollectedWarnings warnings;
        ApplicationOptions options = HeadlessOptions();
        options.userSettings = true;
        Application app(options);
        EXPECT_EQ(warnings.CountContaining(bad.string()), 1u) << testing::PrintToString(warnings.messages);
        app.WriteSettings();
    }
    EXPECT_EQ(test::ReadFile(bad), garbage);
    const std::string fresh = test::ReadFile(file);
    EXPECT_EQ(fresh.find('\0'), std::string::npos);
    EXPECT_EQ(fresh.find(garbage.substr(1, 40)), std::string::npos);
    platform::SettingsFile reread(file);
    EXPECT_TRUE(reread.SetAsidePath().empty());
    EXPECT_EQ(reread.ReadInt("Program", "tickRate", 0), 15);
    std::filesystem::remove(file);
    std::filesystem::remove(bad);
}

}  // namespace
}  // namespace wf
