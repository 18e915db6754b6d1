/*
 * Shows one row for each setting in a fixed table and lets the player lower, raise or type its
 * value, open the saved games or quit the running game. A button press goes through a Request
 * method, which checks the value, reports it and queues a job; the job runs ApplyChange, which
 * sets the live value, has it kept in the settings and reads it back. The rows show the cached
 * values_, not the live settings, so each change ends by updating that cache. stateLock_ guards
 * values_, status_ and quitPending_, which both sides use; it is not recursive, so it is released
 * before any method that takes it is called.
 */
#include "screens/options_screen.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/application.h"
#include "core/application_constants.h"
#include "core/application_threads.h"
#include "core/setting_descriptions.h"
#include "core/world.h"
#include "core/world_option_keys.h"
#include "engine/diagnostics.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "ui/button_control.h"
#include "ui/label_control.h"
#include "ui/text_entry_control.h"

namespace wf {
namespace {

// The pitch exceeds the height by 4, which leaves a gap between rows: row 0 spans 40 to 64 and row
// 1 starts at 68.
constexpr std::int32_t RowTop = 40;
constexpr std::int32_t RowPitch = 28;
constexpr std::int32_t RowHeight = 24;
// The longest text the entry takes: a setting's value is a few digits.
constexpr std::size_t MaxTypedLength = 12;

// Index 2 gives a top of 40 + 2 * 28 = 96 and a bottom of 120.
platform::Rect RowRect(std::size_t index, std::int32_t left, std::int32_t right) {
    const std::int32_t top = RowTop + static_cast<std::int32_t>(index) * RowPitch;
    return RectOf(left, top, right, top + RowHeight);
}

// The position in this table is the row's identity on the screen: it is added to the first control
// ids, indexes values_ and picks the line on the panel. Effects volume is at index 3, so its lower
// button is FirstLowerControlId + 3. The bounds also protect the narrower members that ApplyChange
// casts to, so a wider range needs a look at those casts.
constexpr std::array<OptionRow, OptionsScreen::RowCount> OptionRows{{
    {OptionSetting::FullScreen, "Full screen (next start)", 0, 1, 1, true, app::DisplaySection,
     app::key::FullScreen},
    {OptionSetting::Gamma, "Gamma", 0, 5, 1, false, app::DisplaySection, app::key::DisplayLevelA},
    {OptionSetting::Brightness, "Brightness", 0, 40, 5, false, app::DisplaySection, app::key::DisplayLevelB},
    {OptionSetting::EffectsVolume, "Effects volume", 0, 100, 10, false, app::SoundSection,
     app::key::Volume[0]},
    {OptionSetting::MusicVolume, "Music volume", 0, 100, 10, false, app::SoundSection, app::key::Volume[1]},
    {OptionSetting::VoiceVolume, "Voice volume", 0, 100, 10, false, app::SoundSection, app::key::Volume[2]},
    {OptionSetting::AmbientVolume, "Ambient volume", 0, 100, 10, false, app::SoundSection,
     app::key::Volume[3]},
    {OptionSetting::GameSpeed, "Game speed (ticks a second)", static_cast<std::int32_t>(MinTickRate),
     static_cast<std::int32_t>(MaxTickRate), 5, false, app::ProgramSection, app::key::TickRate},
    {OptionSetting::AnimationSpeed, "Animation speed (%)", 25, 250, 25, false, game_settings::Section,
     game_settings::key::VisualSpeedPercent},
    {OptionSetting::PauseOnTrap, "Pause when a trap is found", 0, 1, 1, true, game_settings::Section,
     game_settings::key::AutoPauseOption},
}};

// A setting without a row falls back to index 0, the full screen row, so a new setting needs its
// row here before it is used.
std::size_t IndexOf(OptionSetting setting) {
    for (std::size_t index = 0; index < OptionRows.size(); ++index) {
        if (OptionRows[index].setting == setting) {
            return index;
        }
    }
    return 0;
}

// Null until the application and its world exist, so callers test the result. A result that is not
// null also means that theApp is set.
World* RunningWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

// The world's volume member of a volume row; null for another row.
std::int32_t* VolumeOf(GameOptions& options, OptionSetting setting) {
    switch (setting) {
        case OptionSetting::EffectsVolume:
            return &options.volume1;
        case OptionSetting::MusicVolume:
            return &options.musicVolume;
        case OptionSetting::VoiceVolume:
            return &options.volume3;
        case OptionSetting::AmbientVolume:
            return &options.volume4;
        default:
            return nullptr;
    }
}

// A typed text without the blanks around it, lower-cased.
std::string Trimmed(const std::string& typed) {
    // The kept text is the half-open range from first to last. For a text of blanks only, first
    // reaches last and the result is empty.
    std::size_t first = 0;
    std::size_t last = typed.size();
    // The cast matters: isspace and tolower are undefined for negative values, which a plain char
    // above 127 can have.
    while (first < last && std::isspace(static_cast<unsigned char>(typed[first])) != 0) {
        ++first;
    }
    while (last > first && std::isspace(static_cast<unsigned char>(typed[last - 1])) != 0) {
        --last;
    }
    std::string text = typed.substr(first, last - first);
    for (char& character : text) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return text;
}

// What the player typed, shown without its control characters.
std::string Shown(const std::string& typed) {
    // Cuts the text to 24 characters before it goes into a message, and replaces each byte below
    // 0x20, so a tab between a and b shows as "a?b".
    std::string shown;
    for (const char character : typed.substr(0, MaxTypedLength * 2)) {
        shown.push_back(static_cast<unsigned char>(character) < 0x20 ? '?' : character);
    }
    return shown;
}

// The gamma row gives "0 to 5". It reads the same bounds as the checks, so the message and the
// rule stay in step.
std::string RangeText(const OptionRow& row) {
    if (row.onOff) {
        return "on or off";
    }
    return std::to_string(row.lowest) + " to " + std::to_string(row.highest);
}

}  // namespace

const std::array<OptionRow, OptionsScreen::RowCount>& OptionsScreen::Rows() {
    return OptionRows;
}

const OptionRow& OptionsScreen::RowOf(OptionSetting setting) {
    return OptionRows[IndexOf(setting)];
}

OptionsScreen::OptionsScreen(ApplicationBase* application)
    : LauncherScreen(application, ObjectSlot, OptionsResourceName) {
    // The controls are only described here. The value labels get no text until the panels are
    // loaded and ShowRow fills them.
    SetOwnPanelSize(PanelWidth, PanelHeight);
    AddTitle("Options");
    for (std::size_t index = 0; index < OptionRows.size(); ++index) {
        const auto id = static_cast<std::uint32_t>(index);
        AddOwnControl({FirstValueLabelId + id, ControlKind::Label, RowRect(index, 8, 360), nullptr});
        AddOwnControl({FirstLowerControlId + id, ControlKind::Button, RowRect(index, 368, 400), "-"});
        AddOwnControl({FirstRaiseControlId + id, ControlKind::Button, RowRect(index, 408, 440), "+"});
        AddOwnControl({FirstTypedControlId + id, ControlKind::Button, RowRect(index, 448, 592), "Set typed"});
    }
    // Everything below the rows is placed from this line, so it moves down when a row is added.
    // For ten rows it is 40 + 280 + 4 = 324, with the status line at 352 and the game buttons at
    // 380.
    const std::int32_t entryTop = RowTop + static_cast<std::int32_t>(RowCount) * RowPitch + 4;
    AddOwnControl({EntryCaptionId, ControlKind::Label, RectOf(8, entryTop, 200, entryTop + RowHeight),
                   "Type a value:", false});
    AddOwnControl({EntryControlId, ControlKind::TextEntry, RectOf(208, entryTop, 440, entryTop + RowHeight)});
    AddOwnControl({StatusControlId, ControlKind::Label,
                   RectOf(8, entryTop + RowPitch, PanelWidth - 8, entryTop + RowPitch + RowHeight)});
    const std::int32_t gameRowTop = entryTop + 2 * RowPitch;
    AddOwnControl({SavedGamesControlId, ControlKind::Button, RectOf(8, gameRowTop, 200, gameRowTop + RowHeight),
                   "Save or load a game"});
    AddOwnControl({QuitToMenuControlId, ControlKind::Button,
                   RectOf(208, gameRowTop, 400, gameRowTop + RowHeight), "Quit to the main menu"});
    AddOwnControl({ConfirmQuitControlId, ControlKind::Button,
                   RectOf(408, gameRowTop, 592, gameRowTop + RowHeight), "Yes, quit"});
    // This button is placed from the bottom edge of the panel, so PanelHeight has to grow along
    // with the rows to keep it clear of them.
    AddOwnControl({LaunchControlId, ControlKind::Button, RectOf(128, PanelHeight - 32, 400, PanelHeight - 8),
                   "Start the companion program"});
}

// The labels exist from here on. They start with what values_ holds; the job queued by OnActivate
// brings the current settings.
void OptionsScreen::OnPanelsLoaded() {
    for (std::size_t index = 0; index < OptionRows.size(); ++index) {
        ShowRow(index);
    }
}

// Each visit starts afresh: a quit asked for on an earlier visit is dropped, and the confirm
// button stays disabled until RequestQuitToMenu enables it.
void OptionsScreen::OnActivate() {
    PanelledScreen::OnActivate();
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        quitPending_ = false;
    }
    const World* world = RunningWorld();
    const bool gameRuns = world != nullptr && world->gameRunning != 0;
    if (auto* quit = FindLayoutControl<ButtonControl>(GetPanelSet(), OwnPanelId, QuitToMenuControlId)) {
        quit->SetEnabled(gameRuns ? 1 : 0);
    }
    if (auto* confirm = FindLayoutControl<ButtonControl>(GetPanelSet(), OwnPanelId, ConfirmQuitControlId)) {
        confirm->SetEnabled(0);
    }
    ShowStatus("Lower or raise a setting, or type a value and press \"Set typed\" on its row.");
    // The settings are read in a queued job, as changes are applied in one too. Until it runs, the
    // rows keep the values they showed before.
    if (theApp != nullptr) {
        theApp->QueueScreenJob([this] { RefreshValues(); });
    }
}

