// The receivers and senders of the families whose payloads come with the
// party, log and screen work. PROVISIONAL: each reports and ignores the
// packet (the dispatch has checked its side and direction); the senders send
// nothing and answer 0.
#include "engine/diagnostics.h"
#include "session/session_message_handler.h"

namespace wf {
namespace {

// The line comes in as a parameter because __LINE__ expands where it is written: used in here, it
// would give this helper's line for every receiver. __FILE__ can stay here, since the callers are
// in the same file.
void ReportIgnoredPacket(int line, const char* receiver) {
    ReportWarning(line, __FILE__, receiver, "not built yet: the packet is ignored");
}

// The senders' counterpart, with the same use of the caller's line. It returns nothing, so each
// sender still has to return its own 0.
void ReportNotSent(int line, const char* sender) {
    ReportWarning(line, __FILE__, sender, "not built yet: nothing is sent");
}

}  // namespace

std::uint8_t SessionMessageHandler::SendSectionChange(std::uint8_t, const ResourceName&) {
    ReportNotSent(__LINE__, "SessionMessageHandler::SendSectionChange");
    return 0;
}

std::uint8_t SessionMessageHandler::SendNamedScreen(const ResourceName&) {
    ReportNotSent(__LINE__, "SessionMessageHandler::SendNamedScreen");
    return 0;
}

std::uint8_t SessionMessageHandler::SendNamedScreenClose() {
    ReportNotSent(__LINE__, "SessionMessageHandler::SendNamedScreenClose");
    return 0;
}

// The parameters are unnamed because they are not read: opening and closing the map end in the
// same warning and the same 0.
std::uint8_t SessionMessageHandler::SendWorldMapScreenState(std::uint8_t, std::uint32_t, std::uint32_t) {
    ReportNotSent(__LINE__, "SessionMessageHandler::SendWorldMapScreenState");
    return 0;
}

// Answers 0 like a refused send, so a caller that tests the result sees that no request went out
// and must not wait for a reply.
std::uint8_t SessionMessageHandler::RequestWorldMapClose() {
    ReportNotSent(__LINE__, "SessionMessageHandler::RequestWorldMapClose");
    return 0;
}

void SessionMessageHandler::OnPauseState(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPauseState");
}

void SessionMessageHandler::OnPauseRequest(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPauseRequest");
}

void SessionMessageHandler::OnSectionChange(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSectionChange");
}

void SessionMessageHandler::OnSectionChangeRequest(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSectionChangeRequest");
}

void SessionMessageHandler::OnNamedScreen(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnNamedScreen");
}

void SessionMessageHandler::OnNamedScreenClose(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnNamedScreenClose");
}

void SessionMessageHandler::OnNamedScreenRequest(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnNamedScreenRequest");
}

// The packet is not looked at, not even its length, so a well formed and a broken one give the
// same warning and leave the world map as it was.
void SessionMessageHandler::OnWorldMapDestinationRequest(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapDestinationRequest");
}

void SessionMessageHandler::OnWorldMapAreaFlags(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapAreaFlags");
}

void SessionMessageHandler::OnWorldMapDestination(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapDestination");
}

void SessionMessageHandler::OnWorldMapCloseRequest(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapCloseRequest");
}

// The name passed on is the only thing that tells these warnings apart, so it has to match the
// method it stands in.
void SessionMessageHandler::OnWorldMapRequest(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapRequest");
}

void SessionMessageHandler::OnWorldMapScreenState(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapScreenState");
}



// No log entry is added, changed or removed by this family: a peer that gets these packets keeps
// its log as it was.
void SessionMessageHandler::OnLogAdd(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnLogAdd");
}

void SessionMessageHandler::OnLogRemove(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnLogRemove");
}

// The asking peer gets no answer to a log request, neither an acceptance nor a refusal.
void SessionMessageHandler::OnLogAddRequest(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnLogAddRequest");
}

void SessionMessageHandler::OnLogEdit(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnLogEdit");
}

void SessionMessageHandler::OnLogRemoveRequest(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnLogRemoveRequest");
}

void SessionMessageHandler::OnLogEditRequest(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnLogEditRequest");
}

// The description already held for the character stays as it is, since the text in the packet is
// not read.
void SessionMessageHandler::OnCharacterDescription(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnCharacterDescription");
}

void SessionMessageHandler::OnCharacterDescriptionFromClient(std::int32_t, Packet) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnCharacterDescriptionFromClient");
}

// The text is taken by reference and not read or kept, so the caller's string need not outlive the
// call.
std::uint8_t SessionMessageHandler::SendCharacterDescription(std::int32_t, const std::string&) {
    ReportNotSent(__LINE__, "SessionMessageHandler::SendCharacterDescription");
    return 0;
}

// Warns on each call, so a caller that repeats after a 0 repeats the warning too.
std::uint8_t SessionMessageHandler::SendCharacterDescriptionToHost(std::int32_t, const std::string&) {
    ReportNotSent(__LINE__, "SessionMessageHandler::SendCharacterDescriptionToHost");
    return 0;
}




// ---- Map notes ("An", "Aa"): built by the map-note work.
// ---- End of the map-note block.

}  // namespace wf
