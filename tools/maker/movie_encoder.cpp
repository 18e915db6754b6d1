/*
 * Encodes painted frames and an optional mono sound into an AVI file through FFmpeg, with PNG
 * video and 16-bit PCM audio, and returns the file's bytes. EncodeMovie makes a scratch folder,
 * lets an Encoder write the movie there, and reads it back. Encoder::Run keeps the order FFmpeg
 * needs: streams and codecs first, then the header, the frames, the sound and the trailer. Video
 * and audio both reach the file through Drain, which reuses one packet.
 */
#include "movie_encoder.h"

#include "authoring/scratch_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}

namespace wf::maker {
namespace {

struct FormatContextDeleter {
    void operator()(AVFormatContext* context) const {
        // Freeing the context does not close the file opened with avio_open, so that is done
        // first. unique_ptr does not call a deleter for null, so the context needs no test.
        if (context->pb != nullptr) {
            avio_closep(&context->pb);
        }
        avformat_free_context(context);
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
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

// Sends one frame (null: the end) and writes every packet the encoder gives.
bool Drain(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVFrame* frame,
           AVPacket* packet) {
    // A null frame puts the encoder into its flushing state, after which it accepts no more
    // frames; each codec gets it once, as its last call.
    if (avcodec_send_frame(codec, frame) < 0) {
        return false;
    }
    while (true) {
        const int received = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants another frame first, and EOF that it has been flushed
        // empty; both are the normal end of this loop.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return true;
        }
        if (received < 0) {
            return false;
        }
        // The muxer may change the stream's time base when the header is written, so timestamps
        // are converted for each packet instead of assuming the two bases are equal.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves the packet blank, ready for the next
        // round.
        if (av_interleaved_write_frame(format, packet) < 0) {
            return false;
        }
    }
}

// Holds the FFmpeg state of one movie and is meant for a single Run. Each early return can simply
// leave, because the members release whatever was set up so far.
class Encoder {
public:
    bool Run(const MovieSource& movie, const std::filesystem::path& path, std::string& failure);

private:
    bool OpenVideo(const MovieSource& movie, std::string& failure);
    bool OpenAudio(const MovieSource& movie, std::string& failure);
    bool WriteVideoFrame(const Canvas& picture, std::int64_t index);
    bool WriteAudio(const PcmSound& sound);

