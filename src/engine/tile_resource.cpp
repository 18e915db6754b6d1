/*
 * Ties a tile to its set and passes the tile's holds and demands on to it, keeping a count and a
 * flag of its own so that they can be given back when the set changes. SetName binds; Demand,
 * GetTileView and Release then serve a draw, with the set supplying the pixels by the tile's
 * number.
 */
#include "engine/tile_resource.h"

#include "engine/diagnostics.h"
#include "engine/resource_types.h"

namespace wf {

TileResource::~TileResource() {
    Discard();
}

void TileResource::LetGoOfSet() {
    WF_ASSERT_MSG(demands_ == 0, "a tile was discarded or rebound while its demands were outstanding");
    while (demands_ > 0) {
        Release();
    }
    // held_ stays true here, so that SetName can place the hold on the next set, even after a
    // Discard.
    if (TileSetResource* set = GetSet(); set != nullptr && held_) {
        set->RemoveTileHold();
    }
}

void TileResource::Discard() {
    LetGoOfSet();
    binding_.Reset();
    name_ = ResourceName();
}

void TileResource::SetName(const ResourceName& setName, std::int32_t lookupFlag) {
    if (setName == name_) {
        return;
    }
    LetGoOfSet();
    // The name stays empty until a set is found, so asking again for a name that failed repeats
    // the lookup.
    name_ = ResourceName();
    auto* set = static_cast<TileSetResource*>(
        binding_.Rebind(setName, ResourceType::TileSet, lookupFlag, &IsOfResourceClass<TileSetResource>));
    if (set == nullptr) {
        return;
    }
    name_ = setName;
    if (held_) {
        set->AddTileHold();
    }
}

void TileResource::Hold() {
    if (TileSetResource* set = GetSet(); !held_ && set != nullptr) {
        set->AddTileHold();
    }
    held_ = true;
}

void TileResource::Unhold() {
    if (TileSetResource* set = GetSet(); held_ && set != nullptr) {
        set->RemoveTileHold();
    }
    held_ = false;
}

bool TileResource::Preload() {
    if (!Demand()) {
        Release();
        return false;
    }
    Release();
    return true;
}

std::int32_t TileResource::NumberInSet() const {
    return index_ < FirstTileIndex ? -1 : index_ - FirstTileIndex;
}

bool TileResource::Demand() {
    TileSetResource* set = GetSet();
    if (set == nullptr) {
        return false;
    }
    // Counted before the outcome is known, so a false answer with a set bound still owes a
    // Release, as Preload gives.
    ++demands_;
    const std::int32_t number = NumberInSet();
    return set->Demand() && number >= 0 && number < set->GetTileCount();
}

void TileResource::Release() {
    TileSetResource* set = GetSet();
    if (demands_ <= 0 || set == nullptr) {
        return;
    }
    --demands_;
    set->Release();
}

bool TileResource::GetTileView(TileView& out) const {
    out = TileView{};
    TileSetResource* set = GetSet();
    return set != nullptr && set->GetTile(NumberInSet(), out);
}

}  // namespace wf
