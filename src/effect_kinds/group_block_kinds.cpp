// The kinds of opcodes 217 to 225 (but the level loss cure) and of 226 to
// 230: a sleep below a hit point threshold, absorbing layers, a protection
// against a kind of creature, the removal of protections by group (all of
// a group, or those of its strongest source), a short jump, the block
// counts against effect groups and the glow of flagged effects.
#include <algorithm>

#include "area/area.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/identity_filter.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/remove_item_from_slot.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "effects/effect_list.h"
#include "engine/random.h"
#include "messages/action_effect_messages.h"
#include "messages/screen_view_sound_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants;

constexpr std::uint16_t SleepOpcode = 39;
constexpr std::uint16_t ColourPulseOpcode = 50;
constexpr std::int32_t CreatureFilterType = 2;

ResourceName SoundName(std::string_view text) {
    return ResourceName(std::string(text));
}

void SendKindSound(std::string_view sound, Creature& target) {
    SendGameMessage(std::make_unique<SoundMessage>(SoundName(sound), 1, target.id, target.id));
}

// The removal routine of a group kind: the group's effects of power up to
// the cap from one list; 1 when one of them was an opcode-112 effect.
using GroupRemoval = int (EffectList::*)(Creature&, std::int32_t, EffectList::Node, std::uint32_t,
                                         std::int32_t&);

// The group removals of 220, 221, 229 and 230 from both lists, the item of
// the removal slot taken off when an opcode-112 effect went, and the line of
// the group's row in the text table when anything went.
void RemoveGroup(Effect& effect, Creature& target, GroupRemoval removal, const TextTable* texts) {
    const auto group = static_cast<std::int32_t>(Param2Of(effect));
    const auto cap = static_cast<std::uint32_t>(Param1Of(effect));
    EffectList& timed = target.GetTimedEffects();
    EffectList& equipped = target.GetEquippedEffects();
    std::int32_t removedTimed = 0;
    std::int32_t removedEquipped = 0;
    const int itemTimed = (timed.*removal)(target, group, timed.GetCursor(), cap, removedTimed);
    const int itemEquipped = (equipped.*removal)(target, group, equipped.GetCursor(), cap, removedEquipped);
    if (itemTimed != 0 || itemEquipped != 0) {
        target.BeginAnimationChange(1);
        RemoveItemFromSlot(target, C::GroupRemovalItemSlot);
        target.EndAnimationChange(1);
    }
    if ((removedTimed != 0 || removedEquipped != 0) && texts != nullptr) {
        PostKindFeedbackLine(target, texts->GetInt({0, group}));
    }
    target.coloursDirty = true;
    target.colourOverridesDirty = true;
    target.appearanceDirty = true;
    effect.permanentChange = 1;
    effect.finished = 1;
}

// The text tables of the group lines: one for the first group key, one for
// the second.
const TextTable* FirstGroupTexts() {
    const World* world = GetEffectWorld();
    return world != nullptr ? &world->RulesTable044 : nullptr;
}
const TextTable* SecondGroupTexts() {
    const World* world = GetEffectWorld();
    return world != nullptr ? &world->RulesTable045 : nullptr;
}

// The block count kinds (223, 226 to 228): {key, count} while a count is
// left, with the kind's icon; the effect leaves when the count is used up.
void AddBlockCount(Effect& effect, Creature& target, KeyPairList& list, std::int32_t icon) {
    const std::int32_t count = Param1Of(effect);
    if (count <= 0) {
        effect.finished = 1;
        return;
    }
    list.AddTail(KeyPair{static_cast<std::int32_t>(Param2Of(effect)), count});
    AddPortraitIcon(target, icon);
}

}  // namespace

int EffectKind217::Apply(Creature& target) {
    finished = 1;
    if (target.hitPoints >= C::ThresholdSleepHitPoints) {
        return 1;
    }
    EffectRecord record;
    InitEffectRecord(record, SleepOpcode);
    record.Write<std::uint32_t>(EffectRecordField::Duration, C::ThresholdSleepSeconds);
    if (std::unique_ptr<Effect> sleep = CreateEffect(record, target.position, target.id, {-1, -1}, -1)) {
        SendGameMessage(std::make_unique<AddEffectMessage>(std::move(sleep), target.id, target.id));
    }
    return 1;
}

void EffectKind217::RemovalMember(Creature& target) {
    SendKindSound(C::ThresholdSleepEndSound, target);
}

