/*
 * Reduces the World's map to a snapshot of visible places, routes and journeys, and shows it as a
 * clickable control. The screen passes the result of Take to SetSnapshot, so drawing and picking
 * need no access to the World. Changing the snapshot or the choice renders picture_ again under
 * the draw guard and then starts the redraw countdown, while Draw merely copies the finished
 * picture to the surface. Rendering, picking and GetMarkScreenPoint share ToView, which keeps
 * clicks in line with the marks.
 */
#include "screens/world_map_view.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/active_video_surface.h"
#include "engine/raster.h"
#include "engine/video_surface.h"
#include "travel/world_map.h"
#include "ui/ui_panel.h"

namespace wf {
namespace {

// An eight-byte name field, NUL-padded or full.
ResourceName NameOfField(const char (&field)[8]) {
    // The view spans all eight bytes because a full field has no terminator to stop at.
    ResourceName name;
    name.Assign(std::string_view(field, sizeof field));
    return name;
}

// The name a place shows: its caption's text, else its area's name.
std::string CaptionOf(const WorldMapAreaRecord& area, const WorldMapSnapshot::TextLookup& textOf) {
    // A negative text id or a missing lookup function counts as no caption, just like an empty
    // text.
    std::string caption = textOf && area.captionTextId >= 0 ? textOf(area.captionTextId) : std::string();
    return caption.empty() ? NameOfField(area.areaName).ToString() : caption;
}

}  // namespace

// ---- The snapshot --------------------------------------------------------------

WorldMapSnapshot WorldMapSnapshot::Take(const WorldMap& map, const ResourceName& hereName,
                                        const TextLookup& textOf) {
    WorldMapSnapshot snapshot;
    if (map.GetMapCount() == 0) {
        return snapshot;
    }
    // Only the first map is read, even if there are more.
    constexpr std::int32_t Map = 0;
    snapshot.mapSize = map.GetMapSize(Map);
    const auto areaCount = static_cast<std::int32_t>(map.GetAreaCount(Map));
    // Translates an area's number in the map to its place in the snapshot, with -1 for areas that
    // have none. If areas 0 and 2 are visible and 1 is not, it holds 0, -1, 1.
    std::vector<std::int32_t> placeOfArea(static_cast<std::size_t>(std::max(areaCount, 0)), -1);
    for (std::int32_t index = 0; index < areaCount; ++index) {
        const WorldMapAreaRecord* area = map.GetArea(Map, index);
        if (area == nullptr || (area->flags & AreaFlagVisible) == 0) {
            continue;
        }
        Place place;
        // Keep the map's own number here: the link and route searches below and the journey itself
        // use it, not the place's position in the list.
        place.index = index;
        place.areaName = NameOfField(area->areaName);
        place.caption = CaptionOf(*area, textOf);
        place.position = WorldMap::GetAreaPosition(*area);
        place.reachable = (area->flags & AreaFlagReachable) != 0;
        place.visited = (area->flags & AreaFlagVisited) != 0;
        // The size before push_back is the index this place is about to receive, so this line and
        // the test for the party's area must come before the push.
        placeOfArea[static_cast<std::size_t>(index)] = static_cast<std::int32_t>(snapshot.places.size());
        if (!hereName.IsEmpty() && place.areaName.EqualsString(hereName.ToString())) {
            snapshot.here = static_cast<std::int32_t>(snapshot.places.size());
        }
        snapshot.places.push_back(std::move(place));
    }
    // The routes: every link between two visible areas, once a pair.
    for (const Place& place : snapshot.places) {
        const std::unique_ptr<RouteList> links = map.GetAreaLinks(Map, place.index);
        // The conditional yields a list by value, either a copy or an empty one, which lives as
        // long as the loop. A missing link list therefore means no iterations.
        for (const std::int32_t linkIndex : links != nullptr ? *links : RouteList{}) {
            const WorldMapLinkRecord* link = map.GetLink(Map, linkIndex);
            // The destination is an area number from the data and is used as an index just below,
            // so links that point outside the table are skipped.
            if (link == nullptr || link->destination >= placeOfArea.size()) {
                continue;
            }
            const std::int32_t target = placeOfArea[link->destination];
            if (target < 0) {
                continue;
            }
            const platform::Point to = snapshot.places[static_cast<std::size_t>(target)].position;
            // Routes are compared by their end points in either direction, so a link from A to B
            // and its return from B to A make one line.
            const bool known =
                std::any_of(snapshot.routes.begin(), snapshot.routes.end(), [&](const Route& route) {
                    return (route.from == place.position && route.to == to) ||
                           (route.from == to && route.to == place.position);
                });
            if (!known) {
                snapshot.routes.push_back({place.position, to});
            }
        }
    }
    // The journeys from the party's area.
    if (snapshot.here >= 0) {
        const std::int32_t start = snapshot.places[static_cast<std::size_t>(snapshot.here)].index;
        for (Place& place : snapshot.places) {
            // Without a route the place keeps its initial cost and has no stops.
            const std::unique_ptr<RouteList> route = map.FindRoute(Map, start, place.index);
            if (route == nullptr) {
                continue;
            }
            // Summed in 64 bits and capped when stored. A total of 3000000000 becomes 2147483647;
            // cut to 32 bits it would turn negative, which the screen takes for unreachable.
            std::int64_t cost = 0;
            for (const std::int32_t linkIndex : *route) {
                const WorldMapLinkRecord* link = map.GetLink(Map, linkIndex);
                if (link == nullptr) {
                    continue;
                }
                cost += link->travelCost;
                // Stops are looked up in the map itself, so an area without a place of its own can
                // still be named on the way. Each link adds its destination, which makes the
                // journey's end the last stop.
                if (const WorldMapAreaRecord* stop =
                        map.GetArea(Map, static_cast<std::int32_t>(link->destination));
                    stop != nullptr) {
                    place.stops.push_back(NameOfField(stop->areaName));
                    place.stopCaptions.push_back(CaptionOf(*stop, textOf));
                }
            }
            place.journeyCost = static_cast<std::int32_t>(std::min<std::int64_t>(cost, 0x7FFFFFFF));
        }
    }
    return snapshot;
}

// ---- The control ---------------------------------------------------------------

WorldMapView::WorldMapView(UiPanel* owner, const std::uint8_t* record) : UiControl(owner, record, 0) {
    // Renders the empty plate at once, so that picture_ already has the control's size before a
    // snapshot arrives.
    Render();
    Invalidate();
}

void WorldMapView::SetSnapshot(WorldMapSnapshot snapshot) {
    {
        const DrawGuard guardDraw(*this);
        snapshot_ = std::move(snapshot);
        // The old choice was an index into the previous snapshot and would point at some other
        // place in the new one.
        chosen_ = -1;
        Render();
    }
    Invalidate();
}

// Returns a copy made under the guard, which the caller can go on reading while another thread
// replaces the map.
WorldMapSnapshot WorldMapView::GetSnapshot() const {
    const DrawGuard guardDraw(*this);
    return snapshot_;
}

void WorldMapView::SetChosen(std::int32_t place) {
    {
        const DrawGuard guardDraw(*this);
        // An index outside the snapshot clears the choice.
        chosen_ = place >= 0 && place < static_cast<std::int32_t>(snapshot_.places.size()) ? place : -1;
        Render();
    }
    Invalidate();
}

std::int32_t WorldMapView::GetChosen() const {
    const DrawGuard guardDraw(*this);
    return chosen_;
}

platform::Point WorldMapView::ToView(const platform::Point& mapPoint) const {
    // The map fits the control in proportion, with a margin for the marks.
    const std::int32_t margin = MarkSize;
    // The lower bounds of 1 here and below keep a tiny control or an empty map size from causing a
    // division by zero or an inverted clamp range.
    const std::int64_t innerWidth = std::max(1, width - 2 * margin);
    const std::int64_t innerHeight = std::max(1, height - 2 * margin);
    const std::int64_t mapWidth = std::max(1, snapshot_.mapSize.x);
    const std::int64_t mapHeight = std::max(1, snapshot_.mapSize.y);
    // scale = min(innerWidth / mapWidth, innerHeight / mapHeight), kept as a fraction.
    const bool byWidth = innerWidth * mapHeight <= innerHeight * mapWidth;
    // The smaller scale wins, found by cross-multiplying. With an inner area of 500 by 300 and a
    // map of 1000 by 400, 200000 is below 300000, so the width decides and the scale is 500/1000.
    // The map point (600, 200) then lands at 300 and 100 plus the margin. The map is not centred:
    // unused space stays on the right or at the bottom.
    const std::int64_t numerator = byWidth ? innerWidth : innerHeight;
    const std::int64_t denominator = byWidth ? mapWidth : mapHeight;
    // Points beyond the map's stated size are held at the edge of the inner area.
    const auto clampTo = [](std::int64_t value, std::int64_t high) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, high));
    };
    return {margin + clampTo(mapPoint.x * numerator / denominator, innerWidth),
            margin + clampTo(mapPoint.y * numerator / denominator, innerHeight)};
}

