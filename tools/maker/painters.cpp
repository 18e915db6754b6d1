/*
 * Draws the sample's pictures from code: creatures, tiles, icons, bar faces, pointers and panels,
 * as canvases of palette indices. A painter fills palette entries and then draws with their
 * numbers, back to front, so later shapes cover earlier ones. Index 0 stands for an unpainted
 * pixel in the outline passes, which read one canvas and write to a copy. The sprite painters
 * collect frames in a SpriteSet, whose sequences hold positions in its frame list. Button, bar and
 * panel text goes through MeasureText for centring and then DrawText, which must agree on widths.
 */
#include "painters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace wf::maker {
namespace {

constexpr double Pi = 3.14159265358979323846;

// The arithmetic is done in int, so it cannot wrap at 255, and the clamp catches percentages above
// 100: 240 at 120 percent is 288 and becomes 255. Fractions are cut off.
Colour Scale(Colour colour, int percent) {
    auto part = [percent](std::uint8_t value) {
        return static_cast<std::uint8_t>(std::clamp(value * percent / 100, 0, 255));
    };
    return MakeColour(part(RedOf(colour)), part(GreenOf(colour)), part(BlueOf(colour)));
}

// Palette indices 1..4 carry a colour in four shades, darkest first.
void SetShades(Palette& palette, std::uint8_t first, Colour colour) {
    // Takes four entries in a row from first, with the unchanged colour in the third. With first
    // at 8, entries 8 to 11 are written and 10 is the colour itself.
    palette.entries[first] = Scale(colour, 60);
    palette.entries[first + 1] = Scale(colour, 80);
    palette.entries[first + 2] = colour;
    palette.entries[first + 3] = Scale(colour, 120);
}

// Creature palette.
enum CreatureIndex : std::uint8_t {
    // These numbers are both the pixel values PaintCreatureFrame draws with and the palette places
    // PaintCreature fills. 0 is left out because it means nothing was painted.
    Outline = 1,
    Skin = 2,
    BodyDark = 3,
    Body = 4,
    Trim = 5,
    Steel = 6,
    Wood = 7,
    Glow = 8,
    GlowBright = 9,
    Blood = 10,
    Shadow = 11,
};

// The unit vector of a facing: 0 south, counting clockwise as seen from
// above in 16 steps (4 west, 8 north, 12 east).
void FacingVector(int direction, double& dx, double& dy) {
    // y grows downwards, so direction 0 gives (0, 1), which is south. Direction 4 of 16 is a
    // quarter turn and gives (-1, 0), which is west.
    const double angle = direction * 2.0 * Pi / CreatureDirectionCount;
    dx = -std::sin(angle);
    dy = std::cos(angle);
}

// Paints one step of one sequence. The canvas gets indices only; PaintCreature puts the colours in
// the set's palette. Lengths are given for a creature of 100 percent and most are scaled by
// sizePercent.
Canvas PaintCreatureFrame(const CreatureLook& look, CreatureSequence sequence, int direction, int step) {
    const int scale = look.sizePercent;
    // Multiplying before dividing keeps the integer result close: 150 percent gives a canvas of 96
    // by 120.
    const int width = 64 * scale / 100;
    const int height = 80 * scale / 100;
    Canvas frame(width, height);
    const int centreX = width / 2;
    // The ground line, 74 at 100 percent. PaintCreature works out the hot spot's height with the
    // same numbers, so change both together or the creature will not stand on its spot.
    const int footY = height - 6 * scale / 100;
    double dx = 0;
    double dy = 0;
    FacingVector(direction, dx, dy);

    frame.FillEllipse(centreX, footY, 14 * scale / 100, 5 * scale / 100, Shadow);
    // Dying has four steps, 0 to 3. The first three sink the upright figure and the last one is
    // this flat picture, so it runs on into Lying without a jump.
    if (sequence == CreatureSequence::Lying || (sequence == CreatureSequence::Dying && step >= 3)) {
        // Flat on the ground, the head towards the facing.
        const int bodyLength = 20 * scale / 100;
        frame.FillEllipse(centreX, footY - 4, bodyLength, 6 * scale / 100, BodyDark);
        frame.FillEllipse(centreX + static_cast<int>(dx * bodyLength), footY - 4 + static_cast<int>(dy * 4),
                          6 * scale / 100, 5 * scale / 100, Skin);
        frame.FillEllipse(centreX - static_cast<int>(dx * 6), footY - 2, 5, 3, Blood);
        return frame;
    }
    // At 100 percent the body sinks 0, 8 and 16 pixels over steps 0 to 2. The legs start lower by
    // half of that and are shorter by the same amount, so their lower ends stay on the ground
    // line.
    const int sink = sequence == CreatureSequence::Dying ? step * 8 * scale / 100 : 0;
    const int bodyTop = footY - 50 * scale / 100 + sink;
    // Legs: a walk swings them by step.
    const int swing = sequence == CreatureSequence::Walk ? ((step % 4) - 1) * 3 * scale / 100 : 0;
    frame.FillRect(centreX - 7 * scale / 100 + swing, footY - 18 * scale / 100 + sink / 2, 5 * scale / 100,
                   18 * scale / 100 - sink / 2, BodyDark);
    frame.FillRect(centreX + 2 * scale / 100 - swing, footY - 18 * scale / 100 + sink / 2, 5 * scale / 100,
                   18 * scale / 100 - sink / 2, BodyDark);
    // Body and trim.
    const std::uint8_t bodyIndex = sequence == CreatureSequence::Hurt && step % 2 == 0 ? Blood : Body;
    frame.FillEllipse(centreX, bodyTop + 20 * scale / 100, 11 * scale / 100, 17 * scale / 100, bodyIndex);
    frame.FillRect(centreX - 10 * scale / 100, bodyTop + 22 * scale / 100, 20 * scale / 100, 3, Trim);
    // Head, a little toward the facing.
    const int headX = centreX + static_cast<int>(dx * 3);
    const int headY = bodyTop - 2 * scale / 100 + static_cast<int>(dy * 2);
    frame.FillEllipse(headX, headY, 7 * scale / 100, 8 * scale / 100, Skin);
    frame.FillEllipse(headX + static_cast<int>(dx * 4), headY + static_cast<int>(dy * 3) + 1, 1, 1, Outline);

    // The arm and what it holds points along the facing; attacks thrust it,
    // casts raise it and light the hand.
    int reach = 16;
    if (sequence == CreatureSequence::Attack) {
        // The steps of an attack reach 16, 21, 26 and 31 pixels before scaling.
        reach = 16 + (step % 4) * 5;
    }
    // The shoulder sits to the side of the facing, which is why x uses dy: facing south it is 8
    // pixels right of the centre, facing north 8 to the left, and facing east or west on the
    // centre.
    const int shoulderX = centreX + static_cast<int>(dy * 8);
    const int shoulderY = bodyTop + 12 * scale / 100;
    int handX = shoulderX + static_cast<int>(dx * reach * scale / 100);
    // Dividing by 200 instead of 100 halves the vertical reach, as the ground is seen at a slant.
    int handY = shoulderY + static_cast<int>(dy * reach * scale / 200) + 6;
    if (sequence == CreatureSequence::Cast || sequence == CreatureSequence::CastRelease) {
        // Casting replaces the hand's place worked out above: it goes straight over the shoulder,
        // above the body, and bobs by 3 pixels on every second step. The glow below is drawn
        // around this place, so it must be settled first.
        handY = bodyTop - 6 - (step % 2) * 3;
        handX = shoulderX;
    }
    frame.Line(shoulderX, shoulderY, handX, handY, Skin);
    if (look.carriesStaff) {
        frame.Line(handX, handY - 14, handX, handY + 12, Wood);
    } else {
        frame.Line(handX, handY, handX + static_cast<int>(dx * 12), handY + static_cast<int>(dy * 8) - 10,
                   Steel);
    }
    if (sequence == CreatureSequence::Cast || sequence == CreatureSequence::CastRelease) {
        // Cast grows through radii 3, 4, 5 and 6 over its four steps; CastRelease takes over at 6
        // and goes on to 8.
        const int radius = sequence == CreatureSequence::CastRelease ? 6 + step * 2 : 3 + step;
        frame.FillEllipse(handX, handY - 4, radius, radius, Glow);
        frame.FillEllipse(handX, handY - 4, radius / 2, radius / 2, GlowBright);
    }
    // An outline around everything drawn.
    Canvas outlined = frame;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            if (frame.At(x, y) != 0) {
                continue;
            }
            // The shadow does not count as a neighbour, so it gets no outline of its own. The test
            // reads one pixel beyond the canvas on each side, so At has to accept such
            // coordinates.
            const bool edge = (frame.At(x - 1, y) != 0 && frame.At(x - 1, y) != Shadow) ||
                              (frame.At(x + 1, y) != 0 && frame.At(x + 1, y) != Shadow) ||
                              (frame.At(x, y - 1) != 0 && frame.At(x, y - 1) != Shadow) ||
                              (frame.At(x, y + 1) != 0 && frame.At(x, y + 1) != Shadow);
            if (edge) {
                outlined.Set(x, y, Outline);
            }
        }
    }
    return outlined;
}

