#pragma once
// What the PNG writer and reader share: the signature, chunk names and the
// header's fields.
#include <array>
#include <cstdint>

namespace wf::png_format {

inline constexpr std::array<std::uint8_t, 8> Signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
inline constexpr std::array<std::uint8_t, 4> HeaderChunk = {'I', 'H', 'D', 'R'};
inline constexpr std::array<std::uint8_t, 4> DataChunk = {'I', 'D', 'A', 'T'};
inline constexpr std::array<std::uint8_t, 4> EndChunk = {'I', 'E', 'N', 'D'};
inline constexpr std::uint32_t HeaderSize = 13;
inline constexpr std::uint8_t BitDepth8 = 8;
inline constexpr std::uint8_t ColourTypeRgb = 2;
inline constexpr std::uint8_t ColourTypeRgba = 6;
// The row filters (each row of the image data starts with one).
enum class RowFilter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };
inline constexpr std::uint8_t RowFilterCount = 5;
// A chunk's length field is at most 2^31 - 1.
inline constexpr std::uint32_t MaxChunkLength = 0x7FFFFFFFu;

}  // namespace wf::png_format
