// The statistic-field and protection-list kinds of opcodes 188 to 208:
// seven write one field of the current block, eleven add an entry to a
// protection list or array that admission consults for every incoming
// effect (200 and 201 wear down as they catch effects), and 208 sets the
// floor of the creature's hit points.
#include <cstring>

#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effects/effect_kinds.h"
#include "messages/screen_view_sound_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace D = EffectKindConstants::DerivedOffset;
namespace Icon = EffectKindConstants::Icon;

// Keeps the low byte of param1 and reads it as a signed number from -128 to 127: 0x7F gives 127,
// 0xFF gives -1, and 0x105 gives 5 because the higher bits are dropped.
std::int64_t LowByteWithSign(const Effect& effect) {
    return static_cast<std::int8_t>(Param1Of(effect) & 0xFF);
}

// A power-level charge {1, param1} at the power param2 while param1 is above
// 0; a used-up charge ends the effect.
void ApplyPowerCharge(Effect& effect, Creature& target,
                      std::array<PowerLevelCharge, PowerLevelCount>& charges, std::int32_t icon) {
    // The count lives in the effect's own param1 and the array entry is written from it at every
    // application, so an effect whose param1 has reached 0 writes no entry and ends here.
    const std::int32_t remaining = Param1Of(effect);
    if (remaining <= 0) {
        effect.finished = 1;
        return;
    }
    // Read unsigned, so a negative param2 becomes a huge number and fails the range test below. An
    // effect with a power outside the array stays in force but gives neither charge nor icon.
    const std::uint32_t power = Param2Of(effect);
    if (power < charges.size()) {
        // Replaces whatever stands at this power rather than adding to it: with charges of 3 and
        // then 5 at the same power, the creature has 5, not 8.
        charges[power] = PowerLevelCharge{1, remaining};
        AddPortraitIcon(target, icon);
    }
}

void PlayEndSound(Creature& target, std::string_view sound) {
    SendGameMessage(
        std::make_unique<SoundMessage>(ResourceName(std::string(sound)), 1, target.id, target.id));
}

NamedEntry EntryOfResource(const Effect& effect, std::int32_t textId) {
    NamedEntry entry;
    // Copies the raw bytes of the resource field for the full width of the entry's name. No
    // terminator is looked for and the name is not checked, so padding bytes become part of the
    // entry.
    std::memcpy(entry.name.data(), effect.body.bytes.data() + B::Resource, entry.name.size());
    entry.value = textId;
    return entry;
}

}  // namespace

int EffectKind188::Apply(Creature& target) {
    WriteDerivedField(target.currentStats, D::Opcode188Value, static_cast<std::int32_t>(Param2Of(*this)));
    return 1;
}

int EffectKind189::Apply(Creature& target) {
    // Added to the field, so several effects of this kind sum up: 3 and -1 give 2. Kind 190 writes
    // its field instead, and there the effect applied last decides.
    AddToDerivedField(target.currentStats, D::Opcode189Value, LowByteWithSign(*this));
    return 1;
}

int EffectKind190::Apply(Creature& target) {
    WriteDerivedField(target.currentStats, D::Opcode190Value, LowByteWithSign(*this));
    return 1;
}

int EffectKind191::Apply(Creature& target) {
    const std::uint32_t which = Param2Of(*this);
    // Param2 chooses which of two fields is written. With any other value nothing is written or
    // reported, and the effect stays in its list.
    if (which == 0 || which == 1) {
        WriteDerivedField(target.currentStats, which == 0 ? D::Opcode191ValueA : D::Opcode191ValueB,
                          LowByteWithSign(*this));
    }
    return 1;
}

int EffectKind193::Apply(Creature& target) {
    WriteDerivedField(target.currentStats, D::Opcode193Value, static_cast<std::int32_t>(Param2Of(*this)));
    return 1;
}

