#include "session/session_message_handler.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/application_constants.h"
#include "core/object_access.h"
#include "core/ownership_payloads.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/packet_header.h"
#include "engine/session_transport.h"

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

namespace {

void ReportIgnoredPacket(int line, const char* receiver) {
    ReportWarning(line, __FILE__, receiver, "no session yet: the packet is ignored");
}

// True on a client of a session with a world when the sender is the host.
bool IsClientPacketFromHost(std::int32_t sender) {
    if (theApp == nullptr || theApp->world == nullptr || theApp->isHost == 1 || theApp->session == nullptr) {
        return false;
    }
    const std::int32_t hostSlot = theApp->hostSlot;
    const std::int32_t hostHandle = hostSlot >= 0 ? theApp->session->GetPlayerHandle(hostSlot) : 0;
    return hostHandle != 0 && sender == hostHandle;
}

}  // namespace

// The map-note receivers are in session_map_notes.cpp.

void SessionMessageHandler::OnLoadProgress(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnLoadProgress");
}

void SessionMessageHandler::OnExclusiveTokenFree(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnExclusiveTokenFree");
}

void SessionMessageHandler::OnExclusiveTokenRelease(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnExclusiveTokenRelease");
}

void SessionMessageHandler::OnExclusiveTokenRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnExclusiveTokenRequest");
}

void SessionMessageHandler::OnExclusiveTokenReply(std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnExclusiveTokenReply");
}

void SessionMessageHandler::OnInventoryMoveRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnInventoryMoveRequest");
}

void SessionMessageHandler::OnSectionChange(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSectionChange");
}

void SessionMessageHandler::OnSectionChangeRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSectionChangeRequest");
}

void SessionMessageHandler::OnSessionShutdown(std::int32_t) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSessionShutdown");
}

void SessionMessageHandler::OnRemovePlayerRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnRemovePlayerRequest");
}

void SessionMessageHandler::OnRemovalNotice(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnRemovalNotice");
}

void SessionMessageHandler::OnOptionLimits(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnOptionLimits");
}

void SessionMessageHandler::OnSessionOption9(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSessionOption9");
}

void SessionMessageHandler::OnSessionSettingsRequest(std::int32_t) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSessionSettingsRequest");
}

void SessionMessageHandler::OnSessionPhaseRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSessionPhaseRequest");
}

void SessionMessageHandler::OnSessionSettings(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSessionSettings");
}

void SessionMessageHandler::OnSessionOptionA(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSessionOptionA");
}

void SessionMessageHandler::OnPartySlotController(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPartySlotController");
}

void SessionMessageHandler::OnSessionMode(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSessionMode");
}

void SessionMessageHandler::OnSessionOpenFlag(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSessionOpenFlag");
}

void SessionMessageHandler::OnSessionPhase(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSessionPhase");
}

void SessionMessageHandler::OnPermissionChange(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPermissionChange");
}

void SessionMessageHandler::OnPartySlotFlag(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPartySlotFlag");
}

void SessionMessageHandler::OnPartySlotStateRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPartySlotStateRequest");
}

void SessionMessageHandler::OnPlayerSlotChange(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPlayerSlotChange");
}

void SessionMessageHandler::OnNameAccepted(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnNameAccepted");
}

void SessionMessageHandler::OnNameRequestEnd(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnNameRequestEnd");
}

void SessionMessageHandler::OnNameRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnNameRequest");
}

void SessionMessageHandler::OnObjectAdded(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnObjectAdded");
}

void SessionMessageHandler::OnOwnershipChanges(std::int32_t sender, std::span<const std::uint8_t> packet) {
    if (!IsClientPacketFromHost(sender)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnOwnershipChanges",
                      "ownership changes not sent by the host are ignored");
        return;
    }
    if (theApp->world->remoteReferences.ApplyChanges(packet) == 0) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnOwnershipChanges",
                      "a malformed ownership-changes packet is refused");
    }
}

