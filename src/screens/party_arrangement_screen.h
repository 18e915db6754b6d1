#pragma once
// 18: the screen on which the players of a session arrange the party. A
// session's phase 1 moves every peer to it (mode 1); the screen bar opens it
// in mode 2 over a running game.
//
// It shows the six character slots, each with its character and the player
// who controls it; a slot's "Up" button moves its character one place up
// the line-up (the host decides: a client asks it), its "Player" button
// hands the slot to the next player of the session. "Start the game" leaves
// the arrangement: the host hands its game to the players and sets the
// session's phase to 0 (every peer goes on to the game screen when it learns
// the phase); a client with the right to manage the session asks the host,
// which then starts as by its own button. Out of a session the screen only
// changes the line-up.
//
// Threads: the buttons run on the main thread under the frame's lock and
// only check; what changes the party, the session or makes the host's game
// runs on the tick thread (Application::QueueScreenJob). Nothing waits for
// a peer: requests are sent, their answers come through the session's pump
// and show on the next Tick.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "screens/numbered_screens.h"
#include "screens/panelled_screen.h"

namespace wf {

class World;

class PartyArrangementScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 18;
    static constexpr std::int32_t PanelWidth = 520;
    static constexpr std::int32_t PanelHeight = 400;
    static constexpr std::int32_t SlotCount = 6;
    // The controls of the screen's panel: per slot i a label (row),
    // an "Up" and a "Player" button.
    static constexpr std::uint32_t StartControlId = 1;
    static constexpr std::uint32_t StatusControlId = 2;
    static constexpr std::uint32_t FirstRowControlId = 10;
    static constexpr std::uint32_t FirstUpControlId = 20;
    static constexpr std::uint32_t FirstPlayerControlId = 30;

    explicit PartyArrangementScreen(ApplicationBase* application = nullptr);

    // Takes the new mode (1: the session is being arranged; 2: opened over a
    // running game).
    virtual void SetMode(std::int32_t newMode);

    void OnActivate() override;
    void OnOwnButton(std::uint32_t controlId) override;
    // Shows the slots as they stand now; a client goes on to the game once
    // the host says it starts.
    void Tick() override;

    // ---- What the buttons do (false, with the reason shown, when refused
    // at once; the work itself runs on the tick thread).
    // Leaves the arrangement for the game.
    bool RequestStart();
    // The host, when a player it lets manage the session asks to start (the
    // session's pump, on the tick thread): starts as its own button does, so
    // the game is handed to the players before they are told to fetch it.
    // Null when the start goes ahead (a start that then fails is answered to
    // the requester, a player handle, with the reason shown here); else why
    // not: the host is not arranging the session, starts already, or a
    // player's start failed less than PlayerStartRetryMs ago.
    const char* StartForManagingPlayer(std::int32_t requester);
    static constexpr std::uint32_t PlayerStartRetryMs = 3000;
    // Moves the character of the slot one place up.
    bool MoveSlotUp(std::int32_t slot);
    // Hands the slot to the next player of the session.
    bool HandSlotToNextPlayer(std::int32_t slot);

    // What a row shows: "1. <character> - <player>".
    [[nodiscard]] std::string GetRowText(std::int32_t slot) const;
    [[nodiscard]] std::string GetStatusText() const;

    std::int32_t mode = 0;

    // While set, a session save skips the peers' synchronisation (the
    // screen has gathered the characters itself).
    std::uint8_t saveFlag = 0;

private:
    // A client may change the arrangement only with the right to manage the
    // session (the host ignores it otherwise): false, with the refusal
    // shown, without it.
    bool HasManagingRight(const char* refusal);
    // Tick thread: the work of the buttons.
    bool StartAsHost();
    bool ApplyMoveUp(std::int32_t slot);
    bool ApplyHandOver(std::int32_t slot);
    void ShowStatus(const std::string& text);
    void ShowRows();
    std::string DescribeSlot(std::int32_t slot) const;
    // On to the game: the game screen, or on a host without a game the new
    // game's character creation; a client builds the host's game first.
    // False when no game can be had.
    bool EnterGame();
    // Selects the party members of the slots this player controls.
    static void SelectOwnCharacters(World& world);

    std::array<std::string, SlotCount> rows_{};
    mutable std::mutex statusLock_;
    std::string status_;
    // While the host's start runs on the tick thread.
    std::atomic<bool> hostStarting_{false};
    // The host's starts a client has seen, and whether its fetch of the
    // host's game is queued or runs.
    std::uint32_t startsSeen_ = 0;
    // The host's start refusals a client has shown.
    std::uint32_t refusalsSeen_ = 0;
    // Host, tick thread: whether the last start a player asked for failed,
    // and when.
    bool playerStartFailed_ = false;
    std::uint32_t playerStartFailedAt_ = 0;
    std::atomic<bool> joining_{false};
};

}  // namespace wf
