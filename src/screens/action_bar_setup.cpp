// The action bar's button set-up: the button records and the controls'
// tooltips and hot keys from the layout's button types.
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "core/application.h"
#include "core/world.h"
#include "core/world_option_keys.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "screens/action_bar.h"
#include "screens/action_bar_support.h"
#include "screens/game_screen.h"
#include "ui/ui_control.h"
#include "ui/ui_panel.h"
#include "ui/ui_panel_set.h"

namespace wf {

namespace {

using action_bar::SelectedCreature;

// A fixed-face button: its frames, toggle flag, tooltip and hot key.
enum class FaceHighlight : std::uint8_t { FromType, ActiveMode, Never };
// Rules that disable a fixed face. They are applied only when a creature is selected; without one
// the button stays enabled.
enum class FaceDisable : std::uint8_t {
    Never,
    NoKind2List,
    NoKind3List,
    LevelBelow7,
    NoKind4List,
    Type11Blocked,
    NoMode4Count
};
// One row of the face table. The drawing adds 1 to frame or activeFrame for the pressed picture,
// so both must name the first frame of a pair. activeMode counts only with
// FaceHighlight::ActiveMode.
struct FixedFace {
    std::int32_t type;
    std::int32_t frame;
    std::int32_t activeFrame;
    bool toggle;
    std::int32_t tooltip;
    std::uint16_t hotKey;
    FaceHighlight highlight;
    std::uint8_t activeMode;
    FaceDisable disable;
};
constexpr std::uint16_t None = NoHotKey;
// A type may have one row only: the lookup keeps the last row it meets. Type 2, for example, shows
// frame 22, or 24 while the creature's active mode is 1.
constexpr FixedFace FixedFaces[] = {
    {0, 64, 64, false, NoTooltip, None, FaceHighlight::FromType, 0, FaceDisable::Never},
    {1, 66, 66, false, NoTooltip, None, FaceHighlight::FromType, 0, FaceDisable::Never},
    {2, 22, 24, true, 4918, 11, FaceHighlight::ActiveMode, 1, FaceDisable::Never},
    {3, 12, 52, false, 4688, 12, FaceHighlight::FromType, 0, FaceDisable::NoKind2List},
    {4, 34, 36, true, 4927, 17, FaceHighlight::ActiveMode, 2, FaceDisable::Never},
    {5, 4, 6, true, 4933, 14, FaceHighlight::FromType, 0, FaceDisable::Never},
    {7, 0, 2, true, 15925, None, FaceHighlight::FromType, 0, FaceDisable::Never},
    {8, 14, 16, true, 4666, 19, FaceHighlight::FromType, 0, FaceDisable::Never},
    {9, 40, 40, false, 4958, None, FaceHighlight::FromType, 0, FaceDisable::LevelBelow7},
    {10, 38, 54, false, 4954, 20, FaceHighlight::FromType, 0, FaceDisable::NoKind4List},
    {11, 30, 32, true, 4968, 16, FaceHighlight::ActiveMode, 3, FaceDisable::Type11Blocked},
    {12, 26, 28, true, 4971, 15, FaceHighlight::FromType, 0, FaceDisable::Never},
    {13, 8, 10, true, 4974, 10, FaceHighlight::ActiveMode, 4, FaceDisable::NoMode4Count},
    {14, 18, 56, false, 4978, 13, FaceHighlight::FromType, 0, FaceDisable::NoKind3List},
    {15, 58, 58, true, 15924, 18, FaceHighlight::FromType, 0, FaceDisable::Never},
    {ActionBar::PreviousPageType, 64, 64, false, NoTooltip, None, FaceHighlight::Never, 0,
     FaceDisable::Never},
    {ActionBar::NextPageType, 66, 66, false, NoTooltip, None, FaceHighlight::Never, 0, FaceDisable::Never},
};

// The fixed face of each button type (null: none), found once.
const FixedFace* FindFixedFace(std::int32_t type) {
    // Built on the first call and indexed by type, so no row may have a type above NextPageType.
    // Types without a row, such as 6, stay null, and SetupButton then tries its other kinds of
    // button.
    static const std::array<const FixedFace*, ActionBar::NextPageType + 1> byType = [] {
        std::array<const FixedFace*, ActionBar::NextPageType + 1> made{};
        for (const FixedFace& face : FixedFaces) {
            made[static_cast<std::size_t>(face.type)] = &face;
        }
        return made;
    }();
    return type >= 0 && type < static_cast<std::int32_t>(byType.size())
               ? byType[static_cast<std::size_t>(type)]
               : nullptr;
}

// The tooltips of the slot buttons without a text of their own.
constexpr std::int32_t FormationTooltip = 4935;
constexpr std::int32_t Group3Tooltip = 4937;
constexpr std::int32_t Group2Tooltip = 4938;
constexpr std::int32_t Group1Tooltip = 4950;
// The level a type-9 button needs.
constexpr std::int32_t Type9Level = 7;
// The first key binding that may name an ability.
constexpr std::size_t FirstNamedKey = 47;

// The disable flag index of a button type (-1 none).
std::int32_t DisableIndex(std::int32_t type) {
    // The result indexes actionBarFlags in the creature's derived statistics, so these numbers
    // must match that array. They do not follow the order of the types, and 10 is given to none.
    switch (type) {
        case 11:
            return 0;
        case 12:
            return 1;
        case 3:
            return 2;
        case 24:
            return 3;
        case 25:
            return 4;
        case 26:
            return 5;
        case 13:
            return 6;
        case 5:
            return 7;
        case 14:
            return 8;
        case 21:
            return 9;
        case 22:
            return 11;
        case 23:
            return 12;
        case 10:
            return 13;
        default:
            return -1;
    }
}

// No list and an empty list count the same. The list is built just for this test and then dropped,
// so callers go through HasAbilityList, which remembers the answer.
bool ListMissingOrEmpty(Creature& creature, std::int32_t listKind) {
    const std::unique_ptr<ActionEntryList> list = creature.BuildAbilityList(listKind, 1);
    return list == nullptr || list->empty();
}

// Whether the fixed face's rule disables it for the creature; hasList
// answers whether the creature gives a list of a kind.
template <typename HasList>
bool FaceDisabled(const FixedFace& face, Creature& creature, std::int32_t barMode, const HasList& hasList) {
    switch (face.disable) {
        case FaceDisable::Never:
            return false;
        case FaceDisable::NoKind2List:
            return !hasList(2);
        case FaceDisable::NoKind3List:
            return !hasList(3);
        case FaceDisable::LevelBelow7: {
            const CreatureDerivedStats& stats = creature.GetActiveStats();
            // The highest of the three levels decides: levels 3, 7 and 1 give 7, and the button
            // stays enabled.
            const std::int32_t level = std::max({stats.levelFirst, stats.levelSecond, stats.levelThird});
            return level < Type9Level;
        }
        case FaceDisable::NoKind4List:
            // In the special layout the button stays enabled and the list test is not even run.
            return barMode != ActionBar::Kind4SpecialLayout && !hasList(4);
        case FaceDisable::Type11Blocked:
            return creature.type11BlockCount > 0;
        case FaceDisable::NoMode4Count:
            return creature.GetMode4Count() < 1;
    }
    return false;
}

// The text is cut to 15 characters if the format yields more, so the buffer cannot overflow.
ResourceName FormatName(const char* format, std::int32_t value) {
    char text[16] = {};
    std::snprintf(text, sizeof text, format, value);
    return ResourceName(text);
}

// The picture of a formation number (-1: the empty-formation picture).
ResourceName FormationPicture(std::int32_t formation) {
    if (formation < 0) {
        return ResourceName(ActionBar::EmptyFormationPicture);
    }
    if (formation < 10) {
        return FormatName("ABFRMD%d", formation);
    }
    // Numbers from 10 up become letters, because 10 + 55 is 65, the code of 'A'. Formation 10
    // gives ABFRMLA and formation 12 gives ABFRMLC, which keeps the name at one character for the
    // number.
    return FormatName("ABFRML%c", formation + 55);
}

// The key binding that names the ability (NoHotKey when none).
std::uint16_t NamedKey(const ResourceName& ability) {
    static constexpr game_settings::GlobalKeyNameTable Names = game_settings::MakeGlobalKeyNames();
    // A name of another length can match no entry, so the scan is skipped for it. Where two
    // bindings carry the same name, the lower index wins.
    const std::string_view name = ability.View();
    if (name.size() != game_settings::GlobalKeyNameTable::NameLength) {
        return NoHotKey;
    }
    for (std::size_t index = FirstNamedKey; index < Names.names.size(); ++index) {
        if (name == Names.Get(index)) {
            return static_cast<std::uint16_t>(index);
        }
    }
    return NoHotKey;
}

// The hot-key label of each button: its number from 1.
const std::array<std::string, ActionBar::ButtonCount> HotKeyLabels = {"1", "2", "3", "4",  "5",  "6",
                                                                      "7", "8", "9", "10", "11", "12"};
// The index must be a valid bar position. The reference points into a constant array, so a look
// may keep its address for the whole pass.
const std::string& HotKeyLabel(std::int32_t index) {
    return HotKeyLabels[static_cast<std::size_t>(index)];
}

// The eight bytes of two names compared in place.
bool SameName(const ResourceName& a, const ResourceName& b) {
    // Copying the bytes into integers compares both names at once without alignment or aliasing
    // trouble. It relies on a ResourceName holding its name in its first eight bytes.
    std::uint64_t left = 0;
    std::uint64_t right = 0;
    std::memcpy(&left, &a, sizeof left);
    std::memcpy(&right, &b, sizeof right);
    return left == right;
}

// The pictures the set-up names, made once.
struct SetupPictures {
    // Stays default-made and serves as the name for no icon. emptySlot is indexed by group - 1,
    // and SetupSlotButton refers to markers by position, so the order of both arrays matters.
    ResourceName empty;
    std::array<ResourceName, 3> emptySlot{ResourceName(ActionBar::Group1EmptyPicture),
                                          ResourceName(ActionBar::Group2EmptyPicture),
                                          ResourceName(ActionBar::Group3EmptyPicture)};
    std::array<ResourceName, 4> markers{
        ResourceName(ActionBar::Group1MarkerNames[0]), ResourceName(ActionBar::Group1MarkerNames[1]),
        ResourceName(ActionBar::Group1MarkerNames[2]), ResourceName(ActionBar::Group1MarkerNames[3])};
};
const SetupPictures& Pictures() {
    static const SetupPictures pictures;
    return pictures;
}

// Two short texts (the hot-key labels) compared without a library call.
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t index = 0; index < a.size(); ++index) {
        if (a[index] != b[index]) {
            return false;
        }
    }
    return true;
}

