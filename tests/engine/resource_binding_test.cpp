#include "engine/resource_binding.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "authoring/bmp_file_writer.h"
#include "authoring/image_set_writer.h"
#include "authoring/tile_set_writer.h"
#include "engine/bitmap.h"
#include "engine/image_ref.h"
#include "engine/image_set_resource.h"
#include "engine/resource_types.h"
#include "engine/tile_resource.h"
#include "media_test_fixture.h"

namespace wf {
namespace {

// The media folder, with a manager that counts the objects it builds.
class ResourceBindingTest : public test::MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        manager_.SetFactory([this](const ResourceName& name, std::uint16_t type) {
            ++built_;
            return ResourceManager::CreateDefaultResource(name, type);
        });
        const std::vector<std::uint8_t> set = authoring::WriteImageSet(
            {ImageSetLayout::EncodingPlain, {}, {authoring::MakeFrame(1, 1, 0, 0, 1)}, {{0}}});
        Write("ARROW", ResourceType::ImageSet, set);
        Write("CURSOR", ResourceType::ImageSet, set);
        authoring::BmpPicture map;
        map.width = 2;
        map.height = 2;
        map.palette = {0, 1};
        map.indices = {1, 1, 1, 1};
        Write("HEIGHT", ResourceType::SearchMap, authoring::WriteBmp(map));
        Write("BASE", ResourceType::TileSet, authoring::WriteTileSet({authoring::MakeTile(3)}));
    }

    int built_ = 0;
};

TEST_F(ResourceBindingTest, RebindingGetsTheNewObjectBeforeGivingTheOldBack) {
    ResourceBinding binding;
    ResourceFile* arrow = binding.Rebind(ResourceName("ARROW"), ResourceType::ImageSet, 1);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(binding.Get(), arrow);

    // Another spelling of the bound name: the same object, not built anew.
    EXPECT_EQ(binding.Rebind(ResourceName("arrow"), ResourceType::ImageSet, 1), arrow);
    EXPECT_EQ(built_, 1);
    EXPECT_EQ(manager_.GetObjectCount(), 1u);

    ASSERT_NE(binding.Rebind(ResourceName("CURSOR"), ResourceType::ImageSet, 1), nullptr);
    EXPECT_EQ(manager_.GetObjectCount(), 1u);  // the old one went back

    // The empty name asks nothing; a miss and a refused class bind nothing.
    EXPECT_EQ(binding.Rebind(ResourceName(), ResourceType::ImageSet, 1), nullptr);
    EXPECT_EQ(built_, 2);
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_EQ(binding.Rebind(ResourceName("ABSENT"), ResourceType::ImageSet, 1), nullptr);
    const int lines = LogLineCount();
    EXPECT_EQ(
        binding.Rebind(ResourceName("ARROW"), ResourceType::ImageSet, 1, &IsOfResourceClass<TileSetResource>),
        nullptr);
    EXPECT_EQ(LogLineCount(), lines + 1);
    EXPECT_EQ(binding.Get(), nullptr);
    EXPECT_EQ(manager_.GetObjectCount(), 0u);

    // The object goes back to the manager it came from, not the active one.
    ASSERT_NE(binding.Rebind(ResourceName("ARROW"), ResourceType::ImageSet, 1), nullptr);
    SetActiveResourceManager(nullptr);
    EXPECT_EQ(binding.Rebind(ResourceName("CURSOR"), ResourceType::ImageSet, 1), nullptr);
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_TRUE(reports_.empty());
}

// What a holder's object has read survives a rebinding to its name in
// another letter case (which the holders take as another name).
TEST_F(ResourceBindingTest, HoldersKeepTheirObjectAcrossAnotherSpellingOfItsName) {
    SpriteRef sprite;
    sprite.SetResource(ResourceName("ARROW"), 1, 1);
    ASSERT_NE(sprite.GetResource(), nullptr);
    ASSERT_TRUE(sprite.GetResource()->Demand());
    sprite.GetResource()->Release();
    sprite.SetResource(ResourceName("Arrow"), 1, 1);
    ASSERT_NE(sprite.GetResource(), nullptr);
    EXPECT_NE(sprite.GetResource()->GetIndex(), nullptr);  // parsed before, kept
    EXPECT_TRUE(sprite.GetResource()->IsHeld());

    BitmapRef bitmap;
    bitmap.SetResource(ResourceName("HEIGHT"), 1, 1);
    bitmap.SetResource(ResourceName("height"), 1, 1);
    ASSERT_NE(bitmap.GetResource(), nullptr);
    EXPECT_EQ(bitmap.GetResource()->GetDemandCount(), 1);
    EXPECT_TRUE(bitmap.GetResource()->IsHeld());

    TileResource tile;
    tile.Hold();
    tile.SetName(ResourceName("BASE"));
    tile.SetName(ResourceName("base"));
    ASSERT_NE(tile.GetSet(), nullptr);
    EXPECT_TRUE(tile.GetSet()->IsHeld());

    EXPECT_EQ(built_, 3);
    EXPECT_EQ(manager_.GetObjectCount(), 3u);
    EXPECT_TRUE(reports_.empty());
}

}  // namespace
}  // namespace wf