// The ids with one fixed meaning are handled first; what is left is tried against the three blocks
// of row buttons. An id that fits none of them does nothing.
void OptionsScreen::OnOwnButton(std::uint32_t controlId) {
    switch (controlId) {
        case SavedGamesControlId:
            (void)OpenSavedGames();
            return;
        case QuitToMenuControlId:
            (void)RequestQuitToMenu();
            return;
        case ConfirmQuitControlId:
            (void)ConfirmQuitToMenu();
            return;
        default:
            break;
    }
    // The base class raises the launch request; this screen only adds the message.
    if (controlId == LaunchControlId) {
        LauncherScreen::OnOwnButton(controlId);
        ShowStatus("The companion program is asked to start.");
        return;
    }
    // Turns an id into a row index when it lies in the block of RowCount ids that starts at first:
    // first + 3 gives 3, first + RowCount gives nothing. The blocks must not overlap, or the
    // earlier test takes the other's buttons.
    const auto rowOf = [](std::uint32_t first, std::uint32_t id) -> std::optional<std::size_t> {
        if (id >= first && id < first + RowCount) {
            return static_cast<std::size_t>(id - first);
        }
        return std::nullopt;
    };
    if (auto row = rowOf(FirstLowerControlId, controlId)) {
        (void)RequestStep(OptionRows[*row].setting, -1);
    } else if (auto raised = rowOf(FirstRaiseControlId, controlId)) {
        (void)RequestStep(OptionRows[*raised].setting, 1);
    } else if (auto typed = rowOf(FirstTypedControlId, controlId)) {
        (void)RequestTyped(OptionRows[*typed].setting, GetTypedText());
    }
}