// Returns a lasting object rather than a temporary, because ActionButtonLook keeps a pointer to
// its label.
const std::string& NoLabel() {
    static const std::string empty;
    return empty;
}

// The slot group of a slot button type (1..3) and its slot.
std::int32_t SlotGroup(std::int32_t type) {
    // Meant for types 21 to 30: 21 to 23 are group 3, 24 to 26 group 2 and 27 to 30 group 1. Other
    // types are not checked here.
    return type >= 27 ? 1 : (type >= 24 ? 2 : 3);
}
// Type 29 is slot 2 of group 1 (29 - 27), and type 25 is slot 1 of group 2 (25 - 24).
std::int32_t SlotOf(std::int32_t type) {
    const std::int32_t group = SlotGroup(type);
    return type - (group == 1 ? 27 : (group == 2 ? 24 : 21));
}

// The content of one action slot of the creature, without a copy where the
// creature holds the entry (groups 2 and 3); group 1 is read into `scratch`.
// A fresh entry without a creature.
const ActionSlotEntry& SlotEntryOf(Creature* creature, std::int32_t slot, std::int32_t group,
                                   ActionSlotEntry& scratch) {
    static const ActionSlotEntry fresh;
    // The reference returned is short-lived. For groups 2 and 3 it points into the creature and
    // holds only while the creature may be accessed; for group 1 it is `scratch`, which the next
    // group-1 read overwrites.
    if (creature == nullptr || slot < 0) {
        return fresh;
    }
    const auto index = static_cast<std::size_t>(slot);
    if (group == 3) {
        // The refresh comes before the slot is handed out, so the caller reads the refreshed
        // entry.
        creature->RefreshGroup3Slot(slot);
        return creature->group3Slots[index];
    }
    if (group == 2) {
        return creature->group2Slots[index];
    }
    creature->GetGroup1SlotEntry(slot, scratch);
    return scratch;
}

