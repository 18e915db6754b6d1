#include "area_objects/container.h"

#include <algorithm>
#include <cstring>

#include "area/area.h"
#include "core/application.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

std::uint16_t ReadU16(const std::uint8_t* bytes, std::size_t offset) {
    std::uint16_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

std::uint32_t ReadU32(const std::uint8_t* bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

void WriteU16(std::uint8_t* bytes, std::size_t offset, std::uint16_t value) {
    std::memcpy(bytes + offset, &value, sizeof(value));
}

}  // namespace

std::uint16_t PendingContainer::GetRecordU16(std::size_t offset) const {
    WF_ASSERT(offset + 2 <= RecordSize);
    return offset + 2 <= RecordSize ? ReadU16(record.data(), offset) : 0;
}

void PendingContainer::SetRecordU16(std::size_t offset, std::uint16_t value) {
    WF_ASSERT(offset + 2 <= RecordSize);
    if (offset + 2 <= RecordSize) {
        WriteU16(record.data(), offset, value);
    }
}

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

void PendingContainer::MoveTo(std::uint16_t targetX, std::uint16_t targetY) {
    const auto dx = static_cast<std::uint16_t>(targetX - GetRecordU16(ContainerRecordField::X));
    const auto dy = static_cast<std::uint16_t>(targetY - GetRecordU16(ContainerRecordField::Y));
    const auto shift = [](std::uint16_t value, std::uint16_t step) {
        return static_cast<std::uint16_t>(value + step);
    };
    SetRecordU16(ContainerRecordField::BoxLeft, shift(GetRecordU16(ContainerRecordField::BoxLeft), dx));
    SetRecordU16(ContainerRecordField::BoxRight, shift(GetRecordU16(ContainerRecordField::BoxRight), dx));
    SetRecordU16(ContainerRecordField::BoxTop, shift(GetRecordU16(ContainerRecordField::BoxTop), dy));
    SetRecordU16(ContainerRecordField::BoxBottom, shift(GetRecordU16(ContainerRecordField::BoxBottom), dy));
    const std::size_t count = points.size() / PointSize;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* point = points.data() + i * PointSize;
        WriteU16(point, 0, shift(ReadU16(point, 0), dx));
        WriteU16(point, 2, shift(ReadU16(point, 2), dy));
    }
    SetRecordU16(ContainerRecordField::X, targetX);
    SetRecordU16(ContainerRecordField::Y, targetY);
}

Container::~Container() = default;

// PROVISIONAL: keeps the record, the points and the items; the container's
// scripts, lock and trap state come with the area objects subsystem.
Container* Container::Construct(Area* area, const std::uint8_t* recordBytes, const std::uint8_t* pointBytes,
                                std::uint16_t pointCount, const std::uint8_t* itemBytes,
                                std::uint32_t itemCount) {
    if (recordBytes == nullptr || theApp == nullptr || theApp->world == nullptr) {
        WF_ASSERT(recordBytes != nullptr);
        return nullptr;
    }
    auto container = std::make_unique<Container>();
    std::memcpy(container->record.data(), recordBytes, PendingContainer::RecordSize);
    if (pointBytes != nullptr) {
        for (std::uint16_t i = 0; i < pointCount; ++i) {
            const std::uint8_t* point = pointBytes + std::size_t{i} * PendingContainer::PointSize;
            container->points.push_back({ReadU16(point, 0), ReadU16(point, 2)});
        }
    }
    if (itemBytes != nullptr) {
        for (std::uint32_t i = 0; i < itemCount; ++i) {
            const std::uint8_t* item = itemBytes + std::size_t{i} * PendingContainer::ItemRecordSize;
            const ResourceName name(std::string(
                reinterpret_cast<const char*>(item + ContainerItemField::Name), ResourceName::Length));
            auto instance = ItemInstance::ConstructFromValues(
                name, ReadU16(item, ContainerItemField::Expiry), ReadU16(item, ContainerItemField::Charges1),
                ReadU16(item, ContainerItemField::Charges2), ReadU16(item, ContainerItemField::Charges3),
                ReadU32(item, ContainerItemField::Flags));
            WF_WARN_UNLESS(instance != nullptr, "an item record of the container names no item");
            if (instance != nullptr) {
                container->items.push_back(std::move(instance));
            }
        }
    }
    const platform::Point position{ReadU16(recordBytes, ContainerRecordField::X),
                                   ReadU16(recordBytes, ContainerRecordField::Y)};
    std::int32_t id = NoObjectId;
    Container* placed = container.get();
    // The registration announces the container to the peers, naming its area.
    placed->area = area;
    if (theApp->world->objectTable.Add(&id, placed, -1) != ObjectTableResult::Ok) {
        return nullptr;
    }
    container.release();     // the object table owns it now
    placed->area = nullptr;  // it joins the area's lists now
    placed->AddToArea(area, &position, 0, ObjectListKind);
    return placed;
}

Container* Container::Construct(Area* area, const PendingContainer& pending) {
    const std::uint16_t pointCount = pending.GetUsablePointCount();
    const std::uint32_t itemCount = pending.GetUsableItemCount();
    return Construct(area, pending.record.data(), pointCount > 0 ? pending.points.data() : nullptr,
                     pointCount, itemCount > 0 ? pending.itemRecords.data() : nullptr, itemCount);
}

