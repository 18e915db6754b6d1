/*
 * Encodes a movie into an AVI image in memory through FFmpeg, with PNG pictures and optional
 * 16-bit mono PCM sound. BuildMovie gives an Encoder a MemoryTarget, whose bytes FFmpeg fills
 * through the write and seek callbacks. Encoder::Run checks the spec, opens the container and its
 * streams, writes the header, sends the pictures and then the sound, and ends with the trailer;
 * the streams must exist before the header is written. Drain is the one path from either encoder
 * to the container. Failures travel back as false with a reason, and BuildMovie turns them into an
 * empty vector.
 */
#include "authoring/movie_file_writer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

namespace wf::authoring {
namespace {

// The AVI writer goes back to fill in its sizes, so the memory it writes
// into is seekable.
struct MemoryTarget {
    std::vector<std::uint8_t> bytes;
    // May lie beyond the end of bytes after a seek; the next write then grows bytes and fills the
    // gap with zeros.
    std::size_t position = 0;
};

#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WrittenBytes = const std::uint8_t*;
#else
using WrittenBytes = std::uint8_t*;
#endif

// Overwrites what lies at the position and grows the vector only past its end: 4 bytes written at
// 4 into 1000 leave 1000 bytes and the position at 8. The return value is the count taken; a
// negative one reports an error to FFmpeg.
int WriteToMemory(void* opaque, WrittenBytes buffer, int size) {
    auto* target = static_cast<MemoryTarget*>(opaque);
    if (size < 0) {
        return AVERROR(EINVAL);
    }
    const std::size_t end = target->position + static_cast<std::size_t>(size);
    if (end > target->bytes.size()) {
        target->bytes.resize(end);
    }
    std::memcpy(target->bytes.data() + target->position, buffer, static_cast<std::size_t>(size));
    target->position = end;
    return size;
}

std::int64_t SeekInMemory(void* opaque, std::int64_t offset, int whence) {
    auto* target = static_cast<MemoryTarget*>(opaque);
    if ((whence & AVSEEK_SIZE) != 0) {
        return static_cast<std::int64_t>(target->bytes.size());
    }
    std::int64_t base = 0;
    // AVSEEK_FORCE is only a hint and may come combined with the origin, so it is masked out
    // before the comparison.
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            base = static_cast<std::int64_t>(target->position);
            break;
        case SEEK_END:
            base = static_cast<std::int64_t>(target->bytes.size());
            break;
        default:
            return AVERROR(EINVAL);
    }
    const std::int64_t position = base + offset;
    // A movie of the tests and the sample is far below this; a seek beyond
    // it is a fault of the writer, not a reason to grow without bound.
    constexpr std::int64_t MaxMovieBytes = std::int64_t{1} << 31;
    if (position < 0 || position > MaxMovieBytes) {
        return AVERROR(EINVAL);
    }
    target->position = static_cast<std::size_t>(position);
    return position;
}

// Frees the streams along with the context, which is why Encoder holds them as plain pointers.
struct FormatContextDeleter {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
struct IoContextDeleter {
    void operator()(AVIOContext* context) const {
        // avio_context_free leaves the buffer alone, so it goes first; it is read from the context
        // because FFmpeg may have replaced the one first passed in.
        av_freep(&context->buffer);
        avio_context_free(&context);
    }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

using FormatContext = std::unique_ptr<AVFormatContext, FormatContextDeleter>;
using IoContext = std::unique_ptr<AVIOContext, IoContextDeleter>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

// Gives 0xAARRGGBB with full alpha: red 0x12, green 0x34 and blue 0x56 become 0xFF123456. An index
// past the palette takes colour 0.
std::uint32_t PaletteEntry(const std::vector<Colour>& palette, std::size_t index) {
    const Colour colour = index < palette.size() ? palette[index] : 0;
    return 0xFF000000u | (static_cast<std::uint32_t>(RedOf(colour)) << 16) |
           (static_cast<std::uint32_t>(GreenOf(colour)) << 8) | BlueOf(colour);
}

class Encoder {
public:
    bool Run(const MovieSpec& spec, MemoryTarget& target, std::string& failure);

private:
    bool OpenVideo(const MovieSpec& spec, std::string& failure);
    bool OpenAudio(const MovieSpec& spec, std::string& failure);
    bool WriteVideoFrame(const MovieSpec& spec, const MovieFrameSpec& picture, std::int64_t index);
    bool WriteAudio(const std::vector<std::int16_t>& samples);
    // Sends one frame (null: the end) and writes every packet the encoder gives.
    bool Drain(AVCodecContext* codec, AVStream* stream, AVFrame* frame);

