// The options screen driven through its buttons and its entry: each change
// reaches what the game reads and the settings file's key, values outside a
// setting's range or no number at all are refused in words, and the
// screen keeps the companion program's launch.
#include "screens/options_screen.h"

#include <string>
#include <vector>

#include "core/application_constants.h"
#include "core/application_threads.h"
#include "core/world.h"
#include "core/world_option_keys.h"
#include "screen_test_support.h"
#include "screens/game_screen.h"
#include "ui/button_control.h"
#include "ui/label_control.h"

namespace wf::test {
namespace {

class OptionsScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        screen = dynamic_cast<OptionsScreen*>(app.launcherScreen.get());
        ASSERT_NE(screen, nullptr) << "slot 11 is the options screen";
        // The tick rate does not belong to app, so a new application would not reset it. Without
        // the saved value, a game speed typed in one test would carry over into the next.
        savedTickRate = tickRate.load();
        app.activeScreen = app.gameScreen.get();
        // Called by hand because assigning activeScreen does not go through a switch. The switch
        // to the options screen then notes the game screen as its way back, and the pass below
        // runs the work that this queued.
        app.gameScreen->OnActivate();
        app.gameScreen->SwitchTo(*screen);
        RunTickThreadPass();
    }
    void TearDown() override {
        tickRate.store(savedTickRate);
        app.isMultiplayer.store(0);
        ScreensTest::TearDown();
    }

    // Runs passes until no screen job is left, because a job may queue another. The request is set
    // again before each pass so that the pass does not depend on the tick rate, which some tests
    // change. The ASSERT is why this returns nothing: the macro needs a void function.
    void RunTickThreadPass() {
        while (app.CountScreenJobs() != 0) {
            app.tickNowRequested.store(1);
            ASSERT_TRUE(app.RunTickPass());
        }
    }

    // Presses a button as a player would, at the centre of its rectangle: edges at 100 and 180
    // give 140. Going through the screen's mouse handling also proves that the button can be
    // reached there. The change itself is made by the jobs run at the end, so checks are valid as
    // soon as this returns.
    void Press(std::uint32_t controlId) {
        auto* button =
            FindLayoutControl<ButtonControl>(screen->GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
        ASSERT_NE(button, nullptr) << controlId;
        const platform::Rect rect = button->GetScreenRect();
        const std::int32_t px = (rect.left + rect.right) / 2;
        const std::int32_t py = (rect.top + rect.bottom) / 2;
        ASSERT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(screen));
        // A click takes both halves, the button going down and coming up at the same point.
        screen->OnMouseButton(1, true, px, py, 1);
        screen->OnMouseButton(1, false, px, py, 1);
        RunTickThreadPass();
    }

    // The position in the table is also the offset of the row's controls: the row at index 2 has
    // its typed-value button at FirstTypedControlId + 2. The setting has to be in the table, as
    // the fallback of 0 is also the index of the first row.
    static std::uint32_t RowIndex(OptionSetting setting) {
        for (std::size_t index = 0; index < OptionsScreen::Rows().size(); ++index) {
            if (OptionsScreen::Rows()[index].setting == setting) {
                return static_cast<std::uint32_t>(index);
            }
        }
        return 0;
    }

    // The text has to be in place before the press, because the row's button takes whatever is in
    // the entry at that moment.
    void Type(OptionSetting setting, const std::string& text) {
        screen->SetTypedText(text);
        Press(OptionsScreen::FirstTypedControlId + RowIndex(setting));
    }

    // Joins the label's lines with blanks, so a text that was wrapped can still be searched, apart
    // from a break inside a word. A missing label gives an empty string, which then fails the
    // search in the test instead of crashing it.
    std::string RowLabel(OptionSetting setting) {
        auto* label = FindLayoutControl<LabelControl>(screen->GetPanelSet(), PanelledScreen::OwnPanelId,
                                                      OptionsScreen::FirstValueLabelId + RowIndex(setting));
        std::string text;
        for (const std::string& line : label != nullptr ? label->lines : std::vector<std::string>{}) {
            text += (text.empty() ? "" : " ") + line;
        }
        return text;
    }

    // The default is a number that none of the tests types, so a key that is not in the file
    // cannot be mistaken for a stored value.
    std::int32_t Stored(OptionSetting setting) {
        const OptionRow& row = OptionsScreen::RowOf(setting);
        return app.GetSettingsFile().ReadInt(row.section, row.key, -12345);
    }

    OptionsScreen* screen = nullptr;
    std::uint32_t savedTickRate = 0;
};

