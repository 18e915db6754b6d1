#pragma once
// The one owner of every sender and receiver of the session's own packets
// (two-letter codes, and chat lines), a member of the application.
//
// Receivers take the sender's player handle (stamped by the transport, never
// read from the packet) and the whole packet, header included; the dispatch
// has checked the code's side and direction before (packet_dispatch.cpp).
// Every receiver reads its payload with one bounded reader: a packet of
// another length than its fields give is refused whole (one warning, nothing
// changed). Senders answer 1 when they handed the packet to the transport.
//
// Threads: everything runs on the thread that pumps the messages, except
// NoteJoiningPlayer, which the network side may call (departedLock).
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resource_name.h"
#include "party/rest_values.h"
#include "platform/critical_section.h"
#include "session/chat_log.h"

namespace wf {

class ItemInstance;
class SessionTransport;
struct ReceivedPacket;

// Sync signal kinds and values (one byte each, distinct).
namespace SyncSignalKind {
inline constexpr std::uint8_t Host = 1;
inline constexpr std::uint8_t Client = 2;
}  // namespace SyncSignalKind
namespace SyncValue {
inline constexpr std::uint8_t Done = 1;
inline constexpr std::uint8_t TravelReady = 2;
inline constexpr std::uint8_t TravelGo = 3;
inline constexpr std::uint8_t SyncRound = 4;
inline constexpr std::uint8_t FromScreen = 5;
}  // namespace SyncValue
// The answers to an exclusive-token request.
namespace TokenAnswer {
inline constexpr std::uint8_t Refused = 0;
inline constexpr std::uint8_t Granted = 1;
inline constexpr std::uint8_t Held = 2;
inline constexpr std::uint8_t Wait = 3;
}  // namespace TokenAnswer
// The answers to a travel request (area or world map).
namespace TravelAnswer {
inline constexpr std::uint8_t Refused = 0;
inline constexpr std::uint8_t Granted = 1;
inline constexpr std::uint8_t Pending = 2;
// Area travel only: the host has the area loaded already (also the refusal
// of a host that serves requests from its own wait).
inline constexpr std::uint8_t AreaLoaded = 3;
// Area travel only: the host's game is paused.
inline constexpr std::uint8_t Paused = 4;
}  // namespace TravelAnswer

// The answers of an area query (one byte each, distinct).
namespace AreaQueryAnswer {
inline constexpr std::uint8_t None = 0;
inline constexpr std::uint8_t Waiting = 1;
inline constexpr std::uint8_t Agree = 2;
inline constexpr std::uint8_t Refuse = 3;
}  // namespace AreaQueryAnswer

// Why a version check failed (SessionMessageHandler::versionReason).
namespace VersionMismatch {
inline constexpr std::uint8_t None = 0;
inline constexpr std::uint8_t VersionText = 1;
inline constexpr std::uint8_t ReservedByte = 2;
inline constexpr std::uint8_t TickRate = 3;
inline constexpr std::uint8_t GameMode = 4;
}  // namespace VersionMismatch

// The three inventory moves a peer asks the owner of the object to make
// (the kind byte of "IR").
enum class InventoryMoveKind : std::uint8_t {
    ContainerSlot = 1,
    BackpackSlot = 2,
    EquipmentSlot = 3,
};

class SessionMessageHandler {
public:
    using Packet = std::span<const std::uint8_t>;
    using OwnedPacket = std::unique_ptr<std::vector<std::uint8_t>>;

    static constexpr std::uint32_t DefaultSyncTimeoutSeconds = 120;
    static constexpr std::size_t SyncRingCapacity = 24;
    // The ring's storage: one entry more than it holds, so that a full ring
    // (tail just behind head) differs from an empty one (tail at head).
    static constexpr std::size_t SyncRingSlots = SyncRingCapacity + 1;
    static constexpr std::int32_t ExclusiveTokenGrantCountdown = 5;
    // A label or a text of a chat line is cut to this many bytes.
    static constexpr std::size_t ChatFieldMax = 254;
    // The longest player name that "KR" carries.
    static constexpr std::size_t RemoveNameMax = 32;
    // How often an object access retries while the object is busy.
    static constexpr int ObjectAccessRetries = 200;

    SessionMessageHandler();
    virtual ~SessionMessageHandler();
    SessionMessageHandler(const SessionMessageHandler&) = delete;
    SessionMessageHandler& operator=(const SessionMessageHandler&) = delete;

