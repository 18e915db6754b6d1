#pragma once
// The world's map from (owner peer, owner-side object id) to the local object
// id, used in a multiplayer session: game messages name objects by the pair,
// and each peer maps it to its own id. Owner 0 stands for the objects of a
// loaded saved game that no peer owns yet; a negative owner is an area's
// owner id, under which every peer registers the objects it builds with the
// area.
//
// On the host the map also keeps two outgoing queues, oldest first: the
// ownership changes (sent to the clients as "OC" with the areas registered
// since the last such packet) and the deletions of objects (sent as "OD").
// It re-owns objects when a peer leaves, when the host takes over the objects
// built with an area, and when the host takes over a loaded saved game.
//
// Threads. The pairs themselves are used by the game thread alone and take no
// lock. The queues and the area entries are guarded by the map's lock; it is
// taken after the object table's lock, never before it, and nothing else is
// taken or called while it is held.
//
// The object operations (object update, RegisterArea, TakeOverLoadedGame,
// GiveObjectsToHost, ApplyChanges) reach the world of theApp: its object
// table, areas, party and session settings, the session transport and the
// message queue.
#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "core/ownership_payloads.h"
#include "platform/critical_section.h"

namespace wf {

class Area;

class RemoteReferenceMap {
public:
    // bucketCount buckets to start with (the World's map has 100); the array
    // grows when a larger slot index is added.
    explicit RemoteReferenceMap(std::int16_t bucketCount = 100);
    ~RemoteReferenceMap();
    RemoteReferenceMap(const RemoteReferenceMap&) = delete;
    RemoteReferenceMap& operator=(const RemoteReferenceMap&) = delete;

    // 1 and the local id when the pair is mapped, else 0 (localId untouched).
    int Lookup(std::int32_t ownerPeer, std::int32_t ownerSideId, std::int32_t& localId) const;
    // Maps the pair; 1 on success, 0 when the pair was mapped already (one
    // mapped to another local id is reported) or a step failed. With
    // updateObject 1 the local object takes the pair as its owner fields (a
    // creature also runs its owner-change handling).
    int Add(std::int32_t ownerPeer, std::int32_t ownerSideId, std::int32_t localId,
            std::uint8_t updateObject);
    // Add without object update; on the host also maps (this peer, localId),
    // so that the host can be named as owner of every object. Answers 1.
    int Register(std::int32_t ownerPeer, std::int32_t ownerSideId, std::int32_t localId);
    // Moves the object known by the old pair to the new owner (toSelf 1: to
    // this peer under the local id); the old pair stays mapped. The host
    // queues the change as given. 1 when the object now carries the new
    // owner, 0 when the old pair is unknown or the move failed.
    int Reassign(std::int32_t ownerPeer, std::int32_t ownerSideId, std::int32_t newOwnerPeer,
                 std::int32_t newOwnerSideId, std::uint8_t toSelf);
    // Drops every pair that maps to the local id.
    void RemoveLocalId(std::int32_t localId);
    // Drops every pair (the bucket array returns to its first size), empties
    // both queues and the area entries.
    void RemoveAll();
    // Empties the change queue and the area entries that travel with it.
    void ClearChanges();
    // Empties the deletion queue.
    void ClearDeletions();
    // On the host queues the deletion of the object of the pair; nothing on a
    // client. Answers 1.
    int QueueDeletion(std::int32_t ownerPeer, std::int32_t ownerSideId);

