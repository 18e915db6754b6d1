#pragma once
// An invisible area object bounded by a polygon, built from a region record
// of its area: a proximity region (fires when a creature steps in, may carry
// a trap), an info point (a click shows its text) or a travel region (a
// click sends the selection into it).
//
// Threads: everything on the game thread with the region held for writing,
// except Draw (drawing thread, held for reading), which only reads the
// region and the World's click state.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/area_file_format.h"
#include "engine/resource_name.h"
#include "platform/rect.h"
#include "scriptable/scriptable_object.h"

namespace wf {

class Creature;
class Effect;

// The region's flag bits (the record's flags word).
namespace RegionFlag {
// Proximity: stays armed after firing.
inline constexpr std::uint32_t ResetsTrap = 0x002;
// Travel: carried and saved for the travel code.
inline constexpr std::uint32_t TravelOption = 0x004;
// Proximity: the detection effect can find the trap.
inline constexpr std::uint32_t Detectable = 0x008;
// Proximity: fires only while the World's region option is on.
inline constexpr std::uint32_t NeedsRegionOption = 0x020;
// Proximity: every creature sets it off, not only the party and companions.
inline constexpr std::uint32_t AnyCreature = 0x040;
// Takes no part in entry tests, hit tests, cursors or detection.
inline constexpr std::uint32_t Deactivated = 0x100;
// Travel: the nearest-travel-region search skips it for creatures outside the party.
inline constexpr std::uint32_t PartyOnly = 0x200;
// Not proximity: the position is the record's use point, not the box centre.
inline constexpr std::uint32_t UsePointFromRecord = 0x400;
// Set and cleared by a linked door; works like Deactivated.
inline constexpr std::uint32_t ClosedByDoor = 0x800;
// The bits a received state message may set.
inline constexpr std::uint32_t Defined = ResetsTrap | TravelOption | Detectable | NeedsRegionOption |
                                         AnyCreature | Deactivated | PartyOnly | UsePointFromRecord |
                                         ClosedByDoor;
}  // namespace RegionFlag

// The region kinds of the record's type field; other values act like info
// points and travel regions wherever a rule tests for "not proximity".
namespace RegionType {
inline constexpr std::uint16_t Proximity = 0;
inline constexpr std::uint16_t InfoPoint = 1;
inline constexpr std::uint16_t Travel = 2;
}  // namespace RegionType

class PolygonRegion : public ScriptableObject {
public:
    // The script level a region's script is installed at.
    static constexpr std::int16_t ScriptLevel = 0;
    // The triggers a region raises.
    static constexpr std::int16_t EntryTriggerId = 0x0048;
    static constexpr std::int16_t ClickedTriggerId = 0x0049;
    static constexpr std::int16_t TrapDetectedTriggerId = 0x004A;
    // Raised on the objects around a region that a creature set off.
    static constexpr std::int16_t NearbyEntryTriggerId = 135;
    // The cursor value that a record's 30 is read as.
    static constexpr std::int32_t ReplacedCursor = 30;
    static constexpr std::int32_t ReplacementCursor = 42;
    // The ticks of the outline highlight of a detected trap.
    static constexpr std::int16_t DetectedHighlightTicks = 400;
    // The trap can be found only below this difficulty.
    static constexpr std::uint16_t UndetectableDifficulty = 100;
    // A session state code that exempts a creature from proximity regions.
    static constexpr std::uint16_t ExemptSessionStateCode = 28;
    // How often the entry scan asks again for a creature that another access holds.
    static constexpr int AccessRetryLimit = 200;

    PolygonRegion();
    ~PolygonRegion() override;

    // A region of the area built from its record and the area's vertex
    // table (tableCount 4-byte vertices), registered in the world's object
    // table, placed in the area and entered in its object-name table; null
    // when it cannot be registered. The object table owns it. A vertex run
    // beyond the table is cut to the table (reported).
    static PolygonRegion* Construct(Area* area, const AreaRegionRecord* record, const AreaPoint* vertexTable,
                                    std::uint32_t tableCount);

    // The record for the area's save: the loaded record with the fields the
    // region owns written over it, and its outline beside it.
    void SaveToRecord(AreaSavedRecord& out) const;

