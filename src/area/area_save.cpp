// Area::Save: the area written as a new AREA resource. The objects give
// their records (with their point lists, items and data beside them), the
// whole size is computed in 64 bits, and a pool or count that does not fit
// its field refuses the save instead of writing a file that reads back
// differently.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "area_objects/area_record_objects.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "core/game_clock.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

// One progress unit is 3000000 / 25 = 120000. A session client reports the whole share in one call
// instead of in steps.
constexpr std::int32_t AreaProgressShare = 3000000;
constexpr std::int32_t SaveProgressSteps = 25;

// Without an application object the answer is false, so the save goes on and writes the area as a
// single game or a host would.
bool IsSessionClient() {
    return theApp != nullptr && theApp->isMultiplayer.load() != 0 && theApp->isHost.load() == 0;
}

// The sections whose records the objects give, in the order they are written.
constexpr AreaSection ObjectSections[] = {
    AreaSection::Projectiles, AreaSection::Animations,   AreaSection::Sounds,
    AreaSection::Spawners,    AreaSection::Actors,       AreaSection::Doors,
    AreaSection::Regions,     AreaSection::TileSwitches, AreaSection::Containers,
};

}  // namespace

// The steps of one save.
class AreaSaver {
public:
    // The saver keeps references to the area and the output buffer, so both must outlive it. Its
    // totals start at zero and Run does not reset them, so one saver serves one save.
    AreaSaver(Area& area, std::vector<std::uint8_t>& out, std::uint8_t showProgress)
        : area_(area), out_(out), showProgress_(showProgress != 0) {}

    AreaSaveResult Run();

private:
    void Progress(std::int32_t units) {
        if (showProgress_) {
            area_.ReportProgress(units, 0);
        }
    }
    // The section's enum value is the index, so it has to stay below AreaSectionCount.
    std::vector<AreaSavedRecord>& RecordsOf(AreaSection section) {
        return records_[static_cast<std::size_t>(section)];
    }
    // One object's record, by its type code; the pass says which codes it saves.
    void Collect(AreaObject& object, std::uint8_t listKind);
    void CollectPass(const std::vector<std::int32_t>& ids, std::uint8_t listKind, bool forWriting);
    // False (reported) when a pool or a count does not fit its field.
    bool Measure();
    void WriteBlock(std::uint16_t offsetField, const void* bytes, std::size_t size);
    void WriteSection(AreaSection section, const std::vector<AreaSavedRecord>& records);
    void WriteDataBlocks(AreaSection section);
    void WritePointPool();
    void WriteItemPool();
    void WriteFile();

    Area& area_;
    std::vector<std::uint8_t>& out_;
    bool showProgress_;
    // Stays null when there is no application or no world. The save still runs then, but no object
    // can be read from a table and the saved time is 0.
    World* world_ = nullptr;
    std::int32_t unit_ = 0;
    std::vector<AreaSavedRecord> records_[AreaSectionCount];
    std::vector<VariableEntry> variables_;
    std::vector<std::uint8_t> explored_;
    // Kept in 64 bits, as are the two pool totals, so that the sums are compared with their limits
    // before anything is narrowed to a file field.
    std::uint64_t size_ = 0;
    std::uint64_t points_ = 0;
    std::uint64_t items_ = 0;
    // The write cursor in out_. Each variable-sized part is copied here and moves it on, and at
    // the end it must equal the size that Measure computed.
    std::size_t position_ = 0;
};

