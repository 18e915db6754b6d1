// The find-traps mode (the action bar's type-4 button, active mode 2): once
// a second the searcher looks over the doors, containers and regions near
// it; an armed trap it has not found yet, whose detection difficulty its
// trap skill reaches, is found as the detect-traps effect finds it (the
// trap-detected trigger, the object's state on every peer, its outline).
#include <memory>

#include "area/area.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "area_objects/polygon_region.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "creatures/creature_lock_skills.h"
#include "creatures/creature_path_cells.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"

namespace wf {

namespace {

constexpr std::uint8_t FindTrapsMode = 2;
constexpr std::uint32_t SearchEveryTicks = 15;
// How far the searcher looks, in search cells.
constexpr std::int64_t SearchReachCells = 10;
constexpr std::uint16_t DetectTrapsOpcode = 150;

// The trap's state: armed and not found yet, and how hard it is to find.
bool HidesATrap(const AreaObject& object, std::uint32_t& difficulty) {
    if (const auto* container = dynamic_cast<const Container*>(&object); container != nullptr) {
        difficulty = container->trapDetectDifficulty;
        return container->GetTrapped() != 0 && container->GetTrapDetected() == 0;
    }
    if (const auto* door = dynamic_cast<const Door*>(&object); door != nullptr) {
        difficulty = door->trapDetectDifficulty;
        return door->trapped != 0 && door->trapDetected == 0;
    }
    if (const auto* region = dynamic_cast<const PolygonRegion*>(&object); region != nullptr) {
        difficulty = region->trapDetectDifficulty;
        return region->trapped != 0 && region->trapDetected == 0;
    }
    return false;
}

}  // namespace

void SearchForTraps(Creature& searcher) {
    if (searcher.activeMode != FindTrapsMode || searcher.area == nullptr ||
        searcher.tickCounter % SearchEveryTicks != 0) {
        return;
    }
    const std::int32_t skill = TrapSkillOf(searcher);
    for (const ObjectIdList& list : searcher.area->objects) {
        for (const std::int32_t id : list.ToVector()) {
            if (id == searcher.id) {
                continue;
            }
            ObjectWriteAccess access(id);
            AreaObject* object = access.Ok() ? access.Object() : nullptr;
            std::uint32_t difficulty = 0;
            if (object == nullptr || object->area != searcher.area || !HidesATrap(*object, difficulty) ||
                std::uint32_t(skill) < difficulty ||
                PixelToCellDistance(searcher.position, object->position) > SearchReachCells) {
                continue;
            }
            EffectRecord record{};
            InitEffectRecord(record, DetectTrapsOpcode);
            std::unique_ptr<Effect> detect =
                CreateEffect(record, searcher.position, searcher.id, object->position, searcher.id);
            if (auto* scriptable = dynamic_cast<ScriptableObject*>(object);
                scriptable != nullptr && detect != nullptr) {
                scriptable->AddEffect(std::move(detect), 0, 0, 0);
            }
        }
    }
}

}  // namespace wf
