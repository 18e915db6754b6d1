// The kinds of opcodes 238 to 254 and 273: a kill by identity, the area map,
// two cures by opcode, the drain of item charges and of memorised spells,
// the setters of five statistic fields, the two kinds that hold an effect
// of an effect file, the skill attempt that casts a spell, the map notes of
// an effect and the area-name message.
#include <algorithm>
#include <memory>
#include <string>

#include "area/area.h"
#include "area/map_note_list.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/identity_filter.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effect_kinds/marked_name.h"
#include "effects/effect_feedback.h"
#include "effects/effect_file_ref.h"
#include "effects/effect_kinds.h"
#include "engine/name_check.h"
#include "engine/random.h"
#include "items/item_instance.h"
#include "messages/creature_appearance_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants::CopyAndLaterKinds;
namespace K = EffectKindConstants;

constexpr std::uint16_t DeathOpcode = 13;
constexpr std::uint16_t PortraitIconOpcode = 142;
constexpr std::uint16_t NonCumulativeOpcode = 128;
constexpr std::int32_t PercentDie = 100;

// The effect of the named effect file, or null (an empty name, one that
// names no resource, no file, or a file without an effect).
std::unique_ptr<Effect> MakeFileEffect(const ResourceName& name) {
    if (name.IsEmpty() || !IsSafeResourceName(name.View())) {
        return nullptr;
    }
    EffectFileRef file(name);
    return file.CreateEffect();
}

// Appends the effect of the kind's effect file to the list: the file is read
// at the first pass and its effect kept in the kind. The copy the kind
// listed at the block's last rebuild, set aside by the rebuild, is taken
// back as it is (nothing but the kind writes it); otherwise a set-aside or
// spare effect of the opcode, or a new one, gets the file's effect.
void HoldFileEffect(Effect& kind, HeldFileEffect& held, CreatureDerivedStats& block, EffectList& list) {
    // A failed load leaves the pointer null, so nothing is listed and the next pass tries the file
    // again.
    if (held.fromFile == nullptr) {
        held.fromFile = MakeFileEffect(kind.body.ReadName(B::Resource));
        if (held.fromFile == nullptr) {
            return;
        }
    }
    const std::uint64_t rebuild = block.GetRebuildSerial();
    // The kept pointer belongs to the list, not to the kind, so it may be used only when the
    // serials and the emptied count show that it was listed at the rebuild just before this one
    // and that the list was not emptied since. The call that uses it must stay last in the
    // condition. Example: listed at rebuild 7, it is taken back at rebuild 8; if the kind sat out
    // 8, then at 9 the previous serial is 8, the test fails and the longer way below is taken.
    if (held.listedIn != 0 && held.listedIn == block.GetPreviousRebuildSerial() &&
        held.listEmptied == list.GetEmptiedCount() && list.TakeBackSetAside(held.listed) != nullptr) {
        held.listedIn = rebuild;
        return;
    }
    const Effect& fromFile = *held.fromFile;
    // Sought by opcode so that the contents are copied only between effects of the same opcode. A
    // set-aside effect taken back here needs no adding, while a spare or a clone has to be put on
    // the list below.
    Effect* listed = list.TakeBackSetAsideOfOpcode(fromFile.GetOpcode());
    if (listed != nullptr) {
        listed->CopyFrom(fromFile);
    } else {
        std::unique_ptr<Effect> made = block.TakeSpareFileEffect(fromFile.GetOpcode());
        if (made != nullptr) {
            made->CopyFrom(fromFile);
        } else {
            made = fromFile.Clone();
        }
        // The plain pointer must be read before the move, which leaves the owning pointer empty.
        listed = made.get();
        list.AddTail(std::move(made));
    }
    held.listed = listed;
    // These values are the proof the quick way above asks for at the next rebuild; they must be
    // updated together with the pointer.
    held.listedIn = listed != nullptr ? rebuild : 0;
    held.listEmptied = list.GetEmptiedCount();
}

}  // namespace

