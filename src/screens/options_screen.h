#pragma once
// 11: the options a player changes while playing: the display (full screen,
// gamma, brightness), the sound volumes, the game's speed and the speed of
// its animations, and when the game pauses by itself. Each row shows the
// setting's value with a button to lower it, one to raise it and one that
// takes the value typed into the screen's entry; a typed value outside the
// setting's range, or no number at all, is refused in the status line.
// Every change is kept in the settings file under the key the settings
// code reads at start-up or at a game's set-up.
//
// The screen also keeps the duty of the object in this slot: the record of
// the companion program, which its launch button asks the application to
// start (LauncherScreen).
//
// Threads: the buttons run on the main thread under the frame's lock; the
// change itself (what the game reads, and the settings file on disk) runs
// on the tick thread (Application::QueueScreenJob). The values shown are
// kept under the screen's own leaf lock.
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "screens/launcher_screen.h"

namespace wf {

enum class OptionSetting : std::uint8_t {
    FullScreen,
    Gamma,
    Brightness,
    EffectsVolume,
    MusicVolume,
    VoiceVolume,
    AmbientVolume,
    GameSpeed,
    AnimationSpeed,
    PauseOnTrap,
};

// One row of the screen: what it changes, what it says, the range it
// takes and the step of its two buttons, and where the settings file
// keeps it.
struct OptionRow {
    OptionSetting setting;
    const char* name;
    std::int32_t lowest;
    std::int32_t highest;
    std::int32_t step;
    // An on/off setting shows and takes "on" and "off" (1 and 0).
    bool onOff;
    std::string_view section;
    std::string_view key;
};

class OptionsScreen : public LauncherScreen {
public:
    static constexpr std::int32_t PanelWidth = 600;
    static constexpr std::int32_t PanelHeight = 440;
    static constexpr const char* OptionsResourceName = "GUIOPT";
    static constexpr std::size_t RowCount = 10;
    // The controls of the screen's panel (LaunchControlId, 1, is the
    // companion program's button).
    static constexpr std::uint32_t EntryControlId = 12;
    static constexpr std::uint32_t StatusControlId = 13;
    static constexpr std::uint32_t EntryCaptionId = 14;
    // The running game's own choices: the saved games (to save or load), and
    // the way out to the main menu, asked once and then confirmed.
    static constexpr std::uint32_t SavedGamesControlId = 2;
    static constexpr std::uint32_t QuitToMenuControlId = 3;
    static constexpr std::uint32_t ConfirmQuitControlId = 4;
    static constexpr std::uint32_t FirstValueLabelId = 20;
    static constexpr std::uint32_t FirstLowerControlId = 40;
    static constexpr std::uint32_t FirstRaiseControlId = 60;
    static constexpr std::uint32_t FirstTypedControlId = 80;
    // The bit of the world's auto-pause option that pauses when a trap is found.
    static constexpr std::uint32_t PauseOnTrapBit = 0x400;

    static const std::array<OptionRow, RowCount>& Rows();
    // The row of a setting.
    static const OptionRow& RowOf(OptionSetting setting);

    explicit OptionsScreen(ApplicationBase* application);

    void OnActivate() override;
    void OnOwnButton(std::uint32_t controlId) override;

    // ---- The game's choices, on the main thread.
    // Opens the saved games, with this screen as their way back.
    bool OpenSavedGames();
    // Asks for the confirmation of the way out (refused without a game).
    bool RequestQuitToMenu();
    // Ends the running game and shows the main menu (on the tick thread).
    bool ConfirmQuitToMenu();
    // The work of the way out, on the tick thread.
    bool QuitToMenu();
    [[nodiscard]] bool IsQuitPending() const;

    // ---- What the buttons ask, on the main thread: a value outside the
    // row's range is refused at once (shown, false); the change is queued.
    bool RequestChange(OptionSetting setting, std::int32_t value);
    bool RequestStep(OptionSetting setting, std::int32_t direction);
    // The text typed into the entry, for the setting.
    bool RequestTyped(OptionSetting setting, const std::string& typed);

    // ---- The work, on the tick thread: the game takes the value and the
    // settings file keeps it; false (shown) when it may not change now.
    bool ApplyChange(OptionSetting setting, std::int32_t value);
    // Reads what the game holds now into the rows.
    void RefreshValues();

    // ---- What the screen shows.
    [[nodiscard]] std::int32_t GetShownValue(OptionSetting setting) const;
    [[nodiscard]] std::string GetStatusText() const;
    [[nodiscard]] std::string GetTypedText() const;
    void SetTypedText(const std::string& text);

    // The value the game holds for the setting now (0 without a world for
    // the world's settings).
    static std::int32_t ReadCurrentValue(OptionSetting setting);
    // A typed value for the row: a whole number (or on/off) within its
    // range; none otherwise.
    static std::optional<std::int32_t> ParseTyped(const OptionRow& row, const std::string& typed);
    // The value as the row shows it ("on", "80").
    static std::string ValueText(const OptionRow& row, std::int32_t value);

protected:
    void OnPanelsLoaded() override;

private:
    void ShowStatus(const std::string& text);
    void ShowRefusal(const std::string& text);
    void ShowRow(std::size_t index);

    mutable std::mutex stateLock_;
    std::array<std::int32_t, RowCount> values_{};
    std::string status_;
    bool quitPending_ = false;
};

}  // namespace wf
