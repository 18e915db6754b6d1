#pragma once
// The running game: the rule tables, the object registry, the remote
// references of a session, the twelve area slots, the party, the game clock,
// the world map, the game-wide variables, the open stores, the path-search
// thread's queues and the deferred deletions. One World lives as long as the
// application; games are set up in it and torn down again.
//
// Threads: the game thread owns every member but these: `lock` guards the two
// path-request queues and their requests' states (shared with the path-search
// thread); `deletionLock` guards `deferredDeletions` and is a leaf (nothing
// else is taken, and no object used, while it is held); the object table and the
// remote-reference map carry their own locks. Lock order: the session
// handler's lock, then the object table's, then the remote-reference map's;
// `lock` is never held while another of these is taken.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "area/path_request.h"
#include "area/path_search.h"
#include "area/tile_cache.h"
#include "core/area_transfer_list.h"
#include "core/deferred_deletion.h"
#include "core/game_clock.h"
#include "core/game_options.h"
#include "core/object_registration_context.h"
#include "core/object_table.h"
#include "core/permission_flags.h"
#include "core/remote_reference_map.h"
#include "creatures/creature_sound_kinds.h"
#include "engine/bitmap.h"
#include "engine/colour_range_set.h"
#include "engine/resource_name.h"
#include "engine/sound.h"
#include "engine/sprite.h"
#include "items/open_store_references.h"
#include "journal/sectioned_log.h"
#include "messages/player_state_table.h"
#include "party/party_group.h"
#include "party/rest_values.h"
#include "platform/critical_section.h"
#include "platform/rect.h"
#include "platform/semaphore.h"
#include "resources/identifier_list.h"
#include "resources/rules_tables.h"
#include "resources/variable_table.h"
#include "screens/action_bar.h"
#include "session/session_settings.h"
#include "travel/world_map.h"

namespace wf {

class Area;
class SearchMap;
class AreaObject;
class ResourceManager;
class ScriptCompiler;
class Store;
class ItemInstance;
class VideoSurface;
class Creature;
class SessionTransition;
struct PendingContainer;

// A stored party position (12 bytes in the game image).
struct PartyPositionRecord {
    ResourceName areaName;
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// Creature-file names by alignment group (row) and level 1..9 (column): a
// default name per row and a list of names per cell.
struct CompanionNameTable {
    static constexpr std::size_t GroupCount = 9;
    static constexpr std::size_t LevelCount = 9;

    std::array<ResourceName, GroupCount> defaultNames{};
    std::array<std::array<std::vector<ResourceName>, LevelCount>, GroupCount> names{};

    void Clear();
};

// A text with the sound that comes with it.
struct WorldNotice {
    std::string text;
    ResourceName sound;
};

inline constexpr std::size_t AreaSlotCount = 12;
inline constexpr std::size_t StoreSlotCount = 12;
inline constexpr std::size_t MessageObjectCount = 100;

// The parts of a party member whose looks the screens ask for: the body
// and the parts the equipment slots of those numbers dress.
enum class MemberPart : std::uint8_t { Body = 1, Head = 6, OffHandPart = 9, Weapon = 10, OffHandWeapon = 11 };

class World : public RulesTables, public ObjectRegistrationContext {
public:
    World();
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- The World object (world.cpp, world_path_thread.cpp).
    // Starts the path-search thread; called once, right after construction.
    // Returns once the thread runs (and has registered itself). A thread
    // that cannot be started leaves no semaphore (reported).
    void StartPathThread();
    // Queues a path request on the priority list, or on the normal list
    // (later: served only while the priority list is empty), and wakes the
    // path-search thread.
    //
    // Ownership of a PathRequest: the caller makes it with new and hands it
    // over here; from then on the World owns it until the caller takes its
    // answer back with TakePathAnswer once the thread has answered it (state
    // NoPath, Done or Dropped). A caller that no longer wants a request calls
    // CancelPathRequest and never touches it again. Requests still queued,
    // and answered ones not taken back, when the World stops its thread are
    // deleted by the World: a requester that learns of the stop
    // (`pathThreadQuit`) forgets its request. A null request is reported and
    // ignored.
    void QueuePathRequest(PathRequest* request, bool later);
    // Hands an answered request back to its requester; null (the request
    // stays the World's) while it is not answered. Takes `lock`.
    [[nodiscard]] std::unique_ptr<PathRequest> TakePathAnswer(PathRequest* request);
    // Gives a request up: one still queued or being searched is marked
    // cancelled and deleted by the path-search thread; an answered one is
    // deleted at once. Takes `lock`.
    void CancelPathRequest(PathRequest* request);
    // Replaces the search that the path-search thread runs for a request
    // (tests hold a search in progress with it); set it before
    // StartPathThread. An empty function restores the serving of requests.
    // The hook's answer becomes the request's result.
    void SetPathSearchHook(std::function<std::int32_t(PathRequest&)> hook);
    // The path-search level 0..9 (higher searches more): the game screen's
    // settings hold it (taken from the option block's pathSearchLevel);
    // without a game screen the setting is read at once. ReadPathSearchLevel
    // reads the setting (default 9, clamped to 0..9).
    std::uint8_t GetPathSearchLevel() const;
    static std::uint8_t ReadPathSearchLevel();
    SessionSettings* GetSessionSettings() { return &sessionSettings; }
    void GetUserFolder1(std::filesystem::path& out) const { out = userFolder1; }
    void GetUserFolder2(std::filesystem::path& out) const { out = userFolder2; }
    void GetUserFolder3(std::filesystem::path& out) const { out = userFolder3; }
    void GetCharacterFolder(std::filesystem::path& out) const { out = characterFolder; }
    VariableTable& GetGlobalVariables() { return globalVariables; }
    // The table from object script names to object ids.
    VariableTable& GetObjectNames() { return npcIds; }
    WorldStateCode* GetWorldState() { return &worldState; }

    // What the object table asks of the running game.
    bool IsMultiplayer() override;
    std::int32_t GetLocalPlayerId() override;
    bool IsAreaLoading() override;
    std::int32_t GetAreaLoadOwner() override;
    std::int32_t GetAreaLoadLowestSerial() override;
    void SetAreaLoadLowestSerial(std::int32_t serial) override;
    bool IsLoadingGame() override;
    bool IsCreatingRemoteObject() override;
    bool IsRemovingOnRequest() override;
    RemoteReferenceMap* GetRemoteReferenceMap() override;
    SessionMessageHandler* GetSessionMessageHandler() override;

    // ---- Game set-up and teardown (world_game_setup.cpp).
    void SetUpGame(std::int32_t arg1, std::int32_t arg2);
    void ClearGame(std::uint8_t showScreen, std::uint8_t inProgress);

    // ---- Area slots and area loading (world_areas.cpp).
    Area* LoadArea(const std::string& name, std::uint8_t variation, std::uint8_t forceCache,
                   std::uint8_t inProgress);
    std::uint32_t MeasureAreaContainers(const std::string& name);
    std::uint8_t PrepareAreaContainers(const std::string& name);
    void RegisterCacheContainers();
    Area* FindArea(const std::string& name);
    void SetCurrentArea(std::uint8_t slot);
    Area* GetCurrentArea();
    // 1 when a loaded area carries the id.
    int IsAreaIdLoaded(std::int32_t areaId) const;
    // The party's average effective level as area loading uses it: the sum
    // over the party members that can be read, kept in 8 bits, divided by
    // partySize; 1 (and an empty text) without a member. The text is the
    // average in decimal.
    std::uint8_t GetPartyAverageLevel(std::string& text);

    // ---- Character files (world_character_files.cpp).
    void ExportCharacter(std::int32_t objectId, const std::string& name);
    std::int32_t ImportCharacter(const std::string& name, std::uint8_t& version, std::uint8_t biographySlot);

    // ---- The game image (world_game_image.cpp).
    // The image of the running game; false (out empty) when it cannot be built.
    bool WriteGameData(std::vector<std::uint8_t>& out, std::uint8_t showProgress);
    // Restores the world from an image; false, changing nothing, when the
    // image is refused.
    bool ReadGameData(std::span<const std::uint8_t> data, std::uint8_t showProgress);

    // ---- Saved games (world_saved_games.cpp).
    // Counts units of work done; at most every 250 ms lets the drawing side
    // show them, at most every second tells the peers. restart 1 makes the
    // next redraw and notice come at once.
    void PumpProgress(std::uint32_t units, std::uint8_t restart);
    // Loads the saved game of saveName. False, with a report, when the save
    // is missing, cannot be copied into the working folder or its image is
    // refused: nothing is changed when the save is missing or its name is
    // refused; otherwise the half-loaded game is cleared again.
    bool LoadGame(std::uint8_t showScreen, std::uint8_t inProgress);
    // Starts a new game from the starting image; false (the game cleared
    // again) when the image is missing or refused.
    bool NewGame(std::uint8_t showScreen, std::uint8_t inProgress);
    // Reads the game that the working folder holds: the folder is added to
    // the resources, then the typed texts, the world map and the game image
    // (whose areas load as it is read). Null when the game stands, else the
    // reason it does not.
    const char* ReadWorkingGame(bool progress);

