// The session's pause ("QR" asked, "QA" announced), section ("Jr" asked,
// "Ja" announced) and named section screen ("tr" asked, "ta" shown, "tc"
// closed) packets. The host's game screen pauses, its section screen moves
// the story on; both tell the peers through the senders here.
#include <string>

#include "core/application.h"
#include "core/world.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"
#include "screens/section_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_objects.h"
#include "session/session_packet_reader.h"
#include "session/session_settings.h"

namespace wf {

namespace {

// Two bytes, the pause kind and then the requested state, in the order OnPauseRequest indexes
// them. The length is tested against this before bytes 0 and 1 are read, so both reads stay inside
// the payload.
constexpr std::size_t PauseRequestLength = 2;

// The pointer is borrowed: the application keeps the screen. Null stands both for no application
// and for an application without a game screen, so each caller tests it before use.
GameScreen* TheGameScreen() {
    return theApp != nullptr ? theApp->gameScreen.get() : nullptr;
}

// The section screen; null (reported for the receiver) when there is none.
SectionScreen* TheSectionScreen(const char* receiver) {
    // Both causes, no application and no screen, fold into one null, so one test below reports
    // either of them.
    SectionScreen* screen = theApp != nullptr ? theApp->sectionScreen.get() : nullptr;
    if (screen == nullptr) {
        ReportWarning(__LINE__, __FILE__, receiver, "no section screen: nothing is shown");
    }
    return screen;
}

// A screen name for the packet; false (reported) for a name that is neither
// empty nor a safe resource name.
bool WriteScreenName(session::PayloadWriter& writer, const ResourceName& screenName, const char* sender) {
    // The name is checked before anything is written, so a refused name leaves the writer as it
    // was. The section senders have already written their section byte by then and must drop the
    // whole packet on false. An empty name passes: OnSectionChange then sets the section without
    // showing a screen, and OnNamedScreen answers with a sync signal.
    const std::string text = screenName.ToString();
    if (!text.empty() && !IsSafeResourceName(text)) {
        ReportWarning(__LINE__, __FILE__, sender, "no screen name: nothing is sent");
        return false;
    }
    writer.CountedText(text);
    return true;
}

// The whole payload of a section packet: the section and the screen name.
bool ReadSection(SessionMessageHandler::Packet packet, std::uint8_t& section, std::string& screenName,
                 const char* receiver) {
    ByteReader reader(session::PayloadOf(packet));
    // The chain stops at the first field that fails, and a packet shorter than its header reads no
    // field at all. The outputs may be half filled on failure, so callers use them only after a
    // true answer.
    const bool read = packet.size() >= PacketHeaderLength && reader.ReadU8(section) &&
                      session::ReadCountedName(reader, screenName, true);
    // ReadWhole stands first so that it runs even when a field failed; with "read" in front, the
    // short circuit would skip it. The answer is true only when both hold.
    return session::ReadWhole(reader, __LINE__, receiver) && read;
}

// The whole payload of a named-screen packet: the screen name alone.
bool ReadScreen(SessionMessageHandler::Packet packet, std::string& screenName, const char* receiver) {
    ByteReader reader(session::PayloadOf(packet));
    const bool read =
        packet.size() >= PacketHeaderLength && session::ReadCountedName(reader, screenName, true);
    // The same order as in ReadSection: the whole-payload test runs whatever became of the name.
    return session::ReadWhole(reader, __LINE__, receiver) && read;
}

}  // namespace

// ---- The pause.

std::uint8_t SessionMessageHandler::RequestPause(std::uint8_t pauseKind, std::uint8_t requestedState) {
    const std::uint8_t payload[] = {pauseKind, requestedState};
    return SendToHost('Q', 'R', payload, __LINE__);
}

std::uint8_t SessionMessageHandler::SendPauseState(std::uint8_t pauseHold, std::uint8_t pauseState,
                                                   std::uint32_t playerHandle, std::uint8_t pauseKind) {
    // Only the host announces a pause; on another peer the call answers 0 before a packet is
    // built.
    if (!session::IsHost()) {
        return 0;
    }
    session::PayloadWriter writer;
    // The wire order is hold, state, player, kind: 1 + 1 + 4 + 1 = 7 bytes. OnPauseState reads the
    // fields in this order, so the two must change together.
    writer.U8(pauseHold);
    writer.U8(pauseState);
    writer.U32(playerHandle);
    writer.U8(pauseKind);
    return SendToAll('Q', 'A', writer.bytes, __LINE__);
}

std::uint8_t SessionMessageHandler::OnPauseRequest(std::int32_t sender, Packet packet) {
    GameScreen* screen = TheGameScreen();
    World* world = session::TheWorld();
    const std::int32_t slot = session::SlotOf(sender);
    // Everything is tested before the payload is touched, the length last. An answer of 0 means
    // the packet was not handled; a request that is understood but refused still answers 1 below.
    if (!session::IsHost() || screen == nullptr || world == nullptr || slot < 0 ||
        !session::HasPayloadLength(packet, PauseRequestLength, __LINE__,
                                   "SessionMessageHandler::OnPauseRequest")) {
        return 0;
    }
    const std::uint8_t pauseKind = session::PayloadOf(packet)[0];
    const std::uint8_t requested = session::PayloadOf(packet)[1];
    // A request is refused while the world is in an exclusive state, while the token is held,
    // without the Pause permission, while a held pause is on, or when nothing would change. With
    // pauseByte 1 and pauseHold 1 a peer asking for 0 is refused; with pauseHold 0 the same
    // request goes through.
    const bool refused = session::WorldInExclusiveState() || session::TokenHeld() ||
                         world->sessionSettings.GetPermission(slot, PermissionKind::Pause) != 1 ||
                         (screen->pauseByte == 1 && screen->pauseHold == 1) || screen->pauseByte == requested;
    if (!refused) {
        // The requested state is not passed, because SetPauseState flips the current one. That is
        // why an equal state had to be refused above: with pauseByte 0 and requested 1 the flip
        // gives 1, but with both at 1 it would end the pause.
        static_cast<void>(screen->SetPauseState(pauseKind, 1, static_cast<std::uint32_t>(sender)));
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnPauseState(std::int32_t sender, Packet packet) {
    GameScreen* screen = TheGameScreen();
    if (!session::IsClient() || screen == nullptr || !session::IsFromHost(sender)) {
        return 0;
    }
    // The fields go into locals first, so a packet that is too short or too long leaves the screen
    // untouched.
    ByteReader reader(session::PayloadOf(packet));
    std::uint8_t pauseHold = 0;
    std::uint8_t pauseState = 0;
    std::uint32_t playerHandle = 0;
    std::uint8_t pauseKind = 0;
    const bool read = packet.size() >= PacketHeaderLength && reader.ReadU8(pauseHold) &&
                      reader.ReadU8(pauseState) && reader.ReadU32(playerHandle) && reader.ReadU8(pauseKind);
    if (!session::ReadWhole(reader, __LINE__, "SessionMessageHandler::OnPauseState") || !read) {
        return 0;
    }
    // The hold flag is stored before SetPauseState runs, so that call already sees the host's
    // value.
    screen->pauseHold = pauseHold;
    // SetPauseState flips the flag: it ends at the announced state.
    if (screen->pauseByte == pauseState) {
        // Sets the opposite state so that the flip lands right. Announced 1 with pauseByte already
        // 1: it becomes 0 here and the flip brings it back to 1. With pauseByte 0 the states
        // differ and the flip alone is enough.
        screen->pauseByte = pauseState == 0 ? 1 : 0;
    }
    static_cast<void>(screen->SetPauseState(pauseKind, 0, playerHandle));
    return 1;
}

// ---- Sections.

std::uint8_t SessionMessageHandler::RequestSectionChange(std::uint8_t section,
                                                         const ResourceName& screenName) {
    session::PayloadWriter writer;
    // The section byte comes before the counted name, as ReadSection expects.
    writer.U8(section);
    if (!WriteScreenName(writer, screenName, "SessionMessageHandler::RequestSectionChange")) {
        return 0;
    }
    return SendToHost('J', 'r', writer.bytes, __LINE__);
}

std::uint8_t SessionMessageHandler::SendSectionChange(std::uint8_t section, const ResourceName& screenName) {
    // Peers follow this packet without comparing sections, so only the host may send it.
    if (!session::IsHost()) {
        return 0;
    }
    session::PayloadWriter writer;
    writer.U8(section);
    if (!WriteScreenName(writer, screenName, "SessionMessageHandler::SendSectionChange")) {
        return 0;
    }
    return SendToAll('J', 'a', writer.bytes, __LINE__);
}

std::uint8_t SessionMessageHandler::OnSectionChangeRequest(std::int32_t sender, Packet packet) {
    GameScreen* screen = TheGameScreen();
    World* world = session::TheWorld();
    std::uint8_t section = 0;
    std::string screenName;
    // The payload is parsed last, so a packet on the wrong side or from a sender without a slot is
    // dropped unread.
    if (!session::IsHost() || session::SlotOf(sender) < 0 || world == nullptr ||
        !ReadSection(packet, section, screenName, "SessionMessageHandler::OnSectionChangeRequest")) {
        return 0;
    }
    // Sections only move forward: an earlier or the current one is ignored.
    if (world->GetCurrentSection() >= static_cast<std::int32_t>(section)) {
        return 1;
    }
    // While the host is busy the request goes to the game screen as refused and is not kept here
    // for later. It counts as handled even when there is no game screen to tell.
    if (session::HostBusyHeld()) {
        if (screen != nullptr) {
            screen->RefuseSectionChangeRequest(section, ResourceName(screenName));
        }
        return 1;
    }
    if (SectionScreen* sections = TheSectionScreen("SessionMessageHandler::OnSectionChangeRequest");
        sections != nullptr) {
        // The world's section is not set in this method; the section screen gets the number
        // together with the name.
        sections->StartSection(section, ResourceName(screenName));
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnSectionChange(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    std::uint8_t section = 0;
    std::string screenName;
    if (!session::IsClient() || !session::IsFromHost(sender) || world == nullptr ||
        !ReadSection(packet, section, screenName, "SessionMessageHandler::OnSectionChange")) {
        return 0;
    }
    // Unlike the request, the host's announcement is not compared with the current section: the
    // client takes the host's number as it is. It is set before the screen is looked up, so the
    // section counts even where nothing can be shown.
    world->SetCurrentSection(section);
    // Without a name there is nothing to show, and skipping the lookup also avoids its warning.
    if (!screenName.empty()) {
        if (SectionScreen* sections = TheSectionScreen("SessionMessageHandler::OnSectionChange");
            sections != nullptr) {
            sections->ShowSection(ResourceName(screenName));
        }
    }
    return 1;
}

// ---- Named section screens.

std::uint8_t SessionMessageHandler::RequestNamedScreen(const ResourceName& screenName) {
    session::PayloadWriter writer;
    // The counted name is the whole payload, so an empty name still sends its length byte.
    if (!WriteScreenName(writer, screenName, "SessionMessageHandler::RequestNamedScreen")) {
        return 0;
    }
    return SendToHost('t', 'r', writer.bytes, __LINE__);
}

std::uint8_t SessionMessageHandler::SendNamedScreen(const ResourceName& screenName) {
    if (!session::IsHost()) {
        return 0;
    }
    session::PayloadWriter writer;
    if (!WriteScreenName(writer, screenName, "SessionMessageHandler::SendNamedScreen")) {
        return 0;
    }
    return SendToAll('t', 'a', writer.bytes, __LINE__);
}

std::uint8_t SessionMessageHandler::SendNamedScreenClose() {
    if (!session::IsHost()) {
        return 0;
    }
    // The close packet has no payload, and OnNamedScreenClose refuses one that carries any.
    return SendToAll('t', 'c', {}, __LINE__);
}

std::uint8_t SessionMessageHandler::OnNamedScreenRequest(std::int32_t sender, Packet packet) {
    std::string screenName;
    if (!session::IsHost() || session::SlotOf(sender) < 0 ||
        !ReadScreen(packet, screenName, "SessionMessageHandler::OnNamedScreenRequest")) {
        return 0;
    }
    // The same busy test as for sections, but the refusal goes through the game screen's own call
    // for named screens.
    if (session::HostBusyHeld()) {
        if (GameScreen* screen = TheGameScreen(); screen != nullptr) {
            screen->RefuseNamedScreenRequest(ResourceName(screenName));
        }
        return 1;
    }
    if (SectionScreen* sections = TheSectionScreen("SessionMessageHandler::OnNamedScreenRequest");
        sections != nullptr) {
        sections->OpenNamed(ResourceName(screenName));
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnNamedScreen(std::int32_t sender, Packet packet) {
    std::string screenName;
    if (!session::IsClient() || !session::IsFromHost(sender) ||
        !ReadScreen(packet, screenName, "SessionMessageHandler::OnNamedScreen")) {
        return 0;
    }
    // An empty name needs no section screen, so this case is settled before the lookup and works
    // on a peer without one.
    if (screenName.empty()) {
        // The host waits for every peer before it goes on.
        static_cast<void>(SendSyncSignal(SyncSignalKind::Client, SyncValue::Done));
        return 1;
    }
    if (SectionScreen* sections = TheSectionScreen("SessionMessageHandler::OnNamedScreen");
        sections != nullptr) {
        sections->ShowNamed(screenName);
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnNamedScreenClose(std::int32_t sender, Packet packet) {
    if (!session::IsClient() || !session::IsFromHost(sender) ||
        !session::HasPayloadLength(packet, 0, __LINE__, "SessionMessageHandler::OnNamedScreenClose")) {
        return 0;
    }
    SectionScreen* sections = TheSectionScreen("SessionMessageHandler::OnNamedScreenClose");
    // Without a section screen the close answers 0, whereas OnNamedScreen answers 1 in the same
    // case.
    if (sections == nullptr) {
        return 0;
    }
    // Only the request is recorded here; the screen is not closed within this call.
    sections->closeRequest.store(1);
    return 1;
}

}  // namespace wf
