#pragma once
// A sound object: bound by name to a sound resource (type 4, a WAV file) and
// played through the active sound system on one of its 21 channels, once,
// looping, or at a point of the area.
//
// Binding gets the resource through the active resource manager and holds
// it; its samples are decoded at the first play after the binding and kept
// while it lasts. A missing name leaves the sound unbound; a file that is no
// usable WAV gives an empty sound (one debug-log line): both play nothing.
//
// A one-shot sound (mode ModeOnce, not looping) plays to its end after the
// object is destroyed or rebound: the mixer keeps the samples until then.
// Any other sound stops when its object goes or is bound to another name.
//
// Settings (channel, mode, looping, level, range) apply to the next play;
// the volume and the position also reach a sound that is playing.
//
// One thread at a time uses a Sound object.
#include <cstdint>
#include <memory>

#include "engine/resource_binding.h"
#include "engine/resource_name.h"
#include "engine/sound_system.h"

namespace wf {

class ResourceFile;

class Sound {
public:
    static constexpr std::int32_t ModeUnset = 0;
    static constexpr std::int32_t ModeOnce = 1;  // play once; outlives its object

    Sound();
    explicit Sound(const ResourceName& name);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Binds to `name` and sets the channel (no owner), mode, looping flag
    // and range (0x7FFFFFFF: heard at any distance).
    void ConstructNamed(const ResourceName& name, std::int32_t channel, std::int32_t mode,
                        std::int32_t looping, std::int32_t range, const void* owner);

    // Binds the sound to the sound resource of that name; a name equal (byte
    // for byte) to the bound one keeps the binding. The empty name, or one
    // that names no sound resource, leaves the sound unbound with the empty name.
    void Bind(const ResourceName& name);
    void Unbind();
    const ResourceName& GetName() const { return name_; }
    ResourceFile* GetResource() const { return binding_.Get(); }
    bool HasResource() const { return binding_.Get() != nullptr; }

    // Channel 0..20 (others are reported and change nothing) and the object
    // the sound belongs to (an area; null for none).
    void SetChannel(std::int32_t channel, const void* owner);
    std::int32_t GetChannel() const { return channel_; }
    const void* GetOwner() const { return owner_; }
    void SetMode(std::int32_t mode) { mode_ = mode; }
    std::int32_t GetMode() const { return mode_; }
    void SetLooping(std::int32_t looping) { looping_ = looping != 0; }
    bool IsLooping() const { return looping_; }
    // 0..100, clamped.
    void SetVolume(std::int32_t volume);
    std::int32_t GetVolume() const { return volume_; }
    // Loudness of the next play, 0 (silent) .. 99 (full, the default), clamped.
    void SetLevel(std::int32_t level);
    std::int32_t GetLevel() const { return level_; }
    // Hearing range of positional plays in pixels (0: no fall-off with distance).
    void SetRange(std::int32_t range);
    std::int32_t GetRange() const { return range_; }
    // Moves the sound (and its playing voice) to a point of the area.
    void SetPosition(std::int32_t x, std::int32_t y, std::int32_t height);

    // Starts the sound from its beginning, heard as from the listener's own
    // place. A play of this object still going on is stopped first, unless
    // it is a one-shot, which finishes on its own. The flag changes nothing.
    // True when a voice started.
    bool Play(std::int32_t flag);
    // The same, heard from (x, y) relative to the listener.
    bool PlayAt(std::int32_t x, std::int32_t y, std::int32_t height, std::int32_t flag);
    // True while the last play of this object goes on.
    bool IsPlaying(std::int32_t flag = 0) const;
    // Stops the last play of this object (also a one-shot).
    void Stop();
    // The voice of the last play, NoVoice before the first.
    SoundVoiceId GetVoice() const { return voice_; }

    // Two settings that area records give a sound before it plays; they are
    // kept with the sound and do not change how the mixer plays it.
    std::uint32_t firstSetting = 0;
    std::uint32_t secondSetting = 0;

private:
    bool Start(bool positional);
    void LetGoOfVoice();
    // Unholds the bound resource and forgets its samples; the binding stays.
    void LetGoOfResource();
    const std::shared_ptr<const PcmSound>& Decode();

    ResourceBinding binding_;
    ResourceName name_;
    std::shared_ptr<const PcmSound> pcm_;
    bool decoded_ = false;

    std::int32_t channel_ = 0;
    const void* owner_ = nullptr;
    std::int32_t mode_ = ModeUnset;
    bool looping_ = false;
    std::int32_t volume_ = 100;
    std::int32_t level_ = MaxSoundLevel;
    std::int32_t range_ = 0;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    SoundVoiceId voice_ = NoVoice;
    bool voiceIsOneShot_ = false;
};

}  // namespace wf