    // ---- A session's shared game (saved_games/world_session_game.cpp).
    // The host, before its clients go on to the game: writes the running
    // game into the working folder as the clients fetch it (image, areas,
    // world map, typed texts) and reads it again from there, so that every
    // object has the id the clients' copies get, then takes the objects over
    // for the session as after a load. False, reported, when the game could
    // not be written or its image would be refused by the reader (the
    // running game stays; shareRefusal says why) or could not be read again
    // (it is cleared).
    bool ShareGameWithSession();
    // Why the last ShareGameWithSession failed (null after one that went
    // through): a sentence for the player's screen.
    const char* shareRefusal = nullptr;
    // A client, when the host's game starts: builds that game here. The
    // world map, the game image and the typed texts come from the host into
    // the working folder, the areas the image names come through the area
    // loading, and the loaded objects take the owners the host gave its
    // own copies. False, with no game left, when the host had no game to
    // give, its image is refused or the session ended meanwhile.
    bool JoinSessionGame(std::uint8_t showScreen);
    // 1 when the game may be saved now (text id -1), else 0 and the text id
    // of the reason.
    int CanSave(std::int32_t& textId, std::uint8_t fromRest, std::uint8_t ignoreCounter);
    // Saves the running game into the save folder of saveName: 1 when the
    // save is complete. The new save replaces the previous one only once all
    // of it is written, so a failed save (answer 0) leaves the previous one
    // as it was; a failure and too little disk space also ask the
    // application to close with the reason.
    int SaveGame(std::uint8_t showScreen, std::uint8_t inProgress, std::uint8_t takePicture);

    // ---- Saving, step by step (world_save_game.cpp): SaveGame runs them in
    // this order.
    struct SaveRun {
        bool inProgress = false;  // the caller shows the progress
        bool ownScreen = false;   // the save shows its own progress screen
        bool progress = false;    // progress is counted (either screen)
        bool syncPeers = false;   // the session's peers save with us
        std::uint8_t ProgressFlag() const { return progress ? 1 : 0; }
    };
    // A save name, its safe folder (into saveFolder) and room on the disk;
    // false, with nothing done, otherwise (too little room also asks the
    // application to close with the reason).
    bool CheckSaveCanStart(std::uint8_t inProgress, std::filesystem::path& saveFolder);
    // The progress screen, the transfers stored as effects, and in a session
    // the peers' character updates and the request for their save signals.
    SaveRun BeginSave(std::uint8_t showScreen, std::uint8_t inProgress);
    // Writes every part of the game into the working folder: the stores, the
    // game image, the areas, the world map and the typed texts. False when
    // any part failed (each failure reported).
    bool StageSaveParts(const SaveRun& run);
    bool StageStores();
    bool StageGameImage(const SaveRun& run);
    bool StageAreas(const SaveRun& run);
    bool StageWorldMap();
    bool StageUserTexts();
    // The working folder becomes the save in one step, through the staging
    // folder; false (reported) leaves the previous save as it was.
    bool PlaceStagedSave(const std::filesystem::path& saveFolder);
    // The typed texts reopened, a frame drawn, the options and settings
    // written, the save time kept.
    void FinishSave(const SaveRun& run, bool failed);
    // In a session waits for the peers' signals; the progress comes down and
    // the transfers' save marks are cleared.
    void EndSave(const SaveRun& run);
    bool WaitForPeersToSave();
    // 1 for a complete save; a failure, or too little room left after it,
    // asks the application to close with the reason and answers 0.
    int ReportSaveOutcome(bool failed);
    void MoveWorldCreaturesOfArea(const std::string& areaName, const std::string& destination,
                                  const platform::Point& point, std::int32_t sourceId);
    void ClearPendingContainers();
    // ---- Save folders (saved_games/world_save_folders.cpp). A save is a folder
    // of its own under one of three roots; a name becomes a path only when
    // IsSafeSaveName allows it.
    // The save folder of the running game: the root of kind 0 and saveName.
    // False (out empty) when there is no root or saveName is no safe save
    // name.
    bool GetCurrentSaveFolder(std::filesystem::path& out) const;
    // True when a name typed by the player may become a save folder's name:
    // a safe file name of at most MaxSaveNameLength characters that does
    // not begin with a dot (hidden names are the save folders' own).
    static bool IsSafeSaveName(std::string_view name);
    static constexpr std::size_t MaxSaveNameLength = 64;
    // The roots by kind: 0 the current kind (in a session the variant root
    // while reviveOption is set, else the multiplayer root; single play the
    // single-player root), 1 single player, 2 multiplayer, 3 the variant
    // root. Made absolute where it can be (else as it stands); empty for a
    // kind above 3 or a root that is not set.
    enum class SaveFolderKind : std::uint8_t { Current = 0, SinglePlayer = 1, Multiplayer = 2, Variant = 3 };
    void GetSaveFolderOfKind(std::filesystem::path& out, std::uint8_t kind) const;
    // 1 when the folder of the name under the root of the kind holds the
    // game image (a regular file; with acceptReadOnly 0, one that may be
    // written), else 0; `scratch` is the image's path looked at (empty when
    // the name is refused).
    [[nodiscard]] int IsUsableSaveFolder(std::filesystem::path& scratch, std::string_view name,
                                         std::uint8_t kind, std::uint8_t acceptReadOnly) const;
    // The usable saves of the current root (allRoots 0), or of the
    // single-player, multiplayer and variant roots together (allRoots 1),
    // sorted by name (a name of two roots twice, equal names in the order
    // found); withRoot gives each with its root. Hidden and unsafe names
    // are never listed.
    [[nodiscard]] std::vector<std::string> ListSavedGames(std::uint8_t withRoot, std::uint8_t allRoots,
                                                          std::uint8_t acceptReadOnly) const;
    // Removes the save of the name under the current root: its regular
    // files (a link is never followed), then the folder. 0, keeping the
    // folder, when the name is refused, the folder is missing or a link, or
    // anything else is left in it; nonzero when it is gone.
    [[nodiscard]] int DeleteSavedGame(std::string_view name);
    // Saves the running game under the automatic save's name (fixed save 0)
    // and loads it again at once. Nothing happens when saving is refused, in
    // a session or in the game-over state; a failed save leaves the running
    // game as it was.
    void SaveAndReload();
    // ---- End of the save folders.

    // ---- Rest (party/world_rest.cpp, party/world_rest_pass.cpp). Game
    // thread. Refusals answer 0 with a string id in textId.
    // 1 (text 15358) when the party may rest here now: every living member
    // and companion in an area, the members within the gathering distance
    // of the first in one area, saving allowed, the session's permission and
    // an area that allows resting (or force).
    [[nodiscard]] int CanRest(std::int32_t& textId, std::uint8_t force);
    // 1 when every living member and companion stands in the first one's
    // area and saving is allowed (textId unchanged).
    [[nodiscard]] int CheckPartyTogether(std::int32_t& textId);
    // 1 when a creature's rest-check script answered with actions (queued on
    // that creature; later slots are not asked).
    [[nodiscard]] int RunRestCheckScripts();
    // Routes a rest request: refused by a rest-check script, run here
    // (single play, or a client carrying out the host's order), asked of the
    // host (a client), or handed to the game screen (the host).
    void BeginRest(std::uint8_t scene, std::int32_t hitPoints, std::uint8_t paid, std::uint8_t showMovie,
                   std::int32_t price);
    // Carries out an allowed rest (a client: only its closing part, the
    // scene being the host's). 1 when the rest ended at once, 0 when a
    // section scene or a movie follows. At most MaxRestPeriods periods pass;
    // a rest until healed also ends after a period that heals nothing.
    // Hit points and a price below 0 count as 0.
    int RestPass(const RestValues& values);
    // One period's healing by the party's healers: 1 when any healed.
    int RestHealingPass(std::int32_t amount, std::uint8_t first);
    void RestRefreshPeriod();
    // The rest's parts, each on its own (RestPass runs them in this order).
    std::int32_t ChooseRestSection();
    // The periods that pass (0 after an encounter), and in a session on
    // the host the heal amount each creature gets.
    struct RestPeriods {
        std::uint32_t periods = 0;
        bool healed = false;
        bool interrupted = false;
        // The time the rest lasted before an encounter broke it off.
        std::uint32_t encounterTicks = 0;
        std::int64_t healAmount = 0;
    };
    RestPeriods CountRestPeriodsAlone(const RestValues& values);
    RestPeriods CountRestPeriodsAsHost(const RestValues& values);
    void ApplyRestPeriods(const RestValues& values, const RestPeriods& rest);
    int FinishRest(const RestValues& values, std::int32_t section);
    // The first text the rest's movie would play for the area at the time
    // (empty: none).
    [[nodiscard]] static ResourceName ChooseRestMovie(const Area* area, bool paid, std::uint32_t time);
    static constexpr std::uint32_t MaxRestPeriods = 30;
    static constexpr std::uint32_t RestPeriodTicks = 8 * GameClock::TicksPerHour;
    // The squared distance (area pixels, y weighted 4/3) within which the
    // members gather to rest.
    static constexpr std::int64_t RestGatheringLimit = 640 * 640;
    // The action every rested creature gets, and the one an interrupted
    // rest gives instead.
    static constexpr std::int16_t RestActionOpcode = 36;
    static constexpr std::int16_t InterruptedRestActionOpcode = 178;
    static constexpr std::int16_t RestedTriggerId = 147;
    // Shows the rest's feedback line on every peer (the other feedback
    // lines' colours).
    void ShowRestFeedback(std::int32_t textId);
    // Set while the rest's periods run: a member still lacks hit points.
    std::uint8_t stillWounded = 0;
    // Set when the rest chose the current section's scene by chance, so
    // that the next rest does not take the chance again.
    std::uint8_t sectionSceneShown = 0;
    // ---- End of the rest block.

