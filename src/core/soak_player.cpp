/*
 * Plays the game unattended by inventing mouse and keyboard events, and records how the run
 * performs. Within a frame, TakeWindowEvent hands out queued events and may call Decide once;
 * OnFrameFinished then closes the frame and allows the next decision. Decide picks a handler by
 * the active screen; the handlers queue input through Click and Key, and set the next pause
 * through After. While a request file exists in the folder, ServeQuiet halts the decisions and
 * writes the game's shared state once it stops changing. Tick times and state reports are
 * exchanged under locks of their own.
 */
#include "core/soak_player.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "area/area.h"
#include "area_objects/polygon_region.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/shared_state_report.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/network_session_transport.h"
#include "platform/critical_section.h"
#include "screens/character_creation_screen.h"
#include "screens/game_screen.h"
#include "screens/host_join_screen.h"
#include "screens/inventory_screen.h"
#include "screens/main_menu_screen.h"
#include "screens/numbered_screens.h"
#include "screens/panelled_screen.h"
#include "screens/party_arrangement_screen.h"
#include "screens/screen_names.h"
#include "screens/store_screen.h"
#include "ui/button_control.h"
#include "ui/key_tables.h"
#include "ui/panel_layout.h"
#include "ui/text_area_control.h"
#include "ui/ui_panel.h"

