#pragma once
// Replay (--replay FILE): the recorded inputs given back to the program,
// each at the frame and world tick at which it was taken, on the same
// stepped run (stepped_play.h) with the recorded seed, settings and frame
// size, so that the play ends in the same state every time. The window's
// own input is taken and thrown away.
//
// At a checkpoint the replay builds the state report and compares it with
// the recorded one: the first difference ends the program with status 1.
// An input that comes due at another world tick than recorded means the
// play has parted from its recording already: it ends the same way. After
// the end line (or the last line) the program ends with status 0.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/replay_file.h"
#include "core/session_barrier.h"
#include "core/stepped_play.h"

namespace wf {

// The file read and checked before the program is built.
struct LoadedReplay {
    std::optional<ReplayFile> file;
    // Without a file: the reason, naming the file.
    std::string error;
};
LoadedReplay LoadReplayFile(const std::filesystem::path& path);

class PlayReplayer : public SteppedPlay {
public:
    // What a checkpoint found, for a caller that wants more than the status.
    struct CheckpointResult {
        std::string name;
        std::string difference;  // empty when the report matched
    };

    explicit PlayReplayer(ReplayFile file);

    // Whether the initialised application can play the file back: the
    // program's version, the data's and the user folder's digests and the
    // frame's size must be the recorded ones. Empty when it can; otherwise
    // the reason.
    std::string CheckApplication(Application& application, const std::filesystem::path& dataFolder) const;

    void Begin(Application& application) override;
    bool TakeWindowEvent(platform::WindowEvent& event) override;
    // Ends the run where the recording's ended (its end line's frame).
    void OnFrameFinished() override;
    // 1 when a checkpoint differed or the play parted from its recording.
    int Finish() override;

    // Where the first fault goes (standard error by default).
    void SetFaultOutput(std::function<void(const std::string&)> output) { faultOutput_ = std::move(output); }
    // Called at each checkpoint with its name, on the run loop's thread
    // while the frame takes its input (before the frame is drawn).
    void SetCheckpointHook(std::function<void(const std::string&)> hook) {
        checkpointHook_ = std::move(hook);
    }
    // Called after each frame was drawn and before its tick pass, with the
    // frame's number and the checkpoints met in it (a picture of the frame
    // belongs to them).
    using FrameHook = std::function<void(std::uint64_t frame, const std::vector<std::string>& checkpoints)>;
    void SetFrameHook(FrameHook hook) { frameHook_ = std::move(hook); }

    // A session's play: the folder where the peers' processes meet at the
    // file's barriers and the name of this process's player there. Without
    // one a barrier fails the play. Such a play keeps the machine's clock
    // and its pace (its peers play in wall time).
    void SetSync(std::filesystem::path folder, std::string player);
    // How long a barrier waits before it fails the play.
    void SetBarrierLimit(std::chrono::milliseconds limit) { barrierLimit_ = limit; }
    // Whether the play waits at a barrier now.
    [[nodiscard]] bool IsAtBarrier() const {
        return barrier_ != nullptr && barrier_->GetState() == SessionBarrier::State::Waiting;
    }

    const std::vector<CheckpointResult>& GetCheckpoints() const { return checkpoints_; }
    // The first fault met; empty while none.
    const std::string& GetFault() const { return fault_; }
    [[nodiscard]] bool IsDone() const { return next_ >= file_.entries.size(); }

private:
    void Fail(std::string fault);
    void RunCheckpoint(const ReplayEntry& entry);
    void EndNow();
    // False while the barrier holds the play (or it failed).
    bool PassBarrier();
    // An entry's frame and tick in this run: after a barrier they count
    // from its release.
    std::uint64_t DueFrame(const ReplayEntry& entry) const {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(entry.frame) + frameShift_);
    }
    std::uint64_t DueTick(const ReplayEntry& entry) const {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(entry.tick) + tickShift_);
    }

    ReplayFile file_;
    std::size_t next_ = 0;
    std::vector<CheckpointResult> checkpoints_;
    std::string fault_;
    std::function<void(const std::string&)> faultOutput_;
    std::function<void(const std::string&)> checkpointHook_;
    FrameHook frameHook_;
    // The checkpoints of the frame being run.
    std::vector<std::string> frameCheckpoints_;
    std::unique_ptr<SessionBarrier> barrier_;
    const ReplayEntry* barrierEntry_ = nullptr;
    std::chrono::milliseconds barrierLimit_ = SessionBarrier::DefaultLimit;
    // How far this run's frames and ticks are past the recording's, from the
    // barriers' waits (a barrier may release earlier than recorded: the
    // shift may be negative).
    std::int64_t frameShift_ = 0;
    std::int64_t tickShift_ = 0;
};

// The settings text the recording carries, for the program replaying it.
std::string ReplaySettingsText(const ReplayFile& file);

}  // namespace wf