TEST_F(OptionsScreenTest, ATypedValueIsTakenWithinItsRangeAndRefusedOutside) {
    struct Case {
        const char* what;
        OptionSetting setting;
        const char* typed;
        bool taken;
        std::int32_t value;
    };
    // In the refused cases the last number is not used; they are compared with what was there
    // before. Both ends, 0 and 100, belong to the volume range. The long number, 99999999999, is
    // far above 2147483647 and must not wrap round to something that fits.
    const Case cases[] = {
        {"a volume", OptionSetting::MusicVolume, "60", true, 60},
        {"blanks around it", OptionSetting::EffectsVolume, "  35 ", true, 35},
        {"the lowest", OptionSetting::VoiceVolume, "0", true, 0},
        {"the highest", OptionSetting::AmbientVolume, "100", true, 100},
        {"above the range", OptionSetting::MusicVolume, "150", false, 0},
        {"below the range", OptionSetting::MusicVolume, "-5", false, 0},
        {"no number", OptionSetting::MusicVolume, "loud", false, 0},
        {"a number and more", OptionSetting::MusicVolume, "50%", false, 0},
        {"nothing typed", OptionSetting::MusicVolume, "", false, 0},
        {"a control character", OptionSetting::MusicVolume, "5\x01", false, 0},
        {"a number too long for 32 bits", OptionSetting::MusicVolume, "99999999999", false, 0},
        {"gamma", OptionSetting::Gamma, "3", true, 3},
        {"gamma above", OptionSetting::Gamma, "6", false, 0},
        {"brightness", OptionSetting::Brightness, "40", true, 40},
        {"game speed", OptionSetting::GameSpeed, "30", true, 30},
        {"game speed zero", OptionSetting::GameSpeed, "0", false, 0},
        {"animation speed", OptionSetting::AnimationSpeed, "150", true, 150},
        {"animation speed too slow", OptionSetting::AnimationSpeed, "10", false, 0},
        {"pause on a trap: on", OptionSetting::PauseOnTrap, "on", true, 1},
        {"pause on a trap: off", OptionSetting::PauseOnTrap, "OFF", true, 0},
        {"pause on a trap: neither", OptionSetting::PauseOnTrap, "maybe", false, 0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        // Three places are noted before the typing: what the screen shows, what the file holds and
        // what the game uses. The cases share one screen and build on each other, so the refused
        // music volumes meet the 60 set by the first case, and a slip to 0 would be noticed.
        const std::int32_t before = screen->GetShownValue(entry.setting);
        const std::int32_t storedBefore = Stored(entry.setting);
        const std::int32_t heldBefore = OptionsScreen::ReadCurrentValue(entry.setting);
        Type(entry.setting, entry.typed);
        if (entry.taken) {
            EXPECT_EQ(screen->GetShownValue(entry.setting), entry.value);
            EXPECT_EQ(OptionsScreen::ReadCurrentValue(entry.setting), entry.value) << "the game holds it";
            // Compares with the screen's own wording of the value, so the test does not break when
            // a unit or the words for on and off change.
            EXPECT_NE(RowLabel(entry.setting)
                          .find(OptionsScreen::ValueText(OptionsScreen::RowOf(entry.setting), entry.value)),
                      std::string::npos);
            EXPECT_NE(screen->GetStatusText().find("is now"), std::string::npos) << screen->GetStatusText();
        } else {
            EXPECT_EQ(screen->GetShownValue(entry.setting), before);
            EXPECT_EQ(OptionsScreen::ReadCurrentValue(entry.setting), heldBefore);
            EXPECT_EQ(Stored(entry.setting), storedBefore) << "nothing reaches the file";
            const std::string status = screen->GetStatusText();
            EXPECT_TRUE(status.find("refused") != std::string::npos ||
                        status.find("first") != std::string::npos)
                << status;
        }
    }
}

TEST_F(OptionsScreenTest, EachChangeIsKeptUnderTheSettingsKey) {
    World& world = *app.world;
    Type(OptionSetting::MusicVolume, "45");
    EXPECT_EQ(world.options.musicVolume, 45);
    EXPECT_EQ(app.GetSettingsFile().ReadInt(app::SoundSection, app::key::Volume[1], -1), 45);

    Type(OptionSetting::AnimationSpeed, "200");
    EXPECT_EQ(world.options.visualSpeedPercent, 200);
    EXPECT_EQ(
        app.GetSettingsFile().ReadInt(game_settings::Section, game_settings::key::VisualSpeedPercent, -1),
        200);

    // The pause rule is one bit of the auto-pause word: the others stay.
    world.autoPauseOption = 0x3;
    // The rule is the bit 0x400: 0x3 with it set is 0x403, and taking it away again gives 0x3.
    // Writing the whole word instead would lose the two rules that were already on.
    Type(OptionSetting::PauseOnTrap, "on");
    EXPECT_EQ(world.autoPauseOption, 0x403u);
    EXPECT_EQ(app.GetSettingsFile().ReadInt(game_settings::Section, game_settings::key::AutoPauseOption, -1),
              0x403);
    Type(OptionSetting::PauseOnTrap, "off");
    EXPECT_EQ(world.autoPauseOption, 0x3u);

    Type(OptionSetting::GameSpeed, "25");
    EXPECT_EQ(tickRate.load(), 25u);
    EXPECT_EQ(app.GetSettingsFile().ReadInt(app::ProgramSection, app::key::TickRate, -1), 25);

    // The game reads them back at its next set-up.
    world.options.musicVolume = 80;
    // The 80 was put into memory without going through the screen, so the file still holds 45.
    // Getting 45 back proves that the value came from the file.
    app.ReadRuntimeSettings();
    EXPECT_EQ(world.options.musicVolume, 45);
}

TEST_F(OptionsScreenTest, TheStepButtonsMoveByTheirStepAndStopAtTheEnds) {
    // Starts between two steps on purpose. A step is 10, so 95 + 10 = 105 is cut to 100, a second
    // press has nowhere to go and says so, and one step down gives 100 - 10 = 90.
    Type(OptionSetting::MusicVolume, "95");
    const std::uint32_t row = RowIndex(OptionSetting::MusicVolume);
    Press(OptionsScreen::FirstRaiseControlId + row);
    EXPECT_EQ(screen->GetShownValue(OptionSetting::MusicVolume), 100) << "a step past the end stops at it";
    Press(OptionsScreen::FirstRaiseControlId + row);
    EXPECT_EQ(screen->GetShownValue(OptionSetting::MusicVolume), 100);
    EXPECT_NE(screen->GetStatusText().find("highest"), std::string::npos);
    Press(OptionsScreen::FirstLowerControlId + row);
    EXPECT_EQ(screen->GetShownValue(OptionSetting::MusicVolume), 90);
    EXPECT_EQ(app.world->options.musicVolume, 90);

    // An on/off setting flips with either button.
    const std::uint32_t fullScreenRow = RowIndex(OptionSetting::FullScreen);
    const std::int32_t before = screen->GetShownValue(OptionSetting::FullScreen);
    Press(OptionsScreen::FirstRaiseControlId + fullScreenRow);
    // The setting is 0 or 1, so 1 - before is the other value whichever one the test began with: 0
    // becomes 1 and 1 becomes 0.
    EXPECT_EQ(screen->GetShownValue(OptionSetting::FullScreen), 1 - before);
    EXPECT_EQ(app.fullScreen, 1 - before);
    EXPECT_EQ(Stored(OptionSetting::FullScreen), 1 - before);
}

TEST_F(OptionsScreenTest, TheGameSpeedStaysDuringASession) {
    const std::uint32_t speed = tickRate.load();
    // Stands in for a running session, as the flag is what the setting looks at. TearDown puts it
    // back to 0.
    app.isMultiplayer.store(1);
    Type(OptionSetting::GameSpeed, "40");
    EXPECT_EQ(tickRate.load(), speed);
    // The row has to go on showing the old speed too, or the screen would promise a rate that the
    // game does not run at.
    EXPECT_EQ(screen->GetShownValue(OptionSetting::GameSpeed), static_cast<std::int32_t>(speed));
    EXPECT_NE(screen->GetStatusText().find("session"), std::string::npos) << screen->GetStatusText();
    // The other settings still change.
    Type(OptionSetting::MusicVolume, "20");
    EXPECT_EQ(app.world->options.musicVolume, 20);
}

TEST_F(OptionsScreenTest, TheScreenKeepsTheCompanionProgramsLaunchAndItsWayBack) {
    app.launchRequested.store(0);
    Press(LauncherScreen::LaunchControlId);
    EXPECT_EQ(app.launchRequested.load(), 1);
    // The press raises the request and does nothing more; a process id on the screen's record
    // would mean that it had started the program itself.
    EXPECT_EQ(app.launcherScreen->processRecord.processId, 0) << "started by the application, not the screen";
    // SetUp switched here from the game screen, so that is where the back button has to lead.
    Press(PanelledScreen::BackControlId);
    EXPECT_EQ(app.activeScreen.Get(), static_cast<ScreenBase*>(app.gameScreen.get()));
}

}  // namespace
}  // namespace wf::test