void SessionMessageHandler::OnObjectDeleted(std::int32_t sender, std::span<const std::uint8_t> packet) {
    if (!IsClientPacketFromHost(sender)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectDeleted",
                      "deletions not sent by the host are ignored");
        return;
    }
    std::vector<ObjectDeletion> deletions;
    if (packet.size() < PacketHeaderLength ||
        !ParseDeletions(packet.subspan(PacketHeaderLength), deletions)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectDeleted",
                      "a malformed deletions packet is refused");
        return;
    }
    World& world = *theApp->world;
    for (const ObjectDeletion& deletion : deletions) {
        std::int32_t localId = NoObjectId;
        if (world.remoteReferences.Lookup(deletion.ownerPeer, deletion.ownerSideId, localId) == 0) {
            continue;
        }
        // PROVISIONAL: an object that stands in an area is removed from the
        // table and deleted as well; taking it out of its area's lists alone
        // comes with the areas' object lists.
        ObjectWriteAccess access(&world.objectTable, localId);
        if (!access.Ok()) {
            continue;
        }
        const std::uint8_t wasRemoving = removingOnRequest;
        removingOnRequest = 1;
        AreaObject* removed = nullptr;
        ObjectTableResult result = ObjectTableResult::ReadersBusy;
        while (result == ObjectTableResult::ReadersBusy || result == ObjectTableResult::WriterBusy) {
            result = world.objectTable.Remove(localId, ThreadClass::Game, &removed, -1);
        }
        removingOnRequest = wasRemoving;
        access.Release();
        std::unique_ptr<AreaObject> deleted(removed);
    }
}

void SessionMessageHandler::OnRemoveAllObjects(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnRemoveAllObjects");
}

void SessionMessageHandler::OnObjectOwnerChanged(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnObjectOwnerChanged");
}

void SessionMessageHandler::OnObjectRemoved(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnObjectRemoved");
}

void SessionMessageHandler::OnGiveObject(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnGiveObject");
}

void SessionMessageHandler::OnCharacterRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnCharacterRequest");
}

void SessionMessageHandler::OnCharacterUpdateRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnCharacterUpdateRequest");
}

void SessionMessageHandler::OnCharacter(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnCharacter");
}

void SessionMessageHandler::OnCharacterUpdate(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnCharacterUpdate");
}

void SessionMessageHandler::OnPauseState(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPauseState");
}

void SessionMessageHandler::OnPauseRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPauseRequest");
}

void SessionMessageHandler::OnResourceFromClient(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnResourceFromClient");
}

void SessionMessageHandler::ServeResourceDemand(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::ServeResourceDemand");
}

void SessionMessageHandler::ReceiveResource(std::span<const std::uint8_t>, int) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::ReceiveResource");
}

void SessionMessageHandler::OnLoadArea(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnLoadArea");
}

void SessionMessageHandler::OnSyncSignalRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSyncSignalRequest");
}

void SessionMessageHandler::OnSyncSignal(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSyncSignal");
}

void SessionMessageHandler::OnClockAdvance(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnClockAdvance");
}

void SessionMessageHandler::OnClockTime(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnClockTime");
}

void SessionMessageHandler::OnVersionCheck(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnVersionCheck");
}

void SessionMessageHandler::OnWeatherState(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWeatherState");
}

void SessionMessageHandler::OnTravelToArea(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnTravelToArea");
}

void SessionMessageHandler::OnTravelTarget(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnTravelTarget");
}

void SessionMessageHandler::OnTravelToAreaRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnTravelToAreaRequest");
}

void SessionMessageHandler::OnTravelToAreaReply(std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnTravelToAreaReply");
}

void SessionMessageHandler::OnCharacterDescription(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnCharacterDescription");
}

void SessionMessageHandler::OnCharacterDescriptionFromClient(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnCharacterDescriptionFromClient");
}

void SessionMessageHandler::OnLogAdd(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnLogAdd");
}

void SessionMessageHandler::OnLogRemove(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnLogRemove");
}

void SessionMessageHandler::OnLogAddRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnLogAddRequest");
}

void SessionMessageHandler::OnLogEdit(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnLogEdit");
}

void SessionMessageHandler::OnLogRemoveRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnLogRemoveRequest");
}

void SessionMessageHandler::OnLogEditRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnLogEditRequest");
}

void SessionMessageHandler::OnAreaQueryResult(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnAreaQueryResult");
}

void SessionMessageHandler::OnAreaQueryReply(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnAreaQueryReply");
}

void SessionMessageHandler::OnAreaQuery(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnAreaQuery");
}

void SessionMessageHandler::OnWorldMapDestinationRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapDestinationRequest");
}

void SessionMessageHandler::OnWorldMapAreaFlags(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapAreaFlags");
}

void SessionMessageHandler::OnWorldMapDestination(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapDestination");
}

void SessionMessageHandler::OnWorldMapCloseRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapCloseRequest");
}

void SessionMessageHandler::OnWorldMapRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapRequest");
}

void SessionMessageHandler::OnWorldMapScreenState(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapScreenState");
}

void SessionMessageHandler::OnPartyLineup(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPartyLineup");
}

void SessionMessageHandler::OnPartyLineupDone(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPartyLineupDone");
}

