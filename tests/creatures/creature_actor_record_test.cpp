// The creature's actor record: built by the area reader's constructor from a
// record and the creature data beside it, it writes both back byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "area/area.h"
#include "area/area_file_format.h"
#include "authoring/creature_file_writer.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "support/test_application.h"

namespace wf::test {
using namespace authoring;
namespace {

// The record starts zeroed and is filled with values that differ from one another, so a field that
// is dropped or swapped on the way through a creature shows in the comparison. The ten name bytes
// are copied without a terminator; the zeroed rest of the field ends the name.
AreaActorRecord SampleRecord(const char* creatureFile) {
    AreaActorRecord record{};
    std::memcpy(record.name, "Gate guard", 10);
    record.x = 400;
    record.y = 260;
    record.destinationX = 410;
    record.destinationY = 270;
    record.constructionFlag = 1;
    record.facing = 6;
    record.expiry = 20;
    record.firstSetting = 3;
    record.secondSetting = 0x1234;
    record.hourMask = 0x00FF00FF;
    // Two different byte patterns, one climbing by seven (1, 8, 15) and one counting down from
    // 255, so a shifted or exchanged copy of either block cannot match.
    for (std::size_t i = 0; i < sizeof record.bytes44; ++i) {
        record.bytes44[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    for (std::size_t i = 0; i < sizeof record.bytes90; ++i) {
        record.bytes90[i] = static_cast<std::uint8_t>(255 - i);
    }
    std::memcpy(record.creatureFile, creatureFile, strnlen(creatureFile, sizeof record.creatureFile));
    return record;
}

class CreatureActorRecordTest : public ::testing::Test {
protected:
    CreatureActorRecordTest() : area(0) { SetReportsToStandardError(false); }
    ~CreatureActorRecordTest() override { SetReportsToStandardError(true); }

    // What the area reader does with a record and its data.
    Creature* Load(const AreaActorRecord& record, const std::vector<std::uint8_t>& data) {
        // The never-expires mark passes through unscaled, because multiplying it would turn it
        // into an ordinary tick. Any other value goes from seconds to ticks: the sample's 20
        // becomes 300.
        const std::uint32_t expiry =
            record.expiry == ActorNeverExpires ? ActorNeverExpires : record.expiry * TicksPerSecond;
        auto* creature = new Creature(data.data(), data.size(), record.constructionFlag, expiry,
                                      record.firstSetting, record.secondSetting, 0x7FFFFFFF,
                                      record.destinationX, record.destinationY, record.facing);
        EXPECT_TRUE(creature->IsValid());
        // The name is measured up to eight bytes because a full field such as "GUARDIAN" has no
        // terminator.
        creature->SetResourceName(
            ResourceName(std::string(record.creatureFile, strnlen(record.creatureFile, 8))));
        // The destination went to the constructor; the creature is placed at the record's own x
        // and y.
        const platform::Point place{record.x, record.y};
        creature->AddToArea(&area, &place, 0, ObjectListKind);
        creature->ApplyActorRecord(record);
        return creature;
    }

    // Declared before the area, so the application exists first and is destroyed last.
    TestApplication app;
    Area area;
};

TEST_F(CreatureActorRecordTest, EmbeddedCreatureRoundTripsByteForByte) {
    CreatureFileSpec spec;
    // Facing, x and y repeat the record's values, since the data written back must equal these
    // bytes after the creature was placed at 400, 260.
    spec.facing = 6;
    spec.x = 400;
    spec.y = 260;
    const std::vector<std::uint8_t> data = WriteCreatureFile(spec);
    const AreaActorRecord record = SampleRecord("*GUARD");
    Creature* creature = Load(record, data);
    EXPECT_EQ(creature->position, (platform::Point{400, 260})) << "placed at the record's place";
    EXPECT_EQ(creature->constructedPoint, (platform::Point{410, 270}));
    EXPECT_EQ(creature->expiryTick, 300u);

    AreaActorRecord written{};
    std::vector<std::uint8_t> writtenData;
    creature->ToActorRecord(written, writtenData);
    // The whole record is compared, so fields the sample leaves at zero must also come back as
    // zero.
    EXPECT_EQ(std::memcmp(&written, &record, sizeof record), 0);
    EXPECT_EQ(writtenData, data);
    creature->RemoveFromArea();
}

TEST_F(CreatureActorRecordTest, ANamedCreatureIsSavedEmbeddedAndItsPlaceFollowsIt) {
    CreatureFileSpec spec;
    spec.facing = 6;
    const std::vector<std::uint8_t> data = WriteCreatureFile(spec);
    AreaActorRecord record = SampleRecord("GUARDIAN");
    record.expiry = ActorNeverExpires;
    Creature* creature = Load(record, data);
    creature->SetPosition(500, 300, 1, 0, 0);

    AreaActorRecord written{};
    std::vector<std::uint8_t> writtenData;
    creature->ToActorRecord(written, writtenData);
    // The star takes the first of the eight places, so "GUARDIAN" loses its last letter.
    EXPECT_EQ(std::string(written.creatureFile, 8), "*GUARDIA");
    EXPECT_EQ(written.x, 500);
    EXPECT_EQ(written.y, 300);
    EXPECT_EQ(written.expiry, ActorNeverExpires);
    EXPECT_EQ(written.dataOffset, 0u);
    EXPECT_EQ(written.dataSize, 0u);
    // A null result means that the data is accepted.
    EXPECT_EQ(Creature::CheckData(writtenData.data(), writtenData.size()), nullptr);
    EXPECT_EQ(std::memcmp(written.bytes44, record.bytes44, sizeof record.bytes44), 0) << "carried unchanged";
    creature->RemoveFromArea();
}

}  // namespace
}  // namespace wf::test
