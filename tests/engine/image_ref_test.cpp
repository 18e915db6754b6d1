/*
 * Checks the holders that bind a resource by name: when they look one up, hold it, give it back or
 * refuse it. A holder asks the active manager for its own resource type, accepts only an object of
 * its own class, and records the name only once the binding succeeds. Holding a resource is
 * separate from demanding it, and a holder releases holds only once it has been asked to keep
 * something. The tests observe this through the manager's object count, its log lines and a serial
 * that changes with a new binding.
 */
#include "engine/image_ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "authoring/image_set_writer.h"
#include "engine/bitmap_resource.h"
#include "engine/image_set_resource.h"
#include "engine/picture.h"
#include "engine/resource_types.h"
#include "engine/tile_set_resource.h"
#include "media_test_fixture.h"

namespace wf {
namespace {

// Supplies two image sets with the same contents under different names, so a test can move a
// holder from one to the other and tell them apart by name alone.
class ImageRefTest : public test::MediaTest {
protected:
    void SetUp() override {
        // The base fixture must be set up first, since the writes below use what it provides.
        MediaTest::SetUp();
        const std::vector<std::uint8_t> set = authoring::WriteImageSet(
            {ImageSetLayout::EncodingPlain, {}, {authoring::MakeFrame(1, 1, 0, 0, 1)}, {{0}}});
        Write("ARROW", ResourceType::ImageSet, set);
        Write("CURSOR", ResourceType::ImageSet, set);
    }
};

TEST_F(ImageRefTest, BindsKeepsAndLetsGo) {
    {
        // The inner scope destroys the holder before the last count, which shows that its
        // destructor gives the resource back.
        SpriteRef holder;
        EXPECT_EQ(holder.GetResource(), nullptr);
        EXPECT_TRUE(holder.GetName().IsEmpty());
        EXPECT_EQ(holder.GetKeptFlag(), 0u);

        holder.SetResource(ResourceName("ARROW"), 1, 1);
        ImageSetResource* arrow = holder.GetResource();
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(holder.GetName(), ResourceName("ARROW"));
        EXPECT_EQ(holder.GetKeptFlag(), 1u);
        EXPECT_TRUE(arrow->IsHeld());
        EXPECT_EQ(arrow->GetDemandCount(), 0);  // a hold is no demand

        holder.SetResource(ResourceName("CURSOR"), 1, 1);
        ASSERT_NE(holder.GetResource(), nullptr);
        EXPECT_EQ(holder.GetResource()->GetName(), ResourceName("CURSOR"));
        EXPECT_TRUE(holder.GetResource()->IsHeld());
        EXPECT_EQ(manager_.GetObjectCount(), 1u);  // the old one was given back
    }
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ImageRefTest, TheSameNameChangesNothingAndAFailedLookupIsRepeated) {
    SpriteRef holder;
    const int start = LogLineCount();
    holder.SetResource(ResourceName(), 1, 1);  // empty on empty: no lookup
    EXPECT_EQ(LogLineCount(), start);

    // A miss leaves the holder's name empty, so the same name does not count as already bound and
    // the next call asks the manager again, at the cost of another log line.
    holder.SetResource(ResourceName("ABSENT"), 1, 1);
    EXPECT_EQ(holder.GetResource(), nullptr);
    EXPECT_TRUE(holder.GetName().IsEmpty());
    EXPECT_EQ(LogLineCount(), start + 1);  // the manager's line for a miss
    holder.SetResource(ResourceName("ABSENT"), 1, 1);
    EXPECT_EQ(LogLineCount(), start + 2);  // looked up again

    holder.SetResource(ResourceName("ARROW"), 1, 1);
    const std::uint32_t serial = holder.GetBindSerial();
    // The name alone decides: differing flags do not cause a new binding while the name matches.
    holder.SetResource(ResourceName("ARROW"), 0, 0);
    EXPECT_EQ(holder.GetBindSerial(), serial);

    // Another letter case is another name: looked up again (and found).
    holder.SetResource(ResourceName("arrow"), 1, 1);
    EXPECT_EQ(holder.GetName(), ResourceName("arrow"));
    EXPECT_NE(holder.GetResource(), nullptr);
    EXPECT_NE(holder.GetBindSerial(), serial);
}

TEST_F(ImageRefTest, AnUnkeptHolderNeverUnholds) {
    SpriteRef keeper;
    keeper.SetResource(ResourceName("ARROW"), 1, 1);
    SpriteRef other;
    other.SetResource(ResourceName("ARROW"), 0, 1);
    // Both holders share one object, so a hold wrongly released by one would be seen by the other.
    ASSERT_EQ(other.GetResource(), keeper.GetResource());
    other.SetResource(ResourceName("CURSOR"), 0, 1);
    EXPECT_TRUE(keeper.GetResource()->IsHeld());
    EXPECT_FALSE(other.GetResource()->IsHeld());
    other.SetResource(ResourceName(), 0, 1);
    EXPECT_EQ(other.GetResource(), nullptr);
}

TEST_F(ImageRefTest, TheKeptFlagIsNeverCleared) {
    SpriteRef holder;
    holder.SetResource(ResourceName("ARROW"), 1, 1);
    // The hold follows the flag of this call, so CURSOR is not held, while the holder's own kept
    // flag stays at 1 from the first call.
    holder.SetResource(ResourceName("CURSOR"), 0, 1);
    EXPECT_EQ(holder.GetKeptFlag(), 1u);
    ImageSetResource* cursor = holder.GetResource();
    EXPECT_FALSE(cursor->IsHeld());
    cursor->Hold();
    // The extra reference keeps the object alive after the holder lets go; without it the IsHeld
    // check below could read a destroyed object. It must be returned afterwards.
    ResourceFile* extra = manager_.Get("CURSOR", ResourceType::ImageSet, 1);
    holder.SetResource(ResourceName(), 0, 1);  // kept: the bound one is unheld
    EXPECT_FALSE(cursor->IsHeld());
    manager_.Return(extra);
}

TEST_F(ImageRefTest, EachHolderAsksForItsOwnType) {
    SpriteAltRef alt;
    alt.SetResource(ResourceName("ARROW"), 0, 0);  // only a type-1000 set of that name
    EXPECT_EQ(alt.GetResource(), nullptr);
    PictureRef picture;
    picture.SetResource(ResourceName("ARROW"), 0, 1);
    EXPECT_EQ(picture.GetResource(), nullptr);
}

// The holders bind only their own classes, so the default factory must
// build them for the image types.
TEST_F(ImageRefTest, TheDefaultFactoryBuildsTheImageClasses) {
    struct Case {
        std::uint16_t type;
        bool (*isRightClass)(ResourceFile*);
    };
    const Case cases[] = {
        {ResourceType::SearchMap, &IsOfResourceClass<BitmapResource>},
        {ResourceType::Picture, &IsOfResourceClass<PictureResource>},
        {ResourceType::ImageSet, &IsOfResourceClass<ImageSetResource>},
        {ResourceType::ImageSetCompanion, &IsOfResourceClass<ImageSetResource>},
        {ResourceType::TileSet, &IsOfResourceClass<TileSetResource>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The contents are empty, so the class can follow from the type alone.
        Write("ANY", c.type, std::vector<std::uint8_t>{});
        ResourceFile* file = manager_.Get("ANY", c.type, 1);
        EXPECT_TRUE(c.isRightClass(file));
        manager_.Return(file);
    }
    // A bitmap is not taken for a picture by the picture holder.
    std::unique_ptr<ResourceFile> bitmap = ResourceManager::CreateDefaultResource(ResourceName("ANY"), 1);
    EXPECT_FALSE(IsPictureResource(bitmap.get()));
}

TEST_F(ImageRefTest, AnObjectOfAnotherClassIsNotBound) {
    // The lookup now succeeds but yields the plain base class. The holder must give the object
    // back as well as refuse it, hence the object count of 0 at the end.
    manager_.SetFactory([](const ResourceName&, std::uint16_t) { return std::make_unique<ResourceFile>(); });
    SpriteRef holder;
    const int before = LogLineCount();
    holder.SetResource(ResourceName("ARROW"), 1, 1);
    EXPECT_EQ(holder.GetResource(), nullptr);
    EXPECT_TRUE(holder.GetName().IsEmpty());
    EXPECT_EQ(LogLineCount(), before + 1);
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
}

TEST_F(ImageRefTest, WithoutAnActiveManagerNothingIsBound) {
    // ARROW is still stored, so the empty binding can only come from the absence of an active
    // manager.
    SetActiveResourceManager(nullptr);
    SpriteRef holder;
    holder.SetResource(ResourceName("ARROW"), 1, 1);
    EXPECT_EQ(holder.GetResource(), nullptr);
    EXPECT_TRUE(holder.GetName().IsEmpty());
}

}  // namespace
}  // namespace wf
