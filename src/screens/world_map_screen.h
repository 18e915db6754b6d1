#pragma once
// The world map, on which the party chooses where to journey. In a session
// the host decides who has it open: Open and Close follow its notices, the
// take-over flag is set when the host takes the map over from a player who
// left. StartJourney carries out the chosen journey (World::TravelOnWorldMap).
#include <cstdint>
#include <string>

#include "engine/resource_name.h"
#include "screens/panelled_screen.h"

namespace wf {

class WorldMapScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 20;

    explicit WorldMapScreen(ApplicationBase* application = nullptr, std::int32_t objectSlot = ObjectSlot);

    // Opens the map (openFlag 1) for the value; localPlayer: whether the
    // player it is open for is this peer's (the map is no take-over then).
    // Another flag does nothing.
    void Open(std::int32_t openFlag, std::int32_t value, std::int32_t localPlayer);
    // Closes the map (the value is kept for the notice's form); a take-over
    // ends with it.
    void Close(std::int32_t value);
    // The journey to the area (its name checked first; a refused one is a
    // report and no journey); false when no journey started.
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

    bool isOpen = false;
    std::int32_t openValue = 0;
    bool openForLocalPlayer = false;
    std::uint8_t takeOver = 0;
    // The last journey started.
    ResourceName journeyArea;
    std::string journeyName;
    std::uint16_t journeyCode = 0;
    std::int32_t journeyValue = 0;
};

}  // namespace wf
