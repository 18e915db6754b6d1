#pragma once
// The screen that shows the area.
//
// PROVISIONAL: the drawing lock, the viewport, the world-state hold count
// and the session reset that the application and the world use; the
// screen's panels, modes and keys come with the game screens. The pointer
// over the area view and the area's drawing are the screen's own.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "actions/dialogue.h"
#include "area/weather.h"
#include "engine/resource_name.h"
#include "game_screens/further_screen.h"
#include "platform/critical_section.h"
#include "platform/rect.h"
#include "scripts/object_specifier.h"
#include "ui/panel_layout.h"

namespace wf {

class World;
class ObjectSpecifier;
class TextAreaControl;
class ButtonControl;

class GameScreen : public FurtherScreen {
public:
    using FurtherScreen::FurtherScreen;

    const platform::Rect& GetViewport() const { return viewport; }
    void SetViewport(const platform::Rect& rect) { viewport = rect; }

    // Taken while the screen draws, and by the game thread while it changes
    // what the screen draws.
    platform::CriticalSection drawingLock;
    platform::Rect viewport;
    // ---- Hold countdowns, read by the status triggers.
    // PROVISIONAL: set by the screen's own holds once the game screen has
    // them; both stay 0.
    std::int32_t GetHoldCountdownA() const { return holdCountdownA; }
    std::int32_t GetHoldCountdownB() const { return holdCountdownB; }
    std::int32_t holdCountdownA = 0;
    std::int32_t holdCountdownB = 0;
    // The screen's mode (8: a mode that names a mode object of the world).
    // PROVISIONAL: the modes come with the game screens; it stays 0.
    std::uint8_t GetMode() const { return mode; }
    std::uint8_t mode = 0;
    // ---- The dialogue the screen runs, read by the status triggers.
    // PROVISIONAL: dialogues come with the dialogue screens; nothing starts
    // one yet, so it stays null.
    [[nodiscard]] Dialogue* GetDialogue() const {
        return currentDialogue != nullptr ? currentDialogue : dialogue.get();
    }
    std::unique_ptr<Dialogue> dialogue;
    // ---- End of the dialogue block.
    // ---- What the dialogue, screen and scripted-mode messages call.
    // The dialogue a StartDialogueMessage made current (a creature's or the
    // screen's own, `dialogue`); null until one starts.
    Dialogue* currentDialogue = nullptr;
    // The screen's own dialogue object, made when first needed.
    Dialogue& GetOwnDialogue();
    // Set while a dialogue is shown (kind 24 clears it), and while the
    // dialogue's partner is this peer's.
    std::uint8_t dialogueByte = 0;
    std::uint8_t dialogueOwnedHere = 0;
    std::int32_t dialoguePartnerId = -1;
    // The value a scripted scene leaves when it ends.
    static constexpr std::int32_t ScriptedModeEnded = 0;
    std::int32_t scriptedModeValue = ScriptedModeEnded;
    // The member a screen fade resets.
    std::int32_t fadeResetValue = 0;
    // PROVISIONAL: the pause display, the input state, the dialogue layout,
    // the store screen and the return to the game screen come with the game
    // screens; until then each call is counted (SetPauseState stores the
    // pause byte) and the rest of the screen is left as it is.
    // 1 when the pause state was taken.
    std::int32_t SetPauseState(std::uint8_t paused, std::int32_t arg2, std::int32_t arg3);
    void ResetInputState() { ++inputStateResets; }
    void EndDialogue(std::int32_t arg1, std::int32_t arg2);
    void Reactivate() { ++reactivations; }
    void SetDialoguePartner(std::int32_t partnerId);
    void EnterDialogueLayout() { ++dialogueLayouts; }
    // PROVISIONAL: the store screen comes with the stores; the request is
    // reported and no store opens.
    void OpenStore(const ObjectSpecifier& customer, const ObjectSpecifier& storeOwner,
                   const ResourceName& storeName, std::int32_t arg4, std::int32_t arg5, std::int32_t arg6);
    std::int32_t inputStateResets = 0;
    std::int32_t dialogueEnds = 0;
    std::int32_t reactivations = 0;
    std::int32_t dialogueLayouts = 0;
    // ---- End of the messages' block.
    // ---- What the dialogue, store and screen-value messages use.
    // Asks the screen to run a dialogue between the two creatures; non-zero
    // when it takes it up.
    // PROVISIONAL: the dialogue screens come with the game screens; until
    // then every request is refused (0, reported once).
    std::int32_t RequestDialogue(std::int32_t speakerId, std::int32_t partnerId, std::int32_t arg3,
                                 std::int32_t arg4, const std::string& text);
    // The value the dialogue passes as localOnly when it sends its messages,
    // and four values the scripts set (A and B cleared with the world).
    std::int32_t dialogueLocalOnly = 0;
    std::int32_t screenValueA = 0;
    std::int32_t screenValueB = 0;
    std::int32_t screenValueC = 0;
    std::int32_t screenValueD = 0;
    // Holds of the world state (a dialogue, a scripted sequence).
    std::atomic<std::int32_t> worldStateHoldCount{0};
    // Set from the game option of that name when the run-time settings are read.
    std::uint8_t optionFlag = 0;

