/*
 * Turns window input, world changes and frame ticks into calls on one set of UI panels, and moves
 * the program from one screen to another. Mouse and key events go to the panel set, text goes
 * through the input method first, and change notices only invalidate controls, which Draw later
 * paints whole into the given surface. Screen changes meet in SwitchTo, which works under the
 * frame lock and passes a text and a number from the old screen to the new one. The party, the
 * cursor and the active screen are reached through the global application, so the methods that use
 * them check for null.
 */
#include "core/screen.h"

#include <algorithm>
#include <optional>

#include "core/application.h"
#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "engine/video_surface.h"
#include "platform/key_codes.h"
#include "screens/further_screen.h"
#include "screens/party_arrangement_screen.h"
#include "ui/button_control.h"
#include "ui/cursor.h"
#include "ui/input_method.h"
#include "ui/key_tables.h"
#include "ui/text_area_control.h"

namespace wf {
namespace {

// Without an application or a world the party counts as empty, so callers need no check of their
// own.
std::int32_t PartySize() {
    return theApp != nullptr && theApp->world != nullptr ? theApp->world->partySize.load() : 0;
}

}  // namespace

Screen::Screen(ApplicationBase* application) : ScreenBase(application) {}

Screen::~Screen() = default;

// The stored slot is corrected when read, since the party may have shrunk since it was set: with
// three members a stored 5 becomes 0. An empty party also gives 0, so the result does not prove
// that a member stands there. Negative values pass unchanged.
std::int32_t Screen::GetSelectedSlot() {
    if (selectedSlot >= PartySize()) {
        selectedSlot = 0;
    }
    return selectedSlot;
}

// Unlike the selected slot, a second slot beyond the party falls back to -1, not to the first
// member.
std::int32_t Screen::GetSecondSlot() {
    if (secondSlot >= PartySize()) {
        secondSlot = -1;
    }
    return secondSlot;
}

// Stores the slot unchecked; GetSelectedSlot later corrects one beyond the party. The control
// repainted here is that of the slot losing the selection, and -1 means there was none.
void Screen::SelectSlot(std::int32_t slot) {
    const std::int32_t old = selectedSlot;
    selectedSlot = slot;
    if (old != -1) {
        if (UiPanel* panel = panelSet.FindPanel(SlotPanel); panel != nullptr) {
            if (UiControl* control = panel->FindControl(old); control != nullptr) {
                control->Invalidate();
            }
        }
    }
}

// Visits all six slots, not just the filled ones, so that places beyond the party are updated too:
// with four members, slots 4 and 5 get false.
void Screen::UpdateSlotControls(std::int32_t value) {
    const std::int32_t partySize = PartySize();
    for (std::int32_t slot = 0; slot < 6; ++slot) {
        UpdateSlot(value, slot, slot < partySize);
    }
}

void Screen::GetHandOver(std::string& text, std::int32_t& value) {
    text = DefaultHandOverText;
    value = 0;
}

// The order matters: the old screen's hand-over is read before it is deactivated, and the new
// screen receives it only after it has been activated. Nothing happens if the target is already
// active.
void Screen::SwitchTo(ScreenBase& next) {
    ApplicationBase* application = application_ != nullptr ? application_ : next.GetApplication();
    if (application == nullptr) {
        application = theApp;
    }
    if (application == nullptr) {
        return;
    }
    platform::CriticalSection* frameLock = application->GetFrameLock();
    // Optional because an application may have no frame lock. Once taken, it is held until the
    // function returns, so the whole change happens under it.
    std::optional<platform::ScopedLock> frame;
    if (frameLock != nullptr) {
        frame.emplace(*frameLock, platform::WaitForever);
    }
    ScreenBase* activeBase = application->activeScreen.Get();
    if (activeBase == &next) {
        return;
    }
    auto* active = dynamic_cast<Screen*>(activeBase);
    if (active != nullptr) {
        active->GetPanelSet().EndHover();
    }
    if (theApp != nullptr && theApp->cursor != nullptr) {
        theApp->cursor->SetKind(0, 0, -1);
    }
    std::string text;
    std::int32_t value = 0;
    // When the active screen is missing or is not a Screen, the hand-over comes from the screen
    // this was called on.
    if (active != nullptr) {
        active->GetHandOver(text, value);
    } else {
        GetHandOver(text, value);
    }
    if (activeBase != nullptr) {
        activeBase->OnDeactivate();
    }
    if (active != nullptr && active != &next) {
        // Its panels are not drawn until it is shown again.
        active->GetPanelSet().LetDecodedGo();
    }
    auto* nextScreen = dynamic_cast<Screen*>(&next);
    if (nextScreen != nullptr) {
        // Null when the previous screen is not a Screen; GoBack then answers false.
        nextScreen->returnScreen = active;
    }
    // The base makes it active and tells it; it does not deactivate.
    if (next.GetApplication() == application) {
        // The qualified name calls the base version directly, so the call cannot land in an
        // override such as this one and start over.
        next.ScreenBase::SwitchTo(next);
    } else {
        application->activeScreen = &next;
        next.OnActivate();
    }
    if (nextScreen != nullptr) {
        nextScreen->ReceiveHandOver(text, value);
    }
}

// Going back is itself a switch, so the screen returned to remembers the one just left. After A
// opens B and B goes back, A's return screen is B.
bool Screen::GoBack() {
    if (returnScreen == nullptr || returnScreen == this) {
        return false;
    }
    SwitchTo(*returnScreen);
    return true;
}

void Screen::OnInventoryChanged(std::int32_t /*objectId*/) {
    RedrawControls();
}

void Screen::OnCharacterChanged(std::int32_t objectId) {
    const World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world != nullptr) {
        // An object outside the party may yield a negative slot, which RedrawSlotControl ignores.
        RedrawSlotControl(world->PartySlotOf(objectId));
    }
    RedrawControls();
}

