// A conversation run headless: the start state, the listing of replies, the
// line of a creature without a conversation, the watchdog, taking replies
// and the messages they send, the echo of the chosen reply.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialogue_fixture.h"
#include "messages/text_door_store_messages.h"
#include "scriptable/scriptable_constants.h"
#include "support/fixed_random.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace F = DialogueTransitionFlag;

// The kinds of the sent messages with the one value each test reads.
class SentKinds : public MessageSendObserver {
public:
    // Installs itself on the queue and keeps the observer that was there, which the destructor
    // puts back. Scopes must therefore end in the reverse order of their construction, or an
    // outdated observer is restored.
    explicit SentKinds(MessageQueue& queue) : queue_(queue) { previous_ = queue_.SetSendObserver(this); }
    ~SentKinds() override { queue_.SetSendObserver(previous_); }
    // A copy would restore the previous observer in its own destructor, while the original is
    // still meant to be recording.
    SentKinds(const SentKinds&) = delete;
    SentKinds& operator=(const SentKinds&) = delete;

    // Each message adds its kind, but only two message types add to the other lists. Those lists
    // are therefore shorter than kinds and can't be matched to it by index.
    void OnSend(const GameMessage& message, bool) override {
        kinds.push_back(message.MinorType());
        if (const auto* enter = dynamic_cast<const DialogueEnterStateMessage*>(&message)) {
            enteredStates.push_back(enter->stateIndex);
            enterFlags.push_back(enter->enterFlag);
        } else if (const auto* queued = dynamic_cast<const QueueActionsMessage*>(&message)) {
            queuedCounts.push_back(queued->response.GetActionCount());
        }
    }

    std::vector<std::uint8_t> kinds;
    std::vector<std::int32_t> enteredStates;
    std::vector<std::uint8_t> enterFlags;
    std::vector<std::size_t> queuedCounts;

private:
    MessageQueue& queue_;
    MessageSendObserver* previous_ = nullptr;
};

// One reply line as the tests compare it. The defaulted equality lets whole vectors be checked at
// once, so order, labels and values are all covered by a single expectation.
struct ShownLine {
    std::string label;
    std::string text;
    std::uint32_t value;
    friend bool operator==(const ShownLine&, const ShownLine&) = default;
};

// Lets a failed comparison print the line. The value goes back to signed, so a special value such
// as Dialogue::EndReply shows as the number it was declared with.
std::ostream& operator<<(std::ostream& out, const ShownLine& line) {
    return out << "{" << line.label << ", " << line.text << ", " << static_cast<std::int32_t>(line.value)
               << "}";
}

// Message lines keep their value unsigned, so the signed constant is converted once here for
// comparison with ShownLine::value.
constexpr auto EndValue = static_cast<std::uint32_t>(Dialogue::EndReply);

class ConversationTest : public DialogueTest {
protected:
    // Sets dialogue mode by hand instead of requesting a conversation: the world state, the
    // screen's current dialogue and control on this peer. Tests of a watching peer set
    // dialogueControl back to 0 themselves.
    ConversationTest() {
        GetWorld().worldState.code = WorldStateCode::ExclusiveA;
        Screen().currentDialogue = &dialogue;
        Screen().conversationActive = true;
        Screen().dialogueControl = 1;
    }

    // Enters the state, noting where its lines begin.
    std::int32_t Enter(Dialogue& entered, std::int32_t stateIndex) {
        // Must be read before EnterState, which appends lines. ReplyLines counts from here.
        firstLine = Screen().GetMessageLineCount();
        return entered.EnterState(stateIndex, *speaker, 0);
    }
    // The lines printed after the state's three lines of text.
    std::vector<ShownLine> ReplyLines() {
        // Reads the lines as they are at the time of the call, so a second call after a choice
        // shows what was removed or added. With firstLine at 5, copying starts at index 8; if the
        // state printed nothing after its text, the result is empty.
        std::vector<ShownLine> lines;
        const auto kept = application.App().gameScreen->GetMessageLines();
        for (std::size_t i = firstLine + 3; i < kept.size(); ++i) {
            lines.push_back({kept[i].label, kept[i].text, kept[i].value});
        }
        return lines;
    }

