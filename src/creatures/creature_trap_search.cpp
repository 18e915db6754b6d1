// The find-traps mode (the action bar's type-4 button, active mode 2): once
// a second a living searcher looks over the doors, containers and regions
// near it; an armed trap it has not found yet, whose detection difficulty
// its trap skill reaches, is found as the detect-traps effect finds it (the
// trap-detected trigger, the object's state on every peer, its outline).
// The effect goes to the object's owner: on another peer's object this
// peer's copy is only told what its owner found.
#include <memory>
#include <vector>

#include "area/area.h"
#include "area_objects/object_trap.h"
#include "core/application.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "creatures/creature_lock_skills.h"
#include "creatures/creature_path_cells.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "messages/action_effect_messages.h"
#include "messages/message_queue.h"

namespace wf {

namespace {

constexpr std::uint8_t FindTrapsMode = 2;
constexpr std::uint32_t SearchEveryTicks = 15;
// How far the searcher looks, in search cells.
constexpr std::int64_t SearchReachCells = 10;
constexpr std::uint16_t DetectTrapsOpcode = 150;

bool IsOwnedHere(const AreaObject& object) {
    return theApp == nullptr || theApp->isMultiplayer.load() == 0 ||
           object.ownerPeerId == theApp->localPlayerId.load();
}

// A trap near the searcher that its skill finds (read only: most objects
// hide nothing).
bool FindsTrapOf(const AreaObject& object, const Creature& searcher, std::int32_t skill) {
    if (object.area != searcher.area ||
        PixelToCellDistance(searcher.position, object.position) > SearchReachCells) {
        return false;
    }
    const std::optional<ObjectTrap> trap = ReadObjectTrap(object);
    return trap.has_value() && HidesTrap(*trap) && std::uint32_t(skill) >= trap->detectDifficulty;
}

struct FoundTrap {
    std::int32_t objectId = NoObjectId;
    platform::Point position{};
    bool ownedHere = false;
};

// The detect-traps effect of the searcher on the object: carried out here
// on an object of this peer, else sent to its owner.
void DetectTrapOf(const FoundTrap& found, const Creature& searcher) {
    EffectRecord record{};
    InitEffectRecord(record, DetectTrapsOpcode);
    std::unique_ptr<Effect> detect =
        CreateEffect(record, searcher.position, searcher.id, found.position, searcher.id);
    if (detect == nullptr) {
        return;
    }
    if (!found.ownedHere) {
        if (theApp != nullptr) {
            static_cast<void>(theApp->messageQueue.Send(
                std::make_unique<AddEffectMessage>(std::move(detect), searcher.id, found.objectId), false));
        }
        return;
    }
    ObjectWriteAccess access(found.objectId);
    if (auto* object = access.Ok() ? dynamic_cast<ScriptableObject*>(access.Object()) : nullptr) {
        object->AddEffect(std::move(detect), 0, 0, 0);
    }
}

}  // namespace

void SearchForTraps(Creature& searcher) {
    if (searcher.activeMode != FindTrapsMode || searcher.area == nullptr || !searcher.IsAlive() ||
        !IsOwnedHere(searcher) || searcher.tickCounter % SearchEveryTicks != 0) {
        return;
    }
    const std::int32_t skill = TrapSkillOf(searcher);
    // Every object is only read; the few that hide a trap found here are
    // written afterwards, once their reads are let go.
    std::vector<FoundTrap> found;
    for (const ObjectIdList& list : searcher.area->objects) {
        for (const std::int32_t id : list.ToVector()) {
            if (id == searcher.id) {
                continue;
            }
            const ObjectReadAccess access(id);
            if (access.Ok() && FindsTrapOf(*access.Object(), searcher, skill)) {
                found.push_back({id, access.Object()->position, IsOwnedHere(*access.Object())});
            }
        }
    }
    for (const FoundTrap& trap : found) {
        DetectTrapOf(trap, searcher);
    }
}

}  // namespace wf
