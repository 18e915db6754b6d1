#pragma once
// The party's log of eight sections.
//
// PROVISIONAL: the entries are kept and saved as they come; the sections'
// display comes with the party subsystem.
#include <cstdint>
#include <span>
#include <vector>

namespace wf {

// One saved log entry (12 bytes in the game image).
struct LogRecord {
    std::uint32_t textId = 0;
    std::uint32_t gameTime = 0;
    std::uint8_t section = 0;
    std::uint8_t entryByte = 0;
    std::uint8_t entryState = 0;
    std::uint8_t secondEntryByte = 0;
};
static_assert(sizeof(LogRecord) == 12);

class SectionedLog {
public:
    static constexpr std::uint8_t SectionCount = 8;

    void Clear() { entries_.clear(); }
    std::uint16_t CountEntries() const { return static_cast<std::uint16_t>(entries_.size()); }
    // Adds each record to its section; a record of a section that does not
    // exist is reported and skipped; a second entry byte of 0 counts as 1.
    void LoadEntries(std::span<const LogRecord> records);
    // Every entry as a record, in section order.
    void SaveEntries(std::vector<LogRecord>& out) const;

    // ---- What the script actions write (sectioned_log_script_entries.cpp).
    // PROVISIONAL: the current section, the entry states the log screen
    // shows and the log's lock come with the party subsystem; until then a
    // new entry goes into section 0, and a state advance or removal acts on
    // the first entry of the text id in any section.
    void AddCurrent(std::int32_t textId, std::uint16_t flags);
    void AdvanceEntryState(std::int32_t textId);
    void RemoveEntry(std::int32_t textId);
    std::vector<LogRecord>& GetEntries() { return entries_; }

private:
    std::vector<LogRecord> entries_;
};

}  // namespace wf
