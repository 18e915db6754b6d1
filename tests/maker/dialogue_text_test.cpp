/*
 * Runs small dialogue sources through SplitSourceText and ParseDialogueText, then checks the
 * records, script texts and errors that come out. The first test follows one sound dialogue into
 * its states, transitions, conditions, actions and journal text. The second feeds in short broken
 * sources and looks for the message each must give. Both steps of a parse write to the same
 * MakerReport, so a mistake may be noticed by either of them.
 */
#include "dialogue_text.h"

#include <gtest/gtest.h>

namespace wf::maker {
namespace {

constexpr const char* Talk = R"(# a comment
opening welcome
  if Global("Q","GLOBAL",0)
  say "Hello."
  reply "Work?"
    goto job
  reply "Bye."
    end
opening plain
  say "Hm?"
  continue
    end
state job
  say "Rats."
  reply "Yes."
    if PartyGoldGT(9)
    do SetGlobal("Q","GLOBAL",1)
    do GivePartyGold(5)
    journal "We took the job."
    end
)";

TEST(DialogueText, StatesRepliesAndTheirScriptLinesBecomeRecords) {
    MakerReport report;
    SampleTexts texts;
    DialogueSource dialogue;
    const SourceFile source = SplitSourceText("dialogues/TALK.dialogue", Talk, report);
    ASSERT_TRUE(ParseDialogueText(source, "TALK", texts, dialogue, report)) << report.ErrorText();

    ASSERT_EQ(dialogue.states.size(), 3u);
    ASSERT_EQ(dialogue.transitions.size(), 4u);
    EXPECT_EQ(texts.Text(static_cast<StringId>(dialogue.states[0].textRef)), "Hello.");
    // The opening with a condition comes first; the one without has none
    // (it is tried last); the plain state never opens.
    EXPECT_EQ(dialogue.states[0].triggerIndex, 0u);
    EXPECT_EQ(dialogue.states[1].triggerIndex, NoDialogueIndex);
    EXPECT_EQ(dialogue.states[2].triggerIndex, 1u);
    EXPECT_EQ(dialogue.stateTriggers[0], "Global(\"Q\",\"GLOBAL\",0)\n");
    EXPECT_EQ(dialogue.stateTriggers[1], std::string(NeverOpensCondition) + "\n");

    // The transitions of all states lie in one list in source order: "Work?" is 0, "Bye." 1, the
    // "continue" 2 and "Yes." 3. The next state, 2, is the place of "job" among the states.
    const DialogueTransitionRecord& work = dialogue.transitions[0];
    EXPECT_EQ(work.flags, DialogueTransitionFlag::HasReplyText);
    EXPECT_EQ(std::string(work.nextDialogue, 4), "TALK");
    EXPECT_EQ(work.nextState, 2u);
    EXPECT_EQ(dialogue.transitions[1].flags,
              DialogueTransitionFlag::HasReplyText | DialogueTransitionFlag::EndsDialogue);
    // A "continue" has no words for the player, so the reply text flag must be missing here.
    EXPECT_EQ(dialogue.transitions[2].flags, DialogueTransitionFlag::EndsDialogue);

    const DialogueTransitionRecord& yes = dialogue.transitions[3];
    EXPECT_EQ(yes.flags, DialogueTransitionFlag::HasReplyText | DialogueTransitionFlag::HasTrigger |
                             DialogueTransitionFlag::HasActions | DialogueTransitionFlag::HasLogEntry |
                             DialogueTransitionFlag::EndsDialogue);
    // The two "do" lines share one action text, each ended by a newline, while actionLines below
    // keeps an entry for each.
    EXPECT_EQ(dialogue.actions[yes.actionIndex], "SetGlobal(\"Q\",\"GLOBAL\",1)\nGivePartyGold(5)\n");
    EXPECT_EQ(texts.Text(static_cast<StringId>(yes.logTextRef)), "We took the job.");
    // Every script line keeps its source line for the compiler's check.
    ASSERT_EQ(dialogue.actionLines.size(), 2u);
    EXPECT_EQ(dialogue.actionLines[0].line, 17);
}

TEST(DialogueText, MistakesAreNamedWithTheirLine) {
    struct Case {
        const char* text;
        // 0 marks a mistake of the file as a whole, whose message names no line.
        int line;
        const char* words;
    };
    const Case cases[] = {
        {"opening a\n say \"x\"\n reply \"y\"\n  goto nowhere\n", 4, "nowhere"},
        {"opening a\n say \"x\"\n reply \"y\"\n", 3, "neither ends"},
        {"opening a\n say \"x\"\n say \"again\"\n", 3, "once a state"},
        {"opening a\n say \"x\"\nstate b\n if True()\n say \"y\"\n", 4, "only \"goto\""},
        {"opening a\n say \"x\"\n reply \"y\"\n  end\n  goto a\n", 5, "leads on once"},
        {"opening a\n say \"x\"\nopening a\n say \"y\"\n", 3, "given twice"},
        {"say \"x\"\n", 1, "before the first state"},
        {"opening a\n say \"x\n", 2, "not closed"},
        {"state a\n say \"x\"\n", 0, "no state is an \"opening\""},
        {"opening a\n shout \"x\"\n", 2, "unknown word"},
    };
    for (const Case& c : cases) {
        MakerReport report;
        SampleTexts texts;
        DialogueSource dialogue;
        const SourceFile source = SplitSourceText("dialogues/D.dialogue", c.text, report);
        // A case counts as refused if the parse returns false or the report holds an error.
        EXPECT_FALSE(ParseDialogueText(source, "D", texts, dialogue, report) && !report.HasErrors())
            << c.text;
        const std::string expected =
            c.line > 0 ? "dialogues/D.dialogue:" + std::to_string(c.line) + ": " : "dialogues/D.dialogue: ";
        bool found = false;
        for (const std::string& error : report.Errors()) {
            // Searching backwards from position 0 matches only at the very start, so place and
            // words must belong to the same message.
            found = found || (error.rfind(expected, 0) == 0 && error.find(c.words) != std::string::npos);
        }
        EXPECT_TRUE(found) << c.text << "\n" << report.ErrorText();
    }
}

}  // namespace
}  // namespace wf::maker
