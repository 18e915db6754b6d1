// The kinds of opcodes 256 to 272: spells held on the creature and fired by
// name at the effect's owner or at a point, the party slot screen, the
// power-level block counts, the restoring of one memorised spell, three
// statistic setters, an action on an item slot, the jump next to an enemy,
// a global variable, a cure by name, an immunity by param1 and the view
// shake.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "area/area.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effects/derived_effect_lists.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"
#include "engine/random.h"
#include "items/item_instance.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "resources/variable_table.h"
#include "scriptable/scriptable_constants.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants;
namespace L = EffectKindConstants::LateKinds;

constexpr std::uint16_t Kind264Value = 470;
constexpr std::uint16_t Kind265Value = 140;
constexpr std::uint16_t Kind271Flag = 474;

// The ids the creature may jump beside: the creatures opposed to it that it
// sees around it.
std::vector<std::int32_t> EnemiesInView(Creature& target) {
    std::vector<std::int32_t> found;
    const ObjectSpecifier opposing = target.GetIdentity()->MakeOpposing();
    const AreaListPosition position = target.GetListPosition();
    if (!position.IsNone()) {
        target.area->CollectObjectsInRange(position, target.position, opposing, target.GetSearchRadius(),
                                           target.GetLineOfSightTable().data(), found, 1, 0);
    } else {
        target.area->CollectMatchingInRange(target.position, opposing, target.GetSearchRadius(),
                                            target.GetLineOfSightTable().data(), found, 1, 0);
    }
    return found;
}

}  // namespace

int EffectKind256::Apply(Creature& target) {
    // The entry (and the node and effect behind it) is the one the last
    // rebuild kept aside, so that a warm pass allocates nothing.
    TriggeredEffectEntry& entry = target.currentStats.triggeredEffectsB.AddTailReused();
    entry.trigger = ScriptTrigger(C::DefaultEffectTrigger, 0);
    entry.spell1 = body.ReadName(B::Resource);
    entry.spell2 = body.ReadName(B::Resource2);
    entry.spell3 = body.ReadName(B::Resource3);
    if (body.Read<std::int32_t>(B::KindValues) != 0) {
        entry.flags = TriggeredEffectEntry::OneShotFlag;
    }
    entry.effect->CopyFrom(*this);
    AddSpellNameBlock(*this, target, &kept.entry);
    AddPortraitIcon(target, L::HeldSpellIcon);
    return 1;
}

int EffectKind257::Apply(Creature& target) {
    finished = 1;
    OpenPartySlotScreenForEffect(*this, target, L::PartySlotScreenMode);
    return 1;
}

int EffectKind258::Apply(Creature& target) {
    finished = 1;
    World* world = GetEffectWorld();
    if (world == nullptr) {
        return 1;
    }
    ObjectReadAccess owner(&world->objectTable, ownerId);
    if (!owner.Ok()) {
        return 1;
    }
    target.GetActiveStats().triggeredEffectsB.FireByNameAtObject(target, body.ReadName(B::Resource),
                                                                 owner.Object());
    return 1;
}

int EffectKind259::Apply(Creature& target) {
    const std::int32_t count = Param1Of(*this);
    if (count <= 0) {
        finished = 1;
        return 1;
    }
    const std::uint32_t power = Param2Of(*this);
    if (power < PowerLevelCount) {
        target.currentStats.levelChargesC[power] = PowerLevelCharge{1, count};
        AddPortraitIcon(target, L::PowerBlockIcon);
    }
    return 1;
}

int EffectKind262::Apply(Creature& target) {
    finished = 1;
    target.GetActiveStats().triggeredEffectsB.FireByNameAtPoint(target, body.ReadName(B::Resource),
                                                                GetTargetPoint());
    return 1;
}

