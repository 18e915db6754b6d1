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
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/replay_file.h"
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

    const std::vector<CheckpointResult>& GetCheckpoints() const { return checkpoints_; }
    // The first fault met; empty while none.
    const std::string& GetFault() const { return fault_; }
    [[nodiscard]] bool IsDone() const { return next_ >= file_.entries.size(); }

private:
    void Fail(std::string fault);
    void RunCheckpoint(const ReplayEntry& entry);
    void EndNow();

    ReplayFile file_;
    std::size_t next_ = 0;
    std::vector<CheckpointResult> checkpoints_;
    std::string fault_;
    std::function<void(const std::string&)> faultOutput_;
    std::function<void(const std::string&)> checkpointHook_;
    FrameHook frameHook_;
    // The checkpoints of the frame being run.
    std::vector<std::string> frameCheckpoints_;
};

// The settings text the recording carries, for the program replaying it.
std::string ReplaySettingsText(const ReplayFile& file);

}  // namespace wf
