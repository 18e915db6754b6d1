// The journal screen's side of the log: filling its text area with one
// section, the layout of an entry, and the queries by position.
#include <algorithm>
#include <string>

#include "core/application.h"
#include "core/game_clock.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "journal/sectioned_log.h"
#include "ui/text_area_control.h"

namespace wf {

namespace {

// The journal's constants: an open or done entry's title ends at the first
// line break; the date format's string id.
constexpr char TitleSeparator = '\n';
constexpr std::int32_t LogDateFormatText = 15980;
// The date answered for a position that holds no entry.
constexpr const char* DefaultDateText = "-";
constexpr const char* SpacerLabel = "";
constexpr const char* SpacerText = " ";
// In the title layout this colours the label, and the date falls into the body in EntryTextColour.
// DateColour is for the other layout, where the date is the label.
constexpr Colour TitleColour = 0xFFE6A0;
constexpr Colour DateColour = 0xA0C8FF;
constexpr Colour EntryTextColour = 0xE6E6E6;

// With no world the mask is 0, which matches no entry's visibleTo: the section then shows empty
// and reading an entry marks nothing.
std::uint8_t ControlledMembersMask() {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    return world != nullptr ? world->GetControlledMembersMask() : 0;
}

// The lookup's result is dropped on purpose: callers get whatever text the table entry holds, and
// an empty string while there is no application.
std::string TextOf(std::int32_t textId) {
    StringTableEntry entry;
    if (theApp != nullptr) {
        static_cast<void>(theApp->stringTable.GetText(textId, entry));
    }
    return entry.text;
}

std::string DateOf(const LogEntry& entry) {
    std::string date;
    FormatGameDate(static_cast<std::uint32_t>(entry.time), LogDateFormatText, date);
    return date;
}

bool IsFilterMode(std::uint8_t mode) {
    return mode >= LogFilterOpen && mode <= LogFilterPlain;
}


// The section that the position queries work on. It is read afresh on each call, so a position is
// good for the section shown at that moment.
std::int32_t JournalSection() {
    return theApp != nullptr ? theApp->journalScreen.shownSection : 0;
}

}  // namespace

bool PassesLogFilter(const LogEntry& entry, std::uint8_t mode) {
    switch (mode) {
        case LogFilterOpen:
            return (entry.state & LogStateOpen) != 0;
        case LogFilterDone:
            return (entry.state & LogStateDone) != 0;
        case LogFilterThird:
            return (entry.state & LogStateThird) != 0;
        case LogFilterPlain:
            return entry.state == 0;
        default:
            return true;
    }
}

void SectionedLog::ShowSection(std::int32_t section, TextAreaControl* textArea, std::uint8_t filterMode) {
    section = ClampSection(section);
    if (textArea == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "textArea != nullptr", "the log shown into no text area");
        return;
    }
    textArea->RemoveAllLines();
    const std::uint8_t mask = ControlledMembersMask();
    const JournalScreen* journal = theApp != nullptr ? &theApp->journalScreen : nullptr;
    // Mode 0 and modes above 4 mean the journal screen's own filter; without an application the
    // open entries are listed.
    if (filterMode == 0 || filterMode > LogFilterPlain) {
        filterMode = journal != nullptr ? journal->filterMode : LogFilterOpen;
    }
    // This fires when the screen's own mode is out of range. It is reported but not fatal:
    // PassesLogFilter then accepts each entry, so the section is listed unfiltered.
    if (!IsFilterMode(filterMode)) {
        ReportAssertion(__LINE__, __FILE__, "filterMode in 1..4",
                        "the journal's filter lets every entry through");
    }
    const std::int32_t top = journal != nullptr ? journal->firstVisibleEntry : 0;
    std::int32_t shown = 0;
    std::int32_t rows = 0;
    TextAreaLine* anchor = nullptr;
    for (const LogEntry& entry : GetSection(section)) {
        // One shared bit is enough to see an entry: visibleTo 0x06 with mask 0x02 passes, with
        // mask 0x01 it does not. Skipped entries do not advance the shown counter.
        if ((entry.visibleTo & mask) == 0 || !PassesLogFilter(entry, filterMode)) {
            continue;
        }
        TextAreaLine* line = FormatEntry(entry, *textArea);
        // The entry answers a click with its place among those shown, so
        // the screen can choose it for a change.
        if (line != nullptr) {
            textArea->SetEntryValue(line, shown);
        }
        if (shown == top) {
            anchor = line;
        }
        // Rows are counted from the anchor entry on, since what lies above it cannot help to fill
        // the page below it.
        if (shown >= top && line != nullptr) {
            rows += TextAreaControl::GetEntryLineCount(line);
        }
        ++shown;
    }
    // The anchor stays null when the screen's first visible entry is beyond the entries shown now,
    // for example after a change of filter. The text area then goes to its end, as it does when
    // the rows are too few for a page.
    if (anchor != nullptr && rows >= textArea->visibleLines) {
        textArea->ScrollToLine(anchor);
    } else {
        textArea->ScrollToBottom();
    }
}

