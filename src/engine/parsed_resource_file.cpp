/*
 * Parses the image on the first demand of a run and hands later demands the stored result, a
 * failure included, until the last release clears it.
 */
#include "engine/parsed_resource_file.h"

#include "engine/report_once.h"

namespace wf {

bool ParsedResourceFile::Demand() {
    const std::uint8_t* image = DemandBase();
    if (image == nullptr) {
        return false;
    }
    // Read before our lock: the manager's lock comes first in lock order.
    const std::size_t size = GetImageSize();
    std::lock_guard lock(mutex_);
    if (!parsedThisRun_) {
        // Set before the parse, so an image that fails is not parsed again by the later demands of
        // the run.
        parsedThisRun_ = true;
        image_ = image;
        readThisRun_ = ParseRun(image, size);
        if (readThisRun_) {
            NoteResourceLoaded(GetName(), GetType());
        }
    }
    return readThisRun_;
}

void ParsedResourceFile::OnLastRelease() {
    std::lock_guard lock(mutex_);
    parsedThisRun_ = false;
    readThisRun_ = false;
    image_ = nullptr;
    ForgetRun();
}

}  // namespace wf