// Sorts one object into the record list of its section. Nothing is written to the file yet:
// offsets, pool indices and counts are filled in later, once every record is known.
void AreaSaver::Collect(AreaObject& object, std::uint8_t listKind) {
    const std::uint8_t type = object.GetObjectType();
    if (type == ObjectTypeCode::Creature) {
        auto& creature = static_cast<Creature&>(object);
        // A creature with a party slot gets no actor record, unless it stands in the overlay list.
        // Objects in transit are passed in with SortedListKind, so this test holds for them too.
        if (listKind != OverlayListKind && world_ != nullptr && world_->PartySlotOf(creature.id) != -1) {
            return;
        }
        AreaSavedRecord saved;
        AreaActorRecord record{};
        // The creature gives two parts: the fixed record, and a data block that is kept beside it
        // until WriteDataBlocks places it and stores its offset and size in the record.
        creature.ToActorRecord(record, saved.data);
        saved.bytes.resize(sizeof record);
        std::memcpy(saved.bytes.data(), &record, sizeof record);
        RecordsOf(AreaSection::Actors).push_back(std::move(saved));
        return;
    }
    if (type == ObjectTypeCode::Container) {
        // Containers are expected in the ground list alone. One found in another list is reported
        // and gets no record.
        if (listKind != GroundListKind) {
            ReportAssertion(__LINE__, __FILE__, "container in the ground list",
                            "a container stands in another list");
            return;
        }
        AreaSavedRecord saved;
        static_cast<Container&>(object).SaveToRecord(saved);
        RecordsOf(AreaSection::Containers).push_back(std::move(saved));
        return;
    }
    if (type == ObjectTypeCode::Base || type == ObjectTypeCode::Scriptable || type == 0x40 || type == 0x60 ||
        type == 0x61 || type == 0x71) {
        return;  // kinds that are not saved
    }
    AreaSavedRecord saved;
    // Doors is only a starting value: the section that stands here after the call decides which
    // list takes the record.
    AreaSection section = AreaSection::Doors;
    switch (SaveAreaRecordObject(object, section, saved)) {
        case AreaRecordSave::Saved:
            RecordsOf(section).push_back(std::move(saved));
            return;
        case AreaRecordSave::NotSaved:
            return;
        case AreaRecordSave::NotARecord:
            ReportAssertion(__LINE__, __FILE__, "saved kind",
                            "an object of a kind that is not saved stands in the area");
            return;
    }
}

// Feeds one list of object ids to Collect. An id whose object cannot be accessed is passed over
// without a report, but it still advances the progress.
void AreaSaver::CollectPass(const std::vector<std::int32_t>& ids, std::uint8_t listKind, bool forWriting) {
    ObjectTable* table = world_ != nullptr ? &world_->objectTable : nullptr;
    // A pass is worth four units, 480000, shared among its ids by whole division. Seven ids give
    // 68571 each, 479997 in all, and the remainder is dropped. An empty list reports the four
    // units at once, which also avoids a division by zero.
    const std::int32_t step = ids.empty() ? unit_ * 4 : unit_ * 4 / static_cast<std::int32_t>(ids.size());
    if (ids.empty()) {
        Progress(step);
    }
    // From the tail to the head.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        Progress(step);
        if (table == nullptr) {
            continue;
        }
        // The two branches differ only in the kind of access. It is held until Collect returns, so
        // the object stays under it while its record is made.
        if (forWriting) {
            ObjectWriteAccess access(table, *id);
            if (access.Ok()) {
                Collect(*access.Object(), listKind);
            }
        } else {
            ObjectReadAccess access(table, *id);
            if (access.Ok()) {
                Collect(*access.Object(), listKind);
            }
        }
    }
}