    // ---- State (see the class comment for who writes what).
    std::uint8_t applyingObjectData = 0;
    std::uint8_t applyingRemoval = 0;
    std::uint8_t applyingRest = 0;
    std::uint8_t applyingLog = 0;
    std::uint8_t applyingMapNote = 0;
    std::uint8_t applyingDescription = 0;
    // Set while a received change of the party's standing is applied, so
    // that the standing change does not send it back.
    std::uint8_t applyingStanding = 0;
    std::uint8_t servingRequests = 0;
    std::uint8_t sessionLostRequest = 0;
    ChatLog chatLog;
    // The sync-signal ring: sender slot (255 = empty), kind, value.
    std::uint8_t syncHead = 0;
    std::uint8_t syncTail = 0;
    std::array<std::uint8_t, SyncRingSlots> syncSenders{};
    std::array<std::uint8_t, SyncRingSlots> syncKinds{};
    std::array<std::uint8_t, SyncRingSlots> syncValues{};
    platform::CriticalSection departedLock;
    std::array<std::int32_t, 6> departedPlayers{};
    std::uint8_t departedPending = 0;
    std::uint8_t tokenWaiting = 0;
    std::uint8_t tokenReplyIn = 0;
    std::uint8_t tokenAnswer = 0;
    std::int32_t tokenCountdown = 0;
    // The version check's result.
    std::uint8_t versionMismatch = 0;
    std::uint8_t versionReason = 0;
    std::string versionOwnValue;
    std::string versionHostValue;
    void ClearVersionCheckResult() {
        versionMismatch = 0;
        versionReason = 0;
        versionOwnValue.clear();
        versionHostValue.clear();
    }
    std::uint32_t syncTimeoutSeconds = DefaultSyncTimeoutSeconds;
    // Run at each step of a blocking wait for a peer's answer (empty: none):
    // a test harness that runs every peer on one thread serves the others
    // there.
    std::function<void()> waitStepService;

    // ---- Waiting for traffic (session_message_handler.cpp).
    // The step of a wait while a step service is set, or while the wait
    // has other work each step (the music of the sync wait).
    static constexpr std::uint32_t WaitStepMs = 60;
    // One step of a blocking wait: the step service (when set), then a block
    // until traffic comes for this peer, at most timeLeftMs (at most one step
    // while a step service is set: the harness runs the other peers on this
    // thread). No object access may be held across it.
    void AwaitTraffic(std::uint32_t timeLeftMs);
    // What is left of a wait of limitMs that began at `start` (0: over).
    [[nodiscard]] static std::uint32_t TimeLeftMs(std::uint32_t start, std::uint64_t limitMs);
    // ---- End of the traffic-wait block.
    std::uint8_t transportFlagRequest = 0;
    std::uint8_t standingChangeFlag = 0;
    std::uint8_t replayingFlag = 0;
    // Client: how many times the host said its game starts (phase 0); the
    // arrangement screen, on the main thread, fetches the host's game at
    // each.
    std::atomic<std::uint32_t> gameStartsReceived{0};
    // Client: how many times the host refused a start this player asked for.
    std::atomic<std::uint32_t> startRefusalsReceived{0};
    // Set by the application when a session has started; the end of frame
    // does the session's start work and clears it.
    std::uint8_t sessionStartPending = 0;

    // ---- The handler's own services.
    // One waiting packet of that code from any of the six player slots (slot
    // and length in the out arguments), or null.
    virtual OwnedPacket PollPlayerPacket(char major, char minor, std::int32_t& playerSlot,
                                         std::uint32_t& length);
    // Serves at most one packet of each of the eight request codes (a client:
    // of the character and inventory-move requests only).
    virtual bool ServePendingRequests();
    // Records a departed player (any thread); the host's next OnPeerLeft
    // hands its objects to the host. Answers 1.
    std::int32_t NoteJoiningPlayer(std::int32_t playerHandle);
    void LoadSettings();
    static void ReplaceBackslashes(std::string& text);
    std::int32_t DescribeSession(std::string& out) const;
    std::int32_t DescribeGame(std::string& out) const;
    std::int32_t DescribeSettings(std::string& out) const;
    std::int32_t DescribePartyMembers(std::string& out) const;
    // The text id that DescribeSettings shows for World option C.
    static std::int32_t OptionCTextId(std::int32_t optionC);
    // Runs the exclusive token's countdown (the pump, after its receive loop).
    void RunTokenCountdown();

