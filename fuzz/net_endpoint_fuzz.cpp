// UDP datagrams from any peer at a listening endpoint: each input is sent,
// datagram by datagram, from one socket to a new endpoint, which is serviced
// after each and gives its events as the session takes them. No packet
// handed over is larger than the packet bound, and one service queues at
// most its batch of events.
//
// Input: datagrams, each a u16 length and its bytes (at most MaxDatagrams).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "platform/net_endpoint.h"

namespace {

using wf::fuzz::Check;

constexpr std::size_t MaxDatagrams = 64;
constexpr std::size_t PacketBound = 4096;

wf::platform::NetLimits Limits() {
    wf::platform::NetLimits limits;
    limits.maxPacketBytes = PacketBound;
    limits.maxWaitingBytes = 2 * PacketBound;
    return limits;
}

// The sending socket, one for the process (a peer's address stays the same
// through an input).
int Sender() {
    static const int socketFd = [] {
        const int made = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Check(made >= 0 && bind(made, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0);
        return made;
    }();
    return socketFd;
}

// What the endpoint answered: read and forgotten, so the socket never fills.
void DrainAnswers(int socketFd) {
    std::uint8_t answer[2048];
    while (recv(socketFd, answer, sizeof answer, 0) > 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();
    const int socketFd = Sender();
    auto endpoint = wf::platform::NetEndpoint::Listen("127.0.0.1", 0, 4, Limits());
    Check(endpoint != nullptr);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(endpoint->GetPort());

    std::size_t at = 0;
    for (std::size_t sent = 0; sent < MaxDatagrams && size - at >= 2; ++sent) {
        std::uint16_t length = 0;
        std::memcpy(&length, data + at, 2);
        at += 2;
        const std::size_t taken = std::min<std::size_t>(length, size - at);
        (void)sendto(socketFd, data + at, taken, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
        at += taken;
        endpoint->Service(0);
        std::size_t events = 0;
        wf::platform::NetEvent event;
        while (endpoint->TakeEvent(event)) {
            ++events;
            Check(event.kind != wf::platform::NetEventKind::Received || event.bytes.size() <= PacketBound);
            if (event.kind == wf::platform::NetEventKind::Connected) {
                // The session answers a connection; here a small packet will do.
                const std::uint8_t hello[] = {1, 2, 3};
                (void)endpoint->Send(event.peer, hello);
            }
        }
        Check(events <= wf::platform::NetEndpoint::MaxEventsPerService);
        (void)endpoint->TakeDroppedPeers();
        (void)endpoint->TakeOverflowedPeers();
        DrainAnswers(socketFd);
    }
    endpoint.reset();
    DrainAnswers(socketFd);
    return 0;
}
