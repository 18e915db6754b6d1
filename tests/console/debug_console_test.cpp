// The debug console through its interpreter: lines queued as typed, run on
// the console's step, printed into the game screen's message area.
#include "console/debug_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/action_fixture.h"
#include "authoring/creature_file_writer.h"
#include "authoring/item_spell_writer.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "resources/resource_factory.h"
#include "resources/variable_table.h"
#include "support/resource_folder_builder.h"
#include "ui/key_tables.h"

namespace wf::test {
using namespace authoring;
namespace {

// Sets up a world with one current area and a console of its own. Tests pass typed lines to Run or
// Texts, which queue them, make one step and answer what that step printed, then look at the world
// directly. The first step also prints the greeting, so most tests begin with an empty Run to get
// it out of the way.
class DebugConsoleTest : public ActionTest {
protected:
    // The area has to exist in slot 0 before the world is told to use that slot as the current
    // one.
    DebugConsoleTest() : area(MakeArea(0, "AR0100")) { GetWorld().SetCurrentArea(0); }

    // Runs the lines as one step of the console; answers the lines it printed.
    std::vector<GameScreen::MessageLine> Run(const std::vector<std::string>& lines) {
        const std::size_t before = Screen().GetMessageLines().size();
        for (const std::string& line : lines) {
            EXPECT_TRUE(console.QueueLine(line));
        }
        // One step runs a limited number of lines. What exceeds the limit stays queued and prints
        // in a later call.
        console.Step();
        std::vector<GameScreen::MessageLine> all = Screen().GetMessageLines();
        // The new lines are those behind the old count: with 5 before and 7 after, the last two
        // are returned. If the message list became shorter, the minimum keeps the start within it
        // and the result is empty.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end()};
    }
    std::vector<std::string> Texts(const std::vector<std::string>& lines) {
        std::vector<std::string> texts;
        for (const GameScreen::MessageLine& line : Run(lines)) {
            texts.push_back(line.text);
        }
        return texts;
    }
    // Reads the table directly and not through the console. The value -999 means that no such
    // variable exists, which keeps it apart from one that was set to 0.
    std::int32_t Global(std::string_view name) {
        VariableEntry* entry = GetWorld().GetGlobalVariables().Find(name);
        return entry != nullptr ? entry->value : -999;
    }

