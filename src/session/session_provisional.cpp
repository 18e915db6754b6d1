// The receivers and senders of the families whose payloads come with the
// party, log and screen work. PROVISIONAL: each reports and ignores the
// packet (the dispatch has checked its side and direction); the senders send
// nothing and answer 0.
#include "engine/diagnostics.h"
#include "session/session_message_handler.h"

namespace wf {
namespace {

void ReportIgnoredPacket(int line, const char* receiver) {
    ReportWarning(line, __FILE__, receiver, "not built yet: the packet is ignored");
}

void ReportNotSent(int line, const char* sender) {
    ReportWarning(line, __FILE__, sender, "not built yet: nothing is sent");
}

}  // namespace

void SessionMessageHandler::OnCharacterRequest(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnCharacterRequest");
}

void SessionMessageHandler::OnCharacterUpdateRequest(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnCharacterUpdateRequest");
}

void SessionMessageHandler::OnCharacter(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnCharacter");
}

void SessionMessageHandler::OnCharacterUpdate(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnCharacterUpdate");
}

void SessionMessageHandler::OnPartyLineup(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPartyLineup");
}

void SessionMessageHandler::OnPartyLineupDone(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPartyLineupDone");
}

void SessionMessageHandler::OnPartyLineupRequest(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPartyLineupRequest");
}

std::uint8_t SessionMessageHandler::SendPartyLineup() {
    ReportNotSent(__LINE__, "SessionMessageHandler::SendPartyLineup");
    return 0;
}

void SessionMessageHandler::OnAreaQueryResult(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnAreaQueryResult");
}

void SessionMessageHandler::OnAreaQueryReply(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnAreaQueryReply");
}

void SessionMessageHandler::OnAreaQuery(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnAreaQuery");
}

void SessionMessageHandler::OnSyncRoundPassed(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSyncRoundPassed");
}

void SessionMessageHandler::OnSyncRoundRequest(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSyncRoundRequest");
}

bool SessionMessageHandler::CollectCharacterUpdates(int, int, int) {
    ReportNotSent(__LINE__, "CollectCharacterUpdates");
    return false;
}

bool SessionMessageHandler::BroadcastCharacterUpdates(int, int, int) {
    ReportNotSent(__LINE__, "BroadcastCharacterUpdates");
    return false;
}

std::uint8_t SessionMessageHandler::RequestCharacter(std::int16_t, std::uint8_t) {
    ReportNotSent(__LINE__, "SessionMessageHandler::RequestCharacter");
    return 0;
}



// ---- Map notes ("An", "Aa"): built by the map-note work.
// ---- End of the map-note block.

}  // namespace wf
