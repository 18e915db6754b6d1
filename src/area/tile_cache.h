#pragma once
// The cache of drawn tiles (12-byte entries), sized when a game is set up.
//
// PROVISIONAL: only the sizing bookkeeping; the tiles come with the area view.
#include <cstdint>

namespace wf {

class VideoSurface;

class TileCache {
public:
    void Init(VideoSurface* video);
    void Free();
    bool IsSized() const { return entryCount != 0; }

    std::uint32_t entryCount = 0;
    std::uint32_t usedCount = 0;
    std::uint32_t nextEntry = 0;

    // ---- Used by the area's drawing.
    // PROVISIONAL: forgets the bookkeeping only (no tiles are cached yet).
    void Reset() {
        usedCount = 0;
        nextEntry = 0;
        ++resetCount;
    }
    std::uint32_t resetCount = 0;
    // ---- End of the drawing block.
};

}  // namespace wf
