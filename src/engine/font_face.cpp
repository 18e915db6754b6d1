/*
 * Reads a font file's bytes into a face and finds glyphs in it by character code. Read checks the
 * header and the place of each table before it touches their contents, then the pixel indices and
 * glyph records, and only then copies and scales the pixels. The finished face refers to nothing
 * in the input bytes, so the caller may free them. Lookups rely on the code order that Read
 * enforces, and Read itself uses them for the default glyph and the table of single-byte advances.
 */
#include "engine/font_face.h"

#include <algorithm>
#include <cstring>

#include "engine/byte_reader.h"
#include "engine/font_format.h"

namespace wf {

namespace {

using font_format::FileHeader;
using font_format::GlyphRecord;

std::unique_ptr<FontFace> Refuse(FontReadResult reason, FontReadResult* result) {
    if (result) {
        *result = reason;
    }
    return nullptr;
}

}  // namespace

const char* DescribeFontReadResult(FontReadResult result) {
    switch (result) {
        case FontReadResult::Ok:
            return "ok";
        case FontReadResult::TooLarge:
            return "file too large";
        case FontReadResult::Truncated:
            return "file shorter than its header";
        case FontReadResult::BadTag:
            return "not a font file";
        case FontReadResult::BadVersion:
            return "unknown version";
        case FontReadResult::BadMetrics:
            return "bad line height or baseline";
        case FontReadResult::BadGlyphTable:
            return "bad glyph table";
        case FontReadResult::BadPalette:
            return "bad palette";
        case FontReadResult::BadPixels:
            return "bad pixel data";
    }
    return "unknown";
}

std::unique_ptr<FontFace> FontFace::Read(std::span<const std::uint8_t> bytes, bool doubleSize,
                                         FontReadResult* result) {
    if (bytes.size() > font_format::MaxFileSize) {
        return Refuse(FontReadResult::TooLarge, result);
    }
    ByteReader reader(bytes);
    FileHeader header{};
    if (!reader.ReadRecord(header)) {
        return Refuse(FontReadResult::Truncated, result);
    }
    if (std::memcmp(header.tag, font_format::Tag, sizeof header.tag) != 0) {
        return Refuse(FontReadResult::BadTag, result);
    }
    if (header.version != font_format::Version) {
        return Refuse(FontReadResult::BadVersion, result);
    }
    // The baseline may equal the line height. With this limit a doubled line height is at most
    // 510.
    if (header.lineHeight == 0 || header.lineHeight > 255 || header.baseline > header.lineHeight) {
        return Refuse(FontReadResult::BadMetrics, result);
    }
    if (header.glyphCount > font_format::MaxGlyphCount ||
        !FitsWithin(bytes.size(), header.glyphTableOffset, header.glyphCount, sizeof(GlyphRecord))) {
        return Refuse(FontReadResult::BadGlyphTable, result);
    }
    if (header.paletteCount < font_format::MinPaletteCount ||
        header.paletteCount > font_format::MaxPaletteCount ||
        !FitsWithin(bytes.size(), header.paletteOffset, header.paletteCount, sizeof(std::uint32_t))) {
        return Refuse(FontReadResult::BadPalette, result);
    }
    // The subspan taken below does not check its range, so it has to be proved here.
    if (!FitsWithin(bytes.size(), header.pixelOffset, header.pixelSize, 1)) {
        return Refuse(FontReadResult::BadPixels, result);
    }

    std::unique_ptr<FontFace> face(new FontFace);
    face->doubleSize_ = doubleSize;
    const std::int32_t scale = doubleSize ? 2 : 1;
    face->lineHeight_ = header.lineHeight * scale;
    face->baseline_ = header.baseline * scale;

    ByteReader palette = reader.Slice(header.paletteOffset, header.paletteCount * sizeof(std::uint32_t));
    for (std::uint16_t i = 0; i < header.paletteCount; ++i) {
        std::uint32_t colour = 0;
        palette.ReadU32(colour);
        face->palette_.entries[i] = colour & 0x00FFFFFFu;
    }
    face->paletteCount_ = header.paletteCount;

    const std::span<const std::uint8_t> block = bytes.subspan(header.pixelOffset, header.pixelSize);
    // The whole block is checked, also bytes that no glyph uses, so an index that gets drawn has
    // an entry in the file's palette.
    for (const std::uint8_t index : block) {
        if (index >= header.paletteCount) {
            return Refuse(FontReadResult::BadPixels, result);
        }
    }

    // The records first: checked and their pixel area added up before any
    // pixel is copied, so a hostile table cannot make the face allocate more
    // than the format allows.
    std::vector<GlyphRecord> records(header.glyphCount);
    ByteReader table = reader.Slice(header.glyphTableOffset, header.glyphCount * sizeof(GlyphRecord));
    std::uint64_t totalPixels = 0;
    for (std::uint16_t i = 0; i < header.glyphCount; ++i) {
        GlyphRecord& record = records[i];
        table.ReadRecord(record);
        // Codes must rise strictly, because FindExact does a binary search; this also rules out
        // duplicates. The codes 65, 66, 66 are refused at the third record.
        if (i > 0 && record.code <= records[i - 1].code) {
            return Refuse(FontReadResult::BadGlyphTable, result);
        }
        const std::uint32_t area = static_cast<std::uint32_t>(record.width) * record.height;
        // A glyph without pixels reads nothing from the block, so its offset is not looked at.
        if (area != 0 && !FitsWithin(header.pixelSize, record.pixelOffset, area, 1)) {
            return Refuse(FontReadResult::BadPixels, result);
        }
        // Records may share pixels in the file but each gets its own copy, so the sum can exceed
        // the block's size and has a limit of its own.
        totalPixels += area;
    }
    if (table.Failed() || totalPixels > font_format::MaxGlyphPixels) {
        return Refuse(FontReadResult::BadGlyphTable, result);
    }

    // One copy of each glyph's pixels, scaled in double size, row by row.
    face->pixels_.resize(static_cast<std::size_t>(totalPixels) * scale * scale);
    face->glyphs_.reserve(records.size());
    // The pixel buffer already has its full size, so it does not move while images are pointed
    // into it. A 10 x 8 glyph in double size takes 20 x 16 = 320 bytes.
    std::size_t next = 0;
    for (const GlyphRecord& record : records) {
        FontGlyph glyph;
        glyph.code = record.code;
        glyph.advance = record.advance * scale;
        glyph.left = record.left * scale;
        glyph.top = record.top * scale;
        const std::int32_t width = record.width * scale;
        const std::int32_t height = record.height * scale;
        if (width > 0 && height > 0) {
            std::uint8_t* out = face->pixels_.data() + next;
            const std::uint8_t* in = block.data() + record.pixelOffset;
            for (std::int32_t y = 0; y < height; ++y) {
                for (std::int32_t x = 0; x < width; ++x) {
                    // Source rows are packed, record.width bytes each. In double size output
                    // pixels 0 and 1 come from source pixel 0, 2 and 3 from source pixel 1, and
                    // rows repeat likewise.
                    out[y * width + x] = in[(y / scale) * record.width + x / scale];
                }
            }
            glyph.image = IndexedImageView{out, width, height, width};
            next += static_cast<std::size_t>(width) * height;
        }
        face->glyphs_.push_back(glyph);
    }

    // Done after the last push_back, as the pointer goes into glyphs_. A default code that has no
    // record refuses the file.
    if (header.defaultCode != font_format::NoDefaultGlyph) {
        face->defaultGlyph_ = face->FindExact(header.defaultCode);
        if (face->defaultGlyph_ == nullptr) {
            return Refuse(FontReadResult::BadGlyphTable, result);
        }
    }
    // Needs defaultGlyph_ to be set: with a default advance of 6, a code without a glyph gets 6,
    // or 12 in double size; with no default it gets 0. An 8-bit counter could not reach 256 to end
    // the loop.
    for (std::uint16_t code = 0; code < 256; ++code) {
        const FontGlyph* glyph = face->GlyphFor(code);
        face->singleByteAdvances_[code] = glyph ? glyph->advance : 0;
    }
    if (result) {
        *result = FontReadResult::Ok;
    }
    return face;
}

const FontGlyph* FontFace::FindExact(std::uint16_t code) const {
    const auto found =
        std::lower_bound(glyphs_.begin(), glyphs_.end(), code,
                         [](const FontGlyph& glyph, std::uint16_t c) { return glyph.code < c; });
    // The search stops at the first code not below the wanted one: with glyphs 65 and 70, looking
    // for 66 stops at 70, which is not a match.
    if (found == glyphs_.end() || found->code != code) {
        return nullptr;
    }
    return &*found;
}

// Null only when the code has no glyph and there is no default glyph.
const FontGlyph* FontFace::GlyphFor(std::uint16_t code) const {
    const FontGlyph* glyph = FindExact(code);
    return glyph ? glyph : defaultGlyph_;
}

}  // namespace wf
