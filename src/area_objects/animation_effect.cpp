/*
 * Builds an animated effect from a fixed-size resource record, places it in an area and steps its
 * frames, facing and sounds. ReadAnimationEffect parses the bytes and InitFromRecord brings the
 * values into range, so the later arithmetic can rely on them. Place must run once before the
 * updates, because it turns the duration into an end time. From then on Advance steps the
 * sequences, while ChooseFacing, SetFacing and MoveTo handle direction and position. An effect
 * never removes itself at its end: it only sets finished and leaves the rest to its compound.
 */
#include "area_objects/animation_effect.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "area_objects/facing.h"
#include "area_objects/particle_visual_support.h"
#include "area_objects/visual_effect_constants.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/bitmap_resource.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_types.h"

namespace wf {
namespace {

World* CurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// Without a world the effects count as switched on.
bool VisualEffectsOff() {
    World* world = CurrentWorld();
    return world != nullptr && world->visualEffectsOff.load() != 0;
}

// The sprite of an image set, or null for the empty name.
std::unique_ptr<Sprite> SpriteOf(const ResourceName& name) {
    // The null is expected later: the loops over the main, layer and overlay sprites test each
    // pointer.
    return name.IsEmpty() ? nullptr : Sprite::ConstructNamed(name, 0);
}

// A sum held inside 32 bits: offsets and lifetimes come from resource
// bytes and may lie anywhere in their range.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    // The sum is formed in 64 bits and then clamped: 2147483647 + 10 stays 2147483647 instead of
    // turning negative.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + b,
                                                              std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Makes a raw name upper case and turns an unacceptable one into the empty name, which the rest of
// the code treats as not given.
ResourceName NormalizeEffectName(const ResourceName& raw) {
    // Exactly Length characters are copied, so the raw name needs no terminator.
    const ResourceName name = ResourceName(std::string(raw.GetChars(), ResourceName::Length)).ToUpper();
    if (!name.IsEmpty() && !IsSafeResourceName(name.View())) {
        WriteDebugLogLine("visual effect: a name that is no resource name is dropped");
        return ResourceName();
    }
    return name;
}

AnimationEffect::AnimationEffect() : AnimationEffectRecord{} {
    // A duration of -1 sets no time limit, as Place and Advance act only on values above 0. A
    // sequence of 0 means not yet chosen; SetFacing replaces it with the first one.
    effectFlags = AnimationEffectBits::Visible;
    frameRate = DefaultFrameRate;
    duration = -1;
    sequence = 0;
    std::copy(DefaultTerrainTable.begin(), DefaultTerrainTable.end(), terrainTable);
}

AnimationEffect::~AnimationEffect() {
    // The palette's standing demand must be given back here, since nothing else would balance it
    // once the effect is gone.
    sound.Stop();
    ReleasePalette();
}

// ---- Building.

void AnimationEffect::InitFromRecord(const AnimationEffectRecord* from) {
    // A missing record is reported, and the effect keeps the defaults from its constructor.
    if (from == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "record != nullptr", "an animation effect built from no record");
        return;
    }
    animationName = NormalizeEffectName(from->animationName);
    layerName = NormalizeEffectName(from->layerName);
    drawFlags = from->drawFlags;
    effectFlags = from->effectFlags;
    offsetX = from->offsetX;
    offsetY = from->offsetY;
    offsetFlags = from->offsetFlags;
    // Staying between 1 and FrameRateBase - 1 keeps both divisors in FrameSteps above 0.
    frameRate = std::clamp(from->frameRate, 1, FrameRateBase - 1);
    facingCount = std::clamp(from->facingCount, 0, MaxFacingCount);
    // The mask wraps a facing into range, which works only while FacingCount is a power of two.
    facing = from->facing & (FacingCount - 1);
    facingFlags = from->facingFlags;
    paletteName = NormalizeEffectName(from->paletteName);
    placementHeight = from->placementHeight;
    fillRadiusX = std::clamp(from->fillRadiusX, 0, MaxFillRadius);
    fillRadiusY = std::clamp(from->fillRadiusY, 0, MaxFillRadius);
    fillLevel = from->fillLevel;
    duration = from->duration;
    // Sequences count from 1, and 0 means none. The upper limit bounds the products of sequence
    // and pictures that select a sprite sequence.
    firstSequence = std::clamp(from->firstSequence, 0, MaxSequenceBlock);
    loopSequence = std::clamp(from->loopSequence, 0, MaxSequenceBlock);
    sequence = std::clamp(from->sequence, 0, MaxSequenceBlock);
    startSoundName = NormalizeEffectName(from->startSoundName);
    loopSoundName = NormalizeEffectName(from->loopSoundName);
    overlayName = NormalizeEffectName(from->overlayName);
    endSequence = std::clamp(from->endSequence, 0, MaxSequenceBlock);
    endSoundName = NormalizeEffectName(from->endSoundName);
    // Mirrored top to bottom alone has no picture for facings 9 to 11.
    if ((drawFlags & MirrorYFlag) != 0) {
        drawFlags |= MirrorXFlag;
    }

