#pragma once
// A container of an area: a chest, a body, a shelf placed by the area
// designer, or a ground pile the game makes where items are dropped. It
// keeps its items in numbered slots (a slot may be empty), can be locked and
// trapped, outlines itself under the pointer, shows up to three item
// pictures when it is a ground pile, and tells the other peers of every
// change in a multiplayer game.
//
// Threads: game thread with the container held for writing, except Draw
// (drawing thread, held for reading; it changes only the pile sprites'
// tints and sets them back to white after use) and ContainsPoint (the
// area's hover tracking and container search).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "area/area_file_format.h"
#include "area_objects/area_object.h"
#include "engine/resource_name.h"
#include "engine/sprite.h"
#include "items/item_instance.h"
#include "platform/rect.h"
#include "scriptable/scriptable_object.h"

namespace wf {

// Field offsets of the area's 192-byte container record (u16 fields unless
// said otherwise), for the World's waiting containers. The box is inclusive.
namespace ContainerRecordField {
inline constexpr std::size_t X = offsetof(AreaContainerRecord, x);
inline constexpr std::size_t Y = offsetof(AreaContainerRecord, y);
inline constexpr std::size_t Flags = offsetof(AreaContainerRecord, flags);  // u32
inline constexpr std::size_t Trapped = offsetof(AreaContainerRecord, trapped);
inline constexpr std::size_t TrapDetected = offsetof(AreaContainerRecord, trapDetected);
inline constexpr std::size_t BoxLeft = offsetof(AreaContainerRecord, boxLeft);
inline constexpr std::size_t BoxTop = offsetof(AreaContainerRecord, boxTop);
inline constexpr std::size_t BoxRight = offsetof(AreaContainerRecord, boxRight);
inline constexpr std::size_t BoxBottom = offsetof(AreaContainerRecord, boxBottom);
inline constexpr std::size_t FirstItem = offsetof(AreaContainerRecord, firstItem);     // u32
inline constexpr std::size_t ItemCount = offsetof(AreaContainerRecord, itemCount);     // u32
inline constexpr std::size_t FirstVertex = offsetof(AreaContainerRecord, firstPoint);  // u32
inline constexpr std::size_t VertexCount = offsetof(AreaContainerRecord, pointCount);
inline constexpr std::size_t TrapLaunchX = offsetof(AreaContainerRecord, trapLaunchX);
inline constexpr std::size_t TrapLaunchY = offsetof(AreaContainerRecord, trapLaunchY);
}  // namespace ContainerRecordField

// Field offsets of the 20-byte item record of containers.
namespace ContainerItemField {
inline constexpr std::size_t Name = offsetof(AreaItemRecord, name);  // 8 characters
inline constexpr std::size_t Expiry = offsetof(AreaItemRecord, expiry);
inline constexpr std::size_t Charges1 = offsetof(AreaItemRecord, charges);
inline constexpr std::size_t Charges2 = Charges1 + 2;
inline constexpr std::size_t Charges3 = Charges1 + 4;
inline constexpr std::size_t Flags = offsetof(AreaItemRecord, flags);  // u32
}  // namespace ContainerItemField

// A container waiting for its area to be loaded: the area's container record
// (192 bytes, with its position and bounding box), its 20-byte item records
// and its polygon points (u16 x, u16 y each).
struct PendingContainer {
    static constexpr std::size_t RecordSize = sizeof(AreaContainerRecord);
    static constexpr std::size_t ItemRecordSize = sizeof(AreaItemRecord);
    static constexpr std::size_t PointSize = sizeof(AreaPoint);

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
    // Moves the record's position, its bounding box, its trap's launch point
    // and every point by the step from its position to the target, and makes
    // the target its position (16-bit arithmetic, as the fields are).
    void MoveTo(std::uint16_t targetX, std::uint16_t targetY);
    // A new item from the item record of the index (its name, expiry, three
    // charges and flags); null for an index past the usable items or an
    // item that cannot be built.
    [[nodiscard]] std::unique_ptr<ItemInstance> BuildItem(std::uint32_t index) const;
};

// The container's flag bits: locked, the trap stays armed once sprung, the
// container ignores the pointer.
inline constexpr std::uint32_t ContainerLockedFlag = 0x01;
inline constexpr std::uint32_t ContainerTrapStaysArmedFlag = 0x08;
inline constexpr std::uint32_t ContainerIgnoresPointerFlag = 0x20;
inline constexpr std::uint32_t ContainerDefinedFlags =
    ContainerLockedFlag | ContainerTrapStaysArmedFlag | ContainerIgnoresPointerFlag;

// The container kind of a ground pile, and the slot number that appends.
inline constexpr std::uint16_t GroundPileKind = 4;
inline constexpr std::uint16_t ContainerAppendSlot = 0x7FFF;
inline constexpr std::uint16_t NoContainerSlot = 0xFFFF;
// A ground pile shows the pictures of its first three pictured items.
inline constexpr std::size_t PileSpriteLimit = 3;

class Container : public ScriptableObject {
public:
    // An empty container of no kind, not registered and in no area.
    Container();
    ~Container() override;

