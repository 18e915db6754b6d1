#pragma once
// The movie screen: plays full-screen movies (resource type 2) one after
// another from a queue and hands control back to the screen that was shown
// before once the queue is done. On a session client the end of the movies
// is signalled to the host.
//
// The decoder delivers frames as palette indexes; the callbacks
// (movie_callbacks.cpp) convert them through the palette table into the
// screen's back buffer, which each frame copies to the display. A frame is
// drawn once; the back buffer keeps it until the next one.
//
// Threads: the main thread runs the screen (Tick steps the movie, input asks
// for skips); Open, PlayNow and Enqueue may come from the tick thread under
// the frame lock. The movie lock serialises the decoder's step with the
// stream's close.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen.h"
#include "engine/resource_name.h"
#include "engine/sound_system.h"
#include "platform/critical_section.h"
#include "platform/movie_decoder.h"
#include "screens/movie_pixel_conversion.h"

namespace wf {

// A key the screen asks the framework for.
struct MovieKeyEntry {
    std::int32_t key = 0;
    std::int32_t flags = 0;
};
static_assert(sizeof(MovieKeyEntry) == 8);

class MoviePlayer : public Screen {
public:
    static constexpr std::int32_t SkipKeyCount = 2;
    static constexpr std::int32_t SpaceKey = 32;
    static constexpr std::int32_t EscapeKey = 27;
    // The most movies waiting at once; more are refused and reported.
    static constexpr std::size_t MaxQueuedMovies = 32;
    // The fixed movies: playing the first records the second as seen too;
    // the third and fourth are never recorded.
    static constexpr std::string_view FixedMovieNames[4] = {"INTRO", "INTRO2", "LOGO", "ENDCRDT"};
    // The reference of a found movie: no archives, so archive 0.
    static constexpr std::uint32_t ArchiveShift = 20;

    explicit MoviePlayer(ApplicationBase* application = nullptr);
    ~MoviePlayer() override;

    // Plays the movie now, dropping whatever was queued; nothing while the
    // application's movies are off or for an empty name. 1 when the movie
    // started.
    std::int32_t PlayNow(std::string_view movieName);
    // Queues a movie to play after the current one.
    void Enqueue(std::string_view movieName);
    // Finds the movie and starts it (in place when the screen is shown);
    // prompting asks for a missing archive. 1 when it was found and handed
    // to the screen (a movie that then cannot be played ends at the next step).
    std::int32_t Open(std::string_view movieName, std::int32_t promptFlag);

    void OnActivate() override;
    // The start on an accelerated display: frames become RGBA tiles.
    void StartAccelerated();
    void OnDeactivate() override;
    // Each pass of the run loop while shown: the decoder's step, then the
    // hand-back once the queue is done.
    void StepMovie();
    void CheckFinished();
    void Tick() override;
    void Draw(VideoSurface& surface) override;
    void OnKey(std::int32_t key, bool down) override;
    void OnMouseButton(std::int32_t button, bool down, std::int32_t px, std::int32_t py,
                       std::int32_t clicks) override;

    void RequestSkip() { skipRequested.store(1); }
    void AllowSkip() { skipAllowed.store(true); }
    void DisallowSkip() { skipAllowed.store(false); }
    std::int32_t GetKeyCount() const { return SkipKeyCount; }
    const MovieKeyEntry* GetKeys() const { return skipKeys.data(); }

    // The movies still queued, oldest first.
    std::vector<std::string> GetQueuedNames() const;
    // The name of the movie being played (empty when none).
    const std::string& GetCurrentName() const { return currentName; }
    platform::MovieDecoder& GetDecoder() { return decoder; }
    VideoSurface* GetBackBuffer() const { return backBuffer.get(); }
    // The voice the movie's sound plays on (NoVoice while it has none).
    SoundVoiceId GetSoundVoice() const { return soundVoice_; }

    // ---- The resource side of a movie file: found in the resource folders
    // by name, no archives.
    // The reference of the movie (archive number in bits 20 to 31), 0 when none.
    std::uint32_t FindFile(const ResourceName& name, std::uint16_t type);
    // 1 when the archive of a found file can be read.
    std::int32_t EnsureArchive(std::uint32_t archive, std::string& text, std::int32_t& value,
                               std::int32_t promptFlag) const;
    std::unique_ptr<platform::MovieStream> OpenFile(std::uint32_t reference);
    std::uint64_t GetFileOffset(std::uint32_t reference, std::int32_t flag) const;
    void CloseFile(std::uint32_t reference);

    // ---- State the callbacks share (movie_callbacks.cpp).
    std::uint32_t movieReference = 0;
    std::unique_ptr<platform::MovieStream> stream;
    std::atomic<std::int32_t> skipRequested{0};
    std::array<MovieKeyEntry, SkipKeyCount> skipKeys{};
    std::deque<ResourceName> queue;
    // Set from the tick thread as well as the main one.
    std::atomic<bool> skipAllowed{true};
    std::atomic<bool> seen{false};
    std::atomic<bool> finished{false};
    std::uint8_t clearCountdown = 0;
    platform::CriticalSection lock;
    MoviePixelFormat pixelFormat;
    MoviePaletteTable paletteTable;
    MoviePixelFormat acceleratedFormat;
    MoviePaletteTable acceleratedTable;
    std::vector<std::uint32_t> tileStaging;
    // The frames land here; Draw copies it to the display.
    std::unique_ptr<VideoSurface> backBuffer;
    std::unique_ptr<MovieTileSink> tileSink;
    platform::MovieDecoder decoder;
    platform::MovieSoundOutput soundOutput;
    std::string currentName;
    bool playing = false;
    // ---- Set by a rest that plays its movie: the movie ends the rest.
    std::uint8_t restMovie = 0;
    // ---- End of the rest block.

private:
    // Opens the movie's file (the music stops); false, reported, when it cannot.
    bool OpenStream();
    void StartDecoder(bool accelerated);
    void EndMovie();
    bool EnsureBackBuffer();
    void RecordSeen(const ResourceName& name);
    void SubmitSound(const std::int16_t* samples, std::size_t frames);

    // Set when a movie could not be started: the next step ends it.
    bool endPending_ = false;
    std::filesystem::path foundPath_;
    // The movie's sound: one stream voice that the decoded pieces are queued on.
    SoundVoiceId soundVoice_ = NoVoice;
    std::uint32_t nextReference_ = 0;
};

}  // namespace wf