void SessionMessageHandler::OnPartyLineupRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPartyLineupRequest");
}

void SessionMessageHandler::OnToggleRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnToggleRequest");
}

void SessionMessageHandler::OnToggleState(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnToggleState");
}

void SessionMessageHandler::OnPartyRest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPartyRest");
}

void SessionMessageHandler::OnPartyRestRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnPartyRestRequest");
}

void SessionMessageHandler::OnSyncRoundPassed(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSyncRoundPassed");
}

void SessionMessageHandler::OnSyncRoundRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnSyncRoundRequest");
}

void SessionMessageHandler::OnNamedScreen(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnNamedScreen");
}

void SessionMessageHandler::OnNamedScreenClose(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnNamedScreenClose");
}

void SessionMessageHandler::OnNamedScreenRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnNamedScreenRequest");
}

void SessionMessageHandler::OnWorldMapTravel(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapTravel");
}

void SessionMessageHandler::OnWorldMapTravelRequest(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapTravelRequest");
}

void SessionMessageHandler::OnWorldMapTravelReply(std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::OnWorldMapTravelReply");
}

// PROVISIONAL: no chat yet.
void SessionMessageHandler::ReceiveChatLine(std::int32_t, std::span<const std::uint8_t>) {
    ReportIgnoredPacket(__LINE__, "SessionMessageHandler::ReceiveChatLine");
}

void SessionMessageHandler::RecordDepartedPeer(std::int32_t playerHandle) {
    platform::ScopedLock hold(departedPeersLock_, platform::WaitForever);
    departedPeers_.push_back(playerHandle);
}

int SessionMessageHandler::OnPeerLeft() {
    // Taken out under the lock and handed over without it: the hand-over
    // sends messages, and the thread that records departures may hold the
    // session while it waits for this lock.
    std::vector<std::int32_t> departed;
    {
        platform::ScopedLock hold(departedPeersLock_, platform::WaitForever);
        departed.swap(departedPeers_);
    }
    if (theApp != nullptr && theApp->world != nullptr) {
        for (const std::int32_t peer : departed) {
            theApp->world->remoteReferences.GiveObjectsToHost(peer);
        }
    }
    return 1;
}

void SessionMessageHandler::SendOwnershipChanges() {
    if (theApp == nullptr || theApp->isHost != 1 || theApp->world == nullptr || theApp->session == nullptr) {
        return;
    }
    // The map hands over what it wrote; what a failed send did not deliver
    // goes back into its queues and travels with the next packet, so that
    // the clients never miss a change or a deletion.
    RemoteReferenceMap& references = theApp->world->remoteReferences;
    std::vector<std::uint8_t> payload;
    OwnershipChangesPayload changes;
    if (references.MarshalChanges(payload, &changes) == 1 &&
        !theApp->session->Send({}, SendFlagCommon | SendFlagToAll, 'O', 'C', payload)) {
        references.RequeueChanges(std::move(changes));
        ReportWarning(__LINE__, __FILE__, "SendOwnershipChanges",
                      "the ownership changes were not sent; they wait for the next send");
    }
    std::vector<ObjectDeletion> deletions;
    if (references.MarshalDeletions(payload, &deletions) == 1 &&
        !theApp->session->Send({}, SendFlagCommon | SendFlagToAll, 'O', 'D', payload)) {
        references.RequeueDeletions(std::move(deletions));
        ReportWarning(__LINE__, __FILE__, "SendOwnershipChanges",
                      "the deletions were not sent; they wait for the next send");
    }
}

// PROVISIONAL: no session transport yet.
bool SessionMessageHandler::SendSessionSettings(std::string_view) {
    ReportWarning(__LINE__, __FILE__, "SendSessionSettings", "no session yet: the settings are not sent");
    return false;
}

// PROVISIONAL: no session transport yet.
bool SessionMessageHandler::CollectCharacterUpdates(int, int, int) {
    ReportWarning(__LINE__, __FILE__, "CollectCharacterUpdates", "no session yet: no character is collected");
    return false;
}

void SessionMessageHandler::RecordExclusiveTokenGrant(std::uint8_t answer) {
    holdsExclusiveToken_ = 1;
    hasExclusiveTokenReply_ = 1;
    exclusiveTokenAnswer_ = answer;
    exclusiveTokenCountdown_ = ExclusiveTokenGrantCountdown;
}

