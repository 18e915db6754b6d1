// The `wayfarer` program as a user starts and stops it: a child process with
// its own user folders, ended by signals, refused a second instance, a
// display or a bad argument.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "maker/built_sample.h"
#include "support/temp_folder.h"

extern char** environ;

namespace wf {
namespace {

using namespace std::chrono_literals;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One run of the program, its output in files of the test's folder.
class Program {
public:
    Program(const std::filesystem::path& home, const std::string& name, std::vector<std::string> arguments,
            bool withDummyDrivers)
        : outPath_(home / (name + ".out")), errPath_(home / (name + ".err")) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string variable = *entry;
            // The child's display and folders are the test's choice alone.
            if (variable.rfind("DISPLAY=", 0) == 0 || variable.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                variable.rfind("SDL_", 0) == 0 || variable.rfind("XDG_", 0) == 0 ||
                variable.rfind("HOME=", 0) == 0) {
                continue;
            }
            environment.push_back(variable);
        }
        environment.push_back("HOME=" + home.string());
        for (const char* kind : {"CONFIG", "DATA", "STATE", "RUNTIME"}) {
            environment.push_back(std::string("XDG_") + kind + "_HOME=" + (home / kind).string());
        }
        environment.back() = "XDG_RUNTIME_DIR=" + (home / "RUNTIME").string();
        if (withDummyDrivers) {
            environment.push_back("SDL_VIDEODRIVER=dummy");
            environment.push_back("SDL_AUDIODRIVER=dummy");
        }
        arguments.insert(arguments.begin(), WAYFARER_PROGRAM);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& variable : environment) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, WAYFARER_PROGRAM, &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool Started() const { return pid_ > 0; }
    void Signal(int signalNumber) const { kill(pid_, signalNumber); }
    // The exit status once the program ended within the time; -1 when it
    // was killed by a signal, nothing when it still runs.
    std::optional<int> WaitForEnd(std::chrono::milliseconds within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (!status_) {
            int raw = 0;
            const pid_t ended = waitpid(pid_, &raw, WNOHANG);
            if (ended == pid_) {
                status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        return status_;
    }
    std::string Output() const { return ReadAll(outPath_); }
    std::string Errors() const { return ReadAll(errPath_); }

private:
    std::filesystem::path outPath_;
    std::filesystem::path errPath_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// How long a program may take to end before the test counts it as hung: a
// bound for a loaded machine, not a speed goal.
constexpr auto EndBound = 30s;

class ProgramTest : public ::testing::Test {
protected:
    // The lock files in the runtime folder (a program holds one for its
    // configuration folder and one for its user folder; a refused one may
    // leave its file behind).
    std::size_t LockFileCount() const {
        std::error_code error;
        std::size_t found = 0;
        for (auto it = std::filesystem::recursive_directory_iterator(Home() / "RUNTIME", error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (name.starts_with("wayfarer-") && name.ends_with(".lock")) {
                ++found;
            }
        }
        return found;
    }
    // Waits (bounded) until `lockFiles` lock files stand in the runtime
    // folder, the started program's among them: its signal handlers are in
    // place by then, however slow the machine.
    bool WaitUntilRunning(Program& program, std::size_t lockFiles = 1) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (LockFileCount() >= lockFiles) {
                return true;
            }
            if (program.WaitForEnd(0ms)) {
                return false;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // Forgets the lock file a program before left behind.
    void ForgetInstanceLock() { std::filesystem::remove_all(Home() / "RUNTIME"); }

    std::filesystem::path SettingsFile() const {
        return home_.Path() / "CONFIG" / "wayfarer" / "wayfarer.ini";
    }
    const std::filesystem::path& Home() const { return home_.Path(); }
    // Arguments that keep the program's data apart from the tests'.
    std::vector<std::string> DataArguments() const { return {"--data", Home().string()}; }

private:
    test::TempFolder home_;
};

TEST_F(ProgramTest, TerminationSignalsEndTheProgramCleanlyInEveryMode) {
    const struct {
        const char* name;
        bool headless;
        int signalNumber;
    } cases[] = {
        {"window, SIGTERM", false, SIGTERM},
        {"headless, SIGTERM", true, SIGTERM},
        {"window, SIGINT", false, SIGINT},
        {"headless, SIGHUP", true, SIGHUP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(SettingsFile());
        std::vector<std::string> arguments = DataArguments();
        if (c.headless) {
            arguments.push_back("--headless");
        }
        ForgetInstanceLock();
        Program program(Home(), "run", arguments, true);
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(WaitUntilRunning(program)) << program.Errors();
        std::this_thread::sleep_for(200ms);
        ASSERT_FALSE(program.WaitForEnd(0ms)) << program.Errors();
        program.Signal(c.signalNumber);
        EXPECT_EQ(program.WaitForEnd(EndBound), 0) << program.Errors();
        EXPECT_NE(ReadAll(SettingsFile()).find("tickRate="), std::string::npos)
            << "the settings were written";
    }
}

// The locks belong to the configuration folder and to the user folder: two
// programs of one configuration folder would write one settings file, two
// of one user folder would empty each other's working folders and write
// the same saves; two that share neither run side by side.
TEST_F(ProgramTest, ASecondInstanceOfOneConfigurationFolderSaysSoAndEndsWithZero) {
    std::vector<std::string> arguments = DataArguments();
    arguments.push_back("--headless");
    ForgetInstanceLock();
    Program first(Home(), "first", arguments, true);
    ASSERT_TRUE(first.Started());
    // Both of its locks are held before the others start.
    ASSERT_TRUE(WaitUntilRunning(first, 2)) << first.Errors();
    Program second(Home(), "second", arguments, true);
    EXPECT_EQ(second.WaitForEnd(EndBound), 0);
    const std::string defaultFolder = (Home() / "CONFIG" / "wayfarer").string();
    EXPECT_EQ(second.Errors(),
              "Wayfarer is already running with the configuration folder " + defaultFolder + "\n");

    // Another configuration folder over the same user folder is refused.
    std::vector<std::string> sharedUserArguments = arguments;
    sharedUserArguments.insert(sharedUserArguments.end(), {"--config-dir", (Home() / "shared").string()});
    Program sharedUser(Home(), "shareduser", sharedUserArguments, true);
    EXPECT_EQ(sharedUser.WaitForEnd(EndBound), 0);
    const std::string defaultUserFolder = (Home() / "DATA" / "wayfarer").string();
    EXPECT_EQ(sharedUser.Errors(),
              "Wayfarer is already running with the user folder " + defaultUserFolder + "\n");

    std::vector<std::string> otherArguments = arguments;
    otherArguments.insert(otherArguments.end(), {"--config-dir", (Home() / "other").string(), "--user-dir",
                                                 (Home() / "other-user").string()});
    const std::size_t locksBeforeOther = LockFileCount();
    Program other(Home(), "other", otherArguments, true);
    ASSERT_TRUE(other.Started());
    ASSERT_TRUE(WaitUntilRunning(other, locksBeforeOther + 2)) << other.Errors();
    EXPECT_FALSE(other.WaitForEnd(0ms)) << other.Errors();
    // The same folder written another way is the same folder.
    std::vector<std::string> sameArguments = arguments;
    sameArguments.insert(sameArguments.end(), {"--config-dir", (Home() / "." / "other" / "").string(),
                                               "--user-dir", (Home() / "third-user").string()});
    Program same(Home(), "same", sameArguments, true);
    EXPECT_EQ(same.WaitForEnd(EndBound), 0);
    EXPECT_NE(same.Errors().find("Wayfarer is already running"), std::string::npos) << same.Errors();

    EXPECT_FALSE(first.WaitForEnd(0ms)) << "the first instance still runs";
    for (Program* program : {&first, &other}) {
        program->Signal(SIGTERM);
        EXPECT_EQ(program->WaitForEnd(EndBound), 0) << program->Errors();
    }
}

TEST_F(ProgramTest, WithoutADisplayTheProgramSaysWhatToDoAndEndsWithOne) {
    Program program(Home(), "nodisplay", DataArguments(), false);
    ASSERT_TRUE(program.Started());
    const std::optional<int> status = program.WaitForEnd(EndBound);
    EXPECT_EQ(status, 1) << program.Errors();
    EXPECT_NE(program.Errors().find("cannot open a window: "), std::string::npos) << program.Errors();
    EXPECT_NE(program.Errors().find("; set DISPLAY or run with --headless\n"), std::string::npos);
}

TEST_F(ProgramTest, ABadArgumentIsNamedAndAMissingDataFolderWarnedOf) {
    Program bogus(Home(), "bogus", {"--bogus"}, true);
    EXPECT_EQ(bogus.WaitForEnd(EndBound), 2);
    EXPECT_EQ(bogus.Errors().rfind("wayfarer: unknown option '--bogus'\nusage: ", 0), 0u) << bogus.Errors();
    EXPECT_TRUE(bogus.Output().empty());

    Program help(Home(), "help", {"-h"}, true);
    EXPECT_EQ(help.WaitForEnd(EndBound), 0);
    EXPECT_EQ(help.Output().rfind("usage: ", 0), 0u);

    const std::string missing = (Home() / "no-such-folder").string();
    ForgetInstanceLock();
    Program program(Home(), "missing", {"--data", missing, "--headless"}, true);
    ASSERT_TRUE(WaitUntilRunning(program)) << program.Errors();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitForEnd(EndBound), 0);
    EXPECT_NE(program.Errors().find("no data folder at " + missing + ": the game has no resources"),
              std::string::npos)
        << program.Errors();
}

// A play recorded by the program replays to its end in a program of the same
// data; a replay of other data, a damaged file and a recording into the data
// folder are refused with their reasons and status 2.
TEST_F(ProgramTest, ARecordedPlayReplaysAndAFileThatDoesNotFitIsRefused) {
    const std::filesystem::path data = Home() / "game-data";
    std::filesystem::create_directories(data);
    { std::ofstream(data / "dialog.txt") << "a text\n"; }
    const std::filesystem::path file = Home() / "play.replay";
    const std::vector<std::string> common = {"--data", data.string(), "--headless"};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = common;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };

    Program recording(Home(), "record", with({"--record", file.string()}), true);
    ASSERT_TRUE(WaitUntilRunning(recording)) << recording.Errors();
    recording.Signal(SIGTERM);
    ASSERT_EQ(recording.WaitForEnd(EndBound), 0) << recording.Errors();
    const std::string text = ReadAll(file);
    EXPECT_EQ(text.rfind("WAYFARER REPLAY 2\n", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with(" end\n")) << text;

    ForgetInstanceLock();
    Program replay(Home(), "replay", with({"--replay", file.string()}), true);
    EXPECT_EQ(replay.WaitForEnd(EndBound), 0) << replay.Errors();

    const std::size_t dataLine = text.find("\ndata fnv1a64:") + 14;
    std::string otherData = text;
    otherData[dataLine] = otherData[dataLine] == '0' ? '1' : '0';
    const std::string damaged = text + "5 x move 1 1\n";
    const struct {
        const char* name;
        std::string text;
        std::string reason;
    } refused[] = {
        {"other-data", otherData, ": the play was recorded with other data (digest "},
        {"damaged", damaged, ": line "},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path edited = Home() / (std::string(c.name) + ".replay");
        { std::ofstream(edited, std::ios::binary) << c.text; }
        ForgetInstanceLock();
        Program program(Home(), c.name, with({"--replay", edited.string()}), true);
        EXPECT_EQ(program.WaitForEnd(EndBound), 2);
        EXPECT_EQ(program.Errors().rfind("wayfarer: cannot replay " + edited.string(), 0), 0u)
            << program.Errors();
        EXPECT_NE(program.Errors().find(c.reason), std::string::npos) << program.Errors();
    }

    ForgetInstanceLock();
    Program intoData(Home(), "into-data", with({"--record", (data / "play.replay").string()}), true);
    EXPECT_EQ(intoData.WaitForEnd(EndBound), 2);
    EXPECT_NE(intoData.Errors().find("lies inside the data folder"), std::string::npos) << intoData.Errors();
    EXPECT_FALSE(std::filesystem::exists(data / "play.replay"));
}

// The play-through kept in tests/ (main menu to the quest's end, a save and
// its load) replays to its end in the program itself, on the sample's data
// as the maker builds it.
TEST_F(ProgramTest, TheKeptPlayThroughReplaysToItsEndInTheProgram) {
    const maker::BuiltSample& sample = maker::SharedSample();
    ASSERT_TRUE(sample.built) << sample.errors;
    ForgetInstanceLock();
    Program replay(Home(), "sample-quest",
                   {"--data", sample.data.string(), "--headless", "--replay", WF_PLAYTHROUGH_REPLAY}, true);
    // The whole quest: a bound for a slow sanitizer build on a loaded machine.
    EXPECT_EQ(replay.WaitForEnd(10 * EndBound), 0) << replay.Errors();
}

}  // namespace
}  // namespace wf
