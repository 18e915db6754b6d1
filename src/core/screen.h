#pragma once
// The common base of the game's screens: a panel set, the party slot
// selected on the screen, and the hand-over when the player switches from
// one screen to another.
//
// Threads: the screens are used by the main thread; the hand-over may also
// run on the game thread (the end of a frame).
#include <cstdint>
#include <string>

#include "engine/screen_base.h"
#include "platform/rect.h"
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
    virtual void UpdateSlot(std::int32_t /*value*/, std::int32_t /*slot*/, bool /*inParty*/) {}

    // Hands over from the active screen to next (see the implementation).
    virtual void SwitchScreen(Screen& next);
    // The text and value this screen hands to the next one, and the
    // receiving side.
    virtual void GetHandOver(std::string& text, std::int32_t& value);
    virtual void ReceiveHandOver(const std::string& /*text*/, std::int32_t /*value*/) {}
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
    // Counts the world's second clock on every other frame, then the base tick.
    void Tick() override;
    std::int32_t HasTextArea() const { return textArea != nullptr ? 1 : 0; }
    // Scrolls the text area count times by amount (direction nonzero: down).
    void ScrollTextArea(std::int32_t direction, std::int32_t count, std::int32_t amount);
    void SetPanelClip(const platform::Rect& rect);

    std::int32_t selectedSlot = 0;
    std::int32_t secondSlot = -1;
    UiPanelSet panelSet;
    TextAreaControl* textArea = nullptr;
    platform::Rect panelClip;
};

}  // namespace wf
