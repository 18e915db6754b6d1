// The damage kind (opcode 12): the blow, its resistance and party scaling,
// the struck triggers, the cues and sounds, and the death or knock-out it
// leads to. Every amount is computed in 64 bits and stored saturated, so
// that a huge blow never wraps into positive hit points.
#include "effect_kinds/damage_kind.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "effects/effect_list.h"
#include "engine/diagnostics.h"
#include "engine/random.h"
#include "items/item_instance.h"
#include "messages/creature_object_state_messages.h"
#include "messages/creature_value_messages.h"
#include "messages/dialogue_request_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script_trigger.h"

namespace wf {

namespace {

namespace C = EffectKindConstants;
namespace D = EffectKindConstants::DerivedOffset;

// The modes of param2's low half.
enum class DamageMode : std::uint16_t { Subtract = 0, Set = 1, Percent = 2, PercentOfMaximum = 3 };

// The World's feedback option bit that silences the damage lines.
constexpr std::uint32_t SilentDamageOption = 0x2;
// The opcode of the knock-out that damage type 0x800 gives instead of death.
constexpr std::uint16_t KnockOutOpcode = 39;

// How far below 0 a blow must bring the hit points for the deeper form.
enum class Depth : std::uint8_t { None, BelowMinus5, BelowMinus8 };

// One damage type: its resistance field (D+), the form of death of a deep
// blow, how deep it must be, and whether the type has a row at all.
struct DamageTypeRow {
    // Holds the whole upper half of param2 and is compared for equality, so a value with two type
    // bits set finds no row.
    std::uint32_t type;
    // Place of the type's resistance percentage among the derived stats; ScaledAmount reads it
    // there and takes that share off the blow.
    std::uint16_t resistanceOffset;
    // Number of a form of death as the death kind knows it. It is used when the blow goes deep
    // enough, and a shallower blow gives form 4 instead.
    std::int32_t deepForm;
    // Depth::None makes the type die in the plain form however far below 0 the hit points fall.
    Depth depth;
};

// Byte offsets within the derived stats, named after the bit of the damage type they serve:
// ResistBit4 goes with type 0x10. Type 0 has no bit and shares ResistBit11 with type 0x800.
constexpr std::uint16_t ResistBit0 = 36, ResistBit1 = 32, ResistBit2 = 34, ResistBit3 = 30, ResistBit4 = 48,
                        ResistBit5 = 192, ResistBit6 = 190, ResistBit7 = 50, ResistBit8 = 44, ResistBit9 = 40,
                        ResistBit10 = 42, ResistBit11 = 46;
constexpr std::int32_t PlainForm = 4;
// This type is told apart by FallUnderTheBlow, which knocks the creature out rather than killing
// it, and by SaveMember, which lets absorbing layers take it.
constexpr std::uint32_t StunType = 0x800;

// A type that may be dealt needs its row here: without one ScaledAmount applies no resistance and
// FormOfDeath reports an assertion and falls back to form 0. The size 13 must grow with the rows.
constexpr std::array<DamageTypeRow, 13> DamageTypes{{
    {0x0000, ResistBit11, 8, Depth::BelowMinus8},
    {0x0001, ResistBit0, 0, Depth::BelowMinus5},
    {0x0002, ResistBit1, 32, Depth::BelowMinus5},
    {0x0004, ResistBit2, 256, Depth::BelowMinus5},
    {0x0008, ResistBit3, 1, Depth::BelowMinus5},
    {0x0010, ResistBit4, 8, Depth::BelowMinus8},
    {0x0020, ResistBit5, PlainForm, Depth::None},
    {0x0040, ResistBit6, PlainForm, Depth::None},
    {0x0080, ResistBit7, PlainForm, Depth::None},
    {0x0100, ResistBit8, 8, Depth::BelowMinus8},
    {0x0200, ResistBit9, 32, Depth::BelowMinus5},
    {0x0400, ResistBit10, PlainForm, Depth::None},
    {StunType, ResistBit11, PlainForm, Depth::None},
}};

const DamageTypeRow* FindDamageType(std::uint32_t type) {
    const auto row = std::find_if(DamageTypes.begin(), DamageTypes.end(),
                                  [type](const DamageTypeRow& candidate) { return candidate.type == type; });
    // The pointer leads into the constant table, so callers may keep it; null means that the type
    // has no row.
    return row != DamageTypes.end() ? &*row : nullptr;
}

std::uint32_t DamageTypeOf(const Effect& effect) {
    // Param2 carries two values. 0x00100003 gives type 0x10 here and mode 3 in DamageModeOf.
    return Param2Of(effect) >> 16;
}

std::uint16_t DamageModeOf(const Effect& effect) {
    return static_cast<std::uint16_t>(Param2Of(effect) & 0xFFFF);
}

// The types whose blows make the creature stagger, and that absorbing
// layers take.
bool IsPhysicalType(std::uint32_t type) {
    return type == 0x0 || type == 0x10 || type == 0x80 || type == 0x100;
}

std::int64_t SettledMaximum(Creature& target) {
    // The limit comes from alternativeStats, the same stats that give the resistances and the hit
    // point floor, so that all parts of one blow measure against one set.
    return target.alternativeStats.maxHitPoints;
}

void PostReactionCue(Creature& target, std::uint8_t code, std::int32_t flagB) {
    SendGameMessage(std::make_unique<CreatureReactionMessage>(code, 1, flagB, target.id, target.id));
}

// The facing toward the cause: its point without a source, else the
// source's position (0 when the source cannot be read).
std::int16_t FacingTowardCause(const Effect& effect, Creature& target) {
    // An effect without a source, such as one known only by where it came from, still has a point
    // to face.
    if (effect.sourceId == NoObjectId) {
        return target.GetDirectionTo(effect.GetSourcePoint());
    }
    ObjectReadAccess source(effect.sourceId);
    if (!source.Ok()) {
        return 0;
    }
    return target.GetDirectionTo(source.Object()->position);
}

// The form of death of the blow's type at the hit points after it.
std::int32_t FormOfDeath(std::uint32_t type, std::int16_t hitPoints) {
    const DamageTypeRow* row = FindDamageType(type);
    // Rows are looked up again here because the type comes straight from the effect's param2 and
    // may hold a value outside the table.
    if (row == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "a damage type of the table", "the death keeps form 0");
        return 0;
    }
    switch (row->depth) {
        case Depth::BelowMinus5:
            // Hit points are whole numbers, so "below -5" starts at -6. A type 0x2 blow that
            // leaves -6 gives form 32, while one that leaves -5 gives form 4.
            return hitPoints <= -6 ? row->deepForm : PlainForm;
        case Depth::BelowMinus8:
            return hitPoints <= -9 ? row->deepForm : PlainForm;
        case Depth::None:
            break;
    }
    return PlainForm;
}

// The amount after the resistance of its type and, for a party member, the
// party's damage percentage; a small party member never loses all at once.
std::int64_t ScaledAmount(std::int64_t amount, std::uint32_t type, Creature& target) {
    if (const DamageTypeRow* row = FindDamageType(type); row != nullptr) {
        const std::int64_t resistance = ReadDerivedField(target.alternativeStats, row->resistanceOffset);
        // Integer division drops the fraction: 25 percent of 10 is 2, which leaves 8. A resistance
        // above 100 turns the amount negative, so at 150 percent a blow of 10 becomes -5 and the
        // subtraction in HitPointsAfter adds 5 hit points.
        amount -= resistance * amount / 100;
    }
    // Creatures outside the party stop here with resistance alone; the percentage options below
    // are for party members.
    if (PartySlotOfCreature(target) == -1) {
        return amount;
    }
    World* world = GetKindWorld();
    if (world != nullptr) {
        const std::int64_t percent =
            InSession() ? world->partyDamagePercentMulti : world->partyDamagePercentSingle;
        // The percentage is a change, not a factor: -50 turns 8 into 4, 0 leaves it alone and 100
        // doubles it. It works on what the resistance has left.
        amount += amount * percent / 100;
    }
    const std::int64_t maximum = SettledMaximum(target);
    if (amount > maximum && maximum < 14) {
        amount = maximum - 1;
    }
    return amount;
}

// The creature's linked object leaves the game when the creature is hurt.
void ReleaseLinkedObject(Creature& target) {
    if (target.linkedObjectId == NoObjectId) {
        return;
    }
    const std::int32_t linkedId = target.linkedObjectId;
    // The link is cleared before the other object is opened, so it is gone even when that object
    // can't be reached or isn't a creature.
    target.linkedObjectId = NoObjectId;
    {
        // The inner block ends the write access to the linked object before the target is marked
        // for refresh.
        ObjectWriteAccess linked(linkedId);
        if (linked.Ok()) {
            if (Creature* creature = dynamic_cast<Creature*>(linked.Object()); creature != nullptr) {
                creature->removalPending = true;
            }
        }
    }
    target.refreshPending = true;
}

// The sound and visual of the damage type after the impact sound.
void ShowTypeImpact(EffectKind12& effect, Creature& target, std::uint32_t type, std::int64_t lost,
                    std::int16_t facing) {
    // Three times the loss, held within 32 bits for the visual. The loss is negative when the blow
    // raised the hit points, hence the lower bound.
    const auto strength = static_cast<std::int32_t>(std::clamp<std::int64_t>(lost * 3, INT32_MIN, INT32_MAX));
    switch (type) {
        case 0x40:
            effect.PlaySound(NameOf(C::DamageSoundA), target);
            break;
        case 0x200:
        case 0x8:
            effect.PlaySound(NameOf(C::DamageSoundB), target);
            target.StartHurtVisual(0, strength);
            break;
        case 0x4:
            effect.PlaySound(NameOf(C::DamageSoundC), target);
            target.StartHurtVisual(1, strength);
            break;
        case 0x2:
            effect.PlaySound(NameOf(C::DamageSoundD), target);
            target.StartHurtVisual(2, strength);
            break;
        default:
            if (IsPhysicalType(type)) {
                // The stagger takes its direction from the facing that Apply worked out before the
                // blow, and its size from the hit points really lost rather than the rolled
                // amount.
                target.Stagger(facing, lost > C::LargeStaggerLoss ? C::LargeStagger : C::SmallStagger);
            }
            break;
    }
}

// The hit points after the mode, computed wide.
std::int64_t HitPointsAfter(std::uint16_t mode, std::int64_t hitPoints, std::int64_t amount,
                            Creature& target) {
    // The modes read the amount differently. With 40 hit points of a maximum of 80 and an amount
    // of 25, Subtract leaves 15, Set leaves 25, Percent leaves 10 and PercentOfMaximum leaves 20.
    switch (static_cast<DamageMode>(mode)) {
        case DamageMode::Subtract:
            return hitPoints - amount;
        case DamageMode::Set:
            // Set may raise the hit points as well as lower them, but not beyond the maximum.
            return std::min(amount, SettledMaximum(target));
        case DamageMode::Percent:
            return hitPoints * amount / 100;
        case DamageMode::PercentOfMaximum:
            return hitPoints - SettledMaximum(target) * amount / 100;
    }
    // The mode is a raw 16-bit value from the effect, so numbers beyond the enum reach this line
    // and leave the hit points unchanged.
    return hitPoints;
}

// The death, or for type 0x800 the knock-out, of a creature brought to 0
// or less.
void FallUnderTheBlow(EffectKind12& effect, Creature& target, std::uint32_t type) {
    // A party member who isn't too far gone is put back to exactly 0. This must come before
    // FormOfDeath, which then sees 0 and picks the plain form instead of a deep one.
    if (PartySlotOfCreature(target) != -1 && target.hitPoints > C::PartyMemberFloor) {
        target.hitPoints = 0;
    }
    if (type != StunType) {
        AddDeathEffect(effect, target, FormOfDeath(type, target.hitPoints), BlowDeath);
        return;
    }
    EffectRecord record;
    InitEffectRecord(record, KnockOutOpcode);
    // Each point below 1 costs 15 seconds: 0 hit points give 15 and -3 give 60. The sum uses the
    // hit points before they are set to 1 below.
    const std::int64_t seconds = (1 - std::int64_t{target.hitPoints}) * 15;
    record.Write<std::uint32_t>(EffectRecordField::Duration,
                                static_cast<std::uint32_t>(std::clamp<std::int64_t>(seconds, 0, 0xFFFFFFFF)));
    AddEffectToCreature(target,
                        CreateEffect(record, target.position, target.id, effect.GetTargetPoint(), -1));
    // The creature stays alive with 1 hit point, so SendLowHealthCue, which runs next in Apply,
    // still treats it as living.
    target.hitPoints = 1;
}

void SendLowHealthCue(Creature& target, std::int64_t before) {
    const std::int64_t maximum = SettledMaximum(target);
    // Guards the two divisions by the maximum below.
    if (maximum <= 0) {
        return;
    }
    const std::int64_t now = target.hitPoints;
    const std::int64_t beforePercent = before * 100 / maximum;
    const std::int64_t nowPercent = now * 100 / maximum;
    // The dead get no cue, and neither does a creature still at or above the threshold.
    if (now <= 0 || nowPercent >= C::LowHealthPercent) {
        return;
    }
    // Crossing the threshold with this blow gives the cue for certain; a creature that wasn't
    // above it before gets one in about ten blows, so that a long fight does not repeat it at
    // every hit.
    if (beforePercent > C::LowHealthPercent || Random() % 10 == 0) {
        PostReactionCue(target, C::LowHealthCueCode, 0);
        target.NotifyState(8);
    }
}

}  // namespace

