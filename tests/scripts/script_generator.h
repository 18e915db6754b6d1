/*
 * Builds random Script values from a 32-bit seed. MakeScript composes blocks from MakeTrigger and
 * MakeAction, both of which draw their objects from MakeObject. All of them get their values from
 * one engine, so a result depends on the seed and on every earlier call; adding or moving a draw
 * changes whatever is generated after it.
 */
#pragma once
// Generated scripts for the round-trip tests: every stored field filled from
// a seeded random source, with the values the compiled format keeps (object
// ids -1, action flags 0, response indices -1).
#include <cstdint>
#include <random>
#include <string>

#include "scripts/script.h"

namespace wf::test {

class ScriptGenerator {
public:
    explicit ScriptGenerator(std::uint32_t seed) : random_(seed) {}

    Script MakeScript(int maxBlocks) {
        Script script;
        // maxBlocks is inclusive, and 0 gives an empty script. It must not be -1, since Below
        // would then divide by zero.
        const int blocks = Below(maxBlocks + 1);
        for (int b = 0; b < blocks; ++b) {
            TriggerList triggers;
            // The count is drawn once, in the initialiser, and gives 0 to 3 triggers; a draw in
            // the loop condition would be repeated on each pass.
            for (int t = Below(4); t > 0; --t) {
                triggers.AddCopy(MakeTrigger());
            }
            ResponseSet responses;
            for (int r = Below(4); r > 0; --r) {
                ScriptResponse response;
                response.weight = static_cast<std::int16_t>(Number());
                for (int a = Below(4); a > 0; --a) {
                    response.AddAction(MakeAction());
                }
                responses.AddCopy(response);
            }
            script.AddBlock(triggers, responses);
        }
        return script;
    }

    ObjectSpecifier MakeObject() {
        ObjectSpecifier s;
        for (std::uint8_t* code : {&s.allegiance, &s.general, &s.race, &s.classCode, &s.subtypeCode,
                                   &s.categoryCode, &s.alignment}) {
            *code = static_cast<std::uint8_t>(random_());
        }
        for (std::uint8_t& code : s.identifiers) {
            // About a third of the identifiers are forced to 0, which a plain random byte would
            // hit once in 256 draws.
            code = static_cast<std::uint8_t>(Below(3) == 0 ? 0 : random_());
        }
        s.name = Text();
        return s;
    }

    ScriptTrigger MakeTrigger() {
        ScriptTrigger t(static_cast<std::int16_t>(Number()), Number());
        t.object = MakeObject();
        t.flags = static_cast<std::uint32_t>(Number());
        t.param2 = Number();
        t.param3 = Number();
        t.firstString = Text();
        t.secondString = Text();
        return t;
    }

    ScriptAction MakeAction() {
        ScriptAction a;
        a.opcode = static_cast<std::int16_t>(Number());
        a.performer = MakeObject();
        a.firstObject = MakeObject();
        a.secondObject = MakeObject();
        a.firstInt = Number();
        a.secondInt = Number();
        a.thirdInt = Number();
        a.point = {Number(), Number()};
        a.firstString = Text();
        a.secondString = Text();
        return a;
    }

private:
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

    // Extremes are as likely as 0 or a small value. Case 1 reaches -39999, below the 16-bit range,
    // so a cast to int16_t turns it into 25537.
    std::int32_t Number() {
        switch (Below(4)) {
            case 0:
                return 0;
            case 1:
                return -Below(40000);
            case 2:
                return static_cast<std::int32_t>(random_());
            default:
                return Below(2) == 0 ? INT32_MIN : INT32_MAX;
        }
    }

    // Names and strings hold neither a quotation mark nor a newline.
    std::string Text() {
        // The tail yields pieces such as SC, OB and TR, which look like the format's markers.
        static constexpr char Alphabet[] = "abcXYZ 019_#()[],.*-!/'\tSCOBTRACRE";
        std::string text;
        for (int n = Below(10); n > 0; --n) {
            text.push_back(Alphabet[Below(sizeof(Alphabet) - 1)]);
        }
        return text;
    }

    std::mt19937 random_;
};

}  // namespace wf::test
