// The party characters between peers: a character update ("PU" asks, "Pu"
// answers or broadcasts) rebuilds a character that exists here in place
// under its object id, except a client's own, which only its owner changes;
// a character ("PD" asks, "Pd" answers) fills a party slot that is empty
// here.
//
// Only the slot's controller and the host speak for a slot: a "Pu" or "Pd"
// from anybody else is refused. Every packet is read whole before anything
// changes; its counts are held against the bytes that are really there.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "core/application.h"
#include "core/character_entry.h"
#include "core/object_access.h"
#include "core/object_table.h"
#include "core/screen.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/session_transport.h"
#include "party/world_party_support.h"
#include "platform/thread_services.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_objects.h"
#include "session/session_packet_reader.h"
#include "session/session_settings.h"

namespace wf {

namespace {

constexpr std::size_t RequestLength = 2;
constexpr std::size_t NoCharacterLength = 3;
constexpr std::size_t VariableSize = sizeof(VariableEntry);
constexpr std::size_t RecordSize = sizeof(CharacterEntryRecord);
// Where the record's creature data starts in a "Pu" without variables and
// status codes, and in a "Pd".
constexpr std::size_t UpdateDataBase = 3 + CreatureScalarBlockSize + 2 + 2 + 2 + RecordSize;
constexpr std::size_t CharacterDataBase = 3 + RecordSize;
constexpr std::uint8_t RecordMarker = 42;
constexpr std::int32_t ReceivedDescriptionBase = 62016;
constexpr std::uint32_t ReaskMs = 8000;
constexpr int HostDropTimeouts = 4;
constexpr std::int32_t CollectingTextId = 19714;
constexpr std::int32_t BroadcastingTextId = 19715;
constexpr std::uint32_t ProgressUnitsPerSlot = 1;
constexpr std::int16_t FixedScriptLevel = 0;
constexpr std::int32_t PartySlotCount = 6;

bool IsPartySlot(std::int32_t slot) {
    return slot >= 0 && slot < PartySlotCount;
}

// The slot's character id, the none id for a slot outside 0..5.
std::int32_t CharacterOf(std::int32_t partySlot) {
    World* world = session::TheWorld();
    return world != nullptr && IsPartySlot(partySlot)
               ? world->GetCharacterInSlot(static_cast<std::int16_t>(partySlot))
               : NoObjectId;
}

// The player slot that controls the party slot (-1 none).
std::int32_t ControllerSlotOf(std::int32_t partySlot) {
    World* world = session::TheWorld();
    if (world == nullptr || !IsPartySlot(partySlot)) {
        return -1;
    }
    return world->sessionSettings.GetSlotController(partySlot);
}

// Only the slot's controller and the host speak for a slot.
bool MaySpeakForSlot(std::int32_t sender, std::int32_t partySlot) {
    World* world = session::TheWorld();
    if (world == nullptr || sender == 0 || !IsPartySlot(partySlot)) {
        return false;
    }
    // The controller as recorded (the getter would make the host the
    // controller of a slot that has none).
    return sender == session::HostHandle() ||
           world->sessionSettings.slotControllers[static_cast<std::size_t>(partySlot)] ==
               static_cast<std::uint32_t>(sender);
}

std::string NameOfSlot(std::int32_t playerSlot) {
    std::string name;
    SessionTransport* transport = session::Transport();
    if (transport == nullptr || playerSlot < 0 || !transport->GetSlotName(playerSlot, name)) {
        name.clear();
    }
    return name;
}

std::int32_t OwnSlot() {
    return session::SlotOf(session::LocalHandle());
}

// The end of a packet's reading: fields that could not be read and bytes
// left over are both refused (one warning).
bool ReadAll(const ByteReader& reader, bool read, const char* receiver) {
    if (!read) {
        ReportWarning(__LINE__, __FILE__, receiver, "a packet of another length than its fields is refused");
        return false;
    }
    return session::ReadWhole(reader, __LINE__, receiver);
}

// What a character packet carries, read whole before anything changes.
struct CharacterPayload {
    std::int16_t partySlot = -1;
    std::uint8_t hasCharacter = 0;
    std::span<const std::uint8_t> stats;
    std::vector<VariableEntry> variables;
    std::int16_t animationId = 0;
    std::vector<std::uint32_t> statusCodes;
    CharacterEntryRecord record{};
    std::span<const std::uint8_t> data;
    std::string text;
};

bool ReadVariables(ByteReader& reader, std::vector<VariableEntry>& out) {
    std::uint16_t count = 0;
    if (!reader.ReadU16(count) || std::size_t{count} * VariableSize > reader.Remaining()) {
        return false;
    }
    out.resize(count);
    for (VariableEntry& entry : out) {
        if (!reader.ReadBytes(&entry, VariableSize)) {
            return false;
        }
    }
    return true;
}

// The record and the creature data behind it; the record's data offset must
// name the bytes that follow it (`dataBase` bytes from the payload start).
bool ReadRecordAndData(ByteReader& reader, std::size_t dataBase, CharacterPayload& out) {
    if (!reader.ReadRecord(out.record)) {
        return false;
    }
    const auto marker = static_cast<std::uint8_t>(out.record.creatureFileName[0]);
    if ((marker != 0 && marker != RecordMarker) || out.record.dataOffset != dataBase ||
        out.record.dataLength == 0 || out.record.dataLength > reader.Remaining()) {
        return false;
    }
    out.data = reader.ReadSpan(out.record.dataLength);
    return !reader.Failed();
}

// The slot and the has-character byte; with a character, the rest.
bool ReadUpdate(SessionMessageHandler::Packet packet, CharacterPayload& out, const char* receiver) {
    ByteReader reader(session::PayloadOf(packet));
    bool read = packet.size() >= PacketHeaderLength && reader.ReadS16(out.partySlot) &&
                reader.ReadU8(out.hasCharacter) && out.hasCharacter <= 1;
    if (read && out.hasCharacter == 1) {
        std::int16_t statusCount = 0;
        out.stats = reader.ReadSpan(CreatureScalarBlockSize);
        read = !reader.Failed() && ReadVariables(reader, out.variables) && reader.ReadS16(out.animationId) &&
               reader.ReadS16(statusCount) && statusCount >= 0 &&
               std::size_t(statusCount) * 4 <= reader.Remaining();
        if (read) {
            out.statusCodes.resize(static_cast<std::size_t>(statusCount));
            for (std::uint32_t& code : out.statusCodes) {
                read = read && reader.ReadU32(code);
            }
        }
        const std::size_t dataBase =
            UpdateDataBase + out.variables.size() * VariableSize + out.statusCodes.size() * 4;
        read = read && ReadRecordAndData(reader, dataBase, out) &&
               session::ReadLongText(reader, out.text, SessionMessageHandler::MaxDescriptionBytes);
    }
    return ReadAll(reader, read, receiver);
}

bool ReadCharacter(SessionMessageHandler::Packet packet, CharacterPayload& out, const char* receiver) {
    ByteReader reader(session::PayloadOf(packet));
    bool read = packet.size() >= PacketHeaderLength && reader.ReadS16(out.partySlot) &&
                reader.ReadU8(out.hasCharacter) && out.hasCharacter <= 1;
    if (read && out.hasCharacter == 1) {
        read = ReadRecordAndData(reader, CharacterDataBase, out) && ReadVariables(reader, out.variables) &&
               session::ReadLongText(reader, out.text, SessionMessageHandler::MaxDescriptionBytes);
    }
    return ReadAll(reader, read, receiver);
}

// A 2-byte request's party slot and whether that slot holds a character;
// another length is refused whole.
bool ReadRequest(SessionMessageHandler::Packet packet, std::int16_t& partySlot, std::uint8_t& hasCharacter,
                 const char* receiver) {
    if (!session::InSession() || !session::HasPayloadLength(packet, RequestLength, __LINE__, receiver)) {
        return false;
    }
    ByteReader reader(session::PayloadOf(packet));
    if (!reader.ReadS16(partySlot)) {
        return false;
    }
    hasCharacter = CharacterOf(partySlot) != NoObjectId ? 1 : 0;
    return true;
}

std::vector<std::uint8_t> RequestPayload(std::int16_t partySlot) {
    session::PayloadWriter writer;
    writer.U16(static_cast<std::uint16_t>(partySlot));
    return writer.bytes;
}

// What a character sends of itself, collected under one read access.
struct CollectedCharacter {
    std::vector<std::uint8_t> stats;
    std::vector<VariableEntry> variables;
    std::int16_t animationId = 0;
    std::vector<std::uint32_t> statusCodes;
    CharacterEntry entry;
    std::string text;
};

bool CollectCharacter(std::int32_t partySlot, CollectedCharacter& out) {
    const std::int32_t id = CharacterOf(partySlot);
    if (id == NoObjectId) {
        return false;
    }
    ObjectReadAccess access(id);
    auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
    if (creature == nullptr || creature->GetAnimation() == nullptr) {
        return false;
    }
    out.stats = creature->currentStats.CopyScalarBlock();
    out.animationId = static_cast<std::int16_t>(creature->GetAnimation()->GetAnimationId());
    creature->GetLocalVariables().Collect(out.variables);
    out.statusCodes = creature->valueList;
    creature->Marshal(out.entry, 1);
    if (creature->biographyTextId >= 0 && theApp != nullptr) {
        static_cast<void>(theApp->stringTable.GetUserTexts().Lookup(creature->biographyTextId, out.text));
    }
    if (out.entry.creatureData.empty() || out.stats.size() != CreatureScalarBlockSize ||
        out.variables.size() > 0xFFFF || out.statusCodes.size() > 0x7FFF ||
        out.text.size() > SessionMessageHandler::MaxDescriptionBytes) {
        ReportWarning(__LINE__, __FILE__, "Creature::Marshal", "the character cannot be sent");
        return false;
    }
    return true;
}

void WriteRecordAndData(session::PayloadWriter& writer, CharacterEntry& entry, std::size_t dataBase) {
    entry.record.dataOffset = static_cast<std::uint32_t>(dataBase);
    entry.record.dataLength = static_cast<std::uint32_t>(entry.creatureData.size());
    writer.Raw(&entry.record, RecordSize);
    writer.Raw(entry.creatureData.data(), entry.creatureData.size());
}

void WriteVariables(session::PayloadWriter& writer, const std::vector<VariableEntry>& variables) {
    writer.U16(static_cast<std::uint16_t>(variables.size()));
    for (const VariableEntry& entry : variables) {
        writer.Raw(&entry, VariableSize);
    }
}

// Stores the text under the reference, or under a new id of the local store
// when there is none; the reference that holds it.
std::int32_t StoreDescription(std::int32_t textRef, const std::string& text) {
    if (text.empty() || theApp == nullptr) {
        return textRef;
    }
    UserTextStore& texts = theApp->stringTable.GetUserTexts();
    if (textRef < 0) {
        return texts.Add(text);
    }
    static_cast<void>(texts.Remove(textRef));
    static_cast<void>(texts.Store(textRef, text));
    return textRef;
}

void StoreVariables(Creature& creature, std::vector<VariableEntry>& variables) {
    for (VariableEntry& entry : variables) {
        static_cast<void>(creature.GetLocalVariables().Set(entry));
    }
}

// Takes a registered creature out of the table (announcing nothing) and
// deletes it.
void DiscardBuiltCreature(SessionMessageHandler& handler, Creature* creature) {
    World* world = session::TheWorld();
    if (creature == nullptr || world == nullptr) {
        return;
    }
    // An area must not keep pointing at it.
    if (creature->IsPlaced() == 1) {
        creature->RemoveFromArea();
    }
    if (creature->id != NoObjectId) {
        handler.applyingRemoval = 1;
        AreaObject* removed = nullptr;
        static_cast<void>(world->objectTable.Remove(creature->id, ThreadClass::Game, &removed, -1));
        handler.applyingRemoval = 0;
    }
    delete creature;
}

// A creature built from received data, registered without an owner and
// announced to nobody; null (reported) when the data is not a creature.
Creature* BuildReceivedCreature(SessionMessageHandler& handler, std::span<const std::uint8_t> data) {
    handler.applyingObjectData = 1;
    auto* creature = new Creature(data.data(), data.size(), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, -1, -1, 0);
    handler.applyingObjectData = 0;
    if (!creature->IsValid() || creature->id == NoObjectId) {
        ReportWarning(__LINE__, __FILE__, "Creature::Creature", "the received creature cannot be built");
        delete creature;
        return nullptr;
    }
    return creature;
}

// What the rebuild keeps of the character it replaces.
struct KeptPlacement {
    bool opened = false;
    bool selected = false;
    std::uint32_t ownerPeer = 0;
    std::int32_t ownerId = 0;
    ResourceName resourceName;
    Area* area = nullptr;
    platform::Point position{-1, -1};
    std::int16_t sequence = 0;
    std::int16_t facing = 0;
    std::int32_t textRef = -1;
    std::unique_ptr<Script> script;
};

// Opens the old character, remembers what the rebuild keeps and takes it
// out of its area.
KeptPlacement TakeOldCharacter(std::int32_t oldId) {
    KeptPlacement kept;
    ObjectWriteAccess access(oldId);
    auto* old = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
    if (old == nullptr) {
        return kept;
    }
    kept.opened = true;
    kept.selected = old->selected;
    if (kept.selected) {
        old->Deselect();
    }
    kept.ownerPeer = old->ownerPeerId;
    kept.ownerId = old->ownerObjectId;
    kept.resourceName = old->creatureFileName;
    kept.sequence = old->currentSequence;
    kept.facing = old->facing;
    kept.textRef = old->biographyTextId;
    kept.script = std::move(old->scripts[FixedScriptLevel]);
    if (old->IsPlaced() == 1) {
        kept.area = old->area;
        kept.position = old->position;
        old->RemoveFromArea();
    }
    return kept;
}

// Applies the packet to the creature that now holds the old id.
void ApplyToRebuilt(SessionMessageHandler& handler, std::int32_t id, CharacterPayload& payload,
                    KeptPlacement& kept) {
    ObjectWriteAccess access(id);
    auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
    if (creature == nullptr) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnCharacterUpdate",
                      "the rebuilt character cannot be opened");
        return;
    }
    static_cast<void>(creature->currentStats.ReadScalarBlock(payload.stats));
    StoreVariables(*creature, payload.variables);
    creature->record.animationId = static_cast<std::uint16_t>(payload.animationId);
    creature->facing = kept.facing;
    static_cast<void>(creature->RebuildAnimation());
    creature->baseIdentity.objectId = id;
    creature->restoreIdentity.objectId = id;
    if (kept.opened) {
        creature->ownerPeerId = kept.ownerPeer;
        creature->ownerObjectId = kept.ownerId;
        creature->scripts[FixedScriptLevel] = std::move(kept.script);
        if (kept.area != nullptr) {
            handler.applyingObjectData = 1;
            creature->EnterArea(kept.area, kept.position, kept.facing);
            handler.applyingObjectData = 0;
            creature->SetAnimationSequence(kept.sequence);
            creature->SetDirection(kept.facing);
            kept.area = nullptr;
        }
        if (kept.selected) {
            creature->Select();
        }
    }
    creature->valueList = payload.statusCodes;
    // The reference in the sender's data names a text of the sender's store:
    // the description goes under the replaced character's own reference.
    creature->biographyTextId = StoreDescription(kept.opened ? kept.textRef : -1, payload.text);
    access.Release();
    if (auto* screen = theApp != nullptr ? dynamic_cast<Screen*>(theApp->activeScreen.Get()) : nullptr) {
        screen->OnCharacterRebuilt(id);
    }
}

