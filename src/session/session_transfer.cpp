// Resource transfer ("RD", "RR", "RS", "RC"), remote objects ("O") and the
// version check ("Vs").
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "core/application_constants.h"
#include "core/application_threads.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_file_ref.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_manager.h"
#include "engine/session_transport.h"
#include "engine/version.h"
#include "resources/resource_file_ref.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_objects.h"
#include "session/session_packet_layouts.h"
#include "session/session_packet_reader.h"

namespace wf {
using session::ReadOwnerPair;
namespace {

using session::HasPayloadLength;
using session::OwnerPairLayout;
using session::PayloadOf;
using session::PayloadOfLayout;
using session::PayloadWriter;
using session::ReadFixedPayload;

// Four of these types stand for resource files, the ones IsFileType lists. UserTextType is the
// exception: its bytes come out of the string table's user texts and go back into them, so it
// follows its own branch when a demand is served and when a reply is received.
constexpr std::uint16_t AreaType = 1010;
constexpr std::uint16_t UserTextType = 1011;
constexpr std::uint16_t GameType = 1013;
constexpr std::uint16_t StoreType = 1014;
constexpr std::uint16_t WorldMapType = 1015;
// Bounds names both ways: a longer name from a peer is refused, while SendResourceReply and
// SendLoadArea cut a longer one down to this length before sending it.
constexpr std::size_t ResourceNameMax = 8;
// The first byte of the creature data of "OA" that marks a copy.
constexpr std::uint8_t CopyFormMarker = 255;
// The creature built when an announced creature resource is not here.
constexpr const char* FallbackCreatureName = "DEFCRE";
// The script name of a creature copied on a peer's announcement.
constexpr const char* CopiedCreatureScriptName = "COPY";

// Compares the full 32-bit value from the packet, before callers narrow it to 16 bits. A type of
// 66546 (65536 + 1010) is therefore refused here, although the cast alone would turn it into
// AreaType.
bool IsFileType(std::uint32_t type) {
    return type == AreaType || type == GameType || type == StoreType || type == WorldMapType;
}

// A resource name from a peer: at most 8 characters that the resource
// manager and the folders may see.
bool IsAcceptablePeerName(const std::string& name) {
    // The length bound is inclusive: a name of 8 characters passes and one of 9 is refused, as is
    // an empty one. The log line leaves the name itself out.
    if (name.empty() || name.size() > ResourceNameMax || !IsSafeResourceName(name)) {
        WriteDebugLogLine("session: refused the resource name from a peer");
        return false;
    }
    return true;
}

// "RR" and "RC": n, name, type, s, bytes; checked whole.
struct ResourceImage {
    // The name is a copy, but bytes is only a view into the packet that was read, so the packet
    // has to outlive the image.
    std::string name;
    std::uint32_t type = 0;
    std::span<const std::uint8_t> bytes;
};

// Reads every field first and judges them together afterwards, relying on Failed() to report a
// failure of any earlier read. On a refusal name and bytes stay unset, though type may already
// hold a value, so callers must not use the image after false.
bool ReadResourceImage(SessionMessageHandler::Packet packet, int line, const char* receiver,
                       ResourceImage& image) {
    ByteReader reader(PayloadOf(packet));
    std::uint8_t nameLength = 0;
    std::uint32_t size = 0;
    reader.ReadU8(nameLength);
    const std::span<const std::uint8_t> nameBytes = reader.ReadSpan(nameLength);
    reader.ReadU32(image.type);
    reader.ReadU32(size);
    // The stated size has to match what is left exactly, so both a cut-off packet and one with
    // trailing bytes are refused. A 6-character name with 100 data bytes needs a payload of 1 + 6
    // + 4 + 4 + 100 = 115 bytes.
    if (packet.size() < PacketHeaderLength || reader.Failed() || size != reader.Remaining()) {
        ReportWarning(line, __FILE__, receiver, "a resource packet of another length is refused");
        return false;
    }
    image.name.assign(nameBytes.begin(), nameBytes.end());
    image.bytes = reader.ReadSpan(size);
    return true;
}

// The bytes of the resource as they are now; none when it cannot be read.
std::vector<std::uint8_t> ReadResourceBytes(const ResourceName& name, std::uint16_t type) {
    ResourceFileRef holder(type);
    holder.SetResource(name);
    std::vector<std::uint8_t> data;
    // The bytes are copied while the holder still has the resource and released afterwards, so the
    // result does not depend on the holder. An empty result can mean an unreadable resource or one
    // of zero length; callers cannot tell the two apart.
    if (const std::uint8_t* bytes = holder.Data(); bytes != nullptr) {
        data.assign(bytes, bytes + holder.Size());
        holder.Release();
    }
    return data;
}

}  // namespace

// ---- Resources.

int SessionMessageHandler::DemandResource(const std::string& name, std::uint16_t type, std::uint8_t send,
                                          std::uint8_t wait, std::int32_t folderFlag) {
    // send and wait are independent steps. With send 1 and wait 0 the demand goes out and 1 is
    // returned at once, which says nothing yet about the resource; with send 0 and wait 1 the call
    // collects the reply to an earlier demand. With both set it asks, blocks for the reply and
    // stores it.
    if (!session::IsClient()) {
        return 0;
    }
    const std::string hostName = session::HostName();
    if (hostName.empty()) {
        return 0;
    }
    if (send == 1) {
        PayloadWriter writer;
        // The type comes first and the name last without a length, because ServeResourceDemand
        // takes everything after the type as the name.
        writer.U32(type);
        writer.Text(name);
        if (SendToPeer(hostName, 'R', 'D', writer.bytes, __LINE__) == 0) {
            return 0;
        }
    }
    if (wait != 1) {
        return 1;
    }
    ReceivedPacket packet;
    if (!WaitForReply(hostName, 'R', 'R', packet)) {
        return 0;
    }
    // The reply carries its own type and name, and ReceiveResource works from those. Of the
    // arguments of this call only folderFlag is passed on.
    return ReceiveResource(packet.bytes, folderFlag);
}

// A demand that parses gets an answer even when its type is not listed or its name is refused: the
// reply then carries no bytes. The asker may be blocked in DemandResource, and an empty reply lets
// it return 0 instead of waiting on.
std::uint8_t SessionMessageHandler::ServeResourceDemand(std::int32_t sender, Packet packet) {
    if (!session::IsHost()) {
        return 0;
    }
    const std::string asker = session::NameOfHandle(sender);
    ByteReader reader(PayloadOf(packet));
    std::uint32_t type = 0;
    reader.ReadU32(type);
    const std::span<const std::uint8_t> nameBytes = reader.ReadSpan(reader.Remaining());
    if (asker.empty() || packet.size() < PacketHeaderLength || reader.Failed()) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::ServeResourceDemand",
                      "a malformed demand is refused");
        return 0;
    }
    const std::string name(nameBytes.begin(), nameBytes.end());
    const bool listed = IsFileType(type) || type == UserTextType;
    // The user texts are a single table and not a file, so the name in such a demand selects
    // nothing and is not checked; it is merely sent back in the reply.
    const bool nameOk = type == UserTextType || IsAcceptablePeerName(name);
    if (listed && nameOk && type == StoreType && theApp->world != nullptr) {
        // The store is opened for the asker (or the demand waits for another
        // peer's transaction); the world sends the file.
        if (!theApp->world->ServeStoreDemand(sender, ResourceName(name))) {
            // The world could not take on the demand, so the asker is told with an empty reply.
            // When the world does take it on, no reply is sent from here, as that would give the
            // asker a second one.
            SendResourceReply(sender, name, StoreType, {});
        }
        return 1;
    }
    std::vector<std::uint8_t> data;
    if (listed && nameOk && IsFileType(type)) {
        data = ReadResourceBytes(ResourceName(name), static_cast<std::uint16_t>(type));
    } else if (listed && type == UserTextType) {
        // The marshalled table is treated as raw bytes; ReceiveResource hands the same bytes to
        // Unmarshal on the client.
        const std::string image = theApp->stringTable.GetUserTexts().Marshal();
        data.assign(image.begin(), image.end());
    }
    SendResourceReply(sender, name, type, data);
    return 1;
}

