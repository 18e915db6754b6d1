#pragma once
// An area of the game: one loaded map in one of the world's twelve slots.
//
// The area owns the map's resources and members and holds every object that
// stands in it only as an object id in one of three object lists: kind 0 the
// sorted list (ascending y, drawn second), kind 1 the ground list (drawn
// first; its tail is the unplaced object added first), kind 2 the overlay
// list (drawn last). Objects never enter or leave those lists directly:
// QueueObjectAdd and QueueObjectRemove queue the change and
// UpdateObjectLists applies the queues at the start of each update, under
// objectListLock.
//
// Lock order: the game screen's drawing lock, drawLock, objectListLock,
// the view's and the visibility map's locks, the object table's lock
// innermost. The game screen draws the current area (Draw, main thread)
// under its drawing lock, which holds drawLock for the frame; Unload takes
// drawLock and objectListLock; the list upkeep takes objectListLock only;
// the World deletes an area only under the drawing lock. The pointer
// handlers run on the tick thread (the game screen queues the events).
// Flags that the drawing or the path-search thread share are atomics.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "area/area_file_format.h"
#include "area/area_trail_sprites.h"
#include "area/area_view.h"
#include "area/map_note_list.h"
#include "area/object_id_list.h"
#include "area/search_map.h"
#include "area/visibility_map.h"
#include "area/vision_point.h"
#include "engine/bitmap.h"
#include "engine/resource_name.h"
#include "engine/sound.h"
#include "platform/atomic_point.h"
#include "platform/critical_section.h"
#include "platform/rect.h"
#include "resources/resource_holder.h"
#include "resources/variable_table.h"

namespace wf {

class AreaObject;
class Effect;
class ObjectSpecifier;
class DoorTiles;
class VideoSurface;
class WedFile;
class World;

// The list kinds of the area's three object lists.
inline constexpr std::uint8_t SortedListKind = 0;
inline constexpr std::uint8_t GroundListKind = 1;
inline constexpr std::uint8_t OverlayListKind = 2;
inline constexpr std::size_t AreaListKindCount = 3;

// What Area::Save did.
enum class AreaSaveResult : std::uint8_t {
    Written,         // the out block holds the area
    NothingToWrite,  // a client of a multiplayer game writes no area
    Failed,          // refused (reported): the out block is empty
};

class Area {
public:
    explicit Area(std::uint8_t slot);
    ~Area();
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;

    // ---- Object lists.
    // Queues the id for the list of that kind (0, 1, 2; another kind is
    // reported and nothing queued).
    void QueueObjectAdd(std::int32_t id, std::uint8_t listKind);
    // Queues the node for removal from the list of that kind. In a
    // multiplayer session an addition of the id still queued is cancelled
    // instead.
    void QueueObjectRemove(const AreaListPosition& position, std::uint8_t listKind, std::int32_t id);
    // Applies the queues: once per update, first thing.
    void UpdateObjectLists();
    // Takes every object out of the area and releases the map's resources;
    // waits (bounded, reported) for a path search running in the area.
    void Unload();

    // ---- Loading and saving (area_load*.cpp, area_save*.cpp).
    // Builds the area from the bytes of its AREA resource. The whole file is
    // checked first: a file that does not hold together is refused (one
    // warning, nothing built, not loaded). The area keeps no pointer into
    // the data.
    void Load(const std::uint8_t* data, std::size_t size, std::uint8_t showProgress);
    // The saved form of the area (a new AREA resource) in out.
    [[nodiscard]] AreaSaveResult Save(std::vector<std::uint8_t>& out, std::uint8_t showProgress);
    void ReportProgress(std::int32_t units, std::uint8_t start);

    // ---- Accessors.
    const ResourceName& GetNameString() const { return name; }
    VariableTable& GetScriptVariables() { return scriptVariables; }
    VariableTable& GetObjectNames() { return objectNames; }
    AreaView& GetView() { return view; }
    MapNoteList& GetMapNotes() { return mapNotes; }
    bool HasNightVersion() const { return (header.areaTypeFlags & AreaHasNightVersionBit) != 0; }

