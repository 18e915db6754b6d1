/*
 * Keeps the list of playing voices and mixes them into interleaved stereo for the audio device.
 * Game calls add, change and stop voices while the device's callback runs Mix; one mutex guards
 * voices, channels, listener and device, and methods whose names end in Locked expect it to be
 * held. The clock decides when a voice ends, and the cursor only tells the mixer where it is in
 * the samples, so sounds end on time even with no output open. Ended voices stay in the list until
 * a call reaps them.
 */
#include "engine/sound_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/diagnostics.h"
#include "platform/audio_device.h"
#include "platform/thread_services.h"

namespace wf {

namespace {

std::atomic<SoundSystem*> activeSoundSystem{nullptr};
// One counter serves the whole process, so an id held by a Sound does not match a voice of another
// SoundSystem that has become active since.
std::atomic<SoundVoiceId> lastVoiceId{NoVoice};

SoundVoiceId NewVoiceId() {
    SoundVoiceId id = lastVoiceId.fetch_add(1, std::memory_order_relaxed) + 1;
    if (id == NoVoice) {  // after 2^32 voices
        id = lastVoiceId.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    return id;
}

std::int32_t ClampPercent(std::int32_t value) {
    return std::clamp<std::int32_t>(value, 0, 100);
}

}  // namespace

// pcm shares ownership of the samples, so a voice can outlive the Sound that started it. Times are
// readings of the system's clock; fadeStart and fadeLength count only while fading is set.
struct SoundSystem::Voice {
    SoundVoiceId id = NoVoice;
    std::shared_ptr<const PcmSound> pcm;
    std::int32_t channel = 0;
    bool looping = false;
    std::int32_t volume = 100;
    std::int32_t level = MaxSoundLevel;
    bool positional = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t range = 0;
    std::uint32_t startTime = 0;
    std::uint32_t length = 0;  // milliseconds
    bool stopped = false;
    bool fading = false;
    std::uint32_t fadeStart = 0;
    std::uint32_t fadeLength = 0;
    // The upper 32 bits are the whole frame and the lower 32 the fraction: frame 3 and a half is
    // 0x380000000.
    std::uint64_t cursor = 0;  // frames in 32.32 fixed point
    bool exhausted = false;    // the samples have been mixed to their end
    // A stream's queue (pcm is the same object): the frames before the
    // cursor's are let go after each mix.
    std::shared_ptr<PcmSound> stream;
};

SoundSystem::SoundSystem(Clock clock) : clock_(std::move(clock)) {
    if (!clock_) {
        clock_ = [] { return platform::GetTickMilliseconds(); };
    }
}

// The output closes first because its callback calls Mix on this object. The active pointer is
// cleared only if it still names this system, so that one activated since stays in place.
SoundSystem::~SoundSystem() {
    CloseOutput();
    if (GetActiveSoundSystem() == this) {
        SetActiveSoundSystem(nullptr);
    }
}

bool SoundSystem::OpenOutput() {
    CloseOutput();
    auto device = std::make_unique<platform::AudioDevice>();
    const bool opened = device->Open(platform::AudioFormat{DefaultMixRate, 2, 1024},
                                     [this](std::int16_t* out, std::size_t frames) { Mix(out, frames); });
    if (!opened) {
        // One line for the user: the program goes on without sound.
        std::fprintf(stderr, "no sound output (%s): the game runs silent\n", device->GetLastError().c_str());
        WriteDebugLogLine("sound: no audio output (%s); sounds play silently",
                          device->GetLastError().c_str());
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        mixRate_.store(device->GetFormat().sampleRate, std::memory_order_relaxed);
        device_ = std::move(device);
    }
    return true;
}

void SoundSystem::CloseOutput() {
    std::unique_ptr<platform::AudioDevice> device;
    {
        std::lock_guard lock(mutex_);
        device = std::move(device_);
    }
    // Closed without the lock: closing waits for a callback that may be
    // waiting for the lock.
    if (device) {
        device->Close();
    }
}

bool SoundSystem::IsOutputOpen() const {
    std::lock_guard lock(mutex_);
    return device_ != nullptr;
}

void SoundSystem::SetSoundEnabled(bool enabled) {
    soundEnabled_.store(enabled, std::memory_order_relaxed);
}

bool SoundSystem::IsValidChannel(std::int32_t channel) {
    return channel >= 0 && channel < SoundChannelCount;
}

SoundChannel SoundSystem::GetChannel(std::int32_t channel) const {
    if (!IsValidChannel(channel)) {
        ReportWarning(__LINE__, __FILE__, "IsValidChannel(channel)", "no such sound channel");
        return SoundChannel{};
    }
    std::lock_guard lock(mutex_);
    return channels_[channel];
}

void SoundSystem::SetChannelMode(std::int32_t channel, std::int32_t mode) {
    if (!IsValidChannel(channel)) {
        ReportWarning(__LINE__, __FILE__, "IsValidChannel(channel)", "no such sound channel");
        return;
    }
    std::lock_guard lock(mutex_);
    channels_[channel].mode = mode;
}

// Zero means no limit. A lower limit stops nothing by itself: with 5 playing on a channel that is
// not exclusive and the value set to 2, the next start stops the 4 oldest and adds its own.
void SoundSystem::SetChannelValue(std::int32_t channel, std::int32_t value) {
    if (!IsValidChannel(channel)) {
        ReportWarning(__LINE__, __FILE__, "IsValidChannel(channel)", "no such sound channel");
        return;
    }
    std::lock_guard lock(mutex_);
    channels_[channel].value = std::max<std::int32_t>(value, 0);
}

// Read at each mix, so it reaches voices already playing.
void SoundSystem::SetChannelVolume(std::int32_t channel, std::int32_t volume) {
    if (!IsValidChannel(channel)) {
        ReportWarning(__LINE__, __FILE__, "IsValidChannel(channel)", "no such sound channel");
        return;
    }
    std::lock_guard lock(mutex_);
    channels_[channel].volume = ClampPercent(volume);
}

std::int32_t SoundSystem::GetPlayingCount(std::int32_t channel) {
    std::lock_guard lock(mutex_);
    ReapLocked(clock_());
    return static_cast<std::int32_t>(
        std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.channel == channel; }));
}

