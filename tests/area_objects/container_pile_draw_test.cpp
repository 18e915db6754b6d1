// How a ground pile draws the ground pictures of its items on a memory
// surface through its area's view: the first three pictured items composed
// around the pile's centre, the picture following the slots, only where the
// party has explored, darker where it does not see now (by the dimming
// option or the fog mask), brighter under the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "area_objects/container.h"
#include "authoring/image_set_writer.h"
#include "authoring/item_spell_writer.h"
#include "creatures/creature.h"
#include "engine/display_device.h"
#include "engine/screen_video.h"
#include "items/item_instance.h"
#include "one_area_fixture.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr Colour Red = 0x0000FF;
constexpr Colour Green = 0x00FF00;
constexpr Colour Blue = 0xFF0000;
constexpr Colour White = 0xFFFFFF;
constexpr std::uint8_t SightRadius = 3;

std::uint32_t RedOf(Colour colour) {
    return colour & 0xFF;
}

class PileDrawTest : public OneAreaFixture {
protected:
    PileDrawTest() : OneAreaFixture("PILESR", SightRadius) {
        area->view.SetScreenVideo(&video_);
        area->view.SetSurface(Frame());
        area->view.SetViewPosition(0, 0, 1);
        area->view.TakeDrawOrigin();
        // An 8 x 8 red picture standing on the centre, a 20 x 2 green one
        // across its foot, a 4 x 4 blue one well above it, a 30 x 30 white
        // one over all of them.
        WritePicture("PRED", Red, 8, 8, {4, 7});
        WritePicture("PGREEN", Green, 20, 2, {10, 1});
        WritePicture("PBLUE", Blue, 4, 4, {2, 20});
        WritePicture("PWHITE", White, 30, 30, {15, 15});
        for (const char* colour : {"RED", "GREEN", "BLUE", "WHITE"}) {
            ItemValues item;
            item.type = 2;
            item.groundPictureName = std::string("P") + colour;
            folder.Write(colour, ResourceType::Itm, BuildItem(item));
        }
        Refresh();
    }
    ~PileDrawTest() override {
        area->view.SetScreenVideo(nullptr);
        app.acceleratedVideo = 0;
    }

    void WritePicture(const std::string& name, Colour colour, std::int32_t width, std::int32_t height,
                      platform::Point hotSpot) {
        ImageSetSpec spec;
        spec.palette = {0, colour};
        ImageSetFrameSpec frame{width, height, hotSpot.x, hotSpot.y, {}};
        frame.pixels.assign(static_cast<std::size_t>(width * height), 1);
        spec.frames = {frame};
        spec.sequences = {{0}};
        folder.Write(name, ResourceType::ImageSet, WriteImageSet(spec));
    }
    VideoSurface* Frame() { return video_.GetFrameSurface(); }
    Colour At(platform::Point world) {
        const platform::Rect& viewport = area->view.viewport;
        return ToColour(Frame()->GetPixel(world.x + viewport.left, world.y + viewport.top));
    }
    // A pile over the search cell around the point, holding the items.
    Container& Pile(platform::Point at, std::initializer_list<const char*> items) {
        Container* pile = Container::ConstructGroundPile(area, {at.x - 8, at.y - 6, at.x + 9, at.y + 7});
        EXPECT_NE(pile, nullptr);
        for (const char* item : items) {
            static_cast<void>(pile->SetItemAt(
                ContainerAppendSlot, ItemInstance::ConstructFromValues(ResourceName(item), 0, 1, 0, 0, 1)));
        }
        return *pile;
    }
    void Draw(Container& pile) {
        Frame()->Fill(nullptr, 0);
        pile.Draw(area, Frame(), AreaView::NormalSpriteBuffer);
    }
    // The pointer over the pile with a party member selected.
    void Hover(const Container& pile) {
        auto* member = new Creature();
        std::int32_t id = NoObjectId;
        ASSERT_EQ(world.objectTable.Add(&id, member, -1), ObjectTableResult::Ok);
        const platform::Point at{Centre.x + 40, Centre.y};
        member->AddToArea(area, &at, 0, VisualListKind);
        world.partyOrder[0] = id;
        world.partySize = 1;
        world.ClearSelection();
        world.SelectCreature(id, 0);
        area->hoverObjectId.store(pile.id);
    }

