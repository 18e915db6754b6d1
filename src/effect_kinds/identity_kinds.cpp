// The identity and creature-type kinds: three change the identity record
// (54 inverts the alignment, 55 sets it, 72 sets any one identity byte) and
// four act on creatures whose identity matches a filter of the effect (65
// kills them, 99 records a protection filter, 109 holds them, 115 shows the
// alignment it detects).
#include <array>

#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/identity_filter.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "effects/effect_list.h"
#include "messages/screen_view_sound_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants;

std::uint8_t InvertAlignment(std::uint8_t alignment) {
    switch (alignment) {
        case 0x11:
            return 0x33;
        case 0x33:
            return 0x11;
        case 0x12:
            return 0x32;
        case 0x32:
            return 0x12;
        case 0x13:
            return 0x31;
        case 0x31:
            return 0x13;
        case 0x21:
            return 0x23;
        case 0x23:
            return 0x21;
        case 0x22:
            return 0x22;
        default:
            return 0;
    }
}

// The three identities changed alike: the live one, the pass one and, with
// timing 1, the base one (the effect then finished).
template <typename Change>
void ChangeIdentities(Effect& effect, Creature& target, Change change) {
    ObjectSpecifier live = *target.GetIdentity();
    ObjectSpecifier pass = target.passIdentity;
    if (IsPermanentTiming(effect)) {
        ObjectSpecifier base = target.passIdentity;
        change(base);
        target.baseIdentity = base;
        effect.finished = 1;
    } else {
        effect.finished = 0;
    }
    change(live);
    target.SetIdentity(live, 0, 0);
    change(pass);
    target.passIdentity = pass;
}

// A byte of the identity by the index of kind 72 (0 allegiance .. 6
// alignment); null for any other index.
std::uint8_t* IdentityByte(ObjectSpecifier& identity, std::uint32_t index) {
    switch (index) {
        case 0:
            return &identity.allegiance;
        case 1:
            return &identity.general;
        case 2:
            return &identity.race;
        case 3:
            return &identity.classCode;
        case 4:
            return &identity.subtypeCode;
        case 5:
            return &identity.categoryCode;
        case 6:
            return &identity.alignment;
        default:
            return nullptr;
    }
}

// A death effect of the plain form carrying this effect's source.
std::unique_ptr<Effect> MakeDeathEffect(const Effect& effect) {
    constexpr std::uint16_t DeathOpcode = 13;
    constexpr std::uint32_t PlainDeath = 4;
    EffectRecord record;
    InitEffectRecord(record, DeathOpcode);
    record.Write<std::uint32_t>(EffectRecordField::Param2, PlainDeath);
    return CreateEffect(record, effect.GetSourcePoint(), effect.sourceId, {-1, -1}, effect.ownerId);
}

}  // namespace

int EffectKind54::Apply(Creature& target) {
    // Inverted from the base: the identities are not made anew at each pass,
    // so inverting the current one would flip it back at every other pass.
    const std::uint8_t inverted = InvertAlignment(target.baseIdentity.alignment);
    ChangeIdentities(*this, target, [inverted](ObjectSpecifier& identity) { identity.alignment = inverted; });
    return 1;
}

int EffectKind55::Apply(Creature& target) {
    const auto alignment = static_cast<std::uint8_t>(Param2Of(*this) & 0xFF);
    ChangeIdentities(*this, target,
                     [alignment](ObjectSpecifier& identity) { identity.alignment = alignment; });
    return 1;
}

int EffectKind72::Apply(Creature& target) {
    const std::uint32_t index = Param2Of(*this);
    ObjectSpecifier probe;
    if (IdentityByte(probe, index) == nullptr) {
        return 1;
    }
    const auto value = static_cast<std::uint8_t>(Param1Of(*this) & 0xFF);
    ChangeIdentities(*this, target,
                     [index, value](ObjectSpecifier& identity) { *IdentityByte(identity, index) = value; });
    return 1;
}

int EffectKind65::Apply(Creature& target) {
    const std::uint32_t selector = Param2Of(*this);
    finished = 1;
    if (FilterMatches(*target.GetIdentity(), selector, Param1Of(*this))) {
        if (std::unique_ptr<Effect> death = MakeDeathEffect(*this)) {
            target.AddEffect(std::move(death), TimedEffectListSelector, 1, 1);
        }
    }
    return 1;
}

int EffectKind99::Apply(Creature& target) {
    ObjectSpecifier filter;
    filter.objectId = -1;
    const std::uint32_t selector = Param2Of(*this);
    SetFilterByte(filter, selector, static_cast<std::uint8_t>(Param1Of(*this) & 0xFF));
    AddKeptEntry(kept.entry, target.currentStats.targetFilters, filter);
    return 1;
}

int EffectKind109::Apply(Creature& target) {
    if ((target.baseStateFlags & C::StateBit::DeadLike) != 0) {
        return 1;
    }
    const std::uint32_t selector = Param2Of(*this);
    if (IsFilterSelector(selector) && !FilterMatches(*target.GetIdentity(), selector, Param1Of(*this))) {
        return 1;
    }
    WriteDerivedField(target.currentStats, C::DerivedOffset::Opcode45Flag, 1);
    target.currentStats.stateFlags |= C::StateBit::Helpless;
    return 1;
}

int EffectKind115::Apply(Creature& target) {
    struct Detection {
        std::uint8_t lowNibble;
        std::uint32_t colour;
        std::string_view sound;
        std::int32_t textId;
    };
    // The alignments of one low nibble, by param2.
    constexpr std::array<Detection, 3> Detections{{
        {3, 0x0000FF00, "EFF_D115", 16505},
        {2, 0xFF800000, "EFF_D215", 16504},
        {1, 0x00FF0000, "EFF_D315", 16503},
    }};
    constexpr std::uint16_t ColourPulseOpcode = 50;
    constexpr std::uint32_t PulsePeriod = 0x1E0000;
    finished = 1;
    const std::uint32_t mode = Param2Of(*this);
    if (mode >= Detections.size()) {
        return 1;
    }
    const Detection& detection = Detections[mode];
    const std::uint8_t alignment = target.GetIdentity()->alignment;
    const bool known = (alignment >> 4) >= 1 && (alignment >> 4) <= 3;
    if (!known || (alignment & 0x0F) != detection.lowNibble) {
        return 1;
    }
    EffectRecord record;
    InitEffectRecord(record, ColourPulseOpcode);
    record.Write<std::uint32_t>(EffectRecordField::Param1, detection.colour);
    record.Write<std::uint32_t>(EffectRecordField::Param2, PulsePeriod);
    // Applied once (the pulse kind finishes itself): a record of no duration
    // would expire before its first application.
    record.Write<std::uint16_t>(EffectRecordField::Timing, static_cast<std::uint16_t>(EffectTiming::Held));
    if (std::unique_ptr<Effect> pulse = CreateEffect(record, target.position, target.id, {-1, -1}, -1)) {
        target.AddEffect(std::move(pulse), TimedEffectListSelector, 0, 1);
    }
    SendGameMessage(
        std::make_unique<SoundMessage>(ResourceName(std::string(detection.sound)), 0, target.id, target.id));
    PostKindFeedbackLine(target, detection.textId);
    return 1;
}

}  // namespace wf
