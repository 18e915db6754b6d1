// The door: construction from its area record, opening and closing, the
// owner's state applied on the other peers, the use points and the save.
#include "area_objects/door.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/door_container_rules.h"
#include "area_objects/door_container_support.h"
#include "area_objects/polygon_region.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "messages/party_world_messages.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/text_door_store_messages.h"
#include "resources/variable_table.h"

namespace wf {

namespace {

// The default sounds of doors whose record names none.
const ResourceName SecretDoorOpenSound("DOORSOPN");
const ResourceName SecretDoorCloseSound("DOORSCLS");
const ResourceName DoorOpenSound("DOOROPEN");
const ResourceName DoorCloseSound("DOORCLSE");
// The record's text for "no sound".
constexpr std::string_view NoSoundText = "NOSOUND";

// A squared distance for comparing only, with y stretched by 4/3 for the slanted view: 30 pixels
// down count as 900 * 16 / 9 = 1600, the same as 40 pixels across.
std::int64_t ForeshortenedSquare(const platform::Point& from, const platform::Point& to) {
    const std::int64_t dx = std::int64_t{from.x} - to.x;
    const std::int64_t dy = std::int64_t{from.y} - to.y;
    return dx * dx + dy * dy * 16 / 9;
}

// The record's boxes include their last column and row, while a Rect ends one past them: 10, 20,
// 19, 29 becomes right 20 and bottom 30. WriteBox takes the 1 off again, and the two must stay in
// step or a door's box would shift with each save.
platform::Rect BoxOf(const std::uint16_t (&box)[4]) {
    return {box[0], box[1], box[2] + 1, box[3] + 1};
}

void WriteBox(std::uint16_t (&box)[4], const platform::Rect& bounds) {
    box[0] = static_cast<std::uint16_t>(bounds.left);
    box[1] = static_cast<std::uint16_t>(bounds.top);
    box[2] = static_cast<std::uint16_t>(bounds.right - 1);
    box[3] = static_cast<std::uint16_t>(bounds.bottom - 1);
}

// The bottom middle of an inclusive box.
platform::Point BottomCentreOf(const std::uint16_t (&box)[4]) {
    return {(std::int32_t{box[0]} + box[2]) / 2, box[3]};
}

// Reads the signed 16-bit fields as unsigned, so a stored -25536 is the coordinate 40000.
// ToAreaPoints casts back to the same bits.
std::vector<platform::Point> CopyCells(const AreaPoint* vertices, std::uint32_t count) {
    std::vector<platform::Point> cells;
    cells.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        cells.push_back(
            {static_cast<std::uint16_t>(vertices[i].x), static_cast<std::uint16_t>(vertices[i].y)});
    }
    return cells;
}

std::vector<AreaPoint> ToAreaPoints(const std::vector<platform::Point>& points) {
    std::vector<AreaPoint> out;
    out.reserve(points.size());
    for (const platform::Point& point : points) {
        out.push_back({static_cast<std::int16_t>(point.x), static_cast<std::int16_t>(point.y)});
    }
    return out;
}

bool IsNoSound(const ResourceName& name) {
    return name.EqualsText(std::string(NoSoundText).c_str());
}

}  // namespace

// ---- Shared helpers of doors and containers.

std::uint32_t CutRunToTable(std::uint32_t first, std::uint32_t count, std::uint32_t tableCount,
                            const char* what) {
    // An empty run is fine wherever it starts, so it gets no warning.
    if (count == 0) {
        return 0;
    }
    // Summed in 64 bits: a first near the 32-bit limit would otherwise wrap to a small end and
    // pass the test.
    const std::uint64_t end = std::uint64_t{first} + count;
    if (end <= tableCount) {
        return count;
    }
    ReportWarning(__LINE__, __FILE__, "first + count <= table count",
                  (std::string("a run beyond its table is cut to the table: ") + what).c_str());
    // With a table of 10, a run of 5 from 8 is cut to 2 and one from 12 to 0. Only the count is
    // corrected, so callers must not use first when the answer is 0.
    return first >= tableCount ? 0 : tableCount - first;
}

