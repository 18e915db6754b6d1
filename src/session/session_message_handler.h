#pragma once
// The application's handler of the session's own packets: announcements of
// objects to the peers and the receivers of theirs.
//
// PROVISIONAL: only the two object announcements that the object table sends.
// Until the session exists they send nothing: they report a warning and
// answer false. The flags, receivers and the other senders come with the
// session.
#include <cstdint>

namespace wf {

class SessionMessageHandler {
public:
    SessionMessageHandler() = default;
    virtual ~SessionMessageHandler() = default;
    SessionMessageHandler(const SessionMessageHandler&) = delete;
    SessionMessageHandler& operator=(const SessionMessageHandler&) = delete;

    // Announces a newly registered object and its data ("OA") to all peers;
    // answers whether it was sent.
    virtual bool SendObjectAdded(std::int32_t objectId, std::uint8_t typeCode, const std::uint8_t* data,
                                 std::uint32_t length);
    // Tells the owner and the peers that the object was taken out of the
    // object table ("Od"); answers whether it was sent.
    virtual bool SendObjectRemoved(std::int32_t objectId);

    // Requests that the application's session callbacks raise during the
    // engine tick; the message queue's end of frame handles and clears them.
    std::uint8_t sessionEndPending = 0;
    std::uint8_t transportFlagPending = 0;
};

}  // namespace wf