    Area& area;
    // The application belongs to the base class, so it is complete before this console is built on
    // it.
    DebugConsole console{application.App()};
};

TEST_F(DebugConsoleTest, TheFirstStepRunsTheStartTexts) {
    const std::vector<GameScreen::MessageLine> lines = Run({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].label, DebugConsole::PrintLabel);
    EXPECT_NE(lines[0].text.find("ready"), std::string::npos);
    EXPECT_TRUE(console.IsOpen());
    console.Stop();
    EXPECT_FALSE(console.IsOpen());
    EXPECT_NE(Screen().GetMessageLines().back().text.find("closed"), std::string::npos);
}

TEST_F(DebugConsoleTest, CommandTable) {
    Run({});
    (void)Texts({"SetClampedGlobal(1000)"});
    // The value is limited to 255, so 1000 is cut down to it.
    EXPECT_EQ(debugConsoleClampedValue.load(), 255u);
    (void)Texts({"SetClampedGlobal(-1)"});  // as an unsigned word
    // Taken as unsigned, -1 turns into the largest value of the type, so it ends at the upper
    // limit and not at 0.
    EXPECT_EQ(debugConsoleClampedValue.load(), 255u);
    (void)Texts({"SetClampedGlobal(7)"});
    EXPECT_EQ(debugConsoleClampedValue.load(), 7u);

    (void)Texts({"ScreenCommandC(3)", "ScreenCommandA(4)", "ScreenCommandB(5)", "SetScreenValue(6)"});
    // The four commands were given four different numbers, so a command that wrote into a
    // neighbour's field would be seen.
    EXPECT_EQ(Screen().consoleValueC, 3);
    EXPECT_EQ(Screen().consoleValueA, 4);
    EXPECT_EQ(Screen().consoleValueB, 5);
    EXPECT_EQ(Screen().consoleWord, 6);
    (void)Texts({"ScreenCommandCDefault()"});
    EXPECT_EQ(Screen().consoleValueC, 500);

    (void)Texts({"SetSettingOn()"});
    EXPECT_EQ(debugConsoleEnabled.load(), 1);
    (void)Texts({"SetSettingOff()"});
    EXPECT_EQ(debugConsoleEnabled.load(), 0);

    // The clock is read first because the command adds to it; the test makes no assumption about
    // its starting value.
    const std::uint32_t ticks = GetWorld().frameClock.load();
    (void)Texts({"AddToSecondTickCount(30)"});
    EXPECT_EQ(GetWorld().frameClock.load(), ticks + 30);

    EXPECT_EQ(Texts({"Print('hello')"}), (std::vector<std::string>{"hello"}));
    // The message repeats the name as typed. "AR9999xyz" has nine letters, one more than a
    // resource name holds, and must not be cut to eight.
    EXPECT_EQ(Texts({"GoToArea('AR9999xyz')"}),
              (std::vector<std::string>{"No area named \"AR9999xyz\" was found."}));
    EXPECT_EQ(Texts({"GoToArea('../etc')"}),
              (std::vector<std::string>{"No area named \"../etc\" was found."}));
}

TEST_F(DebugConsoleTest, VariablesByScope) {
    Run({});
    // The creature stands in the area from the start, but the pointer is not on it until later, so
    // the LOCALS case in the table still finds nobody.
    auto* creature = Place<Creature>(&area);
    ASSERT_NE(creature, nullptr);
    struct Case {
        std::string line;
        std::string printed;
    };
    const Case cases[] = {
        // Names and scopes are taken in upper case.
        {"SetVariable('gold', 'global', 5) GetVariable('Gold', 'Global')",
         "Variable GOLD of GLOBAL (global) = 5"},
        {"GetVariable('missing', 'global')", "Variable MISSING of GLOBAL (global) is not set"},
        {"SetVariable('door', 'ar0100', 3) GetVariable('DOOR', 'AR0100')",
         "Variable DOOR of AR0100 (area) = 3"},
        // An area that is not loaded gives no table: the line stays as it began.
        {"SetVariable('door', 'AR0200', 3) GetVariable('door', 'AR0200')", "Variable DOOR of AR0200"},
        // Nothing under the pointer: no locals.
        {"SetVariable('mood', 'locals', 9) GetVariable('mood', 'locals')", "Variable MOOD of LOCALS"},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(Texts({one.line}), (std::vector<std::string>{one.printed})) << one.line;
    }
    // The variable was typed as 'gold' and is found as GOLD. This shows that the upper case is
    // used for storing and not just for printing.
    EXPECT_EQ(Global("GOLD"), 5);
    ASSERT_NE(area.GetScriptVariables().Find("DOOR"), nullptr);
    EXPECT_EQ(area.GetScriptVariables().Find("DOOR")->value, 3);

    // Puts the creature under the pointer. The same command that found no table a moment ago now
    // reaches this creature's variables.
    area.hoverObjectId.store(creature->id);
    EXPECT_EQ(Texts({"SetVariable('mood', 'locals', 9) GetVariable('mood', 'LOCALS')"}),
              (std::vector<std::string>{"Variable MOOD of LOCALS (pointed creature) = 9"}));
    ASSERT_NE(creature->GetLocalVariables().Find("MOOD"), nullptr);
    EXPECT_EQ(creature->GetLocalVariables().Find("MOOD")->value, 9);
}

TEST_F(DebugConsoleTest, AScriptErrorPrintsItsTracebackAndTheGameGoesOn) {
    Run({});
    const std::vector<GameScreen::MessageLine> lines =
        Run({"function Inner()\n  error('boom')\nend\nfunction Outer()\n  Inner()\nend\nOuter()",
             "Print('after')"});
    std::vector<std::string> shown;
    for (const GameScreen::MessageLine& line : lines) {
        shown.push_back(std::string(line.label) + "|" + line.text);
    }
    // The entries 0 to 4 and the last one are read below, so the length is asserted first.
    ASSERT_GE(shown.size(), 6u);
    EXPECT_EQ(shown[0].rfind("Script error|Error: console:2: boom", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1], "Traceback|Stack traceback:");
    EXPECT_EQ(shown[2], "  at|function error [[C]]");
    EXPECT_EQ(shown[3], "Traceback|Called from:");
    EXPECT_EQ(shown[4], "  at|function Inner at line 2 [console]");
    // The second text was queued before the error happened and still runs in the same step.
    EXPECT_EQ(shown.back(), "Console|after");
}

TEST_F(DebugConsoleTest, ARunawayRecursionShowsItsFirstAndLastFrames) {
    Run({});
    // The addition after the call matters. With a plain "return Deep(n - 1)" Lua would make a tail
    // call and drop the caller's frame, and there would be no deep stack to shorten. Here all
    // calls from n = 100 down to 0 are still open when the error is raised.
    const std::vector<GameScreen::MessageLine> lines =
        Run({"function Deep(n) if n == 0 then error('bottom') end return 1 + Deep(n - 1) end Deep(100)"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].label, DebugConsole::ErrorLabel);
    std::size_t frames = 0;
    bool leftOut = false;
    for (const GameScreen::MessageLine& line : lines) {
        frames += line.label == DebugConsole::TracebackFrameLabel ? 1 : 0;
        leftOut = leftOut || line.text.find("calls left out") != std::string::npos;
    }
    // The stack is far deeper than the two limits together, so exactly the first and the last
    // group are shown, with a line about the left-out calls.
    EXPECT_EQ(frames, static_cast<std::size_t>(DebugConsole::TracebackFirstFrames +
                                               DebugConsole::TracebackLastFrames));
    EXPECT_TRUE(leftOut);
}

TEST_F(DebugConsoleTest, TheStopTextMayNotChangeTheWorld) {
    // Replaces print with a function that would switch the setting on, so anything the stop text
    // prints through it tries to change the world.
    Run({"print = function() SetSettingOn() end"});
    // Cleared after the line has run, so the check below sees nothing but the effect of Stop.
    debugConsoleEnabled.store(0);
    console.Stop();
    EXPECT_EQ(debugConsoleEnabled.load(), 0);
    // After the stop nothing runs.
    EXPECT_TRUE(console.QueueLine("SetSettingOn()"));
    console.Step();
    EXPECT_EQ(debugConsoleEnabled.load(), 0);
}

TEST_F(DebugConsoleTest, AFewLinesRunEachStep) {
    Run({});
    // Two lines more than one step may run: the next step prints MaxLinesPerStep of them and the
    // one after it the remaining two.
    for (std::size_t index = 0; index < DebugConsole::MaxLinesPerStep + 2; ++index) {
        EXPECT_TRUE(console.QueueLine("Print('x')"));
    }
    EXPECT_EQ(Run({}).size(), DebugConsole::MaxLinesPerStep);
    EXPECT_EQ(Run({}).size(), 2u);
}

TEST_F(DebugConsoleTest, WrongArgumentsAreScriptErrors) {
    Run({});
    // Covers a wrong type, a missing argument and one too many. AR0100 without quotes is a Lua
    // variable that was never set, so GoToArea receives nil.
    for (const char* line :
         {"SetClampedGlobal('x')", "SetClampedGlobal()", "GoToArea(AR0100)", "Print(1, 2)"}) {
        const std::vector<GameScreen::MessageLine> lines = Run({line});
        ASSERT_FALSE(lines.empty()) << line;
        EXPECT_EQ(lines[0].label, DebugConsole::ErrorLabel) << line;
    }
}

TEST_F(DebugConsoleTest, TheSandboxHoldsThroughTheConsole) {
    Run({});
    // Besides files and system calls, the lines try an endless loop, a string of 1 << 30 bytes,
    // which is one gigabyte, and compiled code. The text '\27Lua' is how a compiled Lua chunk
    // begins, and string.dump produces such a chunk from a function.
    for (const char* line :
         {"io.open('/etc/passwd')", "os.execute('true')", "require('x')", "dofile('/etc/passwd')",
          "while true do end", "local s = string.rep('x', 1 << 30)", "assert(load('\\27Lua'))()",
          "assert(load(string.dump(function() end)))()"}) {
        // The harmless Print is queued together with the refused line. Its output must come last,
        // which proves that the console still works after the error.
        const std::vector<GameScreen::MessageLine> lines = Run({line, "Print('on')"});
        ASSERT_FALSE(lines.empty()) << line;
        EXPECT_EQ(lines.front().label, DebugConsole::ErrorLabel) << line;
        EXPECT_EQ(lines.back().text, "on") << line;
    }
}

TEST_F(DebugConsoleTest, InASessionOnlyTheHostChangesTheWorld) {
    Run({});
    // These two flags together make the game a client in a session; the test turns isHost on later
    // and leaves the first flag set.
    application.App().isMultiplayer.store(1);
    application.App().isHost.store(0);
    const std::vector<std::string> refused = Texts({"SetVariable('gold', 'global', 5)"});
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("only the host"), std::string::npos);
    EXPECT_EQ(Global("GOLD"), -999);
    // Reading stays open to a client.
    EXPECT_EQ(Texts({"GetVariable('gold', 'global')"}),
              (std::vector<std::string>{"Variable GOLD of GLOBAL (global) is not set"}));

