// The world map: loading (every record, link group and destination checked
// before the content is replaced), the file image and saving, the queries by
// index and name, and the flag changes.
#include "travel/world_map.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "core/application.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "resources/record_fields.h"

namespace wf {

namespace {

// Both fields are compared byte for byte over their whole size in the header, so neither needs a
// terminating zero, and a difference in case or padding refuses the resource.
bool HasValidSignature(const WorldMapFileHeader& header) {
    return std::memcmp(header.tag, WorldMapLayout::Tag, sizeof header.tag) == 0 &&
           std::memcmp(header.version, WorldMapLayout::Version, sizeof header.version) == 0;
}

// The records of a run, read from their checked place in the image.
template <typename Record>
bool ReadRun(const ByteReader& image, std::uint32_t offset, std::uint32_t count, std::vector<Record>& out) {
    // The count is allocated before anything is read, so the caller must have had the run's bounds
    // checked first. LoadImage does this through CheckImage, which keeps the allocation within the
    // size of the image. A count of zero leaves an empty vector.
    out.resize(count);
    ByteReader run = image.Slice(offset, std::size_t{count} * sizeof(Record));
    return run.ReadBytes(out.data(), out.size() * sizeof(Record));
}

// Counterpart of ReadRun: the records go out as they lie in memory, so the layout of Record is the
// file layout. Adding or reordering a member of a record struct changes the format.
template <typename Record>
void WriteRun(ByteWriter& writer, const std::vector<Record>& records) {
    writer.WriteBytes(records.data(), records.size() * sizeof(Record));
}

// The doubled value of double-size mode, kept within 32 bits.
std::int32_t Scaled(std::int32_t value) {
    // The product is formed in 64 bits so that the clamp sees the true value: 1,500,000,000
    // doubled is 3,000,000,000 and comes out as 2,147,483,647 instead of wrapping negative.
    // Without an application object the scale is 1.
    const std::int64_t scale = theApp != nullptr && theApp->doubleSizeUi != 0 ? 2 : 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value * scale, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The sign is tested before the cast, because -1 cast to an unsigned size would be a huge number.
// With a count of zero no index passes.
bool IsIndexOf(std::int32_t index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// The record of a checked index; null (reported) for another.
template <typename Record>
const Record* CheckedRecord(const std::vector<Record>& records, std::int32_t index, const char* message) {
    if (!IsIndexOf(index, records.size())) {
        ReportAssertion(__LINE__, __FILE__, "index < count", message);
        return nullptr;
    }
    // The pointer refers into the map's own vector, so it must not be kept across Clear, Load or
    // LoadImage, which discard the records.
    return &records[static_cast<std::size_t>(index)];
}

}  // namespace

WmapFileRef::WmapFileRef() : ResourceFileRef(ResourceType::Wmap) {}

// Delegating to the default constructor first puts the resource type in place before the resource
// is named.
WmapFileRef::WmapFileRef(const ResourceName& mapName) : WmapFileRef() {
    SetResource(mapName);
}

WorldMap::WorldMap() = default;

// A constructor has no result to give, so a failed load shows in the state: the warning is
// reported, no maps are held and the name stays empty.
WorldMap::WorldMap(const ResourceName& mapName) {
    static_cast<void>(Load(mapName));
}

WorldMap::~WorldMap() {
    Clear();
}

// Drops the records and invalidates every pointer handed out by the queries. The name is left
// alone; Load resets it separately.
void WorldMap::Clear() {
    maps_.clear();
    mapRecordOffset = 0;
}

bool WorldMap::Load(const ResourceName& mapName) {
    Clear();
    // The name is emptied before the attempt and set again after success, so a failed load leaves
    // a nameless map, which Save then skips.
    name = ResourceName();
    WmapFileRef file(mapName);
    const std::uint8_t* data = file.Data();
    if (data == nullptr) {
        ReportWarning(__LINE__, __FILE__, "WorldMap::Load",
                      ("no world map resource " + mapName.ToString()).c_str());
        return false;
    }
    // The span merely borrows the file's bytes. LoadImage copies all records into vectors of its
    // own, which is why the file can be released straight afterwards.
    const bool loaded = LoadImage(std::span<const std::uint8_t>(data, file.Size()));
    file.Release();
    if (loaded) {
        name = mapName;
    }
    return loaded;
}

// Works in two passes: CheckImage walks the whole image without storing anything, then the records
// are copied. The reads of the second pass go unchecked because the first has proved their bounds,
// so a new field that holds an offset, count or index needs its check added there.
bool WorldMap::LoadImage(std::span<const std::uint8_t> image) {
    Clear();
    const char* failure = CheckImage(image);
    if (failure != nullptr) {
        ReportWarning(__LINE__, __FILE__, "WorldMap::Load",
                      (std::string("the world map is refused and left empty: ") + failure).c_str());
        return false;
    }
    const ByteReader reader(image);
    WorldMapFileHeader header{};
    // Copied rather than accessed through a cast pointer, since a byte span promises no alignment.
    // CheckImage has already established that the image holds a full header.
    std::memcpy(&header, image.data(), sizeof header);
    std::vector<MapRuns> maps(header.mapCount);
    ByteReader records =
        reader.Slice(header.mapRecordOffset, std::size_t{header.mapCount} * sizeof(WorldMapRecord));
    for (MapRuns& map : maps) {
        records.ReadRecord(map.record);
        ReadRun(reader, map.record.areaOffset, map.record.areaCount, map.areas);
        ReadRun(reader, map.record.linkOffset, map.record.linkCount, map.links);
    }
    // The maps are built in a local vector and moved in at the end, so the member holds either no
    // maps or all of them.
    maps_ = std::move(maps);
    mapRecordOffset = header.mapRecordOffset;
    return true;
}

// Answers null for a sound image, otherwise a string literal naming the first failure, which the
// caller need not free. The checks build on each other: header, signature, map records, then each
// map's runs before the records inside them.
const char* WorldMap::CheckImage(std::span<const std::uint8_t> image) {
    ByteReader reader(image);
    WorldMapFileHeader header{};
    if (!reader.ReadRecord(header)) {
        return "shorter than its header";
    }
    if (!HasValidSignature(header)) {
        return "not a \"WMAP\" \"V1.0\" resource";
    }
    if (header.mapCount == 0) {
        return "no maps";
    }
    if (!FitsWithin(image.size(), header.mapRecordOffset, header.mapCount, sizeof(WorldMapRecord))) {
        return "map records lie outside the data";
    }
    ByteReader records =
        reader.Slice(header.mapRecordOffset, std::size_t{header.mapCount} * sizeof(WorldMapRecord));
    // Runs that lie wholly within the data but add up to more than it holds
    // are shared between maps; a saved map never has them, and copying each
    // again could take far more memory than the resource is large.
    std::uint64_t runBytes = 0;
    for (std::uint32_t mapIndex = 0; mapIndex < header.mapCount; ++mapIndex) {
        WorldMapRecord map{};
        records.ReadRecord(map);
        // Both runs of the map are bounded here before either is sliced and walked below.
        for (const WorldMapRunField& field : WorldMapRunFields) {
            const std::uint32_t offset = ReadRecordU32(map, field.offsetField);
            const std::uint32_t count = ReadRecordU32(map, field.countField);
            if (!FitsWithin(image.size(), offset, count, field.recordSize)) {
                return field.run == WorldMapRun::Areas ? "area records lie outside the data"
                                                       : "link records lie outside the data";
            }
            runBytes += std::uint64_t{count} * field.recordSize;
        }
        // With an image of 1000 bytes, two maps that both point at the same 600 bytes of runs each
        // pass the bounds check, but the sum reaches 1200 at the second map and the image is
        // refused. Testing after each map also keeps the sum from growing without limit.
        if (runBytes > image.size()) {
            return "the maps' runs add up to more than the data";
        }
        ByteReader areas =
            reader.Slice(map.areaOffset, std::size_t{map.areaCount} * sizeof(WorldMapAreaRecord));
        for (std::uint32_t areaIndex = 0; areaIndex < map.areaCount; ++areaIndex) {
            WorldMapAreaRecord area{};
            areas.ReadRecord(area);
            for (const auto group : WorldMapLinkGroupFields) {
                // An empty group reads nothing, wherever its first index points.
                const WorldMapLinkGroup& links = area.*group;
                // In a map of 8 links, a group with first 5 and count 3 covers links 5 to 7 and
                // passes (8 > 8 is false); a count of 4 is refused. The sum is taken in 64 bits,
                // as a first index near the 32-bit limit would otherwise wrap to a small number.
                if (links.count != 0 && std::uint64_t{links.first} + links.count > map.linkCount) {
                    return "an area's link group runs past its map's links";
                }
            }
        }
        ByteReader links =
            reader.Slice(map.linkOffset, std::size_t{map.linkCount} * sizeof(WorldMapLinkRecord));
        for (std::uint32_t linkIndex = 0; linkIndex < map.linkCount; ++linkIndex) {
            WorldMapLinkRecord link{};
            links.ReadRecord(link);
            // RevealLinks indexes the areas with this value without testing it again, so this
            // check is what keeps that access in range. A map with links but no areas is refused
            // here too.
            if (link.destination >= map.areaCount) {
                return "a link leads to no area of its map";
            }
        }
        if (areas.Failed() || links.Failed()) {
            return "a run is cut short";
        }
    }
    return records.Failed() ? "map records cut short" : nullptr;
}

// Lays the image out as header, map records, area runs, link runs. For two maps that is: header,
// record 0, record 1, areas 0, areas 1, links 0, links 1. It is not const because the offsets and
// counts in the held records, and mapRecordOffset, are brought up to date on the way.
std::vector<std::uint8_t> WorldMap::BuildImage() {
    std::uint64_t size = WorldMapLayout::HeaderSize + std::uint64_t{maps_.size()} * sizeof(WorldMapRecord);
    for (const MapRuns& map : maps_) {
        size += std::uint64_t{map.areas.size()} * sizeof(WorldMapAreaRecord) +
                std::uint64_t{map.links.size()} * sizeof(WorldMapLinkRecord);
    }
    // Area runs follow the map records, map by map; link runs follow all
    // area runs.
    std::uint64_t runStart =
        WorldMapLayout::HeaderSize + std::uint64_t{maps_.size()} * sizeof(WorldMapRecord);
    // The offsets are handed out in the order of this table, while the writing below puts area
    // runs before link runs. WorldMapRunFields must therefore list the area run first, or the
    // offsets would point at the wrong records.
    for (const WorldMapRunField& field : WorldMapRunFields) {
        for (MapRuns& map : maps_) {
            const std::size_t count = field.run == WorldMapRun::Areas ? map.areas.size() : map.links.size();
            WriteRecordU32(map.record, field.offsetField, static_cast<std::uint32_t>(runStart));
            WriteRecordU32(map.record, field.countField, static_cast<std::uint32_t>(count));
            runStart += std::uint64_t{count} * field.recordSize;
        }
    }
    mapRecordOffset = WorldMapLayout::HeaderSize;

    std::vector<std::uint8_t> image(static_cast<std::size_t>(size));
    ByteWriter writer(image.data(), image.size());
    WorldMapFileHeader header{};
    std::memcpy(header.tag, WorldMapLayout::Tag, sizeof header.tag);
    std::memcpy(header.version, WorldMapLayout::Version, sizeof header.version);
    header.mapCount = GetMapCount();
    header.mapRecordOffset = mapRecordOffset;
    writer.WriteRecord(header);
    for (const MapRuns& map : maps_) {
        writer.WriteRecord(map.record);
    }
    for (const MapRuns& map : maps_) {
        WriteRun(writer, map.areas);
    }
    for (const MapRuns& map : maps_) {
        WriteRun(writer, map.links);
    }
    // The size was added up separately from the writing, so this catches the two drifting apart: a
    // failed write means too little room, a position short of the end means bytes left unwritten.
    WF_ASSERT(!writer.Failed() && writer.Position() == image.size());
    return image;
}

// Whether there is anything to save is decided by the name, not by the number of maps. LoadImage
// sets no name, so an image loaded directly into a fresh WorldMap is not written, and the answer
// is still true.
bool WorldMap::Save(const std::filesystem::path& folder) {
    if (name.IsEmpty()) {
        return true;  // no map loaded: nothing to keep
    }
    const std::vector<std::uint8_t> image = BuildImage();
    if (!WriteResourceIntoFolder(name, ResourceType::Wmap, folder, image.data(), image.size())) {
        ReportAssertion(__LINE__, __FILE__, "WorldMap::Save",
                        ("the world map could not be written: " + name.ToString()).c_str());
        return false;
    }
    return true;
}

// ---- Queries.

const WorldMap::MapRuns* WorldMap::FindMap(std::int32_t map) const {
    if (!IsIndexOf(map, maps_.size())) {
        ReportAssertion(__LINE__, __FILE__, "map < GetMapCount()", "no such map on the world map");
        return nullptr;
    }
    return &maps_[static_cast<std::size_t>(map)];
}

WorldMap::MapRuns* WorldMap::FindMap(std::int32_t map) {
    // Removing const is legitimate here because this overload is called on a non-const object; the
    // check and its report stay in one place.
    return const_cast<MapRuns*>(static_cast<const WorldMap*>(this)->FindMap(map));
}

const WorldMapRecord* WorldMap::GetMap(std::int32_t map) const {
    const MapRuns* runs = FindMap(map);
    return runs != nullptr ? &runs->record : nullptr;
}

// Zero stands both for a map without areas and for a map index that does not exist; the second
// case is also reported by FindMap.
std::uint32_t WorldMap::GetAreaCount(std::int32_t map) const {
    const MapRuns* runs = FindMap(map);
    return runs != nullptr ? static_cast<std::uint32_t>(runs->areas.size()) : 0;
}

std::uint32_t WorldMap::GetLinkCount(std::int32_t map) const {
    const MapRuns* runs = FindMap(map);
    return runs != nullptr ? static_cast<std::uint32_t>(runs->links.size()) : 0;
}

const WorldMapAreaRecord* WorldMap::GetArea(std::int32_t map, std::int32_t area) const {
    const MapRuns* runs = FindMap(map);
    // A bad map index ends the query before the area is looked at, so one call makes at most one
    // report.
    return runs != nullptr ? CheckedRecord(runs->areas, area, "no such area on the world map") : nullptr;
}

const WorldMapLinkRecord* WorldMap::GetLink(std::int32_t map, std::int32_t link) const {
    const MapRuns* runs = FindMap(map);
    return runs != nullptr ? CheckedRecord(runs->links, link, "no such link on the world map") : nullptr;
}

platform::Point WorldMap::GetMapSize(std::int32_t map) const {
    const WorldMapRecord* record = GetMap(map);
    if (record == nullptr) {
        return {};
    }
    return {Scaled(record->width), Scaled(record->height)};
}

platform::Point WorldMap::GetAreaPosition(const WorldMapAreaRecord& area) {
    return {Scaled(area.x), Scaled(area.y)};
}

// The group's value is used directly as the index into WorldMapLinkGroupFields, so the enumerators
// and that table must keep the same order.
std::uint32_t WorldMap::GetGroupLinkCount(std::int32_t map, std::int32_t area,
                                          WorldMapLinkGroupId group) const {
    const WorldMapAreaRecord* record = GetArea(map, area);
    return record != nullptr ? ((*record).*WorldMapLinkGroupFields[static_cast<std::size_t>(group)]).count
                             : 0;
}

const WorldMapLinkRecord* WorldMap::GetGroupLink(std::int32_t map, std::int32_t area,
                                                 WorldMapLinkGroupId group, std::uint32_t index) const {
    const WorldMapAreaRecord* record = GetArea(map, area);
    if (record == nullptr) {
        return nullptr;
    }
    const WorldMapLinkGroup& links = (*record).*WorldMapLinkGroupFields[static_cast<std::size_t>(group)];
    // The index counts within the group: with first 10, index 2 gives link 12 of the map. Callers
    // keep it below GetGroupLinkCount, since GetLink compares the sum with the map's whole link
    // count, not with the group's.
    const std::uint64_t link = std::uint64_t{links.first} + index;
    // GetLink takes a signed 32-bit index, so a larger sum is turned away before the cast could
    // make it negative.
    if (link > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        ReportAssertion(__LINE__, __FILE__, "link < GetLinkCount(map)", "no such link on the world map");
        return nullptr;
    }
    return GetLink(map, static_cast<std::int32_t>(link));
}

// A linear search in which the first match wins. On failure the index is left untouched; an
// unknown name is not reported, while an unknown map is.
bool WorldMap::FindArea(std::int32_t map, const ResourceName& areaName, std::int32_t& index) const {
    const MapRuns* runs = FindMap(map);
    if (runs == nullptr) {
        return false;
    }
    for (std::size_t area = 0; area < runs->areas.size(); ++area) {
        // All ResourceName::Length bytes are compared, including any after the end of a shorter
        // name, so both sides must be padded alike.
        if (std::memcmp(runs->areas[area].areaName, areaName.GetChars(), ResourceName::Length) == 0) {
            index = static_cast<std::int32_t>(area);
            return true;
        }
    }
    return false;
}

WorldMapAreaRecord* WorldMap::FindNamedArea(std::int32_t map, const ResourceName& areaName) {
    std::int32_t index = -1;
    if (!FindArea(map, areaName, index)) {
        return nullptr;
    }
    // FindArea has just succeeded for this map, so FindMap cannot answer null and the index is in
    // range.
    return &FindMap(map)->areas[static_cast<std::size_t>(index)];
}

// ---- Flag changes.

bool WorldMap::SetAreaFlags(std::int32_t map, const ResourceName& areaName, bool on) {
    WorldMapAreaRecord* area = FindNamedArea(map, areaName);
    if (area == nullptr) {
        return false;
    }
    // The two flags are switched together and the others keep their value: switching an area off
    // does not make it unvisited or unreachable.
    if (on) {
        area->flags |= AreaFlagRevealable | AreaFlagVisible;
    } else {
        area->flags &= ~(AreaFlagRevealable | AreaFlagVisible);
    }
    return true;
}

bool WorldMap::MarkAreaVisited(std::int32_t map, const ResourceName& areaName) {
    WorldMapAreaRecord* area = FindNamedArea(map, areaName);
    if (area == nullptr) {
        return false;
    }
    // Once the visited flag is set, RevealLinks passes this area over. The revealable flag is not
    // touched.
    area->flags |= AreaFlagVisible | AreaFlagVisited | AreaFlagReachable;
    return true;
}

bool WorldMap::RevealGroupLinks(std::int32_t map, const ResourceName& areaName, WorldMapLinkGroupId group) {
    const WorldMapAreaRecord* area = FindNamedArea(map, areaName);
    if (area == nullptr) {
        return false;
    }
    const WorldMapLinkGroup links = (*area).*WorldMapLinkGroupFields[static_cast<std::size_t>(group)];
    RevealLinks(map, links.first, links.count);
    // True means that the area was found, not that any destination changed.
    return true;
}

void WorldMap::RevealLinks(std::int32_t map, std::uint32_t firstLink, std::uint32_t linkCount) {
    MapRuns* runs = FindMap(map);
    if (runs == nullptr) {
        return;
    }
    // All or nothing: a run that passes the end by a single link reveals none of its links.
    // Passing this test also means that the 32-bit sum in the loop below cannot wrap.
    if (std::uint64_t{firstLink} + linkCount > runs->links.size()) {
        ReportAssertion(__LINE__, __FILE__, "firstLink + linkCount <= GetLinkCount(map)",
                        "links revealed past the map's links");
        return;
    }
    for (std::uint32_t link = firstLink; link < firstLink + linkCount; ++link) {
        WorldMapAreaRecord& destination = runs->areas[runs->links[link].destination];
        // A destination has to be revealable and not yet visited. One with just the revealable
        // flag becomes visible and reachable; one without it stays as it is, even though a link
        // leads there. Revealing the same links twice changes nothing more.
        if ((destination.flags & AreaFlagVisited) == 0 && (destination.flags & AreaFlagRevealable) != 0) {
            destination.flags |= AreaFlagVisible | AreaFlagReachable;
        }
    }
}

}  // namespace wf