// Writes the layout that ReadResourceImage parses: counted name, type, size, bytes. The two have
// to change together. Empty data gives a size of 0, which is how the host says that it has nothing
// to give.
void SessionMessageHandler::SendResourceReply(std::int32_t peer, const std::string& name, std::uint32_t type,
                                              std::span<const std::uint8_t> data) {
    PayloadWriter writer;
    const std::string sentName = name.substr(0, ResourceNameMax);
    writer.CountedText(sentName);
    writer.U32(type);
    writer.U32(static_cast<std::uint32_t>(data.size()));
    writer.Raw(data.data(), data.size());
    SendToPeer(session::NameOfHandle(peer), 'R', 'R', writer.bytes, __LINE__);
}

// The reply goes out even when the store cannot be read, so that a waiting client is answered. The
// result tells whether there were bytes to send, not whether the send worked.
bool SessionMessageHandler::SendStoreFile(std::int32_t peer, const ResourceName& storeName) {
    if (!session::IsHost() || session::NameOfHandle(peer).empty()) {
        return false;
    }
    const std::vector<std::uint8_t> data = ReadResourceBytes(storeName, StoreType);
    SendResourceReply(peer, storeName.ToString(), StoreType, data);
    return !data.empty();
}

// Handles the reply to a demand on the client. 1 means that the user texts were taken over or the
// file was written; a refusal, an empty reply and a failed write all give 0.
std::uint8_t SessionMessageHandler::ReceiveResource(Packet packet, int folderFlag) {
    if (!session::IsClient()) {
        return 0;
    }
    ResourceImage image;
    if (!ReadResourceImage(packet, __LINE__, "SessionMessageHandler::ReceiveResource", image)) {
        return 0;
    }
    World* world = session::TheWorld();
    if (world == nullptr || image.bytes.empty()) {
        return 0;  // the host had nothing to give: nothing is written
    }
    std::filesystem::path folder;
    // Just the value 1 selects the temporary folder; any other value selects the current save
    // folder. This is settled before the type is looked at, so a reply with user texts also ends
    // in 0 when the save folder is wanted and there is none.
    if (folderFlag == 1) {
        folder = world->temporaryFolder;
    } else if (!world->GetCurrentSaveFolder(folder)) {
        return 0;
    }
    // User texts replace no file: they go straight into the string table, and neither the name nor
    // the folder matters for them.
    if (image.type == UserTextType) {
        return theApp->stringTable.GetUserTexts().Unmarshal(image.bytes) ? 1 : 0;
    }
    // The name and type came over the network and are about to name a file, so both are checked
    // again here, even though this client asked for the resource itself. The type check also makes
    // the narrowing to 16 bits below lossless.
    if (!IsFileType(image.type) || !IsAcceptablePeerName(image.name) || folder.empty()) {
        return 0;
    }
    // A resource this peer has no file of yet (a first join's saved game) is
    // written as a new file.
    return WriteResourceIntoFolder(ResourceName(image.name), static_cast<std::uint16_t>(image.type), folder,
                                   image.bytes.data(), image.bytes.size())
               ? 1
               : 0;
}

// The type and load value have fixed widths and lead the payload; the name takes the rest, which
// is how OnLoadArea reads it. Nothing is loaded on this peer by the call.
bool SessionMessageHandler::SendLoadArea(const std::string& name, std::uint16_t type,
                                         std::uint32_t loadValue) {
    if (!session::InSession()) {
        return false;
    }
    PayloadWriter writer;
    writer.U32(type);
    writer.U32(loadValue);
    writer.Text(name.substr(0, ResourceNameMax));
    return SendToAll('R', 'S', writer.bytes, __LINE__) == 1;
}

// Any session member with a player slot may send this, not just the host. The type field is read
// in full but only AreaType is acted on.
std::uint8_t SessionMessageHandler::OnLoadArea(std::int32_t sender, Packet packet) {
    if (!session::InSession() || session::SlotOf(sender) < 0) {
        return 0;
    }
    ByteReader reader(PayloadOf(packet));
    std::uint32_t type = 0;
    std::uint32_t loadValue = 0;
    reader.ReadU32(type);
    reader.ReadU32(loadValue);
    const std::span<const std::uint8_t> nameBytes = reader.ReadSpan(reader.Remaining());
    if (packet.size() < PacketHeaderLength || reader.Failed()) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnLoadArea", "a malformed load is refused");
        return 0;
    }
    const std::string name(nameBytes.begin(), nameBytes.end());
    // A peer without a game has nothing to load an area into: the areas of
    // the game it joins come with that game.
    if (type != AreaType || !IsAcceptablePeerName(name) || theApp->world == nullptr ||
        theApp->world->gameRunning == 0) {
        return 0;
    }
    // The load value packs two arguments: the low byte is the second argument and bit 8 the third.
    // 0x0105 gives 5 and 1, 0x0205 gives 5 and 0; the higher bits are ignored.
    theApp->world->LoadArea(name, static_cast<std::uint8_t>(loadValue & 0xFF),
                            static_cast<std::uint8_t>((loadValue >> 8) & 1), 0);
    return 1;
}

