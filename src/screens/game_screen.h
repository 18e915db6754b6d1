#pragma once
// The screen that shows the area: the area view with the pointer and keys
// over it, the message lines, the pause, dialogue mode, stores and the
// session's requests that the host's game screen decides.
//
// Threads: the main thread draws and takes the input (queued for the tick
// thread); the tick thread runs the queued input, the lines, the pause, the
// dialogue and the session routines. What drawing reads changes under
// drawingLock; the line list has its own leaf lock.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "area/weather.h"
#include "dialogue/dialogue.h"
#include "engine/font.h"
#include "engine/resource_name.h"
#include "party/rest_values.h"
#include "platform/critical_section.h"
#include "platform/rect.h"
#include "screens/further_screen.h"
#include "scripts/object_specifier.h"
#include "ui/panel_layout.h"

namespace wf {

class Area;
class World;
class ObjectSpecifier;
class TextAreaControl;
class UiPanel;
struct TextAreaLine;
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
    // ---- Hold countdowns, read by the status triggers; B is the value a
    // scripted scene leaves when it ends.
    std::int32_t GetHoldCountdownA() const { return holdCountdownA; }
    std::int32_t GetHoldCountdownB() const { return holdCountdownB; }
    std::int32_t holdCountdownA = 0;
    std::int32_t holdCountdownB = 0;
    // The screen's mode (8: a mode that names a mode object of the world;
    // NoMode: none).
    static constexpr std::int32_t NoMode = -1;
    std::int32_t GetMode() const { return mode; }
    std::int32_t mode = NoMode;
    // ---- The dialogue the screen runs, read by the status triggers.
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
    // The value a scripted scene leaves in hold countdown B when it ends.
    static constexpr std::int32_t ScriptedModeEnded = 0;
    // The member a screen fade resets.
    std::int32_t fadeResetValue = 0;
    // ---- End of the messages' block (the operations they call are in the
    // behaviour block below).
    // ---- What the dialogue, store and screen-value messages use.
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
    // ---- The screen's settings: the options object that the screens
    // share (the World hands its two party values to the party members, the
    // path search reads its level). ReadSettings takes them from the World's
    // game options and the settings file when the World reads its options
    // (game thread, at each game's set-up); until then they hold the
    // options' defaults.
    struct Settings {
        // The path search's levels, 0 to the highest (the full search).
        static constexpr std::uint8_t HighestPathSearchLevel = 9;
        // The two party choices (options 26 and 27, 1 to 6) counted from 0:
        // the members receive them plus one, the option's own value.
        static constexpr std::uint8_t PartyChoiceADefault = 5;
        static constexpr std::uint8_t PartyChoiceBDefault = 3;
        std::uint8_t partyValueA = PartyChoiceADefault - 1;
        std::uint8_t partyValueB = PartyChoiceBDefault - 1;
        std::uint8_t pathSearchLevel = HighestPathSearchLevel;
    };
    [[nodiscard]] const Settings& GetSettings() const { return settings; }
    void ReadSettings(const World& world);
    Settings settings;
    // ---- End of the settings block.

