#include "area/area_view.h"

#include "engine/diagnostics.h"

namespace wf {

// PROVISIONAL: the view holds no tile references yet; the swap is recorded
// and reported, and nothing on screen changes.
void AreaView::ReplaceTile(std::uint16_t oldTile, std::uint16_t newTile) {
    replacedTiles.push_back({oldTile, newTile});
    if (IsDebugFlagSet()) {
        WriteDebugLogLine("AreaView::ReplaceTile %u -> %u: the view has no tiles to swap yet", oldTile,
                          newTile);
    }
}

}  // namespace wf
