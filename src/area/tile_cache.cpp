#include "area/tile_cache.h"

namespace wf {

// PROVISIONAL: a fixed size; the tiles come with the area view.
void TileCache::Init(VideoSurface*) {
    if (entryCount == 0) {
        entryCount = 1024;
    }
}

void TileCache::Free() {
    entryCount = 0;
    usedCount = 0;
    nextEntry = 0;
}

}  // namespace wf
