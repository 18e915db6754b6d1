// The program's command line: what it runs with, and what it says and ends
// with for a bad argument.
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wf {
namespace {

// Puts the program's name in front, where a real argument list has it, so the cases list only what
// follows. The vector is taken by value, so the insertion leaves the caller's table alone.
CommandLine Parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "wayfarer");
    return ParseCommandLine(arguments);
}

TEST(CommandLine, BadArgumentsNameThemselvesOnStandardErrorAndEndWithTwo) {
    // Some rows also fix which complaint comes first. A bad --soak-name is reported although the
    // port and the folder are missing too, so values are checked before completeness. In
    // --net-faults=loss=5 only the first '=' ends the option's name, which leaves loss=5 as the
    // value. A missing value, an empty one after '=' and an empty next argument all give the same
    // message.
    const struct {
        std::vector<std::string> arguments;
        // Just the message; the usage text behind it is checked separately, so a change there does
        // not touch this table.
        const char* firstLine;
    } cases[] = {
        {{"--bogus"}, "wayfarer: unknown option '--bogus'"},
        {{"-x"}, "wayfarer: unknown option '-x'"},
        {{"--data"}, "wayfarer: option '--data' needs a folder"},
        {{"--data="}, "wayfarer: option '--data' needs a folder"},
        {{"--headless", "--config-dir"}, "wayfarer: option '--config-dir' needs a folder"},
        {{"--user-dir", ""}, "wayfarer: option '--user-dir' needs a folder"},
        {{"stray"}, "wayfarer: unexpected argument 'stray'"},
        {{"--data", "d", "stray"}, "wayfarer: unexpected argument 'stray'"},
        {{"--headless=1"}, "wayfarer: option '--headless' takes no value"},
        {{"--record"}, "wayfarer: option '--record' needs a file"},
        {{"--replay="}, "wayfarer: option '--replay' needs a file"},
        {{"--record", "a", "--replay", "b"}, "wayfarer: --record and --replay cannot be given together"},
        {{"--replay", "a", "--sync-dir", "s"}, "wayfarer: --sync-dir and --sync-name are given together"},
        {{"--replay", "a", "--sync-name", "host"}, "wayfarer: --sync-dir and --sync-name are given together"},
        {{"--sync-dir", "s", "--sync-name", "host"}, "wayfarer: --sync-dir is for a session's --replay"},
        {{"--replay", "a", "--sync-dir", "s", "--sync-name", "../host"},
         "wayfarer: option '--sync-name' needs a name of 1 to 64 letters, digits, '-', '_' or '.'"},
        {{"--replay", "a", "--sync-dir", "s", "--sync-name"},
         "wayfarer: option '--sync-name' needs a name of 1 to 64 letters, digits, '-', '_' or '.'"},
        {{"--net-faults"}, "wayfarer: option '--net-faults' needs a value"},
        {{"--net-faults", "drop=101"}, "wayfarer: --net-faults: fault 'drop' needs a number from 0 to 100"},
        {{"--net-faults=loss=5"},
         "wayfarer: --net-faults: unknown fault 'loss=5' (drop=PERCENT,delay=MS,jitter=MS,seed=N)"},
        {{"--soak-play", "watch"}, "wayfarer: --soak-play takes 'host' or 'join'"},
        {{"--soak-name", "a", "--soak-port", "1", "--soak-folder", "f"},
         "wayfarer: the --soak-* options go with --soak-play"},
        {{"--soak-play", "host", "--soak-port", "1", "--soak-folder", "f"},
         "wayfarer: --soak-play needs --soak-name, --soak-port and --soak-folder"},
        {{"--soak-play", "join", "--soak-name", "a/b"},
         "wayfarer: --soak-name takes 1 to 32 letters, digits, spaces, '-', '_' or '.'"},
        {{"--soak-play", "join", "--soak-port", "65536"}, "wayfarer: --soak-port takes a port from 1 to 65535"},
        {{"--soak-play", "join", "--soak-port", "0"}, "wayfarer: --soak-port takes a port from 1 to 65535"},
        {{"--soak-play", "host", "--soak-players", "7"}, "wayfarer: --soak-players takes a number from 1 to 6"},
        {{"--soak-play", "host", "--soak-seed", "-1"},
         "wayfarer: --soak-seed takes a number from 0 to 4294967295"},
        {{"--soak-play", "host", "--soak-colour", "red"}, "wayfarer: unknown option '--soak-colour'"},
        {{"--soak-play", "host", "--soak-name", "a", "--soak-port", "9", "--soak-folder", "f", "--record", "r"},
         "wayfarer: --soak-play cannot be given with --record or --replay"},
    };
    for (const auto& c : cases) {
        const CommandLine result = Parse(c.arguments);
        // Names the failing row by its expected message, since all rows share the same checks.
        SCOPED_TRACE(c.firstLine);
        EXPECT_EQ(result.action, CommandLine::Action::Exit);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_TRUE(result.standardOutput.empty());
        // Cuts at the first line break. Without one, find gives npos and the whole text is
        // compared.
        EXPECT_EQ(result.standardError.substr(0, result.standardError.find('\n')), c.firstLine);
        EXPECT_NE(result.standardError.find(GetUsageText()), std::string::npos) << "the usage follows";
    }
}