// Drops vertices in the middle of straight edges while copying. The chain is taken as open: the
// first and last vertices stay even if they lie on a straight line through the closing edge.
std::vector<platform::Point> BuildOutline(const AreaPoint* vertices, std::uint32_t count) {
    std::vector<platform::Point> points;
    points.reserve(count);
    const auto collinear = [](const platform::Point& a, const platform::Point& b, const platform::Point& c) {
        if ((a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y)) {
            return true;
        }
        // All three in one column was answered above, so a single vertical edge here means a
        // corner. This also keeps the divisions below from dividing by zero.
        if (a.x == b.x || b.x == c.x) {
            return false;
        }
        // Compares slopes in thousandths: (0,0), (10,5), (20,10) give 500 twice, so the middle one
        // goes. Slopes that agree after this rounding count as the same.
        const std::int64_t first = std::int64_t{a.y - b.y} * 1000 / (a.x - b.x);
        const std::int64_t second = std::int64_t{b.y - c.y} * 1000 / (b.x - c.x);
        return first == second;
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        points.push_back(
            {static_cast<std::uint16_t>(vertices[i].x), static_cast<std::uint16_t>(vertices[i].y)});
        const std::size_t size = points.size();
        // Tested after each vertex against the last two kept, so a long straight run shrinks step
        // by step to its two ends.
        if (size >= 3 && collinear(points[size - 3], points[size - 2], points[size - 1])) {
            points[size - 2] = points[size - 1];
            points.pop_back();
        }
    }
    return points;
}

// Fades with the squared distance, counted in units of 16 pixels across and 12 down. The level
// reaches 0 at 80 units, which is 1280 pixels across or 960 down; at 640 across the square is 1600
// of 6400, leaving three quarters of the loudness. Beyond the range the result is held at 0.
std::int32_t DoorSoundLevel(std::int32_t dx, std::int32_t dy) {
    const std::int64_t distance = std::int64_t{dx} * dx / 256 + std::int64_t{dy} * dy / 144;
    const std::int64_t level = DoorSoundLoudness - distance * DoorSoundLoudness / 6400;
    return level < 0 ? 0 : static_cast<std::int32_t>(level);
}

// ---- Construction.

Door::Door() {
    typeCode = ObjectTypeCode::Door;
}

// Only fills the door's own fields. What reaches into the area, such as the tile list, the
// blockers and the name, waits for JoinArea, so a door refused by the object table can simply be
// deleted.
Door::Door(Area* doorArea, const AreaDoorRecord& source, const AreaPoint* vertices, std::uint32_t vertexCount)
    : Door() {
    // The whole record is kept because SaveToRecord starts from it; a field without a member of
    // its own is saved as it was loaded.
    record = source;
    doorName = CheckedRecordName(source.doorName, "door name");
    openBounds = BoxOf(source.openBox);
    closedBounds = BoxOf(source.closedBox);
    cursorKind = source.cursorKind;
    flags = source.flags;
    usePoints[0] = {source.usePoints[0], source.usePoints[1]};
    usePoints[1] = {source.usePoints[2], source.usePoints[3]};
    lockTextId = source.lockTextId;
    doorScriptName = CheckedRecordName(source.scriptName, "door script");
    // Raw copies of fixed-size text that may fill the array without a closing zero, which is why
    // later reads go through strnlen.
    std::memcpy(name, source.name, sizeof name);
    std::memcpy(linkedRegionName, source.linkedRegionName, sizeof linkedRegionName);
    InstallRecordScript(*this, doorScriptName);
    // A 0 is replaced at once, so the default is also what a later save writes.
    auxWord = source.auxWord != 0 ? source.auxWord : DefaultDoorAuxWord;
    auxWord2 = source.auxWord2;
    openSound = CheckedRecordName(source.openSound, "door open sound");
    closeSound = CheckedRecordName(source.closeSound, "door close sound");
    trapDetectDifficulty = source.trapDetectDifficulty;
    trapRemoveDifficulty = source.trapRemoveDifficulty;
    trapped = source.trapped;
    trapDetected = source.trapDetected;
    trapLaunchPoint[0] = source.trapLaunchX;
    trapLaunchPoint[1] = source.trapLaunchY;
    keyItemName = CheckedRecordName(source.keyItemName, "door key");
    auxValue = source.auxValue;
    lockDifficulty = source.lockDifficulty;
    highlightTimer = 0;
    if (doorArea == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area != nullptr", "a door is built for no area");
    }
    const AreaPoint* table = vertices;
    const std::uint32_t tableCount = vertices != nullptr ? vertexCount : 0;
    // Each of the four runs is cut to the vertex table first, so that the pointer sums below stay
    // inside it.
    const std::uint32_t openCount =
        CutRunToTable(source.openOutlineFirst, source.openOutlineCount, tableCount, "door open outline");
    const std::uint32_t closedCount = CutRunToTable(source.closedOutlineFirst, source.closedOutlineCount,
                                                    tableCount, "door closed outline");
    const std::uint32_t openCellCount =
        CutRunToTable(source.openCellsFirst, source.openCellsCount, tableCount, "door open cells");
    const std::uint32_t closedCellCount =
        CutRunToTable(source.closedCellsFirst, source.closedCellsCount, tableCount, "door closed cells");
    // Without an outline the centre keeps its initial value as well, since the two are set
    // together.
    if (openCount != 0) {
        openOutline = BuildOutline(table + source.openOutlineFirst, openCount);
        openCentre = BottomCentreOf(source.openBox);
    }
    if (closedCount != 0) {
        closedOutline = BuildOutline(table + source.closedOutlineFirst, closedCount);
        closedCentre = BottomCentreOf(source.closedBox);
    }
    if (openCellCount != 0) {
        openCells = CopyCells(table + source.openCellsFirst, openCellCount);
    }
    if (closedCellCount != 0) {
        closedCells = CopyCells(table + source.closedCellsFirst, closedCellCount);
    }
}

