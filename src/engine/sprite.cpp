/*
 * Answers where a sprite stands in its image set and prepares its current frame for drawing.
 * Questions about frames, sizes and hot spots go through Index(), which caches the set's index
 * under the bind serials of the two holders and fetches it again once a serial has moved. Pixels
 * take another path: ScopedFrameView demands the drawn set, GetFrameView fills the view and brings
 * the cached index up to date, and the demand is given back when the guard ends. A sprite that
 * keeps its set decoded holds one further demand, which has to be released before the holders let
 * go of that set.
 */
#include "engine/sprite.h"

#include <algorithm>
#include <limits>

namespace wf {
namespace {

// The 64-bit parameter lets a doubled size arrive whole and be cut only here: a width of 40000 at
// scale 2 comes in as 80000 and leaves as 65535 instead of wrapping to 14464.
std::uint16_t ClampToU16(std::int64_t value) {
    return static_cast<std::uint16_t>(
        std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::uint16_t>::max()));
}

std::int16_t ClampToS16(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

Sprite::Sprite() = default;

Sprite::~Sprite() {
    // Before the holders give the sets back.
    LetDecodedGo();
}

std::unique_ptr<Sprite> Sprite::ConstructNamed(const ResourceName& name, std::int32_t /*flag*/) {
    auto sprite = std::make_unique<Sprite>();
    sprite->BindToName(name, 1, 0);
    return sprite;
}

void Sprite::BindToName(const ResourceName& name, std::uint32_t keep, std::int32_t doubleSize) {
    // The name of the set drawn from keeps that set (and the demand); another
    // one gives the demand back before the holder returns the set.
    const ResourceName& drawnName =
        spriteRef_.GetResource() != nullptr ? spriteRef_.GetName() : spriteAltRef_.GetName();
    if (!(name == drawnName)) {
        LetDecodedGo();
    }
    spriteRef_.SetResource(name, keep, 1);
    spriteAltRef_.SetResource(name, keep, 0);
    // Has to follow both bindings, because the mark is worked out from the name the second holder
    // ended up with.
    if (ImageSetResource* first = spriteRef_.GetResource()) {
        first->SetNoCompanion(spriteAltRef_.GetName().IsEmpty() ? 1 : 0);
    }
    doubleSize_ = doubleSize;
    // Only the cached index is dropped. sequence_ and frame_ survive a rebinding, so a sprite left
    // on frame 9 shows frame 3 of a new sequence with four frames.
    ResetDrawingState();
}

// Switching on takes no demand yet; the next RefreshKeptDemand does. Switching off releases at
// once.
void Sprite::KeepDecoded(bool keep) {
    keepDecoded_ = keep;
    if (!keep) {
        LetDecodedGo();
    }
}

void Sprite::LetDecodedGo() {
    if (keptDemand_ != nullptr) {
        keptDemand_->Release();
        // Clearing the pointer pairs each kept Demand with one Release, however often this is
        // called.
        keptDemand_ = nullptr;
    }
}

void Sprite::RefreshKeptDemand() {
    if (!keepDecoded_) {
        return;
    }
    ImageSetResource* drawn = GetDrawnImageSet();
    if (drawn == keptDemand_) {
        return;
    }
    LetDecodedGo();
    if (drawn != nullptr) {
        (void)drawn->Demand();
        // Recorded whatever Demand answered, so that LetDecodedGo later releases the demand made
        // here.
        keptDemand_ = drawn;
    }
}

void Sprite::ResetDrawingState() {
    indexCurrent_ = false;
    index_.reset();
}

ImageSetResource* Sprite::GetDrawnImageSet() const {
    if (ImageSetResource* first = spriteRef_.GetResource()) {
        return first;
    }
    return spriteAltRef_.GetResource();
}

const ImageSetIndex* Sprite::Index() const {
    if (!indexCurrent_ || refSerial_ != spriteRef_.GetBindSerial() ||
        altSerial_ != spriteAltRef_.GetBindSerial()) {
        // Set before the lookup, so a null result is cached too: a sprite without an index does
        // not demand its set again at each question, only after a rebinding or ResetDrawingState.
        indexCurrent_ = true;
        refSerial_ = spriteRef_.GetBindSerial();
        altSerial_ = spriteAltRef_.GetBindSerial();
        index_.reset();
        if (ImageSetResource* set = GetDrawnImageSet()) {
            index_ = set->GetIndex();
            if (!index_) {
                // Never demanded yet: one demand reads its tables.
                set->Demand();
                index_ = set->GetIndex();
                // The demand can go back immediately, since index_ shares ownership of the tables
                // and the pixels are not needed here.
                set->Release();
            }
        }
    }
    return index_.get();
}

// With four frames, a stored 7 reads as 3 and a stored -2 as 0. The zero case must leave first,
// because std::clamp is undefined when its upper bound (-1) lies below its lower one.
std::int32_t Sprite::ClampedFrame(const ImageSetIndex& index) const {
    const std::int32_t frames = index.GetFrameCount(sequence_);
    if (frames == 0) {
        return -1;
    }
    return std::clamp(frame_, 0, frames - 1);
}

const ImageSetFrame* Sprite::CurrentFrame() const {
    const ImageSetIndex* index = Index();
    return index ? index->GetFrame(sequence_, ClampedFrame(*index)) : nullptr;
}

std::int32_t Sprite::GetFrame() const {
    const ImageSetIndex* index = Index();
    return index ? std::max(ClampedFrame(*index), 0) : 0;
}

void Sprite::Advance() {
    const ImageSetIndex* index = Index();
    if (index == nullptr) {
        return;
    }
    const std::int32_t frames = index->GetFrameCount(sequence_);
    if (frames > 0) {
        // Steps from the frame shown, not the number stored: with four frames, a stored 9 shows 3
        // and moves on to 0.
        frame_ = (ClampedFrame(*index) + 1) % frames;
    }
}

void Sprite::SetSequence(std::int32_t sequence) {
    // frame_ is not cut to the new sequence, so frame 6 shows again after a detour through a
    // shorter sequence, unless a step stored another number meanwhile.
    sequence_ = sequence;
}

void Sprite::SetFrame(std::int32_t frame) {
    frame_ = frame;
}

std::int32_t Sprite::StepFrame(std::int32_t wrap) {
    const ImageSetIndex* index = Index();
    const std::int32_t frames = index ? index->GetFrameCount(sequence_) : 0;
    if (frames == 0) {
        return 1;
    }
    // Index is not null here: a null one gave zero frames and returned above.
    const std::int32_t current = ClampedFrame(*index);
    if (current + 1 < frames) {
        return 0;
    }
    // After a wrap the sprite already stands on frame 0, so a caller that also called Advance
    // would skip it. Without a wrap, an overlarge stored number is replaced by that of the last
    // frame.
    frame_ = wrap != 0 ? 0 : current;
    return 1;
}

std::int32_t Sprite::IsAtLastFrame(std::int32_t /*flag*/) const {
    const ImageSetIndex* index = Index();
    if (index == nullptr) {
        return 1;
    }
    const std::int32_t frames = index->GetFrameCount(sequence_);
    return (frames == 0 || ClampedFrame(*index) == frames - 1) ? 1 : 0;
}

std::uint8_t Sprite::GetFrameCount(std::int32_t sequence, std::int32_t /*flag*/) const {
    const ImageSetIndex* index = Index();
    return index ? static_cast<std::uint8_t>(index->GetFrameCount(sequence)) : 0;
}

std::uint8_t Sprite::GetSequenceCount(std::int32_t /*flag*/) const {
    const ImageSetIndex* index = Index();
    return index ? static_cast<std::uint8_t>(index->GetSequenceCount()) : 0;
}

void Sprite::GetFrameHotSpot(platform::Point& out, std::int32_t /*flag*/) const {
    out = {};
    if (const ImageSetFrame* frame = CurrentFrame()) {
        out = {frame->hotSpotX * Scale(), frame->hotSpotY * Scale()};
    }
}

void Sprite::GetFrameDimensions(SpriteSize& out, std::int32_t /*flag*/) const {
    out = {};
    if (const ImageSetFrame* frame = CurrentFrame()) {
        out = {frame->width * Scale(), frame->height * Scale()};
    }
}

void Sprite::GetFrameSize(SpriteSize& out, std::int32_t flag) const {
    GetFrameDimensions(out, flag);
}

std::int32_t Sprite::GetFrameInfo(std::int32_t sequence, std::int32_t frame, FrameInfo& out,
                                  std::int32_t /*flag*/) const {
    out = FrameInfo{};
    const ImageSetIndex* index = Index();
    const ImageSetFrame* record = index ? index->GetFrame(sequence, frame) : nullptr;
    if (record == nullptr) {
        return 0;
    }
    const std::int64_t scale = Scale();
    out.width = ClampToU16(record->width * scale);
    out.height = ClampToU16(record->height * scale);
    out.hotSpotX = ClampToS16(record->hotSpotX * scale);
    out.hotSpotY = ClampToS16(record->hotSpotY * scale);
    return 1;
}

void Sprite::SetPalette(const Palette* palette) {
    // Counts calls, not differences: the effective palette is rebuilt even when equal colours are
    // given. As the palette is copied, later changes to the caller's own need another call.
    ++paletteSerial_;
    if (palette == nullptr) {
        palette_.reset();
    } else if (palette_) {
        *palette_ = *palette;
    } else {
        palette_ = std::make_unique<Palette>(*palette);
    }
}

bool Sprite::GetFrameView(SpriteFrameView& out) {
    out = SpriteFrameView{};
    ImageSetResource* set = GetDrawnImageSet();
    if (set == nullptr) {
        return false;
    }
    std::shared_ptr<const ImageSetIndex> index = set->GetDemandedIndex();
    if (!index) {
        return false;
    }
    // The demanded run's index is the freshest: the sprite answers from it
    // from now on.
    index_ = index;
    // Stored together with both serials; otherwise the next Index() would take the index for stale
    // and fetch it again.
    indexCurrent_ = true;
    refSerial_ = spriteRef_.GetBindSerial();
    altSerial_ = spriteAltRef_.GetBindSerial();

    const std::int32_t frameIndex = index->GetFrameIndex(sequence_, ClampedFrame(*index));
    if (frameIndex < 0 || !set->GetFrameImage(*index, frameIndex, out.image)) {
        out = SpriteFrameView{};
        return false;
    }
    const ImageSetFrame& frame = index->frames[static_cast<std::size_t>(frameIndex)];
    // The effective palette is made again only when what it is made of
    // changed: the set's palette (its index and bindings), the one given by
    // SetPalette, or the ranges and their effects.
    const EffectiveKey key{set,           refSerial_,
                           altSerial_,    paletteSerial_,
                           colourRanges_, colourRanges_ != nullptr ? colourRanges_->GetSerial() : 0};
    // Changing the frame, sequence, tint or draw flags is not part of the key, so an animation
    // running through one set reuses the palette.
    if (!effectiveCurrent_ || !(key == effectiveKey_)) {
        // Copied before the ranges are applied, so recolouring touches neither the set's palette
        // nor the one given.
        effective_ = palette_ ? *palette_ : index->palette;
        if (colourRanges_) {
            colourRanges_->ApplyTo(effective_);
        }
        effectiveKey_ = key;
        effectiveCurrent_ = true;
    }
    out.palette = &effective_;
    // Left unscaled, unlike GetFrameHotSpot: a stored 10 on a double-size sprite is 10 here beside
    // scale 2, but 20 there.
    out.hotSpot = {frame.hotSpotX, frame.hotSpotY};
    out.tint = tint_;
    out.drawFlags = drawFlags_;
    out.scale = Scale();
    return !out.IsEmpty();
}

// set_ is fixed at construction, so the destructor releases the very set demanded here even if the
// sprite is rebound in between. When no frame can be had, the view simply stays empty.
ScopedFrameView::ScopedFrameView(Sprite& sprite) : set_(sprite.GetDrawnImageSet()) {
    sprite.RefreshKeptDemand();
    if (set_) {
        set_->Demand();
        sprite.GetFrameView(view_);
    }
}

ScopedFrameView::~ScopedFrameView() {
    if (set_) {
        set_->Release();
    }
}

}  // namespace wf
