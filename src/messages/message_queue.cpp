/*
 * Routes outgoing game messages into a local list, to the network or to both, and later carries
 * out what has gathered. Send picks the path from the message's routing; Pump executes the local
 * list first and then reads the waiting packets; EndOfFrame handles joins, phase changes and the
 * end of a session. The queue owns a message from Send until it is executed, sent or dropped.
 * Nearly all of it works on the shared theApp, whose session and world may be null, so the entry
 * points test for that before their helpers run.
 */
#include "messages/message_queue.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "engine/diagnostics.h"
#include "engine/packet_header.h"
#include "messages/message_catalogue.h"
#include "messages/packet_dispatch.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "screens/party_arrangement_screen.h"
#include "session/host_session_service.h"
#include "session/session_context.h"

namespace wf {
namespace {

// A protocol error about the message, named by its kind.
void ReportProtocol(int line, const char* expression, const GameMessage& message, const char* why) {
    // The line comes in as a parameter because __LINE__ written here would name this helper and
    // not the place that found the error.
    ReportMessageProtocolError(line, __FILE__, expression, GetMessageKindName(message.MinorType()), why);
}

// Without an application this answers false, so OwnsObject then stops at its first test and never
// reaches through the null theApp.
bool IsMultiplayer() {
    return theApp != nullptr && theApp->isMultiplayer == 1;
}

// Outside multiplayer every object counts as owned, whatever its ownerPeerId holds. In multiplayer
// with localPlayerId 5, an object of owner 5 is owned and one of owner 7 is not.
bool OwnsObject(const AreaObject& object) {
    return !IsMultiplayer() || object.ownerPeerId == theApp->localPlayerId;
}

// Makes the screen current through the active screen (directly when none is).
void MakeCurrent(ScreenBase& screen) {
    if (ScreenBase* active = theApp->activeScreen; active != nullptr) {
        active->SwitchTo(screen);
    } else {
        theApp->activeScreen = &screen;
    }
}

}  // namespace

MessageQueue::~MessageQueue() {
    Clear();
}

void MessageQueue::Append(std::unique_ptr<GameMessage> message) {
    messages_.push_back(std::move(message));
}

void MessageQueue::Clear() {
    while (!messages_.empty()) {
        // Taken out first: a message deleted here may reach the queue.
        std::unique_ptr<GameMessage> message = std::move(messages_.front());
        // The message is destroyed at the end of this round, after its slot is gone. Anything its
        // destructor appends is met by the next test of the loop and cleared too.
        messages_.pop_front();
    }
}

// The previous observer is handed back so that a caller can restore it. The queue keeps only the
// raw pointer, so an observer must stay alive until it is replaced.
MessageSendObserver* MessageQueue::SetSendObserver(MessageSendObserver* observer) {
    MessageSendObserver* previous = sendObserver_;
    sendObserver_ = observer;
    return previous;
}

// Returns 1 when the routing ends on this peer alone, -1 when the message is missing or its
// routing unknown, and otherwise the result of SendToOwner or Broadcast. localOnly keeps the
// message off the network.
std::int16_t MessageQueue::Send(std::unique_ptr<GameMessage> message, bool localOnly) {
    if (message == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "message != nullptr", "Send: no message");
        return -1;
    }
    // The observer is told before the switch because the message is moved away in it. It therefore
    // also sees messages that are dropped afterwards.
    if (sendObserver_ != nullptr) {
        sendObserver_->OnSend(*message, localOnly);
    }
    switch (message->Routing()) {
        // localOnly skips the ownership question entirely: the message is queued here even if
        // another peer owns the target.
        case MessageRouting::ToOwner:
            if (localOnly) {
                Append(std::move(message));
                return 1;
            }
            return SendToOwner(std::move(message));
        case MessageRouting::LocalAndPeersIfOwner:
            if (localOnly) {
                Append(std::move(message));
                return 1;
            }
            return Broadcast(std::move(message), true, false);
        case MessageRouting::PeersIfOwner:
            // With no local part and no sending allowed nothing remains to do: the message is
            // deleted on return, and the result is still 1.
            if (localOnly) {
                return 1;
            }
            return Broadcast(std::move(message), false, false);
        case MessageRouting::LocalAndPeers:
            if (localOnly) {
                Append(std::move(message));
                return 1;
            }
            return Broadcast(std::move(message), true, true);
        case MessageRouting::PeersOnly:
            if (localOnly) {
                return 1;
            }
            return Broadcast(std::move(message), false, true);
        case MessageRouting::LocalOnly:
            Append(std::move(message));
            return 1;
    }
    // Every case above returns, so only a value that is none of the enumerators gets here.
    ReportProtocol(__LINE__, "MessageQueue::Send", *message, "a routing value outside 1..6: deleted");
    return -1;
}