void Screen::OnCharacterRebuilt(std::int32_t objectId) {
    OnCharacterChanged(objectId);
}

void Screen::OnPartyMoneyChanged() {
    RedrawControls();
}

void Screen::OnContainerSlotChanged(std::int32_t containerId, std::int32_t /*slot*/) {
    OnInventoryChanged(containerId);
}

void Screen::RedrawControls() {
    panelSet.InvalidateAll(nullptr);
}

void Screen::RedrawSlotControl(std::int32_t slot) {
    if (slot < 0) {
        return;
    }
    if (UiPanel* panel = panelSet.FindPanel(SlotPanel); panel != nullptr) {
        if (UiControl* control = panel->FindControl(static_cast<std::uint32_t>(slot)); control != nullptr) {
            control->Invalidate();
        }
    }
}

// The slot, page or mode is set on the target before the switch, so it is in place when the target
// becomes active.
void Screen::OpenScreenByIndex(std::int32_t index) {
    if (index < 0 || index >= OpenableScreenCount) {
        ReportWarning(__LINE__, __FILE__, "0 <= index && index < OpenableScreenCount",
                      "no screen of the screen bar has that index");
        return;
    }
    Application* app = theApp;
    if (app == nullptr) {
        return;
    }
    Screen* target = app->GetScreenSlot(OpenableScreenSlots[index]);
    if (target == nullptr || app->activeScreen == target) {
        return;
    }
    auto* active = dynamic_cast<Screen*>(app->activeScreen.Get());
    const std::int32_t selected = active != nullptr ? active->GetSelectedSlot() : 0;
    switch (index) {
        case 0:
            break;
        case 2: {
            if (auto* paged = dynamic_cast<FurtherScreen*>(target); paged != nullptr) {
                const std::int32_t section = app->world != nullptr ? app->world->GetCurrentSection() : 0;
                // The lower bound of 0 keeps the range valid for clamp when there are no sections.
                // With five sections the last page is 4, so section 7 opens page 4.
                const std::int32_t last =
                    app->world != nullptr ? std::max(0, app->world->sectionCount - 1) : 0;
                paged->SetPage(std::clamp(section, 0, last));
            }
            target->SetSelectedSlot(selected);
            break;
        }
        case 8:
            if (auto* arrangement = dynamic_cast<PartyArrangementScreen*>(target); arrangement != nullptr) {
                arrangement->mode = 2;
                arrangement->SetMode(2);
            }
            break;
        default:
            target->SetSelectedSlot(selected);
            break;
    }
    if (active != nullptr) {
        active->SwitchScreen(*target);
    } else {
        SwitchScreen(*target);
    }
    // This has to follow the switch, as it tells the screen that it has been opened.
    if (index == 3) {
        if (auto* opened = dynamic_cast<FurtherScreen*>(target); opened != nullptr) {
            opened->OnOpenedFromBar();
        }
    }
}

