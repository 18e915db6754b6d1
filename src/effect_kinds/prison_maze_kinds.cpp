// The kinds that take a creature out of play (209 to 213): death below a
// threshold of hit points, a stun by how few hit points are left,
// imprisonment, the freedom that ends imprisonment and maze, and the maze,
// which arms its own delayed freedom. Freedom runs even while the creature's
// effect processing is off, so a creature out of play can come back.
#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/death_notices.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "effects/effect_list.h"
#include "engine/name_check.h"
#include "messages/action_effect_messages.h"
#include "messages/creature_value_messages.h"
#include "messages/screen_view_sound_messages.h"
#include "scriptable/scriptable_services.h"
#include "scripts/script.h"

namespace wf {

namespace {

namespace C = EffectKindConstants::CreatureChangeKinds;
namespace L = EffectKindConstants;

constexpr std::uint16_t ImprisonmentOpcode = 211;
constexpr std::uint16_t MazeOpcode = 213;
constexpr std::uint16_t FreedomOpcode = 212;

// Tells the peers that the creature leaves play (0) or comes back (1).
void SendPresence(const Creature& target, std::int32_t present) {
    SendGameMessage(std::make_unique<CreatureEffectModeMessage>(target.id, target.id, present));
}

void SendEndSound(const Creature& target, std::string_view sound) {
    SendGameMessage(std::make_unique<SoundMessage>(NameOf(sound), 1, target.id, target.id));
}

// The maker's source point, source and owner on a new effect.
void TakeOrigin(Effect& made, const Effect& maker) {
    made.SetSourcePoint(maker.GetSourcePoint());
    made.sourceId = maker.sourceId;
    made.ownerId = maker.ownerId;
}

// The number of dice, and their sides, of the stun by hit points (none at
// 90 or more).
struct StunBand {
    std::int32_t dice = 0;
    std::int32_t modifierBase = 0;
};

StunBand StunBandOf(std::int16_t hitPoints) {
    if (hitPoints < 30) {
        return {4, 1};
    }
    if (hitPoints < 60) {
        return {2, 2};
    }
    if (hitPoints < 90) {
        return {1, 3};
    }
    return {};
}

// The creature's dialogue from the dialogue table by its script name (the
// table's default when the cell is not a resource name).
void TakeTableDialogue(Creature& target, const World& world) {
    std::string fallback;
    world.PartyDialogueTable.GetDefault(fallback);
    const std::string& dialogue =
        world.PartyDialogueTable.Get(L::StoneDialogueColumn, target.GetScriptName());
    target.dialogueName = IsSafeResourceName(dialogue) ? ResourceName(dialogue) : ResourceName(fallback);
}

}  // namespace

int EffectKind209::Apply(Creature& target) {
    if (target.hitPoints < C::DeathBelowHitPoints) {
        AddDeathEffect(*this, target, C::PlainDeathForm, {0, true, false});
    }
    finished = 1;
    return 1;
}

int EffectKind210::Apply(Creature& target) {
    constexpr std::int32_t StunDieSides = 4;
    const StunBand band = StunBandOf(target.hitPoints);
    const bool firstPass = IsFirstPass(*this);
    if (band.dice > 0) {
        std::int64_t total = 0;
        if (firstPass) {
            const std::int32_t rollModifier = target.alternativeStats.stat32;
            total = SaturateTo16(RollDiceSum(band.dice, StunDieSides, band.modifierBase - rollModifier));
            PostCreatureTextLine(target, C::StunText, target.GetNameColour());
        }
        EffectRecord record;
        InitEffectRecord(record, C::StunEffectOpcode);
        record.Write<std::uint16_t>(EffectRecordField::Timing, 0);
        record.Write<std::uint32_t>(
            EffectRecordField::Duration,
            static_cast<std::uint32_t>(std::max<std::int64_t>(total, 0)) * C::StunTicksPerPoint);
        if (std::unique_ptr<Effect> stun = CreateEffect(record, target.position, target.id, {-1, -1}, -1)) {
            SendGameMessage(std::make_unique<AddEffectMessage>(std::move(stun), target.id, target.id));
        }
        AddPortraitIcon(target, C::StunIcon);
    }
    ClearFirstPass(*this);
    finished = 1;
    return 1;
}

void EffectKind210::RemovalMember(Creature& target) {
    SendEndSound(target, C::StunEndSound);
}

int EffectKind211::Apply(Creature& target) {
    World* world = GetKindWorld();
    if (world != nullptr && world->reviveOption != 0) {
        AddDeathEffect(*this, target, C::PlainDeathForm, {0, true, false});
        finished = 1;
        return 1;
    }
    SendDeathNotices(target, sourceId, false);
    if (IsProtagonist(target)) {
        if (world != nullptr) {
            world->BeginGameOver();
        }
    } else if (PartySlotOfCreature(target) != -1) {
        if (world != nullptr) {
            TakeTableDialogue(target, *world);
        }
        target.SetScript(L::StoneScriptLevel, Script::ConstructFromName(NameOf(C::PrisonScriptName)));
        target.LeaveParty();
    }
    if (IsFirstPass(*this)) {
        ClearFirstPass(*this);
        target.PrepareForDeath(1);
    }
    SendPresence(target, 0);
    return 1;
}

int EffectKind212::Apply(Creature& target) {
    if (target.GetTimedEffects().HasOpcode(ImprisonmentOpcode) ||
        target.GetEquippedEffects().HasOpcode(ImprisonmentOpcode)) {
        SendDeathNotices(target, sourceId, true);
    }
    RemoveFromBothLists(target, ImprisonmentOpcode, -1, true);
    RemoveFromBothLists(target, MazeOpcode, -1, true);
    SendPresence(target, 1);
    finished = 1;
    return 1;
}

void EffectKind213::AdmissionMember(Creature& target) {
    const std::int32_t row = target.alternativeStats.stat38;
    std::int32_t dice = 0;
    std::int32_t sides = 0;
    if (const World* world = GetKindWorld()) {
        dice = world->AbilityTable.GetInt(platform::Point{C::MazeDiceCountColumn, row});
        sides = world->AbilityTable.GetInt(platform::Point{C::MazeDiceSidesColumn, row});
    }
    const std::int64_t total = RollDiceSum(dice, sides, -target.alternativeStats.stat32);
    // Worked out wide and held to the clock's range: a maze that long lasts
    // for ever rather than ending at once.
    const std::int64_t end = total * C::MazeTicksPerPoint + GetEffectGameTime();
    SetDuration(static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(end, 0, std::numeric_limits<std::uint32_t>::max())));
    // The duration is an end time now: the timing machine must not read it
    // as seconds still to count at the first pass.
    SetTiming(EffectTiming::Running);
}

int EffectKind213::Apply(Creature& target) {
    if (IsFirstPass(*this)) {
        ClearFirstPass(*this);
        SetTiming(EffectTiming::Held);
        if (std::unique_ptr<Effect> freedom = MakeDelayedUndoEffect(FreedomOpcode, *this, 0)) {
            TakeOrigin(*freedom, *this);
            target.AddEffect(std::move(freedom), L::FollowUpListSelector, 1, 1);
        }
    }
    AddPortraitIcon(target, C::MazeIcon);
    SendPresence(target, 0);
    return 1;
}

void EffectKind213::RemovalMember(Creature& target) {
    SendEndSound(target, C::MazeEndSound);
}

}  // namespace wf
