// Where the plays of a session's peers meet: a barrier writes this process's
// view, reads the other players' and goes on only when all are there and the
// same, or when another process found them so; one not met in its time
// fails with the first fact that differs.
#include "core/session_barrier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/test_application.h"
#include "support/text_files.h"

namespace wf {
namespace {

using State = SessionBarrier::State;
using namespace std::chrono_literals;

// Googletest builds a new fixture object for each test, so each test has its own application and
// sync folder and meets no view written by another.
class SessionBarrierTest : public ::testing::Test {
protected:
    // Built anew at each call from the application's present state, so it equals the view a
    // barrier writes only while nothing changes the application in between.
    std::string OwnView() { return BuildBarrierReport(testApp.App()).ToText(); }
    void WriteView(const std::string& file, const std::string& text) {
        ASSERT_TRUE(test::WriteFile(sync.Path() / file, text));
    }

    test::TestApplication testApp;
    test::TempFolder sync;
};

TEST_F(SessionBarrierTest, ItGoesOnWhenEveryNamedPlayerSeesTheSame) {
    const struct {
        const char* what;
        // The barrier under test is always "host". A list with that name makes it write its own
        // view too; a list without it makes it only compare the others.
        std::vector<std::string> players;
        // The other players' views: "same" is this process's own.
        std::vector<std::pair<std::string, std::string>> views;
        // Puts meet.released in the folder before the step, as another process would have left it.
        bool releaseFile;
        State state;
        // The whole message, with the folder's path replaced by SYNC; empty when the barrier is
        // released.
        std::string fault;
    } cases[] = {
        {"alone", {"host"}, {}, false, State::Released, ""},
        {"the others agree",
         {"host", "anna", "bert"},
         {{"anna", "same"}, {"bert", "same"}},
         false,
         State::Released,
         ""},
        {"one has not come",
         {"host", "anna", "bert"},
         {{"anna", "same"}},
         false,
         State::Failed,
         "barrier meet: no view of bert came"},
        {"one differs",
         {"host", "anna"},
         {{"anna", "party.size 2\n"}},
         false,
         State::Failed,
         "barrier meet: host and anna differ: party.size: 0 here, 2 expected"},
        {"another process found them agreeing",
         {"host", "anna"},
         {{"anna", "party.size 9\n"}},
         true,
         State::Released,
         ""},
        {"it only waits for others, who agree",
         {"anna", "bert"},
         {{"anna", "x 1\n"}, {"bert", "x 1\n"}},
         false,
         State::Released,
         ""},
        {"its own view is there before it came (an earlier run's)",
         {"host", "anna"},
         {{"host", "same"}, {"anna", "same"}},
         false,
         State::Failed,
         "barrier meet: the sync folder SYNC holds files of an earlier run; empty it"},
        {"it only waits for others, who differ",
         {"anna", "bert"},
         {{"anna", "x 1\n"}, {"bert", "x 2\n"}},
         false,
         State::Failed,
         "barrier meet: anna and bert differ: x: 1 here, 2 expected"},
        {"the others agree while a member walks",
         {"anna", "bert"},
         {{"anna", "party.0.cell 3 4\nparty.1.cell walking\n"},
          {"bert", "party.0.cell 3 4\nparty.1.cell walking\n"}},
         false,
         State::Failed,
         "barrier meet: anna sees party.1 still walking"},
        {"the others agree and the party stands",
         {"anna", "bert"},
         {{"anna", "party.0.cell 3 4\nparty.1.cell 5 6\n"}, {"bert", "party.0.cell 3 4\nparty.1.cell 5 6\n"}},
         false,
         State::Released,
         ""},
    };
    // Numbers the folders "0", "1" and so on. All cases use the barrier name "meet", so in one
    // shared folder the meet@host of the first case would make the second fail as an earlier
    // run's.
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case meets at a barrier of its own folder.
        const std::filesystem::path folder = sync.Path() / std::to_string(round++);
        std::filesystem::create_directories(folder);
        for (const auto& [player, view] : c.views) {
            ASSERT_TRUE(test::WriteFile(folder / ("meet@" + player), view == "same" ? OwnView() : view));
        }
        if (c.releaseFile) {
            // In this case anna's view says party.size 9 where this process has 0, so the release
            // can come only from this file and not from agreeing views.
            ASSERT_TRUE(test::WriteFile(folder / "meet.released", "released\n"));
        }
        SessionBarrier barrier(folder, "host");
        // No wait on the machine's clock: a barrier not met at once fails.
        barrier.Start("meet", c.players, 0ms);
        // One step has to do everything: write the own view, read the others and decide. With a
        // limit of 0 ms the answer is Released or Failed, never Waiting.
        EXPECT_EQ(barrier.Step(testApp.App()), c.state) << barrier.GetFault();
        std::string fault = barrier.GetFault();
        // The temporary folder's path is not known to the table, so it is cut out before the
        // comparison. Messages without a path stay as they are.
        if (const std::size_t at = fault.find(folder.string()); at != std::string::npos) {
            fault.replace(at, folder.string().size(), "SYNC");
        }
        EXPECT_EQ(fault, c.fault);
        // A file that was not written is expected to read as an empty string. In the case of an
        // earlier run the test itself wrote meet@host with the same text, so the check holds there
        // although the barrier fails.
        const bool reporting = std::find(c.players.begin(), c.players.end(), "host") != c.players.end();
        EXPECT_EQ(test::ReadFile(folder / "meet@host"), reporting ? OwnView() : std::string())
            << "its own view is written when it is one of the players";
        // Left out when the test placed the release file itself, since finding it would then prove
        // nothing.
        if (c.state == State::Released && !c.releaseFile) {
            EXPECT_EQ(test::ReadFile(folder / "meet.released"), "released\n") << "the others learn of it";
        }
    }
}

TEST_F(SessionBarrierTest, ItWaitsUntilTheLimitAndGoesOnOnceTheViewsAgree) {
    SessionBarrier barrier(sync.Path(), "host");
    // The limit is far longer than the test takes, so an unmet barrier answers Waiting here and
    // not Failed.
    barrier.Start("later", {"host", "anna"}, 60s);
    EXPECT_EQ(barrier.Step(testApp.App()), State::Waiting);
    WriteView("later@anna", "party.size 5\n");
    EXPECT_EQ(barrier.Step(testApp.App()), State::Waiting) << "a view that differs is waited out";
    // Replaces the text of the file that was just found to differ, so the barrier has to read the
    // views again at each step and keep no earlier result.
    WriteView("later@anna", OwnView());
    EXPECT_EQ(barrier.Step(testApp.App()), State::Released);
    // A released barrier stays released when it is stepped again.
    EXPECT_EQ(barrier.Step(testApp.App()), State::Released);
}

TEST_F(SessionBarrierTest, AFolderForTheViewsIsOneTheProgramMayWrite) {
    test::TempFolder data;
    // An empty string means the folder may be used; otherwise the string is the reason against it.
    EXPECT_EQ(CheckSyncFolder(sync.Path(), data.Path()), "");
    EXPECT_NE(CheckSyncFolder(sync.Path() / "missing", data.Path()), "");
    // The data folder itself already counts as inside the data folder.
    EXPECT_NE(CheckSyncFolder(data.Path(), data.Path()).find("inside the data folder"), std::string::npos);
    ASSERT_TRUE(test::WriteFile(sync.Path() / "file", "x"));
    EXPECT_NE(CheckSyncFolder(sync.Path() / "file", data.Path()), "");
}

TEST_F(SessionBarrierTest, OutOfASessionTheViewSaysSo) {
    const std::vector<std::string> lines = BuildBarrierReport(testApp.App()).GetLines();
    // Stops the test before back(), which is undefined on an empty vector.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "session none");
}

}  // namespace
}  // namespace wf
