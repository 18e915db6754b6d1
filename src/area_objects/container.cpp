// The container: construction from its area record, the ground pile, the
// waiting containers' record, the save and the peers' copy.
#include "area_objects/container.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/door.h"
#include "area_objects/door_container_support.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

// Copies through memcpy because the byte buffers promise no 2-byte alignment. There is no bounds
// check here, so the caller must make sure that both bytes at the offset exist.
std::uint16_t ReadU16(const std::uint8_t* bytes, std::size_t offset) {
    std::uint16_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

void WriteU16(std::uint8_t* bytes, std::size_t offset, std::uint16_t value) {
    std::memcpy(bytes + offset, &value, sizeof(value));
}

// Writes the object's memory as it stands, padding and host byte order included, so Value must be
// a plain copyable type without pointers.
template <typename Value>
void Append(std::vector<std::uint8_t>& out, const Value& value) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(Value));
}

}  // namespace

// ---- The waiting container's record.

std::uint16_t PendingContainer::GetRecordU16(std::size_t offset) const {
    // The last valid offset is RecordSize - 2. The test is repeated after the assertion, so that
    // if execution continues past it, an offset out of range reads as 0 and touches no memory
    // outside the record.
    WF_ASSERT(offset + 2 <= RecordSize);
    return offset + 2 <= RecordSize ? ReadU16(record.data(), offset) : 0;
}

void PendingContainer::SetRecordU16(std::size_t offset, std::uint16_t value) {
    WF_ASSERT(offset + 2 <= RecordSize);
    if (offset + 2 <= RecordSize) {
        WriteU16(record.data(), offset, value);
    }
}

// The usable count is the smaller of the stated count and the whole records in the bytes; a
// trailing partial record does not count. With itemCount 5 and bytes for three and a half records
// the answer is 3. BuildItem and Construct rely on this limit to stay inside the buffer.
std::uint32_t PendingContainer::GetUsableItemCount() const {
    const auto whole = static_cast<std::uint32_t>(itemRecords.size() / ItemRecordSize);
    WF_WARN_UNLESS(itemCount <= whole, "a waiting container counts more items than it holds");
    return std::min(itemCount, whole);
}

std::uint16_t PendingContainer::GetUsablePointCount() const {
    const std::size_t whole = points.size() / PointSize;
    WF_WARN_UNLESS(pointCount <= whole, "a waiting container counts more points than it holds");
    return static_cast<std::uint16_t>(std::min<std::size_t>(pointCount, whole));
}

// Moves the container by shifting its box, trap launch point and outline by the same distance, so
// their positions relative to X and Y stay as they were. The arithmetic wraps at 16 bits, which
// makes moves to the left or up work: from X 300 to 200, dx is 65436, and a box edge at 280
// becomes 65716, which wraps to 180.
void PendingContainer::MoveTo(std::uint16_t targetX, std::uint16_t targetY) {
    // Both distances must be taken before X and Y are overwritten below; afterwards they would
    // come out as 0.
    const auto dx = static_cast<std::uint16_t>(targetX - GetRecordU16(ContainerRecordField::X));
    const auto dy = static_cast<std::uint16_t>(targetY - GetRecordU16(ContainerRecordField::Y));
    const auto shift = [](std::uint16_t value, std::uint16_t step) {
        return static_cast<std::uint16_t>(value + step);
    };
    SetRecordU16(ContainerRecordField::BoxLeft, shift(GetRecordU16(ContainerRecordField::BoxLeft), dx));
    SetRecordU16(ContainerRecordField::BoxRight, shift(GetRecordU16(ContainerRecordField::BoxRight), dx));
    SetRecordU16(ContainerRecordField::BoxTop, shift(GetRecordU16(ContainerRecordField::BoxTop), dy));
    SetRecordU16(ContainerRecordField::BoxBottom, shift(GetRecordU16(ContainerRecordField::BoxBottom), dy));
    SetRecordU16(ContainerRecordField::TrapLaunchX,
                 shift(GetRecordU16(ContainerRecordField::TrapLaunchX), dx));
    SetRecordU16(ContainerRecordField::TrapLaunchY,
                 shift(GetRecordU16(ContainerRecordField::TrapLaunchY), dy));
    // Goes by the bytes held, not by pointCount, so each whole point moves even if the stated
    // count is lower. In a point, x lies at byte 0 and y at byte 2.
    const std::size_t count = points.size() / PointSize;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* point = points.data() + i * PointSize;
        WriteU16(point, 0, shift(ReadU16(point, 0), dx));
        WriteU16(point, 2, shift(ReadU16(point, 2), dy));
    }
    SetRecordU16(ContainerRecordField::X, targetX);
    SetRecordU16(ContainerRecordField::Y, targetY);
}

