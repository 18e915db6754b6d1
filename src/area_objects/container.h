#pragma once
// A container of an area: a pile, chest or other place that holds items.
//
// PROVISIONAL: the type code, the record with its points and items, the
// construction in an area and AddItem. Locks, traps, scripts, drawing, the
// hit test by polygon come with the area objects subsystem.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "area/area_file_format.h"
#include "area_objects/area_object.h"
#include "party/item_instance.h"
#include "scriptable/scriptable_object.h"

namespace wf {

// Field offsets of the area's 192-byte container record (u16 fields unless
// said otherwise). The bounding box is inclusive.
namespace ContainerRecordField {
inline constexpr std::size_t X = 0x20;
inline constexpr std::size_t Y = 0x22;
inline constexpr std::size_t BoxLeft = 0x38;
inline constexpr std::size_t BoxTop = 0x3A;
inline constexpr std::size_t BoxRight = 0x3C;
inline constexpr std::size_t BoxBottom = 0x3E;
inline constexpr std::size_t FirstItem = 0x40;    // u32
inline constexpr std::size_t ItemCount = 0x44;    // u32
inline constexpr std::size_t FirstVertex = 0x50;  // u32
inline constexpr std::size_t VertexCount = 0x54;
}  // namespace ContainerRecordField

// Field offsets of the 20-byte item record of containers.
namespace ContainerItemField {
inline constexpr std::size_t Name = 0x00;  // 8 characters
inline constexpr std::size_t Expiry = 0x08;
inline constexpr std::size_t Charges1 = 0x0A;
inline constexpr std::size_t Charges2 = 0x0C;
inline constexpr std::size_t Charges3 = 0x0E;
inline constexpr std::size_t Flags = 0x10;  // u32
}  // namespace ContainerItemField

// A container waiting for its area to be loaded: the area's container record
// (192 bytes, with its position and bounding box), its 20-byte item records
// and its polygon points (u16 x, u16 y each).
struct PendingContainer {
    static constexpr std::size_t RecordSize = 192;
    static constexpr std::size_t ItemRecordSize = 20;
    static constexpr std::size_t PointSize = 4;

    std::array<std::uint8_t, RecordSize> record{};
    std::vector<std::uint8_t> itemRecords;
    std::uint32_t itemCount = 0;
    std::vector<std::uint8_t> points;
    std::uint16_t pointCount = 0;

    // A u16 field of the record (offsets are those of ContainerRecordField).
    std::uint16_t GetRecordU16(std::size_t offset) const;
    void SetRecordU16(std::size_t offset, std::uint16_t value);
    // The counts that the buffers really hold: a count beyond its buffer is
    // cut to the whole records there.
    std::uint32_t GetUsableItemCount() const;
    std::uint16_t GetUsablePointCount() const;
    // Moves the record's position, its bounding box and every point by the
    // step from its position to the target, and makes the target its
    // position (16-bit arithmetic, as the fields are).
    void MoveTo(std::uint16_t targetX, std::uint16_t targetY);
};

class Container : public ScriptableObject {
public:
    Container() { typeCode = ObjectTypeCode::Container; }
    ~Container() override;

    // A container of the area built from a container record, its points
    // (pointCount of 4 bytes) and its item records (itemCount of 20 bytes),
    // registered in the world's object table and added to the area at the
    // record's position; null when it cannot be registered. The object table
    // owns it.
    static Container* Construct(Area* area, const std::uint8_t* record, const std::uint8_t* points,
                                std::uint16_t pointCount, const std::uint8_t* itemRecords,
                                std::uint32_t itemCount);
    // The same from a waiting container (its counts checked against its buffers).
    static Container* Construct(Area* area, const PendingContainer& pending);

    // Adds the item; 1 when taken, 0 (the item dropped) for no item or a
    // container that already holds `limit` items.
    std::int32_t AddItem(std::unique_ptr<ItemInstance> item, std::int32_t flag, std::int32_t limit);
    // True when the point lies in the record's bounding box (edges included).
    bool BoxContains(const platform::Point& point) const;

    // Fills out with the container's data for the peers: its 192-byte record,
    // its points and its 20-byte item records, in one buffer.
    void MarshalForPeers(std::vector<std::uint8_t>& out);
    // The container's area record with its points and item records beside
    // it, for the area's save.
    void SaveToRecord(AreaSavedRecord& out) const;

    std::array<std::uint8_t, PendingContainer::RecordSize> record{};
    std::vector<platform::Point> points;
    std::vector<std::unique_ptr<ItemInstance>> items;

    // ---- Item slots, lock and trap state as the item messages use them
    // (messages-actions). The state lives in the container's record.
    // PROVISIONAL: the replacement of expired items, the pile picture and
    // the owner's snapshot to the peers on a slot change come with the
    // container code.
    // The item of the slot; null for an empty slot or one past the end.
    ItemInstance* GetItemAt(std::int32_t slot);
    // Puts the item (or nothing) into the slot; the slot just past the end
    // grows the slots by one, a slot further out appends an item. Answers
    // the item that was there.
    std::unique_ptr<ItemInstance> SetItemAt(std::int32_t slot, std::unique_ptr<ItemInstance> item);
    // Drops the empty slots.
    void CompactItems();
    [[nodiscard]] std::int32_t CountItems() const { return static_cast<std::int32_t>(items.size()); }
    [[nodiscard]] std::uint32_t GetFlags() const;
    [[nodiscard]] std::int16_t GetTrapped() const;
    [[nodiscard]] std::int16_t GetTrapDetected() const;
    void SetFlags(std::uint32_t flags);
    void SetTrapped(std::int16_t trapped);
    void SetTrapDetected(std::int16_t trapDetected);
};

// The container's flag bits: locked, the trap stays armed once sprung, the
// container ignores the pointer.
inline constexpr std::uint32_t ContainerLockedFlag = 0x01;
inline constexpr std::uint32_t ContainerTrapStaysArmedFlag = 0x08;
inline constexpr std::uint32_t ContainerIgnoresPointerFlag = 0x20;
inline constexpr std::uint32_t ContainerDefinedFlags =
    ContainerLockedFlag | ContainerTrapStaysArmedFlag | ContainerIgnoresPointerFlag;

// Record fields of the lock and trap state (messages-actions).
namespace ContainerRecordField {
inline constexpr std::size_t Flags = 0x28;         // u32
inline constexpr std::size_t Trapped = 0x30;       // u16
inline constexpr std::size_t TrapDetected = 0x32;  // u16
}  // namespace ContainerRecordField

}  // namespace wf
