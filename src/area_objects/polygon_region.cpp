// The polygon region: construction from its record, the save, the hit test
// of its outline, the per-tick decision and the entry scan.
#include "area_objects/polygon_region.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/math_helpers.h"
#include "engine/name_check.h"
#include "messages/message_queue.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "resources/variable_table.h"
#include "screens/game_screen.h"

namespace wf {

namespace {

// Null before the application or its world exists, so each caller tests the result before using
// it.
World* RegionWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// Record fields have a fixed width and need not end in a zero byte. The length stops at the width,
// so a full 8-character field gives all 8 characters and nothing from the field behind it.
std::string FieldText(const char* field, std::size_t width) {
    return std::string(field, strnlen(field, width));
}

// A name from the record that reaches the resource manager: empty unless it
// passes the resource-name check (a refusal is reported).
ResourceName CheckedResourceName(const char* field, const char* what) {
    const std::string text = FieldText(field, ResourceName::Length);
    // An empty field is the normal way to name nothing, so it returns without the warning below.
    if (text.empty()) {
        return ResourceName();
    }
    if (!IsSafeResourceName(text)) {
        ReportWarning(__LINE__, __FILE__, "IsSafeResourceName",
                      (std::string("a region's ") + what + " is no resource name; it is dropped").c_str());
        return ResourceName();
    }
    return ResourceName(text);
}

// Three outline points: the middle one adds nothing when all three share x
// or y, or when the two steps have the same slope (in thousandths, the
// fractions dropped).
bool IsRedundantMiddle(const platform::Point& a, const platform::Point& b, const platform::Point& c) {
    // Two vertical steps are caught here, which the slope comparison below could not divide. Two
    // level steps are caught here as well.
    if ((a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y)) {
        return true;
    }
    // Just one of the two steps is vertical at this point, so there is a real corner. Returning
    // here also keeps both divisions below from dividing by zero.
    if (a.x == b.x || b.x == c.x) {
        return false;
    }
    // The 64-bit product cannot overflow. For (0,0), (10,5), (20,10) both slopes are 500 and the
    // middle goes. Dropped fractions also merge near misses: steps of (3,1) and (1000,333) both
    // give 333.
    const std::int64_t first = std::int64_t{a.y - b.y} * 1000 / (a.x - b.x);
    const std::int64_t second = std::int64_t{b.y - c.y} * 1000 / (b.x - c.x);
    return first == second;
}

void Send(std::unique_ptr<GameMessage> message) {
    if (theApp != nullptr && message != nullptr) {
        (void)theApp->messageQueue.Send(std::move(message));
    }
}

bool InSession() {
    return theApp != nullptr && theApp->isMultiplayer.load() != 0;
}

// A get of the object table asked again while another access holds the
// object, at most the limit of tries.
ObjectTableResult GetBounded(ObjectTable& table, std::int32_t id, bool forWriting, AreaObject** out) {
    // Starts as a busy result, so the function would report failure even if the loop never ran.
    ObjectTableResult result = ObjectTableResult::ReadersBusy;
    for (int attempt = 0; attempt < PolygonRegion::AccessRetryLimit; ++attempt) {
        result = forWriting ? table.GetForWrite(id, ThreadClass::Game, out, platform::WaitForever)
                            : table.GetForRead(id, ThreadClass::Game, out, platform::WaitForever);
        // Only the two busy results are worth another try; success and every other failure end the
        // loop at once. After the last try the busy result itself is returned, which callers treat
        // like any result other than Ok. On Ok the caller holds the object and must release it
        // with the matching call.
        if (result != ObjectTableResult::ReadersBusy && result != ObjectTableResult::WriterBusy) {
            break;
        }
    }
    return result;
}

}  // namespace

PolygonRegion::PolygonRegion() {
    typeCode = ObjectTypeCode::PolygonRegion;
}

PolygonRegion::~PolygonRegion() = default;

// ---- Construction.

PolygonRegion* PolygonRegion::Construct(Area* area, const AreaRegionRecord* source,
                                        const AreaPoint* vertexTable, std::uint32_t tableCount) {
    World* world = RegionWorld();
    if (area == nullptr || source == nullptr || world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area != nullptr && record != nullptr",
                        "a region is built without its area or record");
        return nullptr;
    }
    // The unique pointer owns the region until the object table accepts it, so a refusal on the
    // way frees it.
    auto region = std::unique_ptr<PolygonRegion>(new (std::nothrow) PolygonRegion());
    if (region == nullptr) {
        return nullptr;
    }
    // The record must be read first: CopyVertices takes the vertex count and the first index from
    // the stored copy, not from the source.
    region->ReadRecord(*source);
    region->CopyVertices(vertexTable, tableCount);
    std::int32_t id = NoObjectId;
    PolygonRegion* placed = region.get();
    if (world->objectTable.Add(&id, placed, -1) != ObjectTableResult::Ok) {
        return nullptr;  // refused: the region is deleted here
    }
    region.release();  // the object table owns it now
    // The name is entered last because EnterName needs the region's id and files the name only
    // when the area member is set.
    placed->PlaceInArea(area);
    placed->EnterName();
    return placed;
}

