/*
 * Puts real files into folders on disk and checks what a ResourceIndex answers about them by name
 * and type. Lookups work on a listing taken when a folder is added or the index refreshed, so each
 * test writes its files, calls AddFolder and then queries. Folders added later are searched
 * earlier, which decides the winner when a name occurs twice.
 */
#include "engine/resource_index.h"

#include <gtest/gtest.h>

#include "engine/resource_types.h"
#include "resource_test_fixture.h"
#include "support/resource_folder_builder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using authoring::LetterCase;

class ResourceIndexTest : public test::ReportCatchingTest {
protected:
    test::ResourceFolderBuilder data_;
    ResourceIndex index_;
};

TEST_F(ResourceIndexTest, ExistsByNameAndTypeWithoutRegardToCase) {
    // AsGiven for the name and Upper for the extension put mixed.CRE on disk, so neither part
    // matches the usual spelling. Find must answer the path as it is spelled there, not as it was
    // asked for.
    data_.Write("mixed", ResourceType::Cre, "c", LetterCase::AsGiven, LetterCase::Upper);
    EXPECT_TRUE(index_.AddFolder(data_.Path()));
    EXPECT_EQ(index_.Exists(ResourceName("MIXED"), ResourceType::Cre, 1), 1);
    EXPECT_EQ(index_.Exists(ResourceName("Mixed"), ResourceType::Cre, 0), 1);
    EXPECT_EQ(index_.Exists(ResourceName("MIXED"), ResourceType::Itm, 1), 0);
    EXPECT_EQ(index_.Exists(ResourceName("MIXED"), 2, 1), 0);
    EXPECT_EQ(index_.Exists(ResourceName(), ResourceType::Cre, 1), 0);
    EXPECT_EQ(index_.Find(ResourceName("MIXED"), ResourceType::Cre), data_.Path() / "mixed.CRE");
}

TEST_F(ResourceIndexTest, ListNamesGivesEachNameOfTheTypeOnceInSearchOrder) {
    test::ResourceFolderBuilder second;
    data_.Write("beta", ResourceType::Dlg, "d");
    data_.Write("alpha", ResourceType::Dlg, "d");
    data_.Write("alpha", ResourceType::Cre, "c");
    // Thirteen characters do not fit a resource name, which holds eight, so this file must be
    // missing from the list.
    data_.Write("too-long-name", ResourceType::Dlg, "d");
    second.Write("zed", ResourceType::Dlg, "d");
    second.Write("BETA", ResourceType::Dlg, "d");
    EXPECT_TRUE(index_.AddFolder(data_.Path()));
    EXPECT_TRUE(index_.AddFolder(second.Path()));  // searched first
    std::vector<std::string> names;
    for (const ResourceName& name : index_.ListNames(ResourceType::Dlg)) {
        names.push_back(name.ToString());
    }
    // BETA and ZED come from the second folder. The first folder then adds only ALPHA, because its
    // own beta is already listed.
    EXPECT_EQ(names, (std::vector<std::string>{"BETA", "ZED", "ALPHA"}));
    EXPECT_TRUE(index_.ListNames(ResourceType::Itm).empty());
}

TEST_F(ResourceIndexTest, NewFilesAreSeenAfterARefresh) {
    index_.AddFolder(data_.Path());
    const std::uint64_t generation = index_.GetGeneration();
    data_.Write("LATE", ResourceType::Itm, "i");
    EXPECT_EQ(index_.Exists(ResourceName("LATE"), ResourceType::Itm, 1), 0);
    index_.Refresh();
    EXPECT_EQ(index_.Exists(ResourceName("LATE"), ResourceType::Itm, 1), 1);
    EXPECT_NE(index_.GetGeneration(), generation);
}

TEST_F(ResourceIndexTest, AFolderThatCannotBeReadIsListedEmptyUntilItAppears) {
    const fs::path later = data_.Path() / "later";
    // The false result only says that the folder could not be read. It stays in the list, so a
    // later Refresh can pick up its files.
    EXPECT_FALSE(index_.AddFolder(later));
    EXPECT_TRUE(index_.HasFolder(later));
    EXPECT_EQ(index_.Exists(ResourceName("X"), ResourceType::Itm, 1), 0);
    ASSERT_TRUE(test::WriteFile(later / "X.itm", "x"));
    index_.Refresh();
    EXPECT_EQ(index_.Exists(ResourceName("X"), ResourceType::Itm, 1), 1);
    // Appending an empty path adds a trailing separator, which must still name the same folder.
    EXPECT_TRUE(index_.RemoveFolder(later / ""));
    EXPECT_FALSE(index_.RemoveFolder(later));
    EXPECT_EQ(index_.Exists(ResourceName("X"), ResourceType::Itm, 1), 0);
}

TEST_F(ResourceIndexTest, FoldersAndOtherEntriesAreNotResources) {
    fs::create_directories(data_.Path() / "FOLDER.itm");
    data_.Write("NOTES", ResourceType::Itm, "x");
    // The last extension is now .bak, so the .itm inside the name must not count.
    fs::rename(data_.Path() / "NOTES.itm", data_.Path() / "NOTES.itm.bak");
    index_.AddFolder(data_.Path());
    EXPECT_EQ(index_.Exists(ResourceName("FOLDER"), ResourceType::Itm, 1), 0);
    EXPECT_EQ(index_.Exists(ResourceName("NOTES"), ResourceType::Itm, 1), 0);
}

TEST_F(ResourceIndexTest, TwoFilesDifferingInCaseResolveTheSameWayEveryTime) {
    data_.Write("dup", ResourceType::Spl, "lower", LetterCase::AsGiven);
    data_.Write("DUP", ResourceType::Spl, "upper", LetterCase::AsGiven);
    index_.AddFolder(data_.Path());
    // Upper-case letters sort before lower-case ones, so DUP.spl wins although it was written
    // second.
    EXPECT_EQ(index_.Find(ResourceName("dup"), ResourceType::Spl), data_.Path() / "DUP.spl");
}

}  // namespace
}  // namespace wf
