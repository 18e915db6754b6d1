#pragma once
// A set of alternative sounds for one occasion (a creature's battle cry, its
// footsteps), each a sound resource name with a key: one is picked at random
// and played once at the object's place on the object's own sound channel.
// A new pick is needed before the list plays again.
//
// Not thread-safe: it belongs to its creature (game thread).
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "engine/resource_name.h"

namespace wf {

class Creature;

struct RandomSoundEntry {
    ResourceName soundName;
    std::int32_t key = 0;
};

// The two settings a picked sound plays with.
inline constexpr std::uint32_t PickedSoundFirstSetting = 5;
inline constexpr std::uint32_t PickedSoundSecondSetting = 20;

class RandomSoundList {
public:
    RandomSoundList() = default;
    ~RandomSoundList();
    RandomSoundList(const RandomSoundList&) = delete;
    RandomSoundList& operator=(const RandomSoundList&) = delete;

    // Appends an entry (the list owns it).
    void Add(const ResourceName& soundName, std::int32_t key);
    std::size_t GetCount() const { return entries_.size(); }

    // Chooses an entry at random (none from an empty list); clears `played`.
    void Pick();
    // 1 when the picked sound has been played now or had been played since
    // the pick; 0 when nothing is picked or the picked entry's key differs
    // from `key` (unless `key` is -1). A null object is reported and answers 0.
    [[nodiscard]] std::int32_t PlayPicked(std::int32_t key, Creature* object);

    const RandomSoundEntry* GetPicked() const { return picked; }

    const RandomSoundEntry* picked = nullptr;
    std::int32_t played = 0;
    std::int32_t channel = 0;

private:
    std::list<std::unique_ptr<RandomSoundEntry>> entries_;
};

}  // namespace wf
