#include "screens/party_arrangement_screen.h"

#include <utility>
#include <vector>

#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/session_transport.h"
#include "platform/thread_services.h"
#include "screens/game_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "ui/label_control.h"

namespace wf {
namespace {

constexpr std::int32_t RowTop = 44;
constexpr std::int32_t RowStep = 32;

platform::Rect RowRect(std::int32_t slot, std::int32_t left, std::int32_t right) {
    const std::int32_t top = RowTop + slot * RowStep;
    return RectOf(left, top, right, top + 24);
}

// The texts of the rows' buttons (a panel built in code says them).
constexpr const char* UpText = "Up";
constexpr const char* PlayerText = "Player";

World* TheWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

// A name from a peer or a file, shown without its control characters.
std::string Shown(const std::string& text) {
    std::string shown;
    for (const char character : text) {
        shown.push_back(static_cast<unsigned char>(character) < 0x20 ? '?' : character);
    }
    return shown;
}

std::string PlayerNameOfSlot(std::int32_t playerSlot) {
    SessionTransport* transport = session::Transport();
    std::string name;
    if (transport == nullptr || playerSlot < 0 || transport->GetPlayerHandle(playerSlot) == 0 ||
        !transport->GetPlayerName(playerSlot, name)) {
        return {};
    }
    return name;
}

}  // namespace

PartyArrangementScreen::PartyArrangementScreen(ApplicationBase* application)
    : PanelledScreen(application, ObjectSlot, FindNumberedScreen(ObjectSlot)->resourceName) {
    SetOwnPanelSize(PanelWidth, PanelHeight);
    AddTitle("Arrange the party");
    for (std::int32_t slot = 0; slot < SlotCount; ++slot) {
        const auto index = static_cast<std::uint32_t>(slot);
        AddOwnControl({FirstRowControlId + index, ControlKind::Label, RowRect(slot, 8, PanelWidth - 152),
                       nullptr, false});
        AddOwnControl({FirstUpControlId + index, ControlKind::Button,
                       RowRect(slot, PanelWidth - 144, PanelWidth - 88), UpText});
        AddOwnControl({FirstPlayerControlId + index, ControlKind::Button,
                       RowRect(slot, PanelWidth - 80, PanelWidth - 8), PlayerText});
    }
    AddOwnControl({StatusControlId, ControlKind::Label,
                   RectOf(8, RowTop + SlotCount * RowStep + 8, PanelWidth - 8, PanelHeight - 40), nullptr,
                   false});
    AddOwnControl({StartControlId, ControlKind::Button,
                   RectOf(PanelWidth - 168, PanelHeight - 32, PanelWidth - 8, PanelHeight - 8),
                   "Start the game"});
}

void PartyArrangementScreen::SetMode(std::int32_t newMode) {
    mode = newMode;
    RedrawControls();
}

void PartyArrangementScreen::OnActivate() {
    PanelledScreen::OnActivate();
    startsSeen_ = theApp != nullptr ? theApp->sessionMessageHandler.gameStartsReceived.load() : 0;
    refusalsSeen_ = theApp != nullptr ? theApp->sessionMessageHandler.startRefusalsReceived.load() : 0;
    if (!session::InSession()) {
        ShowStatus("Change the order of the party, then go back to the game.");
    } else if (session::IsHost()) {
        ShowStatus("Hand each slot to a player, then start the game.");
    } else {
        ShowStatus("The host hands out the slots and starts the game.");
    }
    ShowRows();
}

void PartyArrangementScreen::OnOwnButton(std::uint32_t controlId) {
    if (controlId == StartControlId) {
        (void)RequestStart();
    } else if (controlId >= FirstUpControlId && controlId < FirstUpControlId + SlotCount) {
        (void)MoveSlotUp(static_cast<std::int32_t>(controlId - FirstUpControlId));
    } else if (controlId >= FirstPlayerControlId && controlId < FirstPlayerControlId + SlotCount) {
        (void)HandSlotToNextPlayer(static_cast<std::int32_t>(controlId - FirstPlayerControlId));
    }
}

void PartyArrangementScreen::Tick() {
    // A client goes on each time the host says its game starts; the host
    // goes on by its own start (its button, or a start a player it lets
    // manage the session asked for), which hands the game over first.
    const std::uint32_t starts =
        theApp != nullptr ? theApp->sessionMessageHandler.gameStartsReceived.load() : 0;
    const bool hostStarted = starts != startsSeen_;
    startsSeen_ = starts;
    // The host's answer to a start this player asked for that it did not
    // make takes the place of the wait shown since.
    const std::uint32_t refusals =
        theApp != nullptr ? theApp->sessionMessageHandler.startRefusalsReceived.load() : 0;
    if (refusals != refusalsSeen_) {
        refusalsSeen_ = refusals;
        std::string reason = theApp->sessionMessageHandler.LastStartRefusal();
        if (reason.empty() || reason.back() != '.') {
            reason += '.';
        }
        ShowStatus("The host did not start the game: " + reason);
    }
    if (hostStarted && mode == 1 && session::IsClient() && theApp->activeScreen == this &&
        !joining_.exchange(true)) {
        // The client fetches the host's game on the tick thread, as the
        // host is waited for.
        theApp->QueueScreenJob([this] {
            (void)EnterGame();
            joining_.store(false);
        });
    }
    ShowRows();
    PanelledScreen::Tick();
}

// ---- The buttons -------------------------------------------------------------
// The checks run at the click; what changes the game or waits for a disk
// runs on the tick thread (Application::QueueScreenJob).

bool PartyArrangementScreen::HasManagingRight(const char* refusal) {
    const World* world = TheWorld();
    if (!session::IsClient()) {
        return true;
    }
    const std::int32_t ownSlot = session::SlotOf(session::LocalHandle());
    if (world != nullptr && ownSlot >= 0 &&
        world->sessionSettings.GetPermission(ownSlot, PermissionKind::ManageSession) == 1) {
        return true;
    }
    ShowStatus(refusal);
    return false;
}

bool PartyArrangementScreen::RequestStart() {
    if (theApp == nullptr || TheWorld() == nullptr) {
        return false;
    }
    if (!session::InSession()) {
        // Nothing to wait for: the line-up is the party's already.
        return EnterGame();
    }
    if (!HasManagingRight("Only the host, or a player it lets manage the session, starts the game.")) {
        return false;
    }
    if (session::IsClient()) {
        ShowStatus("Asked the host to start the game...");
        theApp->QueueScreenJob([this] {
            if (theApp->sessionMessageHandler.RequestSessionPhase(0) != 1) {
                ShowStatus("The request to start the game could not be sent to the host.");
            }
        });
        return true;
    }
    if (hostStarting_.exchange(true)) {
        return false;
    }
    ShowStatus("Starting the game...");
    theApp->QueueScreenJob([this] {
        (void)StartAsHost();
        hostStarting_.store(false);
    });
    return true;
}

const char* PartyArrangementScreen::StartForManagingPlayer(std::int32_t requester) {
    World* world = TheWorld();
    if (theApp == nullptr || world == nullptr || !session::IsHost()) {
        return "the host has no game to start";
    }
    // Only a session being arranged starts: a start under way, or a game
    // already gone on to, tells the players itself.
    if (world->sessionSettings.phase != 1 || theApp->activeScreen != this) {
        return "the host is not arranging the session";
    }
    // Each start writes the whole game: one that failed is not tried again
    // at once, however often it is asked for.
    const std::uint32_t now = platform::GetTickMilliseconds();
    if (playerStartFailed_ && now - playerStartFailedAt_ < PlayerStartRetryMs) {
        return "the last start failed a moment ago; try again shortly";
    }
    if (hostStarting_.exchange(true)) {
        return "a start is under way already";
    }
    ShowStatus("A player started the game; starting...");
    theApp->QueueScreenJob([this, requester] {
        if (!StartAsHost()) {
            playerStartFailed_ = true;
            playerStartFailedAt_ = platform::GetTickMilliseconds();
            (void)theApp->sessionMessageHandler.SendStartRefusal(requester, GetStatusText());
        } else {
            playerStartFailed_ = false;
        }
        hostStarting_.store(false);
    });
    return nullptr;
}

bool PartyArrangementScreen::StartAsHost() {
    World* world = TheWorld();
    if (world == nullptr || !session::IsHost()) {
        return false;
    }
    // The phase is 0 before the game is made (the end of a frame that a new
    // game runs would bring the arrangement back), but the peers learn it
    // only once the game stands with its party: a new game's after its
    // characters are made (the creation screen tells them), a running one's
    // at once.
    world->sessionSettings.phase = 0;
    if (world->gameRunning == 0) {
        if (!EnterGame()) {
            world->sessionSettings.phase = 1;
            return false;
        }
        return true;
    }
    if (!world->ShareGameWithSession()) {
        world->sessionSettings.phase = 1;
        const char* reason = world->shareRefusal != nullptr ? world->shareRefusal : "it cannot be written";
        if (world->gameRunning == 0) {
            // The game was cleared to be read again and could not be: it is
            // gone, and a start from here is a new game.
            ShowStatus(std::string("The game was lost as it was handed to the players (") + reason +
                       "); Start begins a new game.");
        } else {
            ShowStatus(std::string("The game cannot be handed to the players (") + reason + "); try again.");
        }
        return false;
    }
    world->sessionSettings.SetSessionPhase(0);
    return EnterGame();
}

bool PartyArrangementScreen::MoveSlotUp(std::int32_t slot) {
    if (theApp == nullptr || TheWorld() == nullptr) {
        return false;
    }
    if (slot < 1 || slot >= SlotCount) {
        ShowStatus("The first slot cannot move further up.");
        return false;
    }
    if (rows_[static_cast<std::size_t>(slot)].find("(empty)") != std::string::npos) {
        ShowStatus("Slot " + std::to_string(slot + 1) + " holds no character to move.");
        return false;
    }
    theApp->QueueScreenJob([this, slot] { (void)ApplyMoveUp(slot); });
    return true;
}

bool PartyArrangementScreen::ApplyMoveUp(std::int32_t slot) {
    World* world = TheWorld();
    if (world == nullptr || slot < 1 || slot >= SlotCount) {
        return false;
    }
    std::vector<std::int32_t> ids(static_cast<std::size_t>(SlotCount));
    for (std::int32_t index = 0; index < SlotCount; ++index) {
        ids[static_cast<std::size_t>(index)] =
            world->GetCharacterInSlotNoCheck(static_cast<std::int16_t>(index));
    }
    const auto here = static_cast<std::size_t>(slot);
    if (ids[here] == NoObjectId) {
        ShowStatus("Slot " + std::to_string(slot + 1) + " holds no character to move.");
        return false;
    }
    std::swap(ids[here], ids[here - 1]);
    const std::vector<std::int32_t> roster = world->roster;
    const auto rosterCount =
        static_cast<std::int16_t>(std::min<std::size_t>(world->rosterCount, roster.size()));
    if (world->ApplyPartyLineup(ids, rosterCount, roster) != 1) {
        ShowStatus("The party cannot be put in that order.");
        return false;
    }
    if (session::IsClient()) {
        // The host decides the line-up: the request carries the order asked
        // for, and the host's answer sets every peer's.
        if (theApp->sessionMessageHandler.RequestPartyLineup() != 1) {
            ShowStatus("The host could not be asked for the new order.");
            return false;
        }
        ShowStatus("Asked the host for the new order.");
    } else if (session::IsHost()) {
        // ApplyPartyLineup sent the line-up; the change is over.
        (void)theApp->sessionMessageHandler.SendPartyLineupDone(1);
    }
    return true;
}

bool PartyArrangementScreen::HandSlotToNextPlayer(std::int32_t slot) {
    if (theApp == nullptr || TheWorld() == nullptr || session::Transport() == nullptr || slot < 0 ||
        slot >= SlotCount) {
        ShowStatus("Slots are handed to players in a session only.");
        return false;
    }
    if (!HasManagingRight("Only the host, or a player it lets manage the session, hands out the slots.")) {
        return false;
    }
    theApp->QueueScreenJob([this, slot] { (void)ApplyHandOver(slot); });
    return true;
}

bool PartyArrangementScreen::ApplyHandOver(std::int32_t slot) {
    World* world = TheWorld();
    if (world == nullptr || session::Transport() == nullptr) {
        return false;
    }
    const std::int32_t current = world->sessionSettings.GetSlotController(slot);
    for (std::int32_t step = 1; step < SessionPlayerSlots; ++step) {
        const std::int32_t next = ((current < 0 ? 0 : current) + step) % SessionPlayerSlots;
        const std::string name = PlayerNameOfSlot(next);
        if (name.empty()) {
            continue;
        }
        world->sessionSettings.SetSlotController(slot, next, 1, 1);
        ShowStatus(session::IsClient()
                       ? "Asked the host to hand slot " + std::to_string(slot + 1) + " to " + Shown(name) +
                             "."
                       : "Slot " + std::to_string(slot + 1) + " is " + Shown(name) + "'s now.");
        return true;
    }
    ShowStatus("No other player is in the session.");
    return false;
}

// ---- What it shows -----------------------------------------------------------

std::string PartyArrangementScreen::DescribeSlot(std::int32_t slot) const {
    std::string text = std::to_string(slot + 1) + ". ";
    World* world = TheWorld();
    std::string character;
    if (world != nullptr) {
        const std::int32_t id = world->GetCharacterInSlotNoCheck(static_cast<std::int16_t>(slot));
        if (id != NoObjectId) {
            // The main thread reads as the drawing does.
            const ObjectReadAccess object(&world->objectTable, id, ThreadClass::Draw);
            if (const auto* creature = object.Ok() ? dynamic_cast<const Creature*>(object.Object()) : nullptr;
                creature != nullptr) {
                character = Shown(creature->GetName());
                if (character.empty()) {
                    character = "(a character)";
                }
            }
        }
    }
    text += character.empty() ? "(empty)" : character;
    if (world != nullptr && session::InSession()) {
        // Read without GetSlotController's side effect (it gives a slot
        // nobody controls to the host and tells the peers): a slot nobody
        // controls is the host's all the same.
        const auto held = world->sessionSettings.slotControllers[static_cast<std::size_t>(slot)];
        std::int32_t controller = session::SlotOf(static_cast<std::int32_t>(held));
        if (controller < 0) {
            controller = session::SlotOf(session::HostHandle());
        }
        const std::string player = PlayerNameOfSlot(controller);
        text += " - " + (player.empty() ? std::string("nobody") : Shown(player));
    }
    return text;
}

std::string PartyArrangementScreen::GetRowText(std::int32_t slot) const {
    return slot >= 0 && slot < SlotCount ? rows_[static_cast<std::size_t>(slot)] : std::string();
}

void PartyArrangementScreen::ShowRows() {
    for (std::int32_t slot = 0; slot < SlotCount; ++slot) {
        std::string text = DescribeSlot(slot);
        auto& shown = rows_[static_cast<std::size_t>(slot)];
        if (text == shown) {
            continue;
        }
        shown = std::move(text);
        if (auto* label = FindLayoutControl<LabelControl>(
                GetPanelSet(), OwnPanelId, FirstRowControlId + static_cast<std::uint32_t>(slot))) {
            label->SetText(shown);
        }
    }
}

std::string PartyArrangementScreen::GetStatusText() const {
    const std::lock_guard<std::mutex> hold(statusLock_);
    return status_;
}

void PartyArrangementScreen::ShowStatus(const std::string& text) {
    {
        const std::lock_guard<std::mutex> hold(statusLock_);
        status_ = text;
    }
    WriteDebugLogLine("party arrangement: %s", text.c_str());
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, StatusControlId)) {
        label->SetText(text);
    }
}

