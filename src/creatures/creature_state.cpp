// The creature's animation, appearance, travel, dialogue, identity and the
// state fields its peers mirror.
#include <algorithm>
#include <memory>

#include "area/area.h"
#include "core/application.h"
#include "core/area_transfer_list.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"

namespace wf {

bool Creature::RebuildAnimation() {
    animation = CreateCreatureAnimation(record.animationId, record.colours, animationVariant);
    if (animation == nullptr) {
        WriteDebugLogLine("creature %d: no animation %u: it neither draws nor moves", id, record.animationId);
        return false;
    }
    animationMissingReported = false;
    (void)animation->SetSequence(currentSequence, facing);
    return true;
}

std::uint8_t Creature::AnimationShowsLyingState() {
    if (animation == nullptr) {
        // Asked by the area's placement, which relies on the answer: the
        // missing object is reported, once per creature.
        if (!animationMissingReported) {
            ReportWarning(__LINE__, __FILE__, "animation != nullptr", "the creature has no animation");
            animationMissingReported = true;
        }
        return 0;
    }
    return animation->UsesAlternateList() ? 1 : 0;
}

std::uint8_t Creature::ChooseListKind() {
    if ((baseStateFlags & CreatureStateDead) != 0 && AnimationShowsLyingState() != 0) {
        return ObjectListKind;
    }
    return animation != nullptr ? animation->GetListKind() : VisualListKind;
}

void Creature::AdjustSequenceCode(std::uint8_t* sequence) {
    if (sequence == nullptr) {
        return;
    }
    if (*sequence >= SequenceCodeCount) {
        WriteDebugLogLine("creature %d: sequence code %u outside the table", id, *sequence);
        *sequence = static_cast<std::uint8_t>(StandSequence);
    }
}

void Creature::SetAnimationSequence(std::int16_t sequence) {
    if (sequence < 0 || sequence >= SequenceCodeCount) {
        WriteDebugLogLine("creature %d: sequence code %d outside the table", id, sequence);
        return;
    }
    if (sequence != currentSequence) {
        sequenceDirty = true;
        stateChanged = 1;
    }
    currentSequence = sequence;
    if (animation != nullptr) {
        (void)animation->SetSequence(sequence, facing);
    }
}

void Creature::BeginAppearanceChange(std::int32_t /*flag*/) {
    ++appearanceChangeDepth;
}

void Creature::EndAppearanceChange(std::int32_t /*flag*/) {
    if (appearanceChangeDepth == 0) {
        ReportAssertion(__LINE__, __FILE__, "appearanceChangeDepth > 0", "an appearance change ends unbegun");
        return;
    }
    if (--appearanceChangeDepth == 0) {
        // The footprint may change with the animation: the marks follow.
        const bool marked = markedCell.x >= 0;
        if (marked) {
            UnmarkOccupiedCells(markedCell, identity.allegiance, markedSize, markingMode);
        }
        (void)RebuildAnimation();
        if (marked && IsPlaced()) {
            MarkOccupiedCells(GetCell(), identity.allegiance, GetFootprintSize(), markingMode);
        }
        stateChanged = 1;
    }
}

void Creature::BeginOwnerChange(std::uint8_t /*value*/) {
    StopMoving();
}

void Creature::EndOwnerChange(std::int32_t /*value*/, std::int32_t /*kind*/) {
    resendAll = 1;
}

void Creature::NoteTargetArea(const ResourceName& targetArea) {
    travelTargetArea = targetArea;
}

void Creature::NoteTarget(const AreaObject* target) {
    travelTargetId = target != nullptr ? target->id : NoneObjectId;
}

void Creature::OnRandomPick() {
    evaluateNow = 1;
}

std::uint8_t Creature::CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) {
    return AllowSaving(outTextId);
}

