/*
 * Turns the bytes of a dialogue resource into records whose offsets, indices and sizes have been
 * checked, so that a graph can be built from them without further bounds tests.
 * ReadDialogueRecords copies the header and the five tables, then checks the text slices, the
 * indices and the total amount of copying, in that order, because each check relies on the ones
 * before it. The caller gets either a complete set of records or an empty one with the reason. The
 * remaining functions cut out a single text, map transition flags to log flags and fetch the
 * header's flags alone.
 */
#include "dialogue/dialogue_file.h"

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "engine/byte_reader.h"
#include "engine/resource_types.h"
#include "resources/record_fields.h"

namespace wf {

namespace {

// Copies the records of the table; false, with the reason, when the table
// runs past the end of the file.
template <typename Record>
bool CopyTable(std::span<const std::uint8_t> image, const DialogueFileHeader& header, DialogueTable table,
               std::vector<Record>& out, std::string& problem) {
    static_assert(std::is_trivially_copyable_v<Record>);
    const DialogueTableField& field = DialogueTableFields[static_cast<std::size_t>(table)];
    const std::uint32_t offset = ReadRecordU32(header, field.offsetField);
    const std::uint32_t count = ReadRecordU32(header, field.countField);
    // The field table and the record struct must agree on the size, or the bounds test below would
    // measure something other than what is read.
    if (field.recordSize != sizeof(Record)) {
        problem = std::string("the table of ") + field.name + " has records of another size";
        return false;
    }
    // An empty table reads nothing: its offset may lie anywhere.
    if (count == 0) {
        return true;
    }
    // Must come before the subspan and the resize: an offset past the end is undefined for
    // subspan, and a huge count would allocate memory for records the file cannot hold.
    bool fits = FitsWithin(image.size(), offset, count, sizeof(Record));
    if (fits) {
        ByteReader reader(image.subspan(offset));
        out.resize(count);
        for (Record& record : out) {
            fits = fits && reader.ReadRecord(record);
        }
    }
    if (!fits) {
        problem = std::string("the table of ") + field.name + " runs past the file's end";
    }
    return fits;
}

// An empty text reads nothing, wherever its offset points.
bool SliceFits(std::span<const std::uint8_t> image, const DialogueTextSlice& slice) {
    return slice.length == 0 || FitsWithin(image.size(), slice.offset, slice.length, 1);
}

bool SlicesFit(std::span<const std::uint8_t> image, const std::vector<DialogueTextSlice>& slices) {
    for (const DialogueTextSlice& slice : slices) {
        if (!SliceFits(image, slice)) {
            return false;
        }
    }
    return true;
}

// An index that is none, or one inside a table of `count` records.
bool IndexFits(std::uint32_t index, std::size_t count) {
    // With a count of 3, the indices 0 to 2 and NoDialogueIndex pass, while 3 is refused.
    return index == NoDialogueIndex || index < count;
}

// The cross-checks of the records against each other's tables; empty when
// they hold.
std::string CheckIndices(const DialogueRecords& records) {
    const std::uint64_t transitionCount = records.transitions.size();
    for (const DialogueStateRecord& state : records.states) {
        // A state without transitions reads none, whatever its first index.
        if (state.transitionCount != 0 &&
            std::uint64_t{state.firstTransition} + state.transitionCount > transitionCount) {
            return "a state's transitions run past the transition table";
        }
        if (!IndexFits(state.triggerIndex, records.stateTriggers.size())) {
            return "a state's trigger index lies past the state-trigger table";
        }
    }
    for (const DialogueTransitionRecord& transition : records.transitions) {
        // An index is checked only when its flag is set, so code that uses the index must test the
        // flag first, as CheckCopies does.
        if ((transition.flags & DialogueTransitionFlag::HasTrigger) != 0 &&
            !IndexFits(transition.triggerIndex, records.transitionTriggers.size())) {
            return "a transition's trigger index lies past the transition-trigger table";
        }
        if ((transition.flags & DialogueTransitionFlag::HasActions) != 0 &&
            !IndexFits(transition.actionIndex, records.actions.size())) {
            return "a transition's action index lies past the action table";
        }
    }
    return {};
}

// The length of the slice at the index, 0 for none.
std::uint64_t SliceLength(const std::vector<DialogueTextSlice>& slices, std::uint32_t index) {
    // Does not check the range itself: CheckIndices must have accepted the index before.
    return index == NoDialogueIndex ? 0 : slices[index].length;
}

// The limits on what the graph built from the records holds; empty when
// the records keep within them. States may share transitions and texts, so
// a small file could otherwise ask for copies without end.
std::string CheckCopies(std::span<const std::uint8_t> image, const DialogueRecords& records) {
    std::uint64_t transitionCopies = 0;
    std::uint64_t textBytes = 0;
    for (const DialogueStateRecord& state : records.states) {
        // Counts a transition again for each state that lists it, since the graph gives every
        // state its own copies. Two states sharing the same 5 transitions count as 10.
        transitionCopies += state.transitionCount;
        if (transitionCopies > MaxDialogueTransitionCopies) {
            return "its states copy more than " + std::to_string(MaxDialogueTransitionCopies) +
                   " transitions";
        }
        textBytes += SliceLength(records.stateTriggers, state.triggerIndex);
        for (std::uint32_t k = 0; k < state.transitionCount; ++k) {
            // In range because CheckIndices has shown that the state's whole run lies inside the
            // transition table.
            const DialogueTransitionRecord& transition = records.transitions[state.firstTransition + k];
            if ((transition.flags & DialogueTransitionFlag::HasTrigger) != 0) {
                textBytes += SliceLength(records.transitionTriggers, transition.triggerIndex);
            }
            if ((transition.flags & DialogueTransitionFlag::HasActions) != 0) {
                textBytes += SliceLength(records.actions, transition.actionIndex);
            }
        }
        // Tested after each state, so the walk stops at the first state that goes over the limit.
        if (textBytes > image.size() + MaxDialogueSharedTextBytes) {
            return "its states and transitions hold more than " + std::to_string(MaxDialogueSharedTextBytes) +
                   " bytes of script text beyond the file's size";
        }
    }
    // Texts that do not overlap fit within the file; only slices that
    // overlap again and again can add up to more, and each distinct text is
    // compiled.
    std::set<std::pair<std::uint32_t, std::uint32_t>> distinct;
    std::uint64_t distinctBytes = 0;
    for (const std::vector<DialogueTextSlice>* table :
         {&records.stateTriggers, &records.transitionTriggers, &records.actions}) {
        for (const DialogueTextSlice& slice : *table) {
            // Counts equal slices once, even across the three tables. In a 16-byte file, the
            // slices (0, 10), (0, 10) and (5, 10) each fit, but the distinct ones add up to 20
            // bytes and the file is refused.
            if (slice.length != 0 && distinct.emplace(slice.offset, slice.length).second) {
                distinctBytes += slice.length;
            }
        }
    }
    if (distinctBytes > image.size()) {
        return "its text slices overlap to more text than the file holds";
    }
    return {};
}

}  // namespace

// The order of the tests decides when several flags are set: 1 wins over 4, and 4 over 2. With
// LogFlags4 and LogFlags2 both set the result is 4, which is also the result when none is set.
std::uint16_t DialogueLogFlags(std::uint32_t transitionFlags) {
    if ((transitionFlags & DialogueTransitionFlag::LogFlags1) != 0) {
        return 1;
    }
    if ((transitionFlags & DialogueTransitionFlag::LogFlags4) != 0) {
        return 4;
    }
    if ((transitionFlags & DialogueTransitionFlag::LogFlags2) != 0) {
        return 2;
    }
    return 4;
}

DialogueReadResult ReadDialogueRecords(std::span<const std::uint8_t> image, DialogueRecords& out,
                                       std::string& problem) {
    // Cleared first, so any result other than Read leaves the caller with empty records and not
    // with those of an earlier call.
    out = DialogueRecords{};
    const auto refuse = [&problem](std::string why) {
        problem = std::move(why);
        return DialogueReadResult::Refused;
    };
    // Tested before the size, so a file with a wrong signature is refused even when it holds no
    // more than a header. A file too short for a signature skips the test.
    if (image.size() >= DialogueLayout::SignatureSize &&
        (std::memcmp(image.data(), DialogueLayout::Tag, 4) != 0 ||
         std::memcmp(image.data() + 4, DialogueLayout::Version, 4) != 0)) {
        return refuse("the file is no dialogue file of this version");
    }
    // A file of exactly the header's size ends here too: its table counts are not looked at, and
    // no problem is set.
    if (image.size() <= DialogueLayout::HeaderSize) {
        return DialogueReadResult::HeaderOnly;
    }
    // Filled apart from the caller's records and moved over only after the last check, so a
    // refusal never hands out half-read tables.
    DialogueRecords read;
    std::memcpy(&read.header, image.data(), sizeof read.header);
    if (!CopyTable(image, read.header, DialogueTable::States, read.states, problem) ||
        !CopyTable(image, read.header, DialogueTable::Transitions, read.transitions, problem) ||
        !CopyTable(image, read.header, DialogueTable::StateTriggers, read.stateTriggers, problem) ||
        !CopyTable(image, read.header, DialogueTable::TransitionTriggers, read.transitionTriggers, problem) ||
        !CopyTable(image, read.header, DialogueTable::Actions, read.actions, problem)) {
        // CopyTable has already written the reason, and the first table that fails stops the
        // others from being read.
        return DialogueReadResult::Refused;
    }
    if (!SlicesFit(image, read.stateTriggers) || !SlicesFit(image, read.transitionTriggers) ||
        !SlicesFit(image, read.actions)) {
        return refuse("a text slice runs past the file's end");
    }
    if (std::string why = CheckIndices(read); !why.empty()) {
        return refuse(std::move(why));
    }
    if (std::string why = CheckCopies(image, read); !why.empty()) {
        return refuse(std::move(why));
    }
    out = std::move(read);
    return DialogueReadResult::Read;
}

std::string DialogueSliceText(std::span<const std::uint8_t> image, const DialogueTextSlice& slice) {
    // Tests the bounds again, so a slice that has not been through ReadDialogueRecords gives an
    // empty text instead of a read past the end.
    if (slice.length == 0 || !FitsWithin(image.size(), slice.offset, slice.length, 1)) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(image.data()) + slice.offset, slice.length);
}

DlgFileRef::DlgFileRef() : ResourceFileRef(ResourceType::Dlg) {}

// Returns 0 when the resource is shorter than a header or has no data, so a caller cannot tell
// that apart from a dialogue whose flags are 0.
std::uint32_t GetDialogueFlags(const ResourceName& name) {
    DlgFileRef file;
    file.SetResource(name);
    const std::size_t size = file.Size();
    if (size < DialogueLayout::HeaderSize) {
        return 0;
    }
    const std::uint8_t* data = file.Data();
    if (data == nullptr) {
        return 0;
    }
    DialogueFileHeader header{};
    // Copied out before Release, so that nothing reads the resource's bytes afterwards.
    std::memcpy(&header, data, sizeof header);
    file.Release();
    return header.flags;
}

}  // namespace wf
