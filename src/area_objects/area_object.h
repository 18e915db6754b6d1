#pragma once
// The base of everything that stands in an area and is registered in the
// world's object table.
//
// PROVISIONAL: only the fields and the virtual operations that the object
// table, the variable tables and the remote references use. The remaining
// operations (update, drawing, hit tests, saving) and the area lists come
// with the area objects subsystem.
#include <cstdint>
#include <memory>

#include "area/object_id_list.h"
#include "platform/rect.h"
#include "scripts/object_specifier.h"

namespace wf {

class Area;
class Effect;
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
inline constexpr std::uint8_t PolygonRegion = 0x41;
inline constexpr std::uint8_t AreaProjectile = 0x50;
// A tile switch: scriptable, saved with its area.
inline constexpr std::uint8_t TileSwitch = 0x51;
}  // namespace ObjectTypeCode

// The area's three object lists.
inline constexpr std::uint8_t VisualListKind = 0;
inline constexpr std::uint8_t ObjectListKind = 1;
inline constexpr std::uint8_t TextListKind = 2;

inline constexpr std::int32_t NoneObjectId = -1;

class AreaObject {
public:
    AreaObject() = default;
    virtual ~AreaObject();
    AreaObject(const AreaObject&) = delete;
    AreaObject& operator=(const AreaObject&) = delete;

    virtual std::uint8_t GetObjectType() { return typeCode; }
    // When the object is in no area: takes the area, position, height and
    // list kind and queues its id for the area's list of that kind.
    virtual void AddToArea(Area* area, const platform::Point* position, std::int32_t height,
                           std::uint8_t listKind);
    virtual ObjectSpecifier* GetIdentity() { return &identity; }
    virtual std::uint8_t GetListKind() { return listKind; }
    // The object takes the identity, and with it its object id.
    virtual void SetIdentity(const ObjectSpecifier& newIdentity, std::int32_t flag);
    // The object takes the effect over. PROVISIONAL: without the effect
    // processing the effect is reported and dropped.
    virtual void AddEffect(std::unique_ptr<Effect> effect, std::uint8_t listSelector, std::int32_t arg3,
                           std::int32_t arg4);
    // ---- Where the object stands (read by the path-search thread too).
    // Copies `position`.
    virtual void CopyPosition(platform::Point* out) {
        if (out != nullptr) {
            *out = position;
        }
    }
    // 1 when the object stands in an area at a position (both coordinates
    // at least 0), else 0.
    virtual std::int32_t IsPlaced() { return area != nullptr && position.x >= 0 && position.y >= 0 ? 1 : 0; }

    // ---- The area's object lists.
    // The node of the area list that holds the object (none while it is in
    // no list).
    virtual AreaListPosition GetListPosition() const { return listPosition; }
    virtual void SetListPosition(const AreaListPosition& position) { listPosition = position; }
    // Queues the object's removal from its area's list with the node it
    // remembers, forgets the node and the area and sets the position to
    // (-1, -1).
    virtual void RemoveFromArea();
    // Takes the object out of its area before it leaves the game (the area
    // that unloads it removes it from the object table afterwards).
    virtual void Discard();
    // Called once on every object that the area reader builds, with the
    // game time since the area was saved (ticks); non-zero: the area enters
    // the object's script name in its object-name table.
    virtual std::uint8_t OnAreaLoaded(std::int32_t /*timeAwayTicks*/) { return 0; }

    std::uint8_t typeCode = ObjectTypeCode::Base;
    platform::Point position{-1, -1};
    std::int32_t height = 0;
    Area* area = nullptr;
    std::uint8_t listKind = VisualListKind;
    ObjectSpecifier identity;
    std::int32_t id = NoneObjectId;
    std::int32_t ownerPeerId = 0;
    std::int32_t ownerObjectId = NoneObjectId;
    // While set, the owner's state messages of the object are not sent to the
    // peers. PROVISIONAL: set by the area objects' code once it exists.
    std::uint8_t noBroadcast = 0;
    AreaListPosition listPosition;

    // ---- What the area's pointer input and drawing call.
    // PROVISIONAL: the base's click behaviour by click mode and the kinds'
    // drawing and rectangle tests come with the area objects; the base
    // draws nothing, lies in no rectangle and only counts clicks.
    // Called on the drawing thread with the object held for reading.
    virtual void Draw(Area* /*drawArea*/, VideoSurface* /*surface*/, std::int32_t /*value*/) {}
    // Non-zero when the object lies in the world rectangle.
    virtual std::int32_t IsInRect(platform::Rect /*rectangle*/) { return 0; }
    // A select-button click on the object, and a release over it without a
    // drag; both with the object held for writing.
    virtual void ActByClickMode(const platform::Point* /*point*/) { ++clicksReceived; }
    virtual void OnRelease(const platform::Point* /*point*/) { ++releasesReceived; }
    std::int32_t clicksReceived = 0;
    std::int32_t releasesReceived = 0;
    // Above 0 while a party member may be selected by a rectangle.
    std::int16_t selectableCount = 0;
    // ---- End of the pointer input and drawing block.
};

}  // namespace wf
