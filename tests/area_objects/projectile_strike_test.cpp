// Strikes and repeaters: the strike's delivery, place, life and report; the
// repeater's hops, their timing and targets, and its ends.
#include "area_objects/projectile_strike.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "area_objects/projectile_constants.h"
#include "area_objects/projectile_factory.h"
#include "core/time_units.h"
#include "projectile_strikes_fixture.h"

namespace wf::test {
namespace {

// Loaded into each effect by the helpers and used again as the key for `sent.TargetsOf`, so a test
// counts just the messages that its own hops or strikes caused.
constexpr std::uint32_t HopOpcode = 21;

// A registered projectile that counts the arrivals reported to it.
class CountingParent : public Projectile {
public:
    // Counts without calling the base, so a test can tell one report from two.
    void OnChildArrived() override { ++arrivals; }
    int arrivals = 0;
};

// A hop that never reports its arrival.
class SilentHop : public Projectile {
public:
    // Ends itself and returns true without telling a parent. A repeater that launches it therefore
    // sees a successful launch but gets no `OnChildArrived`, which is the state the bound on
    // waiting exists for.
    bool Launch(Area* /*launchArea*/, std::int32_t /*launchSourceId*/, std::int32_t /*launchTargetId*/,
                std::int32_t /*targetX*/, std::int32_t /*targetY*/, std::int32_t /*launchHeight*/,
                std::uint16_t /*variant*/) override {
        DestroyProjectile();
        return true;
    }
};

class StrikeTest : public ProjectileStrikesFixture {
protected:
    StrikeTest() { WriteSprite("PJSTRK", {4, 2}); }

    // The effect is what makes a delivery visible: `sent` records effect messages, so a strike
    // without one would leave nothing to check.
    std::unique_ptr<ProjectileType23> MakeStrike(std::uint16_t life = 30) {
        auto strike = std::make_unique<ProjectileType23>(ResourceName("PJSTRK"), ResourceName(),
                                                         NoStrikeGradient, 1, 0, life);
        strike->AddEffect(MakeEffect(HopOpcode));
        return strike;
    }
    // The object table holds the raw pointer and the tests do not delete it. Callers use
    // `parent->id`, which is valid only after this registration.
    CountingParent* NewParent() {
        auto* parent = new CountingParent();
        std::int32_t id = NoneObjectId;
        EXPECT_EQ(world.objectTable.Add(&id, parent, -1), ObjectTableResult::Ok);
        return parent;
    }
    // The strike standing in the table, or null.
    ProjectileType23* OnlyStrike() {
        // Two strikes give null just as none does, so the callers' null checks also catch a launch
        // that left more than one behind.
        std::vector<ProjectileType23*> strikes = AllOf<ProjectileType23>();
        return strikes.size() == 1 ? strikes[0] : nullptr;
    }
};

// The launch passes the point (0, 0) and height 40, yet the strike must stand at its target's feet
// at height 0. With a target given, the object decides the place, not the coordinates.
TEST_F(StrikeTest, AStrikeDeliversAtOnceStandsAtTheTargetsFeetAndReports) {
    Creature* caster = NewCreature({100, 100}, 2);
    Creature* target = NewCreature({200, 150}, 255);
    CountingParent* parent = NewParent();
    std::unique_ptr<ProjectileType23> strike = MakeStrike();
    // The parent has to be set before the launch, because `std::move` gives the strike away and
    // the report comes during the launch itself.
    strike->parentId = parent->id;
    ASSERT_TRUE(LaunchProjectile(std::move(strike), area, caster->id, target->id, 0, 0, 40, 0));
    // Checked before any tick, so both the effect message and the report to the parent must have
    // happened inside `LaunchProjectile`.
    ASSERT_EQ(sent.strikes.size(), 1u);
    EXPECT_EQ(sent.strikes[0].targetId, target->id);
    EXPECT_EQ(sent.strikes[0].sourceId, caster->id);
    EXPECT_EQ(parent->arrivals, 1);
    ProjectileType23* placed = OnlyStrike();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->position, (platform::Point{200, 150 + StrikeFootOffset}));
    EXPECT_EQ(placed->height, 0);
    // It follows its target.
    target->position = {220, 160};
    // The place is taken anew from the target at the update: moving the creature from (200, 150)
    // to (220, 160) shifts the strike by the same (20, 10), with the foot offset kept.
    Tick(placed->id);
    EXPECT_EQ(placed->position, (platform::Point{220, 160 + StrikeFootOffset}));
}

// With a life of 29 the strike is still registered after 28 updates and gone after the 29th.
TEST_F(StrikeTest, AStrikeIsShownForOneUpdateLessThanItsLife) {
    Creature* target = NewCreature({200, 150});
    ASSERT_TRUE(LaunchProjectile(MakeStrike(29), area, NoneObjectId, target->id, 0, 0, 0, 0));
    // The id is kept instead of the pointer, since the strike is destroyed during the ticks and a
    // lookup by id stays valid afterwards.
    const std::int32_t strikeId = OnlyStrike()->id;
    for (int update = 1; update <= 28; ++update) {
        Tick(strikeId);
    }
    EXPECT_TRUE(IsRegistered(strikeId));
    Tick(strikeId);
    EXPECT_FALSE(IsRegistered(strikeId));
}

// The default life of 30 plays no part here: without a target object the strike is placed at the
// given point, unshifted by the foot offset, and its first update ends it.
TEST_F(StrikeTest, AStrikeAtAPointDeliversNothingAndFizzlesAtItsFirstUpdate) {
    ASSERT_TRUE(LaunchProjectile(MakeStrike(), area, NoneObjectId, NoneObjectId, 150, 90, 0, 0));
    EXPECT_TRUE(sent.strikes.empty());
    ProjectileType23* placed = OnlyStrike();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->position, (platform::Point{150, 90}));
    const std::int32_t strikeId = placed->id;
    Tick(strikeId);
    EXPECT_FALSE(IsRegistered(strikeId));
}

