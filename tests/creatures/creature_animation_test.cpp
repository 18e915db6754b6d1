// The animation table and the animation object: image-set frames for each
// sequence and direction, the colour bytes through colour ranges (golden
// pixels), bounds, footprint, speed and list kind from the table, and a
// creature drawn through the surface.
#include "creatures/creature_animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "authoring/bmp_file_writer.h"
#include "authoring/creature_file_writer.h"
#include "authoring/image_set_writer.h"
#include "core/application.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/pixel.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/video_surface.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr std::uint16_t OrcId = 7;
constexpr std::int32_t RangeFirstEntry = ColourRangeSet::FirstIndex;

// Pixel (x, row) of the gradient table.
Colour GradientColour(std::int32_t x, std::int32_t row) {
    // Within the 24 by 10 table the products peak at 230 and 180, so neither byte wraps and no two
    // pixels share a colour. Pixel (0, 3), for example, is (0, 60, 99), which lets a test tell
    // from one drawn pixel which row and column it came from.
    return MakeColour(static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(row * 20), 99);
}

// Pixels are pushed row by row, left to right. The row is what a creature's colour byte selects:
// byte 3 gives the colours of row 3, whose first pixel lands on the first entry of the range.
std::vector<std::uint8_t> GradientTable() {
    BmpPicture spec;
    spec.width = 24;
    spec.height = 10;
    spec.bitsPerPixel = 24;
    for (std::int32_t row = 0; row < spec.height; ++row) {
        for (std::int32_t x = 0; x < spec.width; ++x) {
            spec.colours.push_back(GradientColour(x, row));
        }
    }
    return WriteBmp(spec);
}

// Sequence s (two codes in sixteen directions) shows frame s: s + 1 pixels
// wide, 2 high, its hot spot at (1, 2), the first entry of colour range 0 in
// its top-left pixel and a fixed colour (entry 1) elsewhere.
std::vector<std::uint8_t> OrcImages() {
    ImageSetSpec spec;
    // Every entry starts as the same grey, so a pixel drawn through an unintended entry matches
    // neither the red of entry 1 nor a gradient colour.
    spec.palette.assign(256, MakeColour(200, 200, 200));
    spec.palette[1] = MakeColour(255, 0, 0);
    for (std::uint16_t sequence = 0; sequence < 2 * DirectionCount; ++sequence) {
        ImageSetFrameSpec frame;
        // The width doubles as the frame's identity: the tests read the bounds and learn which
        // frame is showing.
        frame.width = sequence + 1;
        frame.height = 2;
        frame.hotSpotX = 1;
        frame.hotSpotY = 2;
        frame.pixels.assign(static_cast<std::size_t>(frame.width * frame.height), 1);
        frame.pixels[0] = static_cast<std::uint8_t>(RangeFirstEntry);
        spec.frames.push_back(frame);
        // One frame per sequence, with the frame number equal to the sequence number.
        spec.sequences.push_back({sequence});
    }
    return WriteImageSet(spec);
}

// Sets up a resource manager over a temporary folder holding a three-row animation table, one
// image set and the gradient table. The manager has to be installed and active before a test
// creates an animation, because CreateCreatureAnimation is given only an id and colours and must
// find the table and images itself.
class CreatureAnimationTest : public ::testing::Test {
protected:
    CreatureAnimationTest() {
        SetReportsToStandardError(false);
        ResourceManager& manager = app_.App().resourceManager;
        ResourceFactory::Install(manager);
        SetActiveResourceManager(&manager);
        manager.AddFolder(folder_.Path(), 0);
        CreatureAnimationRow orc;
        orc.animationId = OrcId;
        orc.imageSet = "ORC";
        orc.footprint = 5;
        orc.speed = 6;
        orc.listKind = 0;
        orc.lying = 1;
        orc.height = 40;
        // The other two rows are copies of the valid one with only the fields under test changed,
        // so a refusal or a clamped figure can be put down to those fields.
        CreatureAnimationRow badName = orc;
        badName.animationId = 8;
        badName.imageSet = "..";
        CreatureAnimationRow huge = orc;
        huge.animationId = 9;
        huge.imageSet = "ORC";
        huge.footprint = 300;
        huge.speed = -5;
        folder_.Write(CreatureAnimationTableName, ResourceType::TextTable,
                      WriteCreatureAnimationTable({orc, badName, huge}));
        folder_.Write("ORC", ResourceType::ImageSet, OrcImages());
        folder_.Write(CreatureGradientTableName, ResourceType::SearchMap, GradientTable());
        // The files were written after the folder was added, so the index is refreshed before
        // anything looks them up. A test that rewrites the table has to do the same.
        manager.GetIndex().Refresh();
    }
    ~CreatureAnimationTest() override {
        // Runs before the members are destroyed, so the active manager is cleared while the
        // application that holds it still exists.
        SetActiveResourceManager(nullptr);
        SetReportsToStandardError(true);
    }

