#pragma once

// Builds BMP files of the subset the bitmap reader takes
// (src/engine/bmp_reader.h), from the reader's own header records and
// constants. Tests patch the result for hostile cases; the offsets of the
// header fields follow from the records (FileField, InfoField).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/bmp_reader.h"
#include "engine/indexed_image.h"

namespace wf::authoring {

struct BmpPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 8;      // 4, 8 or 24 (others are written as asked, for refusals)
    bool topDown = false;               // a negative height, rows top row first
    std::vector<Colour> palette;        // 4 and 8 bits: the colour table written
    bool countColoursUsed = true;       // coloursUsed = palette size; false writes 0 ("all")
    std::vector<std::uint8_t> indices;  // 4 and 8 bits: width x height, top row first
    std::vector<Colour> colours;        // 24 bits: width x height, top row first
    std::uint32_t infoHeaderSize = wf::BmpLayout::MinInfoHeaderSize;  // extra bytes are written as zeros
    std::uint8_t padding = 0;  // the value of the bytes that pad each row
};

std::vector<std::uint8_t> WriteBmp(const BmpPicture& spec);
// A 24-bit picture of one colour.
std::vector<std::uint8_t> WriteFlatBmp(std::int32_t width, std::int32_t height, Colour colour);

// Offsets of header fields in a written file.
constexpr std::size_t BmpInfoHeaderOffset = sizeof(BmpFileHeader);
#define WF_BMP_FILE_FIELD(field) offsetof(::wf::BmpFileHeader, field)
#define WF_BMP_INFO_FIELD(field) (::wf::authoring::BmpInfoHeaderOffset + offsetof(::wf::BmpInfoHeader, field))

}  // namespace wf::authoring