    // ---- Overrides of the area object.
    void Update() override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t flag) override;
    std::uint8_t AdvanceTime(std::uint32_t ticks) override;
    void DebugDump(const std::string& label, std::int32_t flag) override;
    std::int32_t ContainsPoint(const platform::Point* point) override;
    void ActByClickMode(const platform::Point* point) override;
    void Draw(Area* drawArea, VideoSurface* surface, std::int32_t value) override;
    // Due when the schedule matches and the region has a script to run or,
    // for an armed proximity region, entries to scan (Update scans them).
    std::uint8_t IsUpdateDue(std::uint8_t active, std::uint32_t time) override;
    void ChooseCursor(std::int32_t hoverValue) override;
    std::uint8_t OnAreaLoaded(std::int32_t timeAwayTicks) override;
    // ---- Override of the scriptable object: effects are carried out at
    // once by opcode and deleted; a region keeps none.
    void AddEffect(std::unique_ptr<Effect> effect, std::uint8_t listSelector, std::int32_t arg3,
                   std::int32_t arg4) override;

    // ---- The region's own operations.
    // Whether the point lies in the box (right and bottom excluded) and, when
    // the region has an outline, inside it.
    [[nodiscard]] virtual bool IsInside(const platform::Point& point) const;
    // Sets the highlight; a new value is first repeated to the peers
    // (unless this runs for a received message).
    void SetStateValue(std::int16_t value);
    // The state a received message writes; flags outside the defined bits
    // are dropped.
    void ApplyReceivedState(std::uint32_t newFlags, std::int16_t newTrapDetected, std::int16_t newTrapped);
    // Whether the region takes part in tests now (not deactivated or closed).
    [[nodiscard]] bool IsEnabled() const {
        return (flags & (RegionFlag::Deactivated | RegionFlag::ClosedByDoor)) == 0;
    }
    [[nodiscard]] bool IsArmedAndDetected() const { return trapped != 0 && trapDetected != 0; }
    [[nodiscard]] bool HasScript() const { return !scriptResourceName.IsEmpty(); }
    [[nodiscard]] std::uint16_t GetVertexCount() const { return static_cast<std::uint16_t>(vertices.size()); }
    // The name of the destination area as text.
    [[nodiscard]] std::string GetDestinationArea() const;

    // ---- For the scripts' active condition.
    // 1 while the region is armed and takes part in tests, else 0.
    [[nodiscard]] std::int32_t IsActive() const { return trapped != 0 && IsEnabled() ? 1 : 0; }

    // ---- Members (the record's values).
    std::uint16_t type = RegionType::Proximity;
    // Right and bottom exclusive.
    platform::Rect box{0, 0, 0, 0};
    std::int32_t cursor = 0;
    std::array<char, 8> destinationArea{};
    std::array<char, 32> entranceName{};
    std::uint32_t flags = 0;
    std::int32_t infoText = -1;
    // The outline (collinear points merged); empty: the whole box.
    std::vector<platform::Point> vertices;
    // The reach of the entry scan around the position.
    std::uint16_t radius = 0;
    // The script resource the region runs (the base's scriptName is the
    // region's name, under which the area knows it).
    ResourceName scriptResourceName;
    std::array<char, 32> name{};
    std::uint16_t trapDetectDifficulty = 0;
    std::uint16_t trapRemoveDifficulty = 0;
    std::uint16_t trapped = 0;
    std::uint16_t trapDetected = 0;
    platform::Point trapLaunchPoint{0, 0};
    ResourceName keyItem;
    // Outline highlight countdown in ticks.
    std::int16_t highlight = 0;
    // The floating text of an info point.
    std::int32_t infoVisualId = NoObjectId;
    // The record as it was loaded: bytes the region does not own are saved as read.
    AreaRegionRecord record{};

private:
    void ReadRecord(const AreaRegionRecord& source);
    void CopyVertices(const AreaPoint* vertexTable, std::uint32_t tableCount);
    void PlaceInArea(Area* targetArea);
    void EnterName();

    // ---- The entry scan (polygon_region.cpp).
    [[nodiscard]] bool ShouldScanForEntries() const;
    void ScanForEntries();
    // One creature in range; true when it set the region off.
    bool TestCreature(std::int32_t creatureId);
    void FireEntry(const ObjectSpecifier& creatureIdentity);

    // ---- Effects (polygon_region_effects.cpp).
    void DetectTrap();
    void CastAtRegion(const Effect& effect);

    // ---- Mouse (polygon_region_mouse.cpp).
    void ClickInMoveMode();
    void ClickWithAbility(const platform::Point* point);
    void ShowInfoText();
};

}  // namespace wf
