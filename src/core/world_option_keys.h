#pragma once
// The settings-file names of the game options, the key bindings and the
// host's session defaults (all in the application's settings file), and the
// fixed texts the key bindings are read with.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/game_options.h"

namespace wf::game_settings {

// ---- Game options: one section, a key per option (option 16 is the OR of
// two settings, the second in a section of its own).
inline constexpr std::string_view Section = "Game Options";
inline constexpr std::string_view Option16SecondSection = "Game Options Extra";

namespace key {
inline constexpr std::string_view ParticleDensity = "particleDensity";
inline constexpr std::string_view ShowOverheadTexts = "showOverheadTexts";
inline constexpr std::string_view VisualSpeedPercent = "visualSpeedPercent";
inline constexpr std::string_view Option04 = "option04";
inline constexpr std::string_view AreaAnimationsOffA = "areaAnimationsOff";
inline constexpr std::string_view AreaAnimationsOffB = "areaAnimationsOffB";
inline constexpr std::string_view Option07 = "option07";
inline constexpr std::string_view Option08 = "option08";
inline constexpr std::string_view Option09 = "option09";
inline constexpr std::string_view AmbientSoundsOffA = "ambientSoundsOff";
inline constexpr std::string_view AmbientSoundsOffB = "ambientSoundsOffB";
inline constexpr std::string_view SimpleEffectsOff = "simpleEffectsOff";
inline constexpr std::string_view Option13 = "option13";
inline constexpr std::string_view ProjectileOptionA = "projectileOptionA";
inline constexpr std::string_view ProjectileOptionB = "projectileOptionB";
inline constexpr std::string_view Option16 = "option16";
inline constexpr std::string_view Option16Second = "option16";
inline constexpr std::string_view BuiltInVisualOption = "builtInVisualOption";
inline constexpr std::string_view RestOption = "restOption";
inline constexpr std::string_view WorldQueryOption = "worldQueryOption";
inline constexpr std::string_view Option21 = "option21";
inline constexpr std::string_view LimitEnabled = "limitEnabled";
inline constexpr std::string_view LimitValue = "limitValue";
inline constexpr std::string_view Option24 = "option24";
inline constexpr std::string_view AreaValueNormal = "areaValueNormal";
inline constexpr std::string_view Option26 = "option26";
inline constexpr std::string_view Option27 = "option27";
inline constexpr std::string_view Option28 = "option28";
inline constexpr std::string_view Option29 = "option29";
inline constexpr std::string_view Option30 = "option30";
inline constexpr std::string_view AreaValueAlternate = "areaValueAlternate";
inline constexpr std::string_view Option32 = "option32";
inline constexpr std::string_view Option33 = "option33";
inline constexpr std::string_view FeedbackMask = "feedbackMask";
inline constexpr std::string_view Option35 = "option35";
inline constexpr std::string_view WeatherEnabled = "weatherEnabled";
inline constexpr std::string_view ObjectRangeOption = "objectRangeOption";
inline constexpr std::string_view Option38 = "option38";
inline constexpr std::string_view HighlightFlags = "highlightFlags";
inline constexpr std::string_view Option40 = "option40";
inline constexpr std::string_view Difficulty = "difficulty";
inline constexpr std::string_view ActionBarOption = "actionBarOption";
inline constexpr std::string_view PathCostOption = "pathCostOption";
inline constexpr std::string_view Option44 = "option44";
inline constexpr std::string_view SessionValue = "sessionValue";
inline constexpr std::string_view TooltipSoundOption = "tooltipSoundOption";
// ---- The drawing, region and path-search options (kept beside the 46).
inline constexpr std::string_view VisualEffectsOff = "visualEffectsOff";
inline constexpr std::string_view BlendOptionA = "blendOptionA";
inline constexpr std::string_view BlendOptionB = "blendOptionB";
inline constexpr std::string_view RegionOption = "regionOption";
inline constexpr std::string_view AutoPauseOption = "autoPauseOption";
inline constexpr std::string_view InfoTextOption = "infoTextOption";
inline constexpr std::string_view PathSearchLevel = "pathSearchLevel";
// ---- End of the drawing, region and path-search keys.
// The host's session defaults (in Section): the default row's rights, one
// '1' or '0' per permission kind in kind order, and the session mode.
inline constexpr std::string_view SessionRights = "sessionRights";
inline constexpr std::string_view SessionMode = "sessionMode";
}  // namespace key

// The default of option 28, which also replaces a stored 0.
inline constexpr std::uint32_t Option28Default = 20;
// The percentages of the difficulty levels 1 to 5.
inline constexpr std::array<std::int32_t, 5> DifficultyModifiers = {-50, -25, 0, 50, 100};

inline constexpr std::string_view SessionRightsDefault = "00000001";
inline constexpr std::int32_t SessionModeDefault = 7;

// ---- Key bindings: six groups, each in its own section with one default
// text for all its entries. Groups 1 to 4 have key-name tables of their own;
// groups 5 and 6 take their names from the global table, by binding number.
inline constexpr std::size_t KeyGroupCount = 6;
inline constexpr std::array<std::string_view, KeyGroupCount> KeyGroupSections = {
    "Keys 1", "Keys 2", "Keys 3", "Keys 4", "Keys 5", "Keys 6"};
inline constexpr std::array<std::string_view, KeyGroupCount> KeyGroupDefaults = {"", "", "", "", "", ""};
// The first binding of each group, and the end of the last.
inline constexpr std::array<std::uint16_t, KeyGroupCount + 1> KeyGroupStarts = {0, 9, 23, 32, 47, 157, 341};
static_assert(KeyGroupStarts[KeyGroupCount] == KeyBindingCount);

inline constexpr std::array<std::string_view, 9> KeyGroup1Names = {"key1", "key2", "key3", "key4", "key5",
                                                                   "key6", "key7", "key8", "key9"};
inline constexpr std::array<std::string_view, 14> KeyGroup2Names = {
    "key1", "key2", "key3",  "key4",  "key5",  "key6",  "key7",
    "key8", "key9", "key10", "key11", "key12", "key13", "key14"};
inline constexpr std::array<std::string_view, 9> KeyGroup3Names = {"key1", "key2", "key3", "key4", "key5",
                                                                   "key6", "key7", "key8", "key9"};
inline constexpr std::array<std::string_view, 15> KeyGroup4Names = {
    "key1", "key2",  "key3",  "key4",  "key5",  "key6",  "key7", "key8",
    "key9", "key10", "key11", "key12", "key13", "key14", "key15"};
static_assert(KeyGroup1Names.size() == KeyGroupStarts[1] - KeyGroupStarts[0]);
static_assert(KeyGroup2Names.size() == KeyGroupStarts[2] - KeyGroupStarts[1]);
static_assert(KeyGroup3Names.size() == KeyGroupStarts[3] - KeyGroupStarts[2]);
static_assert(KeyGroup4Names.size() == KeyGroupStarts[4] - KeyGroupStarts[3]);

// The global key-name table, indexed by binding number: "key" and the
// number in three digits ("key047" .. "key340"). Entries below 47 exist
// but no group reads them.
struct GlobalKeyNameTable {
    static constexpr std::size_t NameLength = 6;
    std::array<std::array<char, NameLength>, KeyBindingCount> names{};

