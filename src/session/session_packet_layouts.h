#pragma once
// The fixed payload layouts of the session packets: each a packed record of
// its fields in wire order (little-endian), read whole by ReadFixedPayload
// and written by PayloadOfLayout, so that the sender and the receiver of a
// packet share one description of its bytes.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/byte_reader.h"
#include "session/session_packet_reader.h"

namespace wf::session {

#pragma pack(push, 1)

// An object as its owner numbers it: "Os", "Od", the entries of "OD" and
// the start of "OA" and "Oc".
struct OwnerPairLayout {
    std::uint32_t ownerPeer = 0;
    std::int32_t ownerId = 0;
};

// "Oc": the object, then its new owner and that owner's id.
struct OwnerChangeLayout {
    OwnerPairLayout object;
    std::uint32_t newOwner = 0;
    std::int32_t newId = 0;
};

// "Mp": a player's permission of a kind.
struct PermissionChangeLayout {
    std::uint32_t handle = 0;
    std::int32_t kind = 0;
    std::uint8_t value = 0;
};

// "My": a player joins (add 1) or leaves the players' list.
struct PlayerSlotChangeLayout {
    std::uint32_t handle = 0;
    std::uint8_t add = 0;
};

// "Mc": the player (its handle, 0 for none) who controls a party slot.
struct PartySlotControllerLayout {
    std::int32_t partySlot = 0;
    std::uint32_t handle = 0;
    std::uint8_t broadcast = 0;
    std::uint8_t handOver = 0;
};

// "Mr": a party slot's flag.
struct PartySlotFlagLayout {
    std::int32_t partySlot = 0;
    std::uint8_t value = 0;
};

// "M6": the two option values a client reports.
struct OptionLimitsLayout {
    std::uint32_t optionA = 0;
    std::uint32_t optionB = 0;
};

// "Ms": a party slot's requested state.
struct PartySlotStateLayout {
    std::uint16_t partySlot = 0;
    std::uint8_t stateCode = 0;
};

// "KS": the handle of a player the host removes.
struct RemovalNoticeLayout {
    std::uint32_t handle = 0;
};

// "BS": a peer's loading progress.
struct LoadProgressLayout {
    std::uint32_t done = 0;
    std::uint32_t total = 0;
    std::uint8_t waiting = 0;
    std::int32_t textId = 0;
    std::uint8_t hostDisplay = 0;
    std::int32_t hostState = 0;
};

#pragma pack(pop)

static_assert(sizeof(OwnerPairLayout) == 8);
static_assert(sizeof(OwnerChangeLayout) == 16);
static_assert(sizeof(PermissionChangeLayout) == 9);
static_assert(sizeof(PlayerSlotChangeLayout) == 5);
static_assert(sizeof(PartySlotControllerLayout) == 10);
static_assert(sizeof(PartySlotFlagLayout) == 5);
static_assert(sizeof(OptionLimitsLayout) == 8);
static_assert(sizeof(PartySlotStateLayout) == 3);
static_assert(sizeof(RemovalNoticeLayout) == 4);
static_assert(sizeof(LoadProgressLayout) == 18);

// Reads a layout from where the reader stands; false (the reader failed)
// when fewer bytes are left.
template <typename Layout>
bool ReadLayout(ByteReader& reader, Layout& layout) {
    return reader.ReadRecord(layout);
}

// Reads a packet of a fixed layout: its payload must be exactly the
// layout's length (otherwise one warning).
template <typename Layout>
[[nodiscard]] bool ReadFixedPayload(std::span<const std::uint8_t> packet, int line, const char* receiver,
                                    Layout& layout) {
    if (!HasPayloadLength(packet, sizeof(Layout), line, receiver)) {
        return false;
    }
    ByteReader reader(PayloadOf(packet));
    return ReadLayout(reader, layout) && ReadWhole(reader, line, receiver);
}

// Appends a layout's bytes.
template <typename Layout>
void WriteLayout(PayloadWriter& writer, const Layout& layout) {
    static_assert(std::is_trivially_copyable_v<Layout>);
    writer.Raw(&layout, sizeof(Layout));
}

// The payload of a layout alone.
template <typename Layout>
[[nodiscard]] std::vector<std::uint8_t> PayloadOfLayout(const Layout& layout) {
    PayloadWriter writer;
    WriteLayout(writer, layout);
    return writer.bytes;
}

}  // namespace wf::session
