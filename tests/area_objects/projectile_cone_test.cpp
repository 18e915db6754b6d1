// The cone projectiles: the triangle, the flame cone's pieces and its strike.
#include "area_objects/projectile_cone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "area_objects/projectile_constants.h"
#include "projectile_strikes_fixture.h"

namespace wf::test {
namespace {

// Checks cone projectiles at three levels: the pure geometry of BuildConeTriangle and
// TurnConeVector, StrikeCone called directly, and whole launches of ProjectileType25 and
// ProjectileType97. A launch lays the flame's pieces and sends the strikes at once, so most tests
// read the area and the shared sent.strikes right after LaunchProjectile, without an update. Ticks
// come in where lifetime or turning is checked. Tests that launch several cones in a loop clear
// the object table between the cases, since the searches would otherwise find the cones and pieces
// of the earlier ones.
constexpr std::uint32_t StrikeOpcode = 12;

class ConeTest : public ProjectileStrikesFixture {
protected:
    // Launches a flame cone from a plain source at `from` toward the point.
    bool LaunchFlame(const platform::Point& from, const platform::Point& aim,
                     std::int32_t targetId = NoneObjectId, std::uint16_t index = 24) {
        AreaObject* source = NewPlainObject(from);
        auto cone = std::make_unique<ProjectileType25>();
        // The index is one below the type, so 24 stands for type 25. It is the number a creature's
        // projectileTypes list is compared with, and it has to be set here because the cone is
        // built without the factory.
        cone->projectileIndex = index;
        cone->AddEffect(MakeEffect(StrikeOpcode));
        return LaunchProjectile(std::move(cone), area, source->id, targetId, aim.x, aim.y, 0, 0);
    }
    // The points come in the order in which the search meets the pieces, so a caller that compares
    // them has to sort first.
    std::vector<platform::Point> PiecePositions() {
        std::vector<platform::Point> points;
        for (ProjectileConePiece* piece : AllOf<ProjectileConePiece>()) {
            points.push_back(piece->position);
        }
        return points;
    }
};

TEST(ConeTriangleTest, TheFarVerticesTurnWithTheDirection) {
    struct Case {
        std::int16_t direction;
        platform::Point first;
        platform::Point second;
    };
    // Units (14, 32), no offset, length 2, apex (100, 100).
    const Case cases[] = {
        {0, {128, 164}, {72, 164}},   // south
        {4, {36, 128}, {36, 72}},     // west
        {8, {72, 36}, {128, 36}},     // north
        {12, {164, 72}, {164, 128}},  // east
    };
    for (const Case& c : cases) {
        const ConeTriangle triangle = BuildConeTriangle({100, 100}, c.direction, 14, 32, {0, 0}, 2);
        EXPECT_EQ(triangle.points[0], (platform::Point{100, 100})) << c.direction;
        EXPECT_EQ(triangle.points[1], c.first) << c.direction;
        EXPECT_EQ(triangle.points[2], c.second) << c.direction;
        // The bounds must take in the apex as well as the two far vertices. Facing south, the apex
        // is what sets the top, 100, while the far edge sets the bottom, 164.
        const platform::Rect expected{
            std::min({100, c.first.x, c.second.x}), std::min({100, c.first.y, c.second.y}),
            std::max({100, c.first.x, c.second.x}), std::max({100, c.first.y, c.second.y})};
        EXPECT_EQ(triangle.bounds.left, expected.left) << c.direction;
        EXPECT_EQ(triangle.bounds.top, expected.top) << c.direction;
        EXPECT_EQ(triangle.bounds.right, expected.right) << c.direction;
        EXPECT_EQ(triangle.bounds.bottom, expected.bottom) << c.direction;
    }
}

TEST(ConeTriangleTest, TheOffsetLengthensBothEdgesAndDivisionsDropTowardZero) {
    // Direction 2: (707 x 14 - 707 x 32) / 1000 = -12.726 -> -12 per unit.
    EXPECT_EQ(TurnConeVector(ConeRotationA[2], 14, 32), (platform::Point{-12, 32}));
    EXPECT_EQ(TurnConeVector(ConeRotationB[2], 14, 32), (platform::Point{-32, 12}));
    const ConeTriangle triangle = BuildConeTriangle({0, 0}, 0, 14, 32, {23, 50}, 3);
    // The offset is added to the unit before the multiplication, so it grows with the length: (14
    // + 23) x 3 = 111 and (32 + 50) x 3 = 246. Adding it once afterwards would give 65 and 146.
    EXPECT_EQ(triangle.points[1], (platform::Point{(14 + 23) * 3, (32 + 50) * 3}));
    EXPECT_EQ(triangle.points[2], (platform::Point{-(14 + 23) * 3, (32 + 50) * 3}));
}

TEST_F(ConeTest, TheFlameConeLaysOnePieceAtEveryGridPointOfItsLength) {
    struct Case {
        std::int32_t reach;  // pixels from the start to the aimed point, southward
        std::int32_t length;
        std::size_t pieces;
    };
    // The length is the number of whole 32 pixel rows in the reach, so 100 and 127 both give 3.
    // Row k holds k + 1 pieces: length 3 gives 2 + 3 + 4 = 9 and length 4 adds 5 for 14. A length
    // of 0 is laid out like 1, with two pieces.
    for (const Case& c :
         {Case{20, 0, 2}, Case{40, 1, 2}, Case{100, 3, 9}, Case{127, 3, 9}, Case{150, 4, 14}}) {
        SCOPED_TRACE(c.reach);
        world.objectTable.RemoveAll();
        world.FlushDeletes();
        // The start is 10 pixels south of the source: the aim lies reach further.
        ASSERT_TRUE(LaunchFlame({100, 40}, {100, 50 + c.reach}));
        std::vector<platform::Point> expected;
        const std::int32_t steps = std::max(c.length, 1);
        // i counts steps along one edge of the cone and j along the other, so i + j is the row.
        // The apex, row 0, gets no piece. Row 1 holds (114, 82) and (86, 82).
        for (std::int32_t i = 0; i <= steps; ++i) {
            for (std::int32_t j = 0; i + j <= steps; ++j) {
                if (i + j >= 1) {
                    expected.push_back({100 + 14 * i - 14 * j, 50 + 32 * (i + j)});
                }
            }
        }
        std::vector<platform::Point> placed = PiecePositions();
        ASSERT_EQ(placed.size(), c.pieces);
        auto order = [](const platform::Point& a, const platform::Point& b) {
            return std::pair(a.x, a.y) < std::pair(b.x, b.y);
        };
        // Both lists are sorted by x and then y, because the test is about which points are
        // covered and not about the order in which the pieces were laid.
        std::sort(placed.begin(), placed.end(), order);
        std::sort(expected.begin(), expected.end(), order);
        EXPECT_EQ(placed, expected);
    }
}

TEST_F(ConeTest, AFarAimIsCappedAtTheLongestCone) {
    // The start moves from y 20 to 30, which leaves 340 pixels or ten whole rows. Rows 1 to 10
    // hold 2 + 3 + ... + 11 = 65 pieces, and the cap of 12 rows gives 90.
    ASSERT_TRUE(LaunchFlame({100, 20}, {100, 370}));  // 340 pixels: length 10
    EXPECT_EQ(AllOf<ProjectileConePiece>().size(), 65u);
    world.objectTable.RemoveAll();
    world.FlushDeletes();
    ASSERT_TRUE(LaunchFlame({20, 20}, {620, 370}));  // about 690 pixels: capped at 12
    EXPECT_EQ(AllOf<ProjectileConePiece>().size(), 90u);
}

TEST_F(ConeTest, TheConeStartsAtMostTenPixelsTowardTheAim) {
    struct Case {
        platform::Point aim;
        platform::Point start;
    };
    // Each axis moves by itself. A distance of 40 shifts that axis by 10 pixels toward the aim,
    // while distances of 5, 10 and 0 leave it where it is, so the aim (110, 90) does not move the
    // start at all.
    for (const Case& c : {Case{{105, 140}, {100, 110}}, Case{{60, 95}, {90, 100}},
                          Case{{110, 90}, {100, 100}}, Case{{100, 100}, {100, 100}}}) {
        ASSERT_TRUE(LaunchFlame({100, 100}, c.aim));
        std::vector<ProjectileType25*> cones = AllOf<ProjectileType25>();
        ASSERT_EQ(cones.size(), 1u);
        EXPECT_EQ(cones[0]->position, c.start) << c.aim.x << "," << c.aim.y;
        world.objectTable.RemoveAll();
        world.FlushDeletes();
    }
}

TEST_F(ConeTest, TheFlameStrikesEveryScriptableObjectInItsTriangleImmuneOrNot) {
    Creature* inside = NewCreature({100, 150});
    Creature* immune = NewCreature({110, 170});
    // This entry matches the cone's index 24 and would spare the creature from a strike that
    // honours immunity. The flame's strike ignores it, so the creature must still be counted once.
    immune->GetActiveStats().projectileTypes.AddTail(24);
    Creature* outside = NewCreature({200, 150});
    // The plain object lies on the cone's centre line, so its place cannot be what spares it. It
    // is left out because it is not a scriptable object.
    AreaObject* plain = NewPlainObject({100, 160});
    Creature* target = NewCreature({100, 210});
    ASSERT_TRUE(LaunchFlame({100, 100}, {100, 210}, target->id));
    std::multiset<std::int32_t> struck;
    for (const SentStrikes::Strike& strike : sent.strikes) {
        struck.insert(strike.targetId);
        EXPECT_FALSE(strike.localOnly);
    }
    EXPECT_EQ(struck.count(inside->id), 1u);
    EXPECT_EQ(struck.count(immune->id), 1u);
    EXPECT_EQ(struck.count(outside->id), 0u);
    EXPECT_EQ(struck.count(plain->id), 0u);
    // The target stands in the cone too: struck once, and then delivered to.
    EXPECT_EQ(struck.count(target->id), 2u);
    for (const SentStrikes::Strike& strike : sent.strikes) {
        if (strike.targetId == inside->id) {
            // The copies sent by the cone's strike carry this flag, which tells them apart from
            // the ordinary delivery to the target, checked at the end.
            EXPECT_EQ(strike.flags & FlameConeEffectFlag, FlameConeEffectFlag);
            EXPECT_EQ(strike.opcode, StrikeOpcode);
        }
    }
    // The delivery to the target is the projectile's own effect, unmarked.
    EXPECT_EQ(sent.strikes.back().targetId, target->id);
    EXPECT_EQ(sent.strikes.back().flags & FlameConeEffectFlag, 0u);
}

// An effect of no kind (the base class) has no copy: the flame's strike
// sends the copies of the others and leaves it out.
TEST_F(ConeTest, TheFlamesStrikeLeavesOutAnEffectOfNoKind) {
    Creature* inside = NewCreature({100, 150});
    AreaObject* source = NewPlainObject({100, 100});
    auto cone = std::make_unique<ProjectileType25>();
    cone->projectileIndex = 24;
    cone->AddEffect(std::make_unique<Effect>());
    cone->AddEffect(MakeEffect(StrikeOpcode));
    const int assertions = GetAssertionCount();
    ASSERT_TRUE(LaunchProjectile(std::move(cone), area, source->id, NoneObjectId, 100, 210, 0, 0));
    EXPECT_EQ(sent.TargetsOf(StrikeOpcode), std::vector<std::int32_t>{inside->id});
    // Leaving out the effect that cannot be copied is reported as an assertion, and the launch
    // goes on to send the remaining effect.
    EXPECT_GT(GetAssertionCount(), assertions);
}

TEST_F(ConeTest, AStrikeWithImmunitySparesImmuneCreatures) {
    Creature* open = NewCreature({100, 150});
    Creature* immune = NewCreature({100, 160});
    immune->GetActiveStats().projectileTypes.AddTail(96);
    // StrikeCone needs just an area, a source id, an index and effects, so the projectile is a
    // local object that is not registered or launched. The fields a launch would fill are set by
    // hand.
    DefaultProjectile projectile;
    projectile.projectileIndex = 96;
    projectile.area = area;
    projectile.sourceId = 77;
    projectile.AddEffect(MakeEffect(StrikeOpcode));
    projectile.AddEffect(MakeEffect(StrikeOpcode + 1));
    const ConeTriangle triangle = BuildConeTriangle({100, 100}, 0, 14, 32, {0, 0}, 4);
    // The true in the rule asks for immunity to be honoured. Both creatures stand on the centre
    // line within the 128 pixels of the triangle, so the entry for index 96 alone separates them.
    StrikeCone(projectile, triangle, area->terrainCosts, ConeStrikeRule{true, 0});
    ASSERT_EQ(sent.strikes.size(), 2u);
    for (std::size_t index = 0; index < 2; ++index) {
        // One creature is struck with each effect in the order the effects were added, opcodes 12
        // and then 13.
        EXPECT_EQ(sent.strikes[index].targetId, open->id);
        EXPECT_EQ(sent.strikes[index].sourceId, 77);
        EXPECT_EQ(sent.strikes[index].opcode, StrikeOpcode + index);
    }
    // The projectile keeps its own effects for its delivery.
    EXPECT_EQ(projectile.effects.GetCount(), 2u);
    // The area was assigned without placing the projectile, so the pointer is cleared before the
    // local object is destroyed and the destructor finds it unplaced.
    projectile.area = nullptr;
}

TEST_F(ConeTest, TheConeAndItsPiecesLiveFiftyFiveUpdates) {
    // The start moves to y 110, so the reach is 40 pixels: length 1 and two pieces.
    ASSERT_TRUE(LaunchFlame({100, 100}, {100, 150}));
    area->UpdateObjectLists();
    std::vector<std::int32_t> ids = RegisteredIds();
    std::vector<std::int32_t> shown;
    // The registered ids also include the plain source object, which does not age, so the cone and
    // its pieces are picked out by class.
    for (const std::int32_t id : ids) {
        if (Find<ProjectileConePiece>(id) != nullptr || Find<ProjectileType25>(id) != nullptr) {
            shown.push_back(id);
        }
    }
    ASSERT_EQ(shown.size(), 3u);  // the cone and two pieces
    for (std::int32_t update = 1; update <= 54; ++update) {
        for (const std::int32_t id : shown) {
            Tick(id);
        }
    }
    // Each object must still be registered just before its own 55th update. That shows they age
    // separately and that the end of one does not take the others with it.
    for (const std::int32_t id : shown) {
        EXPECT_TRUE(IsRegistered(id));
        Tick(id);
        EXPECT_FALSE(IsRegistered(id));
    }
}

TEST_F(ConeTest, AFlameConeWithoutItsSourceIsDestroyedUnplaced) {
    const std::size_t before = RegisteredIds().size();
    auto cone = std::make_unique<ProjectileType25>();
    cone->AddEffect(MakeEffect(StrikeOpcode));
    // The source id belongs to no registered object. The launch has to fail before anything is
    // placed or struck, so both the number of ids and the list of strikes stay as they were.
    EXPECT_FALSE(LaunchProjectile(std::move(cone), area, 0x7FFF0000, NoneObjectId, 200, 200, 0, 0));
    EXPECT_EQ(RegisteredIds().size(), before);
    EXPECT_TRUE(sent.strikes.empty());
}

TEST_F(ConeTest, TheBreathStrikesItsConeButSparesImmuneCreaturesThenDelivers) {
    Creature* caster = NewCreature({100, 100}, 2);
    Creature* open = NewCreature({100, 180});
    Creature* immune = NewCreature({120, 200});
    immune->GetActiveStats().projectileTypes.AddTail(96);
    Creature* aside = NewCreature({400, 110});
    Creature* target = NewCreature({100, 250});
    auto breath = std::make_unique<ProjectileType97>();
    breath->projectileIndex = 96;
    breath->AddEffect(MakeEffect(StrikeOpcode));
    ASSERT_TRUE(LaunchProjectile(std::move(breath), area, caster->id, target->id, 100, 250, 0, 0));
    std::multiset<std::int32_t> struck;
    // The strikes are already there without an update, because the breath strikes its cone and
    // delivers to its target during the launch.
    for (const SentStrikes::Strike& strike : sent.strikes) {
        struck.insert(strike.targetId);
    }
    EXPECT_EQ(struck.count(open->id), 1u);
    EXPECT_EQ(struck.count(immune->id), 0u);
    EXPECT_EQ(struck.count(aside->id), 0u);
    EXPECT_EQ(struck.count(target->id), 2u);  // in the cone, then the delivery
    ASSERT_FALSE(sent.strikes.empty());
    EXPECT_EQ(sent.strikes.back().targetId, target->id);
}

TEST_F(ConeTest, TheBreathTurnsWithItsTargetAndTurnsItsCasterTooForItsLife) {
    Creature* caster = NewCreature({100, 100}, 2);
    Creature* target = NewCreature({100, 250});
    ASSERT_TRUE(
        LaunchProjectile(std::make_unique<ProjectileType97>(), area, caster->id, target->id, 100, 250, 0, 0));
    std::vector<ProjectileType97*> breaths = AllOf<ProjectileType97>();
    ASSERT_EQ(breaths.size(), 1u);
    ProjectileType97* breath = breaths[0];
    const platform::Point start = breath->position;
    // Moving the target after the launch separates following it from keeping the launch direction.
    // The breath was sent south, and just a fresh look at the target can give 12, east.
    target->position = {start.x + 150, start.y};  // due east
    Tick(breath->id);
    EXPECT_EQ(breath->direction, 12);
    EXPECT_EQ(caster->GetFacing(), 12);
    EXPECT_EQ(breath->position, start);
    EXPECT_EQ(breath->targetPoint, target->position);
    // One update was used for the turn above, so the count goes on from 2 and the breath has lived
    // 54 updates after the loop.
    for (int update = 2; update <= 54; ++update) {
        Tick(breath->id);
    }
    // The id is copied while the breath still exists. The next update ends it, and the pointer
    // must not be read after that.
    const std::int32_t breathId = breath->id;
    EXPECT_TRUE(IsRegistered(breathId));
    Tick(breathId);
    EXPECT_FALSE(IsRegistered(breathId));
}

TEST_F(ConeTest, TheBreathAtAPointOrLosingItsTargetFizzles) {
    Creature* caster = NewCreature({100, 100}, 2);
    ASSERT_TRUE(LaunchProjectile(std::make_unique<ProjectileType97>(), area, caster->id, NoneObjectId, 100,
                                 250, 0, 0));
    std::vector<ProjectileType97*> breaths = AllOf<ProjectileType97>();
    ASSERT_EQ(breaths.size(), 1u);
    const std::int32_t breathId = breaths[0]->id;
    // Without a target id the launch still succeeds and places the breath. The first update then
    // finds no target to turn toward and ends it, long before its 55 updates are over.
    Tick(breathId);
    EXPECT_FALSE(IsRegistered(breathId));
}

}  // namespace
}  // namespace wf::test
