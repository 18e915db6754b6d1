#pragma once
// Recorded play (--record FILE): the run steps as a replay of it will (see
// stepped_play.h), at the pace of the machine's clock, and writes the input
// the window delivers, as it takes it, to the file (replay_file.h).
//
// F11 (key down) writes a checkpoint: its line and the state report of that
// moment; neither its press nor its release reaches the game. The checkpoints
// are named "checkpoint-1", "checkpoint-2" and so on; NextCheckpointName
// names the next one otherwise (a test, a play-through).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "core/stepped_play.h"

namespace wf {

// Whether a recording may be written at the path: empty when it may,
// otherwise the reason (a folder is there, the folder cannot be written, or
// the path lies inside the data folder, which the program only reads).
std::string CheckRecordingPath(const std::filesystem::path& file, const std::filesystem::path& dataFolder);

class PlayRecorder : public SteppedPlay {
public:
    // The key that writes a checkpoint (F11's virtual-key code).
    static constexpr std::int32_t CheckpointKey = 0x7A;

    // Where the live input comes from: the window system, or a test's.
    using InputSource = std::function<bool(platform::WindowEvent&)>;

    // Opens the file for writing; IsOpen tells whether it could. Nothing is
    // written before Begin.
    explicit PlayRecorder(const std::filesystem::path& file, InputSource source = {});
    ~PlayRecorder() override;

    [[nodiscard]] bool IsOpen() const { return out_ != nullptr; }
    const std::string& GetError() const { return error_; }

    // Writes the header: the program's version, the data and user folders'
    // digests, the seed, the frame's size and the settings.
    void Begin(Application& application) override;
    bool TakeWindowEvent(platform::WindowEvent& event) override;
    void OnFrameFinished() override;
    // Writes the end line and closes the file; 1 when a write failed.
    int Finish() override;

    // Writes a checkpoint now (the run loop's thread, between its inputs):
    // the name must be a checkpoint name (replay_file.h); false otherwise.
    bool WriteCheckpoint(const std::string& name);
    void SetNextCheckpointName(std::string name) { nextCheckpointName_ = std::move(name); }
    // The data folder, whose digest the header carries.
    void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }

private:
    void Write(const std::string& text);

    std::FILE* out_ = nullptr;
    InputSource source_;
    std::string error_;
    std::string nextCheckpointName_;
    std::int32_t checkpointsWritten_ = 0;
    std::filesystem::path dataFolder_;
    bool writeFailed_ = false;
    bool finished_ = false;
};

}  // namespace wf
