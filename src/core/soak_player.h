#pragma once
// A soak run's own play (--soak-play): in the normal real-time run the
// program plays by itself, at random but only as a player could, through
// the window's input path, so that every screen on the way takes it as it
// takes a player's. The host hosts a session on 127.0.0.1 and waits for its
// players, hands each a party slot and starts a new game; a joiner joins
// (again, after a restart, into the running game). In the game it walks to
// random points of the view, selects members at their portraits, presses
// the action bar's buttons, cancels with the right button, types chat
// lines, scrolls the view and answers a conversation with one of its
// replies; a screen it came to by a click it leaves with Escape. Now and
// then it sets out on an errand of several steps, and plays it out before
// it plays at random again: it walks its own character into a travel
// region until the party is in another area (and, from there, back), talks
// to a store keeper and shops (a store screen that shows on any peer is
// played: a purchase and a sale), or opens its character's inventory, puts
// an item down on the ground row and takes one up again. Conversations
// never take the sample's job: once it is taken, Marta's store is out of
// reach for the rest of the game.
//
// It writes into its folder:
// - NAME.figures every FiguresIntervalMs and when the run ends: the world
//   tick's and the frame's durations (median, 90th, 99th percentile and the
//   longest, in ms), the frame interval, what the network carried, and
//   counts of what it played;
// - NAME.report while asked to keep quiet: while the file "quiet" stands
//   in the folder the play gives no input; once the shared state has stayed
//   the same for QuietStableReports reports a second apart it is written
//   (again whenever it changes), for the soak's driver to compare between
//   the peers.
// Each file is written whole under another name and then renamed, so a
// reader never sees half of one.
//
// Threads: TakeWindowEvent and OnFrameFinished run on the run loop's
// thread (the first under the frame's lock, where the screens take their
// input); OnWorldTickTimed on the tick thread; the report is built by a
// screen job on the tick thread, between two world ticks.
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>

#include "core/command_line.h"
#include "core/duration_histogram.h"
#include "engine/resource_name.h"
#include "platform/net_faults.h"
#include "platform/rect.h"
#include "platform/window_events.h"

namespace wf {

class Application;
class AreaObject;
class Area;
class Screen;
class GameScreen;
class InventoryScreen;
class StoreScreen;
class TextAreaControl;
class World;

class SoakPlayer {
public:
    static constexpr std::uint32_t FiguresIntervalMs = 10000;
    static constexpr int QuietStableReports = 3;
    static constexpr const char* QuietRequestName = "quiet";

    SoakPlayer(Application& application, SoakPlayOptions options);
    ~SoakPlayer();
    SoakPlayer(const SoakPlayer&) = delete;
    SoakPlayer& operator=(const SoakPlayer&) = delete;

    // Why the folder cannot take a soak's files (it must be an existing,
    // writable folder outside the data folder); empty when it can.
    static std::string CheckFolder(const std::filesystem::path& folder, const std::filesystem::path& dataFolder);

    // The play's next input, after the window's own; false when it has none
    // for this frame.
    bool TakeWindowEvent(platform::WindowEvent& event);
    void OnFrameFinished();
    void OnWorldTickTimed(std::chrono::nanoseconds spent);
    // After the run: the last figures written; false when they could not be.
    bool Finish();

    [[nodiscard]] std::filesystem::path GetFiguresPath() const;
    [[nodiscard]] std::filesystem::path GetReportPath() const;
    [[nodiscard]] std::filesystem::path GetQuietRequestPath() const;

    // What the play has done, for the figures.
    struct Counts {
        std::uint64_t walks = 0;
        std::uint64_t selections = 0;
        std::uint64_t orders = 0;
        std::uint64_t cancels = 0;
        std::uint64_t chats = 0;
        std::uint64_t scrolls = 0;
        std::uint64_t replies = 0;
        std::uint64_t escapes = 0;
        std::uint64_t travels = 0;
        std::uint64_t areaChanges = 0;
        // Seen done: a unit taken from a store's stock, one added to it; an
        // item put down on the ground row, one taken up from it.
        std::uint64_t buys = 0;
        std::uint64_t sells = 0;
        std::uint64_t containerPuts = 0;
        std::uint64_t containerTakes = 0;
        std::uint64_t errands = 0;
        std::uint64_t joins = 0;
        std::uint64_t quietPoints = 0;
        std::uint64_t reports = 0;
    };
    [[nodiscard]] const Counts& GetCounts() const { return counts_; }

private:
    using Clock = std::chrono::steady_clock;
    struct ReportState;

    // One decision of the play for the frame (run loop, under the frame lock).
    void Decide(Clock::time_point now);
    void PlayHostJoin(Clock::time_point now);
    void PlayArrangement(Clock::time_point now);
    void PlayCharacterCreation(Clock::time_point now);
    void PlayGame(GameScreen& game, Clock::time_point now);
    // A click on the travel region in the view, or scrolls toward it when
    // it is out of sight; false when it is no travel region there.
    bool WalkToTravelRegion(Area& area, std::int32_t regionId, const platform::Rect& view);
    // A click on the world point when the view shows it, else scrolls
    // toward it.
    void ClickOrScrollToward(Area& area, const platform::Point& point, const platform::Rect& view);
    void AnswerConversation(GameScreen& game, Clock::time_point now);

