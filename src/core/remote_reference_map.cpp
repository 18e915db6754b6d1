#include "core/remote_reference_map.h"

#include <algorithm>
#include <memory>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/remove_item_from_slot.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/packet_header.h"
#include "engine/session_transport.h"
#include "messages/creature_state_message.h"
#include "messages/message_queue.h"

namespace wf {

namespace {

// The effect opcode that keeps a creature's held item in its hand.
constexpr std::uint16_t HoldsItemOpcode = 112;
// The area slots whose areas an "OC" packet's area entries are looked up in.
constexpr std::size_t ChangeAreaSlots = 7;
// The variation that LoadArea draws at random.
constexpr std::uint8_t RandomVariation = 255;

bool IsHost() {
    return theApp != nullptr && theApp->isHost.load() == 1;
}

bool IsMultiplayer() {
    return theApp != nullptr && theApp->isMultiplayer.load() == 1;
}

std::int32_t ThisPeer() {
    return theApp != nullptr ? theApp->localPlayerId.load() : 0;
}

World* GetWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

std::int16_t AsSerial(std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// The creature behind an object of the creature type; a creature-typed object
// that is no Creature is reported.
Creature* AsCreature(AreaObject* object) {
    if (object == nullptr || object->GetObjectType() != ObjectTypeCode::Creature) {
        return nullptr;
    }
    auto* creature = dynamic_cast<Creature*>(object);
    WF_ASSERT_MSG(creature != nullptr, "an object of the creature type code is no creature");
    return creature;
}

// Sets the creature's controlled-here byte under a write access.
void SetControlledHere(std::int32_t localId, std::uint8_t value) {
    ObjectWriteAccess access(localId);
    if (!access.Ok()) {
        ReportAssertion(__LINE__, __FILE__, "access.Ok()", "the creature to control here cannot be got");
        return;
    }
    if (Creature* creature = AsCreature(access.Object())) {
        creature->controlledHere = value;
    }
}

// What a re-owning walk notes of an object before it moves it.
struct ObjectFacts {
    std::int32_t ownerPeer = 0;
    std::int32_t ownerSideId = -1;
    std::uint8_t type = 0;
    std::uint8_t listKind = 0;
};

bool ReadFacts(std::int32_t localId, ObjectFacts& facts) {
    ObjectReadAccess access(localId);
    if (!access.Ok()) {
        return false;
    }
    AreaObject* object = access.Object();
    facts.ownerPeer = object->ownerPeerId;
    facts.ownerSideId = object->ownerObjectId;
    facts.type = object->GetObjectType();
    facts.listKind = object->GetListKind();
    return true;
}

}  // namespace

RemoteReferenceMap::RemoteReferenceMap(std::int16_t bucketCount)
    : initialBucketCount_(static_cast<std::size_t>(std::max<std::int16_t>(bucketCount, 0))),
      buckets_(initialBucketCount_) {
    WF_ASSERT_MSG(bucketCount >= 0, "a negative bucket count");
}

RemoteReferenceMap::~RemoteReferenceMap() = default;

int RemoteReferenceMap::Lookup(std::int32_t ownerPeer, std::int32_t ownerSideId,
                               std::int32_t& localId) const {
    const std::size_t index = SlotIndexOf(ownerSideId);
    if (index >= buckets_.size()) {
        return 0;
    }
    for (const Node& node : buckets_[index]) {
        if (node.ownerPeer == ownerPeer && node.ownerSideId == ownerSideId) {
            localId = node.localId;
            return 1;
        }
    }
    return 0;
}

RemoteReferenceMap::MapResult RemoteReferenceMap::MapPair(std::int32_t ownerPeer, std::int32_t ownerSideId,
                                                          std::int32_t localId) {
    std::int32_t mapped = NoObjectId;
    if (Lookup(ownerPeer, ownerSideId, mapped) == 1) {
        if (mapped != localId) {
            ReportAssertion(__LINE__, __FILE__, "mapped == localId",
                            "the pair is mapped to another local id already");
            return MapResult::MappedElsewhere;
        }
        return MapResult::MappedAlready;
    }
    const std::size_t index = SlotIndexOf(ownerSideId);
    if (index >= buckets_.size()) {
        buckets_.resize(index + 1);
    }
    buckets_[index].push_back(Node{ownerPeer, ownerSideId, localId});
    return MapResult::Added;
}

bool RemoteReferenceMap::UpdateObject(std::int32_t ownerPeer, std::int32_t ownerSideId,
                                      std::int32_t localId) {
    ObjectWriteAccess access(localId);
    if (!access.Ok()) {
        ReportAssertion(__LINE__, __FILE__, "access.Ok()", "the object that changes owner cannot be got");
        return false;
    }
    AreaObject* object = access.Object();
    object->ownerObjectId = ownerSideId;
    object->ownerPeerId = ownerPeer;
    Creature* creature = AsCreature(object);
    if (creature == nullptr) {
        return true;
    }
    creature->BeginOwnerChange(1);
    if ((!IsMultiplayer() || ownerPeer == ThisPeer()) && theApp != nullptr) {
        theApp->messageQueue.Send(std::make_unique<CreatureStateMessage>(creature, localId, localId), false);
    }
    if (creature->GetItem(HeldItemSlot) != nullptr &&
        !creature->GetEquippedEffects().HasOpcode(HoldsItemOpcode) &&
        !creature->GetTimedEffects().HasOpcode(HoldsItemOpcode)) {
        RemoveItemFromSlot(*creature, HeldItemSlot);
    }
    creature->EndOwnerChange(0, Creature::OwnerChangeMoved);
    return true;
}

int RemoteReferenceMap::Add(std::int32_t ownerPeer, std::int32_t ownerSideId, std::int32_t localId,
                            std::uint8_t updateObject) {
    if (MapPair(ownerPeer, ownerSideId, localId) != MapResult::Added) {
        return 0;
    }
    if (updateObject == 1 && !UpdateObject(ownerPeer, ownerSideId, localId)) {
        return 0;
    }
    return 1;
}

int RemoteReferenceMap::Register(std::int32_t ownerPeer, std::int32_t ownerSideId, std::int32_t localId) {
    Add(ownerPeer, ownerSideId, localId, 0);
    if (IsHost()) {
        Add(ThisPeer(), localId, localId, 0);
    }
    return 1;
}

int RemoteReferenceMap::Reassign(std::int32_t ownerPeer, std::int32_t ownerSideId, std::int32_t newOwnerPeer,
                                 std::int32_t newOwnerSideId, std::uint8_t toSelf) {
    std::int32_t localId = NoObjectId;
    if (Lookup(ownerPeer, ownerSideId, localId) == 0) {
        return 0;
    }
    const std::int32_t peer = toSelf == 1 ? ThisPeer() : newOwnerPeer;
    const std::int32_t sideId = toSelf == 1 ? localId : newOwnerSideId;
    // The new pair may be mapped to the object already: on the host every
    // object is mapped under (this peer, its id) from its registration on. The
    // object takes its new owner all the same.
    int result = 0;
    if (MapPair(peer, sideId, localId) != MapResult::MappedElsewhere) {
        result = UpdateObject(peer, sideId, localId) ? 1 : 0;
    }
    if (IsHost()) {
        QueueChange(OwnershipChange{ownerPeer, ownerSideId, newOwnerPeer, newOwnerSideId, toSelf});
    }
    return result;
}

void RemoteReferenceMap::RemoveLocalId(std::int32_t localId) {
    for (std::vector<Node>& bucket : buckets_) {
        std::erase_if(bucket, [localId](const Node& node) { return node.localId == localId; });
    }
}

void RemoteReferenceMap::RemoveAll() {
    // Back to the buckets it was built with: a large slot index named once
    // (a peer may name any) does not make every later walk over the buckets
    // pay for it.
    buckets_.clear();
    buckets_.resize(initialBucketCount_);
    platform::ScopedLock hold(lock_, platform::WaitForever);
    changes_.clear();
    deletions_.clear();
    areas_.clear();
}

void RemoteReferenceMap::ClearChanges() {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    changes_.clear();
    areas_.clear();
}

void RemoteReferenceMap::ClearDeletions() {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    deletions_.clear();
}

void RemoteReferenceMap::QueueChange(const OwnershipChange& change) {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    changes_.push_back(change);
}

int RemoteReferenceMap::QueueDeletion(std::int32_t ownerPeer, std::int32_t ownerSideId) {
    if (IsHost()) {
        platform::ScopedLock hold(lock_, platform::WaitForever);
        deletions_.push_back(ObjectDeletion{ownerPeer, ownerSideId});
    }
    return 1;
}

int RemoteReferenceMap::MarshalChanges(std::vector<std::uint8_t>& out, OwnershipChangesPayload* taken) {
    out.clear();
    if (taken != nullptr) {
        *taken = {};
    }
    platform::ScopedLock hold(lock_, platform::WaitForever);
    if (changes_.empty()) {
        return 0;
    }
    // A 16-bit count carries at most MaxPayloadRecords changes; the rest
    // waits for the next packet.
    const auto count = static_cast<std::ptrdiff_t>(std::min(changes_.size(), MaxPayloadRecords));
    std::vector<OwnershipChange> batch(changes_.begin(), changes_.begin() + count);
    if (!WriteOwnershipChanges(areas_, batch, out)) {
        ReportAssertion(__LINE__, __FILE__, "WriteOwnershipChanges",
                        "the ownership changes cannot be written");
        out.clear();
        return 0;
    }
    WF_ASSERT_MSG(out.size() == OwnershipChangesLength(areas_, batch.size()),
                  "the ownership changes' length does not add up");
    changes_.erase(changes_.begin(), changes_.begin() + count);
    if (taken != nullptr) {
        taken->areas = std::move(areas_);
        taken->changes = std::move(batch);
    }
    areas_.clear();
    return 1;
}

void RemoteReferenceMap::RequeueChanges(OwnershipChangesPayload&& taken) {
    bool tooManyAreas = false;
    {
        platform::ScopedLock hold(lock_, platform::WaitForever);
        changes_.insert(changes_.begin(), taken.changes.begin(), taken.changes.end());
        areas_.insert(areas_.begin(), taken.areas.begin(), taken.areas.end());
        // Areas are registered on the game thread, which also sends: none
        // can arrive between the take and the requeue. Should more than a
        // packet holds wait all the same, the newest are dropped: their
        // objects stay under the area's owner id on the clients.
        if (areas_.size() > MaxRegisteredAreas) {
            areas_.resize(MaxRegisteredAreas);
            tooManyAreas = true;
        }
    }
    WF_ASSERT_MSG(!tooManyAreas, "more areas wait for the next ownership packet than it carries");
}

int RemoteReferenceMap::MarshalDeletions(std::vector<std::uint8_t>& out, std::vector<ObjectDeletion>* taken) {
    out.clear();
    if (taken != nullptr) {
        taken->clear();
    }
    platform::ScopedLock hold(lock_, platform::WaitForever);
    if (deletions_.empty()) {
        return 0;
    }
    const auto count = static_cast<std::ptrdiff_t>(std::min(deletions_.size(), MaxPayloadRecords));
    std::vector<ObjectDeletion> batch(deletions_.begin(), deletions_.begin() + count);
    if (IsDebugFlagSet()) {
        WriteDebugLogLine("Sending the deletion of %zu objects", batch.size());
    }
    if (!WriteDeletions(batch, out)) {
        ReportAssertion(__LINE__, __FILE__, "WriteDeletions", "the deletions cannot be written");
        out.clear();
        return 0;
    }
    WF_ASSERT_MSG(out.size() == 2 + 8 * batch.size(), "the deletions' length does not add up");
    deletions_.erase(deletions_.begin(), deletions_.begin() + count);
    if (taken != nullptr) {
        *taken = std::move(batch);
    }
    return 1;
}

void RemoteReferenceMap::RequeueDeletions(std::vector<ObjectDeletion>&& taken) {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    deletions_.insert(deletions_.begin(), taken.begin(), taken.end());
}

int RemoteReferenceMap::ApplyChanges(std::span<const std::uint8_t> packet) {
    OwnershipChangesPayload payload;
    if (packet.size() <= PacketHeaderLength ||
        !ParseOwnershipChanges(packet.subspan(PacketHeaderLength), payload)) {
        return 0;
    }
    ApplyParsedChanges(payload);
    return 1;
}

void RemoteReferenceMap::ApplyParsedChanges(const OwnershipChangesPayload& payload) {
    World* world = GetWorld();
    // Each entry's area is loaded once per packet, when the first change
    // names its owner id: the load of an area that is here answers at once,
    // but one that cannot be loaded waits for the drawing side and the host
    // each time, and a packet carries up to 65535 changes.
    std::array<bool, MaxRegisteredAreas> loadTried{};
    for (OwnershipChange change : payload.changes) {
        // Objects that the host names by an area's owner id are found here
        // by their place in the run of serials the area's load used: every
        // peer builds an area's objects in the same order. Each entry sees
        // the replacement an earlier one made.
        for (std::size_t index = 0; index < std::min(payload.areas.size(), loadTried.size()); ++index) {
            const RegisteredAreaEntry& entry = payload.areas[index];
            if (entry.ownerId != change.ownerPeer || world == nullptr) {
                continue;
            }
            // A peer with no running game, or one reading the game it joins,
            // loads no area here: an area loaded outside a game would be its
            // own data's copy, and the game read next would keep it in place
            // of the host's. The reader gives the same owners itself.
            if (!loadTried[index] && world->gameRunning != 0 && world->loadingGame == 0) {
                loadTried[index] = true;
                world->LoadArea(entry.name.ToString(), RandomVariation, 0, 0);
            }
            for (std::size_t slot = 0; slot < ChangeAreaSlots; ++slot) {
                const Area* area = world->areas[slot].get();
                if (area == nullptr || area->name.GetLookupKey() != entry.name.GetLookupKey()) {
                    continue;
                }
                const std::int16_t localSerial = AsSerial(AsSerial(change.ownerSideId) - entry.firstSerial +
                                                          AsSerial(area->firstObjectSerial));
                ObjectReadAccess access(&world->objectTable, world->objectTable.FindIdBySerial(localSerial));
                if (access.Ok()) {
                    change.ownerPeer = access.Object()->ownerPeerId;
                    change.ownerSideId = access.Object()->ownerObjectId;
                }
            }
        }
        Reassign(change.ownerPeer, change.ownerSideId, change.newOwnerPeer, change.newOwnerSideId,
                 change.toSelf);
    }
}

std::vector<RemoteReferenceMap::Node> RemoteReferenceMap::CopyNodesOf(std::int32_t ownerPeer) const {
    std::vector<Node> nodes;
    for (const std::vector<Node>& bucket : buckets_) {
        for (auto node = bucket.rbegin(); node != bucket.rend(); ++node) {
            if (node->ownerPeer == ownerPeer) {
                nodes.push_back(*node);
            }
        }
    }
    return nodes;
}

int RemoteReferenceMap::GiveObjectsToHost(std::int32_t departedPeer) {
    for (const Node& node : CopyNodesOf(departedPeer)) {
        std::int32_t owner = 0;
        std::int32_t ownerSideId = NoObjectId;
        {
            ObjectWriteAccess access(node.localId);
            if (!access.Ok()) {
                ReportAssertion(__LINE__, __FILE__, "access.Ok()",
                                "an object of the departed peer cannot be got");
                continue;
            }
            owner = access.Object()->ownerPeerId;
            ownerSideId = access.Object()->ownerObjectId;
        }
        if (owner == departedPeer) {
            Reassign(owner, ownerSideId, ThisPeer(), node.localId, 0);
        }
    }
    return 1;
}

int RemoteReferenceMap::RegisterArea(Area* area) {
    if (!IsHost()) {
        return 0;
    }
    World* world = GetWorld();
    if (area == nullptr || world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area != nullptr && world != nullptr",
                        "RegisterArea without an area");
        return 0;
    }
    // The name travels to the clients, who refuse a packet with a name that
    // is no resource name.
    if (!IsSafeResourceName(area->name.View())) {
        ReportAssertion(__LINE__, __FILE__, "IsSafeResourceName", "an area whose name cannot be sent");
        return 0;
    }
    const std::int32_t areaOwner = area->areaId;
    const std::int16_t firstSerial = AsSerial(area->firstObjectSerial);
    const std::int16_t endSerial = world->objectTable.GetNextSerial();
    bool recorded = false;
    {
        platform::ScopedLock hold(lock_, platform::WaitForever);
        if (areas_.size() < MaxRegisteredAreas) {
            areas_.push_back(RegisteredAreaEntry{area->name, areaOwner, firstSerial});
            recorded = true;
        }
    }
    // The clients could not find the objects of an area whose entry does not
    // travel: the area stays with its owner id on every peer.
    if (!recorded) {
        ReportAssertion(__LINE__, __FILE__, "areas_.size() < MaxRegisteredAreas",
                        "six areas wait for the next ownership packet already");
        return 0;
    }
    // A first serial of -1: no object was built with the area, none to take
    // over (and no walk over every serial of the table).
    for (std::int32_t serial = firstSerial; serial >= 0 && serial < endSerial; ++serial) {
        const std::int32_t localId = world->objectTable.FindIdBySerial(static_cast<std::int16_t>(serial));
        if (localId == NoObjectId) {
            continue;
        }
        ObjectFacts facts;
        if (!ReadFacts(localId, facts)) {
            ReportAssertion(__LINE__, __FILE__, "ReadFacts", "an object of the area cannot be got");
            return 0;
        }
        if (facts.ownerPeer != areaOwner) {
            continue;
        }
        if (facts.type == ObjectTypeCode::Creature) {
            SetControlledHere(localId, 1);
        }
        const std::uint8_t toSelf =
            facts.listKind == TextListKind || facts.type == PeerLocalObjectType ? 1 : 0;
        Reassign(facts.ownerPeer, facts.ownerSideId, ThisPeer(), localId, toSelf);
    }
    return 1;
}

int RemoteReferenceMap::TakeOverLoadedGame() {
    if (!IsHost()) {
        return 0;
    }
    for (const Node& node : CopyNodesOf(0)) {
        ObjectFacts facts;
        if (!ReadFacts(node.localId, facts)) {
            ReportAssertion(__LINE__, __FILE__, "ReadFacts", "an object of the loaded game cannot be got");
            continue;
        }
        if (facts.ownerPeer != 0) {
            continue;
        }
        if (facts.type == ObjectTypeCode::Creature) {
            SetControlledHere(node.localId, 1);
        }
        Reassign(0, facts.ownerSideId, ThisPeer(), node.localId, facts.listKind == TextListKind ? 1 : 0);
    }

    World* world = GetWorld();
    if (world == nullptr) {
        return 1;
    }
    const std::int16_t partySize = static_cast<std::int16_t>(std::min<std::uint16_t>(world->partySize, 6));
    for (std::int16_t slot = 0; slot < partySize; ++slot) {
        const std::int32_t localId = world->GetCharacterInSlot(slot);
        ObjectFacts facts;
        if (!ReadFacts(localId, facts)) {
            WF_ASSERT_MSG(localId == NoObjectId, "a party member of the loaded game cannot be got");
            continue;
        }
        if (facts.ownerPeer != ThisPeer()) {
            continue;
        }
        const std::int32_t controller = world->sessionSettings.GetSlotController(slot);
        const std::int32_t peer =
            controller >= 0 && theApp->session != nullptr ? theApp->session->GetPlayerHandle(controller) : 0;
        if (peer == 0) {
            ReportAssertion(__LINE__, __FILE__, "peer != 0", "a party slot without a controlling player");
            continue;
        }
        if (facts.type == ObjectTypeCode::Creature) {
            SetControlledHere(localId, peer == ThisPeer() ? 1 : 0);
        }
        Reassign(facts.ownerPeer, facts.ownerSideId, peer, facts.ownerSideId, 0);
    }
    return 1;
}

int RemoteReferenceMap::AdoptHostTakeOver() {
    World* world = GetWorld();
    SessionTransport* transport = theApp != nullptr ? theApp->session.get() : nullptr;
    const std::int32_t hostSlot = theApp != nullptr ? theApp->hostSlot.load() : -1;
    const std::int32_t hostPeer =
        transport != nullptr && hostSlot >= 0 ? transport->GetPlayerHandle(hostSlot) : 0;
    if (IsHost() || !IsMultiplayer() || world == nullptr || hostPeer == 0) {
        return 0;
    }
    // Objects of the text-list kind and peer-local objects stay each peer's
    // own, as the host's packets say of them.
    const auto adopt = [&](std::int32_t ownerPeer, std::int32_t ownerSideId, std::int32_t localId,
                           std::uint8_t toSelf) {
        Reassign(ownerPeer, ownerSideId, toSelf == 1 ? ThisPeer() : hostPeer, localId, toSelf);
    };
    // The game's own objects (no peer owned them while the game was read).
    for (const Node& node : CopyNodesOf(0)) {
        ObjectFacts facts;
        if (!ReadFacts(node.localId, facts) || facts.ownerPeer != 0) {
            continue;
        }
        if (facts.type == ObjectTypeCode::Creature) {
            SetControlledHere(node.localId, 0);
        }
        adopt(0, facts.ownerSideId, node.localId, facts.listKind == TextListKind ? 1 : 0);
    }
    // The objects each area built while it loaded.
    const std::int16_t endSerial = world->objectTable.GetNextSerial();
    for (const std::unique_ptr<Area>& area : world->areas) {
        if (area == nullptr) {
            continue;
        }
        const std::int32_t areaOwner = area->areaId;
        const std::int16_t firstSerial = AsSerial(area->firstObjectSerial);
        for (std::int32_t serial = firstSerial; serial >= 0 && serial < endSerial; ++serial) {
            const std::int32_t localId = world->objectTable.FindIdBySerial(static_cast<std::int16_t>(serial));
            ObjectFacts facts;
            if (localId == NoObjectId || !ReadFacts(localId, facts) || facts.ownerPeer != areaOwner) {
                continue;
            }
            if (facts.type == ObjectTypeCode::Creature) {
                SetControlledHere(localId, 0);
            }
            adopt(facts.ownerPeer, facts.ownerSideId, localId,
                  facts.listKind == TextListKind || facts.type == PeerLocalObjectType ? 1 : 0);
        }
    }
    // Each party member to the player who controls its slot (the host when
    // nobody does); this peer controls its own.
    const std::int16_t partySize = static_cast<std::int16_t>(std::min<std::uint16_t>(world->partySize, 6));
    for (std::int16_t slot = 0; slot < partySize; ++slot) {
        const std::int32_t localId = world->GetCharacterInSlotNoCheck(slot);
        ObjectFacts facts;
        if (localId == NoObjectId || !ReadFacts(localId, facts) || facts.ownerPeer != hostPeer) {
            continue;
        }
        const auto held =
            static_cast<std::int32_t>(world->sessionSettings.slotControllers[static_cast<std::size_t>(slot)]);
        const std::int32_t peer = held != 0 && transport->GetPlayerSlot(held) >= 0 ? held : hostPeer;
        if (facts.type == ObjectTypeCode::Creature) {
            SetControlledHere(localId, peer == ThisPeer() ? 1 : 0);
        }
        Reassign(facts.ownerPeer, facts.ownerSideId, peer, facts.ownerSideId, 0);
    }
    return 1;
}

std::size_t RemoteReferenceMap::GetPairCount() const {
    std::size_t count = 0;
    for (const std::vector<Node>& bucket : buckets_) {
        count += bucket.size();
    }
    return count;
}

std::vector<OwnershipChange> RemoteReferenceMap::GetQueuedChanges() {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    return {changes_.begin(), changes_.end()};
}

std::vector<ObjectDeletion> RemoteReferenceMap::GetQueuedDeletions() {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    return {deletions_.begin(), deletions_.end()};
}

std::vector<RegisteredAreaEntry> RemoteReferenceMap::GetRegisteredAreas() {
    platform::ScopedLock hold(lock_, platform::WaitForever);
    return areas_;
}

}  // namespace wf