    // ---- Battle timers, read by the status triggers, the saves and the
    // inventory moves: the battle music's countdown (150 when it starts,
    // counted down to -45) and the combat cool-down after it.
    std::int32_t GetBattleTimer() const { return combatCountdown; }
    std::int32_t GetSecondBattleTimer() const { return combatCooldown; }

    // ---- Members, in the order they are built.
    AreaHeader header{};
    AreaSongBlock songs{};
    AreaRestEncounterBlock restEncounters{};
    std::vector<AreaEntranceRecord> entrances;
    std::uint8_t slot = 0;
    std::atomic<std::uint8_t> partyDrawLimit{0};
    std::atomic<std::uint8_t> isLoaded{0};
    ResourceName name;
    ResourceName restMovieDay;
    ResourceName restMovieNight;
    WedFile* wed = nullptr;
    platform::CriticalSection drawLock;
    platform::CriticalSection objectListLock;
    World* world = nullptr;
    std::atomic<std::int32_t> scrollEdge{0};
    std::atomic<std::int32_t> scrollState{0};
    std::uint8_t pointerOnBlockedTravel = 0;
    std::uint8_t heldObjectTicks = 0;
    std::int32_t heldObjectId = -1;
    // Read by the objects' drawing on the main thread (the hover outline).
    std::atomic<std::int32_t> hoverObjectId{-1};
    std::int32_t hoverCreatureValue = -1;
    std::int32_t hoverFound = 0;
    std::int32_t hoverTicks = 0;
    platform::Point pointerScreen{0, 0};
    // Where the view last saw the selection's leader ((-1, -1): not yet);
    // the view follows it from there (FollowLeader).
    platform::Point leaderFollowPoint{-1, -1};
    // The leader that point belongs to: another leader is a new start, not a
    // walk to follow.
    std::int32_t leaderFollowId = -1;
    // The view position the area's own step left ((-1, -1): none yet); a
    // view found elsewhere at the next step was moved by the player or a
    // script.
    platform::Point followedViewPoint{-1, -1};
    // The player or a script moved the view away from the leader: it stays
    // where they left it until the leader walks out of it, comes back into
    // the view's middle, or another leader is chosen.
    bool viewScrolledAway = false;
    Bitmap lightMap;
    std::unique_ptr<Bitmap> nightLightMap;
    Bitmap heightMap;
    // Registered in the object table (which owns it); the ground list's tail.
    AreaObject* unplacedAreaObject = nullptr;
    std::atomic<std::uint8_t> activationHold{0};
    // Read by the drawing while the tick thread's pointer handlers change
    // them: atomics (a frame may show a rectangle one corner behind).
    std::atomic<std::int32_t> dragRectangle[4] = {-1, -1, -1, -1};
    platform::AtomicPoint formationDragStart{platform::Point{-1, -1}};
    std::int32_t formationDragActive = 0;
    std::uint8_t terrainCosts[16] = {};
    std::uint8_t terrainCostsAlt[16] = {};
    std::int32_t areaScriptObjectId = -1;
    std::atomic<std::int32_t> pathSearchBusy{0};
    // Set while an object of the area runs a queued action or waits at a
    // peer barrier; the session's synchronisation wait reads it.
    std::atomic<std::int32_t> busyFlag{0};
    std::int32_t areaId = 0;
    // The party members standing in the area; PartyNotCounted until the
    // party code counts them.
    static constexpr std::uint8_t PartyNotCounted = 255;
    std::uint8_t partyCount = PartyNotCounted;
    // 1 while the area is kept loaded; a client that agrees to an area
    // query lets it go (0) until the host's result says otherwise.
    std::uint8_t keepMark = 1;
    std::int32_t firstObjectSerial = -1;
    std::uint32_t progressServiceTime = 0;
    std::uint32_t progressSendTime = 0;
    std::uint8_t spawnerState = 0;
    std::uint8_t savedOnLeave = 0;
    std::uint32_t savedOnLeaveTime = 0;
    MapNoteList mapNotes;
    AreaView view;
    SearchMap searchMap;
    VisibilityMap visibilityMap;
    std::unique_ptr<std::uint8_t[]> heightMarks;
    Sound dayAmbientSound;
    Sound nightAmbientSound;
    std::uint8_t ambientVolumePercent = 100;
    std::uint16_t dayAmbientVolume = 0;
    std::uint16_t nightAmbientVolume = 0;
    std::int32_t songStarted = 0;
    std::uint32_t songDelay = 80;
    std::array<ObjectIdList, AreaListKindCount> objects;
    std::array<ObjectIdList, AreaListKindCount> pendingAdditions;
    std::array<std::deque<AreaListPosition>, AreaListKindCount> pendingRemovals;
    // The travel regions of the ground list, so that a creature's step asks
    // only them whether it walked into one: an id joins as the list upkeep
    // lists the region and leaves as the region is queued to leave. The
    // game thread's alone, like the list upkeep.
    std::vector<std::int32_t> travelRegionIds;
    // Not owned: each door and tile switch adds its own record and takes it out.
    std::vector<DoorTiles*> tileObjects;
    ObjectIdList transitObjects;
    platform::Point lastViewPosition{-1, -1};
    VariableTable scriptVariables{512};
    VariableTable objectNames{512};
    std::uint8_t sessionAreaFlag = 1;
    std::int16_t songType = -1;
    std::int32_t combatCountdown = -45;
    std::int32_t combatCooldown = 0;
    std::int16_t fadeCount = 0;
    std::int16_t fadeTotal = 0;
    std::int32_t fadeColour = 0;
    std::vector<std::unique_ptr<VisionPoint>> visionPoints;
    ObjectIdList pendingItemSlotBroadcasts;
    std::int32_t syncSignalDelay = 0;
    std::uint8_t syncSignalKind = 0;
    std::uint8_t syncSignalValue = 0;
    std::int32_t syncSignalCount = 0;