// The launch returns false, yet the parent must hear of the arrival, or a repeater waiting on this
// strike would count it as never reported.
TEST_F(StrikeTest, AStrikeWhoseTargetIsLostStillReportsAndLeavesNothing) {
    CountingParent* parent = NewParent();
    // Taken after the parent is registered, so the parent is in both counts and a difference could
    // come only from the strike.
    const std::size_t before = RegisteredIds().size();
    std::unique_ptr<ProjectileType23> strike = MakeStrike();
    strike->parentId = parent->id;
    EXPECT_FALSE(LaunchProjectile(std::move(strike), area, NoneObjectId, 0x7FFF0000, 0, 0, 0, 0));
    // Pending deletions are carried out before counting, so a strike merely marked for deletion is
    // not mistaken for one left behind.
    world.FlushDeletes();
    EXPECT_EQ(parent->arrivals, 1);
    EXPECT_EQ(RegisteredIds().size(), before);
}

TEST_F(StrikeTest, TheFactoryGivesTheStrikesTheirLives) {
    struct Case {
        std::uint16_t type;
        std::uint16_t life;
        bool translucent;
    };
    for (const Case& c :
         {Case{23, 2 * TicksPerSecond, true}, Case{67, 2 * TicksPerSecond, false},
          Case{146, 2 * TicksPerSecond, false}, Case{195, 2 * TicksPerSecond, true}, Case{255, 29, true}}) {
        // These types can be made without a source object, so null is enough here.
        std::unique_ptr<Projectile> made = CreateProjectile(c.type, nullptr);
        auto* strike = dynamic_cast<ProjectileType23*>(made.get());
        ASSERT_NE(strike, nullptr) << c.type;
        EXPECT_EQ(strike->lifeTicks, c.life) << c.type;
        EXPECT_EQ(strike->translucentByOption, c.translucent) << c.type;
        // The index is one below the type number: type 23 has index 22, type 255 has index 254.
        EXPECT_EQ(strike->projectileIndex, c.type - 1);
    }
}

