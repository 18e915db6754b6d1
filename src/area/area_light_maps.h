#pragma once
// The constants of the area's height and light maps: one value per cell of
// 16 x 12 pixels (the search map's cell), 8 the ground line of the height
// map, and the bits of the view's light-map selection.
#include <cstdint>

namespace wf {

inline constexpr std::int32_t LightMapCellWidth = 16;
inline constexpr std::int32_t LightMapCellHeight = 12;
// The height value of the ground line: objects there are drawn unlifted.
inline constexpr std::int32_t HeightMapGroundLevel = 8;
// The greatest lift or drop, in pixels, that the height map gives.
inline constexpr std::int32_t HeightOffsetLimit = 7;
// A marked cell pair draws its sorted-list objects this much lower.
inline constexpr std::uint8_t HeightMarkStep = 16;
// The tint of a point that no light applies to.
inline constexpr std::uint32_t WhiteTint = 0xFFFFFF;

}  // namespace wf