void SoundSystem::SetListenerPosition(std::int32_t x, std::int32_t y) {
    std::lock_guard lock(mutex_);
    listener_ = platform::Point{x, y};
}

platform::Point SoundSystem::GetListenerPosition() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

SoundVoiceId SoundSystem::Start(const SoundPlayRequest& request) {
    // MusicChannel is tested on its own, and its voices bypass the channel mode, limit and volume.
    if (!IsValidChannel(request.channel) && request.channel != MusicChannel) {
        ReportWarning(__LINE__, __FILE__, "IsValidChannel(request.channel)", "no such sound channel");
        return NoVoice;
    }
    // Empty samples must not reach the mixer: a looping voice takes its cursor modulo the end of
    // the samples, which would then be zero.
    if (!request.pcm || request.pcm->IsEmpty() || request.pcm->sampleRate == 0) {
        return NoVoice;
    }
    Voice voice;
    voice.pcm = request.pcm;
    voice.channel = request.channel;
    voice.looping = request.looping;
    voice.volume = ClampPercent(request.volume);
    voice.level = std::clamp(request.level, 0, MaxSoundLevel);
    voice.positional = request.positional;
    voice.x = request.x;
    voice.y = request.y;
    voice.range = std::max(request.range, 0);
    voice.length = request.pcm->GetLengthMilliseconds();
    std::lock_guard lock(mutex_);
    return AddVoiceLocked(std::move(voice), clock_());
}

SoundVoiceId SoundSystem::StartStream(std::int32_t channel, std::uint32_t sampleRate,
                                      std::uint16_t channels) {
    if (!IsValidChannel(channel) && channel != MusicChannel) {
        ReportWarning(__LINE__, __FILE__, "IsValidChannel(channel)", "no such sound channel");
        return NoVoice;
    }
    if (sampleRate == 0 || (channels != 1 && channels != 2)) {
        return NoVoice;
    }
    Voice voice;
    // The queue starts empty and is reached through both pointers: QueueStream writes through
    // stream, and the mix reads through pcm as for any other voice.
    voice.stream = std::make_shared<PcmSound>();
    voice.stream->sampleRate = sampleRate;
    voice.stream->channels = channels;
    voice.pcm = voice.stream;
    voice.channel = channel;
    std::lock_guard lock(mutex_);
    return AddVoiceLocked(std::move(voice), clock_());
}

