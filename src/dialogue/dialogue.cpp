// Building a dialogue from its resource: the reader's checked records turned
// into states and transitions, the state conditions compiled, the rest kept
// as text until first needed.
#include "dialogue/dialogue.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "dialogue/dialogue_compile.h"
#include "dialogue/dialogue_file.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"
#include "scripts/script_compiler.h"

namespace wf {

namespace {

// Turns a dialogue resource into a graph of states and transitions and evaluates their conditions.
// Load fetches the bytes, Parse resets the old graph and guards against memory running out,
// ParseRecords checks the records and the partner, and BuildStates creates the objects. State
// conditions are compiled during the build, while transition texts can wait; a waiting transition
// condition is compiled by its first CheckTrigger. The transitions of one build share a compile
// cache.
bool IsTrailingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The state condition's text: the slice without trailing white space, the
// default condition when nothing is left.
std::string StateTriggerText(std::span<const std::uint8_t> image, const DialogueRecords& records,
                             std::uint32_t triggerIndex) {
    if (triggerIndex == NoDialogueIndex) {
        return std::string(DefaultDialogueTriggerText);
    }
    std::string text = DialogueSliceText(image, records.stateTriggers[triggerIndex]);
    // A slice "A() \r\n" becomes "A()" here and leaves as "A()\n"; one holding only white space
    // ends up empty and takes the default condition.
    while (!text.empty() && IsTrailingSpace(text.back())) {
        text.pop_back();
    }
    if (text.empty()) {
        return std::string(DefaultDialogueTriggerText);
    }
    return text + '\n';
}

// Unlike the state text, the slice is not trimmed, and the fallback serves only a missing index,
// not an empty slice. The index is not checked here, so it must come from records the reader has
// accepted.
std::string SliceOrDefault(std::span<const std::uint8_t> image, const std::vector<DialogueTextSlice>& slices,
                           std::uint32_t index, std::string_view fallback) {
    if (index == NoDialogueIndex) {
        return std::string(fallback);
    }
    return DialogueSliceText(image, slices[index]) + '\n';
}

}  // namespace

Dialogue::Dialogue() {
    Clear();
}

Dialogue::~Dialogue() {
    Clear();
}

// Leaves flags, partnerId and speakerId alone, so callers that need those changed set them
// themselves. The sorted view goes before the states because it holds plain pointers into them.
void Dialogue::Clear() {
    watchdogCountdown = WatchdogSteps;
    watchdogTicks = 0;
    name = ResourceName();
    stateShown = 0;
    currentState = 0;
    chosenReply = NoSelection;
    statesByTrigger.clear();
    states.clear();
}

DialogueState* Dialogue::GetState(std::int32_t stateIndex) const {
    if (stateIndex < 0 || static_cast<std::size_t>(stateIndex) >= states.size()) {
        return nullptr;
    }
    return states[static_cast<std::size_t>(stateIndex)].get();
}

// An empty name just clears the dialogue. When the resource has no bytes, the graph is emptied but
// the new partner and speaker are still recorded.
void Dialogue::Load(const ResourceName& resourceName, std::int32_t newPartnerId, std::int32_t newSpeakerId) {
    if (resourceName.IsEmpty()) {
        Clear();
        return;
    }
    // The same dialogue is not parsed again: its states, the conditions compiled so far and the
    // current position stay, and only the two ids change.
    if (resourceName == name) {
        partnerId = newPartnerId;
        speakerId = newSpeakerId;
        return;
    }
    DlgFileRef file;
    file.SetResource(resourceName);
    const std::size_t size = file.Size();
    const std::uint8_t* data = size != 0 ? file.Data() : nullptr;
    if (data != nullptr) {
        // The final 1 defers the transition texts, so loading compiles only the state conditions.
        static_cast<void>(
            Parse(std::span<const std::uint8_t>(data, size), newPartnerId, newSpeakerId, resourceName, 1));
        file.Release();
        // This has to follow Parse, whose Clear empties the name. The bytes can be released before
        // it because the graph holds its texts as strings of its own.
        name = resourceName;
    } else {
        flags = 0;
        Clear();
        partnerId = newPartnerId;
        speakerId = newSpeakerId;
    }
    file.Unbind();
}

// Copies the partner's colour and name while read access is held, so later use of them needs no
// access to the object. Returns false only if the object cannot be read; one that is not a
// creature gets the default colour and an empty name.
bool Dialogue::ReadPartner() {
    ObjectReadAccess partner(partnerId);
    if (!partner.Ok()) {
        return false;
    }
    // Anything but a creature has no name colour or name of its own.
    const auto* creature = dynamic_cast<const Creature*>(partner.Object());
    partnerColour = creature != nullptr ? creature->GetNameColour() : GameScreen::DefaultMessageColour;
    partnerName = creature != nullptr ? creature->GetName() : std::string();
    return true;
}

bool Dialogue::Parse(std::span<const std::uint8_t> data, std::int32_t newPartnerId, std::int32_t newSpeakerId,
                     const ResourceName& resourceName, std::int32_t deferCompile) {
    if (data.data() == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "data != nullptr",
                        ("no bytes for the dialogue " + resourceName.ToString()).c_str());
        return false;
    }
    if (data.empty()) {
        return true;
    }
    Clear();
    partnerId = newPartnerId;
    speakerId = newSpeakerId;
    // The reader bounds what the graph holds; should memory still run out,
    // the dialogue is refused like a bad file rather than the program ended.
    try {
        return ParseRecords(data, resourceName, deferCompile);
    } catch (const std::bad_alloc&) {
        // Memory may run out halfway through the build, so the states already added are dropped
        // and no partial graph remains.
        Clear();
        flags = 0;
        ReportWarning(__LINE__, __FILE__, "Dialogue::Parse",
                      ("the dialogue " + resourceName.ToString() + " is refused: out of memory").c_str());
        return false;
    }
}