    // Set by Unload while it waits for pathSearchBusy: the path-search
    // thread ends a search in this area at its next step.
    std::atomic<std::uint8_t> searchCancelRequested{0};
    // The binding of `wed` (held while the area is loaded).
    ResourceHolder wedHolder;

    // ---- Operations of the area that other work builds.
    void Activate();
    void Deactivate();
    void FadeDawnAmbience(std::uint8_t level, std::uint8_t fadeFlag);
    void FadeDuskAmbience(std::uint8_t level, std::uint8_t fadeFlag);
    std::int32_t FindContainerAt(const platform::Point& point);
    void OnBeforeDawn();
    void OnBeforeDusk();
    void SetDayAmbience();
    void SetNightAmbience();

    std::uint8_t active = 0;
    // The flag word that World::GetAreaValueOption tests.
    std::uint32_t valueFlags = 0;

    // The steps of the day schedule that the game clock hands to the area,
    // each counted (indexed by AmbienceStep) with the last fade level kept,
    // so that the clock's hand-over can be checked apart from the sounds.
    enum AmbienceStep : std::uint8_t {
        BeforeDawnStep,
        DawnFadeStep,
        DayStep,
        BeforeDuskStep,
        DuskFadeStep,
        NightStep
    };
    std::uint32_t ambienceStepCounts[6] = {};
    std::uint8_t ambienceLevel = 0;
    // The calls of OnMouseMove, loaded or not (the world state's pointer
    // refresh is checked by it).
    std::uint32_t pointerChecks = 0;

