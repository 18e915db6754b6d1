// The missile salvo: its missiles, their effect copies, sounds and drifts.
#include "area_objects/projectile_salvo.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "area_objects/projectile_constants.h"
#include "projectile_strikes_fixture.h"

namespace wf::test {
namespace {

// What a missile carried when it was launched.
struct LaunchedMissile {
    platform::Point drift;
    std::uint16_t driftDecay;
    bool trackTargetHeight;
    ResourceName launchSound;
    std::vector<std::uint32_t> opcodes;
    std::int32_t targetId;
    std::int32_t launchHeight;
};

// A missile that records its launch and ends at once.
class RecordingMissile : public Projectile {
public:
    // The log is kept by reference and must outlive the missile; the fixture owns it.
    explicit RecordingMissile(std::vector<LaunchedMissile>& log) : log_(log) {}
    bool Launch(Area* /*launchArea*/, std::int32_t /*launchSourceId*/, std::int32_t launchTargetId,
                std::int32_t /*targetX*/, std::int32_t /*targetY*/, std::int32_t launchHeight,
                std::uint16_t /*variant*/) override {
        // The values follow the order of the fields in LaunchedMissile, so a field added or moved
        // there must be moved here too. The opcodes start empty and are filled from the effects
        // below.
        LaunchedMissile record{drift, driftDecay,     trackTargetHeight, launchSound,
                               {},    launchTargetId, launchHeight};
        for (const std::unique_ptr<Effect>& effect : effects.GetEffects()) {
            record.opcodes.push_back(effect->body.Read<std::uint32_t>(EffectBodyField::Opcode));
        }
        // The record is stored before the missile destroys itself, and nothing of the object is
        // read after that call.
        log_.push_back(record);
        DestroyProjectile();
        return true;
    }

private:
    std::vector<LaunchedMissile>& log_;
};

class SalvoTest : public ProjectileStrikesFixture {
protected:
    // A salvo of the type whose missiles are replaced by recording ones
    // (keeping their launch sounds).
    std::unique_ptr<ProjectileType68> MakeSalvo(std::uint16_t type) {
        // The salvo takes a missile count, the type less 67: type 70 makes three.
        auto salvo = std::make_unique<ProjectileType68>(static_cast<std::uint16_t>(type - 67), SalvoMode);
        for (std::unique_ptr<Projectile>& missile : salvo->missiles) {
            auto recording = std::make_unique<RecordingMissile>(launched);
            // The sound was chosen by the salvo's constructor and would be lost with the missile
            // it replaces. Other values set there, such as projectileIndex, are not carried over.
            recording->launchSound = missile->launchSound;
            missile = std::move(recording);
        }
        // Added to the salvo only, so opcodes found on a recording missile can have come only from
        // the salvo's launch.
        salvo->AddEffect(MakeEffect(3));
        salvo->AddEffect(MakeEffect(4));
        return salvo;
    }
    std::vector<LaunchedMissile> launched;
};

TEST_F(SalvoTest, TheTypeGivesTheMissileCountAndOnlyTheFirstKeepsItsSound) {
    // Covers one missile for type 68 up to eleven for type 78.
    for (std::uint16_t type = 68; type <= 78; ++type) {
        ProjectileType68 salvo(static_cast<std::uint16_t>(type - 67), SalvoMode);
        ASSERT_EQ(salvo.missiles.size(), static_cast<std::size_t>(type - 67)) << type;
        EXPECT_EQ(salvo.missileIndex, SalvoMissileIndex);
        for (std::size_t index = 0; index < salvo.missiles.size(); ++index) {
            EXPECT_EQ(salvo.missiles[index]->projectileIndex, SalvoMissileIndex);
            // The first missile must not carry the follower sound, and each later one must.
            const bool follower =
                salvo.missiles[index]->launchSound == ProjectileNameFromText(SalvoFollowerSound);
            EXPECT_EQ(follower, index > 0) << type << " missile " << index;
        }
    }
}

TEST_F(SalvoTest, PairsDriftApartToOppositeSidesAndAnOddMissileFliesStraight) {
    struct Case {
        std::uint16_t type;
        std::size_t pairs;
        bool oddLast;
    };
    Creature* source = NewCreature({100, 90});
    // 300 pixels east: the salvo's step is (20 << 16, 0).
    Creature* target = NewCreature({400, 90});
    constexpr std::int32_t step = 20 << PositionShift;
    // The three types have one, three and four missiles: a single odd one, a pair with an odd one,
    // and two pairs. A salvo without pairs and one without an odd missile are thus both covered.
    for (const Case& c : {Case{68, 0, true}, Case{70, 1, true}, Case{71, 2, false}}) {
        SCOPED_TRACE(c.type);
        launched.clear();
        ASSERT_TRUE(LaunchProjectile(MakeSalvo(c.type), area, source->id, target->id, 400, 90, 35, 0));
        ASSERT_EQ(launched.size(), c.pairs * 2 + (c.oddLast ? 1 : 0));
        // Pairs lie side by side in launch order, 0 with 1 and 2 with 3, and an odd missile comes
        // last.
        for (std::size_t pair = 0; pair < c.pairs; ++pair) {
            const auto k = static_cast<std::int32_t>(pair + 1);
            const LaunchedMissile& first = launched[pair * 2];
            const LaunchedMissile& second = launched[pair * 2 + 1];
            // The drift is the step turned by a quarter and multiplied by the pair's number. From
            // a step (x, y) the first missile gets k * (y, -x) and the second the opposite, so
            // flying east the first pair drifts 20 pixels up and down and the second pair 40.
            EXPECT_EQ(first.drift, (platform::Point{0, -k * step}));
            EXPECT_EQ(second.drift, (platform::Point{0, k * step}));
            // A fortieth of the drift, the same positive amount for both sides: half a pixel for
            // the first pair and a whole one for the second.
            EXPECT_EQ(first.driftDecay, k * step / 40);
            EXPECT_EQ(second.driftDecay, k * step / 40);
            EXPECT_TRUE(first.trackTargetHeight);
            EXPECT_TRUE(second.trackTargetHeight);
        }
        if (c.oddLast) {
            const LaunchedMissile& last = launched.back();
            EXPECT_EQ(last.drift, (platform::Point{0, 0}));
            // The odd missile keeps a decay although its drift is zero, and it alone does not
            // track the target's height.
            EXPECT_EQ(last.driftDecay, AnimatedProjectileSpeed);
            EXPECT_FALSE(last.trackTargetHeight);
        }
        for (const LaunchedMissile& missile : launched) {
            EXPECT_EQ(missile.opcodes, (std::vector<std::uint32_t>{3, 4}));
            EXPECT_EQ(missile.targetId, target->id);
            // The salvo was launched with a height of 35, which is not passed on to its missiles.
            EXPECT_EQ(missile.launchHeight, 0);
        }
    }
}

TEST_F(SalvoTest, TheDriftFollowsTheForeshortenedDirection) {
    Creature* source = NewCreature({100, 90});
    // 90 pixels south is 120 undistorted: the step is (0, 20 << 16).
    Creature* target = NewCreature({100, 180});
    ASSERT_TRUE(LaunchProjectile(MakeSalvo(69), area, source->id, target->id, 100, 180, 0, 0));
    ASSERT_EQ(launched.size(), 2u);
    // The same quarter turn as for the eastward salvo: the step (0, 20) gives (20, 0) for the
    // first missile and (-20, 0) for the second, in pixels.
    EXPECT_EQ(launched[0].drift, (platform::Point{20 << PositionShift, 0}));
    EXPECT_EQ(launched[1].drift, (platform::Point{-(20 << PositionShift), 0}));
}

TEST_F(SalvoTest, ASalvoOnItsTargetUsesAUnitStep) {
    Creature* source = NewCreature({100, 90});
    // Source and target are the same creature, so the distance is zero and gives no direction. The
    // step is then (1, 1) in the raw fixed-point units, far less than a pixel, and turning it
    // gives (1, -1) and (-1, 1).
    ASSERT_TRUE(LaunchProjectile(MakeSalvo(69), area, source->id, source->id, 100, 90, 0, 0));
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[0].drift, (platform::Point{1, -1}));
    EXPECT_EQ(launched[1].drift, (platform::Point{-1, 1}));
    // The integer division of 1 by 40 leaves nothing.
    EXPECT_EQ(launched[0].driftDecay, 0);
}

TEST_F(SalvoTest, ALostTargetOrSourceLaunchesNothingAndLeavesNothing) {
    Creature* source = NewCreature({100, 90});
    const std::size_t before = RegisteredIds().size();
    // First the target and then the source is an id of no object. In both cases the launch fails
    // before any missile's Launch runs, and the salvo does not stay registered.
    EXPECT_FALSE(LaunchProjectile(MakeSalvo(72), area, source->id, 0x7FFF0000, 0, 0, 0, 0));
    EXPECT_FALSE(LaunchProjectile(MakeSalvo(72), area, 0x7FFF0000, source->id, 0, 0, 0, 0));
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(RegisteredIds().size(), before);
}

TEST_F(SalvoTest, AnUnknownModeIsReportedAndTheSalvoBuiltAllTheSame) {
    const std::size_t before = CountReports(ReportKind::Assertion);
    // The first argument is the missile count and the second the mode, here one other than
    // SalvoMode. The constructor makes one assertion report and still creates both missiles, so an
    // odd mode costs a report, not the salvo.
    ProjectileType68 salvo(2, 7);
    EXPECT_EQ(CountReports(ReportKind::Assertion), before + 1);
    EXPECT_EQ(salvo.missiles.size(), 2u);
}

}  // namespace
}  // namespace wf::test
