// The program's command line: what it runs with, and what it says and ends
// with for a bad argument.
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wf {
namespace {

CommandLine Parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "wayfarer");
    return ParseCommandLine(arguments);
}

TEST(CommandLine, BadArgumentsNameThemselvesOnStandardErrorAndEndWithTwo) {
    const struct {
        std::vector<std::string> arguments;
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
    };
    for (const auto& c : cases) {
        const CommandLine result = Parse(c.arguments);
        SCOPED_TRACE(c.firstLine);
        EXPECT_EQ(result.action, CommandLine::Action::Exit);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_TRUE(result.standardOutput.empty());
        EXPECT_EQ(result.standardError.substr(0, result.standardError.find('\n')), c.firstLine);
        EXPECT_NE(result.standardError.find(GetUsageText()), std::string::npos) << "the usage follows";
    }
}

TEST(CommandLine, HelpAndVersionEndWithZeroOnStandardOutput) {
    for (const char* help : {"--help", "-h"}) {
        const CommandLine result = Parse({"--data", "d", help});
        EXPECT_EQ(result.action, CommandLine::Action::Exit);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput, GetUsageText());
        EXPECT_TRUE(result.standardError.empty());
    }
    const CommandLine version = Parse({"--version"});
    EXPECT_EQ(version.action, CommandLine::Action::Exit);
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.standardOutput.rfind("Wayfarer ", 0), 0u);
    EXPECT_NE(GetUsageText().find("--help"), std::string_view::npos);
}

TEST(CommandLine, FoldersAndTheHeadlessFlagAreTakenInEitherForm) {
    const CommandLine result =
        Parse({"--data", "game data", "--config-dir=/tmp/c", "--user-dir", "--odd", "--headless"});
    ASSERT_EQ(result.action, CommandLine::Action::Run);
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
    const CommandLine synced = Parse({"--replay", "host.replay", "--sync-dir=sync", "--sync-name", "host"});
    ASSERT_EQ(synced.action, CommandLine::Action::Run) << synced.standardError;
    EXPECT_EQ(synced.syncFolder, std::filesystem::path("sync"));
    EXPECT_EQ(synced.syncName, std::string("host"));

    const CommandLine none = Parse({});
    EXPECT_EQ(none.action, CommandLine::Action::Run);
    EXPECT_FALSE(none.dataFolder || none.configFolder || none.userFolder || none.headless ||
                 none.recordFile || none.replayFile || none.syncFolder || none.syncName);
}

}  // namespace
}  // namespace wf
