// The session's travels: a journey into an area ("XR" asked, "Xr" answered,
// "XA" told to every peer, "XP" a travel target for the host) and one on the
// world map ("xR", "xr", "xA"). Only the host decides; a client polls its
// request until the answer came.
#include <functional>
#include <string>
#include <vector>

#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/session_transport.h"
#include "platform/thread_services.h"
#include "screens/game_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_objects.h"
#include "session/session_packet_reader.h"

namespace wf {

namespace {

// Carries travels between peers as byte packets and keeps a client's two open requests, one per
// kind of journey. On a client the request methods go through PollHost, which sends once and hands
// the calls that follow to TakePolledAnswer; the reply handlers store the answer in the member
// that this poll reads. On the host the request methods check the game's state and start the
// travel at once, and the request handlers do the same for a client and send back one answer byte.
// Notices and targets get no answer: the receiver checks the packet and applies it. Object ids
// cross the wire as a pair of peer and id, made by ReadOwnerPair and turned back by LocalIdOfPair.
constexpr std::uint8_t AreaMajor = 'X';
constexpr std::uint8_t MapMajor = 'x';
// The request, reply and notice minors serve both majors, so a packet's kind is known only from
// the two bytes together; the target minor goes out under AreaMajor alone.
constexpr std::uint8_t RequestMinor = 'R';
constexpr std::uint8_t ReplyMinor = 'r';
constexpr std::uint8_t NoticeMinor = 'A';
constexpr std::uint8_t TargetMinor = 'P';

// The fields of "XR", "XA" and (without the pair) "XP".
struct AreaJourney {
    // This pair names the travelling object across peers. A local id must not be put here
    // directly: senders fill it through ReadOwnerPair, and receivers pass it to LocalIdOfPair
    // before they touch the world.
    std::int32_t ownerPeer = 0;
    std::int32_t ownerId = NoneObjectId;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Signed here, though the wire and World::TravelToArea take it unsigned. The casts keep the 16
    // bits: a facing of 65535 is held as -1 and comes out as 65535 again.
    std::int16_t direction = 0;
    std::string entranceName;
    std::string areaName;
};

// The fields of "xR" and "xA".
struct MapJourney {
    // Two pairs, one for the traveller and one for the region, both converted like the pair of an
    // area journey.
    std::int32_t travellerPeer = 0;
    std::int32_t travellerId = NoneObjectId;
    std::int32_t regionPeer = 0;
    std::int32_t regionId = NoneObjectId;
    // May be empty, unlike the area name of an area journey; a name that is present must be a safe
    // resource name.
    std::string name;
};

// The area must name a resource; the entrance (a picture name) may be empty.
bool AreAreaNamesSafe(const std::string& areaName, const std::string& entranceName) {
    return IsSafeResourceName(areaName) && (entranceName.empty() || IsSafeResourceName(entranceName));
}

// Reads one count byte and then that many bytes, so a name has 0 to 255 of them. On false, out
// keeps its old value, because the span is copied only after Failed has been asked.
bool ReadCountedName(ByteReader& reader, std::string& out) {
    std::uint8_t length = 0;
    if (!reader.ReadU8(length)) {
        return false;
    }
    const std::span<const std::uint8_t> bytes = reader.ReadSpan(length);
    if (reader.Failed()) {
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// The counterpart of ReadCountedName: "abc" goes out as the count 3 and its three characters. The
// count is a single byte, so a name must not be longer than 255 bytes, or count and text would
// disagree.
void WriteCountedName(session::PayloadWriter& writer, const std::string& name) {
    writer.U8(static_cast<std::uint8_t>(name.size()));
    writer.Text(name);
}

// Reads an area journey (withPair: "XR"/"XA", else "XP"); false (reported)
// for a packet of another length than its fields or an unsafe name.
bool ParseAreaJourney(SessionMessageHandler::Packet packet, bool withPair, AreaJourney& out,
                      const char* receiver) {
    // The fields must be read in the order in which BuildAreaJourney writes them. With an empty
    // entrance and a four-letter area, the payload of "XR" is 4+4+4+4+2 bytes of numbers, 1 for
    // the empty name and 1+4 for the area, 24 in all; "XP" lacks the pair and has 16.
    ByteReader reader(session::PayloadOf(packet));
    bool read = packet.size() >= PacketHeaderLength;
    if (withPair) {
        read = read && reader.ReadS32(out.ownerPeer) && reader.ReadS32(out.ownerId);
    }
    // The chain stops at the first field that fails, so out may be partly filled when the result
    // is false; callers must not use it then.
    read = read && reader.ReadS32(out.x) && reader.ReadS32(out.y) && reader.ReadS16(out.direction) &&
           ReadCountedName(reader, out.entranceName) && ReadCountedName(reader, out.areaName);
    // Bytes left over after the last field refuse the packet too. ReadWhole gets the line and the
    // receiver for that case, so the warning below is kept for a failed read and one packet is not
    // reported twice.
    if (!read || !session::ReadWhole(reader, __LINE__, receiver)) {
        if (!read) {
            ReportWarning(__LINE__, __FILE__, receiver, "a truncated travel packet is refused");
        }
        return false;
    }
    // Names are checked before the caller sees the journey, as they come from another peer and go
    // on to the world or the game screen as resource names.
    if (!AreAreaNamesSafe(out.areaName, out.entranceName)) {
        ReportWarning(__LINE__, __FILE__, receiver, "a travel packet names no area: refused");
        return false;
    }
    return true;
}

bool ParseMapJourney(SessionMessageHandler::Packet packet, MapJourney& out, const char* receiver) {
    // Four numbers and one counted name: 17 bytes of payload with an empty name, 21 with a
    // four-letter one. The order must match BuildMapJourney.
    ByteReader reader(session::PayloadOf(packet));
    const bool read = packet.size() >= PacketHeaderLength && reader.ReadS32(out.travellerPeer) &&
                      reader.ReadS32(out.travellerId) && reader.ReadS32(out.regionPeer) &&
                      reader.ReadS32(out.regionId) && ReadCountedName(reader, out.name);
    if (!read) {
        ReportWarning(__LINE__, __FILE__, receiver, "a truncated journey packet is refused");
        return false;
    }
    if (!session::ReadWhole(reader, __LINE__, receiver)) {
        return false;
    }
    if (!out.name.empty() && !IsSafeResourceName(out.name)) {
        ReportWarning(__LINE__, __FILE__, receiver, "a journey packet names no area: refused");
        return false;
    }
    return true;
}

// The payload of an area journey; false (reported) when a name cannot be carried.
bool BuildAreaJourney(const AreaJourney& journey, bool withPair, std::vector<std::uint8_t>& out,
                      const char* sender) {
    // The same test as in ParseAreaJourney, made before sending, so that no packet leaves that the
    // receiver would refuse for its names. A bad name here comes from the local caller, hence an
    // assertion and not a warning.
    if (!AreAreaNamesSafe(journey.areaName, journey.entranceName)) {
        ReportAssertion(__LINE__, __FILE__, "IsSafeResourceName(areaName)", sender);
        return false;
    }
    session::PayloadWriter writer;
    if (withPair) {
        writer.S32(journey.ownerPeer);
        writer.S32(journey.ownerId);
    }
    writer.S32(journey.x);
    writer.S32(journey.y);
    writer.U16(static_cast<std::uint16_t>(journey.direction));
    WriteCountedName(writer, journey.entranceName);
    WriteCountedName(writer, journey.areaName);
    // out is replaced only on success; after a false it still holds what the caller passed in.
    out = std::move(writer.bytes);
    return true;
}

// Writes the fields in the order ParseMapJourney reads them. An empty name passes and goes out as
// a single zero count.
bool BuildMapJourney(const MapJourney& journey, std::vector<std::uint8_t>& out, const char* sender) {
    if (!journey.name.empty() && !IsSafeResourceName(journey.name)) {
        ReportAssertion(__LINE__, __FILE__, "IsSafeResourceName(name)", sender);
        return false;
    }
    session::PayloadWriter writer;
    writer.S32(journey.travellerPeer);
    writer.S32(journey.travellerId);
    writer.S32(journey.regionPeer);
    writer.S32(journey.regionId);
    WriteCountedName(writer, journey.name);
    out = std::move(writer.bytes);
    return true;
}

// The one-byte answer of a reply packet; false (reported) for another length.
bool ReadAnswer(SessionMessageHandler::Packet packet, std::uint8_t& answer, const char* receiver) {
    // The length must be checked before the payload is indexed, or a reply without a payload would
    // be read past its end.
    if (!session::HasPayloadLength(packet, 1, __LINE__, receiver)) {
        return false;
    }
    answer = session::PayloadOf(packet)[0];
    return true;
}

}  // namespace

// ---- Travel into an area.

std::uint8_t SessionMessageHandler::RequestTravelToArea(std::int32_t objectId, std::int32_t x, std::int32_t y,
                                                        std::int16_t direction, const std::string& areaName,
                                                        const std::string& entranceName) {
    PolledRequest& request = areaTravelRequest;
    World* world = session::TheWorld();
    if (!session::InSession() || world == nullptr) {
        request = {};
        return TravelAnswer::Refused;
    }
    if (session::IsHost()) {
        // The host needs no polling, so anything left in the request is dropped and the answer is
        // final on the first call.
        request = {};
        // The order of the tests decides the answer: a paused host says Paused even if the area is
        // loaded, and a busy one says Refused before the area is looked up.
        if (session::GamePaused()) {
            return TravelAnswer::Paused;
        }
        if (session::WorldInExclusiveState() || session::TokenHeld()) {
            return TravelAnswer::Refused;
        }
        if (world->FindArea(areaName) != nullptr) {
            return TravelAnswer::AreaLoaded;
        }
        WriteDebugLogLine("travel asked: object %d to area %s", objectId, areaName.c_str());
        world->TravelToArea(static_cast<std::uint32_t>(objectId), x, y, static_cast<std::uint16_t>(direction),
                            areaName, entranceName);
        return TravelAnswer::Granted;
    }
    // The lambda runs only when PollHost has no request open. While one is pending, the arguments
    // of later calls are ignored, and the answer returned belongs to the journey that was sent
    // first.
    return PollHost(request, AreaMajor, [&](std::vector<std::uint8_t>& payload) {
        AreaJourney journey{0, NoneObjectId, x, y, direction, entranceName, areaName};
        return session::ReadOwnerPair(objectId, journey.ownerPeer, journey.ownerId) &&
               BuildAreaJourney(journey, true, payload, "SessionMessageHandler::RequestTravelToArea");
    });
}

// Works in steps over several calls: the first builds and sends the packet and returns Pending,
// later ones look for the answer. If there is no host name or the packet cannot be built, the
// request is cleared and refused, so the next call starts afresh.
std::uint8_t SessionMessageHandler::PollHost(PolledRequest& request, std::uint8_t major,
                                             const std::function<bool(std::vector<std::uint8_t>&)>& build) {
    const std::string hostName = session::HostName();
    if (hostName.empty()) {
        request = {};
        return TravelAnswer::Refused;
    }
    if (request.pending != 0) {
        return TakePolledAnswer(request, hostName, major);
    }
    std::vector<std::uint8_t> payload;
    if (!build(payload)) {
        request = {};
        return TravelAnswer::Refused;
    }
    // A refusal by the transport is reported; the request counts as sent.
    static_cast<void>(SendToPeer(hostName, major, RequestMinor, payload, __LINE__));
    // answerIn is cleared along with the send, so an answer that came in after an earlier request
    // had timed out is not taken for this one. sentAt starts the time limit.
    request.pending = 1;
    request.answerIn = 0;
    request.sentAt = platform::GetTickMilliseconds();
    return TravelAnswer::Pending;
}

// request must be the member that belongs to major, areaTravelRequest for AreaMajor and
// worldMapTravelRequest for MapMajor: the reply handlers write to those members by name, and this
// method sees their answer only through the reference.
std::uint8_t SessionMessageHandler::TakePolledAnswer(PolledRequest& request, const std::string& hostName,
                                                     std::uint8_t major) {
    if (request.answerIn == 0) {
        SessionTransport* transport = session::Transport();
        if (transport != nullptr && transport->IsPacketPending(hostName, major, ReplyMinor)) {
            ReceivedPacket reply;
            if (transport->ReceiveMatching(hostName, major, ReplyMinor, reply)) {
                // The handler's result is not needed, since success shows in answerIn. A reply it
                // refuses leaves answerIn at 0, and the poll goes on until the time limit.
                static_cast<void>(major == AreaMajor ? OnTravelToAreaReply(reply.bytes)
                                                     : OnWorldMapTravelReply(reply.bytes));
            }
        }
    }
    // Asked again because the handler above may just have set it. This comes before the time
    // limit, so an answer found on the very last poll still counts. The answer is copied first,
    // since clearing the request wipes it.
    if (request.answerIn != 0) {
        const std::uint8_t answer = request.answer;
        request = {};
        return answer;
    }
    // A host that does not answer in time, or a game that ends, refuses.
    const std::uint64_t limitMs = std::uint64_t{syncTimeoutSeconds} * 1000;
    // The limit itself already refuses: with syncTimeoutSeconds at 10, a poll 9999 ms after the
    // send returns Pending and one at 10000 ms returns Refused.
    if (theApp->quitRequested.load() != 0 || platform::GetTickMilliseconds() - request.sentAt >= limitMs) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::TakePolledAnswer",
                      "the host did not answer the travel request: refused");
        request = {};
        return TravelAnswer::Refused;
    }
    return TravelAnswer::Pending;
}

// Returns 1 once an answer was sent off, even a refusal. On the paths that return 0 no reply goes
// out, and the asker's poll ends at its time limit.
std::uint8_t SessionMessageHandler::OnTravelToAreaRequest(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    if (!session::IsHost() || world == nullptr) {
        return 0;
    }
    const std::string asker = session::NameOfHandle(sender);
    AreaJourney journey;
    if (asker.empty() ||
        !ParseAreaJourney(packet, true, journey, "SessionMessageHandler::OnTravelToAreaRequest")) {
        return 0;
    }
    const std::int32_t localId = session::LocalIdOfPair(journey.ownerPeer, journey.ownerId, __LINE__,
                                                        "SessionMessageHandler::OnTravelToAreaRequest");
    // Only the party travels: a peer cannot send another creature away.
    const bool traveller = session::IsPartyMemberOrCompanion(localId);
    if (!traveller) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnTravelToAreaRequest",
                      "a travel of no party member is refused");
    }
    const bool busy = session::WorldInExclusiveState() || session::TokenHeld();
    std::uint8_t answer = TravelAnswer::Refused;
    // Pausing is tested first and so hides the other reasons. Of the answers chosen here, only
    // Granted starts a travel below.
    if (session::GamePaused()) {
        answer = TravelAnswer::Paused;
    } else if (!busy && traveller) {
        answer =
            world->FindArea(journey.areaName) != nullptr ? TravelAnswer::AreaLoaded : TravelAnswer::Granted;
    } else if (servingRequests == 1) {
        answer = TravelAnswer::AreaLoaded;
    }
    const std::uint8_t reply[] = {answer};
    // The answer is sent before TravelToArea runs, so it does not wait for the travel;
    // OnWorldMapTravelRequest does it the other way round.
    static_cast<void>(SendToPeer(asker, AreaMajor, ReplyMinor, reply, __LINE__));
    if (answer == TravelAnswer::Granted) {
        WriteDebugLogLine("travel granted: object %d to area %s", localId, journey.areaName.c_str());
        world->TravelToArea(static_cast<std::uint32_t>(localId), journey.x, journey.y,
                            static_cast<std::uint16_t>(journey.direction), journey.areaName,
                            journey.entranceName);
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnTravelToAreaReply(Packet packet) {
    std::uint8_t answer = 0;
    if (!session::IsClient() || !ReadAnswer(packet, answer, "SessionMessageHandler::OnTravelToAreaReply")) {
        return 0;
    }
    // Only stores the answer; TakePolledAnswer hands it to the caller and clears the request. The
    // travel itself reaches a client through OnTravelToArea, not through a granted reply.
    areaTravelRequest.answer = answer;
    areaTravelRequest.answerIn = 1;
    return 1;
}

// Tells the peers of a travel by object id; the picture name travels in the entrance field.
// Returns 0 without sending when the object has no owner pair or a name cannot be carried.
std::uint8_t SessionMessageHandler::SendTravelToArea(std::uint32_t objectId, std::int32_t x, std::int32_t y,
                                                     std::uint16_t facing, const std::string& areaName,
                                                     const std::string& pictureName) {
    AreaJourney journey{0, NoneObjectId, x, y, static_cast<std::int16_t>(facing), pictureName, areaName};
    std::vector<std::uint8_t> payload;
    if (!session::ReadOwnerPair(static_cast<std::int32_t>(objectId), journey.ownerPeer, journey.ownerId)) {
        return 0;
    }
    if (!BuildAreaJourney(journey, true, payload, "SessionMessageHandler::SendTravelToArea")) {
        // Dropping the pending mark makes the next RequestTravelToArea of a client send a new
        // request instead of waiting for an answer.
        areaTravelRequest.pending = 0;
        return 0;
    }
    return SendToAll(AreaMajor, NoticeMinor, payload, __LINE__);
}

std::uint8_t SessionMessageHandler::OnTravelToArea(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    if (!session::IsClient() || world == nullptr) {
        return 0;
    }
    AreaJourney journey;
    // The notice counts only when it comes from the host. Pause, busy state and party membership
    // are not tested again here; the client just follows.
    if (!session::IsFromHost(sender) ||
        !ParseAreaJourney(packet, true, journey, "SessionMessageHandler::OnTravelToArea")) {
        return 0;
    }
    const std::int32_t localId = session::LocalIdOfPair(journey.ownerPeer, journey.ownerId, __LINE__,
                                                        "SessionMessageHandler::OnTravelToArea");
    WriteDebugLogLine("travel told: object %d to area %s", localId, journey.areaName.c_str());
    world->TravelToArea(static_cast<std::uint32_t>(localId), journey.x, journey.y,
                        static_cast<std::uint16_t>(journey.direction), journey.areaName,
                        journey.entranceName);
    return 1;
}

// ---- The travel target.

namespace {

// Does nothing, without a report, while there is no game screen or world. The time is read from
// this machine's world clock, as the packet carries none.
void SetTravelTarget(const AreaJourney& journey) {
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    World* world = session::TheWorld();
    if (screen == nullptr || world == nullptr) {
        return;
    }
    screen->SetTravelTarget(world->clock.GetTime(), journey.x, journey.y, journey.direction,
                            ResourceName(journey.areaName), ResourceName(journey.entranceName));
}

}  // namespace

std::uint8_t SessionMessageHandler::SendTravelTarget(std::int32_t x, std::int32_t y, std::int16_t direction,
                                                     const std::string& areaName,
                                                     const std::string& entranceName) {
    if (!session::InSession()) {
        return 0;
    }
    const AreaJourney journey{0, NoneObjectId, x, y, direction, entranceName, areaName};
    if (session::IsHost()) {
        // The host skips BuildAreaJourney and ParseAreaJourney, where a client's names are
        // checked, so the test has to be made here.
        if (!AreAreaNamesSafe(areaName, entranceName)) {
            ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::SendTravelTarget",
                          "a travel target names no area: ignored");
            return 0;
        }
        SetTravelTarget(journey);
        return 1;
    }
    std::vector<std::uint8_t> payload;
    // No pair is written: a target names a place and no traveller, so the journey's pair keeps its
    // defaults.
    if (!BuildAreaJourney(journey, false, payload, "SessionMessageHandler::SendTravelTarget")) {
        areaTravelRequest.pending = 0;
        return 0;
    }
    return SendToHost(AreaMajor, TargetMinor, payload, __LINE__);
}