// Restores one memorised spell, the first unready one from the top level
// down (param2 0: the nine-level lists up to level param1; 1: the
// seven-level lists). A caster who keeps counts, not names, restores one of
// the level instead of the record.
int EffectKind263::Apply(Creature& target) {
    finished = 1;
    const std::uint32_t which = Param2Of(*this);
    if (which > 1) {
        return 1;
    }
    const Creature::MemorisedSpellList list =
        which == 0 ? Creature::MemorisedSpellList::NineLevel : Creature::MemorisedSpellList::SevenLevel;
    const auto lists = which == 0
                           ? std::span<std::vector<Creature::MemorisedSpell>>(target.memorisedSpellsNine)
                           : std::span<std::vector<Creature::MemorisedSpell>>(target.memorisedSpellsSeven);
    const std::int32_t top = std::min(Param1Of(*this), static_cast<std::int32_t>(lists.size()));
    const bool countingCaster =
        target.GetIdentity()->GetClass() == EffectKindConstants::CopyAndLaterKinds::CountingCasterClass;
    for (std::int32_t level = top; level >= 1; --level) {
        for (const Creature::MemorisedSpell& spell : lists[static_cast<std::size_t>(level - 1)]) {
            if ((spell.flags & Creature::MemorisedSpellReady) != 0) {
                continue;
            }
            // The first unready spell of its name is this record.
            const ResourceName name = countingCaster ? ResourceName(Creature::AnyMemorisedSpell) : spell.name;
            static_cast<void>(target.RestoreMemorisedSpell(level, name, 1, list));
            if (!countingCaster) {
                target.RefreshEquipment(C::RefreshAllSlots);
            }
            return 1;
        }
    }
    return 1;
}

// The engine leaves a 261 on a creature whose protection absorbed levels of a
// refused effect. What it does beyond that is given nowhere, so it ends on
// its first pass and changes nothing.
int EffectKind261::Apply(Creature& /*target*/) {
    finished = 1;
    return 1;
}

int EffectKind264::Apply(Creature& target) {
    const std::int32_t amount = Param1Of(*this);
    switch (Param2Of(*this)) {
        case 0:
            AddToDerivedField(target.additiveStats, Kind264Value, amount);
            finished = 0;
            break;
        case 1:
            WriteDerivedField(target.currentStats, Kind264Value, amount);
            break;
        case 2:
            break;
        default:
            ReportBadMode(*this, __LINE__, __FILE__);
            break;
    }
    return 1;
}

int EffectKind265::Apply(Creature& target) {
    const auto amount = static_cast<std::int16_t>(Param1Of(*this) & 0xFFFF);
    switch (Param2Of(*this)) {
        case 0:
            AddToDerivedField(target.additiveStats, Kind265Value, amount);
            finished = 0;
            break;
        case 1:
            WriteDerivedField(target.currentStats, Kind265Value, amount);
            break;
        case 2:
            // A percent of the current value, not of a base one.
            WriteDerivedField(target.currentStats, Kind265Value,
                              PercentOf(ReadDerivedField(target.currentStats, Kind265Value), amount));
            break;
        default:
            ReportBadMode(*this, __LINE__, __FILE__);
            break;
    }
    return 1;
}

int EffectKind266::Apply(Creature& target) {
    finished = 1;
    const bool upper = Param2Of(*this) == 1;
    const std::int16_t first = upper ? L::Kind266FirstUpperSlot : 0;
    const std::int16_t last =
        upper ? L::Kind266LastUpperSlot : static_cast<std::int16_t>(L::Kind266SlotCount - 1);
    const auto& slots = target.GetItemSlots();
    for (std::int16_t slot = first; slot <= last && slot < CreatureSlotCount; ++slot) {
        const ItemInstance* item = slots[static_cast<std::size_t>(slot)].get();
        if (item == nullptr || slot == L::Kind266ExcludedSlot || (item->flags & ItemFixedInSlotFlag) != 0) {
            continue;
        }
        const std::uint32_t itemFlags = item->GetItemFlags();
        if ((itemFlags & L::Kind266WantedItemFlag) != 0 && (itemFlags & L::Kind266RefusedItemFlag) == 0) {
            target.OnKind266Slot(slot);
            return 1;
        }
    }
    return 1;
}