    // ---- A long span of time (core/world_time_passing.cpp): spans longer
    // than GetLongTimeThreshold give every object this peer owns in the
    // loaded areas its AdvanceTime; one that answers 0 is taken out of the
    // object table and queued for deletion. GameClock::PassTime calls it.
    void AdvanceLoadedObjects(std::uint32_t ticks);
    // ---- End of the long span block.

    // ---- Save pictures (saved_games/world_save_pictures.cpp).
    // Drawing thread, from the progress screen's draw: with a request open,
    // draws the preview of the requested area (else the current one) and
    // one portrait per seated character into the working folder of the
    // save being staged, numbered 0, 1, ... in slot order; portraits of an
    // earlier save numbered beyond those are removed. Creatures are read
    // with the drawing class; the World's other members are read only
    // while the tick thread waits in TakeSavePictures. Without a request it
    // does nothing (the deferred deletions are the tick thread's).
    void CaptureSavePictures();
    // Tick thread, in SaveGame before the staged save is put in place: opens
    // the request and waits for the drawing side to take and finish it
    // (bounded; a request not taken in time is withdrawn). True when the
    // pictures were made.
    bool TakeSavePictures();
    // The file names of the pictures: the preview, the portraits (number n
    // of n written) and the picture a portrait is replaced by when missing
    // or not of 8 or 24 bits.
    static constexpr const char* PreviewPictureName = "PREVIEW";
    static constexpr const char* PortraitPicturePrefix = "PORTRT";
    static constexpr const char* DefaultPortraitName = "NOPORTRT";
    [[nodiscard]] static ResourceName PortraitPictureName(std::int32_t number);
    // The preview's part of the drawn area, in screen pixels.
    static constexpr platform::Rect PreviewRect{0, 0, 640, 480};
    // ---- End of the save pictures.

    // ---- Options and key bindings (world_options.cpp).
    void ReadKeyBindings();
    void ParseKeyBinding(const std::string& value, std::uint16_t index);
    void ReadOptions();
    void WriteOptions();
    void ReadSessionDefaults();
    void WriteSessionDefaults();
    // ---- The drawing, region and path-search options: read at the end of
    // ReadOptions and written at the end of WriteOptions (regionOption kept
    // to 0..1, the level to 0..9).
    void ReadDrawingAndRegionOptions();
    void WriteDrawingAndRegionOptions();
    // ---- End of the drawing, region and path-search options.

    // ---- The party's operations on the world (party/world_party.cpp).
    // The party slot 0..5 of a party member, -1 for any other object.
    std::int32_t PartySlotOf(std::int32_t objectId) const;
    // 1 for the codes 2 to 4, 6 to 15 and 18 to 20, else 0.
    std::int32_t ClassifyCode(std::int32_t code) const;
    // The value of the game-wide variable that holds the current section,
    // 0 when it does not exist.
    std::int32_t GetCurrentSection();
    // Sets the current section's variable when it exists (none is made).
    void SetCurrentSection(std::int32_t section);
    // ---- The session travels (travel/world_travel.cpp). Tick thread, inside
    // one call each, with the message pump stopped; both do nothing outside
    // a multiplayer session (single play's area changes are the game
    // screen's). Every peer runs the same travel: the host starts it and
    // tells the peers.
    // Carries the whole party to the destination area and entrance of the
    // travel region (or of a creature's stored travel target) over the
    // world map; true when the journey reached the handshake.
    bool TravelOnWorldMap(std::int32_t travellerId, std::int32_t namesObjectId, const std::string& areaName);
    // Moves the creature into the area of the name (loaded first) at the
    // point in pixels with the facing; the picture name chooses the loading
    // picture (empty or "NONE": a stock picture). Only the peer that
    // controls the creature moves it; the others learn of it through its
    // state message. Outside a session the whole party travels, the last
    // name naming its entrance (TravelAloneToArea).
    void TravelToArea(std::uint32_t objectId, std::int32_t x, std::int32_t y, std::uint16_t facing,
                      const std::string& areaName, const std::string& pictureName);
    // Single play's TravelToArea: the whole party (its characters and
    // companions) goes to the area, at the entrance of the name when the
    // area has one, else at the point, behind the loading screen; the area
    // becomes the current one.
    void TravelAloneToArea(std::int32_t x, std::int32_t y, std::uint16_t facing, const std::string& areaName,
                           const std::string& entranceName);
    // ---- Travel through a travel region (travel/world_region_travel.cpp).
    // A party member (or companion) stepped into the travel region it was
    // sent into: the party leaves for the region's destination and entrance
    // at the world's step after the areas' (the travel cannot run inside an
    // area's update). The first request of a tick wins.
    void RequestRegionTravel(std::int32_t travellerId, std::int32_t regionId);
    // Tick thread, after the areas stepped: alone the whole party travels
    // behind the loading screen (TravelAloneToArea); in a session the journey
    // goes through the host (the world-map journey's request, asked again at
    // each step while the host's answer is outstanding).
    void StepRegionTravel();
    struct PendingRegionTravel {
        std::int32_t travellerId = NoObjectId;
        std::int32_t regionId = NoObjectId;
        // A client's request went out to the host, which answers it.
        bool requestSent = false;
    };
    PendingRegionTravel pendingRegionTravel;
    // The player was told that the journey is held back; told again only
    // after the hold is over.
    bool journeyRefusalShown = false;
    // The controlling peer's part of TravelToArea: the creature (held for
    // writing) leaves its area and stands at the free cell nearest the point
    // of the destination, selected.
    void MoveTraveller(SessionTransition& transition, Creature& creature, Area& destination,
                       const platform::Point& point, std::int16_t facing, const std::string& areaName);
    // The controlling peer's part of a journey: each party member and
    // companion it controls stands in formation around the entrance; false
    // when one cannot be had (the journey ends).
    bool PlaceJourneyParty(SessionTransition& transition, Area& destination, const platform::Point& entrance,
                           std::uint16_t entranceFacing);
    // A character slot's creature lives and stands in an area other than
    // the named one; the count of such slots.
    bool IsStrandedCharacter(std::int16_t slot, const std::string& areaName);
    std::int32_t CountStrandedCharacters(const std::string& areaName);
    // Executes the creature states the peers sent that concern the area
    // (the pump does not run during a travel).
    void ExecuteReceivedCreatureStates(const std::string& areaName);
    // Host: the character of the slot is taken over and walks to the point
    // of the area.
    void SendAfterParty(std::int16_t slot, const std::string& areaName, const platform::Point& point);
    // The destination of a travel is revealed on world map 0.
    void MarkAreaOnWorldMap(const std::string& areaName);
    // ---- End of the session travels.
    // The object id held in character slot 0..5; NoObjectId for any other
    // slot or an empty one.
    std::int32_t GetCharacterInSlotNoCheck(std::int16_t slot) const;
    std::int32_t GetCharacterInSlot(std::int16_t slot) const;
    // Records the session's arrival point from the first character slot
    // whose creature stands in an area (travel/world_party_positions.cpp).
    void StoreArrivalPoint();
    std::uint32_t GetAreaValueOption();
    // Deselects every member of the selection; the selection ends empty.
    void ClearSelection();
    // ---- The fixed saves that the world messages use (saved_games/world_drawn_names.cpp).
    // The fixed save slots (quick saves, the automatic save).
    static constexpr std::uint8_t FixedSaveSlotCount = 3;
    // The slot of the automatic save.
    static constexpr std::uint8_t AutomaticSaveSlot = 0;
    // The save name of a fixed slot (empty beyond the slots).
    static std::string GetFixedSaveName(std::uint8_t slot);
    // ---- End of the fixed saves.
    void UpdateActionBarForSelection();