    // The output goes before the format that writes through it.
    IoContext io_;
    // Members are destroyed in reverse order, so the codecs and this context go before io_, which
    // format_->pb points to.
    FormatContext format_;
    CodecContext video_;
    CodecContext audio_;
    // Owned by format_. The sound stream stays null, as does audio_, when the spec has no sound.
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    // One packet serves every write: av_interleaved_write_frame takes over its contents and leaves
    // it blank.
    Packet packet_{av_packet_alloc()};
};

bool Encoder::Drain(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) {
        return false;
    }
    while (true) {
        const int received = avcodec_receive_packet(codec, packet_.get());
        // EAGAIN means the encoder wants another frame, EOF that it has given its last packet
        // after the null frame; both end the loop as success.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return true;
        }
        if (received < 0) {
            return false;
        }
        // Times count in the codec's time base, but the container may choose another for the
        // stream when the header is written. Time 30 at 1/15 becomes 60 at 1/30.
        av_packet_rescale_ts(packet_.get(), codec->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        if (av_interleaved_write_frame(format_.get(), packet_.get()) < 0) {
            return false;
        }
    }
}

// Adds the stream and opens the encoder. The codec's fields must be set before avcodec_open2, and
// the stream's parameters are copied after it, so they include what the encoder filled in.
bool Encoder::OpenVideo(const MovieSpec& spec, std::string& failure) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (codec == nullptr) {
        failure = "FFmpeg has no PNG encoder";
        return false;
    }
    videoStream_ = avformat_new_stream(format_.get(), nullptr);
    video_.reset(avcodec_alloc_context3(codec));
    if (videoStream_ == nullptr || !video_) {
        failure = "out of memory";
        return false;
    }
    video_->width = spec.width;
    video_->height = spec.height;
    video_->pix_fmt = spec.trueColour ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_PAL8;
    // One unit is one frame's duration, so a frame's index is its time. secondsPerFrame wins when
    // positive: 2 gives 2/1, a picture every two seconds; otherwise 15 frames a second give 1/15.
    video_->time_base =
        spec.secondsPerFrame > 0 ? AVRational{spec.secondsPerFrame, 1} : AVRational{1, spec.framesPerSecond};
    videoStream_->time_base = video_->time_base;
    // Such a container keeps codec headers apart from the packets, and the encoder has to know
    // this before it opens.
    if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(video_.get(), codec, nullptr) < 0 ||
        avcodec_parameters_from_context(videoStream_->codecpar, video_.get()) < 0) {
        failure = "the PNG encoder does not open";
        return false;
    }
    return true;
}

bool Encoder::OpenAudio(const MovieSpec& spec, std::string& failure) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (codec == nullptr) {
        failure = "FFmpeg has no PCM encoder";
        return false;
    }
    audioStream_ = avformat_new_stream(format_.get(), nullptr);
    audio_.reset(avcodec_alloc_context3(codec));
    if (audioStream_ == nullptr || !audio_) {
        failure = "out of memory";
        return false;
    }
    audio_->sample_fmt = AV_SAMPLE_FMT_S16;
    audio_->sample_rate = static_cast<int>(spec.soundRate);
    av_channel_layout_default(&audio_->ch_layout, 1);
    audio_->time_base = AVRational{1, audio_->sample_rate};
    audioStream_->time_base = audio_->time_base;
    if (avcodec_open2(audio_.get(), codec, nullptr) < 0 ||
        avcodec_parameters_from_context(audioStream_->codecpar, audio_.get()) < 0) {
        failure = "the PCM encoder does not open";
        return false;
    }
    return true;
}

