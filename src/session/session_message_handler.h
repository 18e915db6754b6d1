#pragma once
// The application's handler of the session's own packets: announcements of
// objects to the peers and the receivers of theirs.
//
// PROVISIONAL: only the two object announcements that the object table sends.
// Until the session exists they send nothing: they report a warning and
// answer false. The flags, receivers and the other senders come with the
// session.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

    // The senders and state the application's session hooks use.
    // PROVISIONAL: until the session exists the senders send nothing: they
    // report a warning and answer false.
    virtual bool SendVersionCheck(const std::string& peerName);
    // To the named peer, or to all peers for the empty name.
    virtual bool SendSessionSettings(const std::string& peerName);
    virtual bool SendLoadProgress(std::uint32_t done, std::uint32_t total, std::uint8_t waiting,
                                  std::int32_t waitingTextId, std::uint8_t furtherByte,
                                  std::int32_t firstValue);
    // Puts the player into the first free of the six slots and marks that a
    // new player is to be served; false when no slot is free.
    bool NoteJoiningPlayer(std::int32_t playerHandle);
    // The session description texts the transport hands to other machines.
    // PROVISIONAL: short texts of what is known here; the full descriptions
    // come with the session.
    void DescribeSession(std::string& out) const;
    void DescribeGame(std::string& out) const;
    void DescribeSettings(std::string& out) const;
    void DescribePartyMembers(std::string& out) const;

    // The chat lines of the session.
    struct ChatLog {
        std::vector<std::string> lines;
        void Clear() { lines.clear(); }
    };
    ChatLog chatLog;
    // Set by the application when a session has started; the end of frame
    // does the session's start work and clears it.
    std::uint8_t sessionStartPending = 0;
    // Players noted as joining, by slot (0: free), and whether one waits to be served.
    std::array<std::int32_t, 6> joiningPlayers{};
    std::uint8_t newPlayerPending = 0;
};

}  // namespace wf
