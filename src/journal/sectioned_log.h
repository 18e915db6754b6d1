#pragma once
// The party's log: dated text entries in eight sections. The game writes
// entries by string id (script actions and dialogues add, complete and
// remove them); the player types notes, kept in the user text store under
// references of their own. In a session every change is made by the host and
// repeated on every peer: a client forwards its change to the host and
// changes its own log only when the host's change arrives. The log is saved
// with the game as 12-byte records (LogRecord, the game image's layout).
//
// The journal screen shows one section at a time (sectioned_log_display.cpp):
// the entries this peer's party members may see that pass the screen's
// filter, and it asks by position for an entry's text, date and state.
//
// Section numbers are clamped to 0..7 wherever they enter. Game thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wf {

class TextAreaControl;
struct TextAreaLine;

#pragma pack(push, 1)
// One saved entry (12 bytes in the game image).
struct LogRecord {
    std::int32_t textId = 0;
    std::int32_t time = 0;
    std::uint8_t section = 0;
    std::uint8_t unreadBy = 0;
    std::uint8_t state = 0;  // the low byte of the entry's state
    std::uint8_t visibleTo = 0;
};
#pragma pack(pop)
static_assert(sizeof(LogRecord) == 12 && offsetof(LogRecord, time) == 4 &&
              offsetof(LogRecord, section) == 8 && offsetof(LogRecord, unreadBy) == 9 &&
              offsetof(LogRecord, state) == 10 && offsetof(LogRecord, visibleTo) == 11);

// Entry state bits (0 is a plain entry); the journal's filters test them.
inline constexpr std::uint16_t LogStateOpen = 0x1;
inline constexpr std::uint16_t LogStateDone = 0x2;
inline constexpr std::uint16_t LogStateThird = 0x4;

// The journal screen's filter modes: entries open, done, of the third
// kind, plain.
inline constexpr std::uint8_t LogFilterOpen = 1;
inline constexpr std::uint8_t LogFilterDone = 2;
inline constexpr std::uint8_t LogFilterThird = 3;
inline constexpr std::uint8_t LogFilterPlain = 4;

struct LogEntry {
    // Both masks start at 255: everyone sees it, nobody has read it.
    LogEntry(std::int32_t entryTextId, std::int32_t entryTime, std::uint16_t entryState)
        : textId(entryTextId), time(entryTime), state(entryState) {}

    // A string id, or a reference of the user text store for a typed note.
    std::int32_t textId;
    // Game time in ticks when the entry was made.
    std::int32_t time;
    std::uint16_t state;
    // Party-order positions whose controllers see the entry (255: all).
    std::uint8_t visibleTo = 255;
    // Party-order positions that have not read it.
    std::uint8_t unreadBy = 255;
};

// Whether the entry passes the filter mode; a mode outside 1..4 lets every
// entry through.
[[nodiscard]] bool PassesLogFilter(const LogEntry& entry, std::uint8_t mode);

class SectionedLog {
public:
    static constexpr std::int32_t SectionCount = 8;
    // FindListIndex's section meaning the one the journal screen shows.
    static constexpr std::int32_t ShownSection = 65000;
    // The feedback kind of a new entry (World::ShowPartyFeedback).
    static constexpr std::int32_t LogEntryFeedbackKind = 9;

    // Below 0 gives 0, above 7 gives 7.
    [[nodiscard]] static std::int32_t ClampSection(std::int32_t section);

