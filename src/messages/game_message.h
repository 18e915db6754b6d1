#pragma once
// The base of every game message: one change of the world, packed so that it
// can be queued on this peer or carried to the other peers and carried out
// there. Each of the GameMessageKindCount kinds derives from it (see
// message_catalogue.h); the queue routes a message by its Routing, the pump
// builds a received one by its minor code and lets it unmarshal the packet.
//
// Packets: the transport writes the header (packet_header.h) from MajorType
// and MinorType in front of the payload that Marshal produces; Unmarshal is
// handed the whole received packet, header included, and reads its payload
// from PacketHeaderLength on. Payloads are little-endian, unpadded, and built
// and read only through PayloadWriter and PayloadReader (message_wire.h).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/object_table.h"
#include "messages/message_routing.h"

namespace wf {

// The major letter of every game-message packet.
inline constexpr std::uint8_t GameMessageLetter = 'C';
// Kinds are numbered 0 .. GameMessageKindCount - 1; the number is the minor
// code of the kind's packets.
inline constexpr int GameMessageKindCount = 123;

class GameMessage {
public:
    // Note the order: the source id first.
    GameMessage(std::int32_t sourceId, std::int32_t targetId) : targetId(targetId), sourceId(sourceId) {}
    // Releases what the kind owns.
    virtual ~GameMessage();
    GameMessage(const GameMessage&) = delete;
    GameMessage& operator=(const GameMessage&) = delete;

    virtual MessageRouting Routing() const = 0;
    virtual std::uint8_t MajorType() const { return GameMessageLetter; }
    // The kind number.
    virtual std::uint8_t MinorType() const = 0;
    // The payload to send; empty when there is nothing to send (the target
    // cannot be read, or the payload could not be built: reported).
    virtual std::vector<std::uint8_t> Marshal() = 0;
    // Fills the message from a received packet (header included). 1: the
    // message may be executed; 0: drop it.
    virtual int Unmarshal(std::span<const std::uint8_t> packet) = 0;
    // Carries the change out on this peer.
    virtual void Execute() = 0;

    // The object the message acts on; NoObjectId for kinds without one.
    std::int32_t targetId;
    // The object on whose behalf the message was built; NoObjectId in a
    // message built by the pump (it never travels). Object id 0 is a real
    // object, so "no object" is NoObjectId throughout.
    std::int32_t sourceId;
};

// Reports a protocol error of a message kind (its name first, then why); the
// operation goes on.
void ReportMessageProtocolError(int line, const char* file, const char* expression, std::string_view kindName,
                                std::string_view why);

}  // namespace wf
