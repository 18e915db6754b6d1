#include "core/play_recorder.h"

#include <algorithm>
#include <system_error>

#include "core/application.h"
#include "core/game_state_report.h"
#include "core/replay_file.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/version.h"
#include "platform/file_system.h"
#include "platform/settings_file.h"

namespace wf {
namespace {

std::vector<std::string> SplitSettingsLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The path made whole (the folders that exist resolved), for comparing.
std::filesystem::path WholePath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path whole =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? path.lexically_normal() : whole;
}

}  // namespace

std::string CheckRecordingPath(const std::filesystem::path& file, const std::filesystem::path& dataFolder) {
    if (file.empty()) {
        return "no file was named for the recording";
    }
    if (platform::GetFileAttributes(file).isFolder) {
        return file.string() + " is a folder";
    }
    const std::filesystem::path whole = WholePath(file);
    const std::filesystem::path data = WholePath(dataFolder);
    const auto [dataEnd, fileAt] = std::mismatch(data.begin(), data.end(), whole.begin(), whole.end());
    if (!data.empty() && dataEnd == data.end()) {
        return file.string() + " lies inside the data folder " + dataFolder.string() +
               ", which the program only reads";
    }
    std::filesystem::path folder = whole.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (!platform::CanWriteInFolder(folder)) {
        return "the folder " + folder.string() + " cannot be written";
    }
    return std::string();
}

PlayRecorder::PlayRecorder(const std::filesystem::path& file, InputSource source)
    : source_(source ? std::move(source) : InputSource(&platform::PollWindowEvent)) {
    out_ = std::fopen(file.c_str(), "wb");
    if (out_ == nullptr) {
        error_ = "the recording cannot be written to " + file.string();
    }
}

PlayRecorder::~PlayRecorder() {
    (void)Finish();
}

void PlayRecorder::Write(const std::string& text) {
    if (out_ == nullptr || writeFailed_) {
        return;
    }
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) {
        writeFailed_ = true;
        ReportWarning(__LINE__, __FILE__, "fwrite", "the recording could not be written on; it ends here");
    }
}

void PlayRecorder::Begin(Application& application) {
    SteppedPlay::Begin(application);
    ReplayHeader header;
    header.programVersion = GameStateReport::Word(GetVersionText());
    const FolderDigest data = ComputeDataDigest(application, dataFolder_);
    header.dataDigest = data.digest;
    header.dataFiles = data.files;
    if (const World* world = application.GetWorld(); world != nullptr) {
        header.userFolderDigest = ComputeUserDataDigest(*world).digest;
    } else {
        header.userFolderDigest = "-";
    }
    header.seed = GetSeed();
    header.frameWidth = application.frameWidth;
    header.frameHeight = application.frameHeight;
    header.settingsLines = SplitSettingsLines(application.GetSettingsFile().ToText());
    if (header.settingsLines.size() > MaxReplaySettingsLines) {
        header.settingsLines.resize(MaxReplaySettingsLines);
    }
    for (std::string& line : header.settingsLines) {
        // Each byte may take three once written.
        if (line.size() > (MaxReplayLineBytes - 2) / 3) {
            line.resize((MaxReplayLineBytes - 2) / 3);
        }
    }
    Write(FormatReplayHeader(header));
}

bool PlayRecorder::TakeWindowEvent(platform::WindowEvent& event) {
    while (source_(event)) {
        if (event.kind == platform::WindowEventKind::KeyDown && event.key == CheckpointKey) {
            std::string name = std::move(nextCheckpointName_);
            nextCheckpointName_.clear();
            if (!IsCheckpointName(name)) {
                name = "checkpoint-" + std::to_string(checkpointsWritten_ + 1);
            }
            (void)WriteCheckpoint(name);
            continue;
        }
        if (event.kind == platform::WindowEventKind::KeyUp && event.key == CheckpointKey) {
            continue;
        }
        if (const std::optional<std::string> line = FormatReplayInput(GetTick(), GetFrame(), event)) {
            Write(*line);
        }
        return true;
    }
    return false;
}

bool PlayRecorder::WriteCheckpoint(const std::string& name) {
    if (application_ == nullptr || !IsCheckpointName(name)) {
        return false;
    }
    const GameStateReport report = GameStateReport::Build(*application_);
    Write(FormatReplayCheckpoint(GetTick(), GetFrame(), name, report.GetLines()));
    ++checkpointsWritten_;
    return true;
}

void PlayRecorder::OnFrameFinished() {
    SteppedPlay::OnFrameFinished();
    // What a frame took is kept even when the program ends unasked.
    if (out_ != nullptr) {
        (void)std::fflush(out_);
    }
}

int PlayRecorder::Finish() {
    if (finished_) {
        return writeFailed_ ? 1 : 0;
    }
    finished_ = true;
    if (application_ != nullptr) {
        Write(FormatReplayEnd(GetTick(), GetFrame()));
    }
    (void)SteppedPlay::Finish();
    if (out_ != nullptr && std::fclose(out_) != 0) {
        writeFailed_ = true;
    }
    out_ = nullptr;
    return writeFailed_ ? 1 : 0;
}

}  // namespace wf