void PlayDamageSound(Effect& effect, std::uint32_t damageType, Creature& creature) {
    std::string name;
    switch (damageType) {
        case 0x0:
        case 0x10:
        case 0x80:
        case 0x100: {
            // The sound of a physical blow depends on what is worn in the armour slot; without
            // armour the code is 0 and the last suffix is used.
            const ItemInstance* armour = creature.GetItem(C::ArmourSlot);
            const std::uint16_t code = armour != nullptr ? armour->GetAppearanceCode() : 0;
            const char letter = static_cast<char>(code >> 8);
            const char digit = static_cast<char>(code & 0xFF);
            std::size_t suffix = 4;
            if (letter == 'A') {
                // The code packs two characters: 0x4132 is 'A' and '2' and takes suffix 0. '3' and
                // '4' take 1 and 2, other characters after 'A' take 3, and a letter other than 'A'
                // keeps 4.
                suffix = digit == '2' ? 0 : digit == '3' ? 1 : digit == '4' ? 2 : 3;
            }
            name = std::string(C::ArmourSoundBase) + std::string(C::ArmourSoundSuffixes[suffix]);
            break;
        }
        case 0x2:
            name = C::FireImpactSound;
            break;
        case 0x4:
            name = C::ColdImpactSound;
            break;
        case 0x40:
            name = C::ElectricImpactSound;
            break;
        case 0x400:
            name = C::MagicImpactSound;
            break;
        case 0x800:
            name = C::StunImpactSound;
            break;
        default:
            // Types 0x8 and 0x200 end here too, yet are heard, because ShowTypeImpact plays their
            // sound.
            return;
    }
    effect.PlaySound(ResourceName(name), creature);
}

