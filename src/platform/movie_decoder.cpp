/*
 * Plays a movie from a byte stream through FFmpeg, turning its pictures into 8-bit indexes with a
 * 256-colour palette and its sound into 16-bit samples. Prepare opens the stream and builds a
 * State that owns all FFmpeg objects of one movie; FFmpeg reads back through that State's
 * ReadPacket and SeekPacket. The caller then calls Step again and again, and each call shows at
 * most one frame, when its time has come, through the palette and frame callbacks. Output, sound
 * and callbacks are set before Prepare. The end, a failure or Stop destroys the State, after which
 * Step answers StepEnded.
 */
#include "platform/movie_decoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/thread_services.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace wf::platform {

namespace {

// The containers and codecs a movie may use: FFmpeg reads far more, and each
// reader is code that outside files reach.
constexpr const char* AllowedFormats = "avi";
// A movie whose picture codec is not listed is refused, while one whose sound codec is not listed
// plays silently.
constexpr std::array<AVCodecID, 7> AllowedVideoCodecs = {
    AV_CODEC_ID_PNG, AV_CODEC_ID_RAWVIDEO, AV_CODEC_ID_BMP,   AV_CODEC_ID_MSRLE,
    AV_CODEC_ID_GIF, AV_CODEC_ID_CINEPAK,  AV_CODEC_ID_QTRLE,
};
constexpr std::array<AVCodecID, 5> AllowedAudioCodecs = {
    AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_U8,    AV_CODEC_ID_ADPCM_IMA_WAV,
    AV_CODEC_ID_ADPCM_MS,  AV_CODEC_ID_PCM_S16BE,
};
constexpr int IoBufferSize = 32 * 1024;
// The longest a frame waits after the one before it: a file's timestamps
// cannot hold a movie (that may not be skipped) on one picture for days.
constexpr std::int64_t MaxFrameGapMs = 3000;
// Packets read in one step at most before it gives the loop back.
constexpr int MaxPacketsPerStep = 256;
constexpr int PaletteEntries = 256;

template <std::size_t N>
bool IsAllowed(const std::array<AVCodecID, N>& list, AVCodecID id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The allowed codecs as FFmpeg's comma-separated list of decoder names, so
// that reading the stream information opens no other decoder either.
std::string AllowedCodecNames() {
    // avcodec_get_name gives the codec's name, but FFmpeg matches the whitelist against decoder
    // names. A codec added to the lists must have a decoder of the same name, or it is refused
    // when opened.
    std::string names;
    const auto add = [&names](AVCodecID id) {
        names += names.empty() ? "" : ",";
        names += avcodec_get_name(id);
    };
    std::for_each(AllowedVideoCodecs.begin(), AllowedVideoCodecs.end(), add);
    std::for_each(AllowedAudioCodecs.begin(), AllowedAudioCodecs.end(), add);
    return names;
}

// b - a in milliseconds of the time base, or nothing when the difference
// does not fit in 64 bits.
std::optional<std::int64_t> TimestampDistanceMs(std::int64_t a, std::int64_t b, AVRational timeBase) {
    std::int64_t difference = 0;
    // Timestamps come from the file and can lie at both ends of the range, where a plain
    // subtraction would be undefined behaviour. With a time base of 1/15, a = 0 and b = 30 give
    // 2000 ms.
    if (__builtin_sub_overflow(b, a, &difference)) {
        return std::nullopt;
    }
    return av_rescale_q(difference, timeBase, AVRational{1, 1000});
}

std::string ErrorText(std::string_view what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return std::string(what) + ": " + text;
}

// Owns the open file and closes it when destroyed. The size is the one measured at opening, and
// the position is counted here, so GetPosition needs no system call.
class FileMovieStream final : public MovieStream {
public:
    explicit FileMovieStream(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}
    ~FileMovieStream() override { std::fclose(file_); }
    std::size_t Read(void* buffer, std::size_t length) override {
        // A short count means the end or a read error; the position moves by what really arrived.
        const std::size_t got = std::fread(buffer, 1, length, file_);
        position_ += got;
        return got;
    }
    bool Seek(std::uint64_t position) override {
        // The position just behind the last byte is allowed. The second test keeps the conversion
        // to a signed offset from turning negative.
        if (position > size_ || position > static_cast<std::uint64_t>(INT64_MAX)) {
            return false;
        }
        if (fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0) {
            return false;
        }
        position_ = position;
        return true;
    }
    std::uint64_t GetPosition() const override { return position_; }
    std::uint64_t GetSize() const override { return size_; }

private:
    std::FILE* file_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
};

// Borrows the caller's bytes without copying them, so they must outlive the stream. position_
// never exceeds size_, which keeps the subtraction in Read from wrapping.
class MemoryMovieStream final : public MovieStream {
public:
    MemoryMovieStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t Read(void* buffer, std::size_t length) override {
        const std::size_t got = std::min(length, size_ - position_);
        // An empty stream may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (got > 0) {
            std::memcpy(buffer, data_ + position_, got);
        }
        position_ += got;
        return got;
    }
    bool Seek(std::uint64_t position) override {
        if (position > size_) {
            return false;
        }
        position_ = static_cast<std::size_t>(position);
        return true;
    }
    std::uint64_t GetPosition() const override { return position_; }
    std::uint64_t GetSize() const override { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace

// Answers null for a folder, a device, a missing file or one that cannot be opened. The caller
// owns the stream, and with it the open file.
std::unique_ptr<MovieStream> OpenMovieFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    return std::make_unique<FileMovieStream>(file, static_cast<std::uint64_t>(size));
}

// Null data becomes an empty stream whatever size was passed.
std::unique_ptr<MovieStream> OpenMovieMemory(const std::uint8_t* data, std::size_t size) {
    return std::make_unique<MemoryMovieStream>(data, data == nullptr ? 0 : size);
}

// Everything that lasts for one movie. FFmpeg holds its address as the opaque pointer of the
// reader, so it must stay where Prepare allocated it. The stream is only borrowed and must live
// until the State is gone.
struct MovieDecoder::State {
    MovieStream* stream = nullptr;
    MovieReadCallback read = nullptr;
    std::uint64_t base = 0;  // the movie's first byte in the stream
    std::uint64_t size = 0;  // bytes of the movie
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    // The sound the resampler was set up for.
    AVChannelLayout resamplerLayout{};
    int resamplerFormat = -1;
    int resamplerRate = 0;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    std::vector<std::int16_t> soundBuffer;
    // The frame waiting for its time, as indexes (width x height, rows at width).
    std::uint8_t* indexes = nullptr;
    // Copied at Prepare, so the frame buffer returns to the partner of the callback that allocated
    // it, even if other callbacks are set while the movie plays.
    MovieFreeCallback release = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // While set, the index buffer holds a picture not yet shown, and nothing more is decoded,
    // since the next picture would overwrite it.
    bool framePending = false;
    std::int64_t frameMs = 0;
    std::int64_t firstPts = AV_NOPTS_VALUE;
    // Starts at -1 so that a first frame without a timestamp falls on 0.
    std::int64_t lastMs = -1;
    std::array<std::uint8_t, PaletteEntries * 3> palette{};
    // The copy handed to the callback. It changes only when a frame is shown, while the other
    // palette already changes when the next frame is decoded.
    std::array<std::uint8_t, PaletteEntries * 3> shownPalette{};
    bool paletteChanged = false;
    bool paletteShown = false;
    bool endOfFile = false;
    std::uint32_t startMs = 0;

    // Also cleans up after a Prepare that stopped halfway, since FFmpeg's free functions accept
    // null. The format context is closed before the reader it reads through.
    ~State() {
        if (indexes != nullptr) {
            if (release != nullptr) {
                release(indexes);
            } else {
                std::free(indexes);
            }
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerLayout);
        sws_freeContext(scaler);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
        if (io != nullptr) {
            // FFmpeg may have replaced the buffer it was given by another one, so the current one
            // is taken from the context. Freeing the context does not free the buffer.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // Sets the resampler up for sound of this layout, sample format and rate;
    // false when it cannot take it.
    bool SetUpResampler(const AVChannelLayout& layout, int format, int rate, const MovieSoundOutput& output) {
        // Also runs in the middle of a movie, so the earlier resampler and its layout go first,
        // together with any samples still buffered in it.
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerLayout);
        // A rate far from any real sound makes the resampler build a filter
        // for seconds; such a stream plays without its sound.
        constexpr int LowestSoundRate = 1000;
        constexpr int HighestSoundRate = 384000;
        constexpr int MostSoundChannels = 8;
        // The layout copy stands last because it allocates, and runs only when the numbers are
        // acceptable. After a refusal the resampler is null and both callers drop the sound.
        if (layout.nb_channels <= 0 || layout.nb_channels > MostSoundChannels || rate < LowestSoundRate ||
            rate > HighestSoundRate || format < 0 ||
            av_channel_layout_copy(&resamplerLayout, &layout) < 0) {
            return false;
        }
        resamplerFormat = format;
        resamplerRate = rate;
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, output.channels);
        // The output is interleaved 16-bit samples, which is why one buffer and one plane pointer
        // are enough for swr_convert in Step.
        const bool ready = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, output.sampleRate,
                                               &resamplerLayout, static_cast<AVSampleFormat>(format), rate, 0,
                                               nullptr) >= 0 &&
                           swr_init(resampler) >= 0;
        av_channel_layout_uninit(&outLayout);
        return ready;
    }

    // Whether the resampler takes the decoded frame, set up anew when the
    // sound changed in the stream; when it cannot be, the sound ends.
    bool ResamplerFits(const AVFrame& sound, const MovieSoundOutput& output) {
        // The usual case for each decoded sound frame: nothing changed and the resampler keeps its
        // buffered samples.
        if (sound.format == resamplerFormat && sound.sample_rate == resamplerRate &&
            av_channel_layout_compare(&sound.ch_layout, &resamplerLayout) == 0) {
            return true;
        }
        if (SetUpResampler(sound.ch_layout, sound.format, sound.sample_rate, output)) {
            return true;
        }
        DropSound();
        return false;
    }

    // Frees the sound decoder too. With the index at -1 no packet matches the sound stream any
    // more, so Step passes over the rest of it.
    void DropSound() {
        swr_free(&resampler);
        avcodec_free_context(&audio);
        audioIndex = -1;
    }

    // FFmpeg's read callback. It confines reading to the movie's own bytes, so data that follows
    // it in the same stream is never handed over.
    static int ReadPacket(void* opaque, std::uint8_t* buffer, int length) {
        auto* self = static_cast<State*>(opaque);
        const std::uint64_t position = self->stream->GetPosition();
        const std::uint64_t end = self->base + self->size;
        if (position >= end || length <= 0) {
            return AVERROR_EOF;
        }
        // With base 100, size 50 and the stream at 140, a request for 32768 bytes is cut to 10.
        // The read callback must deliver the full count and answer 1; anything else becomes an
        // input error.
        const auto count = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(length), end - position));
        if (self->read(self->stream, buffer, count) != 1) {
            return AVERROR(EIO);
        }
        return static_cast<int>(count);
    }

    // FFmpeg's seek callback. Offsets in and out are relative to the movie's first byte, not to
    // the stream's.
    static std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence) {
        auto* self = static_cast<State*>(opaque);
        // FFmpeg asks for the size this way; the position must not move.
        if ((whence & AVSEEK_SIZE) != 0) {
            return static_cast<std::int64_t>(self->size);
        }
        // This flag may be combined with the seek mode and would spoil the comparisons below.
        whence &= ~AVSEEK_FORCE;
        const auto size = static_cast<std::int64_t>(self->size);
        const std::int64_t current = static_cast<std::int64_t>(self->stream->GetPosition() - self->base);
        // Stays -1, and is refused below, for an unknown mode, a sum that would overflow or an
        // offset past the end.
        std::int64_t target = -1;
        if (whence == SEEK_SET) {
            target = offset;
        } else if (whence == SEEK_CUR && offset <= INT64_MAX - current) {
            target = current + offset;
        } else if (whence == SEEK_END && offset <= 0) {
            // With size 1000 an offset of -8 gives 992; if the movie starts at byte 100, the
            // stream is sent to 1092.
            target = size + offset;
        }
        if (target < 0 || target > size ||
            !self->stream->Seek(self->base + static_cast<std::uint64_t>(target))) {
            return AVERROR(EINVAL);
        }
        return target;
    }
};

