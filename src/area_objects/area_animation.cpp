/*
 * Turns an area's animation records into live objects, steps their frames and draws them through
 * the area's view. Construct copies the record, registers the object, places it in the area and
 * only then binds its sprites. IsUpdateDue decides which ticks reach Update, which steps a running
 * play or tries to start a new one. Draw shows nothing until `showing` is set, by Construct or by
 * Update. The record's flags steer all of these steps, and the extra sprites in sequenceSprites
 * are moved in step with the main one.
 */
#include "area_objects/area_animation.h"

#include <algorithm>
#include <memory>

#include "area/area.h"
#include "area_objects/sound_emitter_schedule.h"
#include "core/application.h"
#include "core/time_units.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/random.h"
#include "engine/schedule.h"

namespace wf {

namespace {

// Scales a 15-bit random number to 0..n - 1: a draw of 16384 with n = 100 gives 50. The 64-bit
// product cannot overflow for large n, and n = 0 gives 0.
std::uint32_t RandomBelow(std::uint32_t n) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(Random()) * n) >> 15);
}

// Each colour byte halved: the dimming of a picture the party does not see now.
Colour HalveColour(Colour colour) {
    // The mask removes the bit that each byte's shift drops into the byte below: 0x01FF00 shifts
    // to 0x00FF80 and is masked to 0x007F00.
    return (colour >> 1) & 0x7F7F7F;
}

}  // namespace

AreaAnimation::AreaAnimation() {
    typeCode = ObjectTypeCode::AreaAnimation;
}

AreaAnimation::~AreaAnimation() {
    sequenceSprites.clear();
}

// The returned pointer is not the caller's to delete, since the object table owns the animation.
// On a null return nothing is left behind: the unique_ptr still owns the object until registration
// has succeeded and frees it on the failure path.
AreaAnimation* AreaAnimation::Construct(Area* area, const AreaAnimationRecord* animationRecord) {
    World* world = GetRecordObjectWorld();
    if (area == nullptr || animationRecord == nullptr || world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area && record", "an area animation without area or record");
        return nullptr;
    }
    std::unique_ptr<AreaAnimation> animation(new AreaAnimation());
    AreaAnimationRecord& record = animation->record;
    record = *animationRecord;
    // From here on the record's y is the foot point: y 300 with height 40 is kept as 340, and
    // drawing takes the height off again. The sum wraps at 16 bits, which SaveToRecord's
    // subtraction undoes.
    record.y = static_cast<std::uint16_t>(record.y + record.height);
    // RollsPlay needs a roll below the chance, so a stored 0 would otherwise never play.
    if (record.playChance == 0) {
        record.playChance = 100;
    }
    std::int32_t id = NoneObjectId;
    if (world->objectTable.Add(&id, animation.get(), -1) != ObjectTableResult::Ok) {
        ReportWarning(__LINE__, __FILE__, "objectTable.Add", "an area animation could not be registered");
        return nullptr;
    }
    AreaAnimation* placed = animation.release();  // the object table owns it now
    const platform::Point foot{placed->record.x, placed->record.y};
    placed->AddToArea(area, &foot, placed->record.height,
                      placed->HasFlag(AnimationFlag::InObjectList) ? ObjectListKind : VisualListKind);
    // The period gate reads the object's id, so this comes after registration. If either test
    // fails, `showing` stays 0 and the picture is invisible until Update starts a play.
    if (placed->PassesPeriodGate() && placed->RollsPlay()) {
        placed->showing = 1;
    }
    if (placed->IsSuppressed()) {
        return placed;  // placed and saved, never bound, named, updated or drawn
    }
    placed->BindPictures();
    placed->identity.name = RecordFieldText(placed->record.name, sizeof placed->record.name);
    EnterAreaObjectName(area, placed->record.name, placed->id);
    return placed;
}

// Binds the main sprite and, with AllSequences, one more sprite per further sequence. All get the
// same starting frame, since Update advances them together. An unusable image-set name is bound as
// the empty name.
void AreaAnimation::BindPictures() {
    const bool usable = IsUsableRecordName(record.imageSetName);
    const ResourceName name = usable ? ResourceName(RecordFieldText(record.imageSetName, 8)) : ResourceName();
    sprite.BindToName(name, 1, 0);
    sprite.SetSequence(record.sequence);
    std::int32_t frame = 0;
    if (!HasFlag(AnimationFlag::StartAtFirstFrame)) {
        // A range of 6 picks a frame from 0 to 5. A zero range in the record means the whole
        // length of the sequence.
        const std::uint32_t range =
            record.startFrameRange != 0 ? record.startFrameRange : sprite.GetFrameCount(record.sequence);
        frame = static_cast<std::int32_t>(RandomBelow(range));
    }
    sprite.SetFrame(frame);
    if (!HasFlag(AnimationFlag::AllSequences)) {
        return;
    }
    const std::uint8_t sequences = sprite.GetSequenceCount(0);
    // Counting starts at 1, so an image set with four sequences adds three sprites, and one with a
    // single sequence adds none.
    for (std::uint8_t sequence = 1; sequence < sequences; ++sequence) {
        auto other = std::make_unique<Sprite>();
        other->BindToName(name, 1, 0);
        other->SetSequence(sequence);
        other->SetFrame(frame);
        sequenceSprites.push_back(std::move(other));
    }
}

