// The seeds of the console fuzz target: lines as a player types them, one
// seed a short session of the console, each line its own input line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_seeds.h"

namespace wf::test {
namespace {

// Ends every line with a newline, the last one too: "a" and "b" become the four bytes a, newline,
// b, newline. The result has no terminating zero, and an empty list gives no bytes at all.
std::vector<std::uint8_t> Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return {text.begin(), text.end()};
}

// Lines of one seed share a session, so their order counts: in commands.bin DOORS_OPEN is set
// before it is read.
TEST(ConsoleFuzzSeeds, TheSeedsAreTypedConsoleLines) {
    // Each entry pairs a file name with its bytes. The seeds are grouped by the answer they call
    // for: commands that run, names that are not found, wrong arguments, errors raised in the
    // script, and limits. The last group starts with an endless loop, so its later lines are
    // reached only when the console breaks that loop off.
    CheckFuzzSeeds(
        WF_FUZZ_CORPUS_FOLDER, "console",
        {{"commands.bin",
          Lines({"Help()", "SetClampedGlobal(1000)", "ScreenCommandC(3)", "SetScreenValue(6)",
                 "SetVariable('DOORS_OPEN', 'GLOBAL', 4)", "GetVariable('DOORS_OPEN', 'GLOBAL')",
                 "SetVariable('seen', 'LOCALS', 1)", "RevealArea()", "AddToSecondTickCount(30)",
                 "OrderSelectionAtPointer()"})},
         {"not_found.bin",
          Lines({"GoToArea('AR9999')", "CreateCreature('../X')", "GiveItemToParty('NOSUCH', 1, 2, 3)",
                 "OpenStore('STORE01')", "PlaySound('NOSOUND', 80, 0)", "AddSpell('SPWI999')",
                 "CreateVisualEffect('NOVEF')", "CreatePresetCreatureA()", "GivePresetItemsB()"})},
         {"wrong_arguments.bin",
          Lines({"SetClampedGlobal('seven')", "GoToArea()", "SetVariable('A', 'GLOBAL')",
                 "StartWeather(1, 2)", "GiveItemToParty(1, 'x', 2, 3)"})},
         {"script_errors.bin",
          Lines({"local function deeper(n) if n == 0 then error('bottom') end return deeper(n - 1) end deeper(30)",
                 "setmetatable({}, {__index = function() return nil + 1 end}).x = 1",
                 "print(tostring(nil) .. {})", "for i = 1, 3 do print(i) end", "return ("})},
         {"limits.bin",
          Lines({"while true do end", "local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1000) end",
                 "print(string.rep('y', 100))", "load('return 1')()", "io.open('/etc/passwd')",
                 "require('os')"})}});
}

}  // namespace
}  // namespace wf::test
