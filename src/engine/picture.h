#pragma once

// Pictures (type 1004): single images of the interface (panel backgrounds,
// control pictures, screens). A picture file is a BMP like a bitmap's
// (bmp_reader.h); PictureResource is its resource class, Picture the member
// that binds one through a PictureRef holder (image_ref.h) and answers its
// size and pixels, and draws it (picture_draw.cpp) through the surfaces'
// image drawing.
//
// A picture member has a double-size flag: with it set the picture is drawn
// at twice its size, and GetSize answers the size as drawn.

#include <cstdint>
#include <vector>

#include "engine/bitmap_resource.h"
#include "engine/image_ref.h"
#include "engine/resource_name.h"
#include "platform/rect.h"

namespace wf {

class VideoSurface;

class PictureResource : public BitmapResource {
public:
    PictureResource();
    explicit PictureResource(std::vector<std::uint8_t> image);
    ~PictureResource() override;
};

// What the drawing code takes to draw a picture.
struct PictureView {
    BitmapView bitmap;       // the pixels, palette-indexed (4 and 8 bits) or in colour (24 bits)
    std::int32_t scale = 1;  // 2 for a double-size picture: every pixel is drawn as 2 x 2

    bool IsEmpty() const { return bitmap.IsEmpty(); }
};

class Picture {
public:
    Picture() = default;
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Binding a picture member to a name: PictureRef::SetResource (name, 0,
    // 1), then the double-size flag.
    void BindToName(const ResourceName& name, std::int32_t doubleSize);

    // A picture drawn again and again (a panel's background) keeps its
    // pixels decoded between draws: while kept, the member holds one demand
    // of the resource it draws, taken at a draw and moved to the new
    // resource when the holder was rebound. LetDecodedGo gives the demand
    // back (the next draw takes it again); so do KeepDecoded (false) and the
    // member's end.
    void KeepDecoded(bool keep);
    void LetDecodedGo() const;
    bool HoldsDecoded() const { return keptDemand_ != nullptr; }
    PictureRef& GetHolder() { return holder_; }
    const PictureRef& GetHolder() const { return holder_; }
    PictureResource* GetResource() const { return holder_.GetResource(); }

    void SetDoubleSize(std::int32_t doubleSize) { doubleSize_ = doubleSize; }
    std::int32_t GetDoubleSize() const { return doubleSize_; }

    // The width and height as drawn (twice the stored size for a double-size
    // picture); 0 x 0 without a picture. The measurement makes a demand of
    // its own, cheap while the caller holds one (as around a draw). The flag
    // selects nothing (callers pass 0).
    void GetSize(std::int32_t& width, std::int32_t& height, std::int32_t flag = 0) const;

    // The pixels, while the picture resource is demanded (the view is valid
    // until the demand is released); an empty view otherwise.
    PictureView GetView() const;

    // Draws the picture with its top-left corner at (x, y) of the surface
    // (null: the active surface, active_video_surface.h), only where it lies
    // inside `part` (picture positions as drawn, null: all of it) and inside
    // `clip` (frame positions, null: the frame). The flags are the image
    // drawing flags (0: opaque; DrawFlagColourKey leaves index 0 out of a
    // palette picture). Demands the picture for the draw. Nonzero on success
    // (also when nothing lies inside); 0, drawing nothing, without a picture,
    // without a surface, or on a lost surface.
    int Draw(VideoSurface* surface, std::int32_t x, std::int32_t y, const platform::Rect* part,
             const platform::Rect* clip, std::uint32_t flags) const;

private:
    // Takes the kept demand of the bound resource when kept and not held yet.
    void RefreshKeptDemand() const;

    PictureRef holder_;
    std::int32_t doubleSize_ = 0;
    bool keepDecoded_ = false;
    mutable PictureResource* keptDemand_ = nullptr;  // the resource the kept demand was made of
};

}  // namespace wf