int EffectKind12::Apply(Creature& target) {
    // A blocked blow leaves before any state is touched, so no cue, trigger or sound comes from
    // it.
    if (target.damageBlocked) {
        return 1;
    }
    target.coloursDirty = true;
    // Kept for the loss shown by ShowTypeImpact and for the low health test, both of which run
    // after the hit points have changed.
    const std::int64_t before = target.hitPoints;
    const std::int16_t facing = FacingTowardCause(*this, target);
    // The two standing forms of death are tested before the dead-like one. A creature in either
    // state breaks at the next blow whatever its amount, with form 64 here and form 128 below.
    if ((target.baseStateFlags & C::StateBit::Petrified) != 0) {
        AddDeathEffect(*this, target, 64, BlowDeath);
        finished = 1;
        return 1;
    }
    if ((target.baseStateFlags & C::StateBit::Recovering) != 0) {
        AddDeathEffect(*this, target, 128, BlowDeath);
        finished = 1;
        return 1;
    }
    if (target.hitPoints < C::BeyondDamage || (target.baseStateFlags & C::StateBit::DeadLike) != 0) {
        finished = 1;
        return 1;
    }

    const std::uint32_t type = DamageTypeOf(*this);
    const std::uint16_t mode = DamageModeOf(*this);
    std::int64_t amount = RollDiceAmount(*this, target, true);
    // Taken before scaling, so a blow that resistance brings down to 0 still counts as a hit for
    // the cue and for Struck.
    const bool hit = amount != 0;
    // Resistance and party scaling apply to plain subtraction alone; the other modes use the
    // rolled number as it is.
    if (mode == static_cast<std::uint16_t>(DamageMode::Subtract)) {
        amount = ScaledAmount(amount, type, target);
    }

    target.interruptPending = 1;
    ReleaseLinkedObject(target);
    // Type 0x20 asks for its cue by cooldown, whether or not it rolled anything, so that repeated
    // blows don't cue each time. The other types cue whenever the roll wasn't 0.
    if (type == 0x20 ? target.cueCooldown <= 0 : hit) {
        if (type == 0x20) {
            target.cueCooldown = C::HurtCueCooldown;
        }
        PostReactionCue(target, C::HurtCueCode, 1);
    }

    if (mode == static_cast<std::uint16_t>(DamageMode::Subtract)) {
        if (hit) {
            Struck(target);
        }
        // The damaged trigger needs damage left after scaling, so a fully resisted blow tells of
        // the hit through Struck but not of damage.
        if (amount > 0) {
            const ObjectSpecifier* identity = target.GetIdentity();
            SendGameMessage(std::make_unique<SendTriggerMessage>(
                ScriptTrigger::ConstructWithObject(C::DamagedTriggerId,
                                                   identity != nullptr ? *identity : ObjectSpecifier(),
                                                   SaturateTo32(amount)),
                target.id, target.id));
        }
    }
    // Saturation matters here: 10 hit points minus 100000 is -99990, stored as -32768, while plain
    // narrowing to 16 bits would give 31082 and a healthy creature.
    target.hitPoints = SaturateTo16(HitPointsAfter(mode, target.hitPoints, amount, target));
    target.hitFlash = true;
    target.hitFlashLevelA = C::HitFlashLevel;
    target.hitFlashLevelB = C::HitFlashLevel;
    PlayDamageSound(*this, type, target);
    // Called before the floor below is applied, so the visual and the stagger show the full force
    // of the blow even when the floor then saves the creature.
    ShowTypeImpact(*this, target, type, before - target.hitPoints, facing);

    const std::int64_t floor = ReadDerivedField(target.alternativeStats, D::MinHitPoints);
    // A floor above 0 works only against death: it doesn't lift a creature that still has hit
    // points, and it must come before the test that leads to FallUnderTheBlow.
    if (floor > 0 && target.hitPoints <= 0) {
        target.hitPoints = SaturateTo16(floor);
    }
    if (target.hitPoints <= 0) {
        FallUnderTheBlow(*this, target, type);
    }
    SendLowHealthCue(target, before);
    finished = 1;
    return 1;
}

