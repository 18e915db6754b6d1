// What happens to a creature shows: one creature standing in an area, driven
// by the world's own tick, drawn after each step, and its pixels checked:
// the colour effects of the effect kinds (tint, glow, light), the grey fade
// of a death, the remains, the state bits a player sees, the hit flash and
// the stagger of a blow, the hurt visual, the overlay animation, the
// attached visual and the overlays, the equipment looks, and the portrait
// (figure, hit points, a portrait icon that leaves with its effect).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "area/area_runtime_test_support.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "effects/effect.h"
#include "effects/effect_list.h"
#include "engine/pixel.h"
#include "engine/video_surface.h"
#include "screens/game_screen.h"
#include "authoring/creature_file_writer.h"
#include "support/effect_kind_builders.h"
#include "ui/cursor.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr std::uint16_t KnightId = 7;
// The body: a 4 x 4 frame whose point is at the middle of its bottom edge.
constexpr Colour BodyColour = MakeColour(120, 90, 60);
constexpr Colour LevelTwoBodyColour = MakeColour(160, 120, 40);
constexpr Colour WeaponColour = MakeColour(0, 0, 220);
constexpr Colour VisualsColour = MakeColour(250, 250, 0);
constexpr Colour AuraColour = MakeColour(0, 250, 250);
constexpr Colour IconColour = MakeColour(250, 0, 250);
constexpr Colour Black = 0;
// The creature's point in the area and on the drawn frame.
constexpr platform::Point Where{40, 40};
constexpr platform::Point BodyPixel{40, 38};
// Above the body (the creature visuals' frame), left of it (the weapon) and
// right of it (the attached visual).
constexpr platform::Point VisualsPixel{40, 32};
constexpr platform::Point WeaponPixel{36, 36};
constexpr platform::Point AuraPixel{43, 38};

std::vector<std::uint8_t> OneFrameImages(Colour colour, std::int32_t width, std::int32_t height,
                                         std::int32_t hotSpotX, std::int32_t hotSpotY, std::int32_t sequences,
                                         std::int32_t frames = 1) {
    ImageSetSpec spec;
    spec.palette.assign(256, MakeColour(1, 2, 3));
    spec.palette[1] = colour;
    for (std::int32_t frame = 0; frame < frames; ++frame) {
        ImageSetFrameSpec image;
        image.width = width;
        image.height = height;
        image.hotSpotX = hotSpotX;
        image.hotSpotY = hotSpotY;
        image.pixels.assign(static_cast<std::size_t>(width * height), 1);
        spec.frames.push_back(image);
    }
    for (std::int32_t sequence = 0; sequence < sequences; ++sequence) {
        std::vector<std::uint16_t> indices;
        for (std::int32_t frame = 0; frame < frames; ++frame) {
            indices.push_back(static_cast<std::uint16_t>(frame));
        }
        spec.sequences.push_back(indices);
    }
    return WriteImageSet(spec);
}

class CreatureLooksTest : public AreaRuntimeTest {
protected:
    void SetUp() override {
        AreaRuntimeTest::SetUp();
        Application& app = app_.App();
        app.cursor = std::make_unique<Cursor>();
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        GetWorld().clock.running = 1;
        constexpr std::int32_t BodySequences = SequenceCodeCount * DirectionCount;
        CreatureAnimationRow knight;
        knight.animationId = KnightId;
        knight.imageSet = "KNGT";
        knight.footprint = 1;
        folder_.Write(CreatureAnimationTableName, ResourceType::TextTable,
                      WriteCreatureAnimationTable({knight}));
        folder_.Write("KNGT", ResourceType::ImageSet, OneFrameImages(BodyColour, 4, 4, 2, 4, BodySequences));
        folder_.Write("KNGT2", ResourceType::ImageSet,
                      OneFrameImages(LevelTwoBodyColour, 4, 4, 2, 4, BodySequences));
        folder_.Write("KNGTSW", ResourceType::ImageSet,
                      OneFrameImages(WeaponColour, 2, 2, 4, 4, BodySequences));
        folder_.Write(Creature::CreatureVisualsImageSet, ResourceType::ImageSet,
                      OneFrameImages(VisualsColour, 1, 1, 0, 8, 32));
        folder_.Write("AURA", ResourceType::ImageSet, OneFrameImages(AuraColour, 1, 1, -3, 2, 1));
        folder_.Write(Creature::PortraitIconsImageSet, ResourceType::ImageSet,
                      OneFrameImages(IconColour, 10, 10, 0, 0, 1, 8));
        Area& area = BuildArea();
        CreatureFileSpec spec;
        spec.animationId = KnightId;
        spec.x = Where.x;
        spec.y = Where.y;
        spec.hitPoints = 18;
        spec.maxHitPoints = 24;
        const std::vector<std::uint8_t> file = WriteCreatureFile(spec);
        Creature* creature = Creature::ConstructFromData(file.data(), file.size());
        ASSERT_NE(creature, nullptr);
        ASSERT_NE(creature->GetAnimation(), nullptr);
        knightId_ = creature->id;
        creature->AddToArea(&area, &Where, 0, SortedListKind);
        Steps(1);
    }
    void TearDown() override {
        app_.App().activeScreen = nullptr;
        AreaRuntimeTest::TearDown();
    }