// The client's half of handing a changed file back. Only stores and the world map are let through,
// the same two types that OnResourceFromClient accepts, so another type fails here without any
// traffic.
std::uint8_t SessionMessageHandler::SendResourceToHost(const std::string& name, std::uint16_t type) {
    if (!session::IsClient() || session::HostName().empty() || (type != StoreType && type != WorldMapType) ||
        !IsAcceptablePeerName(name)) {
        return 0;
    }
    const std::vector<std::uint8_t> data = ReadResourceBytes(ResourceName(name), type);
    PayloadWriter writer;
    writer.CountedText(name);
    writer.U32(type);
    writer.U32(static_cast<std::uint32_t>(data.size()));
    writer.Raw(data.data(), data.size());
    SendToHost('R', 'C', writer.bytes, __LINE__);
    return 1;
}

// The token is checked before the packet is parsed, and both conditions count: the sender must be
// the recorded holder and the token must be marked as held. A holder left over from a token that
// is no longer held does not pass.
std::uint8_t SessionMessageHandler::OnResourceFromClient(std::int32_t sender, Packet packet) {
    if (!session::IsHost() || theApp->world == nullptr || session::SlotOf(sender) < 0) {
        return 0;
    }
    // Only the token holder hands the host a store or the world map.
    if (static_cast<std::uint32_t>(sender) != theApp->world->sessionSettings.tokenHolder ||
        theApp->world->sessionSettings.tokenHeld != 1) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnResourceFromClient",
                      "a resource from a player without the token is refused");
        return 0;
    }
    ResourceImage image;
    if (!ReadResourceImage(packet, __LINE__, "SessionMessageHandler::OnResourceFromClient", image)) {
        return 0;
    }
    // This list is narrower than IsFileType on purpose of the exchange: a client can hand over
    // stores and the world map, while area and game files stay the host's own. The file goes to
    // the temporary folder and not into a saved game.
    if ((image.type != StoreType && image.type != WorldMapType) || !IsAcceptablePeerName(image.name) ||
        theApp->world->temporaryFolder.empty()) {
        return 0;
    }
    return WriteResourceIntoFolder(ResourceName(image.name), static_cast<std::uint16_t>(image.type),
                                   theApp->world->temporaryFolder, image.bytes.data(), image.bytes.size())
               ? 1
               : 0;
}

// ---- Remote objects.

namespace {

// Gives null while there is no application or no world, so callers have to test the result before
// they use the table.
ObjectTable* Table() {
    return theApp != nullptr && theApp->world != nullptr ? &theApp->world->objectTable : nullptr;
}

// Takes the object out of the table and deletes it (its area's removal
// comes with the areas' object lists), retrying while busy.
bool RemoveLocalObject(std::int32_t objectId) {
    // Only the two busy results are worth another try, with a yield in between so that the thread
    // holding the object can finish. Any other result ends the loop at once, and after
    // ObjectAccessRetries busy tries the object is left in place.
    ObjectTable* table = Table();
    for (int attempt = 0; table != nullptr && attempt < SessionMessageHandler::ObjectAccessRetries;
         ++attempt) {
        AreaObject* removed = nullptr;
        const ObjectTableResult result = table->Remove(objectId, ThreadClass::Game, &removed, 0);
        if (result == ObjectTableResult::Ok) {
            // The object is owned from here on and deleted when this scope ends, which is after
            // its entry in the reference map has gone. The map therefore no longer names the
            // object while its destructor runs.
            std::unique_ptr<AreaObject> deleted(removed);
            theApp->world->remoteReferences.RemoveLocalId(objectId);
            return true;
        }
        if (result != ObjectTableResult::ReadersBusy && result != ObjectTableResult::WriterBusy) {
            return false;
        }
        std::this_thread::yield();
    }
    return false;
}

// The container data of "OA", read whole: area name, counts, record,
// points, items.
bool BuildContainer(std::span<const std::uint8_t> data, std::int32_t& newId) {
    // Parses the data completely before anything is built, so a refusal leaves the world as it
    // was. newId is written on success only.
    ByteReader reader(data);
    std::uint8_t nameLength = 0;
    std::uint16_t pointCount = 0;
    std::uint16_t itemCount = 0;
    reader.ReadU8(nameLength);
    const std::span<const std::uint8_t> nameBytes = reader.ReadSpan(nameLength);
    reader.ReadU16(pointCount);
    reader.ReadU16(itemCount);
    const std::span<const std::uint8_t> record = reader.ReadSpan(PendingContainer::RecordSize);
    // Each point takes 4 bytes and each item 20. The counts are 16 bits wide, so the largest
    // products are 262140 and 1310700 and cannot overflow. 4 points and 2 items, for example, need
    // 16 + 40 bytes after the record.
    const std::span<const std::uint8_t> points = reader.ReadSpan(4u * pointCount);
    const std::span<const std::uint8_t> items = reader.ReadSpan(20u * itemCount);
    // The length byte can say up to 255, so the limit of 8 needs its own test. AtEnd() refuses
    // data that goes on after the last item.
    if (reader.Failed() || !reader.AtEnd() || nameLength > ResourceNameMax) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectAdded",
                      "malformed container data is refused");
        return false;
    }
    const std::string areaName(nameBytes.begin(), nameBytes.end());
    Area* area = IsSafeResourceName(areaName) ? theApp->world->FindArea(areaName) : nullptr;
    if (area == nullptr) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectAdded",
                      "the container's area is not loaded");
        return false;
    }
    // Construct gets bare pointers with counts. They match because the spans above were read at
    // exactly these sizes and the reader reported no failure.
    Container* container =
        Container::Construct(area, record.data(), points.data(), pointCount, items.data(), itemCount);
    if (container == nullptr) {
        return false;
    }
    newId = container->identity.objectId;
    return true;
}

