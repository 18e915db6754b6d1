#include "area/object_id_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wf {
namespace {

// A refill is a Clear and a PushBack of each id: the old positions are
// refused from then on, the new ones name their ids in order, and the list
// goes on working as a list.
TEST(ObjectIdListTest, ARefillReplacesEveryNodeAndHandsOutTheNewPositions) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> before;
        std::vector<std::int32_t> after;
    };
    const Case cases[] = {
        {"the same ids turned round", {1, 2, 3, 4}, {4, 3, 2, 1}},
        {"fewer ids", {1, 2, 3, 4, 5}, {5, 1}},
        {"more ids than nodes", {7}, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"from empty", {}, {3, 1}},
        {"to empty", {3, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectIdList list(2);
        std::vector<AreaListPosition> old;
        for (const std::int32_t id : c.before) {
            old.push_back(list.PushBack(id));
        }
        std::vector<AreaListPosition> positions{AreaListPosition{}};
        list.Refill(c.after, positions);

        EXPECT_EQ(list.ToVector(), c.after);
        EXPECT_EQ(list.Count(), c.after.size());
        ASSERT_EQ(positions.size(), c.after.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            EXPECT_EQ(list.IdAt(positions[i]), c.after[i]) << i;
        }
        if (!positions.empty()) {
            EXPECT_EQ(positions.front(), list.Head());
            EXPECT_EQ(positions.back(), list.Tail());
            EXPECT_EQ(list.Next(positions.front()), positions.size() > 1 ? positions[1] : AreaListPosition{});
        }
        for (const AreaListPosition& stale : old) {
            EXPECT_FALSE(list.Contains(stale));
            EXPECT_FALSE(list.Remove(stale));
        }
        EXPECT_EQ(list.Count(), c.after.size());

        // The refilled list takes removals and additions as before.
        if (!positions.empty()) {
            EXPECT_TRUE(list.Remove(positions.front()));
            EXPECT_FALSE(list.Remove(positions.front()));
        }
        const AreaListPosition added = list.PushFront(99);
        EXPECT_EQ(list.Head(), added);
        std::vector<std::int32_t> expected{99};
        expected.insert(expected.end(), c.after.begin() + (c.after.empty() ? 0 : 1), c.after.end());
        EXPECT_EQ(list.ToVector(), expected);
    }
}

}  // namespace
}  // namespace wf
