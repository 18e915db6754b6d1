// The action-line compiler: one line of a response section (or of an action
// text) into one action.
#include <algorithm>

#include "scripts/line_tokens.h"
#include "scripts/script_compiler.h"

namespace wf {

using script_pieces::After;
using script_pieces::Before;
using script_pieces::DropFirst;
using script_pieces::DropLast;
using script_pieces::QuotedText;

namespace {

// The text after the next occurrence of the character; empty when none.
void SkipPast(std::string_view& text, char c) {
    // Skipping in a text that is already empty leaves it empty. The quote scan below can therefore
    // chain skips over a malformed line and test for an empty rest at the end.
    text = After(text, c);
}

}  // namespace

// Starts at depth 0; wrapper actions compile their inner action through CompileActionLineAt with a
// higher depth.
ScriptAction ScriptCompiler::CompileActionLine(std::string line) {
    return CompileActionLineAt(std::move(line), 0);
}

// Takes the line by value because name, args and rest are views into it, and the recursive call
// passes a fresh string. Problems are reported through AddError, and an action is returned in
// every case.
ScriptAction ScriptCompiler::CompileActionLineAt(std::string lineText, int depth) {
    const std::string_view line = lineText;
    const std::string_view name = Before(line, '(');
    std::string_view args = After(line, '(');
    if (name.empty()) {
        AddError("action line without an action name");
        return ScriptAction::Default;
    }
    const std::int16_t opcode = OpcodeByName(name);
    const std::string declaration = EntryText(actionNames, name);
    if (opcode < 0) {
        return ScriptAction::Default;
    }
    // The result for a line that breaks off from here on: the opcode is known, all the other
    // fields are defaults.
    ScriptAction defaultWithOpcode = ScriptAction::Default;
    defaultWithOpcode.opcode = opcode;
    // This concerns a line with nothing after the bracket. "Name()" still has ")" here and passes;
    // the next step then leaves it an empty list.
    if (args.empty()) {
        AddError("action line without an argument list");
        return defaultWithOpcode;
    }
    args = DropLast(args);
    std::int32_t count = 0;
    // Fills count as well, so it has to run before the argument count is checked.
    const std::int16_t signatureClass = ClassifyDeclaration(declaration, count);
    CheckArgumentCount(line, count, "action");

    // The working values; they reach the result only when the line is
    // complete.
    ScriptAction work = defaultWithOpcode;
    std::string strings[3];
    bool packing = false;
    std::string_view rest = args;
    // Takes the piece up to the next comma and moves rest past it. Quotes and brackets are not
    // considered, so a comma inside a string splits it; signature classes 28 to 30 scan by quotes
    // instead. Once the text is used up, further calls give empty pieces.
    const auto next = [&]() {
        const std::string_view piece = Before(rest, ',');
        rest = After(rest, ',');
        return piece;
    };
    const auto list = [&](std::int16_t k) { return TextAfterSep(GetArgument(k, declaration)); };
    const auto message = [&](int position, std::string_view kind) {
        AddError("action " + std::string(name) + " (signature " + std::to_string(signatureClass) +
                 "): empty " + std::string(kind) + " argument " + std::to_string(position));
    };
    // The piece at a mark that ends the line when it is empty.
    bool endedEarly = false;
    // Reports the empty piece and sets endedEarly, which makes the code after the switch discard
    // the working values.
    const auto required = [&](std::string_view piece, int position, std::string_view kind) {
        if (piece.empty()) {
            message(position, kind);
            endedEarly = true;
        }
        return !piece.empty();
    };
    // The required arguments by kind: parsed into the field, false (and the
    // line ended) when empty. An integer's names come from the list of its
    // position.
    const auto object = [&](ObjectSpecifier& field, int position, std::string_view piece) {
        if (!required(piece, position, "object")) {
            return false;
        }
        field = ParseObject(piece);
        return true;
    };
    const auto integer = [&](std::int32_t& field, int position, std::string_view piece) {
        if (!required(piece, position, "integer")) {
            return false;
        }
        field = ParseValue(piece, list(static_cast<std::int16_t>(position)));
        return true;
    };
    const auto point = [&](platform::Point& field, int position, std::string_view piece) {
        if (!required(piece, position, "point")) {
            return false;
        }
        field = ParsePoint(piece);
        return true;
    };
    const auto quoted = [&](std::string& field, int position, std::string_view piece) {
        if (!required(piece, position, "string")) {
            return false;
        }
        field = QuotedText(piece);
        return true;
    };
    // An empty piece is reported here as well, but the line goes on and the empty text is used.
    const auto optional = [&](std::string_view piece, int position, std::string_view kind) {
        if (piece.empty()) {
            message(position, kind);
        }
        return piece;
    };

    // Each signature class fixes the order and the kinds of the arguments. Helpers joined by &&
    // stop at the first empty required piece, so one such gap gives one message. A last argument
    // read from rest keeps any commas left in it; one read with next() ends at the next comma.
    switch (signatureClass) {
        case 1:
            work.point = ParsePoint(rest);
            break;
        case 2:
            if (point(work.point, 1, next())) {
                work.firstInt = ParseValue(rest, list(2));
            }
            break;
        case 3:
            if (object(work.firstObject, 1, next()) && integer(work.firstInt, 2, next())) {
                // The result can be ignored: a failure is already recorded in endedEarly, and
                // nothing follows.
                object(work.secondObject, 3, next());
            }
            break;
        case 4:
            work.firstObject = ParseObject(rest);
            break;
        case 5:
            break;
        case 6:
            work.firstInt = ParseValue(rest, list(1));
            break;
        case 7:
            if (object(work.firstObject, 1, next())) {
                point(work.point, 2, rest);
            }
            break;
        case 8:
            if (object(work.firstObject, 1, next())) {
                object(work.secondObject, 2, rest);
            }
            break;
        case 9:
            if (object(work.firstObject, 1, next())) {
                integer(work.firstInt, 2, rest);
            }
            break;
        // A wrapper: an object, then a whole action. For "W(obj,Act(1,2))" next() takes "obj", and
        // rest is "Act(1,2)" with its own commas and bracket intact, ready to be compiled as a
        // line.
        case 10: {
            ObjectSpecifier performer;
            if (!object(performer, 1, next()) || !required(rest, 2, "action")) {
                break;
            }
            // Bounds the recursion, since a line could otherwise nest wrappers without limit. The
            // refused level gives a default action that carries only the performer.
            if (depth + 1 >= MaxActionWrapperDepth) {
                AddError("action wrappers nested too deeply: " + std::string(name));
                ScriptAction tooDeep = ScriptAction::Default;
                tooDeep.performer = performer;
                return tooDeep;
            }
            // The nested action with this wrapper's object as performer; an
            // outer wrapper replaces it again, so the outermost one is kept.
            ScriptAction nested = CompileActionLineAt(std::string(rest), depth + 1);
            nested.performer = performer;
            // Returned directly, past the working values: the result has the inner action's
            // opcode, and the wrapper's own opcode is dropped.
            return nested;
        }
        case 11:
            strings[0] = QuotedText(rest);
            break;
        case 12:
            strings[0] = QuotedText(optional(next(), 1, "string"));
            work.firstInt = ParseValue(rest, list(2));
            break;
        case 13: {
            const std::string a = QuotedText(optional(next(), 1, "string"));
            const std::string b = QuotedText(optional(next(), 2, "string"));
            work.firstInt = ParseValue(rest, list(3));
            // The second argument goes first: ("Door","GLOBAL") becomes "GLOBALDoor", a name with
            // its scope in front. The two are read into locals beforehand because next() has to
            // take them in written order.
            strings[0] = b + a;
            break;
        }
        case 14:
            if (integer(work.firstInt, 1, next())) {
                integer(work.secondInt, 2, rest);
            }
            break;
        case 15:
            strings[0] = QuotedText(optional(next(), 1, "string"));
            // Unlike the string before it, an empty object ends the line, and the string already
            // read is discarded.
            object(work.firstObject, 2, rest);
            break;
        case 16:
            if (quoted(strings[0], 1, next())) {
                point(work.point, 2, rest);
            }
            break;
        case 17:
            if (quoted(strings[0], 1, next()) && point(work.point, 2, next())) {
                work.firstInt = ParseValue(rest, list(3));
            }
            break;
        case 18:
            strings[0] = QuotedText(optional(next(), 1, "string"));
            strings[1] = QuotedText(optional(next(), 2, "string"));
            break;
        case 19:
            if (object(work.firstObject, 1, next()) && integer(work.firstInt, 2, next())) {
                integer(work.secondInt, 3, rest);
            }
            break;
        case 20:
            strings[0] = QuotedText(optional(next(), 1, "string"));
            work.firstInt = ParseValue(next(), list(2));
            // Read with next() although it is the last argument, so text after a further comma is
            // left out of the value.
            work.secondInt = ParseValue(next(), list(3));
            break;
        case 21:
            strings[0] = QuotedText(optional(next(), 1, "string"));
            work.firstInt = ParseValue(next(), list(2));
            work.secondInt = ParseValue(next(), list(3));
            work.thirdInt = ParseValue(next(), list(4));
            break;
        case 22:
        case 23:
        case 24:
        case 27:
            // A string, an object, then the integers or the point, each
            // read as it is.
            strings[0] = QuotedText(optional(next(), 1, "string"));
            if (!object(work.firstObject, 2, next())) {
                break;
            }
            // The classes differ only in what follows the object: one, two or three integers, or a
            // point for class 27.
            if (signatureClass == 22) {
                work.firstInt = ParseValue(rest, list(3));
            } else if (signatureClass == 23) {
                work.firstInt = ParseValue(next(), list(3));
                work.secondInt = ParseValue(rest, list(4));
            } else if (signatureClass == 24) {
                work.firstInt = ParseValue(next(), list(3));
                work.secondInt = ParseValue(next(), list(4));
                work.thirdInt = ParseValue(rest, list(5));
            } else {
                work.point = ParsePoint(rest);
            }
            break;
        case 25:
            if (quoted(strings[0], 1, next()) && quoted(strings[1], 2, next()) &&
                point(work.point, 3, next())) {
                work.firstInt = ParseValue(rest, list(4));
            }
            break;
        case 26:
            if (quoted(strings[0], 1, next()) && quoted(strings[1], 2, next())) {
                // The point's text is cut at the first closing bracket, so anything behind it is
                // not parsed.
                point(work.point, 3, Before(rest, ')'));
            }
            break;
        case 28:
        case 29:
        case 30: {
            // The quote scan over the argument text as a whole.
            std::string_view scan = DropFirst(args);
            // Starts behind the opening quote and moves from quote to quote, so commas inside the
            // strings survive. For "A","B",obj it takes A, skips to B, takes it, and leaves obj
            // for the object.
            strings[0] = std::string(Before(scan, '"'));
            scan = After(scan, '"');
            SkipPast(scan, ',');
            SkipPast(scan, '"');
            strings[1] = std::string(Before(scan, '"'));
            scan = After(scan, '"');
            SkipPast(scan, ',');
            // Classes 29 and 30 have a third string and pack the first two into one field. Class
            // 29 ends with an object like class 28, so the comma before it is skipped as well.
            if (signatureClass != 28) {
                SkipPast(scan, '"');
                strings[2] = std::string(Before(scan, '"'));
                scan = After(scan, '"');
                packing = true;
                if (signatureClass == 29) {
                    SkipPast(scan, ',');
                }
            }
            if (signatureClass != 30) {
                // A missing object returns at once with a specially built action, not with
                // defaultWithOpcode.
                if (scan.empty()) {
                    message(signatureClass == 28 ? 3 : 4, "object");
                    return ScriptAction::ConstructWithPoint(-1, {-1, -1}, 0, -1);
                }
                work.firstObject = ParseObject(scan);
            }
            break;
        }
        default:
            AddError("unrecognised action signature: " + std::string(name));
            break;
    }
    // Checked before anything is copied, so a line with an empty required argument never yields a
    // half-filled action.
    if (endedEarly) {
        return defaultWithOpcode;
    }
    if (packing) {
        std::string scope = strings[1].substr(0, std::min<std::size_t>(strings[1].size(), 6));
        // Pads a short scope with spaces so that the name starts at index 6 whatever the scope's
        // length: "AR1" and "Door" give "AR1", three spaces, then "Door". A longer scope was cut
        // to six characters above.
        scope.resize(6, ' ');
        work.firstString = scope + strings[0];
        // The packed pair takes up firstString, which leaves secondString for the third string.
        work.secondString = strings[2];
    } else {
        work.firstString = strings[0];
        work.secondString = strings[1];
    }
    return work;
}

}  // namespace wf
