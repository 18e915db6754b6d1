/*
 * Runs real system programs and checks what RunProgramAndWait and StartProgram report about them.
 * The first is judged by the number it returns, while the second only answers whether the start
 * worked, so its effect is watched through a file in a temporary folder. What the child itself saw
 * is read from the files it leaves or from /proc.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace wf::platform {
namespace {

TEST(ProcessTest, RunProgramAndWaitAnswersTheExitStatus) {
    EXPECT_EQ(RunProgramAndWait({"true"}), 0);
    EXPECT_EQ(RunProgramAndWait({"false"}), 1);
    EXPECT_EQ(RunProgramAndWait({"/bin/sh", "-c", "exit 3"}), 3);
    EXPECT_EQ(RunProgramAndWait({"/bin/sh", "-c", "kill -9 $$"}), -1);  // ended by a signal
}

TEST(ProcessTest, ProgramsThatCannotStartAreRefused) {
    EXPECT_FALSE(StartProgram({}));
    EXPECT_EQ(RunProgramAndWait({}), -1);
    EXPECT_FALSE(StartProgram({"wayfarer-no-such-program-here"}));
    EXPECT_EQ(RunProgramAndWait({"/no/such/folder/program"}), -1);
    // A NUL would cut the argument short, so it is refused rather than passed.
    EXPECT_EQ(RunProgramAndWait({"true", std::string("a\0b", 3)}), -1);
}

TEST(ProcessTest, ArgumentsReachTheProgramExactlyWithoutAShell) {
    test::TempFolder temp;
    // Were a shell to see this, it would run a second command and expand $(...).
    const std::string name = "a; touch injected $(echo x) 'q' \"d\" *";
    ASSERT_EQ(RunProgramAndWait({"touch", (temp / name).string()}), 0);
    // Through a shell the command would have ended at the semicolon and left an entry named "a";
    // one entry with the whole name shows the argument arrived in one piece.
    EXPECT_EQ(test::FolderEntryNames(temp.Path()), std::vector<std::string>{name});
}

TEST(ProcessTest, StartProgramRunsOnByItself) {
    test::TempFolder temp;
    const auto marker = temp / "started; really";
    ASSERT_TRUE(StartProgram({"touch", marker.string()}));
    // StartProgram does not wait for the child, so the file may appear late; the deadline makes a
    // failure end the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(ProcessTest, ProgramInheritsNoOpenFilesBeyondTheStandardThree) {
    test::TempFolder temp;
    // Opened without close-on-exec, as a library might.
    const int opened = open((temp / "held").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(opened, 0);
    constexpr int Descriptor = 100;
    ASSERT_EQ(dup2(opened, Descriptor), Descriptor);
    close(opened);
    EXPECT_EQ(RunProgramAndWait({"/bin/sh", "-c", "test ! -e /proc/self/fd/100"}), 0);
    // Descriptor 2 has to stay open, which also shows that the check above did not pass merely
    // because /proc was unreadable.
    EXPECT_EQ(RunProgramAndWait({"/bin/sh", "-c", "test -e /proc/self/fd/2"}), 0);
    close(Descriptor);
}

}  // namespace
}  // namespace wf::platform
