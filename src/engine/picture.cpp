#include "engine/picture.h"

#include <utility>

namespace wf {

bool IsPictureResource(ResourceFile* file) {
    return dynamic_cast<PictureResource*>(file) != nullptr;
}

PictureResource::PictureResource() = default;

PictureResource::PictureResource(std::vector<std::uint8_t> image) : BitmapResource(std::move(image)) {}

PictureResource::~PictureResource() = default;

Picture::~Picture() {
    // Before the holder gives the resource back.
    LetDecodedGo();
}

void Picture::BindToName(const ResourceName& name, std::int32_t doubleSize) {
    // The same name keeps the resource (and the demand); another one gives
    // the demand back before the holder returns the resource.
    if (!(name == holder_.GetName())) {
        LetDecodedGo();
    }
    holder_.SetResource(name, 0, 1);
    doubleSize_ = doubleSize;
}

void Picture::KeepDecoded(bool keep) {
    keepDecoded_ = keep;
    if (!keep) {
        LetDecodedGo();
    }
}

void Picture::LetDecodedGo() const {
    if (keptDemand_ != nullptr) {
        keptDemand_->Release();
        keptDemand_ = nullptr;
    }
}

void Picture::RefreshKeptDemand() const {
    if (!keepDecoded_) {
        return;
    }
    PictureResource* bound = holder_.GetResource();
    if (bound == keptDemand_) {
        return;
    }
    LetDecodedGo();
    if (bound != nullptr) {
        (void)bound->Demand();
        keptDemand_ = bound;
    }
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