// Builds a new item on each call and leaves the stored record in place, so calling twice with one
// index gives two separate items. The caller owns the result; an index at or past the usable count
// gives null.
std::unique_ptr<ItemInstance> PendingContainer::BuildItem(std::uint32_t index) const {
    if (index >= GetUsableItemCount()) {
        return nullptr;
    }
    AreaItemRecord item{};
    std::memcpy(&item, itemRecords.data() + std::size_t{index} * ItemRecordSize, sizeof item);
    return ItemInstance::ConstructFromRecord(item);
}

// ---- Construction.

Container::Container() {
    typeCode = ObjectTypeCode::Container;
}

Container::~Container() = default;

// Fills a container that is not yet registered. The result is no success flag: true means that at
// least one item ended up under another name than its record gives, which Construct uses to decide
// on a broadcast.
bool Container::ReadRecord(const AreaContainerRecord& source, const AreaPoint* vertices,
                           std::uint32_t vertexCount, const AreaItemRecord* itemRecords,
                           std::uint32_t itemRecordCount) {
    // The whole record is kept, because SaveToRecord starts from it and lays the live members over
    // it. Fields without a member of their own survive a load and save this way.
    record = source;
    // A ground pile without a box takes the search-map cell of its point.
    if (source.kind == GroundPileKind && source.boxLeft == 0 && source.boxTop == 0 && source.boxRight == 0 &&
        source.boxBottom == 0) {
        // The integer division rounds down to the start of the cell, and the far edge is the last
        // coordinate still inside it. If a cell were 16 wide, x = 37 would give 37 / 16 * 16 = 32
        // on the left and 47 on the right.
        record.boxLeft = static_cast<std::uint16_t>(source.x / SearchCellWidth * SearchCellWidth);
        record.boxRight = static_cast<std::uint16_t>(record.boxLeft + SearchCellWidth - 1);
        record.boxTop = static_cast<std::uint16_t>(source.y / SearchCellHeight * SearchCellHeight);
        record.boxBottom = static_cast<std::uint16_t>(record.boxTop + SearchCellHeight - 1);
    }
    // The record's right and bottom edges are inclusive, those of bounds are exclusive, hence the
    // + 1: a record box from 32 to 47 becomes 32 to 48. SaveToRecord takes the 1 off again; the
    // two must change together.
    bounds = {record.boxLeft, record.boxTop, record.boxRight + 1, record.boxBottom + 1};
    containerScriptName = CheckedRecordName(source.scriptName, "container script");
    std::memcpy(name, source.name, sizeof name);
    std::memcpy(scriptName, source.name, sizeof name);
    lockDifficulty = source.lockDifficulty;
    flags = source.flags;
    trapDetectDifficulty = source.trapDetectDifficulty;
    trapRemoveDifficulty = source.trapRemoveDifficulty;
    trapped = source.trapped;
    trapDetected = source.trapDetected;
    trapLaunchPoint = {source.trapLaunchX, source.trapLaunchY};
    auxWord = source.auxWord;
    std::memcpy(auxName, source.auxName, sizeof auxName);
    keyItemName = CheckedRecordName(source.keyItemName, "container key");
    auxValue = source.auxValue;
    lockTextId = source.lockTextId;
    highlightTimer = 0;
    InstallRecordScript(*this, containerScriptName);
    // A missing vertex table is passed as length 0, so the run is cut to nothing and the null
    // pointer is not indexed. The item run below is handled the same way.
    const std::uint32_t pointCount = CutRunToTable(
        source.firstPoint, source.pointCount, vertices != nullptr ? vertexCount : 0, "container outline");
    if (pointCount != 0) {
        points = BuildOutline(vertices + source.firstPoint, pointCount);
    }
    const std::uint32_t itemCount = CutRunToTable(
        source.firstItem, source.itemCount, itemRecords != nullptr ? itemRecordCount : 0, "container items");
    bool nameChanged = false;
    for (std::uint32_t i = 0; i < itemCount; ++i) {
        const AreaItemRecord& item = itemRecords[source.firstItem + i];
        const ResourceName itemName = CheckedRecordName(item.name, "container item");
        // A record that yields no item is reported and skipped, and the rest still load. No empty
        // slot is left for it, so later items move up and a slot index need not match the record
        // index.
        std::unique_ptr<ItemInstance> instance = ItemInstance::ConstructFromValues(
            itemName, item.expiry, item.charges[0], item.charges[1], item.charges[2], item.flags);
        if (instance == nullptr) {
            ReportWarning(__LINE__, __FILE__, "ItemInstance::ConstructFromValues",
                          "an item record of the container names no item");
            continue;
        }
        // Compares the finished item's name with the raw eight characters of the record, so a
        // change made by the name check or by the item's construction both count. Once true, the
        // flag stays true for the remaining items.
        nameChanged = nameChanged || !(instance->resourceName == ResourceName(std::string(item.name, 8)));
        itemSlots.push_back(std::move(instance));
    }
    kind = source.kind;
    if (IsGroundPile()) {
        // A pile is centred on its box, not on the record's point: edges 32 and 47 give 39,
        // rounded down. Other containers use the point itself.
        centre = {(std::int32_t{record.boxLeft} + record.boxRight) / 2,
                  (std::int32_t{record.boxTop} + record.boxBottom) / 2};
        RefreshPilePicture();
    } else {
        centre = {source.x, source.y};
    }
    return nameChanged;
}

