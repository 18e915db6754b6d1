#pragma once
// A door of an area: a door or secret passage placed by the area designer.
// It has an outline and a list of blocked search-map cells for each of its
// two states, two use points (one on each side), the WED tiles that change
// with it, a lock with a key, a trap, two sounds and an optional polygon
// region that it switches off while closed.
//
// Opening and closing go through Use on the peer that owns the door; the
// other peers apply the owner's DoorStateMessage through SetOpen.
//
// Threads: game thread with the door held for writing, except Draw (drawing
// thread, held for reading) and GetNearestUsePoint, which the path-search
// thread calls: the use points are fixed at construction.
#include <cstdint>
#include <memory>
#include <vector>

#include "area/area_file_format.h"
#include "area/door_tiles.h"
#include "engine/resource_name.h"
#include "engine/sound.h"
#include "platform/rect.h"
#include "scriptable/scriptable_object.h"

namespace wf {

class SearchMap;

// The door's flag bits.
namespace DoorFlag {
inline constexpr std::uint32_t Open = 0x001;
inline constexpr std::uint32_t Locked = 0x002;
inline constexpr std::uint32_t TrapStaysArmed = 0x004;
inline constexpr std::uint32_t Secret = 0x080;
inline constexpr std::uint32_t Found = 0x100;
inline constexpr std::uint32_t SoftBlockers = 0x200;
inline constexpr std::uint32_t UsesUpKey = 0x400;
inline constexpr std::uint32_t ClosesOnCreatures = 0x800;
// The bits a record or a message may set: the twelve of the record's
// flag word that the engine gives meaning or carries.
inline constexpr std::uint32_t Defined = 0xFFF;
}  // namespace DoorFlag

// The tile states of the door's WED tiles.
inline constexpr std::int16_t ClosedDoorTileState = DoorTiles::OwnTileState;
inline constexpr std::int16_t OpenDoorTileState = DoorTiles::AlternateTileMask;

// A door uses 20 when its record holds 0 in the first auxiliary word.
inline constexpr std::uint16_t DefaultDoorAuxWord = 20;
// The loudness of a door's sound at the listener.
inline constexpr std::int32_t DoorSoundLoudness = 99;
// The sound channel of door sounds.
inline constexpr std::int32_t DoorSoundChannel = 2;

class Door : public ScriptableObject {
public:
    // A door without a record: closed, no outlines, no cells, not
    // registered and in no area (the path search's tests stand such doors).
    Door();
    // The door of an area record; not yet registered (Construct does that).
    Door(Area* doorArea, const AreaDoorRecord& source, const AreaPoint* vertices, std::uint32_t vertexCount);
    ~Door() override;

    // Builds a door from an area record with the area's shared vertex table
    // (runs beyond the table are cut to it, with a warning), registers it in
    // the world's object table, blocks the cells of its state, enters its
    // tiles in the area's list and its name in the area's object names, and
    // queues it for the area. Null when the table refuses it.
    static Door* Construct(Area* doorArea, const AreaDoorRecord* source, const AreaPoint* vertices,
                           std::uint32_t vertexCount);

    // ---- AreaObject operations.
    void Update() override;
    std::uint8_t AdvanceTime(std::uint32_t ticks) override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t flag) override;
    void DebugDump(const std::string& label, std::int32_t flag) override;
    std::int32_t ContainsPoint(const platform::Point* point) override;
    void ActByClickMode(const platform::Point* point) override;
    void RemoveFromArea() override;
    void Discard() override;
    void Draw(Area* drawArea, VideoSurface* surface, std::int32_t value) override;
    void ChooseCursor(std::int32_t hoverValue) override;

    // ---- ScriptableObject operations.
    // Carries out an effect aimed at the door at once and deletes it.
    void AddEffect(std::unique_ptr<Effect> effect, std::uint8_t listSelector, std::int32_t arg3,
                   std::int32_t arg4) override;

    // ---- Door operations.
    // Opens a closed door or closes an open one for the actor, with the lock
    // and key checks unless force is set.
    void Use(const ObjectSpecifier& actor, std::uint8_t force);
    // Applies a state received from the owner: no sounds, messages or triggers.
    void SetOpen(std::uint8_t open, std::uint32_t newFlags, std::uint16_t newTrapped,
                 std::uint16_t newTrapDetected);
    // The use point nearer to the point (y weighs 4/3); a tie gives the second.
    [[nodiscard]] platform::Point GetNearestUsePoint(const platform::Point& point) const;
    void SetHighlightTimer(std::int16_t ticks);
    // Sets (1) or clears (0) the ClosedByDoor flag of the linked region.
    void SetLinkedRegionFlag(std::uint8_t on);
    // The door's record for the area's save, with its four point lists
    // (open outline, closed outline, open cells, closed cells) beside it.
    void SaveToRecord(AreaSavedRecord& out) const;

