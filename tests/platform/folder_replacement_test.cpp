/*
 * Tests swapping a finished staging folder into the place of an existing one, and the copy helpers
 * beside it. The promise under test is that the target ends up either wholly new or wholly old,
 * with no working folder left next to it. Failures are produced by a process-wide write-fault
 * hook, which picks the paths that fail, and by a simulated full disk; both are confined to inner
 * scopes so that the checks afterwards run undisturbed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/disk_full.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf::platform {
namespace {

namespace fs = std::filesystem;
using test::FolderEntryNames;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Removes the write-fault hook whatever the test does.
class FaultHookScope {
public:
    // The hook is global and the destructor clears it instead of restoring an earlier one, so two
    // of these scopes must not be nested.
    explicit FaultHookScope(WriteFaultHook hook) { SetWriteFaultHook(std::move(hook)); }
    ~FaultHookScope() { SetWriteFaultHook({}); }
};

// Source and target share no file name, so a mixture of old and new shows at once in the target's
// list of names.
class FolderReplacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(source);
        WriteFile(source / "NEW.SAV", "new image");
        WriteFile(source / "AREA1.ARE", "new area");
        fs::create_directories(target);
        WriteFile(target / "OLD.SAV", "old image");
        WriteFile(target / "STALE.ARE", "stale area");
    }

    void ExpectOldTargetIntact() {
        EXPECT_EQ(FolderEntryNames(target), (std::vector<std::string>{"OLD.SAV", "STALE.ARE"}));
        EXPECT_EQ(ReadFile(target / "OLD.SAV"), "old image");
        // The parent may hold nothing but the slot: an incoming or set-aside folder left behind
        // fails here.
        EXPECT_EQ(FolderEntryNames(root.Path() / "saves"), std::vector<std::string>{"slot"});
    }

    // Must stay declared before the two paths, because members are initialized in declaration
    // order and both paths are built from it.
    TempFolder root;
    fs::path source = root / "staging";
    fs::path target = root / "saves/slot";
};

TEST_F(FolderReplacementTest, ReplacesTheTargetWhole) {
    ASSERT_TRUE(ReplaceFolder(source, target));
    EXPECT_EQ(FolderEntryNames(target), (std::vector<std::string>{"AREA1.ARE", "NEW.SAV"}));
    EXPECT_EQ(ReadFile(target / "NEW.SAV"), "new image");
    // Nothing is left beside it.
    EXPECT_EQ(FolderEntryNames(root.Path() / "saves"), std::vector<std::string>{"slot"});
}

TEST_F(FolderReplacementTest, CreatesAMissingTarget) {
    // Only the slot goes; its parent folder stays.
    fs::remove_all(target);
    ASSERT_TRUE(ReplaceFolder(source, target));
    EXPECT_EQ(ReadFile(target / "AREA1.ARE"), "new area");
}

TEST_F(FolderReplacementTest, AFailedStepKeepsTheOldTarget) {
    // Each rename (and the fallback copy) of the replacement, failed in turn.
    const std::vector<fs::path> failing = {ReplacedFolderIncoming(target), ReplacedFolderAside(target),
                                           target};
    for (const fs::path& failed : failing) {
        SCOPED_TRACE(failed.string());
        // Set up again for each round, since a failed attempt may already have moved the source.
        fs::create_directories(source);
        WriteFile(source / "NEW.SAV", "new image");
        int hits = 0;
        {
            FaultHookScope hook([&](const fs::path& path) {
                // The incoming folder's fallback copy writes into it: fail those too.
                const bool hit = path == failed || path.parent_path() == failed;
                hits += hit ? 1 : 0;
                return hit;
            });
            EXPECT_FALSE(ReplaceFolder(source, target));
        }
        // Proves that the replacement reached the chosen path and that the hook refused it.
        EXPECT_GT(hits, 0);
        ExpectOldTargetIntact();
    }
}

TEST_F(FolderReplacementTest, AFullDiskKeepsTheOldTarget) {
    {
        // The incoming folder cannot be had by a rename: it must be copied,
        // and the disk takes no byte.
        FaultHookScope hook([&](const fs::path& path) { return path == ReplacedFolderIncoming(target); });
        test::DiskFull full(0);
        EXPECT_FALSE(ReplaceFolder(source, target));
    }
    ExpectOldTargetIntact();
}

TEST_F(FolderReplacementTest, RecoversFromAnInterruptionBetweenTheRenames) {
    // The old folder was renamed aside, the new one never arrived.
    fs::rename(target, ReplacedFolderAside(target));
    // This is the state after a stop between the two renames: no target, the old folder under its
    // aside name and an unfinished incoming one. Recovery must bring back the old folder and clear
    // away the incoming one.
    fs::create_directories(ReplacedFolderIncoming(target));
    EXPECT_TRUE(RecoverReplacedFolder(target));
    ExpectOldTargetIntact();
    // Nothing to recover: the target stays.
    EXPECT_TRUE(RecoverReplacedFolder(target));
    ExpectOldTargetIntact();
    // With neither a target nor a folder set aside, there is nothing to bring back, and the call
    // says so.
    EXPECT_FALSE(RecoverReplacedFolder(root / "saves/none"));
}

TEST(FolderCopyTest, CopiesRegularFilesOnly) {
    TempFolder root;
    fs::create_directories(root / "from/sub");
    WriteFile(root / "from/A.SAV", "a");
    // An empty file must arrive too, although no byte of it is ever written.
    WriteFile(root / "from/B", "");
    WriteFile(root / "from/sub/C", "c");
    WriteFile(root / "outside", "secret");
    fs::create_symlink(root / "outside", root / "from/LINK");
    ASSERT_TRUE(CopyFolderFiles(root / "from", root / "to"));
    EXPECT_EQ(FolderEntryNames(root / "to"), (std::vector<std::string>{"A.SAV", "B"}));
    EXPECT_EQ(ReadFile(root / "to/A.SAV"), "a");
    // The source still has a subfolder and a link that the copy lacks, so the comparison, like the
    // copy, looks at regular files only.
    EXPECT_TRUE(FolderFilesMatch(root / "from", root / "to"));

    WriteFile(root / "to/A.SAV", "longer");
    EXPECT_FALSE(FolderFilesMatch(root / "from", root / "to"));

    // A link waiting in the destination is replaced, never written through.
    fs::remove(root / "to/A.SAV");
    fs::create_symlink(root / "outside", root / "to/A.SAV");
    ASSERT_TRUE(CopyFolderFiles(root / "from", root / "to"));
    EXPECT_FALSE(fs::is_symlink(root / "to/A.SAV"));
    EXPECT_EQ(ReadFile(root / "to/A.SAV"), "a");
    // Had the copy opened the link for writing, this file would now contain "a".
    EXPECT_EQ(ReadFile(root / "outside"), "secret");
    EXPECT_FALSE(CopyFolderFiles(root / "missing", root / "to"));
}

TEST(FolderCopyTest, AFailedWriteFailsTheCopy) {
    TempFolder root;
    fs::create_directories(root / "from");
    WriteFile(root / "from/A.SAV", "a");
    WriteFile(root / "from/B.SAV", "b");
    {
        // One refused file is enough to fail the whole copy, even if A.SAV went through.
        FaultHookScope hook([](const fs::path& path) { return path.filename() == "B.SAV"; });
        EXPECT_FALSE(CopyFolderFiles(root / "from", root / "to"));
    }
    {
        test::DiskFull full(0);
        // Goes to a folder of its own, so nothing left by the first copy can influence the result.
        EXPECT_FALSE(CopyFolderFiles(root / "from", root / "full"));
    }
}

TEST(FolderCopyTest, PreparesAnEmptyFolder) {
    TempFolder root;
    fs::create_directories(root / "work/sub");
    WriteFile(root / "work/A", "a");
    WriteFile(root / "work/sub/B", "b");
    // The folder itself remains, while nested files and subfolders go.
    EXPECT_TRUE(PrepareEmptyFolder(root / "work"));
    EXPECT_TRUE(FolderEntryNames(root / "work").empty());
    // Missing parent folders are created along the way.
    EXPECT_TRUE(PrepareEmptyFolder(root / "new/folder"));
    EXPECT_TRUE(fs::is_directory(root / "new/folder"));
    // A link in the folder's place is replaced, not followed.
    fs::create_directories(root / "elsewhere");
    WriteFile(root / "elsewhere/KEEP", "k");
    fs::create_directory_symlink(root / "elsewhere", root / "linked");
    EXPECT_TRUE(PrepareEmptyFolder(root / "linked"));
    EXPECT_EQ(ReadFile(root / "elsewhere/KEEP"), "k");
    EXPECT_FALSE(PrepareEmptyFolder(""));
}

}  // namespace
}  // namespace wf::platform
