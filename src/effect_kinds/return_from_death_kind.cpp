// The return from death kind (opcode 32): a dead creature whose body is
// whole comes back with 1 hit point, beside the protagonist when it is a
// party member, where it lies otherwise.
#include <memory>

#include "area/area.h"
#include "area/search_map.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/death_notices.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effects/effect_kinds.h"
#include "messages/creature_value_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "resources/variable_table.h"
#include "scriptable/scriptable_constants.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace Bit = EffectKindConstants::StateBit;

// The deaths that leave no body to bring back.
constexpr std::uint32_t BodylessDeathBits = 0x400 | 0x200 | 0x100 | Bit::Petrified | Bit::Recovering;
constexpr std::int16_t DestroyedHitPoints = -10;

void LowerDeathCount(Creature& creature) {
    World* world = GetKindWorld();
    if (world == nullptr) {
        return;
    }
    const std::string name = DeathCountVariableName(creature);
    const VariableEntry* count = world->GetGlobalVariables().Find(name);
    if (count != nullptr && count->value > 0) {
        SendGameMessage(std::make_unique<SetVariableMessage>(
            GlobalScopeWord, name, -1, SetVariableMessage::AddMode, creature.id, creature.id));
    }
}

// The creature gets up where it lies and sees for its area again.
void GetUpInPlace(Creature& creature) {
    creature.died = 0;
    creature.remainsPending = 1;
    creature.SetAnimationSequence(StandSequence);
    creature.RefileForLifeState();
    if ((creature.area == nullptr || creature.area->visibilityMap.IsViewer(creature.id) == 0) &&
        OwnsHere(creature)) {
        SendGameMessage(std::make_unique<SetVisionSourceMessage>(creature.id, creature.id, std::uint8_t{1}));
    }
}

// The party member stands up on the free spot nearest the protagonist (held
// for writing by the caller).
void StandBesideProtagonist(Creature& creature, Creature& protagonist) {
    World* world = GetKindWorld();
    Area* area = protagonist.area;
    if (world != nullptr && area != nullptr && &protagonist != &creature) {
        const platform::Point start = protagonist.GetCell();
        CellPoint cell{start.x, start.y};
        static_cast<void>(area->searchMap.FindFreeSpot(
            &cell, start.x, start.y, creature.GetLineOfSightTable().data(), creature.GetFootprintSize(), -1));
        const platform::Point place{cell.x * SearchCellWidth + SearchCellWidth / 2,
                                    cell.y * SearchCellHeight + SearchCellHeight / 2};
        world->placingRevivedCreature = true;
        if (creature.area == area) {
            creature.SetPosition(place.x, place.y, 1, 0, 1);
        } else {
            creature.RemoveFromArea();
            creature.EnterArea(area, place, creature.facing);  // faced below
        }
        world->placingRevivedCreature = false;
    }
    creature.SetAnimationSequence(StandSequence);
    creature.RefileForLifeState();
    creature.SetFacing(creature.GetDirectionTo(protagonist.position));
}

}  // namespace

int EffectKind32::Apply(Creature& target) {
    const std::uint32_t settled = target.alternativeStats.stateFlags;
    if (target.hitPoints <= DestroyedHitPoints || (settled & BodylessDeathBits) != 0) {
        finished = 1;
        return 1;
    }
    if ((settled & Bit::DeadLike) != 0) {
        // The protagonist is had before anything changes, so that a pass that
        // must wait for it leaves the creature as it was for the next one.
        const bool beside = target.area != nullptr && PartySlotOfCreature(target) != -1;
        World* world = GetKindWorld();
        ObjectWriteAccess access(beside && world != nullptr ? world->GetCharacterInSlotNoCheck(0)
                                                            : NoObjectId);
        auto* protagonist = beside && access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
        if (beside && protagonist == nullptr) {
            return 0;
        }
        target.baseStateFlags &= ~Bit::DeadLike;
        target.currentStats.stateFlags &= ~Bit::DeadLike;
        LowerDeathCount(target);
        target.RecoverFromHelplessness();
        if (protagonist != nullptr) {
            StandBesideProtagonist(target, *protagonist);
        } else {
            GetUpInPlace(target);
        }
        target.hitPoints = 1;
    }
    RefreshPortraitAndState(target);
    finished = 1;
    return 1;
}

}  // namespace wf
