#pragma once
// The music: one song at a time, looping, on the sound system's music
// channel, chosen by number from the song list.
//
// Songs. Entry n of the song list is the name of song n (or none). A song is
// the WAV file NAME.wav in the music folder when a folder is set and holds
// it (letter case ignored), else the sound resource (type 4) NAME. Names
// that could leave the folder or are no resource names are refused. A song
// that cannot be had plays nothing (one debug-log line); the player then
// answers that it plays no song. The last few songs played are kept decoded.
//
// Switching (PlaySong): the same song while it plays, or while it is about
// to start, changes nothing. Mode MusicSwitchAtOnce replaces the song at
// once; every other mode lets the current song fade out over the fade time
// and starts the new one when the fade is over (at the next call of the
// player: Service, PlaySong, OnAreaChanged or IsPlayingSong). Song -1 stops
// the music the same way. The third argument changes nothing.
//
// Thread-safe: the game thread (area updates, script actions) and the
// interface thread (screens, the waits of long loads) both drive the music,
// so one lock guards the player's state. It is taken before the sound
// system's own lock, never after it. The player plays through the active
// sound system.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/resource_name.h"
#include "engine/sound_environment.h"
#include "engine/sound_system.h"

namespace wf {

inline constexpr std::int32_t NoSong = -1;
inline constexpr std::int32_t MusicSwitchAtOnce = 1;

class MusicPlayer {
public:
    static constexpr std::uint32_t DefaultFadeMilliseconds = 1024;
    static constexpr std::size_t KeptSongs = 3;

    MusicPlayer();
    ~MusicPlayer();  // stops the music
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Set-up: the folder of song files, the song list (entry n names song n,
    // an empty optional for a number without a song) and the fade time.
    void SetFolder(const std::filesystem::path& folder);
    void SetSongList(std::vector<std::optional<std::string>> songs);
    void SetFadeMilliseconds(std::uint32_t milliseconds);
    std::int32_t GetSongCount() const;

    // The music volume 0..100 (clamped); it reaches the playing song at once.
    void SetVolume(std::int32_t volume);
    std::int32_t GetVolume() const;

    void PlaySong(std::int32_t song, std::int32_t mode, std::int32_t flag);
    // Starts a song whose fade-in turn has come and lets go of ended voices;
    // called on every turn of the long waits.
    void Service();
    // A load begins: with a nonzero flag the music fades out (as PlaySong
    // (NoSong, 0, 0)); the song is chosen again when the load is over.
    void BeginLoading(std::int32_t flag);
    // The current area changed (or the volumes did): the player brings what
    // it plays up to date (Service, and the volume reaches the song).
    void OnAreaChanged();

    // The song number asked for last (NoSong after a stop).
    std::int32_t GetCurrentSong() const;
    // True while a song is heard (not one fading out).
    bool IsPlayingSong();

    // The listener of positional sounds (forwarded to the sound system).
    void SetListenerPosition(std::int32_t x, std::int32_t y, std::int32_t flag);

    // Sound environments known by area name: ApplyAreaEnvironment sets the
    // preset of an area it knows and answers 1, else answers 0.
    void SetAreaEnvironment(const ResourceName& area, std::int32_t preset);
    int ApplyAreaEnvironment(const ResourceName& area);

    // The area the music belongs to (an id the game chooses; -1 for none).
    std::atomic<std::int32_t> currentArea{-1};
    SoundEnvironment soundEnvironment;

private:
    void ServiceLocked(SoundSystem* system);
    bool IsHeardLocked(SoundSystem* system) const;
    void StartSong(std::int32_t song);
    std::shared_ptr<const PcmSound> LoadSong(std::int32_t song);
    std::shared_ptr<const PcmSound> ReadSong(const std::string& name) const;

    mutable std::mutex mutex_;
    std::filesystem::path folder_;
    std::vector<std::optional<std::string>> songs_;
    std::uint32_t fadeMilliseconds_ = DefaultFadeMilliseconds;
    std::int32_t volume_ = 100;
    std::int32_t currentSong_ = NoSong;
    bool startPending_ = false;      // currentSong_ starts when the fade ends
    SoundVoiceId voice_ = NoVoice;   // the song heard
    SoundVoiceId fading_ = NoVoice;  // the song fading out
    std::vector<std::pair<std::int32_t, std::shared_ptr<const PcmSound>>> kept_;  // newest last
    std::map<std::uint64_t, std::int32_t> environments_;  // by the area name's lookup key
};

}  // namespace wf
