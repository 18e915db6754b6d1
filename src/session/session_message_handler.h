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
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/critical_section.h"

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

    // Two receivers are real: "O" "C" (a client carries out the host's
    // ownership changes) and "O" "D" (a client removes and deletes the
    // objects the host deleted); both accept packets from the host only and
    // refuse a malformed payload whole.
    // The receivers of the session protocol's letter pairs (the pair in the
    // comment), called by the message pump with the whole packet; each reads
    // its payload from PacketHeaderLength on and leaves the buffer to the
    // caller.
    // PROVISIONAL: until the session exists each reports a warning and
    // ignores the packet.
    virtual void OnMapNoteAdd(std::int32_t sender, std::span<const std::uint8_t> packet);          // "A" "a"
    virtual void OnMapNoteAddRequest(std::int32_t sender, std::span<const std::uint8_t> packet);   // "A" "n"
    virtual void OnLoadProgress(std::int32_t sender, std::span<const std::uint8_t> packet);        // "B" "S"
    virtual void OnExclusiveTokenFree(std::int32_t sender, std::span<const std::uint8_t> packet);  // "D" "C"
    virtual void OnExclusiveTokenRelease(std::int32_t sender,
                                         std::span<const std::uint8_t> packet);  // "D" "K"
    virtual void OnExclusiveTokenRequest(std::int32_t sender,
                                         std::span<const std::uint8_t> packet);  // "D" "R"
    virtual void OnExclusiveTokenReply(std::span<const std::uint8_t> packet);    // "D" "r"
    virtual void OnInventoryMoveRequest(std::int32_t sender,
                                        std::span<const std::uint8_t> packet);                // "I" "R"
    virtual void OnSectionChange(std::int32_t sender, std::span<const std::uint8_t> packet);  // "J" "a"
    virtual void OnSectionChangeRequest(std::int32_t sender,
                                        std::span<const std::uint8_t> packet);                      // "J" "r"
    virtual void OnSessionShutdown(std::int32_t sender);                                            // "K" "H"
    virtual void OnRemovePlayerRequest(std::int32_t sender, std::span<const std::uint8_t> packet);  // "K" "R"
    virtual void OnRemovalNotice(std::int32_t sender, std::span<const std::uint8_t> packet);        // "K" "S"
    virtual void OnOptionLimits(std::int32_t sender, std::span<const std::uint8_t> packet);         // "M" "6"
    virtual void OnSessionOption9(std::int32_t sender, std::span<const std::uint8_t> packet);       // "M" "9"
    virtual void OnSessionSettingsRequest(std::int32_t sender);                                     // "M" "D"
    virtual void OnSessionPhaseRequest(std::int32_t sender, std::span<const std::uint8_t> packet);  // "M" "L"
    virtual void OnSessionSettings(std::int32_t sender, std::span<const std::uint8_t> packet);      // "M" "S"
    virtual void OnSessionOptionA(std::int32_t sender, std::span<const std::uint8_t> packet);       // "M" "a"
    virtual void OnPartySlotController(std::int32_t sender, std::span<const std::uint8_t> packet);  // "M" "c"
    virtual void OnSessionMode(std::int32_t sender, std::span<const std::uint8_t> packet);          // "M" "i"
    virtual void OnSessionOpenFlag(std::int32_t sender, std::span<const std::uint8_t> packet);      // "M" "j"
    virtual void OnSessionPhase(std::int32_t sender, std::span<const std::uint8_t> packet);         // "M" "l"
    virtual void OnPermissionChange(std::int32_t sender, std::span<const std::uint8_t> packet);     // "M" "p"
    virtual void OnPartySlotFlag(std::int32_t sender, std::span<const std::uint8_t> packet);        // "M" "r"
    virtual void OnPartySlotStateRequest(std::int32_t sender,
                                         std::span<const std::uint8_t> packet);                    // "M" "s"
    virtual void OnPlayerSlotChange(std::int32_t sender, std::span<const std::uint8_t> packet);    // "M" "y"
    virtual void OnNameAccepted(std::int32_t sender, std::span<const std::uint8_t> packet);        // "N" "A"
    virtual void OnNameRequestEnd(std::int32_t sender, std::span<const std::uint8_t> packet);      // "N" "E"
    virtual void OnNameRequest(std::int32_t sender, std::span<const std::uint8_t> packet);         // "N" "R"
    virtual void OnObjectAdded(std::int32_t sender, std::span<const std::uint8_t> packet);         // "O" "A"
    virtual void OnOwnershipChanges(std::int32_t sender, std::span<const std::uint8_t> packet);    // "O" "C"
    virtual void OnObjectDeleted(std::int32_t sender, std::span<const std::uint8_t> packet);       // "O" "D"
    virtual void OnRemoveAllObjects(std::int32_t sender, std::span<const std::uint8_t> packet);    // "O" "P"
    virtual void OnObjectOwnerChanged(std::int32_t sender, std::span<const std::uint8_t> packet);  // "O" "c"
    virtual void OnObjectRemoved(std::int32_t sender, std::span<const std::uint8_t> packet);       // "O" "d"
    virtual void OnGiveObject(std::int32_t sender, std::span<const std::uint8_t> packet);          // "O" "s"
    virtual void OnCharacterRequest(std::int32_t sender, std::span<const std::uint8_t> packet);    // "P" "D"
    virtual void OnCharacterUpdateRequest(std::int32_t sender,
                                          std::span<const std::uint8_t> packet);                    // "P" "U"
    virtual void OnCharacter(std::int32_t sender, std::span<const std::uint8_t> packet);            // "P" "d"
    virtual void OnCharacterUpdate(std::int32_t sender, std::span<const std::uint8_t> packet);      // "P" "u"
    virtual void OnPauseState(std::int32_t sender, std::span<const std::uint8_t> packet);           // "Q" "A"
    virtual void OnPauseRequest(std::int32_t sender, std::span<const std::uint8_t> packet);         // "Q" "R"
    virtual void OnResourceFromClient(std::int32_t sender, std::span<const std::uint8_t> packet);   // "R" "C"
    virtual void ServeResourceDemand(std::int32_t sender, std::span<const std::uint8_t> packet);    // "R" "D"
    virtual void ReceiveResource(std::span<const std::uint8_t> packet, int flag);                   // "R" "R"
    virtual void OnLoadArea(std::int32_t sender, std::span<const std::uint8_t> packet);             // "R" "S"
    virtual void OnSyncSignalRequest(std::int32_t sender, std::span<const std::uint8_t> packet);    // "S" "R"
    virtual void OnSyncSignal(std::int32_t sender, std::span<const std::uint8_t> packet);           // "S" "S"
    virtual void OnClockAdvance(std::int32_t sender, std::span<const std::uint8_t> packet);         // "T" "c"
    virtual void OnClockTime(std::int32_t sender, std::span<const std::uint8_t> packet);            // "T" "t"
    virtual void OnVersionCheck(std::int32_t sender, std::span<const std::uint8_t> packet);         // "V" "s"
    virtual void OnWeatherState(std::int32_t sender, std::span<const std::uint8_t> packet);         // "W" "w"
    virtual void OnTravelToArea(std::int32_t sender, std::span<const std::uint8_t> packet);         // "X" "A"
    virtual void OnTravelTarget(std::int32_t sender, std::span<const std::uint8_t> packet);         // "X" "P"
    virtual void OnTravelToAreaRequest(std::int32_t sender, std::span<const std::uint8_t> packet);  // "X" "R"
    virtual void OnTravelToAreaReply(std::span<const std::uint8_t> packet);                         // "X" "r"
    virtual void OnCharacterDescription(std::int32_t sender,
                                        std::span<const std::uint8_t> packet);  // "b" "C"
    virtual void OnCharacterDescriptionFromClient(std::int32_t sender,
                                                  std::span<const std::uint8_t> packet);         // "b" "c"
    virtual void OnLogAdd(std::int32_t sender, std::span<const std::uint8_t> packet);            // "j" "A"
    virtual void OnLogRemove(std::int32_t sender, std::span<const std::uint8_t> packet);         // "j" "C"
    virtual void OnLogAddRequest(std::int32_t sender, std::span<const std::uint8_t> packet);     // "j" "E"
    virtual void OnLogEdit(std::int32_t sender, std::span<const std::uint8_t> packet);           // "j" "U"
    virtual void OnLogRemoveRequest(std::int32_t sender, std::span<const std::uint8_t> packet);  // "j" "c"
    virtual void OnLogEditRequest(std::int32_t sender, std::span<const std::uint8_t> packet);    // "j" "u"
    virtual void OnAreaQueryResult(std::int32_t sender, std::span<const std::uint8_t> packet);   // "k" "d"
    virtual void OnAreaQueryReply(std::int32_t sender, std::span<const std::uint8_t> packet);    // "k" "r"
    virtual void OnAreaQuery(std::int32_t sender, std::span<const std::uint8_t> packet);         // "k" "s"
    virtual void OnWorldMapDestinationRequest(std::int32_t sender,
                                              std::span<const std::uint8_t> packet);                // "m" "Q"
    virtual void OnWorldMapAreaFlags(std::int32_t sender, std::span<const std::uint8_t> packet);    // "m" "R"
    virtual void OnWorldMapDestination(std::int32_t sender, std::span<const std::uint8_t> packet);  // "m" "a"
    virtual void OnWorldMapCloseRequest(std::int32_t sender,
                                        std::span<const std::uint8_t> packet);                      // "m" "c"
    virtual void OnWorldMapRequest(std::int32_t sender, std::span<const std::uint8_t> packet);      // "m" "r"
    virtual void OnWorldMapScreenState(std::int32_t sender, std::span<const std::uint8_t> packet);  // "m" "s"
    virtual void OnPartyLineup(std::int32_t sender, std::span<const std::uint8_t> packet);          // "p" "A"
    virtual void OnPartyLineupDone(std::int32_t sender, std::span<const std::uint8_t> packet);      // "p" "P"
    virtual void OnPartyLineupRequest(std::int32_t sender, std::span<const std::uint8_t> packet);   // "p" "R"
    virtual void OnToggleRequest(std::int32_t sender, std::span<const std::uint8_t> packet);        // "q" "r"
    virtual void OnToggleState(std::int32_t sender, std::span<const std::uint8_t> packet);          // "q" "s"
    virtual void OnPartyRest(std::int32_t sender, std::span<const std::uint8_t> packet);            // "r" "A"
    virtual void OnPartyRestRequest(std::int32_t sender, std::span<const std::uint8_t> packet);     // "r" "R"
    virtual void OnSyncRoundPassed(std::int32_t sender, std::span<const std::uint8_t> packet);      // "s" "P"
    virtual void OnSyncRoundRequest(std::int32_t sender, std::span<const std::uint8_t> packet);     // "s" "R"
    virtual void OnNamedScreen(std::int32_t sender, std::span<const std::uint8_t> packet);          // "t" "a"
    virtual void OnNamedScreenClose(std::int32_t sender, std::span<const std::uint8_t> packet);     // "t" "c"
    virtual void OnNamedScreenRequest(std::int32_t sender, std::span<const std::uint8_t> packet);   // "t" "r"
    virtual void OnWorldMapTravel(std::int32_t sender, std::span<const std::uint8_t> packet);       // "x" "A"
    virtual void OnWorldMapTravelRequest(std::int32_t sender,
                                         std::span<const std::uint8_t> packet);  // "x" "R"
    virtual void OnWorldMapTravelReply(std::span<const std::uint8_t> packet);    // "x" "r"

    // A packet whose first byte is not the protocol's marker.
    // PROVISIONAL: no chat yet; reported and ignored.
    virtual void ReceiveChatLine(std::int32_t sender, std::span<const std::uint8_t> packet);

    // Host, each pump: hands the objects of the peers recorded as departed
    // (RecordDepartedPeer) since the last call to the host and forgets them;
    // answers 1.
    virtual int OnPeerLeft();
    // Host, each pump: sends the remote references' queued ownership changes
    // to all peers as "OC", then the queued deletions as "OD"; a failed send
    // is reported and its records stay queued for the next call. Nothing is
    // sent while no change or deletion is queued.
    virtual void SendOwnershipChanges();
    // The host sends the session settings to the named peer (empty: all
    // peers); answers whether they were sent.
    // PROVISIONAL: no session yet: reported, false.
    virtual bool SendSessionSettings(std::string_view peerName);
    // For every party slot that another player controls, asks for that
    // player's character and waits for it; answers whether all came.
    // PROVISIONAL: no session yet: reported, false.
    virtual bool CollectCharacterUpdates(int arg1, int arg2, int arg3);

    // The exclusive token of the session: held while this peer may act alone;
    // the grant sets both bytes and the countdown, which the pump lowers once
    // per pump until the token is given back.
    std::uint8_t HoldsExclusiveToken() const { return holdsExclusiveToken_; }
    std::uint8_t HasExclusiveTokenReply() const { return hasExclusiveTokenReply_; }
    std::uint8_t GetExclusiveTokenAnswer() const { return exclusiveTokenAnswer_; }
    std::int32_t GetExclusiveTokenCountdown() const { return exclusiveTokenCountdown_; }
    void SetExclusiveTokenCountdown(std::int32_t value) { exclusiveTokenCountdown_ = value; }
    // Records the host's grant: the token is held with the answer, the
    // countdown starts at ExclusiveTokenGrantCountdown.
    void RecordExclusiveTokenGrant(std::uint8_t answer);
    // Gives the token back (the host frees it when it holds it; a client tells
    // the host) and clears both bytes, the answer and the countdown.
    // PROVISIONAL: the host does not tell the peers and a client does not
    // tell the host yet (reported).
    virtual void BroadcastExclusiveTokenFree();

    static constexpr std::int32_t ExclusiveTokenGrantCountdown = 5;

    // The senders and state the application's session hooks use.
    // PROVISIONAL: until the session exists the senders send nothing: they
    // report a warning and answer false.
    virtual bool SendVersionCheck(const std::string& peerName);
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
    // Set while a receiver builds the local copy of a remote object (the
    // receiver then sets its ownership itself), and while the handler
    // removes an object on a peer's request (the peers know already).
    std::uint8_t remoteCreationActive = 0;
    std::uint8_t removingOnRequest = 0;

    // Saving a session game.
    // PROVISIONAL: until the session exists each reports a warning and
    // answers false (nothing is sent, nothing is served).
    // Sends this peer's characters to all peers.
    virtual bool BroadcastCharacterUpdates(int allFlag, int partySlot, int showWait);
    // Asks every client for its sync signal; while answers are outstanding
    // the game screen's blocking byte is 1.
    virtual bool RequestSyncSignals(std::int32_t signalValue);
    // Runs the receivers of pending requests while the game thread waits.
    virtual bool ServePendingRequests();
    // Host: drops the players whose sync signal of that kind and value has
    // not come.
    virtual bool DropPlayersMissingSyncSignal(std::int32_t signalKind, std::int32_t signalValue);

