/*
 * Turns the script records into marker-enclosed text and back. Writing nests: a record puts down
 * its marker, its own values and its children's text, then the marker again. Reading peels the
 * same layers: a Parse gets the inside of its section and cuts its children out with TakeSection,
 * which shortens the view it is given, so sections must be taken in the order they were written. A
 * change to the order in a WriteToText therefore needs the same change in the matching Parse, and
 * in the printer that reads this text without the records.
 */
#include "scripts/compiled_script_format.h"

#include <string>

#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "resources/resource_holder.h"
#include "scripts/byte_file.h"
#include "scripts/line_tokens.h"
#include "scripts/script.h"
#include "scripts/script_text.h"

namespace wf {

using script_pieces::TakeQuoted;

namespace {

// The separator follows the last number too: 7 and -1 become "7 -1 ".
void AppendNumber(std::string& out, std::int32_t value) {
    out += std::to_string(value);
    out += NumberSeparator;
}

// The text goes in as it is, without escapes, so the format depends on its holding neither a
// quotation mark nor a newline.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    out += text;
    out += StringCloser;
}

// Calls `read` for each complete section of the marker, in order, until a
// section is empty or missing.
template <typename Read>
void ForEachSection(std::string_view text, std::string_view marker, Read read) {
    for (;;) {
        // Moves only the local view on; the caller's view stays where it was. A section that keeps
        // the loop going has been consumed here, so the loop comes to an end.
        const std::string_view section = TakeSection(text, marker);
        if (section.empty()) {
            return;
        }
        read(section);
    }
}

// Reads up to `count` numbers from the start of the text into the fields;
// reading stops at the first missing number, leaving the fields after it.
template <typename Store>
void ReadNumbers(std::string_view text, int count, Store store) {
    std::size_t position = 0;
    for (int i = 0; i < count; ++i) {
        std::int32_t value = 0;
        // The position carries over from one number to the next, and the store callback runs only
        // for numbers that were really read.
        if (!ReadDecimal(text, position, value)) {
            return;
        }
        store(i, value);
    }
}

// Keeps the reading within the first line, so that a number missing there is not made up for by
// digits from the strings or sections that follow.
std::string_view OpeningNumbers(std::string_view text) {
    return TextUpToMarker(text, OpeningNumbersEnd, false);
}

// Serves the record types that have a const WriteToText. The text is built whole in memory,
// children included, and then handed to WriteText once.
template <typename Record>
bool WriteRecord(const Record& record, ByteFile& file) {
    std::string text;
    record.WriteToText(text);
    return WriteText(file, text);
}

}  // namespace

std::string_view TakeSection(std::string_view& text, std::string_view marker) {
    const std::size_t before = text.size();
    std::string_view rest = text;
    const std::string_view section = TextBetweenMarkers(rest, marker);
    // The length tells whether a closed section was consumed; the returned view alone cannot, as
    // it may be the tail of an unclosed one. For example, taking OB from "7 OB 1 OB 5" (each OB
    // with its newline) yields the part around 1 and leaves the part with 5. An empty but closed
    // section also returns nothing, yet the view still moves past it.
    if (rest.size() == before) {
        return {};
    }
    text = rest;
    return section;
}

// --- ObjectSpecifier ---------------------------------------------------------

void ObjectSpecifier::WriteToText(std::string& out) const {
    out += ObjectMarker;
    // These seven codes and the five identifiers make up the twelve numbers that Parse assigns by
    // position.
    for (const std::uint8_t code :
         {allegiance, general, race, classCode, subtypeCode, categoryCode, alignment}) {
        AppendNumber(out, code);
    }
    for (const std::uint8_t code : identifiers) {
        AppendNumber(out, code);
    }
    // AppendQuoted would add a newline after the closing quote; here the closing marker follows
    // the name directly.
    out += '"';
    out += name;
    out += '"';
    out += ObjectMarker;
}

bool ObjectSpecifier::WriteToFile(ByteFile& file) const {
    return WriteRecord(*this, file);
}

void ObjectSpecifier::Parse(std::string_view text) {
    std::uint8_t* const fields[12] = {&allegiance,     &general,        &race,           &classCode,
                                      &subtypeCode,    &categoryCode,   &alignment,      &identifiers[0],
                                      &identifiers[1], &identifiers[2], &identifiers[3], &identifiers[4]};
    // The cast keeps the low eight bits, so 300 would be stored as 44 and -1 as 255.
    ReadNumbers(text, 12, [&](int i, std::int32_t value) { *fields[i] = static_cast<std::uint8_t>(value); });
    std::string_view rest = text;
    const std::string_view quoted = TakeQuoted(rest);
    // An empty or missing name leaves the field as it was.
    if (!quoted.empty()) {
        name = std::string(quoted);
    }
    objectId = -1;
}

// --- ScriptTrigger and TriggerList -------------------------------------------