// executeHere queues the message on this peer as well; toAllPeers drops the condition that this
// peer owns the target. The result is 0 on every path, so a caller cannot learn from it whether
// anything was sent.
std::int16_t MessageQueue::Broadcast(std::unique_ptr<GameMessage> message, bool executeHere,
                                     bool toAllPeers) {
    if (message == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "message != nullptr", "Broadcast: no message");
        return 0;
    }
    {
        // The inner block ends the read access to the target before the message is appended below.
        const ObjectReadAccess target(message->targetId);
        bool send = IsMultiplayer();
        if (send && !toAllPeers) {
            // For the owner-only routings an unreadable target, a foreign one or one with
            // noBroadcast set stops the sending, but not the local execution.
            send = target.Ok() && OwnsObject(*target.Object()) && target.Object()->noBroadcast == 0;
        }
        if (send) {
            const std::vector<std::uint8_t> payload = message->Marshal();
            // An empty payload is how a kind says it has nothing to send, so it is passed over
            // without a report.
            if (!payload.empty()) {
                if (theApp->session == nullptr) {
                    ReportProtocol(__LINE__, "MessageQueue::Broadcast", *message,
                                   "no session transport: the message is not sent");
                } else if (!theApp->session->Send("", SendFlagCommon | SendFlagToAll, message->MajorType(),
                                                  message->MinorType(), payload)) {
                    ReportProtocol(__LINE__, "MessageQueue::Broadcast", *message,
                                   "the transport refused the send to all peers");
                } else if (sendObserver_ != nullptr) {
                    // Last in the chain, so the observer hears only of sends the transport
                    // accepted.
                    sendObserver_->OnSentToPeers(*message);
                }
            }
        }
    }
    // Does not depend on the outcome above: after a refused send the message is still carried out
    // here. It must stay last, because the move leaves nothing to marshal.
    if (executeHere) {
        Append(std::move(message));
    }
    return 0;
}

// Returns -1 when the message is dropped before a send is tried. A 0 does not prove delivery: an
// empty payload and a refused send end in 0 too.
std::int16_t MessageQueue::SendToOwner(std::unique_ptr<GameMessage> message) {
    if (message == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "message != nullptr", "SendToOwner: no message");
        return -1;
    }
    if (message->targetId == NoObjectId) {
        return -1;
    }
    const ObjectReadAccess target(message->targetId);
    if (!target.Ok()) {
        // A stale id is dropped quietly; other read failures are reported.
        if (target.Result() != ObjectTableResult::StaleId) {
            ReportProtocol(__LINE__, "MessageQueue::SendToOwner", *message,
                           "the target cannot be read: the message is deleted");
        }
        return -1;
    }
    // Outside multiplayer this branch is always taken. The code below thus runs only in
    // multiplayer, where IsMultiplayer has shown theApp to be non-null.
    if (OwnsObject(*target.Object())) {
        Append(std::move(message));
        return 0;
    }
    const std::vector<std::uint8_t> payload = message->Marshal();
    if (payload.empty()) {
        return 0;
    }
    SessionTransport* session = theApp->session.get();
    if (session == nullptr) {
        ReportProtocol(__LINE__, "MessageQueue::SendToOwner", *message,
                       "no session transport: the message is not sent");
        return -1;
    }
    std::int32_t destination = target.Object()->ownerPeerId;
    // The owner number is tried as a player first, and only if no slot has it is it compared with
    // the ids of loaded areas.
    int slot = session->GetPlayerSlot(destination);
    if (slot < 0) {
        if (theApp->world != nullptr && theApp->world->IsAreaIdLoaded(destination) == 1) {
            // The owner is an area loaded here: nobody else carries it out.
            return -1;
        }
        // The owner has left the session: the host carries its objects.
        destination = theApp->hostSlot == -1 ? 0 : session->GetPlayerHandle(theApp->hostSlot);
        // The lookup is repeated for the host's handle, or for 0 when hostSlot is -1. If owner 7
        // has left and the host's handle is 3, the message now goes to 3.
        slot = session->GetPlayerSlot(destination);
        if (slot < 0) {
            ReportProtocol(__LINE__, "MessageQueue::SendToOwner", *message,
                           "neither the owner nor the host is a player of the session: deleted");
            return -1;
        }
    }
    // A single peer is addressed by name. If the name cannot be found, sent stays false and the
    // message is treated like a refused send.
    std::string peerName;
    bool sent = false;
    if (session->GetPlayerName(slot, peerName)) {
        sent = session->Send(peerName, SendFlagCommon, message->MajorType(), message->MinorType(), payload);
    }
    if (!sent) {
        // Only the fallback to the host can lead here, since an object owned by this peer was
        // queued near the top. The message has not been moved yet, so it can still be appended.
        if (destination == theApp->localPlayerId) {
            // This peer is the host and took over the departed owner's objects.
            ReportProtocol(__LINE__, "MessageQueue::SendToOwner", *message,
                           "the transport refused the send to this peer as host: carried out here");
            Append(std::move(message));
        } else {
            ReportProtocol(__LINE__, "MessageQueue::SendToOwner", *message,
                           "the transport refused the send to the owner: deleted");
        }
    }
    return 0;
}