int EffectKind238::Apply(Creature& target) {
    // Set before the identity is tested, so a creature that does not match uses the effect up as
    // well.
    finished = 1;
    const ObjectSpecifier identity = *target.GetIdentity();
    if (!FilterMatches(identity, Param2Of(*this), Param1Of(*this))) {
        return 1;
    }
    // The death is built by hand and not through a record, so its opcode has to be written into
    // the body here. Source point, source and owner are carried over, so the death is put down to
    // the same origin as this effect.
    auto death = std::make_unique<EffectKind13>();
    death->body.Write<std::uint32_t>(B::Opcode, DeathOpcode);
    death->body.Write<std::uint32_t>(B::Param2, C::IdentityKillForm);
    death->SetSourcePoint(GetSourcePoint());
    death->sourceId = sourceId;
    death->ownerId = ownerId;
    target.AddEffect(std::move(death), K::FollowUpListSelector, 1, 1);
    return 1;
}

int EffectKind239::Apply(Creature& target) {
    // Without an area the effect is not finished and can act at a later pass. Kinds 252, 253, 254
    // and 273 wait in the same way.
    if (target.area == nullptr) {
        return 1;
    }
    // The duration is read as an end time: an end of 1500 at game time 1200 leaves 300. An end
    // already past comes out negative through the signed cast.
    const auto remaining = static_cast<std::int32_t>(GetDuration() - GetEffectGameTime());
    Area::ShowAreaMapForObject(target, remaining, static_cast<std::uint8_t>(Param2Of(*this) & 0xFF));
    finished = 1;
    return 1;
}

int EffectKind240::Apply(Creature& target) {
    // A param2 of 0xFFFFFFFF becomes -1 in the cast, the same value kind 242 passes for its
    // opcode.
    RemoveFromBothLists(target, PortraitIconOpcode, static_cast<std::int32_t>(Param2Of(*this)), true);
    finished = 1;
    return 1;
}

int EffectKind242::Apply(Creature& target) {
    RemoveFromBothLists(target, NonCumulativeOpcode, -1, true);
    finished = 1;
    return 1;
}

int EffectKind243::Apply(Creature& target) {
    const std::int64_t taken = Param1Of(*this);
    bool reported = false;
    for (std::int16_t slot = 0; slot < CreatureSlotCount; ++slot) {
        ItemInstance* item = target.GetItem(slot);
        // Items that can be stacked are passed over along with empty slots; only items with a
        // largest stack of 1 lose charges.
        if (item == nullptr || item->GetMaxStack() > 1) {
            continue;
        }
        for (std::int32_t ability = 0; ability < item->abilityCount; ++ability) {
            // Worked out in 64 bits and held at both ends. Taking 3 from 5 leaves 2, and taking
            // more than there is stops at the least count. A negative param1 adds charges, and a
            // result such as 70010 is cut to 65535 by the next statement.
            const std::int64_t left =
                std::max<std::int64_t>(item->GetCharges(ability) - taken, C::LeastDrainedCharges);
            item->SetCharges(ability, static_cast<std::uint16_t>(std::min<std::int64_t>(left, 0xFFFF)));
            // Tested after the new count is stored, so this ability has been drained already. A
            // result other than 0 ends the work on this item: its later abilities keep their
            // charges, and the loop goes on with the next slot.
            if (target.TestItemAbility(slot, ability) != 0) {
                break;
            }
            Creature::UsableAbilityRecord record;
            record.kind = K::ItemAbilityKind;
            record.slot = static_cast<std::uint16_t>(slot);
            record.ability = static_cast<std::uint16_t>(ability);
            target.UpdateUsableAbility(record, -1, 0, 0);
            reported = true;
        }
    }
    // Done once after the loop, and only when at least one ability was updated.
    if (reported) {
        target.RefreshEquipment(K::RefreshAllSlots);
    }
    finished = 1;
    return 1;
}

