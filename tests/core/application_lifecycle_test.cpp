// A headless application built, initialised, ticked and destroyed without
// threads (the tick thread's work done by the test).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "application_test_support.h"
#include "core/application.h"
#include "engine/resource_manager.h"
#include "engine/string_table_file.h"
#include "platform/user_folders.h"
#include "screens/further_screen.h"
#include "screens/game_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/movie_player.h"
#include "screens/party_arrangement_screen.h"
#include "screens/startup_screen.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf {
namespace {

TEST(ApplicationLifecycle, InitCreatesEverySlotAndRegistersTheScreensInOrder) {
    test::QuietReports quiet;
    {
        // The inner block ends the application before the last two checks, which expect its
        // destructor to clear the global pointers.
        Application app(test::HeadlessOptions());
        // Checked before Init: the constructor alone sets the global pointer.
        EXPECT_EQ(theApp, &app);
        ASSERT_TRUE(app.Init());
        EXPECT_NE(app.cursor, nullptr);
        EXPECT_NE(app.world, nullptr);
        EXPECT_EQ(app.startScreen, app.startupScreen.get());
        EXPECT_EQ(GetActiveResourceManager(), &app.resourceManager);
        const auto& screens = app.GetRegisteredScreens();
        ASSERT_EQ(screens.size(), static_cast<std::size_t>(Application::RegisteredScreenCount));
        // Screens begin at slot 2, so a slot's place in the registered list is its number less 2:
        // slot 4 is at index 2. Code that goes by the order of registration relies on this.
        for (std::int32_t slot = 2; slot < Application::ObjectSlotCount; ++slot) {
            EXPECT_EQ(screens[static_cast<std::size_t>(slot - 2)], app.GetScreenSlot(slot)) << slot;
        }
        EXPECT_EQ(app.GetScreenSlot(4), app.GetMainMenuScreen());
        EXPECT_EQ(app.GetScreenSlot(18), app.GetPartyArrangementScreen());
        EXPECT_EQ(app.GetScreenSlot(3), app.moviePlayer.get());
        // A number without a screen gives null, so callers have to check the result.
        EXPECT_EQ(app.GetScreenSlot(23), nullptr);
        EXPECT_EQ(app.GetScreenSlot(1), nullptr);
        // Without an alternate text file both table numbers read the main one.
        EXPECT_EQ(altTextTableId, mainTextTableId);
    }
    EXPECT_EQ(theApp, nullptr);
    EXPECT_EQ(GetActiveResourceManager(), nullptr);
}

// Screens that note, when they go, which slot they held.
template <typename Base>
class NotingScreen : public Base {
public:
    // The log is held by reference and written during destruction, so it must outlive the
    // application that owns the screen.
    NotingScreen(Application* app, std::int32_t slot, std::vector<std::int32_t>& log)
        : Base(app, slot), slot_(slot), log_(log) {}
    ~NotingScreen() override { log_.push_back(slot_); }

private:
    std::int32_t slot_;
    std::vector<std::int32_t>& log_;
};

class NotingStartupScreen : public StartupScreen {
public:
    // Needs its own class because StartupScreen takes no slot number; the destructor therefore
    // writes a fixed 2.
    NotingStartupScreen(Application* app, std::vector<std::int32_t>& log) : StartupScreen(app), log_(log) {}
    ~NotingStartupScreen() override { log_.push_back(2); }

private:
    std::vector<std::int32_t>& log_;
};

TEST(ApplicationLifecycle, TheDestructorDeletesSlot22LastAfterSlot2) {
    // Declared outside the block, so it is still there when the application's destructor deletes
    // the screens.
    std::vector<std::int32_t> deleted;
    {
        Application app(test::HeadlessOptions());
        // Init is not called; the test fills just these three places, and the destructor has to
        // manage with the rest as the constructor left them.
        app.furtherScreens[22] = std::make_unique<NotingScreen<FurtherScreen>>(&app, 22, deleted);
        app.startupScreen = std::make_unique<NotingStartupScreen>(&app, deleted);
        app.furtherScreens[5] = std::make_unique<NotingScreen<FurtherScreen>>(&app, 5, deleted);
    }
    // Neither rising nor falling slot order, so the destructor has to keep to a set sequence.
    EXPECT_EQ(deleted, (std::vector<std::int32_t>{5, 2, 22}));
}

TEST(ApplicationLifecycle, TicksAFewHundredTimes) {
    test::QuietReports quiet;
    Application app(test::HeadlessOptions());
    ASSERT_TRUE(app.Init());
    app.tickNowRequested.store(0);
    for (int i = 0; i < 300; ++i) {
        // Asks for a tick right away, so the pass need not wait for the clock. It is set anew for
        // each pass; 300 requests must give exactly 300 ticks.
        app.tickNowRequested.store(1);
        ASSERT_TRUE(app.RunTickPass());
    }
    EXPECT_EQ(app.tickCounter.load(), 300u);
}

TEST(ApplicationLifecycle, MoviesDisabledPlayNothing) {
    test::QuietReports quiet;
    Application app(test::HeadlessOptions());
    ASSERT_TRUE(app.Init());
    app.moviesDisabled = 1;
    const int warnings = GetWarningCount();
    EXPECT_EQ(app.moviePlayer->PlayNow("INTRO"), 0);
    // Disabled movies are a normal state: the call returns 0 without a warning.
    EXPECT_EQ(GetWarningCount(), warnings);
}

// Damaged data is no broken invariant: a warning that names the file tried.
TEST(ApplicationLifecycle, AMainTextFileThatDoesNotOpenIsReportedByItsPath) {
    test::TempFolder data;
    // The file exists but does not begin with the signature, so it is opening it that fails, not
    // finding it.
    ASSERT_TRUE(test::WriteFile(data / "texts" / "main.str", "not a string table"));
    test::QuietReports quiet;
    std::vector<Report> reports;
    // Collects the reports in the local vector. The former hook is kept and put back after Init,
    // as this one refers to variables that end with the test.
    const ReportHook before = SetReportHook([&](const Report& report) { reports.push_back(report); });
    Application app(test::HeadlessOptionsWithData(data.Path()));
    const int assertions = GetAssertionCount();
    ASSERT_TRUE(app.Init());
    SetReportHook(before);
    EXPECT_EQ(GetAssertionCount(), assertions);
    const std::string path = (data / "texts" / "main.str").string();
    const auto named = std::count_if(reports.begin(), reports.end(), [&](const Report& report) {
        return report.kind == ReportKind::Warning && report.message.find(path) != std::string::npos;
    });
    // Exactly one: the failure must be reported, but not repeated by each user of the table.
    EXPECT_EQ(named, 1);
}

TEST(ApplicationLifecycle, TheAlternateTextFileOnlyCountsWhenItOpens) {
    const std::string signature(StringTableFile::Signature);
    // The alternate text has three states: null writes no file, an empty string writes one without
    // a signature, and anything else becomes an entry below the signature. Only the last gives the
    // alternate table its own number.
    const struct {
        const char* name;
        const char* alternate;  // null: no file
        bool alternateUsed;
    } cases[] = {
        {"no alternate file", nullptr, false},
        {"an alternate file that opens", "200 Alternate", true},
        {"an alternate file that does not open", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder data;
        // The main file ends its lines with CRLF and the alternate with CR alone, so the reader
        // has to accept both.
        ASSERT_TRUE(test::WriteFile(data / "texts" / "main.str",
                                    test::JoinLines({signature, "100 Main"}, test::LineEnd::CRLF, false)));
        if (c.alternate != nullptr) {
            const std::string text = *c.alternate != '\0'
                                         ? test::JoinLines({signature, c.alternate}, test::LineEnd::CR, false)
                                         : std::string("not a string table");
            ASSERT_TRUE(test::WriteFile(data / "texts" / "alternate.str", text));
        }
        test::QuietReports quiet;
        Application app(test::HeadlessOptionsWithData(data.Path()));
        const int assertions = GetAssertionCount();
        ASSERT_TRUE(app.Init());
        EXPECT_EQ(GetAssertionCount(), assertions);
        // Holds in all three cases: an alternate file, good or bad, must not disturb the main
        // texts.
        EXPECT_EQ(app.GetText(100), "Main");
        if (c.alternateUsed) {
            EXPECT_NE(altTextTableId, mainTextTableId);
        } else {
            // The table numbers are globals that outlive each case's application, so Init has to
            // set them again. A number left from the case before would show up here.
            EXPECT_EQ(altTextTableId, mainTextTableId);
        }
    }
}

TEST(ApplicationLifecycle, TestApplicationsLeaveTheUsersSettingsAlone) {
    // The test environment points the user's folders into a temporary one;
    // a headless application of the tests writes nothing there.
    {
        // The block also runs the destructor before the check, so settings written on the way out
        // would be noticed as well as those from the explicit call.
        Application app(test::HeadlessOptions());
        app.WriteSettings();
    }
    EXPECT_FALSE(
        std::filesystem::exists(platform::GetUserFolder(platform::UserFolder::Config) / "wayfarer.ini"));
}

}  // namespace
}  // namespace wf
