// The range-and-sight status condition on a real search map: within the
// range in cells and in the evaluating object's line of sight.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "scriptable/scriptable_object.h"
#include "scripts/script_trigger.h"
#include "search_map_test_support.h"
#include "support/scriptable_builders.h"

namespace wf::test {
using namespace authoring;
namespace {

// Adding half a cell puts the point in the middle of its cell, away from the borders where
// rounding could pick a neighbour.
platform::Point Centre(std::int32_t cellX, std::int32_t cellY) {
    return {cellX * SearchCellWidth + SearchCellWidth / 2, cellY * SearchCellHeight + SearchCellHeight / 2};
}

class SightConditionTest : public SearchMapTest {
protected:
    void SetUp() override {
        // The base set-up must run first: it provides the resource folder from which LoadArt
        // reads.
        SearchMapTest::SetUp();
        area_ = std::make_unique<Area>(0);
        SearchArt art;
        art.rows = {"..........", "....#.....", ".........."};
        LoadArt(area_->searchMap, art, "SIGHTSR", area_.get());
        World& world = app_.GetWorld();
        seer_ = Register(world, std::make_unique<ScriptableObject>());
        seen_ = Register(world, std::make_unique<Creature>());
        ASSERT_NE(seer_, nullptr);
        ASSERT_NE(seen_, nullptr);
        seer_->area = area_.get();
        seen_->area = area_.get();
    }
    void TearDown() override {
        // The two objects belong to the world and outlast area_, so their area pointers are
        // cleared before the area is destroyed.
        seer_->area = nullptr;
        seen_->area = nullptr;
        area_.reset();
        SearchMapTest::TearDown();
    }

    std::int32_t Evaluate(std::int32_t cells) {
        ScriptTrigger trigger(0x4013, cells);
        // Assigning Any resets the whole specifier; the id set afterwards narrows it to seen_, so
        // the order matters.
        trigger.object = ObjectSpecifier::Any;
        trigger.object.objectId = seen_->id;
        return seer_->EvaluateStatusTrigger(trigger);
    }

    std::unique_ptr<Area> area_;
    ScriptableObject* seer_ = nullptr;
    Creature* seen_ = nullptr;
};

TEST_F(SightConditionTest, InRangeAndSight) {
    struct Case {
        const char* name;
        platform::Point seer, seen;
        std::int32_t cells;
        std::int32_t expected;
    };
    // Six cells apart with range 6 passes, so the range is inclusive. The wall case has range 9
    // for a distance of 8, leaving only the wall at (4, 1) to refuse it. Three across and two down
    // is about 3.6 cells in a straight line, yet it is within 3.
    const Case cases[] = {
        {"an open row within range", Centre(0, 0), Centre(6, 0), 6, 1},
        {"an open row beyond range", Centre(0, 0), Centre(9, 0), 6, 0},
        {"a wall between", Centre(0, 1), Centre(8, 1), 9, 0},
        {"diagonal edge of the range", Centre(0, 0), Centre(3, 2), 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seer_->position = c.seer;
        seen_->position = c.seen;
        EXPECT_EQ(Evaluate(c.cells), c.expected);
    }
    seer_->area = nullptr;
    seer_->position = Centre(0, 0);
    seen_->position = Centre(1, 0);
    // The target is one cell away with range 5, so nothing but the missing area can make this 0.
    EXPECT_EQ(Evaluate(5), 0) << "without an area the evaluating object sees nothing";
}

}  // namespace
}  // namespace wf::test