std::uint8_t SessionMessageHandler::OnTravelTarget(std::int32_t, Packet packet) {
    AreaJourney journey;
    if (!session::IsHost() ||
        !ParseAreaJourney(packet, false, journey, "SessionMessageHandler::OnTravelTarget")) {
        return 0;
    }
    // The result is 1 once the packet was read, even if SetTravelTarget found no screen to set.
    SetTravelTarget(journey);
    return 1;
}

// ---- Travel on the world map.

std::uint8_t SessionMessageHandler::RequestWorldMapTravel(std::int32_t travellerId, std::int32_t regionId,
                                                          const std::string& name) {
    PolledRequest& request = worldMapTravelRequest;
    World* world = session::TheWorld();
    if (!session::InSession() || world == nullptr) {
        request = {};
        return TravelAnswer::Refused;
    }
    if (session::IsHost()) {
        request = {};
        // Unlike an area travel, a pause is answered with Refused here and not with Paused.
        if (session::GamePaused() || session::WorldInExclusiveState() || session::TokenHeld()) {
            return TravelAnswer::Refused;
        }
        WriteDebugLogLine("journey asked: traveller %d through %d", travellerId, regionId);
        // The world's result is dropped, so Granted says that the journey was allowed and handed
        // over, not how it went.
        static_cast<void>(world->TravelOnWorldMap(travellerId, regionId, name));
        return TravelAnswer::Granted;
    }
    // Both ids must have an owner pair; if either lacks one, nothing is sent and PollHost refuses
    // at once.
    return PollHost(request, MapMajor, [&](std::vector<std::uint8_t>& payload) {
        MapJourney journey{0, NoneObjectId, 0, NoneObjectId, name};
        return session::ReadOwnerPair(travellerId, journey.travellerPeer, journey.travellerId) &&
               session::ReadOwnerPair(regionId, journey.regionPeer, journey.regionId) &&
               BuildMapJourney(journey, payload, "SessionMessageHandler::RequestWorldMapTravel");
    });
}

