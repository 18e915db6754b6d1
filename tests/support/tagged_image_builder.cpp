/*
 * Lays out binary images in a ByteImageBuilder that grows at its end while fields written earlier
 * are patched with counts and offsets. An offset is the image's size when a section begins, so
 * each is taken just before that section is appended. Where a table points to data of varying
 * length, its fixed-size entries go in first and their offsets are patched in a later pass over
 * the same spec in the same order. The free read and patch functions work on the finished bytes
 * and throw when a field would not fit.
 */
#include "support/tagged_image_builder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "support/byte_image_builder.h"

namespace wf::test {
namespace {

std::uint32_t Here(const ByteImageBuilder& image) {
    return static_cast<std::uint32_t>(image.Size());
}

// The header: tag, version and zeros up to `size`; the fields are patched in later.
ByteImageBuilder StartImage(const std::string& tag, const std::string& version, std::size_t size) {
    ByteImageBuilder image;
    // `size` is the length of the whole header, tag and version included, so it must be at least
    // TaggedLayout::HeaderSize; a smaller one would wrap the unsigned subtraction to a huge count.
    image.Tag(tag).Tag(version).Zeros(size - TaggedLayout::HeaderSize);
    return image;
}

template <typename Record>
void AppendAll(ByteImageBuilder& image, const std::vector<Record>& records) {
    for (const Record& record : records) {
        image.Record(record);
    }
}

void AppendU16s(ByteImageBuilder& image, const std::vector<std::uint16_t>& values) {
    for (const std::uint16_t value : values) {
        image.U16(value);
    }
}

void CopyName(char (&field)[8], const std::string& name) {
    // Zeros go in first, so a short name is padded: "TILES" gives five letters and three zeros. A
    // longer name is cut at eight, and a name of eight letters or more leaves no terminator.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), std::min(name.size(), sizeof field));
}

// Items and spells share this layout and differ in the default tag and in `abilitySize`, the
// stride of the ability table.
std::vector<std::uint8_t> BuildAbilityImage(const ItemSpellImageSpec& spec, const std::string& defaultTag,
                                            std::size_t abilitySize) {
    ByteImageBuilder image =
        StartImage(spec.tag.empty() ? defaultTag : spec.tag, spec.version, ItemSpellLayout::HeaderSize);
    image.PatchU32(ItemSpellLayout::AbilityTableOffset, Here(image));
    image.PatchU16(ItemSpellLayout::AbilityCountOffset, static_cast<std::uint16_t>(spec.abilities.size()));
    // Effect records are numbered through one table that begins with the equip effects, so the
    // first ability starts after them. With 2 equip effects and abilities of 3 and 1 effects, the
    // first indexes are 2 and 5, and the table holds 6 records.
    std::size_t nextEffect = spec.equipEffects.size();
    for (const AbilitySpec& ability : spec.abilities) {
        const std::size_t start = image.Size();
        image.U8(ability.marker).Zeros(abilitySize - 1);
        image.PatchU16(start + ItemSpellLayout::AbilityEffectCountOffset,
                       static_cast<std::uint16_t>(ability.effects.size()));
        image.PatchU16(start + ItemSpellLayout::AbilityFirstEffectOffset,
                       static_cast<std::uint16_t>(nextEffect));
        nextEffect += ability.effects.size();
    }
    image.PatchU32(ItemSpellLayout::EffectTableOffset, Here(image));
    image.PatchU16(ItemSpellLayout::EquipEffectCountOffset,
                   static_cast<std::uint16_t>(spec.equipEffects.size()));
    AppendAll(image, spec.equipEffects);
    // Must follow the ability order of the loop above, or the first indexes would point at another
    // ability's effects.
    for (const AbilitySpec& ability : spec.abilities) {
        AppendAll(image, ability.effects);
    }
    return image.Image();
}

}  // namespace

std::vector<std::uint8_t> BuildTaggedHeader(const std::string& tag, const std::string& version,
                                            std::size_t extra) {
    return StartImage(tag, version, TaggedLayout::HeaderSize + extra).Image();
}

WedTileCell MakeTileCell(std::uint16_t seed) {
    WedTileCell cell{};
    cell.firstTileIndex = seed;
    cell.tileIndexCount = 1;
    cell.alternateTile = -1;
    // The low bit of the seed, so neighbouring cells differ: seed 3 gives 1, seed 4 gives 0.
    cell.flags = static_cast<std::uint8_t>(seed & 0x01);
    cell.stateBits = 0;
    return cell;
}

WedImageSpec SingleOverlayWed(std::uint16_t width, std::uint16_t height, const std::string& tileSetName) {
    WedOverlaySpec overlay;
    overlay.width = width;
    overlay.height = height;
    overlay.tileSetName = tileSetName;
    // The cell count is held in 16 bits, so width x height must not exceed 65535; 10 x 8 gives
    // cells 0 to 79.
    const auto cells = static_cast<std::uint16_t>(width * height);
    for (std::uint16_t i = 0; i < cells; ++i) {
        overlay.cells.push_back(MakeTileCell(i));
        overlay.tileIndices.push_back(i);
    }
    WedImageSpec spec;
    spec.overlays.push_back(overlay);
    return spec;
}

// The bounding box is a fixed 10..20 by 30..40, whatever the vertices are; AddWallPolygon replaces
// it with the real one.
WedWallPolygon MakeWallPolygon(std::uint32_t firstVertex, std::uint16_t vertexCount, std::uint8_t flags) {
    WedWallPolygon polygon{};
    polygon.firstVertex = firstVertex;
    polygon.vertexCount = vertexCount;
    polygon.flags = flags;
    polygon.minX = 10;
    polygon.maxX = 20;
    polygon.minY = 30;
    polygon.maxY = 40;
    return polygon;
}

std::uint16_t AddWallPolygon(WedImageSpec& spec, const std::vector<WedVertex>& outline, std::uint8_t flags) {
    // The number of vertices before the outline is appended is the index of its first vertex, so
    // this has to come before the loop.
    WedWallPolygon polygon = MakeWallPolygon(static_cast<std::uint32_t>(spec.vertices.size()),
                                             static_cast<std::uint16_t>(outline.size()), flags);
    // Starts with an inverted box so that the first vertex sets all four bounds: (10, 20) and (30,
    // 5) give x 10..30 and y 5..20. An empty outline keeps the inverted box.
    polygon.minX = polygon.minY = 0xFFFF;
    polygon.maxX = polygon.maxY = 0;
    for (const WedVertex& vertex : outline) {
        polygon.minX = std::min(polygon.minX, vertex.x);
        polygon.maxX = std::max(polygon.maxX, vertex.x);
        polygon.minY = std::min(polygon.minY, vertex.y);
        polygon.maxY = std::max(polygon.maxY, vertex.y);
        spec.vertices.push_back(vertex);
    }
    spec.wallPolygons.push_back(polygon);
    return static_cast<std::uint16_t>(spec.wallPolygons.size() - 1);
}

std::vector<std::uint8_t> BuildWedImage(const WedImageSpec& spec) {
    ByteImageBuilder image = StartImage(spec.tag, spec.version, WedLayout::HeaderSize);
    image.PatchU32(WedLayout::OverlayCountOffset, static_cast<std::uint32_t>(spec.overlays.size()));
    image.PatchU32(WedLayout::DoorCountOffset, static_cast<std::uint32_t>(spec.doors.size()));

    // The last four table offsets are patched relative to this position, while the values stored
    // there count from the start of the image.
    const std::size_t secondary = image.Size();
    image.PatchU32(WedLayout::SecondaryHeaderOffset, Here(image));
    image.Zeros(WedLayout::SecondaryHeaderSize);

    const std::size_t overlayTable = image.Size();
    image.PatchU32(WedLayout::OverlayTableOffset, Here(image));
    for (const WedOverlaySpec& overlay : spec.overlays) {
        WedOverlay entry{};
        entry.width = overlay.width;
        entry.height = overlay.height;
        CopyName(entry.tileSetName, overlay.tileSetName);
        image.Record(entry);  // the two offsets are patched below
    }

    const std::size_t doorTable = image.Size();
    image.PatchU32(WedLayout::DoorTableOffset, Here(image));
    for (const WedDoorSpec& door : spec.doors) {
        WedDoor entry{};
        CopyName(entry.name, door.name);
        entry.firstDoorTile = door.firstDoorTile;
        entry.doorTileCount = door.doorTileCount;
        // An absent set is marked by NoPolygonSet, which keeps it apart from a set that is present
        // but empty and has count 0.
        entry.firstSetPolygonCount =
            door.firstSet ? static_cast<std::uint16_t>(door.firstSet->size()) : WedLayout::NoPolygonSet;
        entry.secondSetPolygonCount =
            door.secondSet ? static_cast<std::uint16_t>(door.secondSet->size()) : WedLayout::NoPolygonSet;
        image.Record(entry);
    }

    for (std::size_t i = 0; i < spec.overlays.size(); ++i) {
        // Finds the entry again by its index, which works because the table holds one entry per
        // overlay, back to back.
        const std::size_t entry = overlayTable + i * sizeof(WedOverlay);
        image.PatchU32(entry + offsetof(WedOverlay, tileCellOffset), Here(image));
        AppendAll(image, spec.overlays[i].cells);
        image.PatchU32(entry + offsetof(WedOverlay, tileIndexOffset), Here(image));
        AppendU16s(image, spec.overlays[i].tileIndices);
    }

    image.PatchU32(WedLayout::DoorTileTableOffset, Here(image));
    AppendU16s(image, spec.doorTileIndices);

    for (std::size_t i = 0; i < spec.doors.size(); ++i) {
        const std::size_t entry = doorTable + i * sizeof(WedDoor);
        // An absent set leaves its offset at zero; an empty one still gets the current position,
        // though no record follows.
        if (spec.doors[i].firstSet) {
            image.PatchU32(entry + offsetof(WedDoor, firstSetOffset), Here(image));
            AppendAll(image, *spec.doors[i].firstSet);
        }
        if (spec.doors[i].secondSet) {
            image.PatchU32(entry + offsetof(WedDoor, secondSetOffset), Here(image));
            AppendAll(image, *spec.doors[i].secondSet);
        }
    }

    image.PatchU32(secondary + WedLayout::ScreenCellTableOffset, Here(image));
    AppendAll(image, spec.screenCells);
    image.PatchU32(secondary + WedLayout::PolygonIndexTableOffset, Here(image));
    AppendU16s(image, spec.polygonIndices);
    image.PatchU32(secondary + WedLayout::WallPolygonTableOffset, Here(image));
    AppendAll(image, spec.wallPolygons);
    image.PatchU32(secondary + WedLayout::VertexTableOffset, Here(image));
    AppendAll(image, spec.vertices);
    return image.Image();
}

std::vector<std::uint8_t> MakeControlRecord(std::uint32_t id, std::uint16_t x, std::uint16_t y,
                                            std::uint16_t width, std::uint16_t height, std::uint16_t flags,
                                            std::size_t extra) {
    ByteImageBuilder record;
    record.U32(id).U16(x).U16(y).U16(width).U16(height).U16(flags);
    // The id and five 16-bit fields make 14 bytes. The check stops a test at once if the layout
    // constant no longer agrees with the fields written here.
    if (record.Size() != ChuiLayout::ControlHeadSize) {
        throw std::logic_error("the control head changed size");
    }
    record.Fill(extra, 0xC5);
    return record.Image();
}

std::vector<std::uint8_t> BuildChuiImage(const ChuiImageSpec& spec) {
    ByteImageBuilder image = StartImage(spec.tag, spec.version, ChuiLayout::HeaderSize);
    image.PatchU32(ChuiLayout::PanelCountOffset, static_cast<std::uint32_t>(spec.panels.size()));

    image.PatchU32(ChuiLayout::PanelTableOffset, Here(image));
    // Counts the controls of the panels so far: panels of 2 and 3 controls get first indexes 0 and
    // 2, and the final 5 is the length of the control table.
    std::size_t nextControl = 0;
    for (std::size_t index = 0; index < spec.panels.size(); ++index) {
        const ChuiPanelSpec& panel = spec.panels[index];
        const ChuiPanelPlace place = index < spec.places.size() ? spec.places[index] : ChuiPanelPlace{};
        ChuiPanel entry{};
        entry.id = panel.id;
        entry.x = place.x;
        entry.y = place.y;
        entry.width = place.width;
        entry.height = place.height;
        entry.backgroundFlag = place.backgroundFlag;
        std::memcpy(entry.backgroundName, place.backgroundName.data(),
                    std::min(place.backgroundName.size(), sizeof(entry.backgroundName)));
        entry.controlCount = static_cast<std::uint16_t>(panel.controls.size());
        entry.firstControl = static_cast<std::uint16_t>(nextControl);
        entry.flags = panel.flags;
        image.Record(entry);
        nextControl += panel.controls.size();
    }

    image.PatchU32(ChuiLayout::ControlTableOffset, Here(image));
    const std::size_t controlTable = image.Size();
    // Reserves the whole table, since the place of a record is known only once the records before
    // it are written.
    for (std::size_t i = 0; i < nextControl; ++i) {
        image.Record(ChuiControlTableEntry{});
    }
    std::size_t entry = controlTable;
    // Walks panels and controls in the order behind the first indexes; `entry` moves on by one
    // table row per control. Records may differ in length, so each row gets its own offset and
    // size.
    for (const ChuiPanelSpec& panel : spec.panels) {
        for (const std::vector<std::uint8_t>& control : panel.controls) {
            image.PatchU32(entry + offsetof(ChuiControlTableEntry, recordOffset), Here(image));
            image.PatchU32(entry + offsetof(ChuiControlTableEntry, notRead),
                           static_cast<std::uint32_t>(control.size()));
            image.Bytes(control.data(), control.size());
            entry += sizeof(ChuiControlTableEntry);
        }
    }
    return image.Image();
}

std::vector<std::uint8_t> BuildItemImage(const ItemSpellImageSpec& spec) {
    return BuildAbilityImage(spec, "ITM ", sizeof(ItemAbility));
}

std::vector<std::uint8_t> BuildSpellImage(const ItemSpellImageSpec& spec) {
    return BuildAbilityImage(spec, "SPL ", sizeof(SpellAbility));
}

EffectRecord MakeEffectRecord(std::uint16_t marker) {
    EffectRecord record{};
    // Copies the marker in the byte order of the machine, so 0x0102 becomes 02 01 on a
    // little-endian one.
    std::memcpy(record.bytes.data(), &marker, sizeof marker);
    record.bytes[47] = 0xEF;
    return record;
}

std::uint32_t ReadU32(const std::vector<std::uint8_t>& image, std::size_t offset) {
    std::uint32_t value = 0;
    // The whole field must lie inside: in an image of 20 bytes the last valid offset is 16. It
    // need not be aligned, as memcpy takes any address.
    if (offset + sizeof value > image.size()) {
        throw std::out_of_range("ReadU32 outside the image");
    }
    std::memcpy(&value, image.data() + offset, sizeof value);
    return value;
}

std::uint16_t ReadU16(const std::vector<std::uint8_t>& image, std::size_t offset) {
    std::uint16_t value = 0;
    if (offset + sizeof value > image.size()) {
        throw std::out_of_range("ReadU16 outside the image");
    }
    std::memcpy(&value, image.data() + offset, sizeof value);
    return value;
}

// Overwrites four existing bytes and never grows the image, so the offsets stored in it keep their
// meaning.
void PatchU32(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
    if (offset + sizeof value > image.size()) {
        throw std::out_of_range("PatchU32 outside the image");
    }
    std::memcpy(image.data() + offset, &value, sizeof value);
}

void PatchU16(std::vector<std::uint8_t>& image, std::size_t offset, std::uint16_t value) {
    if (offset + sizeof value > image.size()) {
        throw std::out_of_range("PatchU16 outside the image");
    }
    std::memcpy(image.data() + offset, &value, sizeof value);
}

}  // namespace wf::test
