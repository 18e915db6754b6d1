/*
 * Loads saved log records into one flat list and saves them back grouped by section; sections
 * exist only as a field of each entry.
 */
#include "party/sectioned_log.h"

#include <algorithm>

#include "engine/diagnostics.h"

namespace wf {

void SectionedLog::LoadEntries(std::span<const LogRecord> records) {
    for (LogRecord record : records) {
        if (record.section >= SectionCount) {
            ReportWarning(__LINE__, __FILE__, "record.section < SectionCount",
                          "a log entry of no section is skipped");
            continue;
        }
        if (record.secondEntryByte == 0) {
            record.secondEntryByte = 1;
        }
        entries_.push_back(record);
    }
}

void SectionedLog::SaveEntries(std::vector<LogRecord>& out) const {
    out = entries_;
    // The stable sort keeps entries of one section in their stored order, and the live list stays
    // unsorted.
    std::stable_sort(out.begin(), out.end(),
                     [](const LogRecord& a, const LogRecord& b) { return a.section < b.section; });
}

}  // namespace wf