    // ---- Session settings and control ("M", "K").
    virtual bool SendSessionSettings(std::string_view peerName);
    std::uint8_t RequestSessionSettings(std::uint8_t wait);
    std::uint8_t OnSessionSettingsRequest(std::int32_t sender);
    std::uint8_t OnSessionSettings(std::int32_t sender, Packet packet);
    std::uint8_t SendPermissionChange(const std::string& playerName, std::int32_t kind, std::uint8_t value);
    std::uint8_t SendPlayerSlotChange(std::int32_t playerHandle, std::uint8_t add);
    std::uint8_t SendPartySlotController(const std::string& playerName, std::int32_t partySlot,
                                         std::uint8_t broadcast, std::uint8_t handOver);
    std::uint8_t SendPartySlotFlag(std::int32_t partySlot, std::uint8_t value);
    std::uint8_t SendOptionLimits(std::uint32_t optionA, std::uint32_t optionB);
    std::uint8_t SendSessionMode(std::uint8_t mode);
    std::uint8_t SendSessionOption9(std::uint8_t value);
    std::uint8_t SendSessionOpenFlag(std::uint8_t value);
    std::uint8_t SendPartySlotStateRequest(std::int32_t partySlot, std::uint8_t stateCode);
    std::uint8_t RequestSessionPhase(std::uint8_t phase);
    std::uint8_t SendSessionPhase(std::uint8_t phase);
    std::uint8_t SendSessionOptionA(std::uint8_t value);
    std::uint8_t RemovePlayer(const std::string& playerName);
    std::uint8_t SendRemovalNotice(const std::string& playerName);
    std::uint8_t OnPermissionChange(std::int32_t sender, Packet packet);
    std::uint8_t OnPlayerSlotChange(std::int32_t sender, Packet packet);
    std::uint8_t OnPartySlotController(std::int32_t sender, Packet packet);
    std::uint8_t OnPartySlotFlag(std::int32_t sender, Packet packet);
    std::uint8_t OnOptionLimits(std::int32_t sender, Packet packet);
    std::uint8_t OnSessionMode(std::int32_t sender, Packet packet);
    std::uint8_t OnSessionOption9(std::int32_t sender, Packet packet);
    std::uint8_t OnSessionOpenFlag(std::int32_t sender, Packet packet);
    std::uint8_t OnPartySlotStateRequest(std::int32_t sender, Packet packet);
    std::uint8_t OnSessionPhaseRequest(std::int32_t sender, Packet packet);
    // Host: tells the player (a handle) why the start it asked for did not
    // happen ("Mx": u8 n, n characters of the reason, at most
    // StartRefusalMaxLength). Client: keeps the reason for the screens.
    std::uint8_t SendStartRefusal(std::int32_t player, const std::string& reason);
    std::uint8_t OnStartRefusal(std::int32_t sender, Packet packet);
    static constexpr std::size_t StartRefusalMaxLength = 160;
    // Client: the reason of the host's last refusal of a start this player
    // asked for (any thread).
    [[nodiscard]] std::string LastStartRefusal() const;
    std::uint8_t OnSessionPhase(std::int32_t sender, Packet packet);
    std::uint8_t OnSessionOptionA(std::int32_t sender, Packet packet);
    std::uint8_t OnRemovePlayerRequest(std::int32_t sender, Packet packet);
    std::uint8_t OnRemovalNotice(std::int32_t sender, Packet packet);
    virtual std::uint8_t OnSessionShutdown(std::int32_t sender);

    // ---- Sync signals and loading progress ("S", "B").
    virtual bool RequestSyncSignals(std::int32_t signalValue);
    std::uint8_t OnSyncSignalRequest(std::int32_t sender, Packet packet);
    std::uint8_t SendSyncSignal(std::uint8_t kind, std::uint8_t value);
    std::uint8_t OnSyncSignal(std::int32_t sender, Packet packet);
    std::uint8_t PollSyncSignals(std::uint8_t kind, std::uint8_t value);
    std::uint8_t WaitForSyncSignals(std::uint8_t kind, std::uint8_t value);
    virtual bool DropPlayersMissingSyncSignal(std::int32_t signalKind, std::int32_t signalValue);
    void RemoveSyncSignals(std::uint8_t kind, std::uint8_t value);
    virtual bool SendLoadProgress(std::uint32_t done, std::uint32_t total, std::uint8_t waiting,
                                  std::int32_t waitingTextId, std::uint8_t hostDisplay,
                                  std::int32_t hostState);
    std::uint8_t OnLoadProgress(std::int32_t sender, Packet packet);
    // The number of signals in the ring.
    std::size_t GetSyncSignalCount() const;
    // ---- The sync ring's share: each player slot may hold at most this many
    // of the ring's entries, so one sender cannot crowd out the others'
    // signals; six shares make up the ring's capacity.
    static constexpr std::size_t SyncRingSharePerSender = SyncRingCapacity / 6;
    // The signals of the slot waiting in the ring.
    std::size_t CountSyncSignalsOf(std::int32_t slot) const;
    // ---- End of the sync ring's share.

    // ---- Exclusive token ("D").
    std::uint8_t RequestExclusiveToken(std::uint8_t requestByte);
    std::uint8_t OnExclusiveTokenRequest(std::int32_t sender, Packet packet);
    virtual std::uint8_t OnExclusiveTokenReply(Packet packet);
    std::uint8_t RecallExclusiveToken();
    std::uint8_t OnExclusiveTokenRelease(std::int32_t sender, Packet packet);
    virtual std::uint8_t BroadcastExclusiveTokenFree();
    std::uint8_t OnExclusiveTokenFree(std::int32_t sender, Packet packet);

    // ---- Chat.
    std::uint8_t SendChatLine(const std::string& text);
    virtual std::uint8_t ReceiveChatLine(std::int32_t sender, Packet packet);

    // ---- Resource transfer ("R").
    virtual int DemandResource(const std::string& name, std::uint16_t type, std::uint8_t send,
                               std::uint8_t wait, std::int32_t folderFlag);
    std::uint8_t ServeResourceDemand(std::int32_t sender, Packet packet);
    // The host's "RR" answer to the peer: the resource's bytes (none: the
    // demand failed).
    void SendResourceReply(std::int32_t peer, const std::string& name, std::uint32_t type,
                           std::span<const std::uint8_t> data);
    // The host sends the peer the store file as it is now; false when there
    // was none to send (an empty answer went).
    bool SendStoreFile(std::int32_t peer, const ResourceName& storeName);
    virtual std::uint8_t ReceiveResource(Packet packet, int folderFlag);
    virtual bool SendLoadArea(const std::string& name, std::uint16_t type, std::uint32_t loadValue);
    std::uint8_t OnLoadArea(std::int32_t sender, Packet packet);
    std::uint8_t SendResourceToHost(const std::string& name, std::uint16_t type);
    std::uint8_t OnResourceFromClient(std::int32_t sender, Packet packet);

