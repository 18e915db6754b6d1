/*
 * Keeps decoded samples in one process-wide list, ordered from most to least recently used.
 * Lookups and stores both build a key from the resource and its file image before taking the lock,
 * then search the list under it. A hit moves its entry to the front and a store adds there, so
 * entries are dropped from the back until the byte total fits.
 */
#include "engine/sound_sample_cache.h"

#include <list>
#include <mutex>

namespace wf {

namespace {

struct SampleKey {
    std::uint64_t name = 0;
    std::uint16_t type = 0;
    std::size_t size = 0;
    std::uint64_t fingerprint = 0;

    bool operator==(const SampleKey&) const = default;
};

// bytes is the size counted into the cache's total, stored so that dropping the entry subtracts
// exactly what adding it added.
struct SampleEntry {
    SampleKey key;
    std::shared_ptr<const PcmSound> samples;
    std::size_t bytes = 0;
};

// Every byte of the first and last 256 and every 61st byte between: cheap
// beside a decode, and it tells apart files that share a header.
std::uint64_t Fingerprint(std::span<const std::uint8_t> image) {
    constexpr std::uint64_t Prime = 1099511628211ull;
    std::uint64_t hash = 14695981039346656037ull;
    const std::size_t size = image.size();
    auto mix = [&](std::size_t index) { hash = (hash ^ image[index]) * Prime; };
    std::size_t index = 0;
    while (index < size && index < 256) {
        mix(index++);
    }
    // For 1000 bytes the first loop takes 0 to 255, this one 256, 317 and so on to 683, and the
    // last 744 to 999. The test adds 256 to the index because size - 256 would wrap for a shorter
    // image.
    for (; index + 256 < size; index += 61) {
        mix(index);
    }
    // An image of at most 256 bytes is already used up, so index stays at its end. One of 300
    // bytes starts again at 44 and mixes some bytes twice.
    for (index = size > 256 ? size - 256 : index; index < size; ++index) {
        mix(index);
    }
    return hash;
}

SampleKey MakeKey(const ResourceName& name, std::uint16_t type, std::span<const std::uint8_t> image) {
    return SampleKey{name.GetLookupKey(), type, image.size(), Fingerprint(image)};
}

class SampleCache {
public:
    std::shared_ptr<const PcmSound> Find(const SampleKey& key) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->key == key) {
                entries_.splice(entries_.begin(), entries_, it);  // most recent first
                return entries_.front().samples;
            }
        }
        return nullptr;
    }

    // Needs non-null samples, which KeepSharedSoundSamples makes sure of.
    void Keep(const SampleKey& key, std::shared_ptr<const PcmSound> samples) {
        const std::size_t bytes = samples->samples.size() * sizeof(std::int16_t);
        if (bytes > SoundSampleCacheBytes) {
            return;  // larger than the whole cache: each Sound keeps its own
        }
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->key == key) {
                return;  // another Sound decoded the same file meanwhile
            }
        }
        entries_.push_front(SampleEntry{key, std::move(samples), bytes});
        total_ += bytes;
        // The new entry is at the front and fits by itself, so it survives: with 30 MiB kept and 5
        // added, dropping a last entry of 4 leaves 31.
        while (total_ > SoundSampleCacheBytes && !entries_.empty()) {
            total_ -= entries_.back().bytes;
            entries_.pop_back();
        }
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
        total_ = 0;
    }

    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    std::mutex mutex_;
    std::list<SampleEntry> entries_;
    std::size_t total_ = 0;
};

SampleCache& TheCache() {
    static SampleCache cache;
    return cache;
}

}  // namespace

std::shared_ptr<const PcmSound> FindSharedSoundSamples(const ResourceName& name, std::uint16_t type,
                                                       std::span<const std::uint8_t> image) {
    return TheCache().Find(MakeKey(name, type, image));
}

void KeepSharedSoundSamples(const ResourceName& name, std::uint16_t type, std::span<const std::uint8_t> image,
                            std::shared_ptr<const PcmSound> samples) {
    if (!samples) {
        return;
    }
    TheCache().Keep(MakeKey(name, type, image), std::move(samples));
}

void ClearSharedSoundSamples() {
    TheCache().Clear();
}

std::size_t GetSharedSoundSampleCount() {
    return TheCache().Count();
}

}  // namespace wf
