#pragma once
// One tile of an area's tile layer: the engine's tile resource (its own
// picture, bound by the tile set's name and set index) with the tile cache's
// bookkeeping (the slot it holds, the fog key its cached picture was
// rendered with, whether that picture is valid) and, for layers of two sets,
// the tile of the second set (the night picture or the rain variant).
//
// Not thread-safe: the view's paging and tile draw use a layer's tiles under
// the view's lock.
#include <cstdint>
#include <memory>

#include "area/visibility_map.h"
#include "engine/resource_name.h"
#include "engine/tile_resource.h"

namespace wf {

// The key of a tile whose cached picture was never rendered: not-explored
// corners that are all seen, which the visibility map never answers.
inline constexpr TileKey TileKeyUnset{0x0F, 0x0F, 0x0F, 0x0F};

class Tile : public TileResource {
public:
    // The resources a which-flags byte names: bit 0 the tile's own, bits 1
    // and 2 both the second tile.
    static constexpr std::uint8_t OwnResourceBit = 0x01;
    static constexpr std::uint8_t SecondResourceBits = 0x06;
    // Bits of tileFlags.
    static constexpr std::uint8_t ConstructionFlag = 0x01;
    static constexpr std::uint8_t DrawnFlag = 0x02;
    static constexpr std::int32_t NoSlot = -1;

    Tile(bool hasSecond, std::uint8_t constructionFlag);
    ~Tile() override;

    // The set indices of the own and the second tile; a tile without a
    // second tile reports the second part as an impossible state and skips it.
    void SetIndices(std::int32_t index, std::int32_t secondIndex);
    void SetNames(const ResourceName& name, const ResourceName& secondName);
    // Sets the hold mode of the named resources and holds them; Release lets go of the holds.
    void Hold(std::uint8_t which, std::int32_t mode);
    void Release(std::uint8_t which);

    bool IsDrawn() const { return (tileFlags & DrawnFlag) != 0; }
    void SetDrawn(bool drawn) {
        tileFlags = drawn ? static_cast<std::uint8_t>(tileFlags | DrawnFlag)
                          : static_cast<std::uint8_t>(tileFlags & ~DrawnFlag);
    }

    std::int32_t slot = NoSlot;
    TileKey key = TileKeyUnset;
    std::unique_ptr<TileResource> second;
    std::uint8_t tileFlags = 0;
    // The mode and shade the cached picture was rendered in (TileLayer::LookOf).
    std::uint32_t renderedLook = 0;
};

}  // namespace wf
