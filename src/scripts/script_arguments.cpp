// The argument layer shared by the line compilers and the printers: plain
// splitting, name lookups, declarations and their signature classes, and the
// parsers of values, points and object arguments.
#include <algorithm>
#include <vector>

#include "engine/resource_name.h"
#include "scripts/line_tokens.h"
#include "scripts/script_compiler.h"
#include "scripts/script_text.h"

namespace wf {

using script_pieces::After;
using script_pieces::Before;
using script_pieces::DropLast;
using script_pieces::Trim;

namespace {

// One row per signature: the parameters' kind letters in order, the class that selects the parsing
// rule, and the argument count that CheckArgumentCount tests. A count of -1 turns that test off,
// as for OA, where a wrapped action can hold commas of its own.
struct SignatureRow {
    std::string_view kinds;
    std::int16_t signatureClass;
    std::int32_t count;
};

// Row order does not matter, since no two rows have the same letters. Adding a row that extends
// another, say OPI, makes OP no longer terminal, so a declaration such as OPS, matched as OP until
// then, would be rejected. A row of more than five letters also needs a larger LongestRow in
// ClassifyDeclaration.
constexpr SignatureRow SignatureRows[] = {
    {"P", 1, 1},     {"PI", 2, 2},   {"OIO", 3, 3},   {"O", 4, 1},    {"", 5, 0},      {"I", 6, 1},
    {"OP", 7, 2},    {"OO", 8, 2},   {"OI", 9, 2},    {"OA", 10, -1}, {"S", 11, 1},    {"SI", 12, 2},
    {"SSI", 13, 3},  {"II", 14, 2},  {"SO", 15, 2},   {"SP", 16, 2},  {"SPI", 17, 3},  {"SS", 18, 2},
    {"OII", 19, 3},  {"SII", 20, 3}, {"SIII", 21, 4}, {"SOI", 22, 3}, {"SOII", 23, 4}, {"SOIII", 24, 5},
    {"SSPI", 25, 4}, {"SSP", 26, 3}, {"SOP", 27, 3},  {"SSO", 28, 3}, {"SSSO", 29, 4}, {"SSS", 30, 3},
};

// A row that no longer row begins with matches as soon as its letters are
// seen, whatever follows.
bool IsTerminalRow(const SignatureRow& row) {
    // PI is terminal, but P is not, because PI begins with P. The size test keeps a row from
    // counting as its own extension.
    return std::none_of(std::begin(SignatureRows), std::end(SignatureRows), [&](const SignatureRow& other) {
        return other.kinds.size() > row.kinds.size() && other.kinds.starts_with(row.kinds);
    });
}

}  // namespace

std::string ScriptCompiler::TextBefore(std::string_view text, char c) {
    return std::string(Before(text, c));
}

std::string ScriptCompiler::TextAfter(std::string_view text, char c) {
    return std::string(After(text, c));
}

// An unknown name adds an error line and yields -1, and the compile goes on. The entry's value is
// narrowed to 16 bits, so 0x8000 and above come out negative.
std::int16_t ScriptCompiler::TriggerIdByName(std::string_view name) {
    if (const IdentifierEntry* entry = triggerNames.FindByName(name, 0)) {
        return static_cast<std::int16_t>(entry->value);
    }
    AddError("unknown trigger name \"" + std::string(name) + "\"");
    return -1;
}

std::int16_t ScriptCompiler::OpcodeByName(std::string_view name) {
    if (const IdentifierEntry* entry = actionNames.FindByName(name, 0)) {
        return static_cast<std::int16_t>(entry->value);
    }
    AddError("unknown action name \"" + std::string(name) + "\"");
    return -1;
}

// The 255 for an unknown name is nonzero, so ParseObject and ParseObjectFunction see the slot that
// receives it as taken.
std::uint8_t ScriptCompiler::ObjectCodeByName(std::string_view name) {
    if (const IdentifierEntry* entry = objectNames.FindByName(name, 0)) {
        return static_cast<std::uint8_t>(entry->value);
    }
    AddError("unknown object function \"" + std::string(name) + "\"");
    return 255;
}

// Gives the entry's own text rather than its value; DeclarationName can then cut a declaration at
// its parenthesis. A missing name gives an empty string and no error line.
std::string ScriptCompiler::EntryText(const IdentifierList& list, std::string_view name) {
    const IdentifierEntry* entry = list.FindByName(name, 0);
    return entry != nullptr ? entry->name : std::string();
}

std::string ScriptCompiler::EntryTextByValue(const IdentifierList& list, std::int16_t value) {
    const IdentifierEntry* entry = list.FindByValue(value);
    return entry != nullptr ? entry->name : std::string();
}

std::string ScriptCompiler::DeclarationName(std::string_view declaration) {
    return TextBefore(declaration, '(');
}

// Arguments count from 1, and a smaller n is read as 1. Each pass takes the piece before the next
// comma and keeps the remainder: for "F(a,b)" and n = 2 the first pass takes "a" and leaves "b"
// for the second. Nesting is not tracked, so a comma inside inner parentheses splits too.
std::string ScriptCompiler::GetArgument(std::int16_t n, std::string_view text) {
    std::string_view rest = Trim(After(text, '('));
    if (rest.empty()) {
        return {};
    }
    // Drops the closing parenthesis without looking at it, so the text has to end with one.
    rest = DropLast(rest);
    std::string_view item;
    for (int i = 0; i < std::max<int>(n, 1); ++i) {
        item = Before(rest, ',');
        rest = After(rest, ',');
    }
    return std::string(Trim(item));
}

// For the parameter "I:Value*LIST" this gives the kind letter "I", and TextAfterSep gives the list
// name "LIST".
std::string ScriptCompiler::TextBeforeSep(std::string_view parameter) {
    return TextBefore(parameter, DeclarationTypeSeparator);
}

std::string ScriptCompiler::TextAfterSep(std::string_view parameter) {
    return TextAfter(parameter, DeclarationListSeparator);
}

void ScriptCompiler::CheckArgumentCount(std::string_view line, std::int32_t count, std::string_view kind) {
    if (count == -1) {
        return;
    }
    // Counts every comma in the line, nested ones included. Three arguments need exactly two
    // commas. Points and bracket objects separate their parts with "." and so add none. With a
    // count of 1 only surplus commas are reported, so an empty argument passes here.
    const auto commas = static_cast<std::int32_t>(std::count(line.begin(), line.end(), ','));
    if ((count > 0 && commas > count - 1) || (count == 0 && commas > 0)) {
        AddError("too many " + std::string(kind) + " arguments: " + std::string(line));
    } else if (count > 0 && commas < count - 1) {
        AddError("too few " + std::string(kind) + " arguments: " + std::string(line));
    }
}

// Reduces the declaration to its kind letters and matches ever longer prefixes of them against the
// table. On -1 the count stays 0; an empty parameter list is class 5 directly, as matching starts
// at one letter.
std::int16_t ScriptCompiler::ClassifyDeclaration(std::string_view declaration, std::int32_t& count) {
    count = 0;
    const std::string first = GetArgument(1, declaration);
    if (first.empty()) {
        return 5;
    }
    // Anything but a single known letter becomes "?", which occurs in no row, so matching fails
    // there unless a terminal row has matched before it.
    const auto letterOf = [](std::string_view letter) {
        return letter.size() == 1 && std::string_view("POISA").find(letter.front()) != std::string_view::npos
                   ? letter.front()
                   : '?';
    };
    std::string kinds(1, letterOf(Trim(TextBeforeSep(first))));
    // A declaration names at most a handful of parameters; the letters of
    // the first parameters that the table can still match are enough.
    constexpr std::size_t LongestRow = 5;
    for (std::int16_t k = 2; kinds.size() <= LongestRow; ++k) {
        const std::string parameter = GetArgument(k, declaration);
        if (parameter.empty()) {
            break;
        }
        kinds.push_back(letterOf(TextBeforeSep(parameter)));
    }
    for (std::size_t length = 1; length <= kinds.size(); ++length) {
        const std::string_view seen = std::string_view(kinds).substr(0, length);
        bool anyRowContinues = false;
        for (const SignatureRow& row : SignatureRows) {
            if (row.kinds == seen && (IsTerminalRow(row) || length == kinds.size())) {
                count = row.count;
                return row.signatureClass;
            }
            anyRowContinues = anyRowContinues || (row.kinds.size() > length && row.kinds.starts_with(seen));
        }
        if (!anyRowContinues) {
            return -1;
        }
    }
    return -1;
}

// A name found in the list takes precedence over reading the text as a number. An empty list name,
// as ProcessLine passes for response weights, skips the lookup. Being static, this adds no error
// line for a name the list lacks.
std::int32_t ScriptCompiler::ParseValue(std::string_view text, std::string_view listName) {
    if (!listName.empty()) {
        const IdentifierList list{ResourceName(std::string(listName.substr(0, ResourceName::Length)))};
        if (const IdentifierEntry* entry = list.FindByName(text, 0)) {
            return entry->value;
        }
    }
    return ParseDecimal(text);
}

// Reads an opening character, x, ".", y and a closing character: "[10.20]" gives {10, 20}. Neither
// bracket is checked for what it is. Each failure adds one error line and returns {0, 0}.
platform::Point ScriptCompiler::ParsePoint(std::string_view text) {
    std::string_view rest = text.empty() ? text : text.substr(1);
    if (rest.empty()) {
        AddError("point: nothing after the opening character");
        return {0, 0};
    }
    const std::string_view xText = Before(rest, '.');
    if (xText.empty()) {
        AddError("point: empty x");
        return {0, 0};
    }
    rest = After(rest, '.');
    if (rest.empty()) {
        AddError("point: nothing after the \".\"");
        return {0, 0};
    }
    const std::string_view yText = DropLast(rest);
    if (yText.empty()) {
        AddError("point: empty y");
        return {0, 0};
    }
    // Keeps the low 16 bits and reads them as signed, so 40000 becomes -25536.
    const auto low16 = [](std::int32_t value) {
        return std::int32_t{static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF))};
    };
    return {low16(ParseDecimal(xText)), low16(ParseDecimal(yText))};
}