    std::unique_ptr<CreatureAnimation> Orc() {
        // The first byte differs from the rest, so range 0 drawn from gradient row 3 cannot be
        // mistaken for a range that uses row 1.
        const std::uint8_t colours[7] = {3, 1, 1, 1, 1, 1, 1};
        return CreateCreatureAnimation(OrcId, colours, 0);
    }

    // The colour drawn at the frame's top-left pixel with the creature's
    // point at (10, 10).
    static Colour TopLeftColour(CreatureAnimation& animation) {
        // The hot spot (1, 2) is laid on the point (10, 10), which puts the frame's corner at (9,
        // 8). Every frame carries the range entry in that corner, so the helper works for
        // whichever frame is showing. Draw returns non-zero when it has drawn.
        auto surface = VideoSurface::Create(32, 32);
        EXPECT_NE(animation.Draw(*surface, 10, 10, nullptr), 0);
        return ToColour(surface->GetPixel(9, 8));
    }

    TestApplication app_;
    ResourceFolderBuilder folder_;
};

TEST_F(CreatureAnimationTest, FiguresComeFromTheTable) {
    std::unique_ptr<CreatureAnimation> orc = Orc();
    ASSERT_NE(orc, nullptr);
    EXPECT_EQ(orc->GetAnimationId(), OrcId);
    EXPECT_EQ(orc->GetFootprintSize(), 5);
    EXPECT_EQ(orc->GetMoveSpeed(), 6);
    EXPECT_EQ(orc->GetListKind(), 0);
    EXPECT_TRUE(orc->HasLyingPose());
    EXPECT_EQ(orc->GetLaunchHeight(), 40);
    // A set speed replaces the table's figure only until ResetSpeed brings the 6 back.
    orc->SetMoveSpeed(2);
    EXPECT_EQ(orc->GetMoveSpeed(), 2);
    orc->ResetSpeed();
    EXPECT_EQ(orc->GetMoveSpeed(), 6);

    const std::uint8_t colours[7] = {};
    EXPECT_EQ(CreateCreatureAnimation(5, colours, 0), nullptr) << "no such row";
    EXPECT_EQ(CreateCreatureAnimation(8, colours, 0), nullptr) << "image set name refused";
    // Figures out of range are clamped and the row is still used: footprint 300 becomes 8 and
    // speed -5 becomes 0.
    std::unique_ptr<CreatureAnimation> clamped = CreateCreatureAnimation(9, colours, 0);
    ASSERT_NE(clamped, nullptr);
    EXPECT_EQ(clamped->GetFootprintSize(), 8);
    EXPECT_EQ(clamped->GetMoveSpeed(), 0);
}

// A row that names no list puts a standing creature with the others, in the
// list every sight and range search walks; a party placed in the ground list
// was never seen by a hostile script.
TEST_F(CreatureAnimationTest, ARowNamingNoListPutsAStandingCreatureInTheCreaturesList) {
    // Replaces the fixture's table with one that has just three columns, so the row gives images
    // ORC, footprint 3 and a lying pose but no list kind. The lying pose is needed for the dead
    // case below.
    folder_.Write(CreatureAnimationTableName, ResourceType::TextTable,
                  std::string("WFTABLE\n*\nIMAGES FOOTPRINT LYING\n7 ORC 3 1\n"));
    app_.App().resourceManager.GetIndex().Refresh();
    std::unique_ptr<CreatureAnimation> orc = Orc();
    ASSERT_NE(orc, nullptr);
    EXPECT_EQ(orc->GetListKind(), VisualListKind);

    CreatureFileSpec spec;
    spec.animationId = OrcId;
    const std::vector<std::uint8_t> file = WriteCreatureFile(spec);
    Creature* creature = Creature::ConstructFromData(file.data(), file.size());
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->ChooseListKind(), VisualListKind) << "standing";
    creature->baseStateFlags |= CreatureStateDead;
    EXPECT_EQ(creature->ChooseListKind(), ObjectListKind) << "lying dead, beneath the others";
    creature->baseStateFlags &= ~CreatureStateDead;
    Area area(0);
    creature->EnterArea(&area, {20, 30}, 0);
    EXPECT_EQ(creature->GetListKind(), VisualListKind) << "an arrival keeps to the creatures' list";
    // The arrival is looked for among the area's pending additions, where EnterArea leaves it.
    EXPECT_EQ(area.pendingAdditions[VisualListKind].Count(), 1u);
    creature->RemoveFromArea();
}

