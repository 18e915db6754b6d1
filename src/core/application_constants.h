#pragma once
// The application's fixed texts and values of our own choosing, in one
// place: the title, the files and folders it names, the settings file's
// sections and keys, the fixed texts it writes, and the string ids it shows.
#include <cstdint>
#include <string_view>

namespace wf::app {

// The title: the caption of the window and of message boxes, and the start
// of the name of the single-instance lock (one a configuration folder).
inline constexpr std::string_view Title = "Wayfarer";
inline constexpr std::string_view InstanceLockName = "wayfarer";
// The lock of the user folder (saved games, characters, the games' working
// folders), held beside the configuration folder's.
inline constexpr std::string_view UserFolderLockName = "wayfarer-user";

// Files and folders, resolved under the data folder.
inline constexpr std::string_view MainResourceFolder = "resources";
inline constexpr std::string_view MainTextFile = "texts/main.str";
inline constexpr std::string_view AlternateTextFile = "texts/alternate.str";
inline constexpr std::string_view MusicFolder = "music";
inline constexpr std::uint8_t MainTextTableId = 0;
inline constexpr std::uint8_t AlternateTextTableId = 1;

// The settings file (in the user's configuration folder) and its sections.
inline constexpr std::string_view SettingsFileName = "wayfarer.ini";
inline constexpr std::string_view DisplaySection = "Display";
inline constexpr std::string_view ProgramSection = "Program";
inline constexpr std::string_view GameSection = "Game";
inline constexpr std::string_view SoundSection = "Sound";
inline constexpr std::string_view DiagnosticsSection = "Diagnostics";
inline constexpr std::string_view SessionSection = "Session";
inline constexpr std::string_view SeenMoviesSection = "Seen Movies";

// Flags are written as one of two texts (and read back as integers).
inline constexpr std::string_view FlagSetText = "1";
inline constexpr std::string_view FlagClearText = "0";
// The seen-movies mark.
inline constexpr std::string_view SeenMarkText = "1";
// The colour depth texts: 16, 24, 32 and any other depth.
inline constexpr std::string_view ColourDepthTexts[4] = {"16", "24", "32", "other"};
// The key written by the destructor with its fixed text.
inline constexpr std::string_view LastExitKey = "cleanExit";
inline constexpr std::string_view LastExitText = "1";

// The display driver this build draws with, and the settings' default.
inline constexpr std::string_view ExpectedDisplayDriver = "software";
inline constexpr std::string_view DefaultDisplayDriver = "software";
// Build constants of the settings.
inline constexpr std::uint32_t BoundedValueDefault = 4;
inline constexpr std::int32_t DefaultScreenWidth = 640;
inline constexpr std::uint32_t DefaultTickRate = 15;
inline constexpr std::int32_t ReadSettingBDefault = 0;
inline constexpr std::int32_t PathNodePoolSizeDefault = 4096;

// Keys of the settings, by section.
namespace key {
// Display
inline constexpr std::string_view DisplayDriver = "displayDriver";
inline constexpr std::string_view DoubleByteText = "doubleByteText";
inline constexpr std::string_view DriverConfirmed = "displayDriverMatches";
inline constexpr std::string_view AlternateDrawing = "acceleratedDrawing";
inline constexpr std::string_view AlternateFullScreen = "acceleratedFullScreen";
inline constexpr std::string_view FullScreen = "fullScreen";
inline constexpr std::string_view ScreenWidth = "screenWidth";
inline constexpr std::string_view WindowX = "windowX";
inline constexpr std::string_view WindowY = "windowY";
inline constexpr std::string_view DisplayOption[5] = {"reservedDisplayFlag0", "reservedDisplayFlag1",
                                                      "reservedDisplayFlag2", "reservedDisplayFlag3",
                                                      "reservedDisplayFlag4"};
inline constexpr std::string_view ColourDepth = "colourDepth";
inline constexpr std::string_view DisplayLevelA = "gammaCorrection";
inline constexpr std::string_view DisplayLevelB = "brightnessCorrection";
// Program
inline constexpr std::string_view OptionA = "sessionLimitA";
inline constexpr std::string_view OptionB = "sessionLimitB";
inline constexpr std::string_view OptionC = "listedDifficultyPercent";
inline constexpr std::string_view BoundedValue = "reservedProgramValue";
inline constexpr std::string_view TickRate = "tickRate";
inline constexpr std::string_view TickPriority = "tickPriority";
inline constexpr std::string_view PathNodePoolSize = "pathNodePoolSize";
inline constexpr std::string_view ResourceModeFlag = "reservedResourceMode";
inline constexpr std::string_view MoviesDisabled = "moviesDisabled";
inline constexpr std::string_view RuntimeOption[7] = {
    "runtimeOption1", "runtimeOption2", "reservedRuntimeFlag", "runtimeOption4",
    "runtimeOption5", "runtimeOption6", "runtimeOption7"};
inline constexpr std::string_view SettingA = "settingA";
inline constexpr std::string_view SettingPairFlag = "settingPairFlag";
inline constexpr std::string_view SettingPairValue = "settingPairValue";
inline constexpr std::string_view SettingB = "settingB";
// Game
inline constexpr std::string_view TooltipDelay = "tooltipDelay";
inline constexpr std::string_view OptionD = "reservedGameValue";
inline constexpr std::string_view GameScreenOption = "gameScreenOption";
// Sound
inline constexpr std::string_view Volume[5] = {"effectsVolume", "musicVolume", "voiceVolume", "ambientVolume",
                                               "reservedVolume"};
// Diagnostics
inline constexpr std::string_view DebugConsoleEnabled = "debugConsole";
inline constexpr std::string_view DebugLogEnabled = "debugLog";
inline constexpr std::string_view DebugLogOption = "reservedDebugLogValue";
// Session
inline constexpr std::string_view SessionServiceEnabled = "announceSession";
inline constexpr std::string_view SecondServiceEnabled = "listSession";
inline constexpr std::string_view SessionEndStopsService = "endStopsAnnouncement";
}  // namespace key

// The connection kind for which the session services run, and the session
// name a transport reports when it has none of its own.
inline constexpr int SessionServiceConnectionKind = 2;
inline constexpr std::string_view NoSessionNameText = "none";
inline constexpr std::size_t MaxSessionNameLength = 32;

// The four session description kinds the transport asks for.
inline constexpr std::uint8_t DescribeSessionKind = 1;
inline constexpr std::uint8_t DescribeGameKind = 2;
inline constexpr std::uint8_t DescribeSettingsKind = 3;
inline constexpr std::uint8_t DescribePartyMembersKind = 4;

// String ids the application shows.
inline constexpr std::int32_t ExitPromptTextId = 20186;
inline constexpr std::uint32_t ExitPromptStyle = 0x124;
inline constexpr std::int32_t LowColourDepthMessage = 11;
inline constexpr std::int32_t WrongDriverMessage = 12;
inline constexpr std::int32_t SessionTextIds[3] = {20714, 20715, 20716};
inline constexpr std::int32_t SessionEndedTextIds[3] = {10236, 10245, 10246};
// Texts shown when the string table has none for an id.
inline constexpr std::string_view ExitPromptFallback = "Do you want to quit?";
inline constexpr std::string_view LowColourDepthText =
    "The display shows fewer than 16 bits per pixel: the program runs full screen without the alternate "
    "drawing.";
inline constexpr std::string_view WrongDriverText =
    "The configured display driver is not the one this program draws with: the alternate drawing is off.";

// The music set-up's tables and the font.
inline constexpr std::string_view SongTable = "SONGLIST";
inline constexpr std::string_view ChannelTable = "SNDCHANS";
inline constexpr std::uint32_t MusicFadeMilliseconds = 1024;
inline constexpr std::string_view UiFontName = "NORMAL";

// The external program, in the program's folder, and its arguments.
inline constexpr std::string_view ExternalProgramName = "wayfarer-companion";
inline constexpr std::string_view ExternalProgramArgument = "--from-game";

// The prefix of the text built at run time.
inline constexpr std::string_view BuiltTextPrefix = "WF-";

// The label of the lines AppendFormattedLine adds.
inline constexpr std::string_view FormattedLineLabel = "";

// The global texts handed to the base class, and the four texts from which
// the built text is made.
inline constexpr std::string_view GlobalTextA = "wayfarer";
inline constexpr std::string_view GlobalTextAddressed = "Wayfarer";
inline constexpr std::string_view GlobalTextB = "wayfarer-session";
inline constexpr std::string_view BuildTexts[4] = {"WAY", "FARE", "RUN", "ENGINE"};
// The three further fixed names the base class asks for.
inline constexpr std::string_view FixedNames[3] = {"wayfarer.log", "wayfarer-cache", "wayfarer-keys"};

// The sounds of the buttons.
inline constexpr const char* ButtonClickSound = "BUTTON1";
inline constexpr const char* ButtonAltClickSound = "BUTTON2";
// The channel and mode with which control sounds play.
inline constexpr std::int32_t ControlSoundChannel = 5;
inline constexpr std::int32_t ControlSoundMode = 1;

}  // namespace wf::app
