#pragma once
// A resource file whose image is parsed once a run of demands: the first
// demand after the last release parses it, the later ones answer that run's
// result, and the last release forgets the run.
//
// Thread-safe. Lock order: the resource manager's lock, then this file's
// lock (`mutex_`); the subclass guards its own parsed state with the same
// lock and never holds it while the manager is called.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/resource_file.h"

namespace wf {

class ParsedResourceFile : public ResourceFile {
public:
    ParsedResourceFile() = default;
    explicit ParsedResourceFile(std::vector<std::uint8_t> image) : ResourceFile(std::move(image)) {}

    // Counts one demand; true when this run's image was read.
    bool Demand();
    std::int32_t Release() { return ReleaseBase(); }

protected:
    // Reads this run's image, called once a run under `mutex_`; answers
    // whether the image is one the subclass reads.
    virtual bool ParseRun(const std::uint8_t* image, std::size_t size) = 0;
    // Drops the subclass's state of the run, called under `mutex_` on the
    // last release.
    virtual void ForgetRun() = 0;

    void OnLastRelease() final;

    mutable std::mutex mutex_;
    // Guarded by mutex_.
    bool parsedThisRun_ = false;
    bool readThisRun_ = false;
    const std::uint8_t* image_ = nullptr;  // this run's image
};

}  // namespace wf