    application.App().isHost.store(1);
    // A successful SetVariable prints nothing, so an empty answer means that it was accepted.
    EXPECT_TRUE(Texts({"SetVariable('gold', 'global', 5)"}).empty());
    EXPECT_EQ(Global("GOLD"), 5);
    application.App().isMultiplayer.store(0);
}

TEST_F(DebugConsoleTest, TheQueueIsBounded) {
    // No step runs while the queue fills, so every line stays in it and the next one after
    // MaxQueuedLines is refused.
    for (std::size_t index = 0; index < DebugConsole::MaxQueuedLines; ++index) {
        EXPECT_TRUE(console.QueueLine("Print('x')"));
    }
    EXPECT_FALSE(console.QueueLine("Print('one too many')"));
    EXPECT_FALSE(console.QueueLine(std::string(DebugConsole::MaxLineLength + 1, ' ')));
    // A step takes lines out of the queue, which makes room for new ones.
    console.Step();
    EXPECT_TRUE(console.QueueLine("Print('room again')"));
}

TEST_F(DebugConsoleTest, CheckAllDialoguesNeedsACreatureUnderThePointer) {
    Run({});
    EXPECT_EQ(Texts({"CheckAllDialogues()"}),
              (std::vector<std::string>{"CheckAllDialogues needs a creature under the pointer."}));
}

// The world-changing commands with resources to make things from.
class DebugConsoleWorldTest : public DebugConsoleTest {
protected:
    // The manager is installed and made active before anything is loaded. The files are written
    // after their folder was added, so the index is refreshed once they all exist. The closing Run
    // takes the greeting off, so tests see just their own output.
    DebugConsoleWorldTest() {
        Application& app = application.App();
        ResourceFactory::Install(app.resourceManager);
        SetActiveResourceManager(&app.resourceManager);
        app.resourceManager.AddFolder(folder.Path(), 0);
        CreatureAnimationRow walker;
        walker.imageSet = "NOIMAGES";
        folder.Write(CreatureAnimationTableName, ResourceType::TextTable,
                     WriteCreatureAnimationTable({walker}));
        CreatureFileSpec wolf;
        wolf.scriptName = "WOLF1";
        folder.Write("WOLF", ResourceType::Cre, WriteCreatureFile(wolf));
        CreatureFileSpec ghost;
        ghost.scriptName = "GHOST1";
        // The table written above has a single row, so 99 points to no animation.
        ghost.animationId = 99;  // no such animation
        folder.Write("NOANIM", ResourceType::Cre, WriteCreatureFile(ghost));
        folder.Write("RING", ResourceType::Itm, BuildItem(ItemValues{}));
        app.resourceManager.GetIndex().Refresh();
        Run({});
    }
    // Pending deletes are carried out while the resource manager is still the active one, and the
    // pointer is cleared after that. The derived destructor runs before the fixture's members and
    // the base are torn down.
    ~DebugConsoleWorldTest() override {
        GetWorld().FlushDeletes();
        SetActiveResourceManager(nullptr);
    }
    // Finds an object by the script name in its file and not by the file's name: WOLF is found as
    // WOLF1. NoObjectId means that the area knows no such object.
    std::int32_t NamedId(const char* scriptName) {
        const VariableEntry* entry = area.GetObjectNames().Find(scriptName);
        return entry != nullptr ? entry->value : NoObjectId;
    }

