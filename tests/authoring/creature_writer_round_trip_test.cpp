// The creature file writer read back through the creature's own reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "authoring/creature_file_writer.h"
#include "creatures/creature.h"
#include "items/item_instance.h"
#include "support/test_application.h"

namespace wf::authoring {
namespace {

TEST(CreatureFileWriterRoundTrip, NamesStatisticsLooksAndItemsReadBack) {
    test::TestApplication app;
    CreatureFileSpec spec;
    spec.name = "Innkeeper";
    spec.scriptName = "INNKEEP";
    spec.dialogueName = "INNKEEP";
    spec.animationId = 0x6200;
    spec.hitPoints = 17;
    spec.maxHitPoints = 22;
    spec.experience = 650;
    spec.money = 120;
    spec.baseStateFlags = 0x1;
    spec.allegiance = 128;
    spec.items = {{0, "HELM01", 0, 0}, {18, "ARROW", 40, 1}, {38, "POTION", 1, 0}};

    const std::vector<std::uint8_t> file = WriteCreatureFile(spec);
    ASSERT_EQ(file.size(), CreatureDataSize);
    Creature creature;
    ASSERT_TRUE(creature.LoadFromData(file.data(), file.size()));
    EXPECT_EQ(creature.GetName(), spec.name);
    EXPECT_EQ(creature.dialogueName, ResourceName("INNKEEP"));
    EXPECT_EQ(creature.record.animationId, spec.animationId);
    EXPECT_EQ(std::memcmp(creature.record.colours, spec.colours, sizeof spec.colours), 0);
    EXPECT_EQ(creature.record.hitPoints, 17);
    EXPECT_EQ(creature.record.maxHitPoints, 22);
    EXPECT_EQ(creature.record.experience, 650u);
    EXPECT_EQ(creature.record.money, 120u);
    EXPECT_EQ(creature.record.baseStateFlags, 0x1u);
    for (const CreatureItemSpec& item : spec.items) {
        SCOPED_TRACE(item.name);
        const ItemInstance* read = creature.GetItem(item.slot);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->resourceName, ResourceName(item.name));
        EXPECT_EQ(read->flags & item.flags, item.flags);
    }
    EXPECT_EQ(creature.GetItem(1), nullptr);

    // The record the writer laid out is the record the file holds.
    const CreatureDataRecord record = MakeCreatureRecord(spec);
    EXPECT_EQ(WriteCreatureData(record), file);
}

}  // namespace
}  // namespace wf::authoring
