#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/world_option_keys.h"
#include "core/world_test_fixture.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

namespace key = game_settings::key;

class WorldOptionsTest : public WorldFixture {
protected:
    platform::SettingsFile& Settings() { return App().GetSettingsFile(); }
    // The settings file holds these lines (with the given line ends, no
    // final line break).
    void Hold(const std::vector<std::string>& lines, LineEnd lineEnd = LineEnd::LF) {
        ASSERT_TRUE(Settings().LoadFromText(JoinLines(lines, lineEnd, false)));
    }
    void HoldOption(std::string_view name, std::string_view value) {
        Hold({"[" + std::string(game_settings::Section) + "]", std::string(name) + "=" + std::string(value)});
    }
    const GameOptions& Options() { return GetWorld().options; }
};

TEST_F(WorldOptionsTest, MissingSettingsGiveTheDefaults) {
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
    EXPECT_EQ(GetWorld().difficultyModifier, -25);
    EXPECT_EQ(GetWorld().sessionDifficultyModifier, -25);
    EXPECT_EQ(o.tooltipSoundOption, 1u);
    EXPECT_EQ(App().sessionMessageHandler.syncTimeoutSeconds,
              SessionMessageHandler::DefaultSyncTimeoutSeconds);
}

TEST_F(WorldOptionsTest, StoredValuesAreCutAndOutOfRangeValuesReplaced) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.stored);
        HoldOption(c.name, c.stored);
        GetWorld().ReadOptions();
        EXPECT_EQ(c.read(GetWorld()), c.expected);
    }
    EXPECT_EQ(reports_.size(), 0u) << "replacements are not reported";
}

TEST_F(WorldOptionsTest, OptionSixteenIsTheOrOfTwoSettings) {
    Hold({"[" + std::string(game_settings::Section) + "]", "option16=5",
          "[" + std::string(game_settings::Option16SecondSection) + "]", "option16=9"},
         LineEnd::CRLF);
    GetWorld().ReadOptions();
    EXPECT_EQ(Options().option16, 13u);
}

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

TEST_F(WorldOptionsTest, AlternateDrawingForcesTheBuiltInVisualOptionAndKeepsItUnwritten) {
    HoldOption(key::BuiltInVisualOption, "0");
    App().alternateDrawing = 1;
    GetWorld().ReadOptions();
    EXPECT_EQ(Options().builtInVisualOption, 1u);
    GetWorld().WriteOptions();
    EXPECT_EQ(Settings().ReadInt(game_settings::Section, key::BuiltInVisualOption, -7), 0);
    App().alternateDrawing = 0;
    GetWorld().ReadOptions();
    EXPECT_EQ(Options().builtInVisualOption, 0u);
}

TEST_F(WorldOptionsTest, WriteOptionsWritesTheMarkedOptionsInItsOrder) {
    const std::vector<std::string> order = {"option24",
                                            "limitValue",
                                            "areaValueNormal",
                                            "option26",
                                            "option27",
                                            "option28",
                                            "option29",
                                            "option30",
                                            "areaValueAlternate",
                                            "option32",
                                            "option33",
                                            "feedbackMask",
                                            "option35",
                                            "weatherEnabled",
                                            "objectRangeOption",
                                            "option38",
                                            "highlightFlags",
                                            "option40",
                                            "difficulty",
                                            "actionBarOption",
                                            "worldQueryOption",
                                            "restOption",
                                            "pathCostOption",
                                            "option44",
                                            "builtInVisualOption",
                                            "option08",
                                            "areaAnimationsOff",
                                            "tooltipSoundOption",
                                            "visualSpeedPercent",
                                            "showOverheadTexts",
                                            "particleDensity"};
    GetWorld().options.limitEnabled = 1;
    GetWorld().WriteOptions();
    EXPECT_EQ(Settings().ReadKeys(game_settings::Section), order);

    // A client of a session keeps the host's limit out of its file.
    std::vector<std::string> withoutLimit = order;
    withoutLimit.erase(withoutLimit.begin() + 1);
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
    GetWorld().options.limitEnabled = 0;
    GetWorld().WriteOptions();
    EXPECT_EQ(Settings().ReadKeys(game_settings::Section), withoutLimit);
}