    // ---- Changes (sectioned_log.cpp).
    // A game entry, or, when the text id is in the log already (any
    // section), the new state for that entry. Always true.
    bool Add(std::int32_t textId, std::int32_t section, std::int32_t time, std::uint16_t state);
    // Add in the current section of the game at the game time now.
    void AddCurrent(std::int32_t textId, std::uint16_t state);
    // A note or a replaced text, placed after the entry that follows the
    // position-th entry visible to the mask (appended for -1 or a position
    // past the end). With text id -1 the text gets a new user text
    // reference. False for an empty text (nothing changes).
    bool InsertTextEntry(const std::string& text, std::int32_t position, std::int32_t section,
                         std::int32_t time, std::uint8_t mask, std::uint16_t state, std::int32_t textId);
    // InsertTextEntry in the current section, now, for this peer's members.
    bool InsertNoteInCurrentSection(const std::string& text, std::int32_t position, std::uint16_t state);
    // Replaces the user text of the position-th entry visible to the mask;
    // an empty text deletes the entry. Without that entry: reported, nothing
    // changes.
    void SetEntryText(std::int32_t position, const std::string& text, std::int32_t section,
                      std::uint8_t mask);
    // SetEntryText in the journal screen's section for this peer's members.
    void SetEntryTextInShownSection(std::int32_t position, const std::string& text);
    // The first entry of the text id in the journal screen's section goes
    // from open to done; nothing else changes. Without such an entry:
    // reported, nothing changes.
    void CompleteEntry(std::int32_t textId);
    // Deletes the first entry of the text id, any section.
    void RemoveByTextId(std::int32_t textId);
    // By title (the journal's sort mode set: the text up to its first line
    // break, letter case ignored, equal titles by time) or by time (ties
    // placed in the reverse of their previous order).
    void SortSection(std::int32_t section);
    void Clear();
    [[nodiscard]] std::uint32_t CountEntries() const;
    // One record per entry, section 0 first, each section in order.
    void SaveEntries(std::vector<LogRecord>& out) const;
    // Appends the records to their sections (a section outside 0..7 is
    // clamped; a visibleTo of 0 becomes 1), then sorts every section.
    void LoadEntries(std::span<const LogRecord> records);

    // ---- The journal screen's side (sectioned_log_display.cpp).
    // Fills the text area with the section's entries that this peer's
    // members see and that pass the filter (0 or above 4: the screen's),
    // and scrolls it to the screen's first visible entry when the entries
    // from there on fill a page, else to its end. Each shown entry answers
    // a click with its place among those shown (from 0).
    void ShowSection(std::int32_t section, TextAreaControl* textArea, std::uint8_t filterMode);
    // Appends the entry's line and a spacer line; answers the first.
    TextAreaLine* FormatEntry(const LogEntry& entry, TextAreaControl& textArea) const;
    // The list index of the n-th entry passing the filter (counting from
    // 0), or the section's last list index (-1 when empty).
    [[nodiscard]] std::int32_t FindListIndex(std::int32_t n, std::uint8_t filterMode,
                                             std::int32_t section) const;
    // The position queries count every entry of the journal screen's
    // section; a position with no entry answers empty or 0.
    // The text; an open entry becomes read by this peer's members.
    void GetEntryText(std::string& out, std::int32_t position);
    [[nodiscard]] std::uint16_t GetEntryState(std::int32_t position) const;
    void GetEntryDate(std::string& out, std::int32_t position) const;
    [[nodiscard]] bool HasUserTextAt(std::int32_t position) const;
    // Removes the user text of an entry whose state is not 0; the entry stays.
    void DropUserText(std::int32_t position);

    [[nodiscard]] const std::vector<LogEntry>& GetSection(std::int32_t section) const {
        return sections_[static_cast<std::size_t>(ClampSection(section))];
    }

private:
    std::vector<LogEntry>& SectionOf(std::int32_t section) {
        return sections_[static_cast<std::size_t>(ClampSection(section))];
    }
    // The position-th entry of the journal screen's section, or null.
    const LogEntry* EntryAtShownPosition(std::int32_t position) const;
    LogEntry* EntryAtShownPosition(std::int32_t position);
    // In a session, while the journal screen is active and shows the
    // section, and the change is one this peer's members see: shows it
    // again.
    void RefreshJournal(std::int32_t section, bool seenHere);

    std::array<std::vector<LogEntry>, SectionCount> sections_;
};

}  // namespace wf
