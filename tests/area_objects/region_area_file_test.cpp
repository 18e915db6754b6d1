// An AREA with a record of every kind loads and saves its regions and tile
// switches as read, unread bytes too; a region's cursor 30 comes back as 42
// and a toggled switch keeps its new state.
#include <gtest/gtest.h>

#include <cstring>

#include "area/area_test_support.h"
#include "area_objects/polygon_region.h"
#include "area_objects/tile_switch_object.h"
#include "core/object_access.h"

namespace wf::test {
using namespace authoring;
namespace {

class RegionAreaFileTest : public AreaFixture {
protected:
    template <typename Record>
    static Record RecordAt(const std::vector<std::uint8_t>& file, AreaSection section, std::uint32_t index) {
        const AreaSectionSpan span = GetAreaSectionSpan(file, section);
        Record record{};
        EXPECT_LT(index, span.count);
        if (index < span.count) {
            std::memcpy(&record, file.data() + span.offset + index * sizeof record, sizeof record);
        }
        return record;
    }
    // The first object of the area's sorted list of the type code.
    AreaObject* FirstOfType(Area& area, std::uint8_t typeCode, std::uint8_t listKind) {
        const ObjectIdList& list = area.objects[listKind];
        for (AreaListPosition node = list.Head(); !node.IsNone(); node = list.Next(node)) {
            ObjectReadAccess access(&world.objectTable, list.IdAt(node));
            if (access.Ok() && access.Object()->GetObjectType() == typeCode) {
                return access.Object();
            }
        }
        return nullptr;
    }
};

TEST_F(RegionAreaFileTest, RegionsAndSwitchesComeBackAsReadWithTheirOwnChanges) {
    AreaFileWriter builder = FullArea();
    AreaSavedRecord& regionEntry = builder.Records(AreaSection::Regions).front();
    AreaRegionRecord region{};
    std::memcpy(&region, regionEntry.bytes.data(), sizeof region);
    region.cursor = 30;
    region.reserved30 = 0x01020304;
    region.reserved88[10] = 0xAB;
    region.left = 10;
    region.right = 50;
    region.top = 10;
    region.bottom = 50;
    region.usePointX = 30;  // the position a proximity region saves: the box centre
    region.usePointY = 30;
    std::memcpy(regionEntry.bytes.data(), &region, sizeof region);
    const std::vector<std::uint8_t> built = builder.Build();

    Area& area = LoadArea(0, built);
    ASSERT_EQ(area.isLoaded.load(), 1);
    area.UpdateObjectLists();
    auto* tileSwitch = static_cast<TileSwitchObject*>(FirstOfType(area, TileSwitchTypeCode, SortedListKind));
    ASSERT_NE(tileSwitch, nullptr);
    const bool wasOn = tileSwitch->IsOn();
    tileSwitch->Toggle();

    std::vector<std::uint8_t> saved;
    ASSERT_EQ(area.Save(saved, 0), AreaSaveResult::Written);
    const auto savedRegion = RecordAt<AreaRegionRecord>(saved, AreaSection::Regions, 0);
    EXPECT_EQ(savedRegion.cursor, 42u);
    // The record as the file held it (the builder filled its pool fields).
    auto expected = RecordAt<AreaRegionRecord>(built, AreaSection::Regions, 0);
    EXPECT_EQ(expected.cursor, 30u);
    expected.cursor = 42;
    EXPECT_EQ(std::memcmp(&savedRegion, &expected, sizeof expected), 0) << "every other byte as read";

    bool toggledFound = false;
    const AreaSectionSpan switches = GetAreaSectionSpan(saved, AreaSection::TileSwitches);
    for (std::uint32_t i = 0; i < switches.count; ++i) {
        const auto record = RecordAt<AreaTileSwitchRecord>(saved, AreaSection::TileSwitches, i);
        if (std::strncmp(record.name, tileSwitch->name.data(), 32) == 0) {
            toggledFound = true;
            EXPECT_EQ((record.flags & TileSwitchFlag::SwitchOn) != 0, !wasOn);
        }
    }
    EXPECT_TRUE(toggledFound);

    // Loaded and saved again, the file stays the same.
    Area& again = LoadArea(1, saved, "AR0101");
    ASSERT_EQ(again.isLoaded.load(), 1);
    again.UpdateObjectLists();
    std::vector<std::uint8_t> savedAgain;
    ASSERT_EQ(again.Save(savedAgain, 0), AreaSaveResult::Written);
    EXPECT_EQ(savedAgain, saved);
}

}  // namespace
}  // namespace wf::test
