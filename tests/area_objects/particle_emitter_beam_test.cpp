// Particle emitters and beams: the emitter's hold, shrink and vanishing with
// its end, its bounds by facing; the beam's ends, its countdown, lifetime and
// end; and every visual started without an area staying out of the table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "area_objects/beam.h"
#include "area_objects/built_in_visual.h"
#include "area_objects/coloured_glow.h"
#include "area_objects/particle_emitter_object.h"
#include "area_objects/travelling_glow.h"
#include "engine/display_device.h"
#include "engine/screen_video.h"
#include "particle_fixture.h"
#include "support/fixed_random.h"

namespace wf::test {
namespace {

// Drives emitters and beams by calling Update by hand, one call standing for one tick, and
// compares their state after an exact number of calls. Whether a visual has ended is read from the
// object table through an id taken beforehand, because ending unregisters the object while its
// memory is released later. The emitter tests vary the number of removals, of particles and the
// facing. The beam tests place two plain area objects and span a beam between them, then move or
// end the target to see when the beam looks at it again.
class ParticleEmitterTest : public ParticleFixture {
protected:
    // Builds an emitter at (200, 200) holding particleCount particles. With a count of 0 it is
    // created and registered but given nothing to draw.
    ParticleEmitterObject* MakeEmitter(std::uint16_t removals, std::size_t particleCount,
                                       std::int16_t facing = 0) {
        ParticleEmitterObject* emitter = ParticleEmitterObject::Create(area, 200, 200, facing, removals, 9);
        EXPECT_NE(emitter, nullptr);
        for (std::size_t i = 0; i < particleCount; ++i) {
            Particle particle;
            particle.x = static_cast<std::int32_t>(i);
            particle.colour = 0x112233;
            // A non-zero mark: a test that reads param back as 0 shows that AddParticle left it
            // out.
            particle.param = 77;
            emitter->AddParticle(particle);
        }
        return emitter;
    }
};

// The first 50 updates only use up holdTime, with size still 5. Size is down to 1 after update 56,
// when two of the ten particles are gone. The third removal comes in update 57, and reaching the
// count given to Create ends the emitter although seven particles remain.
TEST_F(ParticleEmitterTest, AnEmitterOfThreeRemovalsEndsAtItsFiftySeventhUpdate) {
    FixedRandom random({0});
    ParticleEmitterObject* emitter = MakeEmitter(3, 10);
    // Taken while the emitter is registered; after the end the id is what the table is asked for.
    const std::int32_t id = emitter->id;
    EXPECT_EQ(emitter->particles[0].param, 0);  // only position, velocity and colour are copied
    EXPECT_EQ(emitter->particles[0].colour, 0x112233u);
    for (int update = 1; update <= 56; ++update) {
        emitter->Update();
        ASSERT_TRUE(IsRegistered(id)) << update;
        if (update == 50) {
            EXPECT_EQ(emitter->holdTime, 0);
            EXPECT_EQ(emitter->size, 5);
        }
    }
    EXPECT_EQ(emitter->size, 1);
    EXPECT_EQ(emitter->particles.size(), 8u);
    emitter->Update();
    EXPECT_FALSE(IsRegistered(id));
    EXPECT_EQ(emitter->particles.size(), 7u);  // freed with the emitter at the end of the tick
}

// The other way to end: five removals are allowed but there are two particles, so the emitter runs
// empty first. That happens in update 56, one sooner than with three removals and ten particles.
TEST_F(ParticleEmitterTest, AnEmitterEndsWhenItsLastParticleHasVanished) {
    FixedRandom random({0});
    ParticleEmitterObject* emitter = MakeEmitter(5, 2);
    const std::int32_t id = emitter->id;
    for (int update = 0; update < 55; ++update) {
        emitter->Update();
    }
    EXPECT_TRUE(IsRegistered(id));
    emitter->Update();
    EXPECT_FALSE(IsRegistered(id));
}

// An empty emitter does not count as one that has run empty: after 100 updates, twice the hold
// time, holdTime is still 50 and the emitter is still registered.
TEST_F(ParticleEmitterTest, AnEmitterWithoutParticlesRests) {
    ParticleEmitterObject* emitter = MakeEmitter(2, 0);
    for (int update = 0; update < 100; ++update) {
        emitter->Update();
    }
    EXPECT_TRUE(IsRegistered(emitter->id));
    EXPECT_EQ(emitter->holdTime, 50);
    EXPECT_EQ(emitter->GetListKind(), ObjectListKind);
}

// Facing 0 gives a box reaching 40 to the left, right and below the point, with its top at the
// point's own y. Facing 12 gives one starting at the point's x, reaching 55 to the right and 40 up
// and down.
TEST_F(ParticleEmitterTest, BoundsFollowTheFacingOrTheSpriteBufferBeyondIt) {
    ParticleEmitterObject* south = MakeEmitter(1, 0, 0);
    EXPECT_EQ(south->bounds, (platform::Rect{160, 200, 240, 240}));
    EXPECT_EQ(south->originX, 160);
    ParticleEmitterObject* east = MakeEmitter(1, 0, 12);
    EXPECT_EQ(east->bounds, (platform::Rect{200, 160, 255, 240}));

    DisplayDevice device;
    ScreenVideo video(device, 640, 480, 0);
    area->GetView().SetScreenVideo(&video);
    std::int32_t width = 0;
    std::int32_t bufferHeight = 0;
    video.GetSpriteBufferSize(width, bufferHeight);
    // One value past each end of the facings 0 to 15. Both fall back to a box centred on the
    // point, half the sprite buffer to each side.
    for (const std::int16_t facing : {std::int16_t{16}, std::int16_t{-1}}) {
        ParticleEmitterObject* beyond = MakeEmitter(1, 0, facing);
        EXPECT_EQ(beyond->originX, 200 - (width >> 1)) << facing;
        EXPECT_EQ(beyond->bounds.right, 200 + (width >> 1)) << facing;
        EXPECT_EQ(beyond->bounds.bottom, 200 + (bufferHeight >> 1)) << facing;
    }
    // The view holds a plain pointer to a local, so it is cleared before video and device go out
    // of scope; the fixture destroys the area after that.
    area->GetView().SetScreenVideo(nullptr);
}

// ---- Beams.

class BeamTest : public ParticleFixture {
protected:
    // Registers the object first, which fills in its id, and then puts it in the area among the
    // visuals.
    AreaObject* MakeObject(platform::Point at) {
        auto* object = new AreaObject();
        std::int32_t id = NoneObjectId;
        EXPECT_EQ(world.objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
        object->AddToArea(area, &at, 0, VisualListKind);
        return object;
    }
    // Start takes over the beam and hands back a plain pointer that the caller must not delete.
    // The 20 arrives as the beam's height and duration as its lifetime.
    Beam* StartBeam(AreaObject& source, AreaObject& target, std::int16_t duration) {
        return Beam::Start(std::make_unique<Beam>(), area, source, target, &ownerRecord, duration, 20, 0);
    }
    // Only its address matters: the beam must hand back the same pointer as its owner.
    int ownerRecord = 0;
};

TEST_F(BeamTest, TheSourceEndLiesOffTheSourceTowardTheTarget) {
    struct Case {
        platform::Point source;
        platform::Point target;
        platform::Point sourceEnd;
    };
    // The offset is 15 in x and 11 in y, each signed by the target's direction on that axis: for a
    // target to the left and below, (100 - 15, 100 + 11) is (85, 111). An equal coordinate counts
    // as the positive direction, so a target on the source itself gives (115, 111).
    const Case cases[] = {
        {{100, 100}, {50, 200}, {85, 111}},
        {{100, 100}, {300, 20}, {115, 89}},
        {{100, 100}, {100, 100}, {115, 111}},
    };
    for (const Case& c : cases) {
        AreaObject* source = MakeObject(c.source);
        AreaObject* target = MakeObject(c.target);
        Beam* beam = StartBeam(*source, *target, 5);
        ASSERT_NE(beam, nullptr);
        EXPECT_EQ(beam->sourceX, c.sourceEnd.x);
        EXPECT_EQ(beam->sourceY, c.sourceEnd.y);
        EXPECT_EQ(beam->targetX, c.target.x);
        EXPECT_EQ(beam->targetY, c.target.y);
        // The beam stands at the midpoint of its ends.
        EXPECT_EQ(beam->position.x, c.sourceEnd.x + (c.target.x - c.sourceEnd.x) / 2);
        // The halves are cut toward zero: in the first case x is 85 + (-35 / 2) = 68 and y is 111
        // + 89 / 2 = 155.
        EXPECT_EQ(beam->position.y, c.sourceEnd.y + (c.target.y - c.sourceEnd.y) / 2);
        EXPECT_EQ(beam->height, 20);
        EXPECT_EQ(beam->lifetime, 5);
        EXPECT_EQ(beam->owner, &ownerRecord);
    }
}

TEST_F(BeamTest, ABeamIsRemovedInTheUpdateAfterItsLifetime) {
    // A negative lifetime is none: it must not count down through 16 bits.
    for (const std::int16_t duration : {std::int16_t{0}, std::int16_t{3}, std::int16_t{-4}}) {
        AreaObject* source = MakeObject({100, 100});
        AreaObject* target = MakeObject({200, 100});
        Beam* beam = StartBeam(*source, *target, duration);
        ASSERT_NE(beam, nullptr);
        const std::int32_t id = beam->id;
        // Runs three times for a duration of 3 and not at all for 0 and -4, so those two beams
        // must go in their very first update.
        for (int update = 0; update < duration; ++update) {
            beam->Update();
            EXPECT_TRUE(IsRegistered(id));
        }
        beam->Update();
        EXPECT_FALSE(IsRegistered(id)) << duration;
    }
}

// While the countdown runs the beam keeps its old end. The third update brings it to 0 and reads
// the target's position, moving the midpoint to 115 + 185 / 2 = 207. None of these updates costs
// lifetime; the fourth takes it from 5 to 4 and no longer follows the target.
TEST_F(BeamTest, ACountdownHidesTheBeamAndThenTakesTheTargetOnce) {
    AreaObject* source = MakeObject({100, 100});
    AreaObject* target = MakeObject({200, 100});
    Beam* beam = StartBeam(*source, *target, 5);
    ASSERT_NE(beam, nullptr);
    beam->countdown = 3;
    target->position = {300, 160};
    beam->Update();
    beam->Update();
    EXPECT_EQ(beam->targetX, 200);
    beam->Update();
    EXPECT_EQ(beam->countdown, 0);
    EXPECT_EQ(beam->targetX, 300);
    EXPECT_EQ(beam->targetY, 160);
    EXPECT_EQ(beam->position.x, beam->sourceX + (300 - beam->sourceX) / 2);
    EXPECT_EQ(beam->lifetime, 5);
    target->position = {400, 160};
    beam->Update();
    EXPECT_EQ(beam->targetX, 300);
    EXPECT_EQ(beam->lifetime, 4);
}

TEST_F(BeamTest, ABeamWhoseTargetIsGoneWhenItsCountdownEndsEnds) {
    AreaObject* source = MakeObject({100, 100});
    AreaObject* target = MakeObject({200, 100});
    Beam* beam = StartBeam(*source, *target, 5);
    ASSERT_NE(beam, nullptr);
    // With 1 left, the next update is the one that needs the target. It is gone by then, so the
    // beam ends with all five updates of its lifetime unused.
    beam->countdown = 1;
    const std::int32_t id = beam->id;
    ASSERT_EQ(EndAreaObject(*target), ObjectTableResult::Ok);
    beam->Update();
    EXPECT_FALSE(IsRegistered(id));
}

// ---- Visuals started without an area.

TEST_F(BeamTest, AVisualStartedWithoutAnAreaIsNeitherRegisteredNorPlaced) {
    AreaObject* source = MakeObject({100, 100});
    AreaObject* target = MakeObject({200, 100});
    BuiltInVisual::Settings settings;
    settings.point = {100, 100};
    settings.radius = 20;
    settings.speed = 5;
    struct Case {
        const char* what;
        // Returning the common base type lets one table hold the start calls of four different
        // classes.
        std::function<AreaObject*()> start;
    };
    const Case cases[] = {
        {"beam",
         [&] {
             return Beam::Start(std::make_unique<Beam>(), nullptr, *source, *target, &ownerRecord, 5, 20, 0);
         }},
        {"travelling glow",
         [&] {
             return TravellingGlow::Start(std::make_unique<TravellingGlow>(), nullptr, *source, *target, 7,
                                          30, 5);
         }},
        {"coloured glow",
         [&] {
             return ColouredGlow::Launch(std::make_unique<ColouredGlow>(0, ColouredGlow::FlagsStart, 25),
                                         nullptr, {100, 100}, 20, VisualListKind);
         }},
        {"emitter", [&] { return ParticleEmitterObject::Create(nullptr, 100, 100, 0, 3, 9); }},
        {"built-in visual", [&] { return BuiltInVisual::Create(nullptr, settings); }},
    };
    for (const Case& c : cases) {
        // A null result alone would not rule out an object that was added and taken out again; an
        // unchanged next serial shows that no entry was made.
        const std::int16_t serialBefore = world.objectTable.GetNextSerial();
        EXPECT_EQ(c.start(), nullptr) << c.what;
        // Registered in no area, it would never be updated or ended.
        EXPECT_EQ(world.objectTable.GetNextSerial(), serialBefore) << c.what;
    }
}

}  // namespace
}  // namespace wf::test
