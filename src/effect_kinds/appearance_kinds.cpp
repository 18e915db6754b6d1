// The appearance kinds: back from stone (43), another animation (53), the
// other gender (71), the base record's names (107), protective images
// (119) and the animation's speed (126 and 176). 53 and 71 exchange the
// creature's animation object with the creature held for writing, so that
// the drawing's bounded read skips the frame of the exchange.
#include <algorithm>

#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/appearance_restore.h"
#include "effect_kinds/death_notices.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/stone_return.h"
#include "effects/effect_factory.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "effects/effect_list.h"
#include "engine/name_check.h"
#include "messages/action_effect_messages.h"
#include "messages/creature_appearance_messages.h"
#include "messages/creature_object_state_messages.h"
#include "messages/creature_order_messages.h"
#include "messages/creature_value_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants;

// The effect's private word that keeps the footprint of the new animation
// (filled at the first application, saved with the body).
constexpr std::size_t KeptFootprintWord = B::KindValues;

bool IsMultiplayer() {
    return theApp != nullptr && theApp->isMultiplayer.load() != 0;
}

bool IsOwnedHere(const Creature& creature) {
    return !IsMultiplayer() || creature.ownerPeerId == theApp->localPlayerId.load();
}

bool TakesCells(const CreatureAnimation* animation) {
    return animation != nullptr && animation->GetListChoice() != C::FlatListChoice;
}

// A new animation object of the id; null, reported, when the animation
// table does not have the id: the old object then stays, since the creature
// would otherwise neither draw nor move.
std::unique_ptr<CreatureAnimation> MakeAnimation(const Creature& target, std::uint16_t animationId) {
    std::unique_ptr<CreatureAnimation> made =
        CreateCreatureAnimation(animationId, target.record.colours, target.animationVariant);
    if (made == nullptr) {
        ReportWarning(__LINE__, __FILE__, "CreateCreatureAnimation", "no such animation: the old one stays");
    }
    return made;
}

// The new animation object in place of the old one, inside the creature's
// animation-change bracket; the search-map marks follow the footprint when
// it changes. The caller holds the creature for writing.
void ExchangeAnimation(Creature& target, std::unique_ptr<CreatureAnimation> replacement,
                       bool footprintChanged, std::int16_t restartSequence) {
    target.BeginAnimationChange(1);
    const platform::Point cell = target.GetCell();
    const std::uint8_t allegiance = target.GetIdentity()->allegiance;
    if (footprintChanged && target.area != nullptr && TakesCells(target.GetAnimation())) {
        target.UnmarkOccupiedCells(cell, allegiance, target.GetFootprintSize(), target.markingMode);
    }
    target.animation = std::move(replacement);
    static_cast<void>(target.animation->SetSequence(target.currentSequence, target.GetFacing()));
    if (footprintChanged && target.area != nullptr && TakesCells(target.GetAnimation())) {
        target.MarkOccupiedCells(cell, allegiance, target.GetFootprintSize(), target.markingMode, 1);
    }
    if (restartSequence >= 0) {
        target.SetAnimationSequence(C::Sequence::Change);
        target.SetAnimationSequence(restartSequence);
    }
    target.EndAnimationChange(1);
}

// A shown creature whose footprint changes stops where it is.
void StopForNewFootprint(Creature& target, bool footprintChanged) {
    if (footprintChanged && target.IsPlacedAndShown()) {
        SendGameMessage(std::make_unique<StopMovingMessage>(target.id, target.id));
    }
}

std::uint8_t SwitchedGender(std::uint8_t gender) {
    if (gender == C::FirstGender) {
        return C::SecondGender;
    }
    if (gender == C::SecondGender) {
        return C::FirstGender;
    }
    return gender;
}

}  // namespace

