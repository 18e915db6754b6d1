#pragma once
// The picture of the world map on its screen: the routes between the areas
// the party knows of as lines, each area as a mark at its place (scaled to
// fit the control), the party's area, the reachable ones and the chosen one
// in colours of their own. A click near a mark chooses that area.
//
// The map belongs to the game thread: what the view shows is a snapshot
// taken there (WorldMapSnapshot::Take) and handed over whole; the drawing
// and the clicks read only the snapshot, under the control's draw guard.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/indexed_image.h"
#include "engine/pixel.h"
#include "engine/resource_name.h"
#include "platform/rect.h"
#include "ui/ui_control.h"

namespace wf {

class WorldMap;

// What the screen needs of map 0, in map pixels.
struct WorldMapSnapshot {
    struct Place {
        std::int32_t index = -1;  // the area's index on the map
        ResourceName areaName;
        std::string caption;  // the name shown: the area's text, else its name
        platform::Point position{};
        bool reachable = false;
        bool visited = false;
        // The cheapest journey from the party's area: its travel cost and
        // the areas passed on the way (-1 cost: no way there).
        std::int32_t journeyCost = -1;
        std::vector<ResourceName> stops;
        std::vector<std::string> stopCaptions;  // the stops' shown names
    };
    struct Route {
        platform::Point from{};
        platform::Point to{};
    };
    platform::Point mapSize{};
    std::vector<Place> places;  // the visible areas
    std::vector<Route> routes;  // links between visible areas
    // The index in places of the party's area, -1 when it is not on the map.
    std::int32_t here = -1;

    // Game thread: the visible areas of map 0, the routes between them, and
    // from the area named here the cheapest journey to each. textOf gives
    // the text of an area's caption id ("" none); without it every place
    // shows its area's name.
    using TextLookup = std::function<std::string(std::int32_t)>;
    static WorldMapSnapshot Take(const WorldMap& map, const ResourceName& hereName, const TextLookup& textOf = {});
    [[nodiscard]] bool IsEmpty() const { return places.empty(); }
};

class WorldMapView : public UiControl {
public:
    static constexpr Colour PlateColour = MakeColour(0x30, 0x20, 0x10);
    static constexpr Colour RouteColour = MakeColour(0x90, 0x80, 0x70);
    static constexpr Colour PlaceColour = MakeColour(0xE0, 0xB0, 0x50);
    static constexpr Colour UnreachableColour = MakeColour(0x70, 0x40, 0x40);
    static constexpr Colour HereColour = MakeColour(0x40, 0xC0, 0x40);
    static constexpr Colour ChosenColour = MakeColour(0xFF, 0xFF, 0xFF);
    static constexpr std::int32_t MarkSize = 8;
    // A click this close to a mark's centre chooses it.
    static constexpr std::int32_t PickDistance = 10;

    WorldMapView(UiPanel* owner, const std::uint8_t* record);

    // Any thread: shows the snapshot; the choice is cleared.
    void SetSnapshot(WorldMapSnapshot snapshot);
    [[nodiscard]] WorldMapSnapshot GetSnapshot() const;
    // The place chosen (index in the snapshot's places), -1 for none.
    void SetChosen(std::int32_t place);
    [[nodiscard]] std::int32_t GetChosen() const;
    // Where a place's mark stands on the screen; false for no such place.
    [[nodiscard]] bool GetMarkScreenPoint(std::int32_t place, platform::Point& point) const;
    // Told the place a click chose (on the main thread, not under the guard).
    std::function<void(std::int32_t)> onChoose;

    void Invalidate() override;
    std::int32_t Draw(std::uint8_t force) override;
    std::int32_t NeedsDraw() override { return IsShown() && redrawCountdown > 0 ? 1 : 0; }
    std::int32_t OnLeftButtonDown(std::int32_t x, std::int32_t y) override;

    std::int16_t redrawCountdown = 0;

private:
    // A map point inside the control (relative to it).
    [[nodiscard]] platform::Point ToView(const platform::Point& mapPoint) const;
    void Render();

    WorldMapSnapshot snapshot_;
    std::int32_t chosen_ = -1;
    // The picture drawn from the snapshot, the control's size.
    std::vector<Pixel> picture_;
};

}  // namespace wf
