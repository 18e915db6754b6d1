// The game options, the key bindings and the host's session defaults, read
// from and written to the application's settings file.
#include <algorithm>

#include "core/application.h"
#include "core/setting_descriptions.h"
#include "core/world.h"
#include "core/world_option_keys.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"

namespace wf {
namespace {

// A value read unsigned: outside lowest..highest it becomes `replacement`,
// with one warning line naming the key.
std::uint32_t InRange(std::string_view key, std::uint32_t value, std::uint32_t lowest, std::uint32_t highest,
                      std::uint32_t replacement) {
    // Both ends are allowed. The unsigned comparison also catches negatives: a stored -1 arrives
    // as 4294967295 and fails the upper test, so no separate sign check is needed.
    if (value >= lowest && value <= highest) {
        return value;
    }
    // The cast back to signed lets the warning show a full-width -1 as -1 rather than as a huge
    // number.
    ReportAdjustedSetting(key, static_cast<std::int32_t>(value), replacement);
    return replacement;
}

// At most `highest` (read unsigned), with one warning line naming the key.
std::uint32_t AtMost(std::string_view key, std::uint32_t value, std::uint32_t highest) {
    // Unlike InRange, an excess is cut to the limit instead of going back to a default: with a
    // limit of 1, both 7 and -1 (4294967295 unsigned) give 1.
    if (value <= highest) {
        return value;
    }
    ReportAdjustedSetting(key, static_cast<std::int32_t>(value), highest);
    return highest;
}

// Reads options as unsigned numbers, so that one comparison can refuse negative and too large
// values alike. It keeps a reference, so the settings file must outlive it.
class OptionReader {
public:
    explicit OptionReader(const platform::SettingsFile& settings) : settings_(settings) {}

    std::uint32_t Read(std::string_view key, std::int32_t defaultValue,
                       std::string_view section = game_settings::Section) const {
        return static_cast<std::uint32_t>(settings_.ReadInt(section, key, defaultValue));
    }

private:
    const platform::SettingsFile& settings_;
};

// Writes to the main option section only, so an option kept in another section cannot go through
// it. The cast to signed reverses the reader's: a value read as -1 is written as -1 again.
class OptionWriter {
public:
    explicit OptionWriter(platform::SettingsFile& settings) : settings_(settings) {}

