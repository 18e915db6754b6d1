#pragma once
// The dialogue resource (type 1011, "DLG " "V1.0"; little-endian): a 52-byte
// header, a table of states, a table of transitions and three tables of text
// slices (state triggers, transition triggers, actions) that point at script
// source text elsewhere in the file. The table list below is the one
// description of the five tables: the reader and the test builder both walk
// it.
//
// ReadDialogueRecords checks the whole file before anything of it is used:
// the tag and version, the header, each table against the size (64-bit arithmetic), each text
// slice, each state's run of transitions, each state, transition trigger
// and action index against its table, and what the graph would hold (the
// limits below). An empty table or text reads nothing, so its offset is
// not checked. A file that fails any check is refused as a whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/resource_name.h"
#include "resources/resource_file_ref.h"

namespace wf {

#pragma pack(push, 1)

struct DialogueFileHeader {
    char tag[4];                            // 0x00 "DLG "
    char version[4];                        // 0x04 "V1.0"
    std::uint32_t stateCount;               // 0x08
    std::uint32_t stateOffset;              // 0x0C
    std::uint32_t transitionCount;          // 0x10
    std::uint32_t transitionOffset;         // 0x14
    std::uint32_t stateTriggerOffset;       // 0x18
    std::uint32_t stateTriggerCount;        // 0x1C
    std::uint32_t transitionTriggerOffset;  // 0x20
    std::uint32_t transitionTriggerCount;   // 0x24
    std::uint32_t actionOffset;             // 0x28
    std::uint32_t actionCount;              // 0x2C
    std::uint32_t flags;                    // 0x30 kept, read by GetDialogueFlags
};

struct DialogueStateRecord {
    std::uint32_t textRef;          // 0x00
    std::uint32_t firstTransition;  // 0x04
    std::uint32_t transitionCount;  // 0x08
    std::uint32_t triggerIndex;     // 0x0C NoDialogueIndex: none
};

struct DialogueTransitionRecord {
    std::uint32_t flags;         // 0x00
    std::uint32_t replyTextRef;  // 0x04 with HasReplyText
    std::uint32_t logTextRef;    // 0x08 with HasLogEntry
    std::uint32_t triggerIndex;  // 0x0C with HasTrigger
    std::uint32_t actionIndex;   // 0x10 with HasActions
    char nextDialogue[8];        // 0x14 NUL-padded
    std::uint32_t nextState;     // 0x1C
};

struct DialogueTextSlice {
    std::uint32_t offset;  // 0x00 from the start of the file
    std::uint32_t length;  // 0x04 no terminator stored
};

#pragma pack(pop)

static_assert(sizeof(DialogueFileHeader) == 52 && offsetof(DialogueFileHeader, stateOffset) == 0x0C &&
              offsetof(DialogueFileHeader, stateTriggerOffset) == 0x18 &&
              offsetof(DialogueFileHeader, actionCount) == 0x2C &&
              offsetof(DialogueFileHeader, flags) == 0x30);
static_assert(sizeof(DialogueStateRecord) == 16 && offsetof(DialogueStateRecord, triggerIndex) == 0x0C);
static_assert(sizeof(DialogueTransitionRecord) == 32 &&
              offsetof(DialogueTransitionRecord, nextDialogue) == 0x14 &&
              offsetof(DialogueTransitionRecord, nextState) == 0x1C);
static_assert(sizeof(DialogueTextSlice) == 8);

namespace DialogueLayout {
inline constexpr std::size_t SignatureSize = 8;
inline constexpr std::size_t HeaderSize = sizeof(DialogueFileHeader);
inline constexpr char Tag[] = "DLG ";
inline constexpr char Version[] = "V1.0";
}  // namespace DialogueLayout

// What a dialogue may hold, far above any written one: a file that asks
// for more is refused. States may share runs of transitions (each state gets
// its own copies) and states and transitions may share texts (each holds its
// own copy): at most this many transition copies, and at most this much
// script text held beyond the size of the file itself. A file whose states
// and transitions share nothing holds less text than its size.
inline constexpr std::uint32_t MaxDialogueTransitionCopies = 65536;
inline constexpr std::uint64_t MaxDialogueSharedTextBytes = 1024 * 1024;

// The index of "none" in the state, trigger and action index fields.
inline constexpr std::uint32_t NoDialogueIndex = 0xFFFFFFFF;

// The transition flag bits.
namespace DialogueTransitionFlag {
inline constexpr std::uint32_t HasReplyText = 0x001;
inline constexpr std::uint32_t HasTrigger = 0x002;
inline constexpr std::uint32_t HasActions = 0x004;
inline constexpr std::uint32_t EndsDialogue = 0x008;
inline constexpr std::uint32_t HasLogEntry = 0x010;
inline constexpr std::uint32_t ListedFirst = 0x020;
inline constexpr std::uint32_t LogFlags1 = 0x040;
inline constexpr std::uint32_t LogFlags4 = 0x080;
inline constexpr std::uint32_t LogFlags2 = 0x100;
}  // namespace DialogueTransitionFlag

// The log flags passed with a transition's log entry.
[[nodiscard]] std::uint16_t DialogueLogFlags(std::uint32_t transitionFlags);

// The five tables, in the order the reader reads them and the builder
// writes them.
enum class DialogueTable : std::uint8_t { States, Transitions, StateTriggers, TransitionTriggers, Actions };
inline constexpr std::size_t DialogueTableCount = 5;

struct DialogueTableField {
    DialogueTable table;
    const char* name;
    std::uint16_t offsetField;  // header offset of the table's file offset (u32)
    std::uint16_t countField;   // header offset of its record count (u32)
    std::uint32_t recordSize;
};

inline constexpr std::array<DialogueTableField, DialogueTableCount> DialogueTableFields{{
    {DialogueTable::States, "states", offsetof(DialogueFileHeader, stateOffset),
     offsetof(DialogueFileHeader, stateCount), sizeof(DialogueStateRecord)},
    {DialogueTable::Transitions, "transitions", offsetof(DialogueFileHeader, transitionOffset),
     offsetof(DialogueFileHeader, transitionCount), sizeof(DialogueTransitionRecord)},
    {DialogueTable::StateTriggers, "state triggers", offsetof(DialogueFileHeader, stateTriggerOffset),
     offsetof(DialogueFileHeader, stateTriggerCount), sizeof(DialogueTextSlice)},
    {DialogueTable::TransitionTriggers, "transition triggers",
     offsetof(DialogueFileHeader, transitionTriggerOffset),
     offsetof(DialogueFileHeader, transitionTriggerCount), sizeof(DialogueTextSlice)},
    {DialogueTable::Actions, "actions", offsetof(DialogueFileHeader, actionOffset),
     offsetof(DialogueFileHeader, actionCount), sizeof(DialogueTextSlice)},
}};

// Copies of the records of a checked file.
struct DialogueRecords {
    DialogueFileHeader header{};
    std::vector<DialogueStateRecord> states;
    std::vector<DialogueTransitionRecord> transitions;
    std::vector<DialogueTextSlice> stateTriggers;
    std::vector<DialogueTextSlice> transitionTriggers;
    std::vector<DialogueTextSlice> actions;
};

enum class DialogueReadResult : std::uint8_t {
    Read,
    // Nothing after the header (or shorter than it): an empty dialogue.
    HeaderOnly,
    Refused,
};

// Checks the file and copies its records; on Refused `problem` says why and
// `out` is left empty.
[[nodiscard]] DialogueReadResult ReadDialogueRecords(std::span<const std::uint8_t> image,
                                                     DialogueRecords& out, std::string& problem);
// The text of a slice of a checked file.
[[nodiscard]] std::string DialogueSliceText(std::span<const std::uint8_t> image,
                                            const DialogueTextSlice& slice);

// The holder of a dialogue resource (type 1011) by name.
class DlgFileRef : public ResourceFileRef {
public:
    DlgFileRef();
    // Gives back every demand and forgets the resource.
    void Unbind() { SetResource(ResourceName()); }
};

// The flag word of the named dialogue's header; 0 when it cannot be loaded
// or is shorter than its header.
[[nodiscard]] std::uint32_t GetDialogueFlags(const ResourceName& name);

}  // namespace wf