void SessionMessageHandler::BroadcastExclusiveTokenFree() {
    if (theApp != nullptr && theApp->isHost == 1) {
        if (holdsExclusiveToken_ == 1 && theApp->world != nullptr) {
            SessionSettings& settings = theApp->world->sessionSettings;
            settings.exclusiveTokenHolder = 0;
            settings.exclusiveTokenValue = 0;
            settings.exclusiveTokenTaken = 0;
            // PROVISIONAL: the peers are not told yet.
            ReportWarning(__LINE__, __FILE__, "BroadcastExclusiveTokenFree",
                          "no session yet: the peers are not told that the token is free");
        }
    } else if (theApp != nullptr && theApp->isMultiplayer == 1) {
        // PROVISIONAL: the host is not told yet.
        ReportWarning(__LINE__, __FILE__, "BroadcastExclusiveTokenFree",
                      "no session yet: the host is not told that the token is free");
    }
    holdsExclusiveToken_ = 0;
    hasExclusiveTokenReply_ = 0;
    exclusiveTokenAnswer_ = 0;
    exclusiveTokenCountdown_ = 0;
}

// PROVISIONAL: no session transport yet.
bool SessionMessageHandler::SendVersionCheck(const std::string& /*peerName*/) {
    ReportWarning(__LINE__, __FILE__, "SendVersionCheck", "no session yet: the version check is not sent");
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

// PROVISIONAL: no session transport yet.
bool SessionMessageHandler::SendClockAdvance(std::uint32_t /*ticks*/) {
    ReportWarning(__LINE__, __FILE__, "SendClockAdvance",
                  "no session yet: the host is not asked to pass time");
    return false;
}

// PROVISIONAL: no session transport yet.
bool SessionMessageHandler::SendClockTime(std::uint32_t /*time*/, std::uint8_t /*value*/) {
    ReportWarning(__LINE__, __FILE__, "SendClockTime", "no session yet: the time is not sent");
    return false;
}

void SessionMessageHandler::LoadSettings() {
    static constexpr std::string_view SyncTimeoutKey = "syncTimeoutSeconds";
    if (theApp == nullptr) {
        return;
    }
    const auto value = static_cast<std::uint32_t>(theApp->GetSettingsFile().ReadInt(
        app::SessionSection, SyncTimeoutKey, static_cast<std::int32_t>(DefaultSyncTimeoutSeconds)));
    syncTimeoutSeconds = value >= 31 && value <= 9999 ? value : DefaultSyncTimeoutSeconds;
}

// PROVISIONAL: the session's senders of a save come with the session.
bool SessionMessageHandler::BroadcastCharacterUpdates(int, int, int) {
    ReportWarning(__LINE__, __FILE__, "BroadcastCharacterUpdates", "no session yet: no character is sent");
    return false;
}

bool SessionMessageHandler::RequestSyncSignals(std::int32_t) {
    ReportWarning(__LINE__, __FILE__, "RequestSyncSignals", "no session yet: no sync signal is asked for");
    return false;
}

bool SessionMessageHandler::ServePendingRequests() {
    ReportWarning(__LINE__, __FILE__, "ServePendingRequests", "no session yet: no request is served");
    return false;
}

bool SessionMessageHandler::DropPlayersMissingSyncSignal(std::int32_t, std::int32_t) {
    ReportWarning(__LINE__, __FILE__, "DropPlayersMissingSyncSignal", "no session yet: no player is dropped");
    return false;
}

bool SessionMessageHandler::SendLoadArea(const std::string& /*name*/, std::uint16_t /*type*/,
                                         std::uint32_t /*packedValue*/) {
    ReportWarning(__LINE__, __FILE__, "SendLoadArea",
                  "no session yet: the peers are not told to load the area");
    return false;
}

// PROVISIONAL: no session transport yet, so a client has no way to obtain a
// resource from the host.
int SessionMessageHandler::DemandResource(const std::string& /*name*/, std::uint16_t /*type*/,
                                          std::uint8_t /*send*/, std::uint8_t /*wait*/,
                                          std::int32_t /*flag*/) {
    if (theApp == nullptr || theApp->isMultiplayer.load() == 0 || theApp->isHost.load() != 0) {
        return 0;
    }
    ReportWarning(__LINE__, __FILE__, "DemandResource", "no session yet: the resource cannot be obtained");
    return 0;
}

// PROVISIONAL: no packets are kept per player yet.
std::unique_ptr<std::vector<std::uint8_t>> SessionMessageHandler::PollPlayerPacket(char /*major*/,
                                                                                   char /*minor*/,
                                                                                   std::int32_t& playerSlot,
                                                                                   std::uint32_t& length) {
    playerSlot = -1;
    length = 0;
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, "PollPlayerPacket", "no session yet: no player packet is pending");
    }
    return nullptr;
}

}  // namespace wf