// What the creature data of "OA" names: a creature resource (form A) or a
// creature of the sender's to copy (form B), the area and the point.
struct AnnouncedCreature {
    // Decides which fields count: sourcePeer and sourceId when set, resourceName when not. The
    // area, point and allegiance belong to both forms.
    bool copy = false;
    std::string resourceName;
    std::int32_t sourcePeer = 0;
    std::int32_t sourceId = 0;
    std::string areaName;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t allegiance = 0;
};

// The first byte is either the length of a resource name or the copy marker. Valid lengths run
// from 1 to 8, so 255 cannot be mistaken for one; 0 and 9 to 254 are refused. out may be partly
// filled when the result is false.
bool ReadAnnouncedCreature(std::span<const std::uint8_t> data, AnnouncedCreature& out) {
    ByteReader reader(data);
    std::uint8_t nameLength = 0;
    reader.ReadU8(nameLength);
    out.copy = nameLength == CopyFormMarker;
    if (out.copy) {
        std::uint32_t sourcePeer = 0;
        reader.ReadU32(sourcePeer);
        reader.ReadS32(out.sourceId);
        out.sourcePeer = static_cast<std::int32_t>(sourcePeer);
    } else {
        const std::span<const std::uint8_t> name = reader.ReadSpan(nameLength);
        out.resourceName.assign(name.begin(), name.end());
        if (nameLength == 0 || nameLength > ResourceNameMax) {
            return false;
        }
    }
    std::uint8_t areaLength = 0;
    reader.ReadU8(areaLength);
    const std::span<const std::uint8_t> area = reader.ReadSpan(areaLength);
    out.areaName.assign(area.begin(), area.end());
    reader.ReadS32(out.x);
    reader.ReadS32(out.y);
    reader.ReadU8(out.allegiance);
    // One test covers all the reads of both forms. Bytes left over after the allegiance make the
    // data malformed too.
    return !reader.Failed() && reader.AtEnd() && areaLength <= ResourceNameMax;
}

// Form A: the creature of the resource, or of the fallback resource when the
// sender named one this peer does not have.
Creature* BuildNamedCreature(const std::string& sentName) {
    std::string name = sentName;
    ResourceManager* manager = GetActiveResourceManager();
    // The order of the tests matters: the name is checked before it reaches the index, and the
    // manager is tested before it is used. A name that fails any of them is replaced, not refused,
    // so the announced creature still appears here.
    if (!IsSafeResourceName(name) || manager == nullptr ||
        manager->GetIndex().Exists(ResourceName(name), ResourceType::Cre, 1) == 0) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectAdded",
                      "an announced creature names no creature resource here; the fallback stands in");
        name = FallbackCreatureName;
    }
    CreatureFileRef creatureFile;
    creatureFile.SetResource(ResourceName(name));
    const std::uint8_t* bytes = creatureFile.Data();
    // Construction reads straight from the file's bytes, so the file is released only after it.
    // When even the fallback cannot be read the result is null, and BuildCreature reports it.
    Creature* creature = bytes != nullptr ? Creature::ConstructFromData(bytes, creatureFile.Size()) : nullptr;
    creatureFile.Release();
    if (creature != nullptr) {
        // This is the name actually loaded. When the fallback stood in, the creature carries the
        // fallback's name and not the one that was sent.
        creature->SetResourceName(ResourceName(name));
    }
    return creature;
}

// Form B: a copy of the creature the pair names, with the copies' script name.
Creature* BuildCreatureCopy(std::int32_t sourcePeer, std::int32_t sourceId) {
    ObjectTable* table = Table();
    std::int32_t localId = NoObjectId;
    // The pair is the sender's way of naming the source. The reference map turns it into this
    // peer's id, and it is the local creature that gets copied; a source unknown here gives null.
    if (table == nullptr || theApp->world->remoteReferences.Lookup(sourcePeer, sourceId, localId) != 1) {
        return nullptr;
    }
    for (int attempt = 0; attempt < SessionMessageHandler::ObjectAccessRetries; ++attempt) {
        AreaObject* object = nullptr;
        const ObjectTableResult result = table->GetForRead(localId, ThreadClass::Game, &object, 0);
        if (result == ObjectTableResult::Ok) {
            auto* source = dynamic_cast<Creature*>(object);
            Creature* copy = source != nullptr ? source->Clone() : nullptr;
            // Every successful GetForRead needs this release, also when the object turns out not
            // to be a creature. Cloning comes first because the source may be used only while the
            // read access is held.
            table->ReleaseRead(localId, ThreadClass::Game, -1);
            if (copy != nullptr) {
                // The whole field is cleared before the four characters go in, so nothing of a
                // longer earlier name remains behind them. The copy is then entered in the area's
                // names as COPY when it is placed.
                std::memset(copy->scriptName, 0, sizeof copy->scriptName);
                std::memcpy(copy->scriptName, CopiedCreatureScriptName,
                            std::strlen(CopiedCreatureScriptName));
            }
            return copy;
        }
        if (result != ObjectTableResult::ReadersBusy && result != ObjectTableResult::WriterBusy) {
            return nullptr;
        }
        std::this_thread::yield();
    }
    return nullptr;
}

// Places the announced creature on the free cell nearest its point, with the
// sent allegiance, among the party's friends when that says so, and under
// its script name.
void PlaceAnnouncedCreature(Creature& creature, Area& area, const AnnouncedCreature& announced) {
    // The search works in cells, so the announced point is divided down here and the cell found is
    // multiplied back up below. The creature lands on a cell's origin: were a cell 16 wide, x =
    // 100 would give cell 6 and, if that is free, x = 96.
    CellPoint freeCell{};
    area.searchMap.FindFreeSpot(&freeCell, announced.x / SearchCellWidth, announced.y / SearchCellHeight,
                                creature.terrainCosts.data(), creature.GetFootprintSize(), -1);
    // The identity is copied, changed in one field and set again as a whole, so the rest of it
    // stays as built.
    ObjectSpecifier identity = *creature.GetIdentity();
    identity.allegiance = announced.allegiance;
    // The base and the restore copies take it too, so a later restore keeps it.
    creature.SetIdentity(identity, 1, 1);
    World& world = *theApp->world;
    // Allegiances up to the bound belong to the party's side: the companion value goes to the
    // companions and the others to the allies. Anything above the bound joins neither list.
    if (announced.allegiance <= AllyAllegianceBound) {
        if (announced.allegiance == CompanionAllegiance) {
            world.AddCompanion(creature.id);
        } else {
            world.AddAlly(creature.id);
        }
    }
    const platform::Point point{freeCell.x * SearchCellWidth, freeCell.y * SearchCellHeight};
    creature.AddToArea(&area, &point, 0, creature.ChooseListKind());
    // The field may be filled to its last character without a terminator, so the length is bounded
    // by the field's size. A creature without a script name gets no entry in the area's names.
    const std::string scriptName(creature.scriptName,
                                 strnlen(creature.scriptName, sizeof creature.scriptName));
    if (!scriptName.empty()) {
        VariableEntry entry;
        entry.SetName(scriptName);
        entry.value = creature.id;
        area.GetObjectNames().Set(entry);
    }
}