    // Stores flags received from the owner or a lock change. The open bit
    // follows the door's state, and the blocker kind stays the door's own:
    // its cells were marked under it and must be cleared under it.
    void StoreReceivedFlags(std::uint32_t newFlags);

    [[nodiscard]] bool IsOpen() const { return (flags & DoorFlag::Open) != 0; }
    [[nodiscard]] bool IsLocked() const { return (flags & DoorFlag::Locked) != 0; }

    ResourceName doorName;
    platform::Rect openBounds{0, 0, 0, 0};
    platform::Rect closedBounds{0, 0, 0, 0};
    std::uint32_t cursorKind = 0;
    std::uint32_t flags = 0;
    std::vector<platform::Point> openOutline;
    std::vector<platform::Point> closedOutline;
    std::vector<platform::Point> openCells;
    std::vector<platform::Point> closedCells;
    platform::Point usePoints[2] = {{-1, -1}, {-1, -1}};
    ResourceName doorScriptName;
    DoorTiles tiles;
    char name[32] = {};
    char linkedRegionName[32] = {};
    std::uint16_t auxWord = DefaultDoorAuxWord;
    std::uint16_t auxWord2 = 0;
    ResourceName openSound;
    ResourceName closeSound;
    std::uint16_t trapDetectDifficulty = 0;
    std::uint16_t trapRemoveDifficulty = 0;
    std::uint16_t trapped = 0;
    std::uint16_t trapDetected = 0;
    std::uint16_t trapLaunchPoint[2] = {0, 0};
    ResourceName keyItemName;
    std::uint32_t auxValue = 0;
    std::uint32_t lockDifficulty = 0;
    std::int16_t highlightTimer = 0;
    platform::Point openCentre{0, 0};
    platform::Point closedCentre{0, 0};
    Sound sound;
    std::int32_t lockTextId = 0;
    // The record as it was loaded: the save writes the door's own fields
    // over it, so bytes the door does not read survive.
    AreaDoorRecord record{};

private:
    // The steps of Use and SetOpen.
    [[nodiscard]] bool PassesLock(const ObjectSpecifier& actor, std::uint8_t force);
    void UseUpKey(const ObjectSpecifier& actor);
    void Close(const ObjectSpecifier& actor, std::uint8_t force);
    void Open(const ObjectSpecifier& actor, std::uint8_t force);
    void SwitchToClosed(std::uint32_t blockerFlags);
    void SwitchToOpen(std::uint32_t blockerFlags);
    void AnnounceUse(const ObjectSpecifier& actor, std::int16_t triggerId);
    void PlayDoorSound(const ResourceName& soundName, bool opening);
    void SendState();
    // Enters the door in the area after it was registered.
    void JoinArea(Area* doorArea);
    void LeaveTileList();
    [[nodiscard]] SearchMap* GetSearchMap() const;

    // The area whose tile list holds `tiles` (null: none).
    Area* tilesArea_ = nullptr;
};

// The loudness (0 .. 99) of a door's sound at the listener, from the
// offset of the listener to the door.
[[nodiscard]] std::int32_t DoorSoundLevel(std::int32_t dx, std::int32_t dy);

// The outline points of a vertex run, with every middle point of three
// collinear ones dropped (doors and containers share the rule).
[[nodiscard]] std::vector<platform::Point> BuildOutline(const AreaPoint* vertices, std::uint32_t count);

// A run of a shared vertex table cut to the table: the count of the run
// that lies within it (0 when the first index is beyond it), warned about
// when it was cut. `what` names the run in the warning.
[[nodiscard]] std::uint32_t CutRunToTable(std::uint32_t first, std::uint32_t count, std::uint32_t tableCount,
                                          const char* what);

// Sets or clears the ClosedByDoor flag of a polygon region (held for
// writing); another kind of object is left as it is.
void SetRegionClosedByDoor(AreaObject& region, bool closed);

}  // namespace wf