// ---- The game's choices -----------------------------------------------------

bool OptionsScreen::OpenSavedGames() {
    // The lookup casts by type, so it is null when slot 9 has no screen and also when the screen
    // there is of another type.
    auto* savedGames = theApp != nullptr ? GetNumberedScreen<SavedGamesScreen>(*theApp) : nullptr;
    if (savedGames == nullptr) {
        ShowRefusal("The saved games cannot be shown.");
        return false;
    }
    SwitchTo(*savedGames);
    return true;
}

// The first of two steps: it only arms the quit and enables the confirm button. The game goes on
// until ConfirmQuitToMenu has been called and its job has run.
bool OptionsScreen::RequestQuitToMenu() {
    const World* world = RunningWorld();
    if (world == nullptr || world->gameRunning == 0) {
        ShowRefusal("No game runs: there is nothing to quit.");
        return false;
    }
    // theApp needs no test of its own here, because RunningWorld gave a world.
    if (theApp->isMultiplayer.load() != 0) {
        ShowRefusal("In a session the game ends for everyone with the session; it cannot be left from here.");
        return false;
    }
    {
        // The block ends the lock before ShowStatus, which takes the same mutex and would
        // otherwise deadlock.
        const std::lock_guard<std::mutex> hold(stateLock_);
        quitPending_ = true;
    }
    if (auto* confirm = FindLayoutControl<ButtonControl>(GetPanelSet(), OwnPanelId, ConfirmQuitControlId)) {
        confirm->SetEnabled(1);
    }
    ShowStatus("Quit to the main menu? What was not saved is lost. Press \"Yes, quit\" to go.");
    return true;
}

