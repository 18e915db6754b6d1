// The container's item slots, lock and trap state as the item messages use
// them.
#include <algorithm>
#include <cstring>

#include "area_objects/container.h"

namespace wf {

namespace {

template <typename Value>
Value ReadRecordField(const std::array<std::uint8_t, PendingContainer::RecordSize>& record,
                      std::size_t offset) {
    Value value{};
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

template <typename Value>
void WriteRecordField(std::array<std::uint8_t, PendingContainer::RecordSize>& record, std::size_t offset,
                      Value value) {
    std::memcpy(record.data() + offset, &value, sizeof value);
}

}  // namespace

ItemInstance* Container::GetItemAt(std::int32_t slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= items.size()) {
        return nullptr;
    }
    return items[static_cast<std::size_t>(slot)].get();
}

std::unique_ptr<ItemInstance> Container::SetItemAt(std::int32_t slot, std::unique_ptr<ItemInstance> item) {
    // The slot just past the end grows the slots by one, empty or not, so
    // that slots set in order keep their numbers; any other slot past the
    // end (the append slot among them) appends an item.
    if (slot >= 0 && static_cast<std::size_t>(slot) == items.size()) {
        items.push_back(std::move(item));
        return nullptr;
    }
    if (slot < 0 || static_cast<std::size_t>(slot) > items.size()) {
        if (item != nullptr) {
            items.push_back(std::move(item));
        }
        return nullptr;
    }
    std::unique_ptr<ItemInstance> previous = std::move(items[static_cast<std::size_t>(slot)]);
    items[static_cast<std::size_t>(slot)] = std::move(item);
    return previous;
}

void Container::CompactItems() {
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
}

std::uint32_t Container::GetFlags() const {
    return ReadRecordField<std::uint32_t>(record, ContainerRecordField::Flags);
}

std::int16_t Container::GetTrapped() const {
    return ReadRecordField<std::int16_t>(record, ContainerRecordField::Trapped);
}

std::int16_t Container::GetTrapDetected() const {
    return ReadRecordField<std::int16_t>(record, ContainerRecordField::TrapDetected);
}

void Container::SetFlags(std::uint32_t flags) {
    WriteRecordField(record, ContainerRecordField::Flags, flags);
}

void Container::SetTrapped(std::int16_t trapped) {
    WriteRecordField(record, ContainerRecordField::Trapped, trapped);
}

void Container::SetTrapDetected(std::int16_t trapDetected) {
    WriteRecordField(record, ContainerRecordField::TrapDetected, trapDetected);
}

}  // namespace wf
