// Reading dialogue files and building the graph: the checks that refuse a
// file, the order of the start states, the copies of shared transitions,
// compiling on demand and the flag word.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialogue/dialogue_compile.h"
#include "dialogue_fixture.h"
#include "resources/record_fields.h"
#include "support/fuzz_seeds.h"

namespace wf::test {
using namespace authoring;
namespace {

using Flag = std::uint32_t;
namespace F = DialogueTransitionFlag;

// Turns the order in which start states are tried into their indices in the file, so that a test
// can compare it with a plain list.
std::vector<std::uint32_t> TriggerOrder(const Dialogue& dialogue) {
    std::vector<std::uint32_t> order;
    for (const DialogueState* state : dialogue.statesByTrigger) {
        order.push_back(static_cast<std::uint32_t>(state->index));
    }
    return order;
}

// A dialogue of two states with a reply each, conditions and actions used.
DialogueFileWriter TwoStateDialogue() {
    DialogueFileWriter builder;
    // The Add calls return the index of the text in its own table, and the transition below names
    // its texts by these indices. The state trigger's result is not kept: as the first of its
    // table it is index 0, which the first state uses.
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
    // The second state names no trigger and its one transition only ends the dialogue, so the pair
    // covers both the case with texts and the case without.
    builder.AddState(FarewellText, NoDialogueIndex, {{.flags = F::EndsDialogue}});
    // A value other than 0, so that a flag word that was read can be told from one that was not.
    builder.flags = 0x1234;
    return builder;
}

TEST_F(DialogueTest, AHeaderOnlyFileGivesANamedDialogueWithoutStates) {
    DialogueFileWriter builder;
    builder.flags = 7;
    // Confirms that a writer with nothing added gives the header alone, with no table behind it.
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
    // Parse still returns true for such a file: too short for a header counts as empty, not as
    // refused.
    cut.resize(20);
    Dialogue shortDialogue;
    EXPECT_TRUE(shortDialogue.Parse(cut, partner->id, speaker->id, ResourceName("DCUT"), 1));
    EXPECT_EQ(shortDialogue.GetStateCount(), 0);
}

TEST_F(DialogueTest, AFileThatFailsACheckIsRefusedWhole) {
    // Each case changes one field of an image that is otherwise good, so a refusal can only come
    // from that field.
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // Copies the bytes instead of writing through a cast pointer, so the offset need not be
    // aligned for a 32-bit value.
    const auto setU32 = [](std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
        std::memcpy(image.data() + offset, &value, sizeof value);
    };
    // These offsets follow the writer's layout for this dialogue: the header, two state records,
    // two transition records, then the slices of the state triggers. A change in the writer's
    // order would make the cases damage other fields than they name.
    const std::size_t stateTable = DialogueLayout::HeaderSize;
    const std::size_t transitionTable = stateTable + 2 * sizeof(DialogueStateRecord);
    const std::size_t sliceTable = transitionTable + 2 * sizeof(DialogueTransitionRecord);
    // The indices are tried close to the edge where that matters. The state-trigger and
    // transition-trigger tables hold one text each, so index 1 is the first one outside. At
    // sliceTable + 4 lies the length of the first slice, as its offset comes before it.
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
             // The state has one transition, so first index plus count is 0xFFFFFFFF + 1, which is
             // 0 in 32 bits. A check that added them that way would let the range through.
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
        // Built anew for each case, so that damage from one case does not carry over into the
        // next.
        std::vector<std::uint8_t> image = TwoStateDialogue().Build();
        c.damage(image);
        reports.Clear();
        Dialogue dialogue;
        EXPECT_FALSE(dialogue.Parse(image, partner->id, speaker->id, ResourceName("DBAD"), 1)) << c.what;
        // Nothing of the file may remain after a refusal: no states, no start order, and flags at
        // 0 although the header holds 0x1234.
        EXPECT_EQ(dialogue.GetStateCount(), 0) << c.what;
        EXPECT_TRUE(dialogue.statesByTrigger.empty()) << c.what;
        EXPECT_EQ(dialogue.flags, 0u) << c.what;
        // Exactly one report per file; the reports were cleared just before the parse.
        EXPECT_EQ(reports.CountMentioning("refused"), 1u) << c.what;
    }
}

// A count of 0 reads nothing, so an empty table or text is sound wherever
// its offset points; a state without transitions likewise needs no first
// index inside the transition table.
TEST_F(DialogueTest, AnEmptyTableOrTextIsSoundAtAnyOffset) {
    // Each case builds its own dialogue and then moves one offset or index of it far away, leaving
    // the matching count at 0.
    struct Case {
        const char* what;
        std::function<DialogueFileWriter()> build;
        std::function<void(std::vector<std::uint8_t>&)> move;
    };
    const auto setU32 = [](std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
        std::memcpy(image.data() + offset, &value, sizeof value);
    };
    const auto readU32 = [](const std::vector<std::uint8_t>& image, std::size_t offset) {
        std::uint32_t value = 0;
        std::memcpy(&value, image.data() + offset, sizeof value);
        return value;
    };
    // Far beyond the end of these small images, so reading even one byte there would be outside
    // the file.
    constexpr std::uint32_t FarAway = 0xFFFFFF00;
    // One state without transitions or texts: every other table is empty.
    const auto plain = [] {
        DialogueFileWriter builder;
        builder.AddState(GreetingText, NoDialogueIndex);
        return builder;
    };
    // Makes the change for one offset field of the header. The field is captured by value because
    // the parameter is gone once this function returns, while setU32 lives as long as the test.
    const auto moveTable = [&](std::size_t offsetField) {
        return
            [&setU32, offsetField](std::vector<std::uint8_t>& image) { setU32(image, offsetField, FarAway); };
    };
    const Case cases[] = {
        {"an empty transition table", plain, moveTable(offsetof(DialogueFileHeader, transitionOffset))},
        {"an empty state-trigger table", plain, moveTable(offsetof(DialogueFileHeader, stateTriggerOffset))},
        {"an empty transition-trigger table", plain,
         moveTable(offsetof(DialogueFileHeader, transitionTriggerOffset))},
        {"an empty action table", plain, moveTable(offsetof(DialogueFileHeader, actionOffset))},
        {"an empty state table",
         [] {
             DialogueFileWriter builder;
             // The action gives the file something beyond its header, so it is not the header-only
             // case again, while its state table is still empty.
             builder.AddAction("NoAction()");
             return builder;
         },
         moveTable(offsetof(DialogueFileHeader, stateOffset))},
        {"a text of length 0",
         [] {
             DialogueFileWriter builder;
             // The empty text still takes a slot in the action table, so the transition has a
             // valid index and only the text behind it has no bytes.
             const std::uint32_t empty = builder.AddAction("");
             builder.AddState(GreetingText, NoDialogueIndex,
                              {{.flags = F::HasActions, .actionIndex = empty}});
             return builder;
         },
         [&](std::vector<std::uint8_t>& image) {
             // Two steps: the header gives the place of the action table, and the first field
             // there is the offset of the first slice. That offset is moved; the slice's length
             // stays 0.
             setU32(image, readU32(image, offsetof(DialogueFileHeader, actionOffset)), FarAway);
         }},
        {"a state without transitions, its first index past the table", plain,
         [&](std::vector<std::uint8_t>& image) {
             // The state's transition count stays 0, so the first index is never used to reach a
             // transition.
             setU32(image, DialogueLayout::HeaderSize + offsetof(DialogueStateRecord, firstTransition),
                    FarAway);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DialogueFileWriter builder = c.build();
        std::vector<std::uint8_t> image = builder.Build();
        c.move(image);
        reports.Clear();
        Dialogue dialogue;
        // The last argument is 0, so the texts are compiled during the parse and the empty action
        // goes through that step too.
        EXPECT_TRUE(dialogue.Parse(image, partner->id, speaker->id, ResourceName("DEMPTY"), 0));
        // Taken from the builder, because one of the cases has no state at all and the others have
        // one.
        EXPECT_EQ(dialogue.GetStateCount(), static_cast<std::int32_t>(builder.states.size()));
        EXPECT_EQ(reports.CountMentioning("refused"), 0u);
    }
}

TEST_F(DialogueTest, AnIndexOfAFlagThatIsClearIsNotChecked) {
    DialogueFileWriter builder;
    // The file has no trigger and no action table, so 40 and 41 are both outside. They do no harm
    // because neither F::HasTrigger nor F::HasActions is set.
    builder.AddState(GreetingText, NoDialogueIndex,
                     {{.flags = F::EndsDialogue, .triggerIndex = 40, .actionIndex = 41}});
    Dialogue dialogue;
    EXPECT_TRUE(dialogue.Parse(builder.Build(), partner->id, speaker->id, ResourceName("DOK"), 1));
    EXPECT_EQ(dialogue.GetStateCount(), 1);
}

TEST_F(DialogueTest, StatesAreTriedInAscendingTriggerOrderWithNoneLastAndTiesInFileOrder) {
    DialogueFileWriter builder;
    // Six triggers make 5 the highest valid index, so the file passes the index checks and only
    // the order is tested.
    for (int i = 0; i < 6; ++i) {
        builder.AddStateTrigger(std::string(TrueCondition));
    }
    // States 3 and 4 share trigger 1 and keep their file order, then come state 2 with trigger 4
    // and state 0 with trigger 5. States 1 and 5 have none and go last, again in file order.
    for (const std::uint32_t index : {5u, NoDialogueIndex, 4u, 1u, 1u, NoDialogueIndex}) {
        builder.AddState(GreetingText, index);
    }
    Dialogue dialogue;
    LoadInto(dialogue, "DORDER", builder);
    EXPECT_EQ(TriggerOrder(dialogue), (std::vector<std::uint32_t>{3, 4, 2, 0, 1, 5}));
    // Only the start order is sorted. GetState still goes by position in the file, which is what a
    // transition's nextState counts on.
    for (std::int32_t i = 0; i < dialogue.GetStateCount(); ++i) {
        EXPECT_EQ(dialogue.GetState(i)->index, i);
    }
}

TEST_F(DialogueTest, StatesWithOverlappingRangesGetCopiesOfTheSharedTransitions) {
    DialogueFileWriter builder;
    builder.AddState(GreetingText, NoDialogueIndex,
                     {{.flags = F::HasReplyText, .replyTextRef = FirstReplyText, .nextState = 1},
                      {.flags = F::HasReplyText | F::EndsDialogue, .replyTextRef = SecondReplyText}});
    builder.AddState(FarewellText, NoDialogueIndex);
    // The writer gave this state no transitions of its own, so it is pointed at transition 1, the
    // second reply of the first state. Both states now name the same record.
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
    // A change made to one state's reply must not show in the other's, as it would if both held
    // the same object.
    first.lineHandle = 9;
    EXPECT_EQ(second.lineHandle, 0);
}

// Each state gets its own copies of a shared run of transitions, so the
// copies are bounded: a file whose states copy more than the limit is
// refused with one report; one at the limit is built.
TEST_F(DialogueTest, SharedRunsOfTransitionsAreCopiedUpToTheLimit) {
    // The limit is reached with 256 transitions in the file: with n states, n * 256 copies are
    // made. The first case divides the limit by 256 to get n, and the second adds one more state.
    constexpr std::uint32_t RunLength = 256;
    const struct {
        const char* what;
        std::uint32_t states;
        bool accepted;
    } cases[] = {
        {"at the limit", MaxDialogueTransitionCopies / RunLength, true},
        {"one state past it", MaxDialogueTransitionCopies / RunLength + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogueFileWriter builder;
        // Only the first state brings transitions into the file; the others borrow its run by
        // having their range set by hand.
        builder.AddState(GreetingText, NoDialogueIndex,
                         std::vector<DlgTransitionValues>(RunLength, {.flags = F::EndsDialogue}));
        for (std::uint32_t n = 1; n < c.states; ++n) {
            builder.AddState(GreetingText, NoDialogueIndex);
            builder.states.back().firstTransition = 0;
            builder.states.back().transitionCount = RunLength;
        }
        reports.Clear();
        Dialogue dialogue;
        // The dialogue is empty after a refusal and holds each state otherwise, so the returned
        // value and the state count must agree.
        EXPECT_EQ(dialogue.Parse(builder.Build(), partner->id, speaker->id, ResourceName("DSHARED"), 1),
                  c.accepted);
        EXPECT_EQ(dialogue.GetStateCount(), c.accepted ? static_cast<std::int32_t>(c.states) : 0);
        EXPECT_EQ(reports.CountMentioning("refused"), c.accepted ? 0u : 1u);
    }
}

// States and transitions that share a text each hold a copy of it; beyond
// the file's own size only a bounded amount of such copies is taken.
TEST_F(DialogueTest, SharedTextsAreHeldUpToTheLimit) {
    // A condition text of 16 KiB that every state names.
    std::string condition;
    // Whole lines are added while another one still fits, so the text is never cut in the middle
    // of a condition.
    while (condition.size() + TrueCondition.size() + 1 <= 16384) {
        condition += std::string(TrueCondition) + "\n";
    }
    // Fills the rest with spaces, which brings the text to exactly 16384 bytes without adding to
    // the condition.
    condition.resize(16384, ' ');
    // Tells whether that many states stay within the allowance: one copy of the text per state
    // against the size of the file plus the limit. The image is really built, because each state
    // also makes the file a little larger.
    const auto heldWithin = [&](std::uint32_t states) {
        DialogueFileWriter builder;
        const std::uint32_t shared = builder.AddStateTrigger(condition);
        for (std::uint32_t n = 0; n < states; ++n) {
            builder.AddState(GreetingText, shared);
        }
        const std::vector<std::uint8_t> image = builder.Build();
        return std::uint64_t{states} * condition.size() <= image.size() + MaxDialogueSharedTextBytes;
    };
    // Finds the largest count that still fits. Each further state adds 16384 bytes of copies but
    // only a small record to the file, so once a count is too large, higher ones are too.
    std::uint32_t fitting = 1;
    while (heldWithin(fitting + 1)) {
        ++fitting;
    }
    // Tests both sides of the edge: the last count that fits is accepted, and the next one is
    // refused.
    for (const std::uint32_t states : {fitting, fitting + 1}) {
        SCOPED_TRACE(states);
        const bool accepted = states == fitting;
        DialogueFileWriter builder;
        const std::uint32_t shared = builder.AddStateTrigger(condition);
        for (std::uint32_t n = 0; n < states; ++n) {
            builder.AddState(GreetingText, shared);
        }
        reports.Clear();
        Dialogue dialogue;
        EXPECT_EQ(dialogue.Parse(builder.Build(), partner->id, speaker->id, ResourceName("DTEXTS"), 1),
                  accepted);
        EXPECT_EQ(dialogue.GetStateCount(), accepted ? static_cast<std::int32_t>(states) : 0);
        EXPECT_EQ(reports.CountMentioning("refused"), accepted ? 0u : 1u);
        if (accepted) {
            // Asks the last state, so the condition must be usable for the final user of the
            // shared text and not just for the first.
            EXPECT_EQ(dialogue.GetState(static_cast<std::int32_t>(states) - 1)->CheckTrigger(speaker), 1);
        }
    }
}

// Text slices that overlap can name far more text than the file holds;
// every distinct text is compiled, so that is refused too.
TEST_F(DialogueTest, SlicesThatOverlapToMoreThanTheFileAreRefused) {
    const auto withSlices = [](std::uint32_t slices) {
        DialogueFileWriter builder;
        // The one real text of the file, 4096 spaces. The empty triggers added below only reserve
        // slots in the table, and their slices are overwritten afterwards.
        builder.AddStateTrigger(std::string(4096, ' '));
        for (std::uint32_t n = 1; n < slices; ++n) {
            builder.AddStateTrigger("");
        }
        builder.AddState(GreetingText, NoDialogueIndex);
        std::vector<std::uint8_t> image = builder.Build();
        // Every slice starts one byte further into the one text.
        const std::uint32_t table = DialogueLayout::HeaderSize + sizeof(DialogueStateRecord);
        DialogueTextSlice first{};
        // Reads the first slice back to learn where the writer put the text. The state has no
        // transitions, so the state-trigger table follows directly after its record.
        std::memcpy(&first, image.data() + table, sizeof first);
        // Slice n begins n bytes later and is n bytes shorter, so all of them end at the same
        // byte. No two are equal, so none can be taken for a repeat of another.
        for (std::uint32_t n = 1; n < slices; ++n) {
            const DialogueTextSlice slice{first.offset + n, first.length - n};
            std::memcpy(image.data() + table + n * sizeof slice, &slice, sizeof slice);
        }
        return image;
    };
    reports.Clear();
    Dialogue dialogue;
    // One slice is the plain file and must pass. Three slices name 4096 + 4095 + 4094 = 12285
    // bytes of text, while the file holds 4096, and that is refused.
    EXPECT_TRUE(dialogue.Parse(withSlices(1), partner->id, speaker->id, ResourceName("DSLICES"), 1));
    EXPECT_FALSE(dialogue.Parse(withSlices(3), partner->id, speaker->id, ResourceName("DSLICES"), 1));
    EXPECT_EQ(dialogue.GetStateCount(), 0);
    // The reports were cleared before both parses, so the single one belongs to the second.
    EXPECT_EQ(reports.CountMentioning("refused"), 1u);
}

// A text that many states or transitions share is compiled once, also when
// the transitions compile on first need: its error is reported as often as
// for a single user.
TEST_F(DialogueTest, ASharedTextIsCompiledOnce) {
    // Builds a dialogue in which every state shares one broken condition and every reply another,
    // and returns how often each of the two was reported.
    const auto reportsFor = [&](std::uint32_t users, std::int32_t deferCompile) {
        DialogueFileWriter builder;
        const std::uint32_t brokenState = builder.AddStateTrigger("NoSuchTrigger()");
        const std::uint32_t brokenReply = builder.AddTransitionTrigger("NoSuchTrigger()");
        for (std::uint32_t n = 0; n < users; ++n) {
            builder.AddState(GreetingText, brokenState,
                             {{.flags = F::HasTrigger | F::EndsDialogue, .triggerIndex = brokenReply}});
        }
        reports.Clear();
        Dialogue dialogue;
        EXPECT_TRUE(
            dialogue.Parse(builder.Build(), partner->id, speaker->id, ResourceName("DONCE"), deferCompile));
        // Counted before any trigger is checked, so these reports come from the parse itself:
        // state conditions are compiled there whether or not transitions are deferred.
        const std::size_t stateReports = reports.CountMentioning("state trigger");
        // Checking each reply is what compiles its condition when that was deferred, so the
        // transition reports may be counted only after this loop. A broken condition gives 0 for
        // every user.
        for (const auto& state : dialogue.states) {
            EXPECT_EQ(state->CheckTrigger(speaker), 0);
            EXPECT_EQ(state->transitions[0]->CheckTrigger(speaker), 0);
        }
        return std::pair{stateReports, reports.CountMentioning("transition trigger")};
    };
    for (const std::int32_t defer : {1, 0}) {
        SCOPED_TRACE(defer);
        const auto single = reportsFor(1, defer);
        // Without these two checks the comparison below would also pass if nothing were reported
        // at all.
        EXPECT_GE(single.first, 1u);
        EXPECT_GE(single.second, 1u);
        // Forty users must give the same pair of counts as one; compiling per user would multiply
        // them.
        EXPECT_EQ(reportsFor(40, defer), single);
    }
}

TEST_F(DialogueTest, TransitionTextsWaitUntilFirstNeededAndCompileOnce) {
    Dialogue dialogue;
    LoadInto(dialogue, "DGUARD", TwoStateDialogue());
    ASSERT_EQ(dialogue.GetStateCount(), 2);
    // LoadInto leaves the transitions uncompiled, as the pending marks show: the text is held and
    // the trigger is still empty.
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

    // The first check compiles the text and clears the mark; the second has to use the result.
    // Compiling again into the same trigger would show as a changed count.
    EXPECT_EQ(reply.CheckTrigger(speaker), 1);
    EXPECT_EQ(reply.triggerPending, 0);
    const std::size_t compiled = reply.trigger.GetCount();
    EXPECT_EQ(reply.CheckTrigger(speaker), 1);
    EXPECT_EQ(reply.trigger.GetCount(), compiled) << "compiled once";
    EXPECT_EQ(reply.triggerText, std::string(TrueCondition) + "\n") << "the text stays";

    // Without the condition flag nothing is compiled and it always holds.
    DialogueTransition& end = *dialogue.GetState(1)->transitions[0];
    // This transition has no trigger flag, so the check answers 1 without compiling, and the
    // pending mark stays as it was set.
    EXPECT_EQ(end.CheckTrigger(speaker), 1);
    EXPECT_EQ(end.triggerPending, 1);

    // Parsed without deferring, every text is compiled at once.
    Dialogue eager;
    // The last argument decides: 0 compiles the transition texts during the parse, so no mark is
    // left pending and the action is there before anyone asks for it.
    ASSERT_TRUE(eager.Parse(TwoStateDialogue().Build(), partner->id, speaker->id, ResourceName("DEAGER"), 0));
    const DialogueTransition& eagerReply = *eager.GetState(0)->transitions[0];
    EXPECT_EQ(eagerReply.triggerPending, 0);
    EXPECT_EQ(eagerReply.actionPending, 0);
    EXPECT_FALSE(eagerReply.trigger.IsEmpty());
    EXPECT_EQ(eagerReply.response.GetActionCount(), 1u);
}

TEST_F(DialogueTest, AConditionThatFailsToCompileNeverHoldsAndIsReported) {
    DialogueFileWriter builder;
    const std::uint32_t broken = builder.AddTransitionTrigger("NoSuchTrigger()");
    // The index is not kept, as the first state trigger is number 0, the one the state below
    // names.
    builder.AddStateTrigger("NoSuchTrigger()");
    builder.AddState(GreetingText, 0, {{.flags = F::HasTrigger | F::EndsDialogue, .triggerIndex = broken}});
    reports.Clear();
    // This option is global, so it is on only around the load and switched off again at once; left
    // on, later tests would print errors too. The state condition is compiled within that span,
    // the reply's is not.
    reportDialogueScriptErrors = true;
    Dialogue dialogue;
    LoadInto(dialogue, "DBROKEN", builder);
    reportDialogueScriptErrors = false;
    ASSERT_EQ(dialogue.GetStateCount(), 1);
    EXPECT_EQ(dialogue.GetState(0)->CheckTrigger(speaker), 0);
    EXPECT_GE(reports.CountMentioning("DBROKEN state trigger"), 1u);
    // The message is searched for among all lines of the screen, since other lines may stand there
    // as well.
    bool printed = false;
    for (const auto& line : Screen().GetMessageLines()) {
        printed = printed || line.label == "DBROKEN state trigger";
    }
    EXPECT_TRUE(printed) << "the script-error option prints the error";
    // The reply's condition is compiled by this check, so its report can be looked for only on the
    // line after it.
    EXPECT_EQ(dialogue.GetState(0)->transitions[0]->CheckTrigger(speaker), 0);
    EXPECT_GE(reports.CountMentioning("transition trigger"), 1u);
}

TEST_F(DialogueTest, AnEmptyStateConditionIsTheDefaultCondition) {
    DialogueFileWriter builder;
    // A text of nothing but white space has no condition to compile. It is treated like a missing
    // trigger, which holds, and not like a broken one, which never does.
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
    // The same name with partner and speaker exchanged. The state keeps its address, so nothing
    // was built again, and only the two ids change.
    dialogue.Load(ResourceName("DGUARD"), speaker->id, partner->id);
    EXPECT_EQ(dialogue.GetState(0), first);
    EXPECT_EQ(dialogue.partnerId, speaker->id);
    EXPECT_EQ(dialogue.speakerId, partner->id);
    // The dialogue's own object id is the speaker's, so it follows the exchange.
    EXPECT_EQ(dialogue.GetObjectId(), partner->id);

    // A name that names nothing clears it, flags and all.
    dialogue.Load(ResourceName("DNONE"), partner->id, speaker->id);
    EXPECT_EQ(dialogue.GetStateCount(), 0);
    EXPECT_TRUE(dialogue.name.IsEmpty());
    EXPECT_EQ(dialogue.flags, 0u);
}

TEST_F(DialogueTest, TheFlagWordIsReadFromTheHeader) {
    // The file is only written here, never loaded: the flags are read by name alone. A name
    // without a file gives 0, the same as a file whose flags are 0.
    WriteDialogue("DGUARD", TwoStateDialogue());
    EXPECT_EQ(GetDialogueFlags(ResourceName("DGUARD")), 0x1234u);
    EXPECT_EQ(GetDialogueFlags(ResourceName("DMISSING")), 0u);
}

TEST_F(DialogueTest, ThePartnerGivesTheColourAndNameOrTheDialogueStaysEmpty) {
    // Set before loading, because the colour and name are taken from the partner during the load
    // and kept in the dialogue.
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
    // Here the file itself is good, so the refusal comes from the partner alone.
    Dialogue unread;
    EXPECT_FALSE(
        unread.Parse(TwoStateDialogue().Build(), NoObjectId, speaker->id, ResourceName("DUNREAD"), 1));
    EXPECT_EQ(unread.GetStateCount(), 0);
    EXPECT_EQ(reports.CountMentioning("cannot be read"), 1u);
}

TEST(DialogueLogFlags, TheFirstSetLogBitWins) {
    // The order of precedence is 1, then 4, then 2, not the order of the numbers: 4 and 2 together
    // give 4. Without any of the bits the result is 4.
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

// A dialogue of the size a long conversation has: 300 states of two or
// three replies each, with conditions, actions and a few shared texts, so
// that the fuzzer starts from tables whose sharing costs something.
DialogueFileWriter LongConversation() {
    DialogueFileWriter builder;
    // These two texts are added once and named by many replies, which gives the sharing; the texts
    // made in the loop are added for each state.
    const std::uint32_t always = builder.AddTransitionTrigger(std::string(TrueCondition));
    const std::uint32_t farewell = builder.AddAction("SetGlobal(\"MET\",\"GLOBAL\",1)");
    for (std::uint32_t n = 0; n < 300; ++n) {
        // Only seven different conditions arise, as n % 7 runs from 0 to 6, so the same wording
        // comes back again and again. A condition is added even for the states that then do not
        // use it.
        const std::uint32_t mood =
            builder.AddStateTrigger("Global(\"MOOD\",\"GLOBAL\"," + std::to_string(n % 7) + ")");
        const std::uint32_t asked =
            builder.AddTransitionTrigger("Global(\"ASKED\",\"GLOBAL\"," + std::to_string(n) + ")");
        const std::uint32_t tell =
            builder.AddAction("SetGlobal(\"ASKED\",\"GLOBAL\"," + std::to_string(n + 1) + ")\nWait()");
        // The target of the first reply wraps round, so state 299 leads to state 0 and never to a
        // state 300 that does not exist.
        std::vector<DlgTransitionValues> replies = {
            {.flags = F::HasReplyText | F::HasTrigger | F::HasActions | F::ListedFirst,
             .replyTextRef = FirstReplyText,
             .triggerIndex = asked,
             .actionIndex = tell,
             .nextState = (n + 1) % 300},
            {.flags = F::HasReplyText | F::HasTrigger | F::HasLogEntry | F::LogFlags2,
             .replyTextRef = SecondReplyText,
             .logTextRef = LogText,
             .triggerIndex = always,
             .nextDialogue = "DGUARD",
             .nextState = n / 2},
        };
        // Every third state, beginning with state 0, gets a closing reply as well. That makes 100
        // states with three replies and 200 with two, 700 transitions in all.
        if (n % 3 == 0) {
            replies.push_back({.flags = F::HasReplyText | F::HasActions | F::EndsDialogue,
                               .replyTextRef = SecondReplyText,
                               .actionIndex = farewell});
        }
        // States whose number leaves 4 when divided by 5 have no trigger, 60 of them. State 299 is
        // one: it uses the farewell text and has two replies.
        builder.AddState(n % 2 == 0 ? GreetingText : FarewellText, n % 5 == 4 ? NoDialogueIndex : mood,
                         replies);
    }
    return builder;
}

TEST(DialogueFuzzSeeds, AreTheBuildersFiles) {
    DialogueFileWriter headerOnly;
    // Pairs each seed's file name with the bytes its builder gives. The builders also serve the
    // tests above, so changing one for a test changes what this check expects of the seed too.
    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "dialogue",
                   {{"two_states.bin", TwoStateDialogue().Build()},
                    {"header_only.bin", headerOnly.Build()},
                    {"long_conversation.bin", LongConversation().Build()}});
}

TEST_F(DialogueTest, ALongConversationIsBuiltWhole) {
    Dialogue dialogue;
    LoadInto(dialogue, "DLONG", LongConversation());
    ASSERT_EQ(dialogue.GetStateCount(), 300);
    // State 0 is divisible by 3 and has the closing reply; 299 leaves 2 and does not. Looking at
    // the first and the last state shows that the ranges still fit at both ends of the tables.
    EXPECT_EQ(dialogue.GetState(0)->transitions.size(), 3u);
    EXPECT_EQ(dialogue.GetState(299)->transitions.size(), 2u);
}

}  // namespace
}  // namespace wf::test