    // ---- Remote objects ("O").
    virtual bool SendObjectAdded(std::int32_t objectId, std::uint8_t typeCode, const std::uint8_t* data,
                                 std::uint32_t length);
    std::uint8_t OnObjectAdded(std::int32_t sender, Packet packet);
    std::uint8_t SendGiveObject(std::int32_t playerHandle, std::int32_t objectId);
    std::uint8_t OnGiveObject(std::int32_t sender, Packet packet);
    std::uint8_t TakeObjectOwnership(std::int32_t objectId);
    std::uint8_t OnObjectOwnerChanged(std::int32_t sender, Packet packet);
    virtual void SendOwnershipChanges();
    std::uint8_t OnOwnershipChanges(std::int32_t sender, Packet packet);
    // The object is out of the table already: its owner pair comes with
    // its id.
    virtual bool SendObjectRemoved(std::int32_t objectId, std::int32_t ownerPeer, std::int32_t ownerId);
    std::uint8_t OnObjectRemoved(std::int32_t sender, Packet packet);
    std::uint8_t DeleteObjectEverywhere(std::int32_t objectId);
    std::uint8_t OnObjectDeleted(std::int32_t sender, Packet packet);
    std::uint8_t SendRemoveAllObjects();
    std::uint8_t OnRemoveAllObjects(std::int32_t sender, Packet packet);
    virtual int OnPeerLeft();

    // ---- Version check ("Vs").
    virtual bool SendVersionCheck(const std::string& peerName);
    std::uint8_t OnVersionCheck(std::int32_t sender, Packet packet);
    // The version text both sides compare.
    static std::string BuildVersionText();

    // ---- Party characters (session_characters.cpp): a character update
    // ("PU" asks, "Pu" answers or broadcasts) rebuilds a character that
    // exists here under its id; a character ("PD" asks, "Pd" answers) fills
    // an empty party slot. A "Pu" or "Pd" is taken only from the slot's
    // controller or the host. With allFlag 1 the range is party slots 0..5,
    // else only partySlot; outside a session nothing is done (false, 0).
    // The longest description text a character packet carries.
    static constexpr std::size_t MaxDescriptionBytes = 4096;
    // Asks each slot's controller (never this peer) for its update and waits
    // for it: re-asked every 8 s, the host drops a controller silent for four
    // periods; every wait ends after syncTimeoutSeconds, when the asked peer
    // leaves or on quit. A client whose controller left asks the host.
    virtual bool CollectCharacterUpdates(int allFlag, int partySlot, int showWait);
    // Sends "Pu" to all peers for each slot this peer owns (the host: every
    // readable slot).
    virtual bool BroadcastCharacterUpdates(int allFlag, int partySlot, int showWait);
    // Sends "Pd" for each owned (host: readable) slot to every other player.
    virtual bool BroadcastCharacters(int allFlag, int partySlot, int showWait);
    std::uint8_t RequestCharacterUpdate(std::int16_t partySlot, std::int16_t playerSlot);
    std::uint8_t SendCharacterUpdate(const std::string& peerName, std::int16_t partySlot,
                                     std::uint8_t hasCharacter);
    // wait 1: asks the host and waits for its "Pd" (nothing on the host);
    // wait 0: asks the player in playerSlot and goes on.
    std::uint8_t RequestCharacter(std::int16_t partySlot, std::uint8_t wait, std::int16_t playerSlot);
    std::uint8_t SendCharacter(const std::string& peerName, std::int16_t partySlot,
                               std::uint8_t hasCharacter);
    virtual std::uint8_t OnCharacterRequest(std::int32_t sender, Packet packet);        // "P" "D"
    virtual std::uint8_t OnCharacterUpdateRequest(std::int32_t sender, Packet packet);  // "P" "U"
    virtual std::uint8_t OnCharacter(std::int32_t sender, Packet packet);               // "P" "d"
    virtual std::uint8_t OnCharacterUpdate(std::int32_t sender, Packet packet);         // "P" "u"
    // ---- End of the party characters' block.
    virtual void OnInventoryMoveRequest(std::int32_t sender, Packet packet);  // "I" "R"
    // Asks the owner of the object to make the move ("IR") and waits for its
    // answer, at most syncTimeoutSeconds, holding no object: the answer's
    // success byte, the carried item and the text as the owner sends them;
    // 0, nothing changed, when no answer comes.
    virtual std::uint8_t RequestInventoryMove(InventoryMoveKind kind, std::int32_t objectId,
                                              std::int16_t slot, std::unique_ptr<ItemInstance>& carried,
                                              std::int32_t& outText, std::int16_t count);
    // ---- The party line-up (session_lineup.cpp): a client asks the host
    // ("pR", the host sends at once); the host applies it and tells every
    // peer ("pA"), and that the change is over ("pP"; 0 also restarts the
    // clock on a client showing the line-up view). "pA" and "pP" are taken
    // only from the host; a client's "pR" only when it changes no slot that
    // the client does not control and moves roster creatures only to and
    // from its own slots (else refused whole, one warning).
    std::uint8_t RequestPartyLineup();
    // A client asks for the given order without taking it; the host's "pA"
    // sets it if the host agrees.
    std::uint8_t RequestPartyLineup(std::span<const std::int32_t> slotIds,
                                    std::span<const std::int32_t> roster);
    std::uint8_t SendPartyLineupDone(std::uint8_t done);
    virtual void OnPartyLineup(std::int32_t sender, Packet packet);         // "p" "A"
    virtual void OnPartyLineupDone(std::int32_t sender, Packet packet);     // "p" "P"
    virtual void OnPartyLineupRequest(std::int32_t sender, Packet packet);  // "p" "R"
    // The host sends the session settings, then the party line-up to every
    // peer ("pA").
    virtual std::uint8_t SendPartyLineup();
    // ---- End of the line-up block.

