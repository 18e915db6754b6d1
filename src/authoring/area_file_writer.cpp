/*
 * Lays out an area file as one growing byte vector and supplies helpers that fill names and common
 * records. Build starts from a zeroed fixed part, then appends block after block, writing the
 * current file size into the block's offset field just before its bytes follow. Pool indexes and
 * data offsets are written into copies of the records, so a section's pools and data have to be
 * handled before the section itself is appended. An absent or empty block keeps the zero offset it
 * started with.
 */
#include "authoring/area_file_writer.h"

#include <algorithm>
#include <cstring>

namespace wf::authoring {

namespace {

// Overwrites four bytes in place and does not grow the file, so the offset has to lie in the part
// already written. The data pointer is fetched anew at each call because an Append may have moved
// the buffer.
void PutU32(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value) {
    WriteAreaField(file.data(), offset, 4, value);
}

// The source must not lie inside the file vector itself, since the insertion may reallocate it. A
// size of zero adds nothing.
void Append(std::vector<std::uint8_t>& file, const void* bytes, std::size_t size) {
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    file.insert(file.end(), first, first + size);
}

// Writes the records of a section at the end of the file and sets its
// offset and count (only when it has records, as the writer does).
void AppendSection(std::vector<std::uint8_t>& file, AreaSection section,
                   const std::vector<AreaSavedRecord>& records) {
    if (records.empty()) {
        return;
    }
    const AreaSectionField& field = GetAreaSectionField(section);
    // The size before the first record is appended is exactly where that record will start, so
    // this line has to stay ahead of the loop.
    PutU32(file, field.offsetField, static_cast<std::uint32_t>(file.size()));
    WriteAreaField(file.data(), field.countField, field.countWidth,
                   static_cast<std::uint32_t>(records.size()));
    for (const AreaSavedRecord& record : records) {
        std::vector<std::uint8_t> bytes = record.bytes;
        // The reader steps through a section by a fixed record size, so a shorter record is filled
        // up with zeros and a longer one is cut; otherwise every later record would be shifted.
        bytes.resize(field.recordSize);
        Append(file, bytes.data(), bytes.size());
    }
}

// Appends the data blocks of a section's records and notes their place and size in the records. It
// changes the records it is given, so it has to run before AppendSection copies them into the
// file. A record without data gets the current end of the file as its offset and a size of 0.
void AppendData(std::vector<std::uint8_t>& file, AreaSection section, std::vector<AreaSavedRecord>& records) {
    for (const AreaEmbeddedDataField& field : AreaEmbeddedDataFields) {
        if (field.section != section) {
            continue;
        }
        for (AreaSavedRecord& record : records) {
            // The record gets its full length first, because the two field writes below go to
            // fixed offsets that a shorter buffer might not reach.
            record.bytes.resize(GetAreaSectionField(section).recordSize);
            WriteAreaField(record.bytes.data(), field.offsetField, 4,
                           static_cast<std::uint32_t>(file.size()));
            WriteAreaField(record.bytes.data(), field.sizeField, 4,
                           static_cast<std::uint32_t>(record.data.size()));
            Append(file, record.data.data(), record.data.size());
        }
    }
}

}  // namespace

AreaFileWriter::AreaFileWriter() = default;

std::vector<std::uint8_t> AreaFileWriter::Build() const {
    // Working on copies keeps Build const: the indexes and offsets filled in below never reach the
    // caller's records, and a second call starts from the same input.
    std::vector<AreaSavedRecord> records[AreaSectionCount];
    for (std::size_t i = 0; i < AreaSectionCount; ++i) {
        records[i] = records_[i];
    }
    const auto of = [&records](AreaSection section) -> std::vector<AreaSavedRecord>& {
        return records[static_cast<std::size_t>(section)];
    };
    std::vector<std::uint8_t> file(AreaFileFixedSize, 0);
    std::memcpy(file.data(), AreaFileSignature, 4);
    std::memcpy(file.data() + 4, AreaFileVersion, 4);
    std::memcpy(file.data() + AreaHeaderFileOffset, &header, sizeof header);
    const auto tableField = [&file](std::size_t member) {
        // The address is computed at each use rather than kept, as a stored pointer would go stale
        // once the vector grows.
        return file.data() + AreaSectionTableFileOffset + member;
    };
    const auto putName = [&tableField](std::size_t member, const std::string& text) {
        // At most 8 bytes are copied and no terminator is added: a 9-character name loses its last
        // character, and a shorter one is followed by the zeros of the fixed part.
        std::memcpy(tableField(member), text.data(), std::min<std::size_t>(text.size(), 8));
    };
    putName(offsetof(AreaSectionTable, areaScriptName), areaScriptName);
    putName(offsetof(AreaSectionTable, restMovieDay), restMovieDay);
    putName(offsetof(AreaSectionTable, restMovieNight), restMovieNight);
    if (songs) {
        PutU32(file, AreaSongsOffsetField, static_cast<std::uint32_t>(file.size()));
        Append(file, &*songs, sizeof *songs);
    }
    if (restEncounters) {
        PutU32(file, AreaRestEncountersOffsetField, static_cast<std::uint32_t>(file.size()));
        Append(file, &*restEncounters, sizeof *restEncounters);
    }
    if (!explored.empty()) {
        PutU32(file, AreaExploredSizeField, static_cast<std::uint32_t>(explored.size()));
        PutU32(file, AreaExploredOffsetField, static_cast<std::uint32_t>(file.size()));
        Append(file, explored.data(), explored.size());
    }
    AppendData(file, AreaSection::Projectiles, of(AreaSection::Projectiles));
    AppendSection(file, AreaSection::Projectiles, of(AreaSection::Projectiles));
    AppendSection(file, AreaSection::Animations, of(AreaSection::Animations));
    AppendSection(file, AreaSection::Sounds, of(AreaSection::Sounds));
    AppendSection(file, AreaSection::Spawners, of(AreaSection::Spawners));
    AppendData(file, AreaSection::Actors, of(AreaSection::Actors));
    AppendSection(file, AreaSection::Actors, of(AreaSection::Actors));
    // The point pool: containers, doors, regions, tile switches, each
    // record's lists in the order of the slice table.
    std::vector<AreaPoint> points;
    // All four sections share one pool, so the running size of points is the first index of the
    // next list. If the first container has 4 points and the second 6, they get first index 0 and
    // 4, and the next list starts at 10.
    for (const AreaSection section :
         {AreaSection::Containers, AreaSection::Doors, AreaSection::Regions, AreaSection::TileSwitches}) {
        for (AreaSavedRecord& record : of(section)) {
            record.bytes.resize(GetAreaSectionField(section).recordSize);
            // Counts only the point slices of this section, so that the n-th entry of pointLists
            // meets the n-th matching row of the slice table. Slices of other sections or pools
            // must not advance it.
            std::size_t list = 0;
            for (const AreaPoolSliceField& slice : AreaPoolSliceFields) {
                if (slice.section != section || slice.pool != AreaPool::Points) {
                    continue;
                }
                const std::vector<AreaPoint> none;
                // A record given fewer lists than its section has slices is treated as having
                // empty ones for the rest.
                const std::vector<AreaPoint>& own =
                    list < record.pointLists.size() ? record.pointLists[list] : none;
                ++list;
                // The count is written even when it is 0, replacing whatever the caller's record
                // held; the first index is left as given in that case, as there is nothing to
                // point to.
                WriteAreaField(record.bytes.data(), slice.countField, slice.countWidth,
                               static_cast<std::uint32_t>(own.size()));
                if (!own.empty()) {
                    WriteAreaField(record.bytes.data(), slice.firstField, slice.firstWidth,
                                   static_cast<std::uint32_t>(points.size()));
                    points.insert(points.end(), own.begin(), own.end());
                }
            }
        }
    }
    if (!points.empty()) {
        const AreaSectionField& pool = GetAreaSectionField(AreaSection::Points);
        PutU32(file, pool.offsetField, static_cast<std::uint32_t>(file.size()));
        WriteAreaField(file.data(), pool.countField, pool.countWidth,
                       static_cast<std::uint32_t>(points.size()));
        Append(file, points.data(), points.size() * sizeof(AreaPoint));
    }
    AppendSection(file, AreaSection::Doors, of(AreaSection::Doors));
    AppendSection(file, AreaSection::Regions, of(AreaSection::Regions));
    AppendSection(file, AreaSection::TileSwitches, of(AreaSection::TileSwitches));
    std::vector<AreaItemRecord> items;
    for (AreaSavedRecord& record : of(AreaSection::Containers)) {
        AreaContainerRecord container{};
        // The copy relies on the point loop above having resized each container to the section's
        // record size. Going through a local struct avoids treating the raw byte buffer as a typed
        // record.
        std::memcpy(&container, record.bytes.data(), sizeof container);
        container.itemCount = static_cast<std::uint32_t>(record.items.size());
        if (!record.items.empty()) {
            // Works like the point pool: with 3 items in the first container and 2 in the second,
            // the first indexes are 0 and 3.
            container.firstItem = static_cast<std::uint32_t>(items.size());
            items.insert(items.end(), record.items.begin(), record.items.end());
        }
        std::memcpy(record.bytes.data(), &container, sizeof container);
    }
    if (!items.empty()) {
        const AreaSectionField& pool = GetAreaSectionField(AreaSection::Items);
        PutU32(file, pool.offsetField, static_cast<std::uint32_t>(file.size()));
        WriteAreaField(file.data(), pool.countField, pool.countWidth,
                       static_cast<std::uint32_t>(items.size()));
        Append(file, items.data(), items.size() * sizeof(AreaItemRecord));
    }
    // Containers can be appended only now, after both their point indexes and their item indexes
    // have been filled in.
    AppendSection(file, AreaSection::Containers, of(AreaSection::Containers));
    AppendSection(file, AreaSection::Variables, of(AreaSection::Variables));
    AppendSection(file, AreaSection::Entrances, of(AreaSection::Entrances));
    AppendSection(file, AreaSection::MapNotes, of(AreaSection::MapNotes));
    return file;
}

AreaSectionSpan GetAreaSectionSpan(const std::vector<std::uint8_t>& file, AreaSection section) {
    const AreaSectionField& field = GetAreaSectionField(section);
    // A file shorter than the fixed part cannot hold the section fields, so it answers offset 0
    // and count 0, the same as for an absent section.
    if (file.size() < AreaFileFixedSize) {
        return {};
    }
    return {ReadAreaField(file.data(), field.offsetField, 4),
            ReadAreaField(file.data(), field.countField, field.countWidth)};
}

void SetAreaName(char* field, std::size_t width, const std::string& text) {
    std::memset(field, 0, width);
    // A text as long as the field or longer fills it without a terminating zero, so readers must
    // stop at the width. With width 8, "AMBDAY1" leaves one zero byte.
    std::memcpy(field, text.data(), std::min(width, text.size()));
}

AreaActorRecord MakeNamedActorRecord(const std::string& name, std::int16_t x, std::int16_t y,
                                     const std::string& creatureFile, std::uint16_t facing) {
    AreaActorRecord actor{};
    SetAreaName(actor.name, sizeof actor.name, name);
    actor.x = x;
    actor.y = y;
    // The cast keeps the bit pattern, so a coordinate of -1 is stored as 65535 in the unsigned
    // destination field.
    actor.destinationX = static_cast<std::uint16_t>(x);
    actor.destinationY = static_cast<std::uint16_t>(y);
    actor.facing = facing;
    actor.expiry = ActorNeverExpires;
    actor.hourMask = 0xFFFFFFFFu;
    SetAreaName(actor.creatureFile, sizeof actor.creatureFile, creatureFile);
    return actor;
}

AreaSongBlock MakeSongBlock(std::uint32_t dayVolume, std::uint32_t nightVolume) {
    AreaSongBlock block{};
    for (std::int32_t i = 0; i < 10; ++i) {
        // Slots 0 to 9 get the numbers 1 to 10, so each slot can be told apart by its value.
        block.songNumbers[i] = i + 1;
    }
    SetAreaName(block.dayAmbientNames[0], 8, "AMBDAY1");
    SetAreaName(block.nightAmbientNames[0], 8, "AMBNGT1");
    block.dayAmbientVolume = dayVolume;
    block.nightAmbientVolume = nightVolume;
    return block;
}

}  // namespace wf::authoring
