// Area projectiles: their construction from a kind-3 body, their landed
// bursts, their strikes and their entries in the area file.
#include "area_objects/area_projectile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area/area_runtime_test_support.h"
#include "area_objects/area_record_objects.h"
#include "core/game_clock.h"
#include "effects/effect.h"
#include "engine/diagnostics.h"
#include "messages/action_effect_messages.h"
#include "messages/message_queue.h"
#include "support/area_projectile_fixture.h"
#include "support/effect_builders.h"

namespace wf::test {
using namespace authoring;
namespace {

// The effect messages handed to the queue: their target, source and the
// flags of the effect they carry.
class StrikeRecorder : public MessageSendObserver {
public:
    // carriesEffect tells a message without an effect from one whose effect has no flags set,
    // since both record flags of 0.
    struct Strike {
        std::int32_t targetId = NoObjectId;
        std::int32_t sourceId = NoObjectId;
        std::uint32_t flags = 0;
        bool carriesEffect = false;
    };
    // The queue hands back the observer it had, and the destructor puts that one back. The
    // recorder keeps a reference to the queue, so it must be destroyed before the queue is.
    explicit StrikeRecorder(MessageQueue& queue) : queue_(queue) { previous_ = queue_.SetSendObserver(this); }
    ~StrikeRecorder() override { queue_.SetSendObserver(previous_); }
    // A copy would put the previous observer back when it is destroyed, while the first recorder
    // is still meant to be listening.
    StrikeRecorder(const StrikeRecorder&) = delete;
    StrikeRecorder& operator=(const StrikeRecorder&) = delete;

    // Messages of other types are passed over. The flags are read here, during the send, so the
    // recorder keeps plain values and no pointer into a message that may be gone when a test looks
    // at the strikes.
    void OnSend(const GameMessage& message, bool /*localOnly*/) override {
        if (const auto* added = dynamic_cast<const AddEffectMessage*>(&message)) {
            strikes.push_back({added->targetId, added->sourceId,
                               added->effect != nullptr
                                   ? added->effect->body.Read<std::uint32_t>(EffectBodyField::Flags)
                                   : 0,
                               added->effect != nullptr});
        }
    }
    std::size_t On(std::int32_t targetId) const {
        std::size_t count = 0;
        for (const Strike& strike : strikes) {
            count += strike.targetId == targetId ? 1 : 0;
        }
        return count;
    }

    // In the order they were sent. Tests that run several cases in one body clear it between them,
    // because the recorder lives for the whole test.
    std::vector<Strike> strikes;

private:
    MessageQueue& queue_;
    MessageSendObserver* previous_ = nullptr;
};

constexpr platform::Point Centre{160, 120};
constexpr std::uint32_t CarriedFlags = 0x1;

class AreaProjectileTest : public AreaRuntimeTest {
protected:
    void SetUp() override {
        AreaRuntimeTest::SetUp();
        BuildArea();
        SetReportsToStandardError(false);
        // The hook captures this fixture, so TearDown has to put the previous one back before the
        // fixture goes away.
        previousHook_ = SetReportHook([this](const Report& report) { reports.push_back(report); });
        recorder = std::make_unique<StrikeRecorder>(app_.App().messageQueue);
    }
    void TearDown() override {
        // The recorder's destructor calls into the message queue, so it goes first, while the
        // application set up by the base class still exists. The base class is torn down last for
        // the same reason.
        recorder.reset();
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
        AreaRuntimeTest::TearDown();
    }