// Reads and clears the pending flag under one lock, so one request allows one quit: a second press
// finds it cleared and is refused.
bool OptionsScreen::ConfirmQuitToMenu() {
    bool pending = false;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        pending = quitPending_;
        quitPending_ = false;
    }
    if (auto* confirm = FindLayoutControl<ButtonControl>(GetPanelSet(), OwnPanelId, ConfirmQuitControlId)) {
        confirm->SetEnabled(0);
    }
    if (!pending || theApp == nullptr) {
        ShowRefusal("Press \"Quit to the main menu\" first.");
        return false;
    }
    ShowStatus("Leaving the game...");
    // The job holds a plain pointer to this screen, so the screen must outlive the jobs it queues.
    // The same goes for the other jobs queued here.
    theApp->QueueScreenJob([this] { (void)QuitToMenu(); });
    return true;
}

// Runs later than the press that asked for it, so it checks again that a game runs and that there
// is a menu to go to. When either is missing, nothing is switched or cleared.
bool OptionsScreen::QuitToMenu() {
    World* world = RunningWorld();
    MainMenuScreen* menu = theApp != nullptr ? theApp->GetMainMenuScreen() : nullptr;
    if (world == nullptr || menu == nullptr || world->gameRunning == 0) {
        ShowRefusal("No game runs: there is nothing to quit.");
        return false;
    }
    // The menu shows first, so that no frame draws the game's screens while
    // the game goes.
    menu->menuState = 0;
    SwitchTo(*menu);
    menu->Refresh();
    world->ClearGame(1, 0);
    return true;
}

bool OptionsScreen::IsQuitPending() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return quitPending_;
}

// ---- The buttons' side -------------------------------------------------------

bool OptionsScreen::RequestChange(OptionSetting setting, std::int32_t value) {
    // True means that the change was queued, not that it took effect: ApplyChange can still refuse
    // it, and reports that in the status line.
    const OptionRow& row = RowOf(setting);
    if (value < row.lowest || value > row.highest) {
        ShowRefusal(std::string(row.name) + " takes " + RangeText(row) + ": " + std::to_string(value) +
                    " is refused.");
        return false;
    }
    if (theApp == nullptr) {
        return false;
    }
    // Shown before the job is queued, so that this interim text cannot overwrite the job's result.
    ShowStatus(std::string(row.name) + ": " + ValueText(row, value) + "...");
    theApp->QueueScreenJob([this, setting, value] { (void)ApplyChange(setting, value); });
    return true;
}

