/*
 * Sets up a tile and passes indices, names, holds and releases on to its own resource and, where
 * there is one, to the second tile it owns.
 */
#include "area/tile.h"

#include "engine/diagnostics.h"

namespace wf {

Tile::Tile(bool hasSecond, std::uint8_t constructionFlag)
    : second(hasSecond ? std::make_unique<TileResource>() : nullptr),
      tileFlags(static_cast<std::uint8_t>(constructionFlag & ConstructionFlag)) {
    // Only the two lowest flag bits change, to 01; the others stay: 0x6 becomes 0x5.
    SetFlags((GetFlags() & ~0x3u) | 0x1u);
}

Tile::~Tile() = default;

void Tile::SetIndices(std::int32_t index, std::int32_t secondIndex) {
    SetIndex(index);
    if (second == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "second != nullptr",
                        "a tile without a second tile got a second index");
        return;
    }
    second->SetIndex(secondIndex);
}

void Tile::SetNames(const ResourceName& name, const ResourceName& secondName) {
    SetName(name);
    if (second == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "second != nullptr",
                        "a tile without a second tile got a second name");
        return;
    }
    second->SetName(secondName);
}

void Tile::Hold(std::uint8_t which, std::int32_t mode) {
    if ((which & OwnResourceBit) != 0) {
        SetHoldMode(mode);
        TileResource::Hold();
    }
    // Either bit or both make a single hold: `which` 0x07 holds each resource once, and Release
    // with 0x07 calls Unhold once on each.
    if ((which & SecondResourceBits) != 0 && second != nullptr) {
        second->SetHoldMode(mode);
        second->Hold();
    }
}

void Tile::Release(std::uint8_t which) {
    if ((which & OwnResourceBit) != 0) {
        Unhold();
    }
    if ((which & SecondResourceBits) != 0 && second != nullptr) {
        second->Unhold();
    }
}

}  // namespace wf
