// The check of a whole AREA file before the area is built from it. Every
// offset and count is compared with the bytes really there in 64 bits, so
// no product or sum can wrap.
#include <cstring>
#include <string>
#include <string_view>

#include "area/area_file_format.h"
#include "engine/byte_reader.h"
#include "engine/name_check.h"

namespace wf {

namespace {

struct SectionView {
    std::uint64_t offset = 0;
    std::uint64_t count = 0;
    std::uint32_t recordSize = 0;
};

SectionView ViewOf(const std::uint8_t* data, AreaSection section) {
    const AreaSectionField& field = GetAreaSectionField(section);
    return {ReadAreaField(data, field.offsetField, 4),
            ReadAreaField(data, field.countField, field.countWidth), field.recordSize};
}

std::string_view FieldText(const char* field, std::size_t width) {
    return std::string_view(field, strnlen(field, width));
}

// An empty name, or one that is a safe resource name.
bool IsNameOrEmpty(const char* field, std::size_t width) {
    const std::string_view text = FieldText(field, width);
    return text.empty() || IsSafeResourceName(text);
}

bool IsEmbeddedActor(const AreaActorRecord& record) {
    return record.creatureFile[0] == '\0' || record.creatureFile[0] == '*';
}

// Also adds every slice's count to its pool's expanded total: the writer
// gives each record a run of its own, so runs that records share in this
// file take their room once per record in a saved one.
const char* CheckSlices(const std::uint8_t* data, AreaSection section, const SectionView& view,
                        const std::uint64_t poolCounts[2], std::uint64_t expandedCounts[2]) {
    for (std::uint64_t index = 0; index < view.count; ++index) {
        const std::uint8_t* record = data + view.offset + index * view.recordSize;
        for (const AreaPoolSliceField& slice : AreaPoolSliceFields) {
            if (slice.section != section) {
                continue;
            }
            const std::uint64_t first = ReadAreaField(record, slice.firstField, slice.firstWidth);
            const std::uint64_t count = ReadAreaField(record, slice.countField, slice.countWidth);
            if (count != 0 && first + count > poolCounts[static_cast<std::size_t>(slice.pool)]) {
                return "a record's slice of a pool lies outside the pool";
            }
            expandedCounts[static_cast<std::size_t>(slice.pool)] += count;
        }
    }
    return nullptr;
}

const char* CheckEmbedded(const std::uint8_t* data, std::uint64_t size, AreaSection section,
                          const SectionView& view) {
    for (const AreaEmbeddedDataField& field : AreaEmbeddedDataFields) {
        if (field.section != section) {
            continue;
        }
        // A landed projectile whose effects lie outside the file is skipped
        // by the loader alone; the rest of the area still loads.
        if (section == AreaSection::Projectiles) {
            continue;
        }
        for (std::uint64_t index = 0; index < view.count; ++index) {
            const std::uint8_t* record = data + view.offset + index * view.recordSize;
            if (section == AreaSection::Actors) {
                AreaActorRecord actor{};
                std::memcpy(&actor, record, sizeof actor);
                if (!IsEmbeddedActor(actor)) {
                    if (!IsSafeResourceName(FieldText(actor.creatureFile, sizeof actor.creatureFile))) {
                        return "a creature's file name is not a resource name";
                    }
                    continue;
                }
            }
            const std::uint64_t offset = ReadAreaField(record, field.offsetField, 4);
            const std::uint64_t length = ReadAreaField(record, field.sizeField, 4);
            if (length != 0 && !FitsWithin(size, offset, length, 1)) {
                return "a record's embedded data lies past the end of the file";
            }
        }
    }
    return nullptr;
}

}  // namespace

const char* CheckAreaFile(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < AreaFileFixedSize) {
        return "the file is shorter than the fixed part of an area";
    }
    AreaFileHeader header{};
    std::memcpy(&header, data, sizeof header);
    if (std::memcmp(header.signature, AreaFileSignature, 4) != 0 ||
        std::memcmp(header.version, AreaFileVersion, 4) != 0) {
        return "the file is no AREA V1.0 file";
    }
    const AreaSectionTable& table = header.sections;
    if (!IsNameOrEmpty(header.area.mapName, sizeof header.area.mapName) ||
        !IsNameOrEmpty(table.areaScriptName, sizeof table.areaScriptName) ||
        !IsNameOrEmpty(table.restMovieDay, sizeof table.restMovieDay) ||
        !IsNameOrEmpty(table.restMovieNight, sizeof table.restMovieNight)) {
        return "a name of the area is not a resource name";
    }
    SectionView views[AreaSectionCount];
    for (const AreaSectionField& field : AreaSectionFields) {
        SectionView& view = views[static_cast<std::size_t>(field.section)];
        view = ViewOf(data, field.section);
        if (view.count != 0 && !FitsWithin(size, view.offset, view.count, view.recordSize)) {
            return "a section lies past the end of the file";
        }
    }
    const std::uint64_t poolCounts[2] = {views[static_cast<std::size_t>(AreaSection::Points)].count,
                                         views[static_cast<std::size_t>(AreaSection::Items)].count};
    std::uint64_t expandedCounts[2] = {0, 0};
    for (const AreaSectionField& field : AreaSectionFields) {
        const SectionView& view = views[static_cast<std::size_t>(field.section)];
        if (const char* reason = CheckSlices(data, field.section, view, poolCounts, expandedCounts)) {
            return reason;
        }
        if (const char* reason = CheckEmbedded(data, size, field.section, view)) {
            return reason;
        }
    }
    // An area that loads must save again: its pools may not outgrow their
    // 16-bit counts once the shared runs are written out one per record.
    if (expandedCounts[static_cast<std::size_t>(AreaPool::Points)] > AreaPoolLimit ||
        expandedCounts[static_cast<std::size_t>(AreaPool::Items)] > AreaPoolLimit) {
        return "the records share runs of the point or item pool that make more than 65,535 entries "
               "once each record has its own: the area could never be saved";
    }
    if (table.exploredSize != 0 && (table.exploredSize > AreaLargestExploredSize ||
                                    !FitsWithin(size, table.exploredOffset, table.exploredSize, 1))) {
        return "the explored bits are too large or lie past the end of the file";
    }
    if (table.songsOffset != 0 && !FitsWithin(size, table.songsOffset, 1, sizeof(AreaSongBlock))) {
        return "the song block lies past the end of the file";
    }
    if (table.restEncountersOffset != 0 &&
        !FitsWithin(size, table.restEncountersOffset, 1, sizeof(AreaRestEncounterBlock))) {
        return "the rest-encounter block lies past the end of the file";
    }
    return nullptr;
}

}  // namespace wf
