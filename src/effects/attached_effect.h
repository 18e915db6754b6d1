#pragma once
// An effect carried by an entry of a named or keyed value list: the entry
// owns it, and whoever looks the entry up receives a clone.
#include <memory>

#include "effects/effect.h"
#include "scriptable/derived_stats_lists.h"

namespace wf {

class AttachedEffect final : public AttachedObject {
public:
    explicit AttachedEffect(std::unique_ptr<Effect> carried) : effect(std::move(carried)) {}
    [[nodiscard]] std::unique_ptr<AttachedObject> Clone() const override {
        return std::make_unique<AttachedEffect>(effect != nullptr ? effect->Clone() : nullptr);
    }

    std::unique_ptr<Effect> effect;
};

}  // namespace wf
