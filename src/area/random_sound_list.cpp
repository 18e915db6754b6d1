/*
 * Draws one entry from an owned list and plays it at most once until the next draw. Add fills the
 * list, Pick chooses, and PlayPicked binds the chosen name to a temporary Sound; `picked` points
 * into the list and `played` remembers that the pick is used up.
 */
#include "area/random_sound_list.h"

#include <iterator>

#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/random.h"
#include "engine/sound.h"

namespace wf {

RandomSoundList::~RandomSoundList() {
    picked = nullptr;
    entries_.clear();
}

void RandomSoundList::Add(const ResourceName& soundName, std::int32_t key) {
    auto entry = std::make_unique<RandomSoundEntry>();
    entry->soundName = soundName;
    entry->key = key;
    entries_.push_back(std::move(entry));
}

void RandomSoundList::Pick() {
    const std::size_t count = entries_.size();
    picked = nullptr;
    if (count != 0) {
        // A draw below 32768 gives an index below the count: 20000 with 3 entries is 60000 >> 15 =
        // 1.
        const std::size_t index = (static_cast<std::size_t>(Random()) * count) >> 15;
        picked = std::next(entries_.begin(), static_cast<std::ptrdiff_t>(index))->get();
    }
    played = 0;
}

std::int32_t RandomSoundList::PlayPicked(std::int32_t key, Creature* object) {
    // A used-up pick answers 1 before the object and the key are looked at.
    if (played != 0) {
        return 1;
    }
    if (object == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "object != nullptr", "a random sound played for no object");
        return 0;
    }
    channel = object->GetSoundChannel();
    if (picked == nullptr || (picked->key != key && key != -1)) {
        return 0;
    }
    Sound once;
    if (IsSafeResourceName(picked->soundName.View())) {
        once.Bind(picked->soundName);
    }
    once.firstSetting = PickedSoundFirstSetting;
    once.secondSetting = PickedSoundSecondSetting;
    once.SetChannel(channel, object->GetArea());
    if (once.GetMode() == Sound::ModeUnset) {
        once.SetMode(Sound::ModeOnce);
    }
    const platform::Point* at = object->GetPosition();
    once.PlayAt(at->x, at->y, 0, 0);
    played = 1;
    return 1;
}

}  // namespace wf
