#include "session/session_message_handler.h"

#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: no session transport yet.
bool SessionMessageHandler::SendObjectAdded(std::int32_t /*objectId*/, std::uint8_t /*typeCode*/,
                                            const std::uint8_t* /*data*/, std::uint32_t /*length*/) {
    ReportWarning(__LINE__, __FILE__, "SendObjectAdded", "no session yet: the object is not announced");
    return false;
}

// PROVISIONAL: no session transport yet.
bool SessionMessageHandler::SendObjectRemoved(std::int32_t /*objectId*/) {
    ReportWarning(__LINE__, __FILE__, "SendObjectRemoved", "no session yet: the removal is not announced");
    return false;
}

// PROVISIONAL: no session transport yet.
bool SessionMessageHandler::SendVersionCheck(const std::string& /*peerName*/) {
    ReportWarning(__LINE__, __FILE__, "SendVersionCheck", "no session yet: the version check is not sent");
    return false;
}

// PROVISIONAL: no session transport yet.
bool SessionMessageHandler::SendSessionSettings(const std::string& /*peerName*/) {
    ReportWarning(__LINE__, __FILE__, "SendSessionSettings", "no session yet: the settings are not sent");
    return false;
}

// PROVISIONAL: no session transport yet.
bool SessionMessageHandler::SendLoadProgress(std::uint32_t /*done*/, std::uint32_t /*total*/,
                                             std::uint8_t /*waiting*/, std::int32_t /*waitingTextId*/,
                                             std::uint8_t /*furtherByte*/, std::int32_t /*firstValue*/) {
    ReportWarning(__LINE__, __FILE__, "SendLoadProgress", "no session yet: the progress is not sent");
    return false;
}

bool SessionMessageHandler::NoteJoiningPlayer(std::int32_t playerHandle) {
    for (std::int32_t& slot : joiningPlayers) {
        if (slot == 0) {
            slot = playerHandle;
            newPlayerPending = 1;
            return true;
        }
    }
    return false;
}

void SessionMessageHandler::DescribeSession(std::string& out) const {
    out = "session";
}

void SessionMessageHandler::DescribeGame(std::string& out) const {
    out.clear();
}

void SessionMessageHandler::DescribeSettings(std::string& out) const {
    out.clear();
}

void SessionMessageHandler::DescribePartyMembers(std::string& out) const {
    out.clear();
}

}  // namespace wf