    // World ticks that update the creature `updates` times (it steps on
    // every second tick).
    void Steps(std::int32_t updates) {
        for (std::int32_t tick = 0; tick < 2 * updates; ++tick) {
            app_.App().RunWorldTick(Application::WorldTickValues{});
        }
    }
    template <typename Change>
    void WithKnight(Change&& change) {
        ObjectWriteAccess access(&GetWorld().objectTable, knightId_);
        ASSERT_TRUE(access.Ok());
        change(static_cast<Creature&>(*access.Object()));
    }
    void Give(const EffectBodyBuilder& effect) {
        WithKnight([&](Creature& knight) { knight.AddEffect(effect.Make(), TimedEffectListSelector, 1, 1); });
    }
    // The frame as the area's drawing would draw the creature (view at 0, 0).
    std::unique_ptr<VideoSurface> Frame() {
        auto surface = VideoSurface::Create(80, 80);
        (void)Creature::DrawById(knightId_, *surface, {0, 0}, nullptr);
        return surface;
    }
    static Colour At(VideoSurface& surface, platform::Point point) {
        return ToColour(surface.GetPixel(point.x, point.y)) & 0xFFFFFF;
    }
    Colour BodyNow() { return At(*Frame(), BodyPixel); }

    std::int32_t knightId_ = NoneObjectId;
};

TEST_F(CreatureLooksTest, TheBareCreatureDrawsItsBodyOnly) {
    auto frame = Frame();
    EXPECT_EQ(At(*frame, BodyPixel), BodyColour);
    for (const platform::Point& point : {VisualsPixel, WeaponPixel, AuraPixel}) {
        EXPECT_EQ(At(*frame, point), Black) << point.x << "," << point.y;
    }
}

TEST_F(CreatureLooksTest, TheColourKindsTintGlowAndLightTheCreature) {
    struct Case {
        std::uint16_t opcode;
        Colour colour;
        Colour drawn;
    };
    // The whole creature (location 255): a tint scales each channel, a glow
    // moves halfway (128 / 255) toward its colour, a light adds it.
    const Case cases[] = {
        {51, MakeColour(128, 255, 0), MakeColour(60, 90, 0)},
        {8, MakeColour(200, 0, 0), MakeColour(160, 45, 30)},
        {52, MakeColour(50, 0, 100), MakeColour(170, 90, 160)},
    };
    for (const Case& test : cases) {
        EffectBodyBuilder effect(test.opcode);
        effect.Param1(static_cast<std::int32_t>(test.colour << 8)).Param2(255).Timing(EffectTiming::Held);
        Give(effect);
        Steps(1);
        EXPECT_EQ(BodyNow(), test.drawn) << test.opcode;
        // The colour leaves with its effect.
        WithKnight([](Creature& knight) { knight.GetTimedEffects().DeleteAll(); });
        Steps(1);
        EXPECT_EQ(BodyNow(), BodyColour) << test.opcode;
    }
}

