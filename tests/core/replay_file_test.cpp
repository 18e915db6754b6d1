// The replay file's text: what the writer writes reads back the same, and
// every fault of a hostile or damaged file is refused with its line and its
// reason.
#include "core/replay_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_seed_check.h"

namespace wf {
namespace {

using platform::WindowEvent;
using platform::WindowEventKind;

// The seed lies above the largest signed 32-bit number, and the settings hold an empty line, a '%'
// and a control byte, so a narrow number type or a missed escape shows up. SampleWith finds its
// targets by the text these values produce, such as 'seed 4000000000', 'frame 800 600' and
// 'settings 4'. A changed value or count of settings lines therefore needs the faulty-file cases
// changed too.
ReplayHeader SampleHeader() {
    ReplayHeader header;
    header.programVersion = "1.2.3";
    header.dataDigest = "fnv1a64:0123456789abcdef";
    header.dataFiles = 321;
    header.userFolderDigest = "fnv1a64:fedcba9876543210";
    header.seed = 4000000000u;
    header.frameWidth = 800;
    header.frameHeight = 600;
    // The space after \x01 ends the hex escape. Without it the 'd' of 'done' would be read as a
    // further hex digit and the byte would differ.
    header.settingsLines = {"[Program Options]", "Full Screen=0", "", "Odd=50% \x01 done"};
    return header;
}

WindowEvent Event(WindowEventKind kind) {
    WindowEvent event;
    event.kind = kind;
    return event;
}

// One of every input the program takes, with the awkward texts.
std::vector<WindowEvent> SampleEvents() {
    // The position in this list becomes the event's tick in SampleText, and the round trip
    // compares entries by the same index. Only kinds that FormatReplayInput accepts belong here.
    std::vector<WindowEvent> events;
    WindowEvent move = Event(WindowEventKind::MouseMove);
    // A negative coordinate shows that points keep their sign; the reader takes -1048576 to
    // 1048576.
    move.x = -5;
    move.y = 479;
    events.push_back(move);
    WindowEvent press = Event(WindowEventKind::MouseButtonDown);
    press.button = 3;
    press.x = 10;
    press.y = 20;
    press.clicks = 2;
    events.push_back(press);
    // The copy keeps the button and the point of the press, so the two entries differ in kind and
    // clicks alone.
    WindowEvent release = press;
    release.kind = WindowEventKind::MouseButtonUp;
    release.clicks = 1;
    events.push_back(release);
    WindowEvent key = Event(WindowEventKind::KeyDown);
    key.key = 0x7B;
    events.push_back(key);
    key.kind = WindowEventKind::KeyUp;
    events.push_back(key);
    WindowEvent text = Event(WindowEventKind::TextInput);
    // The line feed would end the entry if it were written raw, '%' is the escape mark itself, and
    // '=' is also the mark that begins a text. The two bytes of the accented letter lie outside
    // the printable range and so need %XX as well.
    text.text = "a b%c\n\xC3\xA9=";
    events.push_back(text);
    WindowEvent compose = Event(WindowEventKind::TextComposition);
    events.push_back(compose);  // an ended composition: empty
    events.push_back(Event(WindowEventKind::Minimised));
    events.push_back(Event(WindowEventKind::Restored));
    return events;
}

// Builds a whole file in the order the reader demands: the header, entries whose ticks and frames
// never go backwards, then the end line. The nine events take ticks 0 to 8 and frames 3 to 11. The
// checkpoint follows at tick 9 and frame 12, the barrier at tick 9 and frame 13, and the end at
// tick 10 and frame 14.
std::string SampleText() {
    std::string text = FormatReplayHeader(SampleHeader());
    std::uint64_t tick = 0;
    for (const WindowEvent& event : SampleEvents()) {
        // The result is dereferenced without a test, which holds as long as SampleEvents contains
        // no kind the writer refuses. The frame runs three ahead of the tick, so a reader that
        // swapped the two numbers would be noticed.
        text += *FormatReplayInput(tick, tick + 3, event);
        ++tick;
    }
    // The last report line is empty and must still come back as a line of its own, because the
    // block's count includes it.
    text += FormatReplayCheckpoint(tick, tick + 3, "inn-1.a", {"party.size 1", "global.X 5 text 100%", ""});
    text += *FormatReplayBarrier(tick, tick + 4, "joined", {"host", "client-a"});
    text += FormatReplayEnd(tick + 1, tick + 5);
    return text;
}

TEST(ReplayFile, WhatTheWriterWritesReadsBackTheSame) {
    // The same text is read once with each kind of line break, and both must give equal entries
    // with no stray carriage return in names, texts or report lines.
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        std::string text = SampleText();
        if (crlf) {
            std::string withCr;
            for (const char c : text) {
                // Each line feed becomes a pair, while other characters are copied as they are.
                // Line feeds inside event texts are already escaped at this point, so only real
                // line ends change.
                withCr += c == '\n' ? std::string("\r\n") : std::string(1, c);
            }
            text = withCr;
        }
        // The last line break is not needed.
        text.pop_back();
        // In the CR LF round, only the line feed was taken off, so the text now ends in a lone
        // carriage return after 'end', and the reader must accept that too.
        const ReplayParseResult parsed = ParseReplayText(text);
        // A failed parse stops the test here, because the lines below dereference the optional
        // file.
        ASSERT_TRUE(parsed.file) << parsed.error;
        const ReplayHeader& header = parsed.file->header;
        const ReplayHeader expected = SampleHeader();
        EXPECT_EQ(header.programVersion, expected.programVersion);
        EXPECT_EQ(header.dataDigest, expected.dataDigest);
        EXPECT_EQ(header.dataFiles, expected.dataFiles);
        EXPECT_EQ(header.userFolderDigest, expected.userFolderDigest);
        EXPECT_EQ(header.seed, expected.seed);
        EXPECT_EQ(header.frameWidth, 800);
        EXPECT_EQ(header.frameHeight, 600);
        EXPECT_EQ(header.settingsLines, expected.settingsLines);

        const std::vector<WindowEvent> events = SampleEvents();
        const std::vector<ReplayEntry>& entries = parsed.file->entries;
        // The three extra entries are the checkpoint, the barrier and the end, which gives 12 for
        // the nine events. The assertion also guards the indexing below.
        ASSERT_EQ(entries.size(), events.size() + 3);
        for (std::size_t index = 0; index < events.size(); ++index) {
            SCOPED_TRACE(index);
            const ReplayEntry& entry = entries[index];
            EXPECT_EQ(entry.kind, ReplayEntryKind::Input);
            EXPECT_EQ(entry.tick, index);
            // The offset of 3 repeats the one SampleText adds to the tick.
            EXPECT_EQ(entry.frame, index + 3);
            EXPECT_EQ(entry.event.kind, events[index].kind);
            EXPECT_EQ(entry.event.x, events[index].x);
            EXPECT_EQ(entry.event.y, events[index].y);
            EXPECT_EQ(entry.event.button, events[index].button);
            EXPECT_EQ(entry.event.clicks, events[index].clicks);
            EXPECT_EQ(entry.event.key, events[index].key);
            EXPECT_EQ(entry.event.text, events[index].text);
        }
        const ReplayEntry& checkpoint = entries[events.size()];
        EXPECT_EQ(checkpoint.kind, ReplayEntryKind::Checkpoint);
        EXPECT_EQ(checkpoint.name, "inn-1.a");
        EXPECT_EQ(checkpoint.report, (std::vector<std::string>{"party.size 1", "global.X 5 text 100%", ""}));
        const ReplayEntry& barrier = entries[events.size() + 1];
        EXPECT_EQ(barrier.kind, ReplayEntryKind::Barrier);
        EXPECT_EQ(barrier.name, "joined");
        EXPECT_EQ(barrier.players, (std::vector<std::string>{"host", "client-a"}));
        // With nine events this is frame 13, one after the checkpoint, although both stand at the
        // same tick.
        EXPECT_EQ(barrier.frame, events.size() + 4);
        EXPECT_EQ(entries.back().kind, ReplayEntryKind::End);
        EXPECT_EQ(entries.back().frame, events.size() + 5);
    }
    // The seed of the fuzz target.
    const std::string text = SampleText();
    // The bytes compared are the LF form with its last line break, not the shortened text parsed
    // above. A change to SampleHeader, SampleEvents or SampleText changes them, so the committed
    // sample has to follow.
    test::ExpectCommittedSeed(std::filesystem::path(WF_FUZZ_CORPUS_FOLDER) / "replay_file", "sample.txt",
                              std::vector<std::uint8_t>(text.begin(), text.end()));
}

// For these two kinds the writer returns an empty optional instead of a line, which is why
// SampleEvents leaves them out.
TEST(ReplayFile, TheCloseAndNoEventAreNotWritten) {
    EXPECT_FALSE(FormatReplayInput(1, 1, Event(WindowEventKind::CloseRequested)));
    EXPECT_FALSE(FormatReplayInput(1, 1, Event(WindowEventKind::None)));
}

// The writer keeps the rules that the reader enforces: a plain name for the barrier and for each
// player, and one to six players. Each case breaks a single rule, so a failure points to the check
// that is gone.
TEST(ReplayFile, ABarrierOfNoPlainNamesIsNotWritten) {
    const struct {
        const char* what;
        const char* name;
        std::vector<std::string> players;
    } cases[] = {
        {"a path for its name", "../x", {"host"}},
        {"no players", "joined", {}},
        {"a player named a folder", "joined", {"host", "a/b"}},
        {"seven players", "joined", {"a", "b", "c", "d", "e", "f", "g"}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(FormatReplayBarrier(1, 1, c.name, c.players)) << c.what;
    }
}

// Replaces the first occurrence of `from` in the sample's text.
std::string SampleWith(const std::string& from, const std::string& to) {
    // When the wanted text is missing, the test is marked as failed and the sample comes back
    // unchanged. EXPECT is used because a fatal ASSERT can only stand in a function that returns
    // void. Only the first occurrence is replaced, so the searched text must be specific enough to
    // hit the intended line.
    std::string text = SampleText();
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string HeaderThen(const std::string& lines) {
    ReplayHeader header = SampleHeader();
    header.settingsLines.clear();
    return FormatReplayHeader(header) + lines;
}

// Relabels the sample as format 1, which must read once the barrier line is cut out and must be
// refused while that line is still there.
TEST(ReplayFile, AFileOfTheFirstFormatStillReads) {
    std::string text = SampleWith("WAYFARER REPLAY 2", "WAYFARER REPLAY 1");
    const std::size_t barrier = text.find(" barrier ");
    ASSERT_NE(barrier, std::string::npos);
    // The search goes back from the word to the line feed before it, and the added 1 steps onto
    // the first character of the barrier line.
    const std::size_t lineStart = text.rfind('\n', barrier) + 1;
    // The second part starts after the barrier's own line feed, so the whole line goes and no
    // empty line stays behind.
    const std::string withoutBarrier = text.substr(0, lineStart) + text.substr(text.find('\n', barrier) + 1);
    const ReplayParseResult parsed = ParseReplayText(withoutBarrier);
    ASSERT_TRUE(parsed.file) << parsed.error;
    EXPECT_EQ(parsed.file->entries.back().kind, ReplayEntryKind::End);
    // The first format has no barriers.
    EXPECT_FALSE(ParseReplayText(text).file);
}

TEST(ReplayFile, AFaultyFileIsRefusedWithItsLineAndReason) {
    // One byte over the limit, so the shortest line that must be refused is the one tested.
    const std::string longLine(MaxReplayLineBytes + 1, 'x');
    const struct {
        const char* what;
        std::string text;
        std::string error;
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"another file", "[Program Options]\n",
         "line 1: not a replay file (it does not begin with 'WAYFARER REPLAY')"},
        {"another format", SampleWith("WAYFARER REPLAY 2", "WAYFARER REPLAY 3"),
         "line 1: the file is of replay format 3; this program reads formats 1 to 2"},
        {"format 0", SampleWith("WAYFARER REPLAY 2", "WAYFARER REPLAY 0"),
         "line 1: the file is of replay format 0; this program reads formats 1 to 2"},
        {"no format", SampleWith("WAYFARER REPLAY 2", "WAYFARER REPLAY"),
         "line 1: the first line is 'WAYFARER REPLAY <format version>'"},
        {"header cut short", std::string("WAYFARER REPLAY 1\nprogram 1\n"),
         "line 2: the file ends before its 'data' line"},
        {"header out of order", SampleWith("seed 4000000000", "frame 1 1"), "line 5: 'seed' line expected"},
        {"seed too large", SampleWith("seed 4000000000", "seed 4294967296"),
         "line 5: the seed is no number of 0 to 4294967295"},
        {"frame of no size", SampleWith("frame 800 600", "frame 0 600"),
         "line 6: the frame's size is two numbers of 1 to 65536"},
        {"hostile settings count", SampleWith("settings 4", "settings 999999999999"),
         "line 7: the settings take at most 4096 lines"},
        {"settings block cut short", SampleWith("settings 4", "settings 40"),
         "line 12: '| ' line expected (36 more of the block)"},
        {"malformed move", HeaderThen("0 0 move 1\n"), "line 8: 'move' takes 2 value(s)"},
        {"point far outside", HeaderThen("0 0 move 1 99999999\n"),
         "line 8: a point is two numbers of -1048576 to 1048576"},
        {"no button", HeaderThen("0 0 press 0 1 1 1\n"),
         "line 8: a button line is the button (1 to 8), the point and the clicks (0 to 255)"},
        {"key beyond the codes", HeaderThen("0 0 key-down 65536\n"),
         "line 8: a key is a number of 0 to 65535"},
        {"text without its mark", HeaderThen("0 0 text abc\n"),
         "line 8: a text is '=' and its bytes, %XX for a byte outside the printable ones"},
        {"escape cut at the end", HeaderThen("0 0 text =ab%4\n"),
         "line 8: a text is '=' and its bytes, %XX for a byte outside the printable ones"},
        {"escape not hex", HeaderThen("0 0 text =%G0\n"),
         "line 8: a text is '=' and its bytes, %XX for a byte outside the printable ones"},
        {"unknown input", HeaderThen("0 0 wheel 1 2\n"), "line 8: unknown input 'wheel'"},
        {"no tick", HeaderThen("move 1 2\n"),
         "line 8: the tick and the frame are numbers of 0 to 1099511627776"},
        {"negative tick", HeaderThen("-1 0 move 1 2\n"),
         "line 8: the tick and the frame are numbers of 0 to 1099511627776"},
        {"tick backwards", HeaderThen("9 9 move 1 2\n5 10 move 1 2\n"),
         "line 9: tick 5 comes after tick 9 (the ticks go backwards)"},
        {"frame backwards", HeaderThen("9 9 move 1 2\n9 8 move 1 2\n"),
         "line 9: frame 8 comes after frame 9 (the frames go backwards)"},
        {"checkpoint named a path", HeaderThen("1 1 checkpoint ../x 0\n"),
         "line 8: a checkpoint's name is 1 to 64 letters, digits, '-', '_' or '.'"},
        {"checkpoint named a folder", HeaderThen("1 1 checkpoint a/b 0\n"),
         "line 8: a checkpoint's name is 1 to 64 letters, digits, '-', '_' or '.'"},
        {"hostile report count", HeaderThen("1 1 checkpoint inn 18446744073709551615\n"),
         "line 8: the reports take at most 200000 lines"},
        {"report cut short", HeaderThen("1 1 checkpoint inn 3\n| a 1\n"),
         "line 9: the file ends inside a block of 3 lines"},
        {"bad escape in a report", HeaderThen("1 1 checkpoint inn 1\n| a %Z1\n"),
         "line 9: a '%' in a block's line is not followed by two hex digits"},
        {"barrier of no players", HeaderThen("1 1 barrier joined\n"),
         "line 8: a barrier line is '<tick> <frame> barrier <name> <player>...' (1 to 6 players)"},
        {"barrier of seven players", HeaderThen("1 1 barrier joined a b c d e f g\n"),
         "line 8: a barrier line is '<tick> <frame> barrier <name> <player>...' (1 to 6 players)"},
        {"barrier named a path", HeaderThen("1 1 barrier ../x host\n"),
         "line 8: a barrier's name is 1 to 64 letters, digits, '-', '_' or '.'"},
        {"barrier met twice", HeaderThen("1 1 barrier joined host\n2 2 barrier joined host\n"),
         "line 9: the barrier joined is met twice"},
        {"barrier player named a path", HeaderThen("1 1 barrier joined host ../../etc\n"),
         "line 8: a barrier's player is named like a checkpoint (1 to 64 letters, digits, '-', '_' or '.')"},
        {"barrier in the first format",
         [] {
             // The first 17 characters are 'WAYFARER REPLAY ' and the one-digit version. In format
             // 1 'barrier' is no keyword, so the message is the one for an unknown input. The
             // lambda returns a copy of the string, although replace gives a reference to the
             // local one.
             std::string text = HeaderThen("1 1 barrier joined host\n");
             return text.replace(0, 17, "WAYFARER REPLAY 1");
         }(),
         "line 8: unknown input 'barrier'"},
        {"line after the end", HeaderThen("1 1 end\n2 2 move 1 1\n"), "line 9: a line after the end"},
        {"end with values", HeaderThen("1 1 end now\n"), "line 8: the end line is '<tick> <frame> end'"},
        {"line too long", HeaderThen(longLine + "\n"), "line 8: the line is longer than 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplayParseResult parsed = ParseReplayText(c.text);
        // A refused file gives no partial result: the optional is empty and only the error is set.
        EXPECT_FALSE(parsed.file);
        EXPECT_EQ(parsed.error, c.error);
    }
}

// A dot is allowed inside a name but not at its start, which rules out '.hidden' and '..' alike.
// Both slashes, spaces, the empty name and bytes beyond ASCII are refused.
TEST(ReplayFile, CheckpointNamesArePlainWords) {
    const struct {
        const char* name;
        bool plain;
    } cases[] = {{"inn", true},  {"cellar-2_b.c", true}, {"", false},     {".hidden", false}, {"a b", false},
                 {"a/b", false}, {"..", false},          {"a\\b", false}, {"\xC3\xA9", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsCheckpointName(c.name), c.plain) << c.name;
    }
    // The pair of checks fixes the limit as inclusive: the full length passes and one character
    // more fails.
    EXPECT_TRUE(IsCheckpointName(std::string(MaxCheckpointNameLength, 'a')));
    EXPECT_FALSE(IsCheckpointName(std::string(MaxCheckpointNameLength + 1, 'a')));
}

}  // namespace
}  // namespace wf