    ResourceFolderBuilder folder;
};

TEST_F(DebugConsoleWorldTest, CreateCreaturePlacesItAtTheViewCentre) {
    EXPECT_TRUE(Texts({"CreateCreature('wolf')"}).empty());
    // The command itself reports no id, so the new creature is found through the area's table of
    // names.
    const std::int32_t made = NamedId("WOLF1");
    ASSERT_NE(made, NoObjectId);
    ObjectReadAccess access(&GetWorld().objectTable, made);
    ASSERT_TRUE(access.Ok());
    EXPECT_EQ(access.Object()->area, &area);

    EXPECT_EQ(Texts({"CreateCreature('NOSUCH')"}),
              (std::vector<std::string>{"No creature named \"NOSUCH\" was found."}));
    EXPECT_EQ(Texts({"CreateCreature('../WOLF')"}),
              (std::vector<std::string>{"No creature named \"../WOLF\" was found."}));
    // A creature without an animation object does not stay in the world.
    EXPECT_TRUE(Texts({"CreateCreature('NOANIM')"}).empty());
    // The file was found, so no message was printed, but the name must not be left behind in the
    // area.
    EXPECT_EQ(NamedId("GHOST1"), NoObjectId);
}

TEST_F(DebugConsoleWorldTest, GiveItemToPartyFillsTheFirstFreeGeneralSlot) {
    auto* member = Place<Creature>(&area);
    // The party is set up by hand: one member, listed first, so the item can go to nobody else.
    GetWorld().partyOrder[0] = member->id;
    GetWorld().partySize = 1;
    EXPECT_TRUE(Texts({"GiveItemToParty('RING', 3, 0, 0)"}).empty());
    const ItemInstance* given = member->GetItem(FirstGeneralSlot);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->resourceName.ToString(), "RING");
    EXPECT_EQ(Texts({"GiveItemToParty('NORING', 1, 0, 0)"}),
              (std::vector<std::string>{"No item named \"NORING\" was found."}));
    // Still empty, because the unknown item gave nothing and the first command filled just one
    // slot.
    EXPECT_EQ(member->GetItem(FirstGeneralSlot + 1), nullptr);
    // Wrong argument kinds are script errors.
    const std::vector<std::string> refused = Texts({"GiveItemToParty('RING', 'many', 0, 0)"});
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused[0].rfind("Error", 0), 0u) << refused[0];
}

}  // namespace
}  // namespace wf::test