std::uint8_t SessionMessageHandler::OnWorldMapTravelRequest(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    if (!session::IsHost() || world == nullptr) {
        return 0;
    }
    const std::string asker = session::NameOfHandle(sender);
    const std::int32_t slot = session::SlotOf(sender);
    MapJourney journey;
    // The slot is needed for the permission below, so a sender without one is dropped here and
    // gets no reply.
    if (asker.empty() || slot < 0 ||
        !ParseMapJourney(packet, journey, "SessionMessageHandler::OnWorldMapTravelRequest")) {
        return 0;
    }
    const char* const receiver = "SessionMessageHandler::OnWorldMapTravelRequest";
    const std::int32_t travellerId =
        session::LocalIdOfPair(journey.travellerPeer, journey.travellerId, __LINE__, receiver);
    const std::int32_t regionId =
        session::LocalIdOfPair(journey.regionPeer, journey.regionId, __LINE__, receiver);
    const bool traveller = session::IsPartyMemberOrCompanion(travellerId);
    if (!traveller) {
        ReportWarning(__LINE__, __FILE__, receiver, "a journey of no party member is refused");
    }
    // All of these must hold, among them the WorldMapTravel permission of the asker's own slot,
    // which an area travel does not ask for. The asker is not told which one failed.
    const bool allowed = traveller && servingRequests == 0 && !session::GamePaused() &&
                         !session::WorldInExclusiveState() && !session::TokenHeld() &&
                         world->sessionSettings.GetPermission(slot, PermissionKind::WorldMapTravel) == 1;
    if (allowed) {
        WriteDebugLogLine("journey granted: traveller %d through %d", travellerId, regionId);
        static_cast<void>(world->TravelOnWorldMap(travellerId, regionId, journey.name));
    }
    const std::uint8_t reply[] = {allowed ? TravelAnswer::Granted : TravelAnswer::Refused};
    // Returns 1 only if the reply was sent. A 0 from here does not mean that no journey began,
    // since an allowed one has already been started above.
    return SendToPeer(asker, MapMajor, ReplyMinor, reply, __LINE__) == 1 ? 1 : 0;
}

