/*
 * Draws on surfaces in plain memory: copies, scaled copies and fills, each cut to the pixels that
 * exist on both sides. A draw first begins an operation on its surfaces and hands any failure
 * back; CheckResult then tells the caller whether another try is worthwhile, restoring lost
 * surfaces on the way. BlitBatch holds plain and keyed copies and later runs them together, row by
 * row down the target, with the same pixels as separate Blit calls in the order held. The device
 * keeps bare pointers to the surfaces it created, while their callers own them.
 */
#include "engine/display_device.h"

#include <algorithm>
#include <cstring>

#include "platform/prefetch.h"

namespace wf {
namespace {

using Wide = __int128;

platform::Rect WholeOf(const VideoSurface& surface) {
    return platform::Rect{0, 0, surface.GetWidth(), surface.GetHeight()};
}

Pixel* RowOf(VideoSurface& surface, std::int64_t y) {
    return surface.GetPixels() + y * surface.GetPitch();
}

// The pixels a copy reads: the source itself, or a snapshot of it when the
// copy writes into the same surface.
class Snapshot {
public:
    // Copies the whole surface, pitch included, so that Row can use the same row arithmetic for
    // the copy and for the surface itself. It must be built before the first pixel is written.
    Snapshot(VideoSurface& source, bool needed) : source_(source) {
        if (needed) {
            const std::size_t size =
                static_cast<std::size_t>(source.GetPitch()) * static_cast<std::size_t>(source.GetHeight());
            copy_.assign(source.GetPixels(), source.GetPixels() + size);
        }
    }
    const Pixel* Row(std::int64_t y) const {
        return copy_.empty() ? RowOf(source_, y) : copy_.data() + y * source_.GetPitch();
    }

private:
    VideoSurface& source_;
    std::vector<Pixel> copy_;
};

// One row of a colour-keyed copy: pixels equal to the key keep what the
// target holds. Written as a select over whole rows so that the compiler
// turns it into vector blends (a tile over an overlay copies every pixel
// of it this way).
void CopyKeyedRow(Pixel* out, const Pixel* from, std::int64_t count, Pixel key) {
    for (std::int64_t i = 0; i < count; ++i) {
        const Pixel pixel = from[i];
        out[i] = pixel == key ? out[i] : pixel;
    }
}

// A batch of many copies reads as many surfaces a row at a time, more
// streams than the processor's own prefetching follows: each copy asks for
// its row a few rows ahead. A batch of few copies is left to the processor.
constexpr std::size_t PrefetchSourcesFrom = 4;
// Far enough ahead for the row to be on its way before it is read. Flush skips the request when
// that row would lie past the copy's last one.
constexpr std::int64_t PrefetchRowsAhead = 3;

// Touches one address per 64 bytes, counted from the start of the row.
void PrefetchRow(const Pixel* row, std::int64_t count) {
    constexpr std::int64_t LineBytes = 64;
    const auto* bytes = reinterpret_cast<const char*>(row);
    for (std::int64_t at = 0; at < count * std::int64_t{sizeof(Pixel)}; at += LineBytes) {
        platform::PrefetchForRead(bytes + at);
    }
}

// The same, the row read from its far end (a copy mirrored left to right).
void CopyKeyedRowMirrored(Pixel* out, const Pixel* from, std::int64_t count, Pixel key) {
    for (std::int64_t i = 0; i < count; ++i) {
        const Pixel pixel = from[count - 1 - i];
        out[i] = pixel == key ? out[i] : pixel;
    }
}

}  // namespace

// Surfaces may outlive the device, so each one loses its pointer back to it here.
DisplayDevice::~DisplayDevice() {
    for (VideoSurface* surface : surfaces_) {
        surface->device_ = nullptr;
    }
}

// The caller owns the surface and the list only points at it. Null comes back, and nothing is
// listed, when the surface could not be made.
std::unique_ptr<VideoSurface> DisplayDevice::CreateSurface(std::int32_t width, std::int32_t height) {
    std::unique_ptr<VideoSurface> surface = VideoSurface::Create(width, height);
    if (surface != nullptr) {
        surface->device_ = this;
        surfaces_.push_back(surface.get());
    }
    return surface;
}

// Must happen before a listed surface is destroyed, or RestoreSurfaces and the destructor would
// follow a dangling pointer. A surface that is not listed changes nothing.
void DisplayDevice::Forget(VideoSurface* surface) {
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), surface), surfaces_.end());
}

