#pragma once
// The queue of game messages: every change of the world that the peers share
// is handed to it as a GameMessage. Send routes a message by its kind's
// routing value: it is queued here (and carried out by the next pump), sent
// to the owner of its target object or to all peers, or deleted. The pump
// runs at the start of each world tick: it executes the queued messages,
// then dispatches every packet that the session transport holds; the end of
// frame runs after the tick and handles what the engine reported during it.
//
// Ownership: the queue takes every message handed to it; a message leaves
// the queue only to be executed and deleted by the pump, or deleted by Clear
// or the destructor.
//
// Threads: used by the thread that runs the world tick only (no lock). Object
// access is the game thread's, which the object table serves without locking.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "messages/game_message.h"

namespace wf {

// Told of every message handed to MessageQueue::Send, before it is routed
// (tests and headless traces record what was sent).
class MessageSendObserver {
public:
    virtual ~MessageSendObserver() = default;
    virtual void OnSend(const GameMessage& message, bool localOnly) = 0;
    // A message marshalled and handed to the transport for the peers (a
    // Broadcast that sent something), whichever way it came there.
    virtual void OnSentToPeers(const GameMessage& /*message*/) {}
};
struct ReceivedPacket;

class MessageQueue {
public:
    MessageQueue() = default;
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Routes one message. 1 when it was queued or deleted by the routing, the
    // answer of SendToOwner or Broadcast when one of them took it, -1 for a
    // routing value outside the six (reported; the message is deleted).
    // localOnly keeps a message of routing 1, 2 or 4 on this peer, and
    // deletes one of routing 3 or 5.
    std::int16_t Send(std::unique_ptr<GameMessage> message, bool localOnly = false);
    // Sends the message to all peers as the flags say (toAllPeers: whatever
    // the target; else only when this peer owns the target and the target
    // allows broadcasts), then queues it (executeHere) or deletes it. A
    // refused send is reported. Answers 0.
    std::int16_t Broadcast(std::unique_ptr<GameMessage> message, bool executeHere, bool toAllPeers);
    // Queues the message when this peer owns its target, else sends it to the
    // owning peer (or to the host when the owner is no player of the session).
    // 0, or -1 when the message was not delivered.
    std::int16_t SendToOwner(std::unique_ptr<GameMessage> message);
    // Deletes every queued message, from the head.
    void Clear();

    // Executes the queued messages (also those they queue meanwhile), then,
    // in a multiplayer game, dispatches every waiting packet; then the host's
    // upkeep of departed peers and ownership changes, and the countdown of the
    // exclusive token.
    void Pump();
    // Handles what the engine reported during the tick: the host's session
    // upkeep and a joined peer, the change of the session phase, a transport
    // flag request and the end of the session.
    void EndOfFrame();
    // 1 when the packet is a game message of one of the kinds that the engine
    // treats specially (the requests to an object's owner and the creature
    // state), else 0.
    int IsSpecialKind(const std::uint8_t* packet, std::size_t length) const;

    std::size_t GetCount() const { return messages_.size(); }

    // ---- Who sent the message being read and carried out.
    // The player handle of the peer whose packet the pump is unmarshalling
    // and executing; this peer's own handle (the local player id) for a
    // queued message and whenever no packet is being handled.
    [[nodiscard]] std::int32_t GetMessageSender() const;
    // True while the pump handles a packet from a peer.
    [[nodiscard]] bool IsHandlingPacket() const { return packetSenderSet_; }
    // Marks the sender's packet as the one being handled for the scope's
    // life (the pump's dispatch sets it; scopes nest).
    class SenderScope {
    public:
        SenderScope(MessageQueue& queue, std::int32_t sender);
        ~SenderScope();
        SenderScope(const SenderScope&) = delete;
        SenderScope& operator=(const SenderScope&) = delete;

    private:
        MessageQueue& queue_;
        std::int32_t previousSender_;
        bool previousSet_;
    };

    // ---- Observing sends: sets the observer (null: none), answers the
    // previous one. The observer must outlive its use.
    MessageSendObserver* SetSendObserver(MessageSendObserver* observer);

    // The session phase byte as seen at the previous end of frame.
    std::uint8_t lastSessionPhase = 0;

private:
    void Append(std::unique_ptr<GameMessage> message);
    void HandleJoinAndPhase();
    void HandleSessionEnd();
    // A join, leave or end of the session that the transport queued among
    // the packets.
    void HandleSessionEvent(const ReceivedPacket& event);

    std::deque<std::unique_ptr<GameMessage>> messages_;
    MessageSendObserver* sendObserver_ = nullptr;
    std::int32_t packetSender_ = 0;
    bool packetSenderSet_ = false;
};

// The sender of the message being read or carried out on this peer (see
// MessageQueue::GetMessageSender); 0 without an application.
[[nodiscard]] std::int32_t CurrentMessageSender();
// True when that sender is the session's host (this peer's own messages
// count as the host's on the host and in a single-player game).
[[nodiscard]] bool CurrentMessageSenderIsHost();

}  // namespace wf
