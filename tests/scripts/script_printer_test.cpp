/*
 * Checks the text written by the compiler's two families of printers, one working from records in
 * memory and one from the saved text form, and then checks that printed scripts compile back to
 * equal records. The tests share compiler_, whose output buffer grows with each print call until
 * ClearOutput empties it. Reports gather separately in reports_ and survive ClearOutput. The
 * numeric opcodes and trigger ids have a meaning only through the declarations the compiler knows,
 * so the expected names change with those.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "compiler_fixture.h"
#include "scripts/compiled_script_format.h"
#include "scripts/script_compiler.h"
#include "scripts/script_text.h"

namespace wf {
namespace {

using test::CompilerTest;

class PrinterTest : public CompilerTest {
protected:
    // Clearing first makes the result the text of this one action, including its indent of eight
    // spaces and the final newline.
    std::string PrintAction(const ScriptAction& action) {
        compiler_->ClearOutput();
        compiler_->PrintAction(action);
        return compiler_->GetOutputText();
    }
    std::string PrintObject(const ObjectSpecifier& object) {
        compiler_->ClearOutput();
        compiler_->PrintObject(object);
        return compiler_->GetOutputText();
    }
    // Takes the object through its saved form: WriteToText adds the markers and TextBetweenMarkers
    // cuts them off again, as the printer expects only the inner part. The view points into text,
    // so text has to stay alive and unchanged until the print is done.
    std::string PrintCompiledObject(const ObjectSpecifier& object) {
        std::string text;
        object.WriteToText(text);
        std::string_view view = text;
        compiler_->ClearOutput();
        compiler_->PrintCompiledObject(TextBetweenMarkers(view, ObjectMarker));
        return compiler_->GetOutputText();
    }
    // Counts over the whole test so far, not since the last print. ActionArguments therefore
    // expects 0 at first and 2 after two separate reports.
    int Assertions() const {
        int count = 0;
        for (const Report& r : reports_) {
            count += r.kind == ReportKind::Assertion ? 1 : 0;
        }
        return count;
    }
};

ScriptAction Action(std::int16_t opcode) {
    ScriptAction action;
    action.opcode = opcode;
    return action;
}

// Ids that are not given become 0, so {1, 12} stands for {1, 12, 0, 0, 0}. The name stays empty,
// which matters because a name changes the printed form.
ObjectSpecifier Codes(std::uint8_t allegiance, std::array<std::uint8_t, 5> ids = {}) {
    ObjectSpecifier s(allegiance, 0, 0, 0, 0, 0, 0, -1);
    s.identifiers = ids;
    return s;
}

TEST_F(PrinterTest, ScriptLayout) {
    Script empty;
    // An empty script adds nothing and also leaves the output already there alone.
    compiler_->AppendOutput("kept");
    compiler_->PrintScript(empty);
    EXPECT_EQ(compiler_->GetOutputText(), "kept");

    // The first block has no triggers and the second no responses; the keywords must still be
    // printed for both. The short [ENEMY] comes back with all seven fields, since the codes left
    // out are 0 and each 0 has a printable name.
    compiler_->CompileText("IF\nTHEN\nRESPONSE #-5\nEND\nIF\n!True()\nSee([ENEMY])\nTHEN\nEND");
    ASSERT_EQ(compiler_->GetErrorText(), "");
    compiler_->ClearOutput();
    compiler_->PrintScript(*compiler_->GetScript());
    EXPECT_EQ(
        compiler_->GetOutputText(),
        "IF\nTHEN\n    RESPONSE #-5\nEND\n\n"
        "IF\n    !True()\n    See([ENEMY.ANYTHING.ANYRACE.ANYCLASS.ANYSUBTYPE.ANYCATEGORY.ANYALIGNMENT])\n"
        "THEN\nEND\n\n");
}

TEST_F(PrinterTest, ActionArguments) {
    ScriptAction split = Action(30);
    // One stored string serves two arguments: its first six characters print as the second
    // argument and the rest as the first. Here "abcdef" is split from "ghij".
    split.firstString = "abcdefghij";
    split.firstInt = 1;
    EXPECT_EQ(PrintAction(split), "        SetGlobal(\"ghij\",\"abcdef\",1)\n");
    // NormaliseScriptLine takes off the indent and newline before the line is compiled. Compiling
    // then joins the arguments in reverse order, which restores the stored string.
    EXPECT_EQ(compiler_->CompileActionLine(NormaliseScriptLine(PrintAction(split))).firstString,
              "abcdefghij");
    // With fewer than six characters there is nothing left for the first argument, so it prints as
    // an empty string and the whole text moves to the second.
    split.firstString = "abc";
    EXPECT_EQ(PrintAction(split), "        SetGlobal(\"\",\"abc\",1)\n");

    ScriptAction range = Action(214);
    range.firstInt = 1;
    range.secondInt = 2;
    EXPECT_EQ(PrintAction(range), "        SetRange(1,ANGRY)\n");  // the first of two entries of 2
    // No entry of the list has the value 99, so the number itself is printed.
    range.secondInt = 99;
    EXPECT_EQ(PrintAction(range), "        SetRange(1,99)\n");
    ScriptAction level = Action(233);  // its list cannot be loaded
    level.firstInt = 4;
    EXPECT_EQ(PrintAction(level), "        SetLevel(4)\n");

    ScriptAction point = Action(202);
    point.point = {-3, 4};
    point.firstInt = 12;
    EXPECT_EQ(PrintAction(point), "        JumpToPoint([-3.4],EAST)\n");

    ScriptAction give = Action(203);
    // The blanks around the name are not printed. An object with a name prints as quoted text,
    // while one with codes only, like secondObject, prints in brackets.
    give.firstObject.name = " Bob ";
    give.firstInt = 5;
    give.secondObject = Codes(2);
    EXPECT_EQ(
        PrintAction(give),
        "        GiveGold(\"Bob\",5,[PC.ANYTHING.ANYRACE.ANYCLASS.ANYSUBTYPE.ANYCATEGORY.ANYALIGNMENT])\n");

    ScriptAction three = Action(221);
    three.firstString = "t";
    three.firstInt = 1;
    three.secondInt = 2;
    three.thirdInt = 8;
    EXPECT_EQ(PrintAction(three), "        TextThree(\"t\",1,2,NORTH)\n");

    // The performer of a wrapped action is not printed.
    ScriptAction wrapped = Action(3);
    wrapped.performer.name = "Bob";
    EXPECT_EQ(PrintAction(wrapped), "        Attack()\n");
    EXPECT_EQ(Assertions(), 0);

    // Classes without a rule print no arguments and report.
    EXPECT_EQ(PrintAction(Action(215)), "        GiveItem()\n");
    EXPECT_EQ(PrintAction(Action(1)), "        ActionOverride()\n");
    EXPECT_EQ(Assertions(), 2);
    // An opcode without a declaration prints an empty name.
    EXPECT_EQ(PrintAction(Action(999)), "        ()\n");
}

TEST_F(PrinterTest, TriggerLines) {
    // A flags value of 1 is what puts the exclamation mark before the name.
    ScriptTrigger seen(1, 0);
    seen.flags = 1;
    // Identifiers nest from the inside out: 1 is Myself and 12 wraps it as NearestEnemyOf. The 2
    // behind the zero would add Player1 around both, but it is never reached.
    seen.object = Codes(0, {1, 12, 0, 2, 0});  // a zero code ends the functions
    compiler_->PrintTrigger(seen);
    ScriptTrigger global(0x4113, 2);
    // Split like the string of SetGlobal: the six characters GLOBAL become the second argument and
    // Alarm the first.
    global.firstString = "GLOBALAlarm";
    compiler_->PrintTrigger(global);
    EXPECT_EQ(compiler_->GetOutputText(),
              "    !See(NearestEnemyOf(Myself()))\n    Global(\"Alarm\",\"GLOBAL\",ANGRY)\n");
    EXPECT_EQ(compiler_->GetErrorText(), "");

    compiler_->ClearOutput();
    ScriptTrigger unknown(12345, 3);
    // The string is set to show that stored values are not printed either when the id has no
    // declaration.
    unknown.firstString = "x";
    compiler_->PrintTrigger(unknown);  // an id without a declaration
    EXPECT_EQ(compiler_->GetOutputText(), "    ()\n");

    compiler_->ClearOutput();
    compiler_->PrintTrigger(ScriptTrigger(0x4115, 0));  // class 15 has no printer rule
    EXPECT_EQ(compiler_->GetOutputText(), "    HasItem()\n");
    EXPECT_EQ(ErrorCount(), 1u);
    // The count covers the whole test, so the undeclared id above made no report; only the class
    // without a rule did.
    EXPECT_EQ(Assertions(), 1);
}

TEST_F(PrinterTest, ObjectForms) {
    // Sets a second code besides the allegiance, so the tests can show that a name hides the
    // codes: Guard with 200 and 3 prints as "Guard" alone.
    const auto named = [](std::string name, std::uint8_t allegiance) {
        ObjectSpecifier s(allegiance, 3, 0, 0, 0, 0, 0, -1);
        s.name = std::move(name);
        return s;
    };
    EXPECT_EQ(PrintObject(ObjectSpecifier::Any), "");
    // With all other codes 0, the allegiances 30 and 126 print nothing, just like Any. The
    // neighbouring 31 prints its name, and 77, which has none, its number.
    EXPECT_EQ(PrintObject(Codes(30)), "");
    EXPECT_EQ(PrintObject(Codes(126)), "");
    EXPECT_EQ(PrintObject(Codes(31)),
              "[NOTGOOD.ANYTHING.ANYRACE.ANYCLASS.ANYSUBTYPE.ANYCATEGORY.ANYALIGNMENT]");
    EXPECT_EQ(PrintObject(Codes(77)), "[77.ANYTHING.ANYRACE.ANYCLASS.ANYSUBTYPE.ANYCATEGORY.ANYALIGNMENT]");
    EXPECT_EQ(PrintObject(named("Guard", 200)), "\"Guard\"");
    EXPECT_EQ(PrintObject(Codes(0, {1, 12})), "NearestEnemyOf(Myself())");
    // An identifier without a declaration still prints its parentheses, after an empty name.
    EXPECT_EQ(PrintObject(Codes(0, {99})), "()");

    // The compiled-text printer writes codes in decimal, and an allegiance
    // of 30 as the bracket form.
    EXPECT_EQ(PrintCompiledObject(ObjectSpecifier::Any), "");
    EXPECT_EQ(PrintCompiledObject(Codes(30)), "[30.0.0.0.0.0.0]");
    EXPECT_EQ(PrintCompiledObject(named("Guard", 200)), "\"Guard\"");
    ObjectSpecifier function = named("Bob", 0);
    // The name becomes the argument of the innermost function instead of being printed alone.
    function.identifiers = {10, 0, 0, 0, 0};
    EXPECT_EQ(PrintCompiledObject(function), "LastAttackerOf(\"Bob\")");
    EXPECT_EQ(PrintCompiledObject(Codes(0, {1, 12, 2})), "Player1(NearestEnemyOf(Myself()))");
}

TEST_F(PrinterTest, CompiledTextLayout) {
    // Without markers there is no block to walk, so not even an IF is written.
    compiler_->PrintCompiledScript("");
    compiler_->PrintCompiledScript("no markers at all");
    EXPECT_EQ(compiler_->GetOutputText(), "");

    compiler_->CompileText(
        "IF\nTHEN\nRESPONSE #7\nGiveGold(Player1,50,[PC])\nWait()\nEND\n"
        "IF\n!Attacked(Myself,RANGED)\nTHEN\nRESPONSE #3\nWait()\nEND");
    ASSERT_EQ(compiler_->GetErrorText(), "");
    const std::string compiled = compiler_->GetScript()->SaveToText();
    compiler_->PrintCompiledScript(compiled);
    // This printer shows values as stored, without looking up names: RANGED becomes 2 and PC
    // becomes 2 in a bracket of seven numbers. It also puts a space and a blank line after the
    // weight, which PrintScript does not.
    EXPECT_EQ(compiler_->GetOutputText(),
              "IF\nTHEN\n    RESPONSE #7 \n\n        GiveGold(Player1(),50,[2.0.0.0.0.0.0])\n        "
              "Wait()\nEND\n\n"
              "IF\n    !Attacked(Myself(),2)\nTHEN\n    RESPONSE #3 \n\n        Wait()\nEND\n\n");

    // A response without actions that is as long as a marker: an empty
    // weight text.
    compiler_->ClearOutput();
    compiler_->PrintCompiledResponse("7 \n");
    EXPECT_EQ(compiler_->GetOutputText(), "    RESPONSE #\n");
    // Unpaired markers end the walk.
    compiler_->ClearOutput();
    // The first two CR markers enclose empty CO and RS pairs and give one bare block. The third CR
    // has no partner, so nothing behind it is printed.
    compiler_->PrintCompiledScript("SC\nCR\nCO\nCO\nRS\nRS\nCR\nCR\nCO\nTR\n1 ");
    EXPECT_EQ(compiler_->GetOutputText(), "IF\nTHEN\nEND\n\n");
}

TEST_F(PrinterTest, CompiledTextOfUnknownIdsAndLongValues) {
    Script script;
    TriggerList triggers;
    triggers.AddCopy(ScriptTrigger(12345, 3));
    ResponseSet responses;
    ScriptResponse response;
    response.weight = 1;
    response.AddAction(Action(999));
    ScriptAction give = Action(203);
    give.firstObject.name = std::string(300, 'x');
    // The smallest 32-bit value has no positive counterpart, so its digits cannot be made by
    // negating it first. secondObject is left at Any, which prints as nothing and leaves the comma
    // before the closing parenthesis.
    give.firstInt = std::numeric_limits<std::int32_t>::min();
    response.AddAction(give);
    responses.AddCopy(response);
    script.AddBlock(triggers, responses);
    EXPECT_TRUE(compiler_->PrintCompiledScript(script.SaveToText()));
    // An id or opcode without a declaration prints as an empty line: the
    // empty declaration is the whole name, and it has no parameter list.
    EXPECT_EQ(compiler_->GetOutputText(),
              "IF\n    \nTHEN\n    RESPONSE #1 \n\n        \n        GiveGold(\"" + std::string(300, 'x') +
                  "\",-2147483648,)\nEND\n\n");
}

// Both round-trip tests use this source, so a line added here has to survive both printers. It
// need not print as it is written: SetGlobal("a","b",1) holds a text too short to split, and the
// tests compare records, not text.
const char* const PrintableSource =
    "IF\n"
    "  See([ENEMY])\n"
    "  !True()\n"
    "  TimeOfDay(NIGHT)\n"
    "  Attacked(NearestEnemyOf(Myself),MELEE)\n"
    "  Global(\"Alarm\",\"GLOBAL\",ANGRY)\n"
    "  Global(\"A\",\"B\",1)\n"
    "  OR(2)\n"
    "THEN\n"
    "  RESPONSE #60\n"
    "    MoveToPoint([10.-20])\n"
    "    JumpToPoint([1.2],NORTH)\n"
    "    GiveGold(\"Bob\",50,[PC.HUMANOID])\n"
    "    Attack(LastAttackerOf([ENEMY]))\n"
    "    Attack()\n"
    "    Wait()\n"
    "    SetMood(FURIOUS)\n"
    "    MoveObjectTo(Player1,[3.4])\n"
    "    SwapPlaces(Myself,Player2)\n"
    "    ChangeAllegiance(Myself,ENEMY)\n"
    "    StartDialog(\"DLG1\")\n"
    "    SetToken(\"T\",5)\n"
    "    SetGlobal(\"a\",\"b\",1)\n"
    "    SetRange(1,CALM)\n"
    "    TextValues(\"t\",1,ANGRY)\n"
    "    TextThree(\"t\",1,2,WEST)\n"
    "  RESPONSE #-5\n"
    "    Wait()\n"
    "END\n"
    "IF\n"
    "THEN\n"
    "  RESPONSE #1\n"
    "    Attack([31.0.0.0.0.0.LAWFUL_GOOD])\n"
    "END\n";

// Trigger and action lines of every class that the compiled-text printer
// writes in full (wrappers print as the action they wrap).
const char* const CompiledPrintableSource =
    "IF\n"
    "  HasItem(\"SWORD\",Player1)\n"
    "  NumItems(\"I\",Myself,3)\n"
    "  Between(1,2)\n"
    "  HitPointsIn(\"Bob\",5,6)\n"
    "  AreaCheck(\"AR01\")\n"
    "  TokenIs(\"T\",NIGHT)\n"
    "  TextsEqual(\"x\",\"y\")\n"
    "THEN\n"
    "  RESPONSE #100\n"
    "    CreateAt(\"OGRE\",[5.6])\n"
    "    CreateFacing(\"OGRE\",[5.6],EAST)\n"
    "    TwoTexts(\"x\",\"y\")\n"
    "    DamageRange(Myself,1,ANGRY)\n"
    "    GiveItem(\"SWORD\",Player1)\n"
    "    GiveCount(\"I\",Player1,3)\n"
    "    GiveCountTwo(\"I\",Player1,3,4)\n"
    "    GiveCountThree(\"I\",Player1,3,4,5)\n"
    "    TextsPointValue(\"a\",\"b\",[1.2],7)\n"
    "    TextsPoint(\"a\",\"b\",[1.2])\n"
    "    TextObjectPoint(\"a\",Myself,[1.2])\n"
    "    TextsObject(\"a\",\"b\",Player1)\n"
    "    CopyVariableTo(\"v\",\"abc\",\"w\",Player1)\n"
    "    CopyVariable(\"v\",\"GLOBAL\",\"w\")\n"
    "END\n";

TEST_F(PrinterTest, PrintedScriptsCompileToEqualRecords) {
    compiler_->CompileText(PrintableSource);
    ASSERT_EQ(compiler_->GetErrorText(), "");
    // A copy is needed, because the second CompileText replaces the script that GetScript points
    // to.
    const Script original = *compiler_->GetScript();
    ASSERT_EQ(original.GetBlockCount(), 2u);

    compiler_->ClearOutput();
    compiler_->PrintScript(original);
    const std::string printed = compiler_->GetOutputText();
    compiler_->CompileText(printed);
    // Checked before the records, and with the printed text in the message, so a line that no
    // longer compiles can be told from one that compiles to something else.
    EXPECT_EQ(compiler_->GetErrorText(), "") << printed;
    EXPECT_TRUE(*compiler_->GetScript() == original) << printed;
    EXPECT_EQ(Assertions(), 0);
}

TEST_F(PrinterTest, PrintedCompiledTextCompilesToEqualRecords) {
    // CompiledPrintableSource goes through this printer only. PrintAction and PrintTrigger have no
    // rule for some of its lines, such as GiveItem and HasItem, and would drop their arguments.
    for (const char* source : {PrintableSource, CompiledPrintableSource}) {
        compiler_->CompileText(source);
        ASSERT_EQ(compiler_->GetErrorText(), "");
        const Script original = *compiler_->GetScript();

        compiler_->ClearOutput();
        EXPECT_TRUE(compiler_->PrintCompiledScript(original.SaveToText()));
        const std::string printed = compiler_->GetOutputText();
        compiler_->CompileText(printed);
        EXPECT_EQ(compiler_->GetErrorText(), "") << printed;
        EXPECT_TRUE(*compiler_->GetScript() == original) << printed;
    }
}

}  // namespace
}  // namespace wf