// Shared by Blit, BlitScaled and Flush. A surface copied onto itself is begun once only. The key
// is fetched only for a keyed copy, and a source without a key makes that copy invalid instead of
// opaque.
DrawResult DisplayDevice::BeginBlit(VideoSurface* target, VideoSurface* source, std::uint32_t flags,
                                    Pixel& key) {
    if (target == nullptr || source == nullptr) {
        return DrawInvalidParams;
    }
    DrawResult result = target->BeginOperation();
    if (result == DrawOk && source != target) {
        result = source->BeginOperation();
    }
    if (result == DrawOk && (flags & BlitSourceColourKey) != 0 && !source->GetColourKey(key)) {
        return DrawInvalidParams;
    }
    return result;
}

DrawResult DisplayDevice::Blit(VideoSurface* target, std::int32_t x, std::int32_t y, VideoSurface* source,
                               const platform::Rect* sourceRect, std::uint32_t flags) {
    Pixel key = 0;
    const DrawResult result = BeginBlit(target, source, flags, key);
    if (result != DrawOk) {
        return result;
    }
    const bool keyed = (flags & BlitSourceColourKey) != 0;
    const platform::Rect from = sourceRect != nullptr ? *sourceRect : WholeOf(*source);
    const std::int64_t width = static_cast<std::int64_t>(from.right) - from.left;
    const std::int64_t height = static_cast<std::int64_t>(from.bottom) - from.top;
    if (width <= 0 || height <= 0) {
        return DrawOk;
    }
    const bool mirrorX = (flags & BlitMirrorLeftRight) != 0;
    const bool mirrorY = (flags & BlitMirrorTopBottom) != 0;
    // Copy i of a row goes to target x + i and comes from source column
    // from.left + i (mirrored: from.left + width - 1 - i); i is limited so
    // that both lie on their surfaces.
    auto columnOf = [&](std::int64_t i) { return from.left + (mirrorX ? width - 1 - i : i); };
    // With x = -3, a width of 10 and a target 5 wide, first is 3 and last is 8: five pixels land
    // on columns 0 to 4. The 64-bit arithmetic keeps extreme coordinates from overflowing.
    std::int64_t first = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
    std::int64_t last =
        std::min<std::int64_t>(width, static_cast<std::int64_t>(target->GetWidth()) - x);  // exclusive
    if (mirrorX) {
        // Mirroring swaps which end the source's edges cut. With from.left 0, a width of 10 and a
        // source 8 wide, first becomes 2, because copies 0 and 1 would read columns 9 and 8.
        first = std::max<std::int64_t>(first, from.left + width - source->GetWidth());
        last = std::min<std::int64_t>(last, from.left + width);
    } else {
        first = std::max<std::int64_t>(first, -static_cast<std::int64_t>(from.left));
        last = std::min<std::int64_t>(last, static_cast<std::int64_t>(source->GetWidth()) - from.left);
    }
    if (first >= last) {
        return DrawOk;
    }
    const std::int64_t count = last - first;
    // Taken for each copy within one surface, overlapping or not, so no row written here is read
    // back as source. It also means memcpy below never sees overlapping memory.
    const Snapshot read(*source, source == target);
    for (std::int64_t j = std::max<std::int64_t>(0, -static_cast<std::int64_t>(y)); j < height; ++j) {
        const std::int64_t targetRow = y + j;
        if (targetRow >= target->GetHeight()) {
            // Target rows only grow, so nothing further down can fit. A source row outside its
            // surface is merely skipped, since later rows may come back into range.
            break;
        }
        const std::int64_t sourceRow = from.top + (mirrorY ? height - 1 - j : j);
        if (sourceRow < 0 || sourceRow >= source->GetHeight()) {
            continue;
        }
        // The lowest source column of the span, which is that of copy first when plain and of copy
        // last - 1 when mirrored. The row helpers thus always get the left end and do the
        // reversing themselves.
        const std::int64_t firstColumn = std::min(columnOf(first), columnOf(last - 1));
        const Pixel* sourcePixels = read.Row(sourceRow) + firstColumn;
        Pixel* out = RowOf(*target, targetRow) + x + first;
        if (!mirrorX && !keyed) {
            std::memcpy(out, sourcePixels, static_cast<std::size_t>(count) * sizeof(Pixel));
            continue;
        }
        if (!mirrorX) {
            CopyKeyedRow(out, sourcePixels, count, key);
        } else if (keyed) {
            CopyKeyedRowMirrored(out, sourcePixels, count, key);
        } else {
            std::reverse_copy(sourcePixels, sourcePixels + count, out);
        }
    }
    return DrawOk;
}

