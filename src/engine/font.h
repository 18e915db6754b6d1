#pragma once
// A font bound by name to a font resource (type 1030): the metrics and
// widths that layout code measures with, its colours, and the glyph images
// that drawing code places.
//
// Binding (SetResource) gets the resource through the active resource
// manager, holds it and reads its face once; the face stays until the font
// is bound to another name or destroyed. A resource that is missing or
// cannot be read leaves the font without a face: it then measures every
// text as 0 pixels wide, answers line height and baseline 0 and lays out
// nothing (one debug-log line says why). Demand and Release count the
// users that are about to draw (the controls demand while active); the face
// does not depend on them.
//
// Colours. A font that was never given colours draws with the colours of
// its file (a plain font). SetColors recolours it: ink index 1 takes the
// text colour, the font's last index the second colour, and the indices
// between blend evenly from the one to the other.
//
// Sizes: in double size every metric and glyph is doubled. The flag that
// GetTextWidth, GetLineHeight and GetBaseline take is accepted for the
// callers and changes nothing: they always answer the size as drawn, so a
// layout measured with one flag draws the same with the other.
//
// Two-byte characters (while the double-byte text flag is set) are measured
// and laid out whole, as one glyph of code (lead << 8) | second byte.
//
// Threads: bind, Refresh and SetFace only while no other thread measures or
// lays out with the same font (its users take their own lock around both).
// The colours may be changed and read from any thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/font_face.h"
#include "engine/indexed_image.h"
#include "engine/resource_binding.h"
#include "engine/resource_name.h"

namespace wf {

class ResourceFile;

// One glyph of a laid-out text: its image and the surface position of the
// image's top-left pixel. Pixels of index 0 are transparent; the others are
// indices into the font's GetPalette().
struct GlyphPlacement {
    IndexedImageView image;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Binds the font to the font resource of that name (the lookup flag is
    // handed to ResourceManager::Get). The same name in the same size keeps
    // the binding. The empty name, or one that names no font, leaves the font
    // unbound, with the empty name and no face.
    void SetResource(const ResourceName& name, int doubleSize, int lookupFlag);
    // Uses a face read elsewhere (tests, tools) in place of a resource; null
    // leaves the font without a face. Unbinds any resource.
    void SetFace(std::shared_ptr<const FontFace> face);

    // Counts one user that will draw; true when there is a face to draw with.
    bool Demand();
    // Drops one; a release without a demand is reported and changes nothing.
    void Release();
    std::int32_t GetDemandCount() const { return demandCount_; }

    // Recolours the font (see above). The flag changes nothing: the colours
    // hold from the next measurement or layout on.
    void SetColors(Colour textColour, Colour secondColour, int flag);
    // The colours given last (white and black before the first SetColors).
    Colour GetTextColor() const { return textColour_.load(std::memory_order_relaxed); }
    Colour GetSecondColor() const { return secondColour_.load(std::memory_order_relaxed); }
    bool HasColors() const { return recoloured_.load(std::memory_order_relaxed); }
    // The tint the glyphs take when a text draw's flags ask for one
    // (DrawFlagTint): a disabled control greys its text with it. White (no
    // change) until set.
    void SetTint(Colour tint) { tint_.store(tint & 0x00FFFFFFu, std::memory_order_relaxed); }
    Colour GetTint() const { return tint_.load(std::memory_order_relaxed); }

    // The width of a text in pixels: the sum of its characters' advances.
    std::int32_t GetTextWidth(std::string_view text, int flag) const;
    std::int16_t GetLineHeight(int flag) const;
    std::int16_t GetBaseline(int flag) const;

    // Reads the bound resource's face again (a font whose file was replaced,
    // or could not be read when it was bound). True when the font has a face.
    bool Refresh(int flag);

    // The palette to draw the glyphs with: the file's colours for a plain
    // font, the blend of the given colours otherwise. Entry 0 is unused
    // (index 0 is transparent).
    Palette GetPalette() const;

    // Lays out one line of text with its pen starting at x and its baseline at
    // baselineY: appends one placement per character that has a visible glyph
    // (in text order) to `out` and answers the advance of the whole text
    // (GetTextWidth). The images stay valid while the font keeps its face.
    std::int32_t LayoutText(std::string_view text, std::int32_t x, std::int32_t baselineY,
                            std::vector<GlyphPlacement>& out) const;

    bool HasFace() const { return face_ != nullptr; }
    const FontFace* GetFace() const { return face_.get(); }
    const ResourceName& GetName() const { return name_; }
    // The bound resource object (held), or null.
    ResourceFile* GetResource() const { return binding_.Get(); }
    bool IsDoubleSize() const { return doubleSize_; }

private:
    // Unholds the bound resource and forgets its face; the binding stays.
    void LetGo();
    void Unbind();
    void LoadFace();

    ResourceBinding binding_;
    ResourceName name_;
    bool doubleSize_ = false;
    std::shared_ptr<const FontFace> face_;
    std::int32_t demandCount_ = 0;
    std::atomic<Colour> textColour_{0xFFFFFFu};
    std::atomic<Colour> secondColour_{0u};
    std::atomic<bool> recoloured_{false};
    std::atomic<Colour> tint_{0xFFFFFFu};
};

}  // namespace wf