void ScriptTrigger::WriteToText(std::string& out) const {
    out += TriggerMarker;
    AppendNumber(out, id);
    AppendNumber(out, param);
    // Written as a signed number: flags of 0xFFFFFFFF come out as -1, and the cast in Parse turns
    // -1 back into the same bits.
    AppendNumber(out, static_cast<std::int32_t>(flags));
    AppendNumber(out, param2);
    AppendNumber(out, param3);
    out += OpeningNumbersEnd;
    AppendQuoted(out, firstString);
    AppendQuoted(out, secondString);
    object.WriteToText(out);
    out += TriggerMarker;
}

bool ScriptTrigger::WriteToFile(ByteFile& file) const {
    return WriteRecord(*this, file);
}

void ScriptTrigger::Parse(std::string_view text) {
    // The flags stand third, between the first parameter and the other two: "5 1 0 2 3 " gives id
    // 5, param 1, flags 0, param2 2 and param3 3.
    ReadNumbers(OpeningNumbers(text), 5, [this](int i, std::int32_t value) {
        switch (i) {
            case 0:
                id = static_cast<std::int16_t>(value);
                break;
            case 1:
                param = value;
                break;
            case 2:
                flags = static_cast<std::uint32_t>(value);
                break;
            case 3:
                param2 = value;
                break;
            default:
                param3 = value;
                break;
        }
    });
    // The strings stand before the object, whose name is quoted too.
    std::string_view rest = text;
    std::string_view strings = rest;
    const std::size_t objectStart = FindMarker(rest, ObjectMarker);
    // Cutting at the marker keeps the object's name from being taken as a trigger string when the
    // strings are missing. Without a marker the whole text is searched for strings and the object
    // keeps its values.
    if (objectStart != std::string_view::npos) {
        strings = rest.substr(0, objectStart);
        rest.remove_prefix(objectStart);
    }
    firstString = std::string(TakeQuoted(strings));
    secondString = std::string(TakeQuoted(strings));
    const std::string_view objectText = TakeSection(rest, ObjectMarker);
    if (!objectText.empty()) {
        object.Parse(objectText);
    }
}

void TriggerList::WriteToText(std::string& out) const {
    // A list without triggers still writes both markers, which read back as an empty section.
    out += ConditionMarker;
    for (const auto& trigger : triggers_) {
        trigger->WriteToText(out);
    }
    out += ConditionMarker;
}

bool TriggerList::WriteToFile(ByteFile& file) const {
    return WriteRecord(*this, file);
}

void TriggerList::Parse(std::string_view text) {
    ForEachSection(text, TriggerMarker, [this](std::string_view section) {
        // These starting values remain for an id or first parameter that the section does not
        // hold. The list is not cleared here, so parsing into a filled list does not replace its
        // triggers.
        auto trigger = std::make_unique<ScriptTrigger>(DefaultTriggerId, 0);
        trigger->Parse(section);
        Add(std::move(trigger));
    });
}

// --- ScriptAction ---------------------------------------------------------------

void ScriptAction::WriteToText(std::string& out) const {
    out += ActionMarker;
    AppendNumber(out, opcode);
    out += OpeningNumbersEnd;
    performer.WriteToText(out);
    firstObject.WriteToText(out);
    secondObject.WriteToText(out);
    // These five numbers come after the objects, not on the opening line, and the point stands
    // between the first and second integers. Parse reads them in this order.
    AppendNumber(out, firstInt);
    AppendNumber(out, point.x);
    AppendNumber(out, point.y);
    AppendNumber(out, secondInt);
    AppendNumber(out, thirdInt);
    out += OpeningNumbersEnd;
    AppendQuoted(out, firstString);
    AppendQuoted(out, secondString);
    out += ActionMarker;
}

bool ScriptAction::WriteToFile(ByteFile& file) const {
    return WriteRecord(*this, file);
}

void ScriptAction::Parse(std::string_view text) {
    opcode = static_cast<std::int16_t>(ParseDecimal(OpeningNumbers(text)));
    std::string_view rest = text;
    // Sections are assigned by position: with only two in the text, performer and firstObject
    // receive them and secondObject stays as it was. A closed but empty section still uses up its
    // place.
    for (ObjectSpecifier* specifier : {&performer, &firstObject, &secondObject}) {
        const std::string_view objectText = TakeSection(rest, ObjectMarker);
        if (!objectText.empty()) {
            specifier->Parse(objectText);
        }
    }
    // By now the view starts behind the last object taken, so the numbers come first. ReadNumbers
    // works on its own copy of the view; TakeQuoted then searches on from the same place.
    ReadNumbers(rest, 5, [this](int i, std::int32_t value) {
        std::int32_t* const fields[5] = {&firstInt, &point.x, &point.y, &secondInt, &thirdInt};
        *fields[i] = value;
    });
    firstString = std::string(TakeQuoted(rest));
    secondString = std::string(TakeQuoted(rest));
}

// --- ScriptResponse and ResponseSet -------------------------------------------

void ScriptResponse::WriteToText(std::string& out) const {
    out += ResponseMarker;
    AppendNumber(out, weight);
    out += OpeningNumbersEnd;
    for (const auto& action : actions_) {
        action->WriteToText(out);
    }
    out += ResponseMarker;
}