// Parses, finds the area and only then builds. The early refusals therefore have nothing to clean
// up, while a refusal after the build has to remove the creature again.
bool BuildCreature(std::span<const std::uint8_t> data, std::int32_t& newId) {
    AnnouncedCreature announced;
    if (!ReadAnnouncedCreature(data, announced)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectAdded",
                      "malformed creature data is refused");
        return false;
    }
    Area* area =
        IsSafeResourceName(announced.areaName) ? theApp->world->FindArea(announced.areaName) : nullptr;
    if (area == nullptr) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectAdded",
                      "the creature's area is not loaded");
        return false;
    }
    Creature* creature = announced.copy ? BuildCreatureCopy(announced.sourcePeer, announced.sourceId)
                                        : BuildNamedCreature(announced.resourceName);
    if (creature == nullptr) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectAdded",
                      "the announced creature cannot be built");
        return false;
    }
    // A creature without an animation has no footprint to place: it goes.
    if (creature->GetAnimation() == nullptr) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectAdded",
                      "the announced creature has no animation");
        // The creature already has an id in the object table, so it is taken out through the
        // table. A plain delete would leave the table pointing at freed memory.
        RemoveLocalObject(creature->id);
        return false;
    }
    PlaceAnnouncedCreature(*creature, *area, announced);
    newId = creature->id;
    return true;
}

}  // namespace

bool SessionMessageHandler::SendObjectAdded(std::int32_t objectId, std::uint8_t typeCode,
                                            const std::uint8_t* data, std::uint32_t length) {
    // applyingObjectData is 1 while OnObjectAdded builds an object. Without this test the building
    // of a peer's object could be announced back to the session as a new one.
    if (applyingObjectData == 1 || !session::InSession()) {
        return false;
    }
    std::int32_t ownerPeer = 0;
    std::int32_t ownerId = 0;
    if (!ReadOwnerPair(objectId, ownerPeer, ownerId)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::SendObjectAdded",
                      "the object cannot be read");
        return false;
    }
    PayloadWriter writer;
    session::WriteLayout(writer, OwnerPairLayout{static_cast<std::uint32_t>(ownerPeer), ownerId});
    writer.U8(typeCode);
    // Without data the length is sent as 0, whatever the caller passed, so that it agrees with the
    // bytes that follow. The receiver acknowledges such an announcement but builds nothing from
    // it.
    writer.U32(data != nullptr ? length : 0);
    if (data != nullptr) {
        writer.Raw(data, length);
    }
    return SendToAll('O', 'A', writer.bytes, __LINE__) == 1;
}

// Turns a peer's announcement into a local object and ties the peer's owner pair to the new local
// id. Later packets name the object by that pair, and the other handlers find it through the same
// map.
std::uint8_t SessionMessageHandler::OnObjectAdded(std::int32_t sender, Packet packet) {
    if (!session::InSession() || sender == session::LocalHandle() || theApp->world == nullptr) {
        return 0;
    }
    ByteReader reader(PayloadOf(packet));
    OwnerPairLayout owner;
    std::uint8_t kind = 0;
    std::uint32_t dataLength = 0;
    // The chain stops at the first read that fails, and its value is not needed because
    // reader.Failed() below gives the verdict.
    session::ReadLayout(reader, owner) && reader.ReadU8(kind) && reader.ReadU32(dataLength);
    const std::uint32_t ownerPeer = owner.ownerPeer;
    const std::int32_t ownerId = owner.ownerId;
    if (packet.size() < PacketHeaderLength || reader.Failed() || dataLength != reader.Remaining()) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectAdded",
                      "an announcement of another length is refused");
        return 0;
    }
    // Only the owner announces its objects.
    if (static_cast<std::int32_t>(ownerPeer) != sender) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectAdded",
                      "an announcement for another owner is refused");
        return 0;
    }
    RemoteReferenceMap& references = theApp->world->remoteReferences;
    std::int32_t known = 0;
    // A pair that is already known means the object is here, so a repeated announcement does not
    // build a second one.
    if (references.Lookup(static_cast<std::int32_t>(ownerPeer), ownerId, known) == 1) {
        return 0;
    }
    if (dataLength == 0) {
        return 1;
    }
    const std::span<const std::uint8_t> data = reader.ReadSpan(dataLength);
    // Raised for the whole build and lowered again on the one path that leads out of it. A return
    // added in between would leave it at 1, and SendObjectAdded would then refuse every later
    // announcement from this peer.
    applyingObjectData = 1;
    std::int32_t newId = NoObjectId;
    bool built = false;
    if (kind == ObjectTypeCode::Container) {
        built = BuildContainer(data, newId);
    } else if (kind == ObjectTypeCode::Creature) {
        built = BuildCreature(data, newId);
    } else {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectAdded",
                      "an object of an unknown kind");
    }
    if (built) {
        // The pair is mapped only when an object exists for it, so a failed build leaves no entry
        // that points nowhere. The host also registers the object under its own handle, with the
        // local id on both sides.
        references.Add(static_cast<std::int32_t>(ownerPeer), ownerId, newId, 1);
        if (session::IsHost()) {
            references.Register(session::LocalHandle(), newId, newId);
        }
    }
    applyingObjectData = 0;
    return built ? 1 : 0;
}

