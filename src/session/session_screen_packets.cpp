/*
 * Builds the pause and world map payloads byte by byte in fixed arrays and hands them to the
 * session's transport. Each public sender fills its array and goes through one of two gates:
 * SendToHostOnly for a client's request, SendToAllPeers for a host's announcement. Both end in
 * SendPacket, which turns the transport's answer into 1 or 0. A call on the wrong side answers 0
 * silently; only a missing or refusing transport is reported.
 */
#include "session/session_screen_packets.h"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/diagnostics.h"
#include "session/session_context.h"

namespace wf::session {

namespace {

void PutU32(std::uint8_t* at, std::uint32_t value) {
    for (int byte = 0; byte < 4; ++byte) {
        // Lowest byte first, whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
        at[byte] = static_cast<std::uint8_t>(value >> (8 * byte));
    }
}

std::uint8_t SendPacket(const std::string& peerName, std::uint32_t flags, std::uint8_t major,
                        std::uint8_t minor, std::span<const std::uint8_t> payload, int line) {
    SessionTransport* transport = Transport();
    // The null test comes first, so one warning covers both a missing transport and a refused
    // packet. The line is the public sender's, which shows which packet failed.
    if (transport == nullptr || !transport->Send(peerName, flags, major, minor, payload)) {
        ReportWarning(line, __FILE__, "SessionTransport::Send", "the transport refused the packet");
        return 0;
    }
    return 1;
}

std::uint8_t SendToHostOnly(std::uint8_t major, std::uint8_t minor, std::span<const std::uint8_t> payload,
                            int line) {
    if (!IsClient()) {
        return 0;
    }
    const std::string hostName = HostName();
    if (hostName.empty()) {
        return 0;
    }
    return SendPacket(hostName, SendFlagCommon, major, minor, payload, line);
}

std::uint8_t SendToAllPeers(std::uint8_t major, std::uint8_t minor, std::span<const std::uint8_t> payload,
                            int line) {
    if (!IsHost()) {
        return 0;
    }
    // The peer name stays empty because SendFlagToAll picks the receivers.
    return SendPacket({}, SendFlagCommon | SendFlagToAll, major, minor, payload, line);
}

}  // namespace

std::uint8_t RequestPause(std::uint8_t pauseKind, std::uint8_t requestedState) {
    const std::array<std::uint8_t, 2> payload{pauseKind, requestedState};
    return SendToHostOnly('Q', 'R', payload, __LINE__);
}

std::uint8_t SendPauseState(std::uint8_t pauseHold, std::uint8_t pauseState, std::uint32_t playerHandle,
                            std::uint8_t pauseKind) {
    // Hold and state fill bytes 0 and 1, the handle bytes 2 to 5 and the kind byte 6, which makes
    // 7.
    std::array<std::uint8_t, 7> payload{pauseHold, pauseState};
    PutU32(&payload[2], playerHandle);
    payload[6] = pauseKind;
    return SendToAllPeers('Q', 'A', payload, __LINE__);
}

std::uint8_t SendWorldMapScreenState(std::uint8_t open, std::uint32_t playerHandle, std::uint32_t value) {
    // One byte for open and two 32-bit values: 1 + 4 + 4 = 9.
    std::array<std::uint8_t, 9> payload{open};
    PutU32(&payload[1], playerHandle);
    PutU32(&payload[5], value);
    return SendToAllPeers('m', 's', payload, __LINE__);
}

}  // namespace wf::session