bool Encoder::WriteVideoFrame(const MovieSpec& spec, const MovieFrameSpec& picture, std::int64_t index) {
    Frame frame(av_frame_alloc());
    if (!frame) {
        return false;
    }
    frame->format = video_->pix_fmt;
    frame->width = spec.width;
    frame->height = spec.height;
    // Allocates by the format and size set above; for the palette format data[1] becomes the
    // palette's storage.
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        return false;
    }
    const auto width = static_cast<std::size_t>(spec.width);
    for (std::int32_t y = 0; y < spec.height; ++y) {
        const std::uint8_t* source = picture.indexes.data() + static_cast<std::size_t>(y) * width;
        // A row may be padded beyond the picture's width, so rows are placed by linesize and
        // copied one by one.
        std::uint8_t* row = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
        if (!spec.trueColour) {
            std::memcpy(row, source, width);
            continue;
        }
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t colour = PaletteEntry(picture.palette, source[x]);
            row[x * 3] = static_cast<std::uint8_t>(colour >> 16);
            row[x * 3 + 1] = static_cast<std::uint8_t>(colour >> 8);
            row[x * 3 + 2] = static_cast<std::uint8_t>(colour);
        }
    }
    if (!spec.trueColour) {
        // FFmpeg's palette: 256 entries of 0xAARRGGBB in native order.
        auto* palette = reinterpret_cast<std::uint32_t*>(frame->data[1]);
        for (std::size_t i = 0; i < 256; ++i) {
            palette[i] = PaletteEntry(picture.palette, i);
        }
    }
    frame->pts = index;
    return Drain(video_.get(), videoStream_, frame.get());
}

bool Encoder::WriteAudio(const std::vector<std::int16_t>& samples) {
    // The PCM encoder sets no frame size of its own, so 1024 applies: 2500 samples go as 1024,
    // 1024 and 452, at times 0, 1024 and 2048.
    const int chunk = audio_->frame_size > 0 ? audio_->frame_size : 1024;
    std::int64_t written = 0;
    const auto total = static_cast<std::int64_t>(samples.size());
    while (written < total) {
        const int count = static_cast<int>(std::min<std::int64_t>(chunk, total - written));
        Frame frame(av_frame_alloc());
        if (!frame) {
            return false;
        }
        frame->format = AV_SAMPLE_FMT_S16;
        frame->nb_samples = count;
        frame->sample_rate = audio_->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &audio_->ch_layout) < 0 ||
            av_frame_get_buffer(frame.get(), 0) < 0) {
            return false;
        }
        std::memcpy(frame->data[0], samples.data() + written, static_cast<std::size_t>(count) * 2);
        frame->pts = written;
        if (!Drain(audio_.get(), audioStream_, frame.get())) {
            return false;
        }
        written += count;
    }
    // The null frame ends the stream; the encoder takes no samples after it, so this method can
    // run once per movie.
    return Drain(audio_.get(), audioStream_, nullptr);
}

// What makes a spec no movie, or null when it is one.
const char* CheckSpec(const MovieSpec& spec) {
    // The PNG frames and the AVI header hold sizes far beyond this; a picture
    // this large is a fault of the caller.
    constexpr std::int32_t MaxSide = 4096;
    if (spec.frames.empty()) {
        return "a movie needs frames";
    }
    if (spec.width <= 0 || spec.height <= 0 || spec.width > MaxSide || spec.height > MaxSide) {
        return "a movie's frames are 1 to 4096 pixels each way";
    }
    if (spec.secondsPerFrame <= 0 && spec.framesPerSecond <= 0) {
        return "a movie needs a frame rate";
    }
    const std::size_t pixels = static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height);
    for (const MovieFrameSpec& frame : spec.frames) {
        if (frame.indexes.size() != pixels) {
            return "the frames of a movie are all of one size, the movie's";
        }
        if (frame.palette.size() > 256) {
            return "a frame's palette has at most 256 colours";
        }
    }
    if ((!spec.soundSamples.empty() || spec.soundFrames > 0) &&
        (spec.soundRate == 0 || spec.soundRate > 192000)) {
        return "a movie's sound has a rate of 1 to 192000 frames a second";
    }
    return nullptr;
}

