// The compiled-text printer: source text straight from compiled script text,
// without building the records. Integers and identity codes are written as
// decimal numbers; the layout of each argument list is copied from the
// declaration.
#include <algorithm>

#include "scripts/compiled_script_format.h"
#include "scripts/line_tokens.h"
#include "scripts/script_compiler.h"
#include "scripts/script_text.h"

namespace wf {

using script_pieces::TakeQuoted;

namespace {

// Points are written in brackets with a dot between the coordinates, as in [120.45].
constexpr std::string_view PointOpener = "[";
constexpr std::string_view PointSeparator = ".";
constexpr std::string_view PointCloser = "]";
constexpr std::string_view FunctionOpener = "(";
constexpr std::string_view EmptyObjectText = "";

// Reads numbers from the start of the text into `values` until one is
// missing; the others stay 0.
template <std::size_t N>
std::size_t ReadNumbersInto(std::string_view text, std::int32_t (&values)[N]) {
    // Returned as the place where reading stopped, so that a caller can drop the numbers and go on
    // to the quoted strings behind them.
    std::size_t position = 0;
    std::size_t read = 0;
    while (read < N && ReadDecimal(text, position, values[read])) {
        ++read;
    }
    return position;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

bool ScriptCompiler::PrintCompiledScript(std::string_view text) {
    // As in Script::LoadFromText, this call and not TakeSection opens the script, so a text
    // without its closing marker still gives its complete blocks.
    std::string_view body = TextBetweenMarkers(text, ScriptMarker);
    for (;;) {
        const std::string_view block = TakeSection(body, BlockMarker);
        if (block.empty()) {
            break;
        }
        PrintCompiledBlock(block);
    }
    // The answer is true for whatever text was given, even when no block was found and nothing was
    // put out.
    return true;
}

void ScriptCompiler::PrintCompiledBlock(std::string_view text) {
    AppendOutput(BlockOpener);
    // The condition has to be taken before the response set, as taking it moves the view on. The
    // opening, middle and closing lines are put out even when either section is empty.
    PrintCompiledTriggers(TakeSection(text, ConditionMarker));
    AppendOutput(ResponseSectionOpener);
    PrintCompiledResponses(TakeSection(text, ResponseSetMarker));
    AppendOutput(BlockCloser);
}

void ScriptCompiler::PrintCompiledTriggers(std::string_view text) {
    for (;;) {
        const std::string_view trigger = TakeSection(text, TriggerMarker);
        if (trigger.empty()) {
            return;
        }
        PrintCompiledTrigger(trigger);
    }
}

void ScriptCompiler::PrintCompiledResponses(std::string_view text) {
    for (;;) {
        const std::string_view part = TakeSection(text, ResponseMarker);
        if (part.empty()) {
            return;
        }
        PrintCompiledResponse(part);
    }
}

void ScriptCompiler::PrintCompiledResponse(std::string_view text) {
    AppendOutput(ResponseLineLead);
    // The weight is not converted to a number: what stands before the first action is copied as
    // stored, including the blank and newline after the digits.
    AppendOutput(TextUpToMarker(text, ActionMarker, false));
    AppendOutput(ResponseLineEnd);
    for (;;) {
        const std::string_view action = TakeSection(text, ActionMarker);
        if (action.empty()) {
            return;
        }
        PrintCompiledAction(action);
    }
}

void ScriptCompiler::PrintCompiledTrigger(std::string_view text) {
    // Ends before the object, so its quoted name cannot be taken for one of the trigger's strings.
    std::string_view numbersText = TextUpToMarker(text, ObjectMarker, false);
    // id, param, flags, param2, param3
    std::int32_t numbers[5] = {};
    const std::size_t afterNumbers = ReadNumbersInto(numbersText, numbers);
    numbersText.remove_prefix(afterNumbers);
    const std::string_view firstString = TakeQuoted(numbersText);
    const std::string_view secondString = TakeQuoted(numbersText);
    const std::string_view objectText = TakeSection(text, ObjectMarker);

    const std::string declaration = EntryTextByValue(triggerNames, static_cast<std::int16_t>(numbers[0]));
    AppendOutput(TriggerLineLead);
    // The lowest flag bit negates the trigger; other bits have no effect on the printed text.
    if ((numbers[2] & 1) != 0) {
        AppendOutput(NegationMark);
    }
    // Leaves out the flags at index 2: stored numbers 9 1 0 2 3 give the integer arguments 1, 2
    // and 3.
    const std::int32_t ints[3] = {numbers[1], numbers[3], numbers[4]};
    // A trigger stores a single object, so it is passed for both object places. The zero point is
    // a filler, as points are written only for actions.
    PrintCompiledArguments(declaration, false, objectText, objectText, ints, {0, 0}, firstString,
                           secondString);
    AppendOutput("\n");
}

void ScriptCompiler::PrintCompiledAction(std::string_view text) {
    // An array of one, because ReadNumbersInto takes its target as an array.
    std::int32_t opcode[1] = {};
    ReadNumbersInto(TextUpToMarker(text, ObjectMarker, false), opcode);
    TakeSection(text, ObjectMarker);  // the performer is read and not written
    const std::string_view firstObject = TakeSection(text, ObjectMarker);
    const std::string_view secondObject = TakeSection(text, ObjectMarker);
    // firstInt, x, y, secondInt, thirdInt
    std::int32_t numbers[5] = {};
    // The view now starts behind the second object argument; dropping the five numbers leaves the
    // strings at its front.
    text.remove_prefix(ReadNumbersInto(text, numbers));
    const std::string_view firstString = TakeQuoted(text);
    const std::string_view secondString = TakeQuoted(text);

    const std::string declaration = EntryTextByValue(actionNames, static_cast<std::int16_t>(opcode[0]));
    AppendOutput(ActionLineLead);
    // The point sits at indexes 1 and 2, so 4 10 20 5 6 gives the integers 4, 5 and 6 and the
    // point [10.20].
    const std::int32_t ints[3] = {numbers[0], numbers[3], numbers[4]};
    PrintCompiledArguments(declaration, true, firstObject, secondObject, ints, {numbers[1], numbers[2]},
                           firstString, secondString);
    AppendOutput("\n");
}

void ScriptCompiler::PrintCompiledArguments(std::string_view declaration, bool isAction,
                                            std::string_view objectText, std::string_view secondObjectText,
                                            const std::int32_t (&ints)[3], const platform::Point& point,
                                            std::string_view firstString, std::string_view secondString) {
    const std::size_t open = declaration.find('(');
    if (open == std::string_view::npos) {
        // No parameter list: the whole declaration is the name.
        AppendOutput(declaration);
        return;
    }
    AppendOutput(declaration.substr(0, open + 1));

    // String parameters, in order: the class-13 string comes apart into its
    // two arguments, as does the packed variable reference of classes 29 and
    // 30 (whose third string is the second one stored).
    std::int32_t count = 0;
    const std::int16_t signatureClass = ClassifyDeclaration(declaration, count);
    std::string strings[3] = {std::string(firstString), std::string(secondString), {}};
    if (signatureClass == 13 || (isAction && (signatureClass == 29 || signatureClass == 30))) {
        // The first six characters become the second argument and the rest the first:
        // "ABCDEFcount" prints as "count","ABCDEF". The minimum matters for shorter strings, where
        // substr with a start past the end would throw; "ABC" gives an empty first argument and
        // "ABC" as the second.
        const std::size_t cut = std::min<std::size_t>(firstString.size(), 6);
        strings[0] = std::string(firstString.substr(cut));
        strings[1] = std::string(firstString.substr(0, cut));
        strings[2] = signatureClass == 13 ? std::string() : std::string(secondString);
    }

    // Each kind of argument has its own counter, so a parameter takes the next value of its kind
    // wherever it stands in the list.
    int objects = 0;
    int integers = 0;
    int texts = 0;
    std::size_t position = open;
    for (;;) {
        // The position is on the opening parenthesis or a comma, and the character behind it gives
        // the parameter's kind. The rest of the parameter is skipped: "Foo(Ix,S)" with 5 and "a"
        // prints Foo(5,"a"). Past the end of the declaration a closing parenthesis stands in,
        // which prints no argument.
        const char letter = position + 1 < declaration.size() ? declaration[position + 1] : ')';
        switch (letter) {
            case 'O':
                // The first object parameter takes the first text; later ones take the second.
                PrintCompiledObject(objects++ == 0 ? objectText : secondObjectText);
                break;
            case 'I':
                // Only three integers are stored. A further integer parameter prints nothing,
                // though its comma or parenthesis still appears; strings are limited in the same
                // way.
                if (integers < 3) {
                    AppendOutput(std::to_string(ints[integers]));
                }
                ++integers;
                break;
            case 'P':
                if (isAction) {
                    AppendOutput(PointOpener);
                    AppendOutput(std::to_string(point.x));
                    AppendOutput(PointSeparator);
                    AppendOutput(std::to_string(point.y));
                    AppendOutput(PointCloser);
                }
                break;
            case 'S':
                if (texts < 3) {
                    AppendOutput(Quoted(strings[texts]));
                }
                ++texts;
                break;
            default:
                break;
        }
        // Starts right behind the last separator, so an empty list such as "Foo()" finds its
        // closing parenthesis at once.
        const std::size_t end = declaration.find_first_of(",)", position + 1);
        if (end == std::string_view::npos) {
            return;
        }
        AppendOutput(declaration.substr(end, 1));
        if (declaration[end] == ')') {
            return;
        }
        position = end;
    }
}

void ScriptCompiler::PrintCompiledObject(std::string_view text) {
    std::int32_t numbers[12] = {};
    const std::size_t afterNumbers = ReadNumbersInto(text, numbers);
    std::string_view rest = text.substr(afterNumbers);
    const std::string_view name = TakeQuoted(rest);

    std::string innermost;
    // A name takes precedence over the codes. The seven codes are written only when at least one
    // is above zero, and then all seven appear, as in [0.2.1.0.0.0.0].
    if (!name.empty()) {
        innermost = Quoted(name);
    } else if (std::any_of(numbers, numbers + 7, [](std::int32_t code) { return code > 0; })) {
        innermost = "[";
        for (int i = 0; i < 7; ++i) {
            if (i > 0) {
                innermost += '.';
            }
            innermost += std::to_string(numbers[i]);
        }
        innermost += ']';
    }
    int functions = 0;
    // Counts the identifier codes up to the first zero; codes behind a zero are not printed.
    while (functions < 5 && numbers[7 + functions] != 0) {
        ++functions;
    }
    if (functions == 0) {
        AppendOutput(innermost.empty() ? EmptyObjectText : std::string_view(innermost));
        return;
    }
    std::string form;
    // Runs backwards because the first stored identifier is the innermost call. If two codes map
    // to First and Second, the name "Bob" prints as Second(First("Bob")).
    for (int i = functions; i > 0; --i) {
        form += EntryTextByValue(objectNames, static_cast<std::int16_t>(numbers[7 + i - 1]));
        form += FunctionOpener;
    }
    // May be empty, which leaves the innermost call with empty parentheses. One closing
    // parenthesis follows for each call opened above.
    form += innermost;
    form.append(static_cast<std::size_t>(functions), ')');
    AppendOutput(form);
}

}  // namespace wf
