#pragma once
// One evaluation of a status condition: the copy of the trigger it works on,
// the trigger object T and the designated object D it holds for reading,
// and the conditions by family (one file each). Every object held is
// released when the evaluation ends, on every way out.
//
// Threads: game thread only; every object-table access uses the game thread
// class and waits without limit.
#include <array>
#include <cstdint>

#include "area/object_id_list.h"
#include "area/search_map.h"
#include "platform/rect.h"
#include "scriptable/scriptable_object.h"
#include "scripts/object_specifier.h"
#include "scripts/script_trigger.h"

namespace wf {

class Area;
class VariableTable;
class World;
struct PowerLevelCharge;

// The search-map cell in area pixels: the area's search map's own.
inline constexpr std::int32_t CellWidth = SearchCellWidth;
inline constexpr std::int32_t CellHeight = SearchCellHeight;

// The cell of an area point (signed divisions).
void PointToCell(platform::Point& cell, std::int32_t x, std::int32_t y);
[[nodiscard]] std::int32_t SquaredDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                           std::int32_t y2);
// 1 when all ten flags are 0.
[[nodiscard]] std::int32_t IsFlagArrayClear(const std::array<std::int32_t, 10>& flags);
// 1 when no charge of the ten is active.
[[nodiscard]] std::int32_t AreChargesInactive(const std::array<PowerLevelCharge, 10>& charges);

// The class codes of the two class-and-record-flag conditions.
inline constexpr std::uint8_t ClassFlagClassA = 6;
inline constexpr std::uint8_t ClassFlagClassB = 11;
// The item slots the inventory-full condition looks at: the equipment,
// quick and general slots before the quick-item slots.
inline constexpr std::size_t InventorySlotCount = 34;
static_assert(InventorySlotCount <= 39);
// The area is calm while its battle timer is at most this.
inline constexpr std::int32_t BattleCalmThreshold = 0;
// A sight condition looking for the party's side (allegiance 2) also looks
// for its companions.
inline constexpr std::uint8_t DualSearchAllegiance = 2;
inline constexpr std::uint8_t DualSearchSecondAllegiance = CompanionAllegiance;

// The nearest object of the seer's area that matches the specifier and is in
// its sight, by the object lookups' search (the sorted list's own, else the
// nearest objects around the seer); NoObjectId when none is or the seer
// stands in no area.
[[nodiscard]] std::int32_t NearestInSight(ScriptableObject& seer, const ObjectSpecifier& filter,
                                          std::uint8_t searchFlag);

class StatusTriggerEvaluation {
public:
    StatusTriggerEvaluation(ScriptableObject& evaluating, const ScriptTrigger& trigger);
    ~StatusTriggerEvaluation();
    StatusTriggerEvaluation(const StatusTriggerEvaluation&) = delete;
    StatusTriggerEvaluation& operator=(const StatusTriggerEvaluation&) = delete;

    // The answer: 0 false, anything else true.
    [[nodiscard]] std::int32_t Run();

private:
    // The families; each answers whether the id is one of its own.
    bool RunIdentity(std::int32_t& answer);
    bool RunVariables(std::int32_t& answer);
    bool RunWorld(std::int32_t& answer);
    bool RunCreatureState(std::int32_t& answer);
    bool RunParty(std::int32_t& answer);
    bool RunPosition(std::int32_t& answer);
    bool RunItems(std::int32_t& answer);
    bool RunSight(std::int32_t& answer);

    // The trigger object (a creature), held until the evaluation ends; null
    // when the trigger designates none.
    AreaObject* TakeTriggerObject();
    // Resolves the copy's object for E and looks up the designated object
    // of the type filter, held until the evaluation ends; null when none.
    AreaObject* TakeDesignatedObject(std::uint8_t typeFilter);
    void ReleaseHeld();
    // Releases an object a lookup of this evaluation returned held.
    static void ReleaseFound(AreaObject* object);

    // Variables.
    VariableTable* FindScopeTable(std::string_view scope);
    std::int32_t ScopedComparison();
    std::int32_t TimerComparison();
    std::int32_t PrefixedComparison();
    std::int32_t TwoVariableComparison();
    // Position.
    std::int32_t BetweenAnswer();
    std::int32_t InsideRegionAnswer();
    // World.
    Area* OwnArea() const { return self.area; }
    // Sight.
    std::int32_t SeesAnswer(bool ignoringInvisibility);
    // One pass of the sight test with the specifier; writes the answer when
    // it sees something (a description) or tests one object.
    void SightPass(ObjectSpecifier seeking, bool ignoringInvisibility, std::int32_t& answer);
    // Marks E as having seen a party member when the id is one.
    void NoteSeenPartyMember(std::int32_t id);
    std::int32_t VisibleCountAnswer();
    std::int32_t SeesNewPartyMemberAnswer();
    std::int32_t OnScreenAnswer();

    ScriptableObject& self;
    ScriptTrigger copy;
    AreaObject* triggerObject = nullptr;
    std::uint8_t keepTriggerObject = 0;
    AreaObject* designated = nullptr;
    ObjectSpecifier filter = ObjectSpecifier::Any;
    ObjectIdList found{10};
};

// Compares v with the operand by the family member: 0 equal, 1 greater, 2 less.
enum class Comparison : std::uint8_t { Equal, Greater, Less };
[[nodiscard]] inline std::int32_t Compare(Comparison how, std::int32_t v, std::int32_t operand) {
    switch (how) {
        case Comparison::Equal:
            return v == operand ? 1 : 0;
        case Comparison::Greater:
            return v > operand ? 1 : 0;
        case Comparison::Less:
            return v < operand ? 1 : 0;
    }
    return 0;
}
[[nodiscard]] inline std::int32_t CompareUnsigned(Comparison how, std::uint32_t v, std::uint32_t operand) {
    switch (how) {
        case Comparison::Equal:
            return v == operand ? 1 : 0;
        case Comparison::Greater:
            return v > operand ? 1 : 0;
        case Comparison::Less:
            return v < operand ? 1 : 0;
    }
    return 0;
}

}  // namespace wf