void PartyArrangementScreen::SelectOwnCharacters(World& world) {
    // The player sets out with the characters of the slots it controls
    // selected, so that the first click on the ground walks them.
    world.ClearSelection();
    const std::int32_t own = session::LocalHandle();
    for (std::int16_t slot = 0; slot < SlotCount; ++slot) {
        const std::int32_t id = world.GetCharacterInSlotNoCheck(slot);
        const auto held =
            static_cast<std::int32_t>(world.sessionSettings.slotControllers[static_cast<std::size_t>(slot)]);
        const std::int32_t controller =
            held != 0 && session::SlotOf(held) >= 0 ? held : session::HostHandle();
        if (id != NoObjectId && controller == own) {
            (void)world.SelectCreature(id, 0);
        }
    }
    world.UpdateActionBarForSelection();
}

bool PartyArrangementScreen::EnterGame() {
    GameScreen* game = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (game == nullptr) {
        ReportWarning(__LINE__, __FILE__, "gameScreen != nullptr", "no game screen to go on to");
        return false;
    }
    World* world = TheWorld();
    // A client plays the host's game: it is fetched and built here.
    if (world != nullptr && session::IsClient()) {
        ShowStatus("Fetching the host's game...");
        if (!world->JoinSessionGame(1)) {
            ShowStatus(session::InSession()
                           ? "The host's game is not ready yet; it is fetched when the host starts it."
                           : "The session ended before the host's game came.");
            return false;
        }
        mode = 0;
        SelectOwnCharacters(*world);
        SwitchTo(*game);
        return true;
    }
    // A session begun from the main menu has no game yet: the host makes
    // it, and makes its character as a new game of its own would.
    if (world != nullptr && world->gameRunning == 0 && session::IsHost()) {
        if (!world->NewGame(1, 0)) {
            ShowStatus("No game can be started: the game's starting data cannot be read.");
            return false;
        }
        mode = 0;
        if (auto* creation = theApp->GetScreenSlot(CharacterCreationScreen::ObjectSlot);
            creation != nullptr) {
            SwitchTo(*creation);
            return true;
        }
    }
    mode = 0;
    SwitchTo(*game);
    return true;
}

}  // namespace wf