// The point is left untouched when false is returned.
bool WorldMapView::GetMarkScreenPoint(std::int32_t place, platform::Point& point) const {
    const DrawGuard guardDraw(*this);
    if (place < 0 || place >= static_cast<std::int32_t>(snapshot_.places.size())) {
        return false;
    }
    const platform::Point inView = ToView(snapshot_.places[static_cast<std::size_t>(place)].position);
    const platform::Rect rect = GetScreenRect();
    point = {rect.left + inView.x, rect.top + inView.y};
    return true;
}

// Expects the caller to hold the draw guard, as SetSnapshot and SetChosen do. Routes are drawn
// first so that the marks cover their ends.
void WorldMapView::Render() {
    const std::int32_t w = std::max(0, width);
    const std::int32_t h = std::max(0, height);
    picture_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), ToPixel(PlateColour));
    // Clips each pixel to the picture, so the loops below need no bounds checks of their own.
    const auto plot = [&](std::int32_t px, std::int32_t py, Pixel pixel) {
        if (px >= 0 && py >= 0 && px < w && py < h) {
            picture_[static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(px)] = pixel;
        }
    };
    for (const WorldMapSnapshot::Route& route : snapshot_.routes) {
        platform::Point from = ToView(route.from);
        const platform::Point to = ToView(route.to);
        const std::int32_t dx = std::abs(to.x - from.x);
        const std::int32_t dy = -std::abs(to.y - from.y);
        const std::int32_t sx = from.x < to.x ? 1 : -1;
        const std::int32_t sy = from.y < to.y ? 1 : -1;
        // Bresenham's line, with dy kept negative. From (0, 0) to (2, 1) the error starts at 2 - 1
        // = 1; the first pass steps in both x and y, the second in x only, which plots (0, 0), (1,
        // 1) and (2, 1).
        std::int32_t error = dx + dy;
        for (;;) {
            plot(from.x, from.y, ToPixel(RouteColour));
            // Tested after plotting, so the end point is drawn too and a line between equal points
            // is a single pixel.
            if (from.x == to.x && from.y == to.y) {
                break;
            }
            // Both tests must see the error as it was at the start of the pass, hence the copy;
            // when both hold, the step is diagonal.
            const std::int32_t doubled = 2 * error;
            if (doubled >= dy) {
                error += dy;
                from.x += sx;
            }
            if (doubled <= dx) {
                error += dx;
                from.y += sy;
            }
        }
    }
    for (std::size_t index = 0; index < snapshot_.places.size(); ++index) {
        const WorldMapSnapshot::Place& place = snapshot_.places[index];
        const platform::Point centre = ToView(place.position);
        const bool chosen = static_cast<std::int32_t>(index) == chosen_;
        // The party's own place takes its colour first, even if it is flagged unreachable.
        const Colour colour = static_cast<std::int32_t>(index) == snapshot_.here ? HereColour
                              : !place.reachable                                 ? UnreachableColour
                                                                                 : PlaceColour;
        // A chosen mark grows by two pixels on each side and these form the rim. With a MarkSize
        // of 8, half goes from 4 to 6 and the pixels 5 and 6 away from the centre take the rim
        // colour.
        const std::int32_t half = MarkSize / 2 + (chosen ? 2 : 0);
        for (std::int32_t py = -half; py <= half; ++py) {
            for (std::int32_t px = -half; px <= half; ++px) {
                const bool rim = chosen && (std::abs(px) > MarkSize / 2 || std::abs(py) > MarkSize / 2);
                plot(centre.x + px, centre.y + py, ToPixel(rim ? ChosenColour : colour));
            }
        }
    }
}

