// Area::Load: the area built from the bytes of its AREA resource, one step
// a function, after the whole file was checked (CheckAreaFile).
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "area_objects/area_record_objects.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "core/game_clock.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_file_ref.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "platform/thread_services.h"
#include "resources/text_table.h"
#include "resources/wed_file.h"
#include "screens/game_screen.h"

namespace wf {

namespace {

// The names made from the map name.
constexpr const char* LightMapSuffix = "LM";
constexpr const char* NightLightMapSuffix = "LN";
constexpr const char* HeightMapSuffix = "HT";
constexpr const char* SearchMapSuffix = "SR";
// The progress units of a load (the world reserves this much for one area).
constexpr std::int32_t AreaProgressShare = 3000000;
// Every successful load completes exactly this many units: eight for the actors, one for each of
// the seven object sections, one each for containers, variables and entrances, and six for the
// single steps. One unit is 3000000 / 24 = 125000. A step that gains or loses a Progress call must
// change this number too, or the bar will not end where the world expects it.
constexpr std::int32_t LoadProgressSteps = 24;
// Song volumes are percentages.
constexpr std::uint32_t MaxAmbientVolume = 100;
// The pixels of a WED tile.
constexpr std::int32_t TilePixels = 64;

// Text fields in the file have a fixed width and carry no terminator when the text fills them, so
// the length is bounded by the width.
std::string FieldText(const char* field, std::size_t width) {
    return std::string(field, strnlen(field, width));
}

}  // namespace

// The steps of one load.
class AreaLoader {
public:
    // Keeps only a pointer to the file's bytes, which must stay valid until Run returns.
    AreaLoader(Area& area, const std::uint8_t* data, std::size_t size, std::uint8_t showProgress)
        : area_(area), data_(data), size_(size), showProgress_(showProgress != 0) {}

    void Run();

private:
    void Progress(std::int32_t units) {
        if (showProgress_) {
            area_.ReportProgress(units, 0);
        }
    }
    // The offset comes straight from the file and is not checked here, so this may be used only
    // after CheckAreaFile has accepted the data. For an empty section the pointer means nothing;
    // look at the count first.
    const std::uint8_t* SectionStart(AreaSection section) const {
        return data_ + ReadAreaField(data_, GetAreaSectionField(section).offsetField, 4);
    }
    // The width of the count field differs between sections, so it is taken from the section's
    // description.
    std::uint32_t SectionCount(AreaSection section) const {
        const AreaSectionField& field = GetAreaSectionField(section);
        return ReadAreaField(data_, field.countField, field.countWidth);
    }
    // The map name and the suffix, or the empty name (reported) when they
    // make more than 8 characters.
    ResourceName SuffixedName(const char* suffix) const;
    // Without a world the clock reads 0.
    std::uint32_t GameTime() const { return world_ != nullptr ? world_->clock.time : 0; }
    void RegisterName(const std::string& scriptName, std::int32_t id);
    // A load that stopped after objects were built takes them out again.
    void Stop();

    void BindBitmaps();
    void BindSearchMap();
    void FindMasterArea();
    bool AllocateHeightMarks();
    bool BindWed();
    bool ReadExplored();
    void ReadSongs();
    void ReadRestEncounters();
    bool AddUnplacedObject();
    void ReadActors();
    void ReadActor(const AreaActorRecord& record, CreatureFileRef& creatureFile);
    void ReadVariables();
    void ReadEntrances();
    void ReadObjectSection(AreaSection section);
    // False (reported) when a landed projectile's effects do not lie within
    // the file; that entry is skipped.
    [[nodiscard]] bool ProjectileDataFits(const AreaProjectileRecord& entry) const;
    void ReadContainers();
    void ReadMapNotes();