TEST_F(CreatureAnimationTest, EachSequenceAndDirectionShowsItsFrame) {
    std::unique_ptr<CreatureAnimation> orc = Orc();
    ASSERT_NE(orc, nullptr);
    for (std::int16_t code : {StandSequence, WalkSequence}) {
        for (std::int16_t direction = 0; direction < DirectionCount; ++direction) {
            ASSERT_TRUE(orc->SetSequence(code, direction));
            const platform::Rect bounds = orc->GetBounds(0);
            // Sequences are laid out by code and then direction, so the frame number is code times
            // 16 plus direction. Standing in direction 3 shows frame 3, 4 pixels wide; walking in
            // direction 3 shows frame 19, 20 pixels wide.
            EXPECT_EQ(bounds.right - bounds.left, code * DirectionCount + direction + 1)
                << code << " " << direction;
            EXPECT_TRUE(orc->IsShown());
        }
    }
    // Codes run from 0 to SequenceCodeCount - 1 and directions from 0 to 15, so these calls try
    // the first value past the end of each and one below zero.
    EXPECT_FALSE(orc->SetSequence(SequenceCodeCount, 0));
    EXPECT_FALSE(orc->SetSequence(WalkSequence, 16));
    EXPECT_FALSE(orc->SetSequence(-1, 0));
    EXPECT_EQ(orc->GetSequence(), WalkSequence) << "a refused sequence changes nothing";
    // A valid code without images is a different case from a refused one: the call succeeds and
    // the sequence changes, but nothing is shown.
    ASSERT_TRUE(orc->SetSequence(CastSequence, 0));
    EXPECT_FALSE(orc->IsShown()) << "the image set has no cast sequences";
}

TEST_F(CreatureAnimationTest, BoundsAndImageRectangleFollowTheHotSpotAndHeight) {
    std::unique_ptr<CreatureAnimation> orc = Orc();
    ASSERT_NE(orc, nullptr);
    ASSERT_TRUE(orc->SetSequence(StandSequence, 2));  // 3 x 2
    // Bounds are relative to the creature's point. The left edge is minus the hot spot's 1 and the
    // top is minus its 2 minus the height 10, giving -1 and -12; adding the 3 by 2 size gives 2
    // and -10.
    const platform::Rect bounds = orc->GetBounds(10);
    EXPECT_EQ(bounds.left, -1);
    EXPECT_EQ(bounds.top, -12);
    EXPECT_EQ(bounds.right, 2);
    EXPECT_EQ(bounds.bottom, -10);
    const platform::Rect image = orc->GetImageRect({100, 50}, 0);
    EXPECT_EQ(image.left, 99);
    EXPECT_EQ(image.top, 48);
    // Half the 3 by 2 size, rounded down, is added to the corner (99, 48), giving (100, 49).
    EXPECT_EQ(orc->GetImageCentre({100, 50}, 0), (platform::Point{100, 49}));
}

TEST_F(CreatureAnimationTest, ColourBytesRecolourTheRanges) {
    std::unique_ptr<CreatureAnimation> orc = Orc();
    ASSERT_NE(orc, nullptr);
    EXPECT_EQ(TopLeftColour(*orc), GradientColour(0, 3)) << "base colour 3";
    // A plain range number sets an effect colour, which covers the base colour without replacing
    // it; that is why the reset returns to row 3.
    ASSERT_TRUE(orc->SetColour(0, 5));
    EXPECT_EQ(TopLeftColour(*orc), GradientColour(0, 5)) << "an effect colour over it";
    orc->ResetColourEffects();
    EXPECT_EQ(TopLeftColour(*orc), GradientColour(0, 3));
    // With the flag the base colour itself changes. It shows at once because the effect over it
    // has already been cleared.
    ASSERT_TRUE(orc->SetColour(BaseColourFlag | 0, 6));
    EXPECT_EQ(TopLeftColour(*orc), GradientColour(0, 6)) << "a new base colour";
    // There are seven colour bytes, so ranges 0 to 6 are valid and both neighbours are refused.
    EXPECT_FALSE(orc->SetColour(7, 1));
    EXPECT_FALSE(orc->SetColour(-1, 1));
    // Frame 0 is a single pixel wide and has no fixed colour in its top row, so a wider frame is
    // needed to read the pixel beside the corner.
    ASSERT_TRUE(orc->SetSequence(StandSequence, 2));  // 3 x 2
    auto surface = VideoSurface::Create(32, 32);
    ASSERT_NE(orc->Draw(*surface, 10, 10, nullptr), 0);
    EXPECT_EQ(ToColour(surface->GetPixel(10, 8)), MakeColour(255, 0, 0)) << "fixed colours stay";
}

