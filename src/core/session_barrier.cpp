#include "core/session_barrier.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "core/application.h"
#include "core/play_recorder.h"
#include "core/shared_state_report.h"
#include "core/world.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf {
namespace {

void AddSessionLines(std::vector<std::string>& lines, Application& application) {
    SessionTransport* transport = application.session.get();
    if (transport == nullptr || application.isMultiplayer.load() == 0) {
        lines.push_back("session none");
        return;
    }
    // The slots a transport gives its players are its own: the names are
    // what every peer knows alike.
    std::vector<std::string> names;
    for (int slot = 0; slot < 6; ++slot) {
        std::string name;
        if (transport->GetPlayerName(slot, name) && !name.empty()) {
            names.push_back(GameStateReport::Word(name));
        }
    }
    std::sort(names.begin(), names.end());
    std::string players = "session.players";
    for (const std::string& name : names) {
        players += " " + name;
    }
    lines.push_back(players);
    if (World* world = application.GetWorld(); world != nullptr) {
        const SessionSettings& settings = world->sessionSettings;
        lines.push_back("session.phase " + std::to_string(settings.phase));
        for (std::size_t slot = 0; slot < settings.slotControllers.size(); ++slot) {
            const std::string controller =
                session::NameOfHandle(static_cast<std::int32_t>(settings.slotControllers[slot]));
            lines.push_back("session.slot." + std::to_string(slot) + " " + GameStateReport::Word(controller));
        }
    }
    // A line to one player is not every peer's: the last line said to all is.
    const std::optional<ChatLog::Line>& chat = application.sessionMessageHandler.chatLog.lastForEveryone;
    lines.push_back("chat.last " +
                    (!chat ? std::string("none")
                           : GameStateReport::Word(chat->label) + " " + GameStateReport::Word(chat->text)));
}

// The first member the view shows walking ("party.1"); empty when all stand.
std::string FindWalker(const GameStateReport& view) {
    constexpr std::string_view Walking = ".cell walking";
    for (const std::string& line : view.GetLines()) {
        if (line.size() > Walking.size() && line.rfind("party.", 0) == 0 &&
            line.compare(line.size() - Walking.size(), Walking.size(), Walking) == 0) {
            return line.substr(0, line.size() - Walking.size());
        }
    }
    return {};
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string CheckSyncFolder(const std::filesystem::path& folder, const std::filesystem::path& dataFolder) {
    if (folder.empty() || !platform::GetFileAttributes(folder).isFolder) {
        return "no folder is there at " + folder.string();
    }
    // Its files are written as a recording is.
    return CheckRecordingPath(folder / "barrier", dataFolder);
}

GameStateReport BuildBarrierReport(Application& application) {
    // While the session is arranged the game is the host's alone: a client
    // lets its own go and plays the one the host hands over at the start.
    const World* world = application.GetWorld();
    const bool arranging = application.session != nullptr && application.isMultiplayer.load() != 0 &&
                           world != nullptr && world->sessionSettings.phase == 1;
    std::vector<std::string> lines;
    if (arranging) {
        lines.push_back("game arranging");
    } else {
        lines = BuildSharedStateReport(application).GetLines();
    }
    AddSessionLines(lines, application);
    return GameStateReport(std::move(lines));
}

SessionBarrier::SessionBarrier(std::filesystem::path syncFolder, std::string player)
    : syncFolder_(std::move(syncFolder)), player_(std::move(player)) {}

void SessionBarrier::Start(std::string name, std::vector<std::string> players,
                           std::chrono::milliseconds limit) {
    name_ = std::move(name);
    players_ = std::move(players);
    state_ = State::Waiting;
    written_.clear();
    wroteOnce_ = false;
    fault_.clear();
    deadline_ = std::chrono::steady_clock::now() + limit;
    // Only this process writes its view: one there already is left from an
    // earlier run, whose files would pass the barrier unchecked.
    if (platform::GetFileAttributes(ViewFile(player_)).exists) {
        Fail("the sync folder " + syncFolder_.string() + " holds files of an earlier run; empty it");
    }
}

bool SessionBarrier::IsReleaseFileThere() const {
    const platform::FileAttributes release = platform::GetFileAttributes(ReleaseFile());
    return release.exists && !release.isFolder;
}

std::filesystem::path SessionBarrier::ViewFile(const std::string& player) const {
    // '@' is in no barrier's or player's name, so no view file is another
    // barrier's view or release file.
    return syncFolder_ / (name_ + "@" + player);
}

std::filesystem::path SessionBarrier::ReleaseFile() const {
    return syncFolder_ / (name_ + ".released");
}

bool SessionBarrier::ReadView(const std::string& player, GameStateReport& view) const {
    std::vector<std::uint8_t> bytes;
    if (platform::ReadFileBytes(ViewFile(player), MaxViewFileBytes, bytes) != platform::ReadFileResult::Ok) {
        return false;
    }
    view = GameStateReport(
        SplitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    return true;
}

void SessionBarrier::Fail(const std::string& why) {
    state_ = State::Failed;
    fault_ = "barrier " + name_ + ": " + why;
}

SessionBarrier::State SessionBarrier::Step(Application& application) {
    if (state_ != State::Waiting) {
        return state_;
    }
    const bool reporting = std::find(players_.begin(), players_.end(), player_) != players_.end();
    GameStateReport mine;
    if (reporting) {
        mine = BuildBarrierReport(application);
        const std::string text = mine.ToText();
        if (!wroteOnce_ || text != written_) {
            std::string error;
            if (!platform::WriteFileAtomically(ViewFile(player_), text, &error)) {
                Fail("its view cannot be written to " + ViewFile(player_).string() + ": " + error);
                return state_;
            }
            written_ = text;
            wroteOnce_ = true;
        }
    }
    if (IsReleaseFileThere()) {
        state_ = State::Released;
        return state_;
    }
    // Each view against the first: this process's own, or the first named
    // player's when it only waits for them.
    std::string missing;
    std::string difference;
    bool haveFirst = reporting;
    std::string firstPlayer = reporting ? player_ : std::string();
    GameStateReport first = mine;
    for (const std::string& player : players_) {
        if (reporting && player == player_) {
            continue;
        }
        GameStateReport view;
        if (!ReadView(player, view)) {
            missing += (missing.empty() ? "" : ", ") + player;
            continue;
        }
        if (!haveFirst) {
            first = std::move(view);
            firstPlayer = player;
            haveFirst = true;
            continue;
        }
        if (difference.empty()) {
            const std::string differs = GameStateReport::FirstDifference(first, view);
            if (!differs.empty()) {
                difference = firstPlayer + " and " + player + " differ: " + differs;
            }
        }
    }
    // Views that agree while a member walks agree by chance (each peer sees
    // the walker at another step, and its walk may end anywhere): the
    // barrier waits until the party stands.
    if (missing.empty() && difference.empty()) {
        const std::string walker = FindWalker(first);
        if (!walker.empty()) {
            difference = firstPlayer + " sees " + walker + " still walking";
        }
    }
    if (missing.empty() && difference.empty()) {
        std::string error;
        if (!platform::WriteFileAtomically(ReleaseFile(), "released\n", &error)) {
            Fail("its release cannot be written to " + ReleaseFile().string() + ": " + error);
            return state_;
        }
        state_ = State::Released;
        return state_;
    }
    if (std::chrono::steady_clock::now() >= deadline_) {
        Fail(!difference.empty() ? difference : "no view of " + missing + " came");
    }
    return state_;
}

}  // namespace wf