TextAreaLine* SectionedLog::FormatEntry(const LogEntry& entry, TextAreaControl& textArea) const {
    const std::string text = TextOf(entry.textId);
    const std::string date = DateOf(entry);
    TextAreaLine* first = nullptr;
    // The state must equal one of the two values. An entry with both bits set (0x3) passes the
    // open and done filters but is laid out like a plain one.
    if (entry.state == LogStateOpen || entry.state == LogStateDone) {
        const std::size_t separator = text.find(TitleSeparator);
        const std::string title = separator != std::string::npos ? text.substr(0, separator) : std::string();
        // The line break stays at the head of the rest, so the date gets a line of its own: "Find
        // Bob\nHe is lost" gives the title "Find Bob" and a body of the date, a break and "He is
        // lost". Without a break the title is empty and the text follows the date directly.
        const std::string rest = separator != std::string::npos ? text.substr(separator) : text;
        first = textArea.AppendLine(title, date + rest, TitleColour, EntryTextColour, -1, 0);
    } else {
        first = textArea.AppendLine(date, text, DateColour, EntryTextColour, -1, 0);
    }
    static_cast<void>(
        textArea.AppendLine(SpacerLabel, SpacerText, textArea.labelColor, textArea.textColor, -1, 0));
    return first;
}

// Walks the list with two counters, match for entries that pass and index for all of them. With
// the states open, done, open and the open filter, n = 1 stops at index 2; n = 5 runs out and also
// answers 2, the last index.
std::int32_t SectionedLog::FindListIndex(std::int32_t n, std::uint8_t filterMode,
                                         std::int32_t section) const {
    if (section == ShownSection) {
        section = JournalSection();
    }
    if (!IsFilterMode(filterMode)) {
        ReportAssertion(__LINE__, __FILE__, "filterMode in 1..4", "no entry passes an unknown filter");
    }
    std::int32_t match = -1;
    std::int32_t index = -1;
    for (const LogEntry& entry : GetSection(section)) {
        // The extra mode test matters because PassesLogFilter accepts everything for an unknown
        // mode, while here nothing may count as a match.
        if (IsFilterMode(filterMode) && PassesLogFilter(entry, filterMode)) {
            ++match;
        }
        ++index;
        if (match == n) {
            return index;
        }
    }
    return index;
}

const LogEntry* SectionedLog::EntryAtShownPosition(std::int32_t position) const {
    const std::vector<LogEntry>& entries = GetSection(JournalSection());
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) {
        return nullptr;
    }
    return &entries[static_cast<std::size_t>(position)];
}

LogEntry* SectionedLog::EntryAtShownPosition(std::int32_t position) {
    return const_cast<LogEntry*>(static_cast<const SectionedLog*>(this)->EntryAtShownPosition(position));
}

void SectionedLog::GetEntryText(std::string& out, std::int32_t position) {
    out.clear();
    LogEntry* entry = EntryAtShownPosition(position);
    if (entry == nullptr) {
        return;
    }
    // Clears just the bits of this peer's members: 255 with a mask of 0x05 becomes 250. Entries
    // without the open bit keep their unread mask.
    if ((entry->state & LogStateOpen) != 0) {
        entry->unreadBy = static_cast<std::uint8_t>(entry->unreadBy & ~ControlledMembersMask());
    }
    out = TextOf(entry->textId);
}

std::uint16_t SectionedLog::GetEntryState(std::int32_t position) const {
    const LogEntry* entry = EntryAtShownPosition(position);
    return entry != nullptr ? entry->state : 0;
}

void SectionedLog::GetEntryDate(std::string& out, std::int32_t position) const {
    const LogEntry* entry = EntryAtShownPosition(position);
    out = entry != nullptr ? DateOf(*entry) : std::string(DefaultDateText);
}

// The user text store is asked by the entry's text id, which is how a typed or replaced text is
// told from a game string.
bool SectionedLog::HasUserTextAt(std::int32_t position) const {
    const LogEntry* entry = EntryAtShownPosition(position);
    std::string held;
    return entry != nullptr && theApp != nullptr &&
           theApp->stringTable.GetUserTexts().Lookup(entry->textId, held);
}

void SectionedLog::DropUserText(std::int32_t position) {
    const LogEntry* entry = EntryAtShownPosition(position);
    if (entry == nullptr || entry->state == 0 || theApp == nullptr) {
        return;
    }
    UserTextStore& userTexts = theApp->stringTable.GetUserTexts();
    std::string held;
    // Remove is called just for a reference the store holds, so an entry that carries a game
    // string id passes through without effect.
    if (userTexts.Lookup(entry->textId, held)) {
        static_cast<void>(userTexts.Remove(entry->textId));
    }
}

}  // namespace wf
