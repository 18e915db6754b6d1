// The sectioned log: adding, inserting, replacing, completing and removing
// entries, the sorts, the saved records, the network rule, and the journal
// screen's side (the shown section and the queries by position).
#include "journal/sectioned_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "authoring/ui_control_writers.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/loopback_session_transport.h"
#include "support/party_fixture.h"
#include "ui/text_area_control.h"

namespace wf {
namespace {

// Each test starts with a seated party of two and a freshly reset journal screen, so the shown
// section, filter and sort mode left by one test do not reach the next.
class SectionedLogTest : public test::PartyFixture {
protected:
    SectionedLogTest() {
        // Two members: this peer controls party positions 0 and 1 (mask 3).
        SeatMember({16, 12});
        SeatMember({48, 12});
        app.journalScreen = JournalScreen{};
    }
    // The tests set these flags by hand. A failed ASSERT returns from the test body early, but the
    // destructor still runs, so the flags are cleared here and not at the end of each test.
    ~SectionedLogTest() override {
        app.isMultiplayer = 0;
        app.isHost = 0;
        app.sessionMessageHandler.applyingLog = 0;
    }

    SectionedLog& Log() { return world.log; }
    void Text(std::int32_t textId, const std::string& text) {
        static_cast<void>(app.stringTable.GetUserTexts().Store(textId, text));
    }
    // Keeps the stored order, so a comparison with the result checks the order of the entries as
    // well as which ones are there.
    std::vector<std::int32_t> Ids(std::int32_t section) {
        std::vector<std::int32_t> ids;
        for (const LogEntry& entry : Log().GetSection(section)) {
            ids.push_back(entry.textId);
        }
        return ids;
    }
    // The number of reports that name the operation.
    std::size_t ReportsOf(const char* operation) const {
        // Reports pile up over a whole test; a test that counts them clears the list just before
        // the call it is interested in.
        std::size_t count = 0;
        for (const Report& report : reports) {
            count += report.expression == operation ? 1 : 0;
        }
        return count;
    }
    // Sets the two flags only and opens no transport, so the network rule can be tried without a
    // peer at the other end.
    void EnterSession(bool host) {
        app.isMultiplayer = 1;
        app.isHost = host ? 1 : 0;
    }
};

// ---- Changes.

TEST_F(SectionedLogTest, ATextIdAlreadyLoggedOnlyTakesTheNewState) {
    Log().Add(100, 2, 10, LogStateOpen);
    Log().Add(200, 5, 11, 0);
    // Text id 100 is found in section 2 although section 5 is asked for. Only its state changes:
    // the section stays 2 and the time stays 10, not 20.
    Log().Add(100, 5, 20, LogStateDone);
    EXPECT_EQ(Ids(2), (std::vector<std::int32_t>{100}));
    EXPECT_EQ(Ids(5), (std::vector<std::int32_t>{200})) << "no second entry in the requested section";
    EXPECT_EQ(Log().GetSection(2)[0].state, LogStateDone);
    EXPECT_EQ(Log().GetSection(2)[0].time, 10);
    EXPECT_EQ(Log().CountEntries(), 2u);
}

TEST_F(SectionedLogTest, SectionsAreClampedWhereverTheyEnter) {
    struct Case {
        std::int32_t asked;
        std::int32_t kept;
    };
    for (const Case c : {Case{-3, 0}, Case{9, 7}, Case{6, 6}, Case{7, 7}, Case{65000, 7}}) {
        SCOPED_TRACE(c.asked);
        Log().Clear();
        Log().Add(1, c.asked, 0, 0);
        // The arguments are text, position, section, time, visibility mask, state and text id.
        // Position -1 appends, and text id -1 lets the user text store choose the id.
        ASSERT_TRUE(Log().InsertTextEntry("note", -1, c.asked, 0, 0xFF, 0, -1));
        EXPECT_EQ(Log().GetSection(c.kept).size(), 2u);
        Log().SortSection(c.asked);
        // An empty text deletes, so of the two entries just added one is left. This shows that the
        // delete clamps its section the same way as the two calls that added them.
        Log().SetEntryText(0, "", c.asked, 0xFF);
        EXPECT_EQ(Log().GetSection(c.kept).size(), 1u);
    }
    Log().Clear();
    // Section 200 does not fit a signed byte: read as one it would be -56 and clamp to 0. Finding
    // it in section 7 shows that the byte is read as unsigned.
    const LogRecord records[] = {{1, 0, 9, 0, 0, 1}, {2, 0, 200, 0, 0, 1}};
    Log().LoadEntries(records);
    EXPECT_EQ(Ids(7), (std::vector<std::int32_t>{2, 1}));
}

TEST_F(SectionedLogTest, SavedRecordsRoundTripTwelveBytesEach) {
    // The fields are text id, time, section, unread mask, state and visibility mask. The sections
    // ascend (0, 3, 7), so the saved records can be compared with these one by one, and the last
    // record checks that negative numbers and high bits survive.
    const LogRecord records[] = {
        {1001, 15000, 0, 0xFE, LogStateOpen, 0},  // seen by nobody: the first position sees it
        {1002, 16000, 3, 0x01, LogStateDone, 0x06},
        {-5, -1, 7, 0xFF, 0x80, 0xFF},
    };
    Log().LoadEntries(records);
    ASSERT_EQ(Log().CountEntries(), 3u);
    EXPECT_EQ(Log().GetSection(0)[0].visibleTo, 1);
    std::vector<LogRecord> saved;
    Log().SaveEntries(saved);
    ASSERT_EQ(saved.size(), 3u);
    std::vector<LogRecord> expected(std::begin(records), std::end(records));
    // Only the empty visibility mask is changed by loading; the unread mask 0xFE beside it comes
    // back as it was.
    expected[0].visibleTo = 1;
    EXPECT_EQ(std::memcmp(saved.data(), expected.data(), sizeof(LogRecord) * expected.size()), 0);
    // The comparison above uses the same struct on both sides and would still pass if its fields
    // changed places. Checking fixed byte offsets pins the layout of the record itself.
    std::uint8_t bytes[12];
    std::memcpy(bytes, &saved[1], sizeof bytes);
    EXPECT_EQ(bytes[0], 0xEA);  // 1002 little-endian
    EXPECT_EQ(bytes[8], 3);
    EXPECT_EQ(bytes[9], 0x01);
    EXPECT_EQ(bytes[10], LogStateDone);
    EXPECT_EQ(bytes[11], 0x06);
}

TEST_F(SectionedLogTest, InsertedTextsGoAfterTheEntryFollowingThePositionsVisibleOnes) {
    struct Case {
        const char* what;
        std::int32_t position;
        std::uint8_t mask;
        std::vector<std::int32_t> order;  // 99 is the new entry
    };
    // Section 1 holds 10 (seen by 1), 20 (seen by 4), 30 (seen by 1), 40 (seen by 1).
    const Case cases[] = {
        {"position 0 goes after the first entry", 0, 0x01, {10, 99, 20, 30, 40}},
        {"position 1 passes one visible entry", 1, 0x01, {10, 20, 99, 30, 40}},
        {"entries the mask does not see are not counted", 2, 0x01, {10, 20, 30, 40, 99}},
        {"another mask counts other entries", 1, 0x04, {10, 20, 30, 99, 40}},
        {"position -1 appends", -1, 0x01, {10, 20, 30, 40, 99}},
        {"a position past the count appends", 9, 0x01, {10, 20, 30, 40, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log().Clear();
        // All four carry time 0 and still keep the order in which they are inserted: placing by
        // position does not run the time sort that Add does, which would swap such ties.
        const std::pair<std::int32_t, std::uint8_t> existing[] = {{10, 1}, {20, 4}, {30, 1}, {40, 1}};
        for (const auto& [textId, seenBy] : existing) {
            ASSERT_TRUE(Log().InsertTextEntry("old", -1, 1, 0, seenBy, 0, textId));
        }
        // Position 1 with mask 0x01 passes 10, the one visible entry asked for, then steps over
        // whatever comes next, here 20, although the mask does not see it; 99 lands between 20 and
        // 30. With mask 0x04 it passes 20, steps over 30 and lands before 40.
        ASSERT_TRUE(Log().InsertTextEntry("new", c.position, 1, 0, c.mask, 0, 99));
        EXPECT_EQ(Ids(1), c.order);
    }
}

TEST_F(SectionedLogTest, InsertedTextsAreKeptInTheUserTextStore) {
    EXPECT_FALSE(Log().InsertTextEntry("", -1, 0, 0, 0xFF, 0, -1)) << "an empty text changes nothing";
    EXPECT_EQ(Log().CountEntries(), 0u);
    // No mask or section is passed: the note takes the journal's shown section, 0 after the reset,
    // and the mask of the members this peer controls, bits 0 and 1.
    ASSERT_TRUE(Log().InsertNoteInCurrentSection("my note", -1, 0));
    const LogEntry& note = Log().GetSection(0).at(0);
    EXPECT_GE(note.textId, UserTextStore::FirstAddedId);
    EXPECT_EQ(note.visibleTo, 0x03) << "this peer's members";
    std::string held;
    ASSERT_TRUE(app.stringTable.GetUserTexts().Lookup(note.textId, held));
    EXPECT_EQ(held, "my note");
    ASSERT_TRUE(Log().InsertTextEntry("replaced", -1, 0, 0, 0xFF, 0, 777));
    ASSERT_TRUE(app.stringTable.GetUserTexts().Lookup(777, held));
    EXPECT_EQ(held, "replaced");
}

TEST_F(SectionedLogTest, SetEntryTextReplacesOrDeletesAVisibleEntry) {
    ASSERT_TRUE(Log().InsertTextEntry("hidden", -1, 2, 1, 0x08, 0, 501));
    ASSERT_TRUE(Log().InsertTextEntry("first", -1, 2, 2, 0x01, 0, 502));
    ASSERT_TRUE(Log().InsertTextEntry("second", -1, 2, 3, 0x01, 0, 503));
    // Positions count only the entries the mask sees. Mask 0x01 skips 501, so 502 is position 0
    // and 503 is position 1.
    Log().SetEntryText(1, "changed", 2, 0x01);
    std::string held;
    ASSERT_TRUE(app.stringTable.GetUserTexts().Lookup(503, held));
    EXPECT_EQ(held, "changed");
    Log().SetEntryText(0, "", 2, 0x01);
    EXPECT_EQ(Ids(2), (std::vector<std::int32_t>{501, 503}));
    EXPECT_FALSE(app.stringTable.GetUserTexts().Lookup(502, held)) << "its user text went with it";
    // No such entry: reported, nothing changes.
    reports.clear();
    Log().SetEntryText(5, "", 2, 0x01);
    EXPECT_EQ(ReportsOf("SectionedLog::SetEntryText"), 1u);
    EXPECT_EQ(Ids(2), (std::vector<std::int32_t>{501, 503}));
    app.journalScreen.shownSection = 2;
    // This form takes the shown section and this peer's own mask, 0x03. Entry 501 is visible to
    // 0x08 only, so position 0 is 503, and the empty text deletes it.
    Log().SetEntryTextInShownSection(0, "");
    EXPECT_EQ(Ids(2), (std::vector<std::int32_t>{501})) << "this peer sees only 503";
}

TEST_F(SectionedLogTest, CompleteEntryActsOnlyInTheJournalsSection) {
    Log().Add(10, 1, 0, LogStateOpen);
    Log().Add(11, 1, 0, LogStateThird);
    Log().Add(12, 2, 0, LogStateOpen);
    app.journalScreen.shownSection = 1;
    Log().CompleteEntry(10);
    Log().CompleteEntry(11);
    // Both entries have time 0, so the sort in Add decides which comes first. Combining the two
    // states keeps the check independent of that order.
    EXPECT_EQ(Log().GetSection(1)[0].state | Log().GetSection(1)[1].state, LogStateDone | LogStateThird);
    reports.clear();
    // Entry 12 exists, but in section 2 while the journal shows section 1; entry 13 exists
    // nowhere. Both count as not found and each is reported once.
    Log().CompleteEntry(12);
    Log().CompleteEntry(13);
    EXPECT_EQ(ReportsOf("SectionedLog::CompleteEntry"), 2u);
    EXPECT_EQ(Log().GetSection(2)[0].state, LogStateOpen);
}

TEST_F(SectionedLogTest, RemoveByTextIdTakesTheFirstInSectionOrder) {
    Log().Add(1, 3, 0, 0);
    Log().Add(2, 1, 0, 0);
    Log().RemoveByTextId(2);
    // An id that no section holds changes nothing.
    Log().RemoveByTextId(77);
    EXPECT_EQ(Log().CountEntries(), 1u);
    EXPECT_EQ(Ids(3), (std::vector<std::int32_t>{1}));
}

TEST_F(SectionedLogTest, TheTimeSortSwapsTiesAndTheTitleSortOrdersByTitleThenTime) {
    Log().Add(1, 0, 50, 0);
    Log().Add(2, 0, 50, 0);
    EXPECT_EQ(Ids(0), (std::vector<std::int32_t>{2, 1}));
    // Add appends and then sorts the whole section. The list 2, 1 becomes 2, 1, 3; the sort moves
    // 3 with its time 10 to the front and swaps the tie, giving 3, 1, 2. The sort below swaps the
    // tie once more.
    Log().Add(3, 0, 10, 0);
    EXPECT_EQ(Ids(0), (std::vector<std::int32_t>{3, 1, 2})) << "entries of one tick swap on every sort";
    Log().SortSection(0);
    EXPECT_EQ(Ids(0), (std::vector<std::int32_t>{3, 2, 1}));

    Text(21, "beta\nlater");
    Text(22, "Alpha");
    Text(23, "alpha\nsecond");
    Text(24, "alpha");
    Log().Clear();
    // Mode 1 orders by title, the text up to its first line break, ignoring case, and then by
    // time. Ids 22, 23 and 24 all share the title "alpha": 22 comes last of them with time 30, and
    // the second line of 23 does not push it behind 24.
    app.journalScreen.sortMode = 1;
    Log().Add(21, 4, 1, 0);
    Log().Add(22, 4, 30, 0);
    Log().Add(23, 4, 20, 0);
    Log().Add(24, 4, 20, 0);
    EXPECT_EQ(Ids(4), (std::vector<std::int32_t>{23, 24, 22, 21}));
}

TEST_F(SectionedLogTest, AClientOnlyForwardsUnlessApplyingTheHostsChange) {
    ASSERT_TRUE(Log().InsertTextEntry("kept", -1, 0, 0, 0xFF, 0, 600));
    // This peer is a client whose requests reach the host's end.
    const auto network = LoopbackNetwork::Create("log");
    std::shared_ptr<LoopbackSessionTransport> hostEnd = network->Join("host");
    std::shared_ptr<LoopbackSessionTransport> ownEnd = network->Join("anna");
    app.OpenSession(ownEnd, false, ownEnd->GetHandle());
    // On a client, true means that the request was sent, not that the log changed: the section
    // still holds only 600 after all three calls.
    EXPECT_TRUE(Log().Add(1, 0, 0, 0));
    EXPECT_TRUE(Log().InsertTextEntry("typed", -1, 0, 0, 0xFF, 0, -1));
    Log().SetEntryText(0, "", 0, 0xFF);
    EXPECT_EQ(Ids(0), (std::vector<std::int32_t>{600}));
    for (const std::uint8_t minor : {'E', 'u', 'c'}) {
        EXPECT_TRUE(hostEnd->IsPacketPending("anna", 'j', minor)) << minor;
    }
    app.CloseSession();
    // From here on the peer is a client by its flags alone, with no transport open.
    EnterSession(false);

    // While a change from the host is being applied, the client writes to its own log. Without
    // this flag the same calls would only be forwarded, as above.
    app.sessionMessageHandler.applyingLog = 1;
    EXPECT_TRUE(Log().Add(1, 0, 5, 0));
    EXPECT_FALSE(Log().InsertTextEntry("no id", -1, 0, 0, 0xFF, 0, -1)) << "the host names every text";
    // The times 0, 5 and 9 are all different, so the tie swap cannot disturb the order expected
    // below.
    EXPECT_TRUE(Log().InsertTextEntry("with id", -1, 0, 9, 0xFF, 0, 601));
    EXPECT_EQ(Ids(0), (std::vector<std::int32_t>{600, 1, 601}));

    app.sessionMessageHandler.applyingLog = 0;
    // The roles turn round: the end that received requests now sends as host, and the former
    // client's end is where its packet must arrive.
    app.OpenSession(hostEnd, true, hostEnd->GetHandle());
    EXPECT_TRUE(Log().InsertTextEntry("host note", -1, 0, 0, 0xFF, 0, -1));
    EXPECT_TRUE(ownEnd->IsPacketPending("host", 'j', 'U')) << "the host tells every peer";
    EXPECT_GE(Log().GetSection(0).back().textId, UserTextStore::FirstAddedId);
    app.CloseSession();
}

// ---- The journal screen's side.

class SectionedLogDisplayTest : public SectionedLogTest {
protected:
    SectionedLogDisplayTest() {
        // No font: one row a line; a page of three rows.
        record_ = authoring::WriteTextAreaRecord({1, 0, 0, 200, 3, 0}, "NOFONT", "", 1, 2, 0, 0);
        area_ = std::make_unique<TextAreaControl>(nullptr, record_.data(), 1);
        // The base constructor has already reset the journal screen, so the pointer set here
        // survives. The fixture keeps ownership of the control.
        app.journalScreen.textArea = area_.get();
    }
    std::vector<std::string> ShownTexts() {
        std::vector<std::string> texts;
        std::string label;
        std::string text;
        // Each log entry adds two entries to the text area, its text and a spacer, so the texts
        // stand at the even indexes.
        for (std::int32_t entry = 0; area_->GetEntry(entry, label, text) != 0; entry += 2) {
            texts.push_back(text);
        }
        return texts;
    }

    // Declared before the control that is built from its bytes, so it is destroyed after it.
    std::vector<std::uint8_t> record_;
    std::unique_ptr<TextAreaControl> area_;
};

TEST_F(SectionedLogDisplayTest, ShowSectionShowsTheEntriesThisPeerSeesThatPassTheFilter) {
    struct Entry {
        std::int32_t textId;
        std::uint16_t state;
        std::uint8_t visibleTo;
    };
    // This peer holds mask 0x03, so 33 with mask 0x10 is never listed, while 34 is seen through
    // the second member. The text id also serves as the time.
    for (const Entry entry :
         {Entry{31, LogStateOpen, 0x01}, Entry{32, LogStateDone, 0xFF}, Entry{33, LogStateOpen, 0x10},
          Entry{34, 0, 0x02}, Entry{35, LogStateThird, 0x03}}) {
        Text(entry.textId, "T" + std::to_string(entry.textId));
        ASSERT_TRUE(Log().InsertTextEntry("T" + std::to_string(entry.textId), -1, 3, entry.textId,
                                          entry.visibleTo, entry.state, entry.textId));
    }
    struct Case {
        std::uint8_t mode;
        std::vector<std::string> shown;
    };
    // The date is empty (no date format text), so an open or done entry
    // without a title shows its whole text.
    const Case cases[] = {{LogFilterOpen, {"T31"}},
                          {LogFilterDone, {"T32"}},
                          {LogFilterThird, {"T35"}},
                          {LogFilterPlain, {"T34"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Log().ShowSection(3, area_.get(), c.mode);
        EXPECT_EQ(ShownTexts(), c.shown);
    }
    app.journalScreen.filterMode = LogFilterDone;
    Log().ShowSection(3, area_.get(), 0);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"T32"})) << "mode 0: the screen's";
    app.journalScreen.filterMode = 9;
    reports.clear();
    Log().ShowSection(3, area_.get(), 0);
    EXPECT_EQ(ReportsOf("filterMode in 1..4"), 1u);
    EXPECT_EQ(ShownTexts().size(), 4u) << "an unknown mode lets every visible entry through";
    // The first argument counts matches of the filter from 0, and the result is an index into the
    // whole section. Showing section 3 did not change the screen's own shown section, which is
    // still 0 and empty.
    EXPECT_EQ(Log().FindListIndex(0, LogFilterPlain, SectionedLog::ShownSection), -1) << "the screen shows 0";
    EXPECT_EQ(Log().FindListIndex(0, LogFilterPlain, 3), 3);
    // The open entries are 31 at index 0 and 33 at index 2. The second match is therefore 2,
    // although this peer cannot see 33.
    EXPECT_EQ(Log().FindListIndex(1, LogFilterOpen, 3), 2) << "masks are not consulted";
    EXPECT_EQ(Log().FindListIndex(5, LogFilterOpen, 3), 4) << "past the matches: the last index";
    EXPECT_EQ(Log().FindListIndex(0, LogFilterOpen, 6), -1);
}

TEST_F(SectionedLogDisplayTest, TheTextAreaScrollsToTheFirstVisibleEntryOnlyWhenAPageFollows) {
    // The text id doubles as the time, so there are no ties and entry n of the list is always text
    // id 41 + n.
    for (std::int32_t textId = 41; textId <= 44; ++textId) {
        Log().Add(textId, 0, textId, 0);
    }
    app.journalScreen.filterMode = LogFilterPlain;
    // Each entry's line takes one row (its spacer line is not counted):
    // from entry 1 on, three rows fill a page of three.
    app.journalScreen.firstVisibleEntry = 1;
    Log().ShowSection(0, area_.get(), 0);
    ASSERT_NE(area_->topLine, nullptr);
    // With two text area entries for each log entry, log entry 1 begins at text area entry 2.
    EXPECT_EQ(area_->topLine, area_->FindEntry(2));
    // From entry 3 on, two rows: scrolled to the end instead.
    app.journalScreen.firstVisibleEntry = 3;
    Log().ShowSection(0, area_.get(), 0);
    EXPECT_EQ(area_->topIndex, area_->GetLineCount() - area_->visibleLines);
}

TEST_F(SectionedLogDisplayTest, ThePositionQueriesAndReadMarks) {
    Text(51, "Title\nbody");
    Log().Add(51, 0, 1, LogStateOpen);
    Log().Add(52, 0, 2, LogStateDone);
    ASSERT_TRUE(Log().InsertTextEntry("typed", -1, 0, 3, 0xFF, LogStateOpen, 53));
    std::string text;
    // Reading a text by position also marks it as read: 0xFF without this peer's bits 0x03 leaves
    // 0xFC.
    Log().GetEntryText(text, 0);
    EXPECT_EQ(text, "Title\nbody");
    EXPECT_EQ(Log().GetSection(0)[0].unreadBy, 0xFC) << "only this peer's bits cleared";
    Log().GetEntryText(text, 1);
    EXPECT_EQ(Log().GetSection(0)[1].unreadBy, 0xFF) << "a done entry stays unread";
    EXPECT_EQ(Log().GetEntryState(1), LogStateDone);
    EXPECT_TRUE(Log().HasUserTextAt(2));
    // Removes the text from the user text store only; the log entry and its position remain.
    Log().DropUserText(2);
    EXPECT_FALSE(Log().HasUserTextAt(2));
    EXPECT_EQ(Log().CountEntries(), 3u) << "the entry stays";
    // No entry at the position: empty or 0.
    Log().GetEntryText(text, 7);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(Log().GetEntryState(-1), 0);
    EXPECT_FALSE(Log().HasUserTextAt(3));
    Log().GetEntryDate(text, 9);
    EXPECT_EQ(text, "-");

    Log().ShowSection(0, area_.get(), LogFilterOpen);
    std::string label;
    ASSERT_NE(area_->GetEntry(0, label, text), 0);
    EXPECT_EQ(label, "Title");
    EXPECT_EQ(text, " body") << "the date (empty here), then the rest, its line break shown as a blank";
}

}  // namespace
}  // namespace wf