    constexpr std::string_view Get(std::size_t index) const {
        return index < names.size() ? std::string_view(names[index].data(), NameLength) : std::string_view();
    }
};

constexpr GlobalKeyNameTable MakeGlobalKeyNames() {
    GlobalKeyNameTable table;
    for (std::size_t i = 0; i < table.names.size(); ++i) {
        table.names[i] = {'k',
                          'e',
                          'y',
                          static_cast<char>('0' + i / 100),
                          static_cast<char>('0' + i / 10 % 10),
                          static_cast<char>('0' + i % 10)};
    }
    return table;
}

inline constexpr GlobalKeyNameTable GlobalKeyNames = MakeGlobalKeyNames();
static_assert(GlobalKeyNames.Get(47) == "key047" && GlobalKeyNames.Get(340) == "key340");

// A key value is at most this long; the rest is not read.
inline constexpr std::size_t MaxKeyValueLength = 128;
// A value that begins with one of these texts needs the modifier; its key
// character then stands at the length of KeyModifierPrefix.
inline constexpr std::array<std::string_view, 3> KeyModifierTexts = {"Ctrl+", "Ctrl-", "CTRL+"};
inline constexpr std::string_view KeyModifierPrefix = "Ctrl+";
// Characters that are stored as the character of the same key without
// shift (a US keyboard's number row and the two keys beside it).
inline constexpr std::array<char, 12> KeyShiftedCharacters = {'!', '@', '#', '$', '%', '^',
                                                              '&', '*', '(', ')', '_', '+'};
inline constexpr std::array<char, 12> KeyUnshiftedCharacters = {'1', '2', '3', '4', '5', '6',
                                                                '7', '8', '9', '0', '-', '='};

}  // namespace wf::game_settings
