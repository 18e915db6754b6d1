#pragma once
// The base of everything that stands in an area and is registered in the
// world's object table: creatures, containers, doors, regions, tile
// switches, sound emitters, spawners, area animations, visual effects,
// particle and beam objects and projectiles.
//
// The area's update step, its drawing, its mouse handling, its searches, the
// path-search thread and the object table treat every kind alike through the
// virtual operations below, in this order; each kind overrides what it needs.
//
// Threads: Update, ActByClickMode, AdvanceTime and RemoveFromArea run on the
// game thread with the object held for writing; Draw runs on the drawing
// thread with the object held for reading; the path-search thread reads
// CopyPosition and IsPlaced with the object held for reading. AddToArea and
// RemoveFromArea change no area list: they queue the id, and the area's list
// upkeep applies the queues under its object-list lock.
#include <cstdint>
#include <string>

#include "area/object_id_list.h"
#include "core/object_table.h"
#include "platform/rect.h"
#include "scripts/object_specifier.h"

namespace wf {

class Area;
class VideoSurface;

// The type codes of the kinds of area objects. Bit 0 marks a scriptable object.
namespace ObjectTypeCode {
inline constexpr std::uint8_t Base = 0x00;
inline constexpr std::uint8_t Scriptable = 0x01;
inline constexpr std::uint8_t SoundEmitter = 0x10;
inline constexpr std::uint8_t Container = 0x11;
inline constexpr std::uint8_t CreatureSpawner = 0x20;
inline constexpr std::uint8_t Door = 0x21;
inline constexpr std::uint8_t AreaAnimation = 0x30;
inline constexpr std::uint8_t Creature = 0x31;
// A kind that the area neither saves nor restores.
inline constexpr std::uint8_t Unsaved = 0x40;
inline constexpr std::uint8_t PolygonRegion = 0x41;
inline constexpr std::uint8_t AreaProjectile = 0x50;
// A tile switch: scriptable, saved with its area.
inline constexpr std::uint8_t TileSwitch = 0x51;
// Another kind that the area neither saves nor restores.
inline constexpr std::uint8_t UnsavedOther = 0x60;
// Scriptable kinds that the area neither saves nor restores; they take part
// in dialogues like creatures.
inline constexpr std::uint8_t UnsavedScriptableA = 0x61;
inline constexpr std::uint8_t UnsavedScriptableB = 0x71;
}  // namespace ObjectTypeCode

// The area's three object lists.
inline constexpr std::uint8_t VisualListKind = 0;
inline constexpr std::uint8_t ObjectListKind = 1;
inline constexpr std::uint8_t TextListKind = 2;

inline constexpr std::int32_t NoneObjectId = -1;

// The text id of the refusal to save while an object of a kind that cannot
// be saved stands in the area.
inline constexpr std::int32_t CannotSaveHereTextId = 16502;

// The answer of a kind that never keeps the game from being saved: 1, with
// the text id -1.
inline std::uint8_t AllowSaving(std::int32_t* outTextId) {
    if (outTextId != nullptr) {
        *outTextId = -1;
    }
    return 1;
}

// The click modes of the World: what a click in the area does.
namespace ClickMode {
inline constexpr std::int16_t Move = 0;
inline constexpr std::int16_t OrderAwaitsPoint = 1;
inline constexpr std::int16_t OrderAwaitsTarget = 2;
inline constexpr std::int16_t FormationPlacement = 3;
}  // namespace ClickMode

// The cursor kinds the area objects show.
namespace AreaCursorKind {
inline constexpr std::int32_t Pointer = 0;
inline constexpr std::int32_t Move = 4;
inline constexpr std::int32_t FormationPlacement = 16;
inline constexpr std::int32_t PointTarget = 20;
inline constexpr std::int32_t CarriedItem = 102;
// The World's pending cursor kind when no order awaits.
inline constexpr std::uint8_t NoPendingKind = 0xFF;
}  // namespace AreaCursorKind

// The formation a selection of one creature moves in.
inline constexpr std::int16_t SingleMemberFormation = 0;
// The action bar's button state that ends targeting.
inline constexpr std::int32_t ActionBarNoCommand = 100;

class AreaObject {
public:
    AreaObject();
    AreaObject(const AreaObject&) = delete;
    AreaObject& operator=(const AreaObject&) = delete;

