#pragma once
// The deflate compression the engine's PNG pictures need, behind our own
// calls so that only the platform layer sees zlib.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace wf::platform {

// The bytes as one zlib stream (deflate with its header and checksum), at
// the best compression.
[[nodiscard]] std::vector<std::uint8_t> DeflateBytes(std::span<const std::uint8_t> bytes);
// The bytes a zlib stream holds, when it is whole and its checksum holds and
// it gives exactly `expectedSize` bytes: nullopt for a damaged, truncated or
// longer stream, which is never inflated past that size.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> InflateBytes(std::span<const std::uint8_t> stream,
                                                                    std::size_t expectedSize);
// The CRC-32 of the bytes, continued from `crc` (0 to begin).
[[nodiscard]] std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

}  // namespace wf::platform
