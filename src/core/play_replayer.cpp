/*
 * Plays a parsed recording back into the running program, handing out each input at the frame it
 * was taken and stopping at the first departure from the recording. LoadReplayFile turns a path
 * into entries, CheckApplication refuses a program or data that differ, and the stepped run then
 * calls Begin, TakeWindowEvent, OnFrameFinished and Finish. The position next_ moves through the
 * entries in file order. Faults go through Fail, which keeps the first one and asks the program to
 * quit, and Finish turns that fault into the exit status.
 */
#include "core/play_replayer.h"

#include <cstdio>

#include "core/application.h"
#include "core/game_state_report.h"
#include "core/world.h"
#include "engine/version.h"
#include "platform/file_system.h"

namespace wf {

LoadedReplay LoadReplayFile(const std::filesystem::path& path) {
    LoadedReplay loaded;
    std::vector<std::uint8_t> bytes;
    const platform::FileAttributes attributes = platform::GetFileAttributes(path);
    if (!attributes.exists || attributes.isFolder) {
        loaded.error = path.string() + ": no replay file is there";
        return loaded;
    }
    switch (platform::ReadFileBytes(path, MaxReplayFileBytes, bytes)) {
        case platform::ReadFileResult::Ok:
            break;
        case platform::ReadFileResult::TooLarge:
            loaded.error = path.string() + ": the file is larger than " + std::to_string(MaxReplayFileBytes) +
                           " bytes, more than any recorded play";
            return loaded;
        // A file that vanishes between the attribute check above and this read gets the same
        // message as one that was never there.
        case platform::ReadFileResult::Missing:
            loaded.error = path.string() + ": no replay file is there";
            return loaded;
        case platform::ReadFileResult::Failed:
            loaded.error = path.string() + ": the file cannot be read";
            return loaded;
    }
    // The text only views the bytes, so the buffer has to outlive the parse.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ReplayParseResult parsed = ParseReplayText(text);
    if (!parsed.file) {
        loaded.error = path.string() + ": " + parsed.error;
        return loaded;
    }
    loaded.file = std::move(parsed.file);
    return loaded;
}

// Each line gets its own newline, the last one included; a header without settings gives an empty
// text.
std::string ReplaySettingsText(const ReplayFile& file) {
    std::string text;
    for (const std::string& line : file.header.settingsLines) {
        text += line;
        text += '\n';
    }
    return text;
}

PlayReplayer::PlayReplayer(ReplayFile file) : file_(std::move(file)) {
    SetSeed(file_.header.seed);
    faultOutput_ = [](const std::string& fault) {
        std::fprintf(stderr, "wayfarer: replay: %s\n", fault.c_str());
    };
}

// The checks run in a fixed order (version, data, user folder, frame size) and the first mismatch
// is the one reported.
std::string PlayReplayer::CheckApplication(Application& application,
                                           const std::filesystem::path& dataFolder) const {
    const ReplayHeader& header = file_.header;
    const std::string version = GameStateReport::Word(GetVersionText());
    if (header.programVersion != version) {
        return "the play was recorded by Wayfarer " + header.programVersion + "; this is Wayfarer " + version;
    }
    const FolderDigest data = ComputeDataDigest(application, dataFolder);
    if (data.digest != header.dataDigest || data.files != header.dataFiles) {
        return "the play was recorded with other data (digest " + header.dataDigest + " of " +
               std::to_string(header.dataFiles) + " files; this data folder gives " + data.digest + " of " +
               std::to_string(data.files) + " files)";
    }
    const World* world = application.GetWorld();
    // Without a world the digest is "-", which matches only a recording whose header carries "-"
    // too.
    const std::string user = world != nullptr ? ComputeUserDataDigest(*world).digest : std::string("-");
    if (user != header.userFolderDigest) {
        return "the user folder holds other saved games, characters or user resources than when the play was "
               "recorded (" +
               user + ", recorded " + header.userFolderDigest +
               "); give --user-dir a copy of the folder as it was";
    }
    if (application.frameWidth != header.frameWidth || application.frameHeight != header.frameHeight) {
        return "the play was recorded in a frame of " + std::to_string(header.frameWidth) + "x" +
               std::to_string(header.frameHeight) + "; this program draws " +
               std::to_string(application.frameWidth) + "x" + std::to_string(application.frameHeight);
    }
    return std::string();
}

void PlayReplayer::Begin(Application& application) {
    // The base goes first: EndNow does nothing while application_ is null, and this class does not
    // set it itself.
    SteppedPlay::Begin(application);
    // A play of no lines ends after its first frame.
    if (file_.entries.empty()) {
        EndNow();
    }
}

void PlayReplayer::Fail(std::string fault) {
    // Later faults are dropped, since they are mostly consequences of the first. The fault is kept
    // even when no output is set, so Finish still returns 1.
    if (fault_.empty()) {
        fault_ = std::move(fault);
        if (faultOutput_) {
            faultOutput_(fault_);
        }
    }
    EndNow();
}

// Only raises the quit flag; the caller carries on, so it must return by itself where nothing more
// may be played.
void PlayReplayer::EndNow() {
    if (application_ != nullptr) {
        application_->quitRequested.store(1);
    }
}

void PlayReplayer::RunCheckpoint(const ReplayEntry& entry) {
    const GameStateReport here = GameStateReport::Build(*application_);
    const std::string difference = GameStateReport::FirstDifference(here, GameStateReport(entry.report));
    // The result is stored and the hook called before a difference fails the play, so both also
    // see a checkpoint that did not match.
    checkpoints_.push_back({entry.name, difference});
    frameCheckpoints_.push_back(entry.name);
    if (checkpointHook_) {
        checkpointHook_(entry.name);
    }
    if (!difference.empty()) {
        Fail("checkpoint " + entry.name + " (line " + std::to_string(entry.line) + "): " + difference);
    }
}

// Returns true with one recorded input per call and false when this frame has no more. Checkpoints
// and barriers met on the way are handled inside the loop, without returning to the caller unless
// they stop the play.
bool PlayReplayer::TakeWindowEvent(platform::WindowEvent& event) {
    // The window's own input is not the play's.
    platform::WindowEvent live;
    while (platform::PollWindowEvent(live)) {
    }
    if (!fault_.empty() || application_ == nullptr) {
        return false;
    }
    if (!PassBarrier()) {
        return false;
    }
    while (next_ < file_.entries.size()) {
        const ReplayEntry& entry = file_.entries[next_];
        // An entry of a later frame stays at next_ and ends this frame's input.
        if (DueFrame(entry) > GetFrame()) {
            return false;
        }
        // A session's play holds its frames only: how many world ticks a
        // frame runs there follows the peers' traffic (a join, a load).
        const bool tickHeld = barrier_ == nullptr;
        // An entry due at frame 50, tick 20 fails when first reached at frame 51, or at frame 50
        // with the world at tick 21.
        if (DueFrame(entry) < GetFrame() || (tickHeld && DueTick(entry) != GetTick())) {
            Fail("line " + std::to_string(entry.line) + ": recorded at frame " + std::to_string(entry.frame) +
                 ", tick " + std::to_string(entry.tick) + ", it comes due at frame " +
                 std::to_string(GetFrame()) + ", tick " + std::to_string(GetTick()) +
                 (frameShift_ != 0 || tickShift_ != 0
                      ? " (" + std::to_string(frameShift_) + " frames and " + std::to_string(tickShift_) +
                            " ticks past the recording after its barriers)"
                      : std::string()) +
                 ": the play has parted from its recording");
            return false;
        }
        // Advanced before the entry is handled, so no entry is played twice. A barrier is
        // therefore already behind next_ while it waits, and barrierEntry_ remembers it.
        ++next_;
        switch (entry.kind) {
            case ReplayEntryKind::Input:
                event = entry.event;
                return true;
            case ReplayEntryKind::Checkpoint:
                RunCheckpoint(entry);
                if (!fault_.empty()) {
                    return false;
                }
                break;
            case ReplayEntryKind::Barrier:
                if (barrier_ == nullptr) {
                    Fail("line " + std::to_string(entry.line) + ": the barrier " + entry.name +
                         " is a session's: give --sync-dir and --sync-name");
                    return false;
                }
                barrier_->Start(entry.name, entry.players, barrierLimit_);
                // Points into file_.entries, which must not change while a barrier is pending.
                barrierEntry_ = &entry;
                if (!PassBarrier()) {
                    return false;
                }
                break;
            case ReplayEntryKind::End:
                EndNow();
                return false;
        }
    }
    EndNow();
    return false;
}

void PlayReplayer::SetSync(std::filesystem::path folder, std::string player) {
    barrier_ = std::make_unique<SessionBarrier>(std::move(folder), std::move(player));
    SetPaced(true);
    SetMachineClock(true);
}

// Also true when no barrier is pending. A failed barrier leaves barrierEntry_ set, but the fault
// stops further play.
bool PlayReplayer::PassBarrier() {
    if (barrier_ == nullptr || barrierEntry_ == nullptr) {
        return true;
    }
    switch (barrier_->Step(*application_)) {
        case SessionBarrier::State::Waiting:
            return false;
        case SessionBarrier::State::Failed:
            Fail("line " + std::to_string(barrierEntry_->line) + ": " + barrier_->GetFault());
            return false;
        case SessionBarrier::State::Idle:
        case SessionBarrier::State::Released:
            break;
    }
    // The lines after the barrier count from its release, here and now.
    frameShift_ = static_cast<std::int64_t>(GetFrame()) - static_cast<std::int64_t>(barrierEntry_->frame);
    // A barrier recorded at frame 100 and released at frame 130 gives a frame shift of 30, so an
    // entry recorded at frame 110 comes due at 140. Ticks shift alike, but a session's play does
    // not compare them.
    tickShift_ = static_cast<std::int64_t>(GetTick()) - static_cast<std::int64_t>(barrierEntry_->tick);
    barrierEntry_ = nullptr;
    return true;
}

void PlayReplayer::OnFrameFinished() {
    if (frameHook_) {
        frameHook_(GetFrame(), frameCheckpoints_);
    }
    // Cleared with or without a hook, so no name carries over into the next frame.
    frameCheckpoints_.clear();
    SteppedPlay::OnFrameFinished();
    if (next_ >= file_.entries.size() || !fault_.empty()) {
        return;
    }
    const ReplayEntry& entry = file_.entries[next_];
    // While a barrier is pending the shift is not known yet, so the end line cannot be judged.
    if (barrierEntry_ == nullptr && entry.kind == ReplayEntryKind::End && DueFrame(entry) <= GetFrame()) {
        if (barrier_ == nullptr && DueTick(entry) != GetTick()) {
            Fail("line " + std::to_string(entry.line) + ": the recording ended at tick " +
                 std::to_string(entry.tick) + ", the replay is at tick " + std::to_string(GetTick()) +
                 ": the play has parted from its recording");
            return;
        }
        ++next_;
        EndNow();
    }
}

int PlayReplayer::Finish() {
    // Read before the base finishes, so nothing done there can alter the answer. A play that never
    // began reports no unplayed lines.
    const bool begun = application_ != nullptr;
    (void)SteppedPlay::Finish();
    // A play that ends while its peers have not met it never passed the barrier.
    if (begun && fault_.empty() && barrierEntry_ != nullptr) {
        Fail("the program ended at frame " + std::to_string(GetFrame()) + " waiting at the barrier " +
             barrierEntry_->name + " (line " + std::to_string(barrierEntry_->line) + ")");
    }
    // Stopping with the end line next is no fault; any other line still waiting is.
    if (begun && fault_.empty() && next_ < file_.entries.size() &&
        file_.entries[next_].kind != ReplayEntryKind::End) {
        Fail("the program ended at frame " + std::to_string(GetFrame()) + " before the line " +
             std::to_string(file_.entries[next_].line) + " was played");
    }
    return fault_.empty() ? 0 : 1;
}

}  // namespace wf
