/*
 * Ties a named sound resource to the voice it plays as. Bind takes hold of the resource; Start has
 * Decode supply the samples and hands them to the active sound system with the current settings.
 * The voice id that comes back is what later volume, position and stop calls address, in whichever
 * system is active at that moment. Destruction and a change of name let go in a fixed order: the
 * voice first, then the hold on the resource, then the binding.
 */
#include "engine/sound.h"

#include <algorithm>
#include <span>

#include "engine/diagnostics.h"
#include "engine/resource_file.h"
#include "engine/resource_types.h"
#include "engine/sound_sample_cache.h"

namespace wf {

Sound::Sound() = default;

Sound::Sound(const ResourceName& name) {
    Bind(name);
}

Sound::~Sound() {
    LetGoOfVoice();
    Unbind();
}

void Sound::ConstructNamed(const ResourceName& name, std::int32_t channel, std::int32_t mode,
                           std::int32_t looping, std::int32_t range, const void* owner) {
    Bind(name);
    SetChannel(channel, owner);
    SetMode(mode);
    SetLooping(looping);
    SetRange(range);
}

void Sound::Bind(const ResourceName& name) {
    if (binding_.Get() != nullptr && name == name_) {
        return;
    }
    LetGoOfVoice();
    LetGoOfResource();
    // The binding gives the resource bound before back after the new Get, so
    // a name that differs only in letter case keeps the same object.
    ResourceFile* resource = binding_.Rebind(name, ResourceType::Sound, 1);
    // On failure the sound keeps the empty name that LetGoOfResource left; the new name is stored
    // only after a successful bind.
    if (resource == nullptr) {
        return;
    }
    resource->Hold();
    name_ = name;
}

// Must run while the binding still points at the held resource, so Bind calls it before Rebind and
// Unbind before Reset; otherwise the Hold taken in Bind would have no matching Unhold.
void Sound::LetGoOfResource() {
    if (ResourceFile* resource = binding_.Get()) {
        resource->Unhold();
    }
    name_ = ResourceName();
    pcm_.reset();
    decoded_ = false;
}

void Sound::Unbind() {
    LetGoOfResource();
    binding_.Reset();
}

// A one-shot voice is only forgotten here and the mixer finishes it. Other voices are stopped,
// because a looping one would play on with no id left to stop it.
void Sound::LetGoOfVoice() {
    if (voice_ != NoVoice && !voiceIsOneShot_) {
        Stop();
    }
    voice_ = NoVoice;
}

void Sound::SetChannel(std::int32_t channel, const void* owner) {
    if (channel < 0 || channel >= SoundChannelCount) {
        ReportWarning(__LINE__, __FILE__, "channel < SoundChannelCount", "no such sound channel");
        return;
    }
    channel_ = channel;
    owner_ = owner;
}

void Sound::SetVolume(std::int32_t volume) {
    volume_ = std::clamp<std::int32_t>(volume, 0, 100);
    SoundSystem* system = GetActiveSoundSystem();
    if (system != nullptr && voice_ != NoVoice) {
        system->SetVoiceVolume(voice_, volume_);
    }
}

void Sound::SetLevel(std::int32_t level) {
    level_ = std::clamp<std::int32_t>(level, 0, MaxSoundLevel);
}

void Sound::SetRange(std::int32_t range) {
    range_ = std::max<std::int32_t>(range, 0);
}

void Sound::SetPosition(std::int32_t x, std::int32_t y, std::int32_t /*height*/) {
    x_ = x;
    y_ = y;
    SoundSystem* system = GetActiveSoundSystem();
    if (system != nullptr && voice_ != NoVoice) {
        system->SetVoicePosition(voice_, x, y);
    }
}

bool Sound::Play(std::int32_t /*flag*/) {
    return Start(false);
}

bool Sound::PlayAt(std::int32_t x, std::int32_t y, std::int32_t /*height*/, std::int32_t /*flag*/) {
    x_ = x;
    y_ = y;
    return Start(true);
}

// The previous voice goes before any check, so a play that fails still ends a looping sound
// started earlier.
bool Sound::Start(bool positional) {
    LetGoOfVoice();
    SoundSystem* system = GetActiveSoundSystem();
    if (system == nullptr || binding_.Get() == nullptr) {
        return false;
    }
    const std::shared_ptr<const PcmSound>& pcm = Decode();
    if (!pcm || pcm->IsEmpty()) {
        return false;
    }
    SoundPlayRequest request;
    request.pcm = pcm;
    request.channel = channel_;
    request.looping = looping_;
    request.volume = volume_;
    request.level = level_;
    request.positional = positional;
    request.x = x_;
    request.y = y_;
    request.range = range_;
    voice_ = system->Start(request);
    // Fixed when the voice starts: a later SetMode or SetLooping does not change whether this
    // voice outlives the object.
    voiceIsOneShot_ = mode_ == ModeOnce && !looping_;
    return voice_ != NoVoice;
}

bool Sound::IsPlaying(std::int32_t /*flag*/) const {
    SoundSystem* system = GetActiveSoundSystem();
    return system != nullptr && voice_ != NoVoice && system->IsPlaying(voice_);
}

void Sound::Stop() {
    SoundSystem* system = GetActiveSoundSystem();
    if (system != nullptr && voice_ != NoVoice) {
        system->Stop(voice_);
    }
    voice_ = NoVoice;
}

// Needs a bound resource, which Start checks before the call.
const std::shared_ptr<const PcmSound>& Sound::Decode() {
    if (decoded_) {
        return pcm_;
    }
    // Set before the read, so that a file that fails is not read and logged again at each play;
    // the null samples stand until the next binding.
    decoded_ = true;
    ResourceFile* resource = binding_.Get();
    const std::uint8_t* image = resource->DemandBase();
    if (image == nullptr) {
        WriteDebugLogLine("sound %.8s: the file cannot be read", name_.GetChars());
    } else {
        const std::span<const std::uint8_t> bytes(image, resource->GetImageSize());
        // Sounds made for one play each decode the file only the first time.
        pcm_ = FindSharedSoundSamples(resource->GetName(), resource->GetType(), bytes);
        WavReadResult result = WavReadResult::Ok;
        std::unique_ptr<PcmSound> pcm = pcm_ ? nullptr : ReadWav(bytes, &result);
        if (pcm) {
            pcm_ = std::move(pcm);
            KeepSharedSoundSamples(resource->GetName(), resource->GetType(), bytes, pcm_);
        } else if (!pcm_) {
            WriteDebugLogLine("sound %.8s: refused, %s", name_.GetChars(), DescribeWavReadResult(result));
        }
    }
    // Pairs with DemandBase on the failing path as well; bytes views the image and is not used
    // after this.
    resource->ReleaseBase();
    return pcm_;
}

}  // namespace wf