    // ---- The area's services (area_services.cpp, area_container_move.cpp).
    // The world the area belongs to: its own once loaded, else the
    // application's (null without either).
    [[nodiscard]] World* GetOwnerWorld() const;
    // 1 when the game may be saved while the party is here (text id -1);
    // else 0 with the refusal's text id: the area forbids it, a fight runs,
    // or an object of the lists refuses (the overlay list, the sorted list,
    // then the ground list, each from its tail; the first refusal stands).
    [[nodiscard]] std::uint8_t CanSaveHere(std::int32_t& textId, std::uint8_t flag);
    // Ends the fight's cool-down and hands the value to every object of the
    // lists that this peer controls.
    void NotifyLocalObjects(std::int32_t value);
    // Moves this area's ground piles that hold items into the destination:
    // at the point, all into one pile there; with (0, 0), each to its own
    // place, merged into a pile already lying there. A destination that is
    // not loaded keeps them in the World's pending list until it loads
    // (an earlier pending move is dropped first). Each pile moved here is
    // emptied once the destination or the pending list holds its items.
    void MoveContainersToArea(std::string_view destinationName, const platform::Point& point);
    // The header's flags and the entrances, to the debug log (when it is
    // on) and, with toScreen, to the game screen's message lines.
    void PrintInfo(std::string_view text, std::uint8_t toScreen);
    // Ends a drag of the pointer: no hover, no formation drag, no rectangle.
    void CancelDrag();
    // Discards the projectiles of the rule table's types and the visuals
    // whose animation code is a refreshed one.
    void RefreshAnimatedObjects();
    // The first entrance whose name matches the name's first 32 characters:
    // 1 with its point and facing, else 0 (the out values unchanged).
    [[nodiscard]] std::uint8_t FindEntrance(std::string_view entranceName, platform::Point& point,
                                            std::uint16_t& facing) const;
    // The same in the named area's AREA resource (type 1010), loaded or not;
    // 0 when the resource cannot be had or its entrances do not fit in it.
    [[nodiscard]] static std::uint8_t FindEntranceInResource(const ResourceName& areaName,
                                                             std::string_view entranceName,
                                                             platform::Point& point, std::uint16_t& facing);

    // ---- The area's script object (area_script_object.cpp).
    // Makes the object that runs the area's own script, with the script of
    // the name (an empty name or a missing resource gives a script without
    // blocks), and adds it to the ground list at (0, 0); reported, and the
    // area without one, when it cannot be registered.
    void CreateAreaScriptObject(const ResourceName& scriptName);
    // The name of the script object's script; empty without one.
    [[nodiscard]] ResourceName GetAreaScriptName() const;

    // ---- Rest encounters (area_rest_encounter.cpp).
    // Rolls the rest's hours against the day or night chance; on a hit
    // creates the encounter at the edge of what the party sees, shows the
    // interruption text and answers 1 with the ticks of rest that passed
    // before it; else 0 with elapsed 0.
    [[nodiscard]] std::uint8_t RollRestEncounter(std::uint32_t& elapsedTicks);
    // The most creature entries and creatures one encounter takes.
    static constexpr std::uint16_t RestCreatureEntryLimit = 10;
    static constexpr std::uint16_t RestCreatureLimit = 64;

    // ---- Cross-area actions of the area's creatures
    // (area_cross_area_actions.cpp).
    // Hands every creature of the sorted list that this peer controls and
    // whose current action leads out of the area to its travel routines.
    void ResolveCrossAreaActions();
    // Runs the creature's random-pick routine on one entry of the sorted
    // list chosen at random (nothing for another kind).
    void TriggerRandomCreature();

    // ---- The search map and the path search over it (path-search).
    // Moves `goal` toward `start` along their line, one cell a step for at
    // most `maxSteps` cells (the goal first), to the first cell the path
    // thread's snapshot lets a walker enter; 1 when one was found, else 0
    // with `goal` unchanged (also for a goal on the start, or a walk that
    // reaches the start).
    [[nodiscard]] std::int32_t FindPassableCellToward(const CellPoint& start, CellPoint& goal,
                                                      std::int32_t penalty, std::int32_t maxSteps) const;

