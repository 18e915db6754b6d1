#include "engine/text_resource.h"

#include <utility>

namespace wf {

TextResource::TextResource() = default;

TextResource::TextResource(std::vector<std::uint8_t> image) : ResourceFile(std::move(image)) {}

TextResource::~TextResource() = default;

const std::uint8_t* TextResource::Demand() {
    return DemandBase();
}

std::int32_t TextResource::Release() {
    return ReleaseBase();
}

std::string& TextResource::GetText(std::string& out) const {
    out = text;
    return out;
}

void TextResource::OnImageDemanded(const std::uint8_t* image, std::size_t size) {
    // Filled once per run of demands: later demands must not rewrite a text
    // that other threads are reading.
    if (!textLoaded_) {
        text.assign(reinterpret_cast<const char*>(image), size);
        textLoaded_ = true;
    }
}

void TextResource::OnLastRelease() {
    std::string().swap(text);
    textLoaded_ = false;
}

}  // namespace wf
