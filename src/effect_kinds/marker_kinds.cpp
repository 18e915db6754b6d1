// The marker kinds (153 to 158, 165) hold one flag of the current block for
// as long as they last and tell the peers once through a creature event;
// their cures (160 to 164) clear a marker or a state bit and remove the
// effects that set it.
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

namespace C = EffectKindConstants::CreatureChangeKinds;
namespace D = EffectKindConstants::DerivedOffset;
namespace S = EffectKindConstants::StateBit;

// The marker set and its event sent by the resend rule.
void SetMarker(Creature& target, std::uint16_t flagOffset, std::uint8_t event) {
    // The flag lies in the current block, which is rebuilt, so it is written at every pass; only
    // the event is held back once shown.
    WriteDerivedField(target.currentStats, flagOffset, 1);
    SendEventUnlessShown(target, event, 1);
}

// One of the pair 154 and 158: the other's flag and event go, always told;
// then the kind's own.
void SetExclusiveMarker(Creature& target, std::uint16_t otherOffset, std::uint8_t otherEvent,
                        std::uint16_t ownOffset, std::uint8_t ownEvent) {
    // The other flag is cleared before the own one is set, so with both kinds on a creature the
    // one applied later in the pass keeps its marker.
    WriteDerivedField(target.currentStats, otherOffset, 0);
    SendCreatureEvent(target, otherEvent, 0);
    SetMarker(target, ownOffset, ownEvent);
}

}  // namespace

// Beside its marker, this kind colours 28 places twice over: on the animation and as entries of
// the current block's colour list, each with its own colour constant.
int EffectKind153::Apply(Creature& target) {
    SetMarker(target, C::Opcode153Flag, C::Marker153Event);
    constexpr std::uint8_t GlowType = EffectKindConstants::GlowColourEffect;
    constexpr std::uint8_t GroupSize = 16;
    constexpr std::uint8_t Groups = 4;
    constexpr std::uint8_t Locations = 7;
    for (std::uint8_t group = 0; group < Groups; ++group) {
        for (std::uint8_t location = 0; location < Locations; ++location) {
            // The group goes in the high four bits and the location in the low four: group 2,
            // location 3 is 2 x 16 + 3 = 35. The highest place is 54, which fits the byte, and
            // locations 7 to 15 of a group are not used.
            const auto place = static_cast<std::uint8_t>(group * GroupSize + location);
            GiveAnimationColourEffect(target, GlowType, place, C::Marker153AnimationColour, 1);
            ColorEffect entry;
            entry.type = GlowType;
            entry.colourIndex = place;
            entry.colour = C::Marker153ListColour;
            entry.flag = 1;
            target.currentStats.colorEffects.AddTail(entry);
        }
    }
    return 1;
}

int EffectKind154::Apply(Creature& target) {
    SetExclusiveMarker(target, C::Opcode158Flag, C::Marker158Event, C::Opcode154Flag, C::Marker154Event);
    return 1;
}

int EffectKind155::Apply(Creature& target) {
    SetMarker(target, C::Opcode155Flag, C::Marker155Event);
    return 1;
}

int EffectKind156::Apply(Creature& target) {
    // The base flags are asked, not those of the current block. A creature in such a state gets
    // neither marker nor event, and the effect ends.
    if ((target.baseStateFlags & S::DeadLike) != 0) {
        finished = 1;
        return 1;
    }
    SetMarker(target, C::Opcode156Flag, C::Marker156Event);
    return 1;
}

int EffectKind157::Apply(Creature& target) {
    SetMarker(target, C::Opcode157Flag, C::Marker157Event);
    WriteDerivedField(target.currentStats, D::Opcode45Flag, 1);
    // The bit is added with an OR, so states that other effects set earlier in the pass stay.
    target.currentStats.stateFlags |= S::Helpless;
    return 1;
}

int EffectKind158::Apply(Creature& target) {
    // The same call as in kind 154 with the two pairs swapped; a change to one has to be mirrored
    // in the other.
    SetExclusiveMarker(target, C::Opcode154Flag, C::Marker154Event, C::Opcode158Flag, C::Marker158Event);
    return 1;
}

int EffectKind160::Apply(Creature& target) {
    constexpr std::uint16_t MarkerOpcode = 153;
    RemoveFromBothLists(target, MarkerOpcode);
    // Removing the effects stops later passes from setting the flag; this line clears what is
    // already in the current block.
    WriteDerivedField(target.currentStats, C::Opcode153Flag, 0);
    finished = 1;
    return 1;
}

int EffectKind161::Apply(Creature& target) {
    constexpr std::uint16_t SilenceOpcode = 24;
    constexpr std::uint16_t PortraitStateOpcode = 142;
    constexpr std::int32_t SilencePortraitState = 36;
    ApplyCure(*this, target, S::Silenced, {SilenceOpcode}, -1, true);
    // Of the portrait state effects, state 36 is the one asked for, so that portrait states set
    // for other reasons are not swept away by this cure.
    RemoveFromBothLists(target, PortraitStateOpcode, SilencePortraitState, true);
    return 1;
}

int EffectKind162::Apply(Creature& target) {
    constexpr std::uint16_t HoldByIdentityOpcode = 109;
    constexpr std::uint16_t HoldByKindOpcode = 175;
    constexpr std::uint16_t PortraitStateOpcode = 142;
    constexpr std::int32_t HeldPortraitState = 13;
    // The field is the one kind 157 sets beside its own marker. It is cleared directly, as the
    // removals below concern the effects and not what they have already written.
    WriteDerivedField(target.currentStats, D::Opcode45Flag, 0);
    RemoveFromBothLists(target, HoldByIdentityOpcode, -1, true);
    RemoveFromBothLists(target, HoldByKindOpcode, -1, true);
    RemoveFromBothLists(target, PortraitStateOpcode, HeldPortraitState, true);
    finished = 1;
    return 1;
}

int EffectKind163::Apply(Creature& target) {
    constexpr std::uint16_t SpeedOpcode = 126;
    // Set before the animation is looked up, so a creature without one brings a single warning and
    // not one at every pass.
    finished = 1;
    CreatureAnimation* animation = target.GetAnimation();
    if (animation == nullptr) {
        ReportWarning(__LINE__, __FILE__, "target.GetAnimation() != nullptr",
                      "the creature has no animation");
        return 1;
    }
    // Only a slowed creature is cured. With a base speed of 9, a move speed of 5 is reset and its
    // opcode-126 effects go; a speed of 12 keeps both the speed and the effects.
    if (animation->GetMoveSpeed() < animation->GetBaseSpeed()) {
        animation->ResetSpeed();
        RemoveFromBothLists(target, SpeedOpcode, -1, true);
    }
    return 1;
}

int EffectKind164::Apply(Creature& target) {
    constexpr std::uint16_t OwnOpcode = 164;
    // The rating is set to 0 in the current block only; the creature's base values are not touched
    // here.
    WriteDerivedField(target.currentStats, C::PercentRating7, 0);
    RemoveFromBothLists(target, OwnOpcode, -1, true);
    finished = 1;
    return 1;
}

int EffectKind165::Apply(Creature& target) {
    // The flag is written directly and not through SetMarker, so this kind sends no event.
    WriteDerivedField(target.currentStats, C::Opcode165Flag, 1);
    return 1;
}

}  // namespace wf