// PROVISIONAL: the items are kept in order; slots, stacking and the peers'
// messages come with the area objects subsystem.
std::int32_t Container::AddItem(std::unique_ptr<ItemInstance> item, std::int32_t /*flag*/,
                                std::int32_t limit) {
    if (item == nullptr || static_cast<std::int64_t>(items.size()) >= limit) {
        return 0;
    }
    items.push_back(std::move(item));
    return 1;
}

bool Container::BoxContains(const platform::Point& point) const {
    const std::int32_t left = ReadU16(record.data(), ContainerRecordField::BoxLeft);
    const std::int32_t top = ReadU16(record.data(), ContainerRecordField::BoxTop);
    const std::int32_t right = ReadU16(record.data(), ContainerRecordField::BoxRight);
    const std::int32_t bottom = ReadU16(record.data(), ContainerRecordField::BoxBottom);
    return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
}

// The container's data for the peers: its area's name (a byte count, at
// most 8 characters), the point and item counts, its record with the point
// and item indices at 0 and the counts it carries, the points and the item
// records.
void Container::MarshalForPeers(std::vector<std::uint8_t>& out) {
    out.clear();
    const std::string_view areaName = area != nullptr ? area->name.View() : std::string_view();
    const std::size_t nameLength = std::min<std::size_t>(areaName.size(), ResourceName::Length);
    const auto pointCount = static_cast<std::uint16_t>(std::min<std::size_t>(points.size(), 0xFFFF));
    const auto itemCount = static_cast<std::uint16_t>(std::min<std::size_t>(items.size(), 0xFFFF));
    out.push_back(static_cast<std::uint8_t>(nameLength));
    out.insert(out.end(), areaName.begin(), areaName.begin() + static_cast<std::ptrdiff_t>(nameLength));
    const std::size_t counts = out.size();
    out.resize(counts + 4 + PendingContainer::RecordSize);
    WriteU16(out.data(), counts, pointCount);
    WriteU16(out.data(), counts + 2, itemCount);
    std::uint8_t* recordCopy = out.data() + counts + 4;
    std::memcpy(recordCopy, record.data(), PendingContainer::RecordSize);
    const std::uint32_t zero = 0;
    const std::uint32_t items32 = itemCount;
    std::memcpy(recordCopy + ContainerRecordField::FirstVertex, &zero, sizeof zero);
    WriteU16(recordCopy, ContainerRecordField::VertexCount, pointCount);
    std::memcpy(recordCopy + ContainerRecordField::FirstItem, &zero, sizeof zero);
    std::memcpy(recordCopy + ContainerRecordField::ItemCount, &items32, sizeof items32);
    for (std::uint16_t index = 0; index < pointCount; ++index) {
        const std::size_t at = out.size();
        out.resize(at + PendingContainer::PointSize);
        WriteU16(out.data(), at, static_cast<std::uint16_t>(points[index].x));
        WriteU16(out.data(), at + 2, static_cast<std::uint16_t>(points[index].y));
    }
    for (std::uint16_t index = 0; index < itemCount; ++index) {
        const ItemInstance& item = *items[index];
        const std::size_t at = out.size();
        out.resize(at + PendingContainer::ItemRecordSize, 0);
        const std::string_view itemName = item.resourceName.View();
        std::memcpy(out.data() + at + ContainerItemField::Name, itemName.data(),
                    std::min<std::size_t>(itemName.size(), ResourceName::Length));
        WriteU16(out.data(), at + ContainerItemField::Expiry, item.expiry);
        WriteU16(out.data(), at + ContainerItemField::Charges1, item.charges[0]);
        WriteU16(out.data(), at + ContainerItemField::Charges2, item.charges[1]);
        WriteU16(out.data(), at + ContainerItemField::Charges3, item.charges[2]);
        std::memcpy(out.data() + at + ContainerItemField::Flags, &item.flags, sizeof item.flags);
    }
}

void Container::SaveToRecord(AreaSavedRecord& out) const {
    out.bytes.assign(record.begin(), record.end());
    std::vector<AreaPoint> outline;
    outline.reserve(points.size());
    for (const platform::Point& point : points) {
        outline.push_back({static_cast<std::int16_t>(point.x), static_cast<std::int16_t>(point.y)});
    }
    out.pointLists.assign(1, std::move(outline));
    out.items.clear();
    for (const auto& item : items) {
        AreaItemRecord saved{};
        std::memcpy(saved.name, item->resourceName.GetChars(), sizeof saved.name);
        saved.expiry = item->expiry;
        for (std::size_t i = 0; i < 3; ++i) {
            saved.charges[i] = item->charges[i];
        }
        saved.flags = item->flags;
        out.items.push_back(saved);
    }
    out.data.clear();
}

std::uint16_t Container::FindItemSlotByName(const ResourceName& name) const {
    const std::size_t count = std::min<std::size_t>(items.size(), 0xFFFF);
    for (std::size_t i = 0; i < count; ++i) {
        if (items[i] != nullptr && items[i]->resourceName.GetLookupKey() == name.GetLookupKey()) {
            return static_cast<std::uint16_t>(i);
        }
    }
    return 0xFFFF;
}

std::int16_t Container::CountItemByName(const ResourceName& name) const {
    std::int32_t total = 0;
    for (const std::unique_ptr<ItemInstance>& item : items) {
        if (item != nullptr && item->resourceName.GetLookupKey() == name.GetLookupKey()) {
            total += std::max<std::int32_t>(item->charges[0], 1);
            total = std::min<std::int32_t>(total, 0x7FFF);
        }
    }
    return static_cast<std::int16_t>(total);
}

}  // namespace wf