int EffectKind267::Apply(Creature& target) {
    finished = 1;
    World* world = GetEffectWorld();
    if (target.area == nullptr || (target.baseStateFlags & C::StateBit::DeadLike) != 0 || world == nullptr) {
        return 1;
    }
    const std::vector<std::int32_t> enemies = EnemiesInView(target);
    if (enemies.empty()) {
        return 1;
    }
    // With several, the first collected is never the one.
    std::size_t chosen = 0;
    if (enemies.size() > 1) {
        const auto others = static_cast<std::int64_t>(enemies.size() - 1);
        chosen = static_cast<std::size_t>(((others * Random()) >> 15) + 1);
        chosen = std::min(chosen, enemies.size() - 1);
    }
    const std::int32_t enemyId = enemies[chosen];
    platform::Point place;
    {
        ObjectReadAccess enemy(&world->objectTable, enemyId);
        if (!enemy.Ok()) {
            finished = 0;
            return 1;
        }
        place = enemy.Object()->position;
    }
    // Beside the enemy, never inside its cells.
    place = LandingPoint(target, place);
    target.SetPosition(place.x, place.y, 1, 0, 0);

    EffectRecord record;
    InitEffectRecord(record, L::JumpGlowOpcode);
    record.Write<std::uint32_t>(EffectRecordField::Param1, L::JumpGlowColour);
    record.Write<std::uint32_t>(EffectRecordField::Param2, L::JumpGlowSpeed);
    if (std::unique_ptr<Effect> glow = CreateEffect(record, {-1, -1}, -1, {-1, -1}, -1)) {
        glow->SetSourcePoint(target.position);
        glow->sourceId = target.id;
        glow->ownerId = -1;
        glow->SetTargetPoint(GetTargetPoint());
        target.AddEffect(std::move(glow), C::FollowUpListSelector, 0, 1);
    }
    return 1;
}

int EffectKind268::Apply(Creature& target) {
    finished = 1;
    World* world = GetEffectWorld();
    if (world == nullptr) {
        return 1;
    }
    std::string name(L::GlobalVariablePrefix);
    for (const std::size_t field : {B::Resource, B::Resource2, B::Resource3}) {
        name += body.ReadName(field).View();
    }
    // A variable name holds 32 characters: both the look-up and the store
    // use the same cut name.
    if (name.size() > VariableEntry::NameLength) {
        name.resize(VariableEntry::NameLength);
    }
    VariableTable& globals = world->GetGlobalVariables();
    const std::int32_t value = Param1Of(*this);
    if (globals.Find(name) != nullptr) {
        SendGameMessage(std::make_unique<SetVariableMessage>(
            GlobalScopeWord, name, value, static_cast<std::uint8_t>(Param2Of(*this) & 0xFF), target.id,
            target.id));
        return 1;
    }
    VariableEntry entry;
    entry.SetName(name);
    entry.value = value;
    static_cast<void>(globals.Set(entry));
    SendGameMessage(
        std::make_unique<SetVariableMessage>(GlobalScopeWord, name, value, 0, target.id, target.id));
    return 1;
}

int EffectKind269::Apply(Creature& target) {
    finished = 1;
    RemoveFromBothLists(target, L::NamedSpellBlockOpcode, -1, true, body.ReadName(B::Resource));
    return 1;
}

int EffectKind270::Apply(Creature& target) {
    AddParam1MatchEntry(target.currentStats, target.currentStats.blockedEffectsA, L::Param1RefusedOpcode,
                        Param1Of(*this));
    return 1;
}

int EffectKind271::Apply(Creature& target) {
    WriteDerivedField(target.currentStats, Kind271Flag, 1);
    return 1;
}

int EffectKind272::Apply(Creature& target) {
    finished = 1;
    auto shake = std::make_unique<ShakeViewMessage>(target.id, target.id);
    shake->value = static_cast<std::uint16_t>((GetDuration() - GetEffectGameTime()) & 0xFFFF);
    const auto first = static_cast<std::uint8_t>(Param1Of(*this) & 0xFF);
    shake->x = first;
    shake->y = Param2Of(*this) == 1 ? static_cast<std::uint8_t>(-static_cast<std::int8_t>(first)) : first;
    shake->flag = 1;
    SendGameMessage(std::move(shake));
    return 1;
}

}  // namespace wf
