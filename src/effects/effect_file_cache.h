#pragma once
// The effects of effect files by name, for one admission: the protection
// lists hold effect-file effects (opcode 177) whose own effect is compared
// with the incoming one, and several entries often name the same file. The
// cache reads each file once for as long as it lives (a local of the
// caller), keeping the last few names.
#include <array>
#include <cstddef>
#include <memory>

#include "effects/effect.h"
#include "engine/resource_name.h"

namespace wf {

class EffectFileCache {
public:
    static constexpr std::size_t Capacity = 8;

    // The effect the named file gives, or null when it gives none.
    const Effect* Find(const ResourceName& name);

private:
    struct Entry {
        ResourceName name;
        std::unique_ptr<Effect> effect;
        bool used = false;
    };
    std::array<Entry, Capacity> entries_;
    std::size_t nextSlot_ = 0;
};

}  // namespace wf