// Takes ownership. On success the object table owns the container and the returned pointer is only
// borrowed; with no world or a refused registration the container is destroyed and null comes
// back. The centre must be set beforehand, as it is the position used to enter the area.
Container* Container::Register(std::unique_ptr<Container> container, Area* containerArea) {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    if (world == nullptr) {
        return nullptr;
    }
    std::int32_t newId = NoneObjectId;
    Container* placed = container.get();
    // The registration announces the container to the peers, naming its area.
    placed->area = containerArea;
    if (world->objectTable.Add(&newId, placed, -1) != ObjectTableResult::Ok) {
        placed->area = nullptr;
        return nullptr;  // refused: the container goes
    }
    // Given up only after the table has accepted it, so that the early return above still destroys
    // a refused container.
    container.release();     // the object table owns it now
    placed->area = nullptr;  // it joins the area's lists now
    placed->AddToArea(containerArea, &placed->centre, 0, ObjectListKind);
    placed->removePending = 0;
    return placed;
}

// The other Construct overloads end here. The record is read in full before Register, because
// registration announces the container and its contents must be complete by then. Steps that need
// the object id, the broadcast and the name entry, come after it.
Container* Container::Construct(Area* containerArea, const AreaContainerRecord* source,
                                const AreaPoint* vertices, std::uint32_t vertexCount,
                                const AreaItemRecord* itemRecords, std::uint32_t itemRecordCount) {
    if (containerArea == nullptr || source == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area != nullptr && record != nullptr",
                        "a container is built without its area or record");
        return nullptr;
    }
    auto container = std::make_unique<Container>();
    const bool nameChanged =
        container->ReadRecord(*source, vertices, vertexCount, itemRecords, itemRecordCount);
    // The box a ground pile took goes back into the record it keeps.
    Container* placed = Register(std::move(container), containerArea);
    if (placed == nullptr) {
        return nullptr;
    }
    placed->pileFresh = 0;
    // Only the host of a multiplayer game queues the container, and only when an item's name
    // differs from its record.
    if (nameChanged && IsMultiplayerGame() && theApp->isHost.load() == 1) {
        static_cast<void>(containerArea->pendingItemSlotBroadcasts.PushBack(placed->id));
    }
    // The name may fill its whole array without a terminating zero, so its length is bounded by
    // the array size.
    const std::string scriptText(placed->name, strnlen(placed->name, sizeof placed->name));
    placed->identity.name = scriptText;
    EnterObjectName(*containerArea, scriptText, placed->id);
    return placed;
}

// Takes raw bytes and copies them into typed, aligned storage before use. recordBytes must hold a
// full AreaContainerRecord, and the two runs as many entries as their counts say. A null run
// counts as empty whatever its count.
Container* Container::Construct(Area* containerArea, const std::uint8_t* recordBytes,
                                const std::uint8_t* pointBytes, std::uint16_t pointCount,
                                const std::uint8_t* itemBytes, std::uint32_t itemCount) {
    if (recordBytes == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "record != nullptr", "a container is built without its record");
        return nullptr;
    }
    AreaContainerRecord source{};
    std::memcpy(&source, recordBytes, sizeof source);
    // The given runs are the container's own: they start at 0.
    source.firstPoint = 0;
    source.pointCount = pointBytes != nullptr ? pointCount : 0;
    source.firstItem = 0;
    source.itemCount = itemBytes != nullptr ? itemCount : 0;
    std::vector<AreaPoint> vertices(source.pointCount);
    if (!vertices.empty()) {
        std::memcpy(vertices.data(), pointBytes, vertices.size() * sizeof(AreaPoint));
    }
    std::vector<AreaItemRecord> items(source.itemCount);
    if (!items.empty()) {
        std::memcpy(items.data(), itemBytes, items.size() * sizeof(AreaItemRecord));
    }
    // The two vectors last only for this call. That is enough, as ReadRecord builds its own
    // outline and items from them.
    return Construct(containerArea, &source, vertices.data(), static_cast<std::uint32_t>(vertices.size()),
                     items.data(), static_cast<std::uint32_t>(items.size()));
}

