/*
 * Checks the set's bytes in ParseRun, then converts a tile to a palette and ready pixels when
 * GetTile first asks for it, keeping the result until ForgetRun or the next parse. The views
 * handed out point into the image and these caches, so they are good only while the run lasts.
 * Tiles that hold the set share one demand, which keeps the run going between draws.
 */
#include "engine/tile_set_resource.h"

#include <string>
#include <utility>

#include "engine/diagnostics.h"
#include "engine/report_once.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"

namespace wf {

TileSetResource::TileSetResource() = default;

TileSetResource::TileSetResource(std::vector<std::uint8_t> image) : ParsedResourceFile(std::move(image)) {}

TileSetResource::~TileSetResource() = default;

bool TileSetResource::ParseRun(const std::uint8_t* image, std::size_t size) {
    std::string error;
    const bool read = ParseTileSet({image, size}, info_, error);
    if (!read && TakeFirstReport(ResourceFailureKey(GetName(), GetType()))) {
        WriteDebugLogLine("tile set %s: not read: %s", GetName().ToString().c_str(), error.c_str());
    }
    // A refused file leaves info_ empty, so the count becomes 0 and both caches get no slots.
    // ForgetRun does not clear lastCount_, so GetTileCount still answers after the run.
    lastCount_ = info_.tileCount;
    palettes_.clear();
    palettes_.resize(static_cast<std::size_t>(info_.tileCount));
    pixels_.clear();
    pixels_.resize(static_cast<std::size_t>(info_.tileCount));
    return read;
}

std::int32_t TileSetResource::GetTileCount() const {
    std::lock_guard lock(mutex_);
    return lastCount_;
}

bool TileSetResource::GetTile(std::int32_t index, TileView& out) {
    out = TileView{};
    std::lock_guard lock(mutex_);
    if (!readThisRun_ || index < 0 || index >= info_.tileCount) {
        return false;
    }
    const std::size_t at = static_cast<std::size_t>(index);
    // With tiles starting at 16, tile 2 has its palette at 16 + 2 * 5120 = 10256 and its pixels
    // 1024 bytes later, at 11280.
    const std::uint8_t* record = image_ + info_.tilesOffset + at * TileSetLayout::TileRecordSize;
    // Both slots are filled together under the lock, so a palette here means the pixels are there
    // too.
    if (!palettes_[at]) {
        auto palette = std::make_unique<Palette>();
        const std::uint8_t* entry = record;
        for (Colour& colour : palette->entries) {
            colour = MakeColour(entry[0], entry[1], entry[2]);
            entry += TileSetLayout::PaletteEntrySize;
        }
        auto converted = std::make_unique<Pixel[]>(TileSetLayout::PixelBytes);
        const std::uint8_t* indices = record + TileSetLayout::PaletteBytes;
        for (std::size_t i = 0; i < TileSetLayout::PixelBytes; ++i) {
            converted[i] = ToPixel(palette->entries[indices[i]]);
        }
        palettes_[at] = std::move(palette);
        pixels_[at] = std::move(converted);
    }
    out.image = {record + TileSetLayout::PaletteBytes, TileSetLayout::TileSize, TileSetLayout::TileSize,
                 TileSetLayout::TileSize};
    out.palette = palettes_[at].get();
    out.pixels = pixels_[at].get();
    return true;
}

// While any tile holds the set it also keeps one demand of it, so that the
// set is read once and its converted tiles stay while a map that shows them
// is bound, instead of at every draw.
void TileSetResource::AddTileHold() {
    std::lock_guard lock(holdMutex_);
    // The first hold takes the demand and RemoveTileHold gives it back with the last: three tiles
    // holding make one demand.
    if (holds_++ == 0) {
        Hold();
        (void)Demand();
    }
}

void TileSetResource::RemoveTileHold() {
    std::lock_guard lock(holdMutex_);
    // The test for above 0 comes first, so a surplus call leaves the count at 0 and releases
    // nothing.
    if (holds_ > 0 && --holds_ == 0) {
        Release();
        Unhold();
    }
}

void TileSetResource::ForgetRun() {
    info_ = TileSetInfo{};
    palettes_.clear();
    pixels_.clear();
}

std::int32_t FindTileSetIndex(const ResourceName& name) {
    ResourceManager* manager = GetActiveResourceManager();
    return manager != nullptr ? manager->FindIndex(name, ResourceType::TileSet) : -1;
}

std::int32_t CountTileSetEntries(std::int32_t index, const ResourceName& name) {
    ResourceManager* manager = GetActiveResourceManager();
    return manager != nullptr ? manager->CountEntries(index, name, ResourceType::TileSet) : 0;
}

}  // namespace wf