    // Dereferences the state without a check, so call it only after a state has been entered
    // successfully.
    DialogueState& Shown() { return *dialogue.GetState(dialogue.currentState); }

    std::size_t firstLine = 0;
    Dialogue dialogue;
    // Built after the DialogueTest base, so messages sent while the world is set up are not
    // recorded. It is also destroyed before the base, while the queue it restores still exists.
    SentKinds sent{application.App().messageQueue};
};

// Builds one state per pair, each with a single ending transition. A trigger table must have no
// gaps, so missing entries are filled with the false condition first: {3, true}, {1, true} gives
// false, true, false, true. A pair with NoDialogueIndex adds no trigger, and its condition text is
// ignored.
DialogueFileWriter StatesWithConditions(
    std::initializer_list<std::pair<std::uint32_t, std::string_view>> states) {
    DialogueFileWriter builder;
    for (const auto& [triggerIndex, condition] : states) {
        if (triggerIndex != NoDialogueIndex) {
            // The comparison includes equality so that the slot at triggerIndex itself exists
            // before it is overwritten below.
            while (builder.stateTriggers.size() <= triggerIndex) {
                builder.AddStateTrigger(std::string(FalseCondition));
            }
            builder.stateTriggers[triggerIndex] = std::string(condition);
        }
        builder.AddState(GreetingText, triggerIndex, {{.flags = F::EndsDialogue}});
    }
    return builder;
}

