/*
 * Drives WriteFileAtomically against real files in a temporary folder and judges it by what that
 * folder holds afterwards. Comparing the whole list of entry names, beside the target's contents,
 * shows that no helper file stays behind after a success or a failure. The cases run from
 * replacing and creating files, through targets that must be refused and a disk that fills up, to
 * the two ways of treating a symbolic link.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/disk_full.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf::platform {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesTheFileAndLeavesNoTemporaryFile) {
    test::TempFolder folder;
    ASSERT_TRUE(test::WriteFile(folder / "game.dat", "old contents"));
    EXPECT_TRUE(WriteFileAtomically(folder / "game.dat", "new"));
    EXPECT_EQ(test::ReadFile(folder / "game.dat"), "new");
    EXPECT_TRUE(WriteFileAtomically(folder / "empty.dat", ""));
    EXPECT_TRUE(WriteFileAtomically(folder / "sub" / "made.dat", "x")) << "a missing folder is created";
    EXPECT_EQ(test::FolderEntryNames(folder.Path()),
              (std::vector<std::string>{"empty.dat", "game.dat", "sub"}));
}

TEST(AtomicFile, FailsWithoutHarmWhereItCannotWrite) {
    test::TempFolder folder;
    ASSERT_TRUE(test::WriteFile(folder / "plain-file", "x"));
    ASSERT_TRUE(test::WriteFile(folder / "kept.dat", "kept"));
    std::string error;
    // plain-file is a regular file, so no path below it can be created, whatever rights the user
    // running the test has.
    EXPECT_FALSE(WriteFileAtomically(folder / "plain-file" / "a.dat", "data", &error));
    EXPECT_FALSE(error.empty());
    fs::create_directory(folder / "target");
    EXPECT_FALSE(WriteFileAtomically(folder / "target", "data")) << "a folder is never replaced by a file";
    {
        // The inner scope ends the full disk before the checks below read the folder.
        test::DiskFull diskFull(2);
        EXPECT_FALSE(WriteFileAtomically(folder / "kept.dat", "new contents"));
    }
    EXPECT_EQ(test::ReadFile(folder / "kept.dat"), "kept");
    EXPECT_EQ(test::FolderEntryNames(folder.Path()),
              (std::vector<std::string>{"kept.dat", "plain-file", "target"}));
}

TEST(AtomicFile, KeepsPermissionsAndFollowsSymbolicLinks) {
    test::TempFolder folder;
    ASSERT_TRUE(test::WriteFile(folder / "real.ini", "a"));
    // Set explicitly, so that the expected mode does not depend on the umask. A replacement file
    // made with default rights would show up here.
    fs::permissions(folder / "real.ini", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(folder / "real.ini", folder / "link.ini");
    EXPECT_TRUE(WriteFileAtomically(folder / "link.ini", "b", nullptr, SymbolicLinks::Follow));
    EXPECT_TRUE(fs::is_symlink(folder / "link.ini"));
    EXPECT_EQ(test::ReadFile(folder / "real.ini"), "b");
    EXPECT_EQ(fs::status(folder / "real.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AtomicFile, ReplacesALinkItselfUnlessToldToFollowIt) {
    test::TempFolder folder;
    ASSERT_TRUE(test::WriteFile(folder / "outside.dat", "outside"));
    fs::create_directory(folder / "save");
    fs::create_symlink(folder / "outside.dat", folder / "save" / "game.dat");
    // No fourth argument: by default the link itself gives way to a regular file, and outside.dat
    // keeps its contents.
    EXPECT_TRUE(WriteFileAtomically(folder / "save" / "game.dat", "saved"));
    EXPECT_FALSE(fs::is_symlink(folder / "save" / "game.dat"));
    EXPECT_EQ(test::ReadFile(folder / "save" / "game.dat"), "saved");
    EXPECT_EQ(test::ReadFile(folder / "outside.dat"), "outside");
}

}  // namespace
}  // namespace wf::platform
