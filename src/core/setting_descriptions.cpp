/*
 * Keeps an explanatory sentence for the program's settings in a constant table and passes it along
 * whenever a value is written to the settings file. WriteDescribedInt turns its number into text
 * and goes through WriteDescribedText, which asks DescribeSetting for the sentence. A second table
 * pairs former key names with present ones; RenameOldSettingKeys walks it to bring an old file up
 * to date, which has to happen before values are looked up by their present names.
 * ReportAdjustedSetting stands apart and warns about a value that was replaced. Both tables are
 * compile-time constants, so no state changes here.
 */
#include "core/setting_descriptions.h"

#include <array>
#include <string>

#include "core/application_constants.h"
#include "core/world_option_keys.h"
#include "engine/diagnostics.h"
#include "platform/ascii_case.h"

namespace wf {
namespace {

// The fields are views and own no text, so a row may only be built from literals or constants that
// live as long as the program. Section and key together select the row; comment is what goes to
// the settings file. The ranges and defaults named there are plain words that no code here checks
// a value against, so when a setting's real range changes, its sentence has to be changed by hand.
struct SettingDescription {
    std::string_view section;
    std::string_view key;
    std::string_view comment;
};

using namespace std::string_view_literals;
// Both tables name their sections through these short constants, so a section renamed at its
// source moves its descriptions and its key renames together.
constexpr std::string_view Display = app::DisplaySection;
constexpr std::string_view Program = app::ProgramSection;
constexpr std::string_view Game = app::GameSection;
constexpr std::string_view Sound = app::SoundSection;
constexpr std::string_view Diagnostics = app::DiagnosticsSection;
// This is [Game Options], a different section from Game above and from the [Program Options] that
// one row of the table spells out as a literal.
constexpr std::string_view Options = game_settings::Section;

// One line each: what the key sets, then its values and default. A key that
// nothing in this version reads says so, so that nobody edits it in vain.
constexpr std::array Descriptions = std::to_array<SettingDescription>({
    // [Display]
    {Display, app::key::DisplayDriver, "the display driver; only \"software\" draws, default software"},
    {Display, app::key::DoubleByteText, "1: texts hold two-byte characters (lead bytes); 0 or 1, default 0"},
    {Display, app::key::DriverConfirmed,
     "set by the program: 1 when the display driver above was the one it draws with; 0 or 1, default 1"},
    {Display, app::key::AlternateDrawing,
     "1: the accelerated drawing (needs the software driver and 16 bits a pixel); 0 or 1, default 0"},
    {Display, app::key::AlternateFullScreen,
     "1: with accelerated drawing on a display that is not 16 bits a pixel, start full screen; 0 or 1, "
     "default 0"},
    {Display, app::key::FullScreen,
     "1: full screen at the desktop's size, 0: in a window; 0 or 1, default 1"},
    {Display, app::key::ScreenWidth,
     "the width of the picture: 640, 800, 1024, 1280, 1600 or 2048, default 640"},
    {Display, app::key::WindowX, "the window's left edge on the desktop, in pixels; default centred"},
    {Display, app::key::WindowY, "the window's top edge on the desktop, in pixels; default centred"},
    {Display, app::key::ColourDepth,
     "set by the program: the display's bits a pixel when it last ran full screen"},
    {Display, app::key::DisplayLevelA,
     "the gamma correction step of the display; 0 to 5, default 0 (not applied to the picture yet)"},
    {Display, app::key::DisplayLevelB,
     "the brightness correction step of the display; 0 to 40, default 0 (not applied to the picture yet)"},
    {Display, app::key::DisplayOption[0],
     "reserved display device flag; nothing reads it yet; 0 or 1, default 0"},
    {Display, app::key::DisplayOption[1],
     "reserved display device flag; nothing reads it yet; 0 or 1, default 0"},
    {Display, app::key::DisplayOption[2],
     "reserved display device flag; nothing reads it yet; 0 or 1, default 0"},
    {Display, app::key::DisplayOption[3],
     "reserved display device flag; nothing reads it yet; 0 or 1, default 0"},
    {Display, app::key::DisplayOption[4],
     "reserved display device flag; nothing reads it yet; 0 or 1, default 0"},
    // [Program]
    {Program, app::key::OptionA,
     "this player's first session limit: a session uses the lowest of all players'; a number, default 1"},
    {Program, app::key::OptionB,
     "this player's second session limit: a session uses the lowest of all players'; a number, default 1"},
    {Program, app::key::OptionC,
     "the difficulty a hosted session is listed with, as a percentage (-50 easiest .. above 50 hardest); "
     "default 1"},
    {Program, app::key::BoundedValue, "reserved; nothing reads it yet; at least 4, default 4"},
    {Program, app::key::TickRate, "world ticks a second; 1 to 100, default 15"},
    {Program, app::key::TickPriority,
     "1: the tick thread may take the highest thread priority; 0 or 1, default 1"},
    {Program, app::key::PathNodePoolSize, "the path search's node pool, in nodes; default 4096"},
    {Program, app::key::ResourceModeFlag, "reserved resource mode; nothing reads it yet; 0 or 1, default 0"},
    {Program, app::key::RuntimeOption[2], "reserved flag; nothing reads it yet; 0 or 1, default 0"},
    {Program, app::LastExitKey, "set by the program: 1 when it last ended in order"},
    // [Game]
    {Game, app::key::TooltipDelay,
     "the hover time before a tooltip opens, in frames; 0 to 99, default 60; 2147483647: never by itself"},
    {Game, app::key::OptionD, "reserved; nothing reads it yet; a number, default 1"},
    // [Sound]
    {Sound, app::key::Volume[0],
     "the volume of sound effects (doors, buttons, spells, missiles); 0 to 100, default 100"},
    {Sound, app::key::Volume[1], "the volume of the music and of movies; 0 to 100, default 80"},
    {Sound, app::key::Volume[2],
     "the volume of spoken lines (dialogues, texts with a sound); 0 to 100, default 100"},
    {Sound, app::key::Volume[3], "the volume of ambient sounds and weather; 0 to 100, default 100"},
    {Sound, app::key::Volume[4], "reserved volume; no sound plays at it yet; 0 to 100, default 100"},
    // [Diagnostics]
    {Diagnostics, app::key::DebugConsoleEnabled, "1: the debug console is on; 0 or 1, default 0"},
    {Diagnostics, app::key::DebugLogEnabled,
     "1: write the debug log (debug.log in the state folder); 0 or 1, default 0"},
    {Diagnostics, app::key::DebugLogOption,
     "reserved debug log value; nothing reads it yet; 0 to 255, default 0"},
    // [Game Options]
    {Options, game_settings::key::ParticleDensity,
     "how many particles are drawn, in percent; 0 to 100, default 100"},
    {Options, game_settings::key::ShowOverheadTexts, "1: texts show over speakers' heads; 0 or 1, default 1"},
    {Options, game_settings::key::VisualSpeedPercent,
     "the speed of built-in visuals, in percent; 25 to 250, default 100"},
    {Options, game_settings::key::Option04, "reserved; nothing reads it yet; 25 to 250, default 100"},
    {Options, game_settings::key::AreaAnimationsOffA, "1: areas load no animations; 0 or 1, default 0"},
    {Options, game_settings::key::AreaAnimationsOffB,
     "1: areas load no animations (a second switch); 0 or 1, default 0"},
    {Options, game_settings::key::Option07, "reserved; nothing reads it yet; default 0"},
    {Options, game_settings::key::Option08, "reserved; nothing reads it yet; default 1"},
    {Options, game_settings::key::Option09, "reserved; nothing reads it yet; default 0"},
    {Options, game_settings::key::AmbientSoundsOffA, "1: areas load no ambient sounds; 0 or 1, default 0"},
    {Options, game_settings::key::AmbientSoundsOffB,
     "1: areas load no ambient sounds (a second switch); 0 or 1, default 0"},
    {Options, game_settings::key::SimpleEffectsOff,
     "1: single-animation effects are neither drawn nor run; 0 or 1, default 0"},
    {Options, game_settings::key::Option13, "reserved; nothing reads it yet; default 0"},
    {Options, game_settings::key::ProjectileOptionA,
     "projectile and effect drawing choice A; 0 or 1, default 1"},
    {Options, game_settings::key::ProjectileOptionB,
     "projectile and built-in visual drawing choice B; 0 or 1, default 1"},
    {Options, game_settings::key::Option16, "reserved; nothing reads it yet; default 0"},
    {Options, game_settings::key::BuiltInVisualOption,
     "the built-in visuals' drawing choice; 0 or 1, default 0 (1 with accelerated drawing)"},
    {Options, game_settings::key::RestOption,
     "1: resting lasts until the party is healed; 0 or 1, default 0"},
    {Options, game_settings::key::WorldQueryOption,
     "a world option the engine asks for; a number, default 1"},
    {Options, game_settings::key::Option21, "reserved; nothing reads it yet; default 0"},
    {Options, game_settings::key::LimitEnabled, "1: the limit below is in force; 0 or 1, default 0"},
    {Options, game_settings::key::LimitValue,
     "the limit used while the switch above is 1; a number, default 1"},
    {Options, game_settings::key::Option24, "reserved; nothing reads it yet; default 1"},
    {Options, game_settings::key::AreaValueNormal, "the area value of ordinary areas; 6 to 50, default 36"},
    {Options, game_settings::key::Option26, "reserved; nothing reads it yet; 1 to 6, default 5"},
    {Options, game_settings::key::Option27, "reserved; nothing reads it yet; 1 to 6, default 3"},
    {Options, game_settings::key::Option28, "reserved; nothing reads it yet; not 0, default 20"},
    {Options, game_settings::key::Option29, "reserved; nothing reads it yet; default 1"},
    {Options, game_settings::key::Option30, "reserved; nothing reads it yet; default 0"},
    {Options, game_settings::key::AreaValueAlternate,
     "the area value of areas flagged otherwise; 18 to 150, default 36"},
    {Options, game_settings::key::Option32, "reserved; nothing reads it yet; 1 to 3, default 2"},
    {Options, game_settings::key::Option33, "reserved; nothing reads it yet; 1 to 3, default 3"},
    {Options, game_settings::key::FeedbackMask, "which feedback messages show, one bit a kind; default 62"},
    {Options, game_settings::key::Option35, "reserved; nothing reads it yet; default 0"},
    {Options, game_settings::key::WeatherEnabled, "1: weather changes and shows; 0 or 1, default 1"},
    {Options, game_settings::key::ObjectRangeOption,
     "1: area objects answer range queries; 0 or 1, default 1"},
    {Options, game_settings::key::Option38, "reserved; nothing reads it yet; 0 or 1, default 1"},
    {Options, game_settings::key::HighlightFlags,
     "highlighting bits (0x400: doors and containers after a change); default 0"},
    {Options, game_settings::key::Option40, "reserved; nothing reads it yet; default 1"},
    {Options, game_settings::key::Difficulty, "the difficulty: 1 easiest to 5 hardest, default 2"},
    {Options, game_settings::key::ActionBarOption, "the action bar's choice; 0 or 1, default 1"},
    {Options, game_settings::key::PathCostOption, "the path search's cost choice; a number, default 0"},
    {Options, game_settings::key::Option44, "reserved; nothing reads it yet; default 0"},
    {Options, game_settings::key::SessionValue, "the session value a host offers; a number, default 0"},
    {Options, game_settings::key::TooltipSoundOption, "1: tooltips make their sound; 0 or 1, default 1"},
    {Options, game_settings::key::VisualEffectsOff, "1: visual effects are not drawn; 0 or 1, default 0"},
    {Options, game_settings::key::BlendOptionA,
     "1: effects translucent by option stay translucent; 0 or 1, default 0"},
    {Options, game_settings::key::BlendOptionB, "1: every drawn effect is blended; 0 or 1, default 0"},
    {Options, game_settings::key::RegionOption, "the regions' choice; 0 or 1, default 1"},
    {Options, game_settings::key::AutoPauseOption,
     "when the game pauses by itself, one bit a reason; default 0"},
    {Options, game_settings::key::InfoTextOption, "1: info points show their texts; 0 or 1, default 1"},
    {Options, game_settings::key::PathSearchLevel, "how hard the path search tries; 0 to 9, default 9"},
    {Options, game_settings::key::SessionRights,
     "a host's default rights, one 1 or 0 a permission kind; default 00000001"},
    {Options, game_settings::key::SessionMode, "a host's session mode: 1, 3 or 7, default 7"},
    {"Program Options"sv, "Loading Hint"sv, "set by the program: the next hint the loading screen shows"},
    {app::SeenMoviesSection, {}, "set by the program: a movie seen once, which the movie list offers again"},
});

// The old names, for files written before the keys said what they set.
constexpr std::array Renames = std::to_array<RenamedSettingKey>({
    {Display, "driverConfirmed", app::key::DriverConfirmed},
    {Display, "alternateDrawing", app::key::AlternateDrawing},
    {Display, "alternateFullScreen", app::key::AlternateFullScreen},
    {Display, "displayLevelA", app::key::DisplayLevelA},
    {Display, "displayLevelB", app::key::DisplayLevelB},
    {Display, "displayOption0", app::key::DisplayOption[0]},
    {Display, "displayOption1", app::key::DisplayOption[1]},
    {Display, "displayOption2", app::key::DisplayOption[2]},
    {Display, "displayOption3", app::key::DisplayOption[3]},
    {Display, "displayOption4", app::key::DisplayOption[4]},
    {Program, "optionA", app::key::OptionA},
    {Program, "optionB", app::key::OptionB},
    {Program, "optionC", app::key::OptionC},
    {Program, "boundedValue", app::key::BoundedValue},
    {Program, "resourceModeFlag", app::key::ResourceModeFlag},
    {Program, "runtimeOption3", app::key::RuntimeOption[2]},
    {Game, "optionD", app::key::OptionD},
    {Sound, "volume1", app::key::Volume[0]},
    {Sound, "volume3", app::key::Volume[2]},
    {Sound, "volume4", app::key::Volume[3]},
    {Sound, "volume5", app::key::Volume[4]},
    {Diagnostics, "debugLogOption", app::key::DebugLogOption},
});

}  // namespace

// Finds the sentence by a plain walk over the table, with section and key compared regardless of
// case. For "program options" and "loading hint" the rows of other sections are passed over until
// the [Program Options] row matches and its text is returned; the same section with an unlisted
// key runs through to the empty result.
std::string_view DescribeSetting(std::string_view section, std::string_view key) {
    // The first matching row wins. A row with an empty key therefore has to stand after the rows
    // for particular keys of the same section, or it would hide them; a second row for the same
    // section and key would never be reached.
    for (const SettingDescription& description : Descriptions) {
        // The section is tested before the key, so that equal key names in two sections keep
        // separate descriptions and a row with an empty key cannot answer for a foreign section.
        if (!platform::EqualIgnoringCase(description.section, section)) {
            continue;
        }
        // An empty key describes every key of its section.
        if (description.key.empty() || platform::EqualIgnoringCase(description.key, key)) {
            // The view points into constant data, so a caller may keep it for as long as the
            // program runs.
            return description.comment;
        }
    }
    // An empty view is the normal answer for a setting that has no row, not an error; callers have
    // to be ready for it.
    return {};
}

// Writing through here instead of calling WriteText directly is what keeps the sentence in the
// file in step with the table. The result is WriteText's own, handed back unchanged, so a caller
// that cares whether the value was written has to look at it.
bool WriteDescribedText(platform::SettingsFile& settings, std::string_view section, std::string_view key,
                        std::string_view value) {
    // A key without a row is still written, with an empty comment passed along. A setting added
    // without a description thus fails nowhere and is easily overlooked.
    return settings.WriteText(section, key, value, DescribeSetting(section, key));
}

// Stores the number as decimal text with a minus sign where needed, so -50 is written as "-50". No
// range is applied: the caller passes a value that is already within its limits.
bool WriteDescribedInt(platform::SettingsFile& settings, std::string_view section, std::string_view key,
                       std::int32_t value) {
    // The string made by to_string is a temporary that lives until this whole call has returned,
    // which is long enough for the view made from it. The value must not be kept as a view beyond
    // the call.
    return WriteDescribedText(settings, section, key, std::to_string(value));
}

// Gives other code the same pairs that RenameOldSettingKeys works from, so that it needs no second
// list. The span refers to the constant table itself: it is read-only, stays valid for the whole
// run and copies nothing.
std::span<const RenamedSettingKey> RenamedSettingKeys() {
    return Renames;
}

// Carries the values of an older file over to the present key names, each within its own section.
// When a key constant changes its name again, the former name needs a row in the table, otherwise
// the value in an existing file stays under a name that is no longer looked up.
void RenameOldSettingKeys(platform::SettingsFile& settings) {
    // The numbers in old names do not all count alike: "volume1" goes to Volume[0] and
    // "runtimeOption3" to RuntimeOption[2], but "displayOption0" goes to DisplayOption[0]. A new
    // row has to be matched by what the key sets, not by its digit.
    for (const RenamedSettingKey& rename : Renames) {
        // Without an old name in the file nothing is renamed, so the function can run at each
        // start and leaves a file that has only present names as it is.
        if (settings.HasKey(rename.section, rename.oldKey)) {
            // The result is dropped on purpose: a rename that does not succeed neither ends the
            // loop nor is reported here, and the remaining keys still get their turn.
            static_cast<void>(settings.RenameKey(rename.section, rename.oldKey, rename.newKey));
        }
    }
}

// Only reports. The caller has already chosen the replacement and passes both numbers, the one
// found in the file and the one in use. They are 64 bits wide so that any 32-bit setting, signed
// or unsigned, is shown without being cut. A key "Speed" read as 500 and limited to 250 gives
// "setting Speed=500 is out of range: 250 is used".
void ReportAdjustedSetting(std::string_view key, std::int64_t read, std::int64_t used) {
    // The key is a view and need not end in a zero, so it is copied into a string first; message
    // then owns the joined text while the report reads it through c_str().
    const std::string message = "setting " + std::string(key) + "=" + std::to_string(read) +
                                " is out of range: " + std::to_string(used) + " is used";
    // The line and file given are those of this function, whichever caller found the value, so the
    // key inside the message is what tells one warning from another.
    ReportWarning(__LINE__, __FILE__, "setting in range", message.c_str());
}

}  // namespace wf