TEST_F(CreatureLooksTest, ADeathOfTheFirstFormFadesTheCreatureToDarkGrey) {
    Give(EffectBodyBuilder(13).Param2(1).Timing(EffectTiming::Held));
    Steps(2);
    auto frame = Frame();
    const Colour early = At(*frame, BodyPixel);
    EXPECT_LT(RedOf(early), RedOf(BodyColour)) << "the fade has begun";
    EXPECT_GT(RedOf(early), 35);
    EXPECT_EQ(At(*frame, VisualsPixel), VisualsColour) << "its impact visual";
    Steps(80);
    // The fade ends at grey 75: each channel scaled by 75 / 255.
    frame = Frame();
    EXPECT_EQ(At(*frame, BodyPixel), MakeColour(35, 26, 17));
    EXPECT_EQ(At(*frame, VisualsPixel), Black) << "the impact visual is over";
}

TEST_F(CreatureLooksTest, ACreatureBlownApartLeavesItsRemainsInsteadOfItsBody) {
    Give(EffectBodyBuilder(13).Param2(128).Timing(EffectTiming::Held));
    Steps(2);
    auto frame = Frame();
    EXPECT_EQ(At(*frame, BodyPixel), Black);
    EXPECT_EQ(At(*frame, VisualsPixel), VisualsColour) << "the remains of its code";
}

TEST_F(CreatureLooksTest, TheStateBitsAPlayerSeesChangeThePicture) {
    struct Case {
        std::uint32_t state;
        bool partyMember;
        Colour drawn;
    };
    const Case cases[] = {
        {CreatureStateInvisible, false, Black},
        {CreatureStateImprovedInvisible, false, Black},
        {CreatureStateInvisible, true, MakeColour(60, 45, 30)},  // see-through over black
        {CreatureStatePetrified, false, MakeColour(90, 90, 90)},
        {0, false, BodyColour},
    };
    for (const Case& test : cases) {
        WithKnight([&](Creature& knight) {
            knight.GetActiveStats().stateFlags = test.state;
            knight.partyMember = test.partyMember;
        });
        EXPECT_EQ(BodyNow(), test.drawn) << test.state << " " << test.partyMember;
    }
}

TEST_F(CreatureLooksTest, ABlowFlashesStaggersAndShowsItsHurtVisual) {
    // A plain blow from the south: the creature is pushed north, flashes
    // white, and both pass off.
    Give(EffectBodyBuilder(12).Param1(3).Param2(0).SourcePoint({Where.x, Where.y + 60}));
    Steps(1);
    auto frame = Frame();
    EXPECT_EQ(At(*frame, BodyPixel), Black) << "pushed up";
    const Colour flashed = At(*frame, {BodyPixel.x, BodyPixel.y - 3});
    EXPECT_GT(RedOf(flashed), RedOf(BodyColour));
    EXPECT_GT(BlueOf(flashed), BlueOf(BodyColour));
    Steps(10);
    EXPECT_EQ(BodyNow(), BodyColour) << "back in place, the flash gone";

    // A blow of damage type 0x200 plays the hurt visual over the creature.
    Give(EffectBodyBuilder(12).Param1(3).Param2(0x02000000).SourcePoint({Where.x, Where.y + 60}));
    Steps(1);
    EXPECT_EQ(At(*Frame(), VisualsPixel), VisualsColour);
    Steps(3);
    EXPECT_EQ(At(*Frame(), VisualsPixel), Black) << "it played once";
}

TEST_F(CreatureLooksTest, TheOverlayAnimationTheAttachedVisualAndTheOverlaysDrawOverTheCreature) {
    Give(EffectBodyBuilder(170).Param2(1).Timing(EffectTiming::Held));
    Give(EffectBodyBuilder(215).Param2(1).Resource("AURA").Timing(EffectTiming::Held));
    Steps(1);
    auto frame = Frame();
    EXPECT_EQ(At(*frame, VisualsPixel), VisualsColour) << "the overlay animation";
    EXPECT_EQ(At(*frame, AuraPixel), AuraColour) << "the attached visual";
    Steps(3);
    EXPECT_EQ(At(*Frame(), VisualsPixel), VisualsColour) << "it starts again while the effect lasts";
    WithKnight([](Creature& knight) { knight.GetTimedEffects().DeleteAll(); });
    Steps(3);
    frame = Frame();
    EXPECT_EQ(At(*frame, VisualsPixel), Black);
    EXPECT_EQ(At(*frame, AuraPixel), Black) << "the visual leaves with its effect";

    WithKnight([](Creature& knight) { knight.overlayFlags[1] = true; });
    Steps(1);
    EXPECT_EQ(At(*Frame(), VisualsPixel), VisualsColour) << "an overlay that is switched on";
}

