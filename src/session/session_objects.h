#pragma once
// What the session's families share about objects and the host's state:
// reading an object's owner pair, turning a received pair into a local id,
// the party test the host applies to a peer's request, and the conditions of
// the host-busy test and of the rest.
#include <cstdint>

namespace wf::session {

// Reads the object's owner pair, retrying a bounded number of times while
// the object is busy; false when it cannot be read.
bool ReadOwnerPair(std::int32_t objectId, std::int32_t& ownerPeer, std::int32_t& ownerId);
// The local id of a received owner pair: (0, none) is the none id silently;
// any other pair the reference map does not know is reported and is the
// none id too.
std::int32_t LocalIdOfPair(std::int32_t ownerPeer, std::int32_t ownerId, int line, const char* receiver);
// True when the object is a party member (in a character slot) or a
// companion of this peer's World.
bool IsPartyMemberOrCompanion(std::int32_t objectId);

// The conditions of the host-busy test, each false without a World or game
// screen: the World's exclusive state codes, the exclusive token, the game
// screen's pause flag and its pause-hold flag.
bool WorldInExclusiveState();
bool TokenHeld();
bool GamePaused();
bool PauseHeld();
// The form shared by the rest, name, toggle, section, screen and world-map
// requests: exclusive state, token or pause hold.
inline bool HostBusyHeld() {
    return WorldInExclusiveState() || TokenHeld() || PauseHeld();
}
// Whether a rest may not begin now, one answer for a client's request and
// the host's own rest: the busy test above, the session's rest-blocking
// byte, and the save's wait for the peers' signals (the game screen's
// blocking byte): a rest passes time and heals the party, which must not
// happen between the save's image and the peers' agreement on it.
bool RestHeldBack();

}  // namespace wf::session