void PolygonRegion::ReadRecord(const AreaRegionRecord& source) {
    // The whole record is kept: CopyVertices and PlaceInArea read from it, and SaveToRecord starts
    // from it so that bytes without a member of their own survive.
    record = source;
    type = source.type;
    // The record's right and bottom edges are inclusive, the box's are exclusive. Left 10 and
    // right 19 become 10 and 20, a width of 10; SaveToRecord takes the 1 off again.
    box = {source.left, source.top, source.right + 1, source.bottom + 1};
    cursor = source.cursor == static_cast<std::uint32_t>(ReplacedCursor)
                 ? ReplacementCursor
                 : static_cast<std::int32_t>(source.cursor);
    // The fixed-width names are copied whole, with any bytes after the terminator, so an unchanged
    // name is saved byte for byte as it was loaded.
    std::memcpy(destinationArea.data(), source.destinationArea, destinationArea.size());
    std::memcpy(entranceName.data(), source.entranceName, entranceName.size());
    flags = source.flags;
    infoText = source.infoText;
    std::memcpy(name.data(), source.name, name.size());
    trapDetectDifficulty = source.trapDetectDifficulty;
    trapRemoveDifficulty = source.trapRemoveDifficulty;
    trapped = source.trapped;
    trapDetected = source.trapDetected;
    trapLaunchPoint = {source.trapLaunchX, source.trapLaunchY};
    keyItem = CheckedResourceName(source.keyItem, "key item");
    scriptResourceName = CheckedResourceName(source.script, "script");
    // The scan radius is the larger of half the width and two thirds of the height. A box 200 wide
    // and 300 high gives 100 and 200, so 200. Inverted edges would give negative values, which the
    // clamp turns into 0 before the narrowing to 16 bits.
    const std::int32_t halfWidth = (std::int32_t{source.right} - source.left) / 2;
    const std::int32_t twoThirdsHeight = (std::int32_t{source.bottom} - source.top) * 2 / 3;
    radius = static_cast<std::uint16_t>(std::clamp(std::max(halfWidth, twoThirdsHeight), 0, 0xFFFF));
    // Only a name that passed the check gets this far. If the allocation fails the slot stays as
    // it was, while HasScript still answers true because it looks at the name alone.
    if (HasScript()) {
        auto script = std::unique_ptr<Script>(new (std::nothrow) Script());
        if (script != nullptr) {
            script->Load(scriptResourceName, false);
            // Each peer builds the area's regions itself: nothing is announced.
            scripts[ScriptSlotOfLevel(ScriptLevel)] = std::move(script);
        }
    }
}