void Creature::TransferToArea(const ResourceName& targetArea, const platform::Point& point,
                              std::int32_t newFacing, std::int32_t countdown, std::int32_t /*flag*/) {
    if (!targetArea.IsEmpty() && !IsSafeResourceName(targetArea.View())) {
        WriteDebugLogLine("creature %d: travel to an area that is not a resource name refused", id);
        return;
    }
    RemoveFromArea();
    NoteTargetArea(targetArea);
    travelTargetPoint = point;
    travelFacing = static_cast<std::int16_t>(std::clamp<std::int32_t>(newFacing, 0, 15));
    inTransit = true;
    stateFlags |= 0x4000;
    stateChanged = 1;
    // The world's step carries the creature on: once the countdown has run,
    // into the area when it is loaded, else into the waiting transfers that
    // the area's loading empties.
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr || targetArea.IsEmpty()) {
        return;
    }
    auto transfer = std::make_unique<AreaTransfer>();
    transfer->objectId = id;
    transfer->destinationArea = targetArea;
    transfer->destinationX = point.x;
    transfer->destinationY = point.y;
    transfer->facing = static_cast<std::uint8_t>(travelFacing);
    transfer->countdown = std::max(countdown, 0);
    world->transfersInTransit.AddReplacing(std::move(transfer));
}

void Creature::MoveToArea(const ResourceName& targetArea, const platform::Point& point) {
    TransferToArea(targetArea, point, facing, 0, 0);
}

void Creature::StartAreaTravel(const ResourceName& targetArea, std::int32_t x, std::int32_t y,
                               std::int32_t newFacing, const ResourceName& entrance, std::int32_t /*arg6*/) {
    if (!entrance.IsEmpty() && !IsSafeResourceName(entrance.View())) {
        WriteDebugLogLine("creature %d: entrance name refused", id);
        return;
    }
    travelEntrance = entrance;
    TransferToArea(targetArea, platform::Point{x, y}, newFacing, 0, 0);
}

void Creature::SetDialogueState(std::int32_t on, std::int32_t value) {
    inDialogue = on != 0 ? 1 : 0;
    // The value is the creature's part in the conversation; the answer to a
    // dialogue request (dialogueReplyState) is another thing and stays.
    dialogueRole = value;
    if (on != 0) {
        StopMoving();
    }
    stateChanged = 1;
}

void Creature::SetInDialogue(std::int32_t on, std::int32_t role) {
    inDialogue = on != 0 ? 1 : 0;
    dialogueRole = role;
}

void Creature::SetIdentity(const ObjectSpecifier& specifier, std::int32_t toBase, std::int32_t toRestore) {
    // The creature keeps its own object id whatever the specifier names.
    identity = specifier;
    identity.objectId = id;
    if (toBase != 0) {
        baseIdentity = specifier;
    }
    if (toRestore != 0) {
        restoreIdentity = specifier;
    }
    stateChanged = 1;
}

void Creature::RestoreIdentity() {
    const std::uint8_t general = baseIdentity.general;
    identity = restoreIdentity;
    identity.objectId = id;
    baseIdentity = restoreIdentity;
    baseIdentity.general = general;
    stateChanged = 1;
}

void Creature::AddAction(std::uint16_t code, std::int32_t value, std::int32_t /*arg3*/, std::int32_t /*arg4*/,
                         std::int32_t /*arg5*/, std::int32_t /*arg6*/, std::string_view text) {
    // The record keeps the latest few: a status trigger hands its reaction
    // at every evaluation.
    if (queuedActions.size() >= MaxQueuedActionRecords) {
        queuedActions.erase(queuedActions.begin());
    }
    queuedActions.push_back(QueuedAction{code, value, std::string(text)});
    // A reaction comes at every evaluation of an observer's status trigger
    // and shows nothing: in the queue it would only make the creature look
    // busy to its own scripts.
    if (code == static_cast<std::uint16_t>(creature_actions::Reaction)) {
        return;
    }
    ScriptAction action =
        ScriptAction::ConstructWithPoint(static_cast<std::int16_t>(code), platform::Point{-1, -1}, value, -1);
    action.SetFirstString(text);
    // An own action that waits already is not queued twice.
    for (const std::unique_ptr<ScriptAction>& waiting : actionQueue) {
        if (*waiting == action) {
            return;
        }
    }
    AddActionBack(action);
}