MovieDecoder::MovieDecoder() {
    // FFmpeg's own messages would go to the standard error stream; ours
    // report what matters.
    av_log_set_level(AV_LOG_QUIET);
}

MovieDecoder::~MovieDecoder() {
    Stop();
}

void MovieDecoder::SetMemoryCallbacks(MovieAllocateCallback allocate, MovieFreeCallback release) {
    // Memory from one callback must go back through the other.
    const bool both = allocate != nullptr && release != nullptr;
    // Takes effect at the next Prepare. If either callback is missing, malloc and free serve
    // instead.
    allocate_ = both ? allocate : nullptr;
    release_ = both ? release : nullptr;
}

// Places the frames that Step hands out. When centred is set the offsets are ignored; negative
// sizes count as 0.
void MovieDecoder::SetOutput(std::int32_t width, std::int32_t height, std::int32_t /*pitch*/,
                             std::int32_t offsetX, std::int32_t offsetY, std::int32_t /*unused1*/,
                             std::int32_t /*unused2*/, std::int32_t /*unused3*/, std::int32_t centred) {
    outputWidth_ = std::max(0, width);
    outputHeight_ = std::max(0, height);
    outputX_ = offsetX;
    outputY_ = offsetY;
    centred_ = centred != 0;
}

// Must come before Prepare, which decides from it whether the movie has sound and sets up the
// resampler for its rate and channels. Step reads the channel count again to size its buffer, so
// the device has to stay the same while a movie plays.
void MovieDecoder::SetSoundDevice(const MovieSoundOutput* output) {
    sound_ = output != nullptr ? *output : MovieSoundOutput{};
    if (output == nullptr) {
        sound_.submit = nullptr;
    }
}