void EffectKind12::Struck(Creature& target) {
    if (sourceId == NoObjectId) {
        return;
    }
    ObjectReadAccess source(sourceId);
    if (!source.Ok()) {
        return;
    }
    const ObjectSpecifier* identity = source.Object()->GetIdentity();
    // The identity is copied, with a default one in place of a missing identity, since both
    // triggers and the allegiance test need it.
    const ObjectSpecifier sourceIdentity = identity != nullptr ? *identity : ObjectSpecifier();
    // This trigger carries the whole param2, mode and type together, so a script that wants the
    // type has to look at the upper half.
    SendGameMessage(std::make_unique<SendTriggerMessage>(
        ScriptTrigger::ConstructWithObject(C::HitTriggerId, sourceIdentity,
                                           static_cast<std::int32_t>(Param2Of(*this))),
        sourceId, target.id));
    SendGameMessage(std::make_unique<SendTriggerMessage>(
        ScriptTrigger::ConstructWithObject(C::AttackedTriggerId, sourceIdentity, 0), sourceId, target.id));
    // When the source belongs to the party's side and the target takes notice of hostility, the
    // target is taken out of dialogue.
    if (sourceIdentity.allegiance <= C::PartyAllegianceLimit &&
        (target.TakesHostileNotice() != 0 || target.hostileNotice != 0)) {
        SendGameMessage(std::make_unique<SetInDialogueMessage>(sourceId, target.id, std::uint8_t{0}));
    }
}

