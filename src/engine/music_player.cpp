/*
 * Hands the music over from one looping song to the next on the active sound system. PlaySong
 * stores the wanted number in currentSong_ and either starts it or sets startPending_ while
 * fading_ still sounds; ServiceLocked completes that switch on a later call, as no thread or timer
 * runs here. StartSong takes decoded samples from LoadSong, which keeps recent results and asks
 * ReadSong for the rest. Those three and the Locked helpers expect mutex_ to be held already,
 * because it is not recursive.
 */
#include "engine/music_player.h"

#include <algorithm>
#include <span>
#include <utility>

#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_file.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/wav_reader.h"
#include "platform/file_system.h"

namespace wf {

namespace {

// 256 MiB (268,435,456 bytes), the size limit handed to the file read; a read that does not end in
// Ok leaves the song without samples.
constexpr std::uint64_t MaxSongFileBytes = 256u << 20;

}  // namespace

MusicPlayer::MusicPlayer() = default;

// Songs loop, so a voice left running would not end by itself; both the heard and the fading one
// are stopped.
MusicPlayer::~MusicPlayer() {
    std::lock_guard lock(mutex_);
    if (SoundSystem* system = GetActiveSoundSystem()) {
        system->Stop(voice_);
        system->Stop(fading_);
    }
}

void MusicPlayer::SetFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    folder_ = folder;
    // Kept entries are found by song number alone, so a new folder or list must clear them or the
    // old samples would answer for the new source. The voice already playing is untouched.
    kept_.clear();
}

void MusicPlayer::SetSongList(std::vector<std::optional<std::string>> songs) {
    std::lock_guard lock(mutex_);
    songs_ = std::move(songs);
    kept_.clear();
}

// Takes effect with the next fade: PlaySong passes the value to FadeOut when it begins one.
void MusicPlayer::SetFadeMilliseconds(std::uint32_t milliseconds) {
    std::lock_guard lock(mutex_);
    fadeMilliseconds_ = milliseconds;
}

std::int32_t MusicPlayer::GetSongCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::int32_t>(songs_.size());
}

std::int32_t MusicPlayer::GetVolume() const {
    std::lock_guard lock(mutex_);
    return volume_;
}

std::int32_t MusicPlayer::GetCurrentSong() const {
    std::lock_guard lock(mutex_);
    return currentSong_;
}

// A null system gives false, and PlaySong relies on that: it calls FadeOut without a null check of
// its own when the song is heard.
bool MusicPlayer::IsHeardLocked(SoundSystem* system) const {
    return system != nullptr && voice_ != NoVoice && system->IsPlaying(voice_);
}

void MusicPlayer::SetVolume(std::int32_t volume) {
    std::lock_guard lock(mutex_);
    volume_ = std::clamp<std::int32_t>(volume, 0, 100);
    SoundSystem* system = GetActiveSoundSystem();
    if (system != nullptr && voice_ != NoVoice) {
        system->SetVoiceVolume(voice_, volume_);
    }
}

void MusicPlayer::PlaySong(std::int32_t song, std::int32_t mode, std::int32_t /*flag*/) {
    std::lock_guard lock(mutex_);
    SoundSystem* system = GetActiveSoundSystem();
    // Brings fading_ and startPending_ up to date first, so the comparisons below do not work with
    // a fade that is already over.
    ServiceLocked(system);
    const bool heard = IsHeardLocked(system);
    if (song < 0) {
        song = NoSong;
    }
    // A song that is current but neither heard nor pending, such as one that failed to load,
    // passes this test and is tried again.
    if (song == currentSong_ && (song == NoSong || heard || startPending_)) {
        return;
    }
    currentSong_ = song;
    if (mode == MusicSwitchAtOnce) {
        if (system != nullptr) {
            system->Stop(voice_);
            system->Stop(fading_);
        }
        fading_ = NoVoice;
    } else if (heard) {
        system->FadeOut(voice_, fadeMilliseconds_);
        fading_ = voice_;
    }
    // The old voice now lives on only in fading_, or is gone. With song 5 playing, PlaySong(7, 0,
    // 0) moves its voice to fading_ and sets startPending_; PlaySong(9, 0, 0) during that fade
    // changes just currentSong_, so 9 follows and 7 is never started.
    voice_ = NoVoice;
    startPending_ = false;
    if (song == NoSong) {
        return;
    }
    if (system != nullptr && fading_ != NoVoice && system->IsPlaying(fading_)) {
        startPending_ = true;
        return;
    }
    fading_ = NoVoice;
    StartSong(song);
}

void MusicPlayer::Service() {
    std::lock_guard lock(mutex_);
    ServiceLocked(GetActiveSoundSystem());
}

void MusicPlayer::ServiceLocked(SoundSystem* system) {
    if (system == nullptr) {
        return;
    }
    system->Service();
    // fading_ must be cleared before the pending test, so the new song starts in the same call
    // that notices the end of the fade.
    if (fading_ != NoVoice && !system->IsPlaying(fading_)) {
        fading_ = NoVoice;
    }
    if (startPending_ && fading_ == NoVoice) {
        startPending_ = false;
        StartSong(currentSong_);
    }
}

