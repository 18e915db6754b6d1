// The sample's screens as the game draws them: the game screen's action bar
// buttons (the sample's GUIGAME panel 3) drawn by the bar from the sample's
// faces, highlight and marker, each covering the button it belongs to; the
// store screen taking the sample's own panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "built_sample.h"
#include "engine/active_video_surface.h"
#include "engine/pixel.h"
#include "engine/video_surface.h"
#include "screens/action_bar.h"
#include "screens/game_screen.h"
#include "screens/numbered_screens.h"
#include "screens/store_item_list_control.h"
#include "screens/store_screen.h"
#include "support/party_fixture.h"
#include "ui/button_control.h"
#include "ui/ui_panel.h"

namespace wf::maker {
namespace {

// What the surface holds where nothing was drawn.
constexpr Colour Untouched = 0x123456u;

class SampleScreenArtTest : public test::PartyFixture {
protected:
    SampleScreenArtTest() {
        const BuiltSample& sample = SharedSample();
        EXPECT_TRUE(sample.built) << sample.errors;
        app.resourceManager.AddFolder(sample.data / "resources", 0);
        app.resourceManager.GetIndex().Refresh();
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        app.gameScreen->LoadPanels();
        surface = VideoSurface::Create(640, 480);
        SetActiveVideoSurface(surface.get());
        member = &SeatMember({100, 100});
        SelectOnly({member});
        // A fighter's layout: type 5 (a fixed face) first, slots of the
        // three groups, lists of kinds 2 to 4 (fixed faces) among them.
        (void)world.actionBar.SetLayout(1);
    }
    ~SampleScreenArtTest() override {
        SetActiveVideoSurface(nullptr);
        world.actionBar.FreeChoiceList();
    }

    ButtonControl& Button(std::int32_t index) {
        UiPanel* panel = app.gameScreen->GetPanelSet().FindPanel(GameScreen::ActionBarPanelId);
        EXPECT_NE(panel, nullptr) << "the sample's game screen has an action bar";
        auto* control =
            panel != nullptr
                ? dynamic_cast<ButtonControl*>(panel->FindControl(static_cast<std::uint32_t>(index)))
                : nullptr;
        EXPECT_NE(control, nullptr) << "bar button " << index;
        return *control;
    }
    // The button drawn alone, as the frame draws it, up or pressed.
    platform::Rect DrawAlone(ButtonControl& button, bool pressed) {
        surface->Fill(nullptr, Untouched);
        button.pressed = pressed ? 1 : 0;
        (void)button.Draw(1);
        button.pressed = 0;
        return button.GetScreenRect();
    }
    Colour At(std::int32_t x, std::int32_t y) const { return ToColour(surface->GetPixel(x, y)) & 0xFFFFFFu; }
    // The pixels of the rectangle left as they were.
    std::int32_t UntouchedIn(const platform::Rect& rect) const {
        std::int32_t count = 0;
        for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
            for (std::int32_t x = rect.left; x < rect.right; ++x) {
                count += At(x, y) == Untouched ? 1 : 0;
            }
        }
        return count;
    }

    std::unique_ptr<VideoSurface> surface;
    Creature* member = nullptr;
};

TEST_F(SampleScreenArtTest, EachFixedFaceCoversItsWholeButtonUpAndPressed) {
    // Buttons 0, 6, 7 and 11 of the layout carry fixed faces.
    for (const std::int32_t index : {0, 6, 7, 11}) {
        SCOPED_TRACE("button " + std::to_string(index));
        ASSERT_TRUE(world.actionBar.buttons[static_cast<std::size_t>(index)].fixedFace);
        ButtonControl& button = Button(index);
        const platform::Rect rect = DrawAlone(button, false);
        ASSERT_FALSE(rect.IsEmpty());
        EXPECT_EQ(UntouchedIn(rect), 0) << "the face fills the button from its top left corner";
        const Colour upCorner = At(rect.left + 1, rect.top + 1);
        (void)DrawAlone(button, true);
        EXPECT_EQ(UntouchedIn(rect), 0);
        EXPECT_NE(At(rect.left + 1, rect.top + 1), upCorner) << "a pressed face looks pressed";
    }
}

TEST_F(SampleScreenArtTest, AModeThatIsOnShowsItsLitFace) {
    // The layout's list button of kind 2 (type 3, button 6) shows its
    // active face while it is the bar's highlighted type.
    ButtonControl& button = Button(6);
    const platform::Rect rect = DrawAlone(button, false);
    const Colour plain = At((rect.left + rect.right) / 2, rect.top + 4);
    world.actionBar.highlightType = 3;
    (void)world.actionBar.SetupButtons();
    ASSERT_TRUE(world.actionBar.buttons[6].highlighted);
    (void)DrawAlone(button, false);
    EXPECT_EQ(UntouchedIn(rect), 0);
    EXPECT_NE(At((rect.left + rect.right) / 2, rect.top + 4), plain);
}

TEST_F(SampleScreenArtTest, AHighlightedIconButtonIsFramedWholeWithItsMiddleClear) {
    // Button 8 is the first slot of group 3 (type 21).
    world.actionBar.highlightType = 21;
    (void)world.actionBar.SetupButtons();
    ASSERT_TRUE(world.actionBar.buttons[8].highlighted);
    ASSERT_FALSE(world.actionBar.buttons[8].fixedFace);
    for (const bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "up");
        const platform::Rect rect = DrawAlone(Button(8), pressed);
        std::int32_t edgeUntouched = 0;
        for (std::int32_t x = rect.left; x < rect.right; ++x) {
            edgeUntouched +=
                (At(x, rect.top) == Untouched ? 1 : 0) + (At(x, rect.bottom - 1) == Untouched ? 1 : 0);
        }
        for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
            edgeUntouched +=
                (At(rect.left, y) == Untouched ? 1 : 0) + (At(rect.right - 1, y) == Untouched ? 1 : 0);
        }
        EXPECT_EQ(edgeUntouched, 0) << "the highlight runs round the whole button";
    }
    // Not highlighted, the same button draws no frame.
    world.actionBar.highlightType = ActionBar::NoCommand;
    (void)world.actionBar.SetupButtons();
    const platform::Rect rect = DrawAlone(Button(8), false);
    EXPECT_EQ(At(rect.left, rect.top), Untouched);
}

// The store's lists are the screen's own kind of text area: the sample's
// store panel is taken as it is (its picture, its captions), not replaced
// by the plain one.
TEST_F(SampleScreenArtTest, TheStoreTakesTheSamplesPanelWithItsLists) {
    app.furtherScreens[StoreScreen::ObjectSlot] = std::make_unique<StoreScreen>(&app);
    StoreScreen& store = *FindStoreScreen();
    reports.clear();
    store.LoadPanels();
    for (const Report& report : reports) {
        ADD_FAILURE() << report.expression << ": " << report.message;
    }
    for (const std::uint32_t id : {StoreScreen::FirstStockListId, StoreScreen::FirstOfferListId,
                                   StoreScreen::SecondStockListId, StoreScreen::SecondOfferListId}) {
        EXPECT_NE(
            FindLayoutControl<StoreItemListControl>(store.GetPanelSet(), PanelledScreen::OwnPanelId, id),
            nullptr)
            << id;
    }
    app.furtherScreens[StoreScreen::ObjectSlot].reset();
}

}  // namespace
}  // namespace wf::maker
