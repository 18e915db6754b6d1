// The creature's effect processing: admission of the effects it is handed,
// the per-tick pass over its effect lists and timers, and its colours.
#include <array>

#include "core/application.h"
#include "creatures/creature.h"
#include "effect_kinds/appearance_restore.h"
#include "effects/effect_feedback.h"
#include "engine/random.h"
#include "messages/creature_appearance_messages.h"
#include "messages/text_door_store_messages.h"
#include "platform/prefetch.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

// The name colours (0x00BBGGRR) by the creature's colour index.
constexpr std::array<std::uint32_t, 8> NameColourTable{
    0xBED7D7, 0x3CC83C, 0x3C3CC8, 0xC8963C, 0xC8C83C, 0xC83CC8, 0x3CC8C8, 0xFFFFFF,
};

constexpr std::size_t SaveRollCount = 5;
constexpr std::int32_t HighestSaveRoll = 20;
constexpr std::int32_t PercentRollCount = 100;

// What the pass reads of each effect ahead of it: the effect's first two
// lines, which hold what the timing step and most kinds read (the runtime
// fields, the opcode, timing, duration, parameters and resource). Asking for
// all of every effect would fill the memory bus with lines the pass never
// reads.
constexpr std::size_t PrefetchedEffectBytes = 128;

}  // namespace

void Creature::AddEffect(std::unique_ptr<Effect> effect, std::uint8_t listSelector, std::int32_t,
                         std::int32_t) {
    if (effect == nullptr) {
        return;
    }
    std::uint8_t* rolls = rollBytes.data();
    if (effect->CheckApply(*this, rolls, rolls + 1, rolls + 2, rolls + 3, rolls + 4,
                           rolls + ResistanceRollIndex, rolls + ProbabilityRollIndex) == 0) {
        return;
    }
    EffectList& list = listSelector == EquippedEffectListSelector ? equippedEffects_ : timedEffects_;
    list.AddTail(std::move(effect));
}

void Creature::StartEffectPass() {
    currentStats.FillFromRecord(record);
    // The kinds add into the additive block's scalars only: its lists stay
    // empty, and a pass leaves them untouched.
    additiveStats.ResetScalarPart();
    baseSteadiness = settledSteadiness;
    // The blocking kinds block their lists again at every pass they last;
    // the portrait icons and the attached visual are those of the effects
    // that still last, which give them again.
    blockedCastingLists.clear();
    portraitIcons.clear();
    attachedVisual = ResourceName();
}

void Creature::SettleSteadiness(std::uint8_t value) {
    settledSteadiness = value;
    baseSteadiness = value;
}

void Creature::ProcessEffects(std::int32_t elapsedTicks) {
    // The state flags and the most hit points of another peer's creature
    // are what its owner last sent: the rebuild keeps them.
    const bool ownedElsewhere =
        theApp != nullptr && theApp->isMultiplayer.load() != 0 && ownerPeerId != theApp->localPlayerId.load();
    const std::uint32_t ownersStateFlags = currentStats.stateFlags;
    const auto ownersMaxHitPoints = currentStats.maxHitPoints;
    // The effects, and the creature's own fields the pass ends with, come
    // in while the blocks are rebuilt: in a crowded area they are rarely
    // still in the cache from the last tick.
    equippedEffects_.PrefetchForPass(PrefetchedEffectBytes);
    timedEffects_.PrefetchForPass(PrefetchedEffectBytes);
    for (const void* field :
         {static_cast<const void*>(&baseSteadiness), static_cast<const void*>(&rollBytes),
          static_cast<const void*>(&refusedEffects), static_cast<const void*>(&periodicTimers),
          static_cast<const void*>(&blockedCastingLists), static_cast<const void*>(&attachedVisual)}) {
        platform::PrefetchForRead(field);
    }
    StartEffectPass();
    static_cast<void>(equippedEffects_.ProcessAll(*this));
    static_cast<void>(timedEffects_.ProcessAll(*this));
    currentStats.Add(additiveStats);
    if (ownedElsewhere) {
        currentStats.stateFlags = ownersStateFlags;
        currentStats.maxHitPoints = ownersMaxHitPoints;
    }
    RestoreBaseAppearance(*this);
    refusedEffects.Process(*this);
    periodicTimers.Tick(*this, elapsedTicks);
    currentStats.ownedObjects.Tick(*this, elapsedTicks);
    RerollAdmissionRolls();
    if (statusCountdown > 0) {
        statusCountdown = statusCountdown > elapsedTicks ? statusCountdown - elapsedTicks : 0;
    }
    StepLooks();
}

void Creature::RerollAdmissionRolls() {
    for (std::size_t index = 0; index < SaveRollCount; ++index) {
        rollBytes[index] = static_cast<std::uint8_t>(1 + Random() % HighestSaveRoll);
    }
    rollBytes[ResistanceRollIndex] = static_cast<std::uint8_t>(Random() % PercentRollCount);
    rollBytes[ProbabilityRollIndex] = static_cast<std::uint8_t>(Random() % PercentRollCount);
}

std::uint32_t Creature::GetNameColour() const {
    const std::uint8_t index = record.colourIndex;
    return index < NameColourTable.size() ? NameColourTable[index] : NameColourTable[0];
}

void Creature::DisplayStringLine(std::int32_t speaker, std::int32_t textId, std::uint32_t nameColour,
                                 std::uint32_t textColour) {
    // The name in its colour; no line flag, not over the head, not forced;
    // the text's sound plays.
    SendGameMessage(std::make_unique<DisplayTextRefMessage>(speaker, textId, nameColour, textColour,
                                                            EffectFeedbackDisplayValue, 0, 0, 0, 1, id, id));
}

void Creature::ApplyColourChanges() {
    CreatureDerivedStats& stats = GetActiveStats();
    stats.colorOverrides.ApplyToCreature(*this);
    stats.colorEffects.ApplyToCreature(*this);
    SendGameMessage(std::make_unique<CreatureColorsMessage>(id, id));
}

}  // namespace wf
