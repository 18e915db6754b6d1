#pragma once
// An area of the game: a tile map with its objects, loaded into one of the
// world's twelve slots.
//
// PROVISIONAL: only the members and operations the world reads and calls.
// The map, its objects, the area view, sounds and music come with the area
// subsystem; Load and Save build and write an empty area (reported), keeping
// the world's side of both: the master-area rule and the waiting transfers on
// loading, the transfers stored as effects on saving.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/area_view.h"
#include "area/map_note_list.h"
#include "engine/resource_name.h"
#include "engine/sound.h"
#include "platform/rect.h"

namespace wf {

// ---- Activation, ambient sound and songs.
// PROVISIONAL: the song block as the AREA file keeps it, until the file
// format lands.
struct AreaSongBlock {
    std::int32_t songNumbers[10];
    char dayAmbientNames[2][8];
    std::uint32_t dayAmbientVolume;
    char nightAmbientNames[2][8];
    std::uint32_t nightAmbientVolume;
    std::uint8_t furtherBytes[64];
};
static_assert(sizeof(AreaSongBlock) == 144);
// The fade level at which the day or the night song starts.
inline constexpr std::uint8_t DayNightSwitchLevel = 128;
// Updates between two queued sync signals of a client.
inline constexpr std::uint8_t SyncSignalInterval = 15;
// ---- End of the activation and sound block.

class Area {
public:
    explicit Area(std::uint8_t slot);
    ~Area();
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;

    void Activate();
    void Deactivate();
    // 0 with the refusal's text id when the area forbids saving now, else 1.
    std::uint8_t CanSaveHere(std::int32_t& textId, std::uint8_t fromRest);
    void FadeDawnAmbience(std::uint8_t level, std::uint8_t fadeFlag);
    void FadeDuskAmbience(std::uint8_t level, std::uint8_t fadeFlag);
    std::int32_t FindContainerAt(const platform::Point& point);
    // Builds the area from its AREA resource bytes. An area whose name the
    // master-area table lists becomes the world's master area; at its end the
    // world's waiting transfers into the area are carried out.
    void Load(const std::uint8_t* data, std::size_t size, std::uint8_t progress);
    void MoveContainersToArea(std::int32_t action);
    void OnBeforeDawn();
    void OnBeforeDusk();
    void OnMouseMove(const platform::Point& point);
    // The saved form of the area (its AREA resource); empty when it cannot
    // be built. Empties the list of creatures saved with the area first; the
    // master area stores the world's pending transfers as effects on their
    // creatures (listed to be saved with it) and clears their save marks
    // when done.
    void Save(std::vector<std::uint8_t>& out, std::uint8_t progress);
    void SetDayAmbience();
    void SetNightAmbience();

    ResourceName name;
    ResourceName secondName;
    std::int32_t ownerId = 0;
    std::int32_t lowestSerial = -1;
    std::uint8_t slotIndex = 0;
    std::uint8_t active = 0;
    std::int32_t dragState[3] = {0, -1, 0};
    // Ids of the creatures to be saved with the area.
    std::vector<std::int32_t> savedCreatureIds;
    // Bit 0 marks an area that is never saved.
    std::uint32_t flags = 0;
    // The flag word that World::GetAreaValueOption tests.
    std::uint32_t valueFlags = 0;
    std::uint8_t hasDayAndNight = 0;

    // The steps of the day schedule that the game clock hands to the area.
    // PROVISIONAL: the ambient sounds, their fades and the day and night
    // songs come with the area subsystem; until then each step is counted
    // (indexed by AmbienceStep) and the last fade level kept.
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
    // PROVISIONAL: what lies under the pointer comes with the area
    // subsystem; until then OnMouseMove only counts its calls.
    std::uint32_t pointerChecks = 0;
    // The ids of the containers built in the area, in the order they were
    // built; FindContainerAt searches them.
    // PROVISIONAL: the area's object lists come with the area subsystem.
    std::vector<std::int32_t> containerIds;
    // The refusal CanSaveHere answers: -1 lets the game be saved, any other
    // text id refuses with that text.
    // PROVISIONAL: the area's own reasons (a fight, a script's lock) come
    // with the area subsystem; until then only this one is kept.
    std::int32_t saveRefusalTextId = -1;

    // ---- Map notes (map_note_list.cpp).
    MapNoteList& GetMapNotes() { return mapNotes; }
    MapNoteList mapNotes;
    // ---- End of the map-note block.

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

    // PROVISIONAL: members of the area's member list that these use, until
    // the member list lands.
    AreaSongBlock songs{};
    Sound dayAmbientSound;
    Sound nightAmbientSound;
    std::uint8_t ambientVolumePercent = 100;
    std::uint16_t dayAmbientVolume = 0;
    std::uint16_t nightAmbientVolume = 0;
    std::int16_t songType = -1;
    std::int32_t songStarted = 0;
    std::uint32_t songDelay = 80;
    std::int32_t combatCountdown = -45;
    std::uint16_t areaTypeFlags = 0;
    platform::Point pointerScreen{0, 0};
    std::atomic<std::int32_t> scrollEdge{0};
    std::atomic<std::int32_t> scrollState{0};
    platform::Rect dragRectangle{-1, -1, -1, -1};
    std::int32_t formationDragActive = 0;
    std::atomic<std::uint8_t> activationHold{0};
    std::int32_t areaScriptObjectId = -1;
    AreaView view;
    std::int32_t syncSignalCount = 0;
    std::int32_t syncSignalDelay = 0;
    std::uint8_t syncSignalKind = 0;
    std::uint8_t syncSignalValue = 0;
    // Set by the destructor: a dying area is never activated again.
    bool dying = false;
    // ---- End of the activation and sound block.
};

// The rule table that lists the master areas (by row or column name).
inline constexpr const char* MasterAreaTableName = "MASTAREA";

}  // namespace wf