namespace wf {
namespace {

// How long a screen the play does not lead may stand before Escape leaves it.
constexpr std::uint32_t OtherScreenDwellMs = 1500;
// How long the host waits for all its players before it arranges anyway.
constexpr std::uint32_t HostWaitForPlayersMs = 90000;
// How long a conversation may find no reply to click before Escape.
constexpr std::uint32_t ConversationWithoutReplyMs = 8000;
// A frame this long is named in the debug log.
constexpr std::int64_t LongFrameMs = 1000;
// The keys that clear a typed field: more than its longest text.
constexpr std::size_t NameClearKeys = 36;
constexpr std::size_t PortClearKeys = 8;
// The reply the play never takes: the sample's job, after which its store
// keeper no longer offers her wares.
constexpr const char* AvoidedReplyWords = "We'll do it.";

// Whole milliseconds, cut toward zero: 1.9 ms counts as 1.
std::int64_t ElapsedMs(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

platform::NetTraffic Sum(const platform::NetTraffic& a, const platform::NetTraffic& b) {
    platform::NetTraffic sum;
    sum.datagramsSent = a.datagramsSent + b.datagramsSent;
    sum.bytesSent = a.bytesSent + b.bytesSent;
    sum.datagramsReceived = a.datagramsReceived + b.datagramsReceived;
    sum.bytesReceived = a.bytesReceived + b.bytesReceived;
    sum.datagramsDropped = a.datagramsDropped + b.datagramsDropped;
    sum.datagramsDelayed = a.datagramsDelayed + b.datagramsDelayed;
    return sum;
}

// The player of a party arrangement row ("1. <character> - <player>").
std::string RowPlayer(const std::string& row) {
    // Searches from the end, so a character name that holds the separator does no harm: "1. Ann -
    // Lee - Bob" gives "Bob". A row without a separator gives an empty string, which matches no
    // player.
    const std::size_t dash = row.rfind(" - ");
    return dash == std::string::npos ? std::string() : row.substr(dash + 3);
}

}  // namespace

// The report a screen job builds on the tick thread; shared with the job,
// which may outlive the player.
struct SoakPlayer::ReportState {
    // Guards the three fields below. A request sets queued; the job stores text, sets ready and
    // clears queued; ServeQuiet takes the text and clears ready. One job at most is therefore
    // under way at a time.
    std::mutex lock;
    bool queued = false;
    bool ready = false;
    std::string text;
};

// The seed is read from the member options_, since the parameter has been moved from by then;
// options_ must therefore stay declared ahead of random_. The first figures are due one full
// interval after the start.
SoakPlayer::SoakPlayer(Application& application, SoakPlayOptions options)
    : application_(application),
      options_(std::move(options)),
      random_(options_.seed),
      report_(std::make_shared<ReportState>()) {
    started_ = Clock::now();
    nextFigures_ = started_ + std::chrono::milliseconds(FiguresIntervalMs);
    lastFrameEnd_ = started_;
}

SoakPlayer::~SoakPlayer() = default;

// Returns an empty string when the folder can be used, else the reason it cannot.
std::string SoakPlayer::CheckFolder(const std::filesystem::path& folder, const std::filesystem::path& dataFolder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return "the soak folder " + folder.string() + " is not a folder";
    }
    const std::filesystem::path folderPath = std::filesystem::weakly_canonical(folder, error);
    const std::filesystem::path dataPath = std::filesystem::weakly_canonical(dataFolder, error);
    // Compares whole path components after links and ".." are resolved. With data in /game/data,
    // the folder /game/data/soak uses up the whole data path and is refused, as is /game/data
    // itself, while /game/database differs in its last component and passes.
    const auto [dataEnd, folderPart] =
        std::mismatch(dataPath.begin(), dataPath.end(), folderPath.begin(), folderPath.end());
    if (!dataPath.empty() && dataEnd == dataPath.end()) {
        return "the soak folder " + folder.string() + " lies inside the data folder";
    }
    const std::filesystem::path probe = folder / ".soak-probe";
    {
        // Creating a file is the test for write access. The inner block closes the stream before
        // the removal below, because Windows does not remove a file that is still held open this
        // way.
        std::ofstream out(probe);
        if (!out) {
            return "the soak folder " + folder.string() + " cannot be written";
        }
    }
    std::filesystem::remove(probe, error);
    return {};
}

std::filesystem::path SoakPlayer::GetFiguresPath() const {
    return options_.folder / (options_.playerName + ".figures");
}

std::filesystem::path SoakPlayer::GetReportPath() const {
    return options_.folder / (options_.playerName + ".report");
}

std::filesystem::path SoakPlayer::GetQuietRequestPath() const {
    return options_.folder / QuietRequestName;
}

// ---- The run loop's hooks -------------------------------------------------

bool SoakPlayer::TakeWindowEvent(platform::WindowEvent& event) {
    const Clock::time_point now = Clock::now();
    // The first request for an event marks the start of the frame's work; OnFrameFinished measures
    // from here and clears the flag.
    if (!inFrame_) {
        inFrame_ = true;
        frameStart_ = now;
    }
    // Decides at most once in a frame, and not before the queue is empty. Without decided_, a
    // handler that sets no pause would be asked again on the next call within the same frame. What
    // a decision queues is handed out right away by the code below.
    if (pending_.empty() && !decided_) {
        decided_ = true;
        if (!quiet_ && now >= nextAction_) {
            Decide(now);
        }
    }
    if (pending_.empty()) {
        return false;
    }
    event = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

void SoakPlayer::OnFrameFinished() {
    const Clock::time_point now = Clock::now();
    if (inFrame_) {
        frames_.Add(now - frameStart_);
        // A long frame is named in the debug log with its time, so that a
        // run's stall can be matched with what the other peers did then.
        if (const std::int64_t spentMs = ElapsedMs(frameStart_, now); spentMs >= LongFrameMs) {
            WriteDebugLogLine("soak: a frame of %lld ms on the screen %s", static_cast<long long>(spentMs),
                              DescribeScreen());
        }
    }
    // Measured from one frame's end to the next, so it includes waiting between frames, which the
    // frame time above leaves out.
    frameIntervals_.Add(now - lastFrameEnd_);
    lastFrameEnd_ = now;
    inFrame_ = false;
    decided_ = false;

    // The time spent away from the game once it was reached: a play that
    // stays on another screen is stuck.
    const bool inGame = application_.activeScreen.Get() == application_.gameScreen.get();
    // What the figures tell, as the last frame showed it (the run's end
    // changes the screen once no frame is drawn).
    shownScreen_ = DescribeScreen();
    if (inGame) {
        if (!reachedGame_) {
            reachedGame_ = true;
            firstInGame_ = now;
        }
        // Refreshed on each frame in the game, so it holds the last moment seen there. Leaving at
        // 10 s and coming back at 14 s makes the longest absence about 4000 ms. Time before the
        // game is first reached does not count.
        awaySince_ = now;
    } else if (reachedGame_) {
        longestAwayMs_ = std::max(longestAwayMs_, ElapsedMs(awaySince_, now));
    }

    ServeQuiet(now);
    if (now >= nextFigures_) {
        nextFigures_ = now + std::chrono::milliseconds(FiguresIntervalMs);
        WriteFigures();
    }
}

void SoakPlayer::OnWorldTickTimed(std::chrono::nanoseconds spent) {
    // DescribeFigures reads the same histogram under this lock, so a tick may be reported from
    // another thread than the one that writes the figures.
    const std::lock_guard<std::mutex> hold(tickLock_);
    ticks_.Add(spent);
}

bool SoakPlayer::Finish() {
    // Writes the figures a last time, whatever the interval says; false means that the file could
    // not be written.
    const std::filesystem::path path = GetFiguresPath();
    return WriteWhole(path, DescribeFigures());
}

// ---- The play ---------------------------------------------------------------

void SoakPlayer::Decide(Clock::time_point now) {
    ScreenBase* active = application_.activeScreen.Get();
    // Arriving on a screen, even one visited before, starts its handler afresh: typed fields,
    // picked character, slot presses and store steps from the last visit would otherwise be taken
    // as already done. screenSince_ also starts the dwell time that LeaveOtherScreen checks.
    if (active != lastScreen_) {
        lastScreen_ = active;
        screenSince_ = now;
        typed_ = false;
        characterPicked_ = false;
        std::fill(std::begin(playerPresses_), std::end(playerPresses_), 0);
        storeStep_ = StoreStep::Buy;
        storeClickPending_ = false;
        storeTries_ = 0;
        // A new screen draws its first frames before it is clicked.
        After(now, 300, 300);
        return;
    }
    // Sets no pause, so the question is asked again on the next frame.
    if (active == nullptr) {
        return;
    }
    if (active == application_.GetMainMenuScreen()) {
        auto* menu = dynamic_cast<Screen*>(active);
        if (menu != nullptr && PressOwnButton(*menu, MainMenuScreen::HostOrJoinControlId)) {
            After(now, 500, 500);
        } else {
            LeaveOtherScreen(now);
        }
        return;
    }
    if (active == GetNumberedScreen<HostJoinScreen>(application_)) {
        PlayHostJoin(now);
        return;
    }
    if (active == application_.GetPartyArrangementScreen()) {
        PlayArrangement(now);
        return;
    }
    if (active == GetNumberedScreen<CharacterCreationScreen>(application_)) {
        PlayCharacterCreation(now);
        return;
    }
    if (active == application_.gameScreen.get()) {
        PlayGame(*application_.gameScreen, now);
        return;
    }
    if (StoreScreen* store = FindStoreScreen(); store != nullptr && active == store) {
        PlayStore(*store, now);
        return;
    }
    // The inventory is played only as part of a Stash errand. Opened for another reason, it falls
    // through to LeaveOtherScreen like any screen without a handler.
    if (auto* inventory = GetNumberedScreen<InventoryScreen>(application_);
        inventory != nullptr && active == inventory && errand_ == Errand::Stash) {
        PlayInventory(*inventory, now);
        return;
    }
    LeaveOtherScreen(now);
}

void SoakPlayer::PlayHostJoin(Clock::time_point now) {
    auto* screen = GetNumberedScreen<HostJoinScreen>(application_);
    const bool host = options_.role == SoakPlayOptions::Role::Host;
    const bool inSession = application_.isMultiplayer.load() != 0;
    if (inSession) {
        // A joiner follows the host on; the host arranges the party once its
        // players are in (or it waited long enough).
        if (host && (static_cast<int>(screen->GetPlayerNames().size()) >= options_.players ||
                     ElapsedMs(hostedAt_, now) >= HostWaitForPlayersMs)) {
            (void)PressOwnButton(*screen, HostJoinScreen::ArrangeControlId);
            After(now, 2000, 2000);
        } else {
            After(now, 500, 500);
        }
        return;
    }
    if (screen->IsJoining()) {
        After(now, 500, 500);
        return;
    }
    // Typing and clicking take two separate turns, so the queued keys have gone through the fields
    // before the button is clicked.
    if (!typed_) {
        TypeInto(*screen, HostJoinScreen::NameControlId, options_.playerName, NameClearKeys);
        TypeInto(*screen, HostJoinScreen::PortControlId, std::to_string(options_.port), PortClearKeys);
        typed_ = true;
        After(now, 300, 300);
        return;
    }
    // A join the host refused (its old connection still there after a
    // restart) is tried again after a while.
    typed_ = false;
    // hostedAt_ is set only when the button was found, as the wait for players counts from it.
    if (host) {
        if (PressOwnButton(*screen, HostJoinScreen::HostControlId)) {
            hosted_ = true;
            hostedAt_ = now;
        }
        After(now, 1000, 1000);
    } else {
        if (PressOwnButton(*screen, HostJoinScreen::JoinControlId)) {
            ++counts_.joins;
        }
        After(now, 2000, 3000);
    }
}

void SoakPlayer::PlayArrangement(Clock::time_point now) {
    // The host alone arranges the party; a joiner just looks again every half second until its
    // screen changes.
    if (options_.role != SoakPlayOptions::Role::Host) {
        After(now, 500, 500);
        return;
    }
    PartyArrangementScreen* screen = application_.GetPartyArrangementScreen();
    // Each player other than the host gets a slot of its own, in the order
    // of their names; the host keeps the rest.
    std::vector<std::string> others;
    // Holding the shared pointer keeps the session alive while its slots are read.
    if (const std::shared_ptr<SessionTransport> session = application_.GetSessionShare(); session != nullptr) {
        for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
            std::string name;
            if (session->GetPlayerName(slot, name) && !name.empty() && name != options_.playerName) {
                others.push_back(name);
            }
        }
    }
    // Sorting makes the result independent of the session slots: players "cid" and "bea" get party
    // slots 2 and 1, in whatever order they joined.
    std::sort(others.begin(), others.end());
    for (std::size_t index = 0; index < others.size() && index + 1 < PartyArrangementScreen::SlotCount; ++index) {
        const auto slot = static_cast<std::int32_t>(index + 1);
        // Makes one click per turn, then returns and reads the row again after the pause, so that
        // the effect of the click is seen before another is made. After SessionPlayerSlots + 1
        // clicks a slot is given up, which keeps a row that never shows the wanted name from
        // blocking the start.
        if (RowPlayer(screen->GetRowText(slot)) != others[index] && playerPresses_[slot] < SessionPlayerSlots + 1) {
            ++playerPresses_[slot];
            (void)PressOwnButton(*screen, PartyArrangementScreen::FirstPlayerControlId + static_cast<std::uint32_t>(slot));
            After(now, 400, 400);
            return;
        }
    }
    (void)PressOwnButton(*screen, PartyArrangementScreen::StartControlId);
    After(now, 3000, 3000);
}

void SoakPlayer::PlayCharacterCreation(Clock::time_point now) {
    if (options_.role != SoakPlayOptions::Role::Host) {
        After(now, 500, 500);
        return;
    }
    auto* screen = GetNumberedScreen<CharacterCreationScreen>(application_);
    // Without a world the party counts as empty.
    const std::int16_t partySize = application_.world != nullptr ? application_.world->GetPartySize() : 0;
    const std::size_t characters = screen->GetCharacters().size();
    // An empty character list finishes at once; this check also protects the remainder below from
    // a division by zero.
    if (partySize >= options_.players || characters == 0) {
        (void)PressOwnButton(*screen, CharacterCreationScreen::FinishControlId);
        After(now, 2000, 2000);
        return;
    }
    if (!characterPicked_) {
        auto* list = FindLayoutControl<TextAreaControl>(screen->GetPanelSet(), PanelledScreen::OwnPanelId,
                                                        CharacterCreationScreen::CharactersControlId);
        std::int32_t x = 0;
        std::int32_t y = 0;
        // Walks through the list as the party grows and starts over at its end: with 3 characters
        // and 4 members already in, entry 1 is picked.
        const auto entry = static_cast<std::int32_t>(static_cast<std::size_t>(partySize) % characters);
        // If the entry is not in view, nothing counts as picked and the same entry is looked for
        // again on the next turn.
        if (list != nullptr && FindEntryPoint(*list, entry, x, y)) {
            Click(x, y);
            characterPicked_ = true;
        }
        After(now, 400, 400);
        return;
    }
    // Cleared before the add button is clicked, so the next turn picks anew for the grown party.
    characterPicked_ = false;
    (void)PressOwnButton(*screen, CharacterCreationScreen::AddControlId);
    After(now, 800, 800);
}

void SoakPlayer::PlayGame(GameScreen& game, Clock::time_point now) {
    World* world = application_.world.get();
    if (world == nullptr) {
        return;
    }
    if (Area* area = world->GetCurrentArea(); area != nullptr) {
        const std::string name = area->name.ToString();
        if (name != areaName_) {
            // The first area seen is where the play starts, so it is not counted as a change.
            if (!areaName_.empty()) {
                ++counts_.areaChanges;
            }
            areaName_ = name;
        }
    }
    // A conversation goes ahead of errands and random actions. The errand is kept meanwhile,
    // because AnswerConversation chooses differently on the way to a shop.
    if (game.conversationActive.load()) {
        AnswerConversation(game, now);
        return;
    }
    // Lets the next conversation start its own timer for a missing reply.
    inConversation_ = false;
    // The play runs under the frame's lock, the game screen's drawing lock,
    // which every change of the viewport takes too.
    const platform::Rect view = game.GetViewport();
    if (Area* area = world->GetCurrentArea(); errand_ != Errand::None && area != nullptr) {
        // True means that the errand has used this turn, so no random action is added to it.
        if (PlayErrand(game, *world, *area, view, now)) {
            return;
        }
    }
    const std::int32_t width = view.right - view.left;
    const std::int32_t height = view.bottom - view.top;
    // The roll weights the actions: 45 in 100 walk, 10 select a portrait, 15 use the action bar, 5
    // click the middle with button 3, 10 chat, 10 scroll and 5 consider an errand. When the view
    // is too small, a walk roll such as 20 fails its size test and falls into the portrait branch,
    // since that one asks only for less than 55.
    const std::uint32_t roll = Draw(100);
    if (roll < 45 && width > 16 && height > 16) {
        // Keeps 8 pixels clear of the edges: a view 640 wide draws 0 to 623, which gives offsets 8
        // to 631. The size test above keeps the bound positive; a negative width would turn into a
        // huge unsigned one.
        Click(view.left + 8 + static_cast<std::int32_t>(Draw(static_cast<std::uint32_t>(width - 16))),
              view.top + 8 + static_cast<std::int32_t>(Draw(static_cast<std::uint32_t>(height - 16))));
        ++counts_.walks;
    } else if (roll < 55) {
        UiPanel* portraits = game.GetPanelSet().FindPanel(GameScreen::PartySlotPanelId);
        const std::int16_t partySize = world->GetPartySize();
        UiControl* portrait =
            portraits != nullptr && partySize > 0
                ? portraits->FindControl(Draw(static_cast<std::uint32_t>(partySize)))
                : nullptr;
        if (portrait != nullptr) {
            ClickRect(portrait->GetScreenRect());
            ++counts_.selections;
        }
    } else if (roll < 70) {
        UiPanel* bar = game.GetPanelSet().FindPanel(GameScreen::ActionBarPanelId);
        // A hidden bar, an empty position or an inactive button makes this turn pass without an
        // order.
        UiControl* button = bar != nullptr && bar->visible != 0 ? bar->FindControl(Draw(12)) : nullptr;
        if (button != nullptr && button->active != 0) {
            ClickRect(button->GetScreenRect());
            ++counts_.orders;
        }
    } else if (roll < 75 && width > 16 && height > 16) {
        Click(view.left + width / 2, view.top + height / 2, 3);
        ++counts_.cancels;
    } else if (roll < 85) {
        Key(VirtualKey::Enter);
        // The running number makes each chat line of this player different from the last.
        Type("soak " + options_.playerName + " " + std::to_string(++chatNumber_));
        Key(VirtualKey::Enter);
        ++counts_.chats;
    } else if (roll < 95) {
        static constexpr std::int32_t Arrows[] = {VirtualKey::Left, VirtualKey::Right, VirtualKey::Up,
                                                  VirtualKey::Down};
        const std::int32_t arrow = Arrows[Draw(4)];
        for (int press = 0; press < 3; ++press) {
            Key(arrow);
        }
        ++counts_.scrolls;
    } else if (Area* area = world->GetCurrentArea(); area != nullptr) {
        // An errand: most often a shop where a store keeper stands, else a
        // journey, sometimes an item put down and taken up again.
        const std::uint32_t pick = Draw(20);
        // Of 20 picks, 0 to 4 try a shop, then a journey, then the stash; 5 to 7 try a journey,
        // then the stash; 8 and 9 try the stash only; 10 to 19 do nothing. Each later attempt runs
        // only if the one before it could not start, so at most one errand begins.
        const bool started = pick < 10 && ((pick < 5 && StartErrand(Errand::Shop, *world, *area, now)) ||
                                           (pick < 8 && StartErrand(Errand::Travel, *world, *area, now)) ||
                                           StartErrand(Errand::Stash, *world, *area, now));
        if (started) {
            After(now, 300, 300);
            return;
        }
    }
    After(now, 300, 1200);
}

bool SoakPlayer::WalkToTravelRegion(Area& area, std::int32_t regionId, const platform::Rect& view) {
    // A negative x marks that no usable region was found. It stays so if the callback does not
    // run, or if the object is no enabled travel region of this same area.
    platform::Point centre{-1, -1};
    (void)LookAt(regionId, [&](const AreaObject& object) {
        const auto* region = dynamic_cast<const PolygonRegion*>(&object);
        if (region != nullptr && region->type == RegionType::Travel && region->IsEnabled() &&
            region->area == &area) {
            centre = {(region->box.left + region->box.right) / 2, (region->box.top + region->box.bottom) / 2};
        }
    });
    if (centre.x < 0) {
        return false;
    }
    ClickOrScrollToward(area, centre, view);
    // Counts turns spent heading for a region, whether by click or by scrolling, not arrivals.
    ++counts_.travels;
    return true;
}

void SoakPlayer::ClickOrScrollToward(Area& area, const platform::Point& point, const platform::Rect& view) {
    const platform::Point onScreen = area.view.WorldToScreen(point.x, point.y);
    // The point must lie at least 2 pixels inside the view to be clicked; nearer the edge it is
    // scrolled to instead.
    if (onScreen.x >= view.left + 2 && onScreen.x < view.right - 2 && onScreen.y >= view.top + 2 &&
        onScreen.y < view.bottom - 2) {
        Click(onScreen.x, onScreen.y);
        return;
    }
    // Out of sight: the view scrolls toward it first, as a player's would.
    const platform::Point middle =
        area.view.ScreenToWorld({(view.left + view.right) / 2, (view.top + view.bottom) / 2});
    // A negative coordinate is taken as no world position under the middle of the view, and then
    // nothing is pressed.
    if (middle.x < 0) {
        return;
    }
    const std::int32_t dx = point.x - middle.x;
    const std::int32_t dy = point.y - middle.y;
    // Scrolls along the axis with the greater distance: a target 300 to the left and 120 below
    // gives Left. Later turns measure again, so the other axis gets its share once it is the
    // greater one.
    const std::int32_t arrow = std::abs(dx) >= std::abs(dy) ? (dx < 0 ? VirtualKey::Left : VirtualKey::Right)
                                                            : (dy < 0 ? VirtualKey::Up : VirtualKey::Down);
    for (int press = 0; press < 3; ++press) {
        Key(arrow);
    }
    ++counts_.scrolls;
}

void SoakPlayer::AnswerConversation(GameScreen& game, Clock::time_point now) {
    // Starts the timer once per conversation; PlayGame clears the flag when the conversation is
    // over.
    if (!inConversation_) {
        inConversation_ = true;
        conversationSince_ = now;
    }
    // On its way to a store the play takes the first reply (the sample's
    // way to its wares); else any but the one that takes the job.
    std::vector<std::int32_t> replies;
    for (const GameScreen::MessageLine& line : game.GetMessageLines()) {
        if (line.selectable && !line.chosen && line.text.find(AvoidedReplyWords) == std::string::npos) {
            replies.push_back(line.id);
        }
    }
    // Cut down before looking for places on screen, so a first reply that is out of view is waited
    // for rather than replaced by the second.
    if (errand_ == Errand::Shop && replies.size() > 1) {
        replies.resize(1);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
    // The replies may be shown in either text area, so both are searched. A reply visible in both
    // gives two points and is twice as likely to be drawn.
    for (const TextAreaControl* area : {game.GetDialogueTextArea(), game.GetMessageTextArea()}) {
        if (area == nullptr) {
            continue;
        }
        for (const std::int32_t reply : replies) {
            std::int32_t x = 0;
            std::int32_t y = 0;
            if (FindEntryPoint(*area, reply, x, y)) {
                points.emplace_back(x, y);
            }
        }
    }
    if (!points.empty()) {
        const auto& [x, y] = points[Draw(static_cast<std::uint32_t>(points.size()))];
        Click(x, y);
        ++counts_.replies;
        // Restarts the timer on a click and also after Escape below, so a further Escape needs
        // another 8 seconds without a visible reply.
        conversationSince_ = now;
    } else if (ElapsedMs(conversationSince_, now) >= ConversationWithoutReplyMs) {
        Key(VirtualKey::Escape);
        ++counts_.escapes;
        conversationSince_ = now;
    }
    After(now, 600, 1500);
}

void SoakPlayer::LeaveOtherScreen(Clock::time_point now) {
    // screenSince_ is not touched here, so once the dwell time is over, a screen that stays open
    // gets a new attempt after each pause of one second.
    if (ElapsedMs(screenSince_, now) < OtherScreenDwellMs) {
        After(now, 200, 200);
        return;
    }
    // The screen's own way back where it has one: Escape on some screens
    // goes further (the game screen's is its menu).
    auto* screen = dynamic_cast<Screen*>(application_.activeScreen.Get());
    if (screen == nullptr || !PressOwnButton(*screen, PanelledScreen::BackControlId)) {
        Key(VirtualKey::Escape);
    }
    ++counts_.escapes;
    After(now, 1000, 1000);
}

// ---- Input -----------------------------------------------------------------

void SoakPlayer::Click(std::int32_t x, std::int32_t y, std::int32_t button) {
    // Only queues the events; TakeWindowEvent hands them out in this order. The move comes first
    // so that the pointer is at the place before the button goes down, and the release copies the
    // press, so both name the same button and position.
    platform::WindowEvent move;
    move.kind = platform::WindowEventKind::MouseMove;
    move.x = x;
    move.y = y;
    pending_.push_back(move);
    platform::WindowEvent press = move;
    press.kind = platform::WindowEventKind::MouseButtonDown;
    press.button = button;
    press.clicks = 1;
    pending_.push_back(press);
    platform::WindowEvent release = press;
    release.kind = platform::WindowEventKind::MouseButtonUp;
    pending_.push_back(release);
}

void SoakPlayer::ClickRect(const platform::Rect& rect, std::int32_t button) {
    Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, button);
}

bool SoakPlayer::PressOwnButton(Screen& screen, std::uint32_t controlId) {
    // True means that the button exists and a click on its centre was queued. It does not tell
    // whether the button was enabled or what the click did.
    auto* button = FindLayoutControl<ButtonControl>(screen.GetPanelSet(), PanelledScreen::OwnPanelId, controlId);
    if (button == nullptr) {
        return false;
    }
    ClickRect(button->GetScreenRect());
    return true;
}

void SoakPlayer::Key(std::int32_t key) {
    platform::WindowEvent down;
    down.kind = platform::WindowEventKind::KeyDown;
    down.key = key;
    pending_.push_back(down);
    platform::WindowEvent up = down;
    up.kind = platform::WindowEventKind::KeyUp;
    pending_.push_back(up);
}

void SoakPlayer::Type(const std::string& text) {
    // Keys as a US keyboard gives them: a letter's key is its capital,
    // typed small without Shift.
    for (const char character : text) {
        // The letter q becomes the key Q by its distance from a; a capital in the text gives the
        // same key. Characters other than letters, digits and spaces are left out, so "go-1" sends
        // G, O and 1.
        if (character >= 'a' && character <= 'z') {
            Key(character - 'a' + 'A');
        } else if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9')) {
            Key(character);
        } else if (character == ' ') {
            Key(VirtualKey::Space);
        }
    }
}

