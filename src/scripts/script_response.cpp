/*
 * Copies, compares and edits weighted action lists, and draws one response from a set by weight.
 * Each element is held through its own pointer, so copying builds new elements and comparing looks
 * through the pointers. Assign moves over the weight and actions but no index fields, and the set
 * builds its copies on it. The set stores its total weight beside the responses; AddCopy keeps it
 * up to date and Pick scales the random number by it.
 */
#include "scripts/script_response.h"

#include <algorithm>

#include "engine/random.h"

namespace wf {

ScriptResponse::ScriptResponse(const ScriptResponse& other)
    : weight(other.weight), index(other.index), blockIndex(other.blockIndex), scriptIndex(other.scriptIndex) {
    for (const auto& action : other.actions_) {
        AddAction(*action);
    }
}

ScriptResponse& ScriptResponse::operator=(const ScriptResponse& other) {
    if (this != &other) {
        // Assign leaves the index fields alone, so a full assignment has to copy them itself.
        Assign(other);
        index = other.index;
        blockIndex = other.blockIndex;
        scriptIndex = other.scriptIndex;
    }
    return *this;
}

void ScriptResponse::AddAction(const ScriptAction& action) {
    actions_.push_back(std::make_unique<ScriptAction>(action));
}

void ScriptResponse::Assign(const ScriptResponse& other) {
    // Without this test a self-assignment would clear the actions before they could be copied.
    if (this == &other) {
        return;
    }
    actions_.clear();
    weight = other.weight;
    for (const auto& action : other.actions_) {
        AddAction(*action);
    }
}

void ScriptResponse::AppendActions(const ScriptResponse& other) {
    // Counted first and walked by index: when a response is appended to itself, the vector grows
    // during the loop, which would invalidate iterators and never reach a moving end.
    const std::size_t count = other.actions_.size();
    for (std::size_t i = 0; i < count; ++i) {
        AddAction(*other.actions_[i]);
    }
    // Here -1 means not set: a weight of -1 takes the other's 30, while a weight of 20 stays 20.
    const auto fill = [](std::int16_t& field, std::int16_t value) {
        if (field == -1) {
            field = value;
        }
    };
    fill(weight, other.weight);
    fill(index, other.index);
    fill(blockIndex, other.blockIndex);
    fill(scriptIndex, other.scriptIndex);
}

void ScriptResponse::RemoveActionsWithOpcode(std::int16_t opcode) {
    std::erase_if(actions_, [opcode](const auto& action) { return action->HasOpcode(opcode); });
}

bool ScriptResponse::HasActionWithOpcode(std::int16_t opcode) const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [opcode](const auto& action) { return action->HasOpcode(opcode); });
}

bool ScriptResponse::LastActionHasOpcode(std::int16_t opcode) const {
    return !actions_.empty() && actions_.back()->HasOpcode(opcode);
}

bool operator==(const ScriptResponse& a, const ScriptResponse& b) {
    if (a.weight != b.weight || a.index != b.index || a.blockIndex != b.blockIndex ||
        a.scriptIndex != b.scriptIndex || a.actions_.size() != b.actions_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.actions_.size(); ++i) {
        // Dereferenced, because comparing the pointers would compare addresses and make every deep
        // copy unequal.
        if (!(*a.actions_[i] == *b.actions_[i])) {
            return false;
        }
    }
    return true;
}

ResponseSet::ResponseSet(const ResponseSet& other) {
    CopyFrom(other);
}

ResponseSet& ResponseSet::operator=(const ResponseSet& other) {
    if (this != &other) {
        // CopyFrom appends, so the old responses must go first.
        responses_.clear();
        totalWeight = 0;
        CopyFrom(other);
    }
    return *this;
}

void ResponseSet::AddCopy(const ScriptResponse& response) {
    auto copy = std::make_unique<ScriptResponse>();
    copy->Assign(response);
    // The total wraps like the 32-bit sum it is, never overflowing signed.
    totalWeight = static_cast<std::int32_t>(static_cast<std::uint32_t>(totalWeight) +
                                            static_cast<std::uint32_t>(std::int32_t{copy->weight}));
    responses_.push_back(std::move(copy));
}

void ResponseSet::CopyFrom(const ResponseSet& other) {
    // The total is replaced, not added to. It fits the responses when the set was empty before, as
    // it is for both callers here.
    totalWeight = other.totalWeight;
    const std::size_t count = other.responses_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto copy = std::make_unique<ScriptResponse>();
        copy->Assign(*other.responses_[i]);
        responses_.push_back(std::move(copy));
    }
}

ScriptResponse* ResponseSet::Pick() {
    // The shift divides by 32768. With weights 30 and 70, a random number of 16384 gives 16384 *
    // 100 / 32768 = 50; the running total 30 is too small, 100 reaches it, and the second response
    // is returned with index 2.
    const std::int64_t threshold = (std::int64_t{Random()} * totalWeight) >> 15;
    std::int64_t runningTotal = 0;
    std::int16_t count = 0;
    for (const auto& response : responses_) {
        ++count;
        runningTotal += response->weight;
        if (runningTotal >= threshold) {
            response->index = count;
            return response.get();
        }
    }
    // No running total reached the threshold, as happens for an empty set.
    return nullptr;
}

bool operator==(const ResponseSet& a, const ResponseSet& b) {
    if (a.totalWeight != b.totalWeight || a.responses_.size() != b.responses_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.responses_.size(); ++i) {
        if (!(*a.responses_[i] == *b.responses_[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace wf
