#pragma once

// The text lookup by numeric string id: every text that the interface shows
// comes from here, with the text tokens filled in.
//
// The string table holds several text tables under table numbers (a byte):
// the application opens its main text file and, when there is one, an
// alternate file (the texts in the words of the other gender). The selected
// table is the text file selector: lookups read that table until another is
// selected. Besides the tables the string table owns the token map and the
// store of texts that the player typed; an id that the user text store holds
// answers the player's text in place of the table's.
//
// OpenFile (path, tableSet, tableNumber, select):
//   tableSet     the set of tables the number belongs to. There is one set,
//                0; another set is refused (answer false, a warning).
//   tableNumber  where the table goes; a table already open under it is
//                replaced only once the new file has been read.
//   select       nonzero: the table becomes the selected one. The
//                application opens the alternate file first and the main
//                file last, both with 1, so that the main table is selected
//                when start-up ends, whichever files exist.
// The answer is true when the file was read; a missing, unreadable, too
// large or malformed file answers false (with a report) and changes nothing.
//
// GetText (id, out entry) answers true when the id has a text: a text of the
// user text store, else one of the selected table. An unknown id, the id -1
// and any negative id answer false with an empty text and no sound; so does
// every id that the user text store does not hold while the selected table
// is not open.
//
// Thread safety: the drawing thread and the game thread both ask for texts;
// the tables and the selector are guarded by the string table's lock, the
// tokens and the user texts by their own (see StringMap, UserTextStore).
// GetText takes them one after the other, never two at once. The one order in
// which two are held: a thread that holds a token's StringMap::ValueRef (the
// token map's lock) may call GetText, which then takes the user texts' lock
// and the table lock. Nothing takes the token map's lock while holding one
// of the others, so this order cannot deadlock.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "engine/string_map.h"
#include "engine/string_table_file.h"
#include "engine/user_text_store.h"

namespace wf {

// One text of the string table and the sound that goes with it. The sound is
// named by the resource name of a sound (type 4), empty when the text has
// none; callers that play it bind their own sound object to the name.
struct StringTableEntry {
    std::string text;
    std::string soundName;
};

class StringTable {
public:
    bool OpenFile(const std::filesystem::path& path, int tableSet, std::uint8_t tableNumber, bool select);
    // OpenFile from bytes in memory (a file image); `sourceName` names them in
    // reports.
    bool OpenFromMemory(std::span<const std::uint8_t> bytes, std::string_view sourceName, int tableSet,
                        std::uint8_t tableNumber, bool select);
    // Closes the table of that number; the selector is left as it is.
    void CloseFile(int tableSet, std::uint8_t tableNumber);
    bool IsOpen(std::uint8_t tableNumber) const;

    // The text file selector: the table that lookups read. Any number may be
    // selected; while it names no open table, lookups answer empty texts.
    void SelectTable(std::uint8_t tableNumber);
    std::uint8_t GetSelectedTable() const;

    bool GetText(StringId id, StringTableEntry& out) const;

    // The user texts of a game: the user text store takes its texts from
    // `folder`/`fileName` (UserTextStore::Open). Callers pass the running
    // game's working folder and a fixed file name.
    bool SelectUserTexts(const std::filesystem::path& folder, std::string_view fileName);

    StringMap& GetTokens() { return tokens_; }
    const StringMap& GetTokens() const { return tokens_; }
    UserTextStore& GetUserTexts() { return userTexts_; }
    const UserTextStore& GetUserTexts() const { return userTexts_; }

private:
    static bool CheckTableSet(int tableSet);

    mutable std::mutex mutex_;
    std::map<std::uint8_t, std::unique_ptr<const StringTableFile>> tables_;
    std::uint8_t selected_ = 0;
    StringMap tokens_;
    UserTextStore userTexts_;
};

}  // namespace wf