    // What the game clock and the world state call on the screen (a hold
    // given or taken back, the exclusive states of a session) and the ticks
    // of the clock's last move.
    // PROVISIONAL: the calls are only counted; the screen's reaction (its
    // pause display, the exclusive states' panels) comes with the game
    // screens.
    void OnClockHalted() { ++clockHaltedCalls; }
    void OnClockResumed() { ++clockResumedCalls; }
    void EnterExclusiveState() { ++exclusiveStateEntries; }
    void LeaveExclusiveState() { ++exclusiveStateExits; }
    std::int32_t clockHaltedCalls = 0;
    std::int32_t clockResumedCalls = 0;
    std::int32_t exclusiveStateEntries = 0;
    std::int32_t exclusiveStateExits = 0;
    std::uint32_t elapsedTime = 0;
    // Saving a session game: PrepareSaveSync readies the screen for the
    // peers' synchronisation; UpdateSaveWait runs once per pass while the
    // save waits for the peers. busyCounter above 0 and blockingByte 1 keep
    // the game from being saved (blockingByte is 1 while the peers' sync
    // signals are outstanding).
    // PROVISIONAL: only counted; the screen's part comes with the game screens.
    virtual void PrepareSaveSync() { ++saveSyncsPrepared; }
    virtual void UpdateSaveWait() { ++saveWaitUpdates; }
    std::atomic<std::int32_t> busyCounter{0};
    std::atomic<std::uint8_t> blockingByte{0};
    std::int32_t saveSyncsPrepared = 0;
    std::int32_t saveWaitUpdates = 0;
    // The weather shown over the area.
    Weather weather;
    // ---- What polygon regions call on the screen: message-window lines and
    // the pause request of a found trap.
    // PROVISIONAL: the message window and the pause display come with the
    // game screens; until then the lines and the request are only kept.
    struct MessageLine {
        std::string label;
        std::string text;
        std::uint32_t labelColour = 0;
        std::uint32_t textColour = 0;
        std::uint32_t value = 0;
    };
    void AddMessageLineColoured(const std::string& label, const std::string& text, std::uint32_t labelColour,
                                std::uint32_t textColour, std::uint32_t value, std::int32_t /*flag*/) {
        messageLines.push_back({label, text, labelColour, textColour, value});
    }
    void RequestPause(std::int32_t objectId, std::int32_t reason, std::int32_t value, std::int32_t extra) {
        pauseRequest = {objectId, reason, value, extra};
        ++pauseRequests;
    }
    std::vector<MessageLine> messageLines;
    std::array<std::int32_t, 4> pauseRequest{-1, 0, 0, -1};
    std::int32_t pauseRequests = 0;
    // ---- End of the polygon regions' block.
    // ---- Read by an area that becomes current.
    // PROVISIONAL: set while the game is paused; the pause comes with the
    // game screens.
    std::uint8_t pauseByte = 0;
    // ---- End of the pause block.
    // Whether the left and right side panels are open.
    // PROVISIONAL: closing a side panel hides its panel only; the viewport
    // and layout values come with the game screens.
    std::uint8_t leftPanelOpen = 1;
    std::uint8_t rightPanelOpen = 1;