    // ---- Area queries ("ks", "kr", "kd") and sync rounds ("sR", "sP")
    // (session_area_queries.cpp). The host asks every other player whether
    // a loaded area is free there (loaded, no party member in it, not the
    // master area), collects the answers and tells every peer the result.
    struct AreaQueryState {
        std::uint8_t open = 0;
        std::string areaName;
        std::uint32_t deadline = 0;
        std::array<std::uint8_t, 6> answers{};
        std::array<std::int32_t, 6> players{};
    };
    AreaQueryState areaQuery;
    // Host: opens the query (keepAnswers 1: a repeated query keeps the
    // answers), renews the deadline and sends "ks".
    std::uint8_t SendAreaQuery(const std::string& areaName, std::uint8_t keepAnswers);
    std::uint8_t SendAreaQueryReply(const std::string& areaName, std::uint8_t agree);
    // Host: 1 when no asked player is still waited for, or the players
    // changed; agreed only when every asked player agreed and none changed.
    std::uint8_t IsAreaQueryComplete() const;
    std::uint8_t IsAreaQueryAgreed() const;
    std::uint8_t SendAreaQueryResult(const std::string& areaName, std::uint8_t result);
    std::uint8_t ResetAreaQuery();
    // Host: tells the client that asked for the running round that it
    // passed, and ends the round.
    std::uint8_t SendSyncRoundPassed();
    // The host's end of frame: a running round passes once every client
    // signalled; after syncTimeoutSeconds the missing are dropped, one per
    // frame. A "sR" while a round runs is ignored.
    void RunSyncRound();
    // ---- End of the area-query block.
    // ---- Travel (session_travel.cpp): a journey into an area ("X") and on
    // the world map ("x"). A client's request is polled: the first call sends
    // it and answers Pending, the calls after the answer came answer it and
    // return to idle. The host decides at once. The World calls the two
    // notices ("XA", "xA") on the host only.
    struct PolledRequest {
        std::uint8_t pending = 0;
        std::uint8_t answerIn = 0;
        std::uint8_t answer = 0;
        // When the request went (ms): a request not answered within
        // syncTimeoutSeconds is refused.
        std::uint32_t sentAt = 0;
    };
    PolledRequest areaTravelRequest;
    PolledRequest worldMapTravelRequest;
    [[nodiscard]] std::uint8_t RequestTravelToArea(std::int32_t objectId, std::int32_t x, std::int32_t y,
                                                   std::int16_t direction, const std::string& areaName,
                                                   const std::string& entranceName);
    virtual std::uint8_t SendTravelToArea(std::uint32_t objectId, std::int32_t x, std::int32_t y,
                                          std::uint16_t facing, const std::string& areaName,
                                          const std::string& pictureName);
    // The host makes the travel pending on its game screen; a client sends
    // the destination to the host. 0 outside a session.
    virtual std::uint8_t SendTravelTarget(std::int32_t x, std::int32_t y, std::int16_t direction,
                                          const std::string& areaName, const std::string& entranceName);
    void ResetTravelToAreaRequest() { areaTravelRequest = {}; }
    [[nodiscard]] std::uint8_t RequestWorldMapTravel(std::int32_t travellerId, std::int32_t regionId,
                                                     const std::string& name);
    virtual std::uint8_t SendWorldMapTravel(std::int32_t travellerId, std::int32_t regionId,
                                            const std::string& name);
    void ResetWorldMapTravelRequest() { worldMapTravelRequest = {}; }
    virtual std::uint8_t OnTravelToArea(std::int32_t sender, Packet packet);           // "X" "A"
    virtual std::uint8_t OnTravelTarget(std::int32_t sender, Packet packet);           // "X" "P"
    virtual std::uint8_t OnTravelToAreaRequest(std::int32_t sender, Packet packet);    // "X" "R"
    virtual std::uint8_t OnTravelToAreaReply(Packet packet);                           // "X" "r"
    virtual std::uint8_t OnWorldMapTravel(std::int32_t sender, Packet packet);         // "x" "A"
    virtual std::uint8_t OnWorldMapTravelRequest(std::int32_t sender, Packet packet);  // "x" "R"
    virtual std::uint8_t OnWorldMapTravelReply(Packet packet);                         // "x" "r"

private:
    // A pending request's next poll: the answer that came (read from the
    // transport when the dispatch has not delivered it), Refused once the
    // wait is over, else Pending.
    std::uint8_t TakePolledAnswer(PolledRequest& request, const std::string& hostName, std::uint8_t major);
    // A client's poll: the first call sends what `build` fills (Refused when
    // it cannot, or without a host), the later ones take the answer.
    std::uint8_t PollHost(PolledRequest& request, std::uint8_t major,
                          const std::function<bool(std::vector<std::uint8_t>&)>& build);

public:
    // ---- End of the travel block.
    virtual void OnAreaQueryResult(std::int32_t sender, Packet packet);   // "k" "d"
    virtual void OnAreaQueryReply(std::int32_t sender, Packet packet);    // "k" "r"
    virtual void OnAreaQuery(std::int32_t sender, Packet packet);         // "k" "s"
    virtual void OnSyncRoundPassed(std::int32_t sender, Packet packet);   // "s" "P"
    virtual void OnSyncRoundRequest(std::int32_t sender, Packet packet);  // "s" "R"

