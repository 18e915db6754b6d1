// The log's change packets. PROVISIONAL: the packets come with the
// session's log work; until then each sender reports and sends nothing (0).
#include "engine/diagnostics.h"
#include "session/session_message_handler.h"

namespace wf {
namespace {

// Takes the caller's line, because __LINE__ in here would name this helper for each of the six
// senders. The 0 is handed on as the sender's result.
std::uint8_t ReportLogNotSent(int line, const char* sender) {
    ReportWarning(line, __FILE__, sender, "not built yet: the log change is not sent");
    return 0;
}

}  // namespace

// The parameters are unnamed because none is read. The role is not asked either, so host and
// client get the same warning.
std::uint8_t SessionMessageHandler::SendLogAdd(std::int32_t, std::int32_t, std::int32_t, std::uint16_t) {
    return ReportLogNotSent(__LINE__, "SessionMessageHandler::SendLogAdd");
}

std::uint8_t SessionMessageHandler::RequestLogAdd(std::int32_t, std::int32_t, std::int32_t, std::uint16_t) {
    return ReportLogNotSent(__LINE__, "SessionMessageHandler::RequestLogAdd");
}

// The text is not measured, so one of any length ends in the same report.
std::uint8_t SessionMessageHandler::SendLogEdit(const std::string&, std::int32_t, std::int32_t, std::int32_t,
                                                std::uint8_t, std::uint16_t, std::int32_t) {
    return ReportLogNotSent(__LINE__, "SessionMessageHandler::SendLogEdit");
}

std::uint8_t SessionMessageHandler::RequestLogEdit(const std::string&, std::int32_t, std::int32_t,
                                                   std::int32_t, std::uint8_t, std::uint16_t, std::int32_t) {
    return ReportLogNotSent(__LINE__, "SessionMessageHandler::RequestLogEdit");
}

// Returns 0 like a failed send, so a caller that tests the result needs no special case.
std::uint8_t SessionMessageHandler::SendLogRemove(std::int32_t, const std::string&, std::int32_t,
                                                  std::uint8_t) {
    return ReportLogNotSent(__LINE__, "SessionMessageHandler::SendLogRemove");
}

// Reports under its own name, which tells a client's request from the host's SendLogRemove in the
// warnings.
std::uint8_t SessionMessageHandler::RequestLogRemove(std::int32_t, const std::string&, std::int32_t,
                                                     std::uint8_t) {
    return ReportLogNotSent(__LINE__, "SessionMessageHandler::RequestLogRemove");
}

}  // namespace wf