// A client's own character changes only here: a copy from another peer can
// be older than what this peer did after it last sent its character (an
// item bought meanwhile), and would undo it. The character stays as it is,
// and goes whole to the peers again, who may have taken that copy. False
// when this peer does not own the character.
bool KeepOwnCharacter(SessionMessageHandler& handler, std::int16_t partySlot, std::int32_t id) {
    if (!session::IsClient()) {
        return false;
    }
    {
        ObjectWriteAccess access(id);
        auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
        if (creature == nullptr || static_cast<std::int32_t>(creature->ownerPeerId) != session::LocalHandle()) {
            return false;
        }
        creature->stateChanged = 1;
        creature->resendAll = 1;
    }
    static_cast<void>(handler.SendCharacterUpdate(std::string(), partySlot, 1));
    return true;
}

// The host answers an update from a peer that no longer controls the slot
// (its copy crossed a hand-over on the wire) with the host's own copy, so
// that the sender, no longer the owner, takes the character everyone else
// has.
void AnswerWithHostCopy(SessionMessageHandler& handler, std::int32_t sender, std::int16_t partySlot) {
    SessionTransport* transport = session::Transport();
    if (!session::IsHost() || transport == nullptr || CharacterOf(partySlot) == NoObjectId) {
        return;
    }
    const std::string name = NameOfSlot(transport->GetPlayerSlot(sender));
    if (!name.empty()) {
        static_cast<void>(handler.SendCharacterUpdate(name, partySlot, 1));
    }
}

