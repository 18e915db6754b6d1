#pragma once
// The main menu, shown when no game runs: a new game, a saved game, hosting
// or joining a session, or the end of the program. The start-up screen
// clears its start-up flag before it switches to it.
#include <atomic>
#include <cstdint>

#include "screens/panelled_screen.h"

namespace wf {

class MainMenuScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 4;
    static constexpr const char* PanelResourceName = "GUIMAIN";
    // The menu's buttons in its own panel.
    static constexpr std::uint32_t NewGameControlId = 1;
    static constexpr std::uint32_t LoadControlId = 2;
    static constexpr std::uint32_t HostOrJoinControlId = 3;
    static constexpr std::uint32_t QuitControlId = 4;

    explicit MainMenuScreen(ApplicationBase* application = nullptr);

    // Rebuilds the menu from the application's state.
    virtual void Refresh();
    void OnOwnButton(std::uint32_t controlId) override;

    // The click: queues the new game for the tick thread, which builds it
    // while this thread draws the loading screen; false when a new game is
    // being built already.
    bool RequestNewGame();
    // The tick thread's side: starts a new game and goes on to character
    // creation; false (the menu stays) when no game could start.
    bool StartNewGame();
    [[nodiscard]] bool IsStartingNewGame() const { return startingNewGame_.load(); }
    void OpenSavedGames();
    void OpenHostOrJoin();
    void Quit();

    std::int32_t menuState = 0;
    // Set until the start-up screen hands over to the menu.
    bool startingUp = true;

private:
    std::atomic<bool> startingNewGame_{false};
};

}  // namespace wf
