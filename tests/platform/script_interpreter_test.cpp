/*
 * Drives a Lua interpreter through its C++ wrapper with short chunks and compares what RunText
 * answers with what the installed routines recorded. A failing chunk shows up twice: RunText
 * answers false, and the error routine runs while the failing stack can still be walked. The
 * fixture gathers errors, stack frames, prints and command calls in separate lists that tests
 * clear between chunks where needed. After many failures a harmless print is run to prove that the
 * interpreter is still usable.
 */
#include "platform/script_interpreter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace wf::platform {
namespace {

// An open interpreter whose errors and prints are recorded, with the frames
// the error routine saw.
class InterpreterTest : public ::testing::Test {
protected:
    // Routines and the command are installed before Open, so neither needs an open interpreter.
    InterpreterTest() {
        interpreter.InstallRoutine(ScriptRoutine::Error, [this](std::string_view) {
            // The text passed to the routine is ignored; the error value is read as argument 1 and
            // turned into text, which also has to work when the value is a table.
            errors.push_back(interpreter.ToText(interpreter.GetArgument(1)));
            // Level 1 is the function that raised the error, and the walk goes outward until no
            // function is left. For a syntax error nothing is running, so no frame is recorded.
            for (int level = 1; interpreter.GetStackFunction(level); ++level) {
                const ScriptFrame frame{level};
                std::string name;
                const std::string kind = interpreter.GetObjectName(frame, name);
                std::string source;
                int lineDefined = 0;
                interpreter.GetFunctionInfo(frame, source, lineDefined);
                // One frame becomes kind, name, source, line of definition and current line, for
                // example "global:Inner:console:1:2".
                frames.push_back(kind + ":" + name + ":" + source + ":" + std::to_string(lineDefined) + ":" +
                                 std::to_string(interpreter.GetCurrentLine(frame)));
            }
        });
        interpreter.InstallRoutine(ScriptRoutine::Output,
                                   [this](std::string_view text) { printed.emplace_back(text); });
        interpreter.AddCommand(
            "Take", {ScriptArgumentKind::Text, ScriptArgumentKind::Integer},
            [this](const std::vector<ScriptArgument>& arguments) {
                // Both arguments can be indexed unchecked, because a call with another count or
                // other kinds fails before it gets here.
                taken.push_back(arguments[0].text + "=" + std::to_string(arguments[1].integer));
            });
        EXPECT_TRUE(interpreter.Open());
    }

    // Drops the prints recorded so far, so a test has to check its own output before calling this.
    bool Still() {
        printed.clear();
        return interpreter.RunText("print('still here')") &&
               printed == std::vector<std::string>{"still here"};
    }

