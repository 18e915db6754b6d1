#pragma once
// The cache of rendered tiles that the World shares among its areas: the
// video object's pre-made 64 x 64 tile surfaces, each lent to at most one
// tile of one layer while that tile is referenced (it is on screen). A tile
// keeps its rendered picture in its slot's surface until its fog key
// changes or its drawn flag is cleared; a tile that got no slot is rendered
// into a scratch surface at every draw. There is no eviction.
//
// No lock of its own: the views' paging and tile draw use it under the
// view's lock, and only the current area draws.
#include <cstdint>
#include <memory>

namespace wf {

class ScreenVideo;
class TileLayer;
class VideoSurface;

class TileCache {
public:
    struct Entry {
        std::int32_t tileIndex = -1;  // -1: free
        std::int32_t references = 0;
        TileLayer* owner = nullptr;
    };

    TileCache() = default;
    ~TileCache();
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    // Takes the video object's tile surfaces as the slots, all free; 0 (and
    // nothing changed) without a video object or tile surfaces.
    int Init(ScreenVideo* video);
    // The first free slot, given to the layer's tile (its slot is set), or -1.
    [[nodiscard]] std::int32_t Allocate(TileLayer* layer, std::int32_t tileIndex);
    // The owner's tile loses the slot and the slot is free; 0 for a slot out of range.
    int FreeSlot(std::int32_t slot);
    void Reset();
    // Resets, frees the entries and forgets the surfaces; 1.
    int Free();
    // Every tile holding a slot is rendered again at its next draw.
    void ClearDrawnFlags();

    bool IsSized() const { return count > 0; }
    // The video object whose surfaces are the slots (null while not sized).
    ScreenVideo* GetVideo() const { return video_; }

    // Counts the times every rendered picture became invalid (Init, Reset,
    // Free, ClearDrawnFlags): pictures kept outside the slots (the overlay
    // layers' renders by fog key) are dropped when it moves.
    [[nodiscard]] std::uint32_t GetRenderGeneration() const { return renderGeneration_; }

    std::int32_t count = 0;
    VideoSurface** tileSurfaces = nullptr;
    std::unique_ptr<Entry[]> entries;

private:
    ScreenVideo* video_ = nullptr;
    std::uint32_t renderGeneration_ = 0;
};

}  // namespace wf
