/*
 * Adds, advances and removes log entries by text id in the shared entry list, where an entry
 * starts in state 1 and advances to state 2.
 */
#include <algorithm>

#include "engine/diagnostics.h"
#include "party/sectioned_log.h"

namespace wf {

void SectionedLog::AddCurrent(std::int32_t textId, std::uint16_t flags) {
    LogRecord record;
    record.textId = static_cast<std::uint32_t>(textId);
    // Only the low byte of the flags is kept: 0x0103 is stored as 0x03.
    record.entryByte = static_cast<std::uint8_t>(flags);
    record.entryState = 1;
    record.secondEntryByte = 1;
    entries_.push_back(record);
}

void SectionedLog::AdvanceEntryState(std::int32_t textId) {
    const auto entry = std::find_if(entries_.begin(), entries_.end(), [textId](const LogRecord& record) {
        // With duplicates of a text id, a second call advances the next entry still in state 1.
        return record.textId == static_cast<std::uint32_t>(textId) && record.entryState == 1;
    });
    if (entry == entries_.end()) {
        ReportAssertion(__LINE__, __FILE__, "entry != end", "no log entry of that text id to advance");
        return;
    }
    entry->entryState = 2;
}

void SectionedLog::RemoveEntry(std::int32_t textId) {
    const auto entry = std::find_if(entries_.begin(), entries_.end(), [textId](const LogRecord& record) {
        return record.textId == static_cast<std::uint32_t>(textId);
    });
    // An unknown text id is ignored without a report.
    if (entry != entries_.end()) {
        entries_.erase(entry);
    }
}

}  // namespace wf