// ---- 43: back from stone.
int EffectKind43::Apply(Creature& target) {
    finished = 1;
    World* world = GetEffectWorld();
    if (world != nullptr && world->reviveOption != 0) {
        constexpr std::uint16_t DeathOpcode = 13;
        constexpr std::uint32_t PlainDeath = 4;
        EffectRecord record;
        InitEffectRecord(record, DeathOpcode);
        record.Write<std::uint32_t>(EffectRecordField::Param2, PlainDeath);
        if (std::unique_ptr<Effect> death =
                CreateEffect(record, GetSourcePoint(), sourceId, {-1, -1}, ownerId)) {
            target.AddEffect(std::move(death), TimedEffectListSelector, 1, 1);
        }
        return 1;
    }
    const bool ownedHere = IsOwnedHere(target);
    if (!ownedHere) {
        target.fallenFlag = true;
    }
    if (((target.currentStats.stateFlags | target.baseStateFlags) & C::StateBit::Petrified) == 0) {
        return 1;
    }
    if (IsMultiplayer() && ownedHere) {
        SendGameMessage(std::make_unique<ApplyEffect43Or134Message>(target.id, target.id, std::uint8_t{0}));
    }
    target.coloursDirty = true;
    if (CreatureAnimation* animation = target.GetAnimation()) {
        for (std::int32_t place = 0; place < static_cast<std::int32_t>(CreatureColourLocationCount);
             ++place) {
            static_cast<void>(animation->SetColour(place, target.record.colours[place]));
        }
    } else {
        ReportWarning(__LINE__, __FILE__, "target.GetAnimation() != nullptr",
                      "the creature has no animation");
    }
    target.currentStats.stateFlags &= ~C::StateBit::Petrified;
    target.baseStateFlags &= ~C::StateBit::Petrified;
    target.ResumeActivity();
    target.hitPoints = 1;
    // The return from stone undoes the death the stone counted.
    SendDeathNotices(target, sourceId, true);
    if ((target.creatureFlags & C::FixedDialogueCreatureFlag) != 0) {
        target.dialogueName = ResourceName(std::string(C::FixedDialogueName));
        if (IsMultiplayer() && ownedHere) {
            SendGameMessage(std::make_unique<NameMessage68>(target.dialogueName, target.id, target.id));
        }
    }
    return 1;
}

void ApplyReturnFromStone(Creature& creature) {
    // Cleared as for a new effect: no source, no owner, first pass set.
    EffectKind43 temporary;
    temporary.body.Write<std::uint32_t>(B::Opcode, 43);
    static_cast<void>(temporary.Apply(creature));
}

// ---- 53: another animation.
void EffectKind53::AdmissionMember(Creature& /*target*/) {
    if (Param2Of(*this) != 1 || sourceId == NoObjectId) {
        return;
    }
    ObjectReadAccess access(sourceId);
    if (const auto* source = dynamic_cast<const Creature*>(access.Ok() ? access.Object() : nullptr)) {
        body.Write<std::int32_t>(B::Param1, source->record.animationId);
    }
}

void EffectKind53::RemovalMember(Creature& target) {
    target.appearanceRestorePending = true;
}

int EffectKind53::Apply(Creature& target) {
    constexpr std::uint32_t OnlyThisChange = 2;
    if (Param2Of(*this) == OnlyThisChange) {
        RemoveFromBothLists(target, 53, -1, true);
    }
    const auto animationId = static_cast<std::uint16_t>(Param1Of(*this) & 0xFFFF);
    target.appearanceDirty = true;
    if (IsPermanentTiming(*this)) {
        target.record.animationId = animationId;
        finished = 1;
    } else {
        finished = 0;
    }
    if (target.GetAnimation() != nullptr && target.GetAnimation()->GetAnimationId() == animationId) {
        return 1;
    }
    // What drawing reads (sequence, animation object, position) changes with
    // the creature held for writing: the drawing's bounded read skips the
    // frame instead of meeting a half-made change.
    ObjectWriteAccess hold(target.id);
    target.SetAnimationSequence(C::Sequence::Change);
    const std::uint8_t oldFootprint = target.GetAnimation() != nullptr ? target.GetFootprintSize() : 0;
    if (IsFirstPass(*this)) {
        ClearFirstPass(*this);
        const std::unique_ptr<CreatureAnimation> trial =
            CreateCreatureAnimation(animationId, target.record.colours, target.animationVariant);
        body.Write<std::uint32_t>(KeptFootprintWord, trial != nullptr ? trial->GetFootprint() : oldFootprint);
    }
    const bool footprintChanged = oldFootprint != body.Read<std::uint32_t>(KeptFootprintWord);
    StopForNewFootprint(target, footprintChanged);
    if (std::unique_ptr<CreatureAnimation> replacement = MakeAnimation(target, animationId)) {
        ExchangeAnimation(target, std::move(replacement), footprintChanged, -1);
    }
    target.SetPosition(target.position.x, target.position.y, 1, 1, 0);
    SendGameMessage(std::make_unique<CreatureAnimationMessage>(animationId, target.id, target.id));
    return 1;
}

