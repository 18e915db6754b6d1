/*
 * Collects dialogue states, transitions and three kinds of script text in separate tables, then
 * lays them out as one file image. The Add methods for texts return indices that callers put into
 * states and transitions, so a text is normally added before the state that refers to it. Build
 * first computes where each table will lie, then gives every text its place behind the tables, and
 * only then appends the bytes in that same order. It leaves the writer unchanged and can be called
 * again after more additions.
 */
#include "authoring/dialogue_file_writer.h"

#include <algorithm>
#include <cstring>

#include "resources/record_fields.h"

namespace wf::authoring {

namespace {

// Equal texts are not merged: adding one twice gives two entries with different indices.
std::uint32_t Append(std::vector<std::string>& table, std::string text) {
    table.push_back(std::move(text));
    return static_cast<std::uint32_t>(table.size() - 1);
}

template <typename Record>
void AppendRecords(std::vector<std::uint8_t>& image, const std::vector<Record>& records) {
    // Copies the records as they lie in memory, so Record must be a plain type whose layout is
    // that of the file.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(records.data());
    image.insert(image.end(), bytes, bytes + records.size() * sizeof(Record));
}

}  // namespace

DialogueTransitionRecord MakeDlgTransition(const DlgTransitionValues& values) {
    DialogueTransitionRecord record{};
    record.flags = values.flags;
    record.replyTextRef = values.replyTextRef;
    record.logTextRef = values.logTextRef;
    record.triggerIndex = values.triggerIndex;
    record.actionIndex = values.actionIndex;
    // An empty view may have a null data pointer, which must not reach memcpy. The record then
    // keeps its zeroed name, while a name as long as the field fills it without a NUL.
    if (!values.nextDialogue.empty()) {
        std::memcpy(record.nextDialogue, values.nextDialogue.data(),
                    std::min(values.nextDialogue.size(), sizeof record.nextDialogue));
    }
    record.nextState = values.nextState;
    return record;
}

std::uint32_t DialogueFileWriter::AddStateTrigger(std::string text) {
    return Append(stateTriggers, std::move(text));
}

std::uint32_t DialogueFileWriter::AddTransitionTrigger(std::string text) {
    return Append(transitionTriggers, std::move(text));
}

std::uint32_t DialogueFileWriter::AddAction(std::string text) {
    return Append(actions, std::move(text));
}

DialogueFileWriter& DialogueFileWriter::AddState(std::uint32_t textRef, std::uint32_t triggerIndex,
                                                 const std::vector<DlgTransitionValues>& stateTransitions) {
    DialogueStateRecord state{};
    state.textRef = textRef;
    // Read before this state's transitions are appended, so it is the index of the first of them.
    // If the first state brings 2 transitions, the second state starts at 2.
    state.firstTransition = static_cast<std::uint32_t>(transitions.size());
    state.transitionCount = static_cast<std::uint32_t>(stateTransitions.size());
    state.triggerIndex = triggerIndex;
    states.push_back(state);
    for (const DlgTransitionValues& values : stateTransitions) {
        transitions.push_back(MakeDlgTransition(values));
    }
    return *this;
}

std::vector<std::uint8_t> DialogueFileWriter::Build() const {
    DialogueFileHeader header{};
    std::memcpy(header.tag, DialogueLayout::Tag, sizeof header.tag);
    std::memcpy(header.version, DialogueLayout::Version, sizeof header.version);
    header.flags = flags;
    // These counts must stand in the order of DialogueTableFields, and the AppendRecords calls
    // below must follow it too, or the header would point at the wrong tables.
    const std::size_t counts[DialogueTableCount] = {states.size(), transitions.size(), stateTriggers.size(),
                                                    transitionTriggers.size(), actions.size()};
    std::uint64_t offset = DialogueLayout::HeaderSize;
    // Each table starts where the one before it ends. An empty table adds nothing and so shares
    // its offset with the next.
    for (std::size_t index = 0; index < DialogueTableCount; ++index) {
        const DialogueTableField& field = DialogueTableFields[index];
        WriteRecordU32(header, field.offsetField, static_cast<std::uint32_t>(offset));
        WriteRecordU32(header, field.countField, static_cast<std::uint32_t>(counts[index]));
        offset += std::uint64_t{counts[index]} * field.recordSize;
    }
    // The texts follow the tables, each slice pointing at its own.
    std::string texts;
    // Here `offset` has reached the end of the tables, where the texts begin. If that is 200,
    // texts of 5 and 3 bytes get the slices (200, 5) and (205, 3), and the next table's texts
    // start at 208. Texts are stored without a terminator, so the length alone marks their end.
    const auto slicesOf = [&](const std::vector<std::string>& table) {
        std::vector<DialogueTextSlice> slices;
        for (const std::string& text : table) {
            slices.push_back(
                {static_cast<std::uint32_t>(offset + texts.size()), static_cast<std::uint32_t>(text.size())});
            texts += text;
        }
        return slices;
    };
    const std::vector<DialogueTextSlice> stateSlices = slicesOf(stateTriggers);
    const std::vector<DialogueTextSlice> transitionSlices = slicesOf(transitionTriggers);
    const std::vector<DialogueTextSlice> actionSlices = slicesOf(actions);
    std::vector<std::uint8_t> image;
    const auto* headerBytes = reinterpret_cast<const std::uint8_t*>(&header);
    image.insert(image.end(), headerBytes, headerBytes + sizeof header);
    AppendRecords(image, states);
    AppendRecords(image, transitions);
    AppendRecords(image, stateSlices);
    AppendRecords(image, transitionSlices);
    AppendRecords(image, actionSlices);
    image.insert(image.end(), texts.begin(), texts.end());
    return image;
}

}  // namespace wf::authoring