bool ScriptResponse::WriteToFile(ByteFile& file) const {
    return WriteRecord(*this, file);
}

void ScriptResponse::Parse(std::string_view text) {
    weight = static_cast<std::int16_t>(ParseDecimal(OpeningNumbers(text)));
    ScriptAction work = ScriptAction::Default;
    ForEachSection(text, ActionMarker, [&](std::string_view section) {
        work.Parse(section);
        AddAction(work);
        // Parse leaves a field alone when its value is missing, so without this reset the next
        // action could show values of this one.
        work = ScriptAction::Default;
    });
}

void ResponseSet::WriteToText(std::string& out) const {
    out += ResponseSetMarker;
    for (const auto& response : responses_) {
        response->WriteToText(out);
    }
    out += ResponseSetMarker;
}

bool ResponseSet::WriteToFile(ByteFile& file) const {
    return WriteRecord(*this, file);
}

void ResponseSet::Parse(std::string_view text) {
    ForEachSection(text, ResponseMarker, [this](std::string_view section) {
        // A new response for each section: ScriptResponse::Parse adds actions without removing
        // earlier ones.
        ScriptResponse response;
        response.Parse(section);
        AddCopy(response);
    });
}

// --- ConditionResponseBlock and Script ----------------------------------------

void ConditionResponseBlock::WriteToText(std::string& out) const {
    out += BlockMarker;
    triggers.WriteToText(out);
    responses.WriteToText(out);
    out += BlockMarker;
}

bool ConditionResponseBlock::WriteToFile(ByteFile& file) const {
    return WriteRecord(*this, file);
}

void ConditionResponseBlock::Parse(std::string_view text) {
    // Taking the condition first moves the view behind it. If it is missing or unclosed the view
    // stays whole, so the response set can still be found.
    triggers.Parse(TakeSection(text, ConditionMarker));
    responses.Parse(TakeSection(text, ResponseSetMarker));
}

void Script::LoadFromText(std::string_view text) {
    blocks_.clear();
    // TakeSection would give nothing for a script cut off before its last marker; this call lets
    // the complete blocks be read.
    std::string_view body = TextBetweenMarkers(text, ScriptMarker);
    ForEachSection(body, BlockMarker, [this](std::string_view section) {
        ConditionResponseBlock block;
        block.Parse(section);
        AddBlock(block.triggers, block.responses);
    });
}

void Script::LoadFromBuffer(const std::uint8_t* bytes, std::size_t length) {
    // A null pointer must not be paired with a length; the empty view then simply leaves the
    // script without blocks.
    if (bytes == nullptr) {
        length = 0;
    }
    LoadFromText(std::string_view(reinterpret_cast<const char*>(bytes), length));
}

void Script::Load(const ResourceName& resourceName, bool partyScript) {
    // Done before the early returns, so an empty name, an unbound resource or a failed copy leaves
    // a script that bears the new name but has no blocks.
    blocks_.clear();
    name = resourceName;
    if (resourceName.IsEmpty()) {
        return;
    }
    ResourceHolder holder;
    TextResource* resource =
        holder.BindText(resourceName, partyScript ? ResourceType::PartyScript : ResourceType::Script);
    if (resource == nullptr) {
        return;
    }
    std::string text;
    if (CopyWholeText(*resource, text)) {
        LoadFromText(text);
    }
}

std::unique_ptr<Script> Script::ConstructFromName(ResourceName scriptName) {
    auto script = std::make_unique<Script>(scriptName);
    // The result of loading is not reported: a script whose resource cannot be bound is still
    // returned, without blocks.
    script->Load(scriptName, false);
    return script;
}

// A script without blocks becomes the script marker twice over.
std::string Script::SaveToText() const {
    std::string out;
    out += ScriptMarker;
    for (const auto& block : blocks_) {
        block->WriteToText(out);
    }
    out += ScriptMarker;
    return out;
}

std::vector<std::uint8_t> Script::SaveToBuffer() const {
    const std::string text = SaveToText();
    // Holds exactly the characters of the text, with no terminating zero.
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

bool Script::WriteToFile(const std::filesystem::path& path) const {
    ByteFile file;
    if (!file.Open(path, ByteFile::Mode::Create)) {
        ReportWarning(__LINE__, __FILE__, "Script::WriteToFile",
                      "the compiled script file cannot be created");
        return false;
    }
    bool written = WriteText(file, ScriptMarker);
    for (const auto& block : blocks_) {
        // The call stands before && so that later blocks are still written after a failure;
        // swapped, the first failure would skip them.
        written = block->WriteToFile(file) && written;
    }
    written = WriteText(file, ScriptMarker) && written;
    // Close must run whatever happened before, and its answer counts too, since buffered bytes may
    // fail only at the flush. On false, the file stays on disk and may be incomplete.
    written = file.Close() && written;
    if (!written) {
        ReportWarning(__LINE__, __FILE__, "Script::WriteToFile",
                      "the compiled script file was not written whole");
    }
    return written;
}

}  // namespace wf
