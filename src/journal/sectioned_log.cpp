// The log's changes: the network rule, adding, inserting and replacing
// texts, completing and removing entries, sorting, and the saved records.
#include "journal/sectioned_log.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

// Any nonzero flag counts as a session. Without an application there is none, and the log is then
// changed locally.
bool InSession() {
    return theApp != nullptr && theApp->isMultiplayer.load() != 0;
}

// Outside a session this is false, and so is OnlyForwards: a change in a single-player game is
// neither sent nor forwarded, just applied.
bool IsHost() {
    return InSession() && theApp->isHost.load() != 0;
}

// A client that is not applying a change received from the host forwards
// its change and leaves its own log alone.
bool OnlyForwards() {
    // While applyingLog is nonzero the client goes on to change its own log. Without that test, a
    // change received from the host would be sent back to it as a new request and never be applied
    // here.
    return InSession() && theApp->isHost.load() == 0 && theApp->sessionMessageHandler.applyingLog == 0;
}

World* GetLogWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

// The mask has one bit per party member. Without a world it is 0, which sees no entry.
std::uint8_t ControlledMembersMask() {
    World* world = GetLogWorld();
    return world != nullptr ? world->GetControlledMembersMask() : 0;
}

std::int32_t GameTimeNow() {
    World* world = GetLogWorld();
    return world != nullptr ? static_cast<std::int32_t>(world->clock.GetTime()) : 0;
}

void ShowLogFeedback(std::int32_t textId) {
    if (World* world = GetLogWorld(); world != nullptr) {
        world->ShowPartyFeedback(SectionedLog::LogEntryFeedbackKind, textId);
    }
}

UserTextStore* GetUserTexts() {
    return theApp != nullptr ? &theApp->stringTable.GetUserTexts() : nullptr;
}

// An id without text gives the entry's default text; when that is empty it sorts before all other
// titles.
std::string TextOf(std::int32_t textId) {
    StringTableEntry entry;
    if (theApp != nullptr) {
        static_cast<void>(theApp->stringTable.GetText(textId, entry));
    }
    return entry.text;
}

// One shared bit is enough: an entry visible to 0b0101 is seen by mask 0b0100, but not by 0b0010.
bool SeesEntry(const LogEntry& entry, std::uint8_t mask) {
    return (entry.visibleTo & mask) != 0;
}

// The index of the position-th entry of the section that the mask sees;
// the section's size for none.
std::size_t FindVisible(const std::vector<LogEntry>& section, std::int32_t position, std::uint8_t mask) {
    std::int32_t seen = 0;
    for (std::size_t index = 0; index < section.size(); ++index) {
        if (!SeesEntry(section[index], mask)) {
            continue;
        }
        if (seen == position) {
            return index;
        }
        ++seen;
    }
    return section.size();
}

// The three-way comparison of two texts with ASCII letter case ignored.
int CompareTextNoCase(const std::string& first, const std::string& second) {
    const std::size_t common = std::min(first.size(), second.size());
    for (std::size_t index = 0; index < common; ++index) {
        // The cast is needed because tolower is undefined for negative values, which bytes above
        // 127 have where char is signed.
        const int a = std::tolower(static_cast<unsigned char>(first[index]));
        const int b = std::tolower(static_cast<unsigned char>(second[index]));
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    return first.size() == second.size() ? 0 : (first.size() < second.size() ? -1 : 1);
}

}  // namespace

// Out-of-range numbers go to the nearest end: -3 gives section 0, and SectionCount gives the last
// section.
std::int32_t SectionedLog::ClampSection(std::int32_t section) {
    return std::clamp(section, 0, SectionCount - 1);
}

// Redraws only in a session, and only if the journal is open on the changed section. The section
// must already be clamped, because it is compared with the clamped number of the shown one.
void SectionedLog::RefreshJournal(std::int32_t section, bool seenHere) {
    if (!InSession() || !seenHere) {
        return;
    }
    const JournalScreen& journal = theApp->journalScreen;
    if (journal.IsActive() && ClampSection(journal.shownSection) == section) {
        ShowSection(section, journal.textArea, 0);
    }
}