// Whether the creature's derived statistics allow the button type.
bool AllowedFor(Creature& creature, std::int32_t type) {
    // A type without a flag index is always allowed. For the others a nonzero flag forbids the
    // button.
    const std::int32_t index = DisableIndex(type);
    return index < 0 || creature.GetActiveStats().actionBarFlags[static_cast<std::size_t>(index)] == 0;
}

// The game screen's drawing lock, then its panel set's drawLock, taken at a
// pass's first write and held to its end.
class SetupLocks {
public:
    explicit SetupLocks(GameScreen* screen) : screen_(screen) {}
    // May be called before each write: once the locks are held, further calls do nothing. Without
    // a screen nothing is locked.
    void Take() {
        if (!drawing_ && screen_ != nullptr) {
            drawing_.emplace(screen_->drawingLock, platform::WaitForever);
            controls_.emplace(screen_->GetPanelSet().drawLock, platform::WaitForever);
        }
    }

private:
    GameScreen* screen_;
    // The member order is part of the locking order. Members are destroyed in reverse, so the
    // panel set's lock is released before the drawing lock that was taken first.
    std::optional<platform::ScopedLock> drawing_;
    std::optional<platform::ScopedLock> controls_;
};

}  // namespace

// What a pass decides for one button: what the record shows, the names and
// double sizes of its two icons, and its control's tooltip. The pass
// compares it with the button and its control, and writes only where they
// differ.
struct ActionButtonLook : ActionButtonState {
    ResourceName icon;
    std::int32_t iconDoubleSize = 0;
    ResourceName icon2;
    std::int32_t icon2DoubleSize = 0;
    // Whether the pass sets the control's tooltip (a choice position leaves
    // it to the choice pass), and to what.
    bool setsTooltip = false;
    std::int32_t tooltip = NoTooltip;
    std::uint16_t hotKeyA = NoHotKey;
    std::uint16_t hotKeyB = NoHotKey;
    // Not owned. It is null until SetTooltip runs, so it may be read only when setsTooltip is
    // true, and the text must outlive the pass.
    const std::string* label = nullptr;
    // No control: the button's record stays as it was.
    bool skipped = false;

    // An empty name takes the double size 0.
    void SetIcon(const ResourceName& name, std::int32_t doubleSize) {
        icon = name;
        iconDoubleSize = name.IsEmpty() ? 0 : doubleSize;
    }
    void SetIcon2(const ResourceName& name, std::int32_t doubleSize) {
        icon2 = name;
        icon2DoubleSize = name.IsEmpty() ? 0 : doubleSize;
    }
    // No tooltip also clears the keys and the label.
    void SetTooltip(std::int32_t textId, std::uint16_t keyA, std::uint16_t keyB,
                    const std::string& keyLabel) {
        // The values are stored in the form the control will hold, so a look without a tooltip
        // compares equal to a control already cleared, and no write follows.
        setsTooltip = true;
        tooltip = textId;
        const bool none = textId == NoTooltip;
        hotKeyA = none ? NoHotKey : keyA;
        hotKeyB = none ? NoHotKey : keyB;
        label = none ? &NoLabel() : &keyLabel;
    }
};