// ---- 71: the other gender.
void EffectKind71::RemovalMember(Creature& target) {
    target.appearanceRestorePending = true;
}

int EffectKind71::Apply(Creature& target) {
    target.appearanceDirty = true;
    std::uint16_t animationId = target.record.animationId;
    ObjectSpecifier live = *target.GetIdentity();
    ObjectSpecifier pass = target.passIdentity;
    ObjectSpecifier base = target.passIdentity;
    if (IsFirstPass(*this)) {
        ClearFirstPass(*this);
        RemoveFromBothLists(target, 71);
    }
    const bool permanent = IsPermanentTiming(*this);
    const std::uint32_t mode = Param2Of(*this);
    if (mode == 0 || mode == 1) {
        if (mode == 0) {
            // Switched from the base: the identities are not made anew at
            // each pass, so switching the current one would flip it back at
            // every other pass.
            animationId ^= C::GenderVariantBit;
            const std::uint8_t switched = SwitchedGender(target.baseIdentity.categoryCode);
            live.categoryCode = switched;
            pass.categoryCode = switched;
            base.categoryCode = switched;
        } else {
            const auto gender = static_cast<std::uint8_t>(Param1Of(*this) & 0xFF);
            if (Param1Of(*this) == C::FirstGender) {
                animationId &= static_cast<std::uint16_t>(~C::GenderVariantBit);
            } else if (Param1Of(*this) == C::SecondGender) {
                animationId |= C::GenderVariantBit;
            }
            live.categoryCode = gender;
            pass.categoryCode = gender;
            base.categoryCode = gender;
        }
        if (permanent) {
            // A temporary change never reaches the base identity.
            target.baseIdentity = base;
            target.record.animationId = animationId;
            finished = 1;
        }
    }
    target.SetIdentity(live, 0, 0);
    target.passIdentity = pass;
    const std::int16_t sequence = target.currentSequence;
    const bool restartable = sequence == C::Sequence::RestartableA || sequence == C::Sequence::RestartableB;
    if (std::unique_ptr<CreatureAnimation> replacement = MakeAnimation(target, animationId)) {
        ObjectWriteAccess hold(target.id);
        ExchangeAnimation(target, std::move(replacement), false, restartable ? sequence : std::int16_t{-1});
    }
    SendGameMessage(std::make_unique<CreatureAnimationMessage>(animationId, target.id, target.id));
    return 1;
}