bool Encoder::Run(const MovieSpec& spec, MemoryTarget& target, std::string& failure) {
    if (const char* problem = CheckSpec(spec)) {
        failure = problem;
        return false;
    }
    if (!packet_) {
        failure = "out of memory";
        return false;
    }
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "avi", nullptr) < 0 || raw == nullptr) {
        failure = "FFmpeg has no AVI writer";
        return false;
    }
    format_.reset(raw);
    constexpr int BufferSize = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
    if (buffer == nullptr) {
        failure = "out of memory";
        return false;
    }
    // The 1 makes the context writable, and there is no read callback. It keeps the address of
    // target, which must outlive it.
    io_.reset(avio_alloc_context(buffer, BufferSize, 1, &target, nullptr, &WriteToMemory, &SeekInMemory));
    if (!io_) {
        // No context took the buffer over, so IoContextDeleter will not free it.
        av_free(buffer);
        failure = "out of memory";
        return false;
    }
    format_->pb = io_.get();
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    std::vector<std::int16_t> samples = spec.soundSamples;
    // Samples given in the spec win; otherwise soundFrames samples of the constant 1000 are used,
    // and with neither the movie gets no sound stream.
    if (samples.empty()) {
        samples.assign(spec.soundFrames, 1000);
    }
    if (!OpenVideo(spec, failure) || (!samples.empty() && !OpenAudio(spec, failure))) {
        return false;
    }
    if (avformat_write_header(format_.get(), nullptr) < 0) {
        failure = "the movie file cannot be begun";
        return false;
    }
    for (std::size_t i = 0; i < spec.frames.size(); ++i) {
        if (!WriteVideoFrame(spec, spec.frames[i], static_cast<std::int64_t>(i))) {
            failure = "a frame cannot be encoded";
            return false;
        }
    }
    if (!Drain(video_.get(), videoStream_, nullptr)) {
        failure = "the last frames cannot be encoded";
        return false;
    }
    if (audio_ && !WriteAudio(samples)) {
        failure = "the sound cannot be encoded";
        return false;
    }
    // Writes the packets still queued, then goes back through SeekInMemory to complete the sizes.
    if (av_write_trailer(format_.get()) < 0) {
        failure = "the movie file cannot be ended";
        return false;
    }
    // IoContextDeleter frees the buffer without writing it, so what is left in it must reach the
    // target here.
    avio_flush(io_.get());
    return true;
}

}  // namespace

// Each palette repeats the colours over 256 entries, and each frame is filled with its own number
// modulo 256: with 3 colours, frame 4 holds index 4, which is colours[1]. Without colours all
// entries are 0. A frameCount of 0 or less gives no frames, which BuildMovie refuses.
MovieSpec FlatMovie(std::int32_t width, std::int32_t height, std::int32_t frameCount,
                    const std::vector<Colour>& colours) {
    MovieSpec spec;
    spec.width = width;
    spec.height = height;
    for (std::int32_t frame = 0; frame < frameCount; ++frame) {
        MovieFrameSpec frameSpec;
        for (std::size_t entry = 0; entry < 256; ++entry) {
            frameSpec.palette.push_back(colours.empty() ? 0 : colours[entry % colours.size()]);
        }
        frameSpec.indexes.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                 static_cast<std::uint8_t>(frame % 256));
        spec.frames.push_back(std::move(frameSpec));
    }
    return spec;
}

std::vector<std::uint8_t> BuildMovie(const MovieSpec& spec, std::string& failure) {
    MemoryTarget target;
    bool encoded = false;
    {
        // The encoder flushes into the target when it goes.
        Encoder encoder;
        encoded = encoder.Run(spec, target, failure);
    }
    // A failed run may have left part of a file in the target; none of it is handed out.
    if (!encoded) {
        return {};
    }
    return std::move(target.bytes);
}

std::vector<std::uint8_t> BuildMovie(const MovieSpec& spec) {
    std::string failure;
    return BuildMovie(spec, failure);
}

// A movie that cannot be built returns before the file is opened, so a file already at the path
// stays as it was.
bool WriteMovie(const MovieSpec& spec, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = BuildMovie(spec);
    if (bytes.empty()) {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace wf::authoring
