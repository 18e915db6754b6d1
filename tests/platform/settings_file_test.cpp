/*
 * Exercises an INI-style settings store that keeps its text line by line, so that a write changes
 * only the lines concerned and leaves the rest byte for byte. Some tests load text from memory and
 * compare ToText, others use a path in a temporary folder and compare the bytes on disk, where a
 * changing write has arrived by the time it returns. Failed writes answer false, and the values
 * read earlier stay in force. Further tests cover comments placed above keys, renamed keys,
 * symbolic links and damaged files that are moved aside.
 */
#include "platform/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "support/disk_full.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf::platform {
namespace {

using test::AllLineEnds;
using test::FolderEntryNames;
using test::JoinLines;
using test::LineEnd;
using test::LineEndName;
using test::ReadFile;
using test::WriteFile;

TEST(SettingsFileTest, RoundTripKeepsEveryOtherLineAndTheLineEndStyle) {
    // Valid entries are mixed with lines that the reader has to step over and yet keep: a key
    // before any section, an unclosed header, an entry without a key and one without an equals
    // sign.
    const std::vector<std::string> original = {
        "; written by hand",
        "stray=before any section",
        "[Game]",
        "  Speed = 5  ; not a comment",
        "# another comment",
        "",
        "[broken header",
        "=no key",
        "unknown entry",
        "Name=\"Quoted Value\"",
        "",
        "[Other]",
        "x=1",
    };
    for (const LineEnd lineEnd : AllLineEnds) {
        // A missing final break has to stay missing even after lines are appended at the end.
        for (const bool finalBreak : {true, false}) {
            SCOPED_TRACE(std::string(LineEndName(lineEnd)) + (finalBreak ? " with" : " without") +
                         " final break");
            test::TempFolder temp;
            const auto path = temp / "settings.ini";
            ASSERT_TRUE(WriteFile(path, JoinLines(original, lineEnd, finalBreak)));

            SettingsFile settings(path);
            EXPECT_EQ(settings.LastError(), "");
            EXPECT_EQ(settings.ToText(), JoinLines(original, lineEnd, finalBreak));
            // The integer is the leading number of the value, while the text is everything after
            // the equals sign, because a semicolon inside a value starts no comment.
            EXPECT_EQ(settings.ReadInt("Game", "Speed", 0), 5);
            EXPECT_EQ(settings.ReadText("Game", "Speed", ""), "5  ; not a comment");
            // A broken header starts no section, so Name still belongs to [Game].
            EXPECT_EQ(settings.ReadText("Game", "Name", ""), "Quoted Value");
            // A key above the first header belongs to no section, not to one with an empty name.
            EXPECT_EQ(settings.ReadText("", "stray", "none"), "none");

            EXPECT_TRUE(settings.WriteInt("Game", "Speed", 7));
            EXPECT_TRUE(settings.WriteText("Game", "Added", "new"));
            EXPECT_TRUE(settings.WriteText("Third", "k", "v"));
            std::vector<std::string> expected = original;
            // The indentation and the blanks around the equals sign survive, but the whole old
            // value goes, including the part behind the semicolon.
            expected[3] = "  Speed = 7";
            expected.insert(expected.begin() + 10, "Added=new");  // after the section's last key line
            expected.push_back("[Third]");
            expected.push_back("k=v");
            EXPECT_EQ(ReadFile(path), JoinLines(expected, lineEnd, finalBreak));
            // A save must leave no temporary file beside the settings.
            EXPECT_EQ(FolderEntryNames(temp.Path()), std::vector<std::string>{"settings.ini"});

            // A second object reads from disk, so these values cannot come from the memory of the
            // first.
            SettingsFile reread(path);
            EXPECT_EQ(reread.ReadInt("game", "speed", 0), 7);
            EXPECT_EQ(reread.ReadText("game", "added", ""), "new");
            EXPECT_EQ(reread.ReadText("third", "k", ""), "v");
            EXPECT_EQ(reread.ReadInt("Other", "x", 0), 1);
        }
    }
}

TEST(SettingsFileTest, LineEndsAndMissingFinalBreakReadAlike) {
    const std::vector<std::string> lines = {"[A]", "x=1", "", "y=two"};
    for (const LineEnd lineEnd : AllLineEnds) {
        for (const bool finalBreak : {true, false}) {
            SCOPED_TRACE(std::string(LineEndName(lineEnd)) + (finalBreak ? " with" : " without") +
                         " final break");
            SettingsFile settings;
            ASSERT_TRUE(settings.LoadFromText(JoinLines(lines, lineEnd, finalBreak)));
            EXPECT_EQ(settings.ReadInt("A", "x", 0), 1);
            EXPECT_EQ(settings.ReadText("A", "y", ""), "two");  // no CR left on the value
            EXPECT_TRUE(settings.WriteInt("A", "z", 3));
            // The empty line does not end the section, so z goes after y. Without a final break, y
            // gains one and z ends the text without it.
            EXPECT_EQ(settings.ToText(), JoinLines({"[A]", "x=1", "", "y=two", "z=3"}, lineEnd, finalBreak));
        }
    }
}

TEST(SettingsFileTest, MixedLineEndsAreKeptAndNewLinesTakeTheFirstOne) {
    SettingsFile settings;
    // The breaks are CRLF, LF, CR and LF. The new line goes after the CR that ends y=2 and takes
    // CRLF, the first style in the text.
    ASSERT_TRUE(settings.LoadFromText("[A]\r\nx=1\ny=2\r[B]\n"));
    EXPECT_EQ(settings.ReadInt("A", "y", 0), 2);
    EXPECT_TRUE(settings.WriteInt("A", "z", 3));
    EXPECT_EQ(settings.ToText(), "[A]\r\nx=1\ny=2\rz=3\r\n[B]\n");
}

TEST(SettingsFileTest, NewCrLineBeforeAnEmptyLfLineDoesNotSwallowIt) {
    struct Case {
        const char* before;
        const char* after;  // with new=v added to [A]
    };
    // In the first two cases the file's own style is CR, but "new=v\r" followed by the empty
    // line's "\n" would read as one CRLF and the empty line would be gone. The new line therefore
    // ends in CRLF there, and in plain CR where no bare LF follows.
    const Case cases[] = {
        // after the section's last key
        {"[A]\rk=1\n\n[B]\rx=2", "[A]\rk=1\nnew=v\r\n\n[B]\rx=2"},
        // right after the header of a section without keys
        {"; c\r[A]\n\n[B]\r", "; c\r[A]\nnew=v\r\n\n[B]\r"},
        // no empty LF line after it: the file's CR
        {"[A]\rk=1\n[B]\r", "[A]\rk=1\nnew=v\r[B]\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        SettingsFile settings;
        ASSERT_TRUE(settings.LoadFromText(c.before));
        ASSERT_TRUE(settings.WriteText("A", "new", "v"));
        EXPECT_EQ(settings.ToText(), c.after);
        // The empty line is still a line of its own, for this object and for a re-read.
        SettingsFile reread;
        ASSERT_TRUE(reread.LoadFromText(settings.ToText()));
        // The same write goes to the object that made the text and to one that read it afresh. Had
        // they split the lines differently, the two texts would now differ.
        ASSERT_TRUE(settings.WriteText("A", "more", "w"));
        ASSERT_TRUE(reread.WriteText("A", "more", "w"));
        EXPECT_EQ(settings.ToText(), reread.ToText());
    }
}

TEST(SettingsFileTest, EmptyTextReadsDefaultsAndGetsLfLines) {
    SettingsFile settings;
    ASSERT_TRUE(settings.LoadFromText(""));
    EXPECT_EQ(settings.ReadInt("A", "x", 9), 9);
    // An empty text has no line end to copy, so LF is used, and the missing section is added along
    // with the key.
    EXPECT_TRUE(settings.WriteInt("A", "x", 3));
    EXPECT_EQ(settings.ToText(), "[A]\nx=3\n");
}

TEST(SettingsFileTest, SectionsAndKeysIgnoreLetterCase) {
    SettingsFile settings;
    ASSERT_TRUE(settings.LoadFromText("[Game Options]\nTooltip Delay=45\n"));
    EXPECT_EQ(settings.ReadInt("game options", "TOOLTIP DELAY", 0), 45);
    // Blanks around the names passed in are ignored too, not only letter case.
    EXPECT_EQ(settings.ReadInt(" GAME options ", " tooltip delay ", 0), 45);
    EXPECT_TRUE(settings.WriteInt("GAME OPTIONS", "tooltip delay", 10));
    // The existing line is changed, spelled as the file spells it.
    EXPECT_EQ(settings.ToText(), "[Game Options]\nTooltip Delay=10\n");
}

TEST(SettingsFileTest, IntegersReadTheirLeadingNumberAndValuesWithoutOneTheDefault) {
    struct Case {
        const char* value;
        std::int32_t expected;
    };
    // Blanks and one pair of quotes are passed over, then a sign and digits are read up to the
    // first other character, so "12 34" gives 12 and "0x10" gives 0. "- 5" has no digit right
    // after its sign and yields the default. Numbers out of range stop at the nearest limit:
    // 2147483648 reads as INT_MAX.
    const Case cases[] = {
        {" 12", 12},
        {"-7x", -7},
        {"+3", 3},
        {"abc", 42},  // no number: the default, not 0
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"0", 0},
        {"007", 7},
        {"12 34", 12},
        {"- 5", 42},
        {"0x10", 0},
        {"\t-8", -8},
        {"\"15\"", 15},
        {"'16'", 16},
        {"", 42},  // an empty value counts as not set
        {"   ", 42},
        {"\"\"", 42},
    };
    for (const auto& c : cases) {
        SettingsFile settings;
        ASSERT_TRUE(settings.LoadFromText(std::string("[S]\nk=") + c.value + "\n"));
        EXPECT_EQ(settings.ReadInt("S", "k", 42), c.expected) << "value \"" << c.value << "\"";
    }
    SettingsFile settings;
    ASSERT_TRUE(settings.LoadFromText("[S]\nk=1\n"));
    EXPECT_EQ(settings.ReadInt("S", "missing", 42), 42);
    EXPECT_EQ(settings.ReadInt("Missing", "k", -42), -42);
}

TEST(SettingsFileTest, TextsAreTrimmedAndLoseOnePairOfQuotes) {
    struct Case {
        const char* line;
        const char* expected;
    };
    // The line is split at its first equals sign, so "k = a = b" has the value "a = b". Quotes go
    // only as a matching pair at both ends, and only once: "a"b" becomes a"b, while a lone or
    // mixed quote stays. An empty value reads as empty text here, whereas ReadInt answers its
    // default for one.
    const Case cases[] = {
        {"k=  spaced  \t", "spaced"},
        {"k=\"  inner blanks  \"", "  inner blanks  "},
        {"k=\"unpaired", "\"unpaired"},
        {"k=\"\"", ""},
        {"k=\"a\"b\"", "a\"b"},
        {"k='single'", "single"},
        {"k=''", ""},
        {"k='", "'"},
        {"k='mixed\"", "'mixed\""},
        {"k=", ""},
        {"k = a = b", "a = b"},
        {"  k  =x", "x"},
    };
    for (const auto& c : cases) {
        SettingsFile settings;
        ASSERT_TRUE(settings.LoadFromText(std::string("[S]\n") + c.line));
        EXPECT_EQ(settings.ReadText("S", "k", "default"), c.expected) << c.line;
    }
    // An object with neither a path nor loaded text is usable and answers the defaults.
    SettingsFile settings;
    EXPECT_EQ(settings.ReadText("S", "k", "default"), "default");
}

TEST(SettingsFileTest, FirstOccurrenceWinsAndRepeatedSectionsAreSearchedInOrder) {
    SettingsFile settings;
    // [A] and [a] are the same section twice. The key k is found in the first, and m, which the
    // first lacks, in the second.
    ASSERT_TRUE(settings.LoadFromText("[A]\nk=1\n[B]\nk=5\n[a]\nk=2\nm=3\n"));
    EXPECT_EQ(settings.ReadInt("A", "k", 0), 1);
    EXPECT_EQ(settings.ReadInt("A", "m", 0), 3);
    EXPECT_EQ(settings.ReadInt("B", "k", 0), 5);
    EXPECT_TRUE(settings.WriteInt("A", "k", 9));
    // A new key joins the first section of that name, even though a later one exists.
    EXPECT_TRUE(settings.WriteInt("A", "n", 4));
    EXPECT_EQ(settings.ToText(), "[A]\nk=9\nn=4\n[B]\nk=5\n[a]\nk=2\nm=3\n");
}

TEST(SettingsFileTest, NewKeyOfASectionWithoutKeysGoesRightAfterItsHeader) {
    SettingsFile settings;
    ASSERT_TRUE(settings.LoadFromText("[A]\n; about A\n\n[B]\nx=1"));
    // A comment line is no key, so the new entry goes above "; about A" rather than below it.
    EXPECT_TRUE(settings.WriteText("A", "k", "v"));
    EXPECT_EQ(settings.ToText(), "[A]\nk=v\n; about A\n\n[B]\nx=1");
}

TEST(SettingsFileTest, WritesThatCannotReadBackAsOneLineAreRefused) {
    struct Case {
        std::string section;
        std::string key;
        std::string value;
    };
    // Each of these would read back as something else. A break in the value starts a second line,
    // "S]" closes the header early, "a=b" would be split into key a, "[k" looks like a header, and
    // ";k" or "#k" like a comment. A key of blanks is trimmed down to nothing.
    const Case cases[] = {
        {"S", "k", "two\nlines"}, {"S", "k", "cr\rhere"}, {"S", "k", std::string("n\0l", 3)},
        {"S]", "k", "v"},         {"S\n[T", "k", "v"},    {"S", "", "v"},
        {"S", "   ", "v"},        {"S", "a=b", "v"},      {"S", "[k", "v"},
        {"S", ";k", "v"},         {"S", "#k", "v"},       {"S", "k\n", "v"},
    };
    test::TempFolder temp;
    const auto path = temp / "settings.ini";
    ASSERT_TRUE(WriteFile(path, "[S]\nk=old\n"));
    SettingsFile settings(path);
    for (const auto& c : cases) {
        EXPECT_FALSE(settings.WriteText(c.section, c.key, c.value))
            << c.section << "/" << c.key << "/" << c.value;
        EXPECT_FALSE(settings.LastError().empty());
    }
    // A refused write changes neither the file nor the value held in memory.
    EXPECT_EQ(ReadFile(path), "[S]\nk=old\n");
    EXPECT_EQ(settings.ReadText("S", "k", ""), "old");
}

TEST(SettingsFileTest, MissingFileReadsDefaultsAndTheFirstWriteCreatesItAndItsFolder) {
    test::TempFolder temp;
    const auto path = temp / "new" / "deeper" / "settings.ini";
    SettingsFile settings(path);
    // A missing file is no error, and reading from it must not create it.
    EXPECT_EQ(settings.LastError(), "");
    EXPECT_EQ(settings.ReadInt("S", "k", 17), 17);
    EXPECT_EQ(settings.ReadText("S", "t", "dflt"), "dflt");
    EXPECT_FALSE(std::filesystem::exists(path));

    EXPECT_TRUE(settings.WriteInt("S", "k", 5)) << settings.LastError();
    EXPECT_EQ(ReadFile(path), "[S]\nk=5\n");
    EXPECT_EQ(settings.ReadInt("S", "k", 17), 5);
}

TEST(SettingsFileTest, SavingKeepsTheFilePermissions) {
    test::TempFolder temp;
    const auto path = temp / "settings.ini";
    ASSERT_TRUE(WriteFile(path, "[S]\nk=1\n"));
    // A save puts a new file in place of the old one, so the mode has to be carried over. 0640
    // differs from the 0600 or 0644 that a fresh file would commonly get.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    SettingsFile settings(path);
    ASSERT_TRUE(settings.WriteInt("S", "k", 2));
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(SettingsFileTest, TargetThatIsAFolderReadsDefaultsAndIsNeverReplaced) {
    test::TempFolder temp;
    const auto path = temp / "settings.ini";
    // The entry inside shows afterwards that the folder was neither emptied nor replaced.
    ASSERT_TRUE(std::filesystem::create_directories(path / "inside"));
    SettingsFile settings(path);
    EXPECT_FALSE(settings.LastError().empty());
    EXPECT_EQ(settings.ReadInt("S", "k", 3), 3);
    EXPECT_FALSE(settings.WriteInt("S", "k", 4));
    EXPECT_TRUE(std::filesystem::is_directory(path / "inside"));
}

// A game save writes every setting; the file is rewritten only for one
// that changed (the rewrite puts a new file in place of the old one), and
// again when it went missing meanwhile.
TEST(SettingsFileTest, AWriteThatChangesNothingLeavesTheFileAlone) {
    test::TempFolder temp;
    const auto path = temp / "settings.ini";
    ASSERT_TRUE(WriteFile(path, "[S]\n; k: the speed\nk=5\n"));
    // The inode number identifies the file itself rather than its name, so a replaced file shows a
    // different one. A missing file answers 0.
    const auto fileNumber = [&] {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    // A second name keeps the original's number from being given to a
    // rewrite.
    std::filesystem::create_hard_link(path, temp / "held");
    SettingsFile settings(path);
    const ino_t original = fileNumber();
    EXPECT_TRUE(settings.WriteInt("S", "k", 5));
    EXPECT_EQ(fileNumber(), original) << "nothing changed: the file stays";
    // The comment would be written as "; k: the speed", which already stands above the key, so
    // there is nothing to change.
    EXPECT_TRUE(settings.WriteText("S", "k", "5", "the speed"));
    EXPECT_EQ(fileNumber(), original) << "nor with its comment";

    EXPECT_TRUE(settings.WriteInt("S", "k", 6));
    EXPECT_NE(fileNumber(), original);
    EXPECT_EQ(ReadFile(path), "[S]\n; k: the speed\nk=6\n");

    std::filesystem::remove(path);
    // The value equals the one in memory, yet the write must notice that the file is gone and
    // restore all of it, the comment included.
    EXPECT_TRUE(settings.WriteInt("S", "k", 6));
    EXPECT_EQ(ReadFile(path), "[S]\n; k: the speed\nk=6\n");
}

TEST(SettingsFileTest, FolderThatCannotBeMadeFailsTheWrite) {
    test::TempFolder temp;
    // A plain file stands where the folder would have to be, so the folder cannot be created.
    ASSERT_TRUE(WriteFile(temp / "plain", "not a folder"));
    SettingsFile settings(temp / "plain" / "settings.ini");
    EXPECT_EQ(settings.ReadInt("S", "k", 3), 3);
    EXPECT_FALSE(settings.WriteInt("S", "k", 4));
    EXPECT_FALSE(settings.LastError().empty());
    EXPECT_EQ(ReadFile(temp / "plain"), "not a folder");
}

TEST(SettingsFileTest, FailedSaveLeavesTheOldFileAndTheReadValues) {
    test::TempFolder temp;
    const auto path = temp / "settings.ini";
    const std::string before = "; keep me\n[S]\nk=old\n";
    ASSERT_TRUE(WriteFile(path, before));
    SettingsFile settings(path);

    // The value of 200 characters does not fit into the 64 given to DiskFull. The inner block ends
    // the shortage before the checks below, which need to write again.
    bool written = true;
    {
        // Writing the temporary file fails part-way.
        test::DiskFull diskFull(64);
        written = settings.WriteText("S", "k", std::string(200, 'x'));
    }

    EXPECT_FALSE(written);
    EXPECT_FALSE(settings.LastError().empty());
    EXPECT_EQ(ReadFile(path), before);
    // The value in memory goes back to the old one when the save fails, so reads keep agreeing
    // with the file.
    EXPECT_EQ(settings.ReadText("S", "k", ""), "old");
    EXPECT_EQ(FolderEntryNames(temp.Path()), std::vector<std::string>{"settings.ini"});  // no temporary left
    EXPECT_TRUE(settings.WriteText("S", "k", "new"));
    EXPECT_EQ(ReadFile(path), "; keep me\n[S]\nk=new\n");
}

TEST(SettingsFileTest, UnwritableFolderFailsTheWriteAndKeepsTheFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "folder permissions do not bind a privileged user";
    }
    test::TempFolder temp;
    const auto folder = temp / "locked";
    const auto path = folder / "settings.ini";
    ASSERT_TRUE(WriteFile(path, "[S]\nk=old\n"));
    // Mode 0500 forbids new entries in the folder, so no replacement file can be made there even
    // though settings.ini itself is writable.
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    SettingsFile settings(path);
    EXPECT_FALSE(settings.WriteInt("S", "k", 1));
    // The mode is restored before the checks, so that the folder's content can be removed again.
    chmod(folder.c_str(), 0700);
    EXPECT_EQ(ReadFile(path), "[S]\nk=old\n");
    EXPECT_EQ(settings.ReadText("S", "k", ""), "old");
}

TEST(SettingsFileTest, OversizedFileReadsDefaultsAndIsNeverOverwritten) {
    test::TempFolder temp;
    const auto path = temp / "settings.ini";
    // The text is 8 bytes over the limit, with a valid entry at its very start. Reading 7 and not
    // 1 shows that an oversized file is rejected as a whole rather than read in part.
    const std::string huge = "[S]\nk=1\n" + std::string(SettingsFile::MaxFileBytes, ';');
    ASSERT_TRUE(WriteFile(path, huge));
    SettingsFile settings(path);
    EXPECT_NE(settings.LastError().find("larger"), std::string::npos) << settings.LastError();
    EXPECT_EQ(settings.ReadInt("S", "k", 7), 7);
    // Writing would replace the file with only what is in memory, and everything that was not
    // loaded would be lost.
    EXPECT_FALSE(settings.WriteInt("S", "k", 2));
    EXPECT_EQ(std::filesystem::file_size(path), huge.size());

    SettingsFile memory;
    EXPECT_FALSE(memory.LoadFromText(huge));
    EXPECT_EQ(memory.ReadInt("S", "k", 7), 7);
}

TEST(SettingsFileTest, HostileContentNeverBreaksReading) {
    std::string text = "[";
    text += "\n]\n[]\n=\n==\n[unclosed\n[A]\n";
    // The length is given explicitly, since a plain literal would end at its first NUL: 3 + 1 + 3
    // + 1 + 1 + 1 + 4 + 1 = 15.
    text += std::string("nul\0key=v\0alue\n", 15);
    text += std::string(100'000, 'k') + "=long\n";
    text += "plain=" + std::string(100'000, 'v') + "\n";
    text += "[\0]\n";
    text += "\r\r\n\n\r";
    SettingsFile settings;
    ASSERT_TRUE(settings.LoadFromText(text));
    EXPECT_EQ(settings.ToText(), text);
    // WriteText refuses a NUL, but one in loaded text stays part of its key or value and can be
    // looked up.
    EXPECT_EQ(settings.ReadText("A", std::string("nul\0key", 7), ""), std::string("v\0alue", 6));
    EXPECT_EQ(settings.ReadText("A", std::string(100'000, 'K'), ""), "long");
    EXPECT_EQ(settings.ReadText("A", "plain", "").size(), 100'000u);
    EXPECT_EQ(settings.ReadText("", "", "dflt"), "dflt");
    // Unlike an empty key, an empty section name is accepted for writing.
    EXPECT_TRUE(settings.WriteInt("", "empty section", 1));
    EXPECT_EQ(settings.ReadInt("", "EMPTY SECTION", 0), 1);
}

}  // namespace
}  // namespace wf::platform

namespace wf::platform {
namespace {

TEST(SettingsFileTest, WriteThroughASymbolicLinkKeepsTheLink) {
    test::TempFolder folder;
    ASSERT_TRUE(test::WriteFile(folder / "real.ini", "[A]\nx=1\n"));
    std::filesystem::create_symlink(folder / "real.ini", folder / "link.ini");
    SettingsFile settings(folder / "link.ini");
    // Putting a new file at the link's own path would turn the link into a plain file and leave
    // real.ini with the old value, so the save has to go to the link's target.
    ASSERT_TRUE(settings.WriteInt("A", "x", 2));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ini"));
    EXPECT_EQ(test::ReadFile(folder / "real.ini"), "[A]\nx=2\n");
}

}  // namespace
}  // namespace wf::platform

namespace wf::platform {
namespace {

TEST(SettingsFileTest, ACommentOfOursStandsRightAboveItsKeyAndIsReplacedNotRepeated) {
    for (const LineEnd end : AllLineEnds) {
        SCOPED_TRACE(LineEndName(end));
        SettingsFile settings;
        // A comment written by the class has the form "; key: text" and stands directly above its
        // key. The user's note lacks that beginning, so it is kept and the new comment goes
        // between it and the key.
        ASSERT_TRUE(settings.LoadFromText(JoinLines({"[S]", "; the user's own note", "a=1"}, end)));
        ASSERT_TRUE(settings.WriteText("S", "a", "2", "what a sets; default 1"));
        ASSERT_TRUE(settings.WriteText("S", "b", "3", "what b sets"));
        // The key is matched without regard to letter case, so "; a:" is replaced by "; A:"
        // instead of a second comment being added. The key's own line keeps its spelling.
        ASSERT_TRUE(settings.WriteText("S", "A", "4", "what a sets, said again"));
        ASSERT_TRUE(settings.WriteText("New", "c", "5", "what c sets"));
        // A write without a comment keeps the one there.
        ASSERT_TRUE(settings.WriteText("S", "b", "6"));
        EXPECT_EQ(settings.ToText(),
                  JoinLines({"[S]", "; the user's own note", "; A: what a sets, said again", "a=4",
                             "; b: what b sets", "b=6", "[New]", "; c: what c sets", "c=5"},
                            end));
        EXPECT_EQ(settings.ReadInt("S", "a", 0), 4);
        // A line break in the comment would put its second half on a line of its own, so it is
        // refused like one in a value.
        EXPECT_FALSE(settings.WriteText("S", "a", "1", "two\nlines"));
    }
}

TEST(SettingsFileTest, RenamedKeysKeepTheirValueAndPlace) {
    // Renaming replaces only what stands before the equals sign, so "old = 7 ; kept" becomes "new=
    // 7 ; kept". The comment naming the old key is dropped along with the name. When both keys
    // exist, the 9 under the new name wins over the 7.
    const struct {
        const char* label;
        std::vector<std::string> before;
        std::vector<std::string> after;
        bool changed;
    } cases[] = {
        {"old key only: renamed in place, its comment gone",
         {"[S]", "x=0", "; old: what it was", "old = 7 ; kept", "y=1"},
         {"[S]", "x=0", "new= 7 ; kept", "y=1"},
         true},
        {"both: the new value stands, the old line goes", {"[S]", "old=7", "new=9"}, {"[S]", "new=9"}, true},
        {"old key in another section: untouched", {"[T]", "old=7"}, {"[T]", "old=7"}, false},
        {"no old key", {"[S]", "new=1"}, {"[S]", "new=1"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SettingsFile settings;
        ASSERT_TRUE(settings.LoadFromText(JoinLines(c.before, LineEnd::LF)));
        // The answer tells whether anything changed; the old name is matched without regard to
        // letter case.
        EXPECT_EQ(settings.RenameKey("S", "OLD", "new"), c.changed);
        EXPECT_EQ(settings.ToText(), JoinLines(c.after, LineEnd::LF));
    }
    // Saved at once.
    test::TempFolder temp;
    ASSERT_TRUE(WriteFile(temp / "s.ini", "[S]\nold=7\n"));
    SettingsFile onDisk(temp / "s.ini");
    EXPECT_TRUE(onDisk.RenameKey("S", "old", "new"));
    EXPECT_EQ(ReadFile(temp / "s.ini"), "[S]\nnew=7\n");
}

TEST(SettingsFileTest, AFileThatIsNoTextIsMovedAsideAndAFreshOneWritten) {
    // Tabs, line breaks, form feeds, an end-of-file mark and bytes above 127 still count as text,
    // even where they are not valid UTF-8. NUL and the other control bytes used here do not.
    const struct {
        const char* label;
        std::string bytes;
        bool setAside;
    } cases[] = {
        {"NUL bytes", std::string("[S]\nk=1\n\0\0\0garbage", 18), true},
        {"control bytes", "[S]\nk=1\n\x01\x02\x1b\x7f", true},
        {"text with tabs, CR and high bytes", "[S]\r\n\tk=1\r\nname=caf\xc3\xa9\xff\n", false},
        {"a stray end-of-file mark and form feed", "[S]\nk=1\n\x0c\x1a", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder temp;
        const auto path = temp / "settings.ini";
        ASSERT_TRUE(WriteFile(path, c.bytes));
        // The usual name for a damaged copy is already taken, so moving another one there would
        // destroy it.
        ASSERT_TRUE(WriteFile(temp / "settings.ini.bad", "an older damaged file"));
        SettingsFile settings(path);
        if (c.setAside) {
            // The older damaged copy is kept; this one takes the next name.
            EXPECT_EQ(settings.SetAsidePath(), temp / "settings.ini.bad.1");
            EXPECT_NE(settings.LastError().find("settings.ini.bad.1"), std::string::npos)
                << settings.LastError();
            EXPECT_EQ(ReadFile(temp / "settings.ini.bad"), "an older damaged file");
            EXPECT_EQ(ReadFile(temp / "settings.ini.bad.1"), c.bytes);
            // The damaged file does contain k=1, but nothing of it is used, so the default is
            // answered.
            EXPECT_EQ(settings.ReadInt("S", "k", 5), 5);
            ASSERT_TRUE(settings.WriteInt("S", "k", 2));
            EXPECT_EQ(ReadFile(path), "[S]\nk=2\n");
        } else {
            EXPECT_TRUE(settings.SetAsidePath().empty());
            EXPECT_EQ(ReadFile(temp / "settings.ini.bad"), "an older damaged file");
            EXPECT_EQ(settings.ToText(), c.bytes);
        }
    }
}

// A damaged file that a link names is kept beside its target, and the link
// stays: the fresh file is written where the user keeps it.
TEST(SettingsFileTest, ADamagedFileBehindALinkIsKeptBesideItsTargetAndTheLinkStays) {
    test::TempFolder temp;
    const auto target = temp / "real.ini";
    const auto link = temp / "link.ini";
    ASSERT_TRUE(WriteFile(target, std::string("[S]\nk=1\n\0\0garbage", 16)));
    std::filesystem::create_symlink(target, link);
    SettingsFile settings(link);
    // The name of the kept copy is built from the link's target, not from the link.
    EXPECT_EQ(settings.SetAsidePath(), temp / "real.ini.bad");
    // is_symlink looks at the link itself, so this holds even while the target is moved away and
    // the link points to nothing.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The write has to follow the dangling link and create real.ini anew.
    ASSERT_TRUE(settings.WriteInt("S", "k", 2));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "[S]\nk=2\n");
}

}  // namespace
}  // namespace wf::platform
