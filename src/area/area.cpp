#include "area/area.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <unordered_set>

#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "area_objects/polygon_region.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "platform/thread_services.h"
#include "resources/wed_file.h"

namespace wf {

namespace {

// The two cost tables of the area's sight and path queries, one cost per
// terrain index; 0xFF blocks.
constexpr std::uint8_t DefaultTerrainCosts[16] = {0xFF, 2, 2,    2, 2,    2,    2,    2,
                                                  0xFF, 2, 0xFF, 2, 0xFF, 0xFF, 0xFF, 2};
constexpr std::uint8_t AlternativeTerrainCosts[16] = {0xFF, 2, 2, 2, 2,    2, 2,    2,
                                                      0xFF, 2, 2, 2, 0xFF, 2, 0xFF, 2};

// The creature state bit of a dead creature.
constexpr std::uint32_t DeadStateBit = 0x800;

World* GetWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

// The objects an unloaded area takes with it leave no peer's copy: the
// World's unloading mark is set while they go (kept as it was around it).
class UnloadingMark {
public:
    explicit UnloadingMark(World* world) : world_(world), kept_(world != nullptr ? world->unloading : 0) {
        if (world_ != nullptr) {
            world_->unloading = 1;
        }
    }
    ~UnloadingMark() {
        if (world_ != nullptr) {
            world_->unloading = kept_;
        }
    }
    UnloadingMark(const UnloadingMark&) = delete;
    UnloadingMark& operator=(const UnloadingMark&) = delete;

private:
    World* world_;
    std::uint8_t kept_;
};

bool IsMultiplayerSession() {
    return theApp != nullptr && theApp->isMultiplayer.load() != 0;
}

// The object table of the area's own world once it is loaded, else of the
// application's.
ObjectTable* GetTable(World* owner) {
    World* world = owner != nullptr ? owner : GetWorld();
    return world != nullptr ? &world->objectTable : nullptr;
}

// An object got for reading by the list upkeep (the access stays open while
// the object is sorted).
struct ListEntry {
    std::int32_t id = NoneObjectId;
    std::int32_t y = 0;
    AreaObject* object = nullptr;
};

// Gets the object for reading; false for a stale id (dropped silently) and
// for every other failure (reported unless quiet).
bool ReadForList(ObjectTable& table, std::int32_t id, ListEntry& entry, bool quiet) {
    AreaObject* object = nullptr;
    ObjectTableResult result = ObjectTableResult::WriterBusy;
    while (result == ObjectTableResult::WriterBusy) {
        result = table.GetForRead(id, ThreadClass::Game, &object, -1);
    }
    if (result != ObjectTableResult::Ok) {
        if (result != ObjectTableResult::StaleId && !quiet) {
            ReportAssertion(__LINE__, __FILE__, "GetForRead == Ok",
                            "an object of the area lists cannot be read");
        }
        return false;
    }
    entry = {id, object->position.y, object};
    return true;
}

void ReleaseFromList(ObjectTable& table, const ListEntry& entry) {
    table.ReleaseRead(entry.id, ThreadClass::Game, -1);
}

// Moves an insertion pass may make per entry before it hands the list to a
// merge sort.
constexpr std::size_t InsertionMovesPerEntry = 4;

// Sorts by ascending y; an equal y keeps its order. Runs of falling y are
// turned round first (a run that falls strictly holds no equal y, so this
// keeps every tie as it was): a list in reverse order, ties aside, is then in order. A list
// that is nearly in order (objects moved a little since the last upkeep) is
// put right by insertion in linear time; one that needs more moves than
// that (shuffled) goes to a merge sort, so that no order costs more than a
// sort. The insertion pass moves an entry only past greater y values, so
// the merge sort meets equal y values in their first order.
void SortByY(std::vector<ListEntry>& entries) {
    const std::size_t count = entries.size();
    for (std::size_t runStart = 0; runStart < count;) {
        std::size_t runEnd = runStart + 1;
        while (runEnd < count && entries[runEnd - 1].y > entries[runEnd].y) {
            ++runEnd;
        }
        std::reverse(entries.begin() + static_cast<std::ptrdiff_t>(runStart),
                     entries.begin() + static_cast<std::ptrdiff_t>(runEnd));
        runStart = runEnd;
    }
    std::size_t movesLeft = count * InsertionMovesPerEntry;
    for (std::size_t next = 1; next < count; ++next) {
        if (entries[next - 1].y <= entries[next].y) {
            continue;
        }
        const ListEntry moving = entries[next];
        std::size_t at = next;
        while (at > 0 && entries[at - 1].y > moving.y && movesLeft > 0) {
            entries[at] = entries[at - 1];
            --at;
            --movesLeft;
        }
        entries[at] = moving;
        if (movesLeft == 0) {
            std::stable_sort(entries.begin(), entries.end(),
                             [](const ListEntry& a, const ListEntry& b) { return a.y < b.y; });
            return;
        }
    }
}

// A queued addition is applied only while its object still stands in the
// area, for that list, and holds no node yet: an object that left (or moved
// to another list) before the upkeep stays out, and an id queued twice gets
// one node.
bool IsStillQueuedFor(const ListEntry& entry, const Area* area, std::uint8_t listKind) {
    return entry.object->area == area && entry.object->GetListKind() == listKind &&
           entry.object->GetListPosition().IsNone();
}

// The layer of an object of the ground list, from the head: other objects,
// dead creatures, containers, living creatures.
enum class GroundLayer : std::uint8_t { Other, DeadCreature, Container, LivingCreature };

GroundLayer GroundLayerOf(AreaObject& object) {
    const std::uint8_t type = object.GetObjectType();
    if (type == ObjectTypeCode::Container) {
        return GroundLayer::Container;
    }
    if (type == ObjectTypeCode::Creature) {
        const auto& creature = static_cast<Creature&>(object);
        return (creature.baseStateFlags & DeadStateBit) != 0 ? GroundLayer::DeadCreature
                                                             : GroundLayer::LivingCreature;
    }
    return GroundLayer::Other;
}

GroundLayer GroundLayerOfId(ObjectTable& table, std::int32_t id) {
    ListEntry entry;
    if (!ReadForList(table, id, entry, true)) {
        return GroundLayer::Other;
    }
    const GroundLayer layer = GroundLayerOf(*entry.object);
    ReleaseFromList(table, entry);
    return layer;
}

// Walks the ground list backwards from the node before its tail and answers
// the first node whose layer is not passed over; none when every node is.
AreaListPosition FindGroundNodeBelow(ObjectIdList& list, ObjectTable& table, bool passContainers) {
    for (AreaListPosition node = list.Previous(list.Tail()); !node.IsNone(); node = list.Previous(node)) {
        const GroundLayer layer = GroundLayerOfId(table, list.IdAt(node));
        const bool passed =
            layer == GroundLayer::LivingCreature || (passContainers && layer == GroundLayer::Container);
        if (!passed) {
            return node;
        }
    }
    return {};
}

bool IsTravelRegion(AreaObject& object) {
    return object.GetObjectType() == ObjectTypeCode::PolygonRegion &&
           static_cast<PolygonRegion&>(object).type == RegionType::Travel;
}

}  // namespace

Area::Area(std::uint8_t slotNumber) : slot(slotNumber) {
    std::memcpy(terrainCosts, DefaultTerrainCosts, sizeof terrainCosts);
    std::memcpy(terrainCostsAlt, AlternativeTerrainCosts, sizeof terrainCostsAlt);
}

Area::~Area() {
    dying = true;
    World* owner = GetWorld();
    if (owner != nullptr) {
        // The slot may already be emptied (a unique_ptr lets go before it
        // deletes): the area is the current one when its slot is current and
        // holds no other area.
        const bool current = slot == owner->currentAreaSlot && slot < owner->areas.size() &&
                             (owner->areas[slot] == nullptr || owner->areas[slot].get() == this);
        if (current && owner->deletingAreas == 0) {
            hoverFound = 0;
            hoverObjectId = NoneObjectId;
            hoverTicks = 0;
            Deactivate();
            // A dying area is never activated again: the first party member
            // standing elsewhere takes the current area over; with none the
            // world keeps no current area of this one.
            Area* elsewhere = nullptr;
            for (const std::int32_t memberId : owner->partyOrder) {
                ObjectReadAccess member(&owner->objectTable, memberId);
                Area* memberArea = member.Ok() ? member.Object()->area : nullptr;
                if (memberArea != nullptr && memberArea != this) {
                    elsewhere = memberArea;
                    break;
                }
            }
            if (elsewhere != nullptr) {
                owner->SetCurrentArea(elsewhere->slot);
                elsewhere->Activate();
            }
        }
        if (owner->masterArea == this) {
            owner->masterArea = nullptr;
        }
    }
    const UnloadingMark unloading(owner);
    if (isLoaded.load() != 0) {
        Unload();
    }
    // Nothing that stands in the area outlives it.
    DiscardQueuedObjects();
}

// ---- Queueing.

void Area::QueueObjectAdd(std::int32_t id, std::uint8_t listKind) {
    if (listKind >= AreaListKindCount) {
        ReportAssertion(__LINE__, __FILE__, "listKind < 3", "an object queued for an area list of no kind");
        return;
    }
    pendingAdditions[listKind].PushBack(id);
}

void Area::QueueObjectRemove(const AreaListPosition& position, std::uint8_t listKind, std::int32_t id) {
    if (listKind >= AreaListKindCount) {
        ReportAssertion(__LINE__, __FILE__, "listKind < 3",
                        "an object queued to leave an area list of no kind");
        return;
    }
    if (listKind == GroundListKind) {
        std::erase(travelRegionIds, id);
    }
    if (IsMultiplayerSession() && pendingAdditions[listKind].RemoveId(id)) {
        return;
    }
    if (position.IsNone()) {
        return;  // never in a list: nothing to take out
    }
    pendingRemovals[listKind].push_back(position);
}

// ---- The list upkeep.

void Area::ApplyGroundQueue() {
    ObjectIdList& list = objects[GroundListKind];
    for (const AreaListPosition& position : pendingRemovals[GroundListKind]) {
        list.Remove(position);  // a node that left already is dropped
    }
    pendingRemovals[GroundListKind].clear();
    ObjectTable* table = GetTable(world);
    std::int32_t id = NoneObjectId;
    while (pendingAdditions[GroundListKind].PopFront(id)) {
        ListEntry entry;
        if (table == nullptr || !ReadForList(*table, id, entry, false)) {
            continue;
        }
        if (!IsStillQueuedFor(entry, this, GroundListKind)) {
            ReleaseFromList(*table, entry);
            continue;
        }
        AreaListPosition placed;
        if (list.IsEmpty()) {
            placed = list.PushBack(id);
        } else {
            switch (GroundLayerOf(*entry.object)) {
                case GroundLayer::Container: {
                    const AreaListPosition below = FindGroundNodeBelow(list, *table, false);
                    placed = below.IsNone() ? list.PushFront(id) : list.InsertAfter(below, id);
                    break;
                }
                case GroundLayer::LivingCreature:
                    placed = list.InsertBefore(list.Tail(), id);
                    break;
                case GroundLayer::DeadCreature: {
                    const AreaListPosition below = FindGroundNodeBelow(list, *table, true);
                    placed = below.IsNone() ? list.PushFront(id) : list.InsertAfter(below, id);
                    break;
                }
                case GroundLayer::Other:
                    placed = list.PushFront(id);
                    break;
            }
        }
        entry.object->SetListPosition(placed);
        if (IsTravelRegion(*entry.object) &&
            std::find(travelRegionIds.begin(), travelRegionIds.end(), id) == travelRegionIds.end()) {
            travelRegionIds.push_back(id);
        }
        ReleaseFromList(*table, entry);
    }
}

void Area::ApplyOverlayQueue() {
    ObjectIdList& list = objects[OverlayListKind];
    for (const AreaListPosition& position : pendingRemovals[OverlayListKind]) {
        list.Remove(position);
    }
    pendingRemovals[OverlayListKind].clear();
    ObjectTable* table = GetTable(world);
    std::int32_t id = NoneObjectId;
    while (pendingAdditions[OverlayListKind].PopFront(id)) {
        ListEntry entry;
        if (table == nullptr || !ReadForList(*table, id, entry, false)) {
            continue;
        }
        if (!IsStillQueuedFor(entry, this, OverlayListKind)) {
            ReleaseFromList(*table, entry);
            continue;
        }
        const AreaListPosition placed =
            list.IsEmpty() ? list.PushBack(id) : list.InsertBefore(list.Tail(), id);
        entry.object->SetListPosition(placed);
        ReleaseFromList(*table, entry);
    }
}

void Area::UpdateObjectLists() {
    ObjectTable* table = GetTable(world);
    World* owner = world != nullptr ? world : GetWorld();
    const bool multiplayer = IsMultiplayerSession();
    ObjectIdList& sorted = objects[SortedListKind];
    // The sorted list is rebuilt when objects join it, and every fifth
    // tick of the current area once its activation hold is over.
    const bool rebuild = !pendingAdditions[SortedListKind].IsEmpty() ||
                         (activationHold.load() == 0 && owner != nullptr && owner->clock.time % 5 == 0 &&
                          owner->GetCurrentArea() == this);
    // The additions, got for reading, in the order they were queued; an id
    // queued twice is taken once.
    std::vector<ListEntry> additions;
    std::unordered_set<std::int32_t> added;
    std::int32_t id = NoneObjectId;
    while (rebuild && pendingAdditions[SortedListKind].PopFront(id)) {
        ListEntry entry;
        if (table == nullptr || !ReadForList(*table, id, entry, false)) {
            continue;
        }
        if (added.count(id) != 0 || !IsStillQueuedFor(entry, this, SortedListKind)) {
            ReleaseFromList(*table, entry);
            continue;
        }
        added.insert(id);
        additions.push_back(entry);
    }
    // Ordered by y, and among an equal y the last queued first (each goes
    // before the additions of its y queued before it).
    std::reverse(additions.begin(), additions.end());
    std::stable_sort(additions.begin(), additions.end(),
                     [](const ListEntry& a, const ListEntry& b) { return a.y < b.y; });
    platform::ScopedLock listLock(objectListLock, platform::WaitForever);
    ApplyGroundQueue();
    ApplyOverlayQueue();
    // A removal whose node left the list already is dropped, in and
    // outside a session alike.
    for (const AreaListPosition& position : pendingRemovals[SortedListKind]) {
        sorted.Remove(position);
    }
    pendingRemovals[SortedListKind].clear();
    if (!rebuild) {
        return;
    }
    // The old members, sorted by y (an equal y keeps its order), merged
    // with the additions. Each entry is read in its place in the vector (a
    // copy of one just written waits for the stores to land), and the list
    // is refilled in one pass.
    std::vector<ListEntry> old;
    old.reserve(sorted.Count());
    for (const std::int32_t memberId : sorted.ToVector()) {
        old.emplace_back();
        if (table == nullptr || !ReadForList(*table, memberId, old.back(), multiplayer)) {
            old.pop_back();
        }
    }
    SortByY(old);
    std::vector<const ListEntry*> merged;
    merged.reserve(additions.size() + old.size());
    std::vector<std::int32_t> mergedIds;
    mergedIds.reserve(additions.size() + old.size());
    std::size_t nextAddition = 0;
    std::size_t nextOld = 0;
    while (nextAddition < additions.size() || nextOld < old.size()) {
        const bool takeAddition = nextAddition < additions.size() &&
                                  (nextOld >= old.size() || additions[nextAddition].y <= old[nextOld].y);
        const ListEntry& entry = takeAddition ? additions[nextAddition++] : old[nextOld++];
        merged.push_back(&entry);
        mergedIds.push_back(entry.id);
    }
    std::vector<AreaListPosition> positions;
    sorted.Refill(mergedIds, positions);
    for (std::size_t index = 0; index < merged.size(); ++index) {
        merged[index]->object->SetListPosition(positions[index]);
        ReleaseFromList(*table, *merged[index]);
    }
}

// ---- Unloading.

void Area::DiscardListObjects() {
    ObjectTable* table = GetTable(world);
    platform::ScopedLock listLock(objectListLock, platform::WaitForever);
    for (const std::uint8_t kind : {OverlayListKind, SortedListKind, GroundListKind}) {
        std::int32_t id = NoneObjectId;
        while (objects[kind].PopFront(id)) {
            if (table == nullptr) {
                continue;
            }
            bool discarded = false;
            {
                ObjectWriteAccess access(table, id);
                if (access.Ok() && access.Object()->area == this) {
                    access.Object()->Discard();
                    discarded = true;
                }
            }
            // The object leaves the game with the area.
            AreaObject* removed = nullptr;
            if (discarded && table->Remove(id, ThreadClass::Game, &removed, -1) == ObjectTableResult::Ok) {
                delete removed;
            }
        }
    }
    travelRegionIds.clear();
    for (const std::uint8_t kind : {OverlayListKind, SortedListKind, GroundListKind}) {
        pendingRemovals[kind].clear();
    }
    unplacedAreaObject = nullptr;
    areaScriptObjectId = NoneObjectId;
}

void Area::DiscardQueuedObjects() {
    ObjectTable* table = GetTable(world);
    for (const std::uint8_t kind : {OverlayListKind, SortedListKind, GroundListKind}) {
        std::vector<std::int32_t> kept;
        std::int32_t id = NoneObjectId;
        while (pendingAdditions[kind].PopFront(id)) {
            bool discarded = false;
            if (table != nullptr) {
                ObjectWriteAccess access(table, id);
                if (access.Ok() && access.Object()->area == this) {
                    access.Object()->Discard();
                    discarded = true;
                }
            }
            AreaObject* removed = nullptr;
            if (discarded && table->Remove(id, ThreadClass::Game, &removed, -1) == ObjectTableResult::Ok) {
                delete removed;
            } else if (!discarded) {
                kept.push_back(id);
            }
        }
        for (const std::int32_t keptId : kept) {
            pendingAdditions[kind].PushBack(keptId);
        }
    }
}

void Area::WaitForPathSearch() {
    // The path-search thread stops a search whose area is going at its next
    // step. The maps are freed only once the mark is clear, however long that
    // takes; a search that outlives the limit is reported once.
    const auto waitStart = std::chrono::steady_clock::now();
    bool reported = false;
    while (pathSearchBusy.load() != 0) {
        if (!reported && std::chrono::steady_clock::now() - waitStart >=
                             std::chrono::milliseconds(PathSearchWaitLimitMs)) {
            ReportWarning(__LINE__, __FILE__, "pathSearchBusy == 0",
                          "a path search in the unloading area did not end in time");
            reported = true;
        }
        platform::SleepMilliseconds(1);
    }
}

void Area::ReleaseMapResources() {
    dayAmbientSound.Stop();
    nightAmbientSound.Stop();
    visibilityMap.Detach();
    searchMap.Unload();
    lightMap.SetResource(ResourceName(), 0, 0);
    heightMap.SetResource(ResourceName(), 0, 0);
    nightLightMap.reset();
    heightMarks.reset();
    entrances.clear();
}

void Area::Unload() {
    if (IsDebugFlagSet()) {
        WriteDebugLogLine("area %s: unloading", name.ToString().c_str());
        FlushDebugLog();
    }
    platform::ScopedLock frameLock(drawLock, platform::WaitForever);
    const UnloadingMark unloading(GetWorld());
    if (wed != nullptr || !objects[GroundListKind].IsEmpty() || !objects[SortedListKind].IsEmpty() ||
        !objects[OverlayListKind].IsEmpty()) {
        partyDrawLimit.store(255);
        DiscardListObjects();
        partyDrawLimit.store(0);
        // The view gives back its tile references and its demand of the map first.
        (void)view.Unload();
        if (wed != nullptr) {
            wed->Release();
            wed = nullptr;
        }
        view.wed = nullptr;
        wedHolder.Unbind();
    }
    searchCancelRequested.store(1);
    WaitForPathSearch();
    searchCancelRequested.store(0);
    ReleaseMapResources();
    isLoaded.store(0);
}

}  // namespace wf