    // What the game clock and the world state call on the screen (a hold
    // given or taken back, the exclusive states of a session) and the ticks
    // of the clock's last move (the last jump).
    // A hold given or taken back shows or clears the halt mark; the
    // exclusive states (a conversation) take the rest button away until
    // they end (game_screen_status.cpp).
    void OnClockHalted();
    void OnClockResumed();
    void EnterExclusiveState();
    void LeaveExclusiveState();
    std::atomic<bool> exclusiveStateShown{false};
    std::int32_t clockHaltedCalls = 0;
    std::int32_t clockResumedCalls = 0;
    std::int32_t exclusiveStateEntries = 0;
    std::int32_t exclusiveStateExits = 0;
    std::uint32_t elapsedTime = 0;
    // Saving a session game (game thread). PrepareSaveSync, before the host
    // asks the clients for their save signals: on the host of a session
    // with clients, blockingByte becomes 1 until every client's signal is
    // in. UpdateSaveWait, once a pass of the save's wait: polls the signals
    // and shows the wait as a message line while blockingByte is 1, taking
    // the line away when the last signal came. EndSaveWait ends the wait
    // however it ended (also with the session gone). busyCounter above 0
    // and blockingByte 1 keep the game from being saved.
    virtual void PrepareSaveSync();
    virtual void UpdateSaveWait();
    void EndSaveWait();
    std::atomic<std::int32_t> busyCounter{0};
    std::atomic<std::uint8_t> blockingByte{0};
    // The handle of the wait's message line (0: none shown).
    std::int32_t saveWaitLine = 0;
    // The weather shown over the area.
    Weather weather;
    // (The message lines, the pause request of a found trap and the pause
    // flag are in the behaviour block below.)
    // The side panels: the left is panel 0 (the screen bar), the right
    // panel 1 (the party slots). Closing one hides it and moves that edge of
    // the area view to the screen's border (inside by the frame margin),
    // the old edge recorded; opening shows it and puts the old edge back.
    // Nothing happens when the panel already is so. While the interface is
    // hidden the edge changes in the restore rectangle and the view stays
    // full-screen. Game thread, under drawingLock.
    enum class PanelSide : std::uint8_t { Left, Right };
    void SetSidePanelOpen(PanelSide side, bool open);
    std::uint8_t leftPanelOpen = 1;
    std::uint8_t rightPanelOpen = 1;
    // Hiding the interface (interfaceHidden 1) keeps the area view's
    // rectangle as the restore rectangle and gives the view the whole
    // screen; showing it again brings the restore rectangle back. Game
    // thread, under drawingLock; nothing happens when it already is so.
    void SetInterfaceHidden(bool hidden);

    // The layout of the area view when a side panel is closed or the whole
    // interface is hidden: the edges the view had before a side panel was
    // closed, the edges a side panel's change set last, the rectangle to
    // return to when the interface is shown again, and the gap kept between
    // the view and the screen's border once a side panel is out of the way.
    struct LayoutValues {
        std::int32_t leftEdge = 0;
        std::int32_t rightEdge = 0;
    };
    static constexpr std::int32_t DefaultFrameMargin = 4;
    std::int32_t oldLeftEdge = 0;
    std::int32_t oldRightEdge = 0;
    LayoutValues layoutValues;
    platform::Rect restoreRect;
    std::int32_t frameMargin = DefaultFrameMargin;
    // Lays the area drawing out for the rectangle (screen pixels): it
    // becomes the viewport, the panels repaint what lies over it, and every
    // loaded area's view takes it, its view position moved so that what the
    // view showed stays where it was on the screen, then kept inside the
    // area (the scroll limits follow the new size).
    // Given the viewport itself it fits the areas whose view differs (an
    // area loaded since). Game thread, under drawingLock.
    void ApplyViewport(const platform::Rect& rect);

    // ---- What the script actions change (under drawingLock).
    // The object the screen keeps for its requests; NoObjectId for none.
    std::int32_t storedObjectId = -1;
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
        Move,
        // A key press of the game screen's own (x holds the key command).
        Key,
        // The dialogue panel's button, and a click on a selectable message
        // line (x holds the line's entry value).
        DialogueButton,
        MessageLineClick,
        // A press of an action bar button (x holds the button index).
        ActionBarPress,
        ActionBarSecondaryPress,
        // A click on a portrait of the party (x holds the party-order index).
        PortraitClick,
        // A character key for the animation test keys (x holds the
        // character), passed only while the debug flag is set.
        AnimationTestKey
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
    // The modifiers of the event being run (0 outside a run): Shift queues
    // (adds to what is under way), Ctrl toggles the selection.
    virtual std::int32_t GetQueueModifier() { return runningEvent.queueModifier ? 1 : 0; }
    virtual std::int32_t GetSelectModifier() { return runningEvent.selectModifier ? 1 : 0; }
    [[nodiscard]] bool IsAddModifierDown() { return GetQueueModifier() != 0; }
    [[nodiscard]] bool IsToggleModifierDown() { return GetSelectModifier() != 0; }
    // Draws the current area, then the panels, under drawingLock.
    void Draw(VideoSurface& surface) override;
    // The party's portraits over the portrait controls (World::DrawPartyMember),
    // and the AI button framed while the party's AI is on.
    void DrawPortraits(World& world, VideoSurface& surface);
    // Drawing thread: whether the member of the party-order slot is
    // selected (false when it cannot be read now).
    static bool IsPartyMemberSelected(World& world, std::int16_t slot);
    static constexpr Colour SelectedPortraitColour = 0x40FF40u;
    static constexpr std::int16_t PartyPortraitCount = 6;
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
    // ======== The game screen's behaviour (game_screen_*.cpp) ========
    // ---- Names shared with the world's readers. The interface is hidden
    // while the panel set is suspended: one value under two names.
    std::int32_t& interfaceHidden = panelSet.suspended;

