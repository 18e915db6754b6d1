#pragma once
// The common base of the game's screens: a panel set, the party slot
// selected on the screen, and the hand-over when the player switches from
// one screen to another.
//
// Threads: the screens are used by the main thread; the hand-over may also
// run on the game thread (the end of a frame).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/screen_base.h"
#include "platform/rect.h"
#include "ui/control_records.h"
#include "ui/ui_panel_set.h"

namespace wf {

class TextAreaControl;

class Screen : public ScreenBase {
public:
    // The text a screen hands to the next one when nothing else is to be said.
    static constexpr const char* DefaultHandOverText = "-";
    // Panel 0 holds the screen bar's option controls (0..7, one per screen
    // of OpenScreenByIndex, and 8, the session's); panel 1 the party slots.
    static constexpr std::int32_t ScreenBarPanel = 0;
    static constexpr std::int32_t SlotPanel = 1;
    static constexpr std::int32_t ScreenBarSessionControl = 8;
    // OpenScreenByIndex: the index of each target and its object slot.
    static constexpr std::int32_t OpenableScreenCount = 9;
    static constexpr std::int32_t OpenableScreenSlots[OpenableScreenCount] = {16, 10, 8,  7, 5,
                                                                              15, 12, 11, 18};

    explicit Screen(ApplicationBase* application = nullptr);
    ~Screen() override;

    virtual UiPanelSet& GetPanelSet() { return panelSet; }
    // The selected slot; first reset to 0 (the second slot to -1) when it
    // is not below the party size.
    virtual std::int32_t GetSelectedSlot();
    virtual std::int32_t GetSecondSlot();
    virtual void SetSelectedSlot(std::int32_t slot) { selectedSlot = slot; }
    virtual void SetSecondSlot(std::int32_t slot) { secondSlot = slot; }
    // Stores the slot and redraws the control of the old one in panel 1.
    virtual void SelectSlot(std::int32_t slot);
    // Calls UpdateSlot(value, slot, slot < party size) for slots 0 to 5.
    virtual void UpdateSlotControls(std::int32_t value);
    // The screen's own update of a slot; here its portrait control is redrawn.
    virtual void UpdateSlot(std::int32_t /*value*/, std::int32_t slot, bool /*inParty*/) {
        RedrawSlotControl(slot);
    }
    // ---- What changed in the game: each redraws the controls that show it.
    // An object's inventory or items (a container's id too).
    virtual void OnInventoryChanged(std::int32_t objectId);
    // A party character's values; its portrait and what shows it.
    virtual void OnCharacterChanged(std::int32_t objectId);
    // A party character was rebuilt from a character update.
    virtual void OnCharacterRebuilt(std::int32_t objectId);
    // The party's money.
    virtual void OnPartyMoneyChanged();
    // One slot of a container (-1: all of them).
    virtual void OnContainerSlotChanged(std::int32_t containerId, std::int32_t slot);
    // Marks every control of every panel for redrawing.
    void RedrawControls();
    // Marks the portrait control of a party slot (panel 1) for redrawing.
    void RedrawSlotControl(std::int32_t slot);

    // ---- The switch between screens: the one way a screen becomes the
    // active one. Ends the hover of the active screen's panels, sets the
    // cursor to kind 0, hands the active screen's text and value over,
    // deactivates it, remembers it as the new screen's way back, makes the
    // new screen active (OnActivate) and gives it the hand-over. A switch to
    // the active screen does nothing. It runs under the application's frame
    // lock, which the run loop holds around each frame and its input, so a
    // switch made on the tick thread never meets a frame half-way.
    void SwitchTo(ScreenBase& next) override;
    void SwitchScreen(Screen& next) { SwitchTo(next); }
    void SwitchToScreen(Screen& next) { SwitchTo(next); }
    // The text and value this screen hands to the next one, and the
    // receiving side.
    virtual void GetHandOver(std::string& text, std::int32_t& value);
    virtual void ReceiveHandOver(const std::string& /*text*/, std::int32_t /*value*/) {}
    // The screen that was active when this one was switched to (null at
    // first, or once that screen is gone); GoBack switches to it.
    Screen* GetReturnScreen() const { return returnScreen; }
    // Switches to the return screen; false (nothing switches) without one.
    bool GoBack();
    Screen* returnScreen = nullptr;
    // Switches to one of the nine screens of the screen bar (index 0..8);
    // nothing when the target is already active. Another index is reported.
    void OpenScreenByIndex(std::int32_t index);