namespace {

// Whether the sprite still shows the name at the double size, bound as the
// binding last left it.
bool IconDiffers(const Sprite& sprite, const ActionIconBinding& binding, const ResourceName& name,
                 std::int32_t doubleSize) {
    // Equal names are not enough: if something else has bound the sprite since, its bind serials
    // no longer match those kept in the binding, and the icon counts as different.
    return !binding.bound || !SameName(binding.name, name) ||
           binding.refSerial != sprite.GetSpriteRef().GetBindSerial() ||
           binding.altSerial != sprite.GetSpriteAltRef().GetBindSerial() ||
           sprite.GetDoubleSize() != doubleSize;
}

bool RecordDiffers(const ActionButton& button, const ActionButtonLook& look) {
    // The cast limits the first comparison to the state part that button and look share. The icons
    // are sprites on one side and names on the other, so they are compared through their bindings.
    return static_cast<const ActionButtonState&>(button) != look ||
           IconDiffers(button.icon, button.iconBinding, look.icon, look.iconDoubleSize) ||
           IconDiffers(button.icon2, button.icon2Binding, look.icon2, look.icon2DoubleSize);
}

bool TooltipDiffers(const UiControl& control, const ActionButtonLook& look) {
    // setsTooltip is tested first because the label may still be null otherwise. A look that sets
    // no tooltip therefore never causes a write to the control.
    return look.setsTooltip &&
           (control.tooltipTextId != look.tooltip || control.hotKeyA != look.hotKeyA ||
            control.hotKeyB != look.hotKeyB || !SameText(control.hotKeyLabel, *look.label));
}

// Call it only after TooltipDiffers has answered true, which guarantees a label. The text and the
// keys are written separately, so a change in one does not set the other again.
void WriteTooltip(UiControl& control, const ActionButtonLook& look) {
    if (control.tooltipTextId != look.tooltip) {
        control.SetTooltipTextId(look.tooltip);
    }
    if (control.hotKeyA != look.hotKeyA || control.hotKeyB != look.hotKeyB ||
        !SameText(control.hotKeyLabel, *look.label)) {
        control.SetTooltipHotKeys(look.hotKeyA, look.hotKeyB, *look.label);
    }
}

}  // namespace

// One pass of SetupButtons: the first selected creature, read once for the
// whole pass, what the buttons of the pass share, and what it decides for
// each button.
struct ActionBarSetupPass {
    explicit ActionBarSetupPass(GameScreen* screen) : locks(screen) {}

    SetupLocks locks;
    // Borrowed from the read access in SetupButtons and set back to null before that access ends.
    // It is null throughout when no creature is selected.
    Creature* creature = nullptr;
    std::int32_t creatureId = NoObjectId;
    std::int32_t doubleSize = 0;
    // Carried from button to button: it turns false after a group-1 slot showing markers[3] and
    // changes how later slots look. The buttons must therefore be set up in index order.
    bool markerOpen = true;
    bool currentTaken = false;
    ActionSlotEntry current;
    // Where a group-1 slot's entry is read to.
    ActionSlotEntry scratch;
    std::array<ActionButtonLook, ActionBar::ButtonCount> looks;
};

// The main reference is bound with the caller's demand and the alternate one with 0. An empty name
// forces double size 0, the same rule as ActionButtonLook::SetIcon, so the later comparison of the
// two agrees.
void ActionBar::BindIcon(Sprite& sprite, const ResourceName& name, std::int32_t doubleSize,
                         std::uint32_t keep, std::int32_t demand) {
    sprite.GetSpriteRef().SetResource(name, keep, demand);
    sprite.GetSpriteAltRef().SetResource(name, keep, 0);
    sprite.SetDoubleSize(name.IsEmpty() ? 0 : doubleSize);
}

// Rebinds only when the name changed or the sprite was bound elsewhere since. The double size is
// set in either case, so a change of size alone needs no new binding.
void ActionBar::BindIcon(Sprite& sprite, ActionIconBinding& binding, const ResourceName& name,
                         std::int32_t doubleSize, std::uint32_t keep, std::int32_t demand) {
    const bool unchanged = binding.bound && SameName(binding.name, name) &&
                           binding.refSerial == sprite.GetSpriteRef().GetBindSerial() &&
                           binding.altSerial == sprite.GetSpriteAltRef().GetBindSerial();
    if (unchanged) {
        sprite.SetDoubleSize(name.IsEmpty() ? 0 : doubleSize);
        return;
    }
    BindIcon(sprite, name, doubleSize, keep, demand);
    binding.name = name;
    // The serials are read after the binding, so that they describe the state just made. Read
    // earlier, they could differ on the next pass and make an unchanged icon bind again.
    binding.refSerial = sprite.GetSpriteRef().GetBindSerial();
    binding.altSerial = sprite.GetSpriteAltRef().GetBindSerial();
    binding.bound = true;
}

void ActionBar::GetSlotEntry(std::int32_t slot, ActionSlotEntry& out, std::int32_t group) {
    // These groups have three slots, 0 to 2. A higher slot is reported and leaves `out` untouched,
    // as do a negative slot and a missing creature.
    if ((group == 2 || group == 3) && slot >= 3) {
        ReportAssertion(__LINE__, __FILE__, "slot < 3", "a slot of groups 2 and 3 above 2");
        return;
    }
    SelectedCreature access(SelectedCreature::Kind::Read);
    if (Creature* creature = access.Get(); creature != nullptr && slot >= 0) {
        // Starts as a copy of the caller's entry, so for group 1 a field that the creature's read
        // does not write keeps the caller's value. The result is copied to `out` while the access
        // is still open.
        ActionSlotEntry scratch = out;
        out = SlotEntryOf(creature, slot, group, scratch);
    }
}

