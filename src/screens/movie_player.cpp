/*
 * Plays movies as a screen, one after another, drawing each decoded frame into a back buffer that
 * Draw copies to the display. A name enters through PlayNow or the queue; Open finds its file and
 * activates the screen, which opens the stream and prepares the decoder. From then on each Tick
 * steps the decoder, and when a movie ends, fails or is skipped, EndMovie opens the next queued
 * name or sets the finished flag, on which CheckFinished leaves the screen. Two locks are
 * involved: the application's frame lock around requests, and the player's own lock around decoder
 * and stream; where both are needed the frame lock comes first.
 */
#include "screens/movie_player.h"

#include <algorithm>
#include <optional>

#include "core/application.h"
#include "core/application_constants.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_types.h"
#include "engine/screen_video.h"
#include "engine/sound_system.h"
#include "engine/video_surface.h"
#include "screens/movie_callbacks.h"

namespace wf {

namespace {

// The accelerated path's tiles, drawn by the software calls: each texel's
// bytes red, green, blue, 0 become a pixel of the back buffer.
class BackBufferTileSink final : public MovieTileSink {
public:
    explicit BackBufferTileSink(MoviePlayer& player) : player_(player) {}
    void ClearDisplay() override {
        if (VideoSurface* surface = player_.GetBackBuffer(); surface != nullptr) {
            surface->BeginFrame(0, 0);
        }
    }
    // Copies the part of the tile that lies on the back buffer. The buffer is fetched anew for
    // each tile because EnsureBackBuffer may replace it between movies.
    void DrawTile(const MovieTile& tile) override {
        VideoSurface* surface = player_.GetBackBuffer();
        if (surface == nullptr || surface->IsLost() || tile.texels == nullptr) {
            return;
        }
        // The sink has to clip for itself, since tiles are cut to the source only. A 256 wide tile
        // at x = -10 gives left = 0 and right = 246 at most, and the copy starts at texel 0 -
        // (-10) = 10 of each row.
        const std::int32_t left = std::max(0, tile.x);
        const std::int32_t top = std::max(0, tile.y);
        const std::int32_t right = std::min(surface->GetWidth(), tile.x + tile.width);
        const std::int32_t bottom = std::min(surface->GetHeight(), tile.y + tile.height);
        Pixel* pixels = surface->GetPixels();
        for (std::int32_t y = top; y < bottom; ++y) {
            const std::uint32_t* from =
                tile.texels + static_cast<std::ptrdiff_t>(y - tile.y) * tile.rowTexels;
            Pixel* to = pixels + static_cast<std::ptrdiff_t>(y) * surface->GetPitch();
            for (std::int32_t x = left; x < right; ++x) {
                to[x] = ToPixel(from[x - tile.x]);
            }
        }
    }

private:
    MoviePlayer& player_;
};

// The application's frame lock, held around what the tick thread may ask
// of the screen (the run loop holds it around the screen's passes).
class FrameGuard {
public:
    // Without an application or a frame lock the optional stays empty and nothing is held. PlayNow
    // takes this guard and then calls Open, which takes it again on the same thread, so the frame
    // lock must let its owner enter twice.
    explicit FrameGuard(ApplicationBase* application) {
        if (application == nullptr) {
            application = theApp;
        }
        if (platform::CriticalSection* frameLock =
                application != nullptr ? application->GetFrameLock() : nullptr;
            frameLock != nullptr) {
            lock_.emplace(*frameLock, platform::WaitForever);
        }
    }

private:
    std::optional<platform::ScopedLock> lock_;
};

// A null pointer and an application of another type both fail the cast and yield theApp, which may
// itself be null; callers test the result.
Application* GameApplication(ApplicationBase* application) {
    if (auto* game = dynamic_cast<Application*>(application); game != nullptr) {
        return game;
    }
    return theApp;
}

}  // namespace

// The tile sink keeps a reference to this player and asks it for the back buffer at drawing time,
// so it can be made here, before any buffer exists.
MoviePlayer::MoviePlayer(ApplicationBase* application) : Screen(application) {
    skipKeys[0].key = SpaceKey;
    skipKeys[1].key = EscapeKey;
    tileSink = std::make_unique<BackBufferTileSink>(*this);
}

MoviePlayer::~MoviePlayer() {
    // The guard is a local of the body, so it is released before the lock member itself is
    // destroyed.
    platform::ScopedLock guard(lock, platform::WaitForever);
    decoder.Stop();
    stream.reset();
    queue.clear();
}

// Replaces whatever is playing or waiting. The queue is emptied before the name is looked up, so a
// call that returns 0 because the file is missing has still dropped the queued movies, while one
// refused for an empty name or disabled movies has not.
std::int32_t MoviePlayer::PlayNow(std::string_view movieName) {
    const Application* game = GameApplication(application_);
    if (game != nullptr && game->moviesDisabled != 0) {
        return 0;
    }
    if (movieName.empty()) {
        return 0;
    }
    FrameGuard frame(application_);
    queue.clear();
    return Open(movieName, 1);
}

// Only stores the name: EndMovie takes names from the front when a movie ends, so one added while
// nothing plays waits until some later movie is over. Whether the file exists is not checked until
// then, and the same name may be queued twice.
void MoviePlayer::Enqueue(std::string_view movieName) {
    if (!IsSafeResourceName(movieName)) {
        ReportWarning(__LINE__, __FILE__, "MoviePlayer::Enqueue", "a movie name that is no resource name");
        return;
    }
    FrameGuard frame(application_);
    if (queue.size() >= MaxQueuedMovies) {
        ReportWarning(__LINE__, __FILE__, "MoviePlayer::Enqueue", "the movie queue is full");
        return;
    }
    queue.emplace_back(std::string(movieName));
}

std::vector<std::string> MoviePlayer::GetQueuedNames() const {
    FrameGuard frame(application_);
    std::vector<std::string> names;
    for (const ResourceName& name : queue) {
        names.push_back(name.ToString());
    }
    return names;
}

// Returns 1 once the file is found and the screen has been told to show it, which does not yet
// mean that it plays: a stream or decoder that fails during activation is reported through
// endPending_ instead. A return of 0 leaves the current movie running.
std::int32_t MoviePlayer::Open(std::string_view movieName, std::int32_t promptFlag) {
    if (movieName.empty()) {
        return 0;
    }
    // The name reaches the resource folders and the settings file.
    if (!IsSafeResourceName(movieName)) {
        ReportWarning(__LINE__, __FILE__, "MoviePlayer::Open", "a movie name that is no resource name");
        return 0;
    }
    FrameGuard frame(application_);
    const ResourceName name{std::string(movieName)};
    const std::uint32_t reference = FindFile(name, ResourceType::Movie);
    std::string archiveText;
    std::int32_t archiveValue = 0;
    // FindFile has to run first, because EnsureArchive judges by the path it left behind. A
    // reference of 0 shifts to archive 0 as well, so it needs its own test.
    if (EnsureArchive(reference >> ArchiveShift, archiveText, archiveValue, promptFlag) != 1 ||
        reference == 0) {
        const std::string text = "the movie " + name.ToString() + " is missing";
        ReportWarning(__LINE__, __FILE__, "MoviePlayer::Open", text.c_str());
        return 0;
    }
    // A movie that replaces another starts unseen and without the other's
    // skip request.
    seen.store(false);
    skipRequested.store(0);
    // Must follow the reset of seen above, since it sets the flag again for a movie that was
    // played before.
    RecordSeen(name);
    ApplicationBase* application = application_ != nullptr ? application_ : theApp;
    // When this screen is already showing, the old movie is shut down and the new one started by
    // calling the two handlers directly. The reference and name change between them, so that
    // closing still works with the old movie's values and OnActivate opens the new one.
    if (application != nullptr && application->activeScreen.Get() == this) {
        OnDeactivate();
        movieReference = reference;
        currentName = name.ToString();
        OnActivate();
    } else {
        movieReference = reference;
        currentName = name.ToString();
        SwitchTo(*this);
    }
    return 1;
}

// Decides whether the movie may be skipped for having been played before, and marks it as played.
// The first fixed name marks the first two and leaves seen false; the third and fourth are neither
// looked up nor marked. The comparison is made in upper case, so the fixed names have to be upper
// case to match.
void MoviePlayer::RecordSeen(const ResourceName& name) {
    Application* game = GameApplication(application_);
    if (game == nullptr) {
        return;
    }
    const std::string upper = name.ToUpper().ToString();
    if (upper == FixedMovieNames[0]) {
        game->MarkMovieSeen(FixedMovieNames[0]);
        game->MarkMovieSeen(FixedMovieNames[1]);
        return;
    }
    if (upper == FixedMovieNames[2] || upper == FixedMovieNames[3]) {
        return;
    }
    // Read before the mark below, so that the answer concerns earlier plays and not this one.
    if (game->GetSettingsFile().ReadInt(app::SeenMoviesSection, upper, 0) != 0) {
        seen.store(true);
    }
    game->MarkMovieSeen(upper);
}

// Leaves the path in foundPath_ and returns a number standing for it, or 0 with an empty path. The
// numbers run from 1 to 2^20 - 1 and then start over: 1048574 is followed by 1048575, and 1048575
// % 1048575 + 1 gives 1. So a found file is never numbered 0, and its bits above the low 20 stay
// clear.
std::uint32_t MoviePlayer::FindFile(const ResourceName& name, std::uint16_t type) {
    foundPath_.clear();
    ApplicationBase* application = application_ != nullptr ? application_ : theApp;
    if (application == nullptr || !IsSafeResourceName(name.View())) {
        return 0;
    }
    const std::optional<std::filesystem::path> path = application->GetResourceIndex().Find(name, type);
    if (!path.has_value()) {
        return 0;
    }
    foundPath_ = *path;
    // A new reference for each find, in the low 20 bits (archive 0).
    nextReference_ = (nextReference_ % ((1u << ArchiveShift) - 1u)) + 1u;
    return nextReference_;
}

std::int32_t MoviePlayer::EnsureArchive(std::uint32_t archive, std::string& text, std::int32_t& value,
                                        std::int32_t /*promptFlag*/) const {
    // Files are read from the resource folders: the one "archive" is there
    // whenever a file was found.
    text.clear();
    value = 0;
    return archive == 0 && !foundPath_.empty() ? 1 : 0;
}

std::unique_ptr<platform::MovieStream> MoviePlayer::OpenFile(std::uint32_t reference) {
    // Only the latest find can be opened: an older reference no longer matches, and a failed find
    // has emptied the path even though the counter kept its value.
    if (reference == 0 || reference != nextReference_ || foundPath_.empty()) {
        return nullptr;
    }
    return platform::OpenMovieFile(foundPath_);
}

std::uint64_t MoviePlayer::GetFileOffset(std::uint32_t /*reference*/, std::int32_t /*flag*/) const {
    return 0;
}

void MoviePlayer::CloseFile(std::uint32_t /*reference*/) {
    stream.reset();
}

// Takes the size of the video's frame surface if there is one, else the application's frame size,
// else the base size. A buffer of the right size is kept together with its pixels; otherwise a new
// one is made, and a failure leaves none.
bool MoviePlayer::EnsureBackBuffer() {
    ApplicationBase* application = application_ != nullptr ? application_ : theApp;
    std::int32_t width = ApplicationBase::BaseWidth;
    std::int32_t height = ApplicationBase::BaseHeight;
    if (application != nullptr) {
        width = application->frameWidth;
        height = application->frameHeight;
        if (const ScreenVideo* video = application->GetScreenVideo(); video != nullptr) {
            width = video->GetFrameSurface()->GetWidth();
            height = video->GetFrameSurface()->GetHeight();
        }
    }
    if (backBuffer == nullptr || backBuffer->GetWidth() != width || backBuffer->GetHeight() != height) {
        backBuffer = VideoSurface::Create(width, height);
    }
    return backBuffer != nullptr;
}

void MoviePlayer::SubmitSound(const std::int16_t* samples, std::size_t frames) {
    ApplicationBase* application = application_ != nullptr ? application_ : theApp;
    if (application == nullptr || frames == 0) {
        return;
    }
    // One voice for the whole movie, fed the pieces as they are decoded.
    SoundSystem& sound = application->soundSystem;
    // The voice is started by the first piece of sound, and again if the running voice refuses
    // one; the refused piece is then queued on the new voice. If that fails too, the piece is
    // dropped and the next call tries afresh.
    if (soundVoice_ == NoVoice || !sound.QueueStream(soundVoice_, samples, frames)) {
        soundVoice_ =
            sound.StartStream(SoundSystem::MusicChannel, static_cast<std::uint32_t>(soundOutput.sampleRate),
                              static_cast<std::uint16_t>(soundOutput.channels));
        static_cast<void>(sound.QueueStream(soundVoice_, samples, frames));
    }
}

void MoviePlayer::OnActivate() {
    // Cleared before the stream is opened, because OpenStream and StartDecoder set it again when
    // they fail.
    endPending_ = false;
    clearCountdown = displayPageCount.load();
    const Application* game = GameApplication(application_);
    if (game != nullptr && game->acceleratedVideo != 0) {
        StartAccelerated();
        return;
    }
    if (OpenStream()) {
        StartDecoder(false);
    }
}

void MoviePlayer::StartAccelerated() {
    if (OpenStream()) {
        StartDecoder(true);
    }
}

bool MoviePlayer::OpenStream() {
    ApplicationBase* application = application_ != nullptr ? application_ : theApp;
    if (application != nullptr) {
        application->musicPlayer.PlaySong(-1, 5, 0);
    }
    stream = OpenFile(movieReference);
    if (stream == nullptr || !stream->Seek(GetFileOffset(movieReference, 0)) || !EnsureBackBuffer()) {
        const std::string text = "the movie " + currentName + " cannot be opened";
        ReportWarning(__LINE__, __FILE__, "MoviePlayer::OnActivate", text.c_str());
        stream.reset();
        // The failure is left for the next StepMovie to act on. EndMovie can itself be the caller,
        // through Open and OnActivate, so ending the movie here would re-enter its queue loop.
        endPending_ = true;
        return false;
    }
    return true;
}

// Needs the stream and back buffer that a successful OpenStream leaves behind. The callbacks,
// output size and sound device are set before Prepare, and the display is switched over only after
// Prepare has succeeded.
void MoviePlayer::StartDecoder(bool accelerated) {
    ApplicationBase* application = application_ != nullptr ? application_ : theApp;
    decoder.SetMemoryCallbacks(&MovieAllocate, &MovieFree);
    decoder.SetReadCallback(&MovieRead);
    decoder.SetCallbackContext(this);
    if (accelerated) {
        decoder.SetFrameCallback(&MovieFrameAccelerated);
        decoder.SetPaletteCallback(&MoviePaletteAccelerated);
    } else {
        // A lost surface leaves pixelFormat unchanged, so the switch below then chooses by the
        // format already held. A depth other than 16, 24 or 32 gets no frame callback.
        static_cast<void>(pixelFormat.FromSurface(*backBuffer));
        switch (pixelFormat.bitsPerPixel) {
            case 16:
                decoder.SetFrameCallback(MovieFrame16);
                break;
            case 24:
                decoder.SetFrameCallback(MovieFrame24);
                break;
            case 32:
                decoder.SetFrameCallback(MovieFrame32);
                break;
            default:
                decoder.SetFrameCallback(nullptr);
                break;
        }
        decoder.SetPaletteCallback(&MoviePalette);
    }
    decoder.SetOutput(backBuffer->GetWidth(), backBuffer->GetHeight(), backBuffer->GetWidth(), 0, 0, 0, 0, 0,
                      1);
    // Without an audio device the movie plays silent.
    if (application != nullptr && application->soundSystem.IsOutputOpen()) {
        soundOutput.sampleRate = application->soundSystem.GetMixRate();
        soundOutput.channels = 2;
        // The decoder is given the address of soundOutput and the function captures this player,
        // which is why the output is a member and not a local.
        soundOutput.submit = [this](const std::int16_t* samples, std::size_t frames) {
            SubmitSound(samples, frames);
        };
        decoder.SetSoundDevice(&soundOutput);
    } else {
        decoder.SetSoundDevice(nullptr);
    }
    if (!decoder.Prepare(stream.get(), -1, -1, 0)) {
        const std::string text = "the movie " + currentName + " cannot be played: " + decoder.GetLastError();
        ReportWarning(__LINE__, __FILE__, "MoviePlayer::OnActivate", text.c_str());
        // As with a stream that cannot be opened, the next StepMovie moves on to the queue.
        // Playing has not been set and the normal drawing has not been switched off yet.
        endPending_ = true;
        return;
    }
    if (accelerated) {
        static_cast<void>(acceleratedFormat.SetFixedRgba());
    }
    if (application != nullptr && application->GetScreenVideo() != nullptr) {
        application->GetScreenVideo()->drawEnabled = 0;
    }
    if (Application* game = GameApplication(application_); game != nullptr) {
        game->SetOverlayDrawEnabled(false);
    }
    playing = true;
}

// Undoes what StartDecoder set up, and also runs when Open swaps one movie for another. Drawing is
// switched back on even if the movie never got as far as switching it off. The queue is left
// alone, so a swap keeps the waiting movies.
void MoviePlayer::OnDeactivate() {
    {
        platform::ScopedLock guard(lock, platform::WaitForever);
        if (stream != nullptr) {
            CloseFile(movieReference);
        }
        decoder.Stop();
        playing = false;
    }
    ApplicationBase* application = application_ != nullptr ? application_ : theApp;
    if (application != nullptr) {
        application->soundSystem.Stop(soundVoice_);
        // Forgetting the voice makes the next movie's first piece of sound start a new one.
        soundVoice_ = NoVoice;
        if (application->GetScreenVideo() != nullptr) {
            application->GetScreenVideo()->drawEnabled = 1;
        }
    }
    if (Application* game = GameApplication(application_); game != nullptr) {
        game->SetOverlayDrawEnabled(true);
    }
}

// Advances the movie by one decoder step, or finds that it is over. It does nothing while finished
// is set, until CheckFinished has dealt with that.
void MoviePlayer::StepMovie() {
    if (finished.load()) {
        return;
    }
    bool ended = false;
    {
        platform::ScopedLock guard(lock, platform::WaitForever);
        // Tested before playing, because a movie that failed to open has playing false and would
        // otherwise return below without its end being handled.
        if (endPending_) {
            endPending_ = false;
            ended = true;
        } else if (!playing) {
            // Nothing to end: a movie that ended already must not end again
            // (and signal its end again) while the screen stays.
            return;
        } else if ((skipAllowed.load() || seen.load()) && skipRequested.load() != 0) {
            // A skip counts only if skipping is allowed or the movie was seen before. A request
            // that comes too early is not cleared here, so it takes effect as soon as skipAllowed
            // becomes true.
            ended = true;
        } else {
            const std::int32_t answer = decoder.Step();
            if (answer == platform::MovieDecoder::StepFailed) {
                const std::string text = "the movie " + currentName + " stopped: " + decoder.GetLastError();
                ReportWarning(__LINE__, __FILE__, "MoviePlayer::StepMovie", text.c_str());
            }
            // A failed step ends the movie just as its normal end does, so the queue goes on
            // either way.
            ended = answer != platform::MovieDecoder::StepPlaying;
        }
    }
    // Called after the lock is released: EndMovie may reach Open, which takes the frame lock and
    // then, through OnDeactivate, this one. Calling it inside would take the two in the opposite
    // order and could deadlock with a thread in PlayNow.
    if (ended) {
        EndMovie();
    }
}

void MoviePlayer::EndMovie() {
    seen.store(false);
    skipRequested.store(0);
    // Names that cannot be opened are passed over. With a missing movie and then a good one
    // waiting, the first Open returns 0, the second returns 1, and the method leaves with finished
    // still false. The name is copied because pop_front destroys the queue's own.
    while (!queue.empty()) {
        const ResourceName next = queue.front();
        queue.pop_front();
        if (Open(next.View(), 0) == 1) {
            return;
        }
    }
    {
        platform::ScopedLock guard(lock, platform::WaitForever);
        decoder.Stop();
        if (stream != nullptr) {
            CloseFile(movieReference);
        }
        playing = false;
    }
    // Set only when no queued movie could be opened, and after the decoder and stream are shut
    // down, so that CheckFinished leaves a screen with nothing running.
    finished.store(true);
}

void MoviePlayer::CheckFinished() {
    if (!finished.load()) {
        return;
    }
    // Cleared first, so that one end sends one signal and makes one attempt to go back, even if
    // the screen stays.
    finished.store(false);
    ApplicationBase* application = application_ != nullptr ? application_ : theApp;
    // In a multiplayer session only a machine that is not the host reports that it is done.
    if (application != nullptr && application->isMultiplayer.load() != 0 && application->isHost.load() == 0) {
        if (Application* game = GameApplication(application_); game != nullptr) {
            static_cast<void>(
                game->GetSessionMessageHandler()->SendSyncSignal(SyncSignalKind::Client, SyncValue::Done));
        }
    }
    currentName.clear();
    if (!GoBack()) {
        // The screen stays, showing nothing new, until another switches in.
        ReportWarning(__LINE__, __FILE__, "MoviePlayer::CheckFinished",
                      "the movie screen has no screen to return to");
    }
}

void MoviePlayer::Tick() {
    Screen::Tick();
    // CheckFinished follows in the same tick, so the screen is left in the tick in which the last
    // movie ends.
    StepMovie();
    CheckFinished();
}

// Shows the back buffer as it stands, so the last frame remains visible between decoder steps and
// after the movie has ended. Before the first movie there is no buffer and nothing is drawn.
void MoviePlayer::Draw(VideoSurface& surface) {
    if (backBuffer == nullptr) {
        return;
    }
    const PixelImageView image{backBuffer->GetPixels(), backBuffer->GetWidth(), backBuffer->GetHeight(),
                               backBuffer->GetPitch()};
    static_cast<void>(surface.DrawPixelImage(image, 0, 0));
}

void MoviePlayer::OnKey(std::int32_t key, bool down) {
    // Only a press counts, so letting go of a key that was held when the movie began asks for
    // nothing. This merely files a request; StepMovie decides whether it is granted.
    if (down && (key == SpaceKey || key == EscapeKey)) {
        RequestSkip();
    }
}

void MoviePlayer::OnMouseButton(std::int32_t /*button*/, bool down, std::int32_t /*px*/, std::int32_t /*py*/,
                                std::int32_t /*clicks*/) {
    // Any button will do, wherever the pointer is, under the same conditions as the keys.
    if (down) {
        RequestSkip();
    }
}

}  // namespace wf
