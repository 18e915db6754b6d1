/*
 * Turns a creature's death into script-trigger messages and a change of its stored death count; an
 * undone death changes the count alone. SendDeathNotices drives the rest in a fixed order: killer
 * and victim first, then the count, then witnesses and the party. The helpers share one copy of
 * the dead creature's identity and the same mask of state bits, read from the creature's base
 * state.
 */
#include "effect_kinds/death_notices.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "actions/variable_scope.h"
#include "area/area.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/life_kind_support.h"
#include "messages/script_trigger_variable_messages.h"
#include "resources/variable_table.h"
#include "scriptable/scriptable_constants.h"
#include "scriptable/scriptable_services.h"
#include "scripts/object_specifier.h"
#include "scripts/script_trigger.h"

namespace wf {

namespace {

namespace C = EffectKindConstants;

// The state bits of a creature whose death no longer counts: dead already,
// turned to stone, or standing dead.
constexpr std::uint32_t UncountedDeathBits =
    C::StateBit::DeadLike | C::StateBit::Recovering | C::StateBit::Petrified;

void SendTrigger(std::int16_t triggerId, const ObjectSpecifier& object, std::int32_t value,
                 std::int32_t sourceId, std::int32_t targetId) {
    SendGameMessage(std::make_unique<SendTriggerMessage>(
        ScriptTrigger::ConstructWithObject(triggerId, object, value), sourceId, targetId));
}

ObjectSpecifier IdentityOf(Creature& creature) {
    const ObjectSpecifier* identity = creature.GetIdentity();
    return identity != nullptr ? *identity : ObjectSpecifier();
}

// The killer is told of the kill and the creature of its death, each named as the source of the
// other's trigger. Without a killer the creature is both source and target, and no kill trigger
// goes out.
void SendKillTriggers(Creature& creature, std::int32_t killerId, const ObjectSpecifier& deadIdentity) {
    if (killerId == NoObjectId) {
        SendTrigger(C::DeathTriggerId, deadIdentity, 0, creature.id, creature.id);
        return;
    }
    // Only the kill trigger depends on the state bits; the death trigger below is sent in either
    // case.
    if ((creature.baseStateFlags & UncountedDeathBits) == 0) {
        SendTrigger(C::KillTriggerId, deadIdentity, static_cast<std::int32_t>(creature.record.stat43),
                    creature.id, killerId);
    }
    SendTrigger(C::DeathTriggerId, deadIdentity, 0, killerId, creature.id);
}

void CountDeath(Creature& creature, bool undo) {
    World* world = GetKindWorld();
    if (world == nullptr) {
        return;
    }
    const std::string name = DeathCountVariableName(creature);
    std::int32_t value = undo ? -1 : 1;
    if (VariableEntry* stored = world->GetGlobalVariables().Find(name); stored != nullptr) {
        // With -3 stored, a death sends 4 and ends at 1; an undo sends 3 and ends at 0.
        if (stored->value < 0) {
            // A negative count is taken as 0: the change brings it there
            // first, so that it ends at 0 or 1.
            value = value < 0 ? -stored->value : value - stored->value;
        }
        SendGameMessage(std::make_unique<SetVariableMessage>(
            GlobalScopeWord, name, value, SetVariableMessage::AddMode, creature.id, creature.id));
    } else {
        // An undo that finds no entry creates it at 0, not at -1.
        value = std::max(value, 0);
        VariableEntry created;
        created.SetName(name);
        created.value = value;
        static_cast<void>(world->GetGlobalVariables().Set(created));
        SendGameMessage(std::make_unique<SetVariableMessage>(GlobalScopeWord, name, value, std::uint8_t{0},
                                                             creature.id, creature.id));
    }
    const ObjectSpecifier* identity = creature.GetIdentity();
    if (identity != nullptr && identity->identifiers[1] == C::AreaCountedIdentifier &&
        creature.area != nullptr) {
        // The area's entry is changed only if it already exists, and by the negated amount: a
        // plain death sends 1 to the global count and -1 here.
        VariableTable* areaVariables = ResolveVariableScope(AreaScopeWord, &creature).table;
        if (areaVariables != nullptr && FindNamedVariable(*areaVariables, name) != nullptr) {
            SendGameMessage(std::make_unique<SetVariableMessage>(
                AreaScopeWord, name, -value, SetVariableMessage::AddMode, creature.id, creature.id));
        }
    }
}

void SendWitnessTriggers(Creature& creature, const ObjectSpecifier& deadIdentity) {
    if (creature.area != nullptr) {
        std::vector<std::int32_t> witnesses;
        creature.area->CollectMatchingInRange(creature.position, ObjectSpecifier::Any,
                                              creature.GetSearchRadius(),
                                              creature.GetLineOfSightTable().data(), witnesses, 0, 1);
        for (const std::int32_t witnessId : witnesses) {
            SendTrigger(C::WitnessTriggerId, deadIdentity, 0, creature.id, witnessId);
        }
    }
    World* world = GetKindWorld();
    if (world == nullptr || world->PartySlotOf(creature.id) == -1) {
        return;
    }
    // The party hears the identity as it stands, without the dead general byte that the other
    // triggers carry. The loop skips nobody, so the dead member is notified too.
    const ObjectSpecifier ownIdentity = IdentityOf(creature);
    for (std::int16_t index = 0; index < world->GetPartySize(); ++index) {
        SendTrigger(C::PartyMemberDiedTriggerId, ownIdentity, 0, creature.id, world->GetPartyMemberId(index));
    }
}

}  // namespace

std::string DeathCountVariableName(const Creature& creature) {
    std::string name(C::DeathCountPrefix);
    name += creature.GetScriptName();
    // The five characters of the prefix leave 27 for the script name, so names that agree in their
    // first 27 characters share one count.
    if (name.size() > VariableEntry::NameLength) {
        name.resize(VariableEntry::NameLength);
    }
    return name;
}

void SendDeathNotices(Creature& creature, std::int32_t killerId, bool undo) {
    // This is a copy, so setting the general byte leaves the creature's own identity unchanged.
    ObjectSpecifier deadIdentity = IdentityOf(creature);
    deadIdentity.general = C::DeadGeneral;
    if (!undo) {
        SendKillTriggers(creature, killerId, deadIdentity);
    }
    // The bits are tested as they are now: a death must be announced before they are set, and an
    // undo after they are cleared, or the count stays as it was.
    if ((creature.baseStateFlags & UncountedDeathBits) == 0) {
        CountDeath(creature, undo);
    }
    if (!undo) {
        SendWitnessTriggers(creature, deadIdentity);
    }
}

}  // namespace wf