    // ---- Party membership (party/world_party_membership.cpp). Game thread.
    // The party is the party order (partyOrder, partySize: members by
    // display order) and the six character slots (characterSlots: fixed
    // seats, slot 0 the protagonist). A party member is in none of the
    // allies, companions and formerMembers; a creature is in at most one of
    // allies and companions.
    // 1 when the creature joined: at the position 0..5 inside the order the
    // members from there on move one place down, any other position appends;
    // it takes the lowest empty character slot. 0, nothing joined, for a
    // member already, a party of six, or a creature that cannot be had (it
    // has left the allies, companions and former members all the same).
    std::int32_t AddPartyMember(std::int32_t objectId, std::int16_t position);
    // 1 when the creature left the party order (the members behind it move
    // up; it goes to the front of formerMembers) or, only in the roster, left
    // the roster (rosterOnly 1); 0 for any other creature or one that cannot
    // be had (its character slots are emptied all the same).
    std::int32_t RemovePartyMember(std::int32_t objectId, std::int32_t& rosterOnly);
    // 1 when the empty slot took the creature; 0 when it is taken. The order
    // is not touched. A slot outside 0..5 is reported and counts as taken.
    std::int32_t SetCharacterSlot(std::int16_t slot, std::int32_t objectId);
    // Empties the slot: its creature leaves the party, is forgotten as a
    // former member and leaves its area (its vision first). 1 when done; 0
    // for an empty slot (a slot outside 0..5 is reported and counts as
    // empty) or a creature that cannot be had.
    std::int32_t ClearCharacterSlot(std::int16_t slot);
    // The first character slot holding the creature, -1 for none.
    std::int32_t FindCharacterSlot(std::int32_t objectId) const;
    // Seats the characters in slots 0..n-1 in slot order (in a session only
    // those whose slot holds a character) and rebuilds the party order from
    // them. Every creature is read first: when one cannot be had nothing
    // changes (reported).
    void CompactCharacterSlots();
    // 1 when the creature joined the list (and OnJoinedAllies ran once); 0
    // for a party member or a creature on either list, and when it cannot
    // be had (it stays listed).
    std::int32_t AddAlly(std::int32_t objectId);
    std::int32_t AddCompanion(std::int32_t objectId);
    // 1 when the creature was on the list (it no longer is), else 0.
    std::int32_t RemoveAlly(std::int32_t objectId);
    std::int32_t RemoveCompanion(std::int32_t objectId);
    // The first empty backpack slot of the member at the party-order index,
    // -1 when there is none or the member cannot be had.
    std::int16_t FindFreeBackpackSlot(std::int16_t index);
    // Appends the creature to the roster; answers 1.
    std::int32_t AddToRoster(std::int32_t objectId);
    // Creatures that left the party and the World still keeps, most recent
    // first.
    std::vector<std::int32_t> formerMembers;
    // The creatures of the player's group outside the party order (session
    // line-ups) and the count the session keeps beside them: raised by
    // AddToRoster, lowered by every removal, set by the line-up receiver.
    std::vector<std::int32_t> roster;
    std::uint16_t rosterCount = 0;
    // The session's slot states the party code reads and asks for.
    static constexpr std::uint8_t CharacterPresentSlotState = 1;
    static constexpr std::uint8_t SlotFilledStateCode = 10;
    static constexpr std::uint8_t SlotEmptiedStateCode = 12;

    // ---- The party line-up a session hands the World
    // (party/world_party_lineup.cpp). Game thread.
    // Brings the party into line with a received line-up: six character-slot
    // ids (NoObjectId empty) and the roster (rosterIds, of which the first
    // rosterCountReceived count). The line-up is checked whole first: every
    // id a registered creature, no id twice, a count that the ids hold; a
    // refused line-up changes nothing and answers 0. Leavers and joiners get
    // their allegiance and triggers; on the host the line-up and the session
    // settings go to the peers. 1 when applied.
    std::int32_t ApplyPartyLineup(std::span<const std::int32_t> slotIds, std::int16_t rosterCountReceived,
                                  std::span<const std::int32_t> rosterIds);

    // ---- Party standing and the party identifiers (party/world_party_standing.cpp).
    // partyStanding = value x 10; with clamp kept within 10..200. No
    // message, no feedback, the members untouched.
    void SetPartyStanding(std::int32_t value, std::uint8_t clamp);
    // Changes the standing by value (tenths; with absolute to value), kept
    // within 10..200, tells the other peers unless the change came from one,
    // hands each member this peer controls its reaction and its standing
    // effect, and (single player or host) shows the feedback.
    void ChangePartyStanding(std::int32_t value, std::uint8_t absolute);
    // ChangePartyStanding with the standing-change table's cell of the
    // column at the standing row.
    void ChangePartyStandingByTable(std::int16_t column);
    // The party member that the identifier code (1..7) chooses; -1 for none.
    std::int32_t ResolvePartyIdentifier(std::int16_t code);
    // The standing row the two standing tables share.
    std::int32_t GetStandingRow() const;
    static constexpr std::int16_t StandingRowDivisor = 10;

    // ---- Party money and shared rewards (party/world_party_money.cpp). Game thread.
    // Changes the party's money by the amount (negative takes); 0 changes
    // nothing. In a session it sends the money message, and every peer
    // changes its money as the message executes; single player at once.
    // The purse never falls below 0 nor passes the largest u32.
    void AddPartyMoney(std::int32_t amount);
    // Splits the reward and a tenth more (in 64 bits, kept within the u32
    // range) among the party members that are not dead, in party order:
    // the first members of the order take one more each until the
    // remainder is spent. Each gets its share as an experience effect; the
    // share feedback shows the reward itself.
    void GrantPartyShare(std::uint32_t amount);

    // ---- Party member services (party/world_party_members.cpp). Game thread.
    // The name, race, class and levels texts of the character in the slot;
    // 1 when described, 0 for an empty slot, one outside 0..5 or a creature
    // that cannot be had at once.
    std::int32_t DescribeCharacter(std::int16_t slot, std::string& name, std::string& raceText,
                                   std::string& classText, std::string& levelsText);
    // Takes the item over: an item without ITM flag bit 0 is queued for
    // deletion; otherwise it goes into the highest empty backpack slot of
    // the creature (held for writing), else in place of the highest item
    // without that bit (queued for deletion), else onto the creature's
    // ground pile. Only when the creature cannot be had, or stands in no
    // area while its backpack is full, is the item queued for deletion
    // (reported).
    void PutItemInBackpack(std::unique_ptr<ItemInstance> item, std::int32_t creatureId);
    // 1 (textId ExclusiveItemTextId) when the item has an exclusive-item
    // value and the creature holds another such item in slot 7, 8, 1, 4 or
    // 0, the target slot passed over; else 0 (textId -1).
    std::int32_t CheckExclusiveItem(Creature* creature, std::int16_t targetSlot, const ItemInstance* item,
                                    std::int32_t& textId);
    static constexpr std::int32_t ExclusiveItemTextId = 20685;
    // Hands the game screen's two party values, each plus 1, to every party
    // member that can be had for writing.
    void ApplyScreenValuesToParty();
    // The allies that summoning made (second further identity byte 6 or 9)
    // among those that can be read at once.
    std::int32_t CountSummonedAllies();

    // ---- Party feedback and the game's end (core/world_party_feedback.cpp).
    // One message-window line about a party event (kinds 1..12) on every
    // peer, while bit 0x10 of feedbackOptions is set.
    void ShowPartyFeedback(std::int32_t feedbackKind, std::int32_t amount);
    // The protagonist is lost: unless reviveOption is set the game-over
    // state begins (the game screen counts it down).
    void BeginGameOver();
    // Leaves the game-over state for the game screen and its named screen.
    void LeaveGameOver();
    static constexpr std::uint32_t PartyFeedbackOption = 0x10;
    static constexpr std::int32_t GameOverInteractionMode = 4;
    // The option bits the feedback routines test.
    std::uint32_t& feedbackOptions = options.feedbackMask;
    // Set: a party member's death revives it and the game never ends; a
    // session's saves go to the variant root (the World's variantMode).
    std::uint32_t& reviveOption = variantMode;
    // Set: a rest goes on, period after period, while the party is wounded
    // (the option block's restOption).
    std::uint32_t& restUntilHealedOption = options.restOption;
    // Plays the sound that comes with a feedback text.
    Sound feedbackSound;
    // ---- The options the damage and death kinds read.
    // 0 turns the forms of death with remains, colours or particles into
    // the plain one.
    std::uint32_t fullDeathForms = 1;
    // The percentage added to the damage a party member takes in a
    // single-player and in a multiplayer game; a negative one also gives
    // party members the plain form of death.
    std::int32_t partyDamagePercentSingle = 0;
    std::int32_t partyDamagePercentMulti = 0;
    // Set while a revived party member is moved into place.
    bool placingRevivedCreature = false;
    // ---- End of the damage and death options.

    // ---- Party order, portraits and the screens (party/world_party_order.cpp).
    // Exchanges two places of the party order (both below partySize, else
    // reported and nothing changes) and updates the portraits; a new leader
    // plays its leader sound.
    void SwapPartyOrder(std::uint16_t first, std::uint16_t second);
    // Redraws the portrait control of the index in the panel of the active
    // screen; a missing panel or control is skipped.
    void RefreshPortrait(std::int32_t index, std::int32_t panelId);
    // Hands the value to the portrait control on every portrait screen.
    void SetPortraitNameOnScreens(std::int32_t controlId, std::int32_t value);
    // Tells every portrait screen that the party slot changed.
    void NotifyScreens(std::uint8_t index, std::int32_t value);
    void NotifyScreensForParty();
    // The drawing thread: the member's portrait in the box
    // (Creature::DrawForScreen), read with the drawing class; skipped when
    // it cannot be had now. 0 when nothing was drawn.
    int DrawPartyMember(std::int16_t index, VideoSurface& surface, const platform::Rect& box,
                        const platform::Rect* clip);
    void ResumeCurrentArea(std::int32_t displayArgument);
    void SuspendCurrentArea();
    // 1 when a loaded area has bit 0x40 of its flags.
    int AnyAreaFlagged() const;
    static constexpr std::uint8_t LeaderSoundKind = CreatureSoundKind::Leader;

