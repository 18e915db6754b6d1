/*
 * Binds a bitmap resource by name and answers pixel queries from its decoded form. Bitmap counts
 * its own demands, apart from the one BitmapRef makes for a kept binding, and a rebind gives both
 * back before the binding changes. The queries fetch the decoded pointer anew through Decoded, so
 * they turn neutral once the resource has no demand left.
 */
#include "engine/bitmap.h"

#include "engine/diagnostics.h"
#include "engine/resource_types.h"

namespace wf {

BitmapRef::~BitmapRef() {
    DropKeep();
}

void BitmapRef::Clear() {
    // The resource is reached through binding_, so the keep must go before Reset.
    DropKeep();
    binding_.Reset();
    name_ = ResourceName();
}

void BitmapRef::DropKeep() {
    if (BitmapResource* resource = GetResource(); resource != nullptr && kept_ != 0) {
        resource->Release();
        resource->Unhold();
    }
    // Cleared so that a second call, such as the destructor's after Clear, gives nothing back
    // twice.
    kept_ = 0;
}

void BitmapRef::SetResource(const ResourceName& name, std::uint32_t keep, std::int32_t lookupFlag) {
    // keep and lookupFlag are ignored here too: a name bound with keep 0 stays unkept when set
    // again with keep 1.
    if (name == name_) {
        return;
    }
    // The old demand goes before the old object is given back: an object
    // given back while demanded would be kept until the manager's end.
    DropKeep();
    // Emptied before the lookup, so that after a failed one the same name is looked up again
    // instead of matching above.
    name_ = ResourceName();
    auto* bitmap = static_cast<BitmapResource*>(
        binding_.Rebind(name, ResourceType::SearchMap, lookupFlag, &IsOfResourceClass<BitmapResource>));
    if (bitmap == nullptr) {
        return;
    }
    name_ = name;
    if (keep != 0) {
        kept_ = 1;
        bitmap->Hold();
        // The answer is not needed: a demand that found no picture still counts, and DropKeep
        // releases it.
        bitmap->Demand();
    }
}

Bitmap::Bitmap(const ResourceName& name, std::uint32_t keep, std::int32_t lookupFlag) {
    holder_.SetResource(name, keep, lookupFlag);
}

Bitmap::~Bitmap() {
    while (demands_ > 0) {
        Release();
    }
}

void Bitmap::SetResource(const ResourceName& name, std::uint32_t keep, std::int32_t lookupFlag) {
    if (name == holder_.GetName()) {
        return;
    }
    WF_ASSERT_MSG(demands_ == 0, "a bitmap was rebound while its demands were outstanding");
    while (demands_ > 0) {
        Release();
    }
    holder_.SetResource(name, keep, lookupFlag);
}

bool Bitmap::Demand() {
    BitmapResource* resource = holder_.GetResource();
    if (resource == nullptr) {
        return false;
    }
    // Counted whatever the resource answers, since a demand that returns false must be released as
    // well.
    ++demands_;
    return resource->Demand();
}

void Bitmap::Release() {
    BitmapResource* resource = holder_.GetResource();
    // A surplus Release stops here, so it cannot take away the demand of a kept binding.
    if (demands_ <= 0 || resource == nullptr) {
        return;
    }
    --demands_;
    resource->Release();
}

const DecodedBitmap* Bitmap::Decoded() const {
    const BitmapResource* resource = holder_.GetResource();
    return resource ? resource->GetBitmap() : nullptr;
}

void Bitmap::GetSize(std::int32_t& width, std::int32_t& height) const {
    const DecodedBitmap* bitmap = Decoded();
    width = bitmap ? bitmap->width : 0;
    height = bitmap ? bitmap->height : 0;
}

std::int32_t Bitmap::GetWidth() const {
    const DecodedBitmap* bitmap = Decoded();
    return bitmap ? bitmap->width : 0;
}

std::int32_t Bitmap::GetHeight() const {
    const DecodedBitmap* bitmap = Decoded();
    return bitmap ? bitmap->height : 0;
}

std::int32_t Bitmap::GetBitsPerPixel() const {
    const DecodedBitmap* bitmap = Decoded();
    return bitmap ? bitmap->bitsPerPixel : 0;
}

std::uint32_t Bitmap::GetPixel(std::int32_t x, std::int32_t y) const {
    const DecodedBitmap* bitmap = Decoded();
    if (bitmap == nullptr || x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) {
        return 0;
    }
    // Rows are packed from the top: at width 10, pixel (3, 2) is element 2 * 10 + 3 = 23.
    const std::size_t at =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap->width) + static_cast<std::size_t>(x);
    return bitmap->HasPalette() ? bitmap->indices[at] : bitmap->colours[at];
}

bool Bitmap::GetPixelColour(std::int32_t x, std::int32_t y, Colour& out) const {
    const DecodedBitmap* bitmap = Decoded();
    // Checked here as well, because the 0 GetPixel gives for an outside point is also a valid
    // index or colour.
    if (bitmap == nullptr || x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) {
        return false;
    }
    const std::uint32_t value = GetPixel(x, y);
    out = bitmap->HasPalette() ? bitmap->palette.entries[value] : value;
    return true;
}

const Palette* Bitmap::GetPalette() const {
    const DecodedBitmap* bitmap = Decoded();
    return (bitmap && bitmap->HasPalette()) ? &bitmap->palette : nullptr;
}

BitmapView Bitmap::GetView() const {
    const DecodedBitmap* bitmap = Decoded();
    return bitmap ? MakeBitmapView(*bitmap) : BitmapView{};
}

}  // namespace wf