    void Write(std::string_view key, std::uint32_t value) {
        WriteDescribedInt(settings_, game_settings::Section, key, static_cast<std::int32_t>(value));
    }

private:
    platform::SettingsFile& settings_;
};

// Reads theApp without a null test, so callers must test it first, as both session functions do in
// the same condition.
bool IsSessionHost() {
    return theApp->isMultiplayer.load() != 0 && theApp->isHost.load() != 0;
}

}  // namespace

// Fills both binding arrays from the settings file, group by group. They are cleared before the
// application test, so without an application every key is unbound rather than left over from an
// earlier read.
void World::ReadKeyBindings() {
    keyCodes.fill(0);
    keyModifiers.fill(0);
    if (theApp == nullptr) {
        return;
    }
    const platform::SettingsFile& settings = theApp->GetSettingsFile();
    // The group selects the section and the default text, while the index selects the slot in the
    // binding arrays. Both are needed because "key1" occurs in each of the first four groups and
    // only the section tells them apart.
    const auto readOne = [&](std::size_t group, std::string_view name, std::uint16_t index) {
        std::string value = settings.ReadText(game_settings::KeyGroupSections[group], name,
                                              game_settings::KeyGroupDefaults[group]);
        if (value.size() > game_settings::MaxKeyValueLength) {
            value.resize(game_settings::MaxKeyValueLength);
        }
        ParseKeyBinding(value, index);
    };
    // Slots follow the order of the names from the group's start: in group index 2, which starts
    // at 23, "key1" fills slot 23 and "key9" slot 31. Reordering a name table therefore moves
    // bindings to other slots.
    const auto readTable = [&](std::size_t group, const auto& names) {
        std::uint16_t index = game_settings::KeyGroupStarts[group];
        for (const std::string_view name : names) {
            readOne(group, name, index++);
        }
    };
    readTable(0, game_settings::KeyGroup1Names);
    readTable(1, game_settings::KeyGroup2Names);
    readTable(2, game_settings::KeyGroup3Names);
    readTable(3, game_settings::KeyGroup4Names);
    // The last two groups use the binding number itself as the name: slots 47 to 156 read "key047"
    // to "key156" from "Keys 5", and slots 157 to 340 read from "Keys 6".
    for (std::size_t group = 4; group < game_settings::KeyGroupCount; ++group) {
        for (std::uint16_t index = game_settings::KeyGroupStarts[group];
             index < game_settings::KeyGroupStarts[group + 1]; ++index) {
            readOne(group, game_settings::GlobalKeyNames.Get(index), index);
        }
    }
}

// Turns one text into a key code and a modifier flag. "Ctrl+a" gives code 65 ('A') with modifier
// 1, "!" gives 49 ('1') with modifier 0, and an empty text gives 0 and 0. Only one character is
// taken as the key; whatever follows it is ignored.
void World::ParseKeyBinding(const std::string& value, std::uint16_t index) {
    if (index >= KeyBindingCount) {
        ReportAssertion(__LINE__, __FILE__, "index < KeyBindingCount", "no key binding of that index");
        return;
    }
    // Cleared before parsing, so that each early return below leaves the slot unbound instead of
    // keeping its former key.
    keyCodes[index] = 0;
    keyModifiers[index] = 0;
    if (value.empty()) {
        return;
    }
    std::size_t position = 0;
    std::uint8_t modifier = 0;
    // The match is exact in case: "ctrl+a" fits none of the texts and is read as the plain key
    // 'C'.
    for (const std::string_view text : game_settings::KeyModifierTexts) {
        if (value.starts_with(text)) {
            modifier = 1;
            // One length serves all three texts because each has five characters. A modifier text
            // of another length would make the key be read from the wrong place.
            position = game_settings::KeyModifierPrefix.size();
            break;
        }
    }
    // A modifier with no key after it binds nothing.
    if (position >= value.size()) {
        return;
    }
    char key = value[position];
    // Letters are stored as capitals, which in ASCII lie 32 below the small ones: 'a' (97) becomes
    // 'A' (65). Capitals fall through to the search below, match nothing there and stay as they
    // are.
    if (key >= 'a' && key <= 'z') {
        key = static_cast<char>(key - 32);
    } else {
        const auto* found = std::find(game_settings::KeyShiftedCharacters.begin(),
                                      game_settings::KeyShiftedCharacters.end(), key);
        if (found != game_settings::KeyShiftedCharacters.end()) {
            // The two character tables are parallel, so they must be changed together: '@' is
            // found at position 1 and becomes '2', '_' at position 10 becomes '-'.
            key = game_settings::KeyUnshiftedCharacters[static_cast<std::size_t>(
                found - game_settings::KeyShiftedCharacters.begin())];
        }
    }
    // Code and modifier are set together only once a key is known, so a modifier flag is never
    // left without a key code.
    keyCodes[index] = static_cast<std::uint8_t>(key);
    keyModifiers[index] = modifier;
}

// Loads the options, checking the bounded ones on the way in, which is why WriteOptions can write
// them back unchecked. Without an application the options keep the values they had. The message
// handler and the game screen read their settings last, when the World's options are already
// filled.
void World::ReadOptions() {
    if (theApp == nullptr) {
        return;
    }
    namespace key = game_settings::key;
    const OptionReader in(theApp->GetSettingsFile());
    GameOptions& o = options;
    // 1: the low byte, then the range.
    o.particleDensity = static_cast<std::uint8_t>(InRange(
        key::ParticleDensity, static_cast<std::uint8_t>(in.Read(key::ParticleDensity, 100)), 0, 100, 100));
    o.showOverheadTexts = in.Read(key::ShowOverheadTexts, 1);
    // 3, 4: the low 16 bits, then the range.
    o.visualSpeedPercent = static_cast<std::uint16_t>(
        InRange(key::VisualSpeedPercent, static_cast<std::uint16_t>(in.Read(key::VisualSpeedPercent, 100)),
                25, 250, 100));
    // The cut to 16 bits comes before the range test and changes what the test sees: 65600 becomes
    // 64 and is accepted without a warning, while -1 becomes 65535 and is replaced by 100.
    o.option04 = static_cast<std::uint16_t>(
        InRange(key::Option04, static_cast<std::uint16_t>(in.Read(key::Option04, 100)), 25, 250, 100));
    o.areaAnimationsOffA = in.Read(key::AreaAnimationsOffA, 0);
    o.areaAnimationsOffB = in.Read(key::AreaAnimationsOffB, 0);
    o.option07 = in.Read(key::Option07, 0);
    o.option08 = in.Read(key::Option08, 1);
    o.option09 = in.Read(key::Option09, 0);
    o.ambientSoundsOffA = in.Read(key::AmbientSoundsOffA, 0);
    o.ambientSoundsOffB = in.Read(key::AmbientSoundsOffB, 0);
    o.simpleEffectsOff = in.Read(key::SimpleEffectsOff, 0);
    o.option13 = in.Read(key::Option13, 0);
    o.projectileOptionA = in.Read(key::ProjectileOptionA, 1);
    o.projectileOptionB = in.Read(key::ProjectileOptionB, 1);
    // 16 and 17: two settings, one value.
    o.option16 = in.Read(key::Option16, 0);
    // The settings are joined bit by bit, so 1 and 2 give 3. WriteOptions writes neither of them,
    // and the joined value never reaches the file.
    o.option16 |= in.Read(key::Option16Second, 0, game_settings::Option16SecondSection);
    // In the alternate drawing mode the stored setting is not even read. WriteOptions skips it in
    // that mode too, so the user's choice survives in the file.
    o.builtInVisualOption = theApp->alternateDrawing != 0 ? 1 : in.Read(key::BuiltInVisualOption, 0);
    o.restOption = in.Read(key::RestOption, 0);
    o.worldQueryOption = in.Read(key::WorldQueryOption, 1);
    o.option21 = in.Read(key::Option21, 0);
    o.limitEnabled = in.Read(key::LimitEnabled, 0);
    // With the limit off the value is 0 whatever the file holds. That 0 stands for "no limit read"
    // and must not be saved, hence the same test in WriteOptions.
    o.limitValue = o.limitEnabled != 0 ? in.Read(key::LimitValue, 1) : 0;
    o.option24 = in.Read(key::Option24, 1);
    // A value out of range goes to the default, not to the nearest bound: 60 gives 36, not 50.
    o.areaValueNormal = InRange(key::AreaValueNormal, in.Read(key::AreaValueNormal, 36), 6, 50, 36);
    o.option26 = InRange(key::Option26, in.Read(key::Option26, 5), 1, 6, 5);
    o.option27 = InRange(key::Option27, in.Read(key::Option27, 3), 1, 6, 3);
    o.option28 = in.Read(key::Option28, static_cast<std::int32_t>(game_settings::Option28Default));
    // Only 0 is refused here; there is no upper bound.
    if (o.option28 == 0) {
        ReportAdjustedSetting(key::Option28, 0, game_settings::Option28Default);
        o.option28 = game_settings::Option28Default;
    }
    o.option29 = in.Read(key::Option29, 1);
    o.option30 = in.Read(key::Option30, 0);
    o.areaValueAlternate =
        InRange(key::AreaValueAlternate, in.Read(key::AreaValueAlternate, 36), 18, 150, 36);
    o.option32 = InRange(key::Option32, in.Read(key::Option32, 2), 1, 3, 2);
    o.option33 = InRange(key::Option33, in.Read(key::Option33, 3), 1, 3, 3);
    o.feedbackMask = in.Read(key::FeedbackMask, 62);
    o.option35 = in.Read(key::Option35, 0);
    o.weatherEnabled = in.Read(key::WeatherEnabled, 1);
    o.objectRangeOption = AtMost(key::ObjectRangeOption, in.Read(key::ObjectRangeOption, 1), 1);
    o.option38 = AtMost(key::Option38, in.Read(key::Option38, 1), 1);
    o.highlightFlags = in.Read(key::HighlightFlags, 0);
    o.option40 = in.Read(key::Option40, 1);
    // This option is kept signed, so its lower test catches negatives directly and InRange is not
    // used.
    o.difficulty = static_cast<std::int32_t>(in.Read(key::Difficulty, 2));
    if (o.difficulty < 1 || o.difficulty > 5) {
        ReportAdjustedSetting(key::Difficulty, o.difficulty, 2);
        o.difficulty = 2;
    }
    // Needs the range test above, since the level indexes a table of five: level 4 reads entry 3,
    // which is 50, and a stored 9 has already become level 2, which gives -25.
    difficultyModifier = game_settings::DifficultyModifiers[static_cast<std::size_t>(o.difficulty - 1)];
    sessionDifficultyModifier = difficultyModifier;
    o.actionBarOption = AtMost(key::ActionBarOption, in.Read(key::ActionBarOption, 1), 1);
    o.pathCostOption = in.Read(key::PathCostOption, 0);
    o.option44 = in.Read(key::Option44, 0);
    o.sessionValue = in.Read(key::SessionValue, 0);
    o.tooltipSoundOption = in.Read(key::TooltipSoundOption, 1);
    ReadDrawingAndRegionOptions();
    theApp->sessionMessageHandler.LoadSettings();
    if (theApp->gameScreen != nullptr) {
        theApp->gameScreen->ReadSettings(*this);
    }
}

// Saves only part of what ReadOptions loads. Option 16, option 21 and limitEnabled, among others,
// are read but not written here, and sessionValue is left to WriteSessionDefaults. A new option
// needs a line in both functions if it is to be kept.
void World::WriteOptions() {
    if (theApp == nullptr) {
        return;
    }
    namespace key = game_settings::key;
    OptionWriter out(theApp->GetSettingsFile());
    const GameOptions& o = options;
    out.Write(key::Option24, o.option24);
    // A client's limit is the host's to keep.
    if (o.limitEnabled != 0 && (theApp->isMultiplayer.load() == 0 || theApp->isHost.load() != 0)) {
        out.Write(key::LimitValue, o.limitValue);
    }
    out.Write(key::AreaValueNormal, o.areaValueNormal);
    out.Write(key::Option26, o.option26);
    out.Write(key::Option27, o.option27);
    out.Write(key::Option28, o.option28);
    out.Write(key::Option29, o.option29);
    out.Write(key::Option30, o.option30);
    out.Write(key::AreaValueAlternate, o.areaValueAlternate);
    out.Write(key::Option32, o.option32);
    out.Write(key::Option33, o.option33);
    out.Write(key::FeedbackMask, o.feedbackMask);
    out.Write(key::Option35, o.option35);
    out.Write(key::WeatherEnabled, o.weatherEnabled);
    out.Write(key::ObjectRangeOption, o.objectRangeOption);
    out.Write(key::Option38, o.option38);
    out.Write(key::HighlightFlags, o.highlightFlags);
    out.Write(key::Option40, o.option40);
    out.Write(key::Difficulty, static_cast<std::uint32_t>(o.difficulty));
    out.Write(key::ActionBarOption, o.actionBarOption);
    out.Write(key::WorldQueryOption, o.worldQueryOption);
    out.Write(key::RestOption, o.restOption);
    out.Write(key::PathCostOption, o.pathCostOption);
    out.Write(key::Option44, o.option44);
    // Forced by the application's drawing mode, so not the user's choice.
    if (theApp->alternateDrawing == 0) {
        out.Write(key::BuiltInVisualOption, o.builtInVisualOption);
    }
    out.Write(key::Option08, o.option08);
    out.Write(key::AreaAnimationsOffA, o.areaAnimationsOffA);
    out.Write(key::TooltipSoundOption, o.tooltipSoundOption);
    out.Write(key::VisualSpeedPercent, o.visualSpeedPercent);
    out.Write(key::ShowOverheadTexts, o.showOverheadTexts);
    out.Write(key::ParticleDensity, o.particleDensity);
    WriteDrawingAndRegionOptions();
}

// Has no null test for theApp and relies on the one in ReadOptions. Except for the path-search
// level, these values are fields of the World itself, not of its options.
void World::ReadDrawingAndRegionOptions() {
    namespace key = game_settings::key;
    const OptionReader in(theApp->GetSettingsFile());
    visualEffectsOff.store(static_cast<std::int32_t>(in.Read(key::VisualEffectsOff, 0)));
    blendOptionA.store(static_cast<std::int32_t>(in.Read(key::BlendOptionA, 0)));
    blendOptionB.store(static_cast<std::int32_t>(in.Read(key::BlendOptionB, 0)));
    regionOption = AtMost(key::RegionOption, in.Read(key::RegionOption, 1), 1);
    autoPauseOption = in.Read(key::AutoPauseOption, 0);
    infoTextOption = in.Read(key::InfoTextOption, 1);
    options.pathSearchLevel = ReadPathSearchLevel();
}

// Counterpart of ReadDrawingAndRegionOptions, with the same need for a tested theApp. The casts to
// unsigned are undone in the writer, so negative values are stored unchanged.
void World::WriteDrawingAndRegionOptions() {
    namespace key = game_settings::key;
    OptionWriter out(theApp->GetSettingsFile());
    out.Write(key::VisualEffectsOff, static_cast<std::uint32_t>(visualEffectsOff.load()));
    out.Write(key::BlendOptionA, static_cast<std::uint32_t>(blendOptionA.load()));
    out.Write(key::BlendOptionB, static_cast<std::uint32_t>(blendOptionB.load()));
    out.Write(key::RegionOption, regionOption);
    out.Write(key::AutoPauseOption, autoPauseOption);
    out.Write(key::InfoTextOption, infoTextOption);
    out.Write(key::PathSearchLevel, options.pathSearchLevel);
}

// Takes effect only on the host of a multiplayer session; in a single-player game or on a client
// it returns without touching anything.
void World::ReadSessionDefaults() {
    if (theApp == nullptr || !IsSessionHost()) {
        return;
    }
    SessionSettings* settings = GetSessionSettings();
    // Not being the host is normal and passes silently, but a host without session settings breaks
    // an expectation and is reported.
    if (settings == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "settings != nullptr", "no session settings");
        return;
    }
    const platform::SettingsFile& file = theApp->GetSettingsFile();
    // The rights are read into a buffer of ten characters: a longer text is
    // cut to nine and so never taken.
    std::string rights = file.ReadText(game_settings::Section, game_settings::key::SessionRights,
                                       game_settings::SessionRightsDefault);
    if (rights.size() > 9) {
        rights.resize(9);
    }
    // The text is taken whole or not at all: with any other length the default row keeps the
    // rights it had.
    if (rights.size() == static_cast<std::size_t>(SessionSettings::PermissionCount)) {
        for (std::int32_t kind = 0; kind < SessionSettings::PermissionCount; ++kind) {
            // Only '1' grants a right; any other character refuses it. The default text "00000001"
            // thus grants kind 7 alone.
            settings->SetPermission(-1, kind, rights[static_cast<std::size_t>(kind)] == '1' ? 1 : 0, 1);
        }
    }
    settings->SetSessionOption9(0);
    options.sessionValue =
        static_cast<std::uint32_t>(file.ReadInt(game_settings::Section, game_settings::key::SessionValue, 0));
    // Kept at full width until its range is tested, because a direct cast to a byte would turn 300
    // into 44, a different mode number.
    const std::int32_t mode = file.ReadInt(game_settings::Section, game_settings::key::SessionMode,
                                           game_settings::SessionModeDefault);
    // A value beyond a byte is passed as 0, which the mode refuses.
    settings->SetSessionMode(mode >= 0 && mode <= 0xFF ? static_cast<std::uint8_t>(mode) : 0);
}

// Stores the host's current session state under the keys that ReadSessionDefaults reads, with the
// same host test, so a client never overwrites the defaults in its own file.
void World::WriteSessionDefaults() {
    if (theApp == nullptr || !IsSessionHost()) {
        return;
    }
    const SessionSettings* settings = GetSessionSettings();
    if (settings == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "settings != nullptr", "no session settings");
        return;
    }
    std::string rights;
    for (std::int32_t kind = 0; kind < SessionSettings::PermissionCount; ++kind) {
        // One digit per kind, in kind order, gives exactly the length the reader demands. The
        // digit is '0' plus the right, so 1 becomes the '1' the reader looks for.
        rights += static_cast<char>('0' + settings->GetPermission(-1, kind));
    }
    platform::SettingsFile& file = theApp->GetSettingsFile();
    WriteDescribedText(file, game_settings::Section, game_settings::key::SessionRights, rights);
    WriteDescribedInt(file, game_settings::Section, game_settings::key::SessionValue,
                      static_cast<std::int32_t>(options.sessionValue));
    WriteDescribedInt(file, game_settings::Section, game_settings::key::SessionMode, settings->mode);
}

}  // namespace wf
