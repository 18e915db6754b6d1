// The trigger-line compiler: one line of a trigger section (or of a
// condition text) into one trigger of the compiler's trigger list.
#include "scripts/line_tokens.h"
#include "scripts/script_compiler.h"

namespace wf {

using script_pieces::After;
using script_pieces::Before;
using script_pieces::DropFirst;
using script_pieces::DropLast;
using script_pieces::QuotedText;

// Works from left to right: a leading ! is taken off, the name before the parenthesis gives the
// trigger id and its declaration, and the declaration's signature class decides which arguments
// are read and into which fields. Answers 1 when a trigger was added to the list and -1 when the
// line was dropped.
int ScriptCompiler::CompileTriggerLine(std::string lineText) {
    // The views below (line, name, args, rest) point into lineText, the function's own copy, so
    // none of them may outlive this call; what the trigger keeps as text is made into a
    // std::string.
    std::string_view line = lineText;
    const bool negated = !line.empty() && line.front() == '!';
    if (negated) {
        line.remove_prefix(1);
    }
    const std::string_view name = Before(line, '(');
    if (name.empty()) {
        AddError("trigger line without a trigger name");
        return -1;
    }
    const std::int16_t id = TriggerIdByName(name);
    const std::string declaration = EntryText(triggerNames, name);
    if (id < 0) {
        return -1;
    }
    const std::string_view args = After(line, '(');
    // An empty pair of parentheses still passes, since args then holds the closing one: Name()
    // leaves ")".
    if (args.empty()) {
        AddError("trigger line without an argument list");
        return -1;
    }
    std::int32_t count = 0;
    const std::int16_t signatureClass = ClassifyDeclaration(declaration, count);
    CheckArgumentCount(line, count, "trigger");

    ScriptTrigger trigger(id, 0);
    trigger.flags = negated ? ScriptTrigger::NegatedFlag : 0;
    // The declaration's text for argument k, counted from 1 over all arguments and not just the
    // integers: in class 9 the object is 1 and the integer is 2.
    const auto list = [&](std::int16_t k) { return TextAfterSep(GetArgument(k, declaration)); };
    std::string_view rest = args;
    const auto head = [&]() { return Before(rest, ','); };
    const auto advance = [&]() { rest = After(rest, ','); };
    // The last argument has no comma behind it, so it is whatever remains, less its final
    // character: "7)" gives "7".
    const auto last = [&]() { return DropLast(rest); };
    // A dropping error: the line ends without a trigger.
    const auto dropped = [&](std::string_view what) {
        AddError("trigger " + std::string(name) + ": empty " + std::string(what) + "; line dropped");
        return -1;
    };
    // The required arguments: the next piece, or with isLast the rest without
    // its closing parenthesis, parsed into the field; false (the line is
    // dropped) when it is empty.
    const auto take = [&](bool isLast, std::string_view what, std::string_view& piece) {
        piece = isLast ? last() : head();
        if (piece.empty()) {
            dropped(what);
            return false;
        }
        if (!isLast) {
            advance();
        }
        return true;
    };
    const auto object = [&](bool isLast, std::string_view what) {
        std::string_view piece;
        if (!take(isLast, what, piece)) {
            return false;
        }
        trigger.object = ParseObject(piece);
        return true;
    };
    const auto integer = [&](std::int32_t& field, std::int16_t position, bool isLast, std::string_view what) {
        std::string_view piece;
        if (!take(isLast, what, piece)) {
            return false;
        }
        field = ParseValue(piece, list(position));
        return true;
    };
    // A continuing error: reported, and the line goes on with the empty text.
    const auto missing = [&](std::string_view what) {
        AddError("trigger " + std::string(name) + ": empty " + std::string(what));
    };
    // A text argument: the next piece, reported when empty and used as it is.
    const auto text = [&](std::string_view what) {
        const std::string_view piece = head();
        if (piece.empty()) {
            missing(what);
        }
        advance();
        return piece;
    };

    // The order of the calls is the order of the arguments, because each one moves rest on, and ||
    // stops at the first empty piece. For class 19 and the arguments A,5,7) the object is read
    // from A, param from 5 and param2 from 7.
    switch (signatureClass) {
        case 4:
            if (!object(true, "object argument")) {
                return -1;
            }
            break;
        case 5:
            break;
        case 6:
            if (!integer(trigger.param, 1, true, "integer argument")) {
                return -1;
            }
            break;
        case 9:
            if (!object(false, "object argument (first)") ||
                !integer(trigger.param, 2, true, "integer argument (second)")) {
                return -1;
            }
            break;
        case 14:
            if (!integer(trigger.param, 1, false, "integer argument (first)") ||
                !integer(trigger.param2, 2, true, "integer argument (second)")) {
                return -1;
            }
            break;
        case 19:
            if (!object(false, "object argument (first)") ||
                !integer(trigger.param, 2, false, "integer argument (second)") ||
                !integer(trigger.param2, 3, true, "integer argument (third)")) {
                return -1;
            }
            break;
        case 11:
            // Read up to the closing quote and not to a comma, so a comma within the text stays:
            // "a,b") gives a,b.
            trigger.firstString = std::string(Before(DropFirst(args), '"'));
            break;
        case 12:
            trigger.firstString = QuotedText(text("string argument (first)"));
            trigger.param = ParseValue(last(), list(2));
            break;
        case 13: {
            // Read into two named strings, since text() moves rest on and the first argument must
            // be read first. The texts "ab" and "cd" are stored as cdab.
            const std::string t1 = QuotedText(text("string argument (first)"));
            const std::string t2 = QuotedText(text("string argument (second)"));
            // Both texts in one string, the second argument leading.
            trigger.firstString = t2 + t1;
            trigger.param = ParseValue(last(), list(3));
            break;
        }
        case 18:
            trigger.firstString = QuotedText(text("string argument (first)"));
            trigger.secondString = QuotedText(text("string argument (second)"));
            break;
        case 15:
            // The opening quote goes first; from "ab",X) the text is ab, and advance leaves X) for
            // the object.
            rest = DropFirst(args);
            trigger.firstString = std::string(Before(rest, '"'));
            advance();
            if (!object(true, "object argument (second)")) {
                return -1;
            }
            break;
        case 22:
            rest = DropFirst(args);
            trigger.firstString = std::string(Before(rest, '"'));
            advance();
            if (!object(false, "object argument (second)")) {
                return -1;
            }
            trigger.param = ParseValue(last(), list(3));
            break;
        default:
            // This error does not drop the line: the trigger is added with its id and flags, and
            // its arguments stay unread.
            AddError("no argument rule for the trigger " + std::string(name));
            break;
    }
    // Made for the first trigger that gets this far, so dropped lines alone create no list.
    if (triggerList == nullptr) {
        NewTriggerList();
    }
    triggerList->AddCopy(trigger);
    return 1;
}

}  // namespace wf