// Voices are appended, so the list runs from oldest to newest and the channel's limit is met from
// the front. With a limit of 3 and 3 playing, the first is stopped, leaving 2, and the new one
// makes 3 again. An exclusive channel stops all its voices instead.
SoundVoiceId SoundSystem::AddVoiceLocked(Voice voice, std::uint32_t now) {
    ReapLocked(now);
    if (voice.channel != MusicChannel) {
        const SoundChannel& channel = channels_[voice.channel];
        std::int32_t playing = 0;
        for (Voice& other : voices_) {
            if (other.channel == voice.channel) {
                if (channel.mode & ChannelExclusive) {
                    other.stopped = true;
                } else {
                    ++playing;
                }
            }
        }
        // A full channel makes room by stopping its oldest sounds.
        for (Voice& other : voices_) {
            if (channel.value <= 0 || playing < channel.value) {
                break;
            }
            if (other.channel == voice.channel && !other.stopped) {
                other.stopped = true;
                --playing;
            }
        }
        ReapLocked(now);
    }
    voice.id = NewVoiceId();
    voice.startTime = now;
    voices_.push_back(std::move(voice));
    return voices_.back().id;
}

bool SoundSystem::QueueStream(SoundVoiceId id, const std::int16_t* samples, std::size_t frames) {
    std::lock_guard lock(mutex_);
    ReapLocked(clock_());
    Voice* voice = FindLocked(id);
    if (voice == nullptr || voice->stream == nullptr) {
        return false;
    }
    // An empty piece still answers true, which tells the caller that the stream is alive.
    if (samples == nullptr || frames == 0) {
        return true;
    }
    PcmSound& queue = *voice->stream;
    queue.samples.insert(queue.samples.end(), samples, samples + frames * queue.channels);
    // The queue is capped by dropping its oldest frames, and the cursor moves back by as many to
    // stay on the same sample. With a limit of 100 and 130 queued, 30 go: a cursor at frame 40.5
    // becomes 10.5, and one at 20, whose frame was dropped, goes to 0.
    const std::size_t limit = static_cast<std::size_t>(queue.sampleRate) * MaxStreamQueueSeconds;
    const std::size_t queued = queue.GetFrameCount();
    if (queued > limit) {
        const std::size_t dropped = queued - limit;
        queue.samples.erase(queue.samples.begin(),
                            queue.samples.begin() + static_cast<std::ptrdiff_t>(dropped * queue.channels));
        const std::uint64_t cursorFrame = voice->cursor >> 32;
        voice->cursor = cursorFrame > dropped ? voice->cursor - (std::uint64_t{dropped} << 32) : 0;
    }
    return true;
}

std::size_t SoundSystem::GetStreamQueuedFrames(SoundVoiceId id) {
    std::lock_guard lock(mutex_);
    const Voice* voice = FindLocked(id);
    if (voice == nullptr || voice->stream == nullptr) {
        return 0;
    }
    const std::size_t queued = voice->stream->GetFrameCount();
    // After a mix that used up the queue, the cursor can stand past its end; the test then gives 0
    // rather than a wrapped difference.
    const auto mixed = static_cast<std::size_t>(voice->cursor >> 32);
    return queued > mixed ? queued - mixed : 0;
}

SoundSystem::Voice* SoundSystem::FindLocked(SoundVoiceId id) {
    if (id == NoVoice) {
        return nullptr;
    }
    for (Voice& voice : voices_) {
        if (voice.id == id) {
            return &voice;
        }
    }
    return nullptr;
}

