#pragma once
// The session transport: carries packets between the peers of a multiplayer
// session and knows its players. The game reaches it through the
// application's `session`; the network thread services it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

// Send flags: every game packet carries SendFlagCommon; a send to all peers
// adds SendFlagToAll.
inline constexpr std::uint32_t SendFlagCommon = 0x1;
inline constexpr std::uint32_t SendFlagToAll = 0x2;

// What carries a session (SessionTransport::GetConnectionKind).
inline constexpr int ConnectionKindNone = 0;
inline constexpr int ConnectionKindLoopback = 1;  // peers in one process (tests, a headless peer)
inline constexpr int ConnectionKindNetwork = 2;   // peers over the network

// Most players a session has (slots 0..5).
inline constexpr int SessionPlayerSlots = 6;

// One received packet: header and payload in one buffer (see packet_header.h).
struct ReceivedPacket {
    std::int32_t sender = 0;  // the sender's player handle
    std::int32_t value = 0;   // the transport's own word; the game does not use it
    std::vector<std::uint8_t> bytes;
};

class SessionTransport {
public:
    virtual ~SessionTransport() = default;

    // Builds the header from the two letters and sends one packet to the named
    // peer, or to all peers when the name is empty. True on success.
    virtual bool Send(std::string_view peerName, std::uint32_t flags, std::uint8_t majorLetter,
                      std::uint8_t minorCode, std::span<const std::uint8_t> payload) = 0;
    // True when a received packet waits.
    virtual bool HasPacket() = 0;
    // Takes the next received packet; false when none waits.
    virtual bool Receive(ReceivedPacket& packet) = 0;

    // The slot 0..5 of the player with this handle, -1 when no player of the
    // session has it.
    virtual int GetPlayerSlot(std::int32_t playerHandle) const = 0;
    // The handle of the player in a slot (0 when the slot is empty or outside
    // 0..5).
    virtual std::int32_t GetPlayerHandle(int slot) const = 0;
    // The name of the player in a slot; false when the slot is empty.
    virtual bool GetPlayerName(int slot, std::string& name) const = 0;
    // True on the session's host.
    virtual bool IsHost() const = 0;
    // The transport's flag that the game raises at the end of a frame.
    virtual void SetFlag(int value) = 0;

    // The network thread's service: sends and receives what waits and
    // answers the milliseconds until it wants to be called again, or a
    // negative value when it wants no more calls (the session is over). A
    // transport that needs no service answers negative.
    virtual int Poll() { return -1; }
    // What carries the session (ConnectionKind...).
    virtual int GetConnectionKind() const { return ConnectionKindNone; }
    // The name this transport reports for the session; false when it has
    // none. The text comes from another machine: check it before use.
    virtual bool GetSessionName(std::string& name) const {
        name.clear();
        return false;
    }
};

}  // namespace wf
