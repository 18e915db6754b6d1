#pragma once
// The further screens with a role of their own, by object slot, and the one
// table of their roles. Each has its own panels and a way back
// (PanelledScreen); the store (13), world map (20) and section (21)
// screens have files of their own.
//
// Threads: the screens' operations run where their callers run (the tick
// thread for the session and the scripts, the main thread for clicks);
// what drawing reads changes under the frame lock of the switch.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "screens/panelled_screen.h"
#include "screens/host_join_screen.h"
#include "screens/saved_games_screen.h"

namespace wf {

class Application;
class NetworkSessionTransport;
struct NetworkSessionLimits;

enum class NumberedScreenRole : std::uint8_t {
    CharacterRecord,
    CharacterCreation,
    SavedGames,
    SyncValue,
    PartySlotChoice,
    Store,
    Inn,
    PartyArrangement,
    HostOrJoin,
    WorldMap,
    Section,
    Auxiliary,
};

struct NumberedScreenEntry {
    std::int32_t slot;
    NumberedScreenRole role;
    // The screen's "CHUI" resource.
    const char* resourceName;
    // While it is the active screen, a session's move to the party
    // arrangement waits (slot 5 only while its busy flag is set).
    bool holdsBackArrangement;
};

inline constexpr std::array<NumberedScreenEntry, 12> NumberedScreens{{
    {5, NumberedScreenRole::CharacterRecord, "GUIREC", true},
    {6, NumberedScreenRole::CharacterCreation, "GUICG", true},
    {9, NumberedScreenRole::SavedGames, "GUILOAD", true},
    {13, NumberedScreenRole::Store, "GUISTORE", false},
    {14, NumberedScreenRole::SyncValue, "GUIWAIT", false},
    {15, NumberedScreenRole::PartySlotChoice, "GUISLOT", false},
    {17, NumberedScreenRole::Inn, "GUIINN", false},
    {18, NumberedScreenRole::PartyArrangement, "GUIMP", false},
    {19, NumberedScreenRole::HostOrJoin, "GUICONN", true},
    {20, NumberedScreenRole::WorldMap, "GUIWMAP", false},
    {21, NumberedScreenRole::Section, "GUISECT", false},
    {22, NumberedScreenRole::Auxiliary, "GUIAUX", false},
}};

// The entry of a slot; null for a slot without a role of its own.
const NumberedScreenEntry* FindNumberedScreen(std::int32_t slot);

// Whether the application's active screen holds back the move to the party
// arrangement that a session's phase 1 asks for.
[[nodiscard]] bool ActiveScreenHoldsBackArrangement(const Application& app);

// 5: the character record; busy while a level-up is under way.
class CharacterRecordScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 5;
    explicit CharacterRecordScreen(ApplicationBase* application);
    void BeginLevelUp() { levelUpBusy.store(true); }
    void EndLevelUp() { levelUpBusy.store(false); }
    [[nodiscard]] bool IsBusy() const { return levelUpBusy.load(); }
    std::atomic<bool> levelUpBusy{false};
    // ---- The text the screen shows next, -1 none: set by the casting
    // block on the tick thread, taken by the drawing.
    std::atomic<std::int32_t> pendingTextId{-1};
    // ---- End of the pending text.
};

// 6: character creation; its creature, and the finish button (1) that
// starts the game on the game screen.
class CharacterCreationScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 6;
    static constexpr std::uint32_t FinishControlId = 1;
    explicit CharacterCreationScreen(ApplicationBase* application);
    void OnOwnButton(std::uint32_t controlId) override;
    // Leaves for the game screen; false (and a report) without one.
    bool FinishCreation();
    std::int32_t creatureId = -1;
};

// 14: the screen whose value stands in for the from-screen sync value.
class SyncValueScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 14;
    explicit SyncValueScreen(ApplicationBase* application);
    [[nodiscard]] std::uint8_t GetSyncValue() const;
};

// 15: the choice of a party slot (for an effect that asks for one).
class PartySlotScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 15;
    explicit PartySlotScreen(ApplicationBase* application);
    // Selects the slot (0..5); another is reported.
    void SelectPartySlot(std::int32_t slot);
    // Opens the screen for an effect: its two values, mode and title.
    void OpenForEffect(std::uint8_t firstValue, std::uint8_t secondValue, std::uint16_t effectMode,
                       const std::string& titleText);
    std::uint8_t effectFirstValue = 0;
    std::uint8_t effectSecondValue = 0;
    std::uint16_t mode = 0;
    std::string title;
};

// 17: the inn; told when the host takes over the player who held it.
class InnScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 17;
    explicit InnScreen(ApplicationBase* application);
    void OnHolderTakenOver(std::uint32_t newHolder) { holder = newHolder; }
    std::uint32_t holder = 0;
    // ---- What a paid rest asks of the inn screen: whether it shows an inn
    // to return to (set while the screen shows one).
    [[nodiscard]] bool HoldsInn() const { return innHeld; }
    bool innHeld = false;
    // ---- End of the rest block.
};

// The further screen that script opcode 309 switches to, with its mode.
class AuxiliaryScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 22;
    explicit AuxiliaryScreen(ApplicationBase* application);
    std::int32_t mode = 0;
};

// The application's screen of the slot, or null.
Screen* GetApplicationScreen(const Application& app, std::int32_t slot);
// The screen of a numbered role the application made, or null.
template <typename T>
T* GetNumberedScreen(const Application& app) {
    return dynamic_cast<T*>(GetApplicationScreen(app, T::ObjectSlot));
}

}  // namespace wf
