#pragma once
// The header of every letter-coded packet of the game protocol. The sender
// hands the two letters to the transport apart from the payload; the
// transport writes this header in front of the payload, and the receiver sees
// header and payload in one buffer. One value each, the same on every peer.
#include <cstddef>
#include <cstdint>

namespace wf {

// A packet whose first byte is not the marker is a chat line.
inline constexpr std::uint8_t PacketMarker = 0xFF;
inline constexpr std::size_t PacketMarkerOffset = 0;
inline constexpr std::size_t PacketMajorOffset = 1;
inline constexpr std::size_t PacketMinorOffset = 2;
inline constexpr std::size_t PacketHeaderLength = 3;

}  // namespace wf
