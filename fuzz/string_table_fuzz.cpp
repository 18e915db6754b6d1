// Parses arbitrary bytes as a string table, asks for its texts with tokens
// set, and checks that any text written by the user text store reads back as
// the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/string_table.h"
#include "engine/string_table_file.h"
#include "engine/user_text_store.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();

    wf::StringTable table;
    table.GetTokens().ValueAt("NAME") = "Aster";
    table.GetTokens().ValueAt("LOOP") = "<LOOP><NAME>";
    const bool opened = table.OpenFromMemory({data, size}, "fuzz", 0, 0, true);
    wf::StringTableEntry entry;
    for (const wf::StringId id : {0, 1, 2, 7, 100, 101, 65535, wf::NoStringId, wf::MaxStringId}) {
        table.GetText(id, entry);
    }
    // Every text that the file holds (not only those of the ids above) goes
    // through the lookup and the token filler, and each must be found.
    wf::StringTableFile file;
    if (file.Parse({data, size}, "fuzz") != opened) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < file.GetEntryCount() && i < 256; ++i) {
        if (!table.GetText(file.GetIdAt(i), entry)) {
            __builtin_trap();
        }
    }

    // The writer must escape whatever a player types.
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    wf::UserTextStore store;
    store.Store(5, typed);
    wf::StringTableFile reread;
    if (!reread.Parse(store.Marshal(), "marshalled") || reread.GetStats().skippedLines != 0) {
        __builtin_trap();
    }
    std::string_view text;
    std::string_view sound;
    if (!reread.Find(5, text, sound) || text != typed.substr(0, typed.find('\0'))) {
        __builtin_trap();
    }
    return 0;
}