void Screen::SetControlState(std::int32_t panelId, std::int32_t controlId, std::uint8_t state) {
    UiPanel* panel = panelSet.FindPanel(panelId);
    UiControl* control = panel != nullptr ? panel->FindControl(controlId) : nullptr;
    WF_ASSERT(control != nullptr);
    if (control == nullptr) {
        return;
    }
    control->SetActive(state);
    control->SetShownDisabled(state != 0 ? 0 : 1);
    control->Invalidate();
}

void Screen::RefreshScreenButtons() {
    UiPanel* bar = panelSet.FindPanel(ScreenBarPanel);
    Application* app = theApp;
    if (bar == nullptr || app == nullptr) {
        return;
    }
    // A control's number doubles as its index in OpenableScreenSlots. The last index is left out
    // of this loop.
    for (std::int32_t control = 0; control < OpenableScreenCount - 1; ++control) {
        if (auto* option = dynamic_cast<OptionTextControl*>(bar->FindControl(control)); option != nullptr) {
            // The null check keeps an empty screen slot from matching when no screen is active.
            const bool shown = app->activeScreen != nullptr &&
                               app->activeScreen == app->GetScreenSlot(OpenableScreenSlots[control]);
            option->value = control;
            option->SetSelected(shown ? 1 : 0);
        }
    }
    if (UiControl* session = bar->FindControl(ScreenBarSessionControl); session != nullptr) {
        const std::uint8_t multiplayer = app->isMultiplayer != 0 ? 1 : 0;
        session->SetActive(multiplayer);
        session->SetShownDisabled(multiplayer != 0 ? 0 : 1);
    }
}

void Screen::SetCursorForState(std::int32_t kind) {
    Application* app = theApp;
    if (app == nullptr || app->cursor == nullptr) {
        return;
    }
    const std::int32_t state = app->world != nullptr ? app->world->cursorState : 4;
    // State 4 lets the caller's kind through, and any other state replaces it: kind 2 shows as 2
    // in state 4, but as 1 in state 1. Having no world counts as state 4.
    app->cursor->SetKind(state == 4 ? kind : state, 0, -1);
}

void Screen::Tick() {
    // The world's clock advances on even frame counts only, so frames 10 and 11 together add one.
    if (GetFrameCounter() % 2 == 0 && theApp != nullptr && theApp->world != nullptr) {
        theApp->world->frameClock.fetch_add(1);
    }
    panelSet.UpdateHover();
    panelSet.TickControls();
    ScreenBase::Tick();
}

void Screen::ScrollTextArea(std::int32_t direction, std::int32_t count, std::int32_t amount) {
    WF_ASSERT(textArea != nullptr);
    if (textArea == nullptr || amount == 0 || textArea->active == 0) {
        return;
    }
    // The amount applies to each step: a count of 3 with an amount of 2 makes three calls of 2.
    for (std::int32_t i = 0; i < count; ++i) {
        if (direction != 0) {
            textArea->ScrollDown(static_cast<std::uint32_t>(amount));
        } else {
            textArea->ScrollUp(static_cast<std::uint32_t>(amount));
        }
    }
}

void Screen::SetViewportRect(const platform::Rect* rect) {
    if (rect == nullptr) {
        return;
    }
    viewportRect = *rect;
    // The panel set gets the address of the screen's own copy, so it does not depend on the
    // caller's rectangle staying alive.
    panelSet.SetViewportRect(&viewportRect);
}

void Screen::BeginTextInput(std::uint16_t mode) {
    textInputActive = 1;
    textInputMode = mode;
}

void Screen::EndTextInput() {
    textInputActive = 0;
}

void Screen::OnMouseMove(std::int32_t px, std::int32_t py) {
    panelSet.OnMouseMove(px, py);
}