// Takes no lock itself, since PlaySong locks the same mutex.
void MusicPlayer::BeginLoading(std::int32_t flag) {
    if (flag != 0) {
        PlaySong(NoSong, 0, 0);
    }
}

void MusicPlayer::OnAreaChanged() {
    std::lock_guard lock(mutex_);
    SoundSystem* system = GetActiveSoundSystem();
    ServiceLocked(system);
    if (system != nullptr && voice_ != NoVoice) {
        system->SetVoiceVolume(voice_, volume_);
    }
}

bool MusicPlayer::IsPlayingSong() {
    std::lock_guard lock(mutex_);
    SoundSystem* system = GetActiveSoundSystem();
    ServiceLocked(system);
    return IsHeardLocked(system);
}

void MusicPlayer::SetListenerPosition(std::int32_t x, std::int32_t y, std::int32_t /*flag*/) {
    if (SoundSystem* system = GetActiveSoundSystem()) {
        system->SetListenerPosition(x, y);
    }
}

void MusicPlayer::SetAreaEnvironment(const ResourceName& area, std::int32_t preset) {
    std::lock_guard lock(mutex_);
    environments_[area.GetLookupKey()] = preset;
}

int MusicPlayer::ApplyAreaEnvironment(const ResourceName& area) {
    std::lock_guard lock(mutex_);
    const auto found = environments_.find(area.GetLookupKey());
    if (found == environments_.end()) {
        return 0;
    }
    soundEnvironment.SetPreset(found->second);
    return 1;
}

// Leaves voice_ at NoVoice when there is no sound system or no samples; currentSong_ still names
// the song.
void MusicPlayer::StartSong(std::int32_t song) {
    voice_ = NoVoice;
    SoundSystem* system = GetActiveSoundSystem();
    if (system == nullptr) {
        return;
    }
    std::shared_ptr<const PcmSound> pcm = LoadSong(song);
    if (!pcm) {
        return;
    }
    SoundPlayRequest request;
    request.pcm = std::move(pcm);
    request.channel = SoundSystem::MusicChannel;
    request.looping = true;
    request.volume = volume_;
    voice_ = system->Start(request);
}

std::shared_ptr<const PcmSound> MusicPlayer::LoadSong(std::int32_t song) {
    const auto kept =
        std::find_if(kept_.begin(), kept_.end(), [&](const auto& entry) { return entry.first == song; });
    if (kept != kept_.end()) {
        // A hit moves to the back, which makes the front the least recently used. With 4, 7, 2
        // kept, asking for 4 gives 7, 2, 4, and a new song 9 then pushes out 7.
        auto entry = std::move(*kept);
        kept_.erase(kept);
        kept_.push_back(std::move(entry));
        return kept_.back().second;
    }
    std::shared_ptr<const PcmSound> pcm;
    if (song >= 0 && static_cast<std::size_t>(song) < songs_.size() && songs_[song].has_value()) {
        pcm = ReadSong(*songs_[song]);
        if (!pcm) {
            WriteDebugLogLine("music: song %d (%s) cannot be played", song, songs_[song]->c_str());
        }
    }
    if (kept_.size() >= KeptSongs) {
        kept_.erase(kept_.begin());
    }
    // A failure is kept too, as a null pointer, so asking again neither reads the disk nor logs
    // until the entry is pushed out or cleared.
    kept_.emplace_back(song, pcm);
    return pcm;
}

std::shared_ptr<const PcmSound> MusicPlayer::ReadSong(const std::string& name) const {
    WavReadResult result = WavReadResult::Ok;
    if (!folder_.empty()) {
        const std::string fileName = name + ".wav";
        if (IsSafeFileName(fileName)) {
            if (const auto path = platform::FindFileIgnoringCase(folder_, fileName)) {
                std::vector<std::uint8_t> bytes;
                if (platform::ReadFileBytes(*path, MaxSongFileBytes, bytes) != platform::ReadFileResult::Ok) {
                    WriteDebugLogLine("music: %s cannot be read", path->string().c_str());
                    // A file that exists but cannot be read or decoded ends the search; the
                    // resource is tried only when no file was found.
                    return nullptr;
                }
                std::shared_ptr<const PcmSound> pcm = ReadWav(bytes, &result);
                if (!pcm) {
                    WriteDebugLogLine("music: %s refused, %s", path->string().c_str(),
                                      DescribeWavReadResult(result));
                }
                return pcm;
            }
        }
    }
    ResourceManager* manager = GetActiveResourceManager();
    // Resource names hold at most 8 characters, so a longer name can be served from the folder
    // only.
    if (!IsSafeResourceName(name) || manager == nullptr) {
        return nullptr;
    }
    ResourceFile* resource = manager->Get(ResourceName(name), ResourceType::Sound, 1);
    if (resource == nullptr) {
        return nullptr;
    }
    std::shared_ptr<const PcmSound> pcm;
    if (const std::uint8_t* image = resource->DemandBase()) {
        pcm = ReadWav(std::span<const std::uint8_t>(image, resource->GetImageSize()), &result);
        if (!pcm) {
            WriteDebugLogLine("music: sound %s refused, %s", name.c_str(), DescribeWavReadResult(result));
        }
    }
    resource->ReleaseBase();
    manager->Return(resource);
    return pcm;
}

}  // namespace wf