// A rebuild that could not be made: the old character goes back where it
// stood.
void PutOldCharacterBack(SessionMessageHandler& handler, std::int32_t oldId, KeptPlacement& kept) {
    ObjectWriteAccess access(oldId);
    auto* old = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
    if (old == nullptr || !kept.opened) {
        return;
    }
    old->scripts[FixedScriptLevel] = std::move(kept.script);
    if (kept.area != nullptr) {
        handler.applyingObjectData = 1;
        old->EnterArea(kept.area, kept.position, kept.facing);
        handler.applyingObjectData = 0;
    }
    if (kept.selected) {
        old->Select();
    }
}

// Seats a creature in an empty character slot and at the end of the party
// order; false when the slot is taken.
bool SeatInSlot(World& world, std::int16_t partySlot, std::int32_t id) {
    if (world.SetCharacterSlot(partySlot, id) != 1) {
        return false;
    }
    if (world.PartySlotOf(id) == -1) {
        auto freeOrder = std::find(world.partyOrder.begin(), world.partyOrder.end(), NoObjectId);
        if (freeOrder != world.partyOrder.end()) {
            const party_support::PartyOrderChange change;
            *freeOrder = id;
            ++world.partySize;
        }
    }
    return true;
}

// The progress display while characters travel.
class CharacterProgress {
public:
    CharacterProgress(std::int32_t textId, int show)
        : textId_(textId), show_(show == 1 && theApp != nullptr) {}
    ~CharacterProgress() {
        if (shown_) {
            theApp->progressTracker.waiting.store(0);
            theApp->loadingProgressScreen.ForceFullRedraw();
        }
    }
    CharacterProgress(const CharacterProgress&) = delete;
    CharacterProgress& operator=(const CharacterProgress&) = delete;
    void ShowWaiting() {
        if (show_ && !shown_) {
            theApp->progressTracker.waitingTextId.store(textId_);
            theApp->progressTracker.waiting.store(1);
            shown_ = true;
        }
    }
    void StepDone() {
        if (show_) {
            theApp->progressTracker.Complete(ProgressUnitsPerSlot);
        }
    }

private:
    std::int32_t textId_;
    bool show_;
    bool shown_ = false;
};

