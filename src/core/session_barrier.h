#pragma once
// Where the recorded plays of a session's peers meet (the replay's barrier
// lines): each process on its own machine clock, their traffic arriving in
// wall time, so the plays cannot be step-exact against each other; they
// agree at barriers instead.
//
// A process at a barrier writes what it sees of the session
// (BuildBarrierReport) to "<sync folder>/<barrier>@<player>", again whenever
// that changes, and reads the files of the other players the barrier names.
// When every named player's file is there, all are the same and no member
// walks in them, it writes "<barrier>.released" and goes on; a process that finds that file goes on
// too (its own view was one of those that agreed). A barrier not released
// within its wall-time limit fails with the first fact in which two views
// differ (or the member still walking). A barrier's name is used once in a play.
//
// Threads: the run loop's thread, between two ticks of a stepped play.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state_report.h"

namespace wf {

class Application;

// The shared state of the session's game (BuildSharedStateReport; while the
// party is arranged only "game arranging", the game being the host's alone
// until it starts) and the session's own facts every peer learns alike: its players by name, its
// phase, the player controlling each party slot, and the last chat line
// said to every player.
GameStateReport BuildBarrierReport(Application& application);

// Whether the folder may hold the barriers' files: empty when it may,
// otherwise the reason (no folder is there, it cannot be written, or it lies
// inside the data folder, which the program only reads).
std::string CheckSyncFolder(const std::filesystem::path& folder, const std::filesystem::path& dataFolder);

class SessionBarrier {
public:
    enum class State : std::uint8_t { Idle, Waiting, Released, Failed };
    // A barrier waits this long by default before it fails.
    static constexpr std::chrono::milliseconds DefaultLimit{30000};
    // A view file larger than this is no view of a game.
    static constexpr std::uintmax_t MaxViewFileBytes = 1024u * 1024u;

    SessionBarrier(std::filesystem::path syncFolder, std::string player);

    // Starts waiting at the barrier. The players are plain words
    // (IsCheckpointName), as the replay's reader gives them.
    void Start(std::string name, std::vector<std::string> players,
               std::chrono::milliseconds limit = DefaultLimit);
    // Writes this process's view when it changed, reads the others' and
    // answers where the barrier stands.
    State Step(Application& application);

    [[nodiscard]] State GetState() const { return state_; }
    // Why the barrier failed: its name, the players missing or the first
    // difference; empty otherwise.
    const std::string& GetFault() const { return fault_; }
    const std::string& GetPlayer() const { return player_; }

private:
    std::filesystem::path ViewFile(const std::string& player) const;
    std::filesystem::path ReleaseFile() const;
    [[nodiscard]] bool IsReleaseFileThere() const;
    bool ReadView(const std::string& player, GameStateReport& view) const;
    void Fail(const std::string& why);

    std::filesystem::path syncFolder_;
    std::string player_;
    std::string name_;
    std::vector<std::string> players_;
    State state_ = State::Idle;
    std::string written_;
    bool wroteOnce_ = false;
    std::chrono::steady_clock::time_point deadline_;
    std::string fault_;
};

}  // namespace wf
