#include "engine/picture.h"

#include <utility>

namespace wf {

bool IsPictureResource(ResourceFile* file) {
    return dynamic_cast<PictureResource*>(file) != nullptr;
}

PictureResource::PictureResource() = default;

PictureResource::PictureResource(std::vector<std::uint8_t> image) : BitmapResource(std::move(image)) {}

PictureResource::~PictureResource() = default;

void Picture::BindToName(const ResourceName& name, std::int32_t doubleSize) {
    holder_.SetResource(name, 0, 1);
    doubleSize_ = doubleSize;
}

void Picture::GetSize(std::int32_t& width, std::int32_t& height, std::int32_t /*flag*/) const {
    width = 0;
    height = 0;
    PictureResource* resource = holder_.GetResource();
    if (resource == nullptr) {
        return;
    }
    // A demand of our own for the measurement: cheap while the picture is
    // demanded already, and safe against another user's release meanwhile.
    resource->Demand();
    if (const DecodedBitmap* bitmap = resource->GetBitmap()) {
        const std::int32_t scale = doubleSize_ != 0 ? 2 : 1;
        width = bitmap->width * scale;
        height = bitmap->height * scale;
    }
    resource->Release();
}

PictureView Picture::GetView() const {
    PictureView view;
    if (const PictureResource* resource = holder_.GetResource()) {
        view.bitmap = resource->GetView();
        view.scale = doubleSize_ != 0 ? 2 : 1;
    }
    return view;
}

}  // namespace wf