bool Dialogue::ParseRecords(std::span<const std::uint8_t> data, const ResourceName& resourceName,
                            std::int32_t deferCompile) {
    DialogueRecords records;
    std::string problem;
    const DialogueReadResult read = ReadDialogueRecords(data, records, problem);
    // A resource with only a header is accepted as a dialogue without states. Its flags are taken
    // only if the whole header is present, and the partner is not read.
    if (read == DialogueReadResult::HeaderOnly) {
        if (data.size() >= DialogueLayout::HeaderSize) {
            DialogueFileHeader header{};
            std::memcpy(&header, data.data(), sizeof header);
            flags = header.flags;
        }
        return true;
    }
    if (read == DialogueReadResult::Refused) {
        flags = 0;
        ReportWarning(__LINE__, __FILE__, "Dialogue::Parse",
                      ("the dialogue " + resourceName.ToString() + " is refused: " + problem).c_str());
        return false;
    }
    flags = records.header.flags;
    // The partner is checked before any state is built, so a failure here leaves the graph as
    // empty as Parse made it.
    if (!ReadPartner()) {
        ReportAssertion(
            __LINE__, __FILE__, "partner readable",
            ("the partner of the dialogue " + resourceName.ToString() + " cannot be read").c_str());
        return false;
    }
    BuildStates(data, records, resourceName, deferCompile);
    return true;
}