// The size is known only while a movie is open; it is 0 again once the movie ended or failed.
std::int32_t MovieDecoder::GetMovieWidth() const {
    return state_ != nullptr ? state_->width : 0;
}

std::int32_t MovieDecoder::GetMovieHeight() const {
    return state_ != nullptr ? state_->height : 0;
}

// The palette for pictures converted to FFmpeg's RGB8 format, whose index holds 3 bits of red, 3
// of green and 2 of blue from the top. Each part is stretched to 0..63: index 0xB6 has parts 5, 5
// and 2 and gives 45, 45, 42. The caller provides 768 bytes.
void MovieDecoder::GetFixedPalette(std::uint8_t* rgb768) {
    for (int index = 0; index < PaletteEntries; ++index) {
        rgb768[index * 3 + 0] = static_cast<std::uint8_t>(((index >> 5) & 7) * 63 / 7);
        rgb768[index * 3 + 1] = static_cast<std::uint8_t>(((index >> 2) & 7) * 63 / 7);
        rgb768[index * 3 + 2] = static_cast<std::uint8_t>((index & 3) * 63 / 3);
    }
}

// Destroys the State, so the caller must return without touching it again. The text is kept for
// the caller to read, and later Steps answer StepEnded, not StepFailed.
bool MovieDecoder::Fail(std::string text) {
    lastError_ = std::move(text);
    state_.reset();
    return false;
}