    Area& area_;
    const std::uint8_t* data_;
    std::size_t size_;
    bool showProgress_;
    // Set by Run; stays null when there is no application.
    World* world_ = nullptr;
    AreaFileHeader file_{};
    std::int32_t unit_ = 0;
    // Game ticks since the area was saved, or 0 for an area that has no saved time. Handed to the
    // objects as they are loaded.
    std::int32_t timeAway_ = 0;
};

// The suffixes for the bitmaps and the search map take two characters, which leaves six for the
// map name: a name of six gives exactly 8 and passes, a name of seven is reported and gives the
// empty name.
ResourceName AreaLoader::SuffixedName(const char* suffix) const {
    const std::string base = FieldText(area_.header.mapName, sizeof area_.header.mapName);
    const std::string text = base + suffix;
    if (base.empty() || text.size() > ResourceName::Length) {
        ReportWarning(__LINE__, __FILE__, "name length <= 8",
                      ("the map name makes no resource name: " + text).c_str());
        return ResourceName();
    }
    return ResourceName(text);
}

// Lets scripts find an object by its name: the entry's value is the object's id. Objects without a
// name are left out.
void AreaLoader::RegisterName(const std::string& scriptName, std::int32_t id) {
    if (scriptName.empty()) {
        return;
    }
    VariableEntry entry;
    entry.SetName(scriptName);
    entry.value = id;
    area_.objectNames.Set(entry);
}

// Run calls this when the height marks, the tile map, the explored bits or the unplaced object
// fail. All of these come before isLoaded is set, so a stopped load never marks the area as
// loaded.
void AreaLoader::Stop() {
    area_.Unload();
    area_.DiscardQueuedObjects();
}

void AreaLoader::BindBitmaps() {
    // A missing bitmap is reported, but the load goes on without it; the queries on the light and
    // height maps test HasPicture before they read.
    const auto bind = [this](Bitmap& bitmap, const char* suffix) {
        const ResourceName bitmapName = SuffixedName(suffix);
        bitmap.SetResource(bitmapName, 1, 1);
        if (bitmap.GetHolder().GetName().IsEmpty()) {
            const std::string text = "an area bitmap is missing: " + bitmapName.ToString() + " of " +
                                     FieldText(area_.header.mapName, sizeof area_.header.mapName);
            ReportAssertion(__LINE__, __FILE__, "bitmap bound", text.c_str());
        }
    };
    bind(area_.lightMap, LightMapSuffix);
    Progress(unit_);
    // Dropped first, so that an area without a night version does not keep the map of an earlier
    // load. The tint query takes a null pointer as having no night map.
    area_.nightLightMap.reset();
    if (area_.HasNightVersion()) {
        area_.nightLightMap = std::make_unique<Bitmap>();
        bind(*area_.nightLightMap, NightLightMapSuffix);
    }
    bind(area_.heightMap, HeightMapSuffix);
}

// Has to run before the height marks are sized and the visibility map is attached, since both use
// this map. A missing map is reported and does not end the load by itself.
void AreaLoader::BindSearchMap() {
    const ResourceName mapName = SuffixedName(SearchMapSuffix);
    area_.searchMap.Load(&area_, mapName.View());
    if (area_.searchMap.GetHolder().GetName().IsEmpty()) {
        ReportAssertion(__LINE__, __FILE__, "search map bound",
                        ("the search map is missing: " + mapName.ToString()).c_str());
    }
}

// An area listed in the master area table becomes the world's master area. An area that is not
// listed leaves the present one in place.
void AreaLoader::FindMasterArea() {
    if (world_ == nullptr || area_.name.IsEmpty()) {
        return;
    }
    TextTable masterAreas;
    masterAreas.Load(ResourceName(MasterAreaTableName));
    platform::Point found{-1, -1};
    if (masterAreas.FindIndices(area_.name.View(), found, 1) == 1) {
        world_->masterArea = &area_;
    }
}

bool AreaLoader::AllocateHeightMarks() {
    const std::size_t cells =
        static_cast<std::size_t>(area_.searchMap.width) * static_cast<std::size_t>(area_.searchMap.height);
    // The trailing parentheses set every byte to 0, which is below HeightMarkStep and so means
    // unmarked. An empty search map still gets one byte, and a failed allocation gives null
    // instead of throwing, which ends the load.
    area_.heightMarks.reset(new (std::nothrow) std::uint8_t[cells == 0 ? 1 : cells]());
    return area_.heightMarks != nullptr;
}

// Binds the tile map for the present time of day and sets up the view on it. Returns false only
// when the tile map cannot be had.
bool AreaLoader::BindWed() {
    const std::uint32_t timeOfDay = GameTime() % GameClock::TicksPerDay;
    // The switch level is a fraction in 256ths of the time from dawn to full day: 128 would put
    // the change halfway. The same shift is added to dusk below, so both changes of tile map come
    // equally late.
    const std::uint32_t shift = (GameClock::DayTick - GameClock::DawnTick) * DayNightSwitchLevel >> 8;
    const bool day = timeOfDay >= GameClock::DawnTick + shift && timeOfDay < GameClock::DuskTick + shift;
    // An area without a night version uses the plain map name at all hours.
    const ResourceName wedName =
        !day && area_.HasNightVersion() ? SuffixedName(NightWedSuffix.data()) : SuffixedName("");
    area_.wedHolder.Bind(wedName, ResourceType::Wed);
    auto* wed = dynamic_cast<WedFile*>(area_.wedHolder.GetResource());
    if (wed == nullptr || wed->Demand() == nullptr) {
        // The holder is released before the failure is reported, so that no half-bound tile map
        // stays with the area.
        area_.wedHolder.Unbind();
        const std::string text = "the area has no tile map: " + area_.name.ToString();
        ReportAssertion(__LINE__, __FILE__, "wed != nullptr", text.c_str());
        return false;
    }
    area_.wed = wed;
    // The view binds the map's tile layers and takes its size from overlay 0.
    area_.view.areaFlags = area_.header.areaTypeFlags;
    // The same condition that chose the tile map's name, so that the view's selector always agrees
    // with the map that was bound.
    const std::uint8_t selector = !day && area_.HasNightVersion() ? AreaView::NightMapSelector : TileModeDay;
    (void)area_.view.LoadTileLayers(wed, area_.header.areaTypeFlags, selector);
    if (world_ != nullptr) {
        (void)area_.view.SetTileCache(&world_->tileCache);
    }
    area_.view.SetViewport(&ViewportStandard);
    area_.view.SetViewPosition(0, 0, 1);
    area_.lastViewPosition = {0, 0};
    // Only reported: an area of an unusual size is still loaded.
    if (area_.view.worldWidth < AreaView::MinWorldWidth || area_.view.worldWidth > AreaView::MaxWorldWidth ||
        area_.view.worldHeight < AreaView::MinWorldHeight ||
        area_.view.worldHeight > AreaView::MaxWorldHeight) {
        ReportAssertion(__LINE__, __FILE__, "view size",
                        "the area's map size lies outside 512..5120 x 384..3840");
    }
    return true;
}

// Needs the view and the search map, so it follows BindSearchMap and BindWed. A file without
// explored bits leaves the visibility map as Attach set it up.
bool AreaLoader::ReadExplored() {
    const AreaSectionTable& table = file_.sections;
    area_.visibilityMap.Attach(&area_, &area_.view, &area_.searchMap, area_.header.areaTypeFlags);
    if (table.exploredSize == 0) {
        return true;
    }
    // The explored bits must fit the map they belong to.
    const std::uint64_t cells =
        std::uint64_t(area_.visibilityMap.width) * std::uint64_t(area_.visibilityMap.height);
    // One bit a cell, rounded up to whole bytes: 100 cells take (100 + 7) / 8 = 13 bytes. A
    // smaller block is accepted; a larger one would write past the map, so the load is ended.
    if (table.exploredSize > (cells + 7) / 8) {
        const std::string text = "the area file is refused: " + area_.name.ToString() +
                                 ": the explored bits are larger than the map";
        ReportWarning(__LINE__, __FILE__, "exploredSize fits", text.c_str());
        return false;
    }
    area_.visibilityMap.LoadExplored(data_ + table.exploredOffset, table.exploredSize);
    return true;
}

// An offset of 0 means that the file has no song block. Every song number is then -1, because 0
// would be left by the plain initialisation and could pass for a song.
void AreaLoader::ReadSongs() {
    if (file_.sections.songsOffset != 0) {
        std::memcpy(&area_.songs, data_ + file_.sections.songsOffset, sizeof area_.songs);
        for (std::uint32_t* volume : {&area_.songs.dayAmbientVolume, &area_.songs.nightAmbientVolume}) {
            if (*volume > MaxAmbientVolume) {
                ReportWarning(__LINE__, __FILE__, "volume <= 100",
                              "an ambient volume above 100 is cut to 100");
                *volume = MaxAmbientVolume;
            }
        }
    } else {
        area_.songs = AreaSongBlock{};
        for (std::int32_t& song : area_.songs.songNumbers) {
            song = -1;
        }
    }
    area_.songDelay = 80;
    const std::uint32_t timeOfDay = GameTime() % GameClock::TicksPerDay;
    // 0 by day, 1 by night. The bounds are dawn and dusk themselves, without the shift that
    // BindWed adds, so shortly after dawn or dusk the song type can already differ from the tile
    // map in use.
    area_.songType = timeOfDay >= GameClock::DawnTick && timeOfDay < GameClock::DuskTick ? 0 : 1;
}

void AreaLoader::ReadRestEncounters() {
    if (file_.sections.restEncountersOffset != 0) {
        std::memcpy(&area_.restEncounters, data_ + file_.sections.restEncountersOffset,
                    sizeof area_.restEncounters);
    } else {
        area_.restEncounters = AreaRestEncounterBlock{};
    }
    // The film names lie in the section table and not in the rest block, so they are read even
    // when the block is absent.
    area_.restMovieDay = ResourceName(FieldText(file_.sections.restMovieDay, 8));
    area_.restMovieNight = ResourceName(FieldText(file_.sections.restMovieNight, 8));
}

// Builds the object that stands for the area without a place on it. Without a world this fails and
// ends the load, so actors and everything after them are read only when there is a world.
bool AreaLoader::AddUnplacedObject() {
    if (world_ == nullptr) {
        return false;
    }
    auto object = std::make_unique<UnplacedAreaObject>();
    std::int32_t id = NoneObjectId;
    AreaObject* placed = object.get();
    // Until the table has accepted the object, the unique pointer owns it and deletes it on the
    // early return. Releasing it any sooner would leak it on failure, any later would leave it
    // with two owners.
    if (world_->objectTable.Add(&id, placed, -1) != ObjectTableResult::Ok) {
        return false;
    }
    object.release();  // the object table owns it now
    const platform::Point nowhere{-1, -1};
    placed->AddToArea(&area_, &nowhere, 0, GroundListKind);
    area_.unplacedAreaObject = placed;
    Progress(unit_);
    return true;
}

// Builds one creature, places it in the area and registers its name. An expired actor is passed
// over silently; one whose data is missing or cannot be built is reported and passed over, and the
// load goes on.
void AreaLoader::ReadActor(const AreaActorRecord& record, CreatureFileRef& creatureFile) {
    // A blank name, or one that begins with an asterisk, means that the creature's data lies in
    // the area file itself. Any other name is a creature file to be fetched.
    const bool embedded = record.creatureFile[0] == '\0' || record.creatureFile[0] == '*';
    const std::uint32_t gameTime = GameTime();
    // The record holds seconds and the clock counts ticks, so the product is made in 64 bits,
    // where it cannot wrap. An actor whose expiry is exactly now is already gone.
    if (record.expiry != ActorNeverExpires &&
        std::uint64_t{record.expiry} * GameClock::TicksPerSecond <= gameTime) {
        return;
    }
    // The never-expires value is a marker and not a time: it must be passed on as it is and not
    // multiplied.
    const std::uint32_t expiry = record.expiry == ActorNeverExpires
                                     ? ActorNeverExpires
                                     : static_cast<std::uint32_t>(record.expiry * GameClock::TicksPerSecond);
    const std::uint8_t* creatureData = data_ + record.dataOffset;
    std::size_t creatureSize = record.dataSize;
    if (!embedded) {
        WF_ASSERT_MSG(file_.area.savedGameTime == 0 && record.dataSize == 0,
                      "a saved area names a creature file instead of holding its data");
        const ResourceName fileName(FieldText(record.creatureFile, sizeof record.creatureFile));
        creatureFile.SetResource(fileName);
        creatureSize = creatureFile.Size();
        creatureData = creatureSize != 0 ? creatureFile.Data() : nullptr;
        if (creatureData == nullptr) {
            ReportAssertion(__LINE__, __FILE__, "creature file",
                            ("a creature file is missing: " + fileName.ToString()).c_str());
            return;  // nothing to build the creature from
        }
    }
    auto* creature =
        new (std::nothrow) Creature(creatureData, creatureSize, record.constructionFlag, expiry,
                                    record.firstSetting, record.secondSetting, record.hourMask,
                                    record.destinationX, record.destinationY, record.facing);
    // Released only now, because the constructor reads the creature from the file's bytes. The
    // same reference then serves the next actor.
    if (!embedded) {
        creatureFile.Release();
    }
    // A creature that got no id counts as a failure just like a failed allocation; deleting a null
    // pointer does nothing.
    if (creature == nullptr || creature->id == NoneObjectId) {
        delete creature;
        ReportAssertion(__LINE__, __FILE__, "creature built", "a creature of the area cannot be built");
        return;
    }
    creature->SetResourceName(ResourceName(FieldText(record.creatureFile, sizeof record.creatureFile)));
    constexpr std::uint32_t InTransitBit = 0x4000;
    constexpr std::uint32_t LyingBit = 0x800;
    // A creature in transit is not placed on the area here, yet it still goes through the
    // remaining steps: its record is applied and it can become an ally and get its name
    // registered.
    if ((creature->stateFlags & InTransitBit) != 0) {
        creature->stateFlags &= ~InTransitBit;  // its stored transfer moves it
    } else {
        // A creature goes to the ground list only if it is lying down and its animation shows it
        // so; otherwise it picks its own list.
        const bool flat =
            (creature->baseStateFlags & LyingBit) != 0 && creature->AnimationShowsLyingState() != 0;
        const platform::Point place{record.x, record.y};
        creature->AddToArea(&area_, &place, 0, flat ? GroundListKind : creature->ChooseListKind());
    }
    creature->ApplyActorRecord(record);
    const std::uint8_t allegiance = creature->GetIdentity()->allegiance;
    // Everyone up to the ally bound joins the world's allies, except creatures with the companion
    // allegiance.
    if (world_ != nullptr && allegiance <= AllyAllegianceBound && allegiance != CompanionAllegiance) {
        world_->AddAlly(creature->id);
    }
    // The creature is used again only when this call returns nonzero; on 0 its name is not
    // registered.
    if (creature->OnAreaLoaded(timeAway_) != 0) {
        RegisterName(FieldText(creature->scriptName, sizeof creature->scriptName), creature->id);
    }
}

void AreaLoader::ReadActors() {
    const std::uint32_t count = SectionCount(AreaSection::Actors);
    const std::uint8_t* start = SectionStart(AreaSection::Actors);
    CreatureFileRef creatureFile;
    for (std::uint32_t index = 0; index < count; ++index) {
        // The actors share eight units: with 40 of them each completes 1000000 / 40 = 25000. The
        // division is reached only when there is at least one actor; with none, the whole share is
        // completed after the loop.
        Progress(unit_ * 8 / static_cast<std::int32_t>(count));
        AreaActorRecord record{};
        // Copied out because a record in the file's bytes need not be aligned for its type.
        std::memcpy(&record, start + std::size_t{index} * sizeof record, sizeof record);
        ReadActor(record, creatureFile);
    }
    if (count == 0) {
        Progress(unit_ * 8);
    }
}

void AreaLoader::ReadVariables() {
    const std::uint32_t count = SectionCount(AreaSection::Variables);
    const std::uint8_t* start = SectionStart(AreaSection::Variables);
    for (std::uint32_t index = 0; index < count; ++index) {
        AreaVariableRecord record{};
        std::memcpy(&record, start + std::size_t{index} * sizeof record, sizeof record);
        VariableEntry entry;
        entry.SetName(FieldText(record.name, sizeof record.name));
        entry.short1 = record.short1;
        entry.short2 = record.short2;
        entry.value2 = record.value2;
        entry.value = record.value;
        std::memcpy(entry.realValue.data(), record.realValue, sizeof record.realValue);
        entry.SetText(FieldText(record.text, sizeof record.text));
        area_.scriptVariables.Set(entry);
    }
    Progress(unit_);
}

void AreaLoader::ReadEntrances() {
    const std::uint32_t count = SectionCount(AreaSection::Entrances);
    const std::uint8_t* start = SectionStart(AreaSection::Entrances);
    // Entrances of an earlier load are dropped before the new ones are added.
    area_.entrances.clear();
    area_.entrances.reserve(count);
    for (std::uint32_t index = 0; index < count; ++index) {
        AreaEntranceRecord record{};
        std::memcpy(&record, start + std::size_t{index} * sizeof record, sizeof record);
        area_.entrances.push_back(record);
    }
    Progress(unit_);
}

bool AreaLoader::ProjectileDataFits(const AreaProjectileRecord& entry) const {
    // The offset is tested first, so that the subtraction cannot go below 0, and no sum is formed
    // that could wrap. In a file of 1000 bytes an offset of 900 allows 100 bytes but not 101. An
    // entry without data fits whatever its offset.
    if (entry.dataSize == 0 || (entry.dataOffset <= size_ && entry.dataSize <= size_ - entry.dataOffset)) {
        return true;
    }
    ReportWarning(__LINE__, __FILE__, "projectile data within the file",
                  "a landed projectile's effects lie outside the area file: it is left out");
    return false;
}

// Reads any section whose records ConstructAreaRecordObject can build. The record size comes from
// the section's description, and a record that fails is skipped without ending the load.
void AreaLoader::ReadObjectSection(AreaSection section) {
    const std::uint32_t count = SectionCount(section);
    const std::uint32_t recordSize = GetAreaSectionField(section).recordSize;
    const std::uint8_t* start = SectionStart(section);
    const std::uint32_t pointCount = SectionCount(AreaSection::Points);
    // Points and items are handed on as pointers into the file's bytes, not as copies. They are
    // valid only while the file's data is.
    const auto* points = reinterpret_cast<const AreaPoint*>(SectionStart(AreaSection::Points));
    const std::uint32_t itemCount = SectionCount(AreaSection::Items);
    const auto* items = reinterpret_cast<const AreaItemRecord*>(SectionStart(AreaSection::Items));
    for (std::uint32_t index = 0; index < count; ++index) {
        const std::uint8_t* record = start + std::size_t{index} * recordSize;
        // Counted before the record is looked at, so that skipped entries still move the bar.
        Progress(unit_ / static_cast<std::int32_t>(count));
        const std::uint8_t* data = nullptr;
        std::uint32_t dataSize = 0;
        if (section == AreaSection::Projectiles) {
            AreaProjectileRecord trap{};
            std::memcpy(&trap, record, sizeof trap);
            if (!ProjectileDataFits(trap)) {
                continue;
            }
            data = trap.dataSize != 0 ? data_ + trap.dataOffset : nullptr;
            dataSize = trap.dataSize;
        }
        AreaRecordTables tables;
        tables.points = pointCount != 0 ? points : nullptr;
        tables.pointCount = pointCount;
        tables.items = itemCount != 0 ? items : nullptr;
        tables.itemCount = itemCount;
        tables.data = data;
        tables.dataSize = dataSize;
        // The time away can be negative when the clock is behind the save; the unsigned field then
        // gets 0 instead of a huge number.
        tables.timeAwayTicks = timeAway_ > 0 ? static_cast<std::uint32_t>(timeAway_) : 0;
        AreaObject* object = ConstructAreaRecordObject(&area_, section, record, tables);
        if (object == nullptr) {
            // A projectile that gives no object is passed over without a report; for the other
            // sections this is an error.
            if (section != AreaSection::Projectiles) {
                ReportAssertion(__LINE__, __FILE__, "object built", "an object of the area cannot be built");
            }
            continue;
        }
        if (object->OnAreaLoaded(timeAway_) != 0) {
            // The first 32 bytes of the record are taken as its script name, whatever the section,
            // so each record type read here has to begin with that field.
            RegisterName(FieldText(reinterpret_cast<const char*>(record), 32), object->id);
        }
    }
    if (count == 0) {
        Progress(unit_);
    }
}

// Works like ReadObjectSection, but containers have their own constructor function and their names
// are not registered here.
void AreaLoader::ReadContainers() {
    const std::uint32_t count = SectionCount(AreaSection::Containers);
    const std::uint8_t* start = SectionStart(AreaSection::Containers);
    const std::uint32_t pointCount = SectionCount(AreaSection::Points);
    const std::uint32_t itemCount = SectionCount(AreaSection::Items);
    const auto* points = reinterpret_cast<const AreaPoint*>(SectionStart(AreaSection::Points));
    const auto* items = reinterpret_cast<const AreaItemRecord*>(SectionStart(AreaSection::Items));
    for (std::uint32_t index = 0; index < count; ++index) {
        AreaContainerRecord record{};
        std::memcpy(&record, start + std::size_t{index} * sizeof record, sizeof record);
        Progress(unit_ / static_cast<std::int32_t>(count));
        // The container cuts its runs to the tables it is given.
        Container* container = Container::Construct(&area_, &record, pointCount != 0 ? points : nullptr,
                                                    pointCount, itemCount != 0 ? items : nullptr, itemCount);
        if (container == nullptr) {
            ReportAssertion(__LINE__, __FILE__, "container built", "a container of the area cannot be built");
            continue;
        }
        (void)container->OnAreaLoaded(timeAway_);
    }
    if (count == 0) {
        Progress(unit_);
    }
}

void AreaLoader::ReadMapNotes() {
    const std::uint32_t count = SectionCount(AreaSection::MapNotes);
    const std::uint8_t* start = SectionStart(AreaSection::MapNotes);
    area_.mapNotes.notes.clear();
    for (std::uint32_t index = 0; index < count; ++index) {
        MapNote note{};
        std::memcpy(&note, start + std::size_t{index} * sizeof note, sizeof note);
        if (area_.mapNotes.AppendNote(note) == 0) {
            break;  // the area keeps no more (reported)
        }
    }
}

// Runs the steps in an order that they depend on: the header before the names made from it, the
// search map and the tile map before what is sized by them, and the unplaced object before the
// actors. Only after all objects are built is the area marked as loaded.
void AreaLoader::Run() {
    if (data_ == nullptr || size_ == 0) {
        ReportAssertion(__LINE__, __FILE__, "data != nullptr && size > 0", "an area is loaded from nothing");
        return;
    }
    if (IsDebugFlagSet()) {
        WriteDebugLogLine("area %s: loading", area_.name.ToString().c_str());
    }
    unit_ = AreaProgressShare / LoadProgressSteps;
    if (showProgress_) {
        area_.ReportProgress(0, 1);
    }
    // Loading over a loaded area first unloads it. This happens before the new file is checked, so
    // a refused file does not leave the old contents in place.
    if (area_.isLoaded.load() != 0) {
        area_.Unload();
    }
    world_ = theApp != nullptr ? theApp->GetWorld() : nullptr;
    area_.world = world_;
    Progress(unit_);
    // The whole file is checked before anything is built from it.
    if (const char* reason = CheckAreaFile(data_, size_)) {
        const std::string text = "the area file is refused: " + area_.name.ToString() + ": " + reason;
        ReportWarning(__LINE__, __FILE__, "CheckAreaFile", text.c_str());
        // A plain return without Stop, as no part of the new area exists yet.
        return;
    }
    std::memcpy(&file_, data_, sizeof file_);
    area_.header = file_.area;
    // The added 1 keeps an area saved at this very moment apart from one never saved: with both at
    // tick 1500 the result is 1, and with the clock at 1800 it is 301. The difference is taken in
    // 64 bits, so it may go below 0 without wrapping.
    timeAway_ =
        file_.area.savedGameTime != 0
            ? static_cast<std::int32_t>(std::int64_t{GameTime()} + 1 -
                                        std::int64_t{GameClock::TicksPerSecond} * file_.area.savedGameTime)
            : 0;
    BindBitmaps();
    BindSearchMap();
    FindMasterArea();
    Progress(unit_);
    if (!AllocateHeightMarks()) {
        Stop();
        return;
    }
    if (!BindWed()) {
        Stop();
        return;
    }
    Progress(unit_);
    if (!ReadExplored()) {
        Stop();
        return;
    }
    ReadSongs();
    ReadRestEncounters();
    if (!AddUnplacedObject()) {
        Stop();
        return;
    }
    ReadActors();
    ReadVariables();
    ReadEntrances();
    for (const AreaSection section :
         {AreaSection::Doors, AreaSection::Regions, AreaSection::TileSwitches, AreaSection::Spawners,
          AreaSection::Sounds, AreaSection::Animations, AreaSection::Projectiles}) {
        ReadObjectSection(section);
    }
    ReadContainers();
    area_.CreateAreaScriptObject(ResourceName(FieldText(file_.sections.areaScriptName, 8)));
    area_.activationHold.store(8);
    // Set before the waiting transfers are delivered below, so they arrive in an area that already
    // counts as loaded.
    area_.isLoaded.store(1);
    area_.partyDrawLimit.store(255);
    Progress(unit_);
    // The weather of the weather area is rebuilt for it; the tiles are
    // preloaded after it, so that a raining area preloads its rain tiles;
    // then the waiting transfers are delivered.
    if (world_ != nullptr) {
        // ---- The weather area's weather.
        if (world_->weatherArea == &area_ && theApp != nullptr && theApp->gameScreen != nullptr) {
            theApp->gameScreen->weather.ApplyState(&area_);
        }
        // ---- End of the weather block.
    }
    (void)area_.view.PreloadTiles();
    if (world_ != nullptr) {
        world_->transfersWaiting.MoveIntoArea(&area_);
    }
    ReadMapNotes();
}

// Reports no result: a load that failed shows only in isLoaded not having been set.
void Area::Load(const std::uint8_t* data, std::size_t size, std::uint8_t showProgress) {
    AreaLoader loader(*this, data, size, showProgress);
    loader.Run();
}

// Adds finished units and, between them, keeps the music, the screen and the other players served
// while the load holds its thread. It is called for every record, so the costly parts are held
// back by two timers.
void Area::ReportProgress(std::int32_t units, std::uint8_t start) {
    const std::uint32_t now = platform::GetTickMilliseconds();
    // The start sets both times back far enough that this same call already passes the two tests
    // below.
    if (start != 0) {
        progressServiceTime = now - 250;
        progressSendTime = now - 5000;
    }
    if (theApp == nullptr) {
        return;
    }
    // A call with 0 units adds nothing but still serves the timers.
    if (units > 0) {
        theApp->progressTracker.Complete(static_cast<std::uint32_t>(units));
    }
    // At most once a second. The time is noted in a single-player game too, where nothing is sent.
    if (now - progressSendTime >= 1000) {
        progressSendTime = now;
        if (theApp->isMultiplayer.load() != 0) {
            ProgressTracker& tracker = theApp->progressTracker;
            (void)theApp->sessionMessageHandler.SendLoadProgress(tracker.done.load(), tracker.total.load(),
                                                                 tracker.waiting.load(),
                                                                 tracker.waitingTextId.load(), 0, 0);
        }
    }
    // At most four times a second. The time is noted before the sleep, so the 25 milliseconds
    // given to other threads are part of the next 250 and cost the load no more than about a tenth
    // of its time.
    if (now - progressServiceTime >= 250) {
        theApp->musicPlayer.Service();
        theApp->progressTracker.refresh.store(1);
        progressServiceTime = now;
        platform::SleepMilliseconds(25);
    }
}

}  // namespace wf
