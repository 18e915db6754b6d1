/*
 * Keeps the game's texts by number and writes them out as one string table. Numbers below
 * FirstInlineId come from the base file, the others are handed out by Add from a counter, and both
 * kinds share one map.
 */
#include "sample_texts.h"

namespace wf::maker {

bool SampleTexts::ReadBaseFile(std::string_view displayName, std::string_view bytes, MakerReport& report) {
    StringTableFile table;
    if (!table.Parse(bytes, displayName)) {
        report.Error(displayName, 1,
                     "is not a text file of the game (its first line must be \"" +
                         std::string(StringTableFile::Signature) + "\")");
        return false;
    }
    // Parse accepts a table with unreadable lines or repeated numbers and only counts them; here
    // either one refuses the whole file.
    if (table.GetStats().skippedLines != 0 || table.GetStats().duplicateIds != 0) {
        report.Error(displayName, 0,
                     std::to_string(table.GetStats().skippedLines) + " line(s) do not read and " +
                         std::to_string(table.GetStats().duplicateIds) + " number(s) are given twice");
        return false;
    }
    for (std::size_t i = 0; i < table.GetEntryCount(); ++i) {
        const StringId id = table.GetIdAt(i);
        // Keeps the two number ranges apart, so Add can't overwrite a base text. Entries before
        // the refused one stay in the map.
        if (id >= FirstInlineId) {
            report.Error(displayName, 0,
                         "the text number " + std::to_string(id) + " is taken by the inline texts (from " +
                             std::to_string(FirstInlineId) + " up)");
            return false;
        }
        texts_[id] = Entry{std::string(table.GetTextAt(i)), std::string(table.GetSoundNameAt(i))};
    }
    return true;
}

StringId SampleTexts::Add(std::string_view text, std::string_view soundName) {
    // The zero byte keeps text and sound apart: "ab" with "c" and "a" with "bc" would otherwise
    // give the same key and share a number.
    std::string key(text);
    key += '\0';
    key += soundName;
    const auto found = inlineIds_.find(key);
    if (found != inlineIds_.end()) {
        return found->second;
    }
    const StringId id = nextInlineId_++;
    texts_[id] = Entry{std::string(text), std::string(soundName)};
    inlineIds_.emplace(std::move(key), id);
    return id;
}

// An unknown number gives an empty view, just as an empty text does. The view leads into the map's
// entry.
std::string_view SampleTexts::Text(StringId id) const {
    const auto found = texts_.find(id);
    return found == texts_.end() ? std::string_view() : std::string_view(found->second.text);
}

std::string SampleTexts::BuildFile() const {
    std::string out;
    StringTableFile::AppendSignature(out);
    for (const auto& [id, entry] : texts_) {
        StringTableFile::AppendEntry(out, id, entry.text, entry.sound);
    }
    return out;
}

}  // namespace wf::maker