TEST_F(CreatureAnimationTest, ACreatureTakesItsAnimationFromItsRecordAndDraws) {
    CreatureFileSpec spec;
    spec.animationId = OrcId;
    spec.colours[0] = 4;
    spec.x = 20;
    spec.y = 30;
    const std::vector<std::uint8_t> file = WriteCreatureFile(spec);
    Creature* creature = Creature::ConstructFromData(file.data(), file.size());
    ASSERT_NE(creature, nullptr);
    ASSERT_NE(creature->GetAnimation(), nullptr);
    EXPECT_EQ(creature->GetFootprintSize(), 5);
    EXPECT_EQ(creature->ChooseListKind(), 0);
    creature->baseStateFlags |= CreatureStateDead;
    EXPECT_EQ(creature->ChooseListKind(), ObjectListKind) << "dead with a lying pose";

    auto surface = VideoSurface::Create(64, 64);
    EXPECT_EQ(Creature::DrawById(creature->id, *surface, {0, 0}, nullptr), 0) << "not placed";
    Area area(0);
    const platform::Point point{20, 30};
    creature->AddToArea(&area, &point, 0, ObjectListKind);
    // The view starts at (10, 10), so the point (20, 30) falls at (10, 20) on the surface, and the
    // hot spot moves the frame's corner to (9, 18), the pixel read next.
    EXPECT_NE(Creature::DrawById(creature->id, *surface, {10, 10}, nullptr), 0);
    EXPECT_EQ(ToColour(surface->GetPixel(9, 18)), GradientColour(0, 4));
    EXPECT_TRUE(creature->IsPlacedAndShown());
    // The rectangles are in area coordinates: the first covers the frame's corner at (19, 28), the
    // second lies wholly to the right of the frame.
    EXPECT_TRUE(creature->IntersectsRect(platform::Rect{19, 28, 20, 29}));
    EXPECT_FALSE(creature->IntersectsRect(platform::Rect{30, 28, 40, 29}));

    // The party pass draws the creature where the object pass does: at the
    // frame's origin, inside the viewport.
    area.GetView().viewport = {4, 4, 40, 24};
    area.GetView().drawOriginX = 10;
    area.GetView().drawOriginY = 10;
    auto objectPass = VideoSurface::Create(64, 64);
    auto partyPass = VideoSurface::Create(64, 64);
    creature->Draw(&area, objectPass.get(), 0);
    creature->DrawPartyLayer(&area, *partyPass, 0);
    bool anyDrawn = false;
    for (std::int32_t y = 0; y < 64; ++y) {
        for (std::int32_t x = 0; x < 64; ++x) {
            ASSERT_EQ(partyPass->GetPixel(x, y), objectPass->GetPixel(x, y)) << x << "," << y;
            // The viewport's right and bottom edges count as inside, so column 40 and row 24 may
            // still be drawn.
            const bool inside = x >= 4 && x <= 40 && y >= 4 && y <= 24;
            if (!inside) {
                ASSERT_EQ(partyPass->GetPixel(x, y), 0u) << "clipped to the viewport: " << x << "," << y;
            }
            // Two blank surfaces would also compare equal, so at least one drawn pixel is
            // required.
            anyDrawn = anyDrawn || partyPass->GetPixel(x, y) != 0;
        }
    }
    EXPECT_TRUE(anyDrawn);
    // Area coordinates become surface coordinates by taking off the draw origin and adding the
    // viewport's corner: (19, 28) lands on (13, 22).
    EXPECT_EQ(ToColour(partyPass->GetPixel(19 - 10 + 4, 28 - 10 + 4)), GradientColour(0, 4));
    Area otherArea(1);
    auto elsewhere = VideoSurface::Create(64, 64);
    creature->DrawPartyLayer(&otherArea, *elsewhere, 0);
    // The same pixel that held the creature's colour in its own area.
    EXPECT_EQ(elsewhere->GetPixel(13, 22), 0u) << "a member in another area is not drawn";
    creature->RemoveFromArea();
}

}  // namespace
}  // namespace wf::test