bool OptionsScreen::RequestStep(OptionSetting setting, std::int32_t direction) {
    // Steps from the value on the row, not from the live setting. An on/off row ignores the
    // direction, and either button flips it.
    const OptionRow& row = RowOf(setting);
    const std::int32_t shown = GetShownValue(setting);
    std::int32_t wanted = row.onOff ? (shown != 0 ? 0 : 1) : shown + direction * row.step;
    // A step past an end stops at the end; at the end itself it says so.
    wanted = std::clamp(wanted, row.lowest, row.highest);
    // Gamma at 5 raised by 1 gives 6, is clamped back to 5 and ends here without a job. Animation
    // speed at 240 raised by 25 gives 265, is clamped to 250 and goes on as a change.
    if (wanted == shown && !row.onOff) {
        ShowStatus(std::string(row.name) + " is at its " + (direction < 0 ? "lowest" : "highest") + ", " +
                   ValueText(row, shown) + ".");
        return false;
    }
    return RequestChange(setting, wanted);
}

// The text is parsed against the row's own range, so what reaches RequestChange is already a value
// the row takes.
bool OptionsScreen::RequestTyped(OptionSetting setting, const std::string& typed) {
    const OptionRow& row = RowOf(setting);
    const std::optional<std::int32_t> value = ParseTyped(row, typed);
    if (!value) {
        // ParseTyped gives nothing for an empty text as well as for a bad one. Trimming again
        // tells the two apart, so that blanks alone ask for a value instead of being quoted as
        // refused.
        ShowRefusal(Trimmed(typed).empty()
                        ? "Type a value for " + std::string(row.name) + " first (" + RangeText(row) + ")."
                        : std::string(row.name) + " takes " + RangeText(row) + ": \"" + Shown(typed) +
                              "\" is refused.");
        return false;
    }
    return RequestChange(setting, *value);
}

// ---- The tick thread's side --------------------------------------------------