// Asking for help is no error: the usage goes to standard output with status 0, whereas a bad
// argument sends it to standard error with status 2.
TEST(CommandLine, HelpAndVersionEndWithZeroOnStandardOutput) {
    for (const char* help : {"--help", "-h"}) {
        // Help comes after a complete option here, so it must end the run even when earlier
        // arguments were accepted.
        const CommandLine result = Parse({"--data", "d", help});
        EXPECT_EQ(result.action, CommandLine::Action::Exit);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput, GetUsageText());
        EXPECT_TRUE(result.standardError.empty());
    }
    const CommandLine version = Parse({"--version"});
    EXPECT_EQ(version.action, CommandLine::Action::Exit);
    EXPECT_EQ(version.exitStatus, 0);
    // A search with rfind from position 0 can match only at the very start, so this checks the
    // prefix and leaves the version behind it open.
    EXPECT_EQ(version.standardOutput.rfind("Wayfarer ", 0), 0u);
    EXPECT_NE(GetUsageText().find("--help"), std::string_view::npos);
}

// Either form means the value after '=' or as the next argument.
TEST(CommandLine, FoldersAndTheHeadlessFlagAreTakenInEitherForm) {
    // The argument after --user-dir is taken as its value even though it begins with dashes, so
    // --odd becomes a folder and not an unknown option. The space in "game data" does not split
    // the value.
    const CommandLine result =
        Parse({"--data", "game data", "--config-dir=/tmp/c", "--user-dir", "--odd", "--headless"});
    ASSERT_EQ(result.action, CommandLine::Action::Run);
    // The folders are optional values compared directly with a path. An unset one compares
    // unequal, so a lost option fails the check without being dereferenced.
    EXPECT_EQ(result.dataFolder, std::filesystem::path("game data"));
    EXPECT_EQ(result.configFolder, std::filesystem::path("/tmp/c"));
    EXPECT_EQ(result.userFolder, std::filesystem::path("--odd"));
    EXPECT_TRUE(result.headless);

    const CommandLine recorded = Parse({"--record=play.txt"});
    ASSERT_EQ(recorded.action, CommandLine::Action::Run);
    EXPECT_EQ(recorded.recordFile, std::filesystem::path("play.txt"));
    EXPECT_FALSE(recorded.replayFile);
    const CommandLine replayed = Parse({"--replay", "tests/play one.txt"});
    ASSERT_EQ(replayed.action, CommandLine::Action::Run);
    EXPECT_EQ(replayed.replayFile, std::filesystem::path("tests/play one.txt"));
    // The sync pair is accepted only as a whole and beside --replay; the table of bad arguments
    // holds the refused combinations.
    const CommandLine synced = Parse({"--replay", "host.replay", "--sync-dir=sync", "--sync-name", "host"});
    ASSERT_EQ(synced.action, CommandLine::Action::Run) << synced.standardError;
    EXPECT_EQ(synced.syncFolder, std::filesystem::path("sync"));
    EXPECT_EQ(synced.syncName, std::string("host"));

    // With nothing but the program's name the program still runs, and every option stays unset, so
    // the caller can tell "not given" from a given value.
    const CommandLine none = Parse({});
    EXPECT_EQ(none.action, CommandLine::Action::Run);
    EXPECT_FALSE(none.dataFolder || none.configFolder || none.userFolder || none.headless ||
                 none.recordFile || none.replayFile || none.syncFolder || none.syncName);
}

TEST(CommandLine, NetworkFaultsAndASoakPlayAreTaken) {
    // The faults come in another order than the usage lists them, and jitter is left out, so it
    // must stay 0. The seed is the largest 32-bit value, the upper end of the range that the error
    // message for -1 names. Both the '=' form and the separate form occur among the soak options.
    const CommandLine result = Parse({"--net-faults", "delay=40,drop=5", "--soak-play=join", "--soak-name",
                                      "alda", "--soak-port", "47001", "--soak-folder", "/tmp/soak", "--soak-seed",
                                      "4294967295", "--soak-players=2"});
    ASSERT_EQ(result.action, CommandLine::Action::Run) << result.standardError;
    // Stops the test here if the value is unset, because the lines below dereference it, which is
    // undefined for an empty optional. The check on soakPlay does the same.
    ASSERT_TRUE(result.netFaults);
    EXPECT_EQ(result.netFaults->dropPercent, 5u);
    EXPECT_EQ(result.netFaults->delayMs, 40u);
    EXPECT_EQ(result.netFaults->jitterMs, 0u);
    ASSERT_TRUE(result.soakPlay);
    EXPECT_EQ(result.soakPlay->role, SoakPlayOptions::Role::Join);
    EXPECT_EQ(result.soakPlay->playerName, "alda");
    EXPECT_EQ(result.soakPlay->port, 47001);
    EXPECT_EQ(result.soakPlay->folder, std::filesystem::path("/tmp/soak"));
    EXPECT_EQ(result.soakPlay->seed, 4294967295u);
    EXPECT_EQ(result.soakPlay->players, 2);

    // An unrelated option must not create either group, not even one filled with defaults.
    const CommandLine none = Parse({"--headless"});
    EXPECT_FALSE(none.netFaults || none.soakPlay) << "neither without its option";
}

}  // namespace
}  // namespace wf
