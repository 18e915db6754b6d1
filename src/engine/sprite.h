#pragma once

// Sprites: animated pictures made of the sequences of an image set. A sprite
// member binds its image sets by name through two holders (image_ref.h): the
// type-1000 set and its type-1100 companion of the same name. It draws from
// the type-1000 set when one is bound and from the type-1100 set otherwise.
//
// A sprite stands on one frame of one sequence. The frame number is kept as
// set and read clamped to the sequence: a frame past the last shows the last
// frame, a negative one the first. A sequence the set does not have has no
// frames: nothing is drawn, its sizes are 0 and it counts as at its last
// frame (so that self-ending users end). The sequence, frame counts, sizes
// and hot spots are answered at any time (from the set's index, image_set_
// resource.h); the pixels only while the drawn set is demanded.
//
// A double-size sprite (the interface's double-size mode) is drawn at twice
// its size: every size and hot spot it answers is doubled, and its frame
// view carries scale 2 over the stored pixels.
//
// Not thread-safe: the code that owns a sprite updates and draws it under
// its own lock (an area's object-list lock, the interface's one thread).

#include <cstdint>
#include <memory>

#include "engine/colour_range_set.h"
#include "engine/image_ref.h"
#include "engine/image_set_resource.h"
#include "engine/indexed_image.h"
#include "engine/resource_name.h"
#include "platform/rect.h"

namespace wf {

class VideoSurface;

// A frame's record as Sprite::GetFrameInfo fills it.
#pragma pack(push, 1)
struct FrameInfo {
    std::uint16_t width;
    std::uint16_t height;
    std::int16_t hotSpotX;  // how far the frame reaches left of its drawing point
    std::int16_t hotSpotY;  // how far it reaches above it
};
#pragma pack(pop)
static_assert(sizeof(FrameInfo) == 8);

struct SpriteSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The tint that leaves the colours as they are.
inline constexpr Colour NoTint = 0xFFFFFF;

// What the drawing code takes to draw a sprite's current frame at a point:
// the frame's top-left corner goes to point - hotSpot x scale, and every
// pixel becomes scale x scale pixels. Index 0 is transparent.
struct SpriteFrameView {
    IndexedImageView image;
    const Palette* palette = nullptr;  // the effective palette: the set's (or the one given by
                                       // SetPalette) with the bound colour ranges applied; valid
                                       // until the sprite's next GetFrameView
    platform::Point hotSpot;           // in stored pixels
    Colour tint = NoTint;              // applied when the draw flags ask for it
    std::uint32_t drawFlags = 0;
    std::int32_t scale = 1;

    bool IsEmpty() const { return image.IsEmpty() || palette == nullptr; }
};

class Sprite {
public:
    Sprite();
    virtual ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // A new sprite bound (kept) to the image sets of that name. The flag
    // selects nothing (callers pass 0).
    static std::unique_ptr<Sprite> ConstructNamed(const ResourceName& name, std::int32_t flag = 0);

    // Binding a sprite member to a name: SpriteRef::SetResource (name, keep,
    // 1), SpriteAltRef::SetResource (name, keep, 0), the type-1000 set's
    // no-companion mark (1 when no type-1100 set was found, else 0; only when
    // a type-1000 set was found), the double-size flag; then the drawing
    // state is reset.
    void BindToName(const ResourceName& name, std::uint32_t keep, std::int32_t doubleSize);
    // The holders, for owners that bind them one by one; such an owner calls
    // ResetDrawingState afterwards (a rebinding is also noticed without it).
    SpriteRef& GetSpriteRef() { return spriteRef_; }
    SpriteAltRef& GetSpriteAltRef() { return spriteAltRef_; }
    const SpriteRef& GetSpriteRef() const { return spriteRef_; }
    const SpriteAltRef& GetSpriteAltRef() const { return spriteAltRef_; }
    // Takes the sequences and frames anew from the bound image set.
    void ResetDrawingState();

    // A sprite drawn again and again (a control's) keeps its image set read
    // between draws: while kept, the sprite holds one demand of the set it
    // draws from, taken at a draw and moved to the new set when a holder was
    // rebound. LetDecodedGo gives the demand back (the next draw takes it
    // again); so do KeepDecoded (false) and the sprite's end.
    void KeepDecoded(bool keep);
    void LetDecodedGo();
    bool HoldsDecoded() const { return keptDemand_ != nullptr; }
    // Takes the kept demand of the drawn set when kept and not held yet
    // (ScopedFrameView calls it).
    void RefreshKeptDemand();
    // The set the sprite draws from: the type-1000 set, else the type-1100 one, else null.
    ImageSetResource* GetDrawnImageSet() const;

    void SetDoubleSize(std::int32_t doubleSize) { doubleSize_ = doubleSize; }
    std::int32_t GetDoubleSize() const { return doubleSize_; }

    // Moves to the next frame of the current sequence, wrapping to its first.
    virtual void Advance();
    // Selects a sequence; the frame number stays.
    virtual void SetSequence(std::int32_t sequence);
    virtual void SetFrame(std::int32_t frame);
    // The end test of one step, which the caller then takes itself: 0 while
    // the frame shown has a next one in the sequence (the caller moves on
    // with Advance; the frame does not move here); 1 on the last frame or
    // with no frames, and then, with `wrap` nonzero, the frame goes back to
    // 0 (the sequence wrapped), otherwise it stays (the sequence ended).
    virtual std::int32_t StepFrame(std::int32_t wrap);