// Leaves `out` as it was when no creature is selected, so the caller should pass an entry with
// usable defaults.
void ActionBar::GetCurrentGroup1Entry(ActionSlotEntry& out) {
    SelectedCreature access(SelectedCreature::Kind::Read);
    if (Creature* creature = access.Get(); creature != nullptr) {
        creature->GetCurrentGroup1Entry(out);
    }
}

// Answers 0 without a creature. The FixedFaces rows that are highlighted by mode use 1 to 4, so 0
// matches none of them.
std::uint8_t ActionBar::GetActiveMode() {
    SelectedCreature access(SelectedCreature::Kind::Read, false);
    Creature* creature = access.Get();
    return creature != nullptr ? creature->activeMode : 0;
}

std::int32_t ActionBar::IsButtonAllowed(std::int32_t type) const {
    // Types without a flag are answered before the creature is accessed at all. With no creature
    // selected the other types count as allowed too.
    if (DisableIndex(type) < 0) {
        return 1;
    }
    SelectedCreature access(SelectedCreature::Kind::Read);
    Creature* creature = access.Get();
    return creature == nullptr || AllowedFor(*creature, type) ? 1 : 0;
}

void ActionBar::ForgetStaleAbilityLists(const ActionBarSetupPass& pass) {
    // The lists come from the creature's known spells: they are built again
    // (and allocated) only once those, or the creature, changed.
    ActionAbilityListTests& tests = abilityListTests_;
    if (pass.creature == nullptr) {
        return;
    }
    // Either difference makes the remembered answers useless. They are reset to -1, meaning not
    // tested yet, and HasAbilityList finds each one again when it is first asked for. Without a
    // creature the answers are kept, so selecting the same one again costs nothing.
    if (tests.creatureId != pass.creatureId || tests.knownSpells != pass.creature->knownSpells) {
        tests.creatureId = pass.creatureId;
        tests.knownSpells = pass.creature->knownSpells;
        tests.given.fill(-1);
    }
}

// Takes kinds from 2 up, since kind 2 is stored at index 0. An answer not yet known is worked out
// from pass.creature, so callers check that it is not null first. ForgetStaleAbilityLists must
// have run earlier in the pass.
bool ActionBar::HasAbilityList(ActionBarSetupPass& pass, std::int32_t listKind) {
    ActionAbilityListTests& tests = abilityListTests_;
    std::int8_t& given = tests.given[static_cast<std::size_t>(listKind - 2)];
    if (given < 0) {
        // Kind 4 is asked of the creature directly; for the other kinds a list is built and looked
        // at.
        const bool any = listKind == 4 ? pass.creature->HasKind4Abilities(0, 0) != 0
                                       : !ListMissingOrEmpty(*pass.creature, listKind);
        given = any ? 1 : 0;
    }
    return given != 0;
}

// Sets the whole look, apart from the disabled flag that SetupButton has already cleared, so
// nothing of the button's former type remains in the record or on the control.
void ActionBar::HideButton(ActionButtonLook& button) {
    button.shown = false;
    button.iconKind = false;
    button.fixedFace = false;
    button.faceFrame = button.faceFrameActive = -1;
    button.SetIcon(Pictures().empty, 0);
    button.SetIcon2(Pictures().empty, 0);
    button.toggle = button.highlighted = button.currentMarker = false;
    button.count = 0;
    button.SetTooltip(NoTooltip, NoHotKey, NoHotKey, NoLabel());
}

void ActionBar::SetupFixedFace(ActionBarSetupPass& pass, ActionButtonLook& button, std::int32_t type,
                               const std::string& label) {
    // The type must have a row in FixedFaces; SetupButton makes sure of that before it calls.
    const FixedFace& face = *FindFixedFace(type);
    button.shown = true;
    button.fixedFace = true;
    button.iconKind = false;
    button.count = 0;
    button.currentMarker = false;
    button.SetIcon(Pictures().empty, 0);
    button.SetIcon2(Pictures().empty, 0);
    button.faceFrame = face.frame;
    button.faceFrameActive = face.activeFrame;
    button.toggle = face.toggle;
    // With FaceHighlight::FromType neither test applies, and the highlight SetupButton took from
    // highlightType stays.
    if (face.highlight == FaceHighlight::Never) {
        button.highlighted = false;
    }
    if (face.highlight == FaceHighlight::ActiveMode) {
        button.highlighted = pass.creature != nullptr && pass.creature->activeMode == face.activeMode;
    }
    // Passed as a function so that a list is tested only if the face's rule asks for it. The rule
    // can only disable: a button that passes keeps the false set by SetupButton.
    const auto hasList = [this, &pass](std::int32_t listKind) { return HasAbilityList(pass, listKind); };
    if (pass.creature != nullptr && FaceDisabled(face, *pass.creature, mode, hasList)) {
        button.disabled = true;
    }
    button.SetTooltip(face.tooltip, face.hotKey, NoHotKey, label);
}