// Asks the player for the slot's update and applies the answer: re-asked
// every 8 s; the host drops a player silent for four periods. False when no
// answer came (the session ended, the player left, the sync wait passed or
// the application quits).
bool WaitForCharacterUpdate(SessionMessageHandler& handler, std::int16_t partySlot, std::int32_t playerSlot) {
    const std::string peerName = NameOfSlot(playerSlot);
    if (peerName.empty() ||
        handler.RequestCharacterUpdate(partySlot, static_cast<std::int16_t>(playerSlot)) == 0) {
        return false;
    }
    const std::uint32_t start = platform::GetTickMilliseconds();
    std::uint32_t askedAt = start;
    int timeouts = 0;
    // The host's wait outlasts its four periods, so that a silent controller
    // is dropped whatever the sync wait.
    const std::uint64_t limitMs =
        std::max<std::uint64_t>(std::uint64_t{handler.syncTimeoutSeconds} * 1000,
                                session::IsHost() ? std::uint64_t{HostDropTimeouts + 1} * ReaskMs : 0);
    for (;;) {
        SessionTransport* transport = session::Transport();
        const std::uint32_t timeLeft = SessionMessageHandler::TimeLeftMs(start, limitMs);
        if (!session::InSession() || transport == nullptr || transport->FindPlayerSlotByName(peerName) < 0 ||
            theApp->quitRequested.load() != 0 || timeLeft == 0) {
            return false;
        }
        if (transport->IsPacketPending(peerName, 'P', 'u')) {
            ReceivedPacket reply;
            if (!transport->ReceiveMatching(peerName, 'P', 'u', reply)) {
                return false;
            }
            handler.OnCharacterUpdate(transport->FindPlayerByName(peerName), reply.bytes);
            return true;
        }
        std::uint32_t untilReask = SessionMessageHandler::TimeLeftMs(askedAt, ReaskMs);
        if (untilReask == 0) {
            askedAt = platform::GetTickMilliseconds();
            untilReask = ReaskMs;
            if (session::IsHost() && ++timeouts >= HostDropTimeouts) {
                // A controller silent for four periods leaves the session.
                if (const std::int32_t handle = transport->FindPlayerByName(peerName); handle != 0) {
                    transport->DropPlayer(handle, 1);
                }
                return false;
            }
            static_cast<void>(
                handler.RequestCharacterUpdate(partySlot, static_cast<std::int16_t>(playerSlot)));
        }
        handler.ServePendingRequests();
        handler.AwaitTraffic(std::min(timeLeft, untilReask));
    }
}

}  // namespace