bool OptionsScreen::ApplyChange(OptionSetting setting, std::int32_t value) {
    // The job's side of a change. Each case sets the live state first; a refusal returns before
    // anything is stored, and the shared end updates the cache, the row and the status.
    Application* application = theApp;
    const OptionRow& row = RowOf(setting);
    if (application == nullptr || value < row.lowest || value > row.highest) {
        ShowRefusal(std::string(row.name) + " takes " + RangeText(row) + ".");
        return false;
    }
    World* world = RunningWorld();
    platform::SettingsFile& settings = application->GetSettingsFile();
    switch (setting) {
        case OptionSetting::FullScreen:
            // The call is a toggle, so it is made only when the present mode differs from the
            // wanted one; calling it regardless would switch away from a mode that is already
            // right.
            if ((application->fullScreen != 0 ? 1 : 0) != value) {
                (void)application->ToggleFullScreen(true);
            }
            break;
        case OptionSetting::Gamma:
            // The row's range of 0 to 5 keeps the value within eight bits; brightness, up to 40,
            // fits as well.
            application->displayLevelA = static_cast<std::uint8_t>(value);
            (void)WriteDescribedInt(settings, row.section, row.key, value);
            break;
        case OptionSetting::Brightness:
            application->displayLevelB = static_cast<std::uint8_t>(value);
            (void)WriteDescribedInt(settings, row.section, row.key, value);
            break;
        case OptionSetting::EffectsVolume:
        case OptionSetting::MusicVolume:
        case OptionSetting::VoiceVolume:
        case OptionSetting::AmbientVolume:
            // The volumes live in the world's options, so without a world there is nowhere to put
            // them, and the settings file is left alone too. With one, VolumeOf cannot be null for
            // these four cases.
            if (world == nullptr) {
                ShowRefusal("The volumes cannot change before the game is set up.");
                return false;
            }
            *VolumeOf(world->options, setting) = value;
            // Follows the store into the options, so that the new volume is in place when the
            // volumes are applied.
            world->ApplySoundVolumes();
            (void)WriteDescribedInt(settings, row.section, row.key, value);
            break;
        case OptionSetting::GameSpeed:
            // The peers of a session compare their speeds when they meet: a
            // change under way would end the session.
            if (application->isMultiplayer.load() != 0) {
                ShowRefusal(
                    "The game speed cannot change during a session: every player runs at the same speed.");
                // Reads the rows again, so that they show the speed the session really runs at.
                RefreshValues();
                return false;
            }
            // The tick rate is an atomic shared outside this screen. The row's bounds are
            // MinTickRate and MaxTickRate, so the cast to unsigned cannot meet a negative value.
            tickRate.store(static_cast<std::uint32_t>(value));
            (void)WriteDescribedInt(settings, row.section, row.key, value);
            break;
        case OptionSetting::AnimationSpeed:
            if (world == nullptr) {
                ShowRefusal("The animation speed cannot change before the game is set up.");
                return false;
            }
            world->options.visualSpeedPercent = static_cast<std::uint16_t>(value);
            (void)WriteDescribedInt(settings, row.section, row.key, value);
            break;
        case OptionSetting::PauseOnTrap:
            if (world == nullptr) {
                ShowRefusal("The pause rules cannot change before the game is set up.");
                return false;
            }
            // Changes one bit and keeps the other pause rules. The whole mask is written below,
            // not the 0 or 1 of the row, because the key holds all the rules together.
            world->autoPauseOption = value != 0 ? (world->autoPauseOption | PauseOnTrapBit)
                                                : (world->autoPauseOption & ~PauseOnTrapBit);
            (void)WriteDescribedInt(settings, row.section, row.key,
                                    static_cast<std::int32_t>(world->autoPauseOption));
            break;
    }
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        // Caches what the setting reads back as, not the value asked for, so the row shows the
        // real state even when a change had no effect.
        values_[IndexOf(setting)] = ReadCurrentValue(setting);
    }
    ShowRow(IndexOf(setting));
    ShowStatus(std::string(row.name) + " is now " + ValueText(row, ReadCurrentValue(setting)) + " (kept as " +
               std::string(row.key) + ").");
    return true;
}

// Fills the cache in one locked pass, so no reader sees a mix of old and new rows. The labels
// follow in a second loop because ShowRow takes the lock itself.
void OptionsScreen::RefreshValues() {
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        for (std::size_t index = 0; index < OptionRows.size(); ++index) {
            values_[index] = ReadCurrentValue(OptionRows[index].setting);
        }
    }
    for (std::size_t index = 0; index < OptionRows.size(); ++index) {
        ShowRow(index);
    }
}

// Reads the live state and must not take stateLock_, since RefreshValues and ApplyChange call it
// with the lock held. Without an application it gives 0, as do the settings kept in the world
// while there is none.
std::int32_t OptionsScreen::ReadCurrentValue(OptionSetting setting) {
    const Application* application = theApp;
    if (application == nullptr) {
        return 0;
    }
    World* world = application->world.get();
    switch (setting) {
        case OptionSetting::FullScreen:
            return application->fullScreen != 0 ? 1 : 0;
        case OptionSetting::Gamma:
            return application->displayLevelA;
        case OptionSetting::Brightness:
            return application->displayLevelB;
        case OptionSetting::EffectsVolume:
        case OptionSetting::MusicVolume:
        case OptionSetting::VoiceVolume:
        case OptionSetting::AmbientVolume:
            return world != nullptr ? *VolumeOf(world->options, setting) : 0;
        case OptionSetting::GameSpeed:
            // Clamped so that the row shows a speed within its range even if the stored rate lies
            // outside it.
            return static_cast<std::int32_t>(ClampTickRate(tickRate.load()));
        case OptionSetting::AnimationSpeed:
            return world != nullptr ? world->options.visualSpeedPercent : 0;
        case OptionSetting::PauseOnTrap:
            // Reduces the mask to 0 or 1, the form an on/off row uses.
            return world != nullptr && (world->autoPauseOption & PauseOnTrapBit) != 0 ? 1 : 0;
    }
    return 0;
}