void PolygonRegion::CopyVertices(const AreaPoint* vertexTable, std::uint32_t tableCount) {
    vertices.clear();
    std::uint32_t count = record.vertexCount;
    if (count == 0) {
        return;
    }
    // Held in 64 bits so that adding the count cannot wrap around and slip past the comparison
    // with the table size.
    const std::uint64_t first = record.firstVertex;
    if (vertexTable == nullptr || first + count > tableCount) {
        ReportWarning(__LINE__, __FILE__, "firstVertex + vertexCount <= table count",
                      "a region's outline runs beyond the vertex table: it is cut to the table");
        // Keeps the part of the run that lies in the table: first 90 and count 20 in a table of
        // 100 leave 10. A start at or past the end leaves 0, and the region then has no outline
        // and is tested by its box alone.
        count = vertexTable == nullptr || first >= tableCount
                    ? 0
                    : static_cast<std::uint32_t>(tableCount - first);
    }
    vertices.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const AreaPoint& vertex = vertexTable[first + i];
        // The signed 16-bit coordinate is reread as unsigned, so a stored -1 becomes 65535.
        // SaveToRecord casts the other way and gets the same bits back.
        vertices.push_back({static_cast<std::uint16_t>(vertex.x), static_cast<std::uint16_t>(vertex.y)});
        const std::size_t k = vertices.size();
        // Merging happens as points arrive: (0,0), (10,0), (20,0) shrinks to (0,0), (20,0), and
        // the next point is then tested against that longer edge. Only the last three points are
        // compared, so the joint between the last point and the first is left as it is.
        if (k >= 3 && IsRedundantMiddle(vertices[k - 3], vertices[k - 2], vertices[k - 1])) {
            vertices[k - 2] = vertices[k - 1];
            vertices.pop_back();
        }
    }
}

void PolygonRegion::PlaceInArea(Area* targetArea) {
    // The centre of the box is the default position, worked out from the record's inclusive edges.
    platform::Point place{(std::int32_t{record.left} + record.right) / 2,
                          (std::int32_t{record.top} + record.bottom) / 2};
    if (type == RegionType::Proximity) {
        // The entry scan walks the region's own list: the creatures' list.
        AddToArea(targetArea, &place, 0, VisualListKind);
        return;
    }
    // Reached only by regions that are not proximity regions; a proximity region keeps the box
    // centre even with this flag set, since its scan searches around the position.
    if ((flags & RegionFlag::UsePointFromRecord) != 0) {
        place = {record.usePointX, record.usePointY};
    }
    // The list the nearest-travel-region searches walk.
    AddToArea(targetArea, &place, 0, ObjectListKind);
}

void PolygonRegion::EnterName() {
    const std::string text = FieldText(name.data(), name.size());
    identity.name = text;
    SetScriptName(text);
    // The identity and the script name are set by now, so a region without an area still has both
    // and only misses the area's table.
    if (area == nullptr) {
        return;
    }
    // The entry maps the region's name to its object id.
    VariableEntry entry;
    entry.SetName(text);
    entry.value = id;
    area->GetObjectNames().Set(entry);
}

// A negative time away counts as 0, as the cast to unsigned would otherwise turn it into a huge
// tick count and end the highlight. AdvanceTime still forgets the floating text when given 0
// ticks.
std::uint8_t PolygonRegion::OnAreaLoaded(std::int32_t timeAwayTicks) {
    (void)AdvanceTime(static_cast<std::uint32_t>(std::max(timeAwayTicks, 0)));
    return 0;  // the name is entered already
}

// ---- Saving.