private:
    std::uint8_t holdsExclusiveToken_ = 0;
    std::uint8_t hasExclusiveTokenReply_ = 0;
    std::uint8_t exclusiveTokenAnswer_ = 0;
    std::int32_t exclusiveTokenCountdown_ = 0;

public:
    // The game clock's packets: a client asks the host to pass that many
    // ticks ("Tc"); the host sends its time to all peers ("Tt") with a value
    // (1: the time was moved on purpose, the receiver takes it whatever the
    // difference). Each answers whether it was sent.
    // PROVISIONAL: until the session exists they send nothing: they report
    // a warning and answer false.
    virtual bool SendClockAdvance(std::uint32_t ticks);
    virtual bool SendClockTime(std::uint32_t time, std::uint8_t value);

    // Reads syncTimeoutSeconds from the application's settings file: 31 to
    // 9999 (compared unsigned) is taken, any other value gives the default.
    void LoadSettings();
    static constexpr std::uint32_t DefaultSyncTimeoutSeconds = 120;
    // How long a travel step waits for the peers' sync signals before it
    // drops the missing players.
    std::uint32_t syncTimeoutSeconds = DefaultSyncTimeoutSeconds;
    // ---- Area loading's senders.
    // Tells the peers to load the area too (name, type 1010, the packed value
    // ((forceCache OR inProgress) << 8) + variation); answers whether it was
    // sent.
    // PROVISIONAL: no session yet: reported, false.
    virtual bool SendLoadArea(const std::string& name, std::uint16_t type, std::uint32_t packedValue);
    // On a session client: with send 1 asks the host for the resource, with
    // wait 1 waits for the host's answer and receives the resource. Nonzero
    // on success; 0 on failure, also at once when this peer is not a client.
    // PROVISIONAL: no session yet: a client cannot obtain the resource, so it
    // answers 0 (reported).
    virtual int DemandResource(const std::string& name, std::uint16_t type, std::uint8_t send,
                               std::uint8_t wait, std::int32_t flag);
    // Records a peer that left the session (any thread); the host's next
    // OnPeerLeft hands its objects over.
    void RecordDepartedPeer(std::int32_t playerHandle);