    // ---- New-party placement and text tokens (party/world_party_placement.cpp).
    // Loads the party's first area, gives it its standing, empties each
    // member's purse and places the unplaced members; stops (reported) when
    // the area cannot be loaded.
    void PlaceNewParty(std::uint8_t progress);
    // The protagonist's texts (name, race, gendered words) for the tokens
    // of dialogue texts; -1 does nothing.
    void SetTextTokensFromCreature(std::int32_t objectId);
    // One placed member of PlaceNewParty (held for writing).
    void PlaceMember(Creature& creature, Area& area, std::int16_t slot, bool newGame);
    // Consumed by PlaceNewParty: the second set of start places.
    std::uint32_t alternateStart = 0;
    // Set while a member is put into its area.
    std::uint8_t placingCreature = 0;
    // What the session's transitions ask of the placement: an unplaced
    // member goes to the free cell nearest the arrival point; only the
    // members waiting to be placed are placed.
    std::uint8_t placeAtArrival = 0;
    std::uint8_t placeWaitingOnly = 0;
    // The creature whose texts the tokens hold.
    std::int32_t tokenCreatureId = NoObjectId;

    // ---- Familiar names, sound volumes (party/world_party_services.cpp).
    // A familiar's creature-file name for the level (clamped to 1..9) and the
    // alignment byte, taken out of its pool (the other peers are told).
    void TakeFamiliarName(std::uint8_t level, std::uint8_t alignment, ResourceName& out);
    // The same in two steps, so that a name is taken only once what it is
    // for has been made: the name TakeFamiliarName would give (where it lies
    // in the pools), and taking that name out of its pool.
    struct FamiliarNameChoice {
        ResourceName name;
        std::size_t row = 0;
        std::size_t column = 0;
        std::size_t index = 0;
        bool fromPool = false;
    };
    [[nodiscard]] FamiliarNameChoice ChooseFamiliarName(std::uint8_t level, std::uint8_t alignment) const;
    void TakeChosenFamiliarName(const FamiliarNameChoice& choice);
    // With row and column below 9, takes the first entry equal to the name
    // out of that pool; otherwise nothing.
    void RemoveFamiliarName(const ResourceName& name, std::uint8_t row, std::uint8_t column);
    // Hands the volume options to the music player and the sound channels.
    void ApplySoundVolumes();
    // The volume options of the three channel groups.
    std::int32_t& channelVolumeA = options.volume1;
    std::int32_t& channelVolumeB = options.volume3;
    std::int32_t& channelVolumeC = options.volume4;

    // ---- Character descriptions and user file lists (saved_games/world_user_files.cpp).
    // Stores the description of the character in the slot (0..5, else
    // reported and nothing changes): a standard text keeps its string id,
    // any other goes to the user texts under DescriptionTextBase + slot. On
    // the host the peers are told; a client sends it to the host unless it
    // came from there. Cut to MaxDescriptionLength characters.
    void ShowCharacterDescription(std::int32_t slot, std::string text, bool fromHost = false);
    // ---- The looks of a party member's parts (party/world_member_looks.cpp).
    // The member at the party-order index, by the part's code: the body's
    // look character, or the look code of the head, the off-hand part or a
    // weapon (at most eight characters, empty for none); the value is the
    // body's look level 1..4, or the first colour the part is drawn in.
    // UnknownMemberPartName and 0 for a member that cannot be read, one
    // without an animation, or an unknown code.
    [[nodiscard]] ResourceName GetMemberPartText(std::int16_t partyIndex, std::uint8_t partCode);
    [[nodiscard]] std::int32_t GetMemberPartValue(std::int16_t partyIndex, std::uint8_t partCode);
    static constexpr const char* UnknownMemberPartName = "NONE";
    static constexpr std::size_t MaxDescriptionLength = 4096;
    static constexpr std::int32_t DescriptionTextBase = 62016;
    // The sorted names of the files of user folder A (the part before the
    // extension, at most 8 characters), of the character files and the name
    // stems of user folder B.
    std::vector<std::string> ListFolderNamesA();
    std::vector<std::string> ListCharacterFileNames();
    std::vector<std::string> ListFolderNameStems();
    std::vector<std::string> ListFolderNamesC();

    // ---- Item usability and slot rules (items/world_item_usability.cpp).
    // Refusals answer 0 with a string id in outText (-1 when allowed).
    // Nonzero when the usability word excludes the class code (with the
    // creature's class flags).
    [[nodiscard]] static std::int32_t IsClassExcluded(std::int32_t classCode, std::uint32_t usability,
                                                      std::uint32_t classFlags);
    // 1 when a creature of the class (and of the class pair, when it has
    // two) may use the item; 0 with 9382.
    [[nodiscard]] std::int32_t CheckClassUsability(const ItemInstance& item, std::int32_t classCode,
                                                   std::int32_t firstClass, std::int32_t secondClass,
                                                   bool countsAsSecondClass, std::int32_t& outText,
                                                   std::uint32_t classFlags) const;
    // 1 when the creature may use the item (always for null); 0 with 9382.
    [[nodiscard]] std::int32_t CanCreatureUseItem(Creature& creature, const ItemInstance* item,
                                                  std::int32_t& outText, std::int32_t flag) const;
    // The same for the member at the party-order index; 0 with 9373 when it
    // cannot be read. With flag 0 it runs on the drawing thread: the member
    // is read with the drawing class, a few short tries, and the party
    // order as it stands.
    [[nodiscard]] std::int32_t CanMemberUseItem(std::int16_t index, const ItemInstance* item,
                                                std::int32_t& outText, std::int32_t flag);
    // 1 when the item (or nothing) may be put into the slot 0..38.
    [[nodiscard]] std::int32_t CanCreaturePlaceItem(Creature& creature, std::int16_t slot,
                                                    const ItemInstance* item, std::int32_t& outText) const;
    [[nodiscard]] std::int32_t CanMemberPlaceItem(std::int16_t index, std::int16_t slot,
                                                  const ItemInstance* item, std::int32_t& outText);

    // ---- Inventory moves (items/world_inventory_moves.cpp). Game thread.
    // The carried item is the screen's: a move may put it into the slot
    // (null afterwards), hand back the slot's former item, or the part of a
    // stack split off. count is the split amount (1..the stack for a split
    // or a merge). 1 done (outText -1, or 16304 as a notice), 0 refused with
    // the string id, or the owner's answer when another peer owns the object
    // (then the carried item changes only as that answer says). flag is set
    // when the move came from a peer: then only this peer's objects move.
    std::int32_t MoveItemToSlot(std::int16_t index, std::int16_t slot, std::unique_ptr<ItemInstance>& carried,
                                std::int32_t& outText, std::int16_t count, std::int32_t flag);
    // slot 18..33, or 0x7FFF for the first free one (with mergeFirst the
    // stacks of the item are topped up first).
    std::int32_t MoveItemToBackpack(std::int16_t index, std::unique_ptr<ItemInstance>& carried,
                                    std::int16_t slot, std::int32_t& outText, std::int16_t count,
                                    std::int32_t flag, std::int32_t mergeFirst);
    std::int32_t ExchangeContainerSlotItem(std::int32_t containerId, std::int16_t slot,
                                           std::unique_ptr<ItemInstance>& carried, std::int32_t& outText,
                                           std::int16_t count, std::int32_t flag);
    // ---- What the inventory screens read (items/world_inventory_queries.cpp).
    struct SlotItemInfo {
        ItemInstance* item = nullptr;
        std::int32_t nameRef = -1;
        ResourceName iconName;
        ResourceName itemName;
        std::uint16_t stackCount = 0;
    };
    void GetMemberSlotItemInfo(std::int16_t index, std::int16_t slot, SlotItemInfo& out);
    void GetContainerSlotItemInfo(std::int32_t containerId, std::int16_t slot, SlotItemInfo& out);
    // The container's slots (0 when it cannot be read), its kind (0xFFFF).
    std::int32_t GetContainerSlotCount(std::int32_t containerId);
    std::uint16_t GetContainerKind(std::int32_t containerId);
    void CompactContainer(std::int32_t containerId);
    // The figure the inventory screen shows for the member (0 when it
    // cannot be read).
    std::uint16_t GetMemberInventoryFigure(std::int16_t index);
    // 1 (20685) when the item is exclusive and another of the slots 7, 8,
    // 1, 4, 0 (the target slot skipped) holds an exclusive item; else 0.
    [[nodiscard]] std::int32_t CheckExclusiveItem(const Creature& creature, std::int16_t targetSlot,
                                                  const ItemInstance* item, std::int32_t& outText) const;

    // ---- Ground piles (items/world_ground_piles.cpp). Game thread.
    // The id of the ground pile at the cell of the object (read for it): the
    // container whose area holds the object's position, else a new ground
    // pile over the search-map cell; NoObjectId when the object cannot be
    // read, stands in no area or no pile can be made.
    [[nodiscard]] std::int32_t GetOrCreateGroundPile(std::int32_t objectId);
    // The same for a point of an area.
    [[nodiscard]] std::int32_t GetOrCreateGroundPileAt(Area& area, const platform::Point& point);

