#pragma once
// A holder of an effect file (type 1016, "EFF " "V2.0"): the one effect
// stored in it.
//
// PROVISIONAL: the effect file reader comes with the effect engine; until
// then the holder keeps the name and CreateEffect answers null (reported).
#include <memory>

#include "engine/resource_name.h"

namespace wf {

class Effect;

class EffectFileRef {
public:
    explicit EffectFileRef(const ResourceName& name) : name(name) {}

    // The effect the file stores, or null when there is none.
    [[nodiscard]] std::unique_ptr<Effect> CreateEffect() const;

    ResourceName name;
};

}  // namespace wf
