/*
 * Checks that a named lock has one holder at a time, with lock files in a temporary runtime
 * folder. The fixture redirects the runtime folder before each test and clears the redirect
 * afterwards. A lock is given up by ending the scope of its object, and a refused attempt leaves a
 * text in LastError. Locks named after a configuration folder go through the same fixture.
 */
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/user_folders.h"
#include "support/temp_folder.h"

namespace wf::platform {
namespace {

class SingleInstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override { SetUserFolderOverride(UserFolder::Runtime, temp_ / "runtime"); }
    void TearDown() override { SetUserFolderOverride(UserFolder::Runtime, {}); }
    // As a member, it is built before SetUp and destroyed after TearDown, so the override is
    // cleared before the folder object goes.
    test::TempFolder temp_;
};

TEST_F(SingleInstanceLockTest, SecondHolderIsRefusedUntilTheFirstGoes) {
    {
        SingleInstanceLock first;
        ASSERT_TRUE(first.TryAcquire("wayfarer")) << first.LastError();
        EXPECT_TRUE(first.IsHeld());
        EXPECT_TRUE(std::filesystem::exists(temp_ / "runtime" / "wayfarer.lock"));

        // Even within one process a second holder conflicts, as another instance would.
        SingleInstanceLock second;
        EXPECT_FALSE(second.TryAcquire("wayfarer"));
        EXPECT_FALSE(second.IsHeld());
        EXPECT_NE(second.LastError().find("another instance"), std::string::npos) << second.LastError();

        // Another name is another lock, so this one is granted while the first is still held.
        SingleInstanceLock other;
        EXPECT_TRUE(other.TryAcquire("wayfarer-tool")) << other.LastError();
    }
    // Nothing released the first lock explicitly; leaving the block did.
    SingleInstanceLock after;
    EXPECT_TRUE(after.TryAcquire("wayfarer")) << after.LastError();
}

TEST_F(SingleInstanceLockTest, OneObjectHoldsOneLock) {
    SingleInstanceLock lock;
    ASSERT_TRUE(lock.TryAcquire("one"));
    // The name "two" is free, so the refusal comes from the object already holding "one", which it
    // must keep.
    EXPECT_FALSE(lock.TryAcquire("two"));
    EXPECT_TRUE(lock.IsHeld());
}

TEST_F(SingleInstanceLockTest, RefusesNamesThatAreNotPlainFileNames) {
    for (const char* name : {"", ".", "..", "../escape", "a/b", "/abs", "a b", "semi;colon", "tab\tname",
                             "new\nline", "back\\slash"}) {
        SingleInstanceLock lock;
        EXPECT_FALSE(lock.TryAcquire(name)) << name;
        EXPECT_FALSE(lock.LastError().empty());
    }
    // Refused for its length alone, since the letter itself is allowed.
    EXPECT_FALSE(SingleInstanceLock().TryAcquire(std::string(201, 'a')));
    // Joined to the runtime folder, "../escape" would have put its lock file here, one level up.
    EXPECT_FALSE(std::filesystem::exists(temp_ / "escape.lock"));
    SingleInstanceLock fine;
    // Dots, dashes, underscores, digits and capitals pass within a name, although "." and ".."
    // alone do not.
    EXPECT_TRUE(fine.TryAcquire("Way-far_er.2"));
}

TEST_F(SingleInstanceLockTest, FailsWhenTheRuntimeFolderCannotBeMade) {
    ASSERT_TRUE(std::filesystem::create_directories(temp_ / "blocked"));
    {
        // A regular file in the middle of the path makes creating a folder beneath it fail.
        std::FILE* file = std::fopen((temp_ / "blocked" / "file").c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    SetUserFolderOverride(UserFolder::Runtime, temp_ / "blocked" / "file" / "runtime");
    SingleInstanceLock lock;
    EXPECT_FALSE(lock.TryAcquire("wayfarer"));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(lock.LastError().empty());
}

}  // namespace
}  // namespace wf::platform

namespace wf::platform {
namespace {

// One lock a configuration folder: the same folder however it is written
// conflicts, another folder does not.
TEST_F(SingleInstanceLockTest, AFolderLockConflictsOnlyWithTheSameFolder) {
    const auto folderA = temp_ / "config-a";
    const auto folderB = temp_ / "config-b";
    std::filesystem::create_directories(folderA);
    std::filesystem::create_directories(folderB);
    std::filesystem::create_directory_symlink(folderA, temp_ / "link-to-a");
    SingleInstanceLock holderA;
    ASSERT_TRUE(holderA.TryAcquireForFolder("wayfarer", folderA)) << holderA.LastError();
    SingleInstanceLock holderB;
    EXPECT_TRUE(holderB.TryAcquireForFolder("wayfarer", folderB)) << holderB.LastError();

    // Each spelling leads to config-a: "config-b/.././config-a", for one, steps into config-b,
    // back out, and on to config-a.
    const struct {
        const char* label;
        std::filesystem::path folder;
    } sameFolder[] = {
        {"as written", folderA},
        {"with a final separator", folderA / ""},
        {"through '.' and '..'", temp_ / "config-b" / ".." / "." / "config-a"},
        {"through a link", temp_ / "link-to-a"},
    };
    for (const auto& c : sameFolder) {
        SCOPED_TRACE(c.label);
        SingleInstanceLock again;
        EXPECT_FALSE(again.TryAcquireForFolder("wayfarer", c.folder));
        EXPECT_NE(again.LastError().find("another instance"), std::string::npos) << again.LastError();
    }
    // A folder that does not exist yet has its own lock too.
    SingleInstanceLock fresh;
    EXPECT_TRUE(fresh.TryAcquireForFolder("wayfarer", temp_ / "not-made-yet")) << fresh.LastError();
    EXPECT_NE(SingleInstanceLock::LockNameForFolder("wayfarer", folderA),
              SingleInstanceLock::LockNameForFolder("wayfarer", folderB));
}

}  // namespace
}  // namespace wf::platform