int EffectKind244::Apply(Creature& target) {
    // The number of spells to take. At 0 or below the loop does not run and the effect just ends.
    const std::int32_t wanted = Param1Of(*this);
    const bool countingCaster = target.GetIdentity()->GetClass() == C::CountingCasterClass;
    const ResourceName anySpell(Creature::AnyMemorisedSpell);
    std::int32_t count = 0;
    // Goes from the highest level down and stops once enough are taken. With 3 wanted, one ready
    // at level 9 and five at level 8, it takes the one and then two of the five. Levels count from
    // 1, the array from 0.
    for (std::int32_t level = static_cast<std::int32_t>(target.memorisedSpellsNine.size());
         level >= 1 && count < wanted; --level) {
        for (Creature::MemorisedSpell& spell :
             target.memorisedSpellsNine[static_cast<std::size_t>(level - 1)]) {
            if (count >= wanted) {
                break;
            }
            if ((spell.flags & Creature::MemorisedSpellReady) == 0) {
                continue;
            }
            // For this class the spending is left to the creature, which is asked for any spell of
            // the level and not for the entry at hand. The ready entries here only set how often
            // it is asked, and each request counts as one taken whatever it answers. For other
            // classes the entry stays in the list and only its ready flag is cleared.
            if (countingCaster) {
                static_cast<void>(
                    target.SpendMemorisedSpell(level, anySpell, 1, Creature::MemorisedSpellList::NineLevel));
            } else {
                spell.flags = static_cast<std::uint16_t>(spell.flags & ~Creature::MemorisedSpellReady);
            }
            ++count;
        }
    }
    finished = 1;
    return 1;
}

int EffectKind245::Apply(Creature& target) {
    WriteDerivedField(target.currentStats, C::Kind245Value, Param2Of(*this));
    return 1;
}

int EffectKind246::Apply(Creature& target) {
    AddToDerivedField(target.currentStats, EffectKindConstants::CreatureChangeKinds::MaxHitPoints,
                      C::Kind246HitPoints);
    // The maximum and the other statistics are written into the current block at every pass, but
    // the current hit points belong to the creature itself, so adding them again at each pass
    // would heal without end. The sum is made in 64 bits and held to the 16-bit range, so a
    // creature near 32767 does not wrap to a negative number.
    if (IsFirstPass(*this)) {
        target.hitPoints = SaturateTo16(std::int64_t{target.hitPoints} + C::Kind246HitPoints);
        ClearFirstPass(*this);
    }
    AddPortraitIcon(target, C::Kind246Icon);
    AddToDerivedField(target.currentStats, C::AttackBonus, 1);
    AddToDerivedField(target.currentStats, C::HitThreshold, -1);
    WriteDerivedField(target.currentStats, C::Kind246Value, Param2Of(*this));
    return 1;
}

int EffectKind247::Apply(Creature& target) {
    WriteDerivedField(target.currentStats, C::Kind247Value, Param2Of(*this));
    // The bit is added with an or, so the state bits set by other effects stay.
    target.currentStats.stateFlags |= C::Kind247StateBit;
    target.OnKind247();
    return 1;
}

int EffectKind248::Apply(Creature& target) {
    // The kept entry belongs to this one effect, so two effects naming the same file each list
    // their own copy. Kind 249 does the same with the second list.
    HoldFileEffect(*this, kept.entry, target.currentStats, target.currentStats.effectFileEffectsA);
    return 1;
}

int EffectKind249::Apply(Creature& target) {
    HoldFileEffect(*this, kept.entry, target.currentStats, target.currentStats.effectFileEffectsB);
    return 1;
}

int EffectKind250::Apply(Creature& target) {
    AddToDerivedField(target.currentStats, C::Kind250Total, Param1Of(*this));
    return 1;
}