// The first option silences every area animation, the second only those flagged OptionalAnimation.
// Without a world nothing is suppressed.
bool AreaAnimation::IsSuppressed() const {
    World* world = GetRecordObjectWorld();
    if (world == nullptr) {
        return false;
    }
    return world->options.areaAnimationsOffA != 0 ||
           (HasFlag(AnimationFlag::OptionalAnimation) && world->options.areaAnimationsOffB != 0);
}

bool AreaAnimation::IsScheduledNow() const {
    return IsScheduledAt(ConvertSchedule(record.schedule, ScheduleHourOffset, 1), GetRecordObjectGameTime());
}

// Opens on one tick value per period, shifted by the id so that animations with equal periods do
// not all start together. With a period of 300 ticks and id 1000, it opens when the time modulo
// 300 is 100. A period of 0 is always open.
bool AreaAnimation::PassesPeriodGate() const {
    if (record.playPeriod == 0) {
        return true;
    }
    const std::uint32_t period = std::uint32_t{record.playPeriod} * TicksPerSecond;
    return GetRecordObjectGameTime() % period == static_cast<std::uint32_t>(id) % period;
}

// Rolls are 0 to 99, so a chance of 30 passes for 30 of the 100 values and 100 always passes. Each
// call draws a new random number.
bool AreaAnimation::RollsPlay() const {
    return RandomBelow(100) < record.playChance;
}

// The mask spreads updates over ticks by id: with a mask of 3, id 6 is due when the time's low two
// bits are 2. A disabled or unscheduled animation is not updated, so it keeps its frame until it
// is due again.
std::uint8_t AreaAnimation::IsUpdateDue(std::uint8_t active, std::uint32_t time) {
    if (IsSuppressed() || active == 0 ||
        (time & updateMask) != (static_cast<std::uint32_t>(id) & updateMask) ||
        !HasFlag(AnimationFlag::AnimationEnabled) || !IsScheduledNow()) {
        return 0;
    }
    return 1;
}

void AreaAnimation::Update() {
    World* world = GetRecordObjectWorld();
    // In solo mode only the chosen object moves; the others hold their current frame.
    if (world != nullptr && world->soloMode != 0 && world->soloObjectId != id) {
        return;
    }
    // Draw does not look at this flag, so a frozen animation stays on screen at its present frame.
    if (HasFlag(AnimationFlag::Frozen)) {
        return;
    }
    const bool allSequences = HasFlag(AnimationFlag::AllSequences);
    // The main sprite alone decides when a play is over; the other sequences just follow it,
    // whatever their own lengths.
    if (showing == 1 && sprite.IsAtLastFrame(0) == 0) {
        sprite.Advance();
        if (allSequences) {
            for (const auto& other : sequenceSprites) {
                other->Advance();
            }
        }
        return;
    }
    if (!PassesPeriodGate() || !RollsPlay()) {
        return;  // a showing animation keeps its last frame on screen
    }
    // A new play begins at frame 0 even if the first one began at a random frame. The extra
    // sprites are reset as well to stay in step.
    showing = 1;
    sprite.SetFrame(0);
    if (allSequences) {
        for (const auto& other : sequenceSprites) {
            other->SetFrame(0);
        }
    }
}

void AreaAnimation::Draw(Area* /*drawArea*/, VideoSurface* surface, std::int32_t value) {
    if (surface == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "surface != nullptr", "an area animation drawn on no surface");
    }
    if (area == nullptr || IsSuppressed() || !HasFlag(AnimationFlag::AnimationEnabled) || showing == 0 ||
        !IsScheduledNow()) {
        return;
    }
    // Exploration and visibility are tested at the raised picture point, not at the foot. An
    // unexplored point hides the picture; an explored but currently unseen one only dims it.
    const platform::Point picture{position.x, position.y - height};
    if (!area->visibilityMap.IsPointExplored(picture)) {
        return;
    }
    const bool unseen = !area->visibilityMap.IsPointVisible(picture);
    // Both are passed by reference through all the pictures, so bits added for the first sprite
    // carry over to the later ones.
    std::uint32_t flags = 0;
    std::uint32_t tint = NoTint;
    if (!DrawPicture(sprite, surface, value, flags, tint, unseen)) {
        return;
    }
    if (HasFlag(AnimationFlag::AllSequences)) {
        for (const auto& other : sequenceSprites) {
            if (!DrawPicture(*other, surface, value, flags, tint, unseen)) {
                return;
            }
        }
    }
}