class RepeaterTest : public StrikeTest {
protected:
    // A type-84 repeater from the caster, loaded with one effect.
    std::unique_ptr<Projectile> MakeRepeater(AreaObject* caster, std::uint16_t type = 84) {
        // The caster is needed already at creation, not just at launch, because the factory
        // chooses the side to search for from its allegiance.
        std::unique_ptr<Projectile> repeater = CreateProjectile(type, caster);
        repeater->AddEffect(MakeEffect(HopOpcode));
        return repeater;
    }
    // Returns an id so that a test can go on asking about the repeater after it has ended.
    // `NoneObjectId` stands for none as well as for more than one.
    std::int32_t RepeaterId() {
        std::vector<ProjectileRepeater*> repeaters = AllOf<ProjectileRepeater>();
        return repeaters.size() == 1 ? repeaters[0]->id : NoneObjectId;
    }
};

// Measured from the first target at x = 300, the friend is 30 away, the expected enemy 40 and the
// last enemy 120. Choosing by distance alone would pick the friend, and choosing by order of
// creation would not prove the search.
TEST_F(RepeaterTest, TheSecondHopLeavesInTheNinetyFirstUpdateForTheNearestEnemy) {
    Creature* caster = NewCreature({100, 100}, 2);
    Creature* first = NewCreature({300, 100}, 255);
    Creature* nearest = NewCreature({340, 100}, 255);
    NewCreature({420, 100}, 255);
    NewCreature({330, 100}, 2);  // nearer, but of the caster's side
    ASSERT_TRUE(LaunchProjectile(MakeRepeater(caster), area, caster->id, first->id, 300, 100, 0, 0));
    const std::int32_t repeaterId = RepeaterId();
    ASSERT_NE(repeaterId, NoneObjectId);
    EXPECT_EQ(Find<ProjectileRepeater>(repeaterId)->position, (platform::Point{300, 100}));
    // The first hop is sent during the launch, before any update, so the 91 updates counted below
    // separate hop one from hop two.
    ASSERT_EQ(sent.TargetsOf(HopOpcode), (std::vector<std::int32_t>{first->id}));
    for (int update = 1; update <= 90; ++update) {
        Tick(repeaterId);
    }
    // Ninety updates bring nothing new; the single tick that follows sends the second hop.
    EXPECT_EQ(sent.TargetsOf(HopOpcode).size(), 1u);
    Tick(repeaterId);
    ASSERT_EQ(sent.TargetsOf(HopOpcode), (std::vector<std::int32_t>{first->id, nearest->id}));
    // Every hop leaves from the caster.
    for (const SentStrikes::Strike& strike : sent.strikes) {
        EXPECT_EQ(strike.sourceId, caster->id);
    }
    // Four hops in all, then the repeater ends.
    for (int update = 1; update <= 2 * 91; ++update) {
        Tick(repeaterId);
    }
    EXPECT_EQ(sent.TargetsOf(HopOpcode).size(), 4u);
    // The last hop does not end the repeater at once: it stays registered until a further interval
    // of 91 updates has run.
    EXPECT_TRUE(IsRegistered(repeaterId));
    for (int update = 1; update <= 91; ++update) {
        Tick(repeaterId);
    }
    EXPECT_EQ(sent.TargetsOf(HopOpcode).size(), 4u);
    EXPECT_FALSE(IsRegistered(repeaterId));
}

// Type 91 starts with 11 hops, so ending after one shows that the empty search stopped it, not an
// exhausted count.
TEST_F(RepeaterTest, ARepeaterThatFindsNoFurtherTargetEndsWithHopsLeft) {
    Creature* caster = NewCreature({100, 100}, 2);
    Creature* only = NewCreature({300, 100}, 255);
    NewCreature({300, 380}, 255);  // beyond the search range
    CountingParent* parent = NewParent();
    std::unique_ptr<Projectile> repeater = MakeRepeater(caster, 91);
    repeater->parentId = parent->id;
    ASSERT_TRUE(LaunchProjectile(std::move(repeater), area, caster->id, only->id, 300, 100, 0, 0));
    const std::int32_t repeaterId = RepeaterId();
    for (int update = 1; update <= 91; ++update) {
        Tick(repeaterId);
    }
    EXPECT_FALSE(IsRegistered(repeaterId));
    EXPECT_EQ(sent.TargetsOf(HopOpcode).size(), 1u);
    // The parent hears once, from the repeater as a whole; the hop's own arrival goes to the
    // repeater.
    EXPECT_EQ(parent->arrivals, 1);
}

