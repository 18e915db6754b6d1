#pragma once
// The holder of an effect file (type 1016, "EFF " "V2.0"): the file holds one
// effect body after its 8-byte header.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "effects/effect.h"
#include "engine/resource_name.h"
#include "resources/resource_holder.h"

namespace wf {

class EffectFileRef {
public:
    // Holds the effect file of that name, if there is one; the empty name
    // holds nothing.
    explicit EffectFileRef(const ResourceName& name);

    // A new effect of the kind the file's body names, with a copy of the
    // body, its resource names normalised and its file flag 1; null when no
    // file is held, its data cannot be had (a wrong header), it is too short
    // for a whole body, or its opcode has no kind.
    [[nodiscard]] std::unique_ptr<Effect> CreateEffect();

    // The effect of an effect file's bytes (header and body), as CreateEffect
    // makes it once the data is there.
    [[nodiscard]] static std::unique_ptr<Effect> CreateEffectFromData(const std::uint8_t* data,
                                                                      std::size_t size);

    const ResourceName& GetName() const { return holder_.GetName(); }

    static constexpr std::size_t HeaderSize = 8;

private:
    ResourceHolder holder_;
};

}  // namespace wf