    // ---- Message lines (game_screen_messages.cpp). Each line gets an id,
    // its handle; at most MaxMessageLines are kept (the oldest goes first)
    // and a handle of a line that went does nothing. The message control
    // (a text area) shows them when the panels have one. Any thread may add
    // lines; the list's lock is a leaf.
    using MessageLineHandle = std::int32_t;
    static constexpr MessageLineHandle NoMessageLine = 0;
    static constexpr std::size_t MaxMessageLines = 256;
    // The default colour, given as the selection value of a line that
    // cannot be chosen.
    static constexpr std::uint32_t DefaultMessageColour = 0xFFFFFF;
    std::uint32_t defaultMessageColour = DefaultMessageColour;
    struct MessageLine {
        MessageLineHandle id = NoMessageLine;
        std::string label;
        std::string text;
        std::uint32_t labelColour = 0;
        std::uint32_t textColour = 0;
        std::uint32_t value = DefaultMessageColour;
        std::int32_t flag = 0;
        // Set for a reply line of a conversation (the value is its choice).
        bool selectable = false;
        bool chosen = false;
    };
    // A line in the default colours.
    MessageLineHandle AddMessageLine(const std::string& label, const std::string& text, std::uint32_t value,
                                     std::int32_t flag);
    MessageLineHandle AddMessageLineColoured(const std::string& label, const std::string& text,
                                             std::uint32_t labelColour, std::uint32_t textColour,
                                             std::uint32_t value, std::int32_t flag);
    void RemoveMessageLine(MessageLineHandle handle);
    // The reply line was chosen: it takes the no-selection value and can no
    // longer be chosen.
    void MarkChosenLine(MessageLineHandle handle, std::uint32_t noSelection);
    // A copy of the kept lines, oldest first.
    [[nodiscard]] std::vector<MessageLine> GetMessageLines() const;
    [[nodiscard]] std::size_t GetMessageLineCount() const;
    // A click on a shown line (the text area's entry value is the line's id).
    void OnMessageLineClicked(std::int32_t entryValue);
    // ---- The conversation's reply lines and panel 9's button
    // (game_screen_messages.cpp, game_screen_dialogue.cpp).
    void SetMessageLineColour(MessageLineHandle handle, std::uint32_t colour);
    // Shows or hides the dialogue button (given the text when one is
    // passed) and redraws panel 9.
    void SetDialogueButton(bool shown, const std::string* text);
    [[nodiscard]] bool IsDialogueButtonShown() const;
    // ---- End of the reply lines' block.

    // ---- Pause (game_screen_pause.cpp). pauseByte is the pause flag;
    // pauseHold is set while the host's own pause holds the game (the host
    // then refuses the requests its busy test names). savedPause is the
    // pause flag "qs" copied. A region's or door's pause request pauses.
    std::uint8_t pauseByte = 0;
    std::uint8_t pauseHold = 0;
    std::int32_t savedPause = 0;
    static constexpr std::uint8_t PlayerPauseKind = 0;
    // Flips the pause flag, halts or resumes the clock and names the player
    // in a line; on the host of a session tells the peers ("QA"). 1 done.
    std::int32_t SetPauseState(std::uint8_t pauseKind, std::int32_t fromRequest, std::uint32_t playerHandle);
    // The player's own press: a client asks the host ("QR"), the host holds.
    void PressPause(std::uint8_t pauseKind);
    void RequestPause(std::int32_t objectId, std::int32_t reason, std::int32_t value, std::int32_t extra);
    std::array<std::int32_t, 4> pauseRequest{-1, 0, 0, -1};
    std::int32_t pauseRequests = 0;

