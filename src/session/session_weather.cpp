// The session's weather packet: the host tells all peers the packed weather
// state ("Ww", a u16 payload); a client takes it over for the World's
// weather area.
#include <cstdint>
#include <cstring>

#include "area/weather.h"
#include "core/application.h"
#include "core/world.h"
#include "screens/game_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_packet_reader.h"

namespace wf {

namespace {

constexpr std::uint8_t WeatherMajor = 'W';
constexpr std::uint8_t WeatherMinor = 'w';
constexpr std::size_t WeatherPayloadLength = 2;

}  // namespace

std::uint8_t SessionMessageHandler::SendWeatherState(std::uint16_t packed) {
    if (!session::IsHost()) {
        return 0;
    }
    session::PayloadWriter payload;
    payload.U16(packed);
    return SendToAll(WeatherMajor, WeatherMinor, payload.bytes, __LINE__);
}

void SessionMessageHandler::OnWeatherState(std::int32_t sender, Packet packet) {
    // Only the host decides the weather; the host itself ignores the packet.
    if (!session::IsClient()) {
        return;
    }
    if (!session::IsFromHost(sender)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnWeatherState",
                      "a weather state not sent by the host is refused");
        return;
    }
    if (!session::HasPayloadLength(packet, WeatherPayloadLength, __LINE__,
                                   "SessionMessageHandler::OnWeatherState")) {
        return;
    }
    std::uint16_t packed = 0;
    std::memcpy(&packed, session::PayloadOf(packet).data(), sizeof packed);
    World* world = session::TheWorld();
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (world == nullptr || screen == nullptr) {
        return;
    }
    screen->weather.SetFromPacket(world->weatherArea, packed);
}

}  // namespace wf