// PaintCreatureFrame is written for these counts: its last Dying step and its glow radii depend on
// them. Sequences not named here have a single picture.
int FramesOf(CreatureSequence sequence) {
    switch (sequence) {
        case CreatureSequence::Walk:
        case CreatureSequence::Attack:
        case CreatureSequence::Cast:
        case CreatureSequence::Dying:
            return 4;
        case CreatureSequence::CastRelease:
        case CreatureSequence::Hurt:
            return 2;
        default:
            return 1;
    }
}

}  // namespace

Colour TileColour(const std::string& picture) {
    static const std::map<std::string, Colour> colours = {
        {"grass", MakeColour(70, 130, 50)},   {"path", MakeColour(170, 150, 110)},
        {"floor", MakeColour(150, 110, 70)},  {"wall", MakeColour(110, 105, 100)},
        {"water", MakeColour(50, 90, 170)},   {"wood", MakeColour(120, 80, 40)},
        {"stone", MakeColour(130, 130, 135)}, {"tree", MakeColour(30, 80, 30)},
        {"dirt", MakeColour(110, 85, 55)},    {"roof", MakeColour(140, 50, 40)},
    };
    const auto found = colours.find(picture);
    // An unknown name is no error: it comes out as full magenta.
    return found == colours.end() ? MakeColour(255, 0, 255) : found->second;
}

