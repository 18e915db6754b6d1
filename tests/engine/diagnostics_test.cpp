/*
 * Exercises the reporting calls and the debug log they share. The hook, flag, log path and
 * counters are global to the program, so the fixture points the log at a temporary folder before
 * each test and puts the settings back afterwards. Reports reach the hook and the counters in any
 * case, but text goes to the file only while the debug flag is set.
 */
#include "engine/diagnostics.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/user_folders.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf {
namespace {

class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetReportsToStandardError(false);
        SetDebugLogPath(folder_ / "logs" / "debug.log");
    }
    // The hook must go because it may hold a reference to a vector that lived in the test body and
    // is gone by now.
    void TearDown() override {
        SetReportHook(nullptr);
        SetDebugFlag(false);
        SetDebugLogPath({});
        SetReportsToStandardError(true);
    }
    // Flushes first, so it cannot show whether a line was already in the file; the test about that
    // reads the file directly.
    std::string LogText() {
        FlushDebugLog();
        return test::ReadFile(folder_ / "logs" / "debug.log");
    }
    test::TempFolder folder_;
};

TEST_F(DiagnosticsTest, ReportersDoNotAbortAndCarryTheirArguments) {
    std::vector<Report> seen;
    SetReportHook([&](const Report& report) { seen.push_back(report); });
    // The counters run on across tests, so only the difference is compared.
    const int assertionsBefore = GetAssertionCount();
    const int warningsBefore = GetWarningCount();

    WF_ASSERT(1 + 1 == 3);
    ReportWarning(42, "packet.cpp", "size >= 8", "short packet");

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, ReportKind::Assertion);
    EXPECT_EQ(seen[0].expression, "1 + 1 == 3");
    EXPECT_EQ(seen[0].message, "");
    EXPECT_EQ(seen[1].kind, ReportKind::Warning);
    EXPECT_EQ(seen[1].line, 42);
    EXPECT_EQ(seen[1].file, "packet.cpp");
    EXPECT_EQ(seen[1].message, "short packet");
    EXPECT_EQ(GetAssertionCount(), assertionsBefore + 1);
    EXPECT_EQ(GetWarningCount(), warningsBefore + 1);
}

TEST_F(DiagnosticsTest, DebugLogIsWrittenOnlyWhileTheFlagIsSet) {
    WriteDebugLogLine("hidden %d", 1);
    SetDebugFlag(true);
    WriteDebugLogLine("shown %d", 2);
    // With a null message the line has no bracketed part: "check at file.cpp:7", against "check (a
    // warning line) at file.cpp:9" when there is one.
    ReportWarning(7, "file.cpp", "check", nullptr);
    SetDebugFlag(false);
    WriteDebugLogLine("hidden %d", 3);

    const std::string text = LogText();
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_NE(text.find("shown 2\n"), std::string::npos);
    EXPECT_NE(text.find("warning: check at file.cpp:7"), std::string::npos);
}

// The range from 1000 to 1100 proves that the 5000 characters were cut without fixing the exact
// buffer length.
TEST_F(DiagnosticsTest, OverlongLinesAreCutNotOverrun) {
    SetDebugFlag(true);
    const std::string longText(5000, 'x');
    WriteDebugLogLine("%s", longText.c_str());
    const std::string text = LogText();
    EXPECT_GT(text.size(), 1000u);
    EXPECT_LT(text.size(), 1100u);
}

// A killed program never flushes: every line must already be in the file,
// whole, when the call that wrote it returns.
TEST_F(DiagnosticsTest, EachLineReachesTheFileWholeWithoutAFlush) {
    SetDebugFlag(true);
    WriteDebugLogLine("first %d", 1);
    ReportWarning(9, "file.cpp", "check", "a warning line");
    EXPECT_EQ(test::ReadFile(folder_ / "logs" / "debug.log"),
              "first 1\nwarning: check (a warning line) at file.cpp:9\n");
}

TEST_F(DiagnosticsTest, UnwritableLogPathIsSurvived) {
    // No folder can be created under /proc, so opening the log fails. The test passes if the calls
    // simply return.
    SetDebugLogPath("/proc/wayfarer-cannot-exist/debug.log");
    SetDebugFlag(true);
    WriteDebugLogLine("goes nowhere");
    FlushDebugLog();
    SUCCEED();
}

}  // namespace
}  // namespace wf

namespace wf {
namespace {

// Runs without the fixture, so it sets and undoes everything itself. The log is closed while its
// folder still exists, and the override is removed at the end so that later tests do not resolve
// to a deleted folder.
TEST(DiagnosticsDefaults, LogGoesToTheStateFolderUnlessSet) {
    test::TempFolder folder;
    platform::SetUserFolderOverride(platform::UserFolder::State, folder / "state");
    SetDebugLogPath({});
    EXPECT_EQ(GetDebugLogPath(), folder / "state" / "debug.log");
    SetDebugFlag(true);
    WriteDebugLogLine("to the default place");
    FlushDebugLog();
    SetDebugFlag(false);
    CloseDebugLog();
    EXPECT_EQ(test::ReadFile(folder / "state" / "debug.log"), "to the default place\n");
    platform::SetUserFolderOverride(platform::UserFolder::State, {});
}

}  // namespace
}  // namespace wf
