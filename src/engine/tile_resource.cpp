#include "engine/tile_resource.h"

#include "engine/diagnostics.h"
#include "engine/resource_types.h"

namespace wf {

TileResource::~TileResource() {
    Discard();
}

void TileResource::Discard() {
    WF_ASSERT_MSG(demands_ == 0, "a tile was discarded while its demands were outstanding");
    while (demands_ > 0) {
        Release();
    }
    if (set_ != nullptr) {
        if (held_) {
            set_->RemoveTileHold();
        }
        if (manager_) {
            manager_->Return(set_);
        }
    }
    set_ = nullptr;
    manager_ = nullptr;
    name_ = ResourceName();
}

void TileResource::SetName(const ResourceName& setName, std::int32_t lookupFlag) {
    if (setName == name_) {
        return;
    }
    Discard();
    if (setName.IsEmpty()) {
        return;
    }
    ResourceManager* manager = GetActiveResourceManager();
    ResourceFile* found = manager ? manager->Get(setName, ResourceType::TileSet, lookupFlag) : nullptr;
    if (found == nullptr) {
        return;
    }
    auto* set = dynamic_cast<TileSetResource*>(found);
    if (set == nullptr) {
        WriteDebugLogLine("tiles: %s is not an object of the tile-set class; not bound",
                          setName.ToString().c_str());
        manager->Return(found);
        return;
    }
    set_ = set;
    manager_ = manager;
    name_ = setName;
    if (held_) {
        set_->AddTileHold();
    }
}

void TileResource::Hold() {
    if (!held_ && set_ != nullptr) {
        set_->AddTileHold();
    }
    held_ = true;
}

void TileResource::Unhold() {
    if (held_ && set_ != nullptr) {
        set_->RemoveTileHold();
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

bool TileResource::Demand() {
    if (set_ == nullptr) {
        return false;
    }
    ++demands_;
    return set_->Demand() && index_ >= 0 && index_ < set_->GetTileCount();
}

void TileResource::Release() {
    if (demands_ <= 0 || set_ == nullptr) {
        return;
    }
    --demands_;
    set_->Release();
}

bool TileResource::GetTileView(TileView& out) const {
    out = TileView{};
    return set_ != nullptr && set_->GetTile(index_, out);
}

}  // namespace wf