Door::~Door() {
    // The tile list entry goes with RemoveFromArea and Discard; a door that
    // still holds one here is deleted with a live area that lists it.
    WF_ASSERT_MSG(tilesArea_ == nullptr, "a door is deleted while its area lists its tiles");
}

Door* Door::Construct(Area* doorArea, const AreaDoorRecord* source, const AreaPoint* vertices,
                      std::uint32_t vertexCount) {
    if (source == nullptr || doorArea == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "area != nullptr && record != nullptr",
                        "a door is built without its area or record");
        return nullptr;
    }
    // A count without a table is reported, but the door is still built, with no outlines or cells.
    if (vertices == nullptr && vertexCount != 0) {
        ReportAssertion(__LINE__, __FILE__, "vertices != nullptr",
                        "a door is built without its vertex table");
        vertexCount = 0;
    }
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    if (world == nullptr) {
        return nullptr;
    }
    auto door = std::make_unique<Door>(doorArea, *source, vertices, vertexCount);
    std::int32_t newId = NoneObjectId;
    if (world->objectTable.Add(&newId, door.get(), -1) != ObjectTableResult::Ok) {
        return nullptr;  // refused: the half-built door goes
    }
    Door* placed = door.release();  // the object table owns it now
    // JoinArea enters the name under the door's id, so it must come after the registration.
    placed->JoinArea(doorArea);
    return placed;
}

void Door::JoinArea(Area* doorArea) {
    // These flags go with the cells when blockers are set and again when they are cleared, so the
    // bit must not change in between; StoreReceivedFlags sees to that.
    const std::uint32_t blockerFlags = flags & DoorFlag::SoftBlockers;
    // Remembered apart from the area member, so that LeaveTileList finds the right list and the
    // destructor can tell whether the door has left it.
    tilesArea_ = doorArea;
    // The list holds the address of a member of this door, so the entry must be taken out before
    // the door is deleted.
    doorArea->tileObjects.push_back(&tiles);
    DoorTiles::Name tileName{};
    std::memcpy(tileName.data(), doorName.GetChars(), tileName.size());
    tiles.Init(doorArea->wed, tileName, DoorTiles::ListPosition{},
               IsOpen() ? OpenDoorTileState : ClosedDoorTileState);
    SearchMap& map = doorArea->searchMap;
    // Only the cells of the present state are blocked; the Switch methods swap the two sets later.
    if (IsOpen() && !openCells.empty()) {
        map.SetBlockers(openCells.data(), static_cast<std::uint16_t>(openCells.size()), blockerFlags);
    }
    if (!IsOpen() && !closedCells.empty()) {
        map.SetBlockers(closedCells.data(), static_cast<std::uint16_t>(closedCells.size()), blockerFlags);
    }
    const platform::Point start = IsOpen() ? openCentre : closedCentre;
    AddToArea(doorArea, &start, 0, VisualListKind);
    // Every door enters its name, even an empty one.
    const std::string scriptText(name, strnlen(name, sizeof name));
    identity.name = scriptText;
    EnterObjectName(*doorArea, scriptText, id);
}