ObjectSpecifier ScriptCompiler::ParseObject(std::string_view text) {
    // Identifier functions are peeled from the outside in, without recursion
    // (a hostile line may nest thousands of them); their codes then fill the
    // slots from the innermost function out.
    std::vector<std::string_view> functions;
    std::string_view current = text;
    for (;;) {
        // Replacing empty text first keeps front() and back() below valid, and makes "F()" mean F
        // applied to the default object.
        if (current.empty()) {
            current = DefaultObjectText;
        }
        if (current.front() == '"' || current.front() == '[' || current.back() != ')') {
            break;
        }
        // For "F(G(H))" this collects F, then G, and leaves H as the core. The views point into
        // the caller's text, so no names are copied while peeling.
        functions.push_back(Before(current, '('));
        current = DropLast(After(current, '('));
    }
    ObjectSpecifier specifier;
    if (current.front() == '"') {
        const std::string_view name = current.substr(1);
        // Without a closing quote find_first_of returns npos, and the minimum turns that into the
        // full length, so the whole remainder is the name.
        specifier.name =
            std::string(name.substr(0, std::min(name.find_first_of(QuotedNameTerminators), name.size())));
    } else if (current.front() == '[') {
        std::string_view rest = current.substr(1);
        // The order must match ObjectFieldListNames, because one index selects both the field and
        // the list its names come from.
        std::uint8_t* const fields[7] = {
            &specifier.allegiance,  &specifier.general,      &specifier.race,     &specifier.classCode,
            &specifier.subtypeCode, &specifier.categoryCode, &specifier.alignment};
        // In "[2.0.1]" the third field carries the "]", so race becomes 1 and the four later
        // fields keep their defaults. Values are cut to 8 bits: 300 is stored as 44.
        for (std::size_t i = 0;; ++i) {
            if (i == std::size(fields)) {
                AddError("object: more than seven identity fields, ignored: " + std::string(rest));
                break;
            }
            std::string_view field = Before(rest, '.');
            const bool lastField = !field.empty() && field.back() == ']';
            if (lastField) {
                field = DropLast(field);
            }
            *fields[i] = static_cast<std::uint8_t>(ParseValue(field, ObjectFieldListNames[i]));
            rest = After(rest, '.');
            if (lastField || rest.empty()) {
                break;
            }
        }
    } else {
        specifier.identifiers[0] = ObjectCodeByName(current);
    }
    // Walks from the innermost function out. With core H, G goes to the second slot and F to the
    // third; after a quoted or bracket core the innermost function takes the first. Zero marks a
    // free slot, and a function that finds none is reported and skipped.
    for (auto function = functions.rbegin(); function != functions.rend(); ++function) {
        const std::uint8_t code = ObjectCodeByName(*function);
        auto slot = std::find(specifier.identifiers.begin(), specifier.identifiers.end(), std::uint8_t{0});
        if (slot == specifier.identifiers.end()) {
            AddError("object: more than five identifier functions, ignored: " + std::string(*function));
            continue;
        }
        *slot = code;
    }
    return specifier;
}

// Parses the inner text first, so its codes take the earlier slots and the outermost function
// comes last, in the order ParseObject uses.
ObjectSpecifier ScriptCompiler::ParseObjectFunction(std::string_view text) {
    // The same as ParseObject of a text that ends with ")" and is no quoted
    // name or bracket form: the outermost function is taken as one.
    const std::string_view name = Before(text, '(');
    const std::string_view inner = DropLast(After(text, '('));
    ObjectSpecifier specifier = ParseObject(inner);
    const std::uint8_t code = ObjectCodeByName(name);
    auto slot = std::find(specifier.identifiers.begin(), specifier.identifiers.end(), std::uint8_t{0});
    if (slot == specifier.identifiers.end()) {
        AddError("object: more than five identifier functions, ignored: " + std::string(name));
    } else {
        *slot = code;
    }
    return specifier;
}

// For a bare name with no parentheses: its code goes into the first slot, and the text is not
// examined for other forms.
ObjectSpecifier ScriptCompiler::ParseObjectName(std::string_view text) {
    ObjectSpecifier specifier;
    specifier.identifiers[0] = ObjectCodeByName(text);
    return specifier;
}

}  // namespace wf
