// The death kind (opcode 13): a living creature dies in one of eleven forms;
// the effects and timers that must not outlive it go, the screens, the
// peers and the scripts are told, and the party loses it from its
// selection. After a death the rest of the creature's pass does not run.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "area/area.h"
#include "area_objects/coloured_glow.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/death_notices.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effect_kinds/remove_item_from_slot.h"
#include "effects/effect_factory.h"
#include "effects/effect_kinds.h"
#include "effects/effect_list.h"
#include "effects/periodic_timer.h"
#include "engine/diagnostics.h"
#include "engine/random.h"
#include "items/item_instance.h"
#include "items/world_item_rules.h"
#include "messages/action_effect_messages.h"
#include "messages/creature_object_state_messages.h"
#include "messages/creature_order_messages.h"
#include "messages/creature_travel_messages.h"
#include "messages/creature_value_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "resources/variable_table.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script.h"
#include "scripts/script_action.h"
#include "scripts/script_trigger.h"

namespace wf {

namespace {

namespace C = EffectKindConstants;
namespace Bit = EffectKindConstants::StateBit;

// The form that ChooseForm falls back to. Its row leaves 0 hit points and no remains code.
constexpr std::int32_t PlainForm = 4;
constexpr std::uint16_t ReturnFromDeathOpcode = 32;
// Used to build the second death that follows form 32.
constexpr std::uint16_t DeathOpcode = 13;
// Form 32 turns into form 128 after this many seconds.
constexpr std::uint32_t DelayedShatterSeconds = 5;

// The forms that the options may reduce to the plain one.
bool IsReducibleForm(std::int32_t form) {
    // Forms 4, 32 and 512 are left out: 4 is already the plain form, and the other two keep their
    // shape whatever the options say.
    switch (form) {
        case 0:
        case 1:
        case 2:
        case 8:
        case 16:
        case 64:
        case 128:
        case 256:
            return true;
        default:
            return false;
    }
}

// What a form writes and leaves.
struct FormRow {
    // Forms are matched as whole numbers, though they look like bits; a sum of two forms has no
    // row.
    std::int32_t form;
    std::int16_t hitPoints;
    // These bits are added to the creature's flags. Only the rows with DeadLike make a later death
    // effect stop early in EffectKind13::Apply.
    std::uint32_t stateBits;
    // The code that Fall gives the body. NoRemains leaves the body's code and its marked cells as
    // they are.
    std::uint8_t remains;
};

constexpr std::uint8_t NoRemains = Creature::NoRemains;
// Forms 16 and 32 carry no DeadLike bit: the creature stands on as an object and can still be
// broken by a later blow or death. Form 8 may end with remains code 2 instead of the one in its
// row, as ApplyForm decides.
constexpr FormRow FormRows[] = {
    {0, -10, Bit::DeadLike | 0x400, NoRemains}, {1, -10, Bit::DeadLike | 0x200, NoRemains},
    {2, -10, Bit::DeadLike | 0x100, NoRemains}, {4, 0, Bit::DeadLike, NoRemains},
    {8, -10, Bit::DeadLike | 0x100, NoRemains}, {16, 0, Bit::Petrified, NoRemains},
    {32, 0, Bit::Recovering, NoRemains},        {64, -10, Bit::DeadLike | 0x100, 1},
    {128, -10, Bit::DeadLike | 0x100, 0},       {256, -10, Bit::DeadLike | 0x200, NoRemains},
    {512, -10, Bit::DeadLike | 0x100, 3},
};

const FormRow* FindForm(std::int32_t form) {
    for (const FormRow& row : FormRows) {
        if (row.form == form) {
            return &row;
        }
    }
    // Null tells ApplyForm that the form is unknown.
    return nullptr;
}

bool IsStandingForm(std::int32_t form) {
    return form == 16 || form == 32;
}

// The action is sent as a message instead of being added directly. It goes to the creature from
// itself, and its point of -1, -1 names no place.
void SendDeathAction(Creature& creature) {
    ScriptAction action = ScriptAction::Default;
    action.opcode = C::DeathActionOpcode;
    action.SetPoint(-1, -1);
    SendGameMessage(std::make_unique<AddActionMessage>(action, creature.id, creature.id));
}

void RecolourStanding(Creature& creature, std::uint8_t colour) {
    // Undoes the fallenFlag that TellOfTheDeath set earlier in the same death, since this creature
    // stays on its feet. That call must therefore stay ahead of ApplyForm.
    creature.fallenFlag = false;
    CreatureAnimation* animation = creature.GetAnimation();
    if (animation == nullptr || !animation->CanRecolour()) {
        return;
    }
    creature.colourOverridesDirty = true;
    for (std::uint8_t location = 0; location < CreatureColourLocationCount; ++location) {
        // Each location is coloured twice: in the stats' override list, and on the animation
        // itself so that the change shows at once.
        creature.currentStats.colorOverrides.AddTail(ColorOverride{location, colour});
        static_cast<void>(animation->SetColour(location, colour));
    }
}

// Two glows from the creature: toward the cause's point and the other way
// (that point mirrored through the creature's).
void ThrowShatterGlows(const EffectKind13& effect, Creature& creature, std::int16_t kind) {
    const platform::Point from = creature.position;
    const platform::Point cause = effect.GetSourcePoint();
    // Mirroring example: a creature at 100, 100 and a cause at 130, 90 give 70, 110, just as far
    // away on the opposite side.
    const platform::Point away{2 * from.x - cause.x, 2 * from.y - cause.y};
    for (const platform::Point& aim : {cause, away}) {
        LaunchGlowAtCreature(creature, kind, ColouredGlow::FlagsDirected, C::AimedGlowLifetime, from, &aim);
    }
}

// The form's own writes; answers the remains code it leaves.
std::uint8_t ApplyForm(EffectKind13& effect, Creature& creature, std::int32_t form, std::int16_t facing) {
    const FormRow* row = FindForm(form);
    if (row == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "a form of death of the table", "the creature dies without it");
        // An unknown form returns before anything is written, so neither hit points nor flags
        // change here.
        return NoRemains;
    }
    creature.hitPoints = row->hitPoints;
    // Base and current flags both get the bits, so that code reading either set sees the death
    // without waiting for the stats to be worked out again.
    creature.baseStateFlags |= row->stateBits;
    creature.currentStats.stateFlags |= row->stateBits;
    std::uint8_t remains = row->remains;
    switch (form) {
        case 1:
            // Forms 1 and 256 leave a periodic timer on the creature. StripTimedWork has already
            // run by then and marks other kinds, so the new timer stays.
            creature.periodicTimers.AddTail(std::make_unique<PeriodicTimerKind1A>());
            break;
        case 256:
            creature.periodicTimers.AddTail(std::make_unique<PeriodicTimerKind1B>());
            break;
        case 4:
            creature.FallAway(facing, C::FallSpeed);
            break;
        case 8:
            creature.SetAnimationSequence(LyingSequence);
            // Form 8 has two outcomes. A creature whose animation has a remains image stays where
            // it is, with the sound and remains code 2; one without it is thrown back like form 4
            // and keeps the row's code.
            if (creature.GetAnimation() != nullptr && creature.GetAnimation()->HasRemainsImage()) {
                effect.PlaySound(NameOf(C::RemainsSound), creature);
                remains = 2;
            } else {
                creature.FallAway(facing, C::FallSpeed);
            }
            break;
        case 16:
            RecolourStanding(creature, C::StandingDeathColourA);
            break;
        case 32:
            RecolourStanding(creature, C::StandingDeathColourB);
            break;
        case 64:
            effect.PlaySound(NameOf(C::ShatterSoundB), creature);
            ThrowShatterGlows(effect, creature, C::ShatterGlowKinds[1]);
            break;
        case 128:
            effect.PlaySound(NameOf(C::ShatterSoundA), creature);
            ThrowShatterGlows(effect, creature, C::ShatterGlowKinds[0]);
            break;
        case 512:
            creature.SetAnimationSequence(LyingSequence);
            break;
        default:
            break;
    }
    return remains;
}

// The general byte of the creature's identity, kept in its stored specifier.
void SetDeadGeneral(Creature& creature, std::uint8_t general) {
    const ObjectSpecifier* identity = creature.GetIdentity();
    // The whole identity is copied and written back, so that only the general byte changes. The
    // stored specifier gets the same copy, or the two would disagree about whether the creature is
    // dead.
    ObjectSpecifier changed = identity != nullptr ? *identity : ObjectSpecifier();
    changed.general = general;
    creature.SetIdentity(changed, 0, 0);
    creature.firstStoredSpecifier = changed;
}

// What the creature carried goes into the ground pile where it lies, for
// whoever finds the body; what is fixed in its slot or cannot be taken out of
// one (a natural weapon) stays. A worn item comes off first, so that its
// effects leave the body with it.
void DropBelongings(Creature& creature) {
    bool dropped = false;
    for (std::int16_t slot = 0; slot < CreatureSlotCount; ++slot) {
        ItemInstance* item = creature.GetItem(slot);
        // A slot is passed over when it is empty, when its item is fixed there, or when the item's
        // own flags don't allow it to be removed.
        if (item == nullptr || (item->flags & ItemFixedInSlotFlag) != 0 ||
            (item->GetItemFlags() & item_rules::RemovableFlag) == 0) {
            continue;
        }
        if (slot <= Creature::LastWornSlot) {
            item->Unequip(creature, slot, true, false);
        }
        std::unique_ptr<ItemInstance> taken = creature.DetachItem(slot);
        // DetachItem may give nothing back, and then there is nothing to drop and the slot doesn't
        // count for the message below.
        if (taken != nullptr) {
            static_cast<void>(creature.DropItemOnGround(std::move(taken)));
            dropped = true;
        }
    }
    // One message after the loop carries the final inventory, however many items were dropped;
    // outside a session there are no peers to tell.
    if (dropped && InSession()) {
        SendGameMessage(std::make_unique<CreatureInventoryMessage>(&creature, creature.id, creature.id));
    }
}

// The steps a creature that is not a party member and stands in its area's
// view takes when it becomes an object.
void LeaveTheLiving(Creature& creature, bool partyMember) {
    World* world = GetKindWorld();
    // The time of death is noted on lastChangeTime just for creatures outside the party with this
    // flag set.
    if (!partyMember && (creature.creatureFlags & 0x2) != 0 && world != nullptr) {
        creature.lastChangeTime = world->clock.GetTime();
    }
    // A dead creature stops being a source of vision. Only the side that owns it sends this, so
    // the change goes out once and not from every machine.
    if (creature.area != nullptr && creature.area->visibilityMap.IsViewer(creature.id) != 0 &&
        OwnsHere(creature)) {
        SendGameMessage(std::make_unique<SetVisionSourceMessage>(creature.id, creature.id, std::uint8_t{0}));
    }
}

void DieStanding(Creature& creature, bool partyMember) {
    SetDeadGeneral(creature, C::StandingDeadGeneral);
    // The protagonist keeps its script and gets no death action; any other creature that dies
    // standing is handed the death script first and then the action.
    if (!IsProtagonist(creature)) {
        creature.SetScript(C::DeathScriptLevel, Script::ConstructFromName(NameOf(C::DeathScriptName)));
        SendDeathAction(creature);
    }
    LeaveTheLiving(creature, partyMember);
}

void Fall(Creature& creature, bool partyMember, std::uint8_t remains, bool reduced, bool spectacle) {
    creature.remainsPending = 0;
    creature.died = 1;
    // The remains code may change how the body fills its cells, so the old marks are taken away
    // before it is set and new ones are made after. Cell, allegiance and size are read once
    // beforehand, which makes both calls cover the same ground.
    if (remains != NoRemains) {
        const platform::Point cell = creature.GetCell();
        const ObjectSpecifier* identity = creature.GetIdentity();
        const std::uint8_t allegiance = identity != nullptr ? identity->allegiance : 0;
        const std::uint8_t size = creature.GetFootprintSize();
        creature.UnmarkOccupiedCells(cell, allegiance, size, creature.markingMode);
        creature.SetRemainsCode(remains);
        creature.MarkOccupiedCells(cell, allegiance, size, creature.markingMode, 1);
    }
    World* world = GetKindWorld();
    // With the revive option on, no creature that falls gets the death action, whether or not it
    // belongs to the party.
    const bool reviveOption = world != nullptr && world->reviveOption != 0;
    // The reduced flag keeps the action for a death whose own form would have earned it before the
    // options turned it into the plain one.
    if ((remains != NoRemains || creature.hitPoints < C::BeyondDamage || reduced) &&
        !IsProtagonist(creature) && !reviveOption) {
        SendDeathAction(creature);
    }
    // Comes after the cells are marked, which still used the identity of the living creature.
    SetDeadGeneral(creature, C::FallenDeadGeneral);
    creature.corpseValue = C::CorpseValue;
    if (OwnsHere(creature)) {
        creature.NoteDeathSpectacle(spectacle);
    }
    LeaveTheLiving(creature, partyMember);
}

// The party member's revival under the revive option: an opcode-32 effect
// and the revive action toward the first revive point its variables give.
void ReviveUnderOption(EffectKind13& effect, Creature& creature) {
    World* world = GetKindWorld();
    if (world == nullptr) {
        return;
    }
    // Zero-filled and one longer than a variable name, so the text stays terminated; snprintf cuts
    // a longer result short. The number in the name counts party slots from 1, so slot 0 looks for
    // number 1.
    char name[VariableEntry::NameLength + 1] = {};
    std::snprintf(name, sizeof(name), C::ReviveVariablePattern.data(),
                  world->FindCharacterSlot(creature.id) + 1);
    platform::Point point{-1, -1};
    std::string text;
    // The creature's own variables come first, then the area's, then the global ones, and the
    // first usable entry wins. A creature without an area skips the middle table.
    for (VariableTable* table : {&creature.GetLocalVariables(),
                                 creature.area != nullptr ? &creature.area->GetScriptVariables() : nullptr,
                                 &world->GetGlobalVariables()}) {
        const VariableEntry* entry = table != nullptr ? table->Find(name) : nullptr;
        // A value of -1 counts as not set, so the search goes on to the next table.
        if (entry != nullptr && entry->value != -1) {
            point = {entry->value, entry->value2};
            text = entry->GetText();
            break;
        }
    }
    EffectRecord record;
    InitEffectRecord(record, ReturnFromDeathOpcode);
    std::unique_ptr<Effect> revive =
        CreateEffect(record, creature.position, creature.id, effect.GetTargetPoint(), -1);
    if (revive != nullptr) {
        revive->body.Write<std::uint32_t>(EffectBodyField::Flags, 1);
        AddEffectToCreature(creature, std::move(revive));
    }
    // The action is sent even when no table gave a point; it then carries -1, -1 and an empty
    // text.
    ScriptAction action = ScriptAction::ConstructWithPoint(C::ReviveActionOpcode, point, Random() % 16, 0);
    action.SetFirstString(text);
    action.SetSecondString(C::ReviveActionText);
    SendGameMessage(std::make_unique<AddActionMessage>(action, creature.id, creature.id));
}

// The form after the options: answers it, and whether it was reduced by
// fullDeathForms.
std::int32_t ChooseForm(std::int32_t form, bool partyMember, Creature& creature, bool& reduced) {
    World* world = GetKindWorld();
    reduced = false;
    // Without a World there are no options to read, so the form passes through unchanged.
    if (world == nullptr || !IsReducibleForm(form)) {
        return form;
    }
    if (world->fullDeathForms == 0) {
        // Only this path reports a reduction. A party member brought to form 4 further down leaves
        // the flag false, so Fall does not send the death action on that account.
        reduced = true;
        return PlainForm;
    }
    if (partyMember) {
        const std::int32_t percent =
            InSession() ? world->partyDamagePercentMulti : world->partyDamagePercentSingle;
        // Any one of these is enough to spare a party member the harsher form: a damage percentage
        // below 0, the revive option, or the creature's own stat.
        if (world->reviveOption != 0 || percent < 0 || creature.GetActiveStats().stat186 != 0) {
            return PlainForm;
        }
    }
    return form;
}

void TellOfTheDeath(Creature& creature, bool partyMember) {
    if ((creature.baseStateFlags & (Bit::Petrified | Bit::Recovering)) != 0) {
        // Old standing states are cleared before the new form is applied. Done after ApplyForm,
        // this would wipe the bit that form 16 or 32 had just set.
        creature.baseStateFlags &= ~(Bit::Petrified | Bit::Recovering);
    }
    World* world = GetKindWorld();
    if (partyMember && theApp != nullptr && theApp->gameScreen != nullptr) {
        theApp->gameScreen->OnPartyMemberLost(creature.GetScriptName());
    }
    // In a session the host alone starts the end of the game; the other machines leave it to the
    // host.
    if (world != nullptr && IsProtagonist(creature) && (!InSession() || IsSessionHost())) {
        world->BeginGameOver();
    }
    creature.coloursDirty = true;
    const bool full = world == nullptr || world->fullDeathForms != 0;
    SendGameMessage(std::make_unique<CreatureReactionMessage>(C::DeathCueCodes[full ? 1 : 0], 1, 0,
                                                              creature.id, creature.id));
    creature.fallenFlag = true;
    creature.currentStats.stat58 = 0;
}

void RemoveWhatDoesNotOutliveDeath(Creature& creature) {
    // Both the timed and the equipped list are searched, so an effect goes whether a spell or a
    // worn item brought it.
    for (const std::uint16_t opcode : C::DeathRemovedOpcodes) {
        RemoveFromBothLists(creature, opcode);
    }
    for (const std::int32_t icon : C::DeathRemovedIcons) {
        // Portrait icons share one opcode, so the icon number is matched as well; other icons
        // stay.
        RemoveFromBothLists(creature, C::PortraitIconOpcode, icon, true);
    }
}

void StripTimedWork(Creature& creature) {
    EffectList& timed = creature.GetTimedEffects();
    timed.Dispel(creature, timed.GetCursor(), 0, 0, 0, 0);
    for (const std::int16_t kind : {PeriodicTimerKindCode::DamageA, PeriodicTimerKindCode::DamageB}) {
        // Timers are marked rather than taken out on the spot, in the creature's own list and in
        // the list its current stats hold.
        creature.periodicTimers.MarkForRemoval(kind);
        creature.currentStats.ownedObjects.MarkForRemoval(kind);
    }
    // The poisoned bit goes from both sets of flags, together with the damage timers, so that the
    // body doesn't still count as poisoned.
    creature.currentStats.stateFlags &= ~Bit::Poisoned;
    creature.baseStateFlags &= ~Bit::Poisoned;
}

}  // namespace