TEST_F(CreatureLooksTest, ArmourAndWeaponChangeThePictureThroughTheLookCodes) {
    const std::uint8_t colours[7] = {};
    WithKnight([&](Creature& knight) {
        knight.GetAnimation()->SetSlot1Look('2', colours);
        knight.GetAnimation()->SetWeaponLook("SW", colours, 0, {34, 33, 33});
    });
    auto frame = Frame();
    EXPECT_EQ(At(*frame, BodyPixel), LevelTwoBodyColour) << "the body of armour level 2";
    EXPECT_EQ(At(*frame, WeaponPixel), WeaponColour) << "the weapon's layer";

    // A look whose pictures the game lacks, and the looks taken off.
    WithKnight([&](Creature& knight) {
        knight.GetAnimation()->SetSlot1Look('3', colours);
        knight.GetAnimation()->SetWeaponLook("AX", colours, 0, {34, 33, 33});
    });
    frame = Frame();
    EXPECT_EQ(At(*frame, BodyPixel), BodyColour);
    EXPECT_EQ(At(*frame, WeaponPixel), Black);
    WithKnight([&](Creature& knight) {
        knight.GetAnimation()->SetSlot1Look('2', colours);
        knight.GetAnimation()->SetWeaponLook("SW", colours, 0, {34, 33, 33});
        knight.GetAnimation()->SetSlot1Look('1', colours);
        knight.GetAnimation()->SetWeaponLook("", colours, 0, {34, 33, 33});
    });
    frame = Frame();
    EXPECT_EQ(At(*frame, BodyPixel), BodyColour);
    EXPECT_EQ(At(*frame, WeaponPixel), Black);
}

TEST_F(CreatureLooksTest, ThePortraitShowsHitPointsAndAnIconThatLeavesWithItsEffect) {
    World& world = GetWorld();
    ASSERT_EQ(world.AddPartyMember(knightId_, 0), 1);
    GameScreen& screen = *app_.App().gameScreen;
    app_.App().activeScreen = &screen;
    screen.OnActivate();
    Give(EffectBodyBuilder(142).Param2(5).Timing(EffectTiming::Held));
    Steps(1);

    auto surface = VideoSurface::Create(640, 480);
    screen.Draw(*surface);
    UiPanel* panel = screen.panelSet.FindPanel(GameScreen::PartySlotPanelId);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->FindControl(0), nullptr);
    const platform::Rect box = panel->FindControl(0)->GetScreenRect();
    const auto pixel = [&](std::int32_t x, std::int32_t y) { return At(*surface, {x, y}); };
    EXPECT_EQ(pixel(box.left + 1, box.top + 1), IconColour) << "the icon of the effect";
    // 18 of 24 hit points: three quarters of the bar.
    const std::int32_t filled = box.left + (box.right - box.left) * 18 / 24;
    EXPECT_EQ(pixel(box.left + 1, box.bottom - 1), Creature::HitPointColour);
    EXPECT_EQ(pixel(filled - 1, box.bottom - 1), Creature::HitPointColour);
    EXPECT_EQ(pixel(filled + 1, box.bottom - 1), Creature::LostHitPointColour);
    EXPECT_EQ(pixel((box.left + box.right) / 2, box.bottom - Creature::HitPointBarHeight - 2), BodyColour)
        << "the figure";

    // The effect that removes the icon's effect: the icon goes at the pass
    // after it.
    Give(EffectBodyBuilder(240).Param2(5).Timing(EffectTiming::Held));
    Steps(2);
    surface = VideoSurface::Create(640, 480);
    screen.Draw(*surface);
    EXPECT_NE(pixel(box.left + 1, box.top + 1), IconColour);
    EXPECT_EQ(pixel(box.left + 1, box.bottom - 1), Creature::HitPointColour);
}

}  // namespace
}  // namespace wf::test
