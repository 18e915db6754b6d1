// The lighting kind: which light param2 makes, where it goes and what the
// peers are told.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "messages/action_path_messages.h"
#include "stat_kinds_fixture.h"

namespace wf::test {
namespace {

// The projectile types of the launches told to the peers.
class LaunchTypes : public MessageSendObserver {
public:
    // Keeps the observer it displaces, and the destructor puts that one back, so objects of this
    // class on one queue must be destroyed in reverse order of their creation.
    explicit LaunchTypes(MessageQueue& queue) : queue_(queue) { previous_ = queue_.SetSendObserver(this); }
    ~LaunchTypes() override { queue_.SetSendObserver(previous_); }
    LaunchTypes(const LaunchTypes&) = delete;
    LaunchTypes& operator=(const LaunchTypes&) = delete;

    // Each message goes on to the displaced observer, so a recorder set earlier keeps counting
    // while this one is in place.
    void OnSend(const GameMessage& message, bool localOnly) override {
        if (const auto* launch = dynamic_cast<const LaunchProjectileMessage*>(&message)) {
            // The three lists grow together, so one index reads the type, aim and point of the
            // same launch.
            types.push_back(launch->projectileType);
            aims.push_back(launch->targetObjectId);
            points.push_back({launch->targetX, launch->targetY});
        }
        if (previous_ != nullptr) {
            previous_->OnSend(message, localOnly);
        }
    }
    std::vector<std::uint16_t> types;
    std::vector<std::int32_t> aims;
    std::vector<platform::Point> points;

private:
    MessageQueue& queue_;
    MessageSendObserver* previous_ = nullptr;
};

TEST_F(StatKindsTest, LightsByLook) {
    struct Case {
        std::uint32_t look;
        std::int32_t param1;
        // The launch told to the peers (0: none) and its aim.
        std::uint16_t type;
        bool atTarget;
        std::uint8_t visualMessages;
        int assertions;
    };
    // In these rows param1 0 goes with an aim at the target, 1 with an aim at the point. Looks 3,
    // 31 and 40 expect no launch but one assertion; look 38 expects no launch but one message of
    // kind 86.
    for (const Case c :
         {Case{0, 0, 119, true, 0, 0}, Case{4, 0, 122, true, 0, 0}, Case{30, 0, 142, true, 0, 0},
          Case{6, 1, 124, false, 0, 0}, Case{37, 0, 148, true, 0, 0}, Case{39, 1, 208, false, 0, 0},
          Case{32, 0, 0, true, 0, 0}, Case{34, 1, 0, false, 0, 0}, Case{35, 0, 0, true, 0, 0},
          Case{36, 0, 0, true, 0, 0}, Case{38, 0, 0, true, 1, 0}, Case{3, 0, 0, true, 0, 1},
          Case{31, 0, 0, true, 0, 1}, Case{40, 0, 0, true, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.look << " " << c.param1);
        // A new observer for each row starts with empty lists and is removed when the iteration
        // ends, also by the continue below; sent_ outlives the row and is cleared by hand.
        LaunchTypes launches(app_.App().messageQueue);
        sent_.Clear();
        std::unique_ptr<Effect> light =
            EffectBodyBuilder(141).Param1(c.param1).Param2(c.look).TargetPoint({200, 150}).Make();
        AssertionWatch watch;
        EXPECT_EQ(light->Apply(*target_), 1);
        EXPECT_EQ(watch.Count(), c.assertions);
        EXPECT_EQ(light->finished, 1);
        EXPECT_EQ(sent_.CountKind(86), c.visualMessages);
        if (c.type == 0) {
            EXPECT_TRUE(launches.types.empty());
            continue;
        }
        // Ends the test before the index reads below if no launch was seen.
        ASSERT_EQ(launches.types.size(), 1U);
        EXPECT_EQ(launches.types[0], c.type);
        EXPECT_EQ(launches.aims[0], c.atTarget ? target_->id : NoObjectId);
        EXPECT_EQ(launches.points[0], c.atTarget ? target_->position : (platform::Point{200, 150}));
    }
}

// Without an area the light is still unfinished after Apply, while each row of the table above
// finishes at once.
TEST_F(StatKindsTest, ALightWaitsForAnArea) {
    target_->area = nullptr;
    std::unique_ptr<Effect> light = EffectBodyBuilder(141).Param2(4).Make();
    light->Apply(*target_);
    EXPECT_EQ(light->finished, 0);
    target_->area = area_;
}

}  // namespace
}  // namespace wf::test
