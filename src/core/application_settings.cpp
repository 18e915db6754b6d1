// The application's settings: the start-up settings with their display
// checks, the run-time settings, the writer and the single-setting writers.
#include <algorithm>
#include <string>

#include "console/debug_console.h"
#include "core/application.h"
#include "core/application_constants.h"
#include "core/application_threads.h"
#include "core/setting_descriptions.h"
#include "engine/diagnostics.h"
#include "engine/network_session_transport.h"
#include "platform/window_events.h"
#include "screens/game_screen.h"

namespace wf {
namespace {

std::string_view Flag(std::int32_t value) {
    return value != 0 ? app::FlagSetText : app::FlagClearText;
}

// A value read unsigned: above the limit (also a negative one) becomes
// `replacement`, with one warning line.
std::int32_t ClampUnsigned(std::string_view key, std::int32_t value, std::uint32_t limit,
                           std::int32_t replacement) {
    // The cast lets one comparison catch both ends: with a limit of 99, a value of -1 becomes
    // 4294967295 and is replaced just as 100 is.
    if (static_cast<std::uint32_t>(value) <= limit) {
        return value;
    }
    ReportAdjustedSetting(key, value, replacement);
    return replacement;
}

// A value outside lowest..highest becomes the nearer end, with one warning line.
std::int32_t ClampToRange(std::string_view key, std::int32_t value, std::int32_t lowest,
                          std::int32_t highest) {
    const std::int32_t used = std::clamp(value, lowest, highest);
    if (used != value) {
        ReportAdjustedSetting(key, value, used);
    }
    return used;
}

// A value outside lowest..highest becomes `replacement`, with one warning line.
std::int32_t ReplaceOutOfRange(std::string_view key, std::int32_t value, std::int32_t lowest,
                               std::int32_t highest, std::int32_t replacement) {
    // The replacement need not be the nearer end: with the range 0..5 and replacement 0, a value
    // of 6 becomes 0, not 5.
    if (value >= lowest && value <= highest) {
        return value;
    }
    ReportAdjustedSetting(key, value, replacement);
    return replacement;
}

}  // namespace

void Application::ShowStartupMessage(std::int32_t messageId) {
    // The id is recorded before the box is shown, so the list holds each message in the order it
    // was raised, headless or not.
    startupMessages_.push_back(messageId);
    // Only the colour-depth id has a text of its own; any other id gets the wrong-driver text.
    const std::string_view text =
        messageId == app::LowColourDepthMessage ? app::LowColourDepthText : app::WrongDriverText;
    if (headless) {
        // Must come before ShowMessageBox: a headless run sends the text to the log instead of a
        // box that would wait for a user.
        platform::SetMessageBoxesToLog(true);
    }
    platform::ShowMessageBox(std::string(app::Title), std::string(text), platform::MessageBoxButtons::Ok,
                             false);
}

// The order of the steps matters. The driver and the colour depth decide whether alternate drawing
// survives, that decides part of the full-screen choice, and the width can still force full screen
// afterwards. ReadRuntimeSettings relies on the alternateDrawing value settled here, so this must
// run first.
void Application::ReadStartupSettings(const DisplayFacts& display) {
    const platform::SettingsFile& settings = GetSettingsFile();
    using namespace app;
    display_ = display;
    displayDriver = settings.ReadText(DisplaySection, key::DisplayDriver, DefaultDisplayDriver);
    // The cut comes before the comparison with the expected driver, and WriteSettings later stores
    // the shortened name.
    if (displayDriver.size() > 128) {
        displayDriver.resize(128);
    }
    doubleByteInput = settings.ReadInt(DisplaySection, key::DoubleByteText, 0) != 0 ? 1 : 0;
    optionA = settings.ReadInt(ProgramSection, key::OptionA, 1);
    optionB = settings.ReadInt(ProgramSection, key::OptionB, 1);
    driverConfirmed = settings.ReadInt(DisplaySection, key::DriverConfirmed, 1);
    // Kept in a local until the checks on driver and colour depth are done; the member receives
    // only the final result. Each check that switches it off shows its message, so a user who
    // never asked for alternate drawing sees none.
    std::int32_t heldAlternateDrawing = settings.ReadInt(DisplaySection, key::AlternateDrawing, 0);
    // Another driver than ours: no alternate drawing, the driver unconfirmed.
    if (displayDriver != ExpectedDisplayDriver) {
        if (heldAlternateDrawing != 0) {
            heldAlternateDrawing = 0;
            ShowStartupMessage(WrongDriverMessage);
        }
        driverConfirmed = 0;
    }
    // Alternate drawing in full screen forces full screen off a 16-bit display.
    alternateFullScreen = settings.ReadInt(DisplaySection, key::AlternateFullScreen, 0);
    // Example: alternate drawing and its full-screen option both on with a 32-bit display force
    // full screen, whatever the FullScreen key says. At 16 bits, or after the driver check has
    // cleared alternate drawing, the key decides.
    if (heldAlternateDrawing != 0 && alternateFullScreen != 0 && display.colourDepth != 16) {
        fullScreen = 1;
        fullScreenForced = 1;
    } else {
        fullScreen = settings.ReadInt(DisplaySection, key::FullScreen, 1) != 0 ? 1 : 0;
    }
    // Below 16 bits a pixel: full screen, no alternate drawing.
    if (display.colourDepth < 16) {
        if (heldAlternateDrawing != 0) {
            heldAlternateDrawing = 0;
            ShowStartupMessage(LowColourDepthMessage);
        }
        fullScreen = 1;
        fullScreenForced = 1;
    }
    fullScreenAtStart = fullScreen;
    // Below the default it is raised (compared unsigned).
    boundedValue = static_cast<std::uint32_t>(
        settings.ReadInt(ProgramSection, key::BoundedValue, static_cast<std::int32_t>(BoundedValueDefault)));
    if (boundedValue < BoundedValueDefault) {
        ReportAdjustedSetting(key::BoundedValue, boundedValue, BoundedValueDefault);
        boundedValue = BoundedValueDefault;
    }
    alternateDrawing = heldAlternateDrawing;
    borderStrips = {};
    worldImageFlag = 1;
    // A width of at least the desktop's forces full screen; then the mode.
    const std::int32_t width = settings.ReadInt(DisplaySection, key::ScreenWidth, DefaultScreenWidth);
    // A width equal to the desktop's counts too: 1920 on a 1920-wide desktop leaves no room for a
    // window. fullScreenAtStart was copied earlier, so it has to be set again here along with
    // fullScreen.
    if (width >= display.desktopWidth) {
        fullScreenForced = 1;
        fullScreenAtStart = 1;
        fullScreen = 1;
    }
    // The mode may settle on another width than the one asked for; the difference is reported, and
    // the members below follow the computed mode, not the setting.
    screenMode_ = ComputeScreenMode(width);
    if (screenMode_.width != width) {
        ReportAdjustedSetting(key::ScreenWidth, width, screenMode_.width);
    }
    ApplyScreenMode(screenMode_);
    borderStrips = screenMode_.strips;
    doubleSizeUi = screenMode_.doubleSize ? 1 : 0;
    doubleSizeActionBar = doubleSizeUi;
    // The frame size and the default window position use ScreenWidth and ScreenHeight, so they
    // must stay after ApplyScreenMode.
    frameWidth = ScreenWidth;
    frameHeight = ScreenHeight;
    frameTileSurfaces = ScreenTileBudget;
    // The window's place: centred by default.
    windowX = settings.ReadInt(DisplaySection, key::WindowX, (display.desktopWidth - ScreenWidth) / 2);
    windowY = settings.ReadInt(DisplaySection, key::WindowY, (display.desktopHeight - ScreenHeight) / 2);
    exitPromptStyle = ExitPromptStyle;
    exitPromptTextId = static_cast<std::uint32_t>(ExitPromptTextId);
    moviesDisabled = 0;
    // The display device's five options, in their reading order.
    static constexpr std::int32_t OptionOrder[5] = {3, 1, 4, 2, 0};
    for (const std::int32_t index : OptionOrder) {
        // Any non-zero setting is stored as 1. Reading the options does not count as a change, so
        // optionChanged ends up 0.
        displayDevice.options[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(
            settings.ReadInt(DisplaySection, key::DisplayOption[index], 0) != 0 ? 1 : 0);
        displayDevice.optionChanged = 0;
    }
    optionC = settings.ReadInt(ProgramSection, key::OptionC, 1);
    debugConsoleEnabled.store(settings.ReadInt(DiagnosticsSection, key::DebugConsoleEnabled, 0) != 0 ? 1 : 0);
    debugLogEnabled.store(settings.ReadInt(DiagnosticsSection, key::DebugLogEnabled, 0) != 0 ? 1 : 0);
    debugLogOption.store(
        static_cast<std::uint8_t>(settings.ReadInt(DiagnosticsSection, key::DebugLogOption, 0)));
    // The flag starts off; a setting can only switch it on.
    if (debugLogEnabled.load() != 0) {
        SetDebugFlag(true);
    }
    // The tick rate, kept within the range the tick thread supports.
    const std::int32_t readTickRate =
        settings.ReadInt(ProgramSection, key::TickRate, static_cast<std::int32_t>(DefaultTickRate));
    // Read unsigned, as the tick thread takes it: a negative rate is a huge one.
    const auto usedTickRate =
        static_cast<std::int32_t>(ClampTickRate(static_cast<std::uint32_t>(readTickRate)));
    if (usedTickRate != readTickRate) {
        ReportAdjustedSetting(key::TickRate, readTickRate, usedTickRate);
    }
    tickRate.store(static_cast<std::uint32_t>(usedTickRate));
    pathNodePoolSize = settings.ReadInt(ProgramSection, key::PathNodePoolSize, PathNodePoolSizeDefault);
}

// Can run without a world: the game and sound options then go into a local that is dropped at the
// end, while the application's own members are still set and out-of-range values are still
// reported.
void Application::ReadRuntimeSettings() {
    const platform::SettingsFile& settings = GetSettingsFile();
    using namespace app;
    runtimeOption1 = settings.ReadInt(ProgramSection, key::RuntimeOption[0], 0);
    // Alternate drawing overrules this option, whatever the file holds.
    if (alternateDrawing != 0) {
        runtimeOption1 = 0;
    }
    runtimeOption2 = settings.ReadInt(ProgramSection, key::RuntimeOption[1], 0);
    GameOptions fallback;
    GameOptions& options = world != nullptr ? world->options : fallback;
    const std::int32_t tooltip = settings.ReadInt(GameSection, key::TooltipDelay, 60);
    options.tooltipDelay =
        tooltip == 0x7FFFFFFF ? 0x7FFFFFFFu
                              : static_cast<std::uint32_t>(ClampUnsigned(key::TooltipDelay, tooltip, 99, 60));
    options.optionD = settings.ReadInt(GameSection, key::OptionD, 1);
    const std::int32_t levelA = settings.ReadInt(DisplaySection, key::DisplayLevelA, 0);
    // The range check comes before the narrowing to a byte; the other way round, 256 would wrap to
    // 0 without a warning.
    displayLevelA = static_cast<std::uint8_t>(ReplaceOutOfRange(key::DisplayLevelA, levelA, 0, 5, 0));
    const std::int32_t levelB = settings.ReadInt(DisplaySection, key::DisplayLevelB, 0);
    displayLevelB = static_cast<std::uint8_t>(ReplaceOutOfRange(key::DisplayLevelB, levelB, 0, 40, 0));
    runtimeOption3 = settings.ReadInt(ProgramSection, key::RuntimeOption[2], 0);
    // The current value serves as the default, so a missing key leaves the flag alone.
    resourceModeFlag = settings.ReadInt(ProgramSection, key::ResourceModeFlag, resourceModeFlag);
    static constexpr std::int32_t VolumeDefaults[5] = {100, 80, 100, 100, 100};
    // The pointers, the defaults and key::Volume share one order, and WriteSettings lists the
    // volumes in the same order. A volume added or moved in one place must be changed in all of
    // them. The second entry, the music volume, is the one that defaults to 80.
    std::int32_t* volumes[5] = {&options.volume1, &options.musicVolume, &options.volume3, &options.volume4,
                                &options.volume5};
    // A volume below 0 is silence, not full volume: the nearer end of 0..100.
    for (std::size_t i = 0; i < 5; ++i) {
        *volumes[i] = ClampToRange(key::Volume[i],
                                   settings.ReadInt(SoundSection, key::Volume[i], VolumeDefaults[i]), 0, 100);
    }
    // Called after the loop so that all five volumes are in place when the world applies them.
    if (world != nullptr) {
        world->ApplySoundVolumes();
    }
    runtimeOption4 = settings.ReadInt(ProgramSection, key::RuntimeOption[3], 0);
    options.gameScreenOption = settings.ReadInt(GameSection, key::GameScreenOption, 0);
    // The screen's flag is only ever switched on here; a setting of 0 does not clear a flag that
    // is already set.
    if (options.gameScreenOption != 0 && gameScreen != nullptr) {
        gameScreen->optionFlag = 1;
    }
    moviesDisabled = settings.ReadInt(ProgramSection, key::MoviesDisabled, 0);
    runtimeOption5 = static_cast<std::uint8_t>(settings.ReadInt(ProgramSection, key::RuntimeOption[4], 1));
    runtimeOption6 = static_cast<std::uint8_t>(settings.ReadInt(ProgramSection, key::RuntimeOption[5], 0));
    // The default of 768 applies only when the file gives no value. A value above 2048, or a
    // negative one, becomes 2048: 3000 and -1 both do.
    runtimeOption7 = ClampUnsigned(key::RuntimeOption[6],
                                   settings.ReadInt(ProgramSection, key::RuntimeOption[6], 768), 2048, 2048);
}

// Stores the values in use, not the text once read, so a setting corrected at start-up is saved in
// its corrected form. Full screen is the exception: it goes through WriteMissingStartupKeys, which
// leaves an existing key's value alone.
void Application::WriteSettings() {
    platform::SettingsFile& settings = GetSettingsFile();
    using namespace app;
    if (fullScreen == 0) {
        // The window's place is where the user left it; the platform's window
        // keeps it, so the values read at start-up stand.
        WriteDescribedInt(settings, DisplaySection, key::WindowX, windowX);
        WriteDescribedInt(settings, DisplaySection, key::WindowY, windowY);
    } else {
        // Runs only in full screen. The stored window position is not touched then, so it is still
        // there for the next windowed start.
        WriteColourDepth(display_.colourDepth);
    }
    WriteDescribedText(settings, DisplaySection, key::DisplayDriver, displayDriver);
    WriteDescribedText(settings, DisplaySection, key::DoubleByteText, Flag(doubleByteInput));
    WriteDescribedText(settings, DisplaySection, key::DriverConfirmed, Flag(driverConfirmed));
    WriteDescribedText(settings, DisplaySection, key::AlternateDrawing, Flag(alternateDrawing));
    WriteDescribedText(settings, DisplaySection, key::AlternateFullScreen, Flag(alternateFullScreen));
    WriteDescribedInt(settings, ProgramSection, key::BoundedValue, static_cast<std::int32_t>(boundedValue));
    WriteDescribedInt(settings, DisplaySection, key::ScreenWidth, ScreenWidth);
    // Clamped again because tickRate is an atomic that can have changed since start-up; the file
    // gets only a rate the tick thread accepts.
    WriteDescribedInt(settings, ProgramSection, key::TickRate,
                      static_cast<std::int32_t>(ClampTickRate(tickRate.load())));
    WriteDescribedInt(settings, ProgramSection, key::PathNodePoolSize, pathNodePoolSize);
    // Without a world the defaults of GameOptions are written for the game and sound keys. To save
    // the player's own choices, call this while the world still exists.
    GameOptions fallback;
    const GameOptions& options = world != nullptr ? world->options : fallback;
    // The special delay 0x7FFFFFFF fits a signed 32-bit number, so it is written as 2147483647 and
    // ReadRuntimeSettings accepts it again.
    WriteDescribedInt(settings, GameSection, key::TooltipDelay,
                      static_cast<std::int32_t>(options.tooltipDelay));
    WriteDescribedInt(settings, GameSection, key::OptionD, options.optionD);
    WriteDescribedInt(settings, ProgramSection, key::ResourceModeFlag, resourceModeFlag);
    WriteDescribedInt(settings, DisplaySection, key::DisplayLevelA, displayLevelA);
    WriteDescribedInt(settings, DisplaySection, key::DisplayLevelB, displayLevelB);
    WriteDescribedText(settings, ProgramSection, key::RuntimeOption[2], Flag(runtimeOption3));
    const std::int32_t volumes[5] = {options.volume1, options.musicVolume, options.volume3, options.volume4,
                                     options.volume5};
    for (std::size_t i = 0; i < 5; ++i) {
        WriteDescribedInt(settings, SoundSection, key::Volume[i], volumes[i]);
    }
    // The file is written in index order, whereas the reader uses an order of its own. That does
    // no harm, since both pair key::DisplayOption[i] with options[i].
    for (std::size_t i = 0; i < 5; ++i) {
        WriteDescribedText(settings, DisplaySection, key::DisplayOption[i], Flag(displayDevice.options[i]));
    }
    WriteMissingStartupKeys();
    // The session's limits, read when a session starts, stand in the file too.
    NetworkSessionLimits::FromSettings(settings).WriteToSettings(settings);
}

void Application::WriteMissingStartupKeys() {
    platform::SettingsFile& settings = GetSettingsFile();
    using namespace app;
    // Every start-up key stands in the file, so that a user finds it; a key
    // already there keeps its value. The window's place is written while
    // windowed only (above).
    const auto addMissing = [&settings](std::string_view section, std::string_view name,
                                        std::string_view value) {
        // A key already there is written again with its own value, for its comment.
        const std::string kept =
            settings.HasKey(section, name) ? settings.ReadText(section, name, value) : std::string(value);
        WriteDescribedText(settings, section, name, kept);
    };
    const auto number = [](std::int32_t value) { return std::to_string(value); };
    // Because an existing key wins, full screen forced by the display at start-up does not
    // overwrite a stored choice of windowed mode. Only ToggleFullScreen with save replaces it.
    addMissing(DisplaySection, key::FullScreen, Flag(fullScreen));
    addMissing(ProgramSection, key::OptionA, number(optionA));
    addMissing(ProgramSection, key::OptionB, number(optionB));
    addMissing(ProgramSection, key::OptionC, number(optionC));
    addMissing(DiagnosticsSection, key::DebugConsoleEnabled, Flag(debugConsoleEnabled.load()));
    addMissing(DiagnosticsSection, key::DebugLogEnabled, Flag(debugLogEnabled.load()));
    addMissing(DiagnosticsSection, key::DebugLogOption, number(debugLogOption.load()));
}

// Changes the flags and, if asked, the file; it does not switch the display itself. The new state
// is returned for the caller to act on. Without save the choice lasts only for this run, unless
// the file has no FullScreen key yet and WriteSettings adds it.
std::uint8_t Application::ToggleFullScreen(bool save) {
    fullScreen = fullScreen != 0 ? 0 : 1;
    fullScreenAtStart = fullScreen;
    if (save) {
        platform::SettingsFile& settings = GetSettingsFile();
        // The state has already been flipped, so this is the step from window to full screen. The
        // position is stored now because WriteSettings leaves it out while full screen is on.
        if (fullScreen != 0) {
            WriteDescribedInt(settings, app::DisplaySection, app::key::WindowX, windowX);
            WriteDescribedInt(settings, app::DisplaySection, app::key::WindowY, windowY);
        }
        WriteDescribedText(settings, app::DisplaySection, app::key::FullScreen, Flag(fullScreen));
    }
    return fullScreen;
}

void Application::SetDisplayOption(std::int32_t index, std::uint8_t value, std::uint8_t changed) {
    // The index is used on both the options array and the key table below, so a bad one must stop
    // here; a warning is reported and neither memory nor file changes.
    if (index < 0 || index >= static_cast<std::int32_t>(displayDevice.options.size())) {
        ReportWarning(__LINE__, __FILE__, "0 <= index && index < 5", "no display option of that index");
        return;
    }
    displayDevice.options[static_cast<std::size_t>(index)] = value;
    // One mark serves the whole device, not each option, so the latest call decides it: passing 0
    // clears a mark set by an earlier call.
    displayDevice.optionChanged = changed;
    // Written to the settings at once, without waiting for WriteSettings. Any non-zero value
    // becomes the set text, while the array keeps the byte as given.
    WriteDescribedText(GetSettingsFile(), app::DisplaySection, app::key::DisplayOption[index], Flag(value));
}

void Application::WriteColourDepth(std::int32_t bits) {
    // Depths of 16, 24 and 32 select texts 0, 1 and 2. Every other depth, such as 8, shares the
    // last one, so the index stays within four entries.
    const std::size_t which = bits == 16 ? 0 : bits == 24 ? 1 : bits == 32 ? 2 : 3;
    WriteDescribedText(GetSettingsFile(), app::DisplaySection, app::key::ColourDepth,
                       app::ColourDepthTexts[which]);
}

std::int32_t Application::ReadSettingA() {
    return GetSettingsFile().ReadInt(app::ProgramSection, app::key::SettingA, 0);
}

std::int32_t Application::ReadSettingPair() {
    const platform::SettingsFile& settings = GetSettingsFile();
    // The flag must be exactly 1; a 2 counts as off here, unlike the settings that accept any
    // non-zero value. A result of 0 can mean that the pair is off, or that its value is 0 or
    // absent.
    if (settings.ReadInt(app::ProgramSection, app::key::SettingPairFlag, 0) != 1) {
        return 0;
    }
    return settings.ReadInt(app::ProgramSection, app::key::SettingPairValue, 0);
}

// Asks the settings file on each call and keeps no copy in a member. An absent key gives a named
// default here, where ReadSettingA gives 0.
std::int32_t Application::ReadSettingB() {
    return GetSettingsFile().ReadInt(app::ProgramSection, app::key::SettingB, app::ReadSettingBDefault);
}

}  // namespace wf