// DrawOk for a held copy means only that it was taken: its surfaces are checked and its pixels
// read at Flush, so both surfaces must live until then and the source must keep its picture. Null,
// mirrored and same-surface copies go to Blit at once, and flushing first keeps the drawing order.
DrawResult BlitBatch::Hold(DisplayDevice& device, VideoSurface* target, std::int32_t x, std::int32_t y,
                           VideoSurface* source, const platform::Rect& sourceRect, std::uint32_t flags) {
    const bool mirrored = (flags & (BlitMirrorLeftRight | BlitMirrorTopBottom)) != 0;
    if (target == nullptr || source == nullptr || source == target || mirrored) {
        // Run at once, after what was held before it.
        (void)Flush();
        return device.Blit(target, x, y, source, &sourceRect, flags);
    }
    held_.push_back({&device, target, source, x, y, sourceRect, flags});
    return DrawOk;
}

// Lets a caller find out whether changing or freeing a surface would disturb a copy still waiting
// to read it.
bool BlitBatch::HoldsSource(const VideoSurface* source) const {
    return std::any_of(held_.begin(), held_.end(),
                       [source](const HeldCopy& copy) { return copy.source == source; });
}

// Works in two passes: held copies are begun and cut into ready_, then drawn by rows. The answer
// counts the copies that had something to draw; those that failed or fell wholly outside are
// dropped without an error.
std::size_t BlitBatch::Flush() {
    ready_.clear();
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    for (const HeldCopy& copy : held_) {
        Pixel key = 0;
        DrawResult result = copy.device->BeginBlit(copy.target, copy.source, copy.flags, key);
        // The first attempt counts as try 1, so there are at most MaxTries in all. CheckResult
        // ends the loop early for errors that another try cannot cure.
        for (std::int32_t tries = 1; result != DrawOk && tries < MaxTries && copy.device->CheckResult(result);
             ++tries) {
            result = copy.device->BeginBlit(copy.target, copy.source, copy.flags, key);
        }
        if (result != DrawOk) {
            continue;
        }
        // The same cuts as Blit's: columns and rows that lie on both surfaces.
        const platform::Rect& from = copy.from;
        // With x = -2, source columns 5 to 15 (exclusive), a target 6 wide and a source 12 wide,
        // first is 2 and last is 7: source columns 7 to 11 go to target columns 0 to 4.
        const std::int64_t first =
            std::max<std::int64_t>({0, -std::int64_t{copy.x}, -std::int64_t{from.left}});
        const std::int64_t last = std::min<std::int64_t>({std::int64_t{from.right} - from.left,
                                                          std::int64_t{copy.target->GetWidth()} - copy.x,
                                                          std::int64_t{copy.source->GetWidth()} - from.left});
        const std::int64_t firstRow =
            std::max<std::int64_t>({0, -std::int64_t{copy.y}, -std::int64_t{from.top}});
        const std::int64_t lastRow = std::min<std::int64_t>(
            {std::int64_t{from.bottom} - from.top, std::int64_t{copy.target->GetHeight()} - copy.y,
             std::int64_t{copy.source->GetHeight()} - from.top});
        if (first >= last || firstRow >= lastRow) {
            continue;
        }
        RowCopy ready{};
        ready.outPitch = copy.target->GetPitch();
        ready.fromPitch = copy.source->GetPitch();
        // Row r of the target (firstRow <= r - y < lastRow) takes source row
        // from.top + r - y; both pointers are taken at row 0 of the copy.
        ready.out = RowOf(*copy.target, copy.y + firstRow) + copy.x + first;
        ready.from = copy.source->GetPixels() + (from.top + firstRow) * ready.fromPitch + from.left + first;
        ready.count = last - first;
        ready.firstRow = copy.y + firstRow;
        ready.lastRow = copy.y + lastRow;
        ready.keyed = (copy.flags & BlitSourceColourKey) != 0;
        ready.key = key;
        // The first ready copy sets the range outright; comparing it with the initial zeros would
        // stretch the range to row 0. This has to come before the push_back, which makes ready_
        // non-empty.
        top = ready_.empty() ? ready.firstRow : std::min(top, ready.firstRow);
        bottom = ready_.empty() ? ready.lastRow : std::max(bottom, ready.lastRow);
        ready_.push_back(ready);
    }
    held_.clear();
    // The target's rows in order; each row by every copy that reaches it,
    // in the order the copies were held.
    const bool manySources = ready_.size() >= PrefetchSourcesFrom;
    // Going by rows gives the same pixels as going copy by copy as long as no held copy reads a
    // surface that another one writes. Copies reaching the same row still overlap in the order
    // held.
    for (std::int64_t row = top; row < bottom; ++row) {
        for (const RowCopy& copy : ready_) {
            if (row < copy.firstRow || row >= copy.lastRow) {
                continue;
            }
            const std::int64_t j = row - copy.firstRow;
            Pixel* out = copy.out + j * copy.outPitch;
            const Pixel* from = copy.from + j * copy.fromPitch;
            if (manySources && j + PrefetchRowsAhead < copy.lastRow - copy.firstRow) {
                PrefetchRow(from + PrefetchRowsAhead * copy.fromPitch, copy.count);
            }
            if (copy.keyed) {
                CopyKeyedRow(out, from, copy.count, copy.key);
            } else {
                std::memcpy(out, from, static_cast<std::size_t>(copy.count) * sizeof(Pixel));
            }
        }
    }
    return ready_.size();
}

