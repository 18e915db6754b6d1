/*
 * Exercises the file helpers on real temporary folders: name patterns, lookup and listing without
 * regard to case, deletion, attributes, free space and capped reading. Several tests put names
 * side by side that differ only in case, so they need a case-sensitive file system. Two concerns
 * return throughout: results must not depend on the order in which the system lists a folder, and
 * symbolic links must not lead a deletion outside the folder it was given.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf::platform {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Keeps the order of the entries, so comparing the result with a list also checks how FindEntries
// sorts.
std::vector<std::string> Names(const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        names.push_back(entry.name);
    }
    return names;
}

// The last case splits its literals after the escapes because B and b are hex digits: written
// together, the escape would swallow them.
TEST(FileSystemPattern, MatchesLikeWindowsIgnoringCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"AR0100.area", "*", true},
        {".hidden", "*", true},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"AR0100.AREA", "ar*.area", true},
        {"ar0100.area", "AR????.AREA", true},
        {"ar010.area", "AR????.AREA", false},
        {"noext", "*.*", true},  // "*.*" is every name, as on Windows
        {"x.y", "*.*", true},
        {".hidden", "*.*", true},
        {"save", "SAVE.*", true},  // a final ".*" may match nothing at all
        {"save.gam", "save.*", true},
        {"save.", "save.*", true},
        {"saves", "save.*", false},
        {"000001-Quick Save", "*-*.*", true},
        {"noext", "*.sav", false},
        {"a.b.sav", "*.sav", true},
        {"abcabcx", "*abcx", true},
        {"abcabd", "*abcx", false},
        {"mississippi", "m*ss*pi", true},
        {"save", "s*v*e*", true},
        {"000001-Quick Save", "*-*", true},
        {"a", "??", false},
        {"ab", "a?*", true},
        {"\xC4"
         "B",
         "\xE4"
         "b",
         false},  // only ASCII letters fold
    };
    // A star must be able to take more after a failed try. With "*abcx" on "abcabcx", matching
    // "abc" at the start fails at the second 'a', and only a star that takes the first "abc" lets
    // the rest fit.
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
    }
}

TEST(FileSystemFind, ExactNameFirstThenCaseInsensitive) {
    TempFolder folder;
    ASSERT_TRUE(WriteFile(folder / "Data.TXT", "mixed"));
    ASSERT_TRUE(WriteFile(folder / "data.txt", "lower"));
    ASSERT_TRUE(WriteFile(folder / "Other.bin", "x"));

    // With both spellings present, an exact name must win over its twin. Byte order decides only
    // for DATA.TXT, where 'D' (0x44) comes before 'd' (0x64).
    EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "data.txt"), folder / "data.txt");
    EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "Data.TXT"), folder / "Data.TXT");
    // No exact match: the first real name in byte order wins, whatever the listing order.
    EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "DATA.TXT"), folder / "Data.TXT");
    EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "other.BIN"), folder / "Other.bin");
    EXPECT_FALSE(FindFileIgnoringCase(folder.Path(), "missing.txt"));
}

TEST(FileSystemFind, FindsFoldersAndRefusesNamesThatAreNotOneComponent) {
    TempFolder folder;
    fs::create_directory(folder / "Saves");
    ASSERT_TRUE(WriteFile(folder / "Saves" / "inner.txt", "x"));
    EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "SAVES"), folder / "Saves");
    // The file inner.txt does exist in Saves, and "." and ".." are real folders, so these refusals
    // come from the form of the name and not from a failed search.
    for (const char* name : {"", ".", "..", "saves/inner.txt", "SAVES/INNER.TXT"}) {
        EXPECT_FALSE(FindFileIgnoringCase(folder.Path(), name)) << name;
    }
    // A folder that cannot be listed gives an empty result, like a name that is not found.
    EXPECT_FALSE(FindFileIgnoringCase(folder / "no-such-folder", "x"));
}

TEST(FileSystemFind, ListsRegularFilesByUpperNameAndOneOfEachSetOfCaseTwins) {
    TempFolder folder;
    // Written in an order unlike byte order, so that the folder's own order
    // cannot decide.
    for (const char* name : {"store1.shp", "Store1.Shp", "STORE1.shp", "STORE1.SHP", "x.itm", "only.LOWER"}) {
        ASSERT_TRUE(WriteFile(folder / name, name));
    }
    // AA.ITM comes before aa.itm in byte order, yet the file is expected below: folders must be
    // set aside before one of the twins is chosen.
    fs::create_directory(folder / "AA.ITM");
    fs::create_directory(folder / "Sub");
    ASSERT_TRUE(WriteFile(folder / "aa.itm", "file beside a folder of that name"));
    // A link to a regular file is listed as a file, under the link's own path.
    fs::create_symlink(folder / "x.itm", folder / "LINK.ITM");

    // Among the four store1 names, STORE1.SHP is first in byte order, as upper-case letters come
    // before lower-case ones.
    const auto files = ListFilesIgnoringCase(folder.Path());
    ASSERT_TRUE(files);
    const FilesByUpperName expected{
        {"STORE1.SHP", folder / "STORE1.SHP"}, {"X.ITM", folder / "x.itm"},
        {"ONLY.LOWER", folder / "only.LOWER"}, {"AA.ITM", folder / "aa.itm"},
        {"LINK.ITM", folder / "LINK.ITM"},
    };
    EXPECT_EQ(*files, expected);
    // No list at all, as opposed to an empty one, tells that the path is not a folder that can be
    // read.
    EXPECT_FALSE(ListFilesIgnoringCase(folder / "no-such-folder"));
    EXPECT_FALSE(ListFilesIgnoringCase(folder / "x.itm"));
}

TEST(FileSystemText, ComparesAndUpperCasesAsciiOnly) {
    // As a static_assert, this also requires the function to work at compile time.
    static_assert(EqualIgnoringCase("Ar01.Map", "AR01.map"));
    EXPECT_FALSE(EqualIgnoringCase("ar01", "ar011"));
    EXPECT_FALSE(EqualIgnoringCase("\xE4", "\xC4"));  // no folding beyond ASCII
    // '[' (0x5B) and '{' (0x7B) are 0x20 apart, just like 'A' and 'a'. Folding by that bit without
    // checking for a letter would take them as equal.
    EXPECT_FALSE(EqualIgnoringCase("[", "{"));
    EXPECT_EQ(ToUpperAscii('z'), 'Z');
    EXPECT_EQ(ToUpperAscii('{'), '{');
}

TEST(FileSystemEntries, ListsMatchesSortedAndTellsFolders) {
    TempFolder folder;
    ASSERT_TRUE(WriteFile(folder / "b.sav", "1"));
    ASSERT_TRUE(WriteFile(folder / "A.SAV", "2"));
    ASSERT_TRUE(WriteFile(folder / "c.txt", "3"));
    fs::create_directory(folder / "d.sav");

    const auto entries = FindEntries(folder.Path(), "*.sav");
    ASSERT_TRUE(entries);
    // Byte order puts A.SAV first; the pattern ignores case and takes folders as well as files.
    EXPECT_EQ(Names(*entries), (std::vector<std::string>{"A.SAV", "b.sav", "d.sav"}));
    EXPECT_FALSE((*entries)[0].isFolder);
    EXPECT_TRUE((*entries)[2].isFolder);

    // "*.*" lists everything, also a save folder without a dot in its name.
    fs::create_directory(folder / "Quick");
    const auto all = FindEntries(folder.Path(), "*.*");
    ASSERT_TRUE(all);
    EXPECT_EQ(Names(*all), (std::vector<std::string>{"A.SAV", "Quick", "b.sav", "c.txt", "d.sav"}));

    // No match is a list without entries, while a missing folder gives no list.
    const auto none = FindEntries(folder.Path(), "*.none");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_FALSE(FindEntries(folder / "missing", "*"));
}

TEST(FileSystemDelete, DeletesMatchingFilesOnlyAtTheTopLevel) {
    TempFolder folder;
    ASSERT_TRUE(WriteFile(folder / "one.tmp", "1"));
    ASSERT_TRUE(WriteFile(folder / "TWO.TMP", "2"));
    ASSERT_TRUE(WriteFile(folder / "keep.dat", "3"));
    // The folder's own name matches too, but neither it nor the matching file inside may go.
    ASSERT_TRUE(WriteFile(folder / "sub.tmp" / "inside.tmp", "4"));  // a folder that matches
    TempFolder outside;
    ASSERT_TRUE(WriteFile(outside / "target.tmp", "5"));
    fs::create_directory_symlink(outside.Path(), folder / "link.tmp");

    EXPECT_EQ(DeleteFiles(folder.Path(), "*.tmp"), 3);  // one, TWO and the link itself
    EXPECT_FALSE(fs::exists(folder / "one.tmp"));
    EXPECT_FALSE(fs::exists(folder / "TWO.TMP"));
    // symlink_status looks at the link itself; plain exists would follow it and answer for the
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "link.tmp")));
    EXPECT_TRUE(fs::exists(folder / "keep.dat"));
    EXPECT_TRUE(fs::exists(folder / "sub.tmp" / "inside.tmp"));
    EXPECT_TRUE(fs::exists(outside / "target.tmp"));
    EXPECT_EQ(DeleteFiles(folder / "missing", "*"), 0);
}

TEST(FileSystemRemoveFolder, RemovesContentsButNotWhatLinksPointAt) {
    TempFolder folder;
    TempFolder outside;
    ASSERT_TRUE(WriteFile(outside / "precious.txt", "keep"));
    ASSERT_TRUE(WriteFile(folder / "save" / "a" / "b.txt", "x"));
    // A removal that walked through this link would delete precious.txt in the other folder.
    fs::create_directory_symlink(outside.Path(), folder / "save" / "link");

    EXPECT_TRUE(RemoveFolderWithContents(folder / "save"));
    EXPECT_FALSE(fs::exists(folder / "save"));
    EXPECT_EQ(ReadFile(outside / "precious.txt"), "keep");
    // A folder that is already absent counts as removed, but an empty path is refused.
    EXPECT_TRUE(RemoveFolderWithContents(folder / "never-was"));
    EXPECT_FALSE(RemoveFolderWithContents(""));
}

TEST(FileSystemAttributes, ReportsKindSizeAndReadOnly) {
    TempFolder folder;
    ASSERT_TRUE(WriteFile(folder / "five.bin", "12345"));
    const FileAttributes file = GetFileAttributes(folder / "five.bin");
    EXPECT_TRUE(file.exists);
    EXPECT_FALSE(file.isFolder);
    EXPECT_FALSE(file.readOnly);
    EXPECT_EQ(file.size, 5u);

    // This replaces the whole mode, so nobody keeps a write bit.
    fs::permissions(folder / "five.bin", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(GetFileAttributes(folder / "five.bin").readOnly);

    const FileAttributes dir = GetFileAttributes(folder.Path());
    EXPECT_TRUE(dir.exists);
    EXPECT_TRUE(dir.isFolder);
    // The size counts file contents only; a folder reports 0 whatever size the system gives its
    // directory entry.
    EXPECT_EQ(dir.size, 0u);

    const FileAttributes missing = GetFileAttributes(folder / "missing");
    EXPECT_FALSE(missing.exists);
    EXPECT_FALSE(missing.isFolder);
}

TEST(FileSystemFreeSpace, AnswersForExistingAndNotYetExistingPaths) {
    TempFolder folder;
    const auto space = GetFreeSpace(folder.Path());
    ASSERT_TRUE(space);
    // Three levels are missing here, so the answer has to come from a folder above them that
    // exists. The amounts are not compared, since other processes can change them between the
    // calls.
    const auto later = GetFreeSpace(folder / "not" / "yet" / "made");
    ASSERT_TRUE(later);
    EXPECT_FALSE(GetFreeSpace(""));
}

TEST(FileSystemRead, ReadsWholeFilesAndRefusesOversizedOnes) {
    TempFolder folder;
    // Starts with other contents, so that a read which appended to the vector instead of replacing
    // them would show.
    std::vector<std::uint8_t> bytes{1, 2, 3};
    // The explicit length is needed because the data starts with a zero byte, where a plain C
    // string would end.
    ASSERT_TRUE(WriteFile(folder / "data.bin", std::string("\x00\x01\x02\x03", 4)));
    EXPECT_EQ(ReadFileBytes(folder / "data.bin", 100, bytes), ReadFileResult::Ok);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 1, 2, 3}));

    // Four bytes against a cap of three: the file is refused whole, and the vector is emptied
    // instead of holding the first part.
    EXPECT_EQ(ReadFileBytes(folder / "data.bin", 3, bytes), ReadFileResult::TooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadFileBytes(folder / "missing.bin", 100, bytes), ReadFileResult::Missing);
    // A folder exists but cannot be read as a file, so it is told apart from a missing path.
    EXPECT_EQ(ReadFileBytes(folder.Path(), 100, bytes), ReadFileResult::Failed);

    ASSERT_TRUE(WriteFile(folder / "empty.bin", ""));
    EXPECT_EQ(ReadFileBytes(folder / "empty.bin", 100, bytes), ReadFileResult::Ok);
    EXPECT_TRUE(bytes.empty());
}

TEST(FileSystemRead, ReadsToTheRealEndWhenTheSizeSaidOtherwiseAndKeepsTheCap) {
    // A file of the process table tells a size of 0 and holds more: the
    // read goes on to its end, as for a file that grew after the size query.
    const fs::path status = "/proc/self/status";
    if (GetFileAttributes(status).size != 0) {
        GTEST_SKIP() << "no process table here";
    }
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadFileBytes(status, 1 << 20, bytes), ReadFileResult::Ok);
    EXPECT_GT(bytes.size(), 10u);
    // A reported size of 0 would pass a check made beforehand, so the cap of 10 bytes must also
    // hold while reading.
    EXPECT_EQ(ReadFileBytes(status, 10, bytes), ReadFileResult::TooLarge);
    EXPECT_TRUE(bytes.empty());
}

TEST(FileSystemText, UpperCasesAsciiOnly) {
    EXPECT_EQ(ToUpperAscii("ar0100.area"), "AR0100.AREA");
    // Byte 0xE4 stays as it is and only the x after it changes.
    EXPECT_EQ(ToUpperAscii("\xE4x"), "\xE4X");
}

}  // namespace
}  // namespace wf::platform