    // Builds a container from an area record with the area's vertex and item
    // tables (runs beyond a table are cut to it, with a warning), registers
    // it and queues it for the area. Null when the table refuses it.
    static Container* Construct(Area* containerArea, const AreaContainerRecord* source,
                                const AreaPoint* vertices, std::uint32_t vertexCount,
                                const AreaItemRecord* itemRecords, std::uint32_t itemRecordCount);
    // The same from raw record bytes (192), points (4 bytes each) and item
    // records (20 bytes each), as peers and waiting containers give them.
    static Container* Construct(Area* containerArea, const std::uint8_t* recordBytes,
                                const std::uint8_t* pointBytes, std::uint16_t pointCount,
                                const std::uint8_t* itemBytes, std::uint32_t itemCount);
    // The same from a waiting container (its counts checked against its buffers).
    static Container* Construct(Area* containerArea, const PendingContainer& pending);
    // An empty ground pile over the rectangle, registered and queued for the
    // area; clickable until its first update. Null when refused.
    static Container* ConstructGroundPile(Area* containerArea, const platform::Rect& rectangle);

    // ---- AreaObject operations.
    void Update() override;
    std::uint8_t AdvanceTime(std::uint32_t ticks) override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t flag) override;
    void DebugDump(const std::string& label, std::int32_t flag) override;
    // The pointer's hit test: the container's area, for a ground pile only
    // while it holds something (or was just made), and only while the
    // selection is led by a party member.
    std::int32_t ContainsPoint(const platform::Point* point) override;
    // Whether the point lies in the container's box and, when it has one,
    // its outline: the test of the searches for the container standing at
    // a point, which neither the selection nor an emptied pile changes.
    [[nodiscard]] bool HitsArea(const platform::Point& point) const;
    void ActByClickMode(const platform::Point* point) override;
    void Draw(Area* drawArea, VideoSurface* surface, std::int32_t value) override;
    void ChooseCursor(std::int32_t hoverValue) override;

    // ---- ScriptableObject operations.
    // Carries out an effect aimed at the container at once and deletes it.
    void AddEffect(std::unique_ptr<Effect> effect, std::uint8_t listSelector, std::int32_t arg3,
                   std::int32_t arg4) override;
    // Raises the opened trigger for the actor when trapped, and disarms the
    // trap unless it stays armed.
    void SpringTrap(const ObjectSpecifier& actor);

    // ---- Item slots.
    // The item of the slot (an expired one replaced, or taken out and
    // queued for deletion); null for an empty slot or one past the end.
    ItemInstance* GetItemAt(std::int32_t slot);
    // Puts the item (or nothing) into the slot; a slot past the end appends.
    // Answers the item that was there, whose disposal is the caller's.
    std::unique_ptr<ItemInstance> SetItemAt(std::int32_t slot, std::unique_ptr<ItemInstance> item);
    // Hands a copy of the item to the slot through a SetContainerItemMessage
    // and queues the item itself for deletion; 1 when sent.
    std::int32_t AddItem(std::unique_ptr<ItemInstance> item, std::uint8_t value, std::uint16_t slot);
    // Drops the empty slots (on the owner only).
    void CompactItems();
    [[nodiscard]] std::int32_t CountItems() const { return static_cast<std::int32_t>(itemSlots.size()); }
    // The non-empty slots.
    [[nodiscard]] std::uint16_t CountFilledSlots() const;
    // The index of the first slot holding the name (letter case ignored;
    // empty slots count as indexes); NoContainerSlot when none.
    [[nodiscard]] std::uint16_t FindItemSlotByName(const ResourceName& itemName) const;
    // The units of the named item (an item counts its first charges, at least 1).
    [[nodiscard]] std::int16_t CountItemByName(const ResourceName& itemName) const;
    // The pictures of a ground pile's first three pictured items.
    void RefreshPilePicture();