// Uses the limited counts rather than the stated ones, so a waiting container that claims more
// than it holds is built from the whole entries it has.
Container* Container::Construct(Area* containerArea, const PendingContainer& pending) {
    const std::uint16_t pointCount = pending.GetUsablePointCount();
    const std::uint32_t itemCount = pending.GetUsableItemCount();
    return Construct(containerArea, pending.record.data(), pointCount > 0 ? pending.points.data() : nullptr,
                     pointCount, itemCount > 0 ? pending.itemRecords.data() : nullptr, itemCount);
}

// Builds an empty pile directly from a rectangle, without ReadRecord: it gets no items, script or
// name entry. The right and bottom edges are taken as exclusive, since SaveToRecord writes them
// less 1. The pileFresh value of 1 tells it from a container built from a record, which gets 0.
Container* Container::ConstructGroundPile(Area* containerArea, const platform::Rect& rectangle) {
    if (containerArea == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area != nullptr", "a ground pile is built for no area");
        return nullptr;
    }
    auto container = std::make_unique<Container>();
    container->bounds = rectangle;
    container->kind = GroundPileKind;
    container->centre = {(rectangle.left + rectangle.right) / 2, (rectangle.top + rectangle.bottom) / 2};
    container->lockTextId = -1;
    container->record.kind = GroundPileKind;
    container->record.lockTextId = -1;
    Container* placed = Register(std::move(container), containerArea);
    if (placed != nullptr) {
        placed->pileFresh = 1;
    }
    return placed;
}

// A container never prevents a save: the answer is 1 in each case, and the text id, if asked for,
// is -1 for no message.
std::uint8_t Container::CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) {
    if (outTextId != nullptr) {
        *outTextId = -1;
    }
    return 1;
}

// ---- Records.

void Container::SaveToRecord(AreaSavedRecord& out) const {
    // Starts from the record kept at loading, then overwrites it with the live values, so changes
    // made during play win and untouched fields pass through.
    AreaContainerRecord saved = record;
    std::memcpy(saved.name, name, sizeof saved.name);
    // A pile's centre is the middle of its box, so writing it here would replace the point the
    // record was loaded with. The kept x and y are written instead.
    saved.x = static_cast<std::uint16_t>(IsGroundPile() ? record.x : centre.x);
    saved.y = static_cast<std::uint16_t>(IsGroundPile() ? record.y : centre.y);
    saved.kind = kind;
    saved.lockDifficulty = lockDifficulty;
    saved.flags = flags;
    saved.trapDetectDifficulty = trapDetectDifficulty;
    saved.trapRemoveDifficulty = trapRemoveDifficulty;
    saved.trapped = trapped;
    saved.trapDetected = trapDetected;
    saved.trapLaunchX = static_cast<std::uint16_t>(trapLaunchPoint.x);
    saved.trapLaunchY = static_cast<std::uint16_t>(trapLaunchPoint.y);
    saved.boxLeft = static_cast<std::uint16_t>(bounds.left);
    saved.boxTop = static_cast<std::uint16_t>(bounds.top);
    saved.boxRight = static_cast<std::uint16_t>(bounds.right - 1);
    saved.boxBottom = static_cast<std::uint16_t>(bounds.bottom - 1);
    std::memcpy(saved.scriptName, containerScriptName.GetChars(), sizeof saved.scriptName);
    saved.auxWord = auxWord;
    std::memcpy(saved.auxName, auxName, sizeof saved.auxName);
    std::memcpy(saved.keyItemName, keyItemName.GetChars(), sizeof saved.keyItemName);
    saved.auxValue = auxValue;
    saved.lockTextId = lockTextId;
    std::vector<AreaPoint> outline;
    outline.reserve(points.size());
    for (const platform::Point& point : points) {
        outline.push_back({static_cast<std::int16_t>(point.x), static_cast<std::int16_t>(point.y)});
    }
    out.items.clear();
    // Empty slots are left out, so the saved items follow each other without gaps.
    for (const std::unique_ptr<ItemInstance>& item : itemSlots) {
        if (item != nullptr) {
            out.items.push_back(item->ToRecord());
        }
    }
    // The counts come from the lists just built, not from the kept record. They must be set before
    // the record is copied into out.bytes, and before the outline is moved away.
    saved.pointCount = static_cast<std::uint16_t>(outline.size());
    saved.itemCount = static_cast<std::uint32_t>(out.items.size());
    out.bytes.resize(sizeof saved);
    std::memcpy(out.bytes.data(), &saved, sizeof saved);
    // Exactly one list is stored, even when the outline is empty. SaveToPending and
    // MarshalForPeers call front() on it and depend on that.
    out.pointLists.assign(1, std::move(outline));
    out.data.clear();
}