    // The "OC" payload of the queued changes and the registered areas; 0 and
    // out empty when no change is queued (the area entries then wait). The
    // records written leave the queue; with taken given they are handed
    // back there, so that a caller whose send fails can requeue them.
    int MarshalChanges(std::vector<std::uint8_t>& out, OwnershipChangesPayload* taken = nullptr);
    // Puts records that MarshalChanges took and that did not reach the peers
    // back at the front of the queue, ahead of anything queued since, so
    // that they go out in their order with the next packet.
    void RequeueChanges(OwnershipChangesPayload&& taken);
    // Carries out an "OC" packet (header and payload) from the host; 1. A
    // malformed payload is refused whole: 0 and nothing changed (the
    // receiver, which knows the sender, reports it).
    int ApplyChanges(std::span<const std::uint8_t> packet);
    // The "OD" payload of the queued deletions; 0 and out empty when none is
    // queued. The records written leave the queue (handed back in taken when
    // it is given).
    int MarshalDeletions(std::vector<std::uint8_t>& out, std::vector<ObjectDeletion>* taken = nullptr);
    // Puts deletions that were not sent back at the front of the queue.
    void RequeueDeletions(std::vector<ObjectDeletion>&& taken);

    // Re-owns to this peer every object that the departed peer owned. 1.
    int GiveObjectsToHost(std::int32_t departedPeer);
    // Host: records the area for the next "OC" packet and takes over the
    // objects that its owner id owns; 1. 0 on a client, for a null area, an
    // area whose name cannot travel, and when six areas wait already
    // (reported; nothing changes).
    int RegisterArea(Area* area);
    // Host, after a saved game was loaded: takes over the objects of owner 0
    // and hands each party member to the peer that controls its party slot;
    // answers 1, and 0 on a client.
    int TakeOverLoadedGame();
    // Client, after it read the host's game into an emptied table (its
    // objects have the ids of the host's copies): gives each loaded object
    // the owner the host's TakeOverLoadedGame and RegisterArea gave the
    // host's copy (the game's objects and the areas' objects the host's,
    // each party member its slot's controller's), as the host's ownership
    // packets would, which came before this peer had the objects. Answers
    // 1, and 0 on the host or without a host.
    int AdoptHostTakeOver();

    // Game thread: the size of the bucket array, and the number of pairs.
    std::size_t GetBucketCount() const { return buckets_.size(); }
    std::size_t GetPairCount() const;
    // Copies of the queues and the area entries (taken under the lock).
    std::vector<OwnershipChange> GetQueuedChanges();
    std::vector<ObjectDeletion> GetQueuedDeletions();
    std::vector<RegisteredAreaEntry> GetRegisteredAreas();

    // The area-object type whose objects each peer keeps for itself, besides
    // those of the text list: their ownership is not shared.
    static constexpr std::uint8_t PeerLocalObjectType = 0x30;  // ObjectTypeCode::AreaAnimation

private:
    struct Node {
        std::int32_t ownerPeer = 0;
        std::int32_t ownerSideId = -1;
        std::int32_t localId = -1;
    };
    enum class MapResult : std::uint8_t { Added, MappedAlready, MappedElsewhere };

    static std::size_t SlotIndexOf(std::int32_t ownerSideId) {
        return static_cast<std::size_t>((ownerSideId >> 16) & 0x7FFF);
    }
    MapResult MapPair(std::int32_t ownerPeer, std::int32_t ownerSideId, std::int32_t localId);
    // Gives the object the owner pair; false when it could not be got.
    bool UpdateObject(std::int32_t ownerPeer, std::int32_t ownerSideId, std::int32_t localId);
    // The pairs of that owner, newest first within a bucket; copied, so that
    // the Reassigns of a walk may add to the buckets.
    std::vector<Node> CopyNodesOf(std::int32_t ownerPeer) const;
    void QueueChange(const OwnershipChange& change);
    void ApplyParsedChanges(const OwnershipChangesPayload& payload);

    std::size_t initialBucketCount_;
    // Bucket i holds the pairs whose owner-side id has slot index i; within a
    // bucket the newest pair comes last.
    std::vector<std::vector<Node>> buckets_;

    platform::CriticalSection lock_;  // guards the members below
    std::deque<OwnershipChange> changes_;
    std::deque<ObjectDeletion> deletions_;
    std::vector<RegisteredAreaEntry> areas_;  // at most MaxRegisteredAreas
};

}  // namespace wf
