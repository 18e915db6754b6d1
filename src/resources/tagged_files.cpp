/*
 * Accepts or refuses eight kinds of resource image by tag and version alone. Each class passes its
 * own constant lists to HeaderTestedFile, whose single ParseImage serves them all when Demand in
 * the base class needs a header test. No section is checked or pointed to here, so a reader of
 * such a file must check its own offsets against the image size.
 */
#include "resources/tagged_files.h"

#include <utility>

namespace wf {

// The first character lands in the lowest byte: 'C' 0x43, 'R' 0x52, 'E' 0x45 and the space 0x20
// give 0x20455243. The padding space is part of the tag and must match.
static_assert(FourCharacterCode("CRE ") == 0x20455243 && FourCharacterCode("AREA") == 0x41455241 &&
              FourCharacterCode("DLG ") == 0x20474C44 && FourCharacterCode("GAME") == 0x454D4147 &&
              FourCharacterCode("STOR") == 0x524F5453 && FourCharacterCode("STOO") == 0x4F4F5453 &&
              FourCharacterCode("WMAP") == 0x50414D57 && FourCharacterCode("EFF ") == 0x20464645 &&
              FourCharacterCode("CHR ") == 0x20524843);
static_assert(VersionV10 == 0x302E3156 && VersionV20 == 0x302E3256);

// The spans do not own the lists, so the lists must outlive the object; the static constexpr
// arrays of the classes do.
HeaderTestedFile::HeaderTestedFile(std::span<const std::uint32_t> tags,
                                   std::span<const std::uint32_t> versions)
    : tags_(tags), versions_(versions) {}

// The image is only stored here; `valid` stays 0 until a Demand tests it.
HeaderTestedFile::HeaderTestedFile(std::span<const std::uint32_t> tags,
                                   std::span<const std::uint32_t> versions, std::vector<std::uint8_t> image)
    : TaggedResourceFile(std::move(image)), tags_(tags), versions_(versions) {}

HeaderTestedFile::~HeaderTestedFile() = default;

// ParseHeader has already turned away a null image, and it sets `valid` when this answers true.
bool HeaderTestedFile::ParseImage(const std::uint8_t* image, std::size_t size) {
    return HasAcceptedHeader(image, size, tags_, versions_);
}

// Tags and Versions name this class's own arrays, so a new class needs only its two lists and
// these constructors.
CreFile::CreFile() : HeaderTestedFile(Tags, Versions) {}

CreFile::CreFile(std::vector<std::uint8_t> image) : HeaderTestedFile(Tags, Versions, std::move(image)) {}

CreFile::~CreFile() = default;

AreaFile::AreaFile() : HeaderTestedFile(Tags, Versions) {}

AreaFile::AreaFile(std::vector<std::uint8_t> image) : HeaderTestedFile(Tags, Versions, std::move(image)) {}

AreaFile::~AreaFile() = default;

DlgFile::DlgFile() : HeaderTestedFile(Tags, Versions) {}

DlgFile::DlgFile(std::vector<std::uint8_t> image) : HeaderTestedFile(Tags, Versions, std::move(image)) {}

DlgFile::~DlgFile() = default;

GameFile::GameFile() : HeaderTestedFile(Tags, Versions) {}

GameFile::GameFile(std::vector<std::uint8_t> image) : HeaderTestedFile(Tags, Versions, std::move(image)) {}

GameFile::~GameFile() = default;

StorFile::StorFile() : HeaderTestedFile(Tags, Versions) {}

StorFile::StorFile(std::vector<std::uint8_t> image) : HeaderTestedFile(Tags, Versions, std::move(image)) {}

StorFile::~StorFile() = default;

WmapFile::WmapFile() : HeaderTestedFile(Tags, Versions) {}

WmapFile::WmapFile(std::vector<std::uint8_t> image) : HeaderTestedFile(Tags, Versions, std::move(image)) {}

WmapFile::~WmapFile() = default;

EffFile::EffFile() : HeaderTestedFile(Tags, Versions) {}

EffFile::EffFile(std::vector<std::uint8_t> image) : HeaderTestedFile(Tags, Versions, std::move(image)) {}

EffFile::~EffFile() = default;

// Tag and version are looked up separately, so every listed version goes with every listed tag.
ChrFile::ChrFile() : HeaderTestedFile(Tags, Versions) {}

ChrFile::ChrFile(std::vector<std::uint8_t> image) : HeaderTestedFile(Tags, Versions, std::move(image)) {}

ChrFile::~ChrFile() = default;

}  // namespace wf