    // An effect carried by the projectiles under test.
    static std::unique_ptr<Effect> CarriedEffect() {
        auto effect = test::MakeKindEffect(0);
        effect->body.Write<std::uint32_t>(EffectBodyField::Opcode, 10);
        effect->body.Write<std::uint32_t>(EffectBodyField::Flags, CarriedFlags);
        return effect;
    }
    // A projectile of the body landed at the point, listed, carrying one
    // effect; the aim point and source as given.
    std::int32_t Landed(const ProjectileBodyKind3& body, platform::Point point = Centre,
                        platform::Point aim = Centre, std::int32_t source = NoObjectId,
                        std::int32_t target = NoObjectId) {
        auto* projectile = new AreaProjectile(body, nullptr, ResourceName("CLOUD"));
        projectile->AddEffect(CarriedEffect());
        projectile->sourceId = source;
        projectile->targetId = target;
        // Effect, source, target and aim are all set before the projectile is placed and arrives,
        // so Arrive already finds them in place.
        projectile->targetPoint = aim;
        const std::int32_t id = Place(projectile, point, projectile->launchListKind);
        // Arrive is called directly, which skips the flight. The first Step after Landed is
        // therefore the first landed update, the one on which the burst tests expect the first
        // burst.
        Write(id, [](AreaObject& object) { static_cast<AreaProjectile&>(object).Arrive(); });
        ApplyLists();
        return id;
    }
    // One update as the area gives it (held for writing); false when the
    // projectile is gone.
    bool Step(std::int32_t id) {
        // Write access is held until this function returns, so it covers the whole update. An
        // update in which the projectile ends itself still returns true; it is the next call that
        // cannot get access and returns false.
        ObjectWriteAccess access(&GetWorld().objectTable, id);
        if (!access.Ok()) {
            return false;
        }
        access.Object()->Update();
        return true;
    }
    std::int32_t CreatureAt(platform::Point point, std::uint8_t allegiance = 0) {
        const std::int32_t id = Place(NewCreature(allegiance), point);
        ApplyLists();
        return id;
    }
    // A new empty area in the slot; the old one's objects end with it.
    void RebuildArea() {
        // deletingAreas is raised only around the reset, while the old area's objects are being
        // destroyed, and is back at 0 before the new area is built.
        GetWorld().deletingAreas = 1;
        GetWorld().areas[0].reset();
        GetWorld().deletingAreas = 0;
        BuildArea();
    }
    // The cast is unchecked and the pointer is dereferenced at once. The id must name an area
    // projectile that still exists, since Peek gives null for one that has ended.
    AreaProjectile& Projectile(std::int32_t id) { return *static_cast<AreaProjectile*>(Peek(id)); }
    bool Reported(std::string_view text) const {
        for (const Report& report : reports) {
            if (report.message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<StrikeRecorder> recorder;
    std::vector<Report> reports;

private:
    ReportHook previousHook_;
};

// ---- Construction.

TEST_F(AreaProjectileTest, TheRecordGivesItsFieldsAndLimitsTheConeAngle) {
    struct Case {
        std::uint16_t recordAngle;
        std::uint16_t angle;
    };
    // The angle is held within 1 to 359: 0 is raised to 1 and 400 is cut to 359, while 1, 90 and
    // 359 pass unchanged.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{90, 90}, Case{359, 359}, Case{400, 359}}) {
        SCOPED_TRACE(c.recordAngle);
        ProjectileBodyKind3 body = AreaProjectileBody(
            ProjectileAreaFlags::Trap | ProjectileAreaFlags::IgnoreSight | ProjectileAreaFlags::SearchOption);
        body.areaPart.coneAngle = c.recordAngle;
        // The record counts projectile types from 1 and the object holds an index from 0, so type
        // 70 is expected as index 69.
        body.areaPart.burstProjectileType = 70;
        body.areaPart.burstCount = 4;
        body.areaPart.triggerRadius = 40;
        body.areaPart.effectRadius = 90;
        SetProjectileName(body.areaPart.explosionEffectName, "BOOM");
        AreaProjectile projectile(body, nullptr, ResourceName("CLOUD"));
        EXPECT_EQ(projectile.coneAngle, c.angle);
        EXPECT_EQ(projectile.burstProjectileIndex, 69);
        EXPECT_EQ(projectile.triggersLeft, 4);
        EXPECT_EQ(projectile.triggerRadius, 40);
        EXPECT_EQ(projectile.effectRadius, 90);
        EXPECT_TRUE(projectile.isTrap);
        EXPECT_TRUE(projectile.ignoresLineOfSight);
        EXPECT_EQ(projectile.searchOption, 1);
        // The cone angle is taken from the record even though the flags do not ask for a cone
        // burst.
        EXPECT_FALSE(projectile.coneBurst);
        EXPECT_FALSE(projectile.landed);
        EXPECT_EQ(projectile.GetObjectType(), ObjectTypeCode::AreaProjectile);
        EXPECT_TRUE(projectile.explosionEffectName == ResourceName("BOOM"));
        EXPECT_TRUE(projectile.resourceName == ResourceName("CLOUD"));
        EXPECT_EQ(projectile.sourcePartySlot, NoPartySlot);
    }
    // The animated part is the record's: its tint flag too.
    ProjectileBodyKind3 tinted = AreaProjectileBody();
    tinted.animation.animationFlags = ProjectileAnimationFlags::AreaTinted;
    EXPECT_TRUE(AreaProjectile(tinted, nullptr, ResourceName("CLOUD")).areaTinted);
    EXPECT_FALSE(AreaProjectile(AreaProjectileBody(), nullptr, ResourceName("CLOUD")).areaTinted);
    // This constructor takes a resource name alone and has no record to read a tint flag from, so
    // the flag stays off.
    EXPECT_FALSE(AreaProjectile(ResourceName("SHOWN")).areaTinted);
}

TEST_F(AreaProjectileTest, TheTriggerFilterPointsAtTheSideTheFlagsChoose) {
    struct Case {
        std::uint8_t sourceAllegiance;
        std::uint32_t flags;
        std::uint8_t filterAllegiance;
    };
    const std::uint32_t bySide = ProjectileAreaFlags::FilterBySide;
    const std::uint32_t sameSide = bySide | ProjectileAreaFlags::SameSide;
    // With FilterBySide, sources 5 and 30 point the filter at the evil cutoff and 250 at the good
    // one; SameSide turns the choice round, so 5 gets the good cutoff and 200 the evil one. A
    // source of 100 gets one of the two middle values instead. The last case has SameSide without
    // FilterBySide, which leaves the allegiance at 0.
    const Case cases[] = {
        {5, bySide, FilterEvilCutoff},      {5, sameSide, FilterGoodCutoff},
        {30, bySide, FilterEvilCutoff},     {250, bySide, FilterGoodCutoff},
        {200, sameSide, FilterEvilCutoff},  {100, bySide, FilterSecondMiddle},
        {100, sameSide, FilterFirstMiddle}, {5, ProjectileAreaFlags::SameSide, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.sourceAllegiance} << " flags " << c.flags);
        // Declared before the projectile that is given its address, so it is destroyed after it.
        Creature source;
        source.identity.allegiance = c.sourceAllegiance;
        AreaProjectile projectile(AreaProjectileBody(c.flags), &source, ResourceName("CLOUD"));
        EXPECT_EQ(projectile.triggerFilter.allegiance, c.filterAllegiance);
        EXPECT_EQ(projectile.GetTargetFilter().allegiance, c.filterAllegiance);
    }
    // Without a source the filter stays the nothing specifier.
    const AreaProjectile unsourced(AreaProjectileBody(bySide), nullptr, ResourceName("CLOUD"));
    EXPECT_EQ(unsourced.triggerFilter, ObjectSpecifier::Any);
}

// ---- Bursts.

TEST_F(AreaProjectileTest, ACloudBurstsOnItsLandedUpdatesOneThirtyTwoAndSixtyThreeAndEndsWithTheThird) {
    // Without newcomer strikes only the periodic bursts can strike, so a rise in the victim's
    // count marks a burst.
    ProjectileBodyKind3 body = AreaProjectileBody(ProjectileAreaFlags::NoNewcomerStrikes);
    body.areaPart.burstCount = 3;
    // Bursts come one update more than the period apart: 1, then 1 + 31 = 32, then 32 + 31 = 63.
    // The third uses up the burst count of 3.
    body.areaPart.triggerPeriod = 30;
    const std::int32_t victim = CreatureAt({180, 120});
    const std::int32_t cloud = Landed(body);
    std::vector<int> burstUpdates;
    int lastUpdate = 0;
    // The limit of 80 lies well past the expected end, so a cloud that lived too long or burst a
    // fourth time soon after would show up in the checks below.
    for (int update = 1; update <= 80; ++update) {
        const std::size_t before = recorder->On(victim);
        if (!Step(cloud)) {
            break;
        }
        lastUpdate = update;
        if (recorder->On(victim) != before) {
            burstUpdates.push_back(update);
        }
    }
    EXPECT_EQ(burstUpdates, (std::vector<int>{1, 32, 63}));
    // Update 63 still counts, because Step had its access before the cloud ended. Update 64 finds
    // nothing and leaves the loop.
    EXPECT_EQ(lastUpdate, 63);
    EXPECT_EQ(Peek(cloud), nullptr);
    // Each strike carries a copy of the effect, marked as a burst's copy,
    // from the cloud.
    ASSERT_EQ(recorder->strikes.size(), 3u);
    for (const StrikeRecorder::Strike& strike : recorder->strikes) {
        EXPECT_EQ(strike.flags, CarriedFlags | BurstEffectCopyFlag);
        EXPECT_EQ(strike.sourceId, cloud);
    }
    GetWorld().FlushDeletes();
}

TEST_F(AreaProjectileTest, ATrapWaitsForAVictimAndStrikesOneThatWalksIn) {
    ProjectileBodyKind3 body = AreaProjectileBody(ProjectileAreaFlags::Trap);
    // The walker starts 130 from the centre (290 - 160), outside the trigger radius of 40 and the
    // effect radius of 100. Its later place at x 190 is 30 away, inside both.
    body.areaPart.triggerRadius = 40;
    body.areaPart.effectRadius = 100;
    body.areaPart.triggerPeriod = 10;
    body.areaPart.burstCount = 1;
    const std::int32_t walker = CreatureAt({290, 120});  // beyond both radii
    const std::int32_t trap = Landed(body);
    // Fifty updates span several periods of 10. With nobody in reach, the trap neither strikes nor
    // spends its single burst, and it does not end.
    for (int update = 0; update < 50; ++update) {
        ASSERT_TRUE(Step(trap));
    }
    EXPECT_TRUE(recorder->strikes.empty());
    EXPECT_EQ(Projectile(trap).triggersLeft, 1);
    // Starts at 0 so that the -1 below shows that CanSave wrote it.
    std::int32_t textId = 0;
    EXPECT_EQ(Projectile(trap).CanSave(&textId, 0), 1);
    EXPECT_EQ(textId, -1);
    EXPECT_NE(Projectile(trap).IsPersistent(), 0);
    // It walks into the trigger radius (along its row, so that the list's
    // order by y holds): the next newcomer check strikes it.
    Write(walker, [](AreaObject& object) { object.position = {190, 120}; });
    // One update is enough, so a waiting trap does not sit out a whole period before it notices a
    // victim.
    ASSERT_TRUE(Step(trap));
    EXPECT_EQ(recorder->On(walker), 1u);
    EXPECT_EQ(Projectile(trap).triggersLeft, 1);  // newcomer strikes use up no burst
}

TEST_F(AreaProjectileTest, AnObjectStruckWhereItStandsIsNotStruckAgainByNewcomerChecks) {
    ProjectileBodyKind3 body = AreaProjectileBody();
    // The distances from the centre choose the role of each creature: the stander at 20 and the
    // newcomer at 10 are inside the trigger radius of 40, while the outsider at 60 is only inside
    // the effect radius of 80.
    body.areaPart.triggerRadius = 40;
    body.areaPart.effectRadius = 80;
    // The test runs nine updates in all. With a period of 10 the second periodic burst is not due
    // before update 12, so it cannot add to the counts.
    body.areaPart.triggerPeriod = 10;
    // A count of 2 leaves one burst after the first, so the cloud outlives it and its newcomer
    // checks can be watched.
    body.areaPart.burstCount = 2;
    const std::int32_t stander = CreatureAt({180, 120});
    const std::int32_t cloud = Landed(body);
    ASSERT_TRUE(Step(cloud));  // the first periodic burst
    EXPECT_EQ(recorder->On(stander), 1u);
    ASSERT_TRUE(Step(cloud));
    // A newcomer arrives within the radius: struck by the next check, once.
    const std::int32_t newcomer = CreatureAt({170, 120});
    for (int update = 0; update < 5; ++update) {
        ASSERT_TRUE(Step(cloud));
    }
    // Still the one strike of the first burst: six more updates have passed without the stander
    // being struck again.
    EXPECT_EQ(recorder->On(stander), 1u);
    EXPECT_EQ(recorder->On(newcomer), 1u);
    // One that stands outside the trigger radius but inside the effect
    // radius is a newcomer at every check.
    const std::int32_t outsider = CreatureAt({220, 120});
    // Two updates bring two strikes, one for each check, because being struck outside the trigger
    // radius does not make the outsider known.
    ASSERT_TRUE(Step(cloud));
    ASSERT_TRUE(Step(cloud));
    EXPECT_EQ(recorder->On(outsider), 2u);
}

TEST_F(AreaProjectileTest, AConeBurstStrikesOnlyWithinItsConeAndNeverItsSource) {
    struct Case {
        const char* what;
        std::uint16_t angle;
        bool eastStruck;
        bool northStruck;
        bool westStruck;
    };
    // The cone opens half its angle to each side of the line from the centre to the aim point,
    // here due east. At 90 that is 45 to each side and only the east creature is inside. At 270 it
    // is 135, which takes in the north one at 90 but not the west one at 180.
    const Case cases[] = {
        {"90 degrees toward the east", 90, true, false, false},
        {"270 degrees: all but the quarter behind", 270, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Creatures placed by the previous case would otherwise stand in the new cone's way. The
        // recorder is not part of the area, so its strikes are cleared separately.
        RebuildArea();
        recorder->strikes.clear();
        const std::int32_t east = CreatureAt({200, 120});
        const std::int32_t north = CreatureAt({160, 84});
        const std::int32_t west = CreatureAt({120, 120});
        // On the axis of the cone and nearer to the centre than the east creature, so only its
        // being the source can keep it from being struck.
        const std::int32_t source = CreatureAt({185, 120});
        ProjectileBodyKind3 body = AreaProjectileBody(ProjectileAreaFlags::ConeBurst);
        body.areaPart.coneAngle = c.angle;
        const std::int32_t cone = Landed(body, Centre, {260, 120}, source);
        ASSERT_TRUE(Step(cone));
        EXPECT_EQ(recorder->On(east), c.eastStruck ? 1u : 0u);
        EXPECT_EQ(recorder->On(north), c.northStruck ? 1u : 0u);
        EXPECT_EQ(recorder->On(west), c.westStruck ? 1u : 0u);
        EXPECT_EQ(recorder->On(source), 0u);
        GetWorld().FlushDeletes();
    }
}

TEST_F(AreaProjectileTest, ASparedTargetGetsNoSecondaryProjectileWhileTheOthersDo) {
    ProjectileBodyKind3 body = AreaProjectileBody();
    body.common.flags = ProjectileCommonFlags::SparesTarget;
    // The cloud must outlive its first burst, because Projectile(cloud) is dereferenced at the end
    // to read the remaining count.
    body.areaPart.burstCount = 2;
    // Target and bystander stand at the same distance of 20 on opposite sides, so the distance
    // cannot explain why only one is struck.
    const std::int32_t target = CreatureAt({180, 120});
    const std::int32_t bystander = CreatureAt({140, 120});
    const std::int32_t cloud = Landed(body, Centre, Centre, NoObjectId, target);
    ASSERT_TRUE(Step(cloud));
    EXPECT_EQ(recorder->On(target), 0u);
    EXPECT_EQ(recorder->On(bystander), 1u);
    // The burst is spent as usual although one of the two objects in reach was spared.
    EXPECT_EQ(Projectile(cloud).triggersLeft, 1);
}

TEST_F(AreaProjectileTest, AStrikeOfAFlyingTypeLaunchesItTowardTheObjectFromTheCloud) {
    ProjectileBodyKind3 body = AreaProjectileBody();
    body.areaPart.burstProjectileType = 79;  // the default type of a burst: it flies
    body.areaPart.burstCount = 2;
    const std::int32_t victim = CreatureAt({200, 120});
    const std::int32_t cloud = Landed(body);
    ASSERT_TRUE(Step(cloud));
    // The launched projectile has to be in the area's list before the loop below walks it.
    ApplyLists();
    // The class is written with its namespace because the fixture's own Projectile method hides
    // the name here.
    std::vector<const wf::Projectile*> toVictim;
    for (const std::int32_t id : TheArea().objects[SortedListKind].ToVector()) {
        const auto* secondary = dynamic_cast<const wf::Projectile*>(Peek(id));
        // The cloud is left out by its id, and the target id picks the projectile meant for the
        // victim from whatever else is listed.
        if (secondary != nullptr && id != cloud && secondary->targetId == victim) {
            toVictim.push_back(secondary);
        }
    }
    // Has to stop the test on failure, since the checks below read element 0.
    ASSERT_EQ(toVictim.size(), 1u);
    EXPECT_EQ(toVictim[0]->sourceId, cloud);
    // Type 79 of the record is index 78, the same step from a count starting at 1 as in the
    // construction test.
    EXPECT_EQ(toVictim[0]->projectileIndex, 78);
    EXPECT_EQ(toVictim[0]->effects.GetCount(), 1u);
    EXPECT_EQ(Projectile(cloud).triggersLeft, 1);
}

// An effect of no kind (the base class) has no copy: the strikes of a
// burst, stepped by the area's own update, carry the copies of the other
// effects and leave it out, whether the strike lands on its object at once
// or is a flame cone that sweeps over it.
TEST_F(AreaProjectileTest, AStrikeLeavesOutAnEffectOfNoKindAndCarriesTheOthers) {
    struct Case {
        const char* name;
        std::uint16_t burstProjectileType;
    };
    const Case cases[] = {{"the strike that lands at once", 0}, {"a flame cone", 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RebuildArea();
        recorder->strikes.clear();
        ProjectileBodyKind3 body = AreaProjectileBody(ProjectileAreaFlags::NoNewcomerStrikes);
        body.areaPart.burstProjectileType = c.burstProjectileType;
        // The victim stands 100 from the centre (260 - 160), so the radius of 200 reaches it with
        // room to spare.
        body.areaPart.effectRadius = 200;
        const std::int32_t victim = CreatureAt({260, 120});
        const std::int32_t cloud = Landed(body);
        // Added after landing, next to the effect that Landed gives each projectile, so the cloud
        // holds one effect that can be copied and one that cannot.
        Write(cloud, [](AreaObject& object) {
            static_cast<AreaProjectile&>(object).AddEffect(std::make_unique<Effect>());
        });
        // Only the growth of the count matters: it runs on from one case to the next, so a fixed
        // number would not hold for the second.
        const int assertions = GetAssertionCount();
        // This test goes through the area's Update rather than Step, so the clock is set running
        // and the activation hold is cleared first. The tick counter is moved on by hand before
        // each update.
        GetWorld().clock.running = 1;
        TheArea().activationHold.store(0);
        for (int update = 0; update < 3; ++update) {
            ++app_.App().tickCounter;
            TheArea().Update();
            GetWorld().FlushDeletes();
        }
        // The two types need not strike equally often, so a minimum is asked for here and the
        // content of each strike is checked instead.
        EXPECT_GE(recorder->On(victim), 1u);
        for (const StrikeRecorder::Strike& strike : recorder->strikes) {
            EXPECT_TRUE(strike.carriesEffect);
            // Only the carried bits are compared, because a strike's effect may have others set as
            // well, such as the burst copy flag.
            EXPECT_EQ(strike.flags & CarriedFlags, CarriedFlags);
        }
        // The copy that could not be made was reported.
        EXPECT_GT(GetAssertionCount(), assertions);
        // Messages left in the queue name objects of this case's area, which the next case
        // destroys.
        app_.App().messageQueue.Clear();
    }
}

TEST_F(AreaProjectileTest, OnlyALandedTrapMaySave) {
    struct Case {
        const char* what;
        std::uint32_t flags;
        bool landed;
        std::uint8_t answer;
        std::int32_t textId;
    };
    // Each refusal differs from the landed trap in one respect, so being a trap and having landed
    // are both shown to be needed.
    const Case cases[] = {
        {"landed trap", ProjectileAreaFlags::Trap, true, 1, -1},
        {"flying trap", ProjectileAreaFlags::Trap, false, 0, CannotSaveHereTextId},
        {"landed cloud", 0, true, 0, CannotSaveHereTextId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Never placed in an area: the answer comes from the projectile's own flags and landed
        // state.
        AreaProjectile projectile(AreaProjectileBody(c.flags), nullptr, ResourceName("CLOUD"));
        projectile.landed = c.landed;
        std::int32_t textId = 0;
        EXPECT_EQ(projectile.CanSave(&textId, 0), c.answer);
        EXPECT_EQ(textId, c.textId);
    }
}

TEST_F(AreaProjectileTest, ALongAbsenceLandsAFlyingTrapAndTakesACloudAway) {
    for (const bool trap : {true, false}) {
        SCOPED_TRACE(trap);
        auto* projectile = new AreaProjectile(AreaProjectileBody(trap ? ProjectileAreaFlags::Trap : 0),
                                              nullptr, ResourceName("X"));
        projectile->targetPoint = {200, 90};
        // Placed away from its aim point of (200, 90), so that the move made by the landing can be
        // seen.
        const std::int32_t id = Place(projectile, {20, 30});
        ApplyLists();
        // The threshold itself does not count as a long absence; one tick more does.
        EXPECT_EQ(projectile->AdvanceTime(GetLongTimeThreshold()), 1);  // not long
        EXPECT_FALSE(projectile->landed);
        // The result is 1 while the projectile stays in the area and 0 when it has been taken out.
        // The trap is landed by the same call.
        EXPECT_EQ(projectile->AdvanceTime(GetLongTimeThreshold() + 1), trap ? 1 : 0);
        EXPECT_EQ(projectile->landed, trap);
        if (trap) {
            EXPECT_EQ(projectile->position, (platform::Point{200, 90}));
            // The fixed position holds y stretched by 4/3, so a y of 90 is stored as 120 shifted
            // up, while x is only shifted.
            EXPECT_EQ(projectile->fixedPosition,
                      (platform::Point{200 << PositionShift, (90 << PositionShift) * 4 / 3}));
        } else {
            // The object can still be read through the pointer here, because no queued delete has
            // been flushed since it left its area.
            EXPECT_EQ(projectile->area, nullptr);
        }
        (void)id;
    }
}

// ---- Launch.

TEST_F(AreaProjectileTest, ALaunchedProjectileFliesLandsAtItsAimPointAndStays) {
    const std::int32_t thrower = CreatureAt({40, 120});
    auto projectile = std::make_unique<AreaProjectile>(AreaProjectileBody(ProjectileAreaFlags::Trap), nullptr,
                                                       ResourceName("TRAP01"));
    // Taken before the move below, after which the unique_ptr is empty. It stays usable because
    // the launched projectile lives on in the area.
    AreaProjectile* flying = projectile.get();
    ASSERT_TRUE(LaunchProjectile(std::move(projectile), &TheArea(), thrower, NoObjectId, 200, 120, 0, 0));
    const std::int32_t id = flying->id;
    ApplyLists();
    std::int32_t textId = 0;
    EXPECT_EQ(flying->CanSave(&textId, 0), 0);  // saving waits while it flies
    EXPECT_EQ(textId, CannotSaveHereTextId);
    int updates = 0;
    // The limit keeps a projectile that never lands from hanging the test; the check after the
    // loop then fails.
    while (!flying->landed && updates < 100) {
        ASSERT_TRUE(Step(id));
        ++updates;
    }
    ASSERT_TRUE(flying->landed);
    // It may come down a little off its aim point: any x from 179 to 221 passes.
    EXPECT_LE(std::abs(flying->position.x - 200), 21);
    EXPECT_EQ(Peek(id), flying);  // landing delivers nothing and keeps it
    EXPECT_EQ(flying->CanSave(&textId, 0), 1);
}

TEST_F(AreaProjectileTest, AConeBurstArrivesAtOnceWhenItsLaunchPlacedIt) {
    const std::int32_t thrower = CreatureAt({40, 120});
    auto projectile = std::make_unique<AreaProjectile>(AreaProjectileBody(ProjectileAreaFlags::ConeBurst),
                                                       nullptr, ResourceName("CONE01"));
    AreaProjectile* cone = projectile.get();
    ASSERT_TRUE(LaunchProjectile(std::move(projectile), &TheArea(), thrower, NoObjectId, 200, 120, 0, 0));
    // No update has run yet, so the arrival took place inside LaunchProjectile. The trap of the
    // test above, launched with the same arguments, still had to fly.
    EXPECT_TRUE(cone->landed);
    EXPECT_FALSE(cone->visible);
}

TEST_F(AreaProjectileTest, ALaunchThatCannotPlaceItLeavesNothingRegistered) {
    const std::int32_t thrower = CreatureAt({40, 120});
    struct Case {
        const char* what;
        bool withArea;
        std::int32_t source;
    };
    const Case cases[] = {
        {"no area", false, thrower},
        {"a source that is gone", true, 0x7FFF0001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared again after the launch: if the next serial has not moved, the refused
        // projectile used up no place in the object table.
        const std::int16_t serial = GetWorld().objectTable.GetNextSerial();
        auto projectile = std::make_unique<AreaProjectile>(AreaProjectileBody(ProjectileAreaFlags::ConeBurst),
                                                           nullptr, ResourceName("CONE01"));
        // Gives the projectile something of its own to release when the launch fails, since the
        // unique_ptr is moved into the call either way.
        projectile->AddEffect(CarriedEffect());
        EXPECT_FALSE(LaunchProjectile(std::move(projectile), c.withArea ? &TheArea() : nullptr, c.source,
                                      NoObjectId, 200, 120, 0, 0));
        EXPECT_EQ(GetWorld().objectTable.GetNextSerial(), serial);
    }
}

// ---- The area file's entry.

class AreaProjectileEntryTest : public AreaProjectileTest {
protected:
    void SetUp() override {
        AreaProjectileTest::SetUp();
        WriteResource("TRAP01", AreaProjectileResource(AreaProjectileBody(ProjectileAreaFlags::Trap)));
        WriteResource("CLOUD01", AreaProjectileResource(AreaProjectileBody()));
    }
    void WriteResource(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        folder_.Write(name, ResourceType::Projectile, bytes);
        // The index is refreshed after each write, so a resource added in the middle of a test is
        // found by the next Restore.
        app_.App().resourceManager.GetIndex().Refresh();
    }
    AreaProjectile* Restore(const AreaProjectileEntry& entry, const std::vector<std::uint8_t>& data,
                            std::uint32_t elapsed = 0) {
        // Empty effect data is passed as a null pointer with size 0. The result may be null, when
        // the entry cannot be restored, and callers have to check it before use.
        AreaProjectile* restored =
            CreateAreaProjectile(&TheArea(), &entry, data.empty() ? nullptr : data.data(),
                                 static_cast<std::uint32_t>(data.size()), elapsed);
        ApplyLists();
        return restored;
    }
    // The saved entry and data of the object, through the area's save step.
    AreaSavedRecord Save(AreaProjectile& projectile) {
        AreaSavedRecord saved;
        // Starts as another section, so that the check for Projectiles proves the save step set
        // it.
        AreaSection section = AreaSection::Doors;
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_EQ(SaveAreaRecordObject(projectile, section, saved), AreaRecordSave::Saved);
        EXPECT_EQ(section, AreaSection::Projectiles);
        return saved;
    }
    static std::vector<std::uint8_t> BytesOf(const AreaProjectileEntry& entry) {
        std::vector<std::uint8_t> bytes(sizeof entry);
        std::memcpy(bytes.data(), &entry, sizeof entry);
        return bytes;
    }
};

TEST_F(AreaProjectileEntryTest, ARestoredTrapHoldsTheEntrysValuesAndSavesTheSameBytes) {
    const AreaProjectileEntry entry = MakeAreaProjectileEntry("TRAP01", 150, 110, 2);
    const std::vector<std::uint8_t> data = AreaProjectileEffectData(3);
    AreaProjectile* trap = Restore(entry, data);
    ASSERT_NE(trap, nullptr);
    EXPECT_TRUE(trap->landed);
    // The link to the source is still open after the restore; it is made on the first update, as
    // the next test shows.
    EXPECT_TRUE(trap->relinkSource);
    EXPECT_FALSE(trap->visible);
    // The test itself chooses only the name, the point and party slot 2. The other values expected
    // here are the ones the entry builder fills in.
    EXPECT_EQ(trap->triggerCountdown, 7);
    EXPECT_EQ(trap->triggersLeft, 2);
    EXPECT_EQ(trap->triggerFilter.allegiance, 200);
    EXPECT_EQ(trap->sourcePartySlot, 2);
    EXPECT_EQ(trap->position, (platform::Point{150, 110}));
    EXPECT_EQ(trap->height, 3);
    EXPECT_FALSE(trap->GetListPosition().IsNone());
    EXPECT_EQ(trap->effects.GetCount(), 3u);
    // Saved before any update: the same entry with the size of its effect
    // data (its offset for the area's writer to fill) and the same bytes.
    AreaProjectileEntry expected = entry;
    // The one field that may differ from the entry read in, which was built without knowing its
    // effect data. All other bytes must come back unchanged.
    expected.effectDataSize = static_cast<std::uint32_t>(data.size());
    const AreaSavedRecord saved = Save(*trap);
    EXPECT_EQ(saved.bytes, BytesOf(expected));
    EXPECT_EQ(saved.data, data);
}

TEST_F(AreaProjectileEntryTest, ARestoredTrapTakesTheMemberNowInItsPartySlotAsTheSourceOfItsEffects) {
    std::int32_t members[3];
    for (std::int16_t slot = 0; slot < 3; ++slot) {
        members[slot] = CreatureAt({static_cast<std::int32_t>(20 + 10 * slot), 20});
        // The slot number in the entry is an index into partyOrder, so slot 2 means the third
        // member, the one at x 40.
        GetWorld().partyOrder[static_cast<std::size_t>(slot)] = members[slot];
    }
    GetWorld().partySize = 3;
    AreaProjectile* trap =
        Restore(MakeAreaProjectileEntry("TRAP01", 150, 110, 2), AreaProjectileEffectData(2));
    ASSERT_NE(trap, nullptr);
    const std::int32_t trapId = trap->id;
    // This first update makes the link: it clears relinkSource and hands the member's id to the
    // projectile and to each effect already loaded.
    ASSERT_TRUE(Step(trapId));
    EXPECT_FALSE(trap->relinkSource);
    EXPECT_EQ(trap->sourceId, members[2]);
    for (const auto& effect : trap->effects.GetEffects()) {
        EXPECT_EQ(effect->sourceId, members[2]);
    }
    AreaProjectileEntry saved{};
    const AreaSavedRecord record = Save(*trap);
    std::memcpy(&saved, record.bytes.data(), sizeof saved);
    // The slot is written again, not the member's object id, so a later restore can link whoever
    // holds the slot then.
    EXPECT_EQ(saved.sourcePartySlot, 2);
    // A slot beyond the party links nothing.
    AreaProjectile* beyond = Restore(MakeAreaProjectileEntry("TRAP01", 150, 110, 4), {});
    ASSERT_NE(beyond, nullptr);
    ASSERT_TRUE(Step(beyond->id));
    EXPECT_EQ(beyond->sourceId, NoObjectId);
    // The record returned by Save is a temporary that lives until the end of this statement, long
    // enough for the copy.
    std::memcpy(&saved, Save(*beyond).bytes.data(), sizeof saved);
    EXPECT_EQ(saved.sourcePartySlot, NoPartySlot);
}

TEST_F(AreaProjectileEntryTest, AnEntryWithoutAWholeKindThreeResourceRestoresNothing) {
    // A resource that exists and is complete but of another kind, to show that the kind is checked
    // and not just the name.
    ProjectileBodyKind2 animated{};
    animated.common.kind = ProjectileRecordKind::Animated;
    WriteResource("ANIM01", WriteProjectileKind2(animated));
    // Both resources below are made from a proper trap body, so only the second argument, 600 or
    // 0, can be the reason they are refused.
    ProjectileBodyKind3 shortBody = AreaProjectileBody(ProjectileAreaFlags::Trap);
    WriteResource("SHORT01", AreaProjectileResource(shortBody, 600));
    WriteResource("EMPTY01", AreaProjectileResource(shortBody, 0));
    struct Case {
        const char* name;
        std::uint32_t elapsed;
        bool restored;
    };
    // One tick past the threshold: the cloud has gone by then and restores nothing, while the trap
    // is still there.
    const std::uint32_t longTime = GetLongTimeThreshold() + 1;
    const Case cases[] = {
        {"NOSUCH", 0, false}, {"ANIM01", 0, false},         {"SHORT01", 0, false}, {"EMPTY01", 0, false},
        {"../X", 0, false},   {"CLOUD01", longTime, false}, {"CLOUD01", 0, true},  {"TRAP01", longTime, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " after " << c.elapsed);
        // Taken anew for each case, because the restored ones use up serials. A refused entry must
        // leave the number as it was.
        const std::int16_t serial = GetWorld().objectTable.GetNextSerial();
        AreaProjectile* restored = Restore(MakeAreaProjectileEntry(c.name, 100, 100), {}, c.elapsed);
        EXPECT_EQ(restored != nullptr, c.restored);
        if (!c.restored) {
            EXPECT_EQ(GetWorld().objectTable.GetNextSerial(), serial);
        }
    }
    // Looks through the reports of all the cases together, so at least one refusal has to mention
    // the kind.
    EXPECT_TRUE(Reported("kind-3"));
}

TEST_F(AreaProjectileEntryTest, EffectDataThatEndsInAPieceOfARecordLoadsTheWholeRecordsOnly) {
    std::vector<std::uint8_t> data = AreaProjectileEffectData(2);
    // One hundred filler bytes follow the two built records and do not make up a third one.
    data.resize(data.size() + 100, 0x77);
    AreaProjectile* trap = Restore(MakeAreaProjectileEntry("TRAP01", 100, 100), data);
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->effects.GetCount(), 2u);
    // The filler is not carried along: saving again gives exactly the two whole records.
    EXPECT_EQ(Save(*trap).data, AreaProjectileEffectData(2));
}

TEST_F(AreaProjectileEntryTest, OnlyTrapsAreKeptByTheAreasSave) {
    // Restored with no time elapsed, since a long absence would have taken the cloud away before
    // it could be saved.
    AreaProjectile* cloud = Restore(MakeAreaProjectileEntry("CLOUD01", 100, 100), {});
    ASSERT_NE(cloud, nullptr);
    AreaSavedRecord saved;
    AreaSection section = AreaSection::Doors;
    EXPECT_EQ(SaveAreaRecordObject(*cloud, section, saved), AreaRecordSave::NotSaved);
    // A projectile that is not saved leaves the record untouched, so nothing of it could reach the
    // area file by mistake.
    EXPECT_TRUE(saved.bytes.empty());
}

}  // namespace
}  // namespace wf::test
