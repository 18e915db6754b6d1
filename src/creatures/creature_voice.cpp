// The creature's voice: the sounds of its sound set (CreatureRecord::sounds)
// played through the sound system when it reacts to something (an order,
// its selection, a blow, its death), one voice at a time.
#include <cstring>
#include <string>

#include "area/random_sound_list.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"

namespace wf {

void Creature::PlayVoice(std::uint8_t kind) {
    if (kind == 0) {
        return;
    }
    // The entries of the kind are the alternatives the pick chooses among.
    RandomSoundList choices;
    for (const CreatureSoundEntry& entry : record.sounds) {
        if (entry.kind != kind) {
            continue;
        }
        const std::string name(entry.name, strnlen(entry.name, sizeof entry.name));
        if (name.empty()) {
            continue;
        }
        if (!IsSafeResourceName(name)) {
            WriteDebugLogLine("creature %d: sound of kind %u is not a resource name", id, kind);
            continue;
        }
        choices.Add(ResourceName(name), kind);
    }
    choices.Pick();
    const RandomSoundEntry* picked = choices.GetPicked();
    if (picked == nullptr) {
        return;
    }
    // One voice at a time: the new one cuts short what the creature was
    // still saying.
    voice.Stop();
    voice.Bind(picked->soundName);
    voice.SetChannel(soundChannel, area);
    const platform::Point* at = GetPosition();
    voice.PlayAt(at->x, at->y, 0, 0);
    lastVoiceName = picked->soundName;
    lastVoiceKind = kind;
}

}  // namespace wf
