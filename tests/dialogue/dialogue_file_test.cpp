// Reading dialogue files and building the graph: the checks that refuse a
// file, the order of the start states, the copies of shared transitions,
// compiling on demand and the flag word.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "dialogue/dialogue_compile.h"
#include "dialogue_fixture.h"
#include "resources/record_fields.h"
#include "support/fuzz_seeds.h"

namespace wf::test {
namespace {

using Flag = std::uint32_t;
namespace F = DialogueTransitionFlag;

std::vector<std::uint32_t> TriggerOrder(const Dialogue& dialogue) {
    std::vector<std::uint32_t> order;
    for (const DialogueState* state : dialogue.statesByTrigger) {
        order.push_back(static_cast<std::uint32_t>(state->index));
    }
    return order;
}

// A dialogue of two states with a reply each, conditions and actions used.
DlgFileBuilder TwoStateDialogue() {
    DlgFileBuilder builder;
    const std::uint32_t condition = builder.AddTransitionTrigger(std::string(TrueCondition));
    const std::uint32_t action = builder.AddAction("NoAction()");
    builder.AddStateTrigger(std::string(TrueCondition));
    builder.AddState(GreetingText, 0,
                     {{.flags = F::HasReplyText | F::HasTrigger | F::HasActions,
                       .replyTextRef = FirstReplyText,
                       .triggerIndex = condition,
                       .actionIndex = action,
                       .nextDialogue = "DGUARD",
                       .nextState = 1}});
    builder.AddState(FarewellText, NoDialogueIndex, {{.flags = F::EndsDialogue}});
    builder.flags = 0x1234;
    return builder;
}

TEST_F(DialogueTest, AHeaderOnlyFileGivesANamedDialogueWithoutStates) {
    DlgFileBuilder builder;
    builder.flags = 7;
    ASSERT_EQ(builder.Build().size(), DialogueLayout::HeaderSize);
    Dialogue dialogue;
    LoadInto(dialogue, "DEMPTY", builder);
    EXPECT_EQ(dialogue.name, ResourceName("DEMPTY"));
    EXPECT_EQ(dialogue.GetStateCount(), 0);
    EXPECT_TRUE(dialogue.statesByTrigger.empty());
    EXPECT_EQ(dialogue.flags, 7u);
    EXPECT_EQ(GetDialogueFlags(ResourceName("DEMPTY")), 7u);

    // Shorter than the header: empty as well, and no flags to read.
    std::vector<std::uint8_t> cut = builder.Build();
    cut.resize(20);
    Dialogue shortDialogue;
    EXPECT_TRUE(shortDialogue.Parse(cut, partner->id, speaker->id, ResourceName("DCUT"), 1));
    EXPECT_EQ(shortDialogue.GetStateCount(), 0);
}

TEST_F(DialogueTest, AFileThatFailsACheckIsRefusedWhole) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    const auto setU32 = [](std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
        std::memcpy(image.data() + offset, &value, sizeof value);
    };
    const std::size_t stateTable = DialogueLayout::HeaderSize;
    const std::size_t transitionTable = stateTable + 2 * sizeof(DialogueStateRecord);
    const std::size_t sliceTable = transitionTable + 2 * sizeof(DialogueTransitionRecord);
    const Case cases[] = {
        {"another tag", [](auto& image) { image[3] = 'X'; }},
        {"another version", [](auto& image) { image[6] = '2'; }},
        {"a table past the end",
         [&](auto& image) { setU32(image, offsetof(DialogueFileHeader, transitionOffset), 0xFFFFFF00); }},
        {"a count whose size overflows 32 bits",
         [&](auto& image) { setU32(image, offsetof(DialogueFileHeader, stateCount), 0x10000001); }},
        {"an action table past the end",
         [&](auto& image) { setU32(image, offsetof(DialogueFileHeader, actionCount), 1000); }},
        {"a text slice past the end", [&](auto& image) { setU32(image, sliceTable + 4, 0xFFFFFFF0); }},
        {"a state's transitions past the table",
         [&](auto& image) { setU32(image, stateTable + offsetof(DialogueStateRecord, transitionCount), 3); }},
        {"a first transition past the table",
         [&](auto& image) {
             setU32(image, stateTable + offsetof(DialogueStateRecord, firstTransition), 0xFFFFFFFF);
         }},
        {"a state trigger index past the table",
         [&](auto& image) { setU32(image, stateTable + offsetof(DialogueStateRecord, triggerIndex), 1); }},
        {"a transition trigger index past the table",
         [&](auto& image) {
             setU32(image, transitionTable + offsetof(DialogueTransitionRecord, triggerIndex), 1);
         }},
        {"an action index past the table",
         [&](auto& image) {
             setU32(image, transitionTable + offsetof(DialogueTransitionRecord, actionIndex), 9);
         }},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> image = TwoStateDialogue().Build();
        c.damage(image);
        reports.Clear();
        Dialogue dialogue;
        EXPECT_FALSE(dialogue.Parse(image, partner->id, speaker->id, ResourceName("DBAD"), 1)) << c.what;
        EXPECT_EQ(dialogue.GetStateCount(), 0) << c.what;
        EXPECT_TRUE(dialogue.statesByTrigger.empty()) << c.what;
        EXPECT_EQ(dialogue.flags, 0u) << c.what;
        EXPECT_EQ(reports.CountMentioning("refused"), 1u) << c.what;
    }
}

TEST_F(DialogueTest, AnIndexOfAFlagThatIsClearIsNotChecked) {
    DlgFileBuilder builder;
    builder.AddState(GreetingText, NoDialogueIndex,
                     {{.flags = F::EndsDialogue, .triggerIndex = 40, .actionIndex = 41}});
    Dialogue dialogue;
    EXPECT_TRUE(dialogue.Parse(builder.Build(), partner->id, speaker->id, ResourceName("DOK"), 1));
    EXPECT_EQ(dialogue.GetStateCount(), 1);
}

TEST_F(DialogueTest, StatesAreTriedInAscendingTriggerOrderWithNoneLastAndTiesInFileOrder) {
    DlgFileBuilder builder;
    for (int i = 0; i < 6; ++i) {
        builder.AddStateTrigger(std::string(TrueCondition));
    }
    for (const std::uint32_t index : {5u, NoDialogueIndex, 4u, 1u, 1u, NoDialogueIndex}) {
        builder.AddState(GreetingText, index);
    }
    Dialogue dialogue;
    LoadInto(dialogue, "DORDER", builder);
    EXPECT_EQ(TriggerOrder(dialogue), (std::vector<std::uint32_t>{3, 4, 2, 0, 1, 5}));
    for (std::int32_t i = 0; i < dialogue.GetStateCount(); ++i) {
        EXPECT_EQ(dialogue.GetState(i)->index, i);
    }
}

TEST_F(DialogueTest, StatesWithOverlappingRangesGetCopiesOfTheSharedTransitions) {
    DlgFileBuilder builder;
    builder.AddState(GreetingText, NoDialogueIndex,
                     {{.flags = F::HasReplyText, .replyTextRef = FirstReplyText, .nextState = 1},
                      {.flags = F::HasReplyText | F::EndsDialogue, .replyTextRef = SecondReplyText}});
    builder.AddState(FarewellText, NoDialogueIndex);
    builder.states[1].firstTransition = 1;
    builder.states[1].transitionCount = 1;
    Dialogue dialogue;
    LoadInto(dialogue, "DSHARE", builder);
    ASSERT_EQ(dialogue.GetStateCount(), 2);
    DialogueTransition& first = *dialogue.GetState(0)->transitions[1];
    DialogueTransition& second = *dialogue.GetState(1)->transitions[0];
    EXPECT_NE(&first, &second);
    EXPECT_EQ(first.replyTextRef, static_cast<std::int32_t>(SecondReplyText));
    EXPECT_EQ(second.replyTextRef, static_cast<std::int32_t>(SecondReplyText));
    first.lineHandle = 9;
    EXPECT_EQ(second.lineHandle, 0);
}

TEST_F(DialogueTest, TransitionTextsWaitUntilFirstNeededAndCompileOnce) {
    Dialogue dialogue;
    LoadInto(dialogue, "DGUARD", TwoStateDialogue());
    ASSERT_EQ(dialogue.GetStateCount(), 2);
    DialogueTransition& reply = *dialogue.GetState(0)->transitions[0];
    EXPECT_EQ(reply.triggerPending, 1);
    EXPECT_EQ(reply.actionPending, 1);
    EXPECT_TRUE(reply.trigger.IsEmpty());
    EXPECT_EQ(reply.triggerText, std::string(TrueCondition) + "\n");
    EXPECT_EQ(reply.nextDialogue, ResourceName("DGUARD"));
    EXPECT_EQ(reply.nextState, 1);
    // The state conditions compile while loading.
    EXPECT_FALSE(dialogue.GetState(0)->trigger.IsEmpty());
    EXPECT_FALSE(dialogue.GetState(1)->trigger.IsEmpty()) << "no trigger index: the default condition";

    EXPECT_EQ(reply.CheckTrigger(speaker), 1);
    EXPECT_EQ(reply.triggerPending, 0);
    const std::size_t compiled = reply.trigger.GetCount();
    EXPECT_EQ(reply.CheckTrigger(speaker), 1);
    EXPECT_EQ(reply.trigger.GetCount(), compiled) << "compiled once";
    EXPECT_EQ(reply.triggerText, std::string(TrueCondition) + "\n") << "the text stays";

    // Without the condition flag nothing is compiled and it always holds.
    DialogueTransition& end = *dialogue.GetState(1)->transitions[0];
    EXPECT_EQ(end.CheckTrigger(speaker), 1);
    EXPECT_EQ(end.triggerPending, 1);

    // Parsed without deferring, every text is compiled at once.
    Dialogue eager;
    ASSERT_TRUE(eager.Parse(TwoStateDialogue().Build(), partner->id, speaker->id, ResourceName("DEAGER"), 0));
    const DialogueTransition& eagerReply = *eager.GetState(0)->transitions[0];
    EXPECT_EQ(eagerReply.triggerPending, 0);
    EXPECT_EQ(eagerReply.actionPending, 0);
    EXPECT_FALSE(eagerReply.trigger.IsEmpty());
    EXPECT_EQ(eagerReply.response.GetActionCount(), 1u);
}

TEST_F(DialogueTest, AConditionThatFailsToCompileNeverHoldsAndIsReported) {
    DlgFileBuilder builder;
    const std::uint32_t broken = builder.AddTransitionTrigger("NoSuchTrigger()");
    builder.AddStateTrigger("NoSuchTrigger()");
    builder.AddState(GreetingText, 0, {{.flags = F::HasTrigger | F::EndsDialogue, .triggerIndex = broken}});
    reports.Clear();
    reportDialogueScriptErrors = true;
    Dialogue dialogue;
    LoadInto(dialogue, "DBROKEN", builder);
    reportDialogueScriptErrors = false;
    ASSERT_EQ(dialogue.GetStateCount(), 1);
    EXPECT_EQ(dialogue.GetState(0)->CheckTrigger(speaker), 0);
    EXPECT_GE(reports.CountMentioning("DBROKEN state trigger"), 1u);
    bool printed = false;
    for (const auto& line : Screen().GetMessageLines()) {
        printed = printed || line.label == "DBROKEN state trigger";
    }
    EXPECT_TRUE(printed) << "the script-error option prints the error";
    EXPECT_EQ(dialogue.GetState(0)->transitions[0]->CheckTrigger(speaker), 0);
    EXPECT_GE(reports.CountMentioning("transition trigger"), 1u);
}

TEST_F(DialogueTest, AnEmptyStateConditionIsTheDefaultCondition) {
    DlgFileBuilder builder;
    builder.AddStateTrigger(" \r\n\t");
    builder.AddState(GreetingText, 0);
    Dialogue dialogue;
    LoadInto(dialogue, "DBLANK", builder);
    ASSERT_EQ(dialogue.GetStateCount(), 1);
    EXPECT_EQ(dialogue.GetState(0)->CheckTrigger(speaker), 1);
}

TEST_F(DialogueTest, LoadingTheLoadedNameOnlyChangesTheParticipants) {
    Dialogue dialogue;
    LoadInto(dialogue, "DGUARD", TwoStateDialogue());
    const DialogueState* first = dialogue.GetState(0);
    dialogue.Load(ResourceName("DGUARD"), speaker->id, partner->id);
    EXPECT_EQ(dialogue.GetState(0), first);
    EXPECT_EQ(dialogue.partnerId, speaker->id);
    EXPECT_EQ(dialogue.speakerId, partner->id);
    EXPECT_EQ(dialogue.GetObjectId(), partner->id);

    // A name that names nothing clears it, flags and all.
    dialogue.Load(ResourceName("DNONE"), partner->id, speaker->id);
    EXPECT_EQ(dialogue.GetStateCount(), 0);
    EXPECT_TRUE(dialogue.name.IsEmpty());
    EXPECT_EQ(dialogue.flags, 0u);
}

TEST_F(DialogueTest, TheFlagWordIsReadFromTheHeader) {
    WriteDialogue("DGUARD", TwoStateDialogue());
    EXPECT_EQ(GetDialogueFlags(ResourceName("DGUARD")), 0x1234u);
    EXPECT_EQ(GetDialogueFlags(ResourceName("DMISSING")), 0u);
}

TEST_F(DialogueTest, ThePartnerGivesTheColourAndNameOrTheDialogueStaysEmpty) {
    partner->record.colourIndex = 2;
    Dialogue dialogue;
    LoadInto(dialogue, "DGUARD", TwoStateDialogue());
    EXPECT_EQ(dialogue.partnerName, "Hero");
    EXPECT_EQ(dialogue.partnerColour, partner->GetNameColour());

    // A partner of another kind: the default colour and no name.
    auto* plain = Place<CountingScriptable>(area);
    Dialogue withObject;
    ASSERT_TRUE(
        withObject.Parse(TwoStateDialogue().Build(), plain->id, speaker->id, ResourceName("DOBJ"), 1));
    EXPECT_EQ(withObject.GetStateCount(), 2);
    EXPECT_EQ(withObject.partnerColour, GameScreen::DefaultMessageColour);
    EXPECT_TRUE(withObject.partnerName.empty());

    // A partner that cannot be read: reported, no states.
    reports.Clear();
    Dialogue unread;
    EXPECT_FALSE(
        unread.Parse(TwoStateDialogue().Build(), NoObjectId, speaker->id, ResourceName("DUNREAD"), 1));
    EXPECT_EQ(unread.GetStateCount(), 0);
    EXPECT_EQ(reports.CountMentioning("cannot be read"), 1u);
}

TEST(DialogueLogFlags, TheFirstSetLogBitWins) {
    const struct {
        Flag flags;
        std::uint16_t logFlags;
    } cases[] = {
        {0, 4},
        {F::LogFlags1 | F::LogFlags4 | F::LogFlags2, 1},
        {F::LogFlags4 | F::LogFlags2, 4},
        {F::LogFlags2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DialogueLogFlags(c.flags), c.logFlags) << c.flags;
    }
}

TEST(DialogueFuzzSeeds, AreTheBuildersFiles) {
    DlgFileBuilder headerOnly;
    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "dialogue",
                   {{"two_states.bin", TwoStateDialogue().Build()}, {"header_only.bin", headerOnly.Build()}});
}

}  // namespace
}  // namespace wf::test