// ---- Leaving the area.

void Door::LeaveTileList() {
    // A second call does nothing, so RemoveFromArea and Discard may both run for the same door.
    if (tilesArea_ == nullptr) {
        return;
    }
    auto& list = tilesArea_->tileObjects;
    list.erase(std::remove(list.begin(), list.end(), &tiles), list.end());
    tilesArea_ = nullptr;
}

void Door::RemoveFromArea() {
    // The tiles leave before the base class does its part, so the list no longer points here if
    // that part ends the door.
    LeaveTileList();
    AreaObject::RemoveFromArea();
}

void Door::Discard() {
    LeaveTileList();
    ScriptableObject::Discard();
}

// ---- The per-tick step and time.

void Door::Update() {
    // Counts down one per tick and rests at 0.
    if (highlightTimer > 0) {
        --highlightTimer;
    }
    UpdateAi();
}

std::uint8_t Door::AdvanceTime(std::uint32_t ticks) {
    // Subtracts in 64 bits and stops at 0: a timer of 5 after 20 ticks gives 0, where unsigned
    // arithmetic would wrap to a huge value.
    highlightTimer =
        static_cast<std::int16_t>(std::max<std::int64_t>(0, std::int64_t{highlightTimer} - ticks));
    return 1;
}

std::uint8_t Door::CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) {
    if (outTextId != nullptr) {
        *outTextId = -1;
    }
    return 1;
}

// ---- Using the door.

SearchMap* Door::GetSearchMap() const {
    return area != nullptr ? &area->searchMap : nullptr;
}

// Asks in order: forced or not locked, key with the party, key with the actor. The text that a key
// is needed is posted only when all of these fail. Nothing is changed or used up here; Use calls
// UseUpKey for that afterwards.
bool Door::PassesLock(const ObjectSpecifier& actor, std::uint8_t force) {
    if (force != 0 || !IsLocked()) {
        return true;
    }
    if (!keyItemName.IsEmpty() && PartyHasItem(keyItemName) != 0) {
        return true;
    }
    bool actorHoldsKey = false;
    if (!keyItemName.IsEmpty()) {
        ObjectReadAccess access(actor.objectId);
        // The type code is tested before the static_cast, because an actor may be something other
        // than a creature.
        if (access.Ok() && access.Object()->GetObjectType() == ObjectTypeCode::Creature) {
            const auto& creature = *static_cast<Creature*>(access.Object());
            actorHoldsKey = creature.FindItem(keyItemName, 0, 0, 0) != -1 ||
                            creature.FindItemAnyCount(keyItemName, 0, 0) != -1;
        }
    }
    if (actorHoldsKey) {
        return true;
    }
    PostObjectText(actor.objectId, id, DoorNeedsKeyTextId, DoorNeedsKeyColour);
    return false;
}

void Door::UseUpKey(const ObjectSpecifier& actor) {
    if (keyItemName.IsEmpty() || (flags & DoorFlag::UsesUpKey) == 0) {
        return;
    }
    // The party's key goes first; the actor's own items are searched only if the party gave none.
    if (PartyTakeItem(keyItemName, 1, 0) != 0) {
        return;
    }
    std::int16_t slot = -1;
    {
        // The block ends the read access before a message about the same creature is posted.
        ObjectReadAccess access(actor.objectId);
        if (access.Ok() && access.Object()->GetObjectType() == ObjectTypeCode::Creature) {
            slot = static_cast<Creature*>(access.Object())->FindItem(keyItemName, 0, 0, 0);
        }
    }
    if (slot != -1) {
        // The actor's key is not taken directly: the message asks for one charge of the item in
        // that slot.
        auto message = std::make_unique<UseItemChargesMessage>(id, actor.objectId);
        message->slot = slot;
        message->charges = 1;
        message->ability = 0;
        PostGameMessage(std::move(message));
    }
}

