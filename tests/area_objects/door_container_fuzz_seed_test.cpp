// The seeds of the door and container fuzz target, built from the records
// of the tests: the committed ones must still be what is built here. Run
// with WF_WRITE_FUZZ_SEEDS=1 to write them again after a format change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "door_container_fixture.h"
#include "support/text_files.h"

namespace wf::test {
using namespace authoring;
namespace {

template <typename Value>
void Append(std::vector<std::uint8_t>& out, const Value& value) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(Value));
}

// The fuzz input: selector, vertex count, door record, container record,
// vertices, item records.
std::vector<std::uint8_t> Seed(std::uint8_t selector, const DoorFixtureRecord& door,
                               const AreaContainerRecord& container,
                               const std::vector<AreaItemRecord>& items) {
    std::vector<std::uint8_t> out{selector};
    Append(out, static_cast<std::uint16_t>(door.table.size()));
    Append(out, door.record);
    Append(out, container);
    for (const AreaPoint& point : door.table) {
        Append(out, point);
    }
    for (const AreaItemRecord& item : items) {
        Append(out, item);
    }
    return out;
}

class DoorContainerSeedTest : public DoorContainerFixture {};

TEST_F(DoorContainerSeedTest, TheCommittedFuzzSeedsAreWhatTheRecordsMake) {
    AreaContainerRecord chest = MakeContainerRecord("CHEST", 150, 120, {130, 100, 170, 140});
    chest.firstPoint = 0;
    chest.pointCount = 4;
    chest.itemCount = 2;
    AreaContainerRecord pile = MakeContainerRecord("", 40, 30, {0, 0, 0, 0});
    pile.kind = GroundPileKind;
    pile.itemCount = 1;
    DoorFixtureRecord locked = MakeDoorRecord("DOOR1", DoorFlag::Locked | DoorFlag::UsesUpKey);
    SetAreaName(locked.record.keyItemName, 8, "KEY01");
    locked.record.trapped = 1;
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> seeds = {
        {"closed_chest.bin",
         Seed(0, MakeDoorRecord("DOOR1", 0), chest, {ItemRecord("SWORD01"), ItemRecord("FOOD", 255)})},
        {"locked_pile.bin", Seed(7, locked, pile, {ItemRecord("RING01")})},
        {"open_door.bin", Seed(2, MakeDoorRecord("OPEN", DoorFlag::Open), chest, {})},
    };
    const std::filesystem::path folder = WF_DOORS_CONTAINERS_CORPUS;
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const auto& [fileName, image] : seeds) {
        SCOPED_TRACE(fileName);
        const std::string bytes(image.begin(), image.end());
        if (write != nullptr && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(WriteFile(folder / fileName, bytes));
        }
        EXPECT_EQ(ReadFile(folder / fileName), bytes);
    }
}

}  // namespace
}  // namespace wf::test
