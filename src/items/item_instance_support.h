#pragma once
// What the item's source files share: one demand of the bound item file for
// the length of a scope, and the values set on the effects an item makes.
#include <cstdint>

#include "engine/resource_name.h"
#include "platform/rect.h"
#include "resources/item_spell_files.h"

namespace wf {

// The source kind and the origin code of effects made from items.
inline constexpr std::uint32_t ItemEffectSourceKind = 2;
inline constexpr std::int32_t ItemEffectOriginCode = 10;
inline constexpr platform::Point NoEffectPoint{-1, -1};

// Demands the file (when there is one) and gives the demand back at the end
// of the scope; a demand that fails is reported as an impossible state.
class ItemFileDemand {
public:
    ItemFileDemand(ItmFile* file, const ResourceName& name);
    ~ItemFileDemand();
    ItemFileDemand(const ItemFileDemand&) = delete;
    ItemFileDemand& operator=(const ItemFileDemand&) = delete;

    // True while the file passed its header test.
    bool IsValid() const { return file_ != nullptr && file_->valid != 0; }
    const ItmFile* File() const { return file_; }

private:
    ItmFile* file_;
};

}  // namespace wf