// ---- The form once a temporary 53 or 71 is gone.
void RestoreBaseAppearance(Creature& creature) {
    if (!creature.appearanceRestorePending) {
        return;
    }
    creature.appearanceRestorePending = false;
    // A change that still runs has applied in this pass: its form stands.
    for (const std::uint16_t opcode : {std::uint16_t{53}, std::uint16_t{71}}) {
        if (creature.GetEquippedEffects().HasOpcode(opcode) || creature.GetTimedEffects().HasOpcode(opcode)) {
            return;
        }
    }
    creature.appearanceDirty = true;
    const std::uint8_t baseGender = creature.baseIdentity.categoryCode;
    if (creature.GetIdentity()->categoryCode != baseGender) {
        ObjectSpecifier live = *creature.GetIdentity();
        live.categoryCode = baseGender;
        creature.SetIdentity(live, 0, 0);
    }
    creature.passIdentity.categoryCode = baseGender;
    const std::uint16_t animationId = creature.record.animationId;
    const CreatureAnimation* shown = creature.GetAnimation();
    if (shown != nullptr && shown->GetAnimationId() == animationId) {
        return;
    }
    std::unique_ptr<CreatureAnimation> replacement = MakeAnimation(creature, animationId);
    if (replacement == nullptr) {
        return;
    }
    const bool footprintChanged =
        shown != nullptr && replacement->GetFootprint() != creature.GetFootprintSize();
    StopForNewFootprint(creature, footprintChanged);
    ObjectWriteAccess hold(creature.id);
    ExchangeAnimation(creature, std::move(replacement), footprintChanged, -1);
    creature.SetPosition(creature.position.x, creature.position.y, 1, 1, 0);
    SendGameMessage(std::make_unique<CreatureAnimationMessage>(animationId, creature.id, creature.id));
}

// ---- 107: the base record's names.
int EffectKind107::Apply(Creature& target) {
    const ResourceName name = body.ReadName(B::Resource);
    const std::uint32_t which = Param2Of(*this);
    finished = 1;
    // A name that cannot name a resource counts as none: nothing is replaced.
    if (!name.IsEmpty() && !IsSafeResourceName(name.ToString())) {
        return 1;
    }
    if (which == 0) {
        target.baseName1 = name;
        SendGameMessage(std::make_unique<NameMessage117>(name, target.id, target.id));
    } else if (which == 1) {
        target.baseName2 = name;
        SendGameMessage(std::make_unique<NameMessage118>(name, target.id, target.id));
    }
    return 1;
}

// ---- 119: protective images.
int EffectKind119::Apply(Creature& target) {
    constexpr std::uint16_t ImagesOpcode = 159;
    constexpr std::int32_t MostImages = 8;
    finished = 1;
    const std::int32_t images = std::min<std::int32_t>(target.currentStats.levelFirst / 3 + 2, MostImages);
    EffectRecord record = ToRecord();
    record.Write<std::uint16_t>(EffectRecordField::Opcode, ImagesOpcode);
    record.Write<std::int32_t>(EffectRecordField::Param1, images);
    std::unique_ptr<Effect> imagesEffect = CreateEffect(record, target.position, target.id, {-1, -1}, -1);
    if (imagesEffect == nullptr) {
        return 1;
    }
    imagesEffect->body.Write<std::uint32_t>(B::PrimaryGroup, body.Read<std::uint32_t>(B::PrimaryGroup));
    imagesEffect->body.Write<std::uint32_t>(B::SecondaryGroup, body.Read<std::uint32_t>(B::SecondaryGroup));
    SendGameMessage(std::make_unique<AddEffectMessage>(std::move(imagesEffect), target.id, target.id));
    return 1;
}

// ---- 126 and 176: the animation's speed.
int EffectKind126::Apply(Creature& target) {
    CreatureAnimation* animation = target.GetAnimation();
    if (animation == nullptr) {
        ReportWarning(__LINE__, __FILE__, "target.GetAnimation() != nullptr",
                      "the creature has no animation");
        return 1;
    }
    const std::int64_t baseSpeed = animation->GetBaseSpeed();
    if (baseSpeed == 0) {
        return 1;
    }
    const std::int32_t amount = Param1Of(*this);
    std::int64_t speed = 0;
    switch (Param2Of(*this)) {
        case 0:
            speed = std::int64_t{animation->GetMoveSpeed()} + amount;
            break;
        case 1:
            speed = amount & 0xFF;
            break;
        case 2:
            speed = PercentOf(baseSpeed, amount);
            break;
        default:
            ReportBadMode(*this, __LINE__, __FILE__);
            return 1;
    }
    animation->SetMoveSpeed(static_cast<std::uint8_t>(std::clamp<std::int64_t>(speed, 0, 255)));
    return 1;
}

}  // namespace wf