    // ---- The weather ("Ww", session_weather.cpp): the host tells all peers
    // the packed weather state (u16). Host of a session only; 1 when the
    // transport took the packet.
    std::uint8_t SendWeatherState(std::uint16_t packed);
    // A client takes the host's state over for the World's weather area; a
    // packet from another sender, on the host, or of another length than
    // 2 payload bytes is refused (reported).
    virtual void OnWeatherState(std::int32_t sender, Packet packet);  // "W" "w"
    // ---- End of the weather block.

    // ---- The clock (session_clock.cpp): the host tells every peer its
    // game time ("Tt": u32 time, byte 1 when the clock jumped); a client
    // asks the host to pass ticks ("Tc": u32). A correcting time within the
    // tolerance is left alone.
    static constexpr std::uint32_t ClockTolerance = 30;
    virtual bool SendClockTime(std::uint32_t time, std::uint8_t jumped);
    virtual bool SendClockAdvance(std::uint32_t ticks);
    virtual std::uint8_t OnClockTime(std::int32_t sender, Packet packet);     // "T" "t"
    virtual std::uint8_t OnClockAdvance(std::int32_t sender, Packet packet);  // "T" "c"
    // ---- End of the clock block.

    // ---- Map notes ("An", "Aa"): built by the map-note work.
    virtual void OnMapNoteAdd(std::int32_t sender, Packet packet);         // "A" "a"
    virtual void OnMapNoteAddRequest(std::int32_t sender, Packet packet);  // "A" "n"
    // ---- End of the map-note block.

protected:
    // Sends to the host (empty name: nothing); answers 1 when handed over.
    std::uint8_t SendToHost(std::uint8_t major, std::uint8_t minor, std::span<const std::uint8_t> payload,
                            int line);
    // Sends to all peers with the standard and all-peers options (and the
    // joining option when asked).
    std::uint8_t SendToAll(std::uint8_t major, std::uint8_t minor, std::span<const std::uint8_t> payload,
                           int line, bool joining = false);
    std::uint8_t SendToPeer(const std::string& peerName, std::uint8_t major, std::uint8_t minor,
                            std::span<const std::uint8_t> payload, int line, std::uint32_t extraFlags = 0);
    // The wait of the blocking requests: until a packet of that code from
    // the peer waits (answered in `packet`), the session ends, the peer
    // leaves or syncTimeoutSeconds pass. False when no answer came.
    bool WaitForReply(const std::string& peerName, std::uint8_t major, std::uint8_t minor,
                      ReceivedPacket& packet);

private:
    // Host: the objects offered to players with "Os" (object id, player
    // handle); a player's "Oc" is taken only for an object offered to it.
    std::vector<std::pair<std::int32_t, std::int32_t>> offeredObjects_;
    // Client: the reason of the host's last start refusal ("Mx").
    mutable std::mutex startRefusalLock_;
    std::string startRefusal_;

    // Marks the expected senders of (kind, value) and answers the first
    // missing player slot, -1 when none is missing.
    std::int32_t FindMissingSyncSender(std::uint8_t kind, std::uint8_t value) const;
    // Takes a waiting sync signal of the player and handles it; false when
    // none waits.
    bool TakeSyncSignalFrom(std::int32_t player);
    void ClearSyncRing();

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
    // The longest note text a packet may carry.
    static constexpr std::size_t MaxMapNoteTextBytes = 4096;
    // ---- End of the map-note block.

