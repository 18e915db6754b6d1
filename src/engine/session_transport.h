#pragma once
// The session transport: carries packets between the peers of a multiplayer
// session and knows its players. The game reaches it through the
// application's `session`; the network thread services it.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/thread_services.h"

namespace wf {

// Send flags: every game packet carries SendFlagCommon; a send to all peers
// adds SendFlagToAll.
inline constexpr std::uint32_t SendFlagCommon = 0x1;
inline constexpr std::uint32_t SendFlagToAll = 0x2;
// Added to the sends that a peer still joining the session must receive (the
// session settings, the version check, a public chat line).
inline constexpr std::uint32_t SendFlagJoining = 0x4;

// What carries a session (SessionTransport::GetConnectionKind).
inline constexpr int ConnectionKindNone = 0;
inline constexpr int ConnectionKindLoopback = 1;  // peers in one process (tests, a headless peer)
inline constexpr int ConnectionKindNetwork = 2;   // peers over the network

// Most players a session has (slots 0..5).
inline constexpr int SessionPlayerSlots = 6;

// What an entry of the transport's inbox is: a packet, or an event of the
// session that arrived between packets (in arrival order).
enum class SessionEventKind : std::uint8_t {
    Packet,
    PlayerJoined,  // sender: the new player's handle; bytes: the name
    PlayerLeft,    // sender: the leaving player's handle
    SessionLost,   // this peer's part in the session is over
};

// One received packet: header and payload in one buffer (see packet_header.h).
struct ReceivedPacket {
    SessionEventKind kind = SessionEventKind::Packet;
    std::int32_t sender = 0;  // the sender's player handle
    // The transport's own word; for a join or a leave the player's slot.
    std::int32_t value = 0;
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

    // ---- The rest of the game's transport services. A transport that does
    // not offer one answers the neutral value.
    // Sends a chat buffer (no header, never starting with the marker) to the
    // named peer or, for the empty name, to all peers. True on success.
    virtual bool SendChat(std::string_view /*peerName*/, std::uint32_t /*flags*/,
                          std::span<const std::uint8_t> /*buffer*/) {
        return false;
    }
    // True when a packet of that code from the named peer waits.
    virtual bool IsPacketPending(std::string_view /*peerName*/, std::uint8_t /*majorLetter*/,
                                 std::uint8_t /*minorLetter*/) {
        return false;
    }
    // Takes the first waiting packet of that code from the named peer; false
    // when none waits.
    virtual bool ReceiveMatching(std::string_view /*peerName*/, std::uint8_t /*majorLetter*/,
                                 std::uint8_t /*minorLetter*/, ReceivedPacket& /*packet*/) {
        return false;
    }
    // The same name as GetPlayerName.
    virtual bool GetSlotName(int slot, std::string& name) const { return GetPlayerName(slot, name); }
    // The handle of the player of that name, 0 when none.
    virtual std::int32_t FindPlayerByName(std::string_view name) const {
        return GetPlayerHandle(FindPlayerSlotByName(name));
    }
    // The slot of the player of that name, -1 when none.
    virtual int FindPlayerSlotByName(std::string_view name) const {
        std::string slotName;
        for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
            if (!name.empty() && GetPlayerName(slot, slotName) && slotName == name) {
                return slot;
            }
        }
        return -1;
    }
    // Takes the player out of the session on this peer.
    virtual void DropPlayer(std::int32_t /*playerHandle*/, int /*value*/) {}
    // Ends the session on this peer.
    virtual void Shutdown() { SetFlag(1); }

    // ---- Waiting for traffic (the game thread's blocking waits).
    // The step a transport without a signal of its own sleeps instead.
    static constexpr int TrafficPollStepMs = 60;
    // Blocks until traffic comes for this peer (a packet or a session event
    // queued since the previous wait, a departure, or a wake-up), at most
    // timeoutMs; true when something came. A transport that has no signal
    // sleeps one short step and answers false: the caller looks again.
    virtual bool WaitForTraffic(int timeoutMs) {
        platform::SleepMilliseconds(std::min(timeoutMs, TrafficPollStepMs));
        return false;
    }
    // Ends a wait for traffic at once (the application is quitting, say).
    virtual void WakeTrafficWaiters() {}
    // The host's open flag: while 0 no player may join. UpdateSession makes
    // the flag last set count.
    virtual void SetOpenFlag(std::uint8_t /*value*/) {}
    virtual void UpdateSession() {}
};

}  // namespace wf