void WorldMapView::Invalidate() {
    SetCountdown(redrawCountdown);
}

std::int32_t WorldMapView::Draw(std::uint8_t force) {
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr || !IsShown() || (redrawCountdown == 0 && force == 0)) {
        return 0;
    }
    StepCountdown(redrawCountdown);
    const DrawGuard guardDraw(*this);
    // A picture rendered for another size is not drawn. The image view below takes its width and
    // height from the control and could read past the end of a smaller picture.
    if (static_cast<std::int32_t>(picture_.size()) != std::max(0, width) * std::max(0, height) ||
        width <= 0 || height <= 0) {
        return 0;
    }
    LockedDrawArea area;
    if (!LockDrawArea(*surface, area)) {
        return 0;
    }
    const PixelImageView view{picture_.data(), width, height, width};
    (void)surface->DrawPixelImage(view, area.left, area.top);
    // Pairs with the successful lock above; the earlier returns leave before anything is locked.
    surface->Unlock();
    return 1;
}

std::int32_t WorldMapView::OnLeftButtonDown(std::int32_t px, std::int32_t py) {
    std::int32_t picked = -1;
    {
        const DrawGuard guardDraw(*this);
        // Distances stay squared, and the extra 1 lets a mark at exactly PickDistance count. For a
        // distance of 10 the limit is 101, so an offset of (6, 8) with 100 is picked and (7, 8)
        // with 113 is not. On a tie the earlier place stays.
        std::int64_t best = static_cast<std::int64_t>(PickDistance) * PickDistance + 1;
        for (std::size_t index = 0; index < snapshot_.places.size(); ++index) {
            const platform::Point centre = ToView(snapshot_.places[index].position);
            const std::int64_t dx = px - (x + centre.x);
            const std::int64_t dy = py - (y + centre.y);
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                picked = static_cast<std::int32_t>(index);
            }
        }
    }
    if (picked < 0) {
        return 0;
    }
    // The guard was released above because SetChosen takes it itself, as does the screen's
    // callback when it reads the snapshot. The choice is set first, so the callback finds it
    // already made.
    SetChosen(picked);
    if (onChoose) {
        onChoose(picked);
    }
    return 1;
}

}  // namespace wf
