/*
 * Copies, compares and searches scripts, each of which owns its blocks through unique pointers.
 * Copying therefore goes through AddBlock, which builds new blocks, so two scripts never share
 * one.
 */
#include "scripts/script.h"

namespace wf {

Script::Script(const Script& other) : name(other.name) {
    for (const auto& block : other.blocks_) {
        AddBlock(block->triggers, block->responses);
    }
}

Script& Script::operator=(const Script& other) {
    // Assigning a script to itself must do nothing: clearing the blocks would empty the source
    // too.
    if (this != &other) {
        name = other.name;
        blocks_.clear();
        for (const auto& block : other.blocks_) {
            AddBlock(block->triggers, block->responses);
        }
    }
    return *this;
}

void Script::AddBlock(const TriggerList& triggers, const ResponseSet& responses) {
    auto block = std::make_unique<ConditionResponseBlock>();
    block->triggers.AppendCopies(triggers);
    block->responses.CopyFrom(responses);
    blocks_.push_back(std::move(block));
}

void Script::CollectTriggers(std::vector<const ScriptTrigger*>& out, const ScriptTrigger& trigger) const {
    for (const auto& block : blocks_) {
        block->triggers.CollectMatching(out, trigger);
    }
}

bool operator==(const Script& a, const Script& b) {
    // Equal counts keep the index within both lists below.
    if (a.blocks_.size() != b.blocks_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.blocks_.size(); ++i) {
        // Compares the blocks' contents, not their addresses.
        if (!(*a.blocks_[i] == *b.blocks_[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace wf
