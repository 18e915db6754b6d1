// The World's deferred deletion on the tick thread: items and area objects
// in one list destroyed in queue order through their virtual destructors,
// what a destructor queues left for the next flush, and the flushes at the
// end of the world tick and in the progress of long operations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/world.h"
#include "deferred_deletion_test_support.h"
#include "items/item_instance.h"
#include "support/test_application.h"

namespace wf::test {
namespace {

// An area object that logs its destruction.
class LoggedAreaObject : public AreaObject {
public:
    // The log is held by reference and must outlive the object, including any time the object
    // spends in the deletion queue.
    LoggedAreaObject(DestructionLog& log, std::string label) : log_(log), label_(std::move(label)) {}
    ~LoggedAreaObject() override { log_.Record(label_); }

private:
    DestructionLog& log_;
    std::string label_;
};

using DeferredDeletionTest = DeferredDeletionFixture;

// Six calls queue four objects, because the two null pointers are dropped.
TEST_F(DeferredDeletionTest, AFlushDestroysEveryKindInQueueOrderThroughItsOwnDestructor) {
    World& world = GetWorld();
    world.QueueDelete(std::make_unique<LoggedObject>(log, "first"));
    // Converted to a pointer to the base class first, so the label reaches the log only if
    // deletion goes through the virtual destructor.
    world.QueueDelete(std::unique_ptr<AreaObject>(std::make_unique<LoggedAreaObject>(log, "object")));
    auto item = std::make_unique<ItemInstance>();
    // An item logs nothing, so its place in the queue is checked by address. The pointer is
    // compared before the flush and not used after it.
    const ItemInstance* queuedItem = item.get();
    world.QueueDelete(std::move(item));
    world.QueueDelete(std::unique_ptr<LoggedObject>(std::make_unique<DerivedLoggedObject>(log, "derived")));
    world.QueueDelete(std::unique_ptr<LoggedObject>());
    world.QueueDelete(std::unique_ptr<ItemInstance>());

    ASSERT_EQ(world.GetQueuedDeleteCount(), 4u);
    EXPECT_EQ(std::next(world.deferredDeletions.begin(), 2)->Get(), queuedItem);
    EXPECT_TRUE(log.Labels().empty());
    world.FlushDeletes();
    // Three logging objects leave four labels: the derived destructor records its own before the
    // base destructor runs.
    EXPECT_EQ(log.Labels(), (std::vector<std::string>{"first", "object", "derived+", "derived"}));
    EXPECT_EQ(world.GetQueuedDeleteCount(), 0u);
    EXPECT_TRUE(world.deferredDeletions.empty());
    world.FlushDeletes();
    EXPECT_EQ(log.Labels().size(), 4u);
}

// A flush handles only what was queued when it began. The child is queued while the parent is
// destroyed, yet the sibling still goes in the first flush and the child waits for the second.
TEST_F(DeferredDeletionTest, WhatADestructorQueuesWaitsForTheNextFlush) {
    World& world = GetWorld();
    world.QueueDelete(std::make_unique<QueueingObject>(
        log, "parent", [&] { world.QueueDelete(std::make_unique<LoggedObject>(log, "child")); }));
    world.QueueDelete(std::make_unique<LoggedObject>(log, "sibling"));

    world.FlushDeletes();
    EXPECT_EQ(log.Labels(), (std::vector<std::string>{"parent", "sibling"}));
    EXPECT_EQ(world.GetQueuedDeleteCount(), 1u);
    world.FlushDeletes();
    EXPECT_EQ(log.Labels(), (std::vector<std::string>{"parent", "sibling", "child"}));
    EXPECT_EQ(world.GetQueuedDeleteCount(), 0u);
}

// No explicit flush is called here; the tick and the progress call must each empty the queue
// themselves.
TEST_F(DeferredDeletionTest, TheWorldTickAndTheProgressOfLongOperationsFlush) {
    World& world = GetWorld();
    world.QueueDelete(std::make_unique<LoggedObject>(log, "tick"));
    application.App().RunWorldTick(Application::WorldTickValues{});
    EXPECT_EQ(log.Labels(), (std::vector<std::string>{"tick"}));

    world.QueueDelete(std::make_unique<LoggedObject>(log, "progress"));
    world.PumpProgress(0, 0);
    EXPECT_EQ(log.Labels(), (std::vector<std::string>{"tick", "progress"}));
    EXPECT_EQ(world.GetQueuedDeleteCount(), 0u);
}

// Uses a World of its own so that it can be destroyed within the test while the log lives on.
TEST_F(DeferredDeletionTest, ObjectsStillQueuedGoWithTheWorld) {
    auto world = std::make_unique<World>();
    world->QueueDelete(std::make_unique<LoggedObject>(log, "left"));
    world.reset();
    EXPECT_EQ(log.Labels(), (std::vector<std::string>{"left"}));
}

}  // namespace
}  // namespace wf::test