    // ---- Sight, travel, free cells and occupants along a line
    // (area_line_walks.cpp). Points are area pixels; a point outside the
    // search map sees, travels and counts nothing.
    // 1 when `to` can be seen from `from` within the range (0: the visual
    // range), judged by the perspective distance; with `exploredOnly` both
    // ends and the cells between must be explored and `to` seen.
    [[nodiscard]] std::int32_t CheckLineOfSight(const platform::Point& from, const platform::Point& to,
                                                const std::uint8_t* costTable, std::int32_t exploredOnly,
                                                std::int16_t range) const;
    // 1 when a walker of the footprint could go straight from `from` to `to`.
    [[nodiscard]] std::int32_t CheckLineOfTravel(const platform::Point& from, const platform::Point& to,
                                                 const std::uint8_t* costTable, std::uint8_t footprintSize,
                                                 std::int32_t exploredOnly) const;
    // From `cell` toward the target cell, at most `maxSteps` cells (the
    // start first, the target never): the first explored cell a walker of
    // the footprint may stand on goes into `cell`; 1 when one was found.
    [[nodiscard]] std::int32_t FindFreeCellOnLine(std::int32_t targetX, std::int32_t targetY, CellPoint& cell,
                                                  std::uint8_t footprintSize, std::int32_t maxSteps) const;
    // The cells holding creatures on the line (the start counted, the end
    // not); 32767 when an end lies outside the map or the 320-cell grid.
    [[nodiscard]] std::int16_t CountOccupiedCellsOnLine(const platform::Point& from,
                                                        const platform::Point& to) const;
    // The default range of the sight tests, in pixels.
    [[nodiscard]] static std::int32_t GetVisualRange();
    // The costs with which formation places are tested.
    static constexpr std::uint8_t TravelCostTable[16] = {0xFF, 2, 2,    2, 2,    2,    2,    2,
                                                         0xFF, 2, 0xFF, 2, 0xFF, 0xFF, 0xFF, 2};

    // ---- Activation, ambient sound and songs (area_ambience.cpp,
    // area_songs.cpp).
    // Places the sound listener at the view's centre when the party has
    // revealed it (or a cell of its row or column), else at (-1, -1).
    void PlaceSoundListener();
    // The ambience of a time of day: the weather's volume percent, then full
    // day or night ambience, or the dawn or dusk fade.
    void ApplyTimeOfDayAmbience(std::uint32_t timeOfDay, std::uint8_t fadeFlag);
    void SetSoundEnvironment();
    // The percent applied to both ambient sounds' base volumes.
    void SetAmbientVolumePercent(std::uint8_t percent);
    // The music number of a song type (-1 none); -2 stays -2 at dawn and dusk.
    [[nodiscard]] std::int8_t GetSongNumber(std::int16_t type) const;
    void SetSongType(std::int16_t type, std::int32_t musicMode, std::int32_t announce);
    // A sync signal for a multiplayer client to send to the host later.
    void QueueSyncSignal(std::uint8_t kind, std::uint8_t value);
    // Once per update: 1 when a queued signal was sent now.
    [[nodiscard]] std::uint8_t ServiceSyncSignal();
    // Set by the destructor: a dying area is never activated again.
    bool dying = false;
    // ---- End of the activation and sound block.

    // ---- The area's runtime: its update step, object searches, height and
    // light maps, and vision points (area_update.cpp, area_object_search*.cpp,
    // area_light_maps.cpp, vision_point.cpp).
    // The per-tick step: list upkeep, pointer and cursor of the current
    // area, each object's step, vision points, the area script, the music
    // and the containers' item slots.
    void Update();

    // The height offset in pixels (-7..7) at which an object of the list
    // kind is drawn at the point; 0 outside the area and for the overlay list.
    [[nodiscard]] std::int32_t LightLevelAt(const platform::Point& point, std::uint8_t listKind) const;
    // The light's tint of the point as 0xRRGGBB; white when no tint applies.
    [[nodiscard]] std::uint32_t TintAt(const platform::Point& point, std::uint8_t listKind) const;
    // Marks and unmarks the cell pair of the point (objects of the sorted
    // list drawn 7 pixels lower); a point outside the marks changes nothing.
    void SetHeightMark(const platform::Point& point);
    void ClearHeightMark(const platform::Point& point);