    // ---- The status mark and the rest button (game_screen_status.cpp).
    // While the game is paused, or halted by a hold of the world state, the
    // area view gets a frame in the mark's colour and the mark's text at its
    // top: "Game paused" (with the reason a pause request gave, when the
    // texts have one) or "Game halted". A conversation, which pauses the game
    // while it runs, shows no pause mark. The tick thread decides the mark
    // (UpdateStatusMark, at each change of the pause or a hold and every
    // world tick); the drawing reads it.
    enum class StatusMark : std::uint8_t { None, Paused, Halted };
    static constexpr Colour PausedMarkColour = 0x40C0FFu;
    static constexpr Colour HaltedMarkColour = 0xFFB040u;
    void UpdateStatusMark();
    [[nodiscard]] StatusMark GetStatusMark() const { return statusMark_.load(); }
    [[nodiscard]] std::string GetStatusMarkText() const;
    // The rest button (panel GameButtonPanelId, control RestControlId):
    // the press (main thread) hands the rest to the tick thread, where the
    // party rests through the world's own checks and rest; a refusal is a
    // message line that says why.
    static constexpr std::uint32_t GameButtonPanelId = 41;
    static constexpr std::uint32_t RestControlId = 0;
    // The hit points each period of a rest in the open heals.
    static constexpr std::int32_t RestHitPointsPerPeriod = 1;
    void RequestRest();
    // Tick thread: 1 when the rest was asked for (begun, or asked of the host).
    std::int32_t RestParty();
    // The words of a rest refusal's text id (the texts' own when they have one).
    [[nodiscard]] static std::string RestRefusalText(std::int32_t textId);

private:
    void DrawStatusMark(VideoSurface& surface);
    std::atomic<StatusMark> statusMark_{StatusMark::None};
    mutable std::mutex statusMarkLock_;
    std::string statusMarkText_;
    // The mark's font (main thread only; bound at the first mark drawn).
    Font statusFont_;
    bool statusFontBound_ = false;

public:
    // ---- The debug console's line (game_screen_console.cpp). While the
    // console setting is on, the backquote key opens a line, echoed as the
    // last line of the message area; Enter hands it to the console, Escape
    // drops it. Main thread, beside the other keys.
    static constexpr std::int32_t ConsoleLineKey = 0xC0;
    static constexpr std::size_t MaxConsoleLineLength = 200;
    [[nodiscard]] bool IsConsoleLineOpen() const { return consoleLineOpen_; }
    [[nodiscard]] const std::string& GetConsoleLine() const { return consoleLine_; }
    // True when the key press went to the console line.
    bool OnConsoleLineKey(std::int32_t key);

private:
    // The console line being typed, and its echo in the message area.
    bool consoleLineOpen_ = false;
    std::string consoleLine_;
    MessageLineHandle consoleEcho_ = NoMessageLine;
    void EchoConsoleLine();
    void CloseConsoleLine();

public:
    // ---- The chat line (game_screen_chat.cpp). In a session Enter opens a
    // line, echoed as the last line of the message area; Enter sends it to
    // the session (SendChatLine, on the tick thread), Escape drops it. The
    // chat log's new lines are listed into the message area by the tick
    // thread, which is where the log changes. Main thread for the keys.
    static constexpr std::size_t MaxChatLineLength = 200;
    [[nodiscard]] bool IsChatLineOpen() const { return chatLineOpen_; }
    [[nodiscard]] const std::string& GetChatLine() const { return chatLine_; }
    // True when the key press went to the chat line.
    bool OnChatLineKey(std::int32_t key);
    // Main thread, each frame: asks the tick thread to list new chat lines.
    void Tick() override;
    // Tick thread: lists the chat log's new lines into the message area.
    void ListChatLog();

private:
    bool chatLineOpen_ = false;
    std::string chatLine_;
    MessageLineHandle chatEcho_ = NoMessageLine;
    std::int32_t chatLinesShown_ = 0;
    std::atomic<bool> chatListingQueued_{false};
    void EchoChatLine();
    void CloseChatLine();

public:
    // ---- Keys (game_screen_input.cpp): the main thread queues a command,
    // the tick thread runs it. A binding of the world's key table wins over
    // the built-in keys (Space pause, arrows scroll, Escape closes the top
    // side panel).
    enum class KeyCommand : std::int32_t {
        None,
        TogglePause,
        ScrollLeft,
        ScrollRight,
        ScrollUp,
        ScrollDown,
        CloseTopPanel,
        // The saved games: load, save, delete.
        OpenSavedGames,
        // The world map (in a session, as the host allows).
        OpenWorldMap,
        // In a session: the line-up view over the portraits, opened and
        // closed again by the same key.
        ToggleLineupView
    };
    static constexpr std::int32_t KeyScrollStep = 64;
    void OnKey(std::int32_t key, bool down) override;
    [[nodiscard]] KeyCommand CommandForKey(std::int32_t key) const;
    void RunKeyCommand(KeyCommand command);
    // Forgets the queued input and the held buttons.
    void ResetInputState();
    std::int32_t reactivations = 0;
    std::int32_t dialogueEnds = 0;
    // The screen bar's option of the options screen, where Escape goes when
    // no side panel is open.
    static constexpr std::int32_t OptionsScreenBarIndex = 7;
    // The side panels that Escape closes, the top-most first.
    static constexpr std::array<std::uint32_t, 7> ClosablePanels = {31, 22, 18, 14, 13, 12, 7};

