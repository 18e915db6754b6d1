#include "output_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace wf::maker {
namespace {

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(OutputFolder, RefusesAFolderWithoutTheMarkAndLeavesItAsItWas) {
    test::TempFolder temp;
    WriteFile(temp / "mine.txt", "keep me");
    MakerReport report;
    OutputFolder folder;
    EXPECT_FALSE(folder.Open(temp.Path(), report));
    ASSERT_EQ(report.Errors().size(), 1u);
    EXPECT_NE(report.Errors()[0].find(".wayfarer-maker"), std::string::npos);
    EXPECT_EQ(test::FolderEntryNames(temp.Path()), std::vector<std::string>{"mine.txt"});
    EXPECT_FALSE(folder.Write("resources/A.tab", "x", report));
}

TEST(OutputFolder, TakesANewAnEmptyOrAMarkedFolderAndEmptiesAMarkedOne) {
    test::TempFolder temp;
    for (const std::filesystem::path& path : {temp / "new/deeper", temp / "empty"}) {
        if (path.filename() == "empty") {
            std::filesystem::create_directories(path);
        }
        MakerReport report;
        OutputFolder folder;
        EXPECT_TRUE(folder.Open(path, report)) << report.ErrorText();
        EXPECT_TRUE(std::filesystem::exists(path / std::string(MarkFileName)));
    }
    // A folder made before: its old files go, the new ones come.
    const std::filesystem::path made = temp / "made";
    {
        MakerReport report;
        OutputFolder folder;
        ASSERT_TRUE(folder.Open(made, report));
        ASSERT_TRUE(folder.Write("resources/OLD.tab", "old", report));
    }
    MakerReport report;
    OutputFolder folder;
    ASSERT_TRUE(folder.Open(made, report)) << report.ErrorText();
    ASSERT_TRUE(folder.Write("resources/NEW.tab", "new", report));
    EXPECT_EQ(test::FolderEntryNames(made / "resources"), std::vector<std::string>{"NEW.tab"});
}

TEST(OutputFolder, AFileIsNotAFolderToMake) {
    test::TempFolder temp;
    WriteFile(temp / "file", "x");
    MakerReport report;
    OutputFolder folder;
    EXPECT_FALSE(folder.Open(temp / "file", report));
}

TEST(OutputFolder, WritesNothingOutsideTheFolder) {
    test::TempFolder temp;
    MakerReport report;
    OutputFolder folder;
    ASSERT_TRUE(folder.Open(temp / "out", report));
    struct Case {
        const char* path;
        bool allowed;
    };
    const Case cases[] = {
        {"resources/AR0100.map", true},
        {"texts/main.str", true},
        {"../escape.txt", false},
        {"resources/../../x", false},
        {"/etc/passwd", false},
        {"resources//A.tab", false},
        {"./A.tab", false},
        {"a\\b", false},
        {"C:x", false},
        {"", false},
        {".wayfarer-maker", false},
        {"resources/A\x01.tab", false},
    };
    for (const Case& c : cases) {
        MakerReport each;
        EXPECT_EQ(folder.Write(c.path, "x", each), c.allowed) << c.path;
        EXPECT_EQ(each.HasErrors(), !c.allowed) << c.path;
    }
    EXPECT_FALSE(std::filesystem::exists(temp / "escape.txt"));
    // A link planted inside the folder does not lead a write out of it.
    std::filesystem::create_directory_symlink(temp.Path(), temp / "out" / "link");
    MakerReport linked;
    EXPECT_FALSE(folder.Write("link/planted.txt", "x", linked));
    EXPECT_FALSE(std::filesystem::exists(temp / "planted.txt"));
    // Nor does it lead the making of the folders under it out: the link is
    // seen before any folder is made.
    EXPECT_FALSE(folder.Write("link/deeper/planted.txt", "x", linked));
    EXPECT_FALSE(std::filesystem::exists(temp / "deeper"));
    // A file where a folder of the path should be is refused by name.
    ASSERT_TRUE(folder.Write("plain", "x", linked));
    MakerReport throughFile;
    EXPECT_FALSE(folder.Write("plain/inner.txt", "x", throughFile));
    EXPECT_NE(throughFile.ErrorText().find("no folder"), std::string::npos) << throughFile.ErrorText();
}

// The output path is looked at before any folder is made: a link as the
// folder, or a file on the way to it, is refused and nothing is made.
TEST(OutputFolder, APathThatCannotBeTheFolderIsRefusedBeforeAnythingIsMade) {
    test::TempFolder temp;
    std::filesystem::create_directories(temp / "elsewhere");
    std::filesystem::create_directory_symlink(temp / "elsewhere", temp / "linked");
    WriteFile(temp / "file", "x");
    struct Case {
        std::filesystem::path folder;
        const char* words;
    };
    const Case cases[] = {
        {temp / "linked", "is a link"},
        {temp / "file" / "data", "is not a folder"},
        {temp / "file" / "a" / "b", "is not a folder"},
        {temp / "data" / "..", "is not a name of a folder"},
    };
    for (const Case& c : cases) {
        MakerReport report;
        OutputFolder folder;
        EXPECT_FALSE(folder.Open(c.folder, report)) << c.folder;
        ASSERT_EQ(report.Errors().size(), 1u) << c.folder;
        EXPECT_NE(report.Errors()[0].find(c.words), std::string::npos) << report.Errors()[0];
    }
    EXPECT_TRUE(test::FolderEntryNames(temp / "elsewhere").empty());
    EXPECT_FALSE(std::filesystem::exists(temp / "data"));
    EXPECT_EQ(test::FolderEntryNames(temp.Path()), (std::vector<std::string>{"elsewhere", "file", "linked"}));
}

}  // namespace
}  // namespace wf::maker
