// The movie decoder over movies made at test time: paletted frames with
// their palettes, other pixel formats as 3-3-2 indexes, sound at the
// output's rate, pacing by timestamps and refusals of what is no movie.
#include "platform/movie_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "authoring/movie_file_writer.h"
#include "authoring/wav_file_writer.h"
#include "screens/movie_callbacks.h"

namespace wf::test {
using namespace authoring;
namespace {

// Plays small movies made by BuildMovie through the decoder and checks what its callbacks
// received. Open hands over the stream, the recording callbacks, a clock the test moves by hand
// and, if asked, a sound output; the test then calls Prepare and steps by itself or through
// PlayToEnd. The callbacks reach the fixture's record through their context pointer and append to
// it, so the checks come after the steps. Time passes only where a test or PlayToEnd adds to the
// clock, which keeps pacing independent of the machine's speed.
struct Recorded {
    std::vector<std::array<std::uint8_t, 768>> palettes;
    std::vector<std::vector<std::uint8_t>> frames;   // the indexes of each frame
    std::vector<std::array<std::int32_t, 4>> rects;  // width, height, x, y
    std::size_t soundFrames = 0;
};

// Keeps its own copy of the bytes, so the checks do not depend on the decoder's buffer after the
// callback returns. A failed ASSERT leaves only this function: the palette goes unrecorded while
// the movie plays on.
void RecordPalette(void* context, const std::uint8_t* palette, std::int32_t first, std::int32_t count) {
    auto* recorded = static_cast<Recorded*>(context);
    // The copy below reads 768 bytes, 256 entries of three, so a partial palette has to be turned
    // away before it.
    ASSERT_EQ(first, 0);
    ASSERT_EQ(count, 256);
    std::array<std::uint8_t, 768> copy{};
    std::memcpy(copy.data(), palette, copy.size());
    recorded->palettes.push_back(copy);
}

// Packs the rectangle without its pitch, so pixel (column, row) is found at row * width + column
// in the recorded frame.
void RecordFrame(void* context, const std::uint8_t* source, std::int32_t pitch, std::int32_t /*unused*/,
                 std::int32_t sourceX, std::int32_t sourceY, std::int32_t width, std::int32_t height,
                 std::int32_t x, std::int32_t y) {
    auto* recorded = static_cast<Recorded*>(context);
    std::vector<std::uint8_t> indexes;
    for (std::int32_t row = 0; row < height; ++row) {
        // With a pitch of 16, sourceX 2 and sourceY 1, row 3 starts at (1 + 3) * 16 + 2 = 66.
        const std::uint8_t* from = source + (sourceY + row) * pitch + sourceX;
        indexes.insert(indexes.end(), from, from + width);
    }
    recorded->frames.push_back(std::move(indexes));
    recorded->rects.push_back({width, height, x, y});
}

// Each test gets a fresh fixture, but a test that calls Open in a loop keeps the same decoder and
// record, so the recorded counts add up unless the test resets them.
class MovieDecoderTest : public ::testing::Test {
protected:
    // Stops short of Prepare, so that a test can still replace a callback in between, as the
    // memory callback test does.
    void Open(const std::vector<std::uint8_t>& bytes, bool withSound = false) {
        stream = platform::OpenMovieMemory(bytes.data(), bytes.size());
        decoder.SetMemoryCallbacks(&MovieAllocate, &MovieFree);
        decoder.SetReadCallback(&MovieRead);
        decoder.SetPaletteCallback(&RecordPalette);
        decoder.SetFrameCallback(&RecordFrame);
        decoder.SetCallbackContext(&recorded);
        // Gives a 40 x 30 output, larger than a 10 x 6 movie, whose frame then lands at x = (40 -
        // 10) / 2 = 15 and y = (30 - 6) / 2 = 12.
        decoder.SetOutput(40, 30, 40, 0, 0, 0, 0, 0, 1);
        // Reads the member at every call, so a change to it between two steps is seen by the next
        // step.
        decoder.SetClock([this] { return now; });
        sound.sampleRate = 44100;
        sound.channels = 2;
        // Counts frames, not single samples: with two channels a frame is two samples. The value
        // kept is the first sample of the latest block.
        sound.submit = [this](const std::int16_t* samples, std::size_t frames) {
            recorded.soundFrames += frames;
            lastSample = samples[0];
        };
        decoder.SetSoundDevice(withSound ? &sound : nullptr);
    }
    // Steps with the clock moving 10 ms a step until the movie ends.
    std::int32_t PlayToEnd(int maxSteps = 1000) {
        // The step limit keeps a movie that never ends from hanging the test: 1000 steps are 10
        // seconds on this clock, after which -1 is answered.
        for (int step = 0; step < maxSteps; ++step) {
            const std::int32_t answer = decoder.Step();
            if (answer != platform::MovieDecoder::StepPlaying) {
                return answer;
            }
            now += 10;
        }
        return -1;
    }