    // The object the specifier designates for the actor: the rank-th
    // nearest match (0 the nearest) within the radius; none when there is
    // none.
    [[nodiscard]] std::int32_t FindObjectForSpecifier(std::int32_t actorId, const ObjectSpecifier& filter,
                                                      std::int16_t radius, const std::uint8_t* costTable,
                                                      std::uint8_t lineOfSight, std::uint8_t includeAll,
                                                      std::uint8_t skipState1, std::uint8_t rank);
    struct NearestObjectsQuery {
        platform::Point centre{0, 0};
        const ObjectSpecifier* filter = nullptr;
        std::int16_t radius = 0;
        const std::uint8_t* costTable = nullptr;
        std::uint8_t lineOfSight = 0;
        std::uint8_t includeAll = 0;
        std::uint8_t rank = 0;
    };
    // The same around a point, walking the sorted list from its head.
    [[nodiscard]] std::int32_t FindNearestObjects(NearestObjectsQuery query);
    struct ActorNameQuery {
        std::int32_t actorId = -1;
        ResourceName name;
        std::int32_t radius = 0;
    };
    // The nearest creature of the actor's area either of whose two names is
    // the name (dialogues).
    [[nodiscard]] std::int32_t FindNearestInActorList(ActorNameQuery query);
    // ---- The region searches (area_region_search.cpp): the nearest region
    // of the ground list, within the radius of the actor, that leads to the
    // named area, or that is a travel region (with lineOfSight: one the
    // actor sees, from a cell it sees or, outside the party, has explored).
    // Travel regions for the party only are skipped for other actors. None
    // when there is none.
    [[nodiscard]] std::int32_t FindNearestRegionByName(std::int32_t actorId, ResourceName areaName,
                                                       std::int32_t radius);
    // The enabled travel region whose outline holds the point and not the
    // previous point (one for the party alone only when the party asks), or
    // NoneObjectId: the box of each listed travel region first, then its
    // outline. A region that holds both was not stepped into, so a step into
    // a region lying inside or across another finds the one it entered.
    [[nodiscard]] std::int32_t FindTravelRegionAt(const platform::Point& point,
                                                  const platform::Point& previous, bool forParty);
    [[nodiscard]] std::int32_t FindNearestKind2Region(std::int32_t actorId, std::int32_t radius,
                                                      const std::uint8_t* costTable,
                                                      std::uint8_t lineOfSight);
    // ---- End of the region searches.
    // Every match around a node of the sorted list (the node itself not).
    void CollectObjectsInRange(const AreaListPosition& start, const platform::Point& centre,
                               const ObjectSpecifier& filter, std::int16_t radius,
                               const std::uint8_t* costTable, std::vector<std::int32_t>& out,
                               std::uint8_t lineOfSight, std::uint8_t match);
    // Every match of the sorted list around a point.
    void CollectMatchingInRange(const platform::Point& centre, const ObjectSpecifier& filter,
                                std::int16_t radius, const std::uint8_t* costTable,
                                std::vector<std::int32_t>& out, std::uint8_t lineOfSight, std::uint8_t match);
    // The same over the ground list (dead creatures only with includeDead).
    void CollectMatchingInRangeKind1(const platform::Point& centre, const ObjectSpecifier& filter,
                                     std::int16_t radius, const std::uint8_t* costTable,
                                     std::vector<std::int32_t>& out, std::uint8_t lineOfSight,
                                     std::uint8_t includeDead, std::uint8_t match);
    // Every object of the sorted list inside the rectangle (left and top
    // included) and the polygon.
    void CollectObjectsInPolygon(const platform::Rect& bounds, const platform::Point* points,
                                 std::int16_t count, const std::uint8_t* costTable,
                                 std::vector<std::int32_t>& out);