// Covers the tile with the base colour, scatters speckles over it and then draws the pattern for
// the name. Names with no branch below, such as grass, path and dirt, keep the speckles alone.
Canvas PaintTile(const std::string& picture, std::uint32_t variant) {
    Canvas tile(64, 64, 3);
    const Colour base = TileColour(picture);
    SetShades(tile.palette, 1, base);
    tile.palette.entries[5] = Scale(base, 40);
    tile.palette.entries[6] = MakeColour(240, 240, 255);
    // The seed comes from the variant and the length of the name, so equal arguments give an equal
    // seed. Names of one length, such as grass and water, share a seed for the same variant. The
    // unsigned product may wrap, which is well defined.
    PatternNoise noise(variant * 2654435761u + static_cast<std::uint32_t>(picture.size()) * 97u + 1);
    // Speckles of the four shades.
    for (int i = 0; i < 500; ++i) {
        tile.Set(noise.Below(64), noise.Below(64), static_cast<std::uint8_t>(1 + noise.Below(4)));
    }
    if (picture == "wall" || picture == "stone") {
        // Courses of blocks.
        for (int row = 0; row < 4; ++row) {
            const int top = row * 16;
            tile.FillRect(0, top, 64, 1, 5);
            // Odd courses are shifted by half a block: joints stand at 0 and 32 in even rows and
            // at 16 and 48 in odd ones.
            const int offset = row % 2 == 0 ? 0 : 16;
            for (int x = offset; x < 64; x += 32) {
                tile.FillRect(x, top, 1, 16, 5);
            }
        }
    } else if (picture == "wood" || picture == "floor") {
        for (int x = 0; x < 64; x += 16) {
            tile.FillRect(x, 0, 1, 64, 5);
        }
    } else if (picture == "water") {
        for (int i = 0; i < 6; ++i) {
            const int y = noise.Below(60);
            // The bound of 48 leaves room for the 12-pixel streak inside the 64-pixel tile.
            const int x = noise.Below(48);
            tile.FillRect(x, y, 12, 1, 4);
        }
    } else if (picture == "tree") {
        tile.FillEllipse(32, 30, 26, 24, 2);
        tile.FillEllipse(26, 24, 12, 10, 4);
        tile.FillRect(29, 50, 6, 14, 5);
    } else if (picture == "roof") {
        for (int y = 0; y < 64; y += 8) {
            tile.FillRect(0, y, 64, 2, 1);
        }
    }
    return tile;
}

namespace {

// The palette places of the door and chest colours, above the tile's own.
constexpr std::uint8_t WoodShades = 8;  // 8..11, darkest first
constexpr std::uint8_t Iron = 12;
constexpr std::uint8_t Opening = 13;
constexpr std::uint8_t Edge = 14;

// Fills entries 8 to 14. PaintTile stays within 1 to 6, so the pixels already on the tile keep
// their colours; a tile that used the higher entries would be recoloured.
void SetFittingColours(Palette& palette) {
    SetShades(palette, WoodShades, MakeColour(120, 78, 38));
    palette.entries[Iron] = MakeColour(70, 72, 80);
    palette.entries[Opening] = MakeColour(14, 10, 8);
    palette.entries[Edge] = MakeColour(34, 22, 12);
}

}  // namespace

// Paints over a finished tile and leaves a strip of 4 pixels on the left and right as it was. The
// width also serves as the height, so the tile must be square.
void PaintDoorOnTile(Canvas& tile, bool open, bool leftmost) {
    SetFittingColours(tile.palette);
    const int size = tile.Width();
    if (open) {
        tile.FillRect(4, 0, size - 8, size, Opening);
        // The opened leaf is drawn on the leftmost tile alone, so a door several tiles wide shows
        // one leaf and not one for each tile.
        if (leftmost) {
            tile.FillRect(4, 0, 8, size, WoodShades + 1);
            tile.FrameRect(4, 0, 8, size, Edge);
        }
        return;
    }
    tile.FillRect(4, 0, size - 8, size, WoodShades + 2);
    // On a 64-pixel tile the gaps between planks fall at 4, 14, 24, 34, 44 and 54. The iron and
    // the handle come afterwards so that they lie over them.
    for (int x = 4; x < size - 4; x += 10) {
        tile.FillRect(x, 0, 1, size, WoodShades);
    }
    tile.FillRect(4, 10, size - 8, 3, Iron);
    tile.FillRect(4, size - 14, size - 8, 3, Iron);
    tile.FrameRect(4, 0, size - 8, size, Edge);
    tile.FillEllipse(size - 16, size / 2, 3, 3, Iron);
}

// The chest is sized from the tile: at 64 by 64 it is 44 wide and 34 high, with its corner at (10,
// 18).
void PaintChestOnTile(Canvas& tile) {
    SetFittingColours(tile.palette);
    const int left = 10;
    const int top = 18;
    const int width = tile.Width() - 20;
    const int height = tile.Height() - 30;
    // The lid, then the body below it, with iron bands and a lock plate.
    tile.FillRect(left, top, width, height / 3, WoodShades + 3);
    // The body takes what the lid's division leaves, 34 - 11 = 23 rows, so rounding opens no gap
    // between them.
    tile.FillRect(left, top + height / 3, width, height - height / 3, WoodShades + 1);
    tile.FillRect(left, top + height / 3, width, 2, Edge);
    tile.FillRect(left + 8, top, 4, height, Iron);
    tile.FillRect(left + width - 12, top, 4, height, Iron);
    // The lock plate starts 3 rows above the seam and is 9 high, so it covers both the lid and the
    // body.
    tile.FillRect(left + width / 2 - 4, top + height / 3 - 3, 8, 9, Iron);
    tile.FrameRect(left, top, width, height, Edge);
}