int EffectKind13::Apply(Creature& target) {
    target.PrepareForDeath(0);
    // A second death does nothing but lay the body down. Returning 1 lets the pass go on, unlike
    // the 0 at the end of a real death.
    if ((target.baseStateFlags & Bit::DeadLike) != 0) {
        if (target.currentSequence != LyingSequence) {
            target.SetAnimationSequence(LyingSequence);
        }
        finished = 1;
        return 1;
    }
    const bool partyMember = PartySlotOfCreature(target) != -1;
    TellOfTheDeath(target, partyMember);
    RemoveWhatDoesNotOutliveDeath(target);
    // Read now, before ApplyForm throws the body back along this direction.
    const std::int16_t facing = target.GetDirectionTo(GetSourcePoint());
    std::int32_t form = static_cast<std::int32_t>(Param2Of(*this));
    // Form 32 is a death in two steps: the creature stands recoloured for 5 seconds, then a second
    // death effect with form 128 shatters it. The second one gets through because form 32 doesn't
    // set DeadLike.
    if (form == 32) {
        EffectRecord record;
        InitEffectRecord(record, DeathOpcode);
        record.Write<std::int32_t>(EffectRecordField::Param2, 128);
        record.Write<std::uint16_t>(EffectRecordField::Timing,
                                    static_cast<std::uint16_t>(EffectTiming::DelayedHeld));
        record.Write<std::uint32_t>(EffectRecordField::Duration, DelayedShatterSeconds);
        if (std::unique_ptr<Effect> later =
                CreateEffect(record, target.position, target.id, GetTargetPoint(), -1)) {
            SendGameMessage(std::make_unique<AddEffectMessage>(std::move(later), target.id, target.id));
        }
    }
    if (OwnsHere(target)) {
        if (InSession()) {
            // Peers are sent the form as the effect named it; ChooseForm works on it further down.
            SendGameMessage(std::make_unique<ApplyEffect13Message>(target.id, target.id, form));
        }
        const ObjectSpecifier* identity = target.GetIdentity();
        SendGameMessage(std::make_unique<SendTriggerMessage>(
            ScriptTrigger::ConstructWithObject(C::DeathTriggerId,
                                               identity != nullptr ? *identity : ObjectSpecifier(), 0),
            target.id, target.id));
    }
    StripTimedWork(target);
    // A dead creature must not stay selected, and the action bar is worked out again because the
    // selection has changed.
    if (target.selected) {
        target.Deselect();
        RefreshPortraitAndState(target);
        if (World* world = GetKindWorld(); world != nullptr) {
            world->UpdateActionBarForSelection();
        }
    }
    bool reduced = false;
    form = ChooseForm(form, partyMember, target, reduced);
    // The chosen form is written back, so that the effect's param2 agrees with the death that took
    // place.
    body.Write<std::int32_t>(EffectBodyField::Param2, form);
    const std::uint8_t remains = ApplyForm(*this, target, form, facing);
    if (IsStandingForm(form)) {
        DieStanding(target, partyMember);
    } else {
        // Shattering forms and a body with a remains image count as a spectacle.
        Fall(target, partyMember, remains, reduced, form == 64 || form == 128 || remains == 2);
    }
    RemoveItemFromSlot(target, C::HeldItemSlotIndex);
    target.ClearAfterDeath();
    target.RefileForLifeState();
    // A creature outside the party leaves what it carried where it fell,
    // for the party to take; a party member keeps its belongings for a
    // return from death. The owner drops them, and the pile tells the peers.
    // A copy carries copies of its original's things: it drops nothing.
    if (!partyMember && OwnsHere(target) && target.isCopy == 0) {
        DropBelongings(target);
    }
    RefreshPortraitAndState(target);
    target.SettleSteadiness(C::DeathSteadiness);
    World* world = GetKindWorld();
    // Last of all, because the revival has to meet a creature whose death is complete; done
    // earlier, the clearing steps above could undo it.
    if (world != nullptr && world->reviveOption != 0 && partyMember) {
        ReviveUnderOption(*this, target);
    }
    finished = 1;
    // Zero stops the rest of the creature's pass, so later effects don't work on the body in the
    // same round.
    return 0;
}

void EffectKind13::AdmissionMember(Creature& target) {
    SendDeathNotices(target, sourceId, false);
}

void EffectKind13::FeedbackMember(Creature& target) {
    // No line for a creature that is already dead, nor when param1 is 1, which lets the maker of
    // the effect ask for a silent death.
    if ((target.baseStateFlags & Bit::DeadLike) != 0 || Param1Of(*this) == 1) {
        return;
    }
    Effect::ShowOpcodeFeedback(target);
}

}  // namespace wf