// Adds up the file's exact size and checks each count against the width of its field. It has to
// succeed before WriteFile, which sizes the buffer from size_ and makes no checks of its own. It
// adds to the member totals, so a second call would count everything twice.
bool AreaSaver::Measure() {
    std::uint64_t dataBytes = 0;
    for (const AreaSection section : ObjectSections) {
        const std::vector<AreaSavedRecord>& records = RecordsOf(section);
        const AreaSectionField& field = GetAreaSectionField(section);
        if (records.size() > AreaFieldLimit(field.countWidth)) {
            ReportWarning(__LINE__, __FILE__, "count fits",
                          (std::string("too many records to save: ") + field.name).c_str());
            return false;
        }
        for (const AreaSavedRecord& record : records) {
            dataBytes += record.data.size();
            for (const std::vector<AreaPoint>& list : record.pointLists) {
                // The pool total takes in the lists of all objects, while the check below holds
                // each single list to its own count field. Many short lists can therefore pass
                // here and still be refused by the pool limit.
                points_ += list.size();
                if (list.size() > AreaFieldLimit(2)) {
                    ReportWarning(__LINE__, __FILE__, "point list fits",
                                  "an object's point list is too long to save");
                    return false;
                }
            }
            items_ += record.items.size();
        }
        // Counted by the section's fixed record size and not by the bytes a record holds, because
        // WriteSection advances by that fixed size.
        size_ += std::uint64_t{records.size()} * field.recordSize;
    }
    if (points_ > AreaPoolLimit || items_ > AreaPoolLimit) {
        ReportWarning(__LINE__, __FILE__, "pool fits",
                      "the area holds more than 65,535 points or items: not saved");
        return false;
    }
    // The explored map is produced here and not while writing, since its length is part of the
    // size. WriteFile then writes these same bytes.
    area_.visibilityMap.SaveExplored(explored_);
    const std::uint64_t exploredSize = explored_.size();
    if (variables_.size() > AreaFieldLimit(2) || area_.entrances.size() > AreaFieldLimit(4) ||
        area_.mapNotes.GetCount() > AreaFieldLimit(4) || exploredSize > AreaFieldLimit(4)) {
        ReportWarning(__LINE__, __FILE__, "count fits", "too many variables, entrances or notes to save");
        return false;
    }
    // Every part that WriteFile places must be counted here. A block written but not counted would
    // run past the end of out_, and one counted but not written would leave the cursor short of
    // the size.
    size_ += AreaFileFixedSize + sizeof(AreaSongBlock) + sizeof(AreaRestEncounterBlock) + exploredSize +
             dataBytes + points_ * sizeof(AreaPoint) + items_ * sizeof(AreaItemRecord) +
             std::uint64_t{variables_.size()} * sizeof(AreaVariableRecord) +
             std::uint64_t{area_.entrances.size()} * sizeof(AreaEntranceRecord) +
             std::uint64_t{area_.mapNotes.GetCount()} * sizeof(MapNote);
    // Offsets in the file are four bytes wide. This limit is what lets the later casts of
    // position_ to 32 bits keep their value.
    if (size_ > 0xFFFFFFFFull) {
        ReportWarning(__LINE__, __FILE__, "size fits", "the area is too large to save");
        return false;
    }
    return true;
}

// Stores the cursor in the given offset field, then copies the block there and moves on. At
// position 1000 a block of 40 bytes gets offset 1000 and the next one starts at 1040. With size 0
// the offset is still stored, and no copy is made from a pointer that may be null.
void AreaSaver::WriteBlock(std::uint16_t offsetField, const void* bytes, std::size_t size) {
    WriteAreaField(out_.data(), offsetField, 4, static_cast<std::uint32_t>(position_));
    if (size != 0) {
        std::memcpy(out_.data() + position_, bytes, size);
    }
    position_ += size;
}

// Writes the data blocks of a section's records and puts each block's offset and size into the
// record's bytes. It must run before WriteSection copies those bytes, and only once, as the data
// is cleared and a second run would store size 0. Measure counts the data of all object sections,
// but WriteFile calls this for projectiles and actors alone, so data on another kind of record
// would be counted and not written.
void AreaSaver::WriteDataBlocks(AreaSection section) {
    for (const AreaEmbeddedDataField& field : AreaEmbeddedDataFields) {
        if (field.section != section) {
            continue;
        }
        for (AreaSavedRecord& record : RecordsOf(section)) {
            WriteAreaField(record.bytes.data(), field.offsetField, 4, static_cast<std::uint32_t>(position_));
            WriteAreaField(record.bytes.data(), field.sizeField, 4,
                           static_cast<std::uint32_t>(record.data.size()));
            if (!record.data.empty()) {
                std::memcpy(out_.data() + position_, record.data.data(), record.data.size());
            }
            position_ += record.data.size();
            record.data.clear();
        }
    }
}