    // Vision points.
    void AddVisionPoint(AreaObject& owner, std::int32_t x, std::int32_t y, std::int32_t duration);
    // 1 when a vision point expired in this step.
    std::uint8_t UpdateVisionPoints();
    // 1 when at least one vision point of the owner was removed.
    std::uint8_t RemoveVisionPointsOf(const AreaObject& owner);
    void MarkSeenAroundVisionPoint(const VisionPoint& visionPoint);
    // Opens the area map screen on the object's area and lets it follow the
    // object for the time left (when the map can show the area).
    static void ShowAreaMapForObject(AreaObject& object, std::int32_t timeLeft, std::uint8_t flag);
    // ---- End of the runtime block.
    // ---- An effect for every object of the area (area_object_search_effect.cpp).
    // Sends each object of the sorted list, from its head, an AddEffectMessage
    // (target and source the object) with a clone of the effect. skipParty
    // passes over the party members: all of them while the shared-game option
    // is off, else those this peer controls. filterByGroup passes over the
    // objects whose identity group byte is not groupByte; excluded (or null)
    // is passed over. An object that a test needs and that cannot be read now
    // is passed over. The caller keeps the effect.
    void ApplyEffectToObjects(const Effect& effect, bool skipParty, bool filterByGroup,
                              std::uint8_t groupByte, const AreaObject* excluded);
    // ---- End of the effect block.
    // ---- Pointer input (area_pointer_input.cpp). The game screen queues
    // the pointer events that fall on the view; they run on the tick thread,
    // before the areas update. Points are screen pixels unless named world.
    void OnSelectButtonDown(std::int32_t x, std::int32_t y);
    void OnSelectButtonUp(std::int32_t x, std::int32_t y);
    void OnOrderButtonDown(std::int32_t x, std::int32_t y);
    void OnOrderButtonUp(std::int32_t x, std::int32_t y);
    void OnAuxiliaryClick(std::int32_t x, std::int32_t y);
    // (-1, -1): the pointer left the view.
    void OnMouseMove(std::int32_t x, std::int32_t y);
    // A move order for the selection, or the point target of a pending
    // order (click mode 1).
    void MoveSelectionToPoint(const platform::Point& world);
    void ClickHeldObject(const platform::Point& world);
    // Travel through the edge nearest to the point, by the edge links.
    void TravelThroughEdge(const platform::Point& world);
    void ResetHover();
    // A press right after a pointer move (in the same batch of input, before
    // any step looked afresh) finds what lies under the pointer now.
    void FindHoverAtPointer();
    // The search cells of the edge band that travels through the edge.
    static constexpr std::int32_t EdgeTravelMargin = 4;
    // ---- End of the pointer input block.

    // ---- Drawing (area_draw.cpp). Draw runs on the main thread under the
    // game screen's drawing lock; it takes drawLock for the frame and
    // objectListLock for the lists, in that order.
    void Draw(VideoSurface& surface, std::int32_t drawArgument);
    // Under drawLock, so that a fade never starts within a frame.
    void StartScreenFade(std::int16_t count, std::int16_t total, std::int32_t colour);
    void SetWed(WedFile* newWed);
    // Tick thread, before the area updates: resumes the game clock when the
    // drawing ended the activation hold (the drawing never touches the
    // clock itself). 1 when the clock was resumed now.
    std::uint8_t ServiceClockResumeRequest();
    // Set by the drawing when it ends the activation hold of an unpaused
    // game screen; cleared by ServiceClockResumeRequest.
    std::atomic<bool> clockResumeRequested{false};
    // Objects of the lists the last frame skipped (an object held for
    // writing past the retry bound).
    std::atomic<std::uint32_t> skippedDrawObjects{0};
    // How long the last frame held objectListLock, in nanoseconds.
    std::atomic<std::int64_t> lastListHoldNanoseconds{0};
    // How often the drawing asks again for an object held for writing
    // before it skips the object for the frame, and its pause between asks.
    static constexpr int DrawReadRetryLimit = 20;
    static constexpr int DrawReadRetryPauseMs = 1;
    // The rounding constant of a formation drag's length.
    static constexpr double DragLengthRounding = 0.5;
    // ---- End of the drawing block.

