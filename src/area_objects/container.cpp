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
    if (theApp->world->objectTable.Add(&id, placed, -1) != ObjectTableResult::Ok) {
        return nullptr;
    }
    container.release();  // the object table owns it now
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

// PROVISIONAL: containers hold no record or items yet, so there is nothing to
// marshal; the buffer is left empty and the gap reported.
void Container::MarshalForPeers(std::vector<std::uint8_t>& out) {
    out.clear();
    ReportWarning(__LINE__, __FILE__, "MarshalForPeers",
                  "containers are not built yet: no data for the peers");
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

}  // namespace wf