// State 0 uses trigger 3, state 1 uses trigger 1 and state 2 has no trigger. Both conditions hold,
// so going by state order would enter state 0; going by trigger index enters state 1.
TEST_F(ConversationTest, StartEntersTheHoldingStateOfTheLowestTriggerIndex) {
    LoadInto(
        dialogue, "DSTART",
        StatesWithConditions({{3, TrueCondition}, {1, TrueCondition}, {NoDialogueIndex, TrueCondition}}));
    EXPECT_EQ(dialogue.Start(*speaker), 1);
    EXPECT_EQ(sent.enteredStates, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(sent.enterFlags, (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(dialogue.startHasSound, 0);
}

TEST_F(ConversationTest, WithoutAStartStateTheSpeakerAnswersAndNoStateIsEntered) {
    LoadInto(dialogue, "DNOSTART", StatesWithConditions({{0, FalseCondition}, {1, FalseCondition}}));
    EXPECT_EQ(dialogue.Start(*speaker), 0);
    // The list holds exactly one message, so this also shows that no enter-state message was sent.
    EXPECT_EQ(sent.kinds, (std::vector<std::uint8_t>{32}));
    EXPECT_EQ(dialogue.startHasSound, 1);
    EXPECT_EQ(dialogue.stateShown, 0);
}

// Each case lists a state's transitions and the reply lines, button reply and button flag expected
// from them. A line's value is the index of its transition, not the number shown: in the third
// case Continue has value 1 because it is the second transition. The label tells the passes apart,
// "1." for a first-pass reply and "1 -" for a numbered one.
TEST_F(ConversationTest, TheRepliesAreListedInTheirPasses) {
    struct Case {
        const char* what;
        std::vector<DlgTransitionValues> transitions;
        std::vector<ShownLine> lines;
        std::int16_t buttonReply;
        std::uint8_t hasButton;
    };
    // The index of the one transition trigger that the loop below adds to each fresh builder.
    // Adding another trigger before it would make this index point at the wrong condition.
    const std::uint32_t never = 0;
    const Case cases[] = {
        {"a continue transition goes on the button", {{}}, {{"", "Continue", 0}}, 0, 1},
        {"an end transition without text", {{.flags = F::EndsDialogue}}, {{"", "End", 0}}, 0, 1},
        {"a continue hides the replies",
         {{.flags = F::HasReplyText, .replyTextRef = FirstReplyText}, {}},
         {{"", "Continue", 1}},
         1,
         1},
        {"a first-pass reply stays beside the continue",
         {{.flags = F::HasReplyText | F::ListedFirst, .replyTextRef = FirstReplyText}, {}},
         {{"1.", "Who are you?", 0}, {"", "Continue", 1}},
         1,
         1},
        {"numbered replies",
         {{.flags = F::HasReplyText, .replyTextRef = FirstReplyText},
          {.flags = F::HasReplyText | F::EndsDialogue, .replyTextRef = SecondReplyText}},
         {{"1 -", "Who are you?", 0}, {"2 -", "Goodbye.", 1}},
         -2,
         0},
        {"nothing to offer ends the conversation",
         {{.flags = F::HasReplyText | F::HasTrigger, .replyTextRef = FirstReplyText, .triggerIndex = never}},
         {{"", "...", EndValue}},
         -2,
         1},
    };
    for (const Case& c : cases) {
        DialogueFileWriter builder;
        builder.AddTransitionTrigger(std::string(FalseCondition));
        builder.AddState(GreetingText, NoDialogueIndex, c.transitions);
        Dialogue listed;
        // The pointer difference is the case's position, so the files are named DLIST0 to DLIST5
        // and no case reuses another's.
        LoadInto(listed, "DLIST" + std::to_string(&c - cases), builder);
        // Reset for each case, because the screen is shared: the fourth case leaves 1 here, which
        // could otherwise be read as the result of the fifth.
        Screen().buttonReplyIndex = -2;
        ASSERT_EQ(Enter(listed, 0), 1) << c.what;
        EXPECT_EQ(ReplyLines(), c.lines) << c.what;
        EXPECT_EQ(Screen().buttonReplyIndex, c.buttonReply) << c.what;
        EXPECT_EQ(listed.GetState(0)->hasButton, c.hasButton) << c.what;
    }
}

TEST_F(ConversationTest, AReplyWhoseConditionFailsIsNotOffered) {
    DialogueFileWriter builder;
    const std::uint32_t never = builder.AddTransitionTrigger(std::string(FalseCondition));
    builder.AddState(
        GreetingText, NoDialogueIndex,
        {{.flags = F::HasReplyText | F::HasTrigger, .replyTextRef = FirstReplyText, .triggerIndex = never},
         {.flags = F::HasReplyText, .replyTextRef = SecondReplyText}});
    LoadInto(dialogue, "DCOND", builder);
    ASSERT_EQ(Enter(dialogue, 0), 1);
    // The refused reply takes no number, so the second transition is shown as "1 -". Its value is
    // still 1, its index in the state, and that is what a choice refers to.
    EXPECT_EQ(Shown().transitions[0]->replyNumber, DialogueTransition::NotOffered);
    EXPECT_EQ(Shown().transitions[1]->replyNumber, 1);
    EXPECT_EQ(ReplyLines(), (std::vector<ShownLine>{{"1 -", "Goodbye.", 1}}));
}

TEST_F(ConversationTest, EnteringAStateOutsideTheTableShowsNothing) {
    LoadInto(dialogue, "DSTART", StatesWithConditions({{0, TrueCondition}}));
    // A value other than 0, so that the check below shows the failed calls reset it. The table has
    // one state, which puts 5 past its end and -1 before its start.
    dialogue.currentState = 3;
    EXPECT_EQ(dialogue.EnterState(5, *speaker, 0), 0);
    EXPECT_EQ(dialogue.EnterState(-1, *speaker, 0), 0);
    EXPECT_EQ(dialogue.currentState, 0);
    EXPECT_EQ(dialogue.stateShown, 0);
}

// Trigger 0 holds and trigger 1 does not, so state 1 drops out. States 0 and 3 share trigger 0 and
// come first in state order, followed by state 2, which has no trigger.
TEST_F(ConversationTest, ChooseStartStateGivesTheCandidatesInTurnFromTheCursor) {
    DialogueFileWriter builder;
    builder.AddStateTrigger(std::string(TrueCondition));
    builder.AddStateTrigger(std::string(FalseCondition));
    builder.AddState(GreetingText, 0);
    builder.AddState(FarewellText, 1);
    builder.AddState(FirstReplyText, NoDialogueIndex);
    builder.AddState(SecondReplyText, 0);
    // The file is only written, not loaded into the dialogue, since ChooseStartState takes the
    // resource name itself.
    WriteDialogue("DLINES", builder);
    const ResourceName name("DLINES");
    // Candidates in trigger order: Greeting, Goodbye, Who are you?
    const struct {
        std::int32_t cursor;
        std::vector<std::uint32_t> random;
        std::string text;
        std::int32_t cursorAfter;
    } cases[] = {
        {7, {}, "Goodbye.", 2},
        {-1, {16384}, "Goodbye.", 2},
        {-1, {0}, "Well met.", 1},
        {2, {}, "Who are you?", 3},
    };
    for (const auto& c : cases) {
        FixedRandom random(c.random);
        // A copy, because ChooseStartState advances the cursor through its reference and the cases
        // are const.
        std::int32_t cursor = c.cursor;
        StringTableEntry entry;
        ASSERT_EQ(dialogue.ChooseStartState(name, *speaker, cursor, entry), 1) << c.cursor;
        EXPECT_EQ(entry.text, c.text) << c.cursor;
        EXPECT_EQ(cursor, c.cursorAfter) << c.cursor;
    }
    // The only state's condition is false, so there is no candidate and the call reports 0.
    Dialogue none;
    std::int32_t cursor = 0;
    StringTableEntry entry;
    WriteDialogue("DSILENT", StatesWithConditions({{0, FalseCondition}}));
    EXPECT_EQ(none.ChooseStartState(ResourceName("DSILENT"), *speaker, cursor, entry), 0);
}

// Pins the exact update on which the conversation ends: the 7th alone, the 77th in a session. The
// loop runs one update fewer and checks after each that nothing has ended yet; the call after it
// is the deciding one.
TEST_F(ConversationTest, TheWatchdogEndsAConversationLeftWithoutAState) {
    const struct {
        bool session;
        int steps;
    } cases[] = {{false, 7}, {true, 77}};
    for (const auto& c : cases) {
        application.App().isMultiplayer = c.session ? 1 : 0;
        // A new dialogue for each case, so that no waiting counted in the first carries over into
        // the second.
        Dialogue waiting;
        Screen().currentDialogue = &waiting;
        Screen().conversationActive = true;
        Screen().dialogueControl = 1;
        const std::int32_t endsBefore = Screen().dialogueEnds;
        for (int step = 1; step < c.steps; ++step) {
            waiting.Update();
            ASSERT_EQ(Screen().dialogueEnds, endsBefore) << "session " << c.session << " step " << step;
        }
        waiting.Update();
        EXPECT_EQ(Screen().dialogueEnds, endsBefore + 1) << "session " << c.session;
        // Restores dialogue mode for the next case, as the fixture's constructor set it.
        GetWorld().worldState.code = WorldStateCode::ExclusiveA;
    }
    application.App().isMultiplayer = 0;
}

TEST_F(ConversationTest, TheWatchdogWaitsWhileThisPeerWatches) {
    Screen().dialogueControl = 0;
    const std::int32_t endsBefore = Screen().dialogueEnds;
    // Twenty updates are well beyond the 7 that end a conversation when this peer has control
    // outside a session.
    for (int step = 0; step < 20; ++step) {
        dialogue.Update();
    }
    EXPECT_EQ(Screen().dialogueEnds, endsBefore);
}

// Take wraps the transition's own stored response in a pair of bracket actions. The response keeps
// the wrapping between calls, so a second Take must not add another pair: the count stays at 3
// instead of growing to 5, and both sends carry 3 actions.
TEST_F(ConversationTest, ATransitionTakenTwiceIsBracketedOnce) {
    DialogueFileWriter builder;
    const std::uint32_t action = builder.AddAction("NoAction()");
    builder.AddState(GreetingText, NoDialogueIndex, {{.flags = F::HasActions, .actionIndex = action}});
    LoadInto(dialogue, "DACT", builder);
    // A reference into the loaded dialogue, so both calls work on the same response.
    DialogueTransition& transition = *dialogue.GetState(0)->transitions[0];
    EXPECT_NE(transition.Take(*speaker), nullptr);
    EXPECT_NE(transition.Take(*speaker), nullptr);
    ASSERT_EQ(transition.response.GetActionCount(), 3u);
    EXPECT_EQ(transition.response.GetAction(0).opcode, BracketOpcode);
    EXPECT_EQ(transition.response.GetAction(0).firstInt, 0);
    EXPECT_EQ(transition.response.GetAction(1).opcode, NoActionOpcode);
    EXPECT_EQ(transition.response.GetAction(2).opcode, BracketOpcode);
    EXPECT_EQ(transition.response.GetAction(2).firstInt, 1);
    EXPECT_EQ(sent.queuedCounts, (std::vector<std::size_t>{3, 3}));
    EXPECT_EQ(sent.kinds, (std::vector<std::uint8_t>{28, 39, 40, 28, 39, 40}));
}

TEST_F(ConversationTest, TheMessagesAfterAReplyComeInTheirOrder) {
    DialogueFileWriter builder;
    const std::uint32_t action = builder.AddAction("NoAction()");
    builder.AddState(GreetingText, NoDialogueIndex,
                     {{.flags = F::HasReplyText | F::HasActions | F::HasLogEntry,
                       .replyTextRef = FirstReplyText,
                       .logTextRef = LogText,
                       .actionIndex = action,
                       .nextDialogue = "DNEXT",
                       .nextState = 4}});
    speaker->secondDialogueName = ResourceName("DNEXT");
    LoadInto(dialogue, "DREPLY", builder);
    ASSERT_EQ(Enter(dialogue, 0), 1);
    // Only the kinds are emptied. That enteredStates holds just 4 at the end also shows that
    // calling EnterState directly sends no enter-state message.
    sent.kinds.clear();
    // Setting chosenReply stands in for a click. The next Update picks it up and takes the
    // transition with that index.
    dialogue.chosenReply = 0;
    dialogue.Update();
    // The actions, the log entry's feedback line (16), the echo, the switch
    // to the next dialogue and its state.
    EXPECT_EQ(sent.kinds, (std::vector<std::uint8_t>{28, 39, 40, 16, 35, 30, 21}));
    EXPECT_EQ(sent.enteredStates, (std::vector<std::int32_t>{4}));
    // The flag is 0 when a reply leads to the state, whereas Start sends 1.
    EXPECT_EQ(sent.enterFlags, (std::vector<std::uint8_t>{0}));
    EXPECT_EQ(dialogue.speakerId, speaker->id);
}

TEST_F(ConversationTest, ChoosingTheEndReplyEchoesThenEndsTheConversation) {
    LoadInto(dialogue, "DSTART", StatesWithConditions({{0, TrueCondition}}));
    ASSERT_EQ(Enter(dialogue, 0), 1);
    sent.kinds.clear();
    const std::int32_t endsBefore = Screen().dialogueEnds;
    dialogue.chosenReply = Dialogue::EndReply;
    dialogue.Update();
    // Stops the test here if nothing was sent, since front() on an empty vector is undefined.
    ASSERT_FALSE(sent.kinds.empty());
    EXPECT_EQ(sent.kinds.front(), 35);
    EXPECT_EQ(std::count(sent.kinds.begin(), sent.kinds.end(), 91), 2) << "both participants released";
    EXPECT_EQ(Screen().dialogueEnds, endsBefore + 1);
}

// The state has one transition, so 1 is the first index past the end. The null result alone does
// not tell a refused value from the end reply; replyTaken does, being 0 for the first and 1 for
// the second.
TEST_F(ConversationTest, ChooseReplyIgnoresValuesOutsideTheTransitions) {
    LoadInto(dialogue, "DSTART", StatesWithConditions({{0, TrueCondition}}));
    DialogueState& state = *dialogue.GetState(0);
    for (const std::int32_t value : {Dialogue::NoSelection, 1, 7, -9}) {
        // Set before each call so that the 0 afterwards proves the call cleared it.
        state.replyTaken = 1;
        EXPECT_EQ(state.ChooseReply(*speaker, value), nullptr) << value;
        EXPECT_EQ(state.replyTaken, 0) << value;
    }
    EXPECT_EQ(state.ChooseReply(*speaker, Dialogue::EndReply), nullptr);
    EXPECT_EQ(state.replyTaken, 1);
    EXPECT_TRUE(sent.kinds.empty());
}

// The first two transitions have the same text, so only the value tells whose lines remain.
// Choosing index 2 removes the lines of transitions 1 and 2, keeps both lines of transition 0, and
// appends the echo and a blank line, which makes four lines again.
TEST_F(ConversationTest, TheChosenReplyIsEchoedAndTheOtherReplyLinesGo) {
    DialogueFileWriter builder;
    builder.AddState(GreetingText, NoDialogueIndex,
                     {{.flags = F::HasReplyText | F::ListedFirst, .replyTextRef = FirstReplyText},
                      {.flags = F::HasReplyText, .replyTextRef = FirstReplyText},
                      {.flags = F::HasReplyText | F::EndsDialogue, .replyTextRef = SecondReplyText}});
    LoadInto(dialogue, "DECHO", builder);
    ASSERT_EQ(Enter(dialogue, 0), 1);
    ASSERT_EQ(ReplyLines().size(), 4u) << "the first pass and the third";
    Shown().ShowChosenReply(2, 0x123456, "Hero");
    const auto noSelection = static_cast<std::uint32_t>(Dialogue::NoSelection);
    EXPECT_EQ(ReplyLines(), (std::vector<ShownLine>{{"1.", "Who are you?", 0},
                                                    {"1 -", "Who are you?", 0},
                                                    {"Hero", "Goodbye.", noSelection},
                                                    {"", "", noSelection}}))
        << "the first-pass transition's lines stay";
    // The echo's position: three lines of state text, then the two lines kept for transition 0,
    // gives offset 5.
    EXPECT_EQ(Screen().GetMessageLines()[firstLine + 5].textColour, 0xD7C8A0u);
    EXPECT_EQ(Screen().GetMessageLines()[firstLine + 5].labelColour, 0x123456u);
    EXPECT_EQ(Screen().echoFlag, 0) << "this peer chooses";
    for (const auto& transition : Shown().transitions) {
        // A handle must be zero once its line is removed, so that only the first-pass transition
        // still refers to a line.
        EXPECT_EQ(transition->lineHandle != 0, transition->Has(F::ListedFirst));
    }
}

// The transition has no reply text to repeat. The empty result shows both that the Continue line
// was removed and that no echo took its place.
TEST_F(ConversationTest, AContinueChoiceIsNotEchoed) {
    DialogueFileWriter builder;
    builder.AddState(GreetingText, NoDialogueIndex, {{}});
    LoadInto(dialogue, "DCONT", builder);
    ASSERT_EQ(Enter(dialogue, 0), 1);
    Shown().ShowChosenReply(0, 0x123456, "Hero");
    EXPECT_TRUE(ReplyLines().empty());
}

// A missing target fails before anything is sent. With a partner the action completes at once and
// sends exactly one message.
TEST_F(ConversationTest, TheEngagementActionsClearTheTargetsQueue) {
    EXPECT_EQ(speaker->EngageInDialogue(nullptr), ActionStatus::Failed);
    EXPECT_TRUE(sent.kinds.empty());
    EXPECT_EQ(speaker->EngageInDialogue(partner), ActionStatus::Done);
    EXPECT_EQ(sent.kinds, (std::vector<std::uint8_t>{5}));
}

}  // namespace
}  // namespace wf::test