void PolygonRegion::SaveToRecord(AreaSavedRecord& out) const {
    // Starts from the record as loaded; the lines below overwrite only what the region may have
    // changed since.
    AreaRegionRecord saved = record;
    std::memcpy(saved.name, name.data(), sizeof saved.name);
    saved.type = type;
    saved.left = static_cast<std::uint16_t>(box.left);
    saved.top = static_cast<std::uint16_t>(box.top);
    saved.right = static_cast<std::uint16_t>(box.right - 1);
    saved.bottom = static_cast<std::uint16_t>(box.bottom - 1);
    // The count after merging, which can be lower than the one loaded. It has to match the outline
    // written to the point lists below.
    saved.vertexCount = GetVertexCount();
    saved.firstVertex = 0;  // the saver writes the index in the saved pool
    saved.cursor = static_cast<std::uint32_t>(cursor);
    std::memcpy(saved.destinationArea, destinationArea.data(), sizeof saved.destinationArea);
    std::memcpy(saved.entranceName, entranceName.data(), sizeof saved.entranceName);
    saved.flags = flags;
    saved.infoText = infoText;
    saved.trapDetectDifficulty = trapDetectDifficulty;
    saved.trapRemoveDifficulty = trapRemoveDifficulty;
    saved.trapped = trapped;
    saved.trapDetected = trapDetected;
    saved.trapLaunchX = static_cast<std::uint16_t>(trapLaunchPoint.x);
    saved.trapLaunchY = static_cast<std::uint16_t>(trapLaunchPoint.y);
    // A name the check refused is kept as it was read.
    if (!keyItem.IsEmpty()) {
        std::memcpy(saved.keyItem, keyItem.GetChars(), sizeof saved.keyItem);
    }
    if (HasScript()) {
        std::memcpy(saved.script, scriptResourceName.GetChars(), sizeof saved.script);
    }
    // The current position is saved as the use point whether or not the flag is set, so for a
    // region placed by its box this is the centre and not the loaded value.
    saved.usePointX = static_cast<std::uint16_t>(position.x);
    saved.usePointY = static_cast<std::uint16_t>(position.y);
    out.bytes.resize(sizeof saved);
    std::memcpy(out.bytes.data(), &saved, sizeof saved);
    std::vector<AreaPoint> outline;
    outline.reserve(vertices.size());
    for (const platform::Point& vertex : vertices) {
        outline.push_back({static_cast<std::int16_t>(static_cast<std::uint16_t>(vertex.x)),
                           static_cast<std::int16_t>(static_cast<std::uint16_t>(vertex.y))});
    }
    // All the lists are replaced or cleared, so a record object used before carries nothing over
    // into this save.
    out.pointLists = {std::move(outline)};
    out.items.clear();
    out.data.clear();
}

// ---- Plain overrides.

std::uint8_t PolygonRegion::CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) {
    // A region never blocks a save: the answer is 1 for any state, and -1 is written as the text
    // id.
    if (outTextId != nullptr) {
        *outTextId = -1;
    }
    return 1;
}

std::uint8_t PolygonRegion::AdvanceTime(std::uint32_t ticks) {
    if (type == RegionType::Proximity) {
        // A highlight of 400 with 150 ticks passed leaves 250; with 400 or more it ends at 0. A
        // negative highlight counts as 0 here. The narrowing of the ticks is exact because this
        // branch only sees ticks below the highlight.
        highlight = ticks >= static_cast<std::uint32_t>(std::max<std::int16_t>(highlight, 0))
                        ? 0
                        : static_cast<std::int16_t>(highlight - static_cast<std::int16_t>(ticks));
    }
    // Done for each region type and any tick count: the region lets go of its floating text's id
    // whenever time is advanced.
    infoVisualId = NoObjectId;
    return 1;
}

void PolygonRegion::DebugDump(const std::string& label, std::int32_t flag) {
    std::string text = label + " region " + FieldText(name.data(), name.size()) + " at (" +
                       std::to_string(position.x) + ", " + std::to_string(position.y) + ")";
    // The last branch takes travel regions and any type value outside the three known ones.
    if (type == RegionType::Proximity) {
        text += " key " + keyItem.ToString() + " trapped " + std::to_string(trapped) + " detected " +
                std::to_string(trapDetected) + " resets " +
                std::to_string((flags & RegionFlag::ResetsTrap) != 0 ? 1 : 0) + " detect " +
                std::to_string(trapDetectDifficulty) + " remove " + std::to_string(trapRemoveDifficulty) +
                " script " + scriptResourceName.ToString() + " launch (" + std::to_string(trapLaunchPoint.x) +
                ", " + std::to_string(trapLaunchPoint.y) + ")";
    } else if (type == RegionType::InfoPoint) {
        text += " text " + std::to_string(infoText);
    } else {
        text += " to " + GetDestinationArea() + " entrance " +
                FieldText(entranceName.data(), entranceName.size()) + " option " +
                std::to_string((flags & RegionFlag::TravelOption) != 0 ? 1 : 0);
    }
    WriteDebugLogLine("%s", text.c_str());
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (flag != 0 && screen != nullptr) {
        screen->AddMessageLineColoured(label, text, 0, 0xFFFFFF, 0xFFFFFF, 0);
    }
}