// The host sends the change and then applies it, a client forwards it and stops, and a
// single-player game just applies it. For a client, true therefore means requested, not yet added.
bool SectionedLog::Add(std::int32_t textId, std::int32_t section, std::int32_t time, std::uint16_t state) {
    section = ClampSection(section);
    if (IsHost()) {
        // Sent before the search for an existing entry, so the peers are told even when the host's
        // own log turns out to hold the text already.
        static_cast<void>(theApp->sessionMessageHandler.SendLogAdd(textId, section, time, state));
    } else if (OnlyForwards()) {
        static_cast<void>(theApp->sessionMessageHandler.RequestLogAdd(textId, section, time, state));
        return true;
    }
    // All sections are searched, not just the given one. A text id found anywhere is not added
    // again: its entry keeps its section and time, and only its state can change.
    LogEntry* existing = nullptr;
    for (std::vector<LogEntry>& entries : sections_) {
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [textId](const LogEntry& entry) { return entry.textId == textId; });
        if (found != entries.end()) {
            existing = &*found;
            break;
        }
    }
    if (existing != nullptr) {
        if (existing->state != state) {
            existing->state = state;
            SortSection(section);
        }
    } else {
        SectionOf(section).emplace_back(textId, time, state);
        SortSection(section);
        // A client applying the host's change gives no feedback of its own here.
        if (!InSession() || IsHost()) {
            ShowLogFeedback(textId);
        }
    }
    RefreshJournal(section, true);
    return true;
}

// Without a world the entry goes to section 0 with time 0.
void SectionedLog::AddCurrent(std::int32_t textId, std::uint16_t state) {
    World* world = GetLogWorld();
    const std::int32_t section = world != nullptr ? world->GetCurrentSection() : 0;
    static_cast<void>(Add(textId, ClampSection(section), GameTimeNow(), state));
}

// The text itself goes into the user text store and the log keeps only its id. False means that
// nothing was added: the text was empty, or no id could be had. A client that only forwards gets
// true before any entry exists.
bool SectionedLog::InsertTextEntry(const std::string& text, std::int32_t position, std::int32_t section,
                                   std::int32_t time, std::uint8_t mask, std::uint16_t state,
                                   std::int32_t textId) {
    if (text.empty()) {
        return false;
    }
    section = ClampSection(section);
    UserTextStore* userTexts = GetUserTexts();
    if (userTexts == nullptr) {
        ReportWarning(__LINE__, __FILE__, "userTexts != nullptr", "a log text with no user text store");
        return false;
    }
    if (IsHost()) {
        // The id has to be settled before the change is sent, so that the host and its peers file
        // the text under the same one. An id the caller already has is kept.
        if (textId == NoStringId) {
            textId = userTexts->Add(text);
            if (textId == NoStringId) {
                ReportWarning(__LINE__, __FILE__, "textId != NoStringId",
                              "the user text store is full: no log text");
                return false;
            }
        }
        static_cast<void>(
            theApp->sessionMessageHandler.SendLogEdit(text, position, section, time, mask, state, textId));
    } else if (OnlyForwards()) {
        // The id may still be NoStringId here; the host draws one when it handles the request.
        static_cast<void>(
            theApp->sessionMessageHandler.RequestLogEdit(text, position, section, time, mask, state, textId));
        return true;
    } else if (InSession() && textId == NoStringId) {
        // The host names every text it sends; one without is refused.
        ReportWarning(__LINE__, __FILE__, "textId != NoStringId", "a received log text without a text id");
        return false;
    }

    std::vector<LogEntry>& entries = SectionOf(section);
    // The new entry goes after the entry that follows the position-th one
    // the mask sees (after the first entry for position 0).
    std::size_t after = 0;
    // Hidden entries are stepped over without being counted. In a section of hidden, seen, seen,
    // seen, position 1 stops at index 2, and the new entry is inserted at index 3.
    std::int32_t passed = 0;
    while (after < entries.size() && passed < position) {
        if (SeesEntry(entries[after], mask)) {
            ++passed;
        }
        ++after;
    }
    // A negative position skips the loop and appends, as do an empty section and a position that
    // runs past the last entry. This also keeps the insertion at after + 1 within the section.
    const bool appended = position < 0 || after >= entries.size();

    // Only a game outside a session can still be without an id at this point. In a session the id
    // came from the host, and the text is stored under it.
    if (textId == NoStringId) {
        textId = userTexts->Add(text);
    } else {
        static_cast<void>(userTexts->Store(textId, text));
    }
    if (textId == NoStringId) {
        ReportWarning(__LINE__, __FILE__, "textId != NoStringId", "the user text store is full: no log text");
        return false;
    }
    LogEntry entry(textId, time, state);
    entry.visibleTo = mask;
    if (appended) {
        entries.push_back(entry);
    } else {
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(after + 1), entry);
    }
    // With state 0 the entry keeps the place chosen above until the section is next sorted; with
    // any other state the sort decides and the position has no lasting effect.
    if (state != 0) {
        SortSection(section);
    }
    // Feedback is for entries that at least one member controlled here can see, and, as in Add,
    // not for a client applying the host's change.
    if ((mask & ControlledMembersMask()) != 0 && (!InSession() || IsHost())) {
        ShowLogFeedback(textId);
    }
    RefreshJournal(section, (mask & ControlledMembersMask()) != 0);
    return true;
}