void Dialogue::BuildStates(std::span<const std::uint8_t> data, const DialogueRecords& records,
                           const ResourceName& resourceName, std::int32_t deferCompile) {
    DialogueCompiler compiler(resourceName.ToString());
    // Each transition holds a share of the cache, which keeps it alive after this method returns
    // for texts compiled later.
    const auto compiled = std::make_shared<DialogueCompileCache>();
    for (const DialogueStateRecord& stateRecord : records.states) {
        auto state = std::make_unique<DialogueState>();
        state->textRef = stateRecord.textRef;
        for (std::uint32_t k = 0; k < stateRecord.transitionCount; ++k) {
            // A state's transitions are one contiguous run in the file: firstTransition 4 with a
            // count of 2 takes records 4 and 5.
            const DialogueTransitionRecord& record = records.transitions[stateRecord.firstTransition + k];
            auto transition = std::make_unique<DialogueTransition>();
            transition->compileCache = compiled;
            transition->flags = record.flags;
            transition->replyTextRef = transition->Has(DialogueTransitionFlag::HasReplyText)
                                           ? static_cast<std::int32_t>(record.replyTextRef)
                                           : -1;
            transition->logTextRef = transition->Has(DialogueTransitionFlag::HasLogEntry)
                                         ? static_cast<std::int32_t>(record.logTextRef)
                                         : -1;
            if (transition->Has(DialogueTransitionFlag::HasTrigger)) {
                transition->triggerText = SliceOrDefault(data, records.transitionTriggers,
                                                         record.triggerIndex, DefaultDialogueTriggerText);
                // When compilation is deferred, only the text is stored and the pending mark stays
                // as it was, which is how CheckTrigger knows there is work left.
                if (deferCompile == 0) {
                    transition->triggerFailed =
                        !compiled->AppendTriggers(compiler, DialogueText::TransitionTrigger,
                                                  transition->triggerText, transition->trigger);
                    transition->triggerPending = 0;
                }
            }
            if (transition->Has(DialogueTransitionFlag::HasActions)) {
                transition->actionText =
                    SliceOrDefault(data, records.actions, record.actionIndex, DefaultDialogueActionText);
                if (deferCompile == 0) {
                    static_cast<void>(
                        compiled->AssignActions(compiler, transition->actionText, transition->response));
                    transition->actionPending = 0;
                }
            }
            // The name may fill its whole field without a terminating zero, so its length is
            // bounded by the field size.
            transition->nextDialogue = ResourceName(
                std::string(record.nextDialogue, strnlen(record.nextDialogue, sizeof record.nextDialogue)));
            transition->nextState = static_cast<std::int32_t>(record.nextState);
            state->transitions.push_back(std::move(transition));
        }
        const std::string stateText = StateTriggerText(data, records, stateRecord.triggerIndex);
        // State conditions ignore deferCompile and are compiled at once; a failure is recorded on
        // the state and the build goes on.
        state->triggerFailed =
            !compiled->AppendTriggers(compiler, DialogueText::StateTrigger, stateText, state->trigger);
        // Taken before the push, the size is the position the state is about to get, so
        // GetState(index) finds this same state.
        state->index = static_cast<std::int32_t>(states.size());
        state->triggerIndex = stateRecord.triggerIndex;
        states.push_back(std::move(state));
    }
    // Ascending by trigger index as unsigned numbers: the states without one
    // last, equal indices in file order.
    statesByTrigger.reserve(states.size());
    for (const auto& state : states) {
        statesByTrigger.push_back(state.get());
    }
    // The sort must be stable to keep file order among equals: trigger indices 5, 0, 5 for states
    // 0, 1, 2 give the order 1, 0, 2. The states vector itself is not reordered, so state numbers
    // stay valid.
    std::stable_sort(
        statesByTrigger.begin(), statesByTrigger.end(),
        [](const DialogueState* a, const DialogueState* b) { return a->triggerIndex < b->triggerIndex; });
}

// A condition that did not compile counts as false, so the state does not qualify. Otherwise it is
// evaluated against an empty list of received triggers.
std::int32_t DialogueState::CheckTrigger(ScriptableObject* object) {
    if (triggerFailed) {
        return 0;
    }
    const TriggerList received;
    return trigger.Evaluate(received, object);
}

// A transition without a condition is open to everyone and returns 1. This call may modify the
// transition, since a deferred condition is compiled here.
std::int32_t DialogueTransition::CheckTrigger(ScriptableObject* object) {
    if (!Has(DialogueTransitionFlag::HasTrigger)) {
        return 1;
    }
    if (triggerPending != 0) {
        DialogueCompiler compiler;
        triggerFailed =
            compileCache != nullptr
                ? !compileCache->AppendTriggers(compiler, DialogueText::TransitionTrigger, triggerText,
                                                trigger)
                : !compiler.CompileTriggers(DialogueText::TransitionTrigger, triggerText, trigger);
        // Cleared on failure too, so a bad text is compiled once and triggerFailed answers every
        // later call with 0.
        triggerPending = 0;
    }
    if (triggerFailed) {
        return 0;
    }
    const TriggerList received;
    return trigger.Evaluate(received, object);
}

}  // namespace wf