    ScriptInterpreter interpreter;
    std::vector<std::string> errors;
    std::vector<std::string> frames;
    std::vector<std::string> printed;
    std::vector<std::string> taken;
};

TEST_F(InterpreterTest, PrintJoinsItsValuesWithTabs) {
    EXPECT_TRUE(interpreter.RunText("print('a', 2, nil, true)"));
    EXPECT_EQ(printed, (std::vector<std::string>{"a\t2\tnil\ttrue"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(InterpreterTest, CommandsTakeExactlyTheirKinds) {
    struct Case {
        const char* line;
        bool ok;
    };
    // The float 4.0 has a whole value and arrives as 4, while 4.5 is an error. Nothing is
    // converted between text and number: neither '3' for an integer nor 5 for a text is taken.
    const Case cases[] = {
        {"Take('x', 3)", true},    {"Take('y', 4.0)", true}, {"Take('z', 4.5)", false},
        {"Take(5, 3)", false},     {"Take('x')", false},     {"Take('x', 1, 2)", false},
        {"Take('x', '3')", false}, {"Take(nil, 3)", false},
    };
    for (const Case& one : cases) {
        errors.clear();
        EXPECT_EQ(interpreter.RunText(one.line), one.ok) << one.line;
        EXPECT_EQ(errors.size(), one.ok ? 0u : 1u) << one.line;
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"x=3", "y=4"}));
}

TEST_F(InterpreterTest, WhatReachesTheSystemIsNotThere) {
    // The last line covers string.dump, which would otherwise turn a function into binary code for
    // load to take back.
    const char* lines[] = {
        "io.open('/etc/passwd')",  "os.execute('true')",
        "require('socket')",       "dofile('/etc/passwd')",
        "loadfile('/etc/passwd')", "package.loadlib('x', 'y')",
        "debug.getinfo(1)",        "assert(load(string.dump(function() end)))",
    };
    for (const char* line : lines) {
        errors.clear();
        EXPECT_FALSE(interpreter.RunText(line)) << line;
        EXPECT_EQ(errors.size(), 1u) << line;
        EXPECT_TRUE(Still()) << line;
    }
}

TEST_F(InterpreterTest, TheStringsMetatableIsOutOfReach) {
    // getmetatable('') answers the text 'locked' instead of the table, so assigning a field to it
    // raises an error. Method calls such as ('x'):rep(2) still work, since Lua itself looks them
    // up in the real metatable.
    EXPECT_FALSE(interpreter.RunText("getmetatable('').__tostring = function() error('x') end"));
    EXPECT_TRUE(
        interpreter.RunText("assert(getmetatable('') == 'locked') print(('%d'):format(3), ('x'):rep(2))"));
    EXPECT_EQ(printed, (std::vector<std::string>{"3\txx"}));
    // An error object with a failing metamethod is shown by its type.
    errors.clear();
    EXPECT_FALSE(interpreter.RunText("error(setmetatable({}, {__tostring = function() error('y') end}))"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "(a table value)");
    EXPECT_FALSE(interpreter.RunText("print('x'"));  // reported outside any call
    EXPECT_TRUE(Still());
}

TEST_F(InterpreterTest, ACommandsExceptionIsAScriptError) {
    // This command is added while the interpreter is already open, and it is callable at once.
    interpreter.AddCommand("Throw", {},
                           [](const std::vector<ScriptArgument>&) { throw std::runtime_error("bad"); });
    EXPECT_FALSE(interpreter.RunText("Throw()"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Throw failed: bad"), std::string::npos) << errors[0];
    EXPECT_TRUE(Still());
}

TEST_F(InterpreterTest, TextLoadStillWorks) {
    EXPECT_TRUE(interpreter.RunText("local f = assert(load('return 6 * 7')) print(f())"));
    EXPECT_EQ(printed, (std::vector<std::string>{"42"}));
}

// The length 6 is passed explicitly because the header ends in a NUL, which a plain literal would
// drop.
TEST_F(InterpreterTest, ACompiledChunkIsRefused) {
    // The header of a compiled chunk: escape, "Lua", version 5.4.
    EXPECT_FALSE(interpreter.RunText(std::string("\x1bLua\x54\x00", 6)));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("binary"), std::string::npos) << errors[0];
    EXPECT_TRUE(Still());
}

TEST_F(InterpreterTest, RunawayChunksEndAsScriptErrors) {
    // The first limit has to end the endless loops and the second, 16 MiB, the growing data; 1 <<
    // 30 bytes would be 1 GiB. Repeating an empty string needs no memory at all, so that call must
    // be refused for its number of copies.
    interpreter.SetLimits(2'000'000, 16u * 1024u * 1024u);
    const char* lines[] = {"while true do end", "local s = string.rep('x', 1 << 30)",
                           "local t = {} for i = 1, 1e9 do t[i] = i end",
                           // A protected call of its own does not catch the stop.
                           "while true do pcall(function() while true do end end) end",
                           // Copies inside one library call are refused before they start.
                           "local s = string.rep('', math.maxinteger)",
                           "local s = string.rep('ab', 1 << 40, ',')"};
    for (const char* line : lines) {
        errors.clear();
        EXPECT_FALSE(interpreter.RunText(line)) << line;
        EXPECT_EQ(errors.size(), 1u) << line;
        // A later chunk runs normally, so a used-up limit does not carry over from one chunk to
        // the next.
        EXPECT_TRUE(Still()) << line;
    }
}

TEST_F(InterpreterTest, ASyntaxErrorReachesTheErrorRoutineWithoutFrames) {
    EXPECT_FALSE(interpreter.RunText("print('x'"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("console"), std::string::npos) << errors[0];
    EXPECT_TRUE(frames.empty());
}

TEST_F(InterpreterTest, TheErrorRoutineWalksTheFailingStack) {
    EXPECT_FALSE(interpreter.RunText(
        "function Inner()\n  error('boom')\nend\nfunction Outer()\n  Inner()\nend\nOuter()"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    // error itself (a C function), Inner, Outer, the chunk.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], "global:error:[C]:-1:-1");
    EXPECT_EQ(frames[1], "global:Inner:console:1:2");
    EXPECT_EQ(frames[2], "global:Outer:console:4:5");
    EXPECT_EQ(frames[3], "::console:0:7");
}

TEST_F(InterpreterTest, AMetamethodIsATagMethod) {
    EXPECT_FALSE(interpreter.RunText(
        "local t = setmetatable({}, {__index = function() error('no field') end})\nlocal v = t.x"));
    ASSERT_GE(frames.size(), 2u);
    // Frame 0 is error itself and frame 1 the __index function, named without its underscores;
    // rfind from position 0 tests for a prefix.
    EXPECT_EQ(frames[1].rfind("tag method:index:", 0), 0u) << frames[1];
}

TEST(ScriptInterpreterLifetime, CommandsOutliveAReopen) {
    ScriptInterpreter interpreter;
    int calls = 0;
    interpreter.AddCommand("Count", {}, [&calls](const std::vector<ScriptArgument>&) { ++calls; });
    // The refused call does not count, so the total is 1 from the first opening plus 2 from the
    // second.
    EXPECT_FALSE(interpreter.RunText("Count()"));  // not open yet
    ASSERT_TRUE(interpreter.Open());
    EXPECT_TRUE(interpreter.RunText("Count()"));
    interpreter.Close();
    ASSERT_TRUE(interpreter.Open());
    EXPECT_TRUE(interpreter.RunText("Count() Count()"));
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace wf::platform