    std::int32_t GetSequence() const { return sequence_; }
    // The frame shown (the set frame clamped to the sequence); 0 without frames.
    std::int32_t GetFrame() const;
    // Nonzero when the frame shown is the last of the sequence or the
    // sequence has no frames; the frame does not move. The flag selects nothing.
    std::int32_t IsAtLastFrame(std::int32_t flag = 0) const;
    std::uint8_t GetFrameCount(std::int32_t sequence, std::int32_t flag = 0) const;
    std::uint8_t GetSequenceCount(std::int32_t flag = 0) const;

    // The current frame's hot spot and size as drawn ((0, 0) without a frame).
    void GetFrameHotSpot(platform::Point& out, std::int32_t flag = 0) const;
    void GetFrameDimensions(SpriteSize& out, std::int32_t flag = 0) const;
    // The same width and height as GetFrameDimensions. The flag tells
    // whether the caller holds a demand of the set; the answer is the same
    // either way.
    void GetFrameSize(SpriteSize& out, std::int32_t flag = 0) const;
    // The record of frame `frame` of sequence `sequence` as drawn (no
    // clamping: a position the set does not have zeroes the record and
    // answers 0; 1 otherwise). Sizes past 65535 and hot spots past the 16-bit
    // range are clamped. The flag is as GetFrameSize's.
    std::int32_t GetFrameInfo(std::int32_t sequence, std::int32_t frame, FrameInfo& out,
                              std::int32_t flag = 0) const;

    void SetDrawFlags(std::uint32_t flags) { drawFlags_ = flags; }
    std::uint32_t GetDrawFlags() const { return drawFlags_; }
    void SetTint(Colour colour) { tint_ = colour; }
    Colour GetTint() const { return tint_; }
    // Draws with a copy of this palette in place of the set's; null goes
    // back to the set's.
    void SetPalette(const Palette* palette);
    // Recolours with the set's ranges (not owned; it must outlive the
    // binding); null unbinds.
    void BindColourRanges(const ColourRangeSet* ranges) { colourRanges_ = ranges; }
    const ColourRangeSet* GetColourRanges() const { return colourRanges_; }

    // The current frame for the drawing code, while the drawn set is
    // demanded (ScopedFrameView demands it); false and an empty view when it
    // is not, when there is no frame, or when its pixels cannot be had.
    virtual bool GetFrameView(SpriteFrameView& out);

    // Draws the current frame on a surface at a point (sprite_draw.h has the
    // placement rule), clipped to `clip` (frame positions; null: the
    // frame). The draw flags are the caller's `flags` with this sprite's own
    // (SetDrawFlags) added; index 0 is always transparent. Demands the
    // drawn set for the draw. Nonzero on success; 0, drawing nothing, when
    // there is no frame to show or the surface cannot be drawn on. Sprites
    // that compose their picture from several frames (the tooltip) override it.
    virtual int Draw(VideoSurface& surface, std::int32_t x, std::int32_t y, const platform::Rect* clip,
                     std::uint32_t flags);

private:
    // The index the sprite answers from (refreshed when a holder was
    // rebound), or null.
    const ImageSetIndex* Index() const;
    std::int32_t ClampedFrame(const ImageSetIndex& index) const;  // -1 without frames
    const ImageSetFrame* CurrentFrame() const;
    std::int32_t Scale() const { return doubleSize_ != 0 ? 2 : 1; }

    SpriteRef spriteRef_;
    SpriteAltRef spriteAltRef_;
    std::int32_t doubleSize_ = 0;
    std::int32_t sequence_ = 0;
    std::int32_t frame_ = 0;
    Colour tint_ = NoTint;
    std::uint32_t drawFlags_ = 0;
    std::unique_ptr<Palette> palette_;
    const ColourRangeSet* colourRanges_ = nullptr;
    Palette effective_;
    // What effective_ was made from.
    struct EffectiveKey {
        const void* set = nullptr;
        std::uint32_t refSerial = 0;
        std::uint32_t altSerial = 0;
        std::uint32_t paletteSerial = 0;
        const ColourRangeSet* ranges = nullptr;
        std::uint64_t rangesSerial = 0;
        friend bool operator==(const EffectiveKey&, const EffectiveKey&) = default;
    };
    EffectiveKey effectiveKey_;
    bool effectiveCurrent_ = false;
    std::uint32_t paletteSerial_ = 0;

    bool keepDecoded_ = false;
    ImageSetResource* keptDemand_ = nullptr;  // the set the kept demand was made of

    mutable std::shared_ptr<const ImageSetIndex> index_;
    mutable bool indexCurrent_ = false;
    mutable std::uint32_t refSerial_ = 0;  // the holders' bind serials the index was taken under
    mutable std::uint32_t altSerial_ = 0;
};

// Demands the sprite's drawn image set for its lifetime and takes the
// current frame's view: the way the drawing code reads a sprite.
class ScopedFrameView {
public:
    explicit ScopedFrameView(Sprite& sprite);
    ~ScopedFrameView();
    ScopedFrameView(const ScopedFrameView&) = delete;
    ScopedFrameView& operator=(const ScopedFrameView&) = delete;

    const SpriteFrameView& Get() const { return view_; }
    bool IsEmpty() const { return view_.IsEmpty(); }

private:
    ImageSetResource* set_ = nullptr;
    SpriteFrameView view_;
};

}  // namespace wf
