// How the creature looks: the per-tick upkeep of what the drawing shows (the
// colours the effects leave, the hit flash, the stagger, the overlays, the
// overlay animation, the attached visual and the portrait icons), done on
// the tick thread after each effect pass, so that drawing only reads.
#include <algorithm>
#include <cmath>

#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"

namespace wf {

namespace {

// The sequences of the creature visuals' image set beside the overlay
// animation codes (1..12): the hurt visuals of kinds 0..2, the remains of
// codes 0..3 and the nine overlays.
constexpr std::int32_t HurtVisualFirstSequence = 13;
constexpr std::int32_t HurtVisualKinds = 3;
constexpr std::int32_t RemainsFirstSequence = 16;
constexpr std::int32_t RemainsCodes = 4;
constexpr std::int32_t OverlayFirstSequence = 20;
constexpr std::int32_t ImpactFirstSequence = 29;
constexpr std::int32_t ImpactCodes = 3;
// How much the hit flash fades each tick, and the stagger.
constexpr std::int16_t HitFlashFadePerTick = 16;
constexpr std::int32_t StaggerReturnPerTick = 1;
constexpr double Pi = 3.14159265358979323846;

// One step of a self-ending sequence: false once it showed its last frame.
bool StepOnce(Sprite& sprite) {
    if (sprite.StepFrame(0) != 0) {
        return false;
    }
    sprite.Advance();
    return true;
}

}  // namespace

void Creature::StartHurtVisual(std::int32_t kind, std::int32_t strength) {
    lastHurtVisual = {kind, strength};
    if (kind < 0 || kind >= HurtVisualKinds) {
        return;
    }
    const auto sequence = static_cast<std::uint8_t>(HurtVisualFirstSequence + kind);
    StartOverlayAnimation(sequence, 0);
}

void Creature::Stagger(std::int16_t causeDirection, std::int32_t value) {
    lastStagger = {causeDirection, value};
    // Away from the cause: facing d points along (-sin, cos) of d x 22.5
    // degrees (0 south, 4 west), the push along the opposite.
    const double angle = (causeDirection & 15) * Pi / 8.0;
    staggerOffset = platform::Point{static_cast<std::int32_t>(std::lround(value * std::sin(angle))),
                                    static_cast<std::int32_t>(std::lround(-value * std::cos(angle)))};
}

void Creature::PlayOverlayAnimation(std::uint8_t firstCode, std::uint8_t secondCode, std::uint8_t flags) {
    overlayAnimation = {firstCode, secondCode, flags};
    ++overlayAnimationStarts;
    overlayAnimationAsked = true;
    // The kind asks at every pass while it lasts: the animation that plays
    // goes on, and one that ended starts again.
    if (overlayAnimationPhase != OverlayAnimationPhase::Idle && overlayAnimationCodes[0] == firstCode &&
        overlayAnimationCodes[1] == secondCode) {
        return;
    }
    StartOverlayAnimation(firstCode, secondCode);
}

void Creature::StartOverlayAnimation(std::uint8_t firstSequence, std::uint8_t secondSequence) {
    overlayAnimationCodes = {firstSequence, secondSequence};
    overlayAnimationPhase = OverlayAnimationPhase::First;
    if (overlayAnimationSprite.GetSpriteRef().GetName().IsEmpty()) {
        overlayAnimationSprite.BindToName(ResourceName(CreatureVisualsImageSet), 1, 0);
    }
    overlayAnimationSprite.SetSequence(firstSequence);
    overlayAnimationSprite.SetFrame(0);
    overlayAnimationFresh = true;
}

void Creature::ShowImpactEffect(std::int32_t impactCode, std::int32_t secondCode, std::int32_t count) {
    lastImpact = {impactCode, secondCode, count};
    if (impactCode < 0 || impactCode >= ImpactCodes || count <= 0) {
        return;
    }
    if (impactSprite.GetSpriteRef().GetName().IsEmpty()) {
        impactSprite.BindToName(ResourceName(CreatureVisualsImageSet), 1, 0);
    }
    impactSprite.SetSequence(ImpactFirstSequence + impactCode);
    impactSprite.SetFrame(0);
    impactTicksLeft = count;
}

void Creature::PlayAttachedVisual(const ResourceName& name) {
    attachedVisual = name;
}

void Creature::StepOverlayAnimation() {
    // A frame just started is shown for a tick before the animation moves.
    const bool asked = overlayAnimationAsked;
    overlayAnimationAsked = false;
    if (overlayAnimationFresh) {
        overlayAnimationFresh = false;
        return;
    }
    if (overlayAnimationPhase == OverlayAnimationPhase::Idle || StepOnce(overlayAnimationSprite)) {
        return;
    }
    if (overlayAnimationPhase == OverlayAnimationPhase::First && overlayAnimationCodes[1] != 0) {
        overlayAnimationPhase = OverlayAnimationPhase::Second;
        overlayAnimationSprite.SetSequence(overlayAnimationCodes[1]);
        overlayAnimationSprite.SetFrame(0);
        return;
    }
    if (asked) {
        // The effect that plays it still lasts: it plays again at once.
        StartOverlayAnimation(overlayAnimationCodes[0], overlayAnimationCodes[1]);
        overlayAnimationFresh = false;
        return;
    }
    overlayAnimationPhase = OverlayAnimationPhase::Idle;
}

void Creature::StepColourLooks() {
    CreatureDerivedStats& stats = GetActiveStats();
    std::vector<std::uint8_t> overrides = stats.colorOverrides.PackToArray();
    std::vector<std::uint8_t> effects = stats.colorEffects.PackToArray();
    const bool changed = overrides != appliedColourOverrides || effects != appliedColourEffects;
    if ((changed || coloursDirty || colourOverridesDirty) && animation != nullptr) {
        ApplyColourChanges();
        appliedColourOverrides = std::move(overrides);
        appliedColourEffects = std::move(effects);
    }
    coloursDirty = false;
    colourOverridesDirty = false;
    if (animation == nullptr) {
        return;
    }
    if (hitFlash) {
        animation->SetFlash(static_cast<std::uint8_t>(std::clamp<std::int32_t>(hitFlashLevelA, 0, 255)));
        hitFlashLevelA = static_cast<std::int16_t>(std::max(0, hitFlashLevelA - HitFlashFadePerTick));
        hitFlashLevelB = hitFlashLevelA;
        hitFlash = hitFlashLevelA > 0;
    } else if (animation->GetFlash() != 0) {
        animation->SetFlash(0);
    }
}

void Creature::StepLooks() {
    StepColourLooks();
    const auto back = [](std::int32_t offset) {
        return offset > 0 ? std::max(0, offset - StaggerReturnPerTick)
                          : std::min(0, offset + StaggerReturnPerTick);
    };
    staggerOffset = platform::Point{back(staggerOffset.x), back(staggerOffset.y)};
    StepOverlayAnimation();
    if (impactTicksLeft > 0) {
        --impactTicksLeft;
        impactSprite.Advance();
    }
    for (std::size_t overlay = 0; overlay < overlayFlags.size(); ++overlay) {
        if (!overlayFlags[overlay]) {
            continue;
        }
        Sprite& sprite = overlaySprites[overlay];
        if (sprite.GetSpriteRef().GetName().IsEmpty()) {
            sprite.BindToName(ResourceName(CreatureVisualsImageSet), 1, 0);
            sprite.SetSequence(OverlayFirstSequence + static_cast<std::int32_t>(overlay));
        }
        sprite.Advance();
    }
    if (!(attachedVisual == shownAttachedVisual)) {
        shownAttachedVisual = attachedVisual;
        attachedVisualSprite.BindToName(attachedVisual, attachedVisual.IsEmpty() ? 0 : 1, 0);
        attachedVisualSprite.SetSequence(0);
        attachedVisualSprite.SetFrame(0);
    } else if (!attachedVisual.IsEmpty()) {
        attachedVisualSprite.Advance();
    }
    if (remainsCode != NoRemains && remainsSprite.GetSpriteRef().GetName().IsEmpty()) {
        remainsSprite.BindToName(ResourceName(CreatureVisualsImageSet), 1, 0);
    }
    if (!portraitIcons.empty() && portraitIconSprite.GetSpriteRef().GetName().IsEmpty()) {
        portraitIconSprite.BindToName(ResourceName(PortraitIconsImageSet), 1, 0);
    }
    if (portraitIcons != shownPortraitIcons) {
        shownPortraitIcons = portraitIcons;
        World* world = theApp != nullptr ? theApp->world.get() : nullptr;
        if (world != nullptr) {
            const std::int32_t slot = world->PartySlotOf(id);
            if (slot != -1) {
                world->RefreshPortrait(slot, 1);
            }
        }
    }
}

bool Creature::IsShownToThisPlayer() const {
    const std::uint32_t state = GetActiveStats().stateFlags;
    if ((state & (CreatureStateInvisible | CreatureStateImprovedInvisible)) == 0) {
        return true;
    }
    // The player sees the party's own invisible members (drawn see-through);
    // every other invisible creature is hidden.
    return partyMember;
}

std::int32_t Creature::RemainsSequence() const {
    return remainsCode < RemainsCodes ? RemainsFirstSequence + remainsCode : -1;
}

}  // namespace wf