    // ---- The world tick's part of the screen (game_screen.cpp): the queued
    // input, the view move, the conversation, the due travel and the
    // game-over countdowns.
    void OnWorldTick(World& world);

    // ---- Dialogue (game_screen_dialogue.cpp).
    // Starts a conversation of the speaker with the partner; non-zero when
    // it is taken up (none runs, the speaker is a creature with a dialogue).
    std::int32_t RequestDialogue(std::int32_t speakerId, std::int32_t partnerId, std::int32_t arg3,
                                 std::int32_t arg4, const std::string& text);
    void SetDialoguePartner(std::int32_t partnerId);
    // Dialogue mode's layout: the action bar hidden, the dialogue panel with
    // the message lines shown, the side panels put away; undone by
    // RestoreLayout.
    void EnterDialogueLayout();
    void RestoreLayout();
    // Leaves dialogue mode (fromMessage 1: the peers told us). The layout,
    // the message lines' control, the clock and the world state return.
    void EndDialogue(std::int32_t fromMessage, std::int32_t releaseParticipants);
    // Back from a screen opened over the game (kind 25).
    void Reactivate();
    // The dialogue panel's button was pressed.
    void OnDialogueButton();
    void SpeakerLeft(std::int32_t objectId);
    void SpeakerReleased(std::int32_t objectId);
    void OnStateShown(const ResourceName& name, std::int16_t value);
    // The side panels the dialogue layout records and those it hides (the
    // panel ids are those of the panels' block below).
    static constexpr std::array<std::uint32_t, 2> DialogueSidePanels = {12, 22};
    static constexpr std::array<std::uint32_t, 5> DialogueHiddenPanels = {7, 12, 13, 18, 22};
    static constexpr std::int32_t NoSidePanel = 4;
    // Set and cleared by the tick thread's dialogue steps, read by drawing
    // and input.
    std::atomic<bool> conversationActive{false};
    // Set while this peer chooses the replies; the host's take-overs.
    std::uint8_t dialogueControl = 0;
    std::uint8_t dialogueTakeOver = 0;
    std::uint8_t screenTakeOver = 0;
    std::int16_t buttonReplyIndex = -2;
    std::int32_t replyMode = 0;
    std::int32_t echoFlag = 0;
    struct SavedLayout {
        bool saved = false;
        std::int32_t openSidePanel = NoSidePanel;
        std::vector<std::uint32_t> hiddenPanels;
        platform::Rect viewport;
        platform::Point viewPosition;
        ResourceName areaName;
        std::uint32_t messagePanel = MessagePanelId;
    };
    SavedLayout savedLayout;
    std::uint32_t messagePanelId = MessagePanelId;
    void SwapMessagePanel(std::uint32_t oldPanel, std::uint32_t newPanel);
    void ApplyLayoutRectangle(const platform::Rect& rect, std::int32_t flag);
    // The host takes a departed player's conversation over.
    void TakeOverDialogue();