// ---- Character updates.

bool SessionMessageHandler::CollectCharacterUpdates(int allFlag, int partySlot, int showWait) {
    if (!session::InSession()) {
        return false;
    }
    const int first = allFlag == 1 ? 0 : partySlot;
    const int last = allFlag == 1 ? PartySlotCount - 1 : partySlot;
    CharacterProgress progress(CollectingTextId, showWait);
    for (int slot = first; slot <= last; ++slot) {
        // The controller only of a filled slot (asking names the host the
        // controller of a slot that has none, and tells every peer).
        const std::int32_t controller = CharacterOf(slot) != NoObjectId ? ControllerSlotOf(slot) : -1;
        if (controller >= 0 && controller != OwnSlot()) {
            progress.ShowWaiting();
            const auto asked = static_cast<std::int16_t>(slot);
            // A client whose controller left asks the host instead.
            if (!WaitForCharacterUpdate(*this, asked, controller) && session::IsClient() &&
                controller != session::HostSlot() && NameOfSlot(controller).empty()) {
                static_cast<void>(WaitForCharacterUpdate(*this, asked, session::HostSlot()));
            }
        }
        progress.StepDone();
    }
    return true;
}

bool SessionMessageHandler::BroadcastCharacterUpdates(int allFlag, int partySlot, int showWait) {
    if (!session::InSession()) {
        return false;
    }
    const int first = allFlag == 1 ? 0 : partySlot;
    const int last = allFlag == 1 ? PartySlotCount - 1 : partySlot;
    CharacterProgress progress(BroadcastingTextId, showWait);
    for (int slot = first; slot <= last; ++slot) {
        bool owned = false;
        bool opened = false;
        {
            ObjectWriteAccess access(CharacterOf(slot));
            if (auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr) {
                opened = true;
                owned = static_cast<std::int32_t>(creature->ownerPeerId) == session::LocalHandle();
                creature->stateChanged = 1;
                creature->resendAll = 1;
            }
        }
        if (opened && (owned || session::IsHost())) {
            progress.ShowWaiting();
            static_cast<void>(SendCharacterUpdate(std::string(), static_cast<std::int16_t>(slot), 1));
        }
        progress.StepDone();
    }
    return true;
}

