#pragma once
// 20: the world map, on which the party chooses where to journey. The map
// is drawn from the World's map (its areas and the routes between them,
// world_map_view.h); a click on an area chooses it, the screen says how far
// it is, and "Travel" sets out (ChooseDestination).
//
// In a session the host decides who has it open: Open and Close follow its
// notices, the take-over flag is set when the host takes the map over from
// a player who left. StartJourney carries out the chosen journey.
//
// Threads: the buttons and clicks run on the main thread under the frame's
// lock; the map is read, and a journey (which loads an area and may wait for
// the peers) is started, on the tick thread (Application::QueueScreenJob).
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/resource_name.h"
#include "screens/panelled_screen.h"

namespace wf {

class WorldMapView;

class WorldMapScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 20;
    static constexpr std::int32_t PanelWidth = 560;
    static constexpr std::int32_t PanelHeight = 440;
    static constexpr std::uint32_t TravelControlId = 1;
    static constexpr std::uint32_t StatusControlId = 2;
    static constexpr std::uint32_t MapControlId = 3;

    explicit WorldMapScreen(ApplicationBase* application = nullptr, std::int32_t objectSlot = ObjectSlot);

    // The way for the game and its scripts to send the party to the map (a
    // client asks the host first): the game screen's OpenWorldMap. False
    // without a game screen.
    static bool OpenForTravel(std::int32_t value = 0);

    // Opens the map (openFlag 1) for the value; localPlayer: whether the
    // player it is open for is this peer's (the map is no take-over then).
    // Another flag does nothing.
    void Open(std::int32_t openFlag, std::int32_t value, std::int32_t localPlayer);
    // Closes the map (the value is kept for the notice's form); a take-over
    // ends with it.
    void Close(std::int32_t value);
    // The journey to the area (its name checked first; a refused one is a
    // report and no journey); false when no journey started. The journey
    // name names the entrance the party arrives at (empty: the area's
    // top-left free place). Alone the party travels at once; in a session
    // the journey is the whole party's (World::TravelOnWorldMap).
    bool StartJourney(const ResourceName& areaName, const std::string& journeyName, std::uint16_t journeyCode,
                      std::uint8_t announce, std::int32_t journeyValue);
    // The player chose where to journey: in a session the handler sends the
    // choice to the host or, on the host, carries it out (saving first); a
    // single player journeys at once. False when nothing was sent or done.
    bool ChooseDestination(const ResourceName& areaName, std::int32_t areaValue,
                           const std::string& journeyName, std::uint16_t journeyCode, std::uint8_t announce,
                           std::int32_t journeyValue);
    // The back button: closes the map and returns to the game screen (a
    // client in a session asks the host to close it instead).
    void OnBack() override;
    // The host took the map over from the player it was open for, who left:
    // the take-over flag is set and the map is the host's own now.
    void OnTravellerTakenOver();
    void ResetSessionState() override;

    void OnActivate() override;
    void OnOwnButton(std::uint32_t controlId) override;

    // ---- What the player does on the screen.
    // Chooses the area of that place of the map's view (the view's click);
    // false for no such place.
    bool ChoosePlace(std::int32_t place);
    // "Travel": checks the choice (a refusal is shown) and sets out on the
    // tick thread.
    bool RequestTravel();
    // Reads the map again (on the tick thread) and shows it.
    void RefreshMap();
    [[nodiscard]] WorldMapView* GetMapView();
    [[nodiscard]] std::string GetStatusText() const;

    bool isOpen = false;
    std::int32_t openValue = 0;
    bool openForLocalPlayer = false;
    std::uint8_t takeOver = 0;
    // The last journey started.
    ResourceName journeyArea;
    std::string journeyName;
    std::uint16_t journeyCode = 0;
    std::int32_t journeyValue = 0;

protected:
    void OnPanelsLoaded() override;

private:
    void ShowStatus(const std::string& text);

    mutable std::mutex statusLock_;
    std::string status_;
};

}  // namespace wf