// Returns true for a picture that is off screen as well, because the remaining sequences may have
// other sizes and still be visible. False means the view gave no buffer or lock.
bool AreaAnimation::DrawPicture(Sprite& picture, VideoSurface* /*surface*/, std::int32_t value,
                                std::uint32_t& flags, std::uint32_t& tint, bool unseen) {
    AreaView& view = area->view;
    const platform::Point pictureAt{position.x, position.y - height};
    const platform::Point foot = position;
    platform::Point hotSpot{0, 0};
    picture.GetFrameHotSpot(hotSpot, 0);
    SpriteSize size;
    picture.GetFrameDimensions(size, 0);
    const platform::Rect own{0, 0, size.width, size.height};
    // With the picture point at (300, 300), a hot spot of (20, 50) and a 40 by 60 frame, this is
    // (280, 250) to (320, 310).
    const platform::Rect world{pictureAt.x - hotSpot.x, pictureAt.y - hotSpot.y,
                               pictureAt.x - hotSpot.x + size.width, pictureAt.y - hotSpot.y + size.height};
    const platform::Rect shown{view.drawOriginX, view.drawOriginY, view.drawOriginX + view.GetViewportWidth(),
                               view.drawOriginY + view.GetViewportHeight()};
    if (world.right <= shown.left || world.left >= shown.right || world.bottom <= shown.top ||
        world.top >= shown.bottom) {
        return true;  // off screen: the next picture
    }
    if (HasFlag(AnimationFlag::AreaTint)) {
        flags |= AreaLightFlags;
        tint = area->TintAt(pictureAt, listKind);
        picture.SetTint(tint);
    }
    bool fogged = false;
    if (unseen) {
        // Accelerated video dims through the sprite's tint; otherwise the dimming is left to
        // UnlockSprite, which then gets the rectangle. The halved colour goes only to the sprite
        // and `tint` keeps its full value, so a later picture is not dimmed twice.
        if (theApp != nullptr && theApp->acceleratedVideo != 0) {
            flags |= TintFlag;
            picture.SetTint(HalveColour(tint));
        } else {
            fogged = true;
        }
    }
    if (HasFlag(AnimationFlag::Translucent)) {
        flags |= HalfTransparentFlag;
    }
    // Both flag words are 0x80, so the extra 0x1 is what sets opaque pictures apart.
    if (record.transparency != 0 || HasFlag(AnimationFlag::Translucent)) {
        flags |= PlainSpriteFlags;
    } else {
        flags |= AreaDrawFlags | 0x1;
    }
    if (record.transparency != 0) {
        flags |= BlendFlag;
    }
    bool drawn =
        view.BeginSprite(own, flags, value, &pictureAt, &hotSpot) != 0 && view.LockSprite(own, flags) != 0;
    if (drawn) {
        const auto level =
            static_cast<std::uint8_t>(record.transparency != 0 ? record.transparency & 0xFF : 0);
        view.DrawSpriteImage(picture, hotSpot.x, hotSpot.y, flags, level);
        // Walls are judged from the foot on the ground, not from the raised picture point, so a
        // picture high on a wall is sorted by where it stands.
        if (!HasFlag(AnimationFlag::NoWallOcclusion)) {
            view.ApplyWallOcclusion(foot.x, foot.y, 0, hotSpot, world, 0, flags);
        }
        if (fogged) {
            view.UnlockSprite(flags, &own, {foot.x + hotSpot.x, foot.y + hotSpot.y});
        } else {
            view.UnlockSprite(flags, nullptr, {0, 0});
        }
        view.BlitSprite(value, own, pictureAt.x, pictureAt.y, hotSpot.x, hotSpot.y, flags);
    }
    // AreaLightFlags contains TintFlag, so this catches both kinds of tint. It also runs when the
    // lock was refused, because the tint was set before that.
    if ((flags & TintFlag) != 0) {
        picture.SetTint(NoTint);
    }
    return drawn;
}

// Everything else is saved as it stands now, including the enabled and frozen bits and a play
// chance that was raised from 0 to 100.
void AreaAnimation::SaveToRecord(AreaAnimationRecord& out) const {
    out = record;
    out.y = static_cast<std::uint16_t>(record.y - record.height);
}

// Disabling stops both updates and drawing, so the picture disappears, whereas freezing stops only
// the updates.
void AreaAnimation::SetEnabled(std::int32_t value) {
    if (value != 0) {
        record.flags |= AnimationFlag::AnimationEnabled;
    } else {
        record.flags &= ~AnimationFlag::AnimationEnabled;
    }
}

void AreaAnimation::SetFrozenByValue(std::uint8_t value) {
    if (value == 0) {
        record.flags |= AnimationFlag::Frozen;
    } else {
        record.flags &= ~AnimationFlag::Frozen;
    }
}

std::uint8_t AreaAnimation::CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) {
    if (outTextId != nullptr) {
        *outTextId = -1;
    }
    return 1;
}

std::uint8_t AreaAnimation::AdvanceTime(std::uint32_t /*ticks*/) {
    return 1;
}

// The time away is clamped before the cast, since a negative value would turn into a huge unsigned
// tick count.
std::uint8_t AreaAnimation::OnAreaLoaded(std::int32_t timeAwayTicks) {
    (void)AdvanceTime(static_cast<std::uint32_t>(std::max(timeAwayTicks, 0)));
    return 0;  // the name is entered already
}

void AreaAnimation::RemoveFromArea() {
    EndRecordObject(*this, ending_);
}

}  // namespace wf