void ActionBar::SetupFormationSlot(ActionBarSetupPass& pass, ActionButtonLook& button, std::int32_t type,
                                   const std::string& label) {
    World* world = action_bar::GetWorld();
    // Types 16 to 20 stand for formation slots 0 to 4.
    const std::int32_t slot = type - 16;
    std::int32_t formation = -1;
    std::int32_t current = -1;
    if (world != nullptr) {
        formation = world->formationButtons[static_cast<std::size_t>(slot)];
        current = world->currentFormation;
    }
    button.shown = true;
    button.iconKind = true;
    button.fixedFace = false;
    button.faceFrame = button.faceFrameActive = -1;
    button.toggle = true;
    button.SetIcon(FormationPicture(formation), pass.doubleSize);
    button.SetIcon2(Pictures().empty, 0);
    button.count = 0;
    // Replaces the highlight taken from the button type: here the button whose formation is the
    // world's current one is lit.
    button.highlighted = formation == current;
    button.currentMarker = false;
    // The key follows from the type: 16 gives 42 and 20 gives 46.
    button.SetTooltip(FormationTooltip, static_cast<std::uint16_t>(type + 26), NoHotKey, label);
}

void ActionBar::SetupSlotButton(ActionBarSetupPass& pass, ActionButtonLook& button, std::int32_t type,
                                const std::string& label) {
    const std::int32_t group = SlotGroup(type);
    const std::int32_t slot = SlotOf(type);
    // For group 1 this refers to pass.scratch, so no other group-1 slot may be read while `entry`
    // is in use. The current entry is read into pass.current instead and does not disturb it.
    const ActionSlotEntry& entry = SlotEntryOf(pass.creature, slot, group, pass.scratch);
    button.shown = true;
    button.iconKind = true;
    button.fixedFace = false;
    button.faceFrame = button.faceFrameActive = -1;
    button.toggle = group != 2;
    button.count = entry.showCount != 0 ? entry.count : 0;
    button.currentMarker = false;
    const SetupPictures& pictures = Pictures();
    // A pointer, because the group-1 branch below may switch to another picture.
    const ResourceName* picture =
        entry.iconName.IsEmpty() ? &pictures.emptySlot[static_cast<std::size_t>(group - 1)] : &entry.iconName;
    const ResourceName& picture2 = group == 1 ? entry.icon2Name : pictures.empty;
    if (group == 1) {
        // The current entry is read once, by the first group-1 button, and shared by the rest of
        // the pass. Without a creature it keeps its default content but still counts as taken.
        if (!pass.currentTaken) {
            if (pass.creature != nullptr) {
                pass.creature->GetCurrentGroup1Entry(pass.current);
            }
            pass.currentTaken = true;
        }
        const ActionSlotEntry& current = pass.current;
        // A slot is the current one when both ability keys match. A slot showing markers[0] is
        // left out once markerOpen is false.
        if (entry.ability.key3 == current.ability.key3 && entry.ability.key2 == current.ability.key2 &&
            (pass.markerOpen || !SameName(entry.iconName, pictures.markers[0]))) {
            button.currentMarker = true;
            // While any group-1 type is chosen, the highlight belongs to the current slot and not
            // to the chosen type. With highlightType 27 and the current entry under type 29,
            // button 29 is lit and the branch below clears 27.
            if (highlightType >= 27 && highlightType <= 30) {
                button.highlighted = true;
            }
        } else {
            if (SameName(entry.iconName, pictures.markers[1]) && !pass.markerOpen) {
                picture = &pictures.markers[2];
            }
            button.highlighted = false;
        }
        // Must stay after the tests above: the slot showing markers[3] is still judged with the
        // old value, and only later buttons see the change.
        if (SameName(entry.iconName, pictures.markers[3])) {
            pass.markerOpen = false;
        }
    }
    button.SetIcon(*picture, pass.doubleSize);
    button.SetIcon2(picture2, pass.doubleSize);
    const std::int32_t defaultTooltip =
        group == 1 ? Group1Tooltip : (group == 2 ? Group2Tooltip : Group3Tooltip);
    // A text id of -1 means the entry has no text of its own, and the group's default is used.
    const std::int32_t tooltip = entry.textId != -1 ? entry.textId : defaultTooltip;
    if (group == 2) {
        // The key scan runs again only for another ability name.
        ActionNamedKey& memo = namedKeys_[static_cast<std::size_t>(slot)];
        // The memo is kept per slot and outlives the pass. A name that no key carries is
        // remembered as well, as NoHotKey.
        if (!memo.known || !SameName(memo.ability, entry.ability.name)) {
            memo.ability = entry.ability.name;
            memo.key = NamedKey(entry.ability.name);
            memo.known = true;
        }
        // Group 2 has two keys: the binding that names the ability, if there is one, and the
        // slot's own, 32 to 34 for types 24 to 26.
        button.SetTooltip(tooltip, memo.key, static_cast<std::uint16_t>(type + 8), label);
        if (pass.creature != nullptr && !HasAbilityList(pass, 2)) {
            button.disabled = true;
        }
    } else {
        // Group 1 types 27 to 30 get keys 35 to 38, and group 3 types 21 to 23 get 39 to 41.
        button.SetTooltip(tooltip, static_cast<std::uint16_t>(type + (group == 1 ? 8 : 18)), NoHotKey, label);
    }
}