void Creature::RestoreGeneral() {
    identity.general = baseIdentity.general;
    restoreIdentity.general = baseIdentity.general;
}

void Creature::RecomputeIndexedValues() {
    // Entries 0 to 17 are computed; the others hold what was stored in them.
    std::fill(indexedValues.begin(), indexedValues.begin() + ComputedIndexedValues, 0);
    indexedValues[1] = hitPoints;
    indexedValues[2] = record.maxHitPoints;
    for (std::size_t i = 0; i < 5; ++i) {
        indexedValues[3 + i] = record.scores[i];
    }
    for (std::size_t i = 0; i < 5; ++i) {
        indexedValues[8 + i] = record.savingThrows[i];
    }
    const CreatureDerivedStats& stats = GetActiveStats();
    indexedValues[13] = stats.levelFirst;
    indexedValues[14] = stats.levelSecond;
    indexedValues[15] = stats.levelThird;
    indexedValues[16] = static_cast<std::int32_t>(experience);
    indexedValues[17] = static_cast<std::int32_t>(record.money);
}

bool Creature::IsPlacedAndShown() const {
    return IsPlaced() && animation != nullptr && animation->IsShown();
}

bool Creature::IntersectsRect(const platform::Rect& rect) const {
    if (animation == nullptr || !IsPlaced()) {
        return false;
    }
    const platform::Rect image = animation->GetImageRect(position, height);
    return image.left < rect.right && rect.left < image.right && image.top < rect.bottom &&
           rect.top < image.bottom;
}

void Creature::ApplyNamedMode(const ResourceName& name, std::uint8_t mode) {
    if (!name.IsEmpty() && !IsSafeResourceName(name.View())) {
        WriteDebugLogLine("creature %d: visual effect name refused", id);
        return;
    }
    // The effect object is the visual effects' to build; the creature keeps
    // what it was asked to carry.
    attachedEffectName = name;
    attachedEffectOrigin = mode;
}

void Creature::PrepareRest(std::uint8_t value) {
    StopMoving();
    ClearMoveTarget();
    restValue = value;
}

void Creature::ApplyActionValue(std::int32_t value, std::uint8_t flag) {
    actionValue = value;
    actionValueFlag = flag;
}

void Creature::OnOverlayZeroSet() {
    overlaySprites[0].SetSequence(0);
    overlaySprites[0].SetFrame(0);
}

void Creature::ApplyNamedResource(const ResourceName& name) {
    namedResource = name;
}

void Creature::SetEffectMode(std::int32_t mode) {
    effectMode = mode;
}

// ---- What the creature and object state messages set and call.

void Creature::HandleNotify() {
    resendAll = 1;
    stateChanged = 1;
}

void Creature::Refresh() {
    RecomputeIndexedValues();
    stateChanged = 1;
}

void Creature::RespondWithCode(std::uint8_t code, std::int32_t flagA, std::int32_t flagB,
                               std::int32_t /*arg4*/) {
    lastReaction = Reaction{code, flagA != 0 ? 1 : 0, flagB != 0 ? 1 : 0};
    ++reactionCount;
    PlayVoice(code);
}

void Creature::SetActive(std::int32_t value) {
    const std::uint8_t active = value != 0 ? 1 : 0;
    if (activeFlag1 == active) {
        return;
    }
    activeFlag1 = active;
    if (active == 0) {
        StopMoving();
        ClearMoveTarget();
    }
    stateChanged = 1;
}

// ---- End of the state messages' block.

}  // namespace wf