// Null rectangles mean the whole surface. The scale comes from the full rectangles and the cutting
// follows, so a target partly off the surface shows the matching part of the picture, not a
// squeezed one.
DrawResult DisplayDevice::BlitScaled(VideoSurface* target, const platform::Rect* targetRect,
                                     VideoSurface* source, const platform::Rect* sourceRect,
                                     std::uint32_t flags) {
    Pixel key = 0;
    const DrawResult result = BeginBlit(target, source, flags, key);
    if (result != DrawOk) {
        return result;
    }
    const bool keyed = (flags & BlitSourceColourKey) != 0;
    const platform::Rect to = targetRect != nullptr ? *targetRect : WholeOf(*target);
    const platform::Rect from = sourceRect != nullptr ? *sourceRect : WholeOf(*source);
    const std::int64_t toWidth = static_cast<std::int64_t>(to.right) - to.left;
    const std::int64_t toHeight = static_cast<std::int64_t>(to.bottom) - to.top;
    const std::int64_t fromWidth = static_cast<std::int64_t>(from.right) - from.left;
    const std::int64_t fromHeight = static_cast<std::int64_t>(from.bottom) - from.top;
    if (toWidth <= 0 || toHeight <= 0 || fromWidth <= 0 || fromHeight <= 0) {
        return DrawOk;
    }
    const bool mirrorX = (flags & BlitMirrorLeftRight) != 0;
    const bool mirrorY = (flags & BlitMirrorTopBottom) != 0;
    // Target pixel i of the rectangle takes source pixel
    // floor((2i + 1) x fromSize / (2 x toSize)), mirrored from the far end.
    auto sourceIndex = [](std::int64_t i, std::int64_t toSize, std::int64_t fromSize, bool mirror) {
        // Shrinking 4 pixels to 2 takes source pixels 1 and 3; stretching 2 to 4 takes 0, 0, 1, 1.
        // The product can pass 64 bits when both rectangles are near the 32-bit limits, hence the
        // wide type. As i lies in 0 to toSize - 1, the index stays below fromSize.
        const auto index = static_cast<std::int64_t>((static_cast<Wide>(2 * i + 1) * fromSize) /
                                                     (2 * static_cast<Wide>(toSize)));
        return mirror ? fromSize - 1 - index : index;
    };
    const std::int64_t x0 = std::max<std::int64_t>(to.left, 0);
    const std::int64_t x1 = std::min<std::int64_t>(to.right, target->GetWidth());
    const std::int64_t y0 = std::max<std::int64_t>(to.top, 0);
    const std::int64_t y1 = std::min<std::int64_t>(to.bottom, target->GetHeight());
    if (x0 >= x1 || y0 >= y1) {
        return DrawOk;
    }
    // The columns are the same for each row, so the division is done once per column instead of
    // once per pixel.
    std::vector<std::int64_t> sourceColumns(static_cast<std::size_t>(x1 - x0));
    for (std::int64_t tx = x0; tx < x1; ++tx) {
        sourceColumns[static_cast<std::size_t>(tx - x0)] =
            from.left + sourceIndex(tx - to.left, toWidth, fromWidth, mirrorX);
    }
    const Snapshot read(*source, source == target);
    for (std::int64_t ty = y0; ty < y1; ++ty) {
        const std::int64_t sy = from.top + sourceIndex(ty - to.top, toHeight, fromHeight, mirrorY);
        if (sy < 0 || sy >= source->GetHeight()) {
            continue;
        }
        const Pixel* sourceRow = read.Row(sy);
        Pixel* out = RowOf(*target, ty) + x0;
        for (std::size_t i = 0; i < sourceColumns.size(); ++i) {
            const std::int64_t sx = sourceColumns[i];
            // The source rectangle is not cut beforehand, as that would change the scale. Pixels
            // it names outside the source leave the target as it was.
            if (sx < 0 || sx >= source->GetWidth()) {
                continue;
            }
            const Pixel pixel = sourceRow[sx];
            if (!keyed || pixel != key) {
                out[i] = pixel;
            }
        }
    }
    return DrawOk;
}