std::uint8_t SessionMessageHandler::RequestCharacterUpdate(std::int16_t partySlot, std::int16_t playerSlot) {
    const std::string name = NameOfSlot(playerSlot);
    if (!session::InSession() || name.empty()) {
        return 0;
    }
    static_cast<void>(SendToPeer(name, 'P', 'U', RequestPayload(partySlot), __LINE__));
    return 1;
}

std::uint8_t SessionMessageHandler::OnCharacterUpdateRequest(std::int32_t sender, Packet packet) {
    std::int16_t partySlot = -1;
    std::uint8_t hasCharacter = 0;
    if (!ReadRequest(packet, partySlot, hasCharacter, "SessionMessageHandler::OnCharacterUpdateRequest")) {
        return 0;
    }
    static_cast<void>(SendCharacterUpdate(session::NameOfHandle(sender), partySlot, hasCharacter));
    return 1;
}

std::uint8_t SessionMessageHandler::SendCharacterUpdate(const std::string& peerName, std::int16_t partySlot,
                                                        std::uint8_t hasCharacter) {
    if (!session::InSession()) {
        return 0;
    }
    CollectedCharacter character;
    const bool collected = hasCharacter == 1 && CollectCharacter(partySlot, character);
    session::PayloadWriter writer;
    writer.U16(static_cast<std::uint16_t>(partySlot));
    writer.U8(collected ? 1 : 0);
    if (collected) {
        writer.Raw(character.stats.data(), character.stats.size());
        WriteVariables(writer, character.variables);
        writer.U16(static_cast<std::uint16_t>(character.animationId));
        writer.U16(static_cast<std::uint16_t>(character.statusCodes.size()));
        for (const std::uint32_t code : character.statusCodes) {
            writer.U32(code);
        }
        WriteRecordAndData(writer, character.entry, writer.bytes.size() + RecordSize);
        writer.LongText(character.text);
    }
    if (peerName.empty()) {
        return SendToAll('P', 'u', writer.bytes, __LINE__);
    }
    return SendToPeer(peerName, 'P', 'u', writer.bytes, __LINE__);
}