void MessageQueue::Pump() {
    // The queue, including what its messages queue meanwhile.
    while (!messages_.empty()) {
        // Taken out before it runs, because Execute may append to the queue or clear it while the
        // message is still in use.
        std::unique_ptr<GameMessage> message = std::move(messages_.front());
        messages_.pop_front();
        message->Execute();
    }
    // Tested only after the loop, so local messages are carried out even without an application.
    if (theApp == nullptr) {
        ReportWarning(__LINE__, __FILE__, "MessageQueue::Pump", "no application: no packets are read");
        return;
    }
    SessionMessageHandler& handler = theApp->sessionMessageHandler;

    // Every waiting packet. Messages that their executions queue wait for
    // the next pump.
    SessionTransport* session = theApp->session.get();
    if (theApp->isMultiplayer == 1 && session == nullptr) {
        ReportWarning(__LINE__, __FILE__, "MessageQueue::Pump",
                      "a multiplayer game without a session transport");
    }
    // All three conditions are tested again for each packet, as handling one may end the game or
    // replace the session; the pointer is fetched anew at the end of each round.
    while (theApp->isMultiplayer == 1 && session != nullptr && session->HasPacket()) {
        ReceivedPacket packet;
        // A failed receive ends the reading for this pump; whatever still waits is tried in the
        // next one.
        if (!session->Receive(packet)) {
            break;
        }
        if (packet.kind == SessionEventKind::Packet) {
            DispatchPacket(handler, packet.sender, packet.bytes);
        } else {
            HandleSessionEvent(packet);
        }
        // The dispatch may end the session.
        session = theApp->session.get();
    }

    // The host's upkeep.
    if (session != nullptr && session->IsHost()) {
        // Runs after the packets, so it works on the state they left behind, and not at all if one
        // of them ended the session.
        handler.OnPeerLeft();
        handler.SendOwnershipChanges();
    }

    // The exclusive token goes back in the sixth pump after the grant.
    handler.RunTokenCountdown();
}