// Differences of unsigned times stay right when the clock wraps: a start at 4294967290 and now at
// 10 give 16 milliseconds. The fade test comes before the stream test, so a stream ends with its
// fade.
bool SoundSystem::IsEndedLocked(const Voice& voice, std::uint32_t now) const {
    if (voice.stopped) {
        return true;
    }
    if (voice.fading && now - voice.fadeStart >= voice.fadeLength) {
        return true;
    }
    // A stream lasts until it is stopped.
    return voice.stream == nullptr && !voice.looping && now - voice.startTime >= voice.length;
}

void SoundSystem::ReapLocked(std::uint32_t now) {
    std::erase_if(voices_, [&](const Voice& voice) { return IsEndedLocked(voice, now); });
}

bool SoundSystem::IsPlaying(SoundVoiceId id) {
    std::lock_guard lock(mutex_);
    ReapLocked(clock_());
    return FindLocked(id) != nullptr;
}

void SoundSystem::Stop(SoundVoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* voice = FindLocked(id)) {
        voice->stopped = true;
    }
    ReapLocked(clock_());
}

void SoundSystem::FadeOut(SoundVoiceId id, std::uint32_t milliseconds) {
    std::lock_guard lock(mutex_);
    Voice* voice = FindLocked(id);
    // A second call leaves a fade under way as it is. A zero length stops the voice at once, so
    // the division by fadeLength in the mix does not meet zero.
    if (voice == nullptr || voice->fading) {
        return;
    }
    if (milliseconds == 0) {
        voice->stopped = true;
    } else {
        voice->fading = true;
        voice->fadeStart = clock_();
        voice->fadeLength = milliseconds;
    }
    ReapLocked(clock_());
}

void SoundSystem::SetVoiceVolume(SoundVoiceId id, std::int32_t volume) {
    std::lock_guard lock(mutex_);
    if (Voice* voice = FindLocked(id)) {
        voice->volume = ClampPercent(volume);
    }
}

void SoundSystem::SetVoicePosition(SoundVoiceId id, std::int32_t x, std::int32_t y) {
    std::lock_guard lock(mutex_);
    if (Voice* voice = FindLocked(id)) {
        voice->x = x;
        voice->y = y;
    }
}

// Music and other streams go too; ids still held by callers find no voice afterwards.
void SoundSystem::StopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

std::size_t SoundSystem::GetVoiceCount() {
    std::lock_guard lock(mutex_);
    ReapLocked(clock_());
    return voices_.size();
}

void SoundSystem::Service() {
    std::lock_guard lock(mutex_);
    ReapLocked(clock_());
}

void SoundSystem::Mix(std::int16_t* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    // Sums are kept in 32 bits and limited at the end: samples of 30000 and 10000 give 40000,
    // written as 32767, where 16 bits would wrap.
    accumulator_.assign(frames * 2, 0);
    const std::uint32_t now = clock_();
    // With sound disabled the output is silence and the cursors stand still, yet the clock still
    // ends voices on time.
    if (IsSoundEnabled()) {
        for (Voice& voice : voices_) {
            if (!IsEndedLocked(voice, now)) {
                MixVoiceLocked(voice, now, accumulator_.data(), frames);
            }
        }
    }
    for (std::size_t i = 0; i < frames * 2; ++i) {
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(accumulator_[i], -32768, 32767));
    }
}

