// The action bar's drawing of one button: its face, then its icons, on a
// memory surface.
#include <gtest/gtest.h>

#include "screens/action_bar_fixture.h"
#include "ui/item_icon.h"

namespace wf {
namespace {

// Draws single buttons at chosen points of a memory surface and reads pixels back to see which
// image and frame landed there. The constructor writes the image sets and sets the empty layout 0.
// The helpers then overwrite a button's fields directly, so the drawing is checked apart from the
// set-up pass. Each image set has its own tag, which lets At tell a face, highlight, icon, digit
// or marker apart. The surface keeps its pixels between draws, so a case clears it before checking
// that something is absent.
class ActionBarDrawTest : public test::ActionBarFixture {
protected:
    ActionBarDrawTest() {
        clip.Set(0, 0, 800, 600);
        WriteIcon("ICON");
        Write(ActionBar::MarkerPictureName, ResourceType::ImageSet,
              test::MarkedImageSet(test::MarkerTag, 1, 1, 32));
        Write(CountADigitsName, ResourceType::ImageSet, test::MarkedImageSet(test::DigitATag, 1, 10, 1));
        WriteIcon(ActionBar::Group2EmptyPicture);
        (void)Bar().SetLayout(0);
    }
    // The icon is bound at single size. A case that wants it doubled has to bind it again
    // afterwards.
    ActionButton& IconButton(std::int32_t index, const char* icon) {
        ActionButton& button = Bar().buttons[static_cast<std::size_t>(index)];
        button.shown = true;
        button.iconKind = true;
        button.fixedFace = false;
        ActionBar::BindIcon(button.icon, ResourceName(icon), 0, 1, 1);
        return button;
    }
    ActionButton& FaceButton(std::int32_t index, std::int32_t frame, std::int32_t activeFrame) {
        ActionButton& button = Bar().buttons[static_cast<std::size_t>(index)];
        button.shown = true;
        button.fixedFace = true;
        button.iconKind = false;
        button.faceFrame = frame;
        button.faceFrameActive = activeFrame;
        return button;
    }
    std::optional<test::Mark> At(std::int32_t x, std::int32_t y) { return test::ReadMark(*surface, x, y); }

