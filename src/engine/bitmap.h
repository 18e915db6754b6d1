#pragma once

// Bitmaps of the game's data: a holder that binds a bitmap resource (type 1)
// by name, and the bitmap member that reads its pixels (the search, height
// and light maps of an area, the colour-gradient table, palette bitmaps,
// portraits).
//
// BitmapRef::SetResource (name, keep, lookup flag): a name equal to the held
// one (byte for byte) changes nothing. Otherwise the bound resource is given
// back (its demand released and its hold dropped when the binding kept it);
// the empty name leaves the holder empty; another name is looked up in the
// active resource manager as type 1 (the lookup flag passed on): when found,
// the holder binds it under the name and, with keep nonzero, holds it and
// demands it for as long as it stays bound; when not found the holder is
// empty with the empty name.
//
// Bitmap's pixel queries answer from the decoded bitmap while the bound
// resource is demanded (by a kept binding, by Bitmap::Demand, or by another
// user of the resource); otherwise they answer their neutral values (size
// 0 x 0, 0 bits, pixel 0, no colour).
//
// Not thread-safe as an object (one owner binds it); its pixel queries may be
// made from several threads while the binding and a demand stay in place.

#include <cstdint>

#include "engine/bitmap_resource.h"
#include "engine/indexed_image.h"
#include "engine/resource_binding.h"
#include "engine/resource_name.h"
#include "platform/rect.h"

namespace wf {

class VideoSurface;

class BitmapRef {
public:
    BitmapRef() = default;
    ~BitmapRef();
    BitmapRef(const BitmapRef&) = delete;
    BitmapRef& operator=(const BitmapRef&) = delete;

    void SetResource(const ResourceName& name, std::uint32_t keep, std::int32_t lookupFlag);
    // Gives the bound resource back; the holder is empty afterwards.
    void Clear();

    BitmapResource* GetResource() const { return static_cast<BitmapResource*>(binding_.Get()); }
    const ResourceName& GetName() const { return name_; }
    // Nonzero while the binding is kept (held and demanded).
    std::uint32_t GetKeptFlag() const { return kept_; }

private:
    // Releases and unholds a kept binding.
    void DropKeep();

    std::uint32_t kept_ = 0;
    ResourceBinding binding_;  // only objects of BitmapResource are bound
    ResourceName name_;
};

class Bitmap {
public:
    Bitmap() = default;
    // Binds at once: SetResource (name, keep, lookup flag).
    Bitmap(const ResourceName& name, std::uint32_t keep, std::int32_t lookupFlag);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Rebinds the holder. Demands made through Demand are released first (an
    // owner that rebinds while it still reads is reported).
    void SetResource(const ResourceName& name, std::uint32_t keep, std::int32_t lookupFlag);
    BitmapRef& GetHolder() { return holder_; }
    const BitmapRef& GetHolder() const { return holder_; }
    BitmapResource* GetResource() const { return holder_.GetResource(); }

    // Demands the bound resource; true when a picture is present. Each
    // Demand is paired with one Release (a Demand on an empty holder counts
    // nothing and its Release does nothing).
    bool Demand();
    void Release();

    bool HasPicture() const { return Decoded() != nullptr; }
    void GetSize(std::int32_t& width, std::int32_t& height) const;
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;
    // 4, 8 or 24 as stored; 0 without a picture.
    std::int32_t GetBitsPerPixel() const;
    // The value stored for the pixel: its palette index (4 and 8 bits) or its
    // colour (24 bits, 0x00BBGGRR); 0 for a point outside the bitmap.
    std::uint32_t GetPixel(std::int32_t x, std::int32_t y) const;
    // The same value, under the name the area's light code reads it by.
    std::uint32_t GetPixelValue(std::int32_t x, std::int32_t y) const { return GetPixel(x, y); }
    // The colour of the pixel (through the palette for 4 and 8 bits); false,
    // and `out` unchanged, for a point outside the bitmap or without a picture.
    bool GetPixelColour(std::int32_t x, std::int32_t y, Colour& out) const;
    // The colour table of a 4- or 8-bit bitmap, or null.
    const Palette* GetPalette() const;
    BitmapView GetView() const;
    // Draws the bitmap opaque with its top-left corner at (x, y) of the
    // surface, only its part `rect` (bitmap positions; null: all of it).
    // Demands the resource for the draw. Nonzero on success; 0, drawing
    // nothing, without a surface or a picture, or on a lost surface
    // (picture_draw.cpp).
    int DrawToSurface(VideoSurface* surface, std::int32_t x, std::int32_t y,
                      const platform::Rect* rect) const;

private:
    const DecodedBitmap* Decoded() const;

    BitmapRef holder_;
    std::int32_t demands_ = 0;  // made through Demand and not yet released
};

}  // namespace wf