std::optional<std::int32_t> OptionsScreen::ParseTyped(const OptionRow& row, const std::string& typed) {
    // Tests the raw length first, so a very long text is refused before it is copied. Up to 24
    // characters pass here, which leaves room for blanks around the 12 that may remain after
    // trimming.
    if (typed.size() > MaxTypedLength * 2) {
        return std::nullopt;
    }
    const std::string text = Trimmed(typed);
    if (text.empty() || text.size() > MaxTypedLength) {
        return std::nullopt;
    }
    // Trimming has lower-cased the text, so " ON " matches "on". Numbers other than 0 and 1 are
    // refused here.
    if (row.onOff) {
        if (text == "on" || text == "yes" || text == "1") {
            return 1;
        }
        if (text == "off" || text == "no" || text == "0") {
            return 0;
        }
        return std::nullopt;
    }
    std::int32_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars takes a minus sign but no plus sign, so one plus is skipped: "+50" reads as 50. A
    // lone "+" leaves nothing to read and is refused by the error code.
    if (*begin == '+') {
        ++begin;
    }
    const std::from_chars_result result = std::from_chars(begin, end, value);
    // The end test refuses trailing characters: "12.5" and "5x" stop early. A number too large for
    // 32 bits gives an error code, and "-5" fails the lower bound.
    if (result.ec != std::errc() || result.ptr != end || value < row.lowest || value > row.highest) {
        return std::nullopt;
    }
    return value;
}

// Any value but 0 counts as on.
std::string OptionsScreen::ValueText(const OptionRow& row, std::int32_t value) {
    if (row.onOff) {
        return value != 0 ? "on" : "off";
    }
    return std::to_string(value);
}

// ---- What it shows -----------------------------------------------------------

std::int32_t OptionsScreen::GetShownValue(OptionSetting setting) const {
    // Returns the cached value under the lock, because a job may be writing it while a button
    // press reads it.
    const std::lock_guard<std::mutex> hold(stateLock_);
    return values_[IndexOf(setting)];
}

std::string OptionsScreen::GetStatusText() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return status_;
}

std::string OptionsScreen::GetTypedText() const {
    // The const cast is there only to reach the panel set; the entry is read, not changed. Without
    // an entry the text is empty, which RequestTyped answers by asking for a value.
    auto* entry = FindLayoutControl<TextEntryControl>(const_cast<OptionsScreen*>(this)->GetPanelSet(),
                                                      OwnPanelId, EntryControlId);
    return entry != nullptr ? entry->GetText() : std::string();
}

void OptionsScreen::SetTypedText(const std::string& text) {
    if (auto* entry = FindLayoutControl<TextEntryControl>(GetPanelSet(), OwnPanelId, EntryControlId)) {
        entry->SetText(text);
    }
}

// Callers must not hold stateLock_. The text is stored even when the label is not there yet, so
// GetStatusText works without loaded panels.
void OptionsScreen::ShowStatus(const std::string& text) {
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        status_ = text;
    }
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, StatusControlId)) {
        label->SetText(text);
    }
}

void OptionsScreen::ShowRefusal(const std::string& text) {
    // The text goes in as an argument and not as the format, so a percent sign the player typed is
    // logged as it stands.
    WriteDebugLogLine("options: %s", text.c_str());
    ShowStatus(text);
}

// Copies the value under the lock and sets the label after releasing it. An index past the table
// is ignored, and so is a label that is not loaded; the value stays in the cache for the next
// call.
void OptionsScreen::ShowRow(std::size_t index) {
    if (index >= OptionRows.size()) {
        return;
    }
    const OptionRow& row = OptionRows[index];
    std::int32_t value = 0;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        value = values_[index];
    }
    if (auto* label = FindLayoutControl<LabelControl>(
            GetPanelSet(), OwnPanelId, FirstValueLabelId + static_cast<std::uint32_t>(index))) {
        label->SetText(std::string(row.name) + ": " + ValueText(row, value));
    }
}

}  // namespace wf
