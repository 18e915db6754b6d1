#pragma once
// The packets the game screen sends for the pause ("QR", "QA") and the world
// map ("ms"). Each answers 1
// when the transport took the packet, 0 when nothing was sent (outside a
// session, on the wrong side, no host known, or the transport refused it).
//
// PROVISIONAL: the session message handler's own senders of these codes
// come with the handler's second part; until then these send the same bytes
// through the transport.
#include <cstdint>

#include "engine/resource_name.h"

namespace wf::session {

// Client: asks the host for the pause state.
std::uint8_t RequestPause(std::uint8_t pauseKind, std::uint8_t requestedState);
// Host: the pause-hold flag, the pause state, the player and the kind.
std::uint8_t SendPauseState(std::uint8_t pauseHold, std::uint8_t pauseState, std::uint32_t playerHandle,
                            std::uint8_t pauseKind);
// Host: the world map opens (open 1) for the player, or closes (open 0).
std::uint8_t SendWorldMapScreenState(std::uint8_t open, std::uint32_t playerHandle, std::uint32_t value);

}  // namespace wf::session
