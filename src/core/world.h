#pragma once
// The running game: its areas, party, objects, clock and session state.
//
// PROVISIONAL: only the object registry, the remote references, the session
// settings and the bytes the message queue reads. Areas, the party, the clock,
// saving and loading come with the world.
#include <atomic>
#include <cstdint>

#include "core/object_table.h"
#include "core/remote_reference_map.h"
#include "messages/player_state_table.h"
#include "resources/variable_table.h"
#include "session/session_settings.h"

namespace wf {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // 1 when a loaded area carries the id.
    // PROVISIONAL: no areas are loaded yet, so none carries it.
    int IsAreaIdLoaded(std::int32_t areaId) const;
    // 1 when the game may be saved now, else another value and the refusal's
    // text id.
    // PROVISIONAL: refuses (and reports) until saving exists.
    int CanSave(std::int32_t& textId, int arg2, int arg3);

    VariableTable& GetGlobalVariables() { return globalVariables; }

    ObjectTable objectTable{100, 10};
    RemoteReferenceMap remoteReferences;
    SessionSettings sessionSettings;
    VariableTable globalVariables{512};
    std::uint8_t playerJoinedPending = 0;
    std::int32_t gameRunning = 0;
    std::uint8_t cursorState = 4;
    // Takes the first character slot whose creature stands in an area and
    // records that area's name and the creature's position as the session's
    // arrival point; a protocol error when no character stands in an area.
    // PROVISIONAL: the character slots and areas come with the world: no
    // character stands in an area yet, so it reports and records nothing.
    void StoreArrivalPoint();
    // Saves the running game into the save folder; answers 1 when saved.
    // PROVISIONAL: saving comes with the world: reports and answers 0.
    int SaveGame(int flag, int arg2, int arg3);
    // Tears the running game down and empties the message queue.
    // PROVISIONAL: the areas, weather and stores come with the world; what
    // exists now (the objects, the remote references, the queue and the
    // running flag) is torn down.
    void ClearGame(int arg1, int arg2);

    // The state code each player last reported.
    PlayerStateTable playerStates;
    // A game option that the host hands to every peer with its version check;
    // while it is set, the party's money stays each peer's own.
    std::int32_t sharedGameOption = 0;

    // The operations and members the application's hooks and services use.
    // PROVISIONAL: the path-search thread comes with the area; nothing is
    // started yet (reported).
    void StartPathThread();
    // The party slot 0..5 of a party member, -1 for any other object.
    // PROVISIONAL: no party yet, so no object is a party member.
    std::int32_t PartySlotOf(std::int32_t objectId) const;
    // Refreshes the portrait control of a party slot.
    // PROVISIONAL: no portraits yet; does nothing.
    void RefreshPortrait(std::int32_t slot, std::int32_t flag);
    // Hands the volume options to the music player and the sound channels.
    void ApplySoundVolumes();
    // 1 for the codes 2 to 4, 6 to 15 and 18 to 20, else 0.
    std::int32_t ClassifyCode(std::int32_t code) const;
    // The value of the game-wide variable that holds the current section,
    // 0 when it does not exist.
    std::int32_t GetCurrentSection();

    // The game's options that the application reads and writes.
    struct Options {
        std::uint32_t tooltipDelay = 60;
        std::int32_t optionD = 1;
        std::int32_t volume1 = 100;
        std::int32_t musicVolume = 80;
        std::int32_t volume3 = 100;
        std::int32_t volume4 = 100;
        std::int32_t volume5 = 100;
        std::int32_t gameScreenOption = 0;
    };
    Options options;
    // The size of the party (0..6).
    std::int32_t partySize = 0;
    // The world's second clock, counted on by the screens' ticks.
    std::atomic<std::uint32_t> secondClock{0};
    // The world's state code (65902: scripted mode with the timers paused).
    std::int32_t stateCode = -1;
    // The number of sections of the game (pages of the screen that shows them).
    std::int32_t sectionCount = 1;
    // The percentage of the chosen difficulty level (-50, -25, 0, 50, 100 for
    // levels 1 to 5): the single-player value and the copy in force during a
    // multiplayer session.
    // PROVISIONAL: the game options do not set them yet; both hold the value
    // of the default difficulty level (2).
    std::int32_t difficultyModifier = -25;
    std::int32_t sessionDifficultyModifier = -25;

    // The table from object script names to object ids that a named object
    // specifier is looked up in when the acting object's area does not know
    // the name.
    VariableTable& GetObjectNames() { return objectNames; }
    // The object id held in character slot 0..5; NoObjectId for any other
    // slot or an empty one.
    // PROVISIONAL: the slots are only the ids stored in characterSlots; the
    // party and its character slots come with the world.
    std::int32_t GetCharacterInSlotNoCheck(std::int16_t slot) const;
    // The party member that the selector's criterion (1..7) chooses.
    // PROVISIONAL: without the party's statistics no member can be chosen:
    // NoObjectId, reported.
    std::int32_t ResolvePartyIdentifier(std::int16_t selector);

    VariableTable objectNames{512};
    std::int32_t characterSlots[6] = {NoObjectId, NoObjectId, NoObjectId, NoObjectId, NoObjectId, NoObjectId};
};

// The name of the game-wide variable that holds the current section.
inline constexpr const char* SectionVariableName = "GAME_SECTION";
// The name of a second game-wide variable that a new game sets to -1.
inline constexpr const char* RestVariableName = "GAME_REST";

}  // namespace wf