// The note is visible to the members controlled here at this moment. NoStringId makes
// InsertTextEntry draw a new text id.
bool SectionedLog::InsertNoteInCurrentSection(const std::string& text, std::int32_t position,
                                              std::uint16_t state) {
    World* world = GetLogWorld();
    const std::int32_t section = world != nullptr ? world->GetCurrentSection() : 0;
    return InsertTextEntry(text, position, ClampSection(section), GameTimeNow(), ControlledMembersMask(),
                           state, NoStringId);
}

// Does two jobs: a text replaces the entry's text under the same id, and an empty text removes the
// entry. The position counts only what the mask sees, so the mask has to be that of the viewer who
// picked the entry.
void SectionedLog::SetEntryText(std::int32_t position, const std::string& text, std::int32_t section,
                                std::uint8_t mask) {
    section = ClampSection(section);
    if (IsHost()) {
        // This message carries the text as well, so it serves replacing and removing alike.
        static_cast<void>(theApp->sessionMessageHandler.SendLogRemove(position, text, section, mask));
    } else if (OnlyForwards()) {
        static_cast<void>(theApp->sessionMessageHandler.RequestLogRemove(position, text, section, mask));
        return;
    }
    std::vector<LogEntry>& entries = SectionOf(section);
    const std::size_t index = FindVisible(entries, position, mask);
    if (index >= entries.size()) {
        ReportWarning(__LINE__, __FILE__, "SectionedLog::SetEntryText", "no log entry at that position");
        return;
    }
    // The state and id are copied now because the entry may be erased before they are last used.
    const std::uint16_t keptState = entries[index].state;
    const std::int32_t textId = entries[index].textId;
    if (UserTextStore* userTexts = GetUserTexts(); userTexts != nullptr) {
        if (!text.empty()) {
            static_cast<void>(userTexts->Store(textId, text));
        } else {
            // Only a text that the user text store holds is removed from it. An entry whose id it
            // does not know just leaves the log.
            std::string held;
            if (userTexts->Lookup(textId, held)) {
                static_cast<void>(userTexts->Remove(textId));
            }
        }
    }
    if (text.empty()) {
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    }
    if (keptState == 0) {
        SortSection(section);
    }
    RefreshJournal(section, (mask & ControlledMembersMask()) != 0);
}

// Uses the members controlled here as the mask, so the position is counted over the entries they
// can see.
void SectionedLog::SetEntryTextInShownSection(std::int32_t position, const std::string& text) {
    const std::int32_t section = theApp != nullptr ? theApp->journalScreen.shownSection : 0;
    SetEntryText(position, text, section, ControlledMembersMask());
}

// Looks only in the section the journal shows, so an entry of another section is reported as
// missing. Unlike Add, it sends nothing to the other peers.
void SectionedLog::CompleteEntry(std::int32_t textId) {
    const std::int32_t section = theApp != nullptr ? theApp->journalScreen.shownSection : 0;
    std::vector<LogEntry>& entries = SectionOf(section);
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [textId](const LogEntry& entry) { return entry.textId == textId; });
    if (found == entries.end()) {
        ReportWarning(__LINE__, __FILE__, "SectionedLog::CompleteEntry",
                      "no log entry of that text id in the journal's section");
        return;
    }
    // Only an open entry becomes done; entries in other states stay as they are.
    if (found->state == LogStateOpen) {
        found->state = LogStateDone;
    }
}