DrawResult DisplayDevice::ColourFill(VideoSurface* target, const platform::Rect* rect, Pixel value,
                                     std::uint32_t /*flags*/) {
    if (target == nullptr) {
        return DrawInvalidParams;
    }
    // Comes before the cutting, so a surface that cannot be drawn on is reported even when the
    // rectangle misses it.
    const DrawResult result = target->BeginOperation();
    if (result != DrawOk) {
        return result;
    }
    platform::Rect area;
    if (!platform::Intersect(rect != nullptr ? *rect : WholeOf(*target), WholeOf(*target), area)) {
        return DrawOk;
    }
    for (std::int32_t y = area.top; y < area.bottom; ++y) {
        Pixel* row = RowOf(*target, y);
        std::fill(row + area.left, row + area.right, value);
    }
    return DrawOk;
}

// Answers whether the same draw should be tried again: yes while a surface is still drawing, or
// once lost surfaces are back, and no for any other result.
bool DisplayDevice::CheckResult(DrawResult result) {
    if (result == DrawSurfaceLost) {
        // A lost surface that the device does not hold cannot come back:
        // trying again would only be lost again.
        std::int32_t restored = 0;
        return RestoreSurfaces(restored) && restored > 0;
    }
    return result == DrawStillDrawing;
}

// Also true when no surface was lost.
bool DisplayDevice::RestoreAllSurfaces() {
    std::int32_t restored = 0;
    return RestoreSurfaces(restored);
}

// Adds to the caller's count, which must therefore start at zero. One surface that fails to come
// back does not stop the others from being restored.
bool DisplayDevice::RestoreSurfaces(std::int32_t& restored) {
    bool allRestored = true;
    for (VideoSurface* surface : surfaces_) {
        if (!surface->IsLost()) {
            continue;
        }
        if (surface->Restore() == DrawOk) {
            ++restored;
        } else {
            allRestored = false;
        }
    }
    return allRestored;
}

}  // namespace wf