std::string PolygonRegion::GetDestinationArea() const {
    return FieldText(destinationArea.data(), destinationArea.size());
}

bool PolygonRegion::IsInside(const platform::Point& point) const {
    // The box test is the cheap rejection, and the whole test for a region without an outline.
    // With left 10 and right 20, x = 10 is inside and x = 20 is not.
    if (point.x < box.left || point.x >= box.right || point.y < box.top || point.y >= box.bottom) {
        return false;
    }
    return vertices.empty() ||
           PointInPolygon(point, vertices.data(), static_cast<std::int32_t>(vertices.size())) != 0;
}

void PolygonRegion::SetStateValue(std::int16_t value) {
    // While a packet is being handled the value came from a peer, and sending it again would echo
    // it back. Setting the value already held sends nothing.
    if (value != highlight && theApp != nullptr && !theApp->messageQueue.IsHandlingPacket()) {
        Send(std::make_unique<SetHighlightTimerMessage>(value, id, id));
    }
    highlight = value;
}

void PolygonRegion::ApplyReceivedState(std::uint32_t newFlags, std::int16_t newTrapDetected,
                                       std::int16_t newTrapped) {
    // The values are assigned directly and nothing is sent. The casts undo the signed form the
    // message carries, so 65535 travels as -1 and arrives as 65535.
    flags = newFlags & RegionFlag::Defined;
    trapDetected = static_cast<std::uint16_t>(newTrapDetected);
    trapped = static_cast<std::uint16_t>(newTrapped);
}

// ---- The per-tick decision and the update.

std::uint8_t PolygonRegion::IsUpdateDue(std::uint8_t active, std::uint32_t time) {
    // Spreads the regions over the ticks by their ids: with a mask of 15, id 37 is due when the
    // low four bits of the time are 5, once in 16 ticks.
    if ((time & updateMask) != (static_cast<std::uint32_t>(id) & updateMask) || active == 0) {
        return 0;
    }
    if (!IsEnabled()) {
        return 0;
    }
    // Other regions have no entries to scan, so only a script makes them due.
    if (type != RegionType::Proximity) {
        return HasScript() ? 1 : 0;
    }
    World* world = RegionWorld();
    // Outside a session this peer counts as the owner. On a peer that does not own the region the
    // option test is skipped, so its script can still make it due although it never scans.
    const bool owner = !InSession() || theApp->localPlayerId.load() == ownerPeerId;
    if (owner && (flags & RegionFlag::NeedsRegionOption) != 0 && world != nullptr &&
        world->regionOption == 0) {
        return 0;
    }
    return HasScript() || ShouldScanForEntries() ? 1 : 0;
}

void PolygonRegion::Update() {
    // Falls by one for each update that is carried out, not for each tick of the clock.
    if (highlight > 0) {
        --highlight;
    }
    // Asked again because the update may be due for the script alone.
    if (ShouldScanForEntries()) {
        ScanForEntries();
    }
    UpdateAi();
}

bool PolygonRegion::ShouldScanForEntries() const {
    // The trapped value serves as the armed state for every proximity region: at 0 no creature is
    // looked for at all.
    if (type != RegionType::Proximity || trapped == 0 || !IsEnabled() || area == nullptr) {
        return false;
    }
    if (InSession() && theApp->localPlayerId.load() != ownerPeerId) {
        return false;  // only the owner's peer scans
    }
    World* world = RegionWorld();
    return world != nullptr && ((flags & RegionFlag::NeedsRegionOption) == 0 || world->regionOption != 0);
}

void PolygonRegion::ScanForEntries() {
    if (listPosition.IsNone()) {
        return;  // not listed yet: the scan starts from the region's place in its list
    }
    std::vector<std::int32_t> candidates;
    // The search takes a signed 16-bit range, so a radius above 32767 is capped; 40000 would
    // otherwise turn negative. It collects ids only, and TestCreature gets each object anew and
    // skips one that can no longer be had.
    area->CollectObjectsInRange(listPosition, position, ObjectSpecifier::Any,
                                static_cast<std::int16_t>(std::min<std::uint16_t>(radius, 0x7FFF)),
                                GetLineOfSightTable().data(), candidates, 0, 0);
    for (const std::int32_t creatureId : candidates) {
        if (trapped == 0) {
            break;  // disarmed by an entry of this scan
        }
        (void)TestCreature(creatureId);
    }
}