void SoakPlayer::TypeInto(Screen& screen, std::uint32_t controlId, const std::string& text,
                          std::size_t clearKeys) {
    UiPanel* panel = screen.GetPanelSet().FindPanel(PanelledScreen::OwnPanelId);
    UiControl* field = panel != nullptr ? panel->FindControl(controlId) : nullptr;
    if (field == nullptr) {
        return;
    }
    // The click gives the field the keyboard; the keys queued after it would otherwise go
    // elsewhere.
    ClickRect(field->GetScreenRect());
    // The caret may stand anywhere: End first, then everything before it goes.
    Key(VirtualKey::End);
    for (std::size_t index = 0; index < clearKeys; ++index) {
        Key(VirtualKey::Backspace);
    }
    Type(text);
}

bool SoakPlayer::FindEntryPoint(const TextAreaControl& area, std::int32_t value, std::int32_t& x, std::int32_t& y) {
    const platform::Rect rect = area.GetScreenRect();
    // A height of at least 1 keeps the rows apart even if the control reports none.
    const std::int32_t lineHeight = std::max<std::int32_t>(1, area.lineHeight);
    for (std::int32_t row = 0; row < area.visibleLines; ++row) {
        const std::int32_t line = area.topIndex + row;
        const TextAreaControl::Entry entry = area.GetEntryOfLine(line);
        // An entry may cover several lines; the first one whose middle is in view is used.
        if (entry == nullptr || entry->value != value) {
            continue;
        }
        x = (rect.left + rect.right) / 2;
        // The middle of the row: with top 100, line height 12, scroll offset 4 and row 2, y is 100
        // + 24 - 4 + 6 = 126. A row scrolled half out fails the test below and the search goes on.
        // x and y may have been changed even when the result is false, so callers use them on true
        // only.
        y = rect.top + row * lineHeight - area.scrollOffset + lineHeight / 2;
        if (y >= rect.top && y < rect.bottom) {
            return true;
        }
    }
    return false;
}