// Starts a hand-over but changes no owner when the player is a remote one. The offer goes out as
// "Os", the client's OnGiveObject answers through TakeObjectOwnership with "Oc", and only
// OnObjectOwnerChanged reassigns the object. When the player is the host itself, the object is
// taken over directly.
std::uint8_t SessionMessageHandler::SendGiveObject(std::int32_t playerHandle, std::int32_t objectId) {
    if (!session::IsHost()) {
        return 0;
    }
    std::int32_t ownerPeer = 0;
    std::int32_t ownerId = 0;
    if (!ReadOwnerPair(objectId, ownerPeer, ownerId)) {
        return 0;
    }
    if (playerHandle == session::LocalHandle()) {
        return TakeObjectOwnership(objectId);
    }
    if (ownerPeer == playerHandle) {
        return 0;
    }
    const std::string name = session::NameOfHandle(playerHandle);
    if (name.empty()) {
        return 0;
    }
    const OwnerPairLayout offered{static_cast<std::uint32_t>(ownerPeer), ownerId};
    if (SendToPeer(name, 'O', 's', PayloadOfLayout(offered), __LINE__) == 0) {
        return 0;
    }
    // The offer is recorded after the send has worked, so an offer that never left cannot be
    // claimed. It is kept once however often it is repeated, since OnObjectOwnerChanged erases a
    // single entry.
    const std::pair<std::int32_t, std::int32_t> offer{objectId, playerHandle};
    if (std::find(offeredObjects_.begin(), offeredObjects_.end(), offer) == offeredObjects_.end()) {
        offeredObjects_.push_back(offer);
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnGiveObject(std::int32_t sender, Packet packet) {
    OwnerPairLayout offered;
    if (!session::IsClient() || !session::IsFromHost(sender) ||
        !ReadFixedPayload(packet, __LINE__, "SessionMessageHandler::OnGiveObject", offered)) {
        return 0;
    }
    // Object ids are local to each peer, so the offered pair has to be turned into this client's
    // id first. An object unknown here cannot be taken, and the host's offer stays unanswered.
    std::int32_t localId = 0;
    if (theApp->world->remoteReferences.Lookup(static_cast<std::int32_t>(offered.ownerPeer), offered.ownerId,
                                               localId) == 0) {
        return 0;
    }
    return TakeObjectOwnership(localId);
}

// Gives 0 when this peer already owns the object, so a repeated request does nothing.
std::uint8_t SessionMessageHandler::TakeObjectOwnership(std::int32_t objectId) {
    if (!session::InSession()) {
        return 0;
    }
    std::int32_t ownerPeer = 0;
    std::int32_t ownerId = 0;
    if (!ReadOwnerPair(objectId, ownerPeer, ownerId)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::TakeObjectOwnership",
                      "the object cannot be read");
        return 0;
    }
    const std::int32_t self = session::LocalHandle();
    if (ownerPeer == self) {
        return 0;
    }
    // The host decides on ownership and reassigns at once. A client changes nothing in its own
    // map: it sends a claim.
    if (session::IsHost()) {
        theApp->world->remoteReferences.Reassign(ownerPeer, ownerId, self, objectId, 0);
        return 1;
    }
    // The claim names the object by its present owner pair and adds the claimant with its own id
    // for it. If the object of pair (7, 120) is known as 45 on peer 9, the claim reads (7, 120),
    // 9, 45, and the host passes owner 9 and id 45 to the reassignment.
    const session::OwnerChangeLayout change{
        {static_cast<std::uint32_t>(ownerPeer), ownerId}, static_cast<std::uint32_t>(self), objectId};
    return SendToHost('O', 'c', PayloadOfLayout(change), __LINE__);
}

std::uint8_t SessionMessageHandler::OnObjectOwnerChanged(std::int32_t sender, Packet packet) {
    session::OwnerChangeLayout change;
    if (!session::IsHost() ||
        !ReadFixedPayload(packet, __LINE__, "SessionMessageHandler::OnObjectOwnerChanged", change)) {
        return 0;
    }
    const std::uint32_t ownerPeer = change.object.ownerPeer;
    const std::int32_t ownerId = change.object.ownerId;
    const std::uint32_t newOwner = change.newOwner;
    // A peer takes only what the host offered it with "Os": the new owner
    // is the sender, and the offer of that object to the sender stands.
    std::int32_t localId = 0;
    std::int32_t currentPeer = 0;
    std::int32_t currentId = 0;
    const bool known =
        theApp->world->remoteReferences.Lookup(static_cast<std::int32_t>(ownerPeer), ownerId, localId) == 1;
    // The offer was stored with the host's local id, so the claim's pair is translated before the
    // search. Whether the pair was known at all is tested separately below, as the search result
    // means nothing otherwise.
    const auto offer =
        std::find(offeredObjects_.begin(), offeredObjects_.end(), std::make_pair(localId, sender));
    // Apart from the offer, the object's present owner must still be the one the claim names. A
    // claim that was overtaken by another change of owner is refused that way, and its offer stays
    // in the list.
    if (static_cast<std::int32_t>(newOwner) != sender || !known || offer == offeredObjects_.end() ||
        !ReadOwnerPair(localId, currentPeer, currentId) ||
        currentPeer != static_cast<std::int32_t>(ownerPeer)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectOwnerChanged",
                      "an ownership claim the host did not offer is refused");
        return 0;
    }
    // An offer is good for one takeover: it is erased before the reassignment, so repeating the
    // same claim finds nothing.
    offeredObjects_.erase(offer);
    theApp->world->remoteReferences.Reassign(static_cast<std::int32_t>(ownerPeer), ownerId,
                                             static_cast<std::int32_t>(newOwner), change.newId, 0);
    return 1;
}

// Sends the queued changes of owner as "OC" and then the queued deletions as "OD". Each packet is
// handled on its own, so a failure of the first does not hold back the second.
void SessionMessageHandler::SendOwnershipChanges() {
    if (!session::IsHost() || theApp->world == nullptr) {
        return;
    }
    // What a failed send did not deliver goes back into the queues and
    // travels with the next packet.
    RemoteReferenceMap& references = theApp->world->remoteReferences;
    SessionTransport* transport = session::Transport();
    std::vector<std::uint8_t> payload;
    OwnershipChangesPayload changes;
    // The send is tried only when there is something marshalled, and the requeue happens only when
    // that send failed. Marshalling fills changes with what it took from the queue, which is what
    // makes putting it back possible.
    if (references.MarshalChanges(payload, &changes) == 1 &&
        !transport->Send({}, SendFlagCommon | SendFlagToAll, 'O', 'C', payload)) {
        references.RequeueChanges(std::move(changes));
        ReportWarning(__LINE__, __FILE__, "SendOwnershipChanges",
                      "the ownership changes were not sent; they wait for the next send");
    }
    std::vector<ObjectDeletion> deletions;
    // Deletions follow the changes because they name objects by owner pair. A client that has not
    // yet applied a change of owner would look up the new pair in vain and skip the deletion.
    if (references.MarshalDeletions(payload, &deletions) == 1 &&
        !transport->Send({}, SendFlagCommon | SendFlagToAll, 'O', 'D', payload)) {
        references.RequeueDeletions(std::move(deletions));
        ReportWarning(__LINE__, __FILE__, "SendOwnershipChanges",
                      "the deletions were not sent; they wait for the next send");
    }
}