void SoundSystem::MixVoiceLocked(Voice& voice, std::uint32_t now, std::int32_t* accumulator,
                                 std::size_t frames) {
    if (voice.exhausted) {
        return;
    }
    // The factors multiply: volume 50, full level and channel volume 50 give 0.25, and 250
    // milliseconds into a fade of 1000 take that times 0.75.
    double gain = voice.volume / 100.0 * voice.level / static_cast<double>(MaxSoundLevel);
    std::int32_t mode = 0;
    if (voice.channel != MusicChannel) {
        const SoundChannel& channel = channels_[voice.channel];
        gain *= channel.volume / 100.0;
        mode = channel.mode;
    }
    if (voice.fading) {
        gain *= 1.0 - std::min(1.0, static_cast<double>(now - voice.fadeStart) / voice.fadeLength);
    }
    double pan = 0.0;
    if (voice.positional && !(mode & ChannelHeardEverywhere)) {
        // Without a listener there is no distance to measure: a voice with a range is silent, and
        // one without plays centred at unchanged gain.
        if (listener_ == NoListener) {
            if (voice.range > 0) {
                gain = 0.0;
            }
        } else {
            const double dx = static_cast<double>(voice.x) - listener_.x;
            // Vertical distance weighs 4/3 of horizontal: dx 300 and dy 300 count as 300 and 400,
            // so 500 away, and a range of 1000 halves the gain.
            const double dy = (static_cast<double>(voice.y) - listener_.y) * 4.0 / 3.0;
            if (voice.range > 0) {
                gain *= std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy) / voice.range);
            }
            pan = std::clamp(dx / PanDistance, -1.0, 1.0) * 0.75;
        }
    }
    // Panning only lowers the far side. A source PanDistance or more to the right has pan 0.75:
    // left gets a quarter of the gain and right all of it.
    const double left = gain * std::min(1.0, 1.0 - pan);
    const double right = gain * std::min(1.0, 1.0 + pan);

    const PcmSound& pcm = *voice.pcm;
    // Source frames per output frame, 32.32 fixed point.
    const std::uint64_t step = (static_cast<std::uint64_t>(pcm.sampleRate) << 32) /
                               static_cast<std::uint64_t>(std::max(GetMixRate(), 1));
    const std::uint64_t frameCount = pcm.GetFrameCount();
    const std::uint64_t end = frameCount << 32;
    const bool stereo = pcm.channels == 2;
    const bool streaming = voice.stream != nullptr;
    for (std::size_t i = 0; i < frames; ++i) {
        if (voice.cursor >= end) {
            if (streaming) {
                break;  // the queue ran dry: silence until the next piece
            }
            if (!voice.looping) {
                voice.exhausted = true;
                return;
            }
            // The remainder carries the overshoot into the next round: with an end at 100 frames,
            // a cursor at 100.5 goes on at 0.5.
            voice.cursor %= end;
        }
        const std::uint64_t frame = voice.cursor >> 32;
        // Values between two source frames are interpolated. For 22050 Hz into a 44100 Hz output
        // the step is half a frame, so every second output falls midway between neighbours.
        const double fraction = static_cast<double>(voice.cursor & 0xFFFFFFFFu) / 4294967296.0;
        std::uint64_t following = frame + 1;
        // A loop blends its last frame into its first; other voices hold the last frame, since the
        // one after it would lie outside the samples.
        if (following >= frameCount) {
            following = voice.looping ? 0 : frame;
        }
        const auto sample = [&](std::uint64_t f, int side) {
            return static_cast<double>(pcm.samples[stereo ? f * 2 + side : f]);
        };
        for (int side = 0; side < 2; ++side) {
            const double value =
                sample(frame, side) + (sample(following, side) - sample(frame, side)) * fraction;
            accumulator[i * 2 + side] += static_cast<std::int32_t>(value * (side == 0 ? left : right));
        }
        voice.cursor += step;
    }
    if (streaming) {
        // Let go of the frames mixed; the cursor's frame and the ones after stay.
        const std::uint64_t mixed = std::min<std::uint64_t>(voice.cursor >> 32, frameCount);
        // A cursor past the end keeps its excess: with 10 frames queued and the cursor at 10.5,
        // all 10 go and it stands at 0.5 in the next piece.
        PcmSound& queue = *voice.stream;
        queue.samples.erase(queue.samples.begin(),
                            queue.samples.begin() + static_cast<std::ptrdiff_t>(mixed * queue.channels));
        voice.cursor -= mixed << 32;
    }
}

// Acquire pairs with the release in SetActiveSoundSystem, so a thread that sees the pointer also
// sees the system as built before it was set. The pointer owns nothing: the system must outlive
// the calls made through it.
SoundSystem* GetActiveSoundSystem() {
    return activeSoundSystem.load(std::memory_order_acquire);
}

void SetActiveSoundSystem(SoundSystem* system) {
    activeSoundSystem.store(system, std::memory_order_release);
}

}  // namespace wf
