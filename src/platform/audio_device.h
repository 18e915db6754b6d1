#pragma once
// The sound output: one SDL audio device playing 16-bit signed stereo that a
// mixing callback fills. The callback runs on SDL's audio thread for as long
// as the device is open; it must fill the whole buffer it is given (silence
// is zeros) and must not block for long.
//
// With SDL_AUDIODRIVER=dummy (tests, a headless peer) the device opens on
// SDL's null driver, which calls the callback at the real rate and discards
// the samples.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace wf::platform {

struct AudioFormat {
    int sampleRate = 44100;
    int channels = 2;         // always 2: interleaved left, right
    int bufferFrames = 1024;  // frames per callback
};

class AudioDevice {
public:
    // Fills `frames` stereo frames (2 x frames samples) at `out`.
    using MixCallback = std::function<void(std::int16_t* out, std::size_t frames)>;

    AudioDevice();
    ~AudioDevice();  // closes
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Starts SDL's audio, opens the default output device with the wanted
    // rate and buffer (SDL may give others: GetFormat answers what it gave)
    // and starts calling `callback`. False, with the reason in GetLastError,
    // when there is no audio (no driver, no device); nothing is open then.
    // Opening an open device closes it first.
    bool Open(const AudioFormat& wanted, MixCallback callback);
    // Stops the callback (it is not running any more when Close returns) and
    // closes the device. Harmless when nothing is open.
    void Close();

    bool IsOpen() const { return device_ != 0; }
    AudioFormat GetFormat() const { return format_; }
    // SDL's name of the audio driver in use ("dummy", "pulseaudio", ...), empty when closed.
    std::string GetDriverName() const;
    const std::string& GetLastError() const { return lastError_; }

private:
    static void Trampoline(void* user, std::uint8_t* stream, int length);

    std::uint32_t device_ = 0;
    bool subsystemStarted_ = false;
    AudioFormat format_;
    MixCallback callback_;
    std::string lastError_;
};

}  // namespace wf::platform
