/*
 * Gives the effect code its view of the world and plays effect sounds. The time and options
 * getters go through GetEffectWorld, so they still answer when there is no application or world,
 * and PlaySound readies the effect's own sound before handing it to PlayEffectSound.
 */
#include "effects/effect_feedback.h"

#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "engine/sound.h"
#include "messages/screen_view_sound_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

// The channel effect sounds play on.
constexpr std::uint8_t EffectSoundChannel = 14;

}  // namespace

World* GetEffectWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

std::uint32_t GetEffectGameTime() {
    World* world = GetEffectWorld();
    return world != nullptr ? world->clock.GetTime() : 0;
}

std::uint32_t GetEffectOptions() {
    World* world = GetEffectWorld();
    return world != nullptr ? world->options.feedbackMask : 0;
}

void PostCreatureTextLine(Creature& creature, std::int32_t textId, std::uint32_t nameColour) {
    creature.DisplayStringLine(creature.GetNameRef(), textId, nameColour, EffectFeedbackTextColour);
}

void PlayEffectSound(Sound& sound, const ResourceName& name, Creature& target) {
    // The target is both ends of the message, which goes out before the local sound is touched.
    auto message = std::make_unique<SoundMessage>(name, 0, target.id, target.id);
    message->channel = EffectSoundChannel;
    message->spare = 1;
    SendGameMessage(std::move(message));
    sound.Bind(name);
    // A sound that already has a voice keeps its mode.
    if (sound.GetVoice() == NoVoice) {
        sound.SetMode(1);
    }
    sound.SetChannel(EffectSoundChannel, target.area);
    static_cast<void>(sound.PlayAt(target.position.x, target.position.y, 0, 0));
}

void Effect::PlaySound(const ResourceName& name, Creature& target) {
    Sound& sound = EnsureSound();
    // Whatever this sound was still playing ends before it is bound to the new name.
    sound.Stop();
    PlayEffectSound(sound, name, target);
}

}  // namespace wf