std::uint8_t SessionMessageHandler::OnOwnershipChanges(std::int32_t sender, Packet packet) {
    if (!session::IsClient() || !session::IsFromHost(sender) || theApp->world == nullptr) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnOwnershipChanges",
                      "ownership changes not sent by the host are ignored");
        return 0;
    }
    // ApplyChanges gets the whole packet with its header, unlike the handlers that parse the
    // result of PayloadOf, and does its own checking of the layout.
    if (theApp->world->remoteReferences.ApplyChanges(packet) == 0) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnOwnershipChanges",
                      "a malformed ownership-changes packet is refused");
        return 0;
    }
    return 1;
}

// Reports the removal of an object by its owner: a client tells the host with "Od", and the host
// queues the deletion for its clients. It stays silent while a removal ordered by a packet is
// being applied and while the world unloads, since those removals are not news to the session.
bool SessionMessageHandler::SendObjectRemoved(std::int32_t /*objectId*/, std::int32_t ownerPeer,
                                              std::int32_t ownerId) {
    if (applyingRemoval == 1 || !session::InSession() || theApp->world == nullptr ||
        theApp->world->unloading != 0 || session::HostName().empty()) {
        return false;
    }
    // The host also speaks for objects whose owner has no player slot, for example a peer that is
    // gone, because nobody else would report them.
    const bool ownedHere =
        ownerPeer == session::LocalHandle() || (session::IsHost() && session::SlotOf(ownerPeer) < 0);
    if (!ownedHere) {
        return false;
    }
    if (session::IsHost()) {
        // The caller takes the host's copy out already: the clients hear of
        // it with the next deletions.
        theApp->world->remoteReferences.QueueDeletion(ownerPeer, ownerId);
        return true;
    }
    const OwnerPairLayout removed{static_cast<std::uint32_t>(ownerPeer), ownerId};
    return SendToHost('O', 'd', PayloadOfLayout(removed), __LINE__) == 1;
}

std::uint8_t SessionMessageHandler::OnObjectRemoved(std::int32_t sender, Packet packet) {
    OwnerPairLayout removed;
    if (!session::IsHost() ||
        !ReadFixedPayload(packet, __LINE__, "SessionMessageHandler::OnObjectRemoved", removed)) {
        return 0;
    }
    std::int32_t localId = 0;
    std::int32_t currentPeer = 0;
    std::int32_t currentId = 0;
    // The pair is translated to the local id, and the owner is then read afresh from that id. The
    // sender is compared with this current owner and not with the one the packet names.
    if (theApp->world->remoteReferences.Lookup(static_cast<std::int32_t>(removed.ownerPeer), removed.ownerId,
                                               localId) == 0 ||
        !ReadOwnerPair(localId, currentPeer, currentId)) {
        return 0;
    }
    // A report from a peer that is not the owner is dropped quietly: nothing is deleted, and the
    // packet still counts as handled.
    if (currentPeer == sender) {
        DeleteObjectEverywhere(localId);
    }
    return 1;
}

// Host only. Queues the deletion for the clients and removes the host's copy when another peer
// owns the object. The owner pair has to be read first, as it can no longer be read once the
// object is gone.
std::uint8_t SessionMessageHandler::DeleteObjectEverywhere(std::int32_t objectId) {
    if (!session::IsHost() || theApp->world == nullptr || theApp->world->unloading != 0) {
        return 0;
    }
    std::int32_t ownerPeer = 0;
    std::int32_t ownerId = 0;
    if (!ReadOwnerPair(objectId, ownerPeer, ownerId)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::DeleteObjectEverywhere",
                      "the object cannot be read");
        return 0;
    }
    theApp->world->remoteReferences.QueueDeletion(ownerPeer, ownerId);
    // For an object the host owns itself only the deletion is queued; its local copy is left to
    // the caller.
    if (ownerPeer != session::LocalHandle()) {
        // While the flag is 1 SendObjectRemoved does nothing, so removing the host's copy cannot
        // queue the same deletion a second time.
        applyingRemoval = 1;
        const bool removed = RemoveLocalObject(objectId);
        applyingRemoval = 0;
        // The local copy stayed busy or was missing. The deletion queued above remains queued, so
        // the clients are told in spite of the 0.
        if (!removed) {
            return 0;
        }
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnObjectDeleted(std::int32_t sender, Packet packet) {
    if (!session::IsClient() || !session::IsFromHost(sender) || theApp->world == nullptr) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectDeleted",
                      "deletions not sent by the host are ignored");
        return 0;
    }
    ByteReader reader(PayloadOf(packet));
    std::uint16_t count = 0;
    reader.ReadU16(count);
    // The length must be exactly the stated number of pairs. That check covers every read in the
    // loop below, which is why their results are not tested again.
    if (packet.size() < PacketHeaderLength || reader.Failed() ||
        reader.Remaining() != sizeof(OwnerPairLayout) * count) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnObjectDeleted",
                      "a malformed deletions packet is refused");
        return 0;
    }
    for (std::uint16_t index = 0; index < count; ++index) {
        OwnerPairLayout deleted;
        session::ReadLayout(reader, deleted);
        std::int32_t localId = 0;
        if (theApp->world->remoteReferences.Lookup(static_cast<std::int32_t>(deleted.ownerPeer),
                                                   deleted.ownerId, localId) == 0) {
            // An object that never came into being here, or is already gone, is passed over so
            // that the rest of the list still takes effect.
            continue;
        }
        // Keeps this client from reporting the removal to the host as its own, which it would
        // otherwise do for an object it owns.
        applyingRemoval = 1;
        RemoveLocalObject(localId);
        applyingRemoval = 0;
    }
    return 1;
}

std::uint8_t SessionMessageHandler::SendRemoveAllObjects() {
    if (!session::IsHost()) {
        return 0;
    }
    // Sent without a payload, and OnRemoveAllObjects insists on that. The host's own objects are
    // not touched by this call.
    SendToAll('O', 'P', {}, __LINE__);
    return 1;
}