private:
    platform::CriticalSection departedPeersLock_;  // guards departedPeers_
    std::vector<std::int32_t> departedPeers_;

public:
    // One pending packet of the letter pair from any of the six player
    // slots (the slot and the packet's length in the out arguments), or
    // null when none waits; the caller owns the packet. The host's long
    // operations poll the players' resource demands ("RD") with it and serve
    // each (ServeResourceDemand) so that the peers are not kept waiting.
    // PROVISIONAL: the session keeps no packets per player yet: it answers
    // null (no packet), reported once.
    virtual std::unique_ptr<std::vector<std::uint8_t>> PollPlayerPacket(char major, char minor,
                                                                        std::int32_t& playerSlot,
                                                                        std::uint32_t& length);

public:
    // ---- Map notes (session_map_notes.cpp): a client asks the host for a
    // change of an area's notes ("An"); the host tells all peers ("Aa").
    // Payload: u8 name length, the area name, u16 x, u16 y, u32 text length,
    // the text, u32 flags (colour x 65536 + flag bits), i32 text reference.
    // Client of a session only: sends the request to the host; 1 when it was
    // handed to the transport (a refusal is reported), else 0.
    [[nodiscard]] virtual int RequestMapNoteAdd(const std::string& areaName, std::uint16_t x, std::uint16_t y,
                                                const std::string& text, std::uint32_t flags,
                                                std::int32_t textRef);
    // Host of a session only: sends the change to all peers; as above.
    [[nodiscard]] virtual int SendMapNoteAdd(const std::string& areaName, std::uint16_t x, std::uint16_t y,
                                             const std::string& text, std::uint32_t flags,
                                             std::int32_t textRef);
    // 1 only while OnMapNoteAdd applies the host's change, so that the
    // client's list applies it instead of asking the host again.
    std::uint8_t applyingMapNote = 0;
    // The longest note text a packet may carry.
    static constexpr std::size_t MaxMapNoteTextBytes = 4096;
    // ---- End of the map-note block.

    // ---- A client's sync signal to the host (an area's queued signals).
    // PROVISIONAL: the sync-signal packets come with the session; until then
    // nothing is sent (reported) and the answer is 0.
    virtual std::uint8_t SendSyncSignal(std::uint8_t kind, std::uint8_t value);
    // ---- End of the sync-signal block.
};

}  // namespace wf
