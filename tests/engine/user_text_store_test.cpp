/*
 * Checks a store of texts keyed by number, both in memory and through the text file it saves to.
 * Each test has a temporary folder of its own; most bind a store to it with Open, change texts
 * with Store, Add or Remove, and save with WriteFile. A second store opened on the same file then
 * shows what really reached the disk. Later tests follow Release and Reopen, between which the
 * texts outlive the binding to a file, and the cases where an open or a write fails.
 */
#include "engine/user_text_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/diagnostics.h"
#include "support/disk_full.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf {
namespace {

const std::string Signature(StringTableFile::Signature);
constexpr const char* FileName = "usertext.txt";

class UserTextStoreTest : public ::testing::Test {
protected:
    // Several tests provoke failures on purpose. The switch lives outside the fixture, so TearDown
    // has to turn it on again for whatever runs next. Warnings are still counted while it is off,
    // which the damaged file test relies on.
    void SetUp() override { SetReportsToStandardError(false); }
    void TearDown() override { SetReportsToStandardError(true); }

    // An absent id fails the test but does not stop it, so a comparison with "" cannot pass
    // silently for a text that is not there.
    static std::string TextOf(const UserTextStore& store, StringId id) {
        std::string text;
        EXPECT_TRUE(store.Lookup(id, text)) << "id " << id;
        return text;
    }
    // Asks whether an id is present without failing the test, unlike TextOf.
    static bool Has(const UserTextStore& store, StringId id) {
        std::string text;
        return store.Lookup(id, text);
    }
    std::filesystem::path FilePath() const { return folder_ / FileName; }
    // The names in the folder, so that a temporary file left behind shows.
    std::vector<std::string> FolderContents() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives names in no fixed order, so they are sorted before being
        // compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempFolder folder_;
};

TEST_F(UserTextStoreTest, StoresLooksUpReplacesAndRemoves) {
    UserTextStore store;
    EXPECT_TRUE(store.Store(62016, "first"));
    EXPECT_TRUE(store.Store(62016, "replaced"));
    // Id 0 and an empty text are both valid. The count below is therefore 2: id 62016, stored
    // twice but counted once, and id 0.
    EXPECT_TRUE(store.Store(0, ""));
    EXPECT_EQ(TextOf(store, 62016), "replaced");
    EXPECT_EQ(TextOf(store, 0), "");
    EXPECT_EQ(store.GetCount(), 2u);

    // Starts non-empty to show that a failed Lookup clears the caller's string.
    std::string text = "x";
    EXPECT_FALSE(store.Lookup(1, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(store.Store(NoStringId, "no id"));
    EXPECT_FALSE(Has(store, NoStringId));

    EXPECT_TRUE(store.Remove(62016));
    EXPECT_FALSE(store.Remove(62016));
    EXPECT_FALSE(Has(store, 62016));
}

TEST_F(UserTextStoreTest, TextIsKeptUpToItsFirstNul) {
    UserTextStore store;
    // The length 10 covers "typed", the NUL and "rest" (5 + 1 + 4). Without it the constructor
    // itself would stop at the NUL and the store would never see the rest.
    store.Store(1, std::string("typed\0rest", 10));
    EXPECT_EQ(TextOf(store, 1), "typed");
}

TEST_F(UserTextStoreTest, AddGivesTheLowestFreeIdFromTheFirstAddedId) {
    UserTextStore store;
    store.Store(5, "low ids are left alone");
    // With offset 1 taken, the two Adds get offsets 0 and 2. Removing offset 0 opens a gap, which
    // the third Add fills before anything higher.
    store.Store(UserTextStore::FirstAddedId + 1, "taken");
    EXPECT_EQ(store.Add("a"), UserTextStore::FirstAddedId);
    EXPECT_EQ(store.Add("b"), UserTextStore::FirstAddedId + 2);
    store.Remove(UserTextStore::FirstAddedId);
    EXPECT_EQ(store.Add("c"), UserTextStore::FirstAddedId);
    EXPECT_EQ(TextOf(store, UserTextStore::FirstAddedId + 2), "b");

    // An id near the top must not make Add continue from there: offsets 0 to 2 are taken, so the
    // next is 3.
    store.Store(MaxStringId - 1, "near the top");
    EXPECT_EQ(store.Add("d"), UserTextStore::FirstAddedId + 3);
}

TEST_F(UserTextStoreTest, MissingFileOpensAnEmptyStore) {
    UserTextStore store;
    // Open discards texts already in the store, even when there is no file to load; a missing file
    // still counts as success.
    store.Store(3, "before");
    EXPECT_TRUE(store.Open(folder_.Path(), FileName));
    EXPECT_EQ(store.GetCount(), 0u);
    EXPECT_EQ(store.GetFilePath(), FilePath());
}

TEST_F(UserTextStoreTest, RoundTripThroughTheFile) {
    UserTextStore store;
    ASSERT_TRUE(store.Open(folder_.Path(), FileName));
    store.Store(62016, "A biography.\nSecond line with \\ and <CHARNAME>.");
    store.Store(62017, "");
    // The spaces at both ends must survive the file, so loading may not trim a text.
    const StringId added = store.Add(" a map note ");
    ASSERT_TRUE(store.WriteFile());

    const std::string written = test::ReadFile(FilePath());
    EXPECT_EQ(written, store.Marshal());
    // Searching backwards from position 0 can only match at the very start, so this means "begins
    // with the signature line".
    EXPECT_EQ(written.rfind(Signature + "\n", 0), 0u);
    EXPECT_EQ(FolderContents(), std::vector<std::string>{FileName});

    UserTextStore loaded;
    ASSERT_TRUE(loaded.Open(folder_.Path(), FileName));
    EXPECT_EQ(loaded.GetCount(), 3u);
    EXPECT_EQ(TextOf(loaded, 62016), "A biography.\nSecond line with \\ and <CHARNAME>.");
    EXPECT_EQ(TextOf(loaded, 62017), "");
    EXPECT_EQ(TextOf(loaded, added), " a map note ");
}

TEST_F(UserTextStoreTest, ReadsHandWrittenFilesOfEveryLineEnd) {
    for (const test::LineEnd lineEnd : test::AllLineEnds) {
        for (const bool finalLineEnd : {true, false}) {
            // The doubled backslash puts a backslash and an n into the file, which loading turns
            // into a line feed.
            ASSERT_TRUE(test::WriteFile(
                FilePath(), test::JoinLines({Signature, "1 one", "2 two\\nlines"}, lineEnd, finalLineEnd)));
            UserTextStore store;
            ASSERT_TRUE(store.Open(folder_.Path(), FileName));
            EXPECT_EQ(TextOf(store, 1), "one");
            EXPECT_EQ(TextOf(store, 2), "two\nlines");
        }
    }
    // A file of no bytes has no signature either, yet it opens as an empty store instead of being
    // refused as damaged.
    ASSERT_TRUE(test::WriteFile(FilePath(), ""));
    UserTextStore store;
    EXPECT_TRUE(store.Open(folder_.Path(), FileName));
    EXPECT_EQ(store.GetCount(), 0u);
}

TEST_F(UserTextStoreTest, FailedWriteKeepsTheOldFileAndTheTexts) {
    UserTextStore store;
    ASSERT_TRUE(store.Open(folder_.Path(), FileName));
    store.Store(1, "saved");
    ASSERT_TRUE(store.WriteFile());
    const std::string before = test::ReadFile(FilePath());

    store.Store(2, "typed after the save");
    {
        // The shortage lasts only for this block; the same store writes successfully once it has
        // ended.
        test::DiskFull diskFull;
        EXPECT_FALSE(store.WriteFile());
    }
    EXPECT_EQ(test::ReadFile(FilePath()), before);
    EXPECT_EQ(FolderContents(), std::vector<std::string>{FileName});
    EXPECT_EQ(TextOf(store, 2), "typed after the save");

    EXPECT_TRUE(store.WriteFile());
    UserTextStore loaded;
    ASSERT_TRUE(loaded.Open(folder_.Path(), FileName));
    EXPECT_EQ(TextOf(loaded, 2), "typed after the save");
}

TEST_F(UserTextStoreTest, WriteWithoutAFileFails) {
    UserTextStore store;
    store.Store(1, "text");
    EXPECT_FALSE(store.WriteFile());
    ASSERT_TRUE(store.Open(folder_.Path(), FileName));
    store.Release();
    EXPECT_FALSE(store.WriteFile());
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

TEST_F(UserTextStoreTest, ReleaseAndReopenAroundASaveKeepEveryText) {
    UserTextStore store;
    ASSERT_TRUE(store.Open(folder_.Path(), FileName));
    store.Store(1, "one");
    store.Store(2, "two");
    ASSERT_TRUE(store.WriteFile());

    // Release hides the texts and drops the path but sets the texts aside for Reopen. A text
    // stored in between wins over the one set aside under the same id, as id 2 shows.
    store.Release();
    EXPECT_FALSE(Has(store, 1));
    EXPECT_TRUE(store.GetFilePath().empty());
    store.Store(2, "two, typed while released");
    store.Store(3, "three");
    EXPECT_EQ(TextOf(store, 3), "three");
    // The folder is emptied meanwhile; Reopen does not depend on the file.
    std::filesystem::remove(FilePath());

    ASSERT_TRUE(store.Reopen(folder_.Path(), FileName));
    EXPECT_EQ(store.GetFilePath(), FilePath());
    EXPECT_EQ(TextOf(store, 1), "one");
    EXPECT_EQ(TextOf(store, 2), "two, typed while released");
    EXPECT_EQ(TextOf(store, 3), "three");
}

TEST_F(UserTextStoreTest, TextsTypedAfterAFailedWriteSurviveReleaseAndReopen) {
    UserTextStore store;
    ASSERT_TRUE(store.Open(folder_.Path(), FileName));
    store.Store(1, "not yet on disk");
    {
        test::DiskFull diskFull;
        EXPECT_FALSE(store.WriteFile());
    }
    store.Release();
    ASSERT_TRUE(store.Reopen(folder_.Path(), FileName));
    EXPECT_EQ(TextOf(store, 1), "not yet on disk");
}

TEST_F(UserTextStoreTest, OpenAfterReleaseStartsFromTheFileAlone) {
    UserTextStore store;
    ASSERT_TRUE(store.Open(folder_.Path(), FileName));
    store.Store(1, "old game");
    store.Release();
    // Open gives up the texts that Release set aside. Id 1 was never written, so the later Reopen
    // has nowhere to get it from.
    store.Open(folder_ / "other", FileName);
    EXPECT_EQ(store.GetCount(), 0u);
    ASSERT_TRUE(store.Reopen(folder_.Path(), FileName));
    EXPECT_FALSE(Has(store, 1));
}

TEST_F(UserTextStoreTest, UnsafeFileNamesAreRefusedAndChangeNothing) {
    UserTextStore store;
    ASSERT_TRUE(store.Open(folder_.Path(), FileName));
    store.Store(1, "kept");
    // Both calls must refuse a name before touching the current binding or texts, so the state is
    // checked again after each name.
    for (const char* name : {"", ".", "..", "../escape.txt", "sub/file.txt", "sub\\file.txt", "c:file"}) {
        EXPECT_FALSE(store.Open(folder_.Path(), name)) << name;
        EXPECT_FALSE(store.Reopen(folder_.Path(), name)) << name;
        EXPECT_EQ(store.GetFilePath(), FilePath());
        EXPECT_EQ(TextOf(store, 1), "kept");
    }
    EXPECT_FALSE(store.Open({}, FileName));
    EXPECT_EQ(store.GetFilePath(), FilePath());
}

TEST_F(UserTextStoreTest, DamagedFileGivesAnEmptyStoreThatTheNextSaveRepairs) {
    // The first line is not the signature, so the entry on the second line is not loaded either.
    ASSERT_TRUE(test::WriteFile(FilePath(), "not a text file\n1 x\n"));
    const int warnings = GetWarningCount();
    UserTextStore store;
    EXPECT_FALSE(store.Open(folder_.Path(), FileName));
    EXPECT_GT(GetWarningCount(), warnings);
    EXPECT_EQ(store.GetCount(), 0u);
    // The refused Open still left the store bound to the path, which is why this save can replace
    // the damaged file.
    store.Store(4, "new");
    ASSERT_TRUE(store.WriteFile());
    UserTextStore loaded;
    EXPECT_TRUE(loaded.Open(folder_.Path(), FileName));
    EXPECT_EQ(TextOf(loaded, 4), "new");
}

TEST_F(UserTextStoreTest, FolderInPlaceOfTheFileIsUnreadable) {
    // Something exists at the path but cannot be read as a file, so Open fails here where a
    // missing file would succeed. The failed write must leave the folder in place.
    std::filesystem::create_directory(FilePath());
    UserTextStore store;
    EXPECT_FALSE(store.Open(folder_.Path(), FileName));
    store.Store(1, "x");
    EXPECT_FALSE(store.WriteFile());
    EXPECT_TRUE(std::filesystem::is_directory(FilePath()));
}

}  // namespace
}  // namespace wf
