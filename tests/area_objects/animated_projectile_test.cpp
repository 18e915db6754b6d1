// The animated projectile: its construction by name and from a kind-2
// record, the sequence chosen by direction, and its image geometry.
#include <gtest/gtest.h>

#include "core/application.h"
#include "projectile_fixture.h"

namespace wf::test {
using namespace authoring;
namespace {

using AnimatedProjectileTest = ProjectileFixture;

// The 15 given to the common part comes back as the speed in RecordConstruction; construction by
// name gives 20, so the speed tells the two paths apart. Callers that need more than a sprite name
// and flags fill in the returned body before they construct from it.
ProjectileBodyKind2 MakeBody(std::string_view spriteName, std::uint32_t animationFlags = 0) {
    ProjectileBodyKind2 body{};
    body.common = MakeCommonPart(ProjectileRecordKind::Animated, 15);
    body.animation = MakeAnimationPart(spriteName);
    body.animation.animationFlags = animationFlags;
    return body;
}

TEST_F(AnimatedProjectileTest, NameConstructorDefaults) {
    // Nine sequences of two frames each. The sequence count checked further down comes from this
    // sprite, while directionCount stays at 1: the constructor doesn't derive the one from the
    // other.
    WriteSprite("ARROW", 9, 2);
    const AnimatedProjectile projectile(ResourceName("ARROW"));
    EXPECT_EQ(projectile.speed, 20);
    EXPECT_EQ(projectile.flightTicksLeft, 32767);
    EXPECT_EQ(projectile.directionCount, 1);
    EXPECT_EQ(projectile.drawFlags, 0x20000u);
    EXPECT_TRUE(projectile.areaTinted);
    EXPECT_TRUE(projectile.visible);
    EXPECT_FALSE(projectile.hasSecondSprite);
    EXPECT_EQ(projectile.secondSprite, nullptr);
    // ASSERT, not EXPECT, because the next line dereferences the sprite and a null would crash the
    // whole test program.
    ASSERT_NE(projectile.sprite, nullptr);
    EXPECT_EQ(projectile.sprite->GetSequenceCount(), 9);
    EXPECT_EQ(projectile.parentId, NoneObjectId);
    EXPECT_EQ(projectile.visualEffectId, NoneObjectId);
}

TEST_F(AnimatedProjectileTest, RecordConstruction) {
    WriteSprite("ARROW", 9, 2);
    WriteSprite("SHADOW", 3, 1);
    // Each of the four flags switches on a group of fields filled in below. A flag and its fields
    // are checked together, since a name or level copied without its flag would leave the feature
    // off.
    ProjectileBodyKind2 body =
        MakeBody("ARROW", ProjectileAnimationFlags::SecondSprite | ProjectileAnimationFlags::Trail |
                              ProjectileAnimationFlags::Filled | ProjectileAnimationFlags::FollowsGround);
    body.animation.spriteSequence = 3;
    SetProjectileName(body.animation.secondSpriteName, "SHADOW");
    body.animation.secondSpriteSequence = 2;
    body.animation.fillLevel = 0x1280;
    body.animation.fillOffsetX = 4;
    body.animation.fillOffsetY = 6;
    body.animation.trailPeriod = 2;
    body.animation.trailAnimationCode = 0x0203;
    // Distinct values 20 to 26 make a shifted or short copy show: the seventh entry must read 20 +
    // 6 = 26.
    for (std::uint8_t index = 0; index < 7; ++index) {
        body.animation.trailGradients[index] = static_cast<std::uint8_t>(20 + index);
    }
    body.animation.directionCount = 5;
    // Slot 1 is filled and slot 0 left alone, so the checks on both show that an effect keeps its
    // slot and isn't packed to the front.
    SetProjectileName(body.animation.periodicEffectNames[1], "SPARK");
    body.animation.periodicEffectPeriods[1] = 6;
    const AnimatedProjectile projectile(body);
    EXPECT_EQ(projectile.speed, 15);
    EXPECT_EQ(projectile.sprite->GetSequence(), 3);
    EXPECT_TRUE(projectile.hasSecondSprite);
    ASSERT_NE(projectile.secondSprite, nullptr);
    EXPECT_EQ(projectile.secondSprite->GetSequence(), 2);
    EXPECT_TRUE(projectile.leavesTrail);
    EXPECT_EQ(projectile.trailPeriod, 2);
    EXPECT_EQ(projectile.trailAnimationCode, 0x0203);
    EXPECT_EQ(projectile.trailGradients[6], 26);
    EXPECT_TRUE(projectile.filledSprite);
    EXPECT_EQ(projectile.fillOffset, (platform::Point{4, 6}));
    EXPECT_EQ(projectile.fillLevel, 0x1280);
    EXPECT_TRUE(projectile.followsGround);
    // Construction by name leaves areaTinted on; a record with these flags leaves it off.
    EXPECT_FALSE(projectile.areaTinted);
    EXPECT_TRUE(projectile.visible);
    EXPECT_EQ(projectile.directionCount, 5);
    EXPECT_EQ(projectile.periodicEffectNames[1].ToString(), "SPARK");
    EXPECT_EQ(projectile.periodicEffectPeriods[1], 6);
    EXPECT_EQ(projectile.periodicEffectPeriods[0], 0);
    EXPECT_EQ(projectile.flightTicksLeft, 32767);
}

// Each extent is clamped by itself into 0..MaxFillRadius. For (-4, 6) the x is raised to 0 and the
// 6 passes; for (32767, -32768) x drops to the maximum and y rises to 0; a value exactly at the
// maximum is kept.
TEST_F(AnimatedProjectileTest, BackdropExtentsAreHeldToWhatADrawTakes) {
    struct Case {
        // The record's offsets are 16 bits wide, so 32767 and -32768 are the furthest values a
        // file can carry.
        std::int16_t x, y;
        platform::Point expected;
    };
    const Case cases[] = {
        {-4, 6, {0, 6}},
        {32767, -32768, {MaxFillRadius, 0}},
        {MaxFillRadius, MaxFillRadius, {MaxFillRadius, MaxFillRadius}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        ProjectileBodyKind2 body = MakeBody("ARROW", ProjectileAnimationFlags::Filled);
        body.animation.fillOffsetX = c.x;
        body.animation.fillOffsetY = c.y;
        const AnimatedProjectile projectile(body);
        EXPECT_EQ(projectile.fillOffset, c.expected);
    }
}

TEST_F(AnimatedProjectileTest, NoSpriteNameGivesAnInvisibleProjectile) {
    const AnimatedProjectile projectile(MakeBody(NoSpriteName));
    // The sprite object exists even without a name, so code that reaches through the pointer needs
    // no special case; visible is what tells such a projectile apart.
    ASSERT_NE(projectile.sprite, nullptr);
    EXPECT_FALSE(projectile.visible);
}

TEST_F(AnimatedProjectileTest, RecolouringWinsOverThePaletteName) {
    // Both the flag and a palette name are set here. The ranges win, and usesPaletteBitmap stays
    // false although the name is present.
    ProjectileBodyKind2 recoloured = MakeBody("ARROW", ProjectileAnimationFlags::Recoloured);
    SetProjectileName(recoloured.animation.paletteName, "PALETTE");
    const AnimatedProjectile withRanges(recoloured);
    EXPECT_FALSE(withRanges.usesPaletteBitmap);
    // This compares addresses, not contents: the sprite points into the projectile's own
    // colourRanges. The ranges must therefore stay at that address for as long as the sprite uses
    // them, which matters to anyone who wants to copy or move a projectile.
    EXPECT_EQ(withRanges.sprite->GetColourRanges(), &withRanges.colourRanges);

    ProjectileBodyKind2 paletted = MakeBody("ARROW");
    SetProjectileName(paletted.animation.paletteName, "PALETTE");
    const AnimatedProjectile withPalette(paletted);
    EXPECT_TRUE(withPalette.usesPaletteBitmap);
    EXPECT_EQ(withPalette.sprite->GetColourRanges(), nullptr);

    const AnimatedProjectile plain(MakeBody("ARROW"));  // the no-palette name
    EXPECT_FALSE(plain.usesPaletteBitmap);
}

// The expected values are the base 0x20000 with at most one addition: 0x2000 when the blend is not
// granted, 0x8 when it is. BlendFixed grants it outright, BlendByOption grants it when option A is
// on, and option B grants it for a plain blended projectile. Without Blended neither is added,
// even with both options at 1.
TEST_F(AnimatedProjectileTest, BlendFlagsByOption) {
    namespace F = ProjectileAnimationFlags;
    struct Case {
        const char* label;
        std::uint32_t flags;
        std::int32_t optionA, optionB;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"not blended", 0, 1, 1, 0x20000},
        {"blended, plain", F::Blended, 0, 0, 0x22000},
        {"blended, fixed", F::Blended | F::BlendFixed, 0, 0, 0x20008},
        {"by option, option off", F::Blended | F::BlendByOption, 0, 0, 0x22000},
        {"by option, option on", F::Blended | F::BlendByOption, 1, 0, 0x20008},
        {"the second option", F::Blended, 0, 1, 0x20008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The options are stored before the projectile is built, so the case holds whether they
        // are read at construction or in GetDrawFlags.
        world.blendOptionA.store(c.optionA);
        world.blendOptionB.store(c.optionB);
        AnimatedProjectile projectile(MakeBody("ARROW", c.flags));
        EXPECT_EQ(projectile.GetDrawFlags(), c.expected);
    }
    // The options live in the shared world, not in the projectile, so they are put back to 0. A
    // failed EXPECT doesn't leave the test early, so this still runs.
    world.blendOptionA.store(0);
    world.blendOptionB.store(0);
}

// Directions run 0 to 15 and fold onto the images there are. With nine images, 12 becomes 16 - 12
// = 4 and 15 becomes 1. With five the result folds again about 4: 10 gives 16 - 10 = 6, then 8 - 6
// = 2, and 8 gives 0. With one image the answer is sequence 0.
TEST_F(AnimatedProjectileTest, SequenceByDirection) {
    WriteSprite("ARROW", 9, 1);
    struct Case {
        std::int16_t directionCount;
        std::int16_t direction;
        std::int32_t sequence;
    };
    const Case cases[] = {
        {5, 10, 2}, {5, 3, 3}, {5, 6, 2}, {5, 8, 0}, {9, 12, 4}, {9, 7, 7}, {9, 15, 1}, {1, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.directionCount << " images, direction " << c.direction);
        AnimatedProjectile projectile(ResourceName("ARROW"));
        projectile.directionCount = c.directionCount;
        projectile.direction = c.direction;
        projectile.ChooseSequence(nullptr);
        EXPECT_EQ(projectile.sprite->GetSequence(), c.sequence);
        // shownDirection keeps the direction before folding: with nine images and direction 12 the
        // sequence is 4 but shownDirection is 12. The sequence number alone couldn't tell 12 from
        // 4.
        EXPECT_EQ(projectile.shownDirection, c.directionCount == 1 ? 0 : c.direction);
    }
}

TEST_F(AnimatedProjectileTest, ImageRectOfThePlainTheDoubledAndTheFilledImage) {
    WriteSprite("MAIN", 1, 1, 10, 20, {4, 18});
    WriteSprite("SHADOW", 1, 1, 16, 6, {8, 3});
    AnimatedProjectile projectile(ResourceName("MAIN"));
    platform::Rect rect;
    platform::Point hot;
    // The height of 30 leaves a plain image alone: its rectangle and hot spot come back as the
    // sprite has them. It counts once a second sprite or a backdrop has to share the hot spot.
    projectile.GetImageRect(&rect, &hot, 30, nullptr);
    EXPECT_EQ(rect, (platform::Rect{0, 0, 10, 20}));
    EXPECT_EQ(hot, (platform::Point{4, 18}));

    projectile.hasSecondSprite = true;
    projectile.secondSprite = Sprite::ConstructNamed(ResourceName("SHADOW"));
    // Main hot spot lifted to (4, 48); the shadow's (8, 3): joint (8, 48).
    projectile.GetImageRect(&rect, &hot, 30, nullptr);
    EXPECT_EQ(hot, (platform::Point{8, 48}));
    // Each image is shifted so that its hot spot meets the joint one, and the rectangle takes the
    // furthest edges. Right: 10 + (8 - 4) = 14 against 16 + 0 = 16. Bottom: 20 + 0 = 20 against
    // the shadow's 6 + (48 - 3) = 51.
    EXPECT_EQ(rect, (platform::Rect{0, 0, 16, 51}));

    // The second sprite is still on, so three images now compete. Right: 10 + 8 = 18, 16 + 4 = 20
    // and 12 + 12 = 24. Bottom: 20, 51 and 48 + 5 = 53. The backdrop wins both.
    projectile.filledSprite = true;
    projectile.fillOffset = {12, 5};
    // Main hot spot (4, 18 + 30): joint (12, 48); the backdrop reaches 12 and 5 beyond it.
    projectile.GetImageRect(&rect, &hot, 30, nullptr);
    EXPECT_EQ(hot, (platform::Point{12, 48}));
    EXPECT_EQ(rect, (platform::Rect{0, 0, 24, 53}));
}

// A projectile made by name starts with no ranges bound to its sprite; the first SetColour has to
// bind them as well as change them, or the colour would not reach the picture.
TEST_F(AnimatedProjectileTest, SetColourBindsTheRanges) {
    AnimatedProjectile projectile(ResourceName("ARROW"));
    EXPECT_EQ(projectile.sprite->GetColourRanges(), nullptr);
    projectile.SetColour(2, 40);
    EXPECT_EQ(projectile.sprite->GetColourRanges(), &projectile.colourRanges);
}

}  // namespace
}  // namespace wf::test