int EffectKind194::Apply(Creature& target) {
    WriteDerivedField(target.currentStats, D::Opcode194Value, static_cast<std::int32_t>(Param2Of(*this)));
    return 1;
}

int EffectKind197::Apply(Creature& target) {
    // The whole 32-bit param2 goes in, and no search for an equal entry is made here first.
    target.currentStats.blockedValues.AddTail(Param2Of(*this));
    return 1;
}

int EffectKind198::Apply(Creature& target) {
    // Only the low 16 bits of param2 are matched on: 0x10005 is entered as 5.
    AddMatchEntry(target.currentStats, target.currentStats.blockedEffectsB,
                  static_cast<std::uint16_t>(Param2Of(*this) & 0xFFFF), 0, false);
    AddPortraitIcon(target, Icon::Protected);
    return 1;
}

int EffectKind199::Apply(Creature& target) {
    const std::int32_t power = Param1Of(*this);
    // This kind takes the power from param1, where the charge kinds 200 and 201 take it from
    // param2. The test for negative values must come before the cast to size_t, which would turn
    // -1 into an index far outside the array. The entry is a plain flag, so a second effect at the
    // same power changes nothing.
    if (power >= 0 && power < static_cast<std::int32_t>(PowerLevelCount)) {
        target.currentStats.blockedLevelsB[static_cast<std::size_t>(power)] = 1;
        AddPortraitIcon(target, Icon::Protected);
    }
    return 1;
}

int EffectKind200::Apply(Creature& target) {
    // Differs from kind 201 only in the charge array and the icon; the two arrays are counted
    // apart, so a creature can hold a charge of each at the same power.
    ApplyPowerCharge(*this, target, target.currentStats.levelChargesA, Icon::ReturnsByCount);
    return 1;
}

void EffectKind200::RemovalMember(Creature& target) {
    PlayEndSound(target, EffectKindConstants::ReturnsByCountEndSound);
}

int EffectKind201::Apply(Creature& target) {
    ApplyPowerCharge(*this, target, target.currentStats.levelChargesB, Icon::Protected);
    return 1;
}

void EffectKind201::RemovalMember(Creature& target) {
    PlayEndSound(target, EffectKindConstants::StopsByCountEndSound);
}

int EffectKind202::Apply(Creature& target) {
    target.currentStats.blockedGroupsC.AddTail(Param2Of(*this));
    AddPortraitIcon(target, Icon::Protected);
    return 1;
}

int EffectKind203::Apply(Creature& target) {
    target.currentStats.blockedGroupsD.AddTail(Param2Of(*this));
    AddPortraitIcon(target, Icon::Protected);
    return 1;
}

int EffectKind204::Apply(Creature& target) {
    // Kinds 204 and 205 fill their lists without a portrait icon, unlike 202 and 203.
    target.currentStats.blockedGroupsA.AddTail(Param2Of(*this));
    return 1;
}

int EffectKind205::Apply(Creature& target) {
    target.currentStats.blockedGroupsB.AddTail(Param2Of(*this));
    return 1;
}

int EffectKind206::Apply(Creature& target) {
    const std::int32_t textId = Param1Of(*this);
    // A param1 of 0 means no text of its own and is stored as -1, the value kind 207 stores for
    // every entry; any other number is kept as it is.
    AddKeptEntry(kept.entry, target.currentStats.namedEntriesA,
                 EntryOfResource(*this, textId == 0 ? -1 : textId));
    return 1;
}

int EffectKind207::Apply(Creature& target) {
    AddKeptEntry(kept.entry, target.currentStats.namedEntriesB, EntryOfResource(*this, -1));
    return 1;
}

int EffectKind208::Apply(Creature& target) {
    // Written, not compared with the floor already there: after effects with 5 and then 1 the
    // floor is 1, so the order of application matters.
    WriteDerivedField(target.currentStats, D::MinHitPoints, Param1Of(*this));
    return 1;
}

}  // namespace wf
