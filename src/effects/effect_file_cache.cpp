/*
 * Answers from the kept entries, nulls included, and reads a file only on a miss.
 */
#include "effects/effect_file_cache.h"

#include "effects/effect_file_ref.h"

namespace wf {

const Effect* EffectFileCache::Find(const ResourceName& name) {
    for (const Entry& entry : entries_) {
        if (entry.used && entry.name == name) {
            return entry.effect.get();
        }
    }
    // Slots are reused in turn: a ninth name frees the first one's effect, ending pointers to it.
    Entry& slot = entries_[nextSlot_];
    nextSlot_ = (nextSlot_ + 1) % Capacity;
    EffectFileRef file(name);
    slot.name = name;
    slot.effect = file.CreateEffect();
    slot.used = true;
    return slot.effect.get();
}

}  // namespace wf
