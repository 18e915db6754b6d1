// The seed corpora of the map-note fuzz targets come from the test writers:
// the packet payloads of map_note_packets, and the notes and operations of
// map_note_list. Each committed seed must still be what they make. Run with
// WF_WRITE_FUZZ_SEEDS=1 to write the seeds again after a format change.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "map_note_test_support.h"
#include "support/fuzz_seeds.h"

namespace wf::test {
namespace {

TEST(MapNoteFuzzSeeds, TheCommittedSeedsAreWhatThePayloadWriterMakes) {
    std::vector<std::uint8_t> truncated = MapNotePayload("AR0100", 10, 20, "camp", 0x00020001, -1);
    truncated.resize(truncated.size() - 3);
    CheckFuzzSeeds(
        WF_FUZZ_CORPUS_FOLDER, "map_note_packets",
        {
            {"new_note.bin", MapNotePayload("AR0100", 10, 20, "camp", 0x00020001, -1)},
            {"removal.bin", MapNotePayload("AR0100", 10, 20, "", 0, -1)},
            {"given_reference.bin", MapNotePayload("AR0100", 400, 300, "door\nand trap", 1, 0x40000003)},
            {"other_area.bin", MapNotePayload("AR0200", 1, 2, "x", 0, 5)},
            {"truncated.bin", truncated},
        });
}

// The map_note_list target's input: a note count, the notes, then
// operations (kind, x, y, value, reference).
struct NoteListSeed {
    std::vector<MapNote> notes;
    struct Operation {
        std::uint8_t kind;
        std::uint16_t x;
        std::uint16_t y;
        std::uint8_t value;
        std::uint16_t reference;
    };
    std::vector<Operation> operations;

    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(notes.size())};
        for (const MapNote& note : notes) {
            const auto* at = reinterpret_cast<const std::uint8_t*>(&note);
            bytes.insert(bytes.end(), at, at + sizeof note);
        }
        for (const Operation& operation : operations) {
            std::uint8_t packed[8] = {operation.kind};
            std::memcpy(packed + 1, &operation.x, 2);
            std::memcpy(packed + 3, &operation.y, 2);
            packed[5] = operation.value;
            std::memcpy(packed + 6, &operation.reference, 2);
            bytes.insert(bytes.end(), packed, packed + 8);
        }
        return bytes;
    }
};

TEST(MapNoteFuzzSeeds, TheNoteListSeedsAreWhatTheNoteWriterMakes) {
    const std::uint16_t cellOne = AreaCoordinateOfCell(1);
    const std::uint16_t cellTwo = AreaCoordinateOfCell(2);
    // Two notes of one cell (merged once built) and one of another.
    const NoteListSeed merged{{MakeNote(cellOne, cellOne, 100, 1, 2), MakeNote(cellOne, cellOne, 101, 0, 3),
                               MakeNote(cellTwo, cellOne, 102, 1, 9)},
                              {{0, 0, 0, 0, 0}, {5, 0, 0, 0, 1}, {4, 0, 0, 0, 1}}};
    // Before and after building: adds, effect notes, edits and removals.
    const NoteListSeed edits{{MakeNote(10, 20, 7, 0)},
                             {{1, 10, 20, 1, 0xFFFF},
                              {2, 300, 300, 1, 50},
                              {0, 0, 0, 0, 0},
                              {1, cellTwo, cellTwo, 2, 0xFFFF},
                              {3, 300, 300, 0, 50},
                              {7, cellOne, cellOne, 1, 0},
                              {6, 0, 0, 1, 0}}};
    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "map_note_list",
                   {{"merged_cell.bin", merged.Bytes()},
                    {"edits.bin", edits.Bytes()},
                    {"far_off_map.bin", NoteListSeed{{MakeNote(0xFFFF, 0xFFFF, 3, 1, 0xFFFF)},
                                                     {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0xFFFF}}}
                                            .Bytes()}});
}

}  // namespace
}  // namespace wf::test