    // ---- The rest ("rR", "rA"), named screens ("NR", "NA", "NE") and the
    // toggle ("qr", "qs") (session_rest.cpp). A client asks the host (for a
    // rest with its values; player: the asking player's handle, not sent);
    // the host's game screen decides after the host-busy test and tells
    // every peer. Senders answer 1 when the transport took the packet.
    virtual std::uint8_t RequestPartyRest(std::int32_t player, const RestValues& values);
    virtual std::uint8_t SendPartyRest(const RestValues& values);
    std::uint8_t RequestName(const ResourceName& name);
    std::uint8_t SendNameAccepted(const ResourceName& name);
    std::uint8_t SendNameRequestEnd();
    std::uint8_t RequestToggle();
    std::uint8_t SendToggleState();
    virtual std::uint8_t OnPartyRest(std::int32_t sender, Packet packet);         // "r" "A"
    virtual std::uint8_t OnPartyRestRequest(std::int32_t sender, Packet packet);  // "r" "R"
    virtual std::uint8_t OnNameAccepted(std::int32_t sender, Packet packet);      // "N" "A"
    virtual std::uint8_t OnNameRequestEnd(std::int32_t sender, Packet packet);    // "N" "E"
    virtual std::uint8_t OnNameRequest(std::int32_t sender, Packet packet);       // "N" "R"
    virtual std::uint8_t OnToggleRequest(std::int32_t sender, Packet packet);     // "q" "r"
    virtual std::uint8_t OnToggleState(std::int32_t sender, Packet packet);       // "q" "s"
    // ---- End of the rest block.

    // ---- The script actions' requests and the peer barrier
    // (session_action_requests.cpp).
    // The barrier's flags; the barrier action and the handler's receivers
    // write them on the tick thread. The action also keeps when its barrier
    // began (milliseconds) and the players then in the session, so that a
    // barrier ends when one of them leaves.
    struct BarrierState {
        std::uint8_t clientRequested = 0;
        std::uint8_t clientPassed = 0;
        std::uint8_t hostActive = 0;
        std::uint8_t hostAllSignals = 0;
        // The player slots whose "sR" the running round answers (a bit a slot).
        std::uint8_t askingSlots = 0;
        // 1 while the host's own barrier action waits on the round: the
        // round stays complete until that action ends it.
        std::uint8_t hostWaiting = 0;
        std::uint32_t startedMs = 0;
        std::array<std::int32_t, 6> players{};
        // How long a barrier waits for its peers before it gives up.
        std::uint32_t timeoutMs = 60000;
        void Clear() {
            clientRequested = 0;
            clientPassed = 0;
            hostActive = 0;
            hostAllSignals = 0;
            askingSlots = 0;
            hostWaiting = 0;
        }
    };
    BarrierState barrier;
    // The signal value a barrier asks the clients to send.
    static constexpr std::uint8_t BarrierSignalValue = SyncValue::SyncRound;
    // A client asks the host to run a barrier ("sR"); 1 when handed over.
    virtual std::uint8_t RequestSyncRound();
    // A client asks the host for a section change or a named screen.
    virtual std::uint8_t RequestSectionChange(std::uint8_t section, const ResourceName& screenName);
    virtual std::uint8_t RequestNamedScreen(const ResourceName& screenName);
    // In a session every other peer sets (flag 1) or clears the area's
    // world-map flags.
    virtual std::uint8_t SendWorldMapAreaFlags(const std::string& areaName, std::uint8_t flag);
    // ---- End of the script actions' block.

    // ---- Pause ("QR", "QA"), sections ("Jr", "Ja") and named section
    // screens ("tr", "ta", "tc") (session_pause_sections.cpp). A client asks
    // the host; the host's game screen or section screen acts after the
    // host-busy test and tells every peer. Receivers answer 1 when they ran
    // (acted or refused), 0 outside a session, on the wrong side or for a
    // packet refused whole. Senders answer 1 when the transport took the
    // packet.
    virtual std::uint8_t RequestPause(std::uint8_t pauseKind, std::uint8_t requestedState);
    virtual std::uint8_t SendPauseState(std::uint8_t pauseHold, std::uint8_t pauseState,
                                        std::uint32_t playerHandle, std::uint8_t pauseKind);
    virtual std::uint8_t SendSectionChange(std::uint8_t section, const ResourceName& screenName);
    virtual std::uint8_t SendNamedScreen(const ResourceName& screenName);
    virtual std::uint8_t SendNamedScreenClose();
    virtual std::uint8_t OnPauseRequest(std::int32_t sender, Packet packet);          // "Q" "R"
    virtual std::uint8_t OnPauseState(std::int32_t sender, Packet packet);            // "Q" "A"
    virtual std::uint8_t OnSectionChangeRequest(std::int32_t sender, Packet packet);  // "J" "r"
    virtual std::uint8_t OnSectionChange(std::int32_t sender, Packet packet);         // "J" "a"
    virtual std::uint8_t OnNamedScreenRequest(std::int32_t sender, Packet packet);    // "t" "r"
    virtual std::uint8_t OnNamedScreen(std::int32_t sender, Packet packet);           // "t" "a"
    virtual std::uint8_t OnNamedScreenClose(std::int32_t sender, Packet packet);      // "t" "c"
    // ---- End of the pause and section block.

