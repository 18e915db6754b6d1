// The search-map overlay of the view: which cells block travel, carry a
// blocker or stand under a creature, shaded over the frame after the
// objects.
#include <algorithm>
#include <vector>

#include "area/area.h"
#include "area/area_view.h"
#include "area/search_map.h"
#include "engine/video_surface.h"

namespace wf {

void AreaView::DrawOverlays(VideoSurface* frame, std::int32_t /*value*/, SearchMap* map) {
    ++overlayDraws;
    if (!showSearchMapOverlay.load() || frame == nullptr || map == nullptr || !map->IsLoaded()) {
        return;
    }
    // The cells the viewport shows at the frame's origin.
    const std::int32_t firstColumn = std::max(drawOriginX, 0) / SearchCellWidth;
    const std::int32_t firstRow = std::max(drawOriginY, 0) / SearchCellHeight;
    const std::int32_t lastColumn =
        std::min((drawOriginX + GetViewportWidth()) / SearchCellWidth, map->GetWidth() - 1);
    const std::int32_t lastRow =
        std::min((drawOriginY + GetViewportHeight()) / SearchCellHeight, map->GetHeight() - 1);
    if (lastColumn < firstColumn || lastRow < firstRow) {
        return;
    }
    struct Shade {
        platform::Rect rect;
        Colour colour;
    };
    std::vector<Shade> shades;
    {
        // The occupancy changes on the game thread under the map's lock.
        platform::ScopedLock guard(map->lock, -1);
        for (std::int32_t row = firstRow; row <= lastRow; ++row) {
            for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
                const std::uint8_t occupancy = map->GetOccupancy(column, row);
                Colour colour = 0;
                if (map->CellCost({column, row}, Area::TravelCostTable, nullptr, 0) == Impassable) {
                    colour = BlockedOverlayColour;
                } else if ((occupancy & (OccupancyBits::Blocker0 | OccupancyBits::Blocker8)) != 0) {
                    colour = BlockerOverlayColour;
                } else if ((occupancy & (OccupancyBits::SoftOccupants | OccupancyBits::HardOccupants)) != 0) {
                    colour = OccupiedOverlayColour;
                } else {
                    continue;
                }
                const std::int32_t x = column * SearchCellWidth - drawOriginX + viewport.left;
                const std::int32_t y = row * SearchCellHeight - drawOriginY + viewport.top;
                // Cut to the viewport (its right and bottom edges inside).
                const platform::Rect rect{std::max(x, viewport.left), std::max(y, viewport.top),
                                          std::min(x + SearchCellWidth, viewport.right + 1),
                                          std::min(y + SearchCellHeight, viewport.bottom + 1)};
                if (rect.left < rect.right && rect.top < rect.bottom) {
                    shades.push_back({rect, colour});
                }
            }
        }
    }
    for (const Shade& shade : shades) {
        (void)frame->FillRect(&shade.rect, shade.colour, OverlayLevel);
    }
}

}  // namespace wf