void Screen::OnMouseButton(std::int32_t button, bool down, std::int32_t px, std::int32_t py,
                           std::int32_t clicks) {
    constexpr std::int32_t LeftMouseButton = 1;
    constexpr std::int32_t RightMouseButton = 3;
    if (button == LeftMouseButton) {
        if (!down) {
            panelSet.OnLeftButtonUp(px, py);
        } else if (clicks >= 2) {
            panelSet.OnLeftDoubleClick(px, py);
        } else {
            panelSet.OnLeftButtonDown(px, py);
        }
    } else if (button == RightMouseButton) {
        if (down) {
            panelSet.OnRightButtonDown(px, py);
        } else {
            panelSet.OnRightButtonUp(px, py);
        }
    }
}

// Modifier keys only update the screen's flags, on press and release alike, and never reach the
// panels. Of the other keys, only presses are passed on.
void Screen::OnKey(std::int32_t key, bool down) {
    switch (key) {
        case VirtualKey::Shift:
            shiftDown = down;
            return;
        case VirtualKey::Control:
            controlDown = down;
            return;
        case VirtualKey::CapsLock:
            // The window system knows the lock's state; without one each press toggles it.
            if (const platform::KeyModifiers modifiers = platform::GetKeyModifiers(); modifiers.known) {
                capsLockOn = modifiers.capsLock;
            } else if (down) {
                capsLockOn = !capsLockOn;
            }
            return;
        default:
            break;
    }
    // The range is checked before narrowing to 16 bits; otherwise 0x10041 would arrive as 0x41.
    if (down && key >= 0 && key <= 0xFFFF) {
        static_cast<void>(panelSet.OnKey(static_cast<std::uint16_t>(key)));
    }
}

void Screen::OnTextInput(const std::string& text) {
    InputMethod& method = *GetInputMethod();
    if (method.IsOpen()) {
        method.AddComposedText(text);
        // Key 0 carries no text itself, so the text must already be in the input method when the
        // panels get it.
        static_cast<void>(panelSet.OnKey(0));
    }
}

void Screen::OnTextComposition(const std::string& text) {
    InputMethod& method = *GetInputMethod();
    if (!method.IsOpen()) {
        return;
    }
    method.SetComposition(text);
    // The panel that shows the composition repaints where it shows.
    for (const auto& panel : panelSet.GetPanels()) {
        if (!(panel->compositionRect == platform::Rect{})) {
            const platform::Rect shown = panel->compositionRect;
            panel->Invalidate(&shown);
        }
    }
}

void Screen::Draw(VideoSurface& surface) {
    // The panels draw into the active surface: the frame's here, whichever
    // surface the caller hands in.
    drawWidth_.store(surface.GetWidth(), std::memory_order_relaxed);
    drawHeight_.store(surface.GetHeight(), std::memory_order_relaxed);
    VideoSurface* previous = GetActiveVideoSurface();
    SetActiveVideoSurface(&surface);
    // The frame starts cleared (ApplicationBase::DrawFrame): every panel is
    // drawn whole, or a panel that did not change would vanish.
    panelSet.Draw(true);
    // Puts back the surface that was active before, so drawing outside this screen keeps its
    // target.
    SetActiveVideoSurface(previous);
}

}  // namespace wf

// ---- The drawing size.
namespace wf {

void Screen::GetDrawSize(std::int32_t* outWidth, std::int32_t* outHeight) const {
    const ApplicationBase* application = GetApplication();
    std::int32_t width = drawWidth_.load(std::memory_order_relaxed);
    std::int32_t height = drawHeight_.load(std::memory_order_relaxed);
    // Until a first Draw has stored a size, the application's frame size stands in, or the base
    // size without an application. One unusable dimension replaces both, so the stored and
    // fallback sizes never mix.
    if (width <= 0 || height <= 0) {
        width = application != nullptr ? application->frameWidth : ApplicationBase::BaseWidth;
        height = application != nullptr ? application->frameHeight : ApplicationBase::BaseHeight;
    }
    if (outWidth != nullptr) {
        *outWidth = width;
    }
    if (outHeight != nullptr) {
        *outHeight = height;
    }
}

}  // namespace wf