    platform::MovieDecoder decoder;
    std::unique_ptr<platform::MovieStream> stream;
    platform::MovieSoundOutput sound;
    Recorded recorded;
    // In milliseconds. The pacing checks count from this starting value.
    std::uint32_t now = 1000;
    std::int16_t lastSample = 0;
};

TEST_F(MovieDecoderTest, PalettedFramesComeWithTheirPaletteInSixBits) {
    MovieSpec spec = FlatMovie(10, 6, 3, {0x00C08040u, 0x0010FC20u, 0x00FFFFFFu});
    // Makes the second frame uneven, so a decoder that filled a frame with a single index would
    // fail at pixel 3.
    spec.frames[1].indexes[3] = 2;  // one pixel of another colour
    const std::vector<std::uint8_t> bytes = BuildMovie(spec);
    ASSERT_FALSE(bytes.empty()) << "the ffmpeg tool made no movie";
    Open(bytes);
    ASSERT_TRUE(decoder.Prepare(stream.get(), -1, -1, 0)) << decoder.GetLastError();
    EXPECT_EQ(decoder.GetMovieWidth(), 10);
    EXPECT_EQ(decoder.GetMovieHeight(), 6);
    EXPECT_EQ(PlayToEnd(), platform::MovieDecoder::StepEnded);
    ASSERT_EQ(recorded.frames.size(), 3u);
    ASSERT_FALSE(recorded.palettes.empty());
    // Colour 0x00C08040 is red 0x40, green 0x80, blue 0xC0.
    const std::array<std::uint8_t, 768>& palette = recorded.palettes.front();
    // Entries are stored red, green, blue, each brought from eight bits to six: 0x40 gives 16,
    // 0x80 gives 32 and 0xC0 gives 48.
    EXPECT_EQ(palette[0], 0x40 >> 2);
    EXPECT_EQ(palette[1], 0x80 >> 2);
    EXPECT_EQ(palette[2], 0xC0 >> 2);
    EXPECT_EQ(palette[3 * 2 + 0], 63);
    for (std::size_t frame = 0; frame < 3; ++frame) {
        // Sixty is 10 * 6 pixels; frame n is filled with colour n of the list given to FlatMovie.
        std::vector<std::uint8_t> expected(60, static_cast<std::uint8_t>(frame));
        if (frame == 1) {
            expected[3] = 2;
        }
        // ffmpeg may renumber a palette: compare the colours the indexes stand for.
        const std::array<std::uint8_t, 768>& shown = recorded.palettes.back();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::uint8_t got = recorded.frames[frame][i];
            // The first palette turns the expected index into a colour and the latest one does so
            // for the recorded index; three bytes are compared, so different indexes pass if their
            // colours agree.
            EXPECT_EQ(std::memcmp(&shown[got * 3u], &palette[expected[i] * 3u], 3), 0) << frame << "/" << i;
        }
        // Centred in the 40 x 30 output.
        EXPECT_EQ(recorded.rects[frame], (std::array<std::int32_t, 4>{10, 6, 15, 12}));
    }
}

TEST_F(MovieDecoderTest, FramesWaitForTheirTime) {
    MovieSpec spec = FlatMovie(8, 4, 3, {0x00FF0000u});
    // Ten frames a second put 100 ms between frames, so the 50 ms moves below stop once halfway
    // and once exactly on time.
    spec.framesPerSecond = 10;
    const std::vector<std::uint8_t> bytes = BuildMovie(spec);
    ASSERT_FALSE(bytes.empty());
    Open(bytes);
    ASSERT_TRUE(decoder.Prepare(stream.get(), -1, -1, 0));
    EXPECT_EQ(decoder.Step(), platform::MovieDecoder::StepPlaying);
    EXPECT_EQ(recorded.frames.size(), 1u) << "the first frame is due at once";
    now += 50;
    EXPECT_EQ(decoder.Step(), platform::MovieDecoder::StepPlaying);
    EXPECT_EQ(recorded.frames.size(), 1u) << "the second is due at 100 ms";
    now += 50;
    EXPECT_EQ(decoder.Step(), platform::MovieDecoder::StepPlaying);
    EXPECT_EQ(recorded.frames.size(), 2u);
}

TEST_F(MovieDecoderTest, FramesFarApartWaitNoMoreThanAFewSeconds) {
    MovieSpec spec = FlatMovie(8, 4, 3, {0x00FF0000u});
    spec.secondsPerFrame = 24 * 60 * 60;
    const std::vector<std::uint8_t> bytes = BuildMovie(spec);
    ASSERT_FALSE(bytes.empty());
    Open(bytes);
    ASSERT_TRUE(decoder.Prepare(stream.get(), -1, -1, 0));
    // PlayToEnd covers 10 seconds of clock, so the two waits between three frames must fit in that
    // together.
    EXPECT_EQ(PlayToEnd(), platform::MovieDecoder::StepEnded) << "a day between frames holds no movie";
    EXPECT_EQ(recorded.frames.size(), 3u);
    // Three frames have two gaps; at least one second for each puts the clock at 3000 or later.
    EXPECT_GE(now, 1000u + 2 * 1000u) << "the frames still wait their time, up to the bound";
}

// The memory callbacks take no context pointer, so their counts live outside the fixture and are
// reset before each case.
std::size_t allocations = 0;
std::size_t releases = 0;
void* CountingAllocate(std::size_t size) {
    ++allocations;
    return std::malloc(size);
}
void CountingFree(void* pointer) {
    ++releases;
    std::free(pointer);
}

TEST_F(MovieDecoderTest, MemoryCallbacksServeOnlyAsAPair) {
    const std::vector<std::uint8_t> bytes = BuildMovie(FlatMovie(8, 4, 1, {0x00FF0000u}));
    ASSERT_FALSE(bytes.empty());
    struct Case {
        const char* name;
        platform::MovieAllocateCallback allocate;
        platform::MovieFreeCallback release;
        std::size_t calls;  // of each callback
    };
    const Case cases[] = {
        {"both", &CountingAllocate, &CountingFree, 1},
        {"allocate alone", &CountingAllocate, nullptr, 0},
        {"release alone", nullptr, &CountingFree, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        allocations = 0;
        releases = 0;
        Open(bytes);
        // Has to follow Open, which sets a pair of its own, and precede Prepare. A callback
        // without its partner must not be called at all.
        decoder.SetMemoryCallbacks(c.allocate, c.release);
        ASSERT_TRUE(decoder.Prepare(stream.get(), -1, -1, 0));
        EXPECT_EQ(PlayToEnd(), platform::MovieDecoder::StepEnded);
        EXPECT_EQ(allocations, c.calls);
        EXPECT_EQ(releases, c.calls);
    }
}

TEST_F(MovieDecoderTest, OtherPixelFormatsBecomeThreeThreeTwoIndexes) {
    MovieSpec spec = FlatMovie(8, 4, 2, {0x0000FF00u});  // green
    spec.trueColour = true;
    const std::vector<std::uint8_t> bytes = BuildMovie(spec);
    ASSERT_FALSE(bytes.empty());
    Open(bytes);
    ASSERT_TRUE(decoder.Prepare(stream.get(), -1, -1, 0)) << decoder.GetLastError();
    EXPECT_EQ(PlayToEnd(), platform::MovieDecoder::StepEnded);
    ASSERT_EQ(recorded.frames.size(), 2u);
    ASSERT_EQ(recorded.palettes.size(), 1u) << "the fixed palette, once";
    std::array<std::uint8_t, 768> fixed{};
    platform::MovieDecoder::GetFixedPalette(fixed.data());
    EXPECT_EQ(recorded.palettes[0], fixed);
    EXPECT_EQ(recorded.frames[0][0], 0x1C) << "full green is 000 111 00";
    // Entry 0x1C is 28, so its green is byte 28 * 3 + 1 = 85.
    EXPECT_EQ(fixed[0x1C * 3 + 1], 63);
    EXPECT_EQ(fixed[0xFF * 3 + 0], 63);
    EXPECT_EQ(fixed[0xFF * 3 + 2], 63);
}

TEST_F(MovieDecoderTest, SoundIsResampledForTheOutput) {
    MovieSpec spec = FlatMovie(8, 4, 5, {0x00FF0000u});
    spec.soundFrames = 4410;  // 0.2 s at 22050 Hz
    spec.soundRate = 22050;
    const std::vector<std::uint8_t> bytes = BuildMovie(spec);
    ASSERT_FALSE(bytes.empty());
    Open(bytes, true);
    ASSERT_TRUE(decoder.Prepare(stream.get(), -1, -1, 0));
    EXPECT_EQ(PlayToEnd(), platform::MovieDecoder::StepEnded);
    // 0.2 s at 44100 Hz, give or take the resampler's delay.
    EXPECT_NEAR(static_cast<double>(recorded.soundFrames), 8820.0, 200.0);
    // A right frame count could still be silence; a sample other than zero shows that sound came
    // through.
    EXPECT_NE(lastSample, 0);
}

// A hostile rate once held the resampler for seconds building its filter.
TEST_F(MovieDecoderTest, SoundAtARateNoSoundHasPlaysWithoutIt) {
    MovieSpec spec = FlatMovie(8, 4, 5, {0x00FF0000u});
    spec.soundFrames = 100;
    spec.soundRate = 500;
    const std::vector<std::uint8_t> bytes = BuildMovie(spec);
    ASSERT_FALSE(bytes.empty());
    Open(bytes, true);
    ASSERT_TRUE(decoder.Prepare(stream.get(), -1, -1, 0));
    EXPECT_EQ(PlayToEnd(), platform::MovieDecoder::StepEnded);
    // An unusable sound rate costs only the sound: Prepare succeeds and all five pictures arrive.
    EXPECT_EQ(recorded.frames.size(), 5u);
    EXPECT_EQ(recorded.soundFrames, 0u);
}

TEST_F(MovieDecoderTest, WhatIsNoMovieIsRefused) {
    const std::vector<std::uint8_t> movie = BuildMovie(FlatMovie(8, 4, 2, {0x00FF0000u}));
    ASSERT_FALSE(movie.empty());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'm', 'o', 'v', 'i', 'e'}},
        {"the header cut short", std::vector<std::uint8_t>(movie.begin(), movie.begin() + 60)},
        {"a WAV file", BuildConstantWav(800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.bytes);
        EXPECT_FALSE(decoder.Prepare(stream.get(), -1, -1, 0));
        EXPECT_FALSE(decoder.GetLastError().empty());
        EXPECT_FALSE(decoder.IsPlaying());
        // Stepping after a refusal answers StepEnded, so a loop that steps until the end stops at
        // once.
        EXPECT_EQ(decoder.Step(), platform::MovieDecoder::StepEnded);
    }
}