// Removes the first match in section order and returns at once, as the erase invalidates the
// iterators in use. An unknown id changes nothing, and the text stays in the user text store.
void SectionedLog::RemoveByTextId(std::int32_t textId) {
    for (std::vector<LogEntry>& entries : sections_) {
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [textId](const LogEntry& entry) { return entry.textId == textId; });
        if (found != entries.end()) {
            entries.erase(found);
            return;
        }
    }
}

// Building the sorted list by insertion, as the journal has always ordered
// it, is the same as a stable sort: by title, of the entries as they stand
// (each goes after the equal ones); by time, of the entries in reverse (each
// goes before the ones of its time).
void SectionedLog::SortSection(std::int32_t section) {
    std::vector<LogEntry>& entries = SectionOf(section);
    const bool byTitle = theApp != nullptr && theApp->journalScreen.sortMode != 0;
    if (!byTitle) {
        // Take A and B with time 5, then C with time 3. Reversed they are C, B, A, and the stable
        // sort keeps that order, so the later added B stands before A. Without the reversal A
        // would come first.
        std::reverse(entries.begin(), entries.end());
        std::stable_sort(entries.begin(), entries.end(),
                         [](const LogEntry& a, const LogEntry& b) { return a.time < b.time; });
        return;
    }
    // Titles are looked up once per entry and kept beside it, instead of twice in each comparison
    // of the sort.
    struct Keyed {
        std::string title;
        LogEntry entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (const LogEntry& entry : entries) {
        std::string title = TextOf(entry.textId);
        // The title is the first line alone: "Find the key\nAsk the smith" sorts as "Find the
        // key". A text without a line break is used whole.
        if (const std::size_t lineBreak = title.find('\n'); lineBreak != std::string::npos) {
            title.resize(lineBreak);
        }
        keyed.push_back({std::move(title), entry});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int order = CompareTextNoCase(a.title, b.title);
        // Equal titles are ordered by time, earlier first; entries equal in both keep their
        // present order.
        return order < 0 || (order == 0 && a.entry.time < b.entry.time);
    });
    // keyed has exactly one element per entry, so the sorted entries fit over the old ones without
    // resizing.
    std::transform(keyed.begin(), keyed.end(), entries.begin(), [](const Keyed& each) { return each.entry; });
}

void SectionedLog::Clear() {
    for (std::vector<LogEntry>& entries : sections_) {
        entries.clear();
    }
}

std::uint32_t SectionedLog::CountEntries() const {
    std::uint32_t count = 0;
    for (const std::vector<LogEntry>& entries : sections_) {
        count += static_cast<std::uint32_t>(entries.size());
    }
    return count;
}

// Replaces whatever out held. Records follow section order and, within a section, the current
// order of the entries.
void SectionedLog::SaveEntries(std::vector<LogRecord>& out) const {
    out.clear();
    out.reserve(CountEntries());
    for (std::size_t section = 0; section < sections_.size(); ++section) {
        for (const LogEntry& entry : sections_[section]) {
            LogRecord record;
            record.textId = entry.textId;
            record.time = entry.time;
            record.section = static_cast<std::uint8_t>(section);
            record.unreadBy = entry.unreadBy;
            // A record has one byte for the state, so only the low eight bits survive: 0x0102 is
            // saved as 2.
            record.state = static_cast<std::uint8_t>(entry.state & 0xFF);
            record.visibleTo = entry.visibleTo;
            out.push_back(record);
        }
    }
}

// Adds to the entries already present; a caller that wants only the saved ones must call Clear
// first.
void SectionedLog::LoadEntries(std::span<const LogRecord> records) {
    for (const LogRecord& record : records) {
        LogEntry entry(record.textId, record.time, record.state);
        // A saved entry seen by nobody is shown to the first party position.
        entry.visibleTo = record.visibleTo != 0 ? record.visibleTo : 1;
        entry.unreadBy = record.unreadBy;
        SectionOf(record.section).push_back(entry);
    }
    // Sorted once after all records are in, with the journal's present sort mode, so the saved
    // order need not match it.
    for (std::int32_t section = 0; section < SectionCount; ++section) {
        SortSection(section);
    }
}

}  // namespace wf
