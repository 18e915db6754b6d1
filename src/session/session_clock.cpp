// The session's clock packets: the host tells every peer its game time
// ("Tt", after each jump of its clock), and a client asks the host to pass
// time ("Tc") instead of moving its own clock.
#include <cstdint>
#include <cstring>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_packet_reader.h"

namespace wf {

namespace {

constexpr std::size_t ClockTimeLength = 5;
constexpr std::size_t ClockAdvanceLength = 4;

}  // namespace

bool SessionMessageHandler::SendClockTime(std::uint32_t time, std::uint8_t jumped) {
    if (!session::IsHost()) {
        return false;
    }
    session::PayloadWriter writer;
    writer.U32(time);
    writer.U8(jumped);
    return SendToAll('T', 't', writer.bytes, __LINE__) == 1;
}

bool SessionMessageHandler::SendClockAdvance(std::uint32_t ticks) {
    session::PayloadWriter writer;
    writer.U32(ticks);
    return SendToHost('T', 'c', writer.bytes, __LINE__) == 1;
}

std::uint8_t SessionMessageHandler::OnClockTime(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    if (!session::IsClient() || world == nullptr || !session::IsFromHost(sender) ||
        !session::HasPayloadLength(packet, ClockTimeLength, __LINE__, "SessionMessageHandler::OnClockTime")) {
        return 0;
    }
    const std::span<const std::uint8_t> payload = session::PayloadOf(packet);
    std::uint32_t time = 0;
    std::memcpy(&time, payload.data(), sizeof time);
    const bool jumped = payload[4] == 1;
    const std::uint32_t own = world->clock.time;
    // Unsigned on purpose: below the tolerance the lower bound wraps and the
    // host's time is always taken.
    if (jumped || own < time - ClockTolerance || own > time + ClockTolerance) {
        world->clock.time = time;
        world->clock.ApplyTimeOfDay();
    }
    if (jumped) {
        if (GameScreen* screen = theApp->gameScreen.get(); screen != nullptr) {
            // A jump back is kept as its two's complement.
            screen->elapsedTime = time - own;
        }
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnClockAdvance(std::int32_t, Packet packet) {
    World* world = session::TheWorld();
    if (!session::IsHost() || world == nullptr ||
        !session::HasPayloadLength(packet, ClockAdvanceLength, __LINE__,
                                   "SessionMessageHandler::OnClockAdvance")) {
        return 0;
    }
    std::uint32_t ticks = 0;
    std::memcpy(&ticks, session::PayloadOf(packet).data(), sizeof ticks);
    // As the host's own passing of time: it tells every peer the new time.
    world->clock.PassTime(ticks);
    return 1;
}

}  // namespace wf
