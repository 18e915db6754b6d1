// Feeds arbitrary bytes to the replay file's reader; a text it accepts is
// written again line by line and must read back to the same entries.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/replay_file.h"

// Accepted text makes a round trip: it is parsed, each entry is formatted back to text, and that
// text is parsed again. Refused text must come with an error message, so a silent refusal aborts
// just as a broken round trip does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const wf::ReplayParseResult parsed = wf::ParseReplayText(text);
    if (!parsed.file) {
        if (parsed.error.empty()) {
            std::abort();
        }
        return 0;
    }
    std::string written = wf::FormatReplayHeader(parsed.file->header);
    for (const wf::ReplayEntry& entry : parsed.file->entries) {
        switch (entry.kind) {
            case wf::ReplayEntryKind::Input:
                // An input event the formatter has no text for adds nothing here, and the entry
                // count check below then catches the loss: three entries with one left out read
                // back as two.
                written += wf::FormatReplayInput(entry.tick, entry.frame, entry.event).value_or("");
                break;
            case wf::ReplayEntryKind::Checkpoint:
                written += wf::FormatReplayCheckpoint(entry.tick, entry.frame, entry.name, entry.report);
                break;
            case wf::ReplayEntryKind::Barrier:
                // A barrier the reader took always has a text.
                written +=
                    wf::FormatReplayBarrier(entry.tick, entry.frame, entry.name, entry.players).value();
                break;
            case wf::ReplayEntryKind::End:
                written += wf::FormatReplayEnd(entry.tick, entry.frame);
                break;
        }
    }
    // The two texts are never compared with each other, only what they parse to, so an accepted
    // spelling that differs from the formatter's own still passes.
    const wf::ReplayParseResult again = wf::ParseReplayText(written);
    // The counts must match before the loop below runs, since it indexes both lists with the first
    // one's size.
    if (!again.file || again.file->entries.size() != parsed.file->entries.size() ||
        again.file->header.settingsLines != parsed.file->header.settingsLines) {
        std::abort();
    }
    for (std::size_t index = 0; index < parsed.file->entries.size(); ++index) {
        const wf::ReplayEntry& first = parsed.file->entries[index];
        const wf::ReplayEntry& second = again.file->entries[index];
        if (first.kind != second.kind || first.tick != second.tick || first.frame != second.frame ||
            first.event.kind != second.event.kind || first.event.text != second.event.text ||
            first.event.x != second.event.x || first.report != second.report || first.name != second.name ||
            first.players != second.players) {
            std::abort();
        }
    }
    return 0;
}