namespace {

// The caller owns the returned context. On failure the answer is null and the reason is in error.
AVCodecContext* OpenDecoder(AVStream* stream, std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr) {
        error = "no decoder for the movie's codec";
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr) {
        error = "out of memory";
        return nullptr;
    }
    int result = avcodec_parameters_to_context(context, stream->codecpar);
    context->thread_count = 1;
    // A header in the middle of a stream may not make the codec allocate
    // frames larger than the ones played.
    context->max_pixels = static_cast<std::int64_t>(MovieDecoder::MaxFrameSide) * MovieDecoder::MaxFrameSide;
    context->pkt_timebase = stream->time_base;
    // Opening is skipped when the parameters could not be copied; both failures share the clean-up
    // below.
    if (result >= 0) {
        result = avcodec_open2(context, codec, nullptr);
    }
    if (result < 0) {
        error = ErrorText("the codec cannot be opened", result);
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

}  // namespace

// The movie starts at the stream's current position, so it may lie inside a larger file. The
// earlier movie is stopped first and is gone even when the new one cannot be opened. On false the
// reason is in lastError_.
bool MovieDecoder::Prepare(MovieStream* stream, std::int32_t x, std::int32_t y, std::int32_t /*flags*/) {
    Stop();
    lastError_.clear();
    if (stream == nullptr || readCallback_ == nullptr) {
        lastError_ = "no stream to read";
        return false;
    }
    state_ = std::make_unique<State>();
    State& state = *state_;
    state.stream = stream;
    state.read = readCallback_;
    state.release = release_;
    // A position behind the end is pulled back to it, so the size becomes 0 instead of wrapping. A
    // stream of 1100 bytes standing at 100 gives base 100 and size 1000.
    state.base = std::min(stream->GetPosition(), stream->GetSize());
    state.size = stream->GetSize() - state.base;

    auto* ioBuffer = static_cast<std::uint8_t*>(av_malloc(IoBufferSize));
    if (ioBuffer == nullptr) {
        return Fail("out of memory");
    }
    state.io = avio_alloc_context(ioBuffer, IoBufferSize, 0, &state, &State::ReadPacket, nullptr,
                                  &State::SeekPacket);
    if (state.io == nullptr) {
        // Until the context exists nobody else owns the buffer; afterwards the State's destructor
        // frees both.
        av_free(ioBuffer);
        return Fail("out of memory");
    }
    state.format = avformat_alloc_context();
    if (state.format == nullptr) {
        return Fail("out of memory");
    }
    state.format->pb = state.io;
    // Marks the reader as ours, so closing the format context leaves it for the State's
    // destructor.
    state.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // FFmpeg frees both lists together with the format context, so they must be its own kind of
    // allocation. They have to be in place before the input is opened.
    state.format->format_whitelist = av_strdup(AllowedFormats);
    state.format->codec_whitelist = av_strdup(AllowedCodecNames().c_str());
    if (state.format->format_whitelist == nullptr || state.format->codec_whitelist == nullptr) {
        return Fail("out of memory");
    }
    int result = avformat_open_input(&state.format, nullptr, nullptr, nullptr);
    if (result < 0) {
        state.format = nullptr;  // freed by FFmpeg
        return Fail(ErrorText("not a movie", result));
    }
    result = avformat_find_stream_info(state.format, nullptr);
    if (result < 0) {
        return Fail(ErrorText("the movie's streams cannot be read", result));
    }
    state.videoIndex = av_find_best_stream(state.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (state.videoIndex < 0) {
        return Fail("the movie has no pictures");
    }
    AVStream* videoStream = state.format->streams[state.videoIndex];
    if (!IsAllowed(AllowedVideoCodecs, videoStream->codecpar->codec_id)) {
        return Fail("the movie's picture codec is not one that is played");
    }
    const int width = videoStream->codecpar->width;
    const int height = videoStream->codecpar->height;
    // Checked before the sizes are multiplied and the frame buffer allocated.
    if (width <= 0 || height <= 0 || width > MaxFrameSide || height > MaxFrameSide) {
        return Fail("the movie's frame size is out of range");
    }
    std::string error;
    state.video = OpenDecoder(videoStream, error);
    if (state.video == nullptr) {
        return Fail(error);
    }
    state.width = width;
    state.height = height;
    // One byte per pixel, with no padding between rows.
    const auto frameBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    state.indexes =
        static_cast<std::uint8_t*>(allocate_ != nullptr ? allocate_(frameBytes) : std::malloc(frameBytes));
    if (state.indexes == nullptr) {
        return Fail("out of memory");
    }

    // Without a usable device the sound is left alone entirely. No problem with the sound in this
    // block makes Prepare fail.
    if (sound_.submit && sound_.sampleRate > 0 && (sound_.channels == 1 || sound_.channels == 2)) {
        const int audioIndex =
            av_find_best_stream(state.format, AVMEDIA_TYPE_AUDIO, -1, state.videoIndex, nullptr, 0);
        if (audioIndex >= 0 &&
            IsAllowed(AllowedAudioCodecs, state.format->streams[audioIndex]->codecpar->codec_id)) {
            state.audio = OpenDecoder(state.format->streams[audioIndex], error);
            if (state.audio != nullptr &&
                state.SetUpResampler(state.audio->ch_layout, state.audio->sample_fmt,
                                     state.audio->sample_rate, sound_)) {
                state.audioIndex = audioIndex;
            } else {
                // The pictures play on without sound.
                state.DropSound();
            }
        }
    }

    state.packet = av_packet_alloc();
    state.frame = av_frame_alloc();
    if (state.packet == nullptr || state.frame == nullptr) {
        return Fail("out of memory");
    }
    // A position that is not negative in both parts overrides SetOutput and stays in force for
    // later movies; otherwise the earlier placement holds.
    if (x >= 0 && y >= 0) {
        outputX_ = x;
        outputY_ = y;
        centred_ = false;
    }
    // Taken last, so the time spent opening the movie does not make the first frames late.
    state.startMs = clock_ ? clock_() : GetTickMilliseconds();
    return true;
}

namespace {

// Takes a decoded frame into the index buffer (and the palette it brings).
bool TakeFrame(AVFrame& frame, std::uint8_t* indexes, std::int32_t width, std::int32_t height,
               SwsContext*& scaler, std::array<std::uint8_t, 768>& palette, bool& paletteChanged,
               std::string& error) {
    // The index buffer was allocated for the size found in Prepare, and a larger picture would run
    // past its end.
    if (frame.width != width || frame.height != height) {
        error = "the movie's frame size changed";
        return false;
    }
    if (frame.format == AV_PIX_FMT_PAL8) {
        // FFmpeg's rows may be padded, or stored bottom-up with a negative line size, so they are
        // copied one by one into the tight buffer.
        for (std::int32_t row = 0; row < height; ++row) {
            std::memcpy(indexes + static_cast<std::size_t>(row) * static_cast<std::size_t>(width),
                        frame.data[0] + static_cast<std::ptrdiff_t>(row) * frame.linesize[0],
                        static_cast<std::size_t>(width));
        }
        std::array<std::uint8_t, 768> next{};
        for (int entry = 0; entry < PaletteEntries; ++entry) {
            std::uint32_t argb = 0;
            // Each entry is a 32-bit ARGB number in the machine's byte order. Its 8-bit parts drop
            // to 6 bits: 0xFF8040 becomes 63, 32, 16.
            std::memcpy(&argb, frame.data[1] + entry * 4, sizeof(argb));
            next[static_cast<std::size_t>(entry) * 3 + 0] =
                static_cast<std::uint8_t>(((argb >> 16) & 0xFFu) >> 2);
            next[static_cast<std::size_t>(entry) * 3 + 1] =
                static_cast<std::uint8_t>(((argb >> 8) & 0xFFu) >> 2);
            next[static_cast<std::size_t>(entry) * 3 + 2] = static_cast<std::uint8_t>((argb & 0xFFu) >> 2);
        }
        // The flag is only ever set here; Step clears it when the palette is shown.
        if (next != palette) {
            palette = next;
            paletteChanged = true;
        }
        return true;
    }
    // Reuses the scaler while the pixel format stays the same and replaces it otherwise. The
    // reference writes the result back into the State, which owns it. Source and target have the
    // same size, so only the colours are converted.
    scaler = sws_getCachedContext(scaler, width, height, static_cast<AVPixelFormat>(frame.format), width,
                                  height, AV_PIX_FMT_RGB8, SWS_POINT, nullptr, nullptr, nullptr);
    if (scaler == nullptr) {
        error = "the movie's pixel format cannot be converted";
        return false;
    }
    std::uint8_t* planes[4] = {indexes, nullptr, nullptr, nullptr};
    int pitches[4] = {width, 0, 0, 0};
    if (sws_scale(scaler, frame.data, frame.linesize, 0, height, planes, pitches) != height) {
        error = "the movie's frame cannot be converted";
        return false;
    }
    std::array<std::uint8_t, 768> fixed{};
    MovieDecoder::GetFixedPalette(fixed.data());
    // The palette starts as zeros, so the first converted picture reports a change and later ones
    // do not.
    if (fixed != palette) {
        palette = fixed;
        paletteChanged = true;
    }
    return true;
}

}  // namespace

// Each turn of the loop does one thing: deals with a waiting frame, takes one from the decoder or
// feeds it a packet. StepPlaying therefore does not mean that a picture was shown. A missing State
// counts as ended.
std::int32_t MovieDecoder::Step() {
    if (state_ == nullptr) {
        return StepEnded;
    }
    State& state = *state_;
    const std::uint32_t now = clock_ ? clock_() : GetTickMilliseconds();
    // The unsigned subtraction survives a wrap of the 32-bit clock: from 0xFFFFFF00 to 0x00000100
    // is 512 ms.
    const std::int64_t elapsed = static_cast<std::int64_t>(static_cast<std::uint32_t>(now - state.startMs));
    for (int packets = 0; packets < MaxPacketsPerStep; ++packets) {
        if (state.framePending) {
            // The frame stays pending for a later call. Nothing is read meanwhile, so the sound
            // packets behind it wait as well.
            if (state.frameMs > elapsed) {
                return StepPlaying;
            }
            state.framePending = false;
            // The palette goes out before the picture that needs it. The second test sends the
            // first palette even if it is all black and so equal to the initial zeros.
            if (state.paletteChanged || !state.paletteShown) {
                state.paletteChanged = false;
                state.paletteShown = true;
                state.shownPalette = state.palette;
                if (paletteCallback_ != nullptr) {
                    paletteCallback_(context_, state.shownPalette.data(), 0, PaletteEntries);
                }
            }
            if (frameCallback_ != nullptr) {
                // A 320 x 200 movie in a 640 x 480 output lands at 160, 140. A movie larger than
                // the output gets negative coordinates.
                const std::int32_t x = centred_ ? (outputWidth_ - state.width) / 2 : outputX_;
                const std::int32_t y = centred_ ? (outputHeight_ - state.height) / 2 : outputY_;
                frameCallback_(context_, state.indexes, state.width, 0, 0, 0, state.width, state.height, x,
                               y);
            }
            // Late frames are not skipped; they follow one per call until the movie has caught up.
            return StepPlaying;
        }
        // Frames already decoded are collected before more packets are read, so the decoder has
        // room for the next packet.
        int result = avcodec_receive_frame(state.video, state.frame);
        if (result == 0) {
            std::string error;
            const bool taken = TakeFrame(*state.frame, state.indexes, state.width, state.height, state.scaler,
                                         state.palette, state.paletteChanged, error);
            // Read before the frame is released, since releasing it resets the timestamp.
            const std::int64_t pts = state.frame->best_effort_timestamp;
            av_frame_unref(state.frame);
            if (!taken) {
                Fail(error);
                return StepFailed;
            }
            // Times never run backwards and never lie below 0.
            const std::int64_t earliest = std::max<std::int64_t>(state.lastMs, 0);
            std::int64_t frameMs = state.lastMs + 1;
            if (pts != AV_NOPTS_VALUE) {
                if (state.firstPts == AV_NOPTS_VALUE) {
                    state.firstPts = pts;
                }
                // Times count from the first timestamp seen, so a movie whose timestamps start at
                // 500 still begins at 0. A distance too large for 64 bits becomes the largest
                // value and is cut by the clamp.
                frameMs = TimestampDistanceMs(state.firstPts, pts,
                                              state.format->streams[state.videoIndex]->time_base)
                              .value_or(INT64_MAX);
            }
            // After a frame at 2000 ms, a timestamp of 9000 is shown at 5000 and one of 1500 at
            // 2000.
            state.frameMs = std::clamp(frameMs, earliest, earliest + MaxFrameGapMs);
            state.lastMs = state.frameMs;
            state.framePending = true;
            continue;
        }
        if (result == AVERROR_EOF) {
            // Reached only after the last frame was shown, because a pending frame is dealt with
            // first. That frame gets no waiting time of its own.
            Stop();
            return StepEnded;
        }
        // EAGAIN asks for another packet. After the end of the file there is none, so it counts as
        // a failure instead of looping on.
        if (result != AVERROR(EAGAIN) || state.endOfFile) {
            Fail(ErrorText("a frame cannot be decoded", result));
            return StepFailed;
        }
        result = av_read_frame(state.format, state.packet);
        if (result == AVERROR_EOF) {
            state.endOfFile = true;
            // A null packet tells the decoder that no more follow; it then gives out the frames it
            // still holds and finally reports the end.
            avcodec_send_packet(state.video, nullptr);
            continue;
        }
        if (result < 0) {
            Fail(ErrorText("the movie cannot be read", result));
            return StepFailed;
        }
        if (state.packet->stream_index == state.videoIndex) {
            result = avcodec_send_packet(state.video, state.packet);
        } else if (state.packet->stream_index == state.audioIndex) {
            result = avcodec_send_packet(state.audio, state.packet);
            // One packet can hold several sound frames. Running out of them leaves result as it
            // was, while a real decoding error is stored in it and ends the movie below.
            while (result >= 0) {
                const int received = avcodec_receive_frame(state.audio, state.frame);
                if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
                    break;
                }
                if (received < 0) {
                    result = received;
                    break;
                }
                // On false the sound decoder has already been freed, so the loop must end before
                // it asks for another frame.
                if (!state.ResamplerFits(*state.frame, sound_)) {
                    av_frame_unref(state.frame);
                    break;  // the sound could not follow a change: silent from here
                }
                // An upper bound that includes samples buffered from earlier calls; the real
                // number comes from the conversion.
                const int outFrames = swr_get_out_samples(state.resampler, state.frame->nb_samples);
                if (outFrames > 0) {
                    state.soundBuffer.resize(static_cast<std::size_t>(outFrames) *
                                             static_cast<std::size_t>(sound_.channels));
                    auto* out = reinterpret_cast<std::uint8_t*>(state.soundBuffer.data());
                    const int converted =
                        swr_convert(state.resampler, &out, outFrames,
                                    const_cast<const std::uint8_t**>(state.frame->extended_data),
                                    state.frame->nb_samples);
                    if (converted > 0) {
                        // The count is per channel: 1000 stereo frames are 2000 values in the
                        // buffer.
                        sound_.submit(state.soundBuffer.data(), static_cast<std::size_t>(converted));
                    }
                }
                av_frame_unref(state.frame);
            }
        }
        // Packets of streams that are not played end up here too. The packet is released before
        // the error check so that it is empty for the next read.
        av_packet_unref(state.packet);
        if (result < 0 && result != AVERROR(EAGAIN)) {
            Fail(ErrorText("a packet cannot be decoded", result));
            return StepFailed;
        }
    }
    // The limit was reached with no frame shown. Everything stays in the State, and the next call
    // goes on from there.
    return StepPlaying;
}

// Frees everything the movie held and may be called when none is open. The stream, the callbacks
// and the output settings stay as they are.
void MovieDecoder::Stop() {
    state_.reset();
}

}  // namespace wf::platform
