// The position conditions that need no area search: distance in cells,
// range and line of sight, reach, standing between two objects, which area
// an object is in and whether it is the object of the running dialogue.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "area/area.h"
#include "area_objects/polygon_region.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "dialogue/dialogue.h"
#include "platform/ascii_case.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_constants.h"
#include "scriptable/scriptable_services.h"
#include "scriptable/status_trigger_evaluation.h"

namespace wf {

namespace {

constexpr std::int16_t InRange = 0x4018;
constexpr std::int16_t InRangeAndSight = 0x4013;
constexpr std::int16_t InsideRegion = 0x407D;
constexpr std::int16_t InAreaNamed = 0x407E;
constexpr std::int16_t Between = 0x4092;
constexpr std::int16_t InCurrentArea = 0x40A0;
constexpr std::int16_t WithinReach = 0x40B3;
constexpr std::int16_t InSameArea = 0x40CB;
constexpr std::int16_t ObjectInAreaNamed = 0x40D4;
constexpr std::int16_t IsDialogueObject = 0x40BC;

// The widest angle at the evaluating object under which an object still
// stands between it and the other.
constexpr double BetweenAngleLimit = 30.0;
// The remembered slot of the object last found inside the evaluating region.
constexpr int InsideRegionSlot = 7;
// A description is looked for as the sight conditions that ignore
// invisibility look for one.
constexpr std::uint8_t InsideRegionSearchFlag = 1;

platform::Point CellOf(const platform::Point& position) {
    platform::Point cell{};
    PointToCell(cell, position.x, position.y);
    return cell;
}

std::int32_t SquaredCellDistance(const AreaObject& a, const AreaObject& b) {
    const platform::Point cellA = CellOf(a.position);
    const platform::Point cellB = CellOf(b.position);
    return SquaredDistance(cellA.x, cellA.y, cellB.x, cellB.y);
}

// Half the footprint beyond its centre cell (0 for objects that are not creatures).
std::uint8_t ReachOf(AreaObject& object) {
    if (object.GetObjectType() != CreatureTypeCode) {
        return 0;
    }
    // A footprint of 0 (an animation row that gives none) reaches no further
    // than 1: (0 - 1) >> 1 would wrap to 255 cells.
    const std::int32_t size = std::max<std::int32_t>(static_cast<Creature&>(object).GetFootprintSize(), 1);
    return static_cast<std::uint8_t>((size - 1) >> 1);
}

// The area whose name an object stands for: the current area for the game
// script object, its own otherwise.
const Area* NamingArea(AreaObject& object) {
    if (object.GetObjectType() == GameScriptTypeCode) {
        World* world = GetScriptWorld();
        return world != nullptr ? world->GetCurrentArea() : nullptr;
    }
    return object.area;
}

std::int32_t AreaNamed(AreaObject& object, const std::string& name) {
    const Area* area = NamingArea(object);
    return area != nullptr && platform::EqualIgnoringCase(name, area->GetNameString().View()) ? 1 : 0;
}

// Whether a stands within the angle limit of the line from p to b, and no
// farther than b.
std::int32_t StandsBetween(const platform::Point& p, const platform::Point& a, const platform::Point& b) {
    const auto a2 = static_cast<double>(SquaredDistance(p.x, p.y, a.x, a.y));
    const auto b2 = static_cast<double>(SquaredDistance(p.x, p.y, b.x, b.y));
    const auto c2 = static_cast<double>(SquaredDistance(a.x, a.y, b.x, b.y));
    if (a2 > b2 || c2 > b2) {
        return 0;
    }
    const double lengthA = std::sqrt(a2);
    const double lengthB = std::sqrt(b2);
    // At a zero distance there is no angle: nothing stands between.
    if (lengthA == 0.0 || lengthB == 0.0) {
        return 0;
    }
    const double cosine = std::clamp((a2 + b2 - c2) / (2.0 * lengthA * lengthB), -1.0, 1.0);
    const double degrees = std::acos(cosine) * 180.0 / std::numbers::pi;
    return degrees < BetweenAngleLimit ? 1 : 0;
}

}  // namespace

std::int32_t StatusTriggerEvaluation::BetweenAnswer() {
    AreaObject* first = TakeDesignatedObject(0);
    if (first == nullptr) {
        return 0;
    }
    const platform::Point firstPosition = first->position;
    ReleaseHeld();
    ObjectSpecifier named;
    named.objectId = NoObjectId;
    named.name = copy.firstString;
    named.Resolve(&self);
    AreaObject* second = named.FindObject(&self, false);
    if (second == nullptr) {
        return 0;
    }
    designated = second;
    return StandsBetween(self.position, firstPosition, second->position);
}

std::int32_t StatusTriggerEvaluation::InsideRegionAnswer() {
    // Only a region holds anything, and only in its own area. Its outline
    // decides, not the mouse's hit test (which the cursor rules narrow).
    const auto* region = dynamic_cast<const PolygonRegion*>(&self);
    if (self.GetObjectType() != RegionTypeCode || region == nullptr || self.area == nullptr) {
        return 0;
    }
    ReleaseFound(designated);
    designated = nullptr;
    copy.object.Resolve(&self);
    if (copy.object.objectId == NoObjectId) {
        const std::int32_t nearest = NearestInSight(self, copy.object, InsideRegionSearchFlag);
        if (nearest == NoObjectId) {
            return 0;
        }
        ObjectReadAccess access(nearest);
        designated = access.Detach();  // held until the evaluation ends
    } else {
        designated = copy.object.FindObject(&self, false);
    }
    if (designated == nullptr) {
        return 0;
    }
    if (designated->area != self.area || !region->IsInside(designated->position)) {
        return 0;
    }
    self.remembered[InsideRegionSlot] = *designated->GetIdentity();
    return 1;
}

bool StatusTriggerEvaluation::RunPosition(std::int32_t& answer) {
    answer = 0;
    switch (copy.id) {
        case InRangeAndSight: {
            AreaObject* object = TakeDesignatedObject(ScriptableTypeCode);
            const std::int64_t limit = static_cast<std::int64_t>(copy.param) + 1;
            // Without an area of its own the evaluating object sees nothing.
            if (object != nullptr && self.area != nullptr &&
                SquaredCellDistance(*object, self) <= limit * limit) {
                answer =
                    self.area->CheckLineOfSight(object->position, self.position,
                                                self.GetLineOfSightTable().data(), 0, self.GetSearchRadius());
            }
            return true;
        }
        case InRange: {
            AreaObject* object = TakeDesignatedObject(ScriptableTypeCode);
            const std::int64_t limit = static_cast<std::int64_t>(copy.param) + 1;
            answer = object != nullptr && SquaredCellDistance(*object, self) <= limit * limit &&
                             object->area == self.area
                         ? 1
                         : 0;
            return true;
        }
        case WithinReach: {
            AreaObject* object = TakeDesignatedObject(ScriptableTypeCode);
            if (object == nullptr) {
                return true;
            }
            auto reach = static_cast<std::uint8_t>(ReachOf(*object) + ReachOf(self));
            if (reach > 0) {
                --reach;
            }
            const platform::Point cellA = CellOf(object->position);
            const platform::Point cellB = CellOf(self.position);
            const std::int32_t grid = std::max(std::abs(cellA.x - cellB.x), std::abs(cellA.y - cellB.y));
            answer = static_cast<std::int64_t>(grid) <= static_cast<std::int64_t>(copy.param) + reach ? 1 : 0;
            return true;
        }
        case Between:
            answer = BetweenAnswer();
            return true;
        case InCurrentArea:
        case InSameArea: {
            AreaObject* object = TakeDesignatedObject(ScriptableTypeCode);
            World* world = GetScriptWorld();
            const Area* wanted = copy.id == InSameArea ? self.area
                                 : world != nullptr    ? world->GetCurrentArea()
                                                       : nullptr;
            answer = object != nullptr && wanted != nullptr && object->area == wanted ? 1 : 0;
            return true;
        }
        case InAreaNamed:
            answer = AreaNamed(self, copy.firstString);
            return true;
        case ObjectInAreaNamed: {
            AreaObject* object = TakeDesignatedObject(CreatureTypeCode);
            answer = object != nullptr ? AreaNamed(*object, copy.firstString) : 0;
            return true;
        }
        case IsDialogueObject: {
            const GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
            const Dialogue* dialogue = screen != nullptr ? screen->GetDialogue() : nullptr;
            if (dialogue == nullptr) {
                return true;
            }
            AreaObject* object = TakeDesignatedObject(ScriptableTypeCode);
            answer = object != nullptr && object->id == dialogue->GetObjectId() ? 1 : 0;
            return true;
        }
        case InsideRegion:
            answer = InsideRegionAnswer();
            return true;
        default:
            return false;
    }
}

}  // namespace wf
