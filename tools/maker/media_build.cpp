/*
 * Turns painted canvases and sounds into named, typed resources. BuildArt walks the art list, lets
 * a painter make each entry's picture or sound, and passes the result to WriteSprite, WriteBitmap
 * or WriteSound, which fill in the authoring library's specs. Sprites pass through BuildSprite and
 * so come out as two resources under one name. The glyph set is needed here twice, for the
 * lettering on pictures and bar faces and as the content of the font file.
 */
#include "media_build.h"

#include "authoring/bmp_file_writer.h"
#include "authoring/font_file_writer.h"
#include "authoring/image_set_writer.h"
#include "authoring/movie_file_writer.h"
#include "authoring/wav_file_writer.h"
#include "engine/resource_types.h"
#include "painters.h"
#include "sound_painter.h"

namespace wf::maker {
namespace {

std::vector<Colour> PaletteOf(const Palette& palette) {
    return {palette.entries.begin(), palette.entries.end()};
}

// The frame pixels must be in the form that the encoding field announces, so both follow from the
// same argument. Width and height stay those of the canvas even when the pixels are run-length
// encoded.
std::vector<std::uint8_t> WriteSprite(const SpriteSet& set, std::uint16_t encoding) {
    authoring::ImageSetSpec spec;
    spec.encoding = encoding;
    spec.palette = PaletteOf(set.palette);
    for (const SpriteFrame& frame : set.frames) {
        authoring::ImageSetFrameSpec out;
        out.width = frame.picture.Width();
        out.height = frame.picture.Height();
        out.hotSpotX = frame.hotX;
        out.hotSpotY = frame.hotY;
        out.pixels = encoding == ImageSetLayout::EncodingRunLength
                         ? authoring::EncodeRunLength(frame.picture.Pixels())
                         : frame.picture.Pixels();
        spec.frames.push_back(std::move(out));
    }
    spec.sequences = set.sequences;
    return authoring::WriteImageSet(spec);
}

std::vector<std::uint8_t> WriteBitmap(const Canvas& canvas) {
    authoring::BmpPicture picture;
    picture.width = canvas.Width();
    picture.height = canvas.Height();
    // Canvas pixels are already palette indices, one byte each, so they go into the bitmap
    // unchanged.
    picture.bitsPerPixel = 8;
    picture.palette = PaletteOf(canvas.palette);
    picture.indices = canvas.Pixels();
    return authoring::WriteBmp(picture);
}

std::vector<std::uint8_t> WriteSound(const PcmSound& sound) {
    // One channel of 16-bit samples, at the rate the painter chose.
    return authoring::WavFileWriter().Format(1, sound.framesPerSecond, 16).Samples16(sound.samples).Build();
}

// An icon set of faces or markers: one frame, its hot spot at its centre.
SpriteSet IconSet(const Canvas& icon) {
    SpriteSet set;
    set.palette = icon.palette;
    // Halves round down: a 33 by 32 icon gets its hot spot at (16, 16).
    set.frames.push_back({icon, icon.Width() / 2, icon.Height() / 2});
    set.sequences.push_back({0});
    return set;
}

// An item's or a spell's picture: sequence 0 is what lies on the ground and
// hangs from the pointer, placed by its centre; sequence 1 is the icon the
// inventory, the store and the action bar draw into a slot from its top
// left corner.
SpriteSet ItemIconSet(const Canvas& icon) {
    // IconSet has already placed frame 0 and sequence 0, so the frame added here is number 1,
    // which is what the new sequence names.
    SpriteSet set = IconSet(icon);
    set.frames.push_back({icon, 0, 0});
    set.sequences.push_back({1});
    return set;
}

}  // namespace

// Both resources come from the same painted set and differ just in type and pixel encoding, so
// frames and sequences agree between them.
std::vector<MadeResource> BuildSprite(const std::string& name, const SpriteSet& set) {
    return {{name, ResourceType::ImageSet, WriteSprite(set, ImageSetLayout::EncodingPlain)},
            {name, ResourceType::ImageSetCompanion, WriteSprite(set, ImageSetLayout::EncodingRunLength)}};
}

MadeResource BuildPicture(const std::string& name, const Canvas& canvas) {
    return {name, ResourceType::Picture, WriteBitmap(canvas)};
}

std::vector<MadeResource> BuildArt(const std::vector<ArtEntry>& entries, const GlyphSet& glyphs) {
    std::vector<MadeResource> made;
    const auto addSprite = [&made](const std::string& name, const SpriteSet& set) {
        for (MadeResource& resource : BuildSprite(name, set)) {
            made.push_back(std::move(resource));
        }
    };
    std::uint32_t seed = 1;
    for (const ArtEntry& entry : entries) {
        // The seed moves on for every entry, even for kinds that do not use it, so it depends on
        // the position in the list: the first entry gets 2, the second 3. Inserting or removing an
        // entry changes the seed of each portrait and sound after it.
        ++seed;
        switch (entry.kind) {
            case ArtKind::Creature:
                addSprite(entry.name, PaintCreature(entry.look));
                break;
            case ArtKind::Portrait:
                made.push_back({entry.name, ResourceType::SearchMap,
                                WriteBitmap(PaintPortrait(entry.look, 60, 76, seed))});
                break;
            case ArtKind::Icon:
                addSprite(entry.name, ItemIconSet(PaintIcon(entry.shape, entry.colour)));
                break;
            case ArtKind::Glow:
                addSprite(entry.name, PaintGlow(entry.colour, entry.size, entry.frames));
                break;
            case ArtKind::Sound:
                made.push_back({entry.name, ResourceType::Sound, WriteSound(PaintSound(entry.shape, seed))});
                break;
            case ArtKind::IconSet: {
                SpriteSet set = IconSet(PaintIcon(entry.shape, entry.colour));
                // IconSet brings the first sequence, so the loop starts at 1. A count of 3 ends
                // with three sequences that all show frame 0; a count of 0 or 1 leaves the single
                // one.
                for (int k = 1; k < entry.count; ++k) {
                    set.sequences.push_back({0});
                }
                addSprite(entry.name, set);
                break;
            }
            case ArtKind::Digits:
                addSprite(entry.name, PaintDigits(entry.colour));
                break;
            case ArtKind::Cursors: {
                SpriteSet set;
                for (int k = 0; k < entry.count; ++k) {
                    SpriteFrame pointer = PaintPointer(k);
                    // The set has room for one palette, and the last pointer's stays. All pointers
                    // therefore have to be painted with the same palette. The copy must come
                    // before the frame is moved away below.
                    set.palette = pointer.picture.palette;
                    // The size is read before the frame is added, so sequence k names frame k.
                    set.sequences.push_back({static_cast<std::uint16_t>(set.frames.size())});
                    set.frames.push_back(std::move(pointer));
                }
                addSprite(entry.name, set);
                break;
            }
            case ArtKind::Gradients:
                made.push_back(
                    {entry.name, ResourceType::SearchMap, WriteBitmap(PaintGradients(entry.count))});
                break;
            case ArtKind::Picture: {
                Canvas picture(entry.width, entry.height, 1);
                picture.palette.entries[1] = entry.colour;
                picture.palette.entries[2] = MakeColour(245, 230, 190);
                if (!entry.text.empty()) {
                    // Centres the text. In a picture 640 by 100, a text 200 wide starts at x =
                    // 220; with line height 20 and baseline 15 its y is 40 + 15 = 55, the baseline
                    // and not the top of the line. A text wider than the picture gives a negative
                    // x.
                    const int width = MeasureText(glyphs, entry.text);
                    DrawText(picture, glyphs, entry.text, (entry.width - width) / 2,
                             (entry.height - glyphs.lineHeight) / 2 + glyphs.baseline, 2);
                }
                made.push_back(BuildPicture(entry.name, picture));
                break;
            }
            case ArtKind::BarFaces:
                addSprite(entry.name, PaintBarFaces(entry.width, entry.height, entry.count, entry.colour,
                                                    entry.faceLabels, glyphs));
                break;
            case ArtKind::BarHighlights:
                addSprite(entry.name,
                          PaintBarHighlights(entry.width, entry.height, entry.count, entry.colour));
                break;
            case ArtKind::BarMarker:
                addSprite(entry.name, PaintBarMarker(entry.size, entry.colour));
                break;
            case ArtKind::Tune:
                made.push_back({entry.name, ResourceType::Sound, WriteSound(PaintTune(entry.seconds))});
                break;
        }
    }
    return made;
}

// Copies the glyph set field by field into the writer; the pixels are already indices into the
// palette given to Colours.
MadeResource BuildFont(const std::string& name, const GlyphSet& glyphs) {
    authoring::FontFileWriter writer;
    writer.Metrics(glyphs.lineHeight, glyphs.baseline);
    writer.Colours(glyphs.palette);
    for (const RasterGlyph& glyph : glyphs.glyphs) {
        authoring::FontGlyphSpec spec;
        spec.code = glyph.code;
        spec.advance = glyph.advance;
        spec.width = glyph.width;
        spec.height = glyph.height;
        spec.left = glyph.left;
        spec.top = glyph.top;
        spec.pixels = glyph.pixels;
        writer.Glyph(std::move(spec));
    }
    // Code 63 lies in the range 32..126 that RasterizeFont draws.
    writer.DefaultGlyph('?');
    return {name, ResourceType::Font, writer.Build()};
}

std::vector<std::uint8_t> EncodeMovie(const MovieSource& movie, const std::string& name,
                                      MakerReport& report) {
    authoring::MovieSpec spec;
    spec.framesPerSecond = movie.framesPerSecond;
    // front() must not be called on an empty list; without frames the spec keeps its own default
    // size.
    if (!movie.frames.empty()) {
        spec.width = movie.frames.front().Width();
        spec.height = movie.frames.front().Height();
    }
    for (const Canvas& frame : movie.frames) {
        // Each frame carries its own palette, so colours may change from one frame to the next.
        spec.frames.push_back({PaletteOf(frame.palette), frame.Pixels()});
    }
    spec.soundSamples = movie.sound.samples;
    spec.soundFrames = 0;
    spec.soundRate = movie.sound.framesPerSecond;
    std::string failure;
    std::vector<std::uint8_t> bytes = authoring::BuildMovie(spec, failure);
    // An empty result is the sign of failure. The writer may give no reason, and the report then
    // says "no bytes".
    if (bytes.empty()) {
        report.Error(name, 0, "the movie cannot be encoded: " + (failure.empty() ? "no bytes" : failure));
    }
    return bytes;
}

}  // namespace wf::maker