TEST_F(WorldOptionsTest, WrittenOptionsReadBack) {
    GameOptions& o = GetWorld().options;
    o.particleDensity = 40;
    o.visualSpeedPercent = 30;
    o.difficulty = 4;
    o.feedbackMask = 0x80000001;
    o.restOption = 3;
    o.limitEnabled = 1;
    o.limitValue = 12;
    GetWorld().WriteOptions();
    // limitEnabled is not written: the file's own setting turns the limit on.
    Settings().WriteInt(game_settings::Section, key::LimitEnabled, 1);
    GetWorld().options = GameOptions();
    GetWorld().ReadOptions();
    EXPECT_EQ(o.particleDensity, 40);
    EXPECT_EQ(o.visualSpeedPercent, 30);
    EXPECT_EQ(o.difficulty, 4);
    EXPECT_EQ(GetWorld().difficultyModifier, 50);
    EXPECT_EQ(o.feedbackMask, 0x80000001u);
    EXPECT_EQ(o.restOption, 3u);
    EXPECT_EQ(o.limitValue, 12u);
}

TEST_F(WorldOptionsTest, SessionHandlerKeepsItsTimeoutInRange) {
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
        Hold({"[Session]", std::string("syncTimeoutSeconds=") + c.stored});
        GetWorld().ReadOptions();
        EXPECT_EQ(App().sessionMessageHandler.syncTimeoutSeconds, c.expected);
    }
}

// ---- Key bindings.

TEST_F(WorldOptionsTest, ParseKeyBindingEdgeCases) {
    struct Case {
        const char* value;
        std::uint8_t code;
        std::uint8_t modifier;
    };
    const std::vector<Case> cases = {
        {"q", 'Q', 0},      {"Q", 'Q', 0},       {"qwerty", 'Q', 0}, {"", 0, 0},      {"5", '5', 0},
        {"Ctrl+q", 'Q', 1}, {"Ctrl-x", 'X', 1},  {"CTRL+7", '7', 1}, {"Ctrl+", 0, 0},  // a modifier without a
                                                                                       // key binds nothing
        {"ctrl+q", 'C', 0},                       // the modifier texts are matched exactly
        {"Ctrl", 'C', 0},   {"xCtrl+q", 'X', 0},  // the text must begin the value
        {"!", '1', 0},      {")", '0', 0},       {"+", '=', 0},      {"_", '-', 0},   {"Ctrl+@", '2', 1},
        {"~", '~', 0},      {"\xE9", 0xE9, 0},
    };
    World& world = GetWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        world.keyCodes[200] = 'Z';
        world.keyModifiers[200] = 1;
        world.ParseKeyBinding(c.value, 200);
        EXPECT_EQ(world.keyCodes[200], c.code);
        EXPECT_EQ(world.keyModifiers[200], c.modifier);
    }
    world.ParseKeyBinding("a", KeyBindingCount);
    EXPECT_EQ(CountReports(ReportKind::Assertion), 1);
}

TEST_F(WorldOptionsTest, ReadKeyBindingsReadsEachGroupFromItsSection) {
    const auto section = [](std::size_t group) {
        return "[" + std::string(game_settings::KeyGroupSections[group]) + "]";
    };
    for (const LineEnd lineEnd : AllLineEnds) {
        SCOPED_TRACE(LineEndName(lineEnd));
        Hold({section(0), "key1=a", "key9=Ctrl+b",  // bindings 0 and 8
              section(1), "key1=c",                 // 9
              section(2), "key9=d",                 // 31
              section(3), "key15=e",                // 46
              section(4), "key047=f", "key156=g",   // 47 and 156
              "key157=h",                           // group 6's name in group 5's section
              section(5), "key157=i", "key340=j", "key046=k"},
             lineEnd);
        World& world = GetWorld();
        world.keyCodes.fill('?');
        world.keyModifiers.fill(1);
        world.ReadKeyBindings();
        std::vector<std::pair<std::size_t, char>> bound;
        for (std::size_t i = 0; i < world.keyCodes.size(); ++i) {
            if (world.keyCodes[i] != 0) {
                bound.emplace_back(i, static_cast<char>(world.keyCodes[i]));
            }
        }
        const std::vector<std::pair<std::size_t, char>> expected = {{0, 'A'},   {8, 'B'},   {9, 'C'},
                                                                    {31, 'D'},  {46, 'E'},  {47, 'F'},
                                                                    {156, 'G'}, {157, 'I'}, {340, 'J'}};
        EXPECT_EQ(bound, expected);
        std::size_t modifiers = 0;
        for (const std::uint8_t modifier : world.keyModifiers) {
            modifiers += modifier;
        }
        EXPECT_EQ(modifiers, 1u);
        EXPECT_EQ(world.keyModifiers[8], 1);
    }
}