int EffectKind12::SaveMember(Creature& target, std::uint8_t* saveRoll1, std::uint8_t* saveRoll2,
                             std::uint8_t* saveRoll3, std::uint8_t* saveRoll4, std::uint8_t* saveRoll5,
                             std::uint8_t* resistanceRoll) {
    // Images are tried before absorbing layers, and each branch returns, so one blow uses up an
    // image or a layer but not both. The die is asked for one more than the number of images, and
    // a result of 0 lets the blow through.
    if (target.imageCount > 0 && RollDie(target.imageCount + 1, target.alternativeStats.stat32) != 0) {
        const std::int32_t left = target.imageCount - 1;
        SendGameMessage(std::make_unique<SetVisualOverlayMessage>(target.id, target.id, C::ImagesEventEntry,
                                                                  static_cast<std::uint8_t>(left)));
        // The count lives in the effects, which may be in either list, so both are given the new
        // amount; imageCount itself isn't written here.
        target.GetTimedEffects().SetAmount(C::ImageCountOpcode, left, 0, 0, 0, 0);
        target.GetEquippedEffects().SetAmount(C::ImageCountOpcode, left, 0, 0, 0, 0);
        target.refreshPending = true;
        return 0;
    }
    const std::uint32_t type = DamageTypeOf(*this);
    const std::int64_t layers = ReadDerivedField(target.currentStats, C::AbsorbLayersOffset);
    // Layers take the physical types and 0x800; other types go on to the ordinary save with the
    // layers untouched.
    if ((IsPhysicalType(type) || type == StunType) && layers > 0) {
        const auto left = static_cast<std::int32_t>(layers - 1);
        target.GetTimedEffects().SetAmount(C::AbsorbLayerOpcode, left, 0, 0, 0, 0);
        target.GetEquippedEffects().SetAmount(C::AbsorbLayerOpcode, left, 0, 0, 0, 0);
        target.refreshPending = true;
        return 0;
    }
    return Effect::CheckSave(target, saveRoll1, saveRoll2, saveRoll3, saveRoll4, saveRoll5, resistanceRoll);
}

void EffectKind12::FeedbackMember(Creature& target) {
    // The option hides the feedback line alone; the blow itself is not affected.
    if ((GetEffectOptions() & SilentDamageOption) != 0) {
        return;
    }
    Effect::ShowOpcodeFeedback(target);
}

}  // namespace wf
