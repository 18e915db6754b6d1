// The session's rest ("rR" asked, "rA" ordered), named-screen ("NR" asked,
// "NA" accepted, "NE" ended) and toggle ("qr" asked, "qs" applied) packets.
// The host's game screen decides each request after the host-busy test.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "core/application.h"
#include "core/world.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "platform/ascii_case.h"
#include "screens/game_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_objects.h"
#include "session/session_packet_reader.h"
#include "session/session_settings.h"

namespace wf {

namespace {

// Hit points 4, paid 1, show movie 1 and price 4 bytes: 4 + 1 + 1 + 4 = 10, as WriteRestValues
// writes them.
constexpr std::size_t RestRequestLength = 10;
// The 10 bytes of the request behind one scene byte, which only the host's order carries.
constexpr std::size_t RestOrderLength = 11;

// Names whose screens end the game for everyone: a client cannot open them
// for the whole session.
constexpr std::array<std::string_view, 2> IgnoredNames{"CREDITS", "ENDGAME"};

GameScreen* TheGameScreen() {
    return theApp != nullptr ? theApp->gameScreen.get() : nullptr;
}

// The last four rest values, in their wire order.
void WriteRestValues(session::PayloadWriter& writer, const RestValues& values) {
    // ReadRestValues reads back in exactly this order. The flags are written as 0 or 1, one byte
    // each, so a changed field also changes both length constants above.
    writer.S32(values.hitPoints);
    writer.U8(values.paid ? 1 : 0);
    writer.U8(values.showMovie ? 1 : 0);
    writer.S32(values.price);
}

bool ReadRestValues(ByteReader& reader, RestValues& values) {
    std::uint8_t paid = 0;
    std::uint8_t showMovie = 0;
    // The reads stop at the first failure. The two flags are still assigned below, so on false the
    // values are only partly filled and the caller must drop them.
    const bool read = reader.ReadS32(values.hitPoints) && reader.ReadU8(paid) && reader.ReadU8(showMovie) &&
                      reader.ReadS32(values.price);
    // Any byte other than 0 counts as true, so a flag sent as 2 is read like 1.
    values.paid = paid != 0;
    values.showMovie = showMovie != 0;
    return read;
}

// A counted resource name; false (reported) for another length, more than
// 8 characters or a name that could leave its folder.
bool ReadName(SessionMessageHandler::Packet packet, ResourceName& name, const char* receiver) {
    const std::span<const std::uint8_t> payload = session::PayloadOf(packet);
    // The empty test comes before payload[0] is read. The first byte must count exactly the rest:
    // a name of five letters travels as 6 bytes, a 5 and the letters. A spare or a missing byte
    // refuses the packet.
    if (packet.size() < PacketHeaderLength || payload.empty() || payload.size() != 1u + payload[0]) {
        ReportWarning(__LINE__, __FILE__, receiver, "a packet of another length than its name is refused");
        return false;
    }
    const std::string text(payload.begin() + 1, payload.end());
    if (!IsSafeResourceName(text)) {
        ReportWarning(__LINE__, __FILE__, receiver, "a packet that names no screen is refused");
        return false;
    }
    // The output is written only once both tests have passed; on false the caller's name is
    // unchanged.
    name = ResourceName(text);
    return true;
}

// Resource names are found without regard to letter case: so are these.
bool IsIgnoredName(const std::string& name) {
    // The names match as a beginning, not as a whole: "credits2" is ignored as well, while
    // "CREDIT" is not. The length is compared first, so a shorter name is not matched against a
    // cut-off part.
    return std::any_of(IgnoredNames.begin(), IgnoredNames.end(), [&](std::string_view fixed) {
        return name.size() >= fixed.size() &&
               platform::EqualIgnoringCase(std::string_view(name).substr(0, fixed.size()), fixed);
    });
}

}  // namespace

// ---- The rest.

std::uint8_t SessionMessageHandler::RequestPartyRest(std::int32_t, const RestValues& values) {
    // The scene is left out of the request, and the integer argument is not used. The payload is
    // thus 10 bytes, the length OnPartyRestRequest insists on.
    session::PayloadWriter writer;
    WriteRestValues(writer, values);
    return SendToHost('r', 'R', writer.bytes, __LINE__);
}

std::uint8_t SessionMessageHandler::SendPartyRest(const RestValues& values) {
    if (!session::IsHost()) {
        return 0;
    }
    session::PayloadWriter writer;
    // The scene goes in front of the shared values, which makes the 11 bytes that OnPartyRest
    // reads.
    writer.U8(values.scene);
    WriteRestValues(writer, values);
    return SendToAll('r', 'A', writer.bytes, __LINE__);
}

std::uint8_t SessionMessageHandler::OnPartyRestRequest(std::int32_t, Packet packet) {
    GameScreen* screen = TheGameScreen();
    if (!session::IsHost() || !session::HasPayloadLength(packet, RestRequestLength, __LINE__,
                                                         "SessionMessageHandler::OnPartyRestRequest")) {
        return 0;
    }
    ByteReader reader(session::PayloadOf(packet));
    RestValues values;
    if (!ReadRestValues(reader, values) || screen == nullptr) {
        return 0;
    }
    // The numbers come from another peer, so they are bounded before either path of the game
    // screen sees them.
    values = BoundedRestValues(values);
    // Rests have their own test, RestHeldBack, where the name and toggle requests use
    // HostBusyHeld. Exactly one of the two calls is made for each valid request.
    if (session::RestHeldBack()) {
        screen->RefuseRestRequest(values);
    } else {
        screen->AcceptRestRequest(values);
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnPartyRest(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    if (!session::IsClient() || world == nullptr || !session::IsFromHost(sender) ||
        !session::HasPayloadLength(packet, RestOrderLength, __LINE__, "SessionMessageHandler::OnPartyRest")) {
        return 0;
    }
    ByteReader reader(session::PayloadOf(packet));
    RestValues values;
    // Reads the scene first and then the shared block. World is not touched until the whole order
    // has been read and bounded.
    if (!reader.ReadU8(values.scene) || !ReadRestValues(reader, values)) {
        return 0;
    }
    values = BoundedRestValues(values);
    // The order runs the rest here; it must not ask the host again.
    applyingRest = 1;
    world->BeginRest(values.scene, values.hitPoints, values.paid ? 1 : 0, values.showMovie ? 1 : 0,
                     values.price);
    // Lowered only after BeginRest has returned, so the flag covers the whole call. Left at 1, it
    // would mark later rests as ordered by the host too.
    applyingRest = 0;
    return 1;
}

// ---- Named screens.

std::uint8_t SessionMessageHandler::RequestName(const ResourceName& name) {
    const std::string text = name.ToString();
    // Checked before sending so that the asking peer learns of a bad name at once, with a warning
    // and 0, and not only through the host's refusal.
    if (!IsSafeResourceName(text)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::RequestName",
                      "no screen name: nothing is sent");
        return 0;
    }
    session::PayloadWriter writer;
    writer.CountedText(text);
    return SendToHost('N', 'R', writer.bytes, __LINE__);
}

std::uint8_t SessionMessageHandler::SendNameAccepted(const ResourceName& name) {
    const std::string text = name.ToString();
    // The side and the name share one test, and neither failure is reported here.
    if (!session::IsHost() || !IsSafeResourceName(text)) {
        return 0;
    }
    session::PayloadWriter writer;
    writer.CountedText(text);
    return SendToAll('N', 'A', writer.bytes, __LINE__);
}

std::uint8_t SessionMessageHandler::SendNameRequestEnd() {
    return SendToHost('N', 'E', {}, __LINE__);
}

std::uint8_t SessionMessageHandler::OnNameRequest(std::int32_t, Packet packet) {
    GameScreen* screen = TheGameScreen();
    ResourceName name;
    if (!session::IsHost() || screen == nullptr ||
        !ReadName(packet, name, "SessionMessageHandler::OnNameRequest")) {
        return 0;
    }
    // An ignored name answers 1, since the packet itself was in order, but the game screen hears
    // neither a refusal nor an acceptance.
    if (IsIgnoredName(name.ToString())) {
        return 1;
    }
    if (session::HostBusyHeld()) {
        screen->RefuseNameRequest(name);
    } else {
        screen->AcceptNameRequest(name);
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnNameAccepted(std::int32_t sender, Packet packet) {
    GameScreen* screen = TheGameScreen();
    ResourceName name;
    if (!session::IsClient() || screen == nullptr || !session::IsFromHost(sender) ||
        !ReadName(packet, name, "SessionMessageHandler::OnNameAccepted")) {
        return 0;
    }
    // Opened straight away: the host has already decided, so the ignored names and the busy test
    // are not consulted again.
    screen->OpenNamedScreen(name, 1, 0);
    return 1;
}

std::uint8_t SessionMessageHandler::OnNameRequestEnd(std::int32_t, Packet packet) {
    GameScreen* screen = TheGameScreen();
    // The packet carries nothing, so its length must be 0 before the game screen is told that the
    // request is over.
    if (!session::IsHost() || screen == nullptr ||
        !session::HasPayloadLength(packet, 0, __LINE__, "SessionMessageHandler::OnNameRequestEnd")) {
        return 0;
    }
    screen->EndNameRequest(0);
    return 1;
}

// ---- The toggle.

std::uint8_t SessionMessageHandler::RequestToggle() {
    return SendToHost('q', 'r', {}, __LINE__);
}

std::uint8_t SessionMessageHandler::SendToggleState() {
    if (!session::IsHost()) {
        return 0;
    }
    // The single byte is fixed at 1. OnToggleState tests that one byte came but does not read its
    // value.
    const std::uint8_t payload[] = {1};
    return SendToAll('q', 's', payload, __LINE__);
}

std::uint8_t SessionMessageHandler::OnToggleRequest(std::int32_t sender, Packet packet) {
    GameScreen* screen = TheGameScreen();
    World* world = session::TheWorld();
    const std::int32_t slot = session::SlotOf(sender);
    if (!session::IsHost() || screen == nullptr || world == nullptr || slot < 0 ||
        !session::HasPayloadLength(packet, 0, __LINE__, "SessionMessageHandler::OnToggleRequest")) {
        return 0;
    }
    // Toggling needs the ManageSession permission. Without it the answer is 0 and the game screen
    // is told nothing, while a busy host below does pass the refusal on.
    if (world->sessionSettings.GetPermission(slot, PermissionKind::ManageSession) != 1) {
        return 0;
    }
    if (session::HostBusyHeld()) {
        screen->RefuseToggleRequest();
    } else {
        screen->AcceptToggleRequest();
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnToggleState(std::int32_t sender, Packet packet) {
    if (!session::IsClient() || !session::IsFromHost(sender) ||
        !session::HasPayloadLength(packet, 1, __LINE__, "SessionMessageHandler::OnToggleState")) {
        return 0;
    }
    GameScreen* screen = TheGameScreen();
    // This case has its own test and warning, unlike the ones above, because here a valid order
    // from the host is lost.
    if (screen == nullptr) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnToggleState",
                      "no game screen: not applied");
        return 0;
    }
    // theApp needs no test here: a game screen was found, and TheGameScreen gives one only through
    // it. The cast gives null when no screen is active, and then there is nothing to switch from.
    auto* active = dynamic_cast<Screen*>(theApp->activeScreen.Get());
    if (active != nullptr && active != screen) {
        active->SwitchTo(*screen);
    }
    // The pause state is copied before the toggle is applied, so savedPause holds the state from
    // before it.
    screen->savedPause = screen->pauseByte;
    screen->ApplyToggleState();
    return 1;
}

}  // namespace wf
