#pragma once
// The movie decoder: plays a movie file (an AVI of palette-indexed or other
// video with PCM or ADPCM sound; docs/formats.md) as 8-bit palette indexes
// with 6-bit palettes, and its sound resampled for the sound output.
//
// The decoder calls back into its user for memory (its frame buffer), for
// reading the movie's stream, for palette changes and for each frame to show;
// the frame and palette callbacks get the context given with
// SetCallbackContext. Frames are paced by their timestamps: Step shows at most
// one frame, and only once the clock has reached its time (a few seconds
// after the frame before at the latest, whatever the timestamps say).
//
// Paletted video goes out with its own palette (components shifted down to
// 6 bits); video of any other pixel format is converted to 3-3-2 indexes
// (red in the top three bits, blue in the low two) with a fixed palette.
//
// Hostile input: only the AVI container and a short list of codecs are
// opened, frames larger than MaxFrameSide on a side are refused, and every
// failure ends the movie (Step answers StepFailed, GetLastError says why).
//
// One thread at a time (the movie screen's lock serialises Step and the
// stream's close).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace wf::platform {

// The stream a movie is read from.
class MovieStream {
public:
    virtual ~MovieStream() = default;
    // Reads up to length bytes; answers the bytes delivered (0 at the end or on failure).
    virtual std::size_t Read(void* buffer, std::size_t length) = 0;
    // Moves to an absolute position; false when it cannot.
    virtual bool Seek(std::uint64_t position) = 0;
    virtual std::uint64_t GetPosition() const = 0;
    virtual std::uint64_t GetSize() const = 0;
};

// A movie stream over a file; null when it cannot be opened.
std::unique_ptr<MovieStream> OpenMovieFile(const std::filesystem::path& path);
// A movie stream over bytes in memory (not copied: they must outlive the stream).
std::unique_ptr<MovieStream> OpenMovieMemory(const std::uint8_t* data, std::size_t size);

using MovieAllocateCallback = void* (*)(std::size_t size);
using MovieFreeCallback = void (*)(void* pointer);
// 1 when exactly length bytes were delivered, else 0.
using MovieReadCallback = std::int32_t (*)(MovieStream* stream, void* buffer, std::uint32_t length);
// Entries first .. first + count - 1 as red, green, blue triples of 0..63.
using MoviePaletteCallback = void (*)(void* context, const std::uint8_t* palette, std::int32_t first,
                                      std::int32_t count);
// A rectangle of indexes: the source's (sourceX, sourceY) corner of
// width x height goes to (destinationX, destinationY) of the output. The
// third value means nothing.
using MovieFrameCallback = void (*)(void* context, const std::uint8_t* source, std::int32_t sourcePitch,
                                    std::int32_t unused, std::int32_t sourceX, std::int32_t sourceY,
                                    std::int32_t width, std::int32_t height, std::int32_t destinationX,
                                    std::int32_t destinationY);

// Where the movie's sound goes: interleaved 16-bit samples at the rate and
// channel count given.
struct MovieSoundOutput {
    int sampleRate = 44100;
    int channels = 2;
    std::function<void(const std::int16_t* samples, std::size_t frames)> submit;
};

class MovieDecoder {
public:
    static constexpr std::int32_t MaxFrameSide = 4096;
    // The answers of Step.
    static constexpr std::int32_t StepPlaying = 0;
    static constexpr std::int32_t StepEnded = 1;
    static constexpr std::int32_t StepFailed = 2;
    // Milliseconds (wrapping in 32 bits).
    using Clock = std::function<std::uint32_t()>;

    MovieDecoder();
    ~MovieDecoder();  // stops
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // The frame buffer's memory: both callbacks or neither (with one alone,
    // malloc and free serve, as without any).
    void SetMemoryCallbacks(MovieAllocateCallback allocate, MovieFreeCallback release);
    void SetFrameCallback(MovieFrameCallback callback) { frameCallback_ = callback; }
    void SetReadCallback(MovieReadCallback callback) { readCallback_ = callback; }
    void SetPaletteCallback(MoviePaletteCallback callback) { paletteCallback_ = callback; }
    void SetCallbackContext(void* context) { context_ = context; }
    // The output: its size in pixels and row length; the movie is centred in
    // it when centred is nonzero (otherwise at the offset). The other values
    // mean nothing.
    void SetOutput(std::int32_t width, std::int32_t height, std::int32_t pitch, std::int32_t offsetX,
                   std::int32_t offsetY, std::int32_t unused1, std::int32_t unused2, std::int32_t unused3,
                   std::int32_t centred);
    // Null (or an output without a submit): the movie plays silent.
    void SetSoundDevice(const MovieSoundOutput* output);
    // The clock that paces the frames (the millisecond clock unless set).
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    // Opens the movie on the stream (not owned; it must outlive playback),
    // read through the read callback from its current position. x and y are
    // the position in the output, -1 for the output's choice; flags mean
    // nothing. False, with GetLastError, when the stream holds no movie
    // that can be played; nothing is playing then.
    [[nodiscard]] bool Prepare(MovieStream* stream, std::int32_t x, std::int32_t y, std::int32_t flags);
    // Shows the next frame once its time has come (palette first when it
    // changed) and passes on the sound decoded up to it. StepPlaying while
    // the movie goes on, StepEnded after its last frame (and without a
    // prepared movie), StepFailed on a read or decode error.
    [[nodiscard]] std::int32_t Step();
    // Ends playback and frees everything of the movie. Harmless when idle.
    void Stop();

    bool IsPlaying() const { return state_ != nullptr; }
    std::int32_t GetMovieWidth() const;
    std::int32_t GetMovieHeight() const;
    const std::string& GetLastError() const { return lastError_; }

    // The palette of the 3-3-2 indexes that other pixel formats become.
    static void GetFixedPalette(std::uint8_t* rgb768);

private:
    struct State;
    bool Fail(std::string text);

    MovieAllocateCallback allocate_ = nullptr;
    MovieFreeCallback release_ = nullptr;
    MovieFrameCallback frameCallback_ = nullptr;
    MovieReadCallback readCallback_ = nullptr;
    MoviePaletteCallback paletteCallback_ = nullptr;
    void* context_ = nullptr;
    std::int32_t outputWidth_ = 0;
    std::int32_t outputHeight_ = 0;
    std::int32_t outputX_ = 0;
    std::int32_t outputY_ = 0;
    bool centred_ = true;
    MovieSoundOutput sound_;
    Clock clock_;
    std::unique_ptr<State> state_;
    std::string lastError_;
};

}  // namespace wf::platform
