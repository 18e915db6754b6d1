// The seeds of the take-over fuzz target: an area's objects and a loaded
// game's, of each list kind, made by the load, by this peer before it, and
// given to another peer, creatures among them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "area_objects/area_object.h"
#include "support/fuzz_seeds.h"

namespace wf::test {
namespace {

enum class Making : std::uint8_t { ByTheLoad = 0, ByThisPeer = 1, GivenAway = 2 };

struct SeedObject {
    Making making = Making::ByTheLoad;
    bool creature = false;
    std::uint8_t listKind = ObjectListKind;
};

std::vector<std::uint8_t> Objects(bool loadedGame, const std::vector<SeedObject>& objects) {
    std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(loadedGame ? 1 : 0)};
    for (const SeedObject& object : objects) {
        seed.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(object.making) | (object.creature ? 4 : 0)));
        seed.push_back(object.listKind);
    }
    return seed;
}

TEST(TakeoverFuzzSeeds, TheSeedsHoldObjectsOfEveryMakingAndListKind) {
    const std::vector<SeedObject> mixed = {
        {Making::ByThisPeer, false, ObjectListKind}, {Making::ByTheLoad, true, ObjectListKind},
        {Making::ByTheLoad, false, TextListKind},    {Making::GivenAway, true, ObjectListKind},
        {Making::ByTheLoad, false, VisualListKind},  {Making::ByThisPeer, true, TextListKind},
    };
    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "remote_reference_takeover",
                   {{"area_mixed.bin", Objects(false, mixed)},
                    {"loaded_game_mixed.bin", Objects(true, mixed)},
                    {"area_only_this_peer.bin", Objects(false, {{Making::ByThisPeer, true, ObjectListKind}})},
                    {"loaded_game_empty.bin", Objects(true, {})}});
}

}  // namespace
}  // namespace wf::test
