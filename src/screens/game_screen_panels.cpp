// The game screen's panels: the layout it asks of its "CHUI" resource (the
// plain panels that stand in for what the resource lacks), and what its own
// buttons do.
#include <algorithm>
#include <iterator>

#include "core/application.h"
#include "core/world.h"
#include "screens/action_bar_button.h"
#include "screens/game_screen.h"
#include "ui/button_control.h"
#include "ui/text_area_control.h"

namespace wf {
namespace {

// The frame's edges: the screen bar on the left, the portraits on the
// right, the messages and the action bar along the bottom; the area view
// fills the rest.
constexpr std::int32_t SideWidth = 64;
constexpr std::int32_t ActionBarHeight = 40;
constexpr std::int32_t MessageHeight = 50;
constexpr std::int32_t DialogueHeight = 120;
constexpr std::int32_t ScreenBarOptions = 8;
constexpr std::int32_t PortraitCount = 6;
constexpr std::int32_t ActionButtonCount = 12;
// What the screen bar's buttons say on a panel built in code: the screens
// they open (OpenableScreenSlots), the last one the session's line-up.
constexpr const char* ScreenBarTexts[] = {"Game",   "Map",   "Log",  "Items", "Char",
                                          "Spells", "Prays", "Opts", "Party"};
static_assert(std::size(ScreenBarTexts) == Screen::OpenableScreenCount);
// The bar's option buttons stand this far apart; the session's button is
// at the bottom, the game's own buttons in the gap between.
// A frame too low for that pitch packs them closer.
constexpr std::int32_t ScreenBarPitch = 44;
constexpr std::int32_t ScreenBarGap = 4;

platform::Rect MakeRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    platform::Rect rect;
    rect.Set(left, top, right, bottom);
    return rect;
}

// The side panels whose first visible one the game image records (the
// panel, the controls it needs).
struct SidePanel {
    std::uint32_t id;
    bool withControl3;
};
constexpr SidePanel SidePanels[] = {{12, true},  {22, true},  {7, false}, {18, false},
                                    {13, false}, {14, false}, {31, false}};

}  // namespace