    // ---- The selection (party/world_selection_orders.cpp).
    PartyGroup& GetSelectionGroup() { return selection; }
    // Ends the pending order: click mode 0, no targets, no records (freed),
    // no highlighted command on the action bar.
    void CancelPendingOrder();
    // Selects the creature (a party member, companion or ally), or
    // deselects it when it is selected (unless the add modifier is held). A
    // creature of another area is selected only into an empty selection,
    // and its area becomes the current one. 1 when the creature could be
    // asked, 0 when it is no party creature or cannot be got.
    std::int32_t SelectCreature(std::int32_t creatureId, std::uint8_t playSound);
    // Selects the party members, companions and allies of the current area
    // (the modifiers change which); 1 when anything changed.
    std::int32_t SelectAllInArea(std::uint8_t playSound);
    // The area becomes the current one: the old one forgets the pointer and
    // is deactivated, the new one activated.
    void MakeAreaCurrent(Area& area);

    // ---- Portrait clicks and the view on the party (party/world_party_portraits.cpp).
    // A click on the portrait of the party-order index: with an object
    // under the area's pointer that object is clicked instead (in the
    // point-target mode the pending order goes to its place); otherwise a
    // member this peer controls is selected (alone unless a modifier is
    // held), another peer's member only brings its area into view.
    void OnPortraitClick(std::int16_t index);
    // Centres the view of the creature's own area on the first selected
    // creature, or on the party member of the index (placed and listed).
    void CentreViewOnSelection();
    void CentreViewOnPartyMember(std::int16_t index);
    // Bit i set when this peer controls party-order entry i (every member
    // in a single-player game).
    [[nodiscard]] std::uint8_t GetControlledMembersMask();

    // ---- The pending order (party/world_pending_orders.cpp). The click
    // hands a point (or, for an object, its id) to the first selected
    // creature's pending order; once enough targets are given the order
    // becomes an action (or a cast) of the creature. (-1, -1), or the none
    // id, finishes the order with the targets gathered so far. 1 when the
    // order was given or cannot be (the caller leaves the targeting mode
    // and empties the World's target lists), 0 while more targets are
    // wanted or nothing is selected.
    [[nodiscard]] std::int32_t ApplyPendingOrderAtPoint(std::int32_t x, std::int32_t y);
    [[nodiscard]] std::int32_t ApplyPendingOrderToObject(std::int32_t objectId);
    // The World's own names of the pending order's state: the cursor kind
    // is `pendingOrderKind` (20 and 255 take a point target; 255 when the
    // order carries an item), the count of targets still wanted
    // `pendingTargetsWanted` (also the cursor frame), the click-mode value
    // `pendingOrderSource`, the target objects `pendingTargetIds`, the
    // target points `pendingTargetPoints`, the last click `lastTargetPoint`
    // and `lastTargetId`, the formation `currentFormation`.

    // ---- The animation test keys (creatures/world_animation_test_keys.cpp).
    // Keys '1' (the body look), '6' and '7' (the animation table, back and
    // forward) change the first selected creature's animation; every other
    // key changes nothing.
    void HandleAnimationTestKey(std::uint8_t key);
    // ---- End of the selection and pending order block.

    // ---- Area slots and the drawing (world_areas.cpp). Puts the area into
    // the slot while holding the game screen's drawing lock: the area that
    // was there is deleted only while no frame draws it.
    void SetAreaSlot(std::size_t slot, std::unique_ptr<Area> area);

    // ---- Members, in declaration order.
    platform::CriticalSection lock;
    GameClock clock;
    std::uint32_t gameRunning = 0;
    std::uint8_t loadingGame = 0;
    std::uint8_t areaLoading = 0;
    std::int32_t areaLoadOwner = 0;
    std::int32_t areaLoadLowestSerial = -1;
    std::uint8_t newGameStarted = 0;
    std::uint8_t deletingAreas = 0;
    std::uint8_t hostSyncRequested = 0;
    std::uint8_t movingCreature = 0;
    std::vector<std::int32_t> pendingTargetIds;
    std::vector<std::unique_ptr<platform::Point>> pendingTargetPoints;
    // Read by the area's drawing on the main thread (the drag feedback).
    std::atomic<std::uint16_t> clickMode{0};
    std::int8_t pendingTargetsWanted = -1;
    // Read by the doors', containers' and regions' drawing (target outlines).
    std::atomic<std::uint8_t> pendingOrderKind{0xFF};
    ResourceName pendingOrderResource;
    std::uint8_t cursorState = 4;
    // ---- The interaction mode, read by the area's update step for its
    // cursor: in the plain mode a blocked travel cell shows no travel cursor.
    static constexpr std::uint8_t PlainInteractionMode = 0;
    std::uint8_t interactionMode = PlainInteractionMode;
    // ---- End of the update-cursor block.
    // Interface: the flag that shows keyboard shortcuts in tooltips.
    std::int32_t showShortcutsInTooltips = 0;
    std::int32_t pendingOrderValueA = -1;
    std::int32_t pendingOrderValueB = -1;
    std::int32_t pendingOrderSource = 0;
    PermissionFlags permissions;
    SessionSettings sessionSettings;
    PlayerStateTable playerStates;
    ActionBar actionBar;
    TileCache tileCache;
    // ---- The save pictures' request (saved_games/world_save_pictures.cpp): set
    // by the tick thread while it waits in SaveGame, taken by the drawing
    // thread's CaptureSavePictures. savePictureName names the area whose
    // preview is wanted (SavePictureName while no request is open).
    std::atomic<std::uint32_t> savePicturePending{0};
    std::atomic<ResourceName> savePictureName{ResourceName()};
    // Set by the drawing thread from taking a request to the last picture
    // written.
    std::atomic<bool> savePictureCapturing{false};
    // A leaf lock around the pictures' file writes. A tick thread that stops
    // waiting sets savePictureAbandoned under it, so that a late capture
    // writes nothing into a staged save that has moved on.
    std::mutex savePictureWriteLock;
    bool savePictureAbandoned = false;
    // ---- End of the save pictures' request.
    Bitmap colourGradients;
    ObjectTable objectTable{100, 10};
    RemoteReferenceMap remoteReferences{100};
    // Read by the drawing on the main thread.
    std::atomic<std::uint8_t> currentAreaSlot{0};
    std::uint8_t buildingPartyMember = 0;
    std::array<std::unique_ptr<Area>, AreaSlotCount> areas;
    Area* masterArea = nullptr;
    // ---- The area the weather belongs to: it rolls, steps and draws
    // against it (the master area under the weather's name).
    Area*& weatherArea = masterArea;
    // ---- End of the weather area block.
    // ---- Read by an area that stops being current.
    // 1 while a scripted sequence runs (message kind 15 starts and ends it),
    // and the ticks its start holds the input back.
    std::int32_t scriptedMode = 0;
    std::int32_t scriptedModeDelay = 0;
    // 0: texts shown over heads are not also written to the message window.
    std::int32_t logOverheadTexts = 1;
    // ---- End of the scripted-mode block.
    std::array<std::int32_t, 6> characterSlots{NoObjectId, NoObjectId, NoObjectId,
                                               NoObjectId, NoObjectId, NoObjectId};
    // The party's order and size are read by the area's drawing on the main
    // thread (the party pass) while the tick thread changes the party.
    std::array<std::atomic<std::int32_t>, 6> partyOrder{NoObjectId, NoObjectId, NoObjectId,
                                                        NoObjectId, NoObjectId, NoObjectId};
    std::atomic<std::uint16_t> partySize{0};
    std::vector<std::int32_t> worldCreatures;
    std::int16_t partyStanding = 0;
    std::unique_ptr<PathSearch> pathSearch;
    PartyGroup selection;
    std::vector<std::int32_t> allies;
    std::vector<std::int32_t> companions;
    // ---- Set while a peer's creature state takes a creature out of an area
    // or puts it into one.
    std::uint8_t travelInProgress = 0;
    CompanionNameTable companionNames;
    std::uint32_t companionEffectValue = 0;
    std::filesystem::path temporaryFolder;
    std::filesystem::path saveStagingFolder;
    std::filesystem::path userFolder1;
    std::filesystem::path userFolder2;
    std::filesystem::path userFolder3;
    std::filesystem::path characterFolder;
    std::string saveName;
    std::filesystem::path singlePlayerSaveFolder;
    std::filesystem::path multiplayerSaveFolder;
    std::filesystem::path variantSaveFolder;
    WorldStateCode worldState;
    std::int32_t worldStateValue = 0;
    std::uint32_t partyMoney = 0;
    std::int16_t currentFormation = 1;
    std::array<std::int16_t, 5> formationButtons{-1, -1, -1, -1, -1};
    std::array<std::unique_ptr<AreaObject>, MessageObjectCount> messageObjects;
    std::uint32_t variantMode = 0;
    std::uint32_t gameOverActive = 0;
    // ---- Set by a game message: while the flag is nonzero only the object
    // of the id keeps its damage, healing, effect-file and push/pull timers
    // running.
    std::int32_t soleActorFlag = 0;
    std::int32_t soleActorId = -1;
    std::uint32_t gameOverCountdown = 0;
    GameOptions options;
    // The percentage of the chosen difficulty level (-50, -25, 0, 50, 100 for
    // levels 1 to 5): the single-player value and the copy in force during a
    // multiplayer session.
    std::int32_t difficultyModifier = -25;
    std::int32_t sessionDifficultyModifier = -25;
    // The key character of each binding (0 unset) and whether it needs the
    // modifier.
    std::array<std::uint8_t, KeyBindingCount> keyCodes{};
    std::array<std::uint8_t, KeyBindingCount> keyModifiers{};
    SectionedLog log;
    WorldMap worldMap;
    VariableTable globalVariables{512};
    VariableTable npcIds{512};
    WorldNotice noticeA;
    WorldNotice noticeB;
    Sprite markerSprite;
    std::deque<PathRequest*> priorityPathRequests;
    std::deque<PathRequest*> normalPathRequests;
    // The requests the thread has answered whose requesters have not taken
    // them back yet (under `lock`); the World frees what is left of them
    // when it stops its thread.
    std::unordered_set<PathRequest*> answeredPathRequests;
    // While set, a search may go on to its second budget.
    std::atomic<std::int32_t> extendedSearchAllowed{1};
    std::uint32_t pathThreadQuit = 0;
    std::unique_ptr<platform::Semaphore> pathSemaphore;
    // Under `deletionLock`: the objects waiting for FlushDeletes, in the
    // order queued.
    platform::CriticalSection deletionLock;
    std::list<DeferredDeletion> deferredDeletions;
    // The look character ('1'..'4') and the table entry (-1: none yet) the
    // animation test keys showed last.
    std::int16_t animationTestLook = '1';
    std::int16_t animationTestIndex = -1;
    IdentifierList identifierList;
    // The party's AI switch: flipped on the tick thread, read by the drawing
    // thread for the button's frame.
    std::atomic<std::uint8_t> partyToggle{1};
    std::uint8_t secondToggle = 1;
    std::uint8_t variation = 0;
    ResourceName variationName;
    std::uint32_t lastProgressRedraw = 0;
    std::uint32_t lastProgressNotify = 0;
    std::uint32_t lastSaveTime = 0;
    // Advanced every second frame: a second clock for timed variables.
    std::atomic<std::uint32_t> frameClock{0};
    platform::Point lastTargetPoint{0, 0};
    std::int32_t lastTargetId = NoObjectId;
    std::uint8_t outlineFlag = 0;
    ColourRangeSet rangeSetA;
    ColourRangeSet rangeSetB;
    std::uint32_t restValueA = 0;
    std::uint32_t restValueB = 0;
    std::uint8_t restFlag = 0;
    AreaTransferList transfersWaiting;
    AreaTransferList transfersInTransit;
    std::vector<std::unique_ptr<PendingContainer>> pendingContainers;
    std::string pendingContainerArea;
    std::uint32_t pendingContainerX = 0;
    std::uint32_t pendingContainerY = 0;
    std::uint32_t secondStartSet = 0;
    std::int32_t gameScriptObjectId = NoObjectId;
    std::uint32_t soloMode = 0;
    std::int32_t soloObjectId = NoObjectId;
    std::uint32_t viewValueA = 0;
    std::uint32_t viewValueB = 0;

