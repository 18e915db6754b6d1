/*
 * Feeds WAV byte images, built by WavFileWriter, by BuildConstantWav or by hand, to ReadWav and
 * checks either the decoded sound or the reason for a refusal. Tables of named cases cover the
 * accepted shapes and the bad files; separate tests cover the length in milliseconds, the limit on
 * sample data and a short format chunk. A refused file gives a null sound, with the reason in the
 * optional second argument. The tests that check this argument preset it to a value other than the
 * expected one, so a result that ReadWav never wrote makes them fail.
 */
#include "engine/wav_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "authoring/wav_file_writer.h"

namespace wf {
namespace {

using authoring::WavFileWriter;
using Bytes = std::vector<std::uint8_t>;

TEST(WavReader, ReadsPcmOfEachSupportedShape) {
    struct Case {
        const char* name;
        Bytes file;
        std::uint32_t rate;
        std::uint16_t channels;
        std::vector<std::int16_t> samples;
    };
    // Samples come out as 16-bit values whatever the file holds. An 8-bit byte b becomes (b - 128)
    // * 256: 255 gives 32512, 0 gives -32768 and 129 gives 256. Stereo samples stay interleaved in
    // file order.
    const std::vector<Case> cases{
        {"16-bit mono",
         WavFileWriter().Format(1, 22050, 16).Samples16({0, 1000, -1000, 32767}).Build(),
         22050,
         1,
         {0, 1000, -1000, 32767}},
        {"16-bit stereo",
         WavFileWriter().Format(2, 44100, 16).Samples16({1, -1, 2, -2}).Build(),
         44100,
         2,
         {1, -1, 2, -2}},
        // 8-bit samples are unsigned around 128.
        {"8-bit mono",
         WavFileWriter().Format(1, 11025, 8).Data({128, 255, 0, 129}).Build(),
         11025,
         1,
         {0, 127 * 256, -128 * 256, 256}},
        {"8-bit stereo, odd data padded",
         WavFileWriter().Format(2, 8000, 8).Data({128, 0, 255}).Build(),
         8000,
         2,
         {0, -32768}},  // the partial last frame is dropped
        {"chunks before the format",
         WavFileWriter()
             .ExtraChunk("LIST", {1, 2, 3})
             .ExtraChunk("junk", {})
             .Format(1, 8000, 16)
             .Samples16({7})
             .Build(),
         8000,
         1,
         {7}},
        {"empty data", WavFileWriter().Format(1, 8000, 16).Build(), 8000, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavReadResult result = WavReadResult::NoData;
        const auto sound = ReadWav(c.file, &result);
        // The assertion ends the test on a null sound, since the checks below dereference it.
        ASSERT_NE(sound, nullptr) << DescribeWavReadResult(result);
        EXPECT_EQ(result, WavReadResult::Ok);
        EXPECT_EQ(sound->sampleRate, c.rate);
        EXPECT_EQ(sound->channels, c.channels);
        EXPECT_EQ(sound->samples, c.samples);
    }
}

// The length is frames * 1000 / rate. 8000 frames at 8000 Hz last 1000 ms, and one frame at 44100
// Hz lasts about 0.02 ms. The four stereo samples make two frames, so 2 ms at 1000 Hz and not 4.
TEST(WavReader, LengthInMilliseconds) {
    const auto second = ReadWav(authoring::BuildConstantWav(8000, 8000));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetFrameCount(), 8000u);
    EXPECT_EQ(second->GetLengthMilliseconds(), 1000u);
    const auto one = ReadWav(authoring::BuildConstantWav(1, 44100));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetLengthMilliseconds(), 1u);  // rounded up
    const auto stereo = ReadWav(WavFileWriter().Format(2, 1000, 16).Samples16({1, 2, 3, 4}).Build());
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->GetLengthMilliseconds(), 2u);
}