int EffectKind251::Apply(Creature& target) {
    const ResourceName name = body.ReadName(B::Resource);
    const std::string_view chars = name.View();
    // Cleared first, so that a short name leaves no tail of a longer one written before: AB over
    // LONGNAME would otherwise read ABNGNAME. A name that fills the whole array has no zero after
    // it.
    target.currentStats.resourceName.fill(0);
    for (std::size_t index = 0; index < chars.size() && index < target.currentStats.resourceName.size();
         ++index) {
        target.currentStats.resourceName[index] = static_cast<std::uint8_t>(chars[index]);
    }
    return 1;
}

// One attempt with three outcomes, tested in this order: an enemy found blocks it, a roll below
// the skill casts the spell at the target point, and anything else fails, with a chance that the
// marked form of the spell is cast on the creature itself.
int EffectKind252::Apply(Creature& target) {
    Area* area = target.area;
    if (area == nullptr) {
        return 1;
    }
    finished = 1;
    const auto modifier = static_cast<std::int32_t>(
        ReadDerivedField(target.alternativeStats, EffectKindConstants::CreatureChangeKinds::RollModifier));
    // Rolled before the search for enemies, so a blocked attempt uses up a roll too. The modifier
    // enters negated here and with its own sign in the failure roll below. Both tests ask for a
    // result under a limit, so a higher modifier helps the skill and makes the failed spell rarer.
    const std::int32_t roll = RollDie(PercentDie, -modifier);
    const ObjectSpecifier enemies = target.GetIdentity()->MakeOpposing();
    const std::int32_t enemy = area->FindObjectForSpecifier(target.id, enemies, target.GetSearchRadius(),
                                                            target.GetLineOfSightTable().data(), 1, 1, 0, 0);
    const ResourceName spell = body.ReadName(B::Resource);
    // An empty or unusable name does not stop the attempt: the skill is still rolled and its
    // outcome shown, only without a spell.
    const bool castable = !spell.IsEmpty() && IsSafeResourceName(spell.View());
    if (enemy != NoneObjectId) {
        target.AddAction(C::SkillBlockedAction, 0, 0, 0, -1, 0, C::SkillBlockedText);
        return 1;
    }
    // The roll must be strictly below the skill: with a skill of 50, a 49 succeeds and a 50 fails.
    if (roll < static_cast<std::int32_t>(ReadDerivedField(target.alternativeStats, C::SkillValueC))) {
        target.AddAction(C::SkillSucceededAction, 0, 0, 0, -1, 0, C::SkillSucceededText);
        if (castable) {
            static_cast<void>(target.CastSpellAtPoint(spell, GetTargetPoint(), 0, -1, nullptr, 0));
        }
        return 1;
    }
    target.AddAction(C::SkillFailedAction, 0, 0, 0, -1, 0, C::SkillFailedText);
    // The die stands first in the condition, so it is rolled even when there is no spell to cast.
    if (RollDie(PercentDie, modifier) < C::FailedSpellChance && castable) {
        static_cast<void>(target.CastSpellAtObject(ResourceName(MarkedName(spell, C::FailedSpellMark)),
                                                   &target, 0, -1, nullptr, 0));
    }
    return 1;
}

int EffectKind253::Apply(Creature& target) {
    if (target.area == nullptr) {
        return 1;
    }
    const platform::Point point = GetTargetPoint();
    target.area->GetMapNotes().AddNoteFromEffect(Param1Of(*this), point.x, point.y, 1);
    finished = 1;
    return 1;
}

int EffectKind254::Apply(Creature& target) {
    if (target.area == nullptr) {
        return 1;
    }
    const platform::Point point = GetTargetPoint();
    // Hands over param1 and the target point just as kind 253 does when it adds a note.
    target.area->GetMapNotes().RemoveNoteFromEffect(Param1Of(*this), point.x, point.y);
    finished = 1;
    return 1;
}

int EffectKind273::Apply(Creature& target) {
    if (target.area == nullptr) {
        return 1;
    }
    // The message names the area by its name; both object ids are left at none.
    SendGameMessage(std::make_unique<RefreshAreaAnimationsMessage>(target.area->GetNameString(), NoneObjectId,
                                                                   NoneObjectId));
    finished = 1;
    return 1;
}

}  // namespace wf
