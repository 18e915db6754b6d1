// A creature's path requests served by the World's path-search thread: the
// answer is walked to the goal; a creature that goes while its request is
// searched cancels it, and the answer is dropped with the request.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "area/area.h"
#include "area/path_request.h"
#include "authoring/creature_file_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "creature_test_support.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "platform/thread_services.h"
#include "support/area_with_creatures.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr std::uint32_t WaitLimitMs = 5000;

// Holds the first search in progress until opened.
class SearchGate {
public:
    std::int32_t Search(PathRequest& request) {
        std::unique_lock<std::mutex> hold(mutex_);
        searched_.push_back(&request);
        entered_.notify_all();
        opened_.wait(hold, [this] { return open_; });
        left_ = true;
        return 1;
    }
    bool HasLeft() {
        std::lock_guard<std::mutex> hold(mutex_);
        return left_;
    }
    bool WaitUntilSearching() {
        std::unique_lock<std::mutex> hold(mutex_);
        return entered_.wait_for(hold, std::chrono::milliseconds(WaitLimitMs),
                                 [&] { return !searched_.empty(); });
    }
    void Open() {
        std::lock_guard<std::mutex> hold(mutex_);
        open_ = true;
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable entered_;
    std::condition_variable opened_;
    bool open_ = false;
    bool left_ = false;
    std::vector<PathRequest*> searched_;
};

class CreaturePathThreadsTest : public ::testing::Test {
protected:
    CreaturePathThreadsTest() : area(0) {
        SetReportsToStandardError(false);
        ResourceManager& manager = app.App().resourceManager;
        SetActiveResourceManager(&manager);
        manager.AddFolder(folder.Path(), 0);
        SearchArt art;
        art.rows = {"##########", "#........#", "##########"};
        folder.Write("SRCH", ResourceType::SearchMap, BuildSearchBitmap(art));
        manager.GetIndex().Refresh();
        area.searchMap.Load(&area, "SRCH");
    }
    ~CreaturePathThreadsTest() override {
        area.searchMap.Unload();
        if (ownWorld_ != nullptr) {
            std::swap(app.App().world, ownWorld_);
            ownWorld_.reset();
        }
        SetActiveResourceManager(nullptr);
        SetReportsToStandardError(true);
    }

    // A World with its path-search thread running (the search replaced by
    // the hook, when one is given) in place of the application's.
    World& UseWorldWithPathThread(std::function<std::int32_t(PathRequest&)> hook = {}) {
        ownWorld_ = std::make_unique<World>();
        if (hook) {
            ownWorld_->SetPathSearchHook(std::move(hook));
        }
        ownWorld_->StartPathThread();
        std::swap(app.App().world, ownWorld_);
        return *app.App().world;
    }

    // A registered creature of footprint 1 standing on the cell (of an
    // allegiance that walks unexplored ground too).
    Creature* Place(const platform::Point& cell) { return PlaceIn(area, cell); }
    Creature* PlaceIn(Area& into, const platform::Point& cell) {
        CreatureFileSpec spec;
        spec.allegiance = 100;
        const std::vector<std::uint8_t> file = WriteCreatureFile(spec);
        auto* creature = new Creature(file.data(), file.size());
        EXPECT_TRUE(creature->IsValid());
        creature->animation = MakeTestAnimation(4, 1);
        creature->terrainCosts.fill(5);
        creature->terrainCosts[0] = Impassable;
        creature->terrainCosts[8] = Impassable;
        const platform::Point point = CellCentre(cell);
        creature->AddToArea(&into, &point, 0, ObjectListKind);
        return creature;
    }

