// One headless peer of a session over UDP on 127.0.0.1, run by a list of
// steps, for the tests that start several of these as processes:
//
//   session_peer --role host --name host --players 3 --port-file FILE --steps join,chat,travel,leave
//   session_peer --role client --name anna --players 3 --port PORT --steps join,chat,travel,leave
//
// The host listens on a port the system gives and writes it to the port
// file (under a temporary name first, so that a reader never sees half of
// it). Every step waits at most --step-seconds (default 20) for what it
// needs; the program answers 0 once every step is done, 1 on a bad
// argument and 2 when a step failed or timed out. It always ends by itself.
//
// Steps:
//   join    every player is in the session, as each peer's settings see it
//   chat    each peer sends a chat line and takes one from each of the others
//   characters  the host makes its character in party slot 0; each client
//           asks for it ("PD"), then for its update ("PU"), which carries
//           the host's mark; once every client has signalled, the host
//           marks it anew and sends the update to all ("Pu"), and every
//           peer's copy ends with the new mark
//   item    the container every peer made at its start becomes the first
//           client's; once every peer knows so, the second client puts an
//           item into it ("IR" to its owner, the owner's reply), and every
//           peer's copy ends with the item in its first slot
//   pause   the host gives every client the pause right, the client in slot
//           1 asks for a pause, and every peer's game screen ends paused
//   travel  the closing handshake of a travel: every client reports its
//           arrival, the host lets them all go on
//   log     the client in slot 1 adds a log entry, which shows on every
//           peer once the host has sent it back: one entry on each
//   leave   a client leaves; the host waits until every client has left
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "area_objects/container.h"
#include "authoring/creature_file_writer.h"
#include "authoring/store_file_writer.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "engine/diagnostics.h"
#include "engine/network_session_transport.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "resources/resource_factory.h"
#include "screens/game_screen.h"
#include "session/session_message_handler.h"
#include "support/effect_kind_builders.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"
#include "travel/session_transition.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr int BadArguments = 1;
constexpr int StepFailed = 2;
constexpr int PumpStepMs = 5;
// The log entry the log step adds: a text id and a section.
constexpr std::int32_t LogTextId = 500;
constexpr std::int32_t LogSection = 2;
// The party slot of the host's character, and the two marks (status codes)
// the host gives it.
constexpr std::int16_t SharedSlot = 0;
constexpr std::uint32_t FirstMark = 41;
constexpr std::uint32_t SecondMark = 42;
// The item the item step moves, and the player slots of the container's
// owner and of the one who moves the item.
constexpr const char* MovedItem = "STONE";
constexpr int ContainerOwnerSlot = 1;
constexpr int MoverSlot = 2;

struct PeerOptions {
    bool host = false;
    std::string name;
    int players = 0;
    std::uint16_t port = 0;
    std::string portFile;
    std::vector<std::string> steps;
    int stepSeconds = 20;
};

std::vector<std::string> SplitSteps(const std::string& list) {
    std::vector<std::string> steps;
    std::stringstream stream(list);
    std::string step;
    while (std::getline(stream, step, ',')) {
        if (!step.empty()) {
            steps.push_back(step);
        }
    }
    return steps;
}

bool ParseOptions(int argc, char** argv, PeerOptions& options) {
    std::map<std::string, std::string> values;
    for (int at = 1; at + 1 < argc; at += 2) {
        values[argv[at]] = argv[at + 1];
    }
    if (argc % 2 != 1) {
        return false;
    }
    const std::string role = values["--role"];
    options.host = role == "host";
    options.name = values["--name"];
    options.steps = SplitSteps(values["--steps"]);
    options.portFile = values["--port-file"];
    try {
        options.players = std::stoi(values.count("--players") != 0 ? values["--players"] : "0");
        options.port =
            static_cast<std::uint16_t>(std::stoi(values.count("--port") != 0 ? values["--port"] : "0"));
        if (values.count("--step-seconds") != 0) {
            options.stepSeconds = std::stoi(values["--step-seconds"]);
        }
    } catch (const std::exception&) {
        return false;
    }
    return (role == "host" || role == "client") && IsAcceptablePlayerName(options.name) &&
           options.players >= 2 && options.players <= SessionPlayerSlots && options.stepSeconds > 0 &&
           (options.host ? !options.portFile.empty() : options.port != 0);
}