    // ---- What the area view reads of the World (its drawing modes and the
    // tile preload share).
    // The share of an area's tiles, 0 to 100, that the view preloads: the
    // options block's first option (read with its range check).
    std::uint8_t& tilePreloadPercent = options.particleDensity;
    // The grey and warm drawing modes of a scripted scene (viewValueA and
    // viewValueB, cleared at every set-up): set by the tick thread, read by
    // the drawing thread.
    bool IsGreyDrawing() { return std::atomic_ref<std::uint32_t>(viewValueA).load() != 0; }
    bool IsWarmDrawing() { return std::atomic_ref<std::uint32_t>(viewValueB).load() != 0; }
    void SetGreyDrawing(bool on) { std::atomic_ref<std::uint32_t>(viewValueA).store(on ? 1 : 0); }
    void SetWarmDrawing(bool on) { std::atomic_ref<std::uint32_t>(viewValueB).store(on ? 1 : 0); }
    // ---- End of the area view's block.
    // ---- The options the visual effects read (drawing and game threads),
    // read and written with the game options (ReadOptions, WriteOptions).
    // Nonzero: every animation effect finishes at its first advance, never drawn.
    std::atomic<std::int32_t> visualEffectsOff{0};
    // With blendOptionA an effect translucent by option keeps its
    // translucency bit; with blendOptionB (or accelerated video) every drawn
    // effect keeps it.
    std::atomic<std::int32_t> blendOptionA{0};
    std::atomic<std::int32_t> blendOptionB{0};
    // ---- End of the visual effects' options.
    // ---- The strikes' display flag: nonzero draws strikes translucent
    // (drawing thread reads it).
    std::atomic<std::int32_t> translucentStrikes{0};
    // ---- End of the strikes' block.
    std::unique_ptr<ScriptCompiler> scriptCompiler;
    std::array<std::unique_ptr<Store>, StoreSlotCount> stores;
    // Per open store, the open transactions of each peer (player handle;
    // this peer's own under its local player id).
    std::array<StoreReferenceCounts, StoreSlotCount> storeReferences{};
    // Store demands waiting for another peer's transaction to end, in order.
    std::vector<QueuedStoreDemand> queuedStoreDemands;
    // ---- The host's open stores (items/world_stores.cpp). Host only; a
    // name is compared as its 8 raw bytes.
    // The open store of that name, or null.
    [[nodiscard]] Store* FindOpenStore(const ResourceName& storeName);
    // Opens the store (or finds it open, saved into the working folder first
    // when saveFlag is set) and counts one reference of the peer; the slot,
    // or -1 when the store cannot be loaded or no slot is free.
    std::int32_t AcquireStore(const ResourceName& storeName, std::int32_t saveFlag, std::int32_t peer);
    // Drops one reference of the peer (a release beyond its references, or
    // for a store that is not open, changes nothing); the last one saves and
    // closes the store. A demand of the peer for that store that still waits
    // is dropped too.
    void ReleaseStore(const ResourceName& storeName, std::int32_t peer);
    // A departed peer: its references and its waiting demands go.
    void DropStoreReferencesOf(std::int32_t peer);
    // The references the peer holds on the open store of that name.
    [[nodiscard]] std::uint32_t GetStoreReferenceCount(const ResourceName& storeName, std::int32_t peer);
    // A peer's demand for a store file (the host serving "RD"): opened for
    // the peer and sent, or queued while another peer's transaction holds
    // the store; false when it can be neither.
    bool ServeStoreDemand(std::int32_t peer, const ResourceName& storeName);
    // Sends every waiting demand whose store no other peer holds now; drops
    // those older than the sync wait time.
    void ServeQueuedStoreDemands();
    // Closes every open store without saving (a game torn down).
    void ClearOpenStores();
    // ---- Store transactions (items/world_store_transactions.cpp). In a
    // single-player game on the store itself, on the host on its open store
    // (announced to the peers), on a client on the host's current copy with
    // every change sent to the host.
    // Puts the item into a bag's store; false with the refusal's text id.
    bool PutItemIntoBagStore(const ResourceName& storeName, const ItemInstance& item, std::int32_t& textId);
    [[nodiscard]] std::uint32_t CountStoreItems(const ResourceName& storeName, const ResourceName& itemName,
                                                bool identifiedOnly);
    // Takes `wanted` units of the item when the whole stock holds that many
    // (across lines); else takes nothing and answers 0.
    std::uint32_t RemoveStoreItems(const ResourceName& storeName, const ResourceName& itemName,
                                   std::uint32_t wanted);
    // One unit of the item as a new item (the caller owns it); null when none
    // is stocked.
    std::unique_ptr<ItemInstance> TakeStoreItem(const ResourceName& storeName, const ResourceName& itemName);
    bool ChangeStoredItemCharges(const ResourceName& storeName, const ResourceName& itemName,
                                 std::int32_t amount, std::int32_t ability);
    // ---- A bag's store emptied onto a ground pile.
    // Takes every unit whose item stays on a ground pile out of the bag's
    // store, as items (stackable units joined into stacks) the caller owns;
    // nothing for a store that is not a bag's. A name with an unlimited line
    // is left where it is: an endless supply cannot be moved.
    std::vector<std::unique_ptr<ItemInstance>> TakeStayingBagItems(const ResourceName& storeName);
    // ---- End of the bag block.
    // ---- The store screen's transactions (items/world_store_transactions.cpp).
    // A copy of the store as this peer's transactions read it: the store's
    // file in single play, the host's current copy on a client (demanded,
    // its reference given back at once), a copy of the open store on the
    // host. Null when it cannot be had.
    std::unique_ptr<Store> ReadStoreCopy(const ResourceName& storeName);
    // The customer sells its item of the slot to the store for the store's
    // buy price, paid into the purse; false with the refusal's text id (the
    // item back in its slot).
    bool SellItemToStore(const ResourceName& storeName, std::int32_t customerId, std::int16_t slot,
                         std::int32_t& textId);
    // ---- End of the store screen's transactions.
    std::array<std::string, 4> storeTexts;
    std::uint32_t extraFolderActive = 0;
    std::filesystem::path extraFolder;
    std::uint32_t restActionFlag = 0;
    std::vector<std::unique_ptr<PartyPositionRecord>> partyPositions;

