#pragma once

// The texts that the player typed (biographies of imported characters, map
// notes, journal entries), kept under 32-bit text ids of their own beside the
// string table, which answers them like its own texts.
//
// The store belongs to the running game: its file lives in the game's working
// folder, so that saving a game copies it with the other files and loading a
// game brings it back. The file has the string table format (docs/formats.md,
// "String tables"). The store works in memory; the file is read only when a
// game selects it (Open) and written only when asked (WriteFile).
//
// Life of the store with a game:
//   Open(folder, name)    a game starts or is loaded: the texts are those of
//                         that file (none when it does not exist yet).
//   WriteFile()           the game is saved: the texts go to the file,
//                         atomically (a temporary file, then a rename).
//   Release()             the file is let go, so that the folder may be copied
//                         or emptied; the texts are put aside and no longer
//                         answer lookups.
//   Reopen(folder, name)  after a save: the store takes its file back and the
//                         texts put aside answer again. The file is not read:
//                         the texts in memory are the newest, also when the
//                         write failed, so a failed write loses nothing.
//   Texts stored while released answer at once and, after Reopen, win over
//   the texts put aside. A teardown that releases the store and then starts
//   the next game with Open leaves nothing of the old game's texts.
//
// Thread safety: every operation takes the store's lock; WriteFile builds the
// file image under the lock and writes it without holding it, so lookups from
// the drawing thread never wait for the disk. Writes are serialised by a
// second lock, taken before the first.

#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/string_table_file.h"

namespace wf {

class UserTextStore {
public:
    // Add gives new ids from here upward; the string table's own texts stay
    // below it.
    static constexpr StringId FirstAddedId = 0x40000000;

    // Stores (or replaces) the text of `textId`. A text is kept up to its
    // first NUL byte (the file cannot hold one). False for a negative id.
    bool Store(StringId textId, std::string_view text);
    // Stores the text under a new id (the lowest free id from FirstAddedId)
    // and answers it; NoStringId when no id is free.
    StringId Add(std::string_view text);
    // Copies the text of `textId`; false (and `out` empty) when there is none.
    bool Lookup(StringId textId, std::string& out) const;
    // False when the store had no text of that id.
    bool Remove(StringId textId);
    std::size_t GetCount() const;

    // Makes `folder`/`fileName` the store's file and takes the texts from it,
    // dropping every text held before (also those put aside). A missing file
    // gives an empty store and answers true. A file that cannot be read or is
    // refused (too large, no signature) also gives an empty store, is
    // reported and answers false; the store keeps it as its file, so the next
    // save replaces it with a sound one. `fileName` must be a plain file name
    // (IsSafeFileName): anything else is refused and changes nothing.
    bool Open(const std::filesystem::path& folder, std::string_view fileName);
    // Writes the texts to the store's file: a temporary file beside it, then
    // a rename over it. False when the store has no file (never opened, or
    // released) or the write fails; the file as it was is then untouched.
    bool WriteFile();
    // Lets the file go and puts the texts aside (see above).
    void Release();
    // Takes a file again and brings back the texts put aside (see above).
    // Refuses (false, nothing changed) a `fileName` that is not a plain file
    // name.
    bool Reopen(const std::filesystem::path& folder, std::string_view fileName);

    // The store's file, empty while it has none.
    std::filesystem::path GetFilePath() const;

    // The texts as a file image of the string table format (what WriteFile
    // writes).
    std::string Marshal() const;
    // Takes the texts from a file image that Marshal wrote (another peer's
    // store): the texts held are replaced. An image that does not parse is
    // refused whole: false, nothing changed. The store's file stays as it is.
    bool Unmarshal(std::span<const std::uint8_t> image);

private:
    using TextMap = std::map<StringId, std::string>;

    static std::string BuildImage(const TextMap& texts);

    mutable std::mutex mutex_;
    std::mutex writeMutex_;  // taken before mutex_
    TextMap texts_;
    std::optional<TextMap> released_;
    std::filesystem::path file_;
};

}  // namespace wf
