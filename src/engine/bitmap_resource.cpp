/*
 * Decodes a bitmap file once per run of demands and shares the result between threads. Demand
 * secures the file's bytes, decodes them under decodeMutex_ and publishes the finished bitmap
 * through an atomic pointer, which the queries read without the lock. OnLastRelease withdraws and
 * frees it, so the next run decodes afresh.
 */
#include "engine/bitmap_resource.h"

#include <string>
#include <utility>

#include "engine/diagnostics.h"
#include "engine/report_once.h"

namespace wf {

BitmapView MakeBitmapView(const DecodedBitmap& bitmap) {
    BitmapView view;
    if (bitmap.IsEmpty()) {
        return view;
    }
    view.bitsPerPixel = bitmap.bitsPerPixel;
    if (bitmap.HasPalette()) {
        // The view borrows the bitmap's arrays and copies no pixels. Decoded rows carry no
        // padding, so the width also serves as the last value.
        view.indexed = {bitmap.indices.data(), bitmap.width, bitmap.height, bitmap.width};
        view.palette = &bitmap.palette;
    } else {
        view.colour = {bitmap.colours.data(), bitmap.width, bitmap.height, bitmap.width};
    }
    return view;
}

BitmapResource::BitmapResource() = default;

BitmapResource::BitmapResource(std::vector<std::uint8_t> image) : ResourceFile(std::move(image)) {}

BitmapResource::~BitmapResource() = default;

bool BitmapResource::Demand() {
    const std::uint8_t* image = DemandBase();
    // decodeDone_ stays unset here, so a later Demand that gets the bytes can still decode.
    if (image == nullptr) {
        return false;
    }
    // Our own demand keeps the image in place; its size is read before the
    // decode lock is taken (the manager's lock comes first in lock order).
    const std::size_t size = GetImageSize();
    std::lock_guard lock(decodeMutex_);
    if (!decodeDone_) {
        // Set before the outcome is known, so a file that cannot be read is tried once per run,
        // not at each Demand.
        decodeDone_ = true;
        auto decoded = std::make_unique<DecodedBitmap>();
        std::string error;
        if (DecodeBmp({image, size}, *decoded, error)) {
            decoded_ = std::move(decoded);
            // Pairs with the acquire load in GetBitmap: a thread that sees the pointer also sees
            // the finished pixels.
            published_.store(decoded_.get(), std::memory_order_release);
            NoteResourceLoaded(GetName(), GetType());
        } else if (TakeFirstReport(ResourceFailureKey(GetName(), GetType()))) {
            WriteDebugLogLine("bitmap %s (type %u): not read: %s", GetName().ToString().c_str(),
                              static_cast<unsigned>(GetType()), error.c_str());
        }
    }
    return decoded_ != nullptr;
}

std::int32_t BitmapResource::Release() {
    return ReleaseBase();
}

BitmapView BitmapResource::GetView() const {
    const DecodedBitmap* bitmap = GetBitmap();
    return bitmap ? MakeBitmapView(*bitmap) : BitmapView{};
}

std::int32_t BitmapResource::GetPaletteEntry(std::uint16_t index) const {
    const DecodedBitmap* bitmap = GetBitmap();
    return (bitmap && bitmap->HasPalette() && index == SharedPaletteIndex) ? 0 : -1;
}

const Palette* BitmapResource::GetPalette(std::int32_t entry) const {
    const DecodedBitmap* bitmap = GetBitmap();
    return (bitmap && bitmap->HasPalette() && entry == 0) ? &bitmap->palette : nullptr;
}

void BitmapResource::OnLastRelease() {
    std::lock_guard lock(decodeMutex_);
    // Withdrawn before the bitmap is freed, so that GetBitmap does not hand out a pointer to freed
    // memory afterwards.
    published_.store(nullptr, std::memory_order_release);
    decoded_.reset();
    decodeDone_ = false;
}

}  // namespace wf
