// The evaluation of a script against the triggers an object received: the
// blocks are tried in order, a block whose conditions hold yields a
// response picked by weight, and ContinueOpcode chains the next block.
#include "scriptable/scriptable_object.h"
#include "scripts/script.h"
#include "scripts/script_constants.h"
#include "scripts/script_trigger.h"

namespace wf {

// A status condition is answered by the object alone, and without an object the answer is 0, which
// negation turns into 1. An event is compared with the received triggers one by one.
std::int32_t TriggerList::EvaluateOne(ScriptTrigger& condition, const TriggerList& received,
                                      ScriptableObject* object) {
    const bool negated = (condition.flags & ScriptTrigger::NegatedFlag) != 0;
    if ((condition.id & StatusTriggerMask) != 0) {
        const std::int32_t answer = object != nullptr ? object->EvaluateStatusTrigger(condition) : 0;
        if (negated) {
            return answer == 0 ? 1 : 0;
        }
        return answer;
    }
    for (std::size_t index = 0; index < received.GetCount(); ++index) {
        if (object != nullptr) {
            condition.object.Resolve(object);
        }
        bool matches = received.GetAt(index).Match(condition);
        // Negation applies to each comparison, so a negated event holds once one received trigger
        // differs from it. With nothing received the result is 0, negated or not.
        if (negated) {
            matches = !matches;
        }
        if (matches) {
            return 1;
        }
    }
    return 0;
}

// Joins plain conditions by AND and the members of an OR group by OR; an empty list holds.
std::int32_t TriggerList::Evaluate(const TriggerList& received, ScriptableObject* object) {
    if (triggers_.empty()) {
        return 1;
    }
    std::int32_t result = 0;
    std::int32_t open = 0;
    for (const std::unique_ptr<ScriptTrigger>& trigger : triggers_) {
        if (open <= 0) {
            result = 0;
        }
        if (trigger->id == OrTriggerId) {
            // With a parameter of 2, the next two triggers share one result, tested when open
            // returns to 0. The OR trigger's own answer is merged too, so it must be 0 for the
            // members to decide. Plain triggers push open below zero, hence the <= tests.
            open = trigger->param;
        } else {
            --open;
        }
        result |= EvaluateOne(*trigger, received, object);
        if (result == 0 && open <= 0) {
            return 0;
        }
    }
    return result;
}

// Never returns null: if no block yields a response, the result has no actions. If blocks 1 and 3
// hold and block 1 ends with ContinueOpcode, actions of both are gathered and blockIndex, counted
// from 1, is 3.
std::unique_ptr<ScriptResponse> Script::Evaluate(const TriggerList& received, ScriptableObject* object) {
    auto gathered = std::make_unique<ScriptResponse>();
    for (std::size_t index = 0; index < blocks_.size(); ++index) {
        ConditionResponseBlock& block = *blocks_[index];
        if (block.triggers.Evaluate(received, object) == 0) {
            continue;
        }
        ScriptResponse* picked = block.responses.Pick();
        if (picked == nullptr) {
            continue;
        }
        gathered->AppendActions(*picked);
        gathered->index = picked->index;
        gathered->blockIndex = static_cast<std::int16_t>(index + 1);
        if (!gathered->LastActionHasOpcode(ContinueOpcode)) {
            return gathered;
        }
    }
    return gathered;
}

}  // namespace wf
