#pragma once
// The two payloads in which the host tells the clients of a session how
// object ownership moved: "OC" (the areas registered since the last packet
// and the changes of ownership) and "OD" (the objects deleted everywhere).
// Both are little-endian and start right after the packet header.
//
// "OC": areaCount u16 (0..6); per area: nameLength u8 (1..8), the name's
// characters (no terminator), ownerId s32, firstSerial s16; changeCount u16;
// per change: ownerPeer s32, ownerSideId s32, newOwnerPeer s32,
// newOwnerSideId s32, toSelf u8.
// "OD": count u16; per deletion: ownerPeer s32, ownerSideId s32.
//
// The bytes come from another machine: a parse accepts a payload only when
// every count fits the bytes really there, nothing follows the last record,
// there are at most six areas and every area name is a safe resource name.
// It answers false and leaves its output empty otherwise, so that a caller
// can refuse the packet whole before it changes anything.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/resource_name.h"

namespace wf {

// The areas one "OC" payload can carry.
inline constexpr std::size_t MaxRegisteredAreas = 6;
// The records one payload can carry (their counts are 16-bit).
inline constexpr std::size_t MaxPayloadRecords = 0xFFFF;

// One move of an object to a new owner, as the host queued it: the pair it
// had and the pair it gets. With toSelf 1 each receiver takes the object over
// itself instead.
struct OwnershipChange {
    std::int32_t ownerPeer = 0;
    std::int32_t ownerSideId = -1;
    std::int32_t newOwnerPeer = 0;
    std::int32_t newOwnerSideId = -1;
    std::uint8_t toSelf = 0;

    friend bool operator==(const OwnershipChange&, const OwnershipChange&) = default;
};

// An object deleted on every peer, named by its owner pair.
struct ObjectDeletion {
    std::int32_t ownerPeer = 0;
    std::int32_t ownerSideId = -1;

    friend bool operator==(const ObjectDeletion&, const ObjectDeletion&) = default;
};

// An area whose objects the host took over: its name, its owner id on the
// host and the host's serial of the first object built with it.
struct RegisteredAreaEntry {
    ResourceName name;
    std::int32_t ownerId = 0;
    std::int16_t firstSerial = -1;

    friend bool operator==(const RegisteredAreaEntry&, const RegisteredAreaEntry&) = default;
};

struct OwnershipChangesPayload {
    std::vector<RegisteredAreaEntry> areas;
    std::vector<OwnershipChange> changes;
};

// The byte length of the "OC" payload of that many areas (with their names)
// and changes.
std::size_t OwnershipChangesLength(std::span<const RegisteredAreaEntry> areas, std::size_t changeCount);

// Parses an "OC" payload (the bytes after the packet header).
bool ParseOwnershipChanges(std::span<const std::uint8_t> payload, OwnershipChangesPayload& out);
// Appends the payload to out; false (out unchanged) when it cannot be
// carried: more than six areas, an area name that is no safe resource name,
// or more changes than a 16-bit count holds.
bool WriteOwnershipChanges(std::span<const RegisteredAreaEntry> areas,
                           std::span<const OwnershipChange> changes, std::vector<std::uint8_t>& out);

// Parses an "OD" payload (the bytes after the packet header).
bool ParseDeletions(std::span<const std::uint8_t> payload, std::vector<ObjectDeletion>& out);
// Appends the payload to out; false (out unchanged) for more deletions than
// a 16-bit count holds.
bool WriteDeletions(std::span<const ObjectDeletion> deletions, std::vector<std::uint8_t>& out);

}  // namespace wf
