/*
 * Drives the script compiler with source text and compares the resulting script, trigger list,
 * response or action, plus the errors reported, with expected values. The tests share a fixture
 * whose compiler_ keeps the outcome of the last compile, and ErrorLines() and ErrorCount()
 * condense its error report. Larger tests are tables run by one loop, with SCOPED_TRACE naming the
 * failing row. Whole-text compiles start from a clean state by themselves, whereas loops over
 * single-line or single-value parsers call Reset() first so that errors are counted per row.
 * Coverage runs from line structure through declarations and single values to complete trigger and
 * action lines.
 */
#include "scripts/script_compiler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "compiler_fixture.h"
#include "support/code_page_scope.h"
#include "support/script_identifier_lists.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf {
namespace {

using test::CompilerTest;

// One source text, given as separate lines so that the same case can be joined with different line
// ends, and the compiler state expected after its last line.
struct StateCase {
    const char* what;
    std::vector<std::string> lines;
    // Counts blocks closed by an accepted END. A block still open when the text stops is not in
    // the script, so the "unclosed block" case expects 0 without an error.
    std::size_t blocks;
    std::vector<int> errorLines;
    // 0 is the state outside a block, 2 the state inside the response section. A THEN outside a
    // block leads to -1, where even a following IF is reported, so that text yields no block.
    std::int16_t finalState;
};

// A misplaced keyword is usually reported and skipped with the state unchanged. In IF, IF, THEN,
// IF, END the second and fourth lines are errors, but the first IF, the THEN and the END still
// make one block. A stray Wait(), RESPONSE or END before a block likewise leaves the next IF
// usable; a stray THEN does not.
const StateCase StateCases[] = {
    {"two blocks",
     {"IF", "See([ENEMY])", "THEN", "RESPONSE #10", "Wait()", "RESPONSE #30", "END", "IF", "True()", "THEN",
      "RESPONSE #5", "Wait()", "END"},
     2,
     {},
     0},
    {"comments, blank and neutral lines anywhere",
     {"// header", "", "NEUTRAL", "IF", "  ", "NEUTRAL", "See([ENEMY]) // seen", "THEN", "RESPONSE #1",
      "NEUTRAL", "END", "NEUTRAL"},
     1,
     {},
     0},
    {"no response lines", {"IF", "THEN", "END"}, 1, {}, 0},
    {"block closer in the trigger section", {"IF", "True()", "END", "THEN", "RESPONSE #1", "END"}, 1, {3}, 0},
    {"response section outside a trigger section",
     {"THEN", "IF", "True()", "", "NEUTRAL", "RESPONSE #1", "END"},
     0,
     {1, 2, 3, 6, 7},
     -1},
    {"block opener inside a block", {"IF", "IF", "THEN", "IF", "END"}, 1, {2, 4}, 0},
    {"lines outside a block", {"Wait()", "RESPONSE #1", "END", "IF", "THEN", "END"}, 1, {1, 2, 3}, 0},
    {"action line before the first response",
     {"IF", "THEN", "Wait()", "RESPONSE #1", "Wait()", "END"},
     1,
     {3},
     0},
    {"unclosed block", {"IF", "True()", "THEN", "RESPONSE #1", "Wait()"}, 0, {}, 2},
    {"errors of lines carry their numbers",
     {"IF", "Unknown()", "THEN", "RESPONSE #1", "Dance()", "Wait()", "END"},
     1,
     {2, 5},
     0},
};

// Compiles each case twice, as LF text with a final line break and as CRLF text without one. Both
// must give identical blocks, error lines, state and line count, so neither the kind of line end
// nor a missing last break may matter.
TEST_F(CompilerTest, LineStateMachine) {
    for (const StateCase& c : StateCases) {
        // Only a newline ends a source line: a carriage return before it is
        // dropped by the normaliser.
        for (const auto& [end, finalEnd] :
             {std::pair{test::LineEnd::LF, true}, std::pair{test::LineEnd::CRLF, false}}) {
            SCOPED_TRACE(std::string(c.what) + " (" + test::LineEndName(end) + ")");
            compiler_->CompileText(test::JoinLines(c.lines, end, finalEnd));
            EXPECT_EQ(compiler_->GetScript()->GetBlockCount(), c.blocks);
            EXPECT_EQ(ErrorLines(), c.errorLines) << compiler_->GetErrorText();
            EXPECT_EQ(compiler_->GetState(), c.finalState);
            // A final line break adds no extra empty line: five source lines must count as 5 both
            // with and without it.
            EXPECT_EQ(compiler_->GetLineNumber(), static_cast<std::int32_t>(c.lines.size()));
        }
    }
    // Carriage returns alone end no line: the text is one line, outside a
    // block. An empty text is no line at all.
    compiler_->CompileText(test::JoinLines({"IF", "THEN", "END"}, test::LineEnd::CR));
    EXPECT_EQ(compiler_->GetScript()->GetBlockCount(), 0u);
    EXPECT_EQ(ErrorLines(), (std::vector<int>{1}));
    compiler_->CompileText("");
    // The compile before this one left one line and one error behind, so the zero and the empty
    // error text also show that both were cleared.
    EXPECT_EQ(compiler_->GetLineNumber(), 0);
    EXPECT_EQ(compiler_->GetErrorText(), "");
}

// Follows weights and actions into the finished script. The second block collects RESPONSE lines
// whose weight is missing or not a number; they are accepted without an error and get weight 0.
// The text has no final line break, and its END still closes the block.
TEST_F(CompilerTest, BlocksResponsesAndWeights) {
    compiler_->CompileText(
        "IF\nSee([ENEMY])\nTHEN\nRESPONSE #10\nWait()\nAttack(Myself)\nRESPONSE #30\nEND\n"
        "IF\nTHEN\nRESPONSE#\nRESPONSE #25\nRESPONSE #abc\nRESPONSE\nEND");
    const Script& script = *compiler_->GetScript();
    // Asserted rather than expected, because the lines below index both blocks; a wrong count ends
    // the test here instead of reading past the end.
    ASSERT_EQ(script.GetBlockCount(), 2u);
    const ResponseSet& first = script.GetBlock(0).responses;
    ASSERT_EQ(first.GetCount(), 2u);
    // The set's total is the sum of its response weights, here 10 + 30.
    EXPECT_EQ(first.totalWeight, 40);
    EXPECT_EQ(first.GetAt(0).GetActionCount(), 2u);
    // 3 is the opcode of Attack in the fixture's action list, so the order of actions within the
    // response is checked as well.
    EXPECT_EQ(first.GetAt(0).GetAction(1).opcode, 3);
    // RESPONSE #30 is followed directly by END; a response without actions is kept and still adds
    // to the total weight.
    EXPECT_EQ(first.GetAt(1).GetActionCount(), 0u);
    const ResponseSet& second = script.GetBlock(1).responses;
    ASSERT_EQ(second.GetCount(), 4u);
    // The four lines in order are "RESPONSE#", "RESPONSE #25", "RESPONSE #abc" and a bare
    // "RESPONSE", which give 0, 25, 0 and 0.
    EXPECT_EQ(second.GetAt(0).weight, 0);
    EXPECT_EQ(second.GetAt(1).weight, 25);
    EXPECT_EQ(second.GetAt(2).weight, 0);
    EXPECT_EQ(second.GetAt(3).weight, 0);
    EXPECT_TRUE(script.GetBlock(1).triggers.IsEmpty());
    EXPECT_EQ(compiler_->GetErrorText(), "");

    // A block may have triggers and no response at all; it still counts as a block, with an empty
    // set and a total of 0.
    compiler_->CompileText("IF\nTrue()\nTHEN\nEND");
    ASSERT_EQ(compiler_->GetScript()->GetBlockCount(), 1u);
    EXPECT_EQ(compiler_->GetScript()->GetBlock(0).responses.GetCount(), 0u);
    EXPECT_EQ(compiler_->GetScript()->GetBlock(0).responses.totalWeight, 0);
}

TEST_F(CompilerTest, EachCompileStartsAfresh) {
    compiler_->CompileText("Wait()\nWait()");
    EXPECT_EQ(ErrorLines(), (std::vector<int>{1, 2}));
    compiler_->CompileText("IF\nTHEN\nEND");
    EXPECT_EQ(compiler_->GetErrorText(), "");
    EXPECT_EQ(compiler_->GetScript()->GetBlockCount(), 1u);
    // A carriage return alone ends no line: the text is one line.
    compiler_->CompileText("IF\rTHEN\rEND");
    EXPECT_EQ(compiler_->GetLineNumber(), 1);
    EXPECT_EQ(ErrorLines(), (std::vector<int>{1}));
}

// Shows where double-byte text changes the line splitting and where it does not change the cutting
// of strings. In code page 932, 0x82 and 0x83 are lead bytes, so the byte after them belongs to
// the same character.
TEST_F(CompilerTest, TwoByteCharactersStayWholeInLinesAndStrings) {
    test::CodePageScope scope(932, true);
    // A newline byte after a lead byte is that character's second byte.
    compiler_->CompileText("AreaCheck(\"\x82\n\")\nAreaCheck(\"\x82\xA0 \")");
    // The text holds two newline bytes. The one after 0x82 is part of a character, so only the one
    // between the two calls ends a line.
    EXPECT_EQ(compiler_->GetLineNumber(), 2);
    compiler_->CompileTriggers("AreaCheck(\"\x82\xA0\x83\x22\")");
    ASSERT_EQ(compiler_->GetTriggerList()->GetCount(), 1u);
    // The quote that is a second byte still ends the string: strings are cut
    // at plain bytes.
    EXPECT_EQ(compiler_->GetTriggerList()->GetAt(0).firstString, "\x82\xA0\x83");
    SetDoubleByteText(false);
    // The same first call with double-byte handling off: the newline after 0x82 is now an ordinary
    // line end and cuts the call into two lines.
    compiler_->CompileText("AreaCheck(\"\x82\n\")");
    EXPECT_EQ(compiler_->GetLineNumber(), 2);
}

// Covers the entry points that compile only a part of a script, from text and from files. Their
// results are read from GetResponse(), GetResponseSet() and GetTriggerList() rather than from the
// script.
TEST_F(CompilerTest, PartialCompiles) {
    const std::string actions = "Wait()\nAttack(Myself)\nSetMood(ANGRY)";
    compiler_->CompileActions(actions);
    ASSERT_NE(compiler_->GetResponse(), nullptr);
    // Actions compiled from text get a response of weight 100, while the same actions read from a
    // file below get weight 0. Code that uses the weight has to know which entry point produced
    // it.
    EXPECT_EQ(compiler_->GetResponse()->weight, 100);
    ASSERT_EQ(compiler_->GetResponse()->GetActionCount(), 3u);
    // ANGRY is looked up in the MOOD list, where its value is 2.
    EXPECT_EQ(compiler_->GetResponse()->GetAction(2).firstInt, 2);

    test::TempFolder folder;
    ASSERT_TRUE(test::WriteFile(folder / "actions.txt", actions));
    compiler_->CompileActionsFile(folder / "actions.txt");
    EXPECT_EQ(compiler_->GetResponse()->weight, 0);
    EXPECT_EQ(compiler_->GetResponse()->GetActionCount(), 3u);

    // A response line in an action compile discards what came before it.
    compiler_->CompileActions("Wait()\nRESPONSE #7\nAttack(Myself)");
    // The RESPONSE line replaces the response that was being filled: the weight 100 becomes 7,
    // Wait() is gone and just the Attack after it remains.
    EXPECT_EQ(compiler_->GetResponse()->weight, 7);
    EXPECT_EQ(compiler_->GetResponse()->GetActionCount(), 1u);

    compiler_->CompileTriggers("See([ENEMY])\r\n!True()\r\n");
    // A copy, not a reference, since the next compile replaces the contents of the compiler's
    // trigger list before the two are compared.
    const TriggerList crlf = *compiler_->GetTriggerList();
    compiler_->CompileTriggers("See([ENEMY])\n!True()");
    EXPECT_TRUE(crlf == *compiler_->GetTriggerList());
    EXPECT_EQ(crlf.GetCount(), 2u);

    // The responses file keeps its last response open.
    ASSERT_TRUE(test::WriteFile(folder / "responses.txt", "RESPONSE #1\nWait()\nRESPONSE #2\nWait()\n"));
    compiler_->CompileResponsesFile(folder / "responses.txt");
    // RESPONSE #2 moves the finished first response into the set. Nothing follows to do the same
    // for the second, so the set holds one and the second is found through GetResponse() with its
    // weight of 2.
    EXPECT_EQ(compiler_->GetResponseSet()->GetCount(), 1u);
    EXPECT_EQ(compiler_->GetResponse()->weight, 2);

    ASSERT_TRUE(test::WriteFile(folder / "triggers.txt", "See([ENEMY])\r\nTrue()"));
    compiler_->CompileTriggersFile(folder / "triggers.txt");
    EXPECT_EQ(compiler_->GetTriggerList()->GetCount(), 2u);
    EXPECT_EQ(compiler_->GetErrorText(), "");
}

// Compiles whole scripts from disk. An empty file is a valid source that gives no block and no
// error, which sets it apart from a file that cannot be found.
TEST_F(CompilerTest, FileSources) {
    test::TempFolder folder;
    const struct {
        const char* what;
        std::string text;
        std::size_t blocks;
    } cases[] = {
        {"LF", "IF\nTHEN\nEND\n", 1},
        {"CRLF without a final line break", "IF\r\nTHEN\r\nEND", 1},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same path is rewritten for each case, so every compile has to read the file anew.
        ASSERT_TRUE(test::WriteFile(folder / "source.baf", c.text));
        compiler_->CompileFile(folder / "source.baf");
        EXPECT_EQ(compiler_->GetScript()->GetBlockCount(), c.blocks);
        EXPECT_EQ(compiler_->GetErrorText(), "");
    }
    compiler_->CompileFile(folder / "missing.baf");
    EXPECT_EQ(compiler_->GetScript()->GetBlockCount(), 0u);
    // No line has been read when the file is missing, so the error carries line number 0; its text
    // has to name the file.
    EXPECT_EQ(ErrorLines(), (std::vector<int>{0}));
    EXPECT_NE(compiler_->GetErrorText().find("missing.baf"), std::string::npos);
}

// Each row pairs an action declaration with a trigger declaration of the same parameter shape.
// Both must map to one class and one argument count, as the classification depends on the
// parameter list and not on the kind of list it came from.
TEST_F(CompilerTest, ClassifiesEveryDeclarationOfTheSet) {
    for (const test::SignatureDeclaration& row : test::SignatureDeclarations()) {
        for (const std::string_view declaration : {row.actionDeclaration, row.triggerDeclaration}) {
            SCOPED_TRACE(declaration);
            // A value that no row is meant to return, so a call that fails to write the count
            // shows up as a mismatch.
            std::int32_t count = 99;
            EXPECT_EQ(ScriptCompiler::ClassifyDeclaration(declaration, count), row.signatureClass);
            EXPECT_EQ(count, row.expectedCount);
        }
    }
}

// Pins down how the type letters before the colons select a class. Letters are case-sensitive, the
// first one is trimmed, and some classes ignore what follows the parameters they know:
// "IIx(I:a*,I:b*,X:c*)" is class 14 although X is no known letter, whereas X as the second letter
// of "IX" makes the declaration unreadable.
TEST_F(CompilerTest, ClassifyDeclarationEdgeCases) {
    const struct {
        const char* declaration;
        // 5 stands for a declaration without parameters, with or without parentheses; -1 for one
        // whose letters fit no class.
        std::int16_t signatureClass;
        // The number of arguments the class reads, which can be lower than the number declared:
        // "PII(P:a*,I:b*,I:c*)" gives 2. Unreadable declarations give 0, and the class of "OA"
        // gives -1 in place of a count.
        std::int32_t count;
    } cases[] = {
        {"NoParens", 5, 0},
        {"Empty()", 5, 0},
        {"Spaces( )", 5, 0},
        {"Bad(X:a*)", -1, 0},
        {"Bad(:a*)", -1, 0},
        {"OP(O:a*,P:b*)", 7, 2},
        {"OPI(O:a*,P:b*,I:c*)", 7, 2},
        {"SOI(S:a*,O:b*,I:c*)", 22, 3},
        {"SOII(S:a*,O:b*,I:c*,I:d*)", 23, 4},
        {"SOIII(S:a*,O:b*,I:c*,I:d*,I:e*)", 24, 5},
        {"SOIP(S:a*,O:b*,I:c*,P:d*)", -1, 0},
        {"PII(P:a*,I:b*,I:c*)", 2, 2},
        {"IIx(I:a*,I:b*,X:c*)", 14, 2},
        {"IX(I:a*,X:b*)", -1, 0},
        {"Lower(o:a*)", -1, 0},
        {"Spaced( O :a*, I :b*)", -1, 0},  // a later letter is compared untrimmed
        {"Spaced( O :a*,I:b*)", 9, 2},
        {"Gap(I:a*,,I:b*)", 6, 1},  // an empty parameter ends the list
        {"OA(O:a*,A:b*,I:c*)", 10, -1},
        {"SSS(S:a*,S:b*,S:c*)", 30, 3},
        {"SSSO(S:a*,S:b*,S:c*,O:d*)", 29, 4},
        {"SSSI(S:a*,S:b*,S:c*,I:d*)", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declaration);
        std::int32_t count = 99;
        EXPECT_EQ(ScriptCompiler::ClassifyDeclaration(c.declaration, count), c.signatureClass);
        EXPECT_EQ(count, c.count);
    }
}

// Checks the helpers that take a declaration such as "I:Low*MOOD" apart: the type letter stands
// before the colon, the name of the value list after the asterisk. A part that is absent comes
// back as an empty string, not as an error.
TEST_F(CompilerTest, DeclarationParts) {
    // The uneven spaces are deliberate input: the arguments below must come back trimmed.
    const std::string declaration = "Name( I:Low*MOOD , O:Who* ,S:Text)";
    EXPECT_EQ(ScriptCompiler::GetArgument(1, declaration), "I:Low*MOOD");
    // Positions count from 1, and 0 is treated as the first argument too.
    EXPECT_EQ(ScriptCompiler::GetArgument(0, declaration), "I:Low*MOOD");
    EXPECT_EQ(ScriptCompiler::GetArgument(2, declaration), "O:Who*");
    EXPECT_EQ(ScriptCompiler::GetArgument(3, declaration), "S:Text");
    EXPECT_EQ(ScriptCompiler::GetArgument(4, declaration), "");
    EXPECT_EQ(ScriptCompiler::GetArgument(3, "Two(I:a,I:b)"), "");
    EXPECT_EQ(ScriptCompiler::GetArgument(1, "NoList"), "");
    EXPECT_EQ(ScriptCompiler::TextBeforeSep("I:Low*MOOD"), "I");
    EXPECT_EQ(ScriptCompiler::TextAfterSep("I:Low*MOOD"), "MOOD");
    // Without an asterisk there is no list name, so the result is empty rather than the whole
    // text.
    EXPECT_EQ(ScriptCompiler::TextAfterSep("I:Low"), "");
    EXPECT_EQ(ScriptCompiler::DeclarationName(declaration), "Name");
    // A declaration without a parameter list is its own name, in contrast to TextAfter, which
    // gives nothing when its separator is absent.
    EXPECT_EQ(ScriptCompiler::DeclarationName("Whole"), "Whole");
    EXPECT_EQ(ScriptCompiler::TextBefore("a,b", ','), "a");
    EXPECT_EQ(ScriptCompiler::TextAfter("a,b", ','), "b");
    EXPECT_EQ(ScriptCompiler::TextAfter("ab", ','), "");
    // The search compares just the name in front of the parenthesis, ignoring case, but returns
    // the full declaration as the list spells it.
    EXPECT_EQ(ScriptCompiler::EntryText(compiler_->GetActionNames(), "attack"), "Attack(O:Target*)");
    EXPECT_EQ(ScriptCompiler::EntryText(compiler_->GetActionNames(), "Nothing"), "");
    EXPECT_EQ(ScriptCompiler::EntryTextByValue(compiler_->GetTriggerNames(), 1), "See(O:Object*)");
    EXPECT_EQ(ScriptCompiler::EntryTextByValue(compiler_->GetTriggerNames(), 12345), "");
}

// Names match regardless of case. The failed lookups differ in what they return: -1 for opcodes
// and trigger ids, 255 for object codes. Each failure also adds an error, and without a compile or
// Reset() between them the three add up.
TEST_F(CompilerTest, NameLookups) {
    EXPECT_EQ(compiler_->OpcodeByName("ATTACK"), 3);
    EXPECT_EQ(compiler_->TriggerIdByName("see"), 1);
    EXPECT_EQ(compiler_->ObjectCodeByName("myself"), 1);
    EXPECT_EQ(compiler_->GetErrorText(), "");
    EXPECT_EQ(compiler_->OpcodeByName("Dance"), -1);
    EXPECT_EQ(compiler_->TriggerIdByName("Dance"), -1);
    EXPECT_EQ(compiler_->ObjectCodeByName("Dance"), 255);
    EXPECT_EQ(ErrorCount(), 3u);
}

// A value is either a number, read up to the first character that does not fit ("7x" gives 7), or
// a name from the given list, matched without regard to case. A name with no list, or with a list
// that does not exist, quietly becomes 0.
TEST_F(CompilerTest, ParseValue) {
    const struct {
        const char* text;
        const char* list;
        std::int32_t value;
    } cases[] = {
        {"12", "MOOD", 12},
        {"angry", "MOOD", 2},
        {"FURIOUS", "MOOD", 2},
        {"-3", "MOOD", -3},
        {"", "MOOD", 0},
        {"CALM", "", 0},
        {"7x", "", 7},
        {"CALM", "NOLIST", 0},
        {"north", "DIRECTIONS", 8},  // the list name is cut to eight characters
    };
    // Has to be in place before the loop, because the last case looks for NORTH in it.
    resources_.Write("DIRECTIO", 1008, "IDS\n8 NORTH");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.list);
        EXPECT_EQ(ScriptCompiler::ParseValue(c.text, c.list), c.value);
    }
}