void MessageQueue::HandleSessionEvent(const ReceivedPacket& event) {
    Application& app = *theApp;
    switch (event.kind) {
        case SessionEventKind::PlayerJoined: {
            // The event's bytes are the player's name with no terminator expected, so the string
            // is built from the range.
            const std::string name(event.bytes.begin(), event.bytes.end());
            app.OnPlayerSlotReset(event.sender);
            app.OnPeerConnected(event.sender, name);
            if (app.isHost == 1 && app.world != nullptr) {
                app.world->sessionSettings.SetPlayer(event.sender, 1, 1);
            }
            break;
        }
        case SessionEventKind::PlayerLeft:
            // The player has no slot any more: the event names the one it had.
            if (app.world != nullptr && app.isHost == 1) {
                // Only the permission reset needs a valid slot. With a value of -1 it is skipped
                // and the rest of the departure is still handled.
                if (event.value >= 0 && event.value < SessionPlayerSlots) {
                    app.world->sessionSettings.ResetPlayerPermissions(event.value, 0);
                }
                app.world->sessionSettings.OnPlayerLeft(event.sender);
                // Its open store transactions end with it.
                app.world->DropStoreReferencesOf(event.sender);
                app.sessionMessageHandler.SendSessionSettings(std::string());
                app.sessionMessageHandler.NoteJoiningPlayer(event.sender);
            } else if (app.world != nullptr) {
                app.world->sessionSettings.OnPlayerLeft(event.sender);
            }
            break;
        case SessionEventKind::SessionLost: {
            std::string text1;
            std::string text2;
            std::string text3;
            app.OnSessionEnded(text1, text2, text3);
            break;
        }
        // Pump dispatches packets itself; the case only completes the switch.
        case SessionEventKind::Packet:
            break;
    }
}

// Needs a world and the host role, both of which EndOfFrame checks before the call.
void MessageQueue::HandleJoinAndPhase() {
    World& world = *theApp->world;
    SessionMessageHandler& handler = theApp->sessionMessageHandler;

    // A join waits for a moment at which the game may be saved.
    bool run = world.sessionSettings.phase == 1;
    // CanSave is asked only while a join is pending outside phase 1. If it refuses,
    // playerJoinedPending stays 1 and the next frame asks again.
    if (!run && world.playerJoinedPending == 1) {
        std::int32_t textId = -1;
        run = world.CanSave(textId, 0, 0) == 1;
    }
    if (!run) {
        return;
    }

    PartyArrangementScreen* arrangement = theApp->GetPartyArrangementScreen();
    if (arrangement == nullptr) {
        ReportWarning(__LINE__, __FILE__, "MessageQueue::EndOfFrame",
                      "no party arrangement screen: the session does not move to it");
    } else if (!(theApp->activeScreen == arrangement && arrangement->mode == 1) &&
               !ActiveScreenHoldsBackArrangement(*theApp)) {
        // Skipped when the arrangement screen is already active in mode 1, so staying in phase 1
        // does not repeat the move each frame. SetMode comes before MakeCurrent, so the screen is
        // in its mode when it becomes current.
        world.StoreArrivalPoint();
        world.cursorState = 4;
        arrangement->SetMode(1);
        MakeCurrent(*arrangement);
        world.sessionSettings.SetSessionPhase(1);
    }

    // A join takes precedence over the phase change, so the updates are collected once even when
    // both fall in one frame. Without a join they are collected only on the step from 0 to 1: with
    // lastSessionPhase 0 and phase 1 now, this frame collects and the next, which sees 1 and 1,
    // does not.
    if (world.playerJoinedPending == 1) {
        handler.SendSessionSettings("");
        handler.CollectCharacterUpdates(1, 0, 0);
    } else if (lastSessionPhase == 0 && world.sessionSettings.phase == 1) {
        handler.CollectCharacterUpdates(1, 0, 0);
    }
    world.playerJoinedPending = 0;
}

void MessageQueue::HandleSessionEnd() {
    World* world = theApp->world.get();
    if (world != nullptr && world->gameRunning != 0) {
        MainMenuScreen* menu = theApp->GetMainMenuScreen();
        if (menu == nullptr) {
            ReportWarning(__LINE__, __FILE__, "MessageQueue::EndOfFrame", "no main menu screen to return to");
        } else {
            menu->menuState = 0;
            MakeCurrent(*menu);
            menu->Refresh();
        }
        // The save has to come before ClearGame, which follows for host and guest alike.
        if (theApp->isHost == 1 && theApp->isMultiplayer == 1) {
            world->SaveGame(0, 0, 1);
        }
        world->ClearGame(1, 0);
    }
    // Outside the world test, so the transport's flag is raised even when no game was running.
    if (theApp->isMultiplayer == 1) {
        if (theApp->session != nullptr) {
            theApp->session->SetFlag(1);
        } else {
            ReportWarning(__LINE__, __FILE__, "MessageQueue::EndOfFrame",
                          "no session transport to raise the flag of");
        }
    }
}

