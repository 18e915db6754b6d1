/*
 * Serves the frames of an image-set resource as indexed pixel views. ParseRun builds a fresh index
 * and resets the per-frame state; GetFrameImage then points straight into the file image for plain
 * frames, or decodes a run-length frame on first use and keeps the pixels for later calls. The
 * decoded frames, failure marks and byte total belong to one run and are dropped by ForgetRun.
 */
#include "engine/image_set_resource.h"

#include <string>
#include <utility>

#include "engine/diagnostics.h"
#include "engine/image_ref.h"
#include "engine/report_once.h"
#include "engine/resource_types.h"

namespace wf {

// False for null as well as for another class; the cast in ImageRef::GetResource relies on this
// test.
bool IsImageSetResource(ResourceFile* file) {
    return dynamic_cast<ImageSetResource*>(file) != nullptr;
}

ImageSetResource::ImageSetResource() = default;

ImageSetResource::ImageSetResource(std::vector<std::uint8_t> image, std::uint16_t type)
    : ParsedResourceFile(std::move(image)), memoryType_(type) {}

ImageSetResource::~ImageSetResource() = default;

std::uint16_t ImageSetResource::FormatType() const {
    // A resource whose own type is 0 takes the type handed to its constructor.
    return GetType() != 0 ? GetType() : memoryType_;
}

bool ImageSetResource::ParseRun(const std::uint8_t* image, std::size_t size) {
    const std::uint16_t encoding = FormatType() == ResourceType::ImageSetCompanion
                                       ? ImageSetLayout::EncodingRunLength
                                       : ImageSetLayout::EncodingPlain;
    auto index = std::make_shared<ImageSetIndex>();
    std::string error;
    const bool read = ParseImageSet({image, size}, encoding, *index, error);
    // The success test comes first, so a good parse does not use up the one report for this
    // resource.
    if (!read && TakeFirstReport(ResourceFailureKey(GetName(), FormatType()))) {
        WriteDebugLogLine("image set %s (type %u): not read: %s", GetName().ToString().c_str(),
                          static_cast<unsigned>(FormatType()), error.c_str());
    }
    decoded_.clear();
    decoded_.resize(index->frames.size());
    failed_.assign(index->frames.size(), 0);
    decodedBytes_ = 0;
    // Replaced even when parsing failed, then by an empty index. Callers still holding the former
    // index keep it alive, but GetFrameImage no longer accepts it.
    index_ = std::move(index);
    return read;
}

std::shared_ptr<const ImageSetIndex> ImageSetResource::GetIndex() const {
    std::lock_guard lock(mutex_);
    return index_;
}

std::shared_ptr<const ImageSetIndex> ImageSetResource::GetDemandedIndex() const {
    std::lock_guard lock(mutex_);
    // Unlike GetIndex, gives null rather than an index left from an earlier run.
    return parsedThisRun_ ? index_ : nullptr;
}

bool ImageSetResource::GetFrameImage(const ImageSetIndex& index, std::int32_t frameIndex,
                                     IndexedImageView& out) {
    out = IndexedImageView{};
    std::lock_guard lock(mutex_);
    // The index is compared by address: a frame number taken from an older index could mean
    // another frame in the present one.
    if (!parsedThisRun_ || index_.get() != &index || frameIndex < 0 ||
        static_cast<std::size_t>(frameIndex) >= index.frames.size()) {
        return false;
    }
    const std::size_t at = static_cast<std::size_t>(frameIndex);
    const ImageSetFrame& frame = index.frames[at];
    if (index.encoding == ImageSetLayout::EncodingPlain) {
        out = {image_ + frame.dataOffset, frame.width, frame.height, frame.width};
        return true;
    }
    if (failed_[at] != 0) {
        return false;
    }
    if (!decoded_[at]) {
        const std::size_t pixels =
            static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
        auto pixelsOut = std::make_unique<std::vector<std::uint8_t>>();
        // The total grows only after passing this test, so it stays within the limit and the
        // subtraction cannot wrap.
        if (pixels > MaxDecodedBytes - decodedBytes_) {
            failed_[at] = 1;
            // Not the file's fault, and the next run may decode it: not remembered.
            WriteDebugLogLine("image set %s: frame %d not decoded: over the limit of decoded frames",
                              GetName().ToString().c_str(), frameIndex);
            return false;
        }
        if (!DecodeRunLengthFrame({image_ + frame.dataOffset, frame.dataSize}, frame.width, frame.height,
                                  *pixelsOut)) {
            // Later calls in this run return early at the mark instead of decoding the same data
            // again.
            failed_[at] = 1;
            if (TakeFirstReport(ResourcePartFailureKey(GetName(), FormatType(), frameIndex))) {
                WriteDebugLogLine("image set %s: frame %d not decoded: its run-length data is damaged",
                                  GetName().ToString().c_str(), frameIndex);
            }
            return false;
        }
        decodedBytes_ += pixels;
        decoded_[at] = std::move(pixelsOut);
    }
    out = {decoded_[at]->data(), frame.width, frame.height, frame.width};
    return true;
}

// Views of decoded frames end here, while index_ stays for GetIndex. The per-frame tables are
// empty until ParseRun sizes them again.
void ImageSetResource::ForgetRun() {
    decoded_.clear();
    failed_.clear();
    decodedBytes_ = 0;
}

}  // namespace wf