void AreaSaver::WriteSection(AreaSection section, const std::vector<AreaSavedRecord>& records) {
    // The offset and count fields of an empty section keep the zeros that the buffer was filled
    // with.
    if (records.empty()) {
        return;
    }
    const AreaSectionField& field = GetAreaSectionField(section);
    WriteAreaField(out_.data(), field.offsetField, 4, static_cast<std::uint32_t>(position_));
    WriteAreaField(out_.data(), field.countField, field.countWidth,
                   static_cast<std::uint32_t>(records.size()));
    for (const AreaSavedRecord& record : records) {
        // A record shorter than its kind's size is padded with zeros.
        std::memcpy(out_.data() + position_, record.bytes.data(),
                    std::min<std::size_t>(record.bytes.size(), field.recordSize));
        // The step is the same for a short record, so record n always starts at n times the record
        // size from the section's offset.
        position_ += field.recordSize;
    }
}

// Every record's counts and indices are written, also when the pool stays
// empty: a record never keeps the slice it was loaded with. An empty list
// gets index 0, as a new record has: the index it was loaded with may lie
// past this pool once loading dropped entries (a merged outline point).
void AreaSaver::WritePointPool() {
    if (points_ != 0) {
        const AreaSectionField& pool = GetAreaSectionField(AreaSection::Points);
        WriteAreaField(out_.data(), pool.offsetField, 4, static_cast<std::uint32_t>(position_));
        WriteAreaField(out_.data(), pool.countField, pool.countWidth, static_cast<std::uint32_t>(points_));
    }
    // Counts points, not bytes. Lists of 4, 0 and 6 points get first index and count 0 and 4, 0
    // and 0, then 4 and 6, and leave the next index at 10.
    std::uint32_t nextIndex = 0;
    for (const AreaSection section :
         {AreaSection::Containers, AreaSection::Doors, AreaSection::Regions, AreaSection::TileSwitches}) {
        for (AreaSavedRecord& record : RecordsOf(section)) {
            // The object's lists are matched by position with the section's point slices in
            // AreaPoolSliceFields: the first list goes to the first slice, and so on. The two
            // orders must agree, and a list the object did not give counts as empty.
            std::size_t list = 0;
            for (const AreaPoolSliceField& slice : AreaPoolSliceFields) {
                if (slice.section != section || slice.pool != AreaPool::Points) {
                    continue;
                }
                const std::vector<AreaPoint> empty;
                const std::vector<AreaPoint>& points =
                    list < record.pointLists.size() ? record.pointLists[list] : empty;
                // Advanced before the test for an empty list, so that an empty one does not shift
                // the lists after it onto the wrong slice.
                ++list;
                WriteAreaField(record.bytes.data(), slice.countField, slice.countWidth,
                               static_cast<std::uint32_t>(points.size()));
                WriteAreaField(record.bytes.data(), slice.firstField, slice.firstWidth,
                               points.empty() ? 0 : nextIndex);
                if (points.empty()) {
                    continue;
                }
                std::memcpy(out_.data() + position_, points.data(), points.size() * sizeof(AreaPoint));
                position_ += points.size() * sizeof(AreaPoint);
                nextIndex += static_cast<std::uint32_t>(points.size());
            }
            record.pointLists.clear();
        }
    }
}

void AreaSaver::WriteItemPool() {
    if (items_ != 0) {
        const AreaSectionField& pool = GetAreaSectionField(AreaSection::Items);
        WriteAreaField(out_.data(), pool.offsetField, 4, static_cast<std::uint32_t>(position_));
        WriteAreaField(out_.data(), pool.countField, pool.countWidth, static_cast<std::uint32_t>(items_));
    }
    // An index in items, running over all containers. Containers with 2, 0 and 3 items get first
    // items 0, 0 and 2.
    std::uint32_t nextIndex = 0;
    for (AreaSavedRecord& record : RecordsOf(AreaSection::Containers)) {
        // The record is held as plain bytes, so it is copied into a struct, changed and copied
        // back. The bytes must already be at least as long as the struct.
        AreaContainerRecord container{};
        std::memcpy(&container, record.bytes.data(), sizeof container);
        container.itemCount = static_cast<std::uint32_t>(record.items.size());
        container.firstItem = 0;
        if (!record.items.empty()) {
            container.firstItem = nextIndex;
            std::memcpy(out_.data() + position_, record.items.data(),
                        record.items.size() * sizeof(AreaItemRecord));
            position_ += record.items.size() * sizeof(AreaItemRecord);
            nextIndex += static_cast<std::uint32_t>(record.items.size());
        }
        std::memcpy(record.bytes.data(), &container, sizeof container);
        record.items.clear();
    }
}