TEST_F(WorldOptionsTest, EmptySettingsLeaveEveryBindingUnset) {
    World& world = GetWorld();
    world.keyCodes.fill('?');
    world.ReadKeyBindings();
    for (const std::uint8_t code : world.keyCodes) {
        ASSERT_EQ(code, 0);
    }
}

// ---- Session defaults.

class SessionDefaultsTest : public WorldOptionsTest {
protected:
    SessionSettings& Session() { return GetWorld().sessionSettings; }
    std::string DefaultRow() {
        std::string row;
        for (std::int32_t kind = 0; kind < SessionSettings::PermissionCount; ++kind) {
            row += static_cast<char>('0' + Session().GetPermission(-1, kind));
        }
        return row;
    }
    void HoldDefaults(std::string_view rights, std::string_view mode = "3") {
        Hold({"[" + std::string(game_settings::Section) + "]", "sessionRights=" + std::string(rights),
              "sessionValue=4", "sessionMode=" + std::string(mode)});
    }
};

TEST_F(SessionDefaultsTest, OnlyTheHostReadsAndWritesThem) {
    HoldDefaults("10100101");
    Session().secondModeCode = 9;
    for (const bool client : {false, true}) {
        SCOPED_TRACE(client ? "client" : "single player");
        if (client) {
            BeClient();
        }
        GetWorld().ReadSessionDefaults();
        EXPECT_EQ(DefaultRow(), "11111111");
        EXPECT_EQ(Options().sessionValue, 0u);
        EXPECT_EQ(Session().mode, 7);
        EXPECT_EQ(Session().secondModeCode, 9);
        const std::string before = Settings().ToText();
        GetWorld().WriteSessionDefaults();
        EXPECT_EQ(Settings().ToText(), before);
    }
}

TEST_F(SessionDefaultsTest, HostReadsTheRightsValueAndMode) {
    BeHost();
    HoldDefaults("10100101");
    Session().secondModeCode = 9;
    GetWorld().ReadSessionDefaults();
    EXPECT_EQ(DefaultRow(), "10100101");
    EXPECT_EQ(Options().sessionValue, 4u);
    EXPECT_EQ(Session().mode, 3);
    EXPECT_EQ(Session().secondModeCode, 0);
    EXPECT_EQ(CountReports(ReportKind::Assertion), 0);
}

TEST_F(SessionDefaultsTest, RightsOfAnotherLengthChangeNoPermission) {
    BeHost();
    for (const char* rights : {"0000000", "000000000", "000000000000", ""}) {
        SCOPED_TRACE(rights);
        HoldDefaults(rights);
        GetWorld().ReadSessionDefaults();
        EXPECT_EQ(DefaultRow(), "11111111");
        EXPECT_EQ(Options().sessionValue, 4u);
    }
}

TEST_F(SessionDefaultsTest, ModeOtherThanOneThreeOrSevenIsRefused) {
    BeHost();
    for (const char* mode : {"5", "0", "259", "-1"}) {
        SCOPED_TRACE(mode);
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
        Session().SetPermission(-1, kind, kind % 3 == 0 ? 1 : 0, 0);
    }
    Session().SetModeCode(1);
    GetWorld().options.sessionValue = 77;
    GetWorld().WriteSessionDefaults();
    EXPECT_EQ(Settings().ReadText(game_settings::Section, key::SessionRights, ""), "10010010");
    EXPECT_EQ(Settings().ReadInt(game_settings::Section, key::SessionValue, 0), 77);
    EXPECT_EQ(Settings().ReadInt(game_settings::Section, key::SessionMode, 0), 1);

    Session().defaultPermissions.SetAll(1);
    Session().SetModeCode(7);
    GetWorld().options.sessionValue = 0;
    GetWorld().ReadSessionDefaults();
    EXPECT_EQ(DefaultRow(), "10010010");
    EXPECT_EQ(Session().mode, 1);
    EXPECT_EQ(Options().sessionValue, 77u);
}

}  // namespace
}  // namespace wf::test
