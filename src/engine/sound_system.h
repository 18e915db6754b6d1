#pragma once
// The mixer behind Sound and MusicPlayer: the playing voices, the 21 sound
// channels with their settings and bookkeeping, the listener, and the sound
// output.
//
// Time. How long a voice plays is measured on the system's clock (the
// platform's millisecond clock unless one is given): a voice that does not
// loop plays from its start until its length has passed, or until it is
// stopped, whether or not any output device consumes its samples. So with no
// device, or with SDL's dummy driver, everything answers as if it played;
// tests give a clock of their own and move it on instead of sleeping. The
// output callback mixes what the voices would sound like at that time.
//
// A voice holds its sound's samples itself: a one-shot sound plays to its end
// after the Sound object that started it is gone.
//
// Channels 0..20 carry the game's sounds; each has
// - a mode (bits: ChannelExclusive, a new sound stops the channel's other
//   sounds; ChannelHeardEverywhere, its sounds are not attenuated by
//   distance; other bits are kept and mean nothing to the mixer),
// - a value: the most sounds it plays at once (0: no limit); a new sound on
//   a full channel stops the channel's oldest,
// - a volume 0..100.
// The music plays on a channel of its own (MusicChannel) outside these.
//
// Thread-safe: one lock guards the voices, channels and listener; the
// output callback takes it for each buffer. The clock is called from the
// callback's thread too.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/wav_reader.h"
#include "platform/rect.h"

namespace wf {

namespace platform {
class AudioDevice;
}

inline constexpr std::int32_t SoundChannelCount = 21;
inline constexpr std::int32_t ChannelExclusive = 0x1;
inline constexpr std::int32_t ChannelHeardEverywhere = 0x2;
// Loudness levels of a play: 0 silent .. 99 full.
inline constexpr std::int32_t MaxSoundLevel = 99;
// The listener position that hears no positional sound with a range.
inline constexpr platform::Point NoListener{-1, -1};

struct SoundChannel {
    std::int32_t mode = 0;
    std::int32_t value = 0;
    std::int32_t volume = 100;
};

// Voices are named by ids unique in the process (0 is none), so an id kept
// past its voice's end, or past its system, simply names nothing.
using SoundVoiceId = std::uint32_t;
inline constexpr SoundVoiceId NoVoice = 0;

struct SoundPlayRequest {
    std::shared_ptr<const PcmSound> pcm;
    std::int32_t channel = 0;  // 0..20, or SoundSystem::MusicChannel
    bool looping = false;
    std::int32_t volume = 100;  // 0..100
    std::int32_t level = MaxSoundLevel;
    bool positional = false;  // heard from (x, y) relative to the listener
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t range = 0;  // pixels to silence; 0: no fall-off
};

class SoundSystem {
public:
    using Clock = std::function<std::uint32_t()>;
    static constexpr std::int32_t MusicChannel = SoundChannelCount;
    static constexpr int DefaultMixRate = 44100;
    // The distance in pixels at which a sound is panned fully to one side.
    static constexpr std::int32_t PanDistance = 640;

    // A system without output; `clock` answers milliseconds (wrapping in 32 bits).
    explicit SoundSystem(Clock clock = {});
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Opens the audio device and starts mixing into it. False when there is
    // no audio; the system then goes on without output (one debug-log line).
    bool OpenOutput();
    void CloseOutput();
    // The two output flags: an open device, and the player's sound switch
    // (on by default). A text's sound is waited for only while both are set.
    bool IsOutputOpen() const;
    void SetSoundEnabled(bool enabled);
    bool IsSoundEnabled() const { return soundEnabled_.load(std::memory_order_relaxed); }
    bool CanWaitForSounds() const { return IsOutputOpen() && IsSoundEnabled(); }

    // Channel settings; a channel outside 0..20 is reported and changes nothing
    // (GetChannel answers the defaults for it).
    SoundChannel GetChannel(std::int32_t channel) const;
    void SetChannelMode(std::int32_t channel, std::int32_t mode);
    void SetChannelValue(std::int32_t channel, std::int32_t value);
    void SetChannelVolume(std::int32_t channel, std::int32_t volume);
    // Voices playing on a channel now.
    std::int32_t GetPlayingCount(std::int32_t channel);

    void SetListenerPosition(std::int32_t x, std::int32_t y);
    platform::Point GetListenerPosition() const;

    // Starts a voice; NoVoice for an empty sound or a channel outside 0..20
    // and MusicChannel (reported).
    SoundVoiceId Start(const SoundPlayRequest& request);
    // A voice fed piece by piece (a movie's sound): it plays what is queued
    // on it in order, each piece straight after the one before, is silent
    // while nothing is queued and stays until it is stopped. NoVoice for a
    // bad channel (reported), a rate of 0 or other than 1 or 2 channels.
    SoundVoiceId StartStream(std::int32_t channel, std::uint32_t sampleRate, std::uint16_t channels);
    // Appends frames x the stream's channels interleaved samples to its
    // queue; false when the voice is gone or is no stream. The queue keeps
    // at most MaxStreamQueueSeconds: what a stream nobody mixes has beyond
    // that is let go, oldest first.
    bool QueueStream(SoundVoiceId voice, const std::int16_t* samples, std::size_t frames);
    // Frames queued on the stream and not mixed yet (0 for no stream).
    std::size_t GetStreamQueuedFrames(SoundVoiceId voice);
    static constexpr std::uint32_t MaxStreamQueueSeconds = 10;
    bool IsPlaying(SoundVoiceId voice);
    void Stop(SoundVoiceId voice);
    // Lowers the voice to silence over `milliseconds`, then it ends.
    void FadeOut(SoundVoiceId voice, std::uint32_t milliseconds);
    void SetVoiceVolume(SoundVoiceId voice, std::int32_t volume);
    void SetVoicePosition(SoundVoiceId voice, std::int32_t x, std::int32_t y);
    void StopAll();
    // Voices alive (those whose time is over are let go first).
    std::size_t GetVoiceCount();
    // Lets go of the voices whose time is over and of their samples.
    void Service();

    // Fills `frames` stereo frames at the mix rate: what the voices sound
    // like now. The output callback; tests call it directly.
    void Mix(std::int16_t* out, std::size_t frames);
    int GetMixRate() const { return mixRate_.load(std::memory_order_relaxed); }
    std::uint32_t Now() const { return clock_(); }

private:
    struct Voice;
    bool IsEndedLocked(const Voice& voice, std::uint32_t now) const;
    // A new voice of the channel: the channel's rules first (an exclusive
    // channel stops its others, a full one its oldest).
    SoundVoiceId AddVoiceLocked(Voice voice, std::uint32_t now);
    void ReapLocked(std::uint32_t now);
    Voice* FindLocked(SoundVoiceId id);
    void MixVoiceLocked(Voice& voice, std::uint32_t now, std::int32_t* accumulator, std::size_t frames);
    static bool IsValidChannel(std::int32_t channel);

    Clock clock_;
    mutable std::mutex mutex_;
    std::array<SoundChannel, SoundChannelCount> channels_{};
    platform::Point listener_ = NoListener;
    std::vector<Voice> voices_;  // in the order they started
    std::vector<std::int32_t> accumulator_;
    std::atomic<bool> soundEnabled_{true};
    std::atomic<int> mixRate_{DefaultMixRate};
    std::unique_ptr<platform::AudioDevice> device_;
};

// The application's sound system, through which every Sound and the music
// player play. Null while none is set: sounds then play nothing and answer
// that they are not playing.
SoundSystem* GetActiveSoundSystem();
void SetActiveSoundSystem(SoundSystem* system);

}  // namespace wf