class Peer {
public:
    explicit Peer(const PeerOptions& options) : options_(options) {
        app_ = std::make_unique<Application>(HeadlessOptions());
        app_->world = std::make_unique<World>();
        app_->gameScreen = std::make_unique<GameScreen>(app_.get(), 16);
        app_->activeScreen = app_->gameScreen.get();
        app_->sessionMessageHandler.syncTimeoutSeconds = static_cast<std::uint32_t>(options.stepSeconds);
        theApp = app_.get();
        SetActiveResourceManager(&app_->resourceManager);
        // A rebuilt character takes its animation from the table.
        CreatureAnimationRow walker;
        walker.imageSet = "NOIMAGES";
        walker.footprint = 1;
        folder_.Write(CreatureAnimationTableName, ResourceType::TextTable,
                      WriteCreatureAnimationTable({walker}));
        folder_.Write(MovedItem, ResourceType::Itm, BuildStoreItem({.type = 9}));
        ResourceFactory::Install(app_->resourceManager);
        app_->resourceManager.AddFolder(folder_.Path(), 0);
        // The item step's container: the first object of every peer's fresh
        // world, so that it has the same id on each of them.
        auto container = std::make_unique<Container>();
        if (app_->world->objectTable.Add(&containerId_, container.get(), -1) == ObjectTableResult::Ok) {
            static_cast<void>(container.release());
        }
    }
    ~Peer() {
        StopNetworkThread();
        app_->activeScreen = nullptr;
        app_->CloseSession();
        app_.reset();
        theApp = nullptr;
        SetActiveResourceManager(nullptr);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Open() {
        const NetworkSessionLimits limits;
        std::shared_ptr<NetworkSessionTransport> transport =
            options_.host ? NetworkSessionTransport::Host(options_.name, "127.0.0.1", 0, limits)
                          : NetworkSessionTransport::Join(options_.name, "127.0.0.1", options_.port, limits);
        if (transport == nullptr) {
            return Fail("open", "no endpoint");
        }
        if (options_.host && !WritePortFile(transport->GetPort())) {
            return Fail("open", "the port file cannot be written");
        }
        // A client has its handle once the host welcomed it.
        if (!Until("open", [&] {
                transport->Poll();
                return transport->IsJoined();
            })) {
            return false;
        }
        transport_ = transport;
        app_->OpenSession(transport, options_.host, transport->GetLocalHandle());
        if (options_.host) {
            app_->world->sessionSettings.SetPlayer(transport->GetLocalHandle(), 1, 0);
        }
        networkThread_ = std::thread([this] {
            while (!stopNetwork_.load()) {
                if (app_->PollSession() < 0 && leaving_.load()) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            networkEnded_.store(true);
        });
        return true;
    }

    bool Run(const std::string& step) {
        static const std::map<std::string, bool (Peer::*)()> steps{
            {"join", &Peer::Join}, {"chat", &Peer::Chat},   {"characters", &Peer::Characters},
            {"item", &Peer::Item}, {"pause", &Peer::Pause}, {"travel", &Peer::Travel},
            {"log", &Peer::Log},   {"leave", &Peer::Leave},
        };
        const auto found = steps.find(step);
        return found != steps.end() ? (this->*found->second)() : Fail(step, "no such step");
    }

private:
    bool Fail(const std::string& step, const char* why) {
        std::fprintf(stderr, "session_peer %s: step %s failed: %s\n", options_.name.c_str(), step.c_str(),
                     why);
        return false;
    }
    // Pumps the message queue until the condition holds, at most the step's time.
    bool Until(const std::string& step, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options_.stepSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return Fail(step, "timed out");
            }
            if (transport_ != nullptr) {
                app_->messageQueue.Pump();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(PumpStepMs));
        }
        return true;
    }
    bool WritePortFile(std::uint16_t port) {
        const std::filesystem::path target(options_.portFile);
        const std::filesystem::path partial = target.string() + ".partial";
        {
            std::ofstream out(partial);
            out << port << "\n";
            if (!out) {
                return false;
            }
        }
        std::error_code error;
        std::filesystem::rename(partial, target, error);
        return !error;
    }
    int CountPlayers() const {
        int count = 0;
        for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
            const std::int32_t handle = transport_->GetPlayerHandle(slot);
            count += handle != 0 && app_->world->sessionSettings.IsPlayer(handle) == 1 ? 1 : 0;
        }
        return count;
    }

    bool Join() {
        return Until("join", [&] {
            return CountPlayers() == options_.players && app_->sessionMessageHandler.versionMismatch == 0;
        });
    }

    bool Chat() {
        SessionMessageHandler& handler = app_->sessionMessageHandler;
        handler.SendChatLine("hello from " + options_.name);
        // Our own line and one from each of the others (who may have sent
        // theirs before ours).
        return Until("chat", [&] { return handler.chatLog.linesAdded >= options_.players; });
    }

    // The marks of the character in the shared slot; empty when there is none.
    std::vector<std::uint32_t> MarksOfSharedCharacter() const {
        const ObjectReadAccess access(app_->world->GetCharacterInSlot(SharedSlot));
        const auto* creature = access.Ok() ? dynamic_cast<const Creature*>(access.Object()) : nullptr;
        return creature != nullptr ? creature->valueList : std::vector<std::uint32_t>{};
    }
    bool MarkSharedCharacter(std::uint32_t mark) {
        const ObjectWriteAccess access(app_->world->GetCharacterInSlot(SharedSlot));
        auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
        if (creature == nullptr) {
            return false;
        }
        creature->valueList = {mark};
        return true;
    }
    bool MakeSharedCharacter() {
        auto creature = std::make_unique<Creature>();
        creature->displayName = "Sela";
        creature->animation = MakeTestAnimation(1);
        World& world = *app_->world;
        std::int32_t id = NoObjectId;
        if (world.objectTable.Add(&id, creature.get(), -1) != ObjectTableResult::Ok) {
            return false;
        }
        Creature* made = creature.release();
        made->ownerPeerId = static_cast<std::uint32_t>(transport_->GetLocalHandle());
        made->ownerObjectId = id;
        return world.SetCharacterSlot(SharedSlot, id) == 1 && MarkSharedCharacter(FirstMark);
    }

    bool Characters() {
        SessionMessageHandler& handler = app_->sessionMessageHandler;
        if (options_.host && !MakeSharedCharacter()) {
            return Fail("characters", "the character cannot be made");
        }
        if (!options_.host) {
            // The host may still be on its way to this step: ask again until
            // the character comes.
            if (!Until("characters", [&] {
                    return app_->world->GetCharacterInSlot(SharedSlot) != NoObjectId ||
                           (handler.RequestCharacter(SharedSlot, 1, 0) == 1 &&
                            app_->world->GetCharacterInSlot(SharedSlot) != NoObjectId);
                })) {
                return false;
            }
            if (!handler.CollectCharacterUpdates(0, SharedSlot, 0) ||
                MarksOfSharedCharacter() != std::vector<std::uint32_t>{FirstMark}) {
                return Fail("characters", "the update asked for did not carry the host's mark");
            }
        }
        // Every client has its copy with the first mark.
        if (!Barrier("characters")) {
            return false;
        }
        if (options_.host &&
            (!MarkSharedCharacter(SecondMark) || !handler.BroadcastCharacterUpdates(0, SharedSlot, 0))) {
            return Fail("characters", "the update was not sent");
        }
        return Until("characters",
                     [&] { return MarksOfSharedCharacter() == std::vector<std::uint32_t>{SecondMark}; });
    }

    // The name of the item in the container's first slot; empty when none.
    std::string ItemInContainer() const {
        ObjectReadAccess access(containerId_);
        auto* container = access.Ok() ? dynamic_cast<Container*>(access.Object()) : nullptr;
        const ItemInstance* item = container != nullptr ? container->GetItemAt(0) : nullptr;
        return item != nullptr ? item->resourceName.ToString() : std::string();
    }

    // Every peer passes once all have signalled (the clients with their
    // kind, then the host with its own).
    bool Barrier(const std::string& step) {
        SessionMessageHandler& handler = app_->sessionMessageHandler;
        if (options_.host) {
            return Until(step,
                         [&] {
                             return handler.PollSyncSignals(SyncSignalKind::Client, SyncValue::Done) == 1;
                         }) &&
                   (handler.SendSyncSignal(SyncSignalKind::Host, SyncValue::Done) == 1 ||
                    Fail(step, "the signal was not sent"));
        }
        return (handler.SendSyncSignal(SyncSignalKind::Client, SyncValue::Done) == 1 ||
                Fail(step, "the signal was not sent")) &&
               Until(step,
                     [&] { return handler.PollSyncSignals(SyncSignalKind::Host, SyncValue::Done) == 1; });
    }

    bool Item() {
        // Every peer maps the owner's pair to its own copy.
        const std::int32_t owner = transport_->GetPlayerHandle(ContainerOwnerSlot);
        if (owner == 0 || containerId_ == NoObjectId ||
            app_->world->remoteReferences.Add(owner, containerId_, containerId_, 1) != 1) {
            return Fail("item", "the container cannot be given to its owner");
        }
        if (!Barrier("item")) {
            return false;
        }
        if (LocalSlot() == MoverSlot) {
            std::unique_ptr<ItemInstance> carried =
                ItemInstance::ConstructFromValues(ResourceName(MovedItem), 0, 1, 0, 0, 0);
            std::int32_t text = 0;
            if (carried == nullptr ||
                app_->world->ExchangeContainerSlotItem(containerId_, 0, carried, text, 1, 0) != 1) {
                return Fail("item", "the owner did not make the move");
            }
            if (carried != nullptr || text != -1) {
                return Fail("item", "the reply was not the empty slot's");
            }
        }
        return Until("item", [&] { return ItemInContainer() == MovedItem; });
    }

    int LocalSlot() const { return transport_->GetPlayerSlot(transport_->GetLocalHandle()); }

    bool Pause() {
        constexpr auto PauseRight = static_cast<std::int32_t>(PermissionKind::Pause);
        SessionSettings& settings = app_->world->sessionSettings;
        if (options_.host) {
            for (int slot = 1; slot < options_.players; ++slot) {
                settings.SetPermission(slot, PauseRight, 1, 1);
            }
        } else if (LocalSlot() == 1) {
            if (!Until("pause", [&] { return settings.GetPermission(1, PauseRight) == 1; })) {
                return false;
            }
            if (app_->sessionMessageHandler.RequestPause(GameScreen::PlayerPauseKind, 1) != 1) {
                return Fail("pause", "the request was not sent");
            }
        }
        return Until("pause", [&] { return app_->gameScreen->pauseByte == 1; });
    }

    bool Log() {
        SectionedLog& log = app_->world->log;
        if (!options_.host && LocalSlot() == 1 && !log.Add(LogTextId, LogSection, 0, 0)) {
            return Fail("log", "the entry was not asked for");
        }
        if (!Until("log", [&] { return !log.GetSection(LogSection).empty(); })) {
            return false;
        }
        const auto& entries = log.GetSection(LogSection);
        return (entries.size() == 1 && entries[0].textId == LogTextId) ||
               Fail("log", "not the one entry asked for");
    }

    bool Travel() {
        SessionTransition transition(*app_->world, *app_, SessionTransition::ProgressTotal);
        TransitionHandshakeWork work;
        return transition.CloseHandshake(work) || Fail("travel", "the handshake did not complete");
    }

    bool Leave() {
        if (options_.host) {
            if (!Until("leave", [&] {
                    for (int slot = 1; slot < SessionPlayerSlots; ++slot) {
                        if (transport_->GetPlayerHandle(slot) != 0) {
                            return false;
                        }
                    }
                    return true;
                })) {
                return false;
            }
        }
        leaving_.store(true);
        transport_->SetFlag(1);
        // The network thread sends the leave with what is still queued and
        // ends once the transport is done.
        return Until("leave", [&] { return networkEnded_.load(); });
    }

    void StopNetworkThread() {
        stopNetwork_.store(true);
        if (networkThread_.joinable()) {
            networkThread_.join();
        }
    }

    PeerOptions options_;
    ResourceFolderBuilder folder_;
    std::unique_ptr<Application> app_;
    std::shared_ptr<NetworkSessionTransport> transport_;
    std::int32_t containerId_ = NoObjectId;
    std::thread networkThread_;
    std::atomic<bool> stopNetwork_{false};
    std::atomic<bool> leaving_{false};
    std::atomic<bool> networkEnded_{false};
};

int RunPeer(int argc, char** argv) {
    PeerOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "session_peer: bad arguments\n");
        return BadArguments;
    }
    SetReportsToStandardError(true);
    Peer peer(options);
    if (!peer.Open()) {
        return StepFailed;
    }
    for (const std::string& step : options.steps) {
        if (!peer.Run(step)) {
            return StepFailed;
        }
    }
    return 0;
}

}  // namespace
}  // namespace wf::test

int main(int argc, char** argv) {
    return wf::test::RunPeer(argc, argv);
}
