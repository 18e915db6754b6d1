#pragma once
// The world's map from (owning peer, owner-side object id) to the local object
// id, used in a multiplayer session: game messages name objects by the pair,
// and each peer maps it to its own id.
//
// PROVISIONAL: only registration, lookup and removal over a plain map. The
// ownership changes and deletions sent to the peers, the areas registered for
// them, the re-owning operations and the host's extra (this peer, local id)
// pair in Register come with the session.
//
// Lock order: the object table's lock is taken before this map's lock, never
// the other way round (the table registers and removes pairs while it holds
// its own lock). The map calls nothing while it holds its lock.
#include <cstdint>
#include <map>
#include <utility>

#include "platform/critical_section.h"

namespace wf {

class Area;

class RemoteReferenceMap {
public:
    explicit RemoteReferenceMap(std::int16_t bucketCount = 100) : bucketCount_(bucketCount) {}
    RemoteReferenceMap(const RemoteReferenceMap&) = delete;
    RemoteReferenceMap& operator=(const RemoteReferenceMap&) = delete;

    // Maps the pair to the local id; answers 1. A pair mapped already keeps
    // its local id (one mapped to another local id is reported).
    int Register(std::int32_t ownerPeer, std::int32_t ownerSideId, std::int32_t localId);
    // 1 and the local id when the pair is mapped, else 0 (localId untouched).
    int Lookup(std::int32_t ownerPeer, std::int32_t ownerSideId, std::int32_t& localId);
    // Drops every pair that maps to the local id.
    void RemoveLocalId(std::int32_t localId);
    void RemoveAll();

private:
    std::int16_t bucketCount_;
    platform::CriticalSection lock_;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> pairs_;

public:
    // Host: registers a loaded area, so that its objects can be announced to
    // the peers under the area's id; answers the number registered.
    // PROVISIONAL: areas are registered with the session's ownership changes;
    // nothing is registered yet (0, reported).
    int RegisterArea(Area* area);
};

}  // namespace wf
