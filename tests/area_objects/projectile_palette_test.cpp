// The palette-drawn target animations: their places, deliveries and the
// phases of their sequences.
#include "area_objects/projectile_palette.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "area_objects/projectile_constants.h"
#include "area_objects/projectile_factory.h"
#include "projectile_strikes_fixture.h"

namespace wf::test {
namespace {

// Launches palette-drawn animations and ticks them one update at a time, checking where they are
// placed, when their effects are delivered, which sequence or phase they show and on which update
// they are destroyed. Each launch takes ownership of the projectile, so the tests find the placed
// object again through Only() and keep its id, which can still be asked about once the object is
// gone. The sprites are written first with chosen frame counts, since the expected update numbers
// follow from them. The last test checks what the factory builds for each type number.
constexpr std::uint32_t ShowOpcode = 31;

class PaletteAnimationTest : public ProjectileStrikesFixture {
protected:
    // Null both when no projectile of the kind exists and when there are several, so a leftover
    // from an earlier launch fails the caller's null check instead of being mistaken for the new
    // one.
    template <typename Kind>
    Kind* Only() {
        std::vector<Kind*> found = AllOf<Kind>();
        return found.size() == 1 ? found[0] : nullptr;
    }
};

TEST_F(PaletteAnimationTest, TheSourceAnimationLoopsItsMiddleThenPlaysItsClosingOnce) {
    WriteSprite("PJSRC", {5, 4, 12});
    Creature* caster = NewCreature({100, 100});
    Creature* target = NewCreature({200, 100});
    auto show = std::make_unique<ProjectileType111>(ResourceName("PJSRC"), ResourceName(), ResourceName(),
                                                    PaletteDrawMode, 50, 0, 0);
    // The duration of 50 less the 12 frames of the closing sequence leaves 38 updates for the
    // opening and the loop together.
    EXPECT_EQ(show->loopTicks, 38);
    EXPECT_EQ(show->sprite.GetSequence(), 0);
    show->AddEffect(MakeEffect(ShowOpcode));
    ASSERT_TRUE(LaunchProjectile(std::move(show), area, caster->id, target->id, 0, 0, 0, 0));
    // Delivered at launch, after it was placed.
    ASSERT_EQ(sent.TargetsOf(ShowOpcode), (std::vector<std::int32_t>{target->id}));
    ProjectileType111* placed = Only<ProjectileType111>();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->targetPoint, target->position);
    const std::int32_t showId = placed->id;
    std::vector<std::int32_t> sequences;
    // Frame 0 shows from the launch, so updates 1 to 4 reach frames 1 to 4 of the opening and
    // update 5, at index 4, starts the loop. The loop still shows at update 38.
    for (int update = 1; update <= 38; ++update) {
        Tick(showId);
        sequences.push_back(placed->sprite.GetSequence());
    }
    // Sequence 0 once (five frames), then sequence 1 over and over.
    EXPECT_EQ(sequences[3], 0);
    EXPECT_EQ(sequences[4], 1);
    EXPECT_EQ(sequences.back(), 1);
    // Update 39 is the first after the 38 loop ticks and cuts to the closing sequence at its frame
    // 0, wherever the loop stood.
    Tick(showId);
    EXPECT_EQ(placed->sprite.GetSequence(), 2);
    EXPECT_EQ(placed->sprite.GetFrame(), 0);
    // Eleven more updates reach the last closing frame, number 11. The registration is checked
    // before the frame because placed may be read only while the projectile lives; the twelfth
    // update destroys it.
    for (int update = 1; update <= 11; ++update) {
        Tick(showId);
    }
    EXPECT_TRUE(IsRegistered(showId));
    EXPECT_EQ(placed->sprite.GetFrame(), 11);
    Tick(showId);
    EXPECT_FALSE(IsRegistered(showId));
}

TEST_F(PaletteAnimationTest, ALongClosingSequenceIsPlayedFromTheStart) {
    WriteSprite("PJLONG", {5, 4, 60});
    ProjectileType111 show(ResourceName("PJLONG"), ResourceName(), ResourceName(), PaletteDrawMode, 50, 0, 0);
    // 50 - 60 would be negative, so the loop time is held at 0 and the closing sequence is chosen
    // already at construction. The opening and the loop are then skipped.
    EXPECT_EQ(show.loopTicks, 0);
    EXPECT_EQ(show.sprite.GetSequence(), 2);
}

TEST_F(PaletteAnimationTest, TheSourceAnimationWaitsHiddenForItsDelay) {
    WriteSprite("PJSRC", {2, 2, 2});
    Creature* caster = NewCreature({100, 100});
    Creature* target = NewCreature({200, 100});
    ASSERT_TRUE(
        LaunchProjectile(std::make_unique<ProjectileType111>(ResourceName("PJSRC"), ResourceName(),
                                                             ResourceName(), PaletteDrawMode, 3, 0, 2),
                         area, caster->id, target->id, 0, 0, 0, 0));
    ProjectileType111* placed = Only<ProjectileType111>();
    ASSERT_NE(placed, nullptr);
    // The delay of 2 is used up by these two updates. The loop time stays at 3 - 2 = 1, the
    // duration less the two closing frames, because its countdown does not run during the delay.
    Tick(placed->id);
    Tick(placed->id);
    EXPECT_EQ(placed->startDelay, 0);
    EXPECT_EQ(placed->loopTicks, 1);  // untouched while it waited
}

TEST_F(PaletteAnimationTest, ASourceAnimationWithoutItsTargetIsDestroyedUnplaced) {
    WriteSprite("PJSRC", {2, 2, 2});
    Creature* caster = NewCreature({100, 100});
    const std::size_t before = RegisteredIds().size();
    auto show = std::make_unique<ProjectileType111>(ResourceName("PJSRC"), ResourceName(), ResourceName(),
                                                    PaletteDrawMode, 50, 0, 0);
    show->AddEffect(MakeEffect(ShowOpcode));
    // The id belongs to no object. The launch fails, the projectile is gone again, as the
    // unchanged count of registered ids shows, and its effect is not delivered.
    EXPECT_FALSE(LaunchProjectile(std::move(show), area, caster->id, 0x7FFF0000, 0, 0, 0, 0));
    EXPECT_EQ(RegisteredIds().size(), before);
    EXPECT_TRUE(sent.strikes.empty());
}

TEST_F(PaletteAnimationTest, TheStagedAnimationLoopsThreeTimesAndClosesBackwards) {
    WriteSprite("PJTA", {3});
    WriteSprite("PJTB", {4});
    WriteSprite("PJTC", {8});
    Creature* target = NewCreature({200, 150});
    ASSERT_TRUE(
        LaunchProjectile(std::make_unique<ProjectileType110>("PJT", ResourceName(), ResourceName(), 0, 0),
                         area, NoneObjectId, target->id, 0, 0, 0, 0));
    ProjectileType110* placed = Only<ProjectileType110>();
    ASSERT_NE(placed, nullptr);
    // One pixel up the screen from the target, whereas the single-play animation below stands one
    // pixel down from its own.
    EXPECT_EQ(placed->position, (platform::Point{200, 149}));
    const std::int32_t stagedId = placed->id;
    std::vector<std::uint8_t> phases;
    std::vector<std::int32_t> closingFrames;
    int updates = 0;
    // The limit of 100 keeps a projectile that never ends from hanging the test; the exact count
    // below would then fail.
    while (IsRegistered(stagedId) && updates < 100) {
        Tick(stagedId);
        ++updates;
        // The update that destroys the projectile is counted but must not read placed afterwards.
        // It is number 24, so the eight closing frames were noted on updates 16 to 23.
        if (!IsRegistered(stagedId)) {
            break;
        }
        // Notes a phase only when it changes, so the list shows the order of the phases and would
        // also show one that came back.
        if (phases.empty() || phases.back() != placed->phase) {
            phases.push_back(placed->phase);
        }
        if (placed->phase == 5) {
            closingFrames.push_back(placed->sprite.GetFrame());
        }
    }
    EXPECT_EQ(phases, (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(closingFrames, (std::vector<std::int32_t>{7, 6, 5, 4, 3, 2, 1, 0}));
    // Opening 3 updates, the loop 10, its end 3, the closing 8, then the arrival.
    EXPECT_EQ(updates, 24);
}

TEST_F(PaletteAnimationTest, TheTargetAnimationPlaysOnceOnItsTargetAndAtAPoint) {
    WriteSprite("PJONE", {4});
    Creature* target = NewCreature({200, 150});
    struct Case {
        std::int32_t targetId;
        platform::Point place;
        std::size_t deliveries;
    };
    // With a live target the animation stands at the target's point plus one in y and delivers
    // once. Without a target, or with an id that belongs to no object, it falls back to the given
    // point, {90, 80} plus one, and delivers nothing. Unlike the source animation, a lost target
    // does not make the launch fail.
    for (const Case& c :
         {Case{target->id, {200, 151}, 1}, Case{NoneObjectId, {90, 81}, 0}, Case{0x7FFF0000, {90, 81}, 0}}) {
        // Deliveries of the case before would otherwise be counted again.
        sent.strikes.clear();
        auto show = std::make_unique<ProjectileType45>(ResourceName("PJONE"), ResourceName(), ResourceName(),
                                                       PaletteDrawMode, 0);
        show->AddEffect(MakeEffect(ShowOpcode));
        ASSERT_TRUE(LaunchProjectile(std::move(show), area, NoneObjectId, c.targetId, 90, 80, 0, 0));
        EXPECT_EQ(sent.TargetsOf(ShowOpcode).size(), c.deliveries);
        ProjectileType45* placed = Only<ProjectileType45>();
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->position, c.place);
        const std::int32_t showId = placed->id;
        // Four frames last four updates: three reach the last frame and the fourth destroys the
        // projectile. Each case must end this way, or Only() would find two in the next one.
        for (int update = 1; update <= 3; ++update) {
            Tick(showId);
        }
        EXPECT_TRUE(IsRegistered(showId));
        Tick(showId);
        EXPECT_FALSE(IsRegistered(showId));
    }
}

TEST_F(PaletteAnimationTest, TheFactoryBuildsEachTypeWithNamesOfItsOwn) {
    struct Case {
        std::uint16_t type;
        bool atPoint;
        const char* spriteName;
    };
    const Case cases[] = {{45, true, "PJS045"},   {119, false, "PJS119"}, {142, false, "PJS142"},
                          {148, false, "PJS148"}, {196, false, "PJS196"}, {208, false, "PJS208"}};
    for (const Case& c : cases) {
        WriteSprite(c.spriteName, {1});
    }
    for (const Case& c : cases) {
        std::unique_ptr<Projectile> made = CreateProjectile(c.type, nullptr);
        // This cast succeeds for the at-point kind as well, so the second cast is what tells type
        // 45 from the others.
        auto* show = dynamic_cast<ProjectileType45*>(made.get());
        ASSERT_NE(show, nullptr) << c.type;
        EXPECT_EQ(dynamic_cast<ProjectileType45AtPoint*>(made.get()) != nullptr, c.atPoint) << c.type;
        EXPECT_EQ(show->drawMode, PaletteDrawMode);
        EXPECT_TRUE(show->hasPalette);
        EXPECT_EQ(show->sprite.GetSpriteRef().GetName(), ResourceName(c.spriteName));
    }
    // The type number and the class number differ here: 115 is built as a ProjectileType111.
    std::unique_ptr<Projectile> source = CreateProjectile(115, nullptr);
    ASSERT_NE(dynamic_cast<ProjectileType111*>(source.get()), nullptr);
    EXPECT_TRUE(source->useSourceHeight);
    std::unique_ptr<Projectile> staged = CreateProjectile(110, nullptr);
    ASSERT_NE(dynamic_cast<ProjectileType110*>(staged.get()), nullptr);
    EXPECT_EQ(static_cast<ProjectileType110&>(*staged).drawMode, 0);
}

}  // namespace
}  // namespace wf::test