    // Passes the state to the control's enable and state operations; the
    // control must exist.
    void SetControlState(std::int32_t panelId, std::int32_t controlId, std::uint8_t state);
    // Marks the screen bar's control of the active screen.
    void RefreshScreenButtons();
    // The world's cursor state, or kind while that state is 4.
    void SetCursorForState(std::int32_t kind);
    // Counts the world's second clock on every other frame, runs the hover
    // pass and the ticking controls, then the base tick.
    void Tick() override;
    std::int32_t HasTextArea() const { return textArea != nullptr ? 1 : 0; }
    // Scrolls the text area count times by amount (direction nonzero: down).
    void ScrollTextArea(std::int32_t direction, std::int32_t count, std::int32_t amount);
    // Copies the rectangle and hands it to the panel set.
    void SetViewportRect(const platform::Rect* rect);

    // ---- The panel set's side of the screen.
    // May change a rectangle of a panel in place (nothing here).
    virtual void AdjustPanelRect(std::uint32_t /*panelId*/, platform::Rect* /*rect*/) {}
    // A class of the screen's own for a control record; null: the built-in kind.
    virtual std::unique_ptr<UiControl> CreateOwnControl(UiPanel& /*panel*/, ControlKind /*kind*/,
                                                        const std::uint8_t* /*record*/) {
        return nullptr;
    }
    // A button of the screen's panel layout was clicked (ui/panel_layout.h).
    virtual void OnPanelButton(std::uint32_t /*panelId*/, std::uint32_t /*controlId*/) {}
    // A selectable entry of a text area of the screen's panel layout was
    // clicked; the value is the entry's.
    virtual void OnPanelEntryClicked(std::uint32_t /*panelId*/, std::uint32_t /*controlId*/,
                                     std::int32_t /*value*/) {}
    // Text input: a text entry or edit field takes or lets go the keyboard.
    virtual void BeginTextInput(std::uint16_t mode);
    virtual void EndTextInput();
    virtual std::int32_t IsTextInputBlocked() const { return 0; }
    virtual std::int32_t IsControlDown() const { return controlDown ? 1 : 0; }
    virtual std::int32_t IsShiftDown() const { return shiftDown ? 1 : 0; }
    virtual std::int32_t IsCapsLockOn() const { return capsLockOn ? 1 : 0; }

    // The window's input, routed to the panel set.
    void OnMouseMove(std::int32_t px, std::int32_t py) override;
    void OnMouseButton(std::int32_t button, bool down, std::int32_t px, std::int32_t py,
                       std::int32_t clicks) override;
    void OnKey(std::int32_t key, bool down) override;
    // Text composed by the input method: the control with the keyboard takes it.
    void OnTextInput(const std::string& text) override;
    void OnTextComposition(const std::string& text) override;
    void Draw(VideoSurface& surface) override;

    bool shiftDown = false;
    bool controlDown = false;
    bool capsLockOn = false;
    std::int32_t textInputActive = 0;
    std::uint16_t textInputMode = 0;

    std::int32_t selectedSlot = 0;
    std::int32_t secondSlot = -1;
    UiPanelSet panelSet;
    TextAreaControl* textArea = nullptr;
    platform::Rect viewportRect;

    // ---- The drawing size (projectiles fit their tall images into it).
    // Writes the width and height in pixels of the surface the screen last
    // drew into; before its first frame, the application's frame size
    // (640 x 480 without an application). Any thread.
    void GetDrawSize(std::int32_t* outWidth, std::int32_t* outHeight) const;

private:
    // Set by Draw (the main thread), read by GetDrawSize on any thread.
    std::atomic<std::int32_t> drawWidth_{0};
    std::atomic<std::int32_t> drawHeight_{0};
};

}  // namespace wf