TEST(WavReader, RefusesBadFiles) {
    struct Case {
        const char* name;
        Bytes file;
        WavReadResult expected;
    };
    // Each bad copy changes one thing in a good file. Byte 0 starts the RIFF tag, and byte 8
    // starts the WAVE tag after the four size bytes.
    const Bytes good = authoring::BuildConstantWav(10);
    Bytes notRiff = good;
    notRiff[0] = 'X';
    Bytes notWave = good;
    notWave[8] = 'X';
    Bytes cut = good;
    // One byte less, while the data chunk still claims its full size.
    cut.resize(cut.size() - 1);
    const std::vector<Case> cases{
        {"empty", {}, WavReadResult::NotWave},
        {"header cut", Bytes(good.begin(), good.begin() + 10), WavReadResult::NotWave},
        {"not RIFF", notRiff, WavReadResult::NotWave},
        {"not WAVE", notWave, WavReadResult::NotWave},
        {"data cut", cut, WavReadResult::BadChunk},
        {"data size past the end",
         WavFileWriter().Format(1, 8000, 16).Samples16({1}).ClaimedDataSize(0xFFFFFFF0u).Build(),
         WavReadResult::BadChunk},
        {"extra chunk past the end",
         [] {
             Bytes b = WavFileWriter().ExtraChunk("LIST", {1, 2}).Format(1, 8000, 16).Build();
             // The RIFF header takes 12 bytes and the chunk's id 4 more, so byte 16 is the low
             // byte of the little-endian size. The size goes from 2 to 255, more than the rest of
             // the file holds.
             b[16] = 0xFF;  // the LIST chunk's size
             return b;
         }(),
         WavReadResult::BadChunk},
        {"no format", WavFileWriter().WithoutFormat().Samples16({1}).Build(), WavReadResult::NoFormat},
        {"data before the format", WavFileWriter().DataBeforeFormat().Samples16({1}).Build(),
         WavReadResult::NoFormat},
        {"float samples", WavFileWriter().FormatTag(3).Format(1, 8000, 32).Build(),
         WavReadResult::Unsupported},
        {"extensible format", WavFileWriter().FormatTag(0xFFFE).Build(), WavReadResult::Unsupported},
        {"24-bit", WavFileWriter().Format(1, 8000, 24).Build(), WavReadResult::Unsupported},
        {"three channels", WavFileWriter().Format(3, 8000, 16).Build(), WavReadResult::Unsupported},
        {"no channels", WavFileWriter().Format(0, 8000, 16).Build(), WavReadResult::Unsupported},
        {"rate 0", WavFileWriter().Format(1, 0, 16).Build(), WavReadResult::Unsupported},
        {"rate too high", WavFileWriter().Format(1, 400000, 16).Build(), WavReadResult::Unsupported},
        {"wrong block alignment", WavFileWriter().Format(2, 8000, 16).BlockAlign(2).Build(),
         WavReadResult::Unsupported},
        {"no data", WavFileWriter().WithoutData().Build(), WavReadResult::NoData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavReadResult result = WavReadResult::Ok;
        EXPECT_EQ(ReadWav(c.file, &result), nullptr);
        EXPECT_EQ(result, c.expected) << DescribeWavReadResult(result);
    }
}

// Two bytes are one whole 16-bit mono frame, so the data is over the limit and still well formed:
// the size alone is the reason to refuse it.
TEST(WavReader, RefusesTooMuchSampleData) {
    Bytes big = WavFileWriter().Format(1, 8000, 16).Data(Bytes(MaxWavDataBytes + 2, 0)).Build();
    WavReadResult result = WavReadResult::Ok;
    EXPECT_EQ(ReadWav(big, &result), nullptr);
    EXPECT_EQ(result, WavReadResult::TooLarge);
}

TEST(WavReader, AFormatChunkTooShort) {
    // A "fmt " chunk of 4 bytes, then data.
    Bytes file{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
               4,   0,   0,   0,   1, 0, 1, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
    // The four bytes hold just the format tag and the channel count, with no rate or sample width.
    // The chunk itself lies within the file, so the answer is NoFormat and not BadChunk. The size
    // of 0 in the RIFF header does not change that answer.
    WavReadResult result = WavReadResult::Ok;
    EXPECT_EQ(ReadWav(file, &result), nullptr);
    EXPECT_EQ(result, WavReadResult::NoFormat);
}

}  // namespace
}  // namespace wf