    platform::Rect clip;
};

// A pressed button uses the frame after its resting one: the highlighted face has active frame 6
// and shows 7. A faceFrame of -1 draws nothing even when highlighted, although an active frame of
// 6 is set. The answer is 1 in the rows that draw and 0 in those that do not.
TEST_F(ActionBarDrawTest, FacesByState) {
    struct Case {
        const char* name;
        bool fixedFace;
        std::int32_t frame;
        bool highlighted;
        std::int32_t pressed;
        std::int32_t answer;
        std::optional<test::Mark> drawn;
    };
    const Case cases[] = {
        {"a face", true, 4, false, 0, 1, test::Mark{test::FaceTag, 4}},
        {"a highlighted face, pressed", true, 4, true, 1, 1, test::Mark{test::FaceTag, 7}},
        {"a face of frame -1, highlighted", true, -1, true, 0, 0, std::nullopt},
        {"a highlighted icon button, pressed", false, -1, true, 1, 1, test::Mark{test::HighlightTag, 31}},
        {"an icon button", false, -1, false, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the mark of an earlier row would still stand at the probed point and spoil
        // the rows that expect nothing.
        surface->Fill(nullptr, 0);
        ActionButton& button = c.fixedFace ? FaceButton(3, c.frame, 6) : IconButton(3, "ICON");
        button.highlighted = c.highlighted;
        EXPECT_EQ(Bar().DrawButtonFace({100, 50}, clip, c.pressed, 3), c.answer);
        EXPECT_EQ(At(100, 50), c.drawn);
    }
    // An index past the last button answers 1, whereas a missing surface answers 0, so the two
    // results are not one error code.
    EXPECT_EQ(Bar().DrawButtonFace({100, 50}, clip, 0, 12), 1);
    SetActiveVideoSurface(nullptr);
    EXPECT_EQ(Bar().DrawButtonFace({100, 50}, clip, 0, 3), 0);
    EXPECT_EQ(Bar().DrawButtonIcons({100, 50}, clip, 0, 3), 0);
}

TEST_F(ActionBarDrawTest, DisabledButtonsAreTinted) {
    FaceButton(0, 4, 6).disabled = true;
    EXPECT_EQ(Bar().DrawButtonFace({100, 50}, clip, 0, 0), 1);
    // A tinted pixel no longer has a mark's exact colour, so the raw pixel is compared: it must be
    // drawn, yet differ from the plain colour.
    const Pixel face = surface->GetPixel(100, 50);
    EXPECT_NE(face, 0u);
    EXPECT_NE(face, ToPixel(test::MarkColour(test::FaceTag, 4)));

    ActionButton& icons = IconButton(1, "ICON");
    icons.currentMarker = true;
    icons.disabled = true;
    EXPECT_EQ(Bar().DrawButtonIcons({200, 50}, clip, 0, 1), 1);
    const Pixel icon = surface->GetPixel(205, 55);
    // The icon is 4 pixels in size and starts at 205, 55, so a point 10 pixels further on shows
    // the marker alone.
    const Pixel marker = surface->GetPixel(215, 65);
    EXPECT_NE(icon, 0u);
    EXPECT_NE(icon, ToPixel(test::MarkColour(test::IconTag, 0)));
    EXPECT_NE(marker, 0u);
    EXPECT_NE(marker, ToPixel(test::MarkColour(test::MarkerTag, 0)));
    // Enabled, both show their own colours.
    icons.disabled = false;
    EXPECT_EQ(Bar().DrawButtonIcons({200, 50}, clip, 0, 1), 1);
    EXPECT_EQ(At(205, 55), (test::Mark{test::IconTag, 0}));
    EXPECT_EQ(At(215, 65), (test::Mark{test::MarkerTag, 0}));
}

// Doubling turns the icon's offset of 5 into 10, so a button at 100, 50 has its icon at 110, 60.
// Pressing moves it by 4 to 114, 64. Probing the pixel just before the corner pins the exact
// start.
TEST_F(ActionBarDrawTest, DoubledIconsMoveWhilePressed) {
    app.doubleSizeActionBar = 1;
    IconButton(2, "ICON");
    ActionBar::BindIcon(Bar().buttons[2].icon, ResourceName("ICON"), 1, 1, 1);
    EXPECT_EQ(Bar().DrawButtonIcons({100, 50}, clip, 0, 2), 1);
    EXPECT_EQ(At(110, 60), (test::Mark{test::IconTag, 0}));
    EXPECT_EQ(At(109, 59), std::nullopt);
    // The unpressed icon covered 113, 63 as well, so it has to be wiped before that point can be
    // expected empty.
    surface->Fill(nullptr, 0);
    EXPECT_EQ(Bar().DrawButtonIcons({100, 50}, clip, 1, 2), 1);
    EXPECT_EQ(At(114, 64), (test::Mark{test::IconTag, 0}));
    EXPECT_EQ(At(113, 63), std::nullopt);
}

TEST_F(ActionBarDrawTest, Group2CountsOfZero) {
    struct Case {
        const char* name;
        std::int32_t type;
        const char* icon;
        bool digit;
    };
    const Case cases[] = {
        {"the empty-slot picture shows no number", 24, ActionBar::Group2EmptyPicture, false},
        {"an ability shows its 0", 25, "ICON", true},
        {"another slot type hides a 0", 21, "ICON", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surface->Fill(nullptr, 0);
        // Layout 0 left this button without a command; the type is set directly because it decides
        // whether a count of 0 is shown.
        Bar().types[4] = c.type;
        IconButton(4, c.icon).count = 0;
        EXPECT_EQ(Bar().DrawButtonIcons({100, 50}, clip, 0, 4), 1);
        // The probe at 130, 80 lies well beyond the small icon that starts at 105, 55, so a mark
        // found there comes from the digit.
        const auto digit = At(100 + 5 + 25, 50 + 5 + 25);
        EXPECT_EQ(digit.has_value(), c.digit);
    }
}

}  // namespace
}  // namespace wf