    // The layout of the area view when a side panel is closed or the whole
    // interface is hidden: the edges the view had before a side panel was
    // closed, the edges in force, the rectangle to return to when the
    // interface is shown again, and the gap kept between the view and the
    // screen's border once a side panel is out of the way.
    // PROVISIONAL: ApplyViewport only takes the rectangle as the viewport;
    // laying out the area drawing for it comes with the game screens.
    struct LayoutValues {
        std::int32_t leftEdge = 0;
        std::int32_t rightEdge = 0;
    };
    std::int32_t oldLeftEdge = 0;
    std::int32_t oldRightEdge = 0;
    LayoutValues layoutValues;
    platform::Rect restoreRect;
    std::int32_t frameMargin = 4;
    void ApplyViewport(const platform::Rect& rect) { viewport = rect; }

    // ---- What the script actions change (under drawingLock).
    // The object the screen keeps for its requests; NoObjectId for none.
    std::int32_t storedObjectId = -1;
    // Ends the screen's request for a name.
    // PROVISIONAL: only counted; the request comes with the game screens.
    void EndNameRequest(std::int32_t /*value*/) { ++nameRequestsEnded; }
    std::int32_t nameRequestsEnded = 0;
    // Opens the screen or panel of the name on the game screen.
    // PROVISIONAL: the named screens come with the game screens; until then
    // the request is only counted (namedScreensOpened, reported once).
    void OpenNamedScreen(const ResourceName& name, std::int32_t first, std::int32_t second);
    std::int32_t namedScreensOpened = 0;
    // Raised when the game's end hands the screen back: the screen follows
    // up the named screen it opened.
    std::uint8_t namedScreenFollowUp = 0;

    // ---- The pointer over the area view (game_screen.cpp). The main thread
    // queues the events; the tick thread runs them on the current area's
    // handlers before the areas update (the handlers send messages and
    // change the world). Buttons: left selects, right orders, middle is the
    // auxiliary click. Modifiers: shift queues move orders behind the
    // current ones, control adds a rectangle to the selection.
    enum class PointerEventKind : std::uint8_t {
        SelectDown,
        SelectUp,
        OrderDown,
        OrderUp,
        AuxiliaryClick,
        Move
    };
    struct PointerEvent {
        PointerEventKind kind = PointerEventKind::Move;
        std::int32_t x = -1;
        std::int32_t y = -1;
        // The modifiers held when the event happened.
        bool queueModifier = false;
        bool selectModifier = false;
    };
    // At most this many events wait, releases besides; a full queue first
    // lets go of the oldest move, else the new event is dropped (counted).
    // A button release is never dropped.
    static constexpr std::size_t MaxQueuedPointerEvents = 64;

    void OnMouseMove(std::int32_t px, std::int32_t py) override;
    void OnMouseButton(std::int32_t button, bool down, std::int32_t px, std::int32_t py,
                       std::int32_t clicks) override;
    // Main thread. A move right after a queued move replaces it. False when
    // the event was dropped.
    bool QueuePointerEvent(const PointerEvent& event);
    // Tick thread: the queued events, oldest first, on the current area;
    // answers how many ran (none without a current area: they are dropped).
    std::size_t RunQueuedPointerEvents(World& world);
    // The modifiers of the event being run (0 outside a run).
    virtual std::int32_t GetQueueModifier() { return runningEvent.queueModifier ? 1 : 0; }
    virtual std::int32_t GetSelectModifier() { return runningEvent.selectModifier ? 1 : 0; }
    // Draws the current area, then the panels, under drawingLock.
    void Draw(VideoSurface& surface) override;
    std::size_t QueuedPointerEventCount();
    std::atomic<std::uint32_t> droppedPointerEvents{0};