// Builds the frames of all sequences and directions under one palette. Sequences are stored with
// the direction running fastest, so a reader finds one at sequence * CreatureDirectionCount +
// direction; changing the loop order would mix up the animations.
SpriteSet PaintCreature(const CreatureLook& look) {
    SpriteSet set;
    set.palette.entries[Outline] = MakeColour(20, 16, 12);
    set.palette.entries[Skin] = look.skin;
    set.palette.entries[BodyDark] = Scale(look.body, 65);
    set.palette.entries[Body] = look.body;
    set.palette.entries[Trim] = look.trim;
    set.palette.entries[Steel] = MakeColour(200, 205, 215);
    set.palette.entries[Wood] = MakeColour(110, 70, 30);
    set.palette.entries[Glow] = MakeColour(120, 180, 255);
    set.palette.entries[GlowBright] = MakeColour(235, 245, 255);
    set.palette.entries[Blood] = MakeColour(170, 20, 20);
    set.palette.entries[Shadow] = MakeColour(8, 8, 8);
    for (int sequence = 0; sequence < CreatureSequenceCount; ++sequence) {
        for (int direction = 0; direction < CreatureDirectionCount; ++direction) {
            std::vector<std::uint16_t> frames;
            const auto kind = static_cast<CreatureSequence>(sequence);
            for (int step = 0; step < FramesOf(kind); ++step) {
                SpriteFrame frame;
                frame.picture = PaintCreatureFrame(look, kind, direction, step);
                // The hot spot is the point between the feet, (32, 74) at 100 percent, so frames
                // of different poses stay on one spot of ground.
                frame.hotX = frame.picture.Width() / 2;
                frame.hotY = frame.picture.Height() - 6 * look.sizePercent / 100;
                // The size before the push is the place the new frame will get. Places are 16-bit,
                // so a set must stay within 65536 frames.
                frames.push_back(static_cast<std::uint16_t>(set.frames.size()));
                set.frames.push_back(std::move(frame));
            }
            set.sequences.push_back(std::move(frames));
        }
    }
    return set;
}

Canvas PaintPortrait(const CreatureLook& look, int width, int height, std::uint32_t seed) {
    Canvas portrait(width, height, 1);
    // The noise is used for the hair colour alone; the seed does not change the shape of the face.
    PatternNoise noise(seed + 7);
    portrait.palette.entries[1] = Scale(look.trim, 45);
    portrait.palette.entries[2] = look.skin;
    portrait.palette.entries[3] = look.body;
    portrait.palette.entries[4] = Scale(look.skin, 70);
    portrait.palette.entries[5] = MakeColour(20, 16, 12);
    portrait.palette.entries[6] =
        MakeColour(60 + noise.Below(150), 40 + noise.Below(60), 20 + noise.Below(40));
    portrait.palette.entries[7] = MakeColour(240, 240, 240);
    const int centreX = width / 2;
    // Shoulders, neck, face, hair, eyes, mouth.
    portrait.FillEllipse(centreX, height, width / 2, height / 3, 3);
    portrait.FillRect(centreX - width / 10, height * 55 / 100, width / 5, height / 6, 4);
    portrait.FillEllipse(centreX, height * 42 / 100, width * 28 / 100, height * 26 / 100, 2);
    // Hair is painted after the face because it has to cover the top of it; the eyes and mouth lie
    // lower and come last.
    portrait.FillEllipse(centreX, height * 24 / 100, width * 30 / 100, height * 12 / 100, 6);
    const int eyeY = height * 42 / 100;
    portrait.FillEllipse(centreX - width / 9, eyeY, 3, 2, 7);
    portrait.FillEllipse(centreX + width / 9, eyeY, 3, 2, 7);
    portrait.Set(centreX - width / 9, eyeY, 5);
    portrait.Set(centreX + width / 9, eyeY, 5);
    portrait.FillRect(centreX - width / 12, height * 55 / 100, width / 6, 2, 5);
    portrait.FrameRect(0, 0, width, height, 5);
    return portrait;
}

