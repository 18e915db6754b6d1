// The scripts' condition of an object standing inside the evaluating
// region: one object by id or the nearest match of a description, inside
// the outline and in the region's area, remembered when found; anything
// else, or an evaluating object that is no region, answers false. Each row
// leaves the caller's trigger as it was and no object held.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "region_test_support.h"
#include "scriptable/status_trigger_evaluation.h"
#include "scripts/script_trigger.h"
#include "support/object_access_checks.h"

namespace wf::test {
namespace {

constexpr std::int16_t InsideRegion = 0x407D;
constexpr int InsideRegionSlot = 7;
constexpr std::uint8_t WantedGeneral = 6;
constexpr std::uint8_t NobodyGeneral = 9;

class InsideRegionTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        region_ = Build(Record(RegionType::Proximity, TriangleBox()), Triangle());
        ASSERT_NE(region_, nullptr);
    }

    struct Row {
        const char* name;
        std::function<ObjectSpecifier()> object;
        std::int32_t expected;
        // The id remembered in slot 7 afterwards (NoObjectId: nothing).
        std::function<std::int32_t()> remembered;
        ScriptableObject* evaluating = nullptr;
    };

    void RunRows(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            region_->remembered[InsideRegionSlot] = ObjectSpecifier{};
            ScriptableObject& evaluating = row.evaluating != nullptr ? *row.evaluating : *region_;
            ScriptTrigger trigger(InsideRegion, 0);
            trigger.object = row.object();
            const ScriptTrigger asked = trigger;
            EXPECT_EQ(evaluating.EvaluateStatusTrigger(trigger), row.expected);
            EXPECT_TRUE(trigger.object == asked.object) << "the caller's trigger is unchanged";
            EXPECT_EQ(region_->remembered[InsideRegionSlot].objectId, row.remembered());
            ExpectNoAccessHeld();
        }
    }
    void ExpectNoAccessHeld() { ExpectNoObjectAccessHeld(GetWorld().objectTable); }
    static ObjectSpecifier One(std::int32_t id) {
        ObjectSpecifier specifier = ObjectSpecifier::Any;
        specifier.objectId = id;
        return specifier;
    }
    static ObjectSpecifier OfGeneral(std::uint8_t general) {
        ObjectSpecifier specifier = ObjectSpecifier::Any;
        specifier.general = general;
        return specifier;
    }
    std::int32_t PlaceOfGeneral(platform::Point point, std::uint8_t general) {
        Creature* creature = NewCreature();
        creature->identity.general = general;
        const std::int32_t id = Place(creature, point);
        ApplyLists();
        return id;
    }

    PolygonRegion* region_ = nullptr;
};

TEST_F(InsideRegionTest, OneObjectCountsInsideTheOutlineOfTheRegionsArea) {
    const std::int32_t inside = PlaceOfGeneral(InsidePoint, 1);
    const std::int32_t boxOnly = PlaceOfGeneral(OutsidePoint, 1);
    // Registered at a point inside the outline, but in no area.
    Creature* nowhere = NewCreature();
    const std::int32_t nowhereId = Register(nowhere);
    nowhere->position = InsidePoint;
    const auto nothing = [] { return NoObjectId; };
    RunRows({
        {"inside the outline", [&] { return One(inside); }, 1, [&] { return inside; }},
        {"in the box, out of the outline", [&] { return One(boxOnly); }, 0, nothing},
        {"at an inside point of no area", [&] { return One(nowhereId); }, 0, nothing},
        {"no such object", [] { return One(0x7FFF0001); }, 0, nothing},
        {"evaluated by a creature", [&] { return One(inside); }, 0, nothing,
         static_cast<ScriptableObject*>(Peek(boxOnly))},
    });
}

TEST_F(InsideRegionTest, ADescriptionTakesTheNearestMatchAndAsksWhetherItIsInside) {
    const std::int32_t wantedInside = PlaceOfGeneral(InsidePoint, WantedGeneral);
    const auto nothing = [] { return NoObjectId; };
    RunRows({
        {"the nearest match stands inside", [] { return OfGeneral(WantedGeneral); }, 1,
         [&] { return wantedInside; }},
        {"nothing matches", [] { return OfGeneral(NobodyGeneral); }, 0, nothing},
    });
    MoveTo(wantedInside, OutsidePoint);
    RunRows({
        {"the nearest match stands outside", [] { return OfGeneral(WantedGeneral); }, 0, nothing},
    });
}

}  // namespace
}  // namespace wf::test