    // ---- Scriptable objects and deferred deletion (world_scripts.cpp).
    // Set by BeginGameOver and by a scripted scene (message kind 15); while
    // set no object evaluates its scripts.
    std::uint32_t scriptsSuspended = 0;
    // The object the game screen's mode 8 is about.
    std::int32_t modeObjectId = NoObjectId;
    std::int32_t GetModeObjectId() const { return modeObjectId; }
    std::int16_t GetPartySize() const { return static_cast<std::int16_t>(partySize); }
    // The id at that place of the party order; NoObjectId at or beyond the size.
    std::int32_t GetPartyMemberId(std::int16_t index) const;
    // The stored standing divided by StandingScale.
    std::int16_t GetPartyStanding() const { return static_cast<std::int16_t>(partyStanding / StandingScale); }
    static constexpr std::int16_t StandingScale = 10;
    // ---- Deferred deletion (core/world_deferred_deletion.cpp). Objects
    // that the current frame may still reach (items taken out of a slot,
    // objects that left the world) are handed over here and destroyed by
    // the next FlushDeletes, in the order they were queued.
    // Takes the object over; null is ignored and takes no lock. Any thread
    // may queue; the lock is held only to link the entry, which is made
    // before it is taken.
    template <typename T>
    void QueueDelete(std::unique_ptr<T> object) {
        if (object != nullptr) {
            QueueDeferredDeletion(DeferredDeletion(std::move(object)));
        }
    }
    // Destroys every object queued so far, outside `deletionLock`: the list
    // is swapped out under it, so that the lock is held for a moment only
    // and what a destructor queues waits for the next flush. Tick thread
    // only: at the end of each world tick, and in PumpProgress during long
    // operations; never from drawing. An empty list takes no lock.
    void FlushDeletes();
    std::size_t GetQueuedDeleteCount() const { return queuedDeleteCount_.load(); }
    // How long the last FlushDeletes that found work held `deletionLock`.
    std::atomic<std::int64_t> lastDeletionHoldNanoseconds{0};
    // ---- End of the deferred deletion block.
    // One step of the game-wide script object (while a game runs).
    void StepGameScript();
    // What the inline actions ask of the party and the world.
    // The party's positions (travel/world_party_positions.cpp): the list is
    // made again from the party order, each point kept in 16 bits (clamped,
    // reported); members in the reference's area (the first member standing
    // in one) take its place. The peers get the list by message.
    void StorePartyPositions();
    // One step of bringing the party back to the stored positions: an
    // action status (-2 Failed for an empty list, 0 Running, -1 Done).
    // A member actor first takes its own step; a record that names no area
    // ends the actor's step as done, and its member stays where it is.
    std::int16_t RestorePartyPositions(AreaObject* actor);
    // Every member that can be had is sent to its record: by move messages
    // (a member actor) or as a move action (any other actor).
    void SendMembersToPositions(bool byMessage,
                                const std::function<const PartyPositionRecord&(std::int16_t)>& recordOf);
    void MoveNamedCreaturesToArea(const std::string& creatureName, const std::string& areaName,
                                  const platform::Point& point, std::int32_t sourceId);

    // ---- The click state of the area objects (world_click_state.cpp).
    // The World's own names of the click state: the click-mode value is
    // `pendingOrderSource`, the pending cursor kind `pendingOrderKind`
    // (0xFF none), the pending cursor frame `pendingTargetsWanted`, the
    // carried item's picture `pendingOrderResource`, the pending targets
    // `pendingTargetIds`, the pending order records `pendingTargetPoints`,
    // the last move point and target `lastTargetPoint` and `lastTargetId`,
    // the formation `currentFormation`; the time stop that lets only one
    // object update (exclusiveUpdate, exclusiveUpdateId) is `soloMode` and
    // `soloObjectId`.
    // Sets the click mode and its value, empties the pending targets and
    // deletes the pending order records.
    void SetClickMode(std::int16_t mode, std::int32_t value);
    // ---- End of the click-state block.

    // ---- What polygon regions read of the World's options and debug state;
    // the three options are read and written with the game options.
    // Proximity regions that need it fire only while this is 1 (0..1).
    std::uint32_t regionOption = 1;
    // Bit 0x400: pause when a trap is found.
    std::uint32_t autoPauseOption = 0;
    // Nonzero: info points print their text in the message window.
    std::uint32_t infoTextOption = 1;
    // Set: every region outline is drawn (debugging); read by the drawing thread.
    std::atomic<std::uint8_t> showRegions{0};
    // ---- End of the polygon regions' block.

    // ---- What the effect kinds keep in the World.
    // 1 while the party's familiar lives (its marker effect keeps it so).
    std::int32_t familiarPresent = 0;
    // ---- End of the effect kinds' block.

    // ---- Members that the messages and the screens read (not in the image).
    std::uint8_t playerJoinedPending = 0;
    // A game option that the host hands to every peer with its version check;
    // while it is set, the party's money stays each peer's own.
    std::int32_t sharedGameOption = 0;
    // The number of sections of the game (pages of the screen that shows them).
    std::int32_t sectionCount = 1;
    // ---- Read by the session's object removals (session work).
    // 1 while the running game is torn down (ClearGame) or an area is
    // unloaded, around their removals: removals then tell no peer.
    std::uint8_t unloading = 0;

private:
    // The path-search thread. It reaches the World only while it holds its
    // link's mutex, which it leaves while it waits for a wake-up and while it
    // searches; a World whose thread does not stop in time marks the link
    // abandoned under that mutex and hands it what the thread still uses.
    struct PathThreadLink;
    void RunPathThread(std::shared_ptr<PathThreadLink> link);
    std::thread pathThread_;

public:
    // ---- Saved games: the least free disk space a save needs (bytes), in
    // the working folder and in the save folder.
    std::uint64_t minimumFreeSaveBytes = std::uint64_t{16} << 20;

private:
    bool HasFreeSpaceForSave() const;
    // The end of a game start or join that failed: reports why (under the
    // operation's name), takes the half-made game down again and, when the
    // operation put its own progress screen up, that screen too. Answers
    // false, the answer of the failed operation.
    bool EndFailedGameStart(const char* operation, const char* failure, bool ownScreen);
    // ---- Area loading (world_areas.cpp).
    // Puts the world creatures of the area into it, replacing those the party
    // has outgrown.
    void PutWorldCreaturesIntoArea(Area& area, const std::string& name, std::uint8_t averageLevel,
                                   const std::string& averageText);
    // Replaces the world creature at the index by one built from the creature
    // file; answers the id that now stands there (the old one when no
    // replacement could be built, NoObjectId when the new one cannot be had).
    std::int32_t ReplaceWorldCreature(std::size_t index, const std::string& scriptName,
                                      const std::string& fileName);
    // Places the waiting containers of the area and forgets them.
    void PlacePendingContainers(Area& area, const std::string& name);
    // ---- The World object's own state (world.cpp, world_path_thread.cpp,
    // world_game_setup.cpp).
    // How long StartPathThread waits for the thread to run.
    static constexpr std::uint32_t PathThreadWaitLimitMs = 5000;
    // Serves both queues until they are empty; called and returning with
    // `lock` and the link's mutex held. False when the World was abandoned
    // during a search: then neither is held and the World is gone.
    bool ServePathRequests(PathThreadLink& link, std::unique_lock<std::mutex>& linkHold);
    // Serves one request without `lock` or the link's mutex: the hook's
    // search, or the request's serving over its claimed map.
    PathRequestState ServeOnePathRequest(PathThreadLink& link, PathRequest& request, SearchMap* map);
    // Asks the thread to stop and waits for it, at most the bound above.
    void StopPathThread();
    // The resource manager the World's folders go to: the active one, else
    // the application's; null when there is neither.
    static ResourceManager* GetFolderManager();
    // The resource manager the four user folders were added to (null: none).
    ResourceManager* sourceManager_ = nullptr;
    std::function<std::int32_t(PathRequest&)> pathSearchHook_;
    std::shared_ptr<PathThreadLink> pathThreadLink_;
    // Set by the path-search thread once it has registered itself, and as
    // the last thing it does.
    std::atomic<bool> pathThreadRunning_{false};
    std::atomic<bool> pathThreadEnded_{false};
    // The length of deferredDeletions, read without the lock.
    std::atomic<std::size_t> queuedDeleteCount_{0};
    // Links one entry at the tail of deferredDeletions.
    void QueueDeferredDeletion(DeferredDeletion entry);

public:
    // ---- The World object's own state (world_path_thread.cpp).
    // How long the destructor waits for the path-search thread to end before
    // it reports and leaves it behind.
    std::uint32_t pathThreadStopLimitMs = 5000;
    // The path-search threads of all Worlds that have not ended yet, those
    // left behind included.
    static std::uint32_t CountRunningPathThreads();
    // ---- Stepped play (core/stepped_play.h): while the search is held the
    // path-search thread starts no pass (a pass it began is finished
    // first), so it searches over the state between two world ticks and
    // never over a tick half done. The hold is taken before every other
    // lock and never while waiting for the thread. False without a thread.
    bool HoldPathSearch();
    void ReleasePathSearch();
    // With the search held: lets the thread answer every queued request,
    // then holds the search again. False when requests still wait after
    // `limitMs` of real time (a thread that does not serve).
    bool SettlePathSearch(std::uint32_t limitMs);
};

// The name of the game-wide variable that holds the current section.
inline constexpr const char* SectionVariableName = "GAME_SECTION";
// The name of a second game-wide variable that a new game sets to -1.
inline constexpr const char* RestVariableName = "GAME_REST";

}  // namespace wf