bool PolygonRegion::TestCreature(std::int32_t creatureId) {
    World* world = RegionWorld();
    if (world == nullptr) {
        return false;
    }
    ObjectTable& table = world->objectTable;
    AreaObject* object = nullptr;
    // Any failure, including an object still busy after the last try, counts as no entry. The
    // creature's test point is left alone, so a later scan can still notice the step in.
    if (GetBounded(table, creatureId, false, &object) != ObjectTableResult::Ok) {
        return false;
    }
    bool examined = false;
    bool entered = false;
    platform::Point now{-1, -1};
    ObjectSpecifier creatureIdentity;
    // The search accepts any kind of object, so the type must be checked before the cast.
    if (object->GetObjectType() == ObjectTypeCode::Creature) {
        auto& creature = static_cast<Creature&>(*object);
        const bool ours = world->PartySlotOf(creatureId) != -1 ||
                          std::find(world->companions.begin(), world->companions.end(), creatureId) !=
                              world->companions.end();
        const bool exempt = InSession() && creature.sessionStateCode == ExemptSessionStateCode;
        if (((flags & RegionFlag::AnyCreature) != 0 || ours) && !exempt) {
            // What is needed later is copied out while the read is held, because the object may
            // not be touched after the release below.
            now = creature.position;
            // An entry is a change from outside to inside between two tests. A creature that stays
            // inside has its last test point inside too, so it does not set the region off again.
            entered = IsInside(now) && !IsInside(creature.regionTestPoint);
            examined = creature.regionTestPoint != now;
            creatureIdentity = *creature.GetIdentity();
        }
    }
    // The read is given back before the write is asked for.
    (void)table.ReleaseRead(creatureId, ThreadClass::Game, platform::WaitForever);
    // A creature that has not moved since its last test needs no write access.
    if (examined || entered) {
        // The creature remembers where it was last tested, so that leaving
        // and coming back in counts as a new entry.
        AreaObject* writable = nullptr;
        if (GetBounded(table, creatureId, true, &writable) == ObjectTableResult::Ok) {
            // Between the read and the write the object was not held, so its type is checked again
            // before the cast.
            if (writable->GetObjectType() == ObjectTypeCode::Creature) {
                static_cast<Creature*>(writable)->regionTestPoint = now;
            }
            if (entered) {
                Send(std::make_unique<SendTriggerMessage>(
                    ScriptTrigger::ConstructWithObject(EntryTriggerId, creatureIdentity, 0), id, id));
            }
            (void)table.ReleaseWrite(creatureId, ThreadClass::Game, platform::WaitForever);
        }
    }
    // Runs after the creature has been released, so the search and the messages in FireEntry do
    // not happen while it is held.
    if (entered) {
        FireEntry(creatureIdentity);
    }
    return entered;
}

void PolygonRegion::FireEntry(const ObjectSpecifier& creatureIdentity) {
    // Without the reset flag a region fires once: the 0 stops the running scan, keeps
    // ShouldScanForEntries false and is written by the next save.
    if ((flags & RegionFlag::ResetsTrap) == 0) {
        trapped = 0;
    }
    std::vector<std::int32_t> around;
    // The search is centred on the region, not on the creature that stepped in. Each object found
    // gets the trigger from this region, naming that creature.
    area->CollectMatchingInRange(position, ObjectSpecifier::Any, GetSearchRadius(),
                                 GetLineOfSightTable().data(), around, 0, 0);
    for (const std::int32_t objectId : around) {
        Send(std::make_unique<SendTriggerMessage>(
            ScriptTrigger::ConstructWithObject(NearbyEntryTriggerId, creatureIdentity, 0), id, objectId));
    }
}

}  // namespace wf
