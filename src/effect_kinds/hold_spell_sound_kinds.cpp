// The kinds of opcodes 166 to 175: two statistic kinds whose mode 0 adds
// into the current block, the removal of the creature, an overlay
// animation, a spell given or taken by name, a resistance setter, a sound,
// and the hold of the creatures whose identity matches a filter (also 185).
#include <array>

#include "core/application.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/identity_filter.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "effects/effect_list.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants;
namespace D = EffectKindConstants::DerivedOffset;

constexpr std::uint16_t SpellResourceType = 1006;
constexpr std::uint16_t ColourPulseOpcode = 50;

// The low half is read as signed, so a param1 of 65535 becomes -1 and lowers a statistic it is
// added to.
std::int16_t Low16(std::int32_t value) {
    return static_cast<std::int16_t>(value & 0xFFFF);
}

bool IsDeadLike(const Creature& target) {
    return (target.baseStateFlags & C::StateBit::DeadLike) != 0;
}

// Param2 selects the identity byte and param1 the wanted value. A selector outside 2..8 matches
// nobody, so kind 175 then holds no one, whereas kind 109 holds its target in that case.
bool HoldMatches(const Effect& effect, Creature& target) {
    return FilterMatches(*target.GetIdentity(), Param2Of(effect), Param1Of(effect));
}

// A spell name from an effect that may name a resource.
bool IsUsableName(const ResourceName& name) {
    return !name.IsEmpty() && IsSafeResourceName(name.View());
}

}  // namespace

// Works on currentStats only and leaves finished alone. A mode other than 0 or 1 is ignored
// without a report, unlike in kind 169.
int EffectKind166::Apply(Creature& target) {
    const std::int16_t amount = Low16(Param1Of(*this));
    switch (Param2Of(*this)) {
        case 0:
            AddToDerivedField(target.currentStats, D::ExtraResistance, amount);
            break;
        case 1:
            WriteDerivedField(target.currentStats, D::ExtraResistance, amount);
            break;
        default:
            break;
    }
    return 1;
}

int EffectKind168::Apply(Creature& target) {
    if (IsDebugFlagSet()) {
        WriteDebugLogLine("effect 168: creature %d leaves the game", target.id);
    }
    // The creature is only marked here, not destroyed, so the target reference stays usable after
    // this line.
    target.removalPending = true;
    return 1;
}

// Uses all 32 bits of param1, where kind 166 cuts it to a signed 16-bit value.
int EffectKind169::Apply(Creature& target) {
    const std::int32_t amount = Param1Of(*this);
    switch (Param2Of(*this)) {
        case 0:
            AddToDerivedField(target.currentStats, D::Opcode169Value, amount);
            break;
        case 1:
            WriteDerivedField(target.currentStats, D::Opcode169Value, amount);
            break;
        case 2:
            // The percentage is taken of the alternativeStats value and replaces what currentStats
            // holds: with 40 there and an amount of 50 the result is 20, whatever earlier effects
            // added in this pass.
            WriteDerivedField(
                target.currentStats, D::Opcode169Value,
                PercentOf(ReadDerivedField(target.alternativeStats, D::Opcode169Value), amount));
            break;
        default:
            ReportBadMode(*this, __LINE__, __FILE__);
            break;
    }
    return 1;
}

int EffectKind170::Apply(Creature& target) {
    struct CodePair {
        std::uint8_t first;
        std::uint8_t second;
    };
    // The first code of each pair comes from table A; the second comes from table B in the first
    // three rows and from table A after that. Choices 4, 5 and 6 play the same pair.
    const auto& a = C::OverlayCodesA;
    const auto& b = C::OverlayCodesB;
    // By param2 1..9.
    const std::array<CodePair, 9> pairs{{
        {a[0], b[4]},
        {a[0], b[2]},
        {a[0], b[0]},
        {a[1], a[4]},
        {a[1], a[4]},
        {a[1], a[4]},
        {a[2], a[4]},
        {a[2], a[5]},
        {a[2], a[6]},
    }};
    const std::uint32_t choice = Param2Of(*this);
    // Zero has to be excluded before the subtraction, because the unsigned choice - 1 would wrap
    // far past the table.
    if (choice >= 1 && choice <= pairs.size()) {
        const CodePair& pair = pairs[choice - 1];
        target.PlayOverlayAnimation(pair.first, pair.second, C::OverlayAnimationFlag);
    }
    return 1;
}

int EffectKind171::Apply(Creature& target) {
    // Set before the checks, so an effect with an unusable or unknown spell name also goes.
    finished = 1;
    const ResourceName spell = body.ReadName(B::Resource);
    // The order matters: theApp is tested for null before its resource index is asked, and a name
    // without a spell resource grants nothing.
    if (IsUsableName(spell) && theApp != nullptr &&
        theApp->GetResourceIndex().Exists(spell, SpellResourceType, 1) != 0) {
        target.AddInnateAbility(spell, 0);
    }
    return 1;
}

int EffectKind172::Apply(Creature& target) {
    finished = 1;
    const ResourceName spell = body.ReadName(B::Resource);
    // No resource lookup here, unlike in kind 171: the name only has to select a spell the
    // creature has, so a spell without a resource can still be taken away.
    if (!spell.IsEmpty()) {
        target.RemoveSpellByName(spell);
    }
    return 1;
}

int EffectKind173::Apply(Creature& target) {
    // Overwrites instead of adding, so of several such effects in one pass the last one applied
    // decides the value.
    WriteDerivedField(target.currentStats, D::ResistDamageBit5, Low16(Param1Of(*this)));
    return 1;
}

int EffectKind174::Apply(Creature& target) {
    finished = 1;
    const ResourceName sound = body.ReadName(B::Resource);
    // An unusable name plays nothing, but the effect is finished all the same.
    if (IsUsableName(sound)) {
        PlaySound(sound, target);
    }
    return 1;
}

// The filter is tested afresh at each application and no result is kept, so a creature whose
// identity no longer matches is not held by the next one.
int EffectKind175::Apply(Creature& target) {
    if (IsDeadLike(target) || !HoldMatches(*this, target)) {
        return 1;
    }
    // The hold consists of two marks in currentStats, this derived flag and the Helpless bit; kind
    // 109 sets the same two.
    WriteDerivedField(target.currentStats, D::Opcode45Flag, 1);
    target.currentStats.stateFlags |= C::StateBit::Helpless;
    AddPortraitIcon(target, C::Icon::HeldByIdentity);
    return 1;
}

void EffectKind175::FeedbackMember(Creature& target) {
    // Repeats the tests of Apply, so a creature that is not held gets neither the text line nor
    // the colour pulse. Both also depend on the feedback option.
    if (IsDeadLike(target) || !HoldMatches(*this, target) ||
        (GetEffectOptions() & FeedbackByStringIdOption) == 0) {
        return;
    }
    PostKindFeedbackLine(target, C::TextId::HeldByIdentity);
    EffectRecord record;
    InitEffectRecord(record, ColourPulseOpcode);
    // Colour and speed must be in the record before CreateEffect builds the pulse from it.
    record.Write<std::uint32_t>(EffectRecordField::Param1, C::HoldPulseColour);
    record.Write<std::uint32_t>(EffectRecordField::Param2, C::HoldPulseSpeed);
    if (std::unique_ptr<Effect> pulse =
            CreateEffect(record, target.position, target.id, GetTargetPoint(), -1)) {
        // The target's list takes over the pulse. When none could be made, the text line above has
        // already been posted and stands alone.
        target.AddEffect(std::move(pulse), C::FollowUpListSelector, 1, 1);
    }
}

}  // namespace wf