    // ---- Trail sprites that built-in visuals leave in the area.
    // The area's own host keeps them, steps them with the area's update and
    // draws them over the objects; `trailSpriteHost` is where new ones go
    // (tests may put a host of their own there).
    AreaTrailSprites trailSprites{*this};
    TransientSpriteHost* trailSpriteHost = &trailSprites;
    // ---- End of the trail sprites block.

private:
    // The steps of loading and saving (area_load*.cpp, area_save*.cpp).
    friend class AreaLoader;
    friend class AreaSaver;
    // Unload's steps.
    void DiscardListObjects();
    // Takes the objects still queued for the lists that stand in this area
    // out of the game (an area that goes, or a load that stopped).
    void DiscardQueuedObjects();
    void WaitForPathSearch();
    void ReleaseMapResources();
    // The list upkeep's steps.
    void ApplyGroundQueue();
    void ApplyOverlayQueue();
    // A dawn or dusk step: the day sound at the level, the night sound at
    // the rest of the 256.
    void CrossFadeAmbience(std::uint8_t level);
    // ---- The runtime's own steps.
    // The byte of heightMarks that holds the point's cell pair; null for a
    // point outside the search map or without marks.
    std::uint8_t* HeightMarkAt(const platform::Point& point) const;
    // The update step's steps (area_update.cpp).
    bool HoldForActivation();
    void UpdatePointer(const platform::Point& viewPosition, const platform::Point& pointerWorld);
    // The current area's view keeps the selection's leader in sight as it
    // walks: a leader that walked from inside the view toward its edge is
    // brought back within the view's margin by the least move (a view the
    // player scrolled away from the leader stays where it is).
    void FollowLeader();
    void ShowScrollLimitCursor(const platform::Point& viewPosition);
    void FollowViewWithDrags(const platform::Point& viewPosition, const platform::Point& pointerWorld,
                             bool pointerInViewport);
    void ChoosePointerCursor(const platform::Point& pointerWorld, bool pointerInViewport);
    void ChooseTerrainCursor(const platform::Point& pointerWorld);
    void ChooseHoverCursor();
    void StepObjects(const platform::Point& pointerWorld, bool pointerInViewport, bool clockRunning,
                     std::uint32_t tickCounter);
    // Takes a node of an object filed in another list than its own out of the
    // walked list; answers whether it did, with the node of its own list.
    bool RefileMisfiledObject(AreaObject& object, std::uint8_t walkedKind, const AreaListPosition& node,
                              AreaListPosition& ownPosition);
    void TrackHover(AreaObject& object, std::int32_t id, const platform::Point& pointerWorld);
    void StepAreaScript(std::uint32_t tickCounter);
    void UpdateMusic();
    void UpdateSongState();
    void SendPendingItemSlots();
    // ---- End of the runtime's steps.
};

// The length of a formation drag over the rectangle, in the view's
// perspective (vertical distances count 4/3), rounded.
[[nodiscard]] std::int32_t FormationDragLength(const platform::Rect& rect);

// The fade level out of 256 at which the day and the night change over
// (the day or the night song starts there).
inline constexpr std::uint8_t DayNightSwitchLevel = 128;
// Updates between two queued sync signals of a client.
inline constexpr std::uint8_t SyncSignalInterval = 15;

// The rule table that lists the master areas (by row or column name).
inline constexpr const char* MasterAreaTableName = "MASTAREA";

// How long Unload waits for a path search in the area to end before it
// reports the search (it keeps waiting: the maps stay until the search ends).
inline constexpr int PathSearchWaitLimitMs = 5000;

}  // namespace wf