std::uint32_t SoakPlayer::Draw(std::uint32_t bound) {
    // Draws from 0 to bound - 1. A bound of 0 is answered first, because bound - 1 would wrap to
    // the largest unsigned value.
    return bound == 0 ? 0 : std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(random_);
}

void SoakPlayer::After(Clock::time_point now, std::uint32_t leastMs, std::uint32_t mostMs) {
    // Both ends are included: 300 and 1200 draw 0 to 900 and wait 300 to 1200 ms. Equal bounds use
    // up no random number. The new time replaces the one set before.
    const std::uint32_t wait = leastMs + (mostMs > leastMs ? Draw(mostMs - leastMs + 1) : 0);
    nextAction_ = now + std::chrono::milliseconds(wait);
}

// ---- Quiet points and figures ----------------------------------------------

void SoakPlayer::ServeQuiet(Clock::time_point now) {
    // Looks for the request file at most four times a second instead of touching the disk on each
    // frame.
    if (now >= nextQuietCheck_) {
        nextQuietCheck_ = now + std::chrono::milliseconds(250);
        std::error_code error;
        const bool asked = std::filesystem::exists(GetQuietRequestPath(), error);
        // Entering a quiet point drops waiting input and forgets earlier reports, so that the
        // count of equal ones starts from nothing. While quiet_ is set, TakeWindowEvent makes no
        // decisions; once the file is gone, play resumes.
        if (asked && !quiet_) {
            quiet_ = true;
            ++counts_.quietPoints;
            pending_.clear();
            lastReport_.clear();
            sameReports_ = 0;
            writtenReport_.clear();
            nextReport_ = now + std::chrono::seconds(1);
        } else if (!asked && quiet_) {
            quiet_ = false;
        }
    }
    if (!quiet_ || now < nextReport_) {
        return;
    }
    std::string text;
    {
        // Each pass does one of three things: takes a finished report, asks for one, or leaves
        // because one is still being built. The frame thus never waits for the build itself.
        const std::lock_guard<std::mutex> hold(report_->lock);
        if (report_->ready) {
            report_->ready = false;
            text = std::move(report_->text);
        } else if (!report_->queued) {
            report_->queued = true;
            // Built between two world ticks, where the state is whole.
            std::shared_ptr<ReportState> state = report_;
            Application* application = &application_;
            application_.QueueScreenJob([state, application] {
                // The text is built before the lock is taken, so a frame that checks the flags is
                // held up only for the short handover.
                std::string built = BuildSharedStateReport(*application).ToText();
                const std::lock_guard<std::mutex> done(state->lock);
                state->text = std::move(built);
                state->ready = true;
                state->queued = false;
            });
            return;
        } else {
            return;
        }
    }
    nextReport_ = now + std::chrono::seconds(1);
    // Counts equal reports in a row: the texts A, A, B, B, B give 1, 2, 1, 2, 3. A single change
    // starts the count over.
    sameReports_ = text == lastReport_ ? sameReports_ + 1 : 1;
    lastReport_ = text;
    // A settled state is written once, and again only if it settles on a different text. The write
    // comes last in the condition, so a failed one leaves writtenReport_ alone and is tried again
    // with the next equal report.
    if (sameReports_ >= QuietStableReports && text != writtenReport_ && WriteWhole(GetReportPath(), text)) {
        writtenReport_ = text;
        ++counts_.reports;
    }
}