void ActionBar::SetupButton(ActionBarSetupPass& pass, std::int32_t index) {
    ActionButtonLook& button = pass.looks[static_cast<std::size_t>(index)];
    const std::int32_t type = types[static_cast<std::size_t>(index)];
    const std::string& label = HotKeyLabel(index);
    // Both defaults are set before the branches, which change them only where their kind of button
    // has another rule.
    button.highlighted = highlightType == type;
    button.disabled = false;
    if (FindFixedFace(type) != nullptr) {
        SetupFixedFace(pass, button, type, label);
    } else if (type >= 16 && type <= 20) {
        SetupFormationSlot(pass, button, type, label);
    } else if (type >= 21 && type <= 30) {
        SetupSlotButton(pass, button, type, label);
    } else if (type >= FirstChoiceType && type <= LastChoiceType) {
        button.shown = true;
        button.iconKind = true;
        button.fixedFace = false;
        button.faceFrame = button.faceFrameActive = -1;
        button.toggle = button.highlighted = button.currentMarker = false;
        button.count = 0;
        button.SetIcon(Pictures().empty, 0);
        button.SetIcon2(Pictures().empty, 0);
        // Tooltip and keys are the choice pass's (FillChoicePage).
    } else {
        HideButton(button);
    }
    // Runs last because it needs the final shown and disabled values. The creature's flags can
    // only disable a button further, never enable one.
    if (button.shown && !button.disabled && pass.creature != nullptr && !AllowedFor(*pass.creature, type)) {
        button.disabled = true;
    }
}

// Works on looks that SetupButton has already filled and overwrites parts of them, so it must come
// after the button loop.
void ActionBar::FillChoicePage(ActionBarSetupPass& pass) {
    if (mode == SlotFormationMode || mode == CurrentFormationMode) {
        // The bar position is the picture number, padded to two digits: position 3 gives ABFS03 or
        // ABFC03.
        const char* format = mode == SlotFormationMode ? "ABFS%02d" : "ABFC%02d";
        for (std::int32_t index = 0; index < ButtonCount; ++index) {
            ActionButtonLook& button = pass.looks[static_cast<std::size_t>(index)];
            if (!button.skipped) {
                button.SetIcon(FormatName(format, index), pass.doubleSize);
                button.SetTooltip(NoTooltip, NoHotKey, NoHotKey, NoLabel());
            }
        }
        return;
    }
    const bool listMode = (mode >= ChooseGroup1Mode && mode <= UseKind4Mode) || mode == UseKind5Mode;
    if (!listMode) {
        return;
    }
    const std::size_t choices = choiceList != nullptr ? choiceList->size() : 0;
    // When the choices exceed one page, the first and last positions are kept free. With twelve
    // buttons, positions 1 to 10 then show choices in place of 0 to 11. The group-1 choice is
    // never paged and always starts at the first entry.
    const bool paged = mode != ChooseGroup1Mode && choices > MaxUnpagedChoices;
    std::int32_t first = paged ? 1 : 0;
    std::int32_t last = paged ? ButtonCount - 2 : ButtonCount - 1;
    std::size_t node = mode == ChooseGroup1Mode ? 0 : static_cast<std::size_t>(firstChoice);
    // The special layout keeps one more position free at the front: choices start at position 1,
    // or at 2 when paged.
    if (mode == UseKind4Mode && savedMode == Kind4SpecialLayout) {
        ++first;
        last = paged ? ButtonCount - 2 : ButtonCount - 1;
    }
    const ResourceName defaultPicture = FormatName("ABDEF%d", mode);
    // Position and node advance together, also past a skipped button, so a missing control uses up
    // its choice and the later ones keep their places.
    for (std::int32_t position = first; position <= last; ++position, ++node) {
        ActionButtonLook& button = pass.looks[static_cast<std::size_t>(position)];
        if (button.skipped) {
            ReportWarning(__LINE__, __FILE__, "FindControl", "the action bar's panel lacks a choice button");
            continue;
        }
        const std::string& label = HotKeyLabel(position);
        // Positions beyond the last choice are hidden and lose their tooltip. This also covers a
        // missing list and a firstChoice past the end.
        if (choiceList == nullptr || node >= choices) {
            button.shown = false;
            button.SetTooltip(NoTooltip, NoHotKey, NoHotKey, label);
            continue;
        }
        const ActionSlotEntry& entry = (*choiceList)[node];
        button.shown = true;
        const ResourceName& picture = entry.iconName.IsEmpty() ? defaultPicture : entry.iconName;
        button.SetIcon(picture, pass.doubleSize);
        button.count = entry.showCount != 0 ? entry.count : 0;
        const bool usesDisabledFlag =
            mode == ChooseGroup2Mode || mode == UseKind2Mode || mode == UseKind5Mode;
        // Assigned and not added, so it replaces whatever SetupButton decided. In modes that do
        // not use the flag the button ends up enabled.
        button.disabled = usesDisabledFlag && entry.disabledFlag != 0;
        std::int32_t tooltip = Group1Tooltip;
        if (mode == ChooseGroup2Mode || mode == UseKind2Mode) {
            tooltip = entry.textId != -1 ? entry.textId : Group2Tooltip;
        } else {
            const std::int32_t fallback = mode == UseKind5Mode ? Group2Tooltip : Group1Tooltip;
            // The modes handled here take their text from the ability itself; only the two group-2
            // modes above use the entry's own text id.
            tooltip = entry.ability.choiceTextId != -1 ? entry.ability.choiceTextId : fallback;
        }
        button.SetTooltip(tooltip, NoHotKey, NoHotKey, label);
    }
}