namespace wf::test {
namespace {

// Typing on the game screen's console line, with the process's console.
class ConsoleLineTest : public ActionTest {
protected:
    // The setting is turned on first, since the key opens no line while it is off.
    ConsoleLineTest() {
        debugConsoleEnabled.store(1);
        StartDebugConsole();
    }
    // The console and the setting belong to the whole process, so both are put back for the tests
    // that follow.
    ~ConsoleLineTest() override {
        StopDebugConsole();
        debugConsoleEnabled.store(0);
    }
    void Press(std::int32_t key) {
        Screen().OnKey(key, true);
        Screen().OnKey(key, false);
    }
    // Letters, digits and the two brackets, as a US keyboard types them.
    void Type(std::string_view text) {
        for (const char c : text) {
            const bool shifted = (c >= 'A' && c <= 'Z') || c == '(' || c == ')';
            // Key codes for letters are those of the capitals, and Shift makes the difference. 'e'
            // becomes the key 'E' without Shift, 'S' is sent as it is with Shift held, and '(' is
            // the 9 key with Shift.
            const std::int32_t key = c == '('                 ? '9'
                                     : c == ')'               ? '0'
                                     : (c >= 'a' && c <= 'z') ? c - 'a' + 'A'
                                                              : c;
            if (shifted) {
                Screen().OnKey(VirtualKey::Shift, true);
            }
            Press(key);
            if (shifted) {
                Screen().OnKey(VirtualKey::Shift, false);
            }
        }
    }
};

TEST_F(ConsoleLineTest, ATypedLineRunsOnTheConsolesStep) {
    Press(GameScreen::ConsoleLineKey);
    ASSERT_TRUE(Screen().IsConsoleLineOpen());
    Type("SetSettingOff()");
    EXPECT_EQ(Screen().GetConsoleLine(), "SetSettingOff()");
    // While the line is open, its echo is the last message and ends in an underscore. Enter takes
    // the underscore away and leaves the rest.
    EXPECT_EQ(Screen().GetMessageLines().back().text, "> SetSettingOff()_");
    Press(VirtualKey::Enter);
    EXPECT_FALSE(Screen().IsConsoleLineOpen());
    EXPECT_EQ(Screen().GetMessageLines().back().text, "> SetSettingOff()");
    EXPECT_EQ(debugConsoleEnabled.load(), 1);  // not before the tick thread's step
    // Enter did no more than queue the line; this step is what runs it.
    StepDebugConsole();
    EXPECT_EQ(debugConsoleEnabled.load(), 0);
    // With the setting off the key opens nothing.
    Press(GameScreen::ConsoleLineKey);
    EXPECT_FALSE(Screen().IsConsoleLineOpen());
}

TEST_F(ConsoleLineTest, EscapeDropsTheLineAndBackspaceMends) {
    Press(GameScreen::ConsoleLineKey);
    Type("SetSettingOffx");
    Press(VirtualKey::Backspace);
    EXPECT_EQ(Screen().GetConsoleLine(), "SetSettingOff");
    // The count includes the echo of the open line, so it must be one lower after Escape.
    const std::size_t lines = Screen().GetMessageLineCount();
    Press(VirtualKey::Escape);
    EXPECT_FALSE(Screen().IsConsoleLineOpen());
    EXPECT_EQ(Screen().GetMessageLineCount(), lines - 1);  // the echo went
    // The step shows that the dropped line was never queued: the setting stays on.
    StepDebugConsole();
    EXPECT_EQ(debugConsoleEnabled.load(), 1);
}

}  // namespace
}  // namespace wf::test