// Toggles the door. A force other than 0 passes the lock and also leaves the Locked bit as it is,
// since Open and Close clear it only for a force of 0.
void Door::Use(const ObjectSpecifier& actor, std::uint8_t force) {
    if (!PassesLock(actor, force)) {
        return;
    }
    UseUpKey(actor);
    if (IsOpen()) {
        Close(actor, force);
    } else {
        Open(actor, force);
    }
}

void Door::PlayDoorSound(const ResourceName& soundName, bool opening) {
    // While the door's last sound still plays, both the new sound and its message are dropped.
    if (sound.IsPlaying(0)) {
        return;
    }
    const bool secret = (flags & DoorFlag::Secret) != 0;
    ResourceName bound = soundName;
    // The text NOSOUND does not mean silence: it selects a default by direction and by the Secret
    // flag.
    if (IsNoSound(soundName)) {
        bound = opening ? (secret ? SecretDoorOpenSound : DoorOpenSound)
                        : (secret ? SecretDoorCloseSound : DoorCloseSound);
    }
    sound.Bind(bound);
    sound.SetChannel(DoorSoundChannel, area);
    // Starts at the door's own place, so a listener left unchanged by the call means distance 0
    // and full loudness.
    platform::Point listener{position.x, position.y};
    GetListenerPosition(listener);
    sound.SetLevel(DoorSoundLevel(listener.x - position.x, listener.y - position.y));
    (void)sound.PlayAt(position.x, position.y, height, 0);
    // Carries the name after the default was chosen, not the one in the record.
    auto message = std::make_unique<SoundMessage>(bound, 0, id, id);
    message->channel = static_cast<std::uint8_t>(DoorSoundChannel);
    message->spare = 1;
    PostGameMessage(std::move(message));
}

// Changes state only, with no sound, trigger or message, so that Close can use it for a local
// action and SetOpen for a received one.
void Door::SwitchToClosed(std::uint32_t blockerFlags) {
    flags &= ~DoorFlag::Open;
    position = openCentre;
    tiles.wantedState.store(ClosedDoorTileState);
    SetLinkedRegionFlag(1);
    // A door outside an area still changes its flag and tiles; only the blockers are left out.
    if (SearchMap* map = GetSearchMap(); map != nullptr) {
        // Clearing comes first because a cell may be in both lists: in the other order, clearing
        // the open cells would unblock a shared cell that the closed door has just blocked.
        if (!openCells.empty()) {
            map->ClearBlockers(openCells.data(), static_cast<std::uint16_t>(openCells.size()), blockerFlags);
        }
        if (!closedCells.empty()) {
            map->SetBlockers(closedCells.data(), static_cast<std::uint16_t>(closedCells.size()),
                             blockerFlags);
        }
    }
}

// The mirror of SwitchToClosed, with the same rule: clear the old cells before setting the new
// ones.
void Door::SwitchToOpen(std::uint32_t blockerFlags) {
    flags |= DoorFlag::Open;
    position = closedCentre;
    tiles.wantedState.store(OpenDoorTileState);
    SetLinkedRegionFlag(0);
    if (SearchMap* map = GetSearchMap(); map != nullptr) {
        if (!closedCells.empty()) {
            map->ClearBlockers(closedCells.data(), static_cast<std::uint16_t>(closedCells.size()),
                               blockerFlags);
        }
        if (!openCells.empty()) {
            map->SetBlockers(openCells.data(), static_cast<std::uint16_t>(openCells.size()), blockerFlags);
        }
    }
}

void Door::SendState() {
    PostGameMessage(std::make_unique<DoorStateMessage>(*this));
}