// Chooses a drawing by name on a 32 by 32 canvas. Entries 1 to 4 are shades of the given colour
// and 5 to 8 are fixed tones for parts such as steel and wood. A name that matches no branch gets
// the spell burst, not an error.
Canvas PaintIcon(const std::string& shape, Colour colour) {
    Canvas icon(32, 32);
    SetShades(icon.palette, 1, colour);
    icon.palette.entries[5] = MakeColour(20, 16, 12);
    icon.palette.entries[6] = MakeColour(200, 205, 215);
    icon.palette.entries[7] = MakeColour(110, 70, 30);
    icon.palette.entries[8] = MakeColour(250, 250, 230);
    if (shape == "potion") {
        icon.FillRect(13, 4, 6, 8, 6);
        icon.FillEllipse(16, 20, 9, 9, 3);
        icon.FillEllipse(13, 17, 3, 3, 8);
    } else if (shape == "sword") {
        icon.Line(8, 24, 26, 6, 6);
        // A second line one pixel to the right makes the blade two pixels thick.
        icon.Line(9, 24, 27, 6, 6);
        icon.Line(6, 20, 12, 26, 3);
        icon.Line(4, 28, 8, 24, 7);
    } else if (shape == "key") {
        icon.FillEllipse(9, 16, 6, 6, 3);
        // Painting with 0 cuts a hole back to the unpainted state, and the outline pass then draws
        // an edge inside it. The ring below is made the same way.
        icon.FillEllipse(9, 16, 2, 2, 0);
        icon.FillRect(14, 15, 14, 3, 3);
        icon.FillRect(24, 18, 2, 5, 3);
        icon.FillRect(20, 18, 2, 4, 3);
    } else if (shape == "staff") {
        icon.Line(6, 28, 24, 6, 7);
        icon.Line(7, 28, 25, 6, 7);
        icon.FillEllipse(25, 6, 4, 4, 4);
    } else if (shape == "shield") {
        icon.FillEllipse(16, 15, 11, 13, 3);
        icon.FillRect(15, 4, 2, 24, 6);
    } else if (shape == "armour") {
        icon.FillRect(8, 6, 16, 22, 3);
        icon.FillRect(4, 6, 6, 8, 2);
        icon.FillRect(22, 6, 6, 8, 2);
    } else if (shape == "bow") {
        for (int y = 4; y < 28; ++y) {
            // Half a sine wave over 24 rows: x starts at 10, bulges to 18 at y = 16 and returns,
            // so the bow's ends meet the straight string at x = 10.
            const int x = 10 + static_cast<int>(8.0 * std::sin((y - 4) * Pi / 24));
            icon.Set(x, y, 7);
            icon.Set(x + 1, y, 7);
        }
        icon.Line(10, 4, 10, 27, 8);
    } else if (shape == "ring") {
        icon.FillEllipse(16, 17, 9, 9, 3);
        icon.FillEllipse(16, 17, 6, 6, 0);
        icon.FillEllipse(16, 8, 3, 3, 8);
    } else if (shape == "scroll") {
        icon.FillRect(8, 6, 16, 20, 8);
        icon.FillRect(6, 4, 20, 4, 7);
        icon.FillRect(6, 24, 20, 4, 7);
        for (int y = 10; y < 22; y += 3) {
            icon.FillRect(10, y, 12, 1, 3);
        }
    } else if (shape == "slot") {
        // An empty slot: a faint dashed square, so that it reads as a slot.
        for (int step = 4; step < 28; step += 4) {
            icon.FillRect(step, 4, 2, 1, 2);
            icon.FillRect(step, 27, 2, 1, 2);
            icon.FillRect(4, step, 1, 2, 2);
            icon.FillRect(27, step, 1, 2, 2);
        }
    } else if (shape == "coin") {
        icon.FillEllipse(16, 16, 10, 10, 3);
        icon.FillEllipse(16, 16, 7, 7, 4);
    } else if (shape.rfind("formation", 0) == 0) {
        // A formation: six members as dots, the first (the leader) lighter,
        // in a pattern of its own for each number after the word.
        const int number = std::atoi(shape.c_str() + 9);
        for (int member = 0; member < 6; ++member) {
            // For number 1, members 0 to 5 get columns 1, 4, 2, 0, 3, 1 and rows 0, 2, 4, 1, 3, 5.
            // The remainders keep columns within 0 to 4 and rows within 0 to 5, so the furthest
            // dot centre is (26, 26) and its radius of 2 still fits.
            const int column = (member * (number + 2) + number) % 5;
            const int row = (member * 2 + (number % 3) * member / 3) % 6;
            icon.FillEllipse(6 + column * 5, 5 + row * 4 + member % 2, 2, 2, member == 0 ? 8 : 3);
        }
    } else {
        // Spell icons: a burst in the colour.
        icon.FillEllipse(16, 16, 12, 12, 1);
        icon.FillEllipse(16, 16, 8, 8, 3);
        icon.FillEllipse(16, 16, 4, 4, 8);
        for (int ray = 0; ray < 8; ++ray) {
            const double angle = ray * Pi / 4;
            // Eight rays, 45 degrees apart, run from the centre to 15 pixels out, past the disc of
            // radius 12. Being drawn last, they cross the bright middle too.
            icon.Line(16, 16, 16 + static_cast<int>(15 * std::cos(angle)),
                      16 + static_cast<int>(15 * std::sin(angle)), 4);
        }
    }
    // The outline.
    Canvas outlined = icon;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Works like the creature's outline pass, but with no shadow to leave out: an empty
            // pixel beside any painted one becomes edge. It too reads the original and writes the
            // copy.
            if (icon.At(x, y) == 0 &&
                (icon.At(x - 1, y) || icon.At(x + 1, y) || icon.At(x, y - 1) || icon.At(x, y + 1))) {
                outlined.Set(x, y, 5);
            }
        }
    }
    return outlined;
}

// Makes one sequence of concentric discs, dark outside and bright in the middle. The colours are
// set in the set's palette and not on the single canvases.
SpriteSet PaintGlow(Colour colour, int size, int frameCount) {
    SpriteSet set;
    SetShades(set.palette, 1, colour);
    set.palette.entries[5] = MakeColour(255, 255, 240);
    std::vector<std::uint16_t> sequence;
    for (int frame = 0; frame < frameCount; ++frame) {
        SpriteFrame out;
        out.picture = Canvas(size, size);
        // With several frames the disc shrinks by 0, 1 and 2 pixels in turn, which makes it pulse:
        // size 32 gives radii 15, 14, 13, then 15 again. A single frame keeps the full radius, and
        // the floor of 2 keeps tiny sizes visible.
        const int radius = std::max(2, size / 2 - 1 - (frameCount > 1 ? (frame % 3) : 0));
        out.picture.FillEllipse(size / 2, size / 2, radius, radius, 1);
        out.picture.FillEllipse(size / 2, size / 2, radius * 3 / 4, radius * 3 / 4, 2);
        out.picture.FillEllipse(size / 2, size / 2, radius / 2, radius / 2, 4);
        out.picture.FillEllipse(size / 2, size / 2, std::max(1, radius / 4), std::max(1, radius / 4), 5);
        out.hotX = size / 2;
        out.hotY = size / 2;
        sequence.push_back(static_cast<std::uint16_t>(set.frames.size()));
        set.frames.push_back(std::move(out));
    }
    set.sequences.push_back(sequence);
    return set;
}