    // ---- State.
    void SetFlags(std::uint32_t newFlags) { flags = newFlags; }
    void SetTrapped(std::uint16_t newTrapped) { trapped = newTrapped; }
    void SetTrapDetected(std::uint16_t newTrapDetected) { trapDetected = newTrapDetected; }
    void SetHighlightTimer(std::int16_t ticks);
    [[nodiscard]] std::uint32_t GetFlags() const { return flags; }
    [[nodiscard]] std::int16_t GetTrapped() const { return static_cast<std::int16_t>(trapped); }
    [[nodiscard]] std::int16_t GetTrapDetected() const { return static_cast<std::int16_t>(trapDetected); }
    [[nodiscard]] bool IsLocked() const { return (flags & ContainerLockedFlag) != 0; }
    [[nodiscard]] bool IsGroundPile() const { return kind == GroundPileKind; }

    // ---- Records.
    // The container's area record (the loaded one with the container's own
    // fields written over it) with its outline and filled slots beside it.
    void SaveToRecord(AreaSavedRecord& out) const;
    // The same record, its outline and its items as a waiting container.
    void SaveToPending(PendingContainer& out) const;
    // The container's data for the peers: the area's name (a byte count and
    // its characters), the point and item counts, the record, the points
    // (u16 x, y) and the item records.
    void MarshalForPeers(std::vector<std::uint8_t>& out);

    platform::Rect bounds{0, 0, 0, 0};
    std::vector<platform::Point> points;
    std::vector<std::unique_ptr<ItemInstance>> itemSlots;
    std::uint16_t kind = 0;
    platform::Point centre{0, 0};
    // The pile's sprites, bound to the ground pictures of its first
    // pictured items (the first pileSpriteCount of them are shown).
    std::array<Sprite, PileSpriteLimit> pileSprites;
    std::uint8_t pileSpriteCount = 0;
    std::uint8_t removePending = 0;
    ResourceName containerScriptName;
    char name[32] = {};
    std::uint16_t lockDifficulty = 0;
    std::uint32_t flags = 0;
    std::uint16_t trapDetectDifficulty = 0;
    std::uint16_t trapRemoveDifficulty = 0;
    std::uint16_t trapped = 0;
    std::uint16_t trapDetected = 0;
    platform::Point trapLaunchPoint{0, 0};
    std::uint16_t auxWord = 0;
    char auxName[32] = {};
    ResourceName keyItemName;
    std::uint32_t auxValue = 0;
    std::int16_t highlightTimer = 0;
    std::int32_t lockTextId = -1;
    std::int32_t pileFresh = 0;
    // The record as it was loaded: the save writes the container's own
    // fields over it, so bytes the container does not read survive.
    AreaContainerRecord record{};

private:
    // The record's values, outline and items (construction steps 3 to 8);
    // answers whether an item's name changed on the way.
    bool ReadRecord(const AreaContainerRecord& source, const AreaPoint* vertices, std::uint32_t vertexCount,
                    const AreaItemRecord* itemRecords, std::uint32_t itemRecordCount);
    // Registers the container while linked to the area and adds it there.
    static Container* Register(std::unique_ptr<Container> container, Area* containerArea);
    // The owner tells the peers the slots.
    void AnnounceSlots();
    void NotifySlotChanged(std::int32_t slot);
    [[nodiscard]] bool OwnsHere() const;
    // Clears a long-absent ground pile of what does not stay; true when
    // something stayed.
    bool ClearPileForLongSpan();
    // Moves what stays on a pile out of the bag's store onto the pile; true
    // when something was moved.
    bool EmptyBag(const ItemInstance& bag);
    // The pile's pictures, composed around the centre (drawing thread).
    void DrawPile(Area& drawArea, std::int32_t value);
};

// The coarse time of item expiry: game ticks in hours, cut to 16 bits.
[[nodiscard]] std::uint16_t ItemExpiryNow(std::uint32_t gameTicks);

}  // namespace wf