void GameScreen::LoadPanels() {
    // Drawn whole over the area at every frame: the panels that did not
    // change are copied from the kept surface.
    panelSet.keepsPanels = true;
    if (GetPanelSet().loaded != 0) {
        return;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    GetDrawSize(&width, &height);
    const std::int32_t inner = std::max(width - 2 * SideWidth, 64);
    const std::int32_t messageTop = height - ActionBarHeight - MessageHeight;

    layoutControls_.clear();
    layoutPanels_.clear();
    const auto addPanel = [&](std::uint32_t id, const platform::Rect& rect,
                              std::vector<LayoutControl> controls, bool shown) {
        layoutControls_.push_back(std::move(controls));
        layoutPanels_.push_back({id, rect, {}, shown});
    };

    // The options from the top, the session's button at the bottom and the
    // game's own buttons between: ten places of the pitch at most.
    const std::int32_t pitch =
        std::clamp((height - ScreenBarGap) / (ScreenBarOptions + 2), 2 * ScreenBarGap + 1, ScreenBarPitch);
    const std::int32_t buttonHeight = pitch - ScreenBarGap;
    std::vector<LayoutControl> bar;
    for (std::int32_t option = 0; option < ScreenBarOptions; ++option) {
        const std::int32_t top = ScreenBarGap + option * pitch;
        bar.push_back({static_cast<std::uint32_t>(option), ControlKind::OptionButton,
                       MakeRect(4, top, SideWidth - 4, top + buttonHeight), ScreenBarTexts[option]});
    }
    bar.push_back({Screen::ScreenBarSessionControl, ControlKind::Button,
                   MakeRect(4, height - ScreenBarGap - buttonHeight, SideWidth - 4, height - ScreenBarGap),
                   ScreenBarTexts[Screen::ScreenBarSessionControl]});
    addPanel(ScreenBarPanelId, MakeRect(0, 0, SideWidth, height), std::move(bar), true);
    // The game's own buttons, over the bar's free place (a panel of their
    // own, so that data whose bar lacks them keeps its bar).
    const std::int32_t gameButtonsTop = ScreenBarGap + ScreenBarOptions * pitch + ScreenBarGap;
    addPanel(GameButtonPanelId, MakeRect(4, gameButtonsTop, SideWidth - 4, gameButtonsTop + buttonHeight),
             {{RestControlId, ControlKind::Button, MakeRect(0, 0, SideWidth - 8, buttonHeight), "Rest"}},
             true);

    std::vector<LayoutControl> portraits;
    for (std::int32_t slot = 0; slot < PortraitCount; ++slot) {
        portraits.push_back({static_cast<std::uint32_t>(slot), ControlKind::Button,
                             MakeRect(4, 4 + slot * 62, SideWidth - 4, 62 + slot * 62)});
    }
    portraits.push_back({PartyToggleControlId, ControlKind::Button,
                         MakeRect(4, 8 + PortraitCount * 62, SideWidth - 4, 32 + PortraitCount * 62)});
    addPanel(PartySlotPanelId, MakeRect(width - SideWidth, 0, width, height), std::move(portraits), true);

    std::vector<LayoutControl> actions;
    for (std::int32_t button = 0; button < ActionButtonCount; ++button) {
        actions.push_back({static_cast<std::uint32_t>(button), ControlKind::Button,
                           MakeRect(4 + button * 42, 2, 40 + button * 42, ActionBarHeight - 2)});
    }
    addPanel(ActionBarPanelId, MakeRect(SideWidth, height - ActionBarHeight, SideWidth + inner, height),
             std::move(actions), true);

    addPanel(MessagePanelId, MakeRect(SideWidth, messageTop, SideWidth + inner, messageTop + MessageHeight),
             {{MessageTextAreaId, ControlKind::TextArea, MakeRect(0, 0, inner - 24, MessageHeight)},
              {2, ControlKind::Button, MakeRect(inner - 24, 0, inner, 24)}},
             true);

    const std::int32_t dialogueTop = height - ActionBarHeight - DialogueHeight;
    addPanel(DialoguePanelId, MakeRect(SideWidth, dialogueTop, SideWidth + inner, height - ActionBarHeight),
             {{DialogueButtonId, ControlKind::Button,
               MakeRect(inner - 80, DialogueHeight - 24, inner, DialogueHeight)},
              {DialogueTextAreaId, ControlKind::TextArea, MakeRect(0, 0, inner - 84, DialogueHeight)}},
             false);

    for (const SidePanel& side : SidePanels) {
        std::vector<LayoutControl> controls{{0, ControlKind::Button, MakeRect(4, 4, 60, 28)}};
        if (side.withControl3) {
            controls.push_back({3, ControlKind::Button, MakeRect(4, 32, 60, 56)});
        }
        addPanel(side.id, MakeRect(SideWidth, 0, SideWidth + 160, 200), std::move(controls), false);
    }

    for (std::size_t index = 0; index < layoutPanels_.size(); ++index) {
        layoutPanels_[index].controls = layoutControls_[index];
    }
    panelLayout_.resourceName = PanelResourceName;
    panelLayout_.panels = layoutPanels_;
    (void)LoadPanelLayout(*this, panelLayout_);

    if (viewport.right <= viewport.left || viewport.bottom <= viewport.top) {
        viewport = MakeRect(SideWidth, 0, SideWidth + inner, messageTop);
    }
}

TextAreaControl* GameScreen::GetMessageTextArea() const {
    return FindLayoutControl<TextAreaControl>(panelSet, messagePanelId, MessageTextAreaId);
}

TextAreaControl* GameScreen::GetDialogueTextArea() const {
    return FindLayoutControl<TextAreaControl>(panelSet, DialoguePanelId, DialogueTextAreaId);
}

ButtonControl* GameScreen::GetDialogueButton() const {
    return FindLayoutControl<ButtonControl>(panelSet, DialoguePanelId, DialogueButtonId);
}

void GameScreen::OnActivate() {
    LoadPanels();
    RefreshScreenButtons();
    // A conversation that began while the panels were not loaded yet.
    if (auto* rest = FindLayoutControl<ButtonControl>(panelSet, GameButtonPanelId, RestControlId)) {
        rest->SetEnabled(exclusiveStateShown.load() ? 0 : 1);
    }
    // The bar's layout was chosen for the selection before the panels
    // existed (a new game, a load, a session's start): its buttons are
    // filled now that the bar's panel is there.
    if (World* world = theApp != nullptr ? theApp->GetWorld() : nullptr) {
        (void)world->actionBar.Refresh();
    }
    RedrawControls();
}

void GameScreen::OnDeactivate() {
    FurtherScreen::OnDeactivate();
    if (World* world = theApp != nullptr ? theApp->GetWorld() : nullptr) {
        world->actionBar.LetImagesGo();
    }
}

std::unique_ptr<UiControl> GameScreen::CreateOwnControl(UiPanel& panel, ControlKind kind,
                                                        const std::uint8_t* record) {
    if (IsActionBarButton(panel, kind, record)) {
        return std::make_unique<ActionBarButton>(&panel, record);
    }
    return CreateLayoutControl(panelLayout_, panel, kind, record);
}

void GameScreen::OnPanelButton(std::uint32_t panelId, std::uint32_t controlId) {
    if (panelId == ScreenBarPanelId) {
        if (controlId < static_cast<std::uint32_t>(Screen::OpenableScreenCount)) {
            OpenScreenByIndex(static_cast<std::int32_t>(controlId));
        }
        return;
    }
    if (panelId == GameButtonPanelId) {
        if (controlId == RestControlId) {
            RequestRest();
        }
        return;
    }
    if (panelId == DialoguePanelId && controlId == DialogueButtonId) {
        // The reply is the dialogue's, changed on the tick thread.
        PointerEvent event;
        event.kind = PointerEventKind::DialogueButton;
        (void)QueuePointerEvent(event);
        return;
    }
    if (panelId != PartySlotPanelId) {
        return;
    }
    if (controlId == PartyToggleControlId) {
        ApplyToggleState();
        return;
    }
    if (controlId < static_cast<std::uint32_t>(PortraitCount)) {
        // In the line-up view a portrait is a place in the order, not a
        // selection.
        if (modalState != LineupState) {
            SelectSlot(static_cast<std::int32_t>(controlId));
        }
        // The selection is the world's, changed on the tick thread.
        (void)QueuePointerEvent({PointerEventKind::PortraitClick, static_cast<std::int32_t>(controlId), -1,
                                 shiftDown, controlDown});
    }
}

void GameScreen::OnPanelEntryClicked(std::uint32_t panelId, std::uint32_t controlId, std::int32_t value) {
    const bool messageArea = panelId == MessagePanelId && controlId == MessageTextAreaId;
    const bool dialogueArea = panelId == DialoguePanelId && controlId == DialogueTextAreaId;
    if (!messageArea && !dialogueArea) {
        return;
    }
    PointerEvent event;
    event.kind = PointerEventKind::MessageLineClick;
    event.x = value;
    (void)QueuePointerEvent(event);
}

}  // namespace wf