    // ---- Scripted input (tick thread): each operation puts in the pointer
    // queue what the mouse's button does at that screen point, with no
    // modifier held; a double click is the button's second press.
    virtual void LeftButtonDown(std::int32_t px, std::int32_t py);
    virtual void LeftButtonUp(std::int32_t px, std::int32_t py);
    virtual void LeftDoubleClick(std::int32_t px, std::int32_t py);
    virtual void RightButtonDown(std::int32_t px, std::int32_t py);
    virtual void RightButtonUp(std::int32_t px, std::int32_t py);
    virtual void RightDoubleClick(std::int32_t px, std::int32_t py);

    // ---- Scripted view moves (tick thread). The current area's view goes
    // to the view position (its top-left): at once for speed 0, else by one
    // scroll step a world tick (StepViewScroll) until it arrives. A new move
    // replaces the one under way.
    void ScrollViewTo(const platform::Point& viewPosition, std::int32_t speed);
    void MoveView(std::int32_t x, std::int32_t y, std::int32_t speed) { ScrollViewTo({x, y}, speed); }
    // One step of the move under way, on the current area's view.
    void StepViewMove(World& world);
    [[nodiscard]] bool IsViewMoving() const { return viewMove_.active; }

private:
    struct ViewMove {
        platform::Point target;
        std::int32_t speed = 0;
        bool active = false;
    };
    // Queues a button event as the mouse's press or release over the area
    // view does; false when it does not go to the area.
    bool QueueButtonEvent(bool select, bool down, const PointerEvent& base);
    ViewMove viewMove_;
    // Whether a point belongs to the area view (the whole frame while the
    // screen has no viewport yet).
    bool InAreaView(std::int32_t px, std::int32_t py) const;
    // A leaf lock: nothing is taken while it is held.
    std::mutex pointerEventLock_;
    std::vector<PointerEvent> pointerEvents_;
    // The buttons whose press went to the area: their release goes there too.
    bool selectPressInView_ = false;
    bool orderPressInView_ = false;

public:
    // The event being run (its modifiers answer the two queries above).
    PointerEvent runningEvent;
    // ---- End of the pointer block.

    // ---- The screen's panels (game_screen_panels.cpp; the layout is in
    // docs/formats.md). Loaded from the screen's "CHUI" when it is first
    // shown; what the resource lacks is built in code.
    static constexpr const char* PanelResourceName = "GUIGAME";
    static constexpr std::uint32_t ScreenBarPanelId = 0;
    static constexpr std::uint32_t PartySlotPanelId = 1;
    static constexpr std::uint32_t ActionBarPanelId = 3;
    static constexpr std::uint32_t MessagePanelId = 4;
    static constexpr std::uint32_t DialoguePanelId = 9;
    static constexpr std::uint32_t PartyToggleControlId = 6;
    static constexpr std::uint32_t MessageTextAreaId = 1;
    static constexpr std::uint32_t DialogueButtonId = 0;
    static constexpr std::uint32_t DialogueTextAreaId = 1;
    // Loads the panels (nothing when they are loaded) and, while the screen
    // has none, takes the area view between them as its viewport.
    void LoadPanels();
    const PanelLayout& GetPanelLayout() const { return panelLayout_; }
    // The message panel's text area, the dialogue panel's text area and
    // button, found by id and kind (null when the panel set lacks them).
    [[nodiscard]] TextAreaControl* GetMessageTextArea() const;
    [[nodiscard]] TextAreaControl* GetDialogueTextArea() const;
    [[nodiscard]] ButtonControl* GetDialogueButton() const;
    void OnActivate() override;
    std::unique_ptr<UiControl> CreateOwnControl(UiPanel& panel, ControlKind kind,
                                                const std::uint8_t* record) override;
    // Panel 0: the screen bar; panel 1: the portraits (select the slot) and
    // control 6 (flips the world's partyToggle).
    void OnPanelButton(std::uint32_t panelId, std::uint32_t controlId) override;

private:
    std::vector<std::vector<LayoutControl>> layoutControls_;
    std::vector<LayoutPanel> layoutPanels_;
    PanelLayout panelLayout_;
    // ---- End of the panels' block.
};

}  // namespace wf
