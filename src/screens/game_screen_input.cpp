// The game screen's own keys: the main thread turns a press into a command
// in the pointer queue, the tick thread runs it.
#include <algorithm>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"
#include "screens/numbered_screens.h"
#include "ui/key_tables.h"
#include "ui/ui_panel.h"

namespace wf {

namespace {

// Whether one of the world's key bindings takes the key (with the modifier
// as held): such a key is the binding's, not the screen's.
bool KeyIsBound(std::int32_t key, bool modifierDown) {
    const World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr || key <= 0 || key > 0xFF) {
        return false;
    }
    for (std::size_t index = 0; index < world->keyCodes.size(); ++index) {
        const std::uint8_t bound = world->keyCodes[index];
        // 0 and the space character leave a binding unset.
        if (bound != 0 && bound != ' ' && bound == key && (world->keyModifiers[index] != 0) == modifierDown) {
            return true;
        }
    }
    return false;
}

}  // namespace

GameScreen::KeyCommand GameScreen::CommandForKey(std::int32_t key) const {
    switch (key) {
        case VirtualKey::Space:
            return KeyCommand::TogglePause;
        case VirtualKey::Left:
            return KeyCommand::ScrollLeft;
        case VirtualKey::Right:
            return KeyCommand::ScrollRight;
        case VirtualKey::Up:
            return KeyCommand::ScrollUp;
        case VirtualKey::Down:
            return KeyCommand::ScrollDown;
        case VirtualKey::Escape:
            return KeyCommand::CloseTopPanel;
        case VirtualKey::F5:
            return KeyCommand::OpenSavedGames;
        case VirtualKey::F6:
            return KeyCommand::OpenWorldMap;
        case VirtualKey::F7:
            return KeyCommand::ToggleLineupView;
        default:
            return KeyCommand::None;
    }
}

void GameScreen::OnKey(std::int32_t key, bool down) {
    if (down && (OnConsoleLineKey(key) || OnChatLineKey(key))) {
        return;
    }
    const KeyCommand command = CommandForKey(key);
    // The animation test keys are a tool for trying creature looks: they
    // act only while the debug flag is set, never on a key the player's
    // bindings or a text entry take.
    if (down && command == KeyCommand::None && textInputActive == 0 && key > 0 && key < 256 &&
        IsDebugFlagSet() && !KeyIsBound(key, controlDown)) {
        PointerEvent event;
        event.kind = PointerEventKind::AnimationTestKey;
        event.x = key;
        (void)QueuePointerEvent(event);
    }
    // A text entry with the keyboard, or a binding of the key, keeps the
    // press for the panels.
    if (!down || command == KeyCommand::None || textInputActive != 0 || KeyIsBound(key, controlDown)) {
        Screen::OnKey(key, down);
        return;
    }
    PointerEvent event;
    event.kind = PointerEventKind::Key;
    event.x = static_cast<std::int32_t>(command);
    (void)QueuePointerEvent(event);
}

void GameScreen::RunKeyCommand(KeyCommand command) {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    Area* area = world != nullptr ? world->GetCurrentArea() : nullptr;
    const auto scrollBy = [&](std::int32_t dx, std::int32_t dy) {
        if (area != nullptr) {
            const platform::Point from = area->GetView().GetViewPoint();
            ScrollViewTo({from.x + dx, from.y + dy}, 0);
        }
    };
    switch (command) {
        case KeyCommand::TogglePause:
            PressPause(PlayerPauseKind);
            break;
        case KeyCommand::ScrollLeft:
            scrollBy(-KeyScrollStep, 0);
            break;
        case KeyCommand::ScrollRight:
            scrollBy(KeyScrollStep, 0);
            break;
        case KeyCommand::ScrollUp:
            scrollBy(0, -KeyScrollStep);
            break;
        case KeyCommand::ScrollDown:
            scrollBy(0, KeyScrollStep);
            break;
        case KeyCommand::CloseTopPanel: {
            // The line-up view is the top-most of what Escape closes.
            if (modalState == LineupState) {
                ToggleLineupView();
                break;
            }
            bool closed = false;
            {
                platform::ScopedLock frame(drawingLock, platform::WaitForever);
                for (const std::uint32_t panelId : ClosablePanels) {
                    UiPanel* panel = FindPanelOf(panelId);
                    if (panel != nullptr && panel->visible != 0) {
                        panel->SetVisible(0);
                        panel->Invalidate(nullptr);
                        closed = true;
                        break;
                    }
                }
            }
            // With nothing left to close, Escape is the way to the game's
            // menu: the options, with saving, loading and the way out. A
            // conversation keeps the keys it has.
            if (!closed && dialogueByte == 0) {
                OpenScreenByIndex(OptionsScreenBarIndex);
            }
            break;
        }
        case KeyCommand::OpenSavedGames:
            if (auto* savedGames =
                    theApp != nullptr ? GetNumberedScreen<SavedGamesScreen>(*theApp) : nullptr) {
                SwitchTo(*savedGames);
            }
            break;
        case KeyCommand::OpenWorldMap:
            OpenWorldMap(0);
            break;
        case KeyCommand::ToggleLineupView:
            ToggleLineupView();
            break;
        case KeyCommand::None:
            break;
    }
}

void GameScreen::ResetInputState() {
    {
        std::lock_guard<std::mutex> hold(pointerEventLock_);
        pointerEvents_.clear();
    }
    selectPressInView_ = false;
    orderPressInView_ = false;
    runningEvent = PointerEvent{};
    shiftDown = false;
    controlDown = false;
}

}  // namespace wf