    // ---- Errands (soak_player_errands.cpp).
    enum class Errand : std::uint8_t { None, Travel, Shop, Stash };
    enum class StashStep : std::uint8_t { PickUp, PutDown, TakeUp, PutAway, Leave };
    enum class StoreStep : std::uint8_t { Buy, Sell, Leave };
    // Starts an errand that the area allows; false when none fits.
    bool StartErrand(Errand errand, World& world, Area& area, Clock::time_point now);
    void EndErrand();
    [[nodiscard]] static const char* ErrandName(Errand errand);
    // The errand's step in the game screen; false when it has ended.
    bool PlayErrand(GameScreen& game, World& world, Area& area, const platform::Rect& view,
                    Clock::time_point now);
    void PlayStore(StoreScreen& store, Clock::time_point now);
    void PlayInventory(InventoryScreen& inventory, Clock::time_point now);
    // The party order of the character this peer controls (-1: none).
    [[nodiscard]] std::int32_t FindOwnMember(World& world) const;
    // Selects the errand's character alone at its portrait; false when it
    // has none.
    bool SelectOwnMember(GameScreen& game);
    // A creature outside the party that talks (a dialogue of its own).
    [[nodiscard]] static std::int32_t FindTalker(World& world, Area& area);
    // Looks at the object as drawing does (this runs under the frame's
    // lock): a read that waits briefly, since the tick thread may hold the
    // object for writing while it waits for that lock; false when the
    // object could not be had now.
    static bool LookAt(std::int32_t id, const std::function<void(const AreaObject&)>& look);
    // The units of the item in the store's stock, as the screen shows them.
    [[nodiscard]] static std::uint64_t StockUnits(const StoreScreen& store, const ResourceName& item);
    void LeaveOtherScreen(Clock::time_point now);

    // The input, queued for this frame.
    void Click(std::int32_t x, std::int32_t y, std::int32_t button = 1);
    void ClickRect(const platform::Rect& rect, std::int32_t button = 1);
    bool PressOwnButton(Screen& screen, std::uint32_t controlId);
    void Key(std::int32_t key);
    void Type(const std::string& text);
    void TypeInto(Screen& screen, std::uint32_t controlId, const std::string& text, std::size_t clearKeys);
    // The frame point of the text area's visible line whose entry has the
    // value; false when none is shown.
    static bool FindEntryPoint(const TextAreaControl& area, std::int32_t value, std::int32_t& x, std::int32_t& y);
    std::uint32_t Draw(std::uint32_t bound);
    void After(Clock::time_point now, std::uint32_t leastMs, std::uint32_t mostMs);

    void ServeQuiet(Clock::time_point now);
    void WriteFigures();
    [[nodiscard]] std::string DescribeFigures();
    // The screen shown, by what the play calls it.
    [[nodiscard]] const char* DescribeScreen() const;
    static bool WriteWhole(const std::filesystem::path& path, const std::string& text);

    Application& application_;
    const SoakPlayOptions options_;
    std::mt19937 random_;
    std::deque<platform::WindowEvent> pending_;
    bool decided_ = false;
    Clock::time_point nextAction_{};
    Clock::time_point screenSince_{};
    const void* lastScreen_ = nullptr;
    Counts counts_;

    // Where the play stands on the screens it goes through.
    bool typed_ = false;
    Clock::time_point hostedAt_{};
    bool hosted_ = false;
    int playerPresses_[6] = {};
    bool characterPicked_ = false;
    std::string areaName_;
    std::uint32_t chatNumber_ = 0;
    Clock::time_point conversationSince_{};
    bool inConversation_ = false;

    // The errand under way.
    Errand errand_ = Errand::None;
    Clock::time_point errandSince_{};
    Clock::time_point nextErrandClick_{};
    std::string errandAreaName_;
    std::int32_t errandTargetId_ = -1;
    bool storeShown_ = false;
    StashStep stashStep_ = StashStep::PickUp;
    int stashClicks_ = 0;
    Clock::time_point stashStepSince_{};
    std::uint32_t stashSlot_ = 0;
    std::int32_t ownMember_ = -1;
    // The store screen's play: what it clicked last and what it waits to
    // see (the stock of the item going down after a purchase, up after a
    // sale).
    StoreStep storeStep_ = StoreStep::Buy;
    Clock::time_point storeStepSince_{};
    bool storeClickPending_ = false;
    ResourceName storeItem_;
    std::uint64_t storeUnitsBefore_ = 0;
    int storeTries_ = 0;

    // Quiet points.
    bool quiet_ = false;
    Clock::time_point nextQuietCheck_{};
    Clock::time_point nextReport_{};
    std::shared_ptr<ReportState> report_;
    std::string lastReport_;
    int sameReports_ = 0;
    std::string writtenReport_;

    // Figures.
    Clock::time_point frameStart_{};
    bool inFrame_ = false;
    Clock::time_point lastFrameEnd_{};
    Clock::time_point nextFigures_{};
    DurationHistogram frames_;
    DurationHistogram frameIntervals_;
    std::mutex tickLock_;  // a leaf: guards ticks_
    DurationHistogram ticks_;
    // What the transports of ended sessions carried, and the one seen last.
    platform::NetTraffic endedTraffic_;
    platform::NetTraffic seenTraffic_;
    const void* seenTransport_ = nullptr;
    Clock::time_point started_{};
    Clock::time_point firstInGame_{};
    bool reachedGame_ = false;
    const char* shownScreen_ = "none";
    std::int64_t longestAwayMs_ = 0;
    Clock::time_point awaySince_{};
};

}  // namespace wf