// Fills the buffer from what the passes and Measure gathered. The header and section table are
// written at fixed places, and the other parts follow at the cursor. Records are copied by value,
// so whatever changes their bytes has to come before their WriteSection.
void AreaSaver::WriteFile() {
    // The zero fill matters: sections left out below, and the unused tail of short records, rely
    // on it.
    out_.assign(static_cast<std::size_t>(size_), 0);
    std::memcpy(out_.data(), AreaFileSignature, 4);
    std::memcpy(out_.data() + 4, AreaFileVersion, 4);
    // This changes the live area's header too, not just the file. Clock ticks become whole
    // seconds, with the fraction dropped.
    area_.header.savedGameTime = (world_ != nullptr ? world_->clock.time : 0) / GameClock::TicksPerSecond;
    std::memcpy(out_.data() + AreaHeaderFileOffset, &area_.header, sizeof area_.header);
    // The cursor starts behind the fixed part. Writes into the header or section table do not move
    // it, as Measure counts that part once through AreaFileFixedSize.
    position_ = AreaFileFixedSize;
    WriteBlock(AreaSongsOffsetField, &area_.songs, sizeof area_.songs);
    WriteBlock(AreaRestEncountersOffsetField, &area_.restEncounters, sizeof area_.restEncounters);
    std::memcpy(out_.data() + AreaSectionTableFileOffset + offsetof(AreaSectionTable, restMovieDay),
                area_.restMovieDay.GetChars(), 8);
    std::memcpy(out_.data() + AreaSectionTableFileOffset + offsetof(AreaSectionTable, restMovieNight),
                area_.restMovieNight.GetChars(), 8);
    Progress(unit_);
    const std::vector<std::uint8_t>& explored = explored_;
    if (!explored.empty()) {
        WriteAreaField(out_.data(), AreaExploredSizeField, 4, static_cast<std::uint32_t>(explored.size()));
        WriteBlock(AreaExploredOffsetField, explored.data(), explored.size());
    }
    Progress(unit_);
    // Data blocks before their records.
    WriteDataBlocks(AreaSection::Projectiles);
    WriteSection(AreaSection::Projectiles, RecordsOf(AreaSection::Projectiles));
    for (const AreaSection section : {AreaSection::Animations, AreaSection::Sounds, AreaSection::Spawners}) {
        WriteSection(section, RecordsOf(section));
        Progress(unit_);
    }
    WriteDataBlocks(AreaSection::Actors);
    WriteSection(AreaSection::Actors, RecordsOf(AreaSection::Actors));
    Progress(unit_);
    // The pools before the records that index them.
    WritePointPool();
    Progress(unit_);
    // These kinds have had their point counts and indices set by WritePointPool. Containers wait
    // longer, because WriteItemPool still has to set their item slices.
    for (const AreaSection section : {AreaSection::Doors, AreaSection::Regions, AreaSection::TileSwitches}) {
        WriteSection(section, RecordsOf(section));
        Progress(unit_);
    }
    WriteItemPool();
    Progress(unit_);
    WriteSection(AreaSection::Containers, RecordsOf(AreaSection::Containers));
    Progress(unit_);
    if (!variables_.empty()) {
        const AreaSectionField& field = GetAreaSectionField(AreaSection::Variables);
        WriteAreaField(out_.data(), field.countField, field.countWidth,
                       static_cast<std::uint32_t>(variables_.size()));
        WriteBlock(field.offsetField, variables_.data(), variables_.size() * sizeof(VariableEntry));
    }
    Progress(unit_);
    if (!area_.entrances.empty()) {
        const AreaSectionField& field = GetAreaSectionField(AreaSection::Entrances);
        WriteAreaField(out_.data(), field.countField, field.countWidth,
                       static_cast<std::uint32_t>(area_.entrances.size()));
        WriteBlock(field.offsetField, area_.entrances.data(),
                   area_.entrances.size() * sizeof(AreaEntranceRecord));
    }
    if (area_.mapNotes.GetCount() != 0) {
        const AreaSectionField& field = GetAreaSectionField(AreaSection::MapNotes);
        WriteAreaField(out_.data(), field.countField, field.countWidth,
                       static_cast<std::uint32_t>(area_.mapNotes.GetCount()));
        // The notes are laid out in a buffer of their own first. Its size comes from the note
        // count, the same figure that Measure used.
        std::vector<std::uint8_t> notes(area_.mapNotes.GetCount() * sizeof(MapNote));
        std::size_t written = 0;
        area_.mapNotes.WriteNotes(notes.data(), written);
        WriteBlock(field.offsetField, notes.data(), notes.size());
    }
    Progress(unit_);
    std::memcpy(out_.data() + AreaSectionTableFileOffset + offsetof(AreaSectionTable, areaScriptName),
                area_.GetAreaScriptName().GetChars(), 8);
}