    // ---- The virtual operations, in their fixed order.
    // Forgets its area link (the area is not reached: it may be gone).
    virtual ~AreaObject();
    virtual std::uint8_t GetObjectType() { return typeCode; }
    // Links an unlinked object to the area at the position and queues its id
    // for the list of that kind. A null area is reported; a linked object
    // (area or list node set) is left as it is.
    virtual void AddToArea(Area* newArea, const platform::Point* newPosition, std::int32_t newHeight,
                           std::uint8_t newListKind);
    // Once per tick while IsUpdateDue answers 1, held for writing.
    virtual void Update() {}
    virtual ObjectSpecifier* GetIdentity() { return &identity; }
    // The value the area keeps for the creature under the pointer.
    virtual std::int32_t GetHoverValue() { return NoneObjectId; }
    virtual void CopyPosition(platform::Point* out) {
        if (out != nullptr) {
            *out = position;
        }
    }
    // The node of the area list that holds the object (none while unlisted).
    virtual AreaListPosition GetListPosition() const { return listPosition; }
    virtual std::uint8_t GetListKind() { return listKind; }
    // 1 when the game may be saved while the object stands in its area (text
    // id -1); the base refuses with CannotSaveHereTextId.
    virtual std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t flag);
    // A long span of game time passed at once: the base leaves its area and
    // answers 0 (the object does not stay).
    virtual std::uint8_t AdvanceTime(std::uint32_t ticks);
    virtual void DebugDump(const std::string& /*label*/, std::int32_t /*flag*/) {}
    // Non-zero when the point hits the object.
    virtual std::int32_t ContainsPoint(const platform::Point* /*point*/) { return 0; }
    // Non-zero when the object lies inside the rectangle.
    virtual std::int32_t IsInRect(platform::Rect /*rectangle*/) { return 0; }
    // 1 when the object stands in an area at a position (both coordinates at
    // least 0), else 0.
    virtual std::int32_t IsPlaced() const {
        return area != nullptr && position.x >= 0 && position.y >= 0 ? 1 : 0;
    }
    // A click on the object, by the World's click mode (0, 2, 3 here; the
    // kinds that handle mode 1 do so before they call the base).
    virtual void ActByClickMode(const platform::Point* point);
    // The button was released over the object without a drag.
    virtual void OnRelease(const platform::Point* point);
    // Unlinks the object and queues the removal of its id; the object forgets
    // its area, its position ((-1, -1)) and its height.
    virtual void RemoveFromArea();
    virtual void Draw(Area* /*drawArea*/, VideoSurface* /*surface*/, std::int32_t /*value*/) {}
    // 1 when active and the time matches the id under updateMask.
    virtual std::uint8_t IsUpdateDue(std::uint8_t active, std::uint32_t time);
    // The object takes the identity, and with it its object id.
    virtual void SetIdentity(const ObjectSpecifier& newIdentity, std::int32_t flag);
    // Sets the cursor while the pointer rests on the object.
    virtual void ChooseCursor(std::int32_t hoverValue);
    virtual void AuxiliaryOperation(std::int32_t, std::int32_t, std::int32_t) {}
    virtual void SetListPosition(const AreaListPosition& newPosition) { listPosition = newPosition; }
    virtual std::int32_t AuxiliaryQuery(std::int32_t) { return 0; }

    // ---- Operations of this engine's area code beyond the shared ones.
    // Takes the object out of its area before it leaves the game with an
    // area that unloads (the area removes it from the object table itself).
    virtual void Discard();
    // Called once on every object that the area reader builds, with the
    // game time since the area was saved (ticks); non-zero: the area enters
    // the object's script name in its object-name table.
    virtual std::uint8_t OnAreaLoaded(std::int32_t /*timeAwayTicks*/) { return 0; }
    // The area's notification of the objects this peer controls; the base
    // has nothing to do with it.
    virtual void Notify(std::int32_t /*value*/) {}

    // ---- Plain members.
    std::int32_t GetId() const { return id; }
    platform::Point* GetPosition() { return &position; }
    Area* GetArea() const { return area; }
    // ---- What the area's vision points call.
    // The sight costs the visibility map sees with for the object, also the
    // cost table of its sight tests; null: the area's own terrain costs.
    virtual const std::uint8_t* GetVisionTemplate() { return nullptr; }

    std::uint8_t typeCode = ObjectTypeCode::Base;
    platform::Point position{-1, -1};
    std::int32_t height = 0;
    Area* area = nullptr;
    AreaListPosition listPosition;
    std::uint8_t listKind = VisualListKind;
    ObjectSpecifier identity;
    std::int32_t id = NoneObjectId;
    // Above 0 while a party member may be selected by a rectangle or its portrait.
    std::int16_t selectableCount = 0;
    std::int32_t ownerPeerId = 0;
    std::int32_t ownerObjectId = NoneObjectId;
    // The object updates when (time & updateMask) == (id & updateMask).
    std::uint8_t updateMask = 1;
    // While set, the owner's messages for the object are not forwarded to the peers.
    std::uint8_t noBroadcast = 0;
    std::uint8_t extraFlag = 0;

private:
    // The mode-0 move of the selection to a clicked point.
    void MoveSelectionTo(const platform::Point& point);
};

// The object at the tail of every area's ground list, which stands nowhere.
class UnplacedAreaObject final : public AreaObject {
public:
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) override {
        return AllowSaving(outTextId);
    }
};

// The shortest span of game time (ticks) that AdvanceTime stands for: one
// minute of game time.
[[nodiscard]] std::uint32_t GetLongTimeThreshold();

// Ends an object that ends itself: it is held for writing (retried while
// another thread reads it, bounded by EndObjectRetryLimit tries), leaves its
// area and the object table under that hold, and is handed to the World's
// deferred deletion, which deletes it at the end of the world tick. A read
// elsewhere that outlasts the tries is reported and leaves the object as it
// was: registered, in its area, undeleted (it is never changed under a
// reader). An id that names no registered object, or another one, is
// reported; the object then leaves its area and is not deleted. The caller
// may hold the object for writing itself (the game class's writes nest); it
// does not touch the object after an Ok answer.
[[nodiscard]] ObjectTableResult EndAreaObject(AreaObject& object);
inline constexpr int EndObjectRetryLimit = 2000;

}  // namespace wf