std::uint8_t SessionMessageHandler::OnCharacterUpdate(std::int32_t sender, Packet packet) {
    constexpr const char* Receiver = "SessionMessageHandler::OnCharacterUpdate";
    World* world = session::TheWorld();
    CharacterPayload payload;
    if (!session::InSession() || world == nullptr || !ReadUpdate(packet, payload, Receiver)) {
        return 0;
    }
    if (!MaySpeakForSlot(sender, payload.partySlot)) {
        ReportWarning(__LINE__, __FILE__, Receiver, "an update from a peer that does not control the slot");
        if (payload.hasCharacter == 1) {
            AnswerWithHostCopy(*this, sender, payload.partySlot);
        }
        return 0;
    }
    const std::int32_t oldId = CharacterOf(payload.partySlot);
    if (payload.hasCharacter == 0 || oldId == NoObjectId) {
        return payload.hasCharacter == 0 ? 1 : 0;
    }
    if (KeepOwnCharacter(*this, payload.partySlot, oldId)) {
        return 1;
    }
    KeptPlacement kept = TakeOldCharacter(oldId);
    Creature* fresh = BuildReceivedCreature(*this, payload.data);
    if (fresh == nullptr) {
        PutOldCharacterBack(*this, oldId, kept);
        return 0;
    }
    world->NotifyScreens(static_cast<std::uint8_t>(payload.partySlot), 1);
    // The rebuilt character takes the old one's place and seat, not a seat
    // of its own nor a place from its data.
    fresh->areaName = ResourceName();
    fresh->Unmarshal(payload.record, 0, 0);
    if (!kept.resourceName.IsEmpty()) {
        fresh->SetResourceName(kept.resourceName);
    }
    // Its own registration goes before it takes the old id.
    applyingRemoval = 1;
    AreaObject* unregistered = nullptr;
    const ObjectTableResult removed =
        world->objectTable.Remove(fresh->id, ThreadClass::Game, &unregistered, -1);
    applyingRemoval = 0;
    // An old character that could not be opened may still stand in its
    // area: the table must not delete it.
    if (removed != ObjectTableResult::Ok || !kept.opened ||
        world->objectTable.ReplaceObject(oldId, ThreadClass::Game, fresh, -1) != ObjectTableResult::Ok) {
        ReportWarning(__LINE__, __FILE__, Receiver, "the table refused the rebuilt character");
        if (removed == ObjectTableResult::Ok) {
            delete fresh;  // unregistered already
        } else {
            DiscardBuiltCreature(*this, fresh);
        }
        PutOldCharacterBack(*this, oldId, kept);
        return 0;
    }
    ApplyToRebuilt(*this, oldId, payload, kept);
    if (kept.area != nullptr) {
        ReportWarning(__LINE__, __FILE__, Receiver, "the rebuilt character did not return to its area");
    }
    return 1;
}

// ---- Characters.

std::uint8_t SessionMessageHandler::RequestCharacter(std::int16_t partySlot, std::uint8_t wait,
                                                     std::int16_t playerSlot) {
    if (!session::InSession() || (wait == 1 && session::IsHost())) {
        return 0;
    }
    const std::int32_t askedSlot = wait == 1 ? session::HostSlot() : playerSlot;
    const std::string peerName = NameOfSlot(askedSlot);
    if (peerName.empty()) {
        return 0;
    }
    static_cast<void>(SendToPeer(peerName, 'P', 'D', RequestPayload(partySlot), __LINE__));
    if (wait != 1) {
        return 1;
    }
    ReceivedPacket reply;
    if (!WaitForReply(peerName, 'P', 'd', reply)) {
        return 0;
    }
    SessionTransport* transport = session::Transport();
    OnCharacter(transport != nullptr ? transport->GetPlayerHandle(askedSlot) : 0, reply.bytes);
    return 1;
}

std::uint8_t SessionMessageHandler::OnCharacterRequest(std::int32_t sender, Packet packet) {
    std::int16_t partySlot = -1;
    std::uint8_t hasCharacter = 0;
    if (!ReadRequest(packet, partySlot, hasCharacter, "SessionMessageHandler::OnCharacterRequest")) {
        return 0;
    }
    static_cast<void>(SendCharacter(NameOfSlot(session::SlotOf(sender)), partySlot, hasCharacter));
    return 1;
}

