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
#include "screens/character_creation_screen.h"
#include "screens/character_record_screen.h"
#include "screens/host_join_screen.h"
#include "screens/inventory_screen.h"
#include "screens/journal_view_screen.h"
#include "screens/party_slot_screen.h"
#include "screens/saved_games_screen.h"
#include "screens/spell_book_screen.h"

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
    Inventory,
    Journal,
    SpellBook,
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

inline constexpr std::array<NumberedScreenEntry, 15> NumberedScreens{{
    {5, NumberedScreenRole::CharacterRecord, "GUIREC", true},
    {6, NumberedScreenRole::CharacterCreation, "GUICG", true},
    {7, NumberedScreenRole::Inventory, "GUIINV", false},
    {8, NumberedScreenRole::Journal, "GUIJRNL", false},
    {9, NumberedScreenRole::SavedGames, "GUILOAD", true},
    {12, NumberedScreenRole::SpellBook, "GUISPL", false},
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

// 14: the screen whose value stands in for the from-screen sync value.
class SyncValueScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 14;
    explicit SyncValueScreen(ApplicationBase* application);
    [[nodiscard]] std::uint8_t GetSyncValue() const;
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