    // ---- Stores, named screens and areas (game_screen_world.cpp).
    // Opens the store screen on the store (acquired by name); sendToPeers 1
    // also tells the peers (kind 23).
    void OpenStore(const ObjectSpecifier& customer, const ObjectSpecifier& storeOwner,
                   const ResourceName& storeName, std::int32_t sendToPeers, std::int32_t arg5,
                   std::int32_t arg6);
    // playMovie 1: plays the movie of the name; 0: opens the section screen
    // on it.
    void OpenNamedScreen(const ResourceName& name, std::int32_t fromHost, std::int32_t playMovie);
    void EndNameRequest(std::int32_t value);
    std::uint8_t nameRequestOpen = 0;
    std::int32_t nameRequestsEnded = 0;
    std::int32_t namedScreensOpened = 0;
    // The store the screen opened last.
    ResourceName openStoreName;
    // Single play: the party goes to the area of the name.
    void GoToArea(const std::string& areaName);
    void OnPartyMemberLost(const std::string& scriptName);
    // Refuses an outside name that may not reach the resources: a line and a
    // report. True when the name may be used.
    bool CheckOutsideName(const std::string& name, const char* what);
    // The debug console's word and its three commands.
    std::int32_t consoleWord = 0;
    std::int32_t consoleValueA = 0;
    std::int32_t consoleValueB = 0;
    std::int32_t consoleValueC = 500;
    void ConsoleCommandA(std::int32_t value) { consoleValueA = value; }
    void ConsoleCommandB(std::int32_t value) { consoleValueB = value; }
    void ConsoleCommandC(std::int32_t value = 500) { consoleValueC = value; }
    // The game-over countdowns: once the world's runs out the screen counts
    // its own down, then returns to the main menu.
    static constexpr std::int32_t GameOverScreenTicks = 45;
    std::int32_t gameOverTicks = -1;
    void StepGameOver(World& world);

