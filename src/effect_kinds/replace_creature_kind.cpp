// The replace-creature kind (151): a new creature from the effect's
// creature file takes the target's place in its area; the old one vanishes
// or, with the World's full forms of death, dies in one of two forms.
#include <memory>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effect_kinds/summon_effects.h"
#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_types.h"
#include "messages/action_effect_messages.h"
#include "resources/variable_table.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script_action.h"

namespace wf {

namespace {

namespace C = EffectKindConstants::CreatureChangeKinds;

void Vanish(Creature& target) {
    WriteDebugLogLine("creature %d is replaced and leaves the game", static_cast<int>(target.id));
    target.removalPending = true;
}

void SendReplacedAction(const Creature& target) {
    ScriptAction action = ScriptAction::Default;
    action.opcode = C::ReplacedPartyMemberAction;
    action.SetPoint(-1, -1);
    SendGameMessage(std::make_unique<AddActionMessage>(action, target.id, target.id));
}

// What becomes of the old creature, by param2 and whether it is a party
// member.
void DealWithTheOld(const Effect& effect, Creature& target, bool fullDeathForms) {
    const std::uint32_t mode = Param2Of(effect);
    const bool partyMember = PartySlotOfCreature(target) != -1;
    if (mode == 0 || !fullDeathForms) {
        if (partyMember) {
            SendReplacedAction(target);
        }
        Vanish(target);
        return;
    }
    if (mode == 1) {
        AddDeathEffect(effect, target, C::ReplacedDeathFormA, {partyMember ? 0 : 1, true, false});
    } else if (mode == 2) {
        if (partyMember) {
            SendReplacedAction(target);
        }
        AddDeathEffect(effect, target, partyMember ? C::ReplacedDeathFormA : C::PlainDeathForm,
                       {1, true, false});
    }
}

}  // namespace

int EffectKind151::Apply(Creature& target) {
    Area* area = target.area;
    if (area == nullptr) {
        return 1;
    }
    const ResourceName name = body.ReadName(EffectBodyField::Resource);
    if (name.IsEmpty() || !IsSafeResourceName(name.View()) || theApp == nullptr ||
        theApp->GetResourceIndex().Exists(name, ResourceType::Cre, 1) == 0) {
        finished = 1;
        return 1;
    }
    // The old creature is dealt with once, however often the new one has to
    // be tried again.
    if (IsFirstPass(*this)) {
        ClearFirstPass(*this);
        const World* world = GetKindWorld();
        DealWithTheOld(*this, target, world != nullptr && world->fullDeathForms != 0);
    }
    Creature* replacement = BuildCreatureFromFile(name);
    if (replacement == nullptr) {
        return 1;
    }
    ObjectWriteAccess access(replacement->id);
    if (!access.Ok() || access.Object() != replacement) {
        // Not kept for the next try: that builds its own.
        static_cast<void>(EndAreaObject(*replacement));
        return 1;
    }
    const platform::Point place = target.position;
    replacement->AddToArea(area, &place, 0, NewCreatureListChoice(*replacement));
    VariableEntry entry;
    entry.SetName(replacement->GetScriptName());
    entry.value = replacement->id;
    area->GetObjectNames().Set(entry);
    finished = 1;
    return 1;
}

}  // namespace wf