    // Must follow the flag change above, because PicturesPerBlock reads drawFlags.
    const std::int32_t pictures = PicturesPerBlock();
    const bool startAtFirst = firstSequence > 0 && sequence <= 0;
    if (!animationName.IsEmpty()) {
        mainSprite = SpriteOf(animationName);
        if (mainSprite != nullptr && startAtFirst) {
            // Blocks lie one after another in the sprite: with 9 pictures per block, firstSequence
            // 2 starts at sprite sequence 9.
            mainSprite->SetSequence((firstSequence - 1) * pictures);
            sequence = firstSequence;
        }
    }
    // Evaluated again because the main sprite may just have set sequence. The layer and overlay
    // are positioned here only if it did not.
    const bool laterStartAtFirst = firstSequence > 0 && sequence <= 0;
    if (!layerName.IsEmpty()) {
        layerSprite = SpriteOf(layerName);
        if (layerSprite != nullptr && laterStartAtFirst) {
            layerSprite->SetSequence((firstSequence - 1) * pictures);
        }
    }
    BindPalette(paletteName);
    if (!overlayName.IsEmpty()) {
        overlaySprite = SpriteOf(overlayName);
        if (overlaySprite != nullptr && laterStartAtFirst) {
            overlaySprite->SetSequence((firstSequence - 1) * pictures);
        }
    }
}

// Each mirrored axis needs only half the pictures plus the one on the axis itself: 16 facings take
// 9 pictures mirrored left to right, and 5 when mirrored both ways.
std::int32_t AnimationEffect::PicturesPerBlock() const {
    std::int32_t pictures = facingCount;
    if ((drawFlags & MirrorXFlag) != 0) {
        pictures = pictures / 2 + 1;
    }
    if ((drawFlags & MirrorYFlag) != 0) {
        pictures = pictures / 2 + 1;
    }
    return pictures;
}

// ---- The palette bitmap.

void AnimationEffect::BindPalette(const ResourceName& name) {
    // The old demand is released before the name changes, because ReleasePalette finds the bitmap
    // through the current binding.
    ReleasePalette();
    if (name.IsEmpty()) {
        palette.Unbind();
        return;
    }
    palette.Bind(name, ResourceType::SearchMap);
    if (BitmapResource* bitmap = GetPaletteBitmap(); bitmap != nullptr) {
        // A standing demand keeps the decoded colours for every frame's draw.
        paletteDemanded_ = true;
        (void)bitmap->Demand();
    }
}

void AnimationEffect::ReleasePalette() {
    // The flag pairs one release with one demand, so a second call, for instance from the
    // destructor after a rebind to no name, does nothing.
    if (paletteDemanded_) {
        if (BitmapResource* bitmap = GetPaletteBitmap(); bitmap != nullptr) {
            bitmap->Release();
        }
        paletteDemanded_ = false;
    }
}

void AnimationEffect::ApplyPalette() {
    // Without the recolour flag the bitmap is treated as absent, and the sprite keeps its own
    // colours.
    BitmapResource* bitmap =
        (effectFlags & AnimationEffectBits::Recolour) != 0 ? GetPaletteBitmap() : nullptr;
    if (bitmap == nullptr || mainSprite == nullptr) {
        return;
    }
    // The palette is read only while this demand holds the bitmap. The release below runs even
    // when the demand fails, so the two calls stay paired.
    if (bitmap->Demand()) {
        mainSprite->SetPalette(bitmap->GetPalette(bitmap->GetPaletteEntry(PaletteIndex)));
    }
    bitmap->Release();
}

// Yields null both when nothing is bound and when the resource is no bitmap, so each caller must
// test the result.
BitmapResource* AnimationEffect::GetPaletteBitmap() const {
    return dynamic_cast<BitmapResource*>(palette.GetResource());
}

// ---- Placing and moving.

bool AnimationEffect::Place(Area* placeArea, const platform::Point* point, std::int32_t placeHeight,
                            std::uint8_t placeListKind, std::int32_t now) {
    // Turns a length into an end time: 30 ticks placed at 100 become 130, and Advance finishes the
    // effect at 131. A second call would add the time again.
    if (duration > 0) {
        duration = SaturatingAdd(duration, now);
    }
    // The pictures and colours are chosen here and by the updates, never by
    // the drawing, which only reads them.
    if (facingCount > 1) {
        SetFacing(wantedFacing);
    }
    ApplyPalette();
    // On failure the effect deletes itself. It must therefore have been made with new and be held
    // by no smart pointer during the call, and the caller must not use it after a false result.
    if (point == nullptr || !RegisterInArea(*this, placeArea, *point, placeHeight, placeListKind)) {
        delete this;
        return false;
    }
    // The start sound may repeat only when no loop sound waits for it to end; otherwise Advance
    // would never see it stop.
    if (!startSoundName.IsEmpty()) {
        soundStage = SoundStage::Start;
        const bool noLoopSound = loopSoundName.IsEmpty();
        PlaySound(startSoundName, (effectFlags & AnimationEffectBits::Loop) != 0 && noLoopSound, noLoopSound);
    }
    return true;
}

void AnimationEffect::MoveTo(const platform::Point* base) {
    if (base == nullptr) {
        return;
    }
    platform::Point offset{offsetX, offsetY};
    // The offset turns by wantedFacing, the facing asked for, not the one currently shown. A
    // facing chosen after this call affects the position only at the next move.
    if ((offsetFlags & TurnOffsetFlag) != 0) {
        offset = TurnByFacing(offset, wantedFacing);
    }
    position = {SaturatingAdd(base->x, offset.x), SaturatingAdd(base->y, offset.y)};
    sound.SetPosition(position.x, position.y, height);
}

void AnimationEffect::ChooseFacing(const platform::Point* compoundPosition,
                                   const platform::Point* previousPosition, const platform::Point* target,
                                   std::int16_t givenFacing) {
    const auto shown = static_cast<std::int16_t>(facing);
    // The flags are tested in order of rank: toward the target, then the followed object's facing,
    // then keeping the present one. With none set, the compound's own movement decides. Only
    // wantedFacing changes; the pictures follow when SetFacing is called.
    if ((facingFlags & AnimationFacingBits::TowardTarget) != 0) {
        wantedFacing = FacingBetween(&position, target, shown);
    } else if ((facingFlags & AnimationFacingBits::OfFollowed) != 0) {
        wantedFacing = givenFacing & (FacingCount - 1);
    } else if ((facingFlags & AnimationFacingBits::Keep) != 0) {
        return;
    } else {
        wantedFacing = FacingBetween(previousPosition, compoundPosition, shown);
    }
}

// ---- Facings.

void AnimationEffect::SetFacing(std::int32_t newFacing) {
    newFacing &= FacingCount - 1;
    // Sequences count from 1, so an unset one must be replaced before sequence - 1 is used below.
    if (sequence <= 0) {
        sequence = firstSequence > 0 ? firstSequence : 1;
    }
    const std::int32_t pictures = PicturesPerBlock();
    const std::int32_t current = mainSprite != nullptr ? mainSprite->GetSequence() : 0;
    std::int32_t single = 0;
    auto setAll = [this](std::int32_t chosen) {
        for (Sprite* sprite : {mainSprite.get(), layerSprite.get(), overlaySprite.get()}) {
            if (sprite != nullptr) {
                sprite->SetSequence(chosen);
            }
        }
    };
    // Without several facings the direction has no influence: sequence n is simply sprite sequence
    // n - 1, set only when it differs from the current one.
    if (facingCount == 0 || facingCount == 1) {
        single = sequence - 1;
        if (current != single) {
            setAll(single);
        }
    }
    if (facing == newFacing && current == single) {
        return;
    }
    if (facingCount == 16 || facingCount == 8) {
        // With 8 facings an odd direction falls back to the even one below it, so 7 shows as 6.
        std::int32_t picture = facingCount == 16 ? newFacing : newFacing - newFacing % 2;
        // Folds the missing half onto the stored one, left to right first. With 16 facings
        // mirrored both ways, facing 10 becomes 6 and then 2.
        if ((drawFlags & MirrorXFlag) != 0 && picture > 8) {
            picture = 16 - picture;
        }
        // Relies on the fold above: a picture still at 9 would become -1 here.
        if ((drawFlags & MirrorYFlag) != 0 && picture > 4 && picture < 12) {
            picture = 8 - picture;
        }
        // The block offset comes last: picture 2 of sequence 2, with 5 pictures per block, is
        // sprite sequence 7.
        setAll(static_cast<std::int16_t>(picture + (sequence - 1) * pictures));
    }
    facing = newFacing;
}

// ---- Advancing.

bool AnimationEffect::FrameSteps(std::int32_t now) const {
    // Clamped again because frameRate can change after InitFromRecord, and a rate of 0 or of the
    // full base would divide by zero.
    const std::int32_t rate = std::clamp(frameRate, 1, FrameRateBase - 1);
    if (rate > FrameRateBase / 2) {
        // FrameRateBase - rate ticks of every FrameRateBase are skipped.
        return now % (FrameRateBase / (FrameRateBase - rate)) != 0;
    }
    // Whole-number division rounds the rhythm. If the base were 30, rate 10 would step on every
    // third tick, rate 7 on every fourth, and rate 20, handled above, on two ticks of three.
    return now % (FrameRateBase / rate) == 0;
}

// Chooses the next sequence from the frame now shown, then advances all three sprites together so
// that they stay in step.
void AnimationEffect::StepSequence() {
    // An effect without a main sprite has no frames: it stands at its last.
    const bool atLast = mainSprite == nullptr || mainSprite->IsAtLastFrame(0) != 0;
    const bool looping = (effectFlags & AnimationEffectBits::Loop) != 0;
    // Cycling through the blocks takes precedence: while a higher sequence remains, the branches
    // for loop, end and finish are not reached.
    if ((cycleFlags & CycleAllBlocks) != 0 && atLast && mainSprite != nullptr &&
        mainSprite->GetSequenceCount(0) > sequence) {
        ++sequence;
        SetFacing(facing);
    } else if (loopSequence > 0 && sequence == firstSequence && atLast) {
        sequence = loopSequence;
        SetFacing(facing);
    } else if (endSequence > 0 && sequence == loopSequence && atLast && !looping) {
        sequence = endSequence;
        SetFacing(facing);
        if (!endSoundName.IsEmpty()) {
            soundStage = SoundStage::End;
            PlaySound(endSoundName, false, false);
        }
    } else if (!looping && atLast) {
        finished = true;
    }
    for (Sprite* sprite : {mainSprite.get(), layerSprite.get(), overlaySprite.get()}) {
        if (sprite != nullptr) {
            sprite->Advance();
        }
    }
}

void AnimationEffect::Advance(std::int32_t now) {
    if (VisualEffectsOff()) {
        finished = true;
        return;
    }
    // The loop sound waits until the start sound has ended. The stage changes with the first play,
    // so it is not restarted on later ticks.
    if (soundStage == SoundStage::Start && !loopSoundName.IsEmpty() && !sound.IsPlaying(0)) {
        soundStage = SoundStage::Loop;
        PlaySound(loopSoundName, (effectFlags & AnimationEffectBits::Loop) != 0, false);
    }
    if (FrameSteps(now)) {
        StepSequence();
    }
    // Checked on every tick, even one without a frame step, so a slow frame rate does not delay
    // the end.
    if (duration > 0 && now > duration) {
        finished = true;
    }
}

// Replaces whatever is playing. An empty name thus silences the effect, and the settings are made
// before PlayAt starts the new sound.
void AnimationEffect::PlaySound(ResourceName name, bool loop, bool oneShot) {
    sound.Stop();
    if (name.IsEmpty()) {
        return;
    }
    sound.Bind(name);
    sound.SetLooping(loop ? 1 : 0);
    sound.SetMode(oneShot ? Sound::ModeOnce : Sound::ModeUnset);
    sound.SetChannel(VisualEffectSoundChannel, area);
    (void)sound.PlayAt(position.x, position.y, 0, 0);
}

// ---- AreaObject.

std::uint8_t AnimationEffect::CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) {
    if (outTextId != nullptr) {
        *outTextId = -1;
    }
    return 1;
}

