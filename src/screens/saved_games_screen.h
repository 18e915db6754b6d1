#pragma once
// 9: the saved games. Lists the saves of the current save root with the
// time each was made, shows the selected save's preview and first portrait,
// and loads, saves (while a game runs) and deletes, the last after a
// confirmation. A name typed or chosen is checked before it reaches the
// disk; a refusal and every outcome show in the screen's status line.
//
// Threads: the buttons run on the main thread under the frame's lock, so
// each hands its disk work (the listing, the pictures, the load, the save,
// the removal) to the tick thread (Application::QueueScreenJob). The
// listing is kept under its own lock; the controls change under their
// panel set's locks.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "screens/panelled_screen.h"

namespace wf {

class World;

// One save of the list.
struct SavedGameListing {
    std::string name;
    // When it was made, local time ("2026-12-29 05:40"); empty when unknown.
    std::string timeText;
};

class SavedGamesScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 9;
    static constexpr std::int32_t PanelWidth = 600;
    static constexpr std::int32_t PanelHeight = 440;
    // The controls of the screen's panel.
    static constexpr std::uint32_t LoadControlId = 1;
    static constexpr std::uint32_t SaveControlId = 2;
    static constexpr std::uint32_t DeleteControlId = 3;
    static constexpr std::uint32_t ConfirmDeleteControlId = 4;
    static constexpr std::uint32_t ListControlId = 10;
    static constexpr std::uint32_t NameControlId = 11;
    static constexpr std::uint32_t StatusControlId = 12;
    static constexpr std::uint32_t TimeControlId = 13;
    static constexpr std::uint32_t PreviewControlId = 14;
    static constexpr std::uint32_t PortraitControlId = 15;

    explicit SavedGamesScreen(ApplicationBase* application);

    void OnActivate() override;
    void OnOwnButton(std::uint32_t controlId) override;
    void OnPanelEntryClicked(std::uint32_t panelId, std::uint32_t controlId, std::int32_t value) override;

    // ---- What the buttons ask, on the main thread: each checks what it
    // can at once (a refusal is shown and answers false) and queues the
    // rest for the tick thread.
    bool RequestLoad(const std::string& name);
    bool RequestSave(const std::string& name);
    // The first step of a removal: asks for the confirmation.
    bool RequestDelete(const std::string& name);
    // The second: removes the save that the first named.
    bool ConfirmDelete();
    // Lists the saves again (and reads the selected one's pictures).
    void RequestRefresh();
    // Chooses the save at that place of the list.
    void SelectListing(std::int32_t index);

    // ---- The work itself, on the tick thread.
    // Loads the save of that name and shows the game; a refused name or an
    // unreadable save answers false and is shown.
    bool LoadSavedGame(const std::string& name);
    // Saves the running game under that name; false (shown) when refused.
    bool SaveRunningGame(const std::string& name);
    bool DeleteSave(const std::string& name);
    void RefreshListing();

    // ---- What the screen shows, for its callers and tests.
    [[nodiscard]] std::vector<SavedGameListing> GetListing() const;
    [[nodiscard]] std::string GetStatusText() const;
    [[nodiscard]] std::string GetTypedName() const;
    void SetTypedName(const std::string& name);
    // The name a removal waits to be confirmed for (empty: none).
    [[nodiscard]] std::string GetPendingDelete() const;

    // The listing of the world's current save root, sorted by name.
    static std::vector<SavedGameListing> ListSaves(const World& world);

protected:
    void OnPanelsLoaded() override;

private:
    // The text of the status line; the refusal's also goes to the debug log.
    void ShowStatus(const std::string& text);
    void ShowRefusal(const std::string& text);
    void ShowListing();
    void ShowSelection(const SavedGameListing* listing);
    void ReadPicturesOf(const std::string& name);

    mutable std::mutex stateLock_;
    std::vector<SavedGameListing> listing_;
    std::string status_;
    std::string pendingDelete_;
    std::string selected_;
};

}  // namespace wf