// Runs the save in a fixed order: gather transfers, collect records, measure, write, clear the
// marks. The output starts empty and stays empty unless the file is written.
AreaSaveResult AreaSaver::Run() {
    out_.clear();
    if (IsDebugFlagSet()) {
        WriteDebugLogLine("area %s: saving", area_.name.ToString().c_str());
    }
    // Emptied first, so that the transit pass below sees only what is put into the list during
    // this save.
    area_.transitObjects.Clear();
    world_ = theApp != nullptr ? theApp->GetWorld() : nullptr;
    // Transfers are stored with the world's master area alone. The same flag decides whether their
    // marks are cleared at the end, so the two steps stay paired.
    const bool master = world_ != nullptr && world_->masterArea == &area_;
    if (master) {
        world_->transfersWaiting.StoreAsEffects(&area_);
        world_->transfersInTransit.StoreAsEffects(&area_);
    }
    unit_ = AreaProgressShare / SaveProgressSteps;
    if (showProgress_) {
        area_.ReportProgress(0, 1);
    }
    AreaSaveResult result = AreaSaveResult::Failed;
    if (IsSessionClient()) {
        Progress(AreaProgressShare);
        area_.transitObjects.Clear();
        result = AreaSaveResult::NothingToWrite;
    } else {
        CollectPass(area_.objects[OverlayListKind].ToVector(), OverlayListKind, false);
        CollectPass(area_.objects[SortedListKind].ToVector(), SortedListKind, false);
        // Transit objects are collected after the sorted list and under its list kind, with write
        // access. The list is emptied again right after, so nothing stays in it beyond the save.
        CollectPass(area_.transitObjects.ToVector(), SortedListKind, true);
        area_.transitObjects.Clear();
        CollectPass(area_.objects[GroundListKind].ToVector(), GroundListKind, false);
        // A container enters the ground list after the containers before
        // it, so the walk from the tail meets them in reverse order of
        // loading: they are written in list order, so that a saved area
        // reads back in the same order and saves again to the same bytes.
        std::reverse(RecordsOf(AreaSection::Containers).begin(), RecordsOf(AreaSection::Containers).end());
        // The variables must be gathered before Measure, which counts them into the size.
        area_.scriptVariables.Collect(variables_);
        if (Measure()) {
            WriteFile();
            // Checks Measure against WriteFile. A difference is reported, but the result remains
            // Written.
            if (position_ != out_.size()) {
                ReportAssertion(__LINE__, __FILE__, "position == size",
                                "the saved area's size was computed wrong");
            }
            result = AreaSaveResult::Written;
        } else {
            out_.clear();
        }
    }
    // The save marks never outlive the save, whether it was written or not.
    if (master) {
        // Both the client path and a refused save come through here. A return added earlier in the
        // function would leave the marks set.
        world_->transfersWaiting.ClearSaveMarks();
        world_->transfersInTransit.ClearSaveMarks();
    }
    return result;
}

AreaSaveResult Area::Save(std::vector<std::uint8_t>& out, std::uint8_t showProgress) {
    AreaSaver saver(*this, out, showProgress);
    return saver.Run();
}

}  // namespace wf
