/*
 * Looks up texts by id in numbered tables and fills in their tokens. Tables are parsed before they
 * are installed under the lock, and one number is selected for lookups. GetText asks the user
 * texts first, then the selected table, and passes what it finds to the token map.
 */
#include "engine/string_table.h"

#include <utility>
#include <vector>

#include "engine/diagnostics.h"

namespace wf {

bool StringTable::CheckTableSet(int tableSet) {
    if (tableSet != 0) {
        ReportWarning(__LINE__, __FILE__, "tableSet == 0", "there is only the table set 0");
        return false;
    }
    return true;
}

bool StringTable::OpenFile(const std::filesystem::path& path, int tableSet, std::uint8_t tableNumber,
                           bool select) {
    if (!CheckTableSet(tableSet)) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    const FileReadResult read = StringTableFile::ReadFileBytes(path, bytes);
    if (read != FileReadResult::Ok) {
        WriteDebugLogLine("string table %u: cannot open %s (%s)", tableNumber, path.c_str(),
                          DescribeFileReadResult(read));
        ReportWarning(__LINE__, __FILE__, "read == FileReadResult::Ok", "string table file not opened");
        return false;
    }
    return OpenFromMemory(bytes, path.string(), tableSet, tableNumber, select);
}

bool StringTable::OpenFromMemory(std::span<const std::uint8_t> bytes, std::string_view sourceName,
                                 int tableSet, std::uint8_t tableNumber, bool select) {
    if (!CheckTableSet(tableSet)) {
        return false;
    }
    auto table = std::make_unique<StringTableFile>();
    // Parsing comes before the lock, so bytes that do not parse neither hold up readers nor touch
    // the open table or the selection.
    if (!table->Parse(bytes, sourceName)) {
        return false;
    }
    std::unique_ptr<const StringTableFile> previous;
    {
        std::lock_guard lock(mutex_);
        auto& slot = tables_[tableNumber];
        previous = std::exchange(slot, std::move(table));
        if (select) {
            selected_ = tableNumber;
        }
    }
    // `previous` is freed here, outside the lock.
    return true;
}

void StringTable::CloseFile(int tableSet, std::uint8_t tableNumber) {
    if (!CheckTableSet(tableSet)) {
        return;
    }
    // Declared before the lock, so it is destroyed after the lock is released and the table is
    // freed outside it. selected_ stays as it was, even when it named the closed table.
    std::unique_ptr<const StringTableFile> closed;
    std::lock_guard lock(mutex_);
    const auto found = tables_.find(tableNumber);
    if (found != tables_.end()) {
        closed = std::move(found->second);
        tables_.erase(found);
    }
}

bool StringTable::IsOpen(std::uint8_t tableNumber) const {
    std::lock_guard lock(mutex_);
    return tables_.find(tableNumber) != tables_.end();
}

void StringTable::SelectTable(std::uint8_t tableNumber) {
    // The number need not belong to an open table; until one is opened there, GetText finds just
    // user texts.
    std::lock_guard lock(mutex_);
    selected_ = tableNumber;
}

std::uint8_t StringTable::GetSelectedTable() const {
    std::lock_guard lock(mutex_);
    return selected_;
}

bool StringTable::GetText(StringId id, StringTableEntry& out) const {
    out.text.clear();
    out.soundName.clear();
    if (id < 0) {
        return false;
    }
    std::string raw;
    bool found = userTexts_.Lookup(id, raw);
    if (!found) {
        std::lock_guard lock(mutex_);
        const auto table = tables_.find(selected_);
        std::string_view text;
        std::string_view sound;
        if (table != tables_.end() && table->second->Find(id, text, sound)) {
            // Copied while the lock is held, because another thread may replace or close the table
            // afterwards. A user text leaves soundName empty.
            raw.assign(text);
            out.soundName.assign(sound);
            found = true;
        }
    }
    if (found) {
        // Runs after mutex_ is released, so the token map's lock is not taken inside it.
        out.text = tokens_.Fill(raw);
    }
    return found;
}

bool StringTable::SelectUserTexts(const std::filesystem::path& folder, std::string_view fileName) {
    return userTexts_.Open(folder, fileName);
}

}  // namespace wf