// Called after the switch, so the state sent already holds the new Open bit.
void Door::AnnounceUse(const ObjectSpecifier& actor, std::int16_t triggerId) {
    // In a multiplayer game only the owner sends the new state; the others take it through
    // SetOpen.
    if (!IsMultiplayerGame() || ownerPeerId == LocalPlayerHandle()) {
        SendState();
    }
    if (trapped == 0) {
        return;
    }
    // Hands the trigger to the door itself, with the actor as its object, so the door's script can
    // answer with the trap.
    AddReceivedTrigger(ScriptTrigger::ConstructWithObject(triggerId, actor, 0));
    if ((flags & DoorFlag::TrapStaysArmed) == 0) {
        // A trap goes off once unless TrapStaysArmed is set. The state is sent again because a
        // message sent above was made while trapped was still set.
        trapped = 0;
        SendState();
    }
}

void Door::Close(const ObjectSpecifier& actor, std::uint8_t force) {
    // The lock comes off before the test for creatures, so a close that is then blocked has still
    // unlocked the door.
    if (force == 0) {
        flags &= ~DoorFlag::Locked;
    }
    SearchMap* map = GetSearchMap();
    // Without cells or a search map nothing can stand in the way, so the door counts as free to
    // close.
    const bool cellsFree =
        closedCells.empty() || map == nullptr ||
        map->IsFreeOfCreatures(closedCells.data(), static_cast<std::uint16_t>(closedCells.size()));
    // A blocked close ends without sound, trigger or message, and the door stays open.
    if ((flags & DoorFlag::ClosesOnCreatures) == 0 && !cellsFree) {
        return;
    }
    PlayDoorSound(closeSound, false);
    SwitchToClosed(flags & DoorFlag::SoftBlockers);
    AnnounceUse(actor, ClosedTriggerId);
}

// Unlike Close, this does not look for creatures on the cells it is about to block.
void Door::Open(const ObjectSpecifier& actor, std::uint8_t force) {
    if (force == 0) {
        flags &= ~DoorFlag::Locked;
    }
    PlayDoorSound(openSound, true);
    SwitchToOpen(flags & DoorFlag::SoftBlockers);
    AnnounceUse(actor, OpenedTriggerId);
}

// Applies a state received from elsewhere. It plays nothing, fires no trigger and posts no
// message, so the state is not sent back.
void Door::SetOpen(std::uint8_t open, std::uint32_t newFlags, std::uint16_t newTrapped,
                   std::uint16_t newTrapDetected) {
    const std::uint32_t blockerFlags = flags & DoorFlag::SoftBlockers;
    // Only a real change switches the cells, and a closed door opens for exactly 1: a value of 2
    // leaves it closed.
    if (IsOpen() && open == 0) {
        SwitchToClosed(blockerFlags);
    } else if (!IsOpen() && open == 1) {
        SwitchToOpen(blockerFlags);
    }
    // Stored after the switch, which has to work with the door's old flags.
    StoreReceivedFlags(newFlags);
    trapped = newTrapped;
    trapDetected = newTrapDetected;
}

void Door::StoreReceivedFlags(std::uint32_t newFlags) {
    // Open must match the cells now blocked in the search map, and SoftBlockers the flags they
    // were blocked with. So if Locked arrives set and Open clear while the door is open, the
    // result is Locked and still Open.
    constexpr std::uint32_t keptBits = DoorFlag::Open | DoorFlag::SoftBlockers;
    flags = (newFlags & ~keptBits) | (flags & keptBits);
}

// On a tie the second point wins, as the comparison is strict.
platform::Point Door::GetNearestUsePoint(const platform::Point& point) const {
    return ForeshortenedSquare(point, usePoints[0]) < ForeshortenedSquare(point, usePoints[1]) ? usePoints[0]
                                                                                               : usePoints[1];
}

void Door::SetHighlightTimer(std::int16_t ticks) {
    // Posts only a real change, and not while a received message is being applied, since the peers
    // would otherwise pass the same value back and forth.
    if (ticks != highlightTimer && !IsApplyingReceivedMessage()) {
        PostHighlightTimer(id, ticks);
    }
    highlightTimer = ticks;
}

