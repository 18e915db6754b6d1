#pragma once
// The holder of an effect file (type 1016, "EFF " "V2.0"): the file holds one
// effect body after its 8-byte header.
#include <memory>

#include "effects/effect.h"
#include "engine/resource_name.h"
#include "engine/resource_types.h"
#include "resources/resource_file_ref.h"

namespace wf {

class EffectFileRef {
public:
    explicit EffectFileRef(const ResourceName& name);

    // The effect stored in the file; null when the file is missing or too
    // short for an effect body.
    // PROVISIONAL: a plain Effect of the file's body, as CreateEffect gives;
    // the one class per kind comes with the effect engine.
    [[nodiscard]] std::unique_ptr<Effect> CreateEffect();

    static constexpr std::size_t HeaderSize = 8;

private:
    ResourceFileRef file_{ResourceType::Eff};
};

}  // namespace wf
