// The action bar's model: its layouts, its choice list and what its files
// share (the bounded object accesses, the click state).
#include "screens/action_bar.h"

#include <algorithm>
#include <optional>

#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/active_video_surface.h"
#include "platform/thread_services.h"
#include "resources/rules_query_support.h"
#include "screens/action_bar_support.h"
#include "screens/game_screen.h"
#include "ui/ui_panel.h"

namespace wf {

// Copies field by field; a field of AbilityEntry not named here keeps its old value in the target.
void CopyAbilityEntry(AbilityEntry& to, const AbilityEntry& from) {
    to.key1 = from.key1;
    to.key2 = from.key2;
    to.key3 = from.key3;
    to.name = from.name;
    to.byteA = from.byteA;
    to.byteB = from.byteB;
    to.choiceTextId = from.choiceTextId;
}

namespace action_bar {

// Null while there is no application, so callers check the result before use.
World* GetWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

GameScreen* GetGameScreen() {
    return theApp != nullptr ? theApp->gameScreen.get() : nullptr;
}

UiPanel* GetBarPanel() {
    GameScreen* screen = GetGameScreen();
    return screen != nullptr ? screen->GetPanelSet().FindPanel(GameScreen::ActionBarPanelId) : nullptr;
}

// Reduces the setting to 0 or 1, the form in which SetLayout passes it on when binding the images.
std::int32_t GetBarDoubleSize() {
    return theApp != nullptr && theApp->doubleSizeActionBar != 0 ? 1 : 0;
}

std::int32_t FirstSelected() {
    World* world = GetWorld();
    return world != nullptr ? world->GetSelectionGroup().GetFirstMember() : NoObjectId;
}

// Takes the first selected creature for reading or writing and holds it until Release or the
// destructor. If there is no selection or the access is refused, table_ stays unset, and a later
// Release does nothing.
SelectedCreature::SelectedCreature(Kind kind, bool retry, bool retryWhileReadersBusy) : kind_(kind) {
    World* world = GetWorld();
    const std::int32_t id = FirstSelected();
    if (world == nullptr || id == NoObjectId) {
        return;
    }
    ObjectTable& table = world->objectTable;
    ObjectTableResult result = ObjectTableResult::BadId;
    // One first try plus AccessRetryLimit further ones, with a pause after each busy result, so
    // the wait is bounded and the caller may still end up without a creature.
    for (int attempt = 0; attempt <= ActionBar::AccessRetryLimit; ++attempt) {
        AreaObject* object = nullptr;
        result = kind == Kind::Read ? table.GetForRead(id, ThreadClass::Game, &object, -1)
                                    : table.GetForWrite(id, ThreadClass::Game, &object, -1);
        if (result == ObjectTableResult::Ok) {
            table_ = &table;
            id_ = id;
            object_ = object;
            // The access is already recorded in table_, so it is given back whatever AsCreature
            // returns.
            creature_ = rules::AsCreature(object);
            return;
        }
        // Only a busy object is worth waiting for; any other result, such as a bad id, ends the
        // attempts at once. Busy readers count only if the caller asked for that.
        const bool busy = result == ObjectTableResult::WriterBusy ||
                          (retryWhileReadersBusy && result == ObjectTableResult::ReadersBusy);
        if (!retry || !busy) {
            return;
        }
        platform::SleepMilliseconds(ActionBar::AccessRetryPauseMs);
    }
}

SelectedCreature::~SelectedCreature() {
    Release();
}

void SelectedCreature::Release() {
    // A null table_ means nothing is held, so an early Release followed by the destructor gives
    // the access back only once.
    if (table_ == nullptr) {
        return;
    }
    if (kind_ == Kind::Read) {
        (void)table_->ReleaseRead(id_, ThreadClass::Game, -1);
    } else {
        (void)table_->ReleaseWrite(id_, ThreadClass::Game, -1);
    }
    table_ = nullptr;
    object_ = nullptr;
    creature_ = nullptr;
}

void ResetClickState(World& world, std::int16_t clickMode) {
    world.SetClickMode(clickMode, 0);
}

// The order's fields are set after the click mode, so these values stand whatever SetClickMode
// does to them.
void ArmOrder(World& world, std::int16_t clickMode, std::uint8_t cursorKind) {
    ResetClickState(world, clickMode);
    world.pendingOrderKind = cursorKind;
    world.pendingOrderResource = ResourceName();
    world.pendingTargetsWanted = -1;
}

}  // namespace action_bar

namespace {

using action_bar::SelectedCreature;

// Buttons 3 to 6 of the class layouts, by layout code (1 .. 20).
struct ClassButtons {
    std::int32_t a;
    std::int32_t b;
    std::int32_t c;
    std::int32_t d;
};
constexpr std::int32_t Empty = ActionBar::NoCommand;
// Indexed by the layout code itself. SetLayout reads a row only after IsClassLayout has accepted
// the code, so rows 0 and 19 just keep the later rows in their places.
constexpr std::array<ClassButtons, 21> ClassLayouts = {{
    {Empty, Empty, Empty, Empty},  // 0: no class layout
    {24, 25, 26, 3},               // 1
    {29, 30, 7, Empty},            // 2
    {13, 24, 25, 3},               // 3
    {4, 12, 11, Empty},            // 4
    {2, 12, 24, 3},                // 5
    {29, 7, 13, 3},                // 6
    {24, 25, 26, 3},               // 7
    {13, 24, 25, 3},               // 8
    {4, 12, 11, Empty},            // 9
    {4, 12, 11, 3},                // 10
    {24, 25, 26, 3},               // 11
    {29, 7, 11, 3},                // 12
    {4, 12, 11, 3},                // 13
    {13, 24, 25, 3},               // 14
    {4, 13, 11, 3},                // 15
    {24, 25, 26, 3},               // 16
    {13, 24, 25, 3},               // 17
    {13, 11, 24, 3},               // 18
    {Empty, Empty, Empty, Empty},  // 19: shares layout 1
    {29, 7, 4, 11},                // 20
}};

// Unlike ClassLayouts, these two tables give the types for the whole bar, starting with button 0.
constexpr std::array<std::int32_t, ActionBar::ButtonCount> GroupTypes = {5,     8,  15, Empty, Empty, Empty,
                                                                         Empty, 16, 17, 18,    19,    20};
constexpr std::array<std::int32_t, ActionBar::ButtonCount> OtherClassTypes = {5, 8,  Empty, 24, 25, 26,
                                                                              3, 14, 21,    22, 23, 10};

// 19 is left out because its row in ClassLayouts is empty; LayoutForClass sends the class that
// shares a layout to 1 before it asks here.
bool IsClassLayout(std::int32_t code) {
    return (code >= 1 && code <= 18) || code == 20;
}

}  // namespace

ActionButton::ActionButton() = default;

ActionBar::ActionBar() {
    // Drawn at every frame of the game screen, under its drawing lock as
    // they are bound.
    highlightImages.KeepDecoded(true);
    faceImages.KeepDecoded(true);
    types.fill(NoCommand);
    (void)SetLayout(NoSelectionLayout);
}

ActionBar::~ActionBar() = default;

void ActionBar::LetImagesGo() {
    // They are bound under the drawing lock (SetLayout).
    GameScreen* screen = action_bar::GetGameScreen();
    // Stays empty without a game screen; otherwise the lock is held to the end of the method, so
    // no frame is drawn while the decoded images go.
    std::optional<platform::ScopedLock> drawing;
    if (screen != nullptr) {
        drawing.emplace(screen->drawingLock, platform::WaitForever);
    }
    highlightImages.LetDecodedGo();
    faceImages.LetDecodedGo();
}

// Turns a class code into a mode for SetLayout. A code with no row of its own gets
// OtherClassLayout, except NoLayoutClass, which gets the empty bar.
std::int32_t ActionBar::LayoutForClass(std::int32_t classCode) {
    if (classCode == SharedLayoutClass) {
        return 1;
    }
    if (IsClassLayout(classCode)) {
        return classCode;
    }
    return classCode == NoLayoutClass ? NoSelectionLayout : OtherClassLayout;
}

// Fills the bar from button `start` on and leaves the buttons before it alone. With 12 buttons and
// start 0, a paged bar has the previous-page button at 0, ten choices at 1 to 10 and the next-page
// button at 11; unpaged, all twelve are choices.
void ActionBar::WriteChoicePage(std::int32_t start, bool paged) {
    std::int32_t slot = start;
    if (paged) {
        types[static_cast<std::size_t>(slot++)] = PreviousPageType;
        for (std::int32_t type = FirstChoiceType; slot < ButtonCount - 1; ++slot, ++type) {
            types[static_cast<std::size_t>(slot)] = type;
        }
        types[ButtonCount - 1] = NextPageType;
        return;
    }
    for (std::int32_t type = FirstChoiceType; slot < ButtonCount; ++slot, ++type) {
        types[static_cast<std::size_t>(slot)] = type;
    }
}

// Switches the bar to a layout or choice mode: it binds the images, drops the old choice list,
// fills types, sets mode and savedMode, and lets SetupButtons build the buttons from them. A mode
// it does not know gives an empty bar in NoSelectionLayout.
std::int32_t ActionBar::SetLayout(std::int32_t newMode) {
    GameScreen* screen = action_bar::GetGameScreen();
    std::optional<platform::ScopedLock> drawing;
    if (screen != nullptr) {
        // Held until the method returns, so a frame drawn under this lock never meets new types
        // with old buttons.
        drawing.emplace(screen->drawingLock, platform::WaitForever);
    }
    const std::int32_t doubleSize = action_bar::GetBarDoubleSize();
    // Bound anew at each call, so a change of the double-size setting takes effect with the next
    // layout.
    highlightImages.BindToName(ResourceName(HighlightImagesName), 1, doubleSize);
    faceImages.BindToName(ResourceName(FaceImagesName), 1, doubleSize);
    if (screen != nullptr && GetActiveVideoSurface() != nullptr) {
        UiPanelSet& panels = screen->GetPanelSet();
        // Taken while the drawing lock is held, and released at the end of this block.
        platform::ScopedLock hold(panels.drawLock, platform::WaitForever);
        panels.EndHover();
    }
    // Freed before the branches, so a layout that builds no list leaves choiceList null.
    FreeChoiceList();

    // The layout a choice returns to: the one shown, or, when the bar
    // rebuilds a choice mode over itself, the one that mode came from.
    const std::int32_t previous = newMode == mode && newMode > 100 ? savedMode : mode;
    // Builds the list, starts it at its first choice and records the mode to return to. `previous`
    // was worked out before mode changes here. A missing list counts as 0 choices, which gives an
    // unpaged bar.
    const auto enterChoice = [&](std::int32_t listKind, std::uint8_t flag, std::int32_t index) {
        choiceList = BuildChoiceList(index, listKind, flag);
        firstChoice = 0;
        savedMode = previous;
        mode = newMode;
        return choiceList != nullptr ? choiceList->size() : 0;
    };
    if (IsClassLayout(newMode)) {
        const ClassButtons& extra = ClassLayouts[static_cast<std::size_t>(newMode)];
        // Code 2, for example, gives 5, 27, 28, 29, 30, 7, Empty, 14, 21, 22, 23, 10.
        types = {5, 27, 28, extra.a, extra.b, extra.c, extra.d, 14, 21, 22, 23, 10};
        // A base layout is its own return point, so RestoreSavedMode from here shows the same
        // layout again.
        mode = savedMode = newMode;
    } else if (newMode == GroupLayout || newMode == OtherClassLayout) {
        types = newMode == GroupLayout ? GroupTypes : OtherClassTypes;
        mode = savedMode = newMode;
    } else if (newMode == ChooseGroup1Mode) {
        (void)enterChoice(1, 0, choiceIndex + 35);
        WriteChoicePage(0, false);
    } else if (newMode == ChooseGroup2Mode || newMode == UseKind2Mode) {
        // enterChoice runs before WriteChoicePage, as its result decides whether page buttons are
        // needed.
        WriteChoicePage(0, enterChoice(2, 0, choiceIndex) > MaxUnpagedChoices);
    } else if (newMode == ChooseGroup3Mode || newMode == UseKind3Mode) {
        // The flag makes BuildChoiceList use the ability list for UseKind3Mode, whatever the
        // action bar option says.
        WriteChoicePage(0, enterChoice(3, newMode == UseKind3Mode ? 1 : 0, choiceIndex) > MaxUnpagedChoices);
    } else if (newMode == UseKind4Mode) {
        const std::size_t choices = enterChoice(4, 0, choiceIndex);
        // Tests `previous`, because enterChoice has already set mode to the new mode. The extra
        // button takes place 0, so the choices start at 1.
        if (previous == Kind4SpecialLayout) {
            types[0] = ActionBar::Kind4TargetType;
            WriteChoicePage(1, choices > MaxUnpagedChoices);
        } else {
            WriteChoicePage(0, choices > MaxUnpagedChoices);
        }
    } else if (newMode == UseKind5Mode) {
        WriteChoicePage(0, enterChoice(5, 0, choiceIndex) > MaxUnpagedChoices);
    } else if (newMode == SlotFormationMode || newMode == CurrentFormationMode) {
        // These modes build no choice list, but they record the return point as the choice modes
        // do.
        WriteChoicePage(0, false);
        savedMode = previous;
        mode = newMode;
    } else if (newMode == KeepSavedEmptyLayout) {
        // The bar is emptied while savedMode keeps the layout to come back to, unlike the last
        // branch, which resets both.
        types.fill(NoCommand);
        savedMode = previous;
        mode = newMode;
    } else {
        types.fill(NoCommand);
        mode = savedMode = NoSelectionLayout;
    }
    return SetupButtons();
}

// SetLayout can overwrite savedMode: with mode 2 it sets both to 2. The old value is put back, so
// a refresh does not change where RestoreSavedMode leads.
std::int32_t ActionBar::Refresh() {
    const std::int32_t kept = savedMode;
    const std::int32_t result = SetLayout(mode);
    savedMode = kept;
    return result;
}

// A savedMode of 0 counts as none, and the present mode is built again. The result is 1 whatever
// SetLayout returns.
std::int32_t ActionBar::RestoreSavedMode() {
    (void)SetLayout(savedMode != 0 ? savedMode : mode);
    return 1;
}

void ActionBar::FreeChoiceList() {
    choiceList.reset();
}

// Builds a new list that the caller owns, or returns null if the kind is outside 1 to 5, nothing
// is selected or the creature cannot be read.
std::unique_ptr<ActionEntryList> ActionBar::BuildChoiceList(std::int32_t index, std::int32_t listKind,
                                                            std::uint8_t flag) const {
    World* world = action_bar::GetWorld();
    if (listKind < 1 || listKind > 5 || world == nullptr || world->GetSelectionGroup().HasNoMembers()) {
        return nullptr;
    }
    SelectedCreature access(SelectedCreature::Kind::Read);
    Creature* creature = access.Get();
    if (creature == nullptr) {
        return nullptr;
    }
    switch (listKind) {
        case 1:
            return creature->BuildSlotCandidates(static_cast<std::int16_t>(index), 1, -1);
        case 2:
            return creature->BuildAbilityList(2, 0);
        case 3:
            // With the option on and no flag, the choices come from a slot instead of the
            // abilities: index 2 asks for slot 17.
            if (world->options.actionBarOption != 0 && flag == 0) {
                return creature->BuildSlotCandidates(static_cast<std::int16_t>(index + 15), 3, -1);
            }
            return creature->BuildAbilityList(3, 0);
        case 4:
            return creature->BuildAbilityList(4, 0);
        // Only kind 5 gets here, as the range check above has turned away the other values.
        default:
            return creature->BuildSpecialChoiceList();
    }
}

// Gives the first enabled button of the type, or 255 if there is none. types and buttons are
// matched by index, so the answer holds only until the next layout change.
std::uint8_t ActionBar::FindButtonByType(std::int32_t type) const {
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        if (types[index] == type && !buttons[index].disabled) {
            return static_cast<std::uint8_t>(index);
        }
    }
    return 255;
}

}  // namespace wf
