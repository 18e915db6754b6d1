#pragma once
// The tagged resource classes whose only reading is the header test: the
// image must begin with one of the class's tags and one of its versions
// (each a four-character text, compared as a little-endian u32). Their
// readers live with the subsystems that use the files; while demanded, the
// image is what Demand answered and GetImageSize() gives its size.
//
//   class      type  tag                 versions
//   CreFile    1009  "CRE "              "V1.0"
//   AreaFile   1010  "AREA"              "V1.0"
//   DlgFile    1011  "DLG "              "V1.0"
//   GameFile   1013  "GAME"              "V2.0"
//   StorFile   1014  "STOR" or "STOO"    "V1.0"   ("STOO": the running game's copy of a store)
//   WmapFile   1015  "WMAP"              "V1.0"
//   EffFile    1016  "EFF "              "V2.0"
//   ChrFile    1018  "CHR "              "V1.0" or "V2.0"
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/resource_types.h"
#include "resources/tagged_resource_file.h"

namespace wf {

inline constexpr std::uint32_t VersionV10 = FourCharacterCode("V1.0");
inline constexpr std::uint32_t VersionV20 = FourCharacterCode("V2.0");

// The header test by a list of tags and a list of versions.
class HeaderTestedFile : public TaggedResourceFile {
public:
    ~HeaderTestedFile() override;

protected:
    HeaderTestedFile(std::span<const std::uint32_t> tags, std::span<const std::uint32_t> versions);
    HeaderTestedFile(std::span<const std::uint32_t> tags, std::span<const std::uint32_t> versions,
                     std::vector<std::uint8_t> image);

    bool ParseImage(const std::uint8_t* image, std::size_t size) override;

private:
    std::span<const std::uint32_t> tags_;
    std::span<const std::uint32_t> versions_;
};

// A creature.
class CreFile : public HeaderTestedFile {
public:
    static constexpr std::uint16_t TypeCode = ResourceType::Cre;
    static constexpr std::array<std::uint32_t, 1> Tags{FourCharacterCode("CRE ")};
    static constexpr std::array<std::uint32_t, 1> Versions{VersionV10};

    CreFile();
    explicit CreFile(std::vector<std::uint8_t> image);
    ~CreFile() override;
};

// An area: its objects, regions and the names of its other resources.
class AreaFile : public HeaderTestedFile {
public:
    static constexpr std::uint16_t TypeCode = ResourceType::Area;
    static constexpr std::array<std::uint32_t, 1> Tags{FourCharacterCode("AREA")};
    static constexpr std::array<std::uint32_t, 1> Versions{VersionV10};

    AreaFile();
    explicit AreaFile(std::vector<std::uint8_t> image);
    ~AreaFile() override;
};

// A dialogue.
class DlgFile : public HeaderTestedFile {
public:
    static constexpr std::uint16_t TypeCode = ResourceType::Dlg;
    static constexpr std::array<std::uint32_t, 1> Tags{FourCharacterCode("DLG ")};
    static constexpr std::array<std::uint32_t, 1> Versions{VersionV10};

    DlgFile();
    explicit DlgFile(std::vector<std::uint8_t> image);
    ~DlgFile() override;
};

// The game image of a saved game.
class GameFile : public HeaderTestedFile {
public:
    static constexpr std::uint16_t TypeCode = ResourceType::Game;
    static constexpr std::array<std::uint32_t, 1> Tags{FourCharacterCode("GAME")};
    static constexpr std::array<std::uint32_t, 1> Versions{VersionV20};

    GameFile();
    explicit GameFile(std::vector<std::uint8_t> image);
    ~GameFile() override;
};

// A store; "STOO" marks the running game's copy of a store.
class StorFile : public HeaderTestedFile {
public:
    static constexpr std::uint16_t TypeCode = ResourceType::Stor;
    static constexpr std::array<std::uint32_t, 2> Tags{FourCharacterCode("STOR"), FourCharacterCode("STOO")};
    static constexpr std::array<std::uint32_t, 1> Versions{VersionV10};

    StorFile();
    explicit StorFile(std::vector<std::uint8_t> image);
    ~StorFile() override;
};

// The world map.
class WmapFile : public HeaderTestedFile {
public:
    static constexpr std::uint16_t TypeCode = ResourceType::Wmap;
    static constexpr std::array<std::uint32_t, 1> Tags{FourCharacterCode("WMAP")};
    static constexpr std::array<std::uint32_t, 1> Versions{VersionV10};

    WmapFile();
    explicit WmapFile(std::vector<std::uint8_t> image);
    ~WmapFile() override;
};

// An effect.
class EffFile : public HeaderTestedFile {
public:
    static constexpr std::uint16_t TypeCode = ResourceType::Eff;
    static constexpr std::array<std::uint32_t, 1> Tags{FourCharacterCode("EFF ")};
    static constexpr std::array<std::uint32_t, 1> Versions{VersionV20};

    EffFile();
    explicit EffFile(std::vector<std::uint8_t> image);
    ~EffFile() override;
};

// An exported character.
class ChrFile : public HeaderTestedFile {
public:
    static constexpr std::uint16_t TypeCode = ResourceType::Chr;
    static constexpr std::array<std::uint32_t, 1> Tags{FourCharacterCode("CHR ")};
    static constexpr std::array<std::uint32_t, 2> Versions{VersionV10, VersionV20};

    ChrFile();
    explicit ChrFile(std::vector<std::uint8_t> image);
    ~ChrFile() override;
};

}  // namespace wf
