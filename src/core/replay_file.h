#pragma once
// The text of a recorded play: a header that says what the play was
// recorded with, then one line per input the program took, each with the
// world tick and the frame at which it was taken, checkpoints with the state
// report of that moment, and the end. docs/replay.md describes the lines.
//
// The reader takes outside input: every count and size is bounded, numbers
// are checked against their ranges, a checkpoint's name is a plain word (it
// may name a file, never a path), and the first fault answers its line
// number and reason with nothing else kept.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_events.h"

namespace wf {

inline constexpr std::string_view ReplayMagic = "WAYFARER REPLAY";
// Format 2 adds the barriers of a session's plays; format 1 is read too.
inline constexpr std::int32_t ReplayFormatVersion = 2;
inline constexpr std::int32_t OldestReplayFormatVersion = 1;

// What a reader accepts at most.
inline constexpr std::size_t MaxReplayFileBytes = 256u * 1024u * 1024u;
inline constexpr std::size_t MaxReplayLineBytes = 64u * 1024u;
inline constexpr std::size_t MaxReplaySettingsLines = 4096;
inline constexpr std::size_t MaxReplayReportLines = 200000;
inline constexpr std::size_t MaxCheckpointNameLength = 64;
// The players a barrier waits for: a session has at most six.
inline constexpr std::size_t MaxBarrierPlayers = 6;
// A frame or tick beyond this is no play of a person's (some years of it).
inline constexpr std::uint64_t MaxReplayStep = 1ull << 40;

struct ReplayHeader {
    std::string programVersion;
    // The digest of the data folder's files (see ComputeDataDigest) and how
    // many files it covers.
    std::string dataDigest;
    std::uint64_t dataFiles = 0;
    // The digest of the user folder's files when the play began.
    std::string userFolderDigest;
    std::uint32_t seed = 0;
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    // The settings file's text when the play began, a line each.
    std::vector<std::string> settingsLines;
};

// A barrier: the play stops taking its input until the listed players'
// processes all see the same shared state (session_barrier.h); the ticks and
// frames of the lines after it count from its release.
enum class ReplayEntryKind : std::uint8_t { Input, Checkpoint, Barrier, End };

struct ReplayEntry {
    ReplayEntryKind kind = ReplayEntryKind::Input;
    std::uint64_t tick = 0;
    std::uint64_t frame = 0;
    // Input: the event as the window delivered it.
    platform::WindowEvent event;
    // Checkpoint: its name and the state report recorded with it. Barrier:
    // its name and the players whose processes meet at it.
    std::string name;
    std::vector<std::string> report;
    std::vector<std::string> players;
    // The entry's line in the file (1 is the first).
    std::size_t line = 0;
};

struct ReplayFile {
    ReplayHeader header;
    std::vector<ReplayEntry> entries;
};

struct ReplayParseResult {
    std::optional<ReplayFile> file;
    // Without a file: "line 7: ..." (or the file's own fault).
    std::string error;
};

// Reads the text of a replay file.
ReplayParseResult ParseReplayText(std::string_view text);

// The lines of the writer, each ended by a line break.
std::string FormatReplayHeader(const ReplayHeader& header);
// Null text for an event that is not recorded (none, close).
std::optional<std::string> FormatReplayInput(std::uint64_t tick, std::uint64_t frame,
                                             const platform::WindowEvent& event);
std::string FormatReplayCheckpoint(std::uint64_t tick, std::uint64_t frame, std::string_view name,
                                   const std::vector<std::string>& report);
// Null text for a barrier whose name or players are not plain words.
std::optional<std::string> FormatReplayBarrier(std::uint64_t tick, std::uint64_t frame, std::string_view name,
                                               const std::vector<std::string>& players);
std::string FormatReplayEnd(std::uint64_t tick, std::uint64_t frame);

// Whether the name may name a checkpoint: 1 to 64 letters, digits, '-',
// '_' or '.', not starting with '.'.
bool IsCheckpointName(std::string_view name);

}  // namespace wf
