// What the script actions ask of the session: the barrier's request, the
// section, named-screen and travel requests to the host and the world-map
// flags for every peer.
//
// PROVISIONAL: the "Jr", "tr", "mR" and "XP" packets come with the session's
// screen, world-map and travel work; until then those senders send nothing
// and answer 0 (reported). The host's travel target needs no packet.
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "game_screens/game_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf {

namespace {

void ReportNotSent(int line, const char* sender) {
    ReportWarning(line, __FILE__, sender, "not built yet: nothing is sent");
}

}  // namespace

std::uint8_t SessionMessageHandler::RequestSyncRound() {
    return SendToHost('s', 'R', {}, __LINE__);
}

std::uint8_t SessionMessageHandler::RequestSectionChange(std::uint8_t, const ResourceName&) {
    ReportNotSent(__LINE__, "SessionMessageHandler::RequestSectionChange");
    return 0;
}

std::uint8_t SessionMessageHandler::RequestNamedScreen(const ResourceName&) {
    ReportNotSent(__LINE__, "SessionMessageHandler::RequestNamedScreen");
    return 0;
}

std::uint8_t SessionMessageHandler::SendWorldMapAreaFlags(const std::string&, std::uint8_t) {
    if (!session::InSession()) {
        return 0;
    }
    ReportNotSent(__LINE__, "SessionMessageHandler::SendWorldMapAreaFlags");
    return 0;
}

std::uint8_t SessionMessageHandler::SendTravelTarget(std::int32_t x, std::int32_t y, std::uint16_t direction,
                                                     const std::string& areaName,
                                                     const std::string& entranceName) {
    if (!session::InSession()) {
        return 0;
    }
    if (session::IsHost()) {
        World* world = theApp->world.get();
        GameScreen* screen = theApp->gameScreen.get();
        if (world == nullptr || screen == nullptr) {
            return 0;
        }
        screen->SetTravelTarget(world->clock.GetTime(), x, y, static_cast<std::int16_t>(direction),
                                ResourceName(areaName), ResourceName(entranceName));
        return 1;
    }
    ReportNotSent(__LINE__, "SessionMessageHandler::SendTravelTarget");
    return 0;
}

}  // namespace wf