    TestApplication app;
    ResourceFolderBuilder folder;
    Area area;
    // Outlives the World whose path-search thread may still be inside it.
    SearchGate gate;
    std::unique_ptr<World> ownWorld_;
};

TEST_F(CreaturePathThreadsTest, TheAnswerOfAWalkIsWalkedToTheGoal) {
    World& world = UseWorldWithPathThread();
    // The walk runs in the world's current area, stepped by the world's tick.
    Area& walkArea = LoadExploredArea(world, "SRCH", 10, 3);
    world.currentAreaSlot = 0;
    world.clock.running = 1;
    walkArea.activationHold = 0;
    const auto tick = [this] { app.App().RunWorldTick(Application::WorldTickValues{}); };
    Creature* walker = PlaceIn(walkArea, {1, 1});
    EXPECT_NE(walkArea.searchMap.GetOccupancy(1, 1), 0) << "its footprint is marked";
    ASSERT_TRUE(walker->WalkToPoint(CellCentre({8, 1}), 0));
    const std::uint32_t start = platform::GetTickMilliseconds();
    while (walker->pendingPathRequest != nullptr && platform::GetTickMilliseconds() - start < WaitLimitMs) {
        tick();
        platform::SleepMilliseconds(1);
    }
    ASSERT_EQ(walker->pendingPathRequest, nullptr);
    ASSERT_EQ(walker->movementState, MovementState::Walking);
    EXPECT_EQ(walker->facing, 12) << "east";
    for (int step = 0; step < 200 && walker->movementState == MovementState::Walking; ++step) {
        tick();
    }
    EXPECT_EQ(walker->movementState, MovementState::Standing);
    EXPECT_EQ(walker->GetCell(), (platform::Point{8, 1}));
    EXPECT_EQ(walkArea.searchMap.GetOccupancy(1, 1), 0) << "the old mark is gone";
    EXPECT_NE(walkArea.searchMap.GetOccupancy(8, 1), 0);
    walker->RemoveFromArea();
    EXPECT_EQ(walkArea.searchMap.GetOccupancy(8, 1), 0);
    world.deletingAreas = 1;
    world.areas[0].reset();
    world.deletingAreas = 0;
}

// The path-cost option belongs to the game thread, which may change it
// while a search runs: the search takes it as the walk was asked with it.
// On this map the straight way costs eight times as much with the terrain
// modifier on, so a walk asked with it goes round by the lower row.
TEST_F(CreaturePathThreadsTest, AWalkIsSearchedWithThePathCostOptionItWasAskedWith) {
    World& world = UseWorldWithPathThread();
    SearchArt art;
    art.rows = {"##########", "#.mmmmmm.#", "#.######.#", "#........#", "##########"};
    art.pixels = {{'m', 0x1F}};  // terrain 1, the highest modifier
    folder.Write("MODS", ResourceType::SearchMap, BuildSearchBitmap(art));
    app.App().resourceManager.GetIndex().Refresh();
    Area& walkArea = LoadExploredArea(world, "MODS", 10, 5);
    world.currentAreaSlot = 0;
    world.clock.running = 1;
    walkArea.activationHold = 0;
    const auto tick = [this] { app.App().RunWorldTick(Application::WorldTickValues{}); };
    Creature* walker = PlaceIn(walkArea, {1, 1});

    const struct {
        const char* name;
        bool optionOn;
        platform::Point goal;
    } cases[] = {{"asked with the option on", true, {8, 1}}, {"asked with it off", false, {1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.options.pathCostOption = c.optionOn ? 1 : 0;
        ASSERT_TRUE(walker->WalkToPoint(CellCentre(c.goal), 0));
        // Turned the other way while the search runs.
        world.options.pathCostOption = c.optionOn ? 0 : 1;
        const std::uint32_t start = platform::GetTickMilliseconds();
        while (walker->pendingPathRequest != nullptr &&
               platform::GetTickMilliseconds() - start < WaitLimitMs) {
            tick();
            platform::SleepMilliseconds(1);
        }
        ASSERT_EQ(walker->pendingPathRequest, nullptr);
        bool roundByTheLowerRow = false;
        for (int step = 0; step < 300 && walker->movementState == MovementState::Walking; ++step) {
            tick();
            roundByTheLowerRow = roundByTheLowerRow || walker->GetCell().y == 3;
        }
        EXPECT_EQ(walker->GetCell(), c.goal);
        EXPECT_EQ(roundByTheLowerRow, c.optionOn);
    }
    world.options.pathCostOption = 0;
    walker->RemoveFromArea();
    world.deletingAreas = 1;
    world.areas[0].reset();
    world.deletingAreas = 0;
}

TEST_F(CreaturePathThreadsTest, ACreatureThatGoesDuringItsSearchCancelsIt) {
    World& world = UseWorldWithPathThread([this](PathRequest& request) { return gate.Search(request); });

    Creature* walker = Place({1, 1});
    ASSERT_TRUE(walker->WalkToPoint(CellCentre({8, 1}), 0));
    ASSERT_TRUE(gate.WaitUntilSearching());
    PathRequest* pending = walker->pendingPathRequest;
    ASSERT_NE(pending, nullptr);
    walker->RemoveFromArea();
    EXPECT_EQ(walker->pendingPathRequest, nullptr) << "leaving the area gives the walk up";
    {
        platform::ScopedLock hold(world.lock, platform::WaitForever);
        EXPECT_EQ(pending->state.load(), PathRequestState::Cancelled);
    }
    AreaObject* removed = nullptr;
    ASSERT_EQ(world.objectTable.Remove(walker->id, ThreadClass::Game, &removed, -1), ObjectTableResult::Ok);
    delete removed;
    // The thread ends the search and deletes the request (the sanitizers
    // see any touch of the creature or a second deletion).
    gate.Open();
    const std::uint32_t start = platform::GetTickMilliseconds();
    while (!gate.HasLeft()) {
        ASSERT_LT(platform::GetTickMilliseconds() - start, WaitLimitMs);
        platform::SleepMilliseconds(1);
    }
}

}  // namespace
}  // namespace wf::test