std::uint8_t SessionMessageHandler::SendCharacter(const std::string& peerName, std::int16_t partySlot,
                                                  std::uint8_t hasCharacter) {
    if (!session::InSession() || peerName.empty()) {
        return 0;
    }
    CollectedCharacter character;
    const bool collected = hasCharacter == 1 && CollectCharacter(partySlot, character);
    session::PayloadWriter writer;
    writer.U16(static_cast<std::uint16_t>(partySlot));
    writer.U8(collected ? 1 : 0);
    if (collected) {
        WriteRecordAndData(writer, character.entry, CharacterDataBase);
        WriteVariables(writer, character.variables);
        writer.LongText(character.text);
    }
    return SendToPeer(peerName, 'P', 'd', writer.bytes, __LINE__);
}

bool SessionMessageHandler::BroadcastCharacters(int allFlag, int partySlot, int showWait) {
    SessionTransport* transport = session::Transport();
    if (!session::InSession() || transport == nullptr) {
        return false;
    }
    const int first = allFlag == 1 ? 0 : partySlot;
    const int last = allFlag == 1 ? PartySlotCount - 1 : partySlot;
    CharacterProgress progress(BroadcastingTextId, showWait);
    for (int slot = first; slot <= last; ++slot) {
        std::int32_t ownerPeer = 0;
        std::int32_t ownerId = 0;
        const std::int32_t id = CharacterOf(slot);
        const bool readable = id != NoObjectId && session::ReadOwnerPair(id, ownerPeer, ownerId);
        if (readable && (ownerPeer == session::LocalHandle() || session::IsHost())) {
            progress.ShowWaiting();
            for (int player = 0; player < SessionPlayerSlots; ++player) {
                const std::string name = NameOfSlot(player);
                const std::int32_t handle = transport->GetPlayerHandle(player);
                if (handle != 0 && handle != session::LocalHandle() && !name.empty()) {
                    static_cast<void>(SendCharacter(name, static_cast<std::int16_t>(slot), 1));
                }
            }
        }
        progress.StepDone();
    }
    return true;
}

std::uint8_t SessionMessageHandler::OnCharacter(std::int32_t sender, Packet packet) {
    constexpr const char* Receiver = "SessionMessageHandler::OnCharacter";
    World* world = session::TheWorld();
    CharacterPayload payload;
    if (!session::InSession() || world == nullptr || !ReadCharacter(packet, payload, Receiver)) {
        return 0;
    }
    if (!MaySpeakForSlot(sender, payload.partySlot)) {
        ReportWarning(__LINE__, __FILE__, Receiver, "a character from a peer that does not control the slot");
        return 0;
    }
    const auto slot = payload.partySlot;
    SessionSettings& settings = world->sessionSettings;
    if (payload.hasCharacter == 0) {
        static_cast<void>(world->ClearCharacterSlot(slot));
        bool& askedAgain = settings.characterAskedAgain[static_cast<std::size_t>(slot)];
        if (session::IsClient() && settings.GetPartySlotState(slot) == World::CharacterPresentSlotState &&
            !askedAgain) {
            askedAgain = true;
            static_cast<void>(RequestCharacter(slot, 0, static_cast<std::int16_t>(session::HostSlot())));
        } else if (session::IsHost()) {
            settings.RequestSlotState(slot, World::SlotEmptiedStateCode, 1, 1);
        }
        return 1;
    }
    if (CharacterOf(slot) != NoObjectId) {
        ReportWarning(__LINE__, __FILE__, Receiver, "a character for a filled slot is refused");
        return 0;
    }
    Creature* creature = BuildReceivedCreature(*this, payload.data);
    if (creature == nullptr) {
        return 0;
    }
    world->NotifyScreens(static_cast<std::uint8_t>(slot), 1);
    applyingObjectData = 1;
    creature->Unmarshal(payload.record, 0, 0);
    applyingObjectData = 0;
    if (!SeatInSlot(*world, slot, creature->id)) {
        ReportWarning(__LINE__, __FILE__, Receiver, "the received character found its slot taken");
        DiscardBuiltCreature(*this, creature);
        return 0;
    }
    if (session::IsHost()) {
        settings.RequestSlotState(slot, World::SlotFilledStateCode, 1, 1);
    }
    StoreVariables(*creature, payload.variables);
    if (!payload.text.empty()) {
        creature->biographyTextId = StoreDescription(ReceivedDescriptionBase + slot, payload.text);
    }
    return 1;
}

}  // namespace wf