std::uint8_t SessionMessageHandler::OnRemoveAllObjects(std::int32_t sender, Packet packet) {
    if (!session::IsClient() || !session::IsFromHost(sender) || theApp->world == nullptr ||
        !HasPayloadLength(packet, 0, __LINE__, "SessionMessageHandler::OnRemoveAllObjects")) {
        return 0;
    }
    theApp->world->objectTable.RemoveAll();
    return 1;
}

int SessionMessageHandler::OnPeerLeft() {
    // Taken out under the lock and handed over without it: the hand-over
    // queues changes, and the network side that records departures may wait
    // for this lock.
    std::array<std::int32_t, 6> departed{};
    {
        // Held only for this block. The list is copied and cleared together with the pending mark,
        // so a departure recorded after the block sets the mark again and is handled by the next
        // call.
        platform::ScopedLock hold(departedLock, platform::WaitForever);
        if (departedPending == 0) {
            return 1;
        }
        departed = departedPlayers;
        departedPlayers.fill(0);
        departedPending = 0;
    }
    if (theApp != nullptr && theApp->world != nullptr) {
        for (const std::int32_t peer : departed) {
            // Zero marks an unused place in the list. Without a world there are no objects to hand
            // over, and the departures taken out above need nothing more.
            if (peer != 0) {
                theApp->world->remoteReferences.GiveObjectsToHost(peer);
            }
        }
    }
    return 1;
}

// ---- Version check.

namespace {

constexpr std::uint8_t VersionFixedByte = 0x56;
// Read from the session section of the settings with 0 as the default, so a client takes over the
// host's game mode only when the setting asks for it.
constexpr std::string_view AdoptHostModeKey = "adoptHostGameMode";

// Reduces the option to 0 or 1, so that both sides of the version check compare the same two
// values. Without a world the flag is 0.
std::uint8_t OwnGameModeFlag() {
    return theApp != nullptr && theApp->world != nullptr && theApp->world->sharedGameOption != 0 ? 1 : 0;
}

}  // namespace

std::string SessionMessageHandler::BuildVersionText() {
    int major = 0;
    int minor = 0;
    // Keeps just the first two numbers, so 2.6.1 and 2.6.3 both give 2.6 and count as equal. Both
    // have to be read: a bare "2" would set major alone, so the pair is put back to 0.0.
    if (std::sscanf(GetVersionText(), "%d.%d", &major, &minor) != 2) {
        major = 0;
        minor = 0;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s %d.%d", "Wayfarer", major, minor);
    return text;
}

// Sent by the host to another peer, never to itself. The fields follow the order in which
// OnVersionCheck reads them, so a field added here has to be read there at the same place, or the
// length test refuses the packet.
bool SessionMessageHandler::SendVersionCheck(const std::string& peerName) {
    if (!session::IsHost() || peerName.empty() || peerName == session::NameOfHandle(session::LocalHandle())) {
        return false;
    }
    PayloadWriter writer;
    writer.U8(VersionFixedByte);
    writer.CountedText(BuildVersionText());
    writer.U8(0);
    writer.U32(tickRate.load());
    writer.U8(OwnGameModeFlag());
    return SendToPeer(peerName, 'V', 's', writer.bytes, __LINE__, SendFlagJoining) == 1;
}

std::uint8_t SessionMessageHandler::OnVersionCheck(std::int32_t sender, Packet packet) {
    if (!session::IsClient() || !session::IsFromHost(sender)) {
        return 0;
    }
    // Records why the check failed, with the host's value and this peer's, and gives 0 so that
    // callers can return its result directly. The checks stop at the first difference: if both the
    // text and the tick rate differ, only the text is recorded.
    auto fail = [this](std::uint8_t reason, std::string hostValue, std::string ownValue) -> std::uint8_t {
        versionMismatch = 1;
        versionReason = reason;
        versionHostValue = std::move(hostValue);
        versionOwnValue = std::move(ownValue);
        session::Transport()->SetFlag(1);
        return 0;
    };
    ByteReader reader(PayloadOf(packet));
    std::uint8_t fixedByte = 0;
    std::uint8_t textLength = 0;
    std::string hostText;
    std::uint8_t reserved = 0;
    std::uint32_t hostRate = 0;
    std::uint8_t hostMode = 0;
    reader.ReadU8(fixedByte);
    reader.ReadU8(textLength);
    reader.ReadFixedText(textLength, hostText);
    reader.ReadU8(reserved);
    reader.ReadU32(hostRate);
    reader.ReadU8(hostMode);
    const std::string ownText = BuildVersionText();
    if (packet.size() < PacketHeaderLength || reader.Failed() || !reader.AtEnd()) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnVersionCheck",
                      "a version check of another length");
        // A packet of the wrong length counts as a difference in version text, since its other
        // fields cannot be relied on. hostText may be empty here.
        return fail(VersionMismatch::VersionText, hostText, ownText);
    }
    if (hostText != ownText) {
        return fail(VersionMismatch::VersionText, hostText, ownText);
    }
    // SendVersionCheck writes 0 in this place, and a host that sends anything else is treated as
    // incompatible.
    if (reserved != 0) {
        return fail(VersionMismatch::ReservedByte, std::to_string(reserved), "0");
    }
    const std::uint32_t ownRate = tickRate.load();
    // The rates must be equal; there is no tolerance. A host at 60 and a client at 30 end here
    // with those two values recorded.
    if (hostRate != ownRate) {
        return fail(VersionMismatch::TickRate, std::to_string(hostRate), std::to_string(ownRate));
    }
    const std::uint8_t ownMode = OwnGameModeFlag();
    // The one difference that can be settled instead of refused. It is tested last, so the world's
    // option is changed only when everything else has matched. Adopting also needs a world to
    // store the option in.
    if (hostMode != ownMode) {
        const bool adopt = theApp->GetSettingsFile().ReadInt(app::SessionSection, AdoptHostModeKey, 0) != 0;
        if (adopt && theApp->world != nullptr) {
            theApp->world->sharedGameOption = hostMode != 0 ? 1 : 0;
        } else {
            // Both sides choose from the same pair of texts, 4398 for a set flag and 4399 for a
            // clear one. As the flags differ by this point, the two recorded values normally show
            // one of each.
            return fail(VersionMismatch::GameMode, theApp->GetText(hostMode != 0 ? 4398 : 4399),
                        theApp->GetText(ownMode != 0 ? 4398 : 4399));
        }
    }
    return 1;
}

}  // namespace wf
