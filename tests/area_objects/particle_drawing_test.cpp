// The drawing of particle clouds, emitters, glows and beams through the
// area view into a frame: where their particles land on the screen, and what
// keeps them from drawing.
#include <gtest/gtest.h>

#include <memory>

#include "area_objects/beam.h"
#include "area_objects/coloured_glow.h"
#include "area_objects/particle_cloud.h"
#include "area_objects/particle_emitter_object.h"
#include "engine/display_device.h"
#include "engine/pixel.h"
#include "engine/screen_video.h"
#include "particle_fixture.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

// Draws particle objects into the frame of a 640 x 480 video and reads pixels back to see what was
// lit. The constructor ties the area's view to that frame, and each test then builds an object,
// calls its Draw and probes the result with LitNear or ScreenColour. Nothing here clears the frame
// between two draws, so a test that expects darkness first and light later must check in that
// order.
class ParticleDrawingTest : public ParticleFixture {
protected:
    ParticleDrawingTest() {
        AreaView& view = area->GetView();
        view.SetScreenVideo(&video);
        view.SetSurface(video.GetFrameSurface());
        view.SetViewport(&ViewportStandard);
        view.drawOriginX = 0;
        view.drawOriginY = 0;
        // The tests pass 0 as the last argument of an object's Draw to reach this entry.
        video.targets[0] = video.GetFrameSurface();
    }
    // The area belongs to the base fixture and outlives the video declared here, so its view must
    // let go of both pointers first.
    ~ParticleDrawingTest() override {
        area->GetView().SetScreenVideo(nullptr);
        area->GetView().SetSurface(nullptr);
    }
    // The frame's colour at a world pixel (the draw origin at 0, 0).
    Colour ScreenColour(platform::Point world) {
        // With the draw origin at 0, world pixel (0, 0) shows at the viewport's corner, hence the
        // added left and top.
        return ToColour(video.GetFrameSurface()->GetPixel(world.x + ViewportStandard.left,
                                                          world.y + ViewportStandard.top));
    }
    // Whether any pixel of the frame within `reach` of the world pixel is lit.
    bool LitNear(platform::Point world, std::int32_t reach) {
        // Covers a square of 2 * reach + 1 pixels a side: a reach of 2 looks at 25 pixels. A
        // particle drawn in colour 0 would count as unlit.
        for (std::int32_t dy = -reach; dy <= reach; ++dy) {
            for (std::int32_t dx = -reach; dx <= reach; ++dx) {
                if (ScreenColour({world.x + dx, world.y + dy}) != 0) {
                    return true;
                }
            }
        }
        return false;
    }
    // Registers the object in the table before it enters the area. The check is an EXPECT because
    // a gtest ASSERT returns without a value and cannot stand in a function that returns a
    // pointer.
    AreaObject* MakeObject(platform::Point at) {
        auto* object = new AreaObject();
        std::int32_t id = NoneObjectId;
        EXPECT_EQ(world.objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
        object->AddToArea(area, &at, 0, VisualListKind);
        return object;
    }

    // Must stay above the video, whose constructor takes it; members are built in the order of
    // declaration.
    DisplayDevice device;
    ScreenVideo video{device, 640, 480, 0};
};

TEST_F(ParticleDrawingTest, ACloudDrawsItsStartedParticlesAtTheirPoints) {
    FixedRandom random({0});
    ParticleCloud cloud(area, 200, 150, 0, 0, 1, 0);
    cloud.particles.resize(2);
    cloud.particles[1].startTick = 3;
    // Moved 30 pixels right, so the two probed squares, x 198 to 202 and 228 to 232, cannot
    // overlap.
    cloud.particles[1].x = 230 << 10;  // waiting: not drawn
    cloud.Draw(0, 0);
    EXPECT_TRUE(LitNear({200, 150}, 2));
    EXPECT_FALSE(LitNear({230, 150}, 2));
}

TEST_F(ParticleDrawingTest, ACloudOutsideTheViewDrawsNothing) {
    FixedRandom random({0});
    ParticleCloud cloud(area, 1500, 1500, 0, 0, 1, 0);
    area->GetView().drawOriginX = 0;
    cloud.Draw(0, 0);
    for (std::int32_t y = 0; y < 300; y += 7) {
        for (std::int32_t x = 0; x < 500; x += 7) {
            // Samples every seventh pixel each way, and stops at the first lit one instead of
            // reporting thousands.
            ASSERT_EQ(ScreenColour({x, y}), 0u);
        }
    }
}

TEST_F(ParticleDrawingTest, AnEmitterDrawsEveryParticleAndSkipsASurfaceTheScreenLacks) {
    ParticleEmitterObject* emitter = ParticleEmitterObject::Create(area, 200, 200, 0, 3, 0);
    ASSERT_NE(emitter, nullptr);
    Particle particle;
    particle.x = 210 << 10;
    // A particle's y is held at 4/3 of its world value: 204800 becomes 273066 once the fraction is
    // dropped. The probe's reach of 3 leaves room for such rounding.
    particle.y = (200 << 10) * 4 / 3;
    particle.z = 0;
    particle.colour = 0x00FF00;
    emitter->AddParticle(particle);
    // Has to come before the good draw, whose light would stay in the frame and spoil the dark
    // check.
    emitter->Draw(area, video.GetFrameSurface(), 2);  // no surface 2
    EXPECT_EQ(AssertionCount(), 1u);
    EXPECT_FALSE(LitNear({210, 200}, 3));
    emitter->Draw(area, video.GetFrameSurface(), 0);
    EXPECT_TRUE(LitNear({210, 200}, 3));
}

TEST_F(ParticleDrawingTest, AGlowOutOfThePartysSightIsNotDrawn) {
    FixedRandom random({0});
    ColouredGlow* glow =
        ColouredGlow::Launch(std::make_unique<ColouredGlow>(1, 0, 0), area, {200, 200}, 0, VisualListKind);
    ASSERT_NE(glow, nullptr);
    // No viewer is added in this test, unlike in the next one.
    glow->Draw(area, video.GetFrameSurface(), 0);
    EXPECT_FALSE(LitNear({200, 200}, 12));
}

TEST_F(ParticleDrawingTest, AGlowInThePartysSightIsDrawn) {
    AreaView& view = area->GetView();
    view.worldWidth = 1024;
    view.worldHeight = 768;
    area->visibilityMap.Attach(area, &view, &area->searchMap, 0);
    const std::uint8_t sight[16] = {0xFF, 1, 1, 1, 1, 1, 1, 1, 0xFF, 1, 1, 1, 1, 1, 1, 1};
    // The viewer stands on the glow's own point, and its radius of 6 cells of 32 pixels spans 192
    // pixels.
    static_cast<void>(area->visibilityMap.AddViewer({200, 200}, 1, sight, 6));
    FixedRandom random({0});
    ColouredGlow* glow = ColouredGlow::Launch(std::make_unique<ColouredGlow>(1, 0, 0), area, {200, 200}, 0,
                                              VisualListKind);
    ASSERT_NE(glow, nullptr);
    // Both the glow's colours and those its particles already hold are set to white, so the
    // outcome does not hang on a dark colour.
    glow->colours.fill(0xFFFFFF);
    for (Particle& particle : glow->particles) {
        particle.colour = 0xFFFFFF;
    }
    glow->Draw(area, video.GetFrameSurface(), 0);
    EXPECT_TRUE(LitNear({200, 204}, 6));
    area->visibilityMap.Detach();
}

TEST_F(ParticleDrawingTest, ABeamIsDrawnOnlyOnceItsCountdownHasRunOut) {
    AreaObject* source = MakeObject({100, 100});
    AreaObject* target = MakeObject({300, 100});
    Beam* beam = Beam::Start(std::make_unique<Beam>(), area, *source, *target, nullptr, 5, 0, 0);
    ASSERT_NE(beam, nullptr);
    // Set by hand, so the test does not depend on the value Start leaves or on any updates.
    beam->countdown = 1;
    beam->Draw(area, video.GetFrameSurface(), 0);
    // Centred midway between source and target, the square runs from x 160 to 240 and so leaves
    // out both ends of the beam.
    EXPECT_FALSE(LitNear({200, 100}, 40));
    beam->countdown = 0;
    beam->Draw(area, video.GetFrameSurface(), 0);
    EXPECT_TRUE(LitNear({200, 100}, 40));  // the bolt is jagged
}

}  // namespace
}  // namespace wf::test