TEST_F(RepeaterTest, ARepeaterWhoseTargetIsGoneFizzles) {
    Creature* caster = NewCreature({100, 100}, 2);
    Creature* first = NewCreature({300, 100}, 255);
    ASSERT_TRUE(LaunchProjectile(MakeRepeater(caster), area, caster->id, first->id, 300, 100, 0, 0));
    const std::int32_t repeaterId = RepeaterId();
    // The creature leaves the area before it leaves the table, so the area's lists hold no pointer
    // to it when it is deleted below.
    first->RemoveFromArea();
    AreaObject* removed = nullptr;
    // `Remove` hands the object back through `removed` and the test then deletes it, so from here
    // on the repeater's target id finds no object and `first` must not be used.
    ASSERT_EQ(world.objectTable.Remove(first->id, ThreadClass::Game, &removed, -1), ObjectTableResult::Ok);
    delete removed;
    for (int update = 1; update <= 91; ++update) {
        Tick(repeaterId);
    }
    EXPECT_FALSE(IsRegistered(repeaterId));
}

TEST_F(RepeaterTest, AHopThatNeverReportsMakesTheRepeaterFizzleAfterTheBound) {
    Creature* caster = NewCreature({100, 100}, 2);
    Creature* first = NewCreature({300, 100}, 255);
    // Built directly instead of by the factory, so that `nextHop` can be replaced by the silent
    // one before the launch.
    auto repeater = std::make_unique<ProjectileType81>(3, SalvoMode);
    repeater->nextHop = std::make_unique<SilentHop>();
    ASSERT_TRUE(LaunchProjectile(std::move(repeater), area, caster->id, first->id, 300, 100, 0, 0));
    const std::int32_t repeaterId = RepeaterId();
    // After exactly `HopReportLimit` updates the repeater still waits; one more makes it fizzle.
    // The two checks pin both sides of the bound.
    for (int update = 1; update <= HopReportLimit; ++update) {
        Tick(repeaterId);
    }
    EXPECT_TRUE(IsRegistered(repeaterId));
    Tick(repeaterId);
    EXPECT_FALSE(IsRegistered(repeaterId));
}

// The pairs 30 and 31 mark the border: a caster up to 30 seeks `EnemyAllegiance`, one from 31 on
// seeks `PartyAllegianceLimit`. The values 2 and 255 lie well inside each side.
TEST_F(RepeaterTest, TheHopFilterSeeksTheOtherSide) {
    struct Case {
        std::uint8_t casterAllegiance;
        std::uint8_t filterAllegiance;
    };
    for (const Case& c : {Case{2, EnemyAllegiance}, Case{30, EnemyAllegiance}, Case{31, PartyAllegianceLimit},
                          Case{255, PartyAllegianceLimit}}) {
        AreaObject caster;
        caster.identity.allegiance = c.casterAllegiance;
        std::unique_ptr<Projectile> made = CreateProjectile(81, &caster);
        auto* repeater = dynamic_cast<ProjectileType81*>(made.get());
        ASSERT_NE(repeater, nullptr);
        EXPECT_EQ(repeater->GetTargetFilter().allegiance, c.filterAllegiance) << int{c.casterAllegiance};
        EXPECT_EQ(repeater->hopsLeft, 1);
    }
    std::unique_ptr<Projectile> sourceless = CreateProjectile(91, nullptr);
    // Without a caster there is no side to oppose, so the filter accepts any object.
    EXPECT_EQ(sourceless->GetTargetFilter(), ObjectSpecifier::Any);
    EXPECT_EQ(static_cast<ProjectileType81&>(*sourceless).hopsLeft, 11);
}

}  // namespace
}  // namespace wf::test