std::uint8_t SessionMessageHandler::OnWorldMapTravelReply(Packet packet) {
    std::uint8_t answer = 0;
    if (!session::IsClient() || !ReadAnswer(packet, answer, "SessionMessageHandler::OnWorldMapTravelReply")) {
        return 0;
    }
    // Kept apart from areaTravelRequest, so a client can have one request of each kind open
    // without the answers mixing.
    worldMapTravelRequest.answer = answer;
    worldMapTravelRequest.answerIn = 1;
    return 1;
}

std::uint8_t SessionMessageHandler::SendWorldMapTravel(std::int32_t travellerId, std::int32_t regionId,
                                                       const std::string& name) {
    MapJourney journey{0, NoneObjectId, 0, NoneObjectId, name};
    if (!session::ReadOwnerPair(travellerId, journey.travellerPeer, journey.travellerId)) {
        return 0;
    }
    std::vector<std::uint8_t> payload;
    // A missing region pair or a bad name clears the pending mark as well; a traveller without a
    // pair returned earlier and left the request alone.
    if (!session::ReadOwnerPair(regionId, journey.regionPeer, journey.regionId) ||
        !BuildMapJourney(journey, payload, "SessionMessageHandler::SendWorldMapTravel")) {
        worldMapTravelRequest.pending = 0;
        return 0;
    }
    return SendToAll(MapMajor, NoticeMinor, payload, __LINE__);
}

std::uint8_t SessionMessageHandler::OnWorldMapTravel(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    MapJourney journey;
    if (!session::IsClient() || world == nullptr || !session::IsFromHost(sender) ||
        !ParseMapJourney(packet, journey, "SessionMessageHandler::OnWorldMapTravel")) {
        return 0;
    }
    const char* const receiver = "SessionMessageHandler::OnWorldMapTravel";
    // Both pairs are turned into this client's own ids before the world is called, as the sender's
    // local ids are never on the wire.
    const std::int32_t travellerId =
        session::LocalIdOfPair(journey.travellerPeer, journey.travellerId, __LINE__, receiver);
    const std::int32_t regionId =
        session::LocalIdOfPair(journey.regionPeer, journey.regionId, __LINE__, receiver);
    WriteDebugLogLine("journey told: traveller %d through %d", travellerId, regionId);
    static_cast<void>(world->TravelOnWorldMap(travellerId, regionId, journey.name));
    return 1;
}

}  // namespace wf
