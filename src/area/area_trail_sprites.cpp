/*
 * Passes the area's trail sprites between their list, the search map and the frame. Sprites handed
 * over here stay in the list until they end or the list is cleared.
 */
#include "area/area_trail_sprites.h"

#include "area/area.h"
#include "area/search_map.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/sprite_draw.h"

namespace wf {

void AreaTrailSprites::AdoptTransientSprite(std::unique_ptr<TransientSprite> sprite) {
    if (sprite != nullptr) {
        sprites_.Add(std::move(sprite));
    }
}

bool AreaTrailSprites::IsPassableAt(std::int32_t x, std::int32_t y) {
    // Integer division rounds toward zero, so without this test a point just left of or above the
    // area would count as the first cell.
    if (x < 0 || y < 0) {
        return false;
    }
    std::int16_t terrain = 0;
    const CellPoint cell{x / SearchCellWidth, y / SearchCellHeight};
    return area_.searchMap.CellCost(cell, area_.terrainCosts, &terrain, 0) != Impassable;
}

Bitmap* AreaTrailSprites::GetGradientTable() {
    return theApp != nullptr && theApp->world != nullptr ? &theApp->world->colourGradients : nullptr;
}

void AreaTrailSprites::Update() {
    sprites_.UpdateAll();
}

void AreaTrailSprites::Draw(VideoSurface& surface) {
    if (sprites_.GetCount() == 0) {
        return;
    }
    // With a draw origin of 500 and a viewport starting at 10, the rectangle's left is 490.
    const AreaView& view = area_.view;
    // The frame's top-left corner in area pixels, and the viewport's far
    // edges: the sprites stay inside the viewport's right and bottom.
    const platform::Rect shown{view.drawOriginX - view.viewport.left, view.drawOriginY - view.viewport.top,
                               view.drawOriginX + view.GetViewportWidth(),
                               view.drawOriginY + view.GetViewportHeight()};
    static_cast<void>(DrawTransientSprites(sprites_, surface, shown));
}

}  // namespace wf