TEST_F(MovieDecoderTest, AMovieCutShortEndsWithoutHarm) {
    const std::vector<std::uint8_t> movie = BuildMovie(FlatMovie(32, 16, 20, {0x00FF0000u, 0x0000FF00u}));
    ASSERT_FALSE(movie.empty());
    std::size_t cutsPlayed = 0;
    for (const double part : {0.3, 0.6, 0.9}) {
        SCOPED_TRACE(part);
        const std::vector<std::uint8_t> cut(movie.begin(),
                                            movie.begin() + static_cast<std::ptrdiff_t>(movie.size() * part));
        // Without this reset the frames of earlier cuts would count towards the limit of twenty
        // below.
        recorded = Recorded{};
        Open(cut);
        if (!decoder.Prepare(stream.get(), -1, -1, 0)) {
            continue;  // the index at the end is needed by some cuts
        }
        ++cutsPlayed;
        const std::int32_t answer = PlayToEnd();
        EXPECT_TRUE(answer == platform::MovieDecoder::StepEnded ||
                    answer == platform::MovieDecoder::StepFailed);
        EXPECT_LT(recorded.frames.size(), 20u);
        EXPECT_FALSE(decoder.IsPlaying());
    }
    // If every cut were refused, the loop would skip its checks and the test would pass without
    // playing anything.
    EXPECT_GT(cutsPlayed, 0u) << "no cut was played at all";
}

}  // namespace
}  // namespace wf::test