void Container::SaveToPending(PendingContainer& out) const {
    AreaSavedRecord saved;
    SaveToRecord(saved);
    std::memcpy(out.record.data(), saved.bytes.data(), std::min(saved.bytes.size(), out.record.size()));
    const std::vector<AreaPoint>& outline = saved.pointLists.front();
    // The count is capped at 0xFFFF, and the buffer is sized from the capped count, so count and
    // bytes agree for GetUsablePointCount.
    out.pointCount = static_cast<std::uint16_t>(std::min<std::size_t>(outline.size(), 0xFFFF));
    out.points.resize(std::size_t{out.pointCount} * PendingContainer::PointSize);
    if (!out.points.empty()) {
        std::memcpy(out.points.data(), outline.data(), out.points.size());
    }
    out.itemCount = static_cast<std::uint32_t>(saved.items.size());
    out.itemRecords.resize(saved.items.size() * PendingContainer::ItemRecordSize);
    if (!out.itemRecords.empty()) {
        // The items are copied as one block, so ItemRecordSize must equal sizeof(AreaItemRecord),
        // just as PointSize must match AreaPoint above.
        std::memcpy(out.itemRecords.data(), saved.items.data(), out.itemRecords.size());
    }
}

// The layout is one byte of name length, the area name, two 16-bit counts, the record, the points
// and then the items. The counts stand before the record so that a reader knows the lengths of
// both runs early. Any change to the order or the types changes what the peers must read.
void Container::MarshalForPeers(std::vector<std::uint8_t>& out) {
    out.clear();
    AreaSavedRecord saved;
    SaveToRecord(saved);
    AreaContainerRecord copy{};
    std::memcpy(&copy, saved.bytes.data(), sizeof copy);
    const std::string_view areaName = area != nullptr ? area->name.View() : std::string_view();
    // Without an area the name is empty and the length byte is 0; a longer name is cut to the
    // length of a resource name.
    const std::size_t nameLength = std::min<std::size_t>(areaName.size(), ResourceName::Length);
    const std::vector<AreaPoint>& outline = saved.pointLists.front();
    const auto pointCount = static_cast<std::uint16_t>(std::min<std::size_t>(outline.size(), 0xFFFF));
    const auto itemCount = static_cast<std::uint16_t>(std::min<std::size_t>(saved.items.size(), 0xFFFF));
    // Both runs follow the record directly, so their start indexes are 0 and not the positions in
    // the area's tables.
    copy.firstItem = 0;
    copy.firstPoint = 0;
    copy.itemCount = itemCount;
    copy.pointCount = pointCount;
    // Only this local copy is cleared; the container keeps its own auxValue and lockTextId.
    copy.auxValue = 0;
    copy.lockTextId = 0;
    // The fixed 4 stands for the two 16-bit counts. With a six-letter area name, 4 points and 2
    // items the sum is 1 + 6 + 4 = 11 bytes plus the record, 4 points and 2 item records. The
    // check at the end compares it with what was appended, so a new field must be added in both
    // places.
    const std::size_t expected = 1 + nameLength + 4 + sizeof copy + pointCount * sizeof(AreaPoint) +
                                 itemCount * sizeof(AreaItemRecord);
    out.reserve(expected);
    out.push_back(static_cast<std::uint8_t>(nameLength));
    out.insert(out.end(), areaName.begin(), areaName.begin() + static_cast<std::ptrdiff_t>(nameLength));
    Append(out, pointCount);
    Append(out, itemCount);
    Append(out, copy);
    // The cap of 0xFFFF on the count also lets this 16-bit index reach the end without wrapping.
    for (std::uint16_t i = 0; i < pointCount; ++i) {
        Append(out, outline[i]);
    }
    for (std::uint16_t i = 0; i < itemCount; ++i) {
        Append(out, saved.items[i]);
    }
    WF_ASSERT_MSG(out.size() == expected, "the peers' copy of a container has the wrong length");
}

}  // namespace wf