void Door::SetLinkedRegionFlag(std::uint8_t on) {
    if (linkedRegionName[0] == '\0' || area == nullptr) {
        return;
    }
    // Looked up by name at each switch, so no id is kept that could go stale. The name may fill
    // all 32 bytes without a closing zero.
    const std::int32_t regionId =
        FindObjectName(*area, std::string(linkedRegionName, strnlen(linkedRegionName, 32)));
    if (regionId == NoneObjectId) {
        return;
    }
    ObjectWriteAccess access(regionId);
    if (access.Ok() && access.Object()->GetObjectType() == ObjectTypeCode::PolygonRegion) {
        // Only 1 means closed; the other values clear the region's flag.
        SetRegionClosedByDoor(*access.Object(), on == 1);
    }
}

// ---- Saving.

void Door::SaveToRecord(AreaSavedRecord& out) const {
    // Starts from the record as loaded and overwrites what the door has members for.
    AreaDoorRecord saved = record;
    std::memcpy(saved.name, name, sizeof saved.name);
    std::memcpy(saved.doorName, doorName.GetChars(), sizeof saved.doorName);
    // Turns the exclusive right and bottom edges back into the record's inclusive ones.
    WriteBox(saved.openBox, openBounds);
    WriteBox(saved.closedBox, closedBounds);
    saved.cursorKind = cursorKind;
    saved.flags = flags;
    saved.usePoints[0] = static_cast<std::uint16_t>(usePoints[0].x);
    saved.usePoints[1] = static_cast<std::uint16_t>(usePoints[0].y);
    saved.usePoints[2] = static_cast<std::uint16_t>(usePoints[1].x);
    saved.usePoints[3] = static_cast<std::uint16_t>(usePoints[1].y);
    std::memcpy(saved.scriptName, doorScriptName.GetChars(), sizeof saved.scriptName);
    std::memcpy(saved.linkedRegionName, linkedRegionName, sizeof saved.linkedRegionName);
    saved.auxWord = auxWord;
    saved.auxWord2 = auxWord2;
    std::memcpy(saved.openSound, openSound.GetChars(), sizeof saved.openSound);
    std::memcpy(saved.closeSound, closeSound.GetChars(), sizeof saved.closeSound);
    saved.trapDetectDifficulty = trapDetectDifficulty;
    saved.trapRemoveDifficulty = trapRemoveDifficulty;
    saved.trapped = trapped;
    saved.trapDetected = trapDetected;
    saved.trapLaunchX = trapLaunchPoint[0];
    saved.trapLaunchY = trapLaunchPoint[1];
    std::memcpy(saved.keyItemName, keyItemName.GetChars(), sizeof saved.keyItemName);
    saved.auxValue = auxValue;
    saved.lockDifficulty = lockDifficulty;
    saved.lockTextId = lockTextId;
    // The counts follow the lists; the area's writer fills the index fields.
    saved.openOutlineCount = static_cast<std::uint16_t>(openOutline.size());
    // The outlines were thinned by BuildOutline, so these counts can be lower than those loaded.
    saved.closedOutlineCount = static_cast<std::uint16_t>(closedOutline.size());
    saved.openCellsCount = static_cast<std::uint16_t>(openCells.size());
    saved.closedCellsCount = static_cast<std::uint16_t>(closedCells.size());
    out.bytes.resize(sizeof saved);
    std::memcpy(out.bytes.data(), &saved, sizeof saved);
    // The order is open outline, closed outline, open cells, closed cells, the same as that of the
    // counts above. Keep it in step with whoever reads the lists by position.
    out.pointLists = {ToAreaPoints(openOutline), ToAreaPoints(closedOutline), ToAreaPoints(openCells),
                      ToAreaPoints(closedCells)};
    // Emptied because the caller's object may still hold another object's data.
    out.items.clear();
    out.data.clear();
}

// ---- The region link.

void SetRegionClosedByDoor(AreaObject& region, bool closed) {
    auto* polygon = dynamic_cast<PolygonRegion*>(&region);
    // An object of another class is left untouched, so a wrong link has no effect here.
    if (polygon == nullptr) {
        return;
    }
    if (closed) {
        polygon->flags |= RegionFlag::ClosedByDoor;
    } else {
        polygon->flags &= ~RegionFlag::ClosedByDoor;
    }
}

}  // namespace wf