    // ---- The world map screen ("mr", "mc", "ms") and its destination
    // ("mQ", "ma") (session_world_map.cpp; "mR" with the script actions).
    // The host decides who has the map open; "ms" opens it on every client
    // for that player (worldMapPlayer: the player the map is open for, 0
    // while it is closed). A destination ("ma") is taken only from the host
    // or that player, a request ("mQ") only from that player or one with the
    // world-map travel right.
    std::uint32_t worldMapPlayer = 0;
    virtual std::uint8_t RequestWorldMap(std::int32_t value);
    virtual std::uint8_t RequestWorldMapClose();
    virtual std::uint8_t SendWorldMapScreenState(std::uint8_t openFlag, std::uint32_t playerHandle,
                                                 std::uint32_t value);
    virtual std::uint8_t RequestWorldMapDestination(const std::string& areaName, std::int32_t areaValue,
                                                    const std::string& journeyName, std::uint16_t journeyCode,
                                                    std::uint8_t announce, std::int32_t journeyValue);
    virtual std::uint8_t SendWorldMapDestination(const std::string& areaName, std::int32_t areaValue,
                                                 const std::string& journeyName, std::uint16_t journeyCode,
                                                 std::uint8_t announce, std::int32_t journeyValue);
    virtual std::uint8_t OnWorldMapRequest(std::int32_t sender, Packet packet);             // "m" "r"
    virtual std::uint8_t OnWorldMapCloseRequest(std::int32_t sender, Packet packet);        // "m" "c"
    virtual std::uint8_t OnWorldMapScreenState(std::int32_t sender, Packet packet);         // "m" "s"
    virtual std::uint8_t OnWorldMapDestinationRequest(std::int32_t sender, Packet packet);  // "m" "Q"
    virtual std::uint8_t OnWorldMapDestination(std::int32_t sender, Packet packet);         // "m" "a"
    virtual std::uint8_t OnWorldMapAreaFlags(std::int32_t sender, Packet packet);           // "m" "R"
    // The longest journey name a destination carries.
    static constexpr std::size_t MaxJourneyNameBytes = 255;
    // ---- End of the world map block.
    // ---- The world map screen's choice of a destination. A client asks
    // the host ("mQ"); the host carries it out as it carries out a client's
    // request (saving first), its journey telling the clients; a single
    // player journeys at once. 1 when the destination was sent or carried
    // out.
    std::uint8_t ChooseWorldMapDestination(const std::string& areaName, std::int32_t areaValue,
                                           const std::string& journeyName, std::uint16_t journeyCode,
                                           std::uint8_t announce, std::int32_t journeyValue);
    // ---- End of the destination choice.

    // ---- The log ("jE"/"jA" an added entry, "ju"/"jU" an inserted text,
    // "jc"/"jC" a replaced or deleted text) and the character descriptions
    // ("bc"/"bC") (session_log.cpp). A client's change goes to the host,
    // which applies it (and so tells every peer); a client applies the
    // host's change with the family's applying byte set. The host gives new
    // texts their ids itself, sees a requester's change through the mask of
    // the party members that player controls, and edits only entries that
    // mask sees.
    virtual std::uint8_t SendLogAdd(std::int32_t textId, std::int32_t section, std::int32_t time,
                                    std::uint16_t state);
    virtual std::uint8_t RequestLogAdd(std::int32_t textId, std::int32_t section, std::int32_t time,
                                       std::uint16_t state);
    virtual std::uint8_t SendLogEdit(const std::string& text, std::int32_t position, std::int32_t section,
                                     std::int32_t time, std::uint8_t mask, std::uint16_t state,
                                     std::int32_t textId);
    virtual std::uint8_t RequestLogEdit(const std::string& text, std::int32_t position, std::int32_t section,
                                        std::int32_t time, std::uint8_t mask, std::uint16_t state,
                                        std::int32_t textId);
    virtual std::uint8_t SendLogRemove(std::int32_t position, const std::string& text, std::int32_t section,
                                       std::uint8_t mask);
    virtual std::uint8_t RequestLogRemove(std::int32_t position, const std::string& text,
                                          std::int32_t section, std::uint8_t mask);
    virtual std::uint8_t SendCharacterDescription(std::int32_t slot, const std::string& text);
    virtual std::uint8_t SendCharacterDescriptionToHost(std::int32_t slot, const std::string& text);
    virtual std::uint8_t OnLogAddRequest(std::int32_t sender, Packet packet);                   // "j" "E"
    virtual std::uint8_t OnLogAdd(std::int32_t sender, Packet packet);                          // "j" "A"
    virtual std::uint8_t OnLogEditRequest(std::int32_t sender, Packet packet);                  // "j" "u"
    virtual std::uint8_t OnLogEdit(std::int32_t sender, Packet packet);                         // "j" "U"
    virtual std::uint8_t OnLogRemoveRequest(std::int32_t sender, Packet packet);                // "j" "c"
    virtual std::uint8_t OnLogRemove(std::int32_t sender, Packet packet);                       // "j" "C"
    virtual std::uint8_t OnCharacterDescriptionFromClient(std::int32_t sender, Packet packet);  // "b" "c"
    virtual std::uint8_t OnCharacterDescription(std::int32_t sender, Packet packet);            // "b" "C"
    // The longest log or description text a packet carries.
    static constexpr std::size_t MaxLogTextBytes = 4096;
    // ---- End of the log block.
};

}  // namespace wf