std::uint8_t AnimationEffect::AdvanceTime(std::uint32_t /*ticks*/) {
    return 1;  // its compound decides its end
}

// ---- The holder and the reader of type-1019 resources.

std::unique_ptr<AnimationEffect> ReadAnimationEffect(const std::uint8_t* data, std::size_t size,
                                                     const ResourceName& name) {
    // Data that is too short is refused before any effect is built.
    if (data == nullptr || size < AnimationEffectFile::Size) {
        return nullptr;
    }
    ByteReader reader(data, size);
    AnimationEffectRecord record{};
    if (!reader.Skip(AnimationEffectFile::HeaderSize) || !reader.ReadRecord(record)) {
        return nullptr;
    }
    auto effect = std::make_unique<AnimationEffect>();
    effect->InitFromRecord(&record);
    effect->resourceName = name;
    // The flag follows the cleaned palette name, not the record: a name dropped by
    // NormalizeEffectName also switches recolouring off.
    if (!effect->paletteName.IsEmpty()) {
        effect->effectFlags |= AnimationEffectBits::Recolour;
    } else {
        effect->effectFlags &= ~AnimationEffectBits::Recolour;  // nothing to recolour with
    }
    return effect;
}

// The caller owns the result, which is null when no usable data was read.
std::unique_ptr<AnimationEffect> AnimationEffectRef::CreateEffect() {
    std::unique_ptr<AnimationEffect> effect;
    (void)ReadData([&](const std::uint8_t* data, std::size_t size) {
        // Parsing happens inside the callback, while the bytes are at hand; the effect keeps its
        // own copies of the values.
        effect = ReadAnimationEffect(data, size, GetName());
    });
    return effect;
}

}  // namespace wf