int EffectKind218::Apply(Creature& target) {
    if ((target.baseStateFlags & C::StateBit::DeadLike) != 0) {
        finished = 1;
        return 1;
    }
    const std::int32_t layers = Param1Of(*this);
    WriteDerivedField(target.currentStats, C::DerivedOffset::AbsorbLayers, layers);
    if (layers == 0) {
        finished = 1;
        return 1;
    }
    AddPortraitIcon(target, C::Icon::AbsorbLayers);
    CreatureAnimation* animation = target.GetAnimation();
    if (animation == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "the creature has an animation", "its layers are not recoloured");
        return 1;
    }
    if (animation->CanRecolour()) {
        target.colourOverridesDirty = true;
        for (std::uint8_t location = 0; location < CreatureColourLocationCount; ++location) {
            target.currentStats.colorOverrides.AddTail(ColorOverride{location, C::AbsorbLayerColour});
            static_cast<void>(animation->SetColour(location, C::AbsorbLayerColour));
        }
    }
    return 1;
}

void EffectKind218::RemovalMember(Creature& target) {
    SendKindSound(C::AbsorbLayersEndSound, target);
    target.colourOverridesDirty = true;
}

int EffectKind219::Apply(Creature& target) {
    ObjectSpecifier filter = ObjectSpecifier::Any;
    SetFilterByte(filter, Param2Of(*this), static_cast<std::uint8_t>(Param1Of(*this) & 0xFF));
    target.currentStats.specifierValuesC.AddTail(SpecifierValue{filter, CreatureFilterType});
    return 1;
}

int EffectKind220::Apply(Creature& target) {
    RemoveGroup(*this, target, &EffectList::RemoveByGroupUpToPower, FirstGroupTexts());
    return 1;
}

int EffectKind221::Apply(Creature& target) {
    RemoveGroup(*this, target, &EffectList::RemoveBySecondGroupUpToPower, SecondGroupTexts());
    return 1;
}

int EffectKind222::Apply(Creature& target) {
    finished = 1;
    const platform::Point centre = GetTargetPoint();
    const std::int64_t reach = Param1Of(*this);
    const std::int64_t x = centre.x + ((std::int64_t{Random()} * reach * 2) >> 15) - reach;
    const std::int64_t y = centre.y + ((std::int64_t{Random()} * reach * 2) >> 15) - reach;
    // The jump stays inside the area and ends on a cell the creature may
    // stand on, never in a wall.
    const platform::Point place = LandingPoint(target, {SaturateTo32(x), SaturateTo32(y)});
    target.SetPosition(place.x, place.y, 1, 0, 0);
    return 1;
}

int EffectKind223::Apply(Creature& target) {
    AddBlockCount(*this, target, target.currentStats.keyPairsA, C::Icon::GroupBlock);
    return 1;
}

int EffectKind225::Apply(Creature& target) {
    finished = 1;
    const auto flagged = [](const Effect& effect) {
        return (effect.body.Read<std::uint32_t>(B::Flags) & 0x1) != 0;
    };
    const auto anyFlagged = [&flagged](const EffectList& list) {
        const EffectList::Range effects = list.GetEffects();
        return std::any_of(effects.begin(), effects.end(),
                           [&flagged](const std::unique_ptr<Effect>& effect) { return flagged(*effect); });
    };
    if (!anyFlagged(target.GetTimedEffects()) && !anyFlagged(target.GetEquippedEffects())) {
        return 1;
    }
    EffectRecord record;
    InitEffectRecord(record, ColourPulseOpcode);
    record.Write<std::uint32_t>(EffectRecordField::Param1, C::FlagGlowColour);
    record.Write<std::uint32_t>(EffectRecordField::Param2, C::FlagGlowSpeed);
    if (std::unique_ptr<Effect> glow =
            CreateEffect(record, target.position, target.id, GetTargetPoint(), -1)) {
        target.AddEffect(std::move(glow), C::FollowUpListSelector, 0, 1);
    }
    SendGameMessage(std::make_unique<SoundMessage>(SoundName(C::FlagGlowSound), 1, target.id, target.id));
    return 1;
}

int EffectKind226::Apply(Creature& target) {
    AddBlockCount(*this, target, target.currentStats.keyPairsB, C::Icon::GroupBlock);
    return 1;
}

int EffectKind227::Apply(Creature& target) {
    AddBlockCount(*this, target, target.currentStats.keyPairsC, C::Icon::Protected);
    return 1;
}

int EffectKind228::Apply(Creature& target) {
    AddBlockCount(*this, target, target.currentStats.keyPairsD, C::Icon::Protected);
    return 1;
}

int EffectKind229::Apply(Creature& target) {
    RemoveGroup(*this, target, &EffectList::RemoveStrongestByGroup, FirstGroupTexts());
    return 1;
}

int EffectKind230::Apply(Creature& target) {
    RemoveGroup(*this, target, &EffectList::RemoveStrongestBySecondGroup, SecondGroupTexts());
    return 1;
}

}  // namespace wf
