#pragma once
// The frame that every game resource class puts around the resource base:
// Demand tests the file's header on the first demand and sets the class's
// section pointers; Release clears them when the last demand is released.
//
// Demand:  DemandBase; when the file is not valid, or this is the only
//          outstanding demand, ParseHeader; the image when the file is valid,
//          else null. Every Demand is paired with one Release, also one that
//          answered null (the base counted it). A demand made while others
//          are outstanding and the header already passed does not test again;
//          a file that failed is tested again on every demand.
// Release: ReleaseBase; answers its value. When no demand is left, `valid`
//          and every section pointer (and `header`) are cleared.
//
// The sections belong to the bytes, and the bytes to the base's demand
// count, which counts demands made through DemandBase as well (the engine
// may keep a resource's bytes that way). So the clearing is done by the
// base's last-release hook, in the same step that gives the bytes back,
// whichever release was the last; the next demand then tests the file again.
//
// The header test checks more than the tag and version: the fixed header
// and every section whose size the header gives (offset + count x record
// size, in 64 bits) must lie within the image, else the file stays not
// valid. Accessors check the indices and offsets that records hold before
// they hand out a pointer. So no answer of a valid file points outside it.
//
// Thread-safe Demand and Release: each object serialises its Demands with a
// small lock of its own, so that two first demands do not both test the
// header and set the pointers. Release needs no lock of its own: the
// clearing runs under the base's lock and only once no demand is left, so
// it never meets a Demand's test (which holds a demand). Lock order: this
// object's demand lock, then the resource manager's lock; the manager never
// takes an object's lock. The accessors take no lock: they are read by
// holders of an outstanding demand, while nothing changes the state.
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "engine/byte_reader.h"
#include "engine/resource_file.h"

namespace wf {

// The 32-bit word of a four-character tag or version as it stands at the
// start of a little-endian image: "WED " is 0x20444557.
constexpr std::uint32_t FourCharacterCode(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

// Where every tagged file keeps its tag and version.
namespace TaggedLayout {
inline constexpr std::size_t TagOffset = 0x00;
inline constexpr std::size_t VersionOffset = 0x04;
inline constexpr std::size_t HeaderSize = 0x08;
}  // namespace TaggedLayout

#pragma pack(push, 1)
// One little-endian u16 of a table inside an image, at any alignment.
struct PackedU16 {
    std::uint16_t value;
};
#pragma pack(pop)
static_assert(sizeof(PackedU16) == 2 && alignof(PackedU16) == 1);

class TaggedResourceFile : public ResourceFile {
public:
    ~TaggedResourceFile() override;

    const std::uint8_t* Demand();
    std::int32_t Release();

    // 1 while the image has passed the header test and the section pointers
    // are set; 0 otherwise.
    std::uint32_t valid = 0;

protected:
    TaggedResourceFile();
    // Over an image held in memory (see ResourceFile).
    explicit TaggedResourceFile(std::vector<std::uint8_t> image);

    // Called by Demand only, under the demand lock and with a demand
    // outstanding: 1 when the image passed and the pointers are set, 0 when
    // it failed, the unchanged `valid` for a null image.
    std::uint32_t ParseHeader(const std::uint8_t* image);

    // Runs first in every ParseHeader, also for a null image.
    virtual void BeginParse() {}
    // For a non-null image of `size` bytes: keeps the header (classes that
    // have one, whenever the image holds it), tests the tag and version,
    // checks the sections against `size` and sets the section pointers.
    // True when everything passed.
    virtual bool ParseImage(const std::uint8_t* image, std::size_t size) = 0;
    // Clears `header` and every section pointer (the last demand is gone).
    // Runs under the base's lock: it must not call the manager or any
    // operation of a resource object.
    virtual void ClearSections() {}
    // What Demand answers for a valid file: the image, or a copy of it that
    // the class owns.
    virtual const std::uint8_t* DemandedImage(const std::uint8_t* image) { return image; }

    // Sets a pointer that is set before the tag and version test (`header`,
    // the cleared `overlays`). A file that failed is tested again on every
    // demand while holders of the earlier demands may read through it; the
    // same bytes give the same value, which is then left unwritten.
    template <typename T>
    static void SetBeforeTest(T*& member, T* value) {
        if (member != value) {
            member = value;
        }
    }

    // True when the image holds a tag and a version, the tag is one of `tags`
    // and the version one of `versions`.
    static bool HasAcceptedHeader(const std::uint8_t* image, std::size_t size,
                                  std::span<const std::uint32_t> tags,
                                  std::span<const std::uint32_t> versions);
    // The little-endian value at `offset`; false when it does not lie within
    // the reader's bytes.
    static bool ReadU32At(const ByteReader& bytes, std::size_t offset, std::uint32_t& out);
    static bool ReadU16At(const ByteReader& bytes, std::size_t offset, std::uint16_t& out);

private:
    void OnLastRelease() final;

    std::mutex demandMutex_;
};

}  // namespace wf