void MessageQueue::EndOfFrame() {
    if (theApp == nullptr) {
        ReportWarning(__LINE__, __FILE__, "MessageQueue::EndOfFrame", "no application: nothing is handled");
        return;
    }
    SessionMessageHandler& handler = theApp->sessionMessageHandler;
    World* world = theApp->world.get();

    if (theApp->isHost == 1) {
        HostSessionService::Update();
    }
    // Without a world there is no session phase and no join to handle.
    if (world != nullptr) {
        if (theApp->isHost == 1) {
            HandleJoinAndPhase();
        }
        // Stored after HandleJoinAndPhase, which needs the value of the frame before. Guests store
        // it too, so the comparison has a current value if the role changes.
        lastSessionPhase = world->sessionSettings.phase;
    }

    if (handler.transportFlagRequest == 1) {
        // Lowered before it is acted on, so one request raises the flag once, and a missing
        // transport is not reported again every frame.
        handler.transportFlagRequest = 0;
        if (theApp->session != nullptr) {
            theApp->session->SetFlag(1);
        } else {
            ReportWarning(__LINE__, __FILE__, "MessageQueue::EndOfFrame",
                          "no session transport to raise the flag of");
        }
    }
    if (handler.sessionLostRequest == 1) {
        HandleSessionEnd();
        // Lowered only afterwards, so a request raised while the session is being ended is covered
        // by the same run.
        handler.sessionLostRequest = 0;
    }
}

int MessageQueue::IsSpecialKind(const std::uint8_t* packet, std::size_t length) const {
    // The length test must come first, as the marker, major and minor bytes are read from the
    // header next.
    if (packet == nullptr || length < PacketHeaderLength) {
        return 0;
    }
    if (packet[PacketMarkerOffset] != PacketMarker || packet[PacketMajorOffset] != GameMessageLetter) {
        return 0;
    }
    // These are kind numbers as in the catalogue, for example 5 for ClearActionsMessage. The scan
    // is linear, so their order does not matter, but the array size must grow with the list.
    static constexpr std::array<std::uint8_t, 15> SpecialKinds{0,  1,  5,  8,  12, 18, 27, 28,
                                                               39, 40, 44, 45, 52, 57, 58};
    for (const std::uint8_t kind : SpecialKinds) {
        if (packet[PacketMinorOffset] == kind) {
            return 1;
        }
    }
    return 0;
}

// --- The sender of the message being handled ---------------------------------

std::int32_t MessageQueue::GetMessageSender() const {
    // A separate flag marks that a packet is being handled, so no handle value has to stand for
    // none. Without it the sender is this peer.
    if (packetSenderSet_) {
        return packetSender_;
    }
    return session::LocalHandle();
}

// The old sender and flag are saved before they are overwritten, so scopes can nest. If a scope
// for 3 holds one for 7, the end of the inner one brings back 3. The queue must outlive the scope.
MessageQueue::SenderScope::SenderScope(MessageQueue& queue, std::int32_t sender)
    : queue_(queue), previousSender_(queue.packetSender_), previousSet_(queue.packetSenderSet_) {
    queue_.packetSender_ = sender;
    queue_.packetSenderSet_ = true;
}

MessageQueue::SenderScope::~SenderScope() {
    queue_.packetSender_ = previousSender_;
    queue_.packetSenderSet_ = previousSet_;
}

std::int32_t CurrentMessageSender() {
    return theApp != nullptr ? theApp->messageQueue.GetMessageSender() : 0;
}

bool CurrentMessageSenderIsHost() {
    if (theApp == nullptr) {
        return false;
    }
    if (!session::InMultiplayerGame()) {
        return true;
    }
    // A message from the local queue has no packet sender, so this peer's own role decides.
    if (!theApp->messageQueue.IsHandlingPacket()) {
        return session::IsHostRole();
    }
    const std::int32_t sender = theApp->messageQueue.GetMessageSender();
    // 0 is ruled out first, so a sender of 0 does not pass as the host even if HostHandle gives 0
    // as well.
    return sender != 0 && sender == session::HostHandle();
}

}  // namespace wf