// Coordinates are reduced to signed 16-bit values: 70000 - 65536 = 4464, -32769 + 65536 = 32767,
// and 65536 becomes 0. If either coordinate is missing the whole point is {0, 0} with one error,
// so "[5.]" does not keep its 5.
TEST_F(CompilerTest, ParsePoint) {
    const struct {
        const char* text;
        platform::Point point;
        std::size_t errors;
    } cases[] = {
        {"[100.-20]", {100, -20}, 0},
        {"[70000.1]", {4464, 1}, 0},
        {"(5.6)", {5, 6}, 0},
        {"[100]", {0, 0}, 1},
        {"[", {0, 0}, 1},
        {"", {0, 0}, 1},
        {"[.5]", {0, 0}, 1},
        {"[5.]", {0, 0}, 1},
        {"[-32769.65536]", {32767, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // ParsePoint is called directly, outside a compile, so errors of the previous row have to
        // be cleared here for the count to be this row's own.
        compiler_->Reset();
        EXPECT_EQ(compiler_->ParsePoint(c.text), c.point);
        EXPECT_EQ(ErrorCount(), c.errors);
    }
}

// An object is written as a quoted name, a dotted list in brackets, or a name with optional nested
// functions. The table covers all three, as well as mixtures such as LastAttackerOf([ENEMY]),
// where the inner text fills the codes and the function adds an identifier.
TEST_F(CompilerTest, ParseObject) {
    // Takes the codes in the order of the dotted list. Each is one byte, so [300] is stored as 300
    // - 256 = 44, an empty field as in [1..3] is 0, and fields beyond the seventh are dropped with
    // one error.
    const auto codes = [](std::uint8_t a, std::uint8_t g, std::uint8_t r, std::uint8_t c, std::uint8_t s,
                          std::uint8_t cat,
                          std::uint8_t al) { return ObjectSpecifier(a, g, r, c, s, cat, al, -1); };
    // Identifiers are listed from the innermost function outwards: NearestEnemyOf(Myself) gives
    // {1, 12}. There are five places, so six nested names keep the inner five and lose the
    // outermost, Player1, with one error.
    const auto withIds = [](ObjectSpecifier s, std::array<std::uint8_t, 5> ids) {
        s.identifiers = ids;
        return s;
    };
    // A quoted name ends at the closing quote, or at the end of the text if there is none; a comma
    // inside belongs to it.
    const auto named = [](std::string name) {
        ObjectSpecifier s;
        s.name = std::move(name);
        return s;
    };
    const struct {
        const char* text;
        ObjectSpecifier expected;
        std::size_t errors;
    } cases[] = {
        {"", ObjectSpecifier::Any, 0},
        {"\"Bob\"", named("Bob"), 0},
        {"\"Bob", named("Bob"), 0},
        {"\"a,b\"x", named("a,b"), 0},
        {"[ENEMY]", codes(255, 0, 0, 0, 0, 0, 0), 0},
        {"[PC.HUMANOID.ELF]", codes(2, 1, 2, 0, 0, 0, 0), 0},
        {"[300]", codes(44, 0, 0, 0, 0, 0, 0), 0},
        {"[1..3]", codes(1, 0, 3, 0, 0, 0, 0), 0},
        {"[1.2.3.4.5.6.LAWFUL_GOOD]", codes(1, 2, 3, 4, 5, 6, 0x11), 0},
        {"[1.2.3.4.5.6.7.8.9]", codes(1, 2, 3, 4, 5, 6, 7), 1},
        {"[1.2", codes(1, 2, 0, 0, 0, 0, 0), 0},
        {"Myself", withIds(ObjectSpecifier::Any, {1}), 0},
        {"Dance", withIds(ObjectSpecifier::Any, {255}), 1},
        {"NearestEnemyOf(Myself)", withIds(ObjectSpecifier::Any, {1, 12}), 0},
        {"NearestEnemyOf()", withIds(ObjectSpecifier::Any, {12}), 0},
        {"LastAttackerOf(\"Bob\")", withIds(named("Bob"), {10}), 0},
        {"LastAttackerOf([ENEMY])", withIds(codes(255, 0, 0, 0, 0, 0, 0), {10}), 0},
        {"Player1(Player2(Player3(Myself(FirstSlot(SixthSlot)))))",
         withIds(ObjectSpecifier::Any, {75, 70, 1, 23, 22}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        compiler_->Reset();
        const ObjectSpecifier parsed = compiler_->ParseObject(c.text);
        EXPECT_TRUE(parsed == c.expected) << int{parsed.allegiance} << " " << parsed.name << " "
                                          << int{parsed.identifiers[0]} << "," << int{parsed.identifiers[1]};
        EXPECT_EQ(ErrorCount(), c.errors) << compiler_->GetErrorText();
    }
    // Thousands of nested functions neither recurse nor overflow.
    std::string deep;
    for (int i = 0; i < 20000; ++i) {
        deep += "Myself(";
    }
    deep += std::string(20000, ')');
    compiler_->Reset();
    // After 20000 levels the five places hold the innermost Myself codes, and the rest are
    // discarded.
    EXPECT_TRUE(compiler_->ParseObject(deep) == withIds(ObjectSpecifier::Any, {1, 1, 1, 1, 1}));
    // The function form puts its own code, 2 for Player1, after the code of its argument.
    EXPECT_EQ(compiler_->ParseObjectFunction("Player1(Myself)").identifiers[1], 2);
    EXPECT_EQ(compiler_->ParseObjectName("Player2").identifiers[0], 22);
}

// One trigger line, whether it ends up in the list, and how it differs from a bare trigger.
struct TriggerCase {
    const char* line;
    // Independent of errors: a line can be reported and still be appended with the values that
    // could be read.
    bool appended;
    std::size_t errors;
    // May be null where appended is false, as the loop does not call it then.
    std::function<void(ScriptTrigger&)> expect;  // applied to a trigger of the line's id
};

// Runs one line or more through the parameter classes. A missing object or a missing needed
// integer drops the trigger, while a missing string is reported and the trigger is kept with the
// rest: See() is gone, but TokenIs(,1) stays with param 1. A surplus argument is likewise an error
// that keeps the trigger.
TEST_F(CompilerTest, TriggerLinesByClass) {
    const auto object = [](std::array<std::uint8_t, 5> ids) {
        ObjectSpecifier s;
        s.identifiers = ids;
        return s;
    };
    const TriggerCase cases[] = {
        {"See([ENEMY])", true, 0, [](ScriptTrigger& t) { t.object.allegiance = 255; }},
        {"see([enemy])", true, 0, [](ScriptTrigger& t) { t.object.allegiance = 255; }},
        {"See()", false, 1, nullptr},
        {"See(\"a,b\")", true, 1, [](ScriptTrigger& t) { t.object.name = "a,b"; }},
        {"!True()", true, 0, [](ScriptTrigger& t) { t.flags = 1; }},
        {"!True", false, 1, nullptr},
        {"True(5)", true, 0, [](ScriptTrigger&) {}},
        {"True(1,2)", true, 1, [](ScriptTrigger&) {}},
        {"TimeOfDay(NIGHT)", true, 0, [](ScriptTrigger& t) { t.param = 1; }},
        {"TimeOfDay()", false, 1, nullptr},
        {"Attacked(Myself,melee)", true, 0,
         [&](ScriptTrigger& t) {
             // Myself has object code 1, and "melee" matches its list entry without regard to
             // case.
             t.object = object({1});
             t.param = 1;
         }},
        {"Attacked(,MELEE)", false, 1, nullptr},
        {"Attacked(Myself,)", false, 1, nullptr},
        // Too few; the head "Myself)" reads as a function name; the empty integer.
        {"Attacked(Myself)", false, 3, nullptr},
        {"Between(1,ANGRY)", true, 0,
         [](ScriptTrigger& t) {
             t.param = 1;
             t.param2 = 2;
         }},
        {"Between(,1)", false, 1, nullptr},
        {"HitPointsIn(Myself,5,6)", true, 0,
         [&](ScriptTrigger& t) {
             t.object = object({1});
             t.param = 5;
             t.param2 = 6;
         }},
        {"HitPointsIn(Myself,,6)", false, 1, nullptr},
        {"AreaCheck(\"AR01\")", true, 0, [](ScriptTrigger& t) { t.firstString = "AR01"; }},
        {"TokenIs(\"T\",NIGHT)", true, 0,
         [](ScriptTrigger& t) {
             t.firstString = "T";
             t.param = 1;
         }},
        {"TokenIs(,1)", true, 1, [](ScriptTrigger& t) { t.param = 1; }},
        // The comma inside the string counts, and ends the string's item.
        {"TokenIs(\"a,b\",NIGHT)", true, 1, [](ScriptTrigger& t) { t.firstString = "a"; }},
        {"Global(,\"B\",ANGRY)", true, 1,
         [](ScriptTrigger& t) {
             // With the first text missing, the second stands alone and the integer is still read.
             t.firstString = "B";
             t.param = 2;
         }},
        {"Global(\"A\",\"B\",ANGRY)", true, 0,
         [](ScriptTrigger& t) {
             // Both texts are joined into one string with the second in front, so "A","B" is
             // stored as "BA".
             t.firstString = "BA";
             t.param = 2;
         }},
        {"TextsEqual(,\"y\")", true, 1, [](ScriptTrigger& t) { t.secondString = "y"; }},
        {"TextsEqual(\"x\",\"y\")", true, 0,
         [](ScriptTrigger& t) {
             t.firstString = "x";
             t.secondString = "y";
         }},
        {"HasItem(\"SWORD\",Player1)", true, 0,
         [&](ScriptTrigger& t) {
             t.firstString = "SWORD";
             t.object = object({2});
         }},
        {"HasItem(\"SWORD\",)", false, 1, nullptr},
        {"NumItems(\"I\",Myself,3)", true, 0,
         [&](ScriptTrigger& t) {
             t.firstString = "I";
             t.object = object({1});
             t.param = 3;
         }},
        {"NumItems(\"I\",,3)", false, 1, nullptr},
        {"AtPoint([1.2])", true, 1, [](ScriptTrigger&) {}},
        {"Unreadable(1)", true, 1, [](ScriptTrigger&) {}},
        {"!Unreadable(1,2)", true, 2, [](ScriptTrigger& t) { t.flags = 1; }},
        {"Unknown()", false, 1, nullptr},
        {"(x)", false, 1, nullptr},
        {"OR(2)", true, 0, [](ScriptTrigger& t) { t.param = 2; }},
    };
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.line);
        // The compile clears the list and the errors itself, so no Reset() is needed and the count
        // is 0 or 1 for this line alone.
        compiler_->CompileTriggers(c.line);
        const TriggerList& list = *compiler_->GetTriggerList();
        EXPECT_EQ(ErrorCount(), c.errors) << compiler_->GetErrorText();
        // Must stop the test on a mismatch, since GetAt(0) below needs an element.
        ASSERT_EQ(list.GetCount(), c.appended ? 1u : 0u);
        if (c.appended) {
            // The id is copied from the compiled trigger, so the comparison is about flags,
            // object, integers and strings; ids themselves are looked up in NameLookups.
            ScriptTrigger expected(list.GetAt(0).id, 0);
            c.expect(expected);
            EXPECT_TRUE(list.GetAt(0) == expected);
        }
    }
}

// Unlike a trigger case this has no flag for dropped lines, because compiling an action line
// returns an action even when it fails.
struct ActionCase {
    const char* line;
    std::size_t errors;
    std::function<void(ScriptAction&)> expect;  // applied to a default action of the line's opcode
};

// Goes through the parameter classes of actions. A missing string in front is reported and reading
// goes on, so SetToken(,5) still stores 5. A missing object, point or integer in a place that
// needs one ends the line, and what was read before it is thrown away: GiveGold(Player1,,[PC])
// keeps just its opcode. An empty argument is not an error everywhere, as Attack() shows.
TEST_F(CompilerTest, ActionLinesByClass) {
    const auto ids = [](std::array<std::uint8_t, 5> codes) {
        ObjectSpecifier s;
        s.identifiers = codes;
        return s;
    };
    const auto named = [](std::string name) {
        ObjectSpecifier s;
        s.name = std::move(name);
        return s;
    };
    // Strings are taken from behind their first character, which is presumed to be a quote:
    // StartDialog(DLG1) without quotes therefore stores "LG1", with no error.
    const ActionCase cases[] = {
        {"MoveToPoint([10.20])", 0,
         [](ScriptAction& a) {
             a.point = {10, 20};
         }},
        {"MoveToPoint()", 1, [](ScriptAction&) {}},
        {"JumpToPoint([1.2],NORTH)", 0,
         [](ScriptAction& a) {
             a.point = {1, 2};
             a.firstInt = 8;
         }},
        {"JumpToPoint(,NORTH)", 1, [](ScriptAction&) {}},
        {"GiveGold(Player1,50,[PC])", 0,
         [&](ScriptAction& a) {
             a.firstObject = ids({2});
             a.firstInt = 50;
             // The bracketed form fills the codes of the second object, not its identifiers; 2 is
             // the value of PC.
             a.secondObject.allegiance = 2;
         }},
        {"GiveGold(Player1,,[PC])", 1, [](ScriptAction&) {}},
        {"GiveGold(Player1,5,Myself,9)", 1,
         [&](ScriptAction& a) {
             a.firstObject = ids({2});
             a.firstInt = 5;
             a.secondObject = ids({1});
         }},
        {"Attack(NearestEnemyOf(Myself))", 0,
         [&](ScriptAction& a) {
             a.firstObject = ids({1, 12});
         }},
        {"Attack()", 0, [](ScriptAction&) {}},
        {"Wait()", 0, [](ScriptAction&) {}},
        {"Wait(5)", 0, [](ScriptAction&) {}},
        {"Wait(1,2)", 1, [](ScriptAction&) {}},
        {"SetMood(angry)", 0, [](ScriptAction& a) { a.firstInt = 2; }},
        {"SetMood(-3)", 0, [](ScriptAction& a) { a.firstInt = -3; }},
        // A surplus argument after a last argument taken whole is part of it.
        {"SetMood(ANGRY,3)", 1, [](ScriptAction&) {}},
        {"SetMood(12,3)", 1, [](ScriptAction& a) { a.firstInt = 12; }},
        // A parameter beyond what the class reads still counts as too many.
        {"JumpFar([1.2],NORTH)", 0,
         [](ScriptAction& a) {
             a.point = {1, 2};
             a.firstInt = 8;
         }},
        {"JumpFar([1.2],NORTH,5)", 1,
         [](ScriptAction& a) {
             // The last argument is taken as "NORTH,5", which is not a name in the list, so the
             // integer stays 0. In SetMood(12,3) the text starts with digits, and the 12 survives.
             a.point = {1, 2};
         }},
        {"MoveObjectTo(\"Bob\",[3.4])", 0,
         [&](ScriptAction& a) {
             a.firstObject = named("Bob");
             a.point = {3, 4};
         }},
        {"MoveObjectTo(\"Bob\",)", 1, [](ScriptAction&) {}},
        {"SwapPlaces(Myself,Player2)", 0,
         [&](ScriptAction& a) {
             a.firstObject = ids({1});
             a.secondObject = ids({22});
         }},
        {"ChangeAllegiance(Myself,ENEMY)", 0,
         [&](ScriptAction& a) {
             a.firstObject = ids({1});
             a.firstInt = 255;
         }},
        {"StartDialog(\"DLG1\")", 0, [](ScriptAction& a) { a.firstString = "DLG1"; }},
        {"StartDialog(DLG1)", 0, [](ScriptAction& a) { a.firstString = "LG1"; }},
        {"SetToken(\"T\",5)", 0,
         [](ScriptAction& a) {
             a.firstString = "T";
             a.firstInt = 5;
         }},
        {"SetToken(,5)", 1, [](ScriptAction& a) { a.firstInt = 5; }},
        {"SetGlobal(\"a\",\"b\",1)", 0,
         [](ScriptAction& a) {
             // The same joining as for triggers: "a","b" becomes "ba".
             a.firstString = "ba";
             a.firstInt = 1;
         }},
        {"SetRange(1,calm)", 0,
         [](ScriptAction& a) {
             a.firstInt = 1;
             a.secondInt = 1;
         }},
        {"SetRange(1,)", 1, [](ScriptAction&) {}},
        {"GiveItem(\"SWORD\",Player1)", 0,
         [&](ScriptAction& a) {
             a.firstString = "SWORD";
             a.firstObject = ids({2});
         }},
        {"GiveItem(,Player1)", 1, [&](ScriptAction& a) { a.firstObject = ids({2}); }},
        {"CreateAt(\"OGRE\",[5.6])", 0,
         [](ScriptAction& a) {
             a.firstString = "OGRE";
             a.point = {5, 6};
         }},
        {"CreateFacing(\"OGRE\",[5.6],EAST)", 0,
         [](ScriptAction& a) {
             a.firstString = "OGRE";
             a.point = {5, 6};
             a.firstInt = 12;
         }},
        {"TwoTexts(\"x\",\"y\")", 0,
         [](ScriptAction& a) {
             a.firstString = "x";
             a.secondString = "y";
         }},
        {"TwoTexts(\"x,y\")", 0, [](ScriptAction& a) { a.firstString = "x"; }},  // the comma ends the piece
        {"DamageRange(Myself,1,ANGRY)", 0,
         [&](ScriptAction& a) {
             a.firstObject = ids({1});
             a.firstInt = 1;
             a.secondInt = 2;
         }},
        {"TextValues(\"t\",1)", 1,
         [](ScriptAction& a) {
             // One argument too few is reported, but the values that are there are kept and the
             // second integer stays at its default.
             a.firstString = "t";
             a.firstInt = 1;
         }},
        {"TextValues(\"t\",1,ANGRY,9)", 1,
         [](ScriptAction& a) {
             // Here the second integer ends at its comma, so the surplus 9 costs one error and
             // ANGRY is still read as 2.
             a.firstString = "t";
             a.firstInt = 1;
             a.secondInt = 2;
         }},
        {"TextThree(\"t\",1,2,WEST)", 0,
         [](ScriptAction& a) {
             a.firstString = "t";
             a.firstInt = 1;
             a.secondInt = 2;
             a.thirdInt = 4;
         }},
        {"GiveCount(\"I\",Player1,3)", 0,
         [&](ScriptAction& a) {
             a.firstString = "I";
             a.firstObject = ids({2});
             a.firstInt = 3;
         }},
        {"GiveCountTwo(\"I\",Player1,3,4)", 0,
         [&](ScriptAction& a) {
             a.firstString = "I";
             a.firstObject = ids({2});
             a.firstInt = 3;
             a.secondInt = 4;
         }},
        {"GiveCountThree(\"I\",Player1,3,4,5)", 0,
         [&](ScriptAction& a) {
             a.firstString = "I";
             a.firstObject = ids({2});
             a.firstInt = 3;
             a.secondInt = 4;
             a.thirdInt = 5;
         }},
        {"GiveCountThree(\"I\",,3,4,5)", 1, [](ScriptAction&) {}},
        {"TextsPointValue(\"a\",\"b\",[1.2],7)", 0,
         [](ScriptAction& a) {
             a.firstString = "a";
             a.secondString = "b";
             a.point = {1, 2};
             a.firstInt = 7;
         }},
        {"TextsPointValue(\"a\",,[1.2],7)", 1, [](ScriptAction&) {}},
        {"TextsPoint(\"a\",\"b\",[1.2])", 0,
         [](ScriptAction& a) {
             a.firstString = "a";
             a.secondString = "b";
             a.point = {1, 2};
         }},
        {"TextObjectPoint(\"a\",Myself,[1.2])", 0,
         [&](ScriptAction& a) {
             a.firstString = "a";
             a.firstObject = ids({1});
             a.point = {1, 2};
         }},
        {"TextsObject(\"a\",\"b\",Player1)", 0,
         [&](ScriptAction& a) {
             a.firstString = "a";
             a.secondString = "b";
             a.firstObject = ids({2});
         }},
        {"CopyVariableTo(\"v\",\"abc\",\"w\",Player1)", 0,
         [&](ScriptAction& a) {
             // The second text is brought to six characters and placed before the first: "abc"
             // plus three spaces, then "v".
             a.firstString = "abc   v";
             a.secondString = "w";
             a.firstObject = ids({2});
         }},
        {"CopyVariable(\"v\",\"GLOBALXY\",\"w\")", 0,
         [](ScriptAction& a) {
             // The same six-character rule from the other side: "GLOBALXY" is cut to "GLOBAL"
             // before "v" is added.
             a.firstString = "GLOBALv";
             a.secondString = "w";
         }},
        {"Broken(1,2)", 2, [](ScriptAction&) {}},
        {"Wait", 1, [](ScriptAction&) {}},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.line);
        compiler_->Reset();
        const ScriptAction action = compiler_->CompileActionLine(c.line);
        // Checked before the opcode lookup below, which would add an error of its own for an
        // unknown name.
        EXPECT_EQ(ErrorCount(), c.errors) << compiler_->GetErrorText();
        // Starts from the default action, so a field the row does not mention must have been left
        // untouched by the compiler.
        ScriptAction expected = ScriptAction::Default;
        expected.opcode = compiler_->OpcodeByName(ScriptCompiler::TextBefore(c.line, '('));
        c.expect(expected);
        EXPECT_TRUE(action == expected) << action.opcode << " '" << action.firstString << "' '"
                                        << action.secondString << "' " << action.firstInt;
    }
}

// Separates two kinds of failure. An unknown, empty or negative-valued name gives the plain
// default action, without the opcode that a known name would keep. A missing last object in two of
// the classes gives a different action, built with -1 and the point {-1, -1}.
TEST_F(CompilerTest, ActionLinesThatYieldTheDefaultOrTheFallback) {
    const struct {
        const char* line;
        std::size_t errors;
        ScriptAction expected;
    } cases[] = {
        {"Dance()", 1, ScriptAction::Default},
        {"(1)", 1, ScriptAction::Default},
        {"Obsolete()", 0, ScriptAction::Default},  // a negative value in the list
        {"TextsObject(\"a\",\"b\",)", 1, ScriptAction::ConstructWithPoint(-1, {-1, -1}, 0, -1)},
        {"CopyVariableTo(\"v\",\"s\",\"w\",)", 1, ScriptAction::ConstructWithPoint(-1, {-1, -1}, 0, -1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        compiler_->Reset();
        EXPECT_TRUE(compiler_->CompileActionLine(c.line) == c.expected);
        EXPECT_EQ(ErrorCount(), c.errors) << compiler_->GetErrorText();
    }
}

// A line that ends early carries nothing read before, and the next line
// starts from fresh working values.
TEST_F(CompilerTest, EachActionLineStartsFromFreshValues) {
    // Puts a line that breaks off, the fifth, between complete ones. Its neighbours use the same
    // fields, so a value left over from one line would show in the next.
    compiler_->CompileText(
        "IF\nTHEN\nRESPONSE #1\nGiveGold(Player1,5,[PC])\nGiveGold(Player2,,[PC])\nSetMood(ANGRY)\n"
        "Attack()\nEND");
    EXPECT_EQ(ErrorLines(), (std::vector<int>{5}));
    const ScriptResponse& response = compiler_->GetScript()->GetBlock(0).responses.GetAt(0);
    // The failing line still adds an action, so the count is 4 and the positions of the later
    // actions do not shift.
    ASSERT_EQ(response.GetActionCount(), 4u);
    EXPECT_EQ(response.GetAction(0).firstInt, 5);
    ScriptAction expected = ScriptAction::Default;
    expected.opcode = 203;
    // Only the opcode is left of GiveGold(Player2,,[PC]): neither Player2 nor the 5 of the line
    // before appears.
    EXPECT_TRUE(response.GetAction(1) == expected);
    expected.opcode = 206;
    expected.firstInt = 2;
    EXPECT_TRUE(response.GetAction(2) == expected);
    expected.opcode = 3;
    // The expected action is reused, so the 2 set for SetMood has to be taken back before it is
    // compared with Attack().
    expected.firstInt = 0;
    EXPECT_TRUE(response.GetAction(3) == expected);
}

// ActionOverride is not an action of its own in the result: the inner call supplies the opcode and
// arguments, and the wrapper's first argument becomes the performer.
TEST_F(CompilerTest, NestedActionWrappers) {
    ScriptAction action = compiler_->CompileActionLine("ActionOverride(\"Bob\",Attack(Player1))");
    EXPECT_EQ(action.opcode, 3);
    EXPECT_EQ(action.performer.name, "Bob");
    EXPECT_EQ(action.firstObject.identifiers[0], 2);
    action = compiler_->CompileActionLine("ActionOverride(Player1,ActionOverride(Player2,SetMood(ANGRY)))");
    EXPECT_EQ(action.opcode, 206);
    EXPECT_EQ(action.firstInt, 2);
    // With two wrappers the outer one decides: the performer is Player1, code 2, not Player2, code
    // 22.
    EXPECT_EQ(action.performer.identifiers[0], 2);
    EXPECT_EQ(compiler_->GetErrorText(), "");
    // An empty performer is reported once, and the wrapped Wait() is compiled regardless.
    action = compiler_->CompileActionLine("ActionOverride(,Wait())");
    EXPECT_EQ(action.opcode, 1);
    EXPECT_EQ(ErrorCount(), 1u);

    // Wrappers nest only so deep; a deeper line reports and yields no action.
    compiler_->Reset();
    std::string deep;
    for (int i = 0; i < 100; ++i) {
        deep += "ActionOverride(Myself,";
    }
    deep += "Wait()" + std::string(100, ')');
    action = compiler_->CompileActionLine(deep);
    // The innermost Wait() is not reached, yet the performer named by the wrappers is still set.
    // The limit is reported once, not once per level.
    EXPECT_EQ(action.opcode, NoActionOpcode);
    EXPECT_EQ(action.performer.identifiers[0], 1);
    EXPECT_EQ(ErrorCount(), 1u) << compiler_->GetErrorText();
}

}  // namespace
}  // namespace wf