void SoakPlayer::WriteFigures() {
    (void)WriteWhole(GetFiguresPath(), DescribeFigures());
}

std::string SoakPlayer::DescribeFigures() {
    const Clock::time_point now = Clock::now();
    std::ostringstream out;
    char number[64];
    const auto milliseconds = [&](double value) {
        // The buffer is shared by all the calls, so the text is returned as a copy.
        std::snprintf(number, sizeof number, "%.2f", value);
        return std::string(number);
    };
    const auto histogram = [&](const char* name, const DurationHistogram& durations) {
        out << name << ".count " << durations.GetCount() << "\n";
        out << name << ".median_ms " << milliseconds(durations.GetPercentileMs(0.5)) << "\n";
        out << name << ".p90_ms " << milliseconds(durations.GetPercentileMs(0.9)) << "\n";
        out << name << ".p99_ms " << milliseconds(durations.GetPercentileMs(0.99)) << "\n";
        out << name << ".max_ms " << milliseconds(durations.GetMaxMs()) << "\n";
    };
    out << "name " << options_.playerName << "\n";
    out << "role " << (options_.role == SoakPlayOptions::Role::Host ? "host" : "join") << "\n";
    out << "seconds " << ElapsedMs(started_, now) / 1000 << "\n";
    {
        const std::lock_guard<std::mutex> hold(tickLock_);
        histogram("tick", ticks_);
    }
    histogram("frame", frames_);
    histogram("frame_interval", frameIntervals_);

    // The transport of the session now, beside those of the ended ones.
    const std::shared_ptr<SessionTransport> session = application_.GetSessionShare();
    const auto* transport = dynamic_cast<const NetworkSessionTransport*>(session.get());
    // A transport's figures cover its own session, so they are added to the ended ones when
    // another transport, or none, takes its place. If the first session was last seen with 500
    // datagrams sent and the second now shows 200, the total is 700.
    if (transport != seenTransport_) {
        endedTraffic_ = Sum(endedTraffic_, seenTraffic_);
        seenTraffic_ = {};
        seenTransport_ = transport;
    }
    if (transport != nullptr) {
        seenTraffic_ = transport->GetTraffic();
    }
    const platform::NetTraffic traffic = Sum(endedTraffic_, seenTraffic_);
    out << "net.datagrams_sent " << traffic.datagramsSent << "\n";
    out << "net.bytes_sent " << traffic.bytesSent << "\n";
    out << "net.datagrams_received " << traffic.datagramsReceived << "\n";
    out << "net.bytes_received " << traffic.bytesReceived << "\n";
    out << "net.datagrams_lost_by_faults " << traffic.datagramsDropped << "\n";
    out << "net.datagrams_delayed_by_faults " << traffic.datagramsDelayed << "\n";

    // The string_view makes this a comparison of characters rather than of pointers.
    out << "play.in_game " << (shownScreen_ == std::string_view("game") ? 1 : 0) << "\n";
    out << "play.screen " << shownScreen_ << "\n";
    // Tells -1 when the game was never reached, which keeps it apart from 0, reached within the
    // first second.
    out << "play.reached_game_after_s " << (reachedGame_ ? ElapsedMs(started_, firstInGame_) / 1000 : -1) << "\n";
    out << "play.longest_away_from_game_ms " << longestAwayMs_ << "\n";
    out << "play.walks " << counts_.walks << "\n";
    out << "play.selections " << counts_.selections << "\n";
    out << "play.orders " << counts_.orders << "\n";
    out << "play.cancels " << counts_.cancels << "\n";
    out << "play.chats " << counts_.chats << "\n";
    out << "play.scrolls " << counts_.scrolls << "\n";
    out << "play.replies " << counts_.replies << "\n";
    out << "play.escapes " << counts_.escapes << "\n";
    out << "play.travels " << counts_.travels << "\n";
    out << "play.area_changes " << counts_.areaChanges << "\n";
    out << "play.errands " << counts_.errands << "\n";
    out << "play.buys " << counts_.buys << "\n";
    out << "play.sells " << counts_.sells << "\n";
    out << "play.container_puts " << counts_.containerPuts << "\n";
    out << "play.container_takes " << counts_.containerTakes << "\n";
    out << "play.joins " << counts_.joins << "\n";
    out << "play.quiet_points " << counts_.quietPoints << "\n";
    out << "play.reports " << counts_.reports << "\n";
    return out.str();
}

const char* SoakPlayer::DescribeScreen() const {
    return NameOfScreen(application_, application_.activeScreen.Get());
}

bool SoakPlayer::WriteWhole(const std::filesystem::path& path, const std::string& text) {
    // Writes to a neighbour such as p1.figures.new and then renames it over the target, so that a
    // reader polling the folder does not find a half-written file. The inner block closes the
    // stream before the rename.
    std::filesystem::path written = path;
    written += ".new";
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out << text;
        // Buffered text may fail to reach the file only now; without this check a full disk would
        // replace the last good file with a cut one.
        if (!out.flush()) {
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(written, path, error);
    return !error;
}

}  // namespace wf
