/*
 * Matches received triggers against conditions and keeps the owning list that holds either kind.
 * Copies go through AppendCopies and AddCopy, so two lists never share a trigger, whereas
 * GetPrimaryObject and CollectMatching hand out pointers to what the list owns.
 */
#include "scripts/script_trigger.h"

#include "scripts/script_constants.h"

namespace wf {

ScriptTrigger ScriptTrigger::ConstructWithObject(std::int16_t id, const ObjectSpecifier& object,
                                                 std::int32_t param) {
    ScriptTrigger trigger(id, param);
    trigger.object = object;
    return trigger;
}

// The test is one-sided: a condition parameter of 0 accepts any parameter, but a received 0 does
// not meet a condition of 5. The negation flag is not looked at here.
bool ScriptTrigger::Match(const ScriptTrigger& condition) const {
    return id == condition.id && (param == condition.param || condition.param == 0) &&
           object.Match(condition.object, false, false, false);
}

TriggerList::TriggerList(const TriggerList& other) {
    AppendCopies(other);
}

TriggerList& TriggerList::operator=(const TriggerList& other) {
    // Clearing first would empty the source of a self-assignment.
    if (this != &other) {
        triggers_.clear();
        AppendCopies(other);
    }
    return *this;
}

void TriggerList::Add(std::unique_ptr<ScriptTrigger> trigger) {
    // A null is dropped, because the other methods dereference each element without a test.
    if (trigger != nullptr) {
        triggers_.push_back(std::move(trigger));
    }
}

void TriggerList::AddCopy(const ScriptTrigger& trigger) {
    triggers_.push_back(std::make_unique<ScriptTrigger>(trigger));
}

void TriggerList::AppendCopies(const TriggerList& other) {
    // Counted first, so that appending a list to itself copies it once.
    const std::size_t count = other.triggers_.size();
    triggers_.reserve(triggers_.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        AddCopy(*other.triggers_[i]);
    }
}

const ObjectSpecifier* TriggerList::GetPrimaryObject() const {
    for (const auto& trigger : triggers_) {
        if (trigger->id == PrimaryTriggerId) {
            return &trigger->object;
        }
    }
    // Never null. Except for Any, the pointer leads into a trigger of this list and is valid only
    // while the list keeps that trigger.
    return triggers_.empty() ? &ObjectSpecifier::Any : &triggers_.front()->object;
}

void TriggerList::CollectMatching(std::vector<const ScriptTrigger*>& out,
                                  const ScriptTrigger& trigger) const {
    for (const auto& own : triggers_) {
        if (own->Match(trigger)) {
            out.push_back(own.get());
        }
    }
}

bool operator==(const TriggerList& a, const TriggerList& b) {
    if (a.triggers_.size() != b.triggers_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.triggers_.size(); ++i) {
        // Compared place by place, so the same triggers in another order are not equal.
        if (!(*a.triggers_[i] == *b.triggers_[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace wf
