/*
 * Resolves relative names against two temporary roots and compares the path that comes out. Both
 * roots are filled before they are added, data_ first, and that order decides where a name found
 * in neither root ends up. Resolve answers 1 and sets the path, or answers 0 and leaves it alone.
 */
#include "engine/file_locator.h"

#include <gtest/gtest.h>

#include "resource_test_fixture.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

class FileLocatorTest : public test::ReportCatchingTest {
protected:
    void SetUp() override {
        ReportCatchingTest::SetUp();
        ASSERT_TRUE(test::WriteFile(data_ / "Lang" / "Dialog.TXT", "texts"));
        ASSERT_TRUE(test::WriteFile(user_ / "lang" / "extra.txt", "user texts"));
        fs::create_directories(data_ / "Cache");
        locator_.AddRoot(data_.Path());
        locator_.AddRoot(user_.Path());
    }
    test::TempFolder data_;
    test::TempFolder user_;
    FileLocator locator_;
};

TEST_F(FileLocatorTest, ResolvesEachComponentWithoutRegardToCase) {
    fs::path path;
    EXPECT_EQ(locator_.Resolve("lang/dialog.txt", path), 1);
    EXPECT_EQ(path, data_ / "Lang" / "Dialog.TXT");
    // The first root has a Lang folder but no such file, so the search goes on to the second.
    EXPECT_EQ(locator_.Resolve("LANG/EXTRA.TXT", path), 1);
    EXPECT_EQ(path, user_ / "lang" / "extra.txt");
}

TEST_F(FileLocatorTest, ANameNotThereResolvesUnderTheFirstRootWithItsFolders) {
    fs::path path;
    EXPECT_EQ(locator_.Resolve("lang/new.txt", path), 1);
    // Folders that exist take their spelling on disk, while the last part, found nowhere, stays as
    // written.
    EXPECT_EQ(path, data_ / "Lang" / "new.txt");
    EXPECT_EQ(locator_.Resolve("cache/*.bin", path), 1);
    EXPECT_EQ(path, data_ / "Cache" / "*.bin");
    EXPECT_EQ(locator_.Resolve("top.txt", path), 1);
    EXPECT_EQ(path, data_ / "top.txt");
}

TEST_F(FileLocatorTest, RefusedNamesAndMissingFoldersAnswerZeroAndLeaveThePath) {
    const fs::path untouched = "untouched";
    // The last name is well formed; it fails because no root has its folder.
    for (const char* name : {"", "../etc/passwd", "lang/../../x", "/etc/passwd", "lang//dialog.txt", "lang/",
                             "a\\b", "c:x", "lang/\x01", ".", "nowhere/file.txt"}) {
        fs::path path = untouched;
        EXPECT_EQ(locator_.Resolve(name, path), 0) << name;
        EXPECT_EQ(path, untouched) << name;
    }
    FileLocator empty;
    fs::path path = untouched;
    EXPECT_EQ(empty.Resolve("lang/dialog.txt", path), 0);
    EXPECT_TRUE(reports_.empty());
}

}  // namespace
}  // namespace wf
