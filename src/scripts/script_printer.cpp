// The script printer: source text in the language the compiler reads, from
// the records of a script. It only appends to the output text.
#include <algorithm>

#include "engine/diagnostics.h"
#include "engine/resource_name.h"
#include "scripts/line_tokens.h"
#include "scripts/script_compiler.h"

namespace wf {

using script_pieces::Trim;

namespace {

constexpr std::string_view TriggerArgumentOpener = "(";
constexpr std::string_view TriggerLineEnd = ")\n";
constexpr std::string_view ActionArgumentOpener = "(";
constexpr std::string_view ActionLineEnd = ")\n";
constexpr std::string_view ArgumentSeparator = ",";
constexpr std::string_view StringOpener = "\"";
constexpr std::string_view StringCloserText = "\"";
constexpr std::string_view FunctionOpener = "(";
constexpr std::string_view FunctionCloser = ")";
constexpr std::string_view NameOpener = "\"";
constexpr std::string_view NameCloser = "\"";
constexpr std::string_view BracketOpener = "[";
constexpr std::string_view FieldSeparator = ".";
constexpr std::string_view BracketCloser = "]";
// PrintTrigger passes this text to AddError when a trigger's class has no case in its switch.
constexpr std::string_view UnsupportedTrigger = "the printer has no argument rule for this trigger";

// The x and y of a point in square brackets with a dot between them: x 12 and y 7 give "[12.7]".
// PrintObject uses the same marks for its row of codes.
std::string PointText(const platform::Point& point) {
    return "[" + std::to_string(point.x) + "." + std::to_string(point.y) + "]";
}

}  // namespace

// Blocks are printed in stored order with nothing between them, so any separation comes from
// BlockOpener and BlockCloser. A script without blocks appends nothing.
void ScriptCompiler::PrintScript(const Script& printed) {
    for (std::size_t i = 0; i < printed.GetBlockCount(); ++i) {
        PrintBlock(printed.GetBlock(i));
    }
}

// The conditions come first, then the responses. The three marks are appended even when a list is
// empty, so a block keeps both of its sections.
void ScriptCompiler::PrintBlock(const ConditionResponseBlock& block) {
    AppendOutput(BlockOpener);
    PrintTriggers(block.triggers);
    AppendOutput(ResponseSectionOpener);
    PrintResponses(block.responses);
    AppendOutput(BlockCloser);
}

void ScriptCompiler::PrintTriggers(const TriggerList& triggers) {
    for (std::size_t i = 0; i < triggers.GetCount(); ++i) {
        PrintTrigger(triggers.GetAt(i));
    }
}

void ScriptCompiler::PrintResponses(const ResponseSet& responses) {
    for (std::size_t i = 0; i < responses.GetCount(); ++i) {
        PrintResponse(responses.GetAt(i));
    }
}

// One line with the weight, then the actions in stored order. The three index fields of the
// response are not printed.
void ScriptCompiler::PrintResponse(const ScriptResponse& printed) {
    AppendOutput(ResponseLineLead);
    // The 16-bit weight is widened and printed as a signed number, so a response that was never
    // given a weight prints -1.
    AppendOutput(std::to_string(std::int32_t{printed.weight}));
    AppendOutput(ResponseLineEnd);
    for (std::size_t i = 0; i < printed.GetActionCount(); ++i) {
        PrintAction(printed.GetAction(i));
    }
}

namespace {

// The class-13 string: the part after its first six characters, then its
// first six characters, as two string arguments (the compiler joins them
// back in the other order).
std::string SplitStringArguments(std::string_view text) {
    // The cut is held to the text's length because substr throws for a start beyond the end.
    // "AB1234hello" gives "hello","AB1234", while the short text "abc" gives an empty first
    // argument and "abc" as the second.
    const std::size_t cut = std::min<std::size_t>(text.size(), 6);
    return std::string(StringOpener) + std::string(text.substr(cut)) + std::string(StringCloserText) +
           std::string(ArgumentSeparator) + std::string(StringOpener) + std::string(text.substr(0, cut)) +
           std::string(StringCloserText);
}

std::string StringArgument(std::string_view text) {
    return std::string(StringOpener) + std::string(text) + std::string(StringCloserText);
}

}  // namespace

// The declaration found by the trigger's id supplies both the printed name and the signature. The
// signature's class then decides which of the trigger's fields become arguments and in what order.
void ScriptCompiler::PrintTrigger(const ScriptTrigger& trigger) {
    const std::string declaration = EntryTextByValue(triggerNames, trigger.id);
    AppendOutput(TriggerLineLead);
    // Only the one bit is tested, so other flag bits neither print nor disturb the mark, which
    // stands before the name.
    if ((trigger.flags & ScriptTrigger::NegatedFlag) != 0) {
        AppendOutput(NegationMark);
    }
    AppendOutput(DeclarationName(declaration));
    AppendOutput(TriggerArgumentOpener);
    std::int32_t count = 0;
    // Names the list that belongs to argument k of the declaration. Here k is the place of the
    // printed argument, counted from 1, so it must agree with what the case has already appended.
    const auto listOf = [&](std::int16_t k) { return TextAfterSep(GetArgument(k, declaration)); };
    switch (ClassifyDeclaration(declaration, count)) {
        case 4:
            PrintObject(trigger.object);
            break;
        // No arguments: the line has empty parentheses. The case is needed because the default
        // branch would report an error.
        case 5:
            break;
        case 6:
            PrintListValue(trigger.param, listOf(1));
            break;
        case 9:
            PrintObject(trigger.object);
            AppendOutput(ArgumentSeparator);
            PrintListValue(trigger.param, listOf(2));
            break;
        // The string fills argument places 1 and 2, so the number that follows takes its list from
        // argument 3.
        case 13:
            AppendOutput(SplitStringArguments(trigger.firstString));
            AppendOutput(ArgumentSeparator);
            PrintListValue(trigger.param, listOf(3));
            break;
        // The failure is both asserted and recorded as an error. Printing goes on, so the line
        // still gets its end, with nothing between the parentheses.
        default:
            ReportAssertion(__LINE__, __FILE__, "PrintTrigger",
                            "no argument rule for the trigger's signature");
            AddError(UnsupportedTrigger);
            break;
    }
    AppendOutput(TriggerLineEnd);
}

// Works as PrintTrigger does, with the opcode as the key and more signature classes. The integers
// are used in the order firstInt, secondInt, thirdInt, whatever their argument places are.
void ScriptCompiler::PrintAction(ScriptAction action) {
    const std::string declaration = EntryTextByValue(actionNames, action.opcode);
    AppendOutput(ActionLineLead);
    AppendOutput(DeclarationName(declaration));
    AppendOutput(ActionArgumentOpener);
    std::int32_t count = 0;
    const auto listOf = [&](std::int16_t k) { return TextAfterSep(GetArgument(k, declaration)); };
    const auto separator = [this]() { AppendOutput(ArgumentSeparator); };
    switch (ClassifyDeclaration(declaration, count)) {
        case 1:
            AppendOutput(PointText(action.point));
            break;
        case 2:
            AppendOutput(PointText(action.point));
            separator();
            PrintListValue(action.firstInt, listOf(2));
            break;
        // The integer stands between the two objects, so its list comes from argument 2 although
        // it is the action's first integer.
        case 3:
            PrintObject(action.firstObject);
            separator();
            PrintListValue(action.firstInt, listOf(2));
            separator();
            PrintObject(action.secondObject);
            break;
        case 4:
            PrintObject(action.firstObject);
            break;
        case 5:
            break;
        case 6:
            PrintListValue(action.firstInt, listOf(1));
            break;
        case 7:
            PrintObject(action.firstObject);
            separator();
            AppendOutput(PointText(action.point));
            break;
        case 8:
            PrintObject(action.firstObject);
            separator();
            PrintObject(action.secondObject);
            break;
        case 9:
            PrintObject(action.firstObject);
            separator();
            PrintListValue(action.firstInt, listOf(2));
            break;
        case 11:
            AppendOutput(StringArgument(action.firstString));
            break;
        case 12:
            AppendOutput(StringArgument(action.firstString));
            separator();
            PrintListValue(action.firstInt, listOf(2));
            break;
        // As for triggers, the split string takes two places and moves the integer to argument 3.
        case 13:
            AppendOutput(SplitStringArguments(action.firstString));
            separator();
            PrintListValue(action.firstInt, listOf(3));
            break;
        case 14:
            PrintListValue(action.firstInt, listOf(1));
            separator();
            PrintListValue(action.secondInt, listOf(2));
            break;
        case 20:
            AppendOutput(StringArgument(action.firstString));
            separator();
            PrintListValue(action.firstInt, listOf(2));
            separator();
            PrintListValue(action.secondInt, listOf(3));
            break;
        // Class 20 with one more integer. The string is argument 1, so the integers one to three
        // use the lists of arguments 2 to 4.
        case 21:
            AppendOutput(StringArgument(action.firstString));
            separator();
            PrintListValue(action.firstInt, listOf(2));
            separator();
            PrintListValue(action.secondInt, listOf(3));
            separator();
            PrintListValue(action.thirdInt, listOf(4));
            break;
        // An unlisted class is only asserted here, with no AddError call. The line is still
        // closed, with empty parentheses.
        default:
            ReportAssertion(__LINE__, __FILE__, "PrintAction", "no argument rule for the action's signature");
            break;
    }
    AppendOutput(ActionLineEnd);
}

// Prints an object as nested function calls around a core, which is a quoted name, a bracketed row
// of seven codes, or nothing. The functions come from the identifiers, the core from the remaining
// fields.
void ScriptCompiler::PrintObject(ObjectSpecifier object) {
    std::size_t functions = 0;
    // The first 0 ends the identifiers and whatever follows it is ignored. The size test comes
    // first so that a full row without a 0 is not read past its end.
    while (functions < object.identifiers.size() && object.identifiers[functions] != 0) {
        ++functions;
    }
    // Goes backwards because the first identifier is the innermost call: identifiers 5, 9, 0 print
    // the name of 9, "(", the name of 5, "(", then the core and "))". Counting i from the top down
    // to 1 keeps the unsigned index from wrapping.
    for (std::size_t i = functions; i > 0; --i) {
        AppendOutput(Trim(EntryTextByValue(objectNames, object.identifiers[i - 1])));
        AppendOutput(FunctionOpener);
    }
    const std::string_view name = Trim(object.name);
    // A name that is not blank takes precedence, and the seven codes are then left out. Without a
    // name the codes are printed only if Any does not match the object; otherwise the core stays
    // empty.
    if (!name.empty()) {
        AppendOutput(NameOpener);
        AppendOutput(name);
        AppendOutput(NameCloser);
    } else if (!ObjectSpecifier::Any.Match(object, false, false, false)) {
        // The order must agree with ObjectFieldListNames, since the same index picks the code and
        // the list that names it.
        const std::uint8_t codes[7] = {object.allegiance, object.general,     object.race,
                                       object.classCode,  object.subtypeCode, object.categoryCode,
                                       object.alignment};
        AppendOutput(BracketOpener);
        for (std::size_t i = 0; i < 7; ++i) {
            if (i > 0) {
                AppendOutput(FieldSeparator);
            }
            PrintListValue(codes[i], ObjectFieldListNames[i]);
        }
        AppendOutput(BracketCloser);
    }
    // One closer for each opened function, also around an empty core, so the parentheses balance.
    for (std::size_t i = 0; i < functions; ++i) {
        AppendOutput(FunctionCloser);
    }
}

// Prints a value by its name in the given list, or as a decimal number when no name is found.
// Triggers, actions and object codes all print their numbers through it.
void ScriptCompiler::PrintListValue(std::int32_t value, std::string_view listName) {
    if (!listName.empty()) {
        // The name is cut to the length a ResourceName holds; a shorter one passes whole. The list
        // is constructed anew for each printed value.
        const IdentifierList list{ResourceName(std::string(listName.substr(0, ResourceName::Length)))};
        for (std::size_t i = 0; i < list.GetEntryCount(); ++i) {
            // The first entry with the value wins, so of several names for one value the earliest
            // in the list is printed.
            if (list.GetEntry(i).value == value) {
                AppendOutput(list.GetEntry(i).name);
                return;
            }
        }
    }
    // Reached for an empty list name as well as for a value the list does not have: 7 then prints
    // as "7".
    AppendOutput(std::to_string(value));
}

}  // namespace wf