// Frame n of the one sequence is the digit n. The canvas is 4 by 6, one pixel more each way than
// the 3 by 5 pattern, to make room for the dark edge.
SpriteSet PaintDigits(Colour colour) {
    // Each digit as five rows of three pixels, the top row first.
    static constexpr const char* Rows[10][5] = {
        {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
        {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
        {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
        {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
        {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
    };
    SpriteSet set;
    set.palette.entries[1] = colour;
    set.palette.entries[2] = MakeColour(10, 8, 6);
    std::vector<std::uint16_t> sequence;
    for (int digit = 0; digit < 10; ++digit) {
        Canvas picture(4, 6);
        picture.palette = set.palette;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 3; ++x) {
                if (Rows[digit][y][x] == '#') {
                    picture.Set(x + 1, y + 1, 2);  // the edge below and to the right
                }
            }
        }
        // The digit's own colour goes on in a second pass, so it wins wherever a digit pixel and
        // the shifted edge fall on the same place.
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 3; ++x) {
                if (Rows[digit][y][x] == '#') {
                    picture.Set(x, y, 1);
                }
            }
        }
        sequence.push_back(static_cast<std::uint16_t>(set.frames.size()));
        set.frames.push_back({std::move(picture), 0, 0});
    }
    set.sequences.push_back(std::move(sequence));
    return set;
}

namespace {

// The shared palette of the bar's faces.
enum BarFaceIndex : std::uint8_t {
    FaceEdge = 1,
    FaceFill = 2,
    FacePressedFill = 3,
    FaceLight = 4,
    FaceShadow = 5,
    FaceText = 6,
    FaceLitFill = 7,
    FaceLitPressedFill = 8,
    FaceLitEdge = 9,
    FaceLitText = 10,
};

// Paints one face in one state. A null label gives a plain, unlit face; a label with empty text
// can still light it.
Canvas PaintBarFace(int width, int height, const Palette& palette, const BarFaceLabel* label, bool pressed,
                    const GlyphSet& glyphs) {
    const bool lit = label != nullptr && label->lit;
    const std::uint8_t fill =
        lit ? (pressed ? FaceLitPressedFill : FaceLitFill) : (pressed ? FacePressedFill : FaceFill);
    Canvas face(width, height, fill);
    face.palette = palette;
    // Raised when up (light above and left), sunk when pressed.
    face.FillRect(1, 1, width - 2, 1, pressed ? FaceShadow : FaceLight);
    face.FillRect(1, 1, 1, height - 2, pressed ? FaceShadow : FaceLight);
    face.FillRect(1, height - 2, width - 2, 1, pressed ? FaceLight : FaceShadow);
    face.FillRect(width - 2, 1, 1, height - 2, pressed ? FaceLight : FaceShadow);
    // The frame is the outermost ring and the raised or sunk lines lie just inside it. A lit face
    // gets a second ring at 2, inside those lines, so the relief remains visible.
    face.FrameRect(0, 0, width, height, lit ? FaceLitEdge : FaceEdge);
    if (lit) {
        face.FrameRect(2, 2, width - 4, height - 4, FaceLitEdge);
    }
    if (label != nullptr && !label->text.empty()) {
        const int shift = pressed ? 1 : 0;
        const int textWidth = MeasureText(glyphs, label->text);
        // Centres the line of text and then goes down to its baseline. With a height of 20, a line
        // height of 12 and a baseline of 9 this is 4 + 9 = 13, or 14 when pressed, so the text
        // moves with the sunk face.
        const int baseline = (height - glyphs.lineHeight) / 2 + glyphs.baseline + shift;
        DrawText(face, glyphs, label->text, (width - textWidth) / 2 + shift, baseline,
                 lit ? FaceLitText : FaceText);
    }
    return face;
}

}  // namespace

// Frames come in pairs, the even one up and the odd one pressed. The lit colours are fixed and do
// not follow the given colour.
SpriteSet PaintBarFaces(int width, int height, int frameCount, Colour colour,
                        const std::vector<BarFaceLabel>& labels, const GlyphSet& glyphs) {
    SpriteSet set;
    set.palette.entries[FaceEdge] = MakeColour(20, 16, 12);
    set.palette.entries[FaceFill] = colour;
    set.palette.entries[FacePressedFill] = Scale(colour, 75);
    set.palette.entries[FaceLight] = Scale(colour, 140);
    set.palette.entries[FaceShadow] = Scale(colour, 50);
    set.palette.entries[FaceText] = MakeColour(250, 240, 215);
    set.palette.entries[FaceLitFill] = MakeColour(200, 160, 60);
    set.palette.entries[FaceLitPressedFill] = MakeColour(160, 125, 45);
    set.palette.entries[FaceLitEdge] = MakeColour(255, 240, 150);
    set.palette.entries[FaceLitText] = MakeColour(30, 20, 10);
    std::vector<std::uint16_t> sequence;
    for (int frame = 0; frame < frameCount; ++frame) {
        const BarFaceLabel* label = nullptr;
        for (const BarFaceLabel& candidate : labels) {
            // Both frames of a pair look for the even number: frames 6 and 7 take the label for 6.
            // A label with an odd number matches nothing, and of two labels for one pair the later
            // wins.
            if (candidate.frame == frame - frame % 2) {
                label = &candidate;
            }
        }
        sequence.push_back(static_cast<std::uint16_t>(set.frames.size()));
        set.frames.push_back({PaintBarFace(width, height, set.palette, label, frame % 2 == 1, glyphs), 0, 0});
    }
    set.sequences.push_back(std::move(sequence));
    return set;
}

SpriteSet PaintBarHighlights(int width, int height, int frameCount, Colour colour) {
    SpriteSet set;
    SetShades(set.palette, 1, colour);
    std::vector<std::uint16_t> sequence;
    for (int frame = 0; frame < frameCount; ++frame) {
        // The same pairing as in PaintBarFaces, so a highlight and a face with the same frame
        // number show the same state.
        const bool pressed = frame % 2 == 1;
        Canvas glow(width, height);
        glow.palette = set.palette;
        // Three rings, brightest outside; a pressed one glows deeper.
        glow.FrameRect(0, 0, width, height, pressed ? 2 : 4);
        glow.FrameRect(1, 1, width - 2, height - 2, 3);
        glow.FrameRect(2, 2, width - 4, height - 4, pressed ? 3 : 2);
        if (pressed) {
            glow.FrameRect(3, 3, width - 6, height - 6, 1);
        }
        sequence.push_back(static_cast<std::uint16_t>(set.frames.size()));
        set.frames.push_back({std::move(glow), 0, 0});
    }
    set.sequences.push_back(std::move(sequence));
    return set;
}

// Draws brackets in the four corners, each a bright line with a darker one just inside it.
SpriteSet PaintBarMarker(int size, Colour colour) {
    SpriteSet set;
    SetShades(set.palette, 1, colour);
    Canvas marker(size, size);
    marker.palette = set.palette;
    const int arm = std::max(3, size / 4);
    for (int edge = 0; edge < 2; ++edge) {
        const std::uint8_t shade = edge == 0 ? 4 : 2;
        const int near = edge;
        // With size 32 the arm is 8 long. The outer pass has far at 31, so the right-hand arms
        // start at 31 - 8 + 1 = 24 and end on the last column; the inner pass moves everything in
        // by one.
        const int far = size - 1 - edge;
        marker.FillRect(near, near, arm, 1, shade);
        marker.FillRect(near, near, 1, arm, shade);
        marker.FillRect(far - arm + 1, near, arm, 1, shade);
        marker.FillRect(far, near, 1, arm, shade);
        marker.FillRect(near, far, arm, 1, shade);
        marker.FillRect(near, far - arm + 1, 1, arm, shade);
        marker.FillRect(far - arm + 1, far, arm, 1, shade);
        marker.FillRect(far, far - arm + 1, 1, arm, shade);
    }
    set.frames.push_back({std::move(marker), 0, 0});
    set.sequences.push_back({0});
    return set;
}

SpriteFrame PaintPointer(int kind) {
    SpriteFrame frame;
    frame.picture = Canvas(20, 24);
    Canvas& arrow = frame.picture;
    arrow.palette.entries[1] = MakeColour(10, 10, 10);
    const Colour tints[] = {MakeColour(240, 230, 200), MakeColour(240, 200, 80),  MakeColour(220, 80, 60),
                            MakeColour(120, 200, 255), MakeColour(140, 230, 120), MakeColour(230, 140, 230)};
    // Kinds beyond the sixth repeat the tints. The kind must not be negative, as the remainder
    // would then point before the array.
    arrow.palette.entries[2] = tints[kind % 6];
    arrow.palette.entries[3] = MakeColour(255, 255, 255);
    for (int y = 0; y < 16; ++y) {
        // The arrow widens by 10 pixels over 16 rows: row 0 fills one pixel and row 15 fills ten.
        // The fill is moved by one so that column 0 is free for the dark edge; the right edge
        // stands just past the last filled pixel.
        for (int x = 0; x <= y * 10 / 16; ++x) {
            arrow.Set(x + 1, y + 1, 2);
        }
        arrow.Set(0, y, 1);
        arrow.Set(y * 10 / 16 + 2, y + 1, 1);
    }
    arrow.FillRect(4, 16, 3, 7, 2);
    // A mark for the kind: a dot in the corner for every second kind.
    if (kind % 2 == 1) {
        arrow.FillEllipse(15, 19, 3, 3, 3);
    }
    // The hot spot is the first filled pixel, the tip of the arrow.
    frame.hotX = 1;
    frame.hotY = 1;
    return frame;
}

// Uses all 256 entries as colours, so index 0 is the black start of the first ramp here and not an
// unpainted pixel.
Canvas PaintGradients(int rows) {
    Canvas ramps(256, rows);
    // The palette: 256 entries are not enough for many ramps of 256 steps,
    // so each row takes 4 entries a step group (64 shades a row, 4 rows).
    for (int entry = 0; entry < 256; ++entry) {
        const int hue = entry / 64;
        // 64 shades in steps of 4 run from 0 to 252, so a ramp ends just short of its full base
        // colour.
        const int level = (entry % 64) * 4;
        const Colour bases[] = {MakeColour(255, 200, 160), MakeColour(160, 60, 40), MakeColour(60, 90, 200),
                                MakeColour(200, 180, 60)};
        const Colour base = bases[hue];
        ramps.palette.entries[static_cast<std::size_t>(entry)] =
            MakeColour(static_cast<std::uint8_t>(RedOf(base) * level / 255),
                       static_cast<std::uint8_t>(GreenOf(base) * level / 255),
                       static_cast<std::uint8_t>(BlueOf(base) * level / 255));
    }
    for (int row = 0; row < rows; ++row) {
        for (int x = 0; x < 256; ++x) {
            // Four neighbouring pixels share a shade. Row 1 at x = 100 gives 64 + 25 = 89, which
            // is the second base colour at level 100. Rows from the fifth on repeat the first
            // four.
            ramps.Set(x, row, static_cast<std::uint8_t>((row % 4) * 64 + x / 4));
        }
    }
    return ramps;
}

// Adds up the advances and skips characters without a glyph, just as DrawText does. The two must
// stay alike or centred text will sit off the middle.
int MeasureText(const GlyphSet& glyphs, const std::string& text) {
    int width = 0;
    for (const char c : text) {
        // The cast keeps bytes from 0x80 up from turning into negative character numbers where
        // char is signed.
        if (const RasterGlyph* glyph = glyphs.Find(static_cast<unsigned char>(c)); glyph != nullptr) {
            width += glyph->advance;
        }
    }
    return width;
}

// Draws text from x along a baseline and returns how far the pen moved, the same sum MeasureText
// gives. It does no clipping itself: text wider than its place passes outside coordinates to Set.
int DrawText(Canvas& canvas, const GlyphSet& glyphs, const std::string& text, int x, int baselineY,
             std::uint8_t ink) {
    // Glyph rows are counted from the top of the line, so the baseline is first turned into that
    // top.
    const int lineTop = baselineY - glyphs.baseline;
    int pen = x;
    for (const char c : text) {
        const RasterGlyph* glyph = glyphs.Find(static_cast<unsigned char>(c));
        if (glyph == nullptr) {
            continue;
        }
        for (int row = 0; row < glyph->height; ++row) {
            for (int column = 0; column < glyph->width; ++column) {
                const std::uint8_t shade =
                    glyph->pixels[static_cast<std::size_t>(row) * glyph->width + column];
                // Shades 1 to 3 all become the one ink, with no softened edges; other values leave
                // what is already on the canvas.
                if (shade == 1 || (shade >= 2 && shade <= 3)) {
                    canvas.Set(pen + glyph->left + column, lineTop + glyph->top + row, ink);
                }
            }
        }
        pen += glyph->advance;
    }
    return pen - x;
}

// Pressing changes three things together: the fill goes darker, the light line at the top turns
// dark, and the label moves one pixel right and down.
Canvas PaintButtonFace(int width, int height, const std::string& label, const GlyphSet& glyphs,
                       bool pressed) {
    Canvas face(width, height, pressed ? 2 : 3);
    face.palette.entries[1] = MakeColour(25, 20, 15);
    face.palette.entries[2] = MakeColour(90, 60, 35);
    face.palette.entries[3] = MakeColour(130, 90, 50);
    face.palette.entries[4] = MakeColour(245, 230, 190);
    face.palette.entries[5] = MakeColour(180, 140, 80);
    face.FrameRect(0, 0, width, height, 1);
    face.FillRect(1, 1, width - 2, 1, pressed ? 1 : 5);
    const int textWidth = MeasureText(glyphs, label);
    const int baseline = (height - glyphs.lineHeight) / 2 + glyphs.baseline + (pressed ? 1 : 0);
    DrawText(face, glyphs, label, (width - textWidth) / 2 + (pressed ? 1 : 0), baseline, 4);
    return face;
}

Canvas PaintPanel(int width, int height, const std::vector<PanelButton>& buttons, const GlyphSet& glyphs,
                  const std::string& title) {
    Canvas panel(width, height, 1);
    panel.palette.entries[1] = MakeColour(40, 32, 24);
    panel.palette.entries[2] = MakeColour(90, 60, 35);
    panel.palette.entries[3] = MakeColour(130, 90, 50);
    panel.palette.entries[4] = MakeColour(245, 230, 190);
    panel.palette.entries[PanelEdgeIndex] = MakeColour(180, 140, 80);
    panel.palette.entries[PanelShadeIndex] = MakeColour(15, 12, 10);
    // The seed depends on the size alone, so panels of equal size start from the same noise.
    PatternNoise noise(static_cast<std::uint32_t>(width * 31 + height));
    for (int i = 0; i < width * height / 12; ++i) {
        panel.Set(noise.Below(width), noise.Below(height), PanelShadeIndex);
    }
    // The frames come after the specks so that no speck breaks their lines.
    panel.FrameRect(0, 0, width, height, PanelEdgeIndex);
    panel.FrameRect(2, 2, width - 4, height - 4, 2);
    if (!title.empty()) {
        // DrawText takes the baseline off again, so the title's line starts 6 pixels from the top
        // whatever the font.
        DrawText(panel, glyphs, title, (width - MeasureText(glyphs, title)) / 2, 6 + glyphs.baseline, 4);
    }
    for (const PanelButton& button : buttons) {
        Canvas face = PaintButtonFace(button.width, button.height, button.label, glyphs, false);
        // The face's colours are the panel's (same indices).
        for (int y = 0; y < face.Height(); ++y) {
            for (int x = 0; x < face.Width(); ++x) {
                // Only the index is copied, so the panel's palette decides the colour. Entries 2
                // to 4, which hold the fills and the label, must stay the same here and in
                // PaintButtonFace. Where buttons overlap, the later one covers the earlier.
                panel.Set(button.x + x, button.y + y, face.At(x, y));
            }
        }
    }
    return panel;
}

}  // namespace wf::maker
