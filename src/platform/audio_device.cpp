/*
 * Opens one SDL output device and feeds it from a stored callback. Open and Close run on the
 * caller's thread while Trampoline runs on SDL's audio thread, and callback_ is shared without a
 * lock. That works because callback_ is set before the device is opened and cleared only once no
 * device is open. subsystemStarted_ pairs each successful start of SDL's audio with one
 * SDL_QuitSubSystem.
 */
#include "platform/audio_device.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace wf::platform {
namespace {

// The sound libraries below SDL print their probing of missing devices on
// standard error; the caller reports the outcome in one line of its own.
class QuietStandardError {
public:
    // The descriptor is redirected, not just the stderr stream, because libraries may write to it
    // directly. Text already buffered is flushed first so that it still reaches the real output.
    // If the copy or /dev/null cannot be had, the output stays as it was.
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && nowhere >= 0) {
            dup2(nowhere, STDERR_FILENO);
        }
        if (nowhere >= 0) {
            close(nowhere);
        }
    }
    ~QuietStandardError() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open(const AudioFormat& wanted, MixCallback callback) {
    Close();
    lastError_.clear();
    if (!callback) {
        lastError_ = "no mixing callback";
        return false;
    }
    // Lives until Open returns, so the failing paths are covered too. The redirection holds for
    // the whole process, other threads included.
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        lastError_ = SDL_GetError();
        return false;
    }
    subsystemStarted_ = true;
    callback_ = std::move(callback);

    SDL_AudioSpec want{};
    want.freq = wanted.sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(wanted.bufferFrames);
    want.callback = &AudioDevice::Trampoline;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Rate and buffer may change; the sample format and the two channels may not.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        lastError_ = SDL_GetError();
        callback_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
        return false;
    }
    device_ = device;
    format_ = AudioFormat{have.freq, 2, have.samples};
    // SDL opens a device paused; the callbacks start here, once format_ holds the values SDL
    // granted.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::Close() {
    if (device_ != 0) {
        // SDL_CloseAudioDevice waits for a callback in progress to return.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    callback_ = nullptr;
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
}

std::string AudioDevice::GetDriverName() const {
    if (device_ == 0) {
        return {};
    }
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

void AudioDevice::Trampoline(void* user, std::uint8_t* stream, int length) {
    auto* self = static_cast<AudioDevice*>(user);
    // One frame is two 16-bit samples, 4 bytes, so a length of 4096 means 1024 frames.
    const std::size_t frames = static_cast<std::size_t>(length) / (2 * sizeof(std::int16_t));
    if (self->callback_) {
        self->callback_(reinterpret_cast<std::int16_t*>(stream), frames);
    } else {
        std::memset(stream, 0, static_cast<std::size_t>(length));
    }
}

}  // namespace wf::platform
