// A dialogue file over arbitrary bytes, parsed with and without deferring
// the compiles: a file the reader refuses leaves no states; one it takes
// gives every state once in the trigger order, each transition's condition
// compiles on demand, and clearing leaves nothing behind. The corpus's
// options let inputs grow to a realistic size, where states that share runs
// of transitions and texts would cost the most.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "creatures/creature.h"
#include "dialogue/dialogue.h"
#include "fuzz_application.h"
#include "fuzz_support.h"
#include "script_fuzz_lists.h"

namespace {

using namespace wf;

// The partner and speaker: one creature of the process's world.
std::int32_t Participant() {
    static const std::int32_t id = [] {
        Application* app = fuzz::NewCurrentHeadlessApplication();
        auto* creature = new Creature;
        creature->typeCode = ObjectTypeCode::Creature;
        creature->displayName = "Fuzz";
        std::int32_t added = NoObjectId;
        if (app->world->objectTable.Add(&added, creature, -1) != ObjectTableResult::Ok) {
            delete creature;
            return NoObjectId;
        }
        creature->id = added;
        return added;
    }();
    return id;
}

void CheckGraph(Dialogue& dialogue, bool accepted) {
    if (!accepted) {
        fuzz::Check(dialogue.states.empty() && dialogue.statesByTrigger.empty());
        return;
    }
    fuzz::Check(dialogue.statesByTrigger.size() == dialogue.states.size());
    fuzz::Check(std::is_sorted(
        dialogue.statesByTrigger.begin(), dialogue.statesByTrigger.end(),
        [](const DialogueState* a, const DialogueState* b) { return a->triggerIndex < b->triggerIndex; }));
    // Every state once in the trigger order (compared sorted: a file may
    // hold many thousands of states).
    std::vector<const DialogueState*> ordered(dialogue.statesByTrigger.begin(),
                                              dialogue.statesByTrigger.end());
    std::vector<const DialogueState*> owned;
    owned.reserve(dialogue.states.size());
    for (const auto& state : dialogue.states) {
        owned.push_back(state.get());
    }
    std::sort(ordered.begin(), ordered.end());
    std::sort(owned.begin(), owned.end());
    fuzz::Check(ordered == owned);
    for (std::size_t i = 0; i < dialogue.states.size(); ++i) {
        DialogueState& state = *dialogue.states[i];
        fuzz::Check(state.index == static_cast<std::int32_t>(i));
        static_cast<void>(state.CheckTrigger(nullptr));
        for (const auto& transition : state.transitions) {
            static_cast<void>(transition->CheckTrigger(nullptr));
            fuzz::Check(!transition->Has(0x002) || transition->triggerPending == 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceReports();
    const std::int32_t participant = Participant();
    fuzz::UseScriptIdentifierLists();
    const std::span<const std::uint8_t> bytes(data, size);
    static const std::uint8_t none = 0;
    const std::span<const std::uint8_t> image = size != 0 ? bytes : std::span<const std::uint8_t>(&none, 0);
    for (const std::int32_t defer : {1, 0}) {
        Dialogue dialogue;
        const bool accepted = dialogue.Parse(image, participant, participant, ResourceName("DFUZZ"), defer);
        CheckGraph(dialogue, accepted);
        dialogue.Clear();
        fuzz::Check(dialogue.states.empty() && dialogue.statesByTrigger.empty() && dialogue.name.IsEmpty());
    }
    return 0;
}
