#pragma once
// Writes AREA resources over the field table of area/area_file_format.h,
// the tables the area's reader and its save share.
//
// Records are given with their point lists, items and data beside them (as
// the objects give them for a save); Build lays the file out in the order
// the area's writer uses (fixed part, song and rest blocks, explored bits,
// projectile data and traps, animations, sounds, spawners, creature data
// and creatures, the point pool, doors, regions, tile switches, the item
// pool, containers, variables, entrances, map notes) and fills every pool
// index, count, offset and data field, so that a file built here and saved
// again after loading reads the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "area/area_file_format.h"

namespace wf::authoring {

class AreaFileWriter {
public:
    AreaFileWriter();

    // The map name (WED and bitmaps) and the other header fields.
    AreaHeader header{};
    // Absent: the offset stays 0 (the reader's defaults).
    std::optional<AreaSongBlock> songs;
    std::optional<AreaRestEncounterBlock> restEncounters;
    std::vector<std::uint8_t> explored;
    std::string areaScriptName;
    std::string restMovieDay;
    std::string restMovieNight;

    // Appends a record of the section; the answer is the entry to which its
    // point lists (one per slice of the section, in table order), items and
    // data can be added.
    template <typename Record>
    AreaSavedRecord& Add(AreaSection section, const Record& record) {
        AreaSavedRecord entry;
        entry.bytes.resize(sizeof(Record));
        std::memcpy(entry.bytes.data(), &record, sizeof(Record));
        records_[static_cast<std::size_t>(section)].push_back(std::move(entry));
        return records_[static_cast<std::size_t>(section)].back();
    }
    std::vector<AreaSavedRecord>& Records(AreaSection section) {
        return records_[static_cast<std::size_t>(section)];
    }

    std::vector<std::uint8_t> Build() const;

private:
    std::vector<AreaSavedRecord> records_[AreaSectionCount];
};

// The file offset and count of a section of a built or saved file.
struct AreaSectionSpan {
    std::uint32_t offset = 0;
    std::uint32_t count = 0;
};
AreaSectionSpan GetAreaSectionSpan(const std::vector<std::uint8_t>& file, AreaSection section);

// Record names of the usual kinds, NUL-padded.
void SetAreaName(char* field, std::size_t width, const std::string& text);

// A creature of the area given by its creature file (not embedded): placed
// at the point and walking nowhere (its destination is the point), facing
// the direction (0..15), never expiring, there at every hour.
AreaActorRecord MakeNamedActorRecord(const std::string& name, std::int16_t x, std::int16_t y,
                                     const std::string& creatureFile, std::uint16_t facing);

// A song block with its song numbers, volumes and ambient names set.
AreaSongBlock MakeSongBlock(std::uint32_t dayVolume, std::uint32_t nightVolume);

}  // namespace wf::authoring