    // ---- The session's side (game_screen_session.cpp). The host's routines
    // run after its busy test; each refusal is a line.
    // The host's two rest routines: a rest it may start, and one it
    // refuses (a line in the message window).
    // Accepting runs the rest pass, which orders every peer to rest too.
    void AcceptRestRequest(const RestValues& values);
    void RefuseRestRequest(const RestValues& values);
    void AcceptNameRequest(const ResourceName& name);
    void RefuseNameRequest(const ResourceName& name);
    void AcceptToggleRequest();
    void RefuseToggleRequest();
    // Acts only for a handle of a session player.
    void AcceptWorldMapRequest(std::uint32_t playerHandle, std::uint16_t value);
    void RefuseWorldMapRequest(std::uint32_t playerHandle, std::uint16_t value);
    void RefuseSectionChangeRequest(std::uint8_t section, const ResourceName& name);
    void RefuseNamedScreenRequest(const ResourceName& name);
    // A client after "qs": the party toggle flips.
    void ApplyToggleState();
    void ReleaseQueriedArea(Area* area);
    Area* queriedArea = nullptr;
    // The world map's traveller; the world map screen takes a departed one
    // over.
    std::uint32_t worldMapTraveller = 0;
    void TakeOverWorldMap();
    // ---- The player's request for the world map, with the value the map
    // opens with: a client of a session asks the host ("mr"), which opens
    // it on every peer; the host decides its own request by the same test;
    // a single player's map opens at once.
    void OpenWorldMap(std::int32_t value);
    // ---- End of the world map request.
    // The modal state (the line-up view: LineupState), -1 none.
    static constexpr std::int32_t NoModalState = -1;
    static constexpr std::int32_t LineupState = 1;
    std::int32_t modalState = NoModalState;
    [[nodiscard]] std::int32_t GetModalState() const { return modalState; }
    [[nodiscard]] std::int32_t GetLineupViewState() const { return modalState == LineupState ? 1 : 0; }
    void OpenLineupView();
    void RefreshLineupView();
    void CloseLineupView();
    // The player's key in a session (tick thread): opens the view, or closes
    // it again; the host's close ends the line-up change on every peer.
    void ToggleLineupView();
    // A portrait clicked while the view shows (tick thread): the first
    // click marks the slot, a second on another slot swaps the two (the
    // host decides: a client asks it), a second on the same slot unmarks it.
    void OnLineupPortraitClick(World& world, std::int32_t slot);
    // The slot marked in the line-up view, -1 none.
    std::int32_t lineupMark = -1;
    std::int32_t lineupRefreshes = 0;
    // The travel the host announced, started when its time comes.
    struct TravelTarget {
        std::uint8_t due = 0;
        std::uint32_t dueTime = 0;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int16_t direction = 0;
        ResourceName areaName;
        ResourceName entranceName;
    };
    TravelTarget travelTarget;
    void StepTravelTarget(World& world);
    // ---- The pending travel that the travel action sets (in single play)
    // and the host's travel target: due a fixed delay after `now`.
    static constexpr std::uint32_t TravelTargetDelayTicks = 15;
    void SetTravelTarget(std::uint32_t now, std::int32_t x, std::int32_t y, std::int16_t direction,
                         const ResourceName& areaName, const ResourceName& entranceName) {
        travelTarget.due = 1;
        travelTarget.dueTime = now + TravelTargetDelayTicks;
        travelTarget.x = x;
        travelTarget.y = y;
        travelTarget.direction = direction;
        travelTarget.areaName = areaName;
        travelTarget.entranceName = entranceName;
    }
    // ---- End of the pending travel's block.
    // Tells the user why the session ended (the version check's answer).
    void ShowSessionEndReason();

private:
    // Adds the record and drops the oldest beyond the bound; the dropped
    // record's entry in the text area goes with it.
    MessageLineHandle KeepMessageLine(MessageLine line);
    // The text area entry of a kept line, checked against the control's
    // list (null when the line went).
    TextAreaLine* FindShownEntry(TextAreaControl& control, MessageLineHandle handle) const;
    mutable std::mutex messageLineLock_;
    std::vector<MessageLine> messageLines_;
    // The message lines shown in the text area, with their entries' ids.
    std::vector<std::pair<MessageLineHandle, std::uint32_t>> shownEntries_;
    MessageLineHandle nextMessageLine_ = 1;
    UiPanel* FindPanelOf(std::uint32_t panelId) const;
    void SetPanelVisible(std::uint32_t panelId, bool visible);

public:
    // ---- The action bar's buttons (game_screen_action_bar.cpp): the
    // controls 0..11 of panel 3 are ActionBarButtons, whose presses wait in
    // the pointer queue; the tick thread hands them to the World's bar.
    static constexpr std::uint32_t ActionBarButtonCount = 12;
    // Whether the record is one of the bar's buttons on that panel.
    [[nodiscard]] static bool IsActionBarButton(const UiPanel& panel, ControlKind kind,
                                                const std::uint8_t* record);
    // Main thread: the button's primary or secondary press.
    void QueueActionBarPress(std::int32_t index, bool secondary);
    // Tick thread: a queued press on the bar.
    static void RunActionBarPress(World& world, const PointerEvent& event);
    // ---- End of the action bar's block.
    // ---- The selection's follow-up (game_screen_action_bar.cpp): in this
    // modal state the World's choice of a bar layout for a new selection
    // asks the screen to lay itself out again, which repaints the bar's
    // panel (the bar's set-up repaints it only outside a modal state).
    static constexpr std::int32_t SelectionFollowState = 8;
    void RefreshSelectionLayout();
    // ---- End of the selection follow-up block.
    // ======== End of the behaviour block ========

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
    // The text area that shows the message lines now (panel 4's, or panel
    // 9's in dialogue mode), the dialogue panel's text area and button,
    // found by id and kind (null when the panel set lacks them).
    [[nodiscard]] TextAreaControl* GetMessageTextArea() const;
    [[nodiscard]] TextAreaControl* GetDialogueTextArea() const;
    [[nodiscard]] ButtonControl* GetDialogueButton() const;
    void OnActivate() override;
    // Lets the action bar's image sets go while the screen is not drawn.
    void OnDeactivate() override;
    std::unique_ptr<UiControl> CreateOwnControl(UiPanel& panel, ControlKind kind,
                                                const std::uint8_t* record) override;
    // Panel 0: the screen bar; panel 1: the portraits (select the slot) and
    // control 6 (flips the world's partyToggle).
    void OnPanelButton(std::uint32_t panelId, std::uint32_t controlId) override;

    // ---- The panels' clicks and the save picture (game_screen_panels.cpp,
    // game_screen.cpp).
    // Main thread: a click on a selectable line of the message or dialogue
    // text area waits in the pointer queue for the tick thread (as the
    // dialogue button's press does, OnPanelButton).
    void OnPanelEntryClicked(std::uint32_t panelId, std::uint32_t controlId, std::int32_t value) override;
    // Draws the area into the screen's capture surface, made at the size of
    // the surface the screen last drew into (GetDrawSize), under
    // drawingLock. Main thread.
    void RenderArea(Area& area);
    // The surface RenderArea drew into; null before the first or when it
    // could not be made.
    [[nodiscard]] const VideoSurface* GetRenderSurface() const { return renderSurface_.get(); }

private:
    std::unique_ptr<VideoSurface> renderSurface_;
    // ---- End of the clicks and save picture block.

private:
    std::vector<std::vector<LayoutControl>> layoutControls_;
    std::vector<LayoutPanel> layoutPanels_;
    PanelLayout panelLayout_;
    // ---- End of the panels' block.
};

}  // namespace wf