    FormatContext format_;
    CodecContext video_;
    CodecContext audio_;
    // The streams belong to format_ and are freed with it, so these are plain pointers. A null
    // audio_ marks a movie without sound.
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    // The allocation can fail; Run tests the packet before anything uses it.
    Packet packet_{av_packet_alloc()};
};

// Needs format_ to be set and at least one frame, both of which Run sees to beforehand.
bool Encoder::OpenVideo(const MovieSource& movie, std::string& failure) {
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
    video_->width = movie.frames.front().Width();
    video_->height = movie.frames.front().Height();
    // The palette format takes the canvas indices as they are, with no colour conversion.
    video_->pix_fmt = AV_PIX_FMT_PAL8;
    // One tick is one frame, so a frame's index serves as its timestamp: at 10 frames a second,
    // index 25 is 2.5 seconds.
    video_->time_base = AVRational{1, movie.framesPerSecond};
    videoStream_->time_base = video_->time_base;
    // Containers with this flag want the codec's header data stored once with the stream; the
    // codec must know that before it is opened.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) {
        video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // The parameters are copied after opening, since the encoder may fill in some of them only
    // then.
    if (avcodec_open2(video_.get(), codec, nullptr) < 0 ||
        avcodec_parameters_from_context(videoStream_->codecpar, video_.get()) < 0) {
        failure = "the PNG encoder does not open";
        return false;
    }
    return true;
}

bool Encoder::OpenAudio(const MovieSource& movie, std::string& failure) {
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
    audio_->sample_rate = static_cast<int>(movie.sound.framesPerSecond);
    av_channel_layout_default(&audio_->ch_layout, 1);
    // One tick is one sample, so WriteAudio can use the count of samples written as the timestamp.
    audio_->time_base = AVRational{1, audio_->sample_rate};
    audioStream_->time_base = audio_->time_base;
    if (avcodec_open2(audio_.get(), codec, nullptr) < 0 ||
        avcodec_parameters_from_context(audioStream_->codecpar, audio_.get()) < 0) {
        failure = "the PCM encoder does not open";
        return false;
    }
    return true;
}

bool Encoder::WriteVideoFrame(const Canvas& picture, std::int64_t index) {
    Frame frame(av_frame_alloc());
    if (!frame) {
        return false;
    }
    frame->format = AV_PIX_FMT_PAL8;
    frame->width = picture.Width();
    frame->height = picture.Height();
    // Format and size must be set before this call, which works out the buffers from them.
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        return false;
    }
    // Rows are copied one by one because FFmpeg may pad each to linesize bytes, while canvas rows
    // lie directly after each other.
    for (int y = 0; y < picture.Height(); ++y) {
        std::memcpy(
            frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
            picture.Pixels().data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width()),
            static_cast<std::size_t>(picture.Width()));
    }
    // FFmpeg's palette: 256 entries of 0xAARRGGBB in native order.
    auto* palette = reinterpret_cast<std::uint32_t*>(frame->data[1]);
    for (std::size_t i = 0; i < 256; ++i) {
        const Colour colour = picture.palette.entries[i];
        // Alpha is set to opaque for all entries, index 0 included. Red 16, green 32 and blue 48
        // become 0xFF102030.
        palette[i] = 0xFF000000u | (static_cast<std::uint32_t>(RedOf(colour)) << 16) |
                     (static_cast<std::uint32_t>(GreenOf(colour)) << 8) | BlueOf(colour);
    }
    frame->pts = index;
    return Drain(format_.get(), video_.get(), videoStream_, frame.get(), packet_.get());
}

bool Encoder::WriteAudio(const PcmSound& sound) {
    // PCM encoders report a frame size of 0, meaning any length will do; 1024 samples are then
    // used.
    const int chunk = audio_->frame_size > 0 ? audio_->frame_size : 1024;
    std::int64_t written = 0;
    const auto total = static_cast<std::int64_t>(sound.samples.size());
    while (written < total) {
        // The last chunk may be short: 2500 samples go out as 1024, 1024 and 452, with timestamps
        // 0, 1024 and 2048.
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
        // Two bytes a sample, which is right for one channel only.
        std::memcpy(frame->data[0], sound.samples.data() + written, static_cast<std::size_t>(count) * 2);
        frame->pts = written;
        if (!Drain(format_.get(), audio_.get(), audioStream_, frame.get(), packet_.get())) {
            return false;
        }
        written += count;
    }
    return Drain(format_.get(), audio_.get(), audioStream_, nullptr, packet_.get());
}

bool Encoder::Run(const MovieSource& movie, const std::filesystem::path& path, std::string& failure) {
    if (movie.frames.empty() || movie.framesPerSecond <= 0 || !packet_) {
        failure = "a movie needs frames and a frame rate";
        return false;
    }
    // The codec is opened with the first frame's size, so a frame of another size has to be
    // refused before any file is begun.
    for (const Canvas& frame : movie.frames) {
        if (frame.Width() != movie.frames.front().Width() ||
            frame.Height() != movie.frames.front().Height()) {
            failure = "the frames of a movie are all of one size";
            return false;
        }
    }
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "avi", path.c_str()) < 0 || raw == nullptr) {
        failure = "FFmpeg has no AVI writer";
        return false;
    }
    // Ownership passes to format_ at once, so the returns below free the context.
    format_.reset(raw);
    // Both streams have to exist before the header is written, because the header describes them.
    // A movie without samples gets no audio stream.
    if (!OpenVideo(movie, failure) || (!movie.sound.samples.empty() && !OpenAudio(movie, failure))) {
        return false;
    }
    if (avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(format_.get(), nullptr) < 0) {
        failure = "the movie file cannot be begun";
        return false;
    }
    for (std::size_t i = 0; i < movie.frames.size(); ++i) {
        if (!WriteVideoFrame(movie.frames[i], static_cast<std::int64_t>(i))) {
            failure = "a frame cannot be encoded";
            return false;
        }
    }
    // Fetches the packets the encoder may still hold back.
    if (!Drain(format_.get(), video_.get(), videoStream_, nullptr, packet_.get())) {
        failure = "the last frames cannot be encoded";
        return false;
    }
    // The sound is sent after all the frames; placing its packets among the video by time is left
    // to av_interleaved_write_frame.
    if (audio_ && !WriteAudio(movie.sound)) {
        failure = "the sound cannot be encoded";
        return false;
    }
    // Also writes out packets still queued for interleaving, so it must come after both streams
    // are flushed.
    if (av_write_trailer(format_.get()) < 0) {
        failure = "the movie file cannot be ended";
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeMovie(const MovieSource& movie, const std::string& name,
                                      MakerReport& report) {
    // FFmpeg writes to a file: it is made in a fresh folder of this run's own
    // (made with a unique name that no other user can have planted), read
    // back and removed with its folder.
    const authoring::ScratchFolder work("wayfarer-maker-");
    if (work.Path().empty()) {
        report.Error(name, 0, "no temporary folder for the movie");
        return {};
    }
    const std::filesystem::path path = work / "movie.avi";
    std::string failure;
    bool encoded = false;
    {
        // The inner block destroys the encoder, which closes the file and flushes its buffer,
        // before the file is read back below.
        Encoder encoder;
        encoded = encoder.Run(movie, path, failure);
    }
    std::vector<std::uint8_t> bytes;
    if (encoded) {
        std::ifstream stream(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    // A file that encoded but reads back empty counts as a failure too, so an empty result goes
    // with a reported error.
    if (!encoded || bytes.empty()) {
        report.Error(name, 0, "the movie cannot be encoded: " + (failure.empty() ? "no bytes" : failure));
        return {};
    }
    return bytes;
}

}  // namespace wf::maker
