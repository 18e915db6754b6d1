#pragma once
// The sample's pictures, painted by code: tiles of the area maps, creatures
// in every direction and action, portraits, item and spell icons, the
// frames of spell and projectile visuals, and interface panels whose
// buttons carry their labels (drawn with the glyphs of the sample's font).
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "glyph_rasterizer.h"

namespace wf::maker {

// The frames and sequences of one image set.
struct SpriteFrame {
    Canvas picture;
    int hotX = 0;
    int hotY = 0;
};
struct SpriteSet {
    Palette palette;
    std::vector<SpriteFrame> frames;
    // Each sequence lists frame indices.
    std::vector<std::vector<std::uint16_t>> sequences;
};

// The creature sequences the sample paints, each in all 16 directions:
// sequence s in direction d is sequence s x 16 + d of the set. The first
// six are the engine's codes; the others follow them.
enum class CreatureSequence : std::uint8_t {
    Stand = 0,
    Walk = 1,
    Cast = 2,
    CastRelease = 3,
    Lying = 4,
    Halt = 5,
    Attack = 6,
    Hurt = 7,
    Dying = 8,
};
inline constexpr int CreatureSequenceCount = 9;
inline constexpr int CreatureDirectionCount = 16;

// What a creature looks like.
struct CreatureLook {
    Colour body = MakeColour(80, 80, 160);
    Colour trim = MakeColour(200, 180, 60);
    Colour skin = MakeColour(230, 190, 150);
    // Relative size in percent (100: a person).
    int sizePercent = 100;
    bool carriesStaff = false;
};

// A 64 x 64 tile of one of the tile pictures of the area layouts; `variant`
// shifts its pattern so that neighbours differ.
Canvas PaintTile(const std::string& picture, std::uint32_t variant);
// The picture's main colour (the light and height maps and the area's small
// map use it).
Colour TileColour(const std::string& picture);

// A door painted over a 64 x 64 tile of its doorway. Closed, planks with a
// frame and a ring fill the cell; open, the doorway shows dark with the leaf
// swung against its left side (`leftmost`: the doorway's leftmost cell).
void PaintDoorOnTile(Canvas& tile, bool open, bool leftmost);
// A chest painted over the middle of a 64 x 64 tile.
void PaintChestOnTile(Canvas& tile);

SpriteSet PaintCreature(const CreatureLook& look);
// A portrait, `width` x `height`, of a face over a coloured ground.
Canvas PaintPortrait(const CreatureLook& look, int width, int height, std::uint32_t seed);
// A 32 x 32 icon: "potion", "sword", "key", "staff", "shield", "armour",
// "bow", "arrow", "ring", "scroll", "coin", an empty "slot" or a spell's
// "fire", "frost", "heal", "bolt".
Canvas PaintIcon(const std::string& shape, Colour colour);
// The frames of a spell visual or a projectile: a glowing ball in `colour`
// that grows and fades over `frameCount` frames.
SpriteSet PaintGlow(Colour colour, int size, int frameCount);

// The digits an item icon's counts are drawn with: ten frames of sequence
// 0, frame d the digit d, 3 x 5 pixels with a dark edge, placed from their
// top left corner.
SpriteSet PaintDigits(Colour colour);

// The action bar's pictures. Every frame is placed from its top left corner,
// since the bar draws them at a button's corner and clips them to the
// button.
//
// The faces of the fixed-face buttons: `frameCount` frames of sequence 0,
// each `width` x `height`; frame 2k is a face up and 2k + 1 the same face
// pressed. A label names the faces of its frame and the next; a lit label
// is the face of a mode that is switched on. Frames without a label are
// plain faces.
struct BarFaceLabel {
    int frame = 0;
    std::string text;
    bool lit = false;
};
SpriteSet PaintBarFaces(int width, int height, int frameCount, Colour colour,
                        const std::vector<BarFaceLabel>& labels, const GlyphSet& glyphs);
// The highlight the bar draws behind a highlighted icon button: a glowing
// frame with a clear middle, so that the icon shows through; even frames
// up, odd frames pressed.
SpriteSet PaintBarHighlights(int width, int height, int frameCount, Colour colour);
// The mark drawn under the icon of the slot in use: corner brackets around
// a `size` x `size` icon box, one frame.
SpriteSet PaintBarMarker(int size, Colour colour);

// A pointer of the cursor set: an arrow whose colour and mark differ by
// `kind`, its hot spot at its tip.
SpriteFrame PaintPointer(int kind);
// Colour ramps, one a row of 256 pixels: row r runs from dark to light in
// a hue of its own.
Canvas PaintGradients(int rows);

// A panel background with labelled buttons: the panel's colour, a frame,
// and for each button its face and its label centred on it.
struct PanelButton {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string label;
};
Canvas PaintPanel(int width, int height, const std::vector<PanelButton>& buttons, const GlyphSet& glyphs,
                  const std::string& title);
// Palette indices of a panel's picture: its darkest shade and the colour of
// its frame.
inline constexpr std::uint8_t PanelShadeIndex = 6;
inline constexpr std::uint8_t PanelEdgeIndex = 5;
// A button's face alone (its normal and pressed pictures).
Canvas PaintButtonFace(int width, int height, const std::string& label, const GlyphSet& glyphs, bool pressed);

// Writes `text` with its pen at (x, baseline y) in palette index `ink`;
// answers the width drawn.
int DrawText(Canvas& canvas, const GlyphSet& glyphs, const std::string& text, int x, int baselineY,
             std::uint8_t ink);
int MeasureText(const GlyphSet& glyphs, const std::string& text);

}  // namespace wf::maker