// The panel's address and the structure serial must both match before the stored control pointers
// may be used again.
bool ActionBar::BarControlsCurrent(const UiPanelSet& panelSet, const UiPanel& panel) const {
    return setupControls_.panel == &panel && setupControls_.structureSerial == panelSet.GetStructureSerial();
}

// Stores null for a position whose control is not found; SetupButtons turns that into a skipped
// look. The pointers are not owned.
void ActionBar::FindBarControls(const UiPanelSet& panelSet, UiPanel& panel) {
    ActionBarControls& found = setupControls_;
    found.panel = &panel;
    found.structureSerial = panelSet.GetStructureSerial();
    for (std::int32_t index = 0; index < ButtonCount; ++index) {
        found.controls[static_cast<std::size_t>(index)] =
            panel.FindControl(static_cast<std::uint32_t>(index));
    }
}

bool ActionBar::WriteChangedButtons(ActionBarSetupPass& pass) {
    bool changed = false;
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        const ActionButtonLook& look = pass.looks[index];
        // This test must come before the control is dereferenced below, since a skipped button has
        // none.
        if (look.skipped) {
            continue;
        }
        ActionButton& button = buttons[index];
        UiControl& control = *setupControls_.controls[index];
        const bool recordDiffers = RecordDiffers(button, look);
        const bool tooltipDiffers = TooltipDiffers(control, look);
        if (!recordDiffers && !tooltipDiffers) {
            continue;
        }
        // Taken at the first difference, after the comparisons and before the first write. For
        // later buttons the call does nothing, as the locks stay held until the pass is destroyed.
        pass.locks.Take();
        changed = true;
        if (recordDiffers) {
            // Copies only the shared state part; the two icons follow through their bindings, so
            // an icon that did not change is not bound again.
            static_cast<ActionButtonState&>(button) = look;
            BindIcon(button.icon, button.iconBinding, look.icon, look.iconDoubleSize, 1, 1);
            BindIcon(button.icon2, button.icon2Binding, look.icon2, look.icon2DoubleSize, 1, 1);
        }
        if (tooltipDiffers) {
            WriteTooltip(control, look);
        }
    }
    return changed;
}

// Answers 1 in every case, also when there is no panel or screen and nothing is done. Calling it
// again without a change is cheap, because the looks then equal the records.
std::int32_t ActionBar::SetupButtons() {
    UiPanel* panel = action_bar::GetBarPanel();
    GameScreen* screen = action_bar::GetGameScreen();
    if (panel == nullptr || screen == nullptr) {
        return 1;
    }
    // Only this thread writes the records and the bar's tooltips, so a pass
    // decides everything first and takes the drawing lock and the panel
    // set's drawLock only when it has something to write: a pass that
    // changes nothing takes no lock and asks no repaint.
    ActionBarSetupPass pass(screen);
    UiPanelSet& panelSet = screen->GetPanelSet();
    // The controls stay as found while the panel set's structure does not change.
    if (!BarControlsCurrent(panelSet, *panel)) {
        // The controls are searched with the locks held. The pass keeps them to its end, so its
        // later writes run under the same locks.
        pass.locks.Take();
        FindBarControls(panelSet, *panel);
    }
    {
        // The block limits the creature's read access to the deciding part. Whatever the looks
        // need from the creature must be copied into them before it closes.
        SelectedCreature access(SelectedCreature::Kind::Read);
        pass.creature = access.Get();
        pass.creatureId = action_bar::FirstSelected();
        pass.doubleSize = action_bar::GetBarDoubleSize();
        // Has to precede the button loop, whose disable rules read the remembered list answers.
        ForgetStaleAbilityLists(pass);
        for (std::int32_t index = 0; index < ButtonCount; ++index) {
            if (setupControls_.controls[static_cast<std::size_t>(index)] == nullptr) {
                ReportWarning(__LINE__, __FILE__, "FindControl", "the action bar's panel lacks a button");
                pass.looks[static_cast<std::size_t>(index)].skipped = true;
                continue;
            }
            SetupButton(pass, index);
        }
        FillChoicePage(pass);
        // The creature goes before a lock is taken for the writes.
        pass.creature = nullptr;
    }
    if (WriteChangedButtons(pass)) {
        // The debt is a member and not a local, so a change made while a repaint is not possible
        // survives until a later pass.
        repaintOwed_.store(true, std::memory_order_release);
    }
    // A change made while the panel could not be repainted is repainted by
    // the first pass that can.
    World* world = action_bar::GetWorld();
    // The panel is repainted only with no modal state on the screen and a world whose state code
    // is None. Otherwise the flag stays set, and a later pass repaints even if it changes nothing
    // itself.
    if (repaintOwed_.load(std::memory_order_acquire) && screen->GetModalState() == GameScreen::NoModalState && world != nullptr &&
        world->worldState.code == WorldStateCode::None) {
        pass.locks.Take();
        panel->Invalidate(nullptr);
        // Cleared only after the panel has been invalidated, so the flag is never down while the
        // repaint is still to be asked for.
        repaintOwed_.store(false, std::memory_order_release);
    }
    return 1;
}

}  // namespace wf