    DisplayDevice device_;
    ScreenVideo video_{device_, 640, 480, 0};
};

TEST_F(PileDrawTest, TheFirstThreePicturesAreComposedAroundTheCentreAndFollowTheSlots) {
    Container& pile = Pile(Centre, {"RED", "GREEN", "BLUE", "WHITE"});
    ASSERT_EQ(pile.centre, Centre);
    EXPECT_EQ(pile.pileSpriteCount, 3);
    Draw(pile);
    EXPECT_EQ(At({Centre.x, Centre.y - 4}), Red);
    EXPECT_EQ(At({Centre.x - 9, Centre.y}), Green) << "the wide picture reaches beyond the red one";
    EXPECT_EQ(At({Centre.x, Centre.y}), Green) << "a later picture over an earlier one";
    EXPECT_EQ(At({Centre.x, Centre.y - 19}), Blue) << "the united picture reaches up to the blue one";
    EXPECT_NE(At({Centre.x - 14, Centre.y - 14}), White) << "the fourth item shows no picture";
    EXPECT_EQ(At({Centre.x + 11, Centre.y}), 0u);

    // Taking the first item out moves every picture up a sprite.
    static_cast<void>(pile.SetItemAt(0, nullptr));
    Draw(pile);
    EXPECT_EQ(At({Centre.x - 14, Centre.y - 14}), White);
    EXPECT_EQ(At({Centre.x, Centre.y - 4}), White) << "the white picture is drawn last";
    EXPECT_EQ(At({Centre.x - 12, Centre.y}), White);

    // An emptied pile draws nothing.
    for (std::int32_t slot = 0; slot < pile.CountItems(); ++slot) {
        static_cast<void>(pile.SetItemAt(slot, nullptr));
    }
    EXPECT_EQ(pile.pileSpriteCount, 0);
    Draw(pile);
    EXPECT_EQ(At({Centre.x, Centre.y - 4}), 0u);
}

TEST_F(PileDrawTest, APileShowsOnlyWhereExploredAndDarkerWhereNotSeenNow) {
    Container& far = Pile({40, 40}, {"RED"});
    Draw(far);
    EXPECT_EQ(At({40, 36}), 0u) << "never explored";

    Container& pile = Pile(Centre, {"RED"});
    const std::uint8_t sight[16] = {};
    area->visibilityMap.RemoveViewer(Centre, 1, sight, SightRadius, 1);
    ASSERT_TRUE(area->visibilityMap.IsPointExplored(Centre));
    ASSERT_FALSE(area->visibilityMap.IsPointVisible(Centre));
    struct Case {
        const char* name;
        std::int32_t dimmingOption;
    };
    for (const Case& option : {Case{"the fog mask", 0}, Case{"dimmed", 1}}) {
        SCOPED_TRACE(option.name);
        app.acceleratedVideo = option.dimmingOption;
        Draw(pile);
        const Colour shown = At({Centre.x, Centre.y - 4});
        EXPECT_NEAR(static_cast<double>(RedOf(shown)), 127.0, 1.0);
        EXPECT_EQ(shown & 0xFFFF00, 0u);
    }
}

TEST_F(PileDrawTest, TheHoveredPileIsBrighter) {
    Container& pile = Pile(Centre, {"RED"});
    const std::uint8_t sight[16] = {};
    area->visibilityMap.RemoveViewer(Centre, 1, sight, SightRadius, 1);
    app.acceleratedVideo = 1;  // dimmed by the tint, which the highlight raises
    Draw(pile);
    const std::uint32_t plain = RedOf(At({Centre.x, Centre.y - 4}));
    Hover(pile);
    Draw(pile);
    const std::uint32_t hovered = RedOf(At({Centre.x, Centre.y - 4}));
    EXPECT_GT(hovered, plain + 40);
    // Only while a party member is selected.
    world.ClearSelection();
    Draw(pile);
    EXPECT_EQ(RedOf(At({Centre.x, Centre.y - 4})), plain);
}

}  // namespace
}  // namespace wf::test
