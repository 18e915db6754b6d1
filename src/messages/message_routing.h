#pragma once
// Where a game message is carried out: the value each kind's Routing answers
// and by which MessageQueue::Send decides to queue, send or delete it.
#include <cstdint>

namespace wf {

enum class MessageRouting : std::uint16_t {
    // Carried out by the owner of the target object only: queued here when
    // this peer owns it (always in a single-player game), else sent to it.
    ToOwner = 1,
    // Carried out here, and sent to all peers when this peer owns the target.
    LocalAndPeersIfOwner = 2,
    // Sent to all peers when this peer owns the target, not carried out here:
    // the builder has made the change itself.
    PeersIfOwner = 3,
    // Carried out here and sent to all peers, whatever the target.
    LocalAndPeers = 4,
    // Sent to all peers, not carried out here: the builder has made the change.
    PeersOnly = 5,
    // Carried out here only.
    LocalOnly = 6,
};

}  // namespace wf
