/*
 * Drives RandomSoundList through Add, Pick and PlayPicked and reads the outcome from GetPicked and
 * the list's public fields. Pick chooses an entry by the random source and clears the played mark;
 * PlayPicked then plays that choice if the key allows it. The first test scripts the source with
 * FixedRandom, while the others install none.
 */
#include "area/random_sound_list.h"

#include <gtest/gtest.h>

#include <array>

#include "creatures/creature.h"
#include "support/fixed_random.h"
#include "support/test_application.h"

namespace wf::test {
namespace {

TEST(RandomSoundListTest, PicksFollowTheRandomSource) {
    RandomSoundList list;
    list.Pick();
    EXPECT_EQ(list.GetPicked(), nullptr);  // nothing to pick
    list.Add(ResourceName("ONE"), 1);
    {
        FixedRandom random({0, 32767, 12345});
        for (int i = 0; i < 3; ++i) {
            list.Pick();
            ASSERT_NE(list.GetPicked(), nullptr);
            EXPECT_EQ(list.GetPicked()->key, 1);  // one entry: always it
        }
    }
    list.Add(ResourceName("TWO"), 2);
    list.Add(ResourceName("THREE"), 3);
    // Each pair of values spans a third of 0 to 32767, in line with value * 3 / 32768: 10922 gives
    // 32766 and stays on the first entry, 10923 gives 32769 and moves to the second.
    FixedRandom random({0, 10922, 10923, 21845, 21846, 32767});
    for (const int expected : {1, 1, 2, 2, 3, 3}) {
        list.Pick();
        ASSERT_NE(list.GetPicked(), nullptr);
        EXPECT_EQ(list.GetPicked()->key, expected);
    }
}

TEST(RandomSoundListTest, EachEntryIsPickedAboutEquallyOften) {
    RandomSoundList list;
    for (int key = 0; key < 4; ++key) {
        list.Add(ResourceName("S"), key);
    }
    std::array<int, 4> counts{};
    for (int i = 0; i < 4000; ++i) {
        list.Pick();
        ++counts[static_cast<std::size_t>(list.GetPicked()->key)];
    }
    // 4000 picks over four entries average 1000 each, so the bounds allow 20 percent either way.
    for (const int count : counts) {
        EXPECT_GT(count, 800);
        EXPECT_LT(count, 1200);
    }
}

TEST(RandomSoundListTest, APickPlaysOnceAndOnlyForItsKey) {
    TestApplication app;
    Creature creature;
    RandomSoundList list;
    list.Add(ResourceName("CRY"), 7);
    EXPECT_EQ(list.PlayPicked(-1, &creature), 0);  // nothing picked yet
    list.Pick();
    EXPECT_EQ(list.PlayPicked(8, &creature), 0);  // another key
    EXPECT_EQ(list.played, 0);
    EXPECT_EQ(list.PlayPicked(7, &creature), 1);
    EXPECT_EQ(list.played, 1);
    // The key still differs, but once the pick has played the answer is 1 for it too, until the
    // next Pick resets the mark.
    EXPECT_EQ(list.PlayPicked(8, &creature), 1);  // played since the pick
    list.Pick();
    EXPECT_EQ(list.played, 0);
    EXPECT_EQ(list.PlayPicked(-1, &creature), 1);  // any key
    EXPECT_EQ(list.channel, creature.GetSoundChannel());
}

}  // namespace
}  // namespace wf::test
