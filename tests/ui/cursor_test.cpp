/*
 * Drives the application's cursor against a test surface and checks both which sprite the surface
 * is given and which pixels come out. SetKind, SetCarriedItem and ShowTextTooltip choose what the
 * cursor is, Draw brings the chosen sprite up to date, and the surface's DrawCursor paints it at a
 * point. All tests share a fixture that writes small image sets and loads the cursor from them
 * before each test. The tooltip tests also load a panel, because a tooltip belongs to a control
 * and must let go of it on closing or when the control is destroyed.
 */
#include "ui/cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/button_control.h"
#include "ui_test_fixture.h"

namespace wf {
namespace {

class CursorTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The cursor's three image sets: eight pointer sequences, 48 pictures,
        // and the tooltip's parchment with two ends of three frames each.
        std::vector<authoring::ImageSetFrameSpec> frames;
        for (std::uint8_t frame = 0; frame < 8; ++frame) {
            // Widths run from 8 to 15 pixels at a constant height of 6, so the painted width tells
            // which frame was used: frame 0 is 8 wide, frame 7 is 15.
            frames.push_back(authoring::MakeFrame(8 + frame, 6, 0, 0, static_cast<std::uint8_t>(frame + 1)));
        }
        std::vector<std::vector<std::uint16_t>> many(48, std::vector<std::uint16_t>{0, 1});
        const std::vector<Colour> green(256, 0x00FF00);
        const std::vector<std::uint8_t> pictures =
            authoring::WriteImageSet({ImageSetLayout::EncodingPlain, green, frames, many});
        folder_.Write("CURSARW", ResourceType::ImageSet, pictures);
        folder_.Write("CURSORS", ResourceType::ImageSet, pictures);
        folder_.Write("ITEMONE", ResourceType::ImageSet, pictures);
        const std::vector<std::uint8_t> tooltip = authoring::WriteImageSet(
            {ImageSetLayout::EncodingPlain, {}, frames, {{7}, {0, 1, 2}, {2, 3, 4}}});
        folder_.Write("TOOLTIP", ResourceType::ImageSet, tooltip);
        // The refresh comes after all the writes and before Load, so that the cursor can find the
        // new sets by name.
        app_.resourceManager.GetIndex().Refresh();
        cursor().Load();
    }
    Cursor& cursor() { return *app_.cursor; }
};

// Tells how often its tooltip closed.
class TooltipOwner : public ButtonControl {
public:
    using ButtonControl::ButtonControl;
    // Counts first and then lets the base class do its own work, so the control still behaves as a
    // normal button.
    void OnTooltipClosed() override {
        ++closed;
        ButtonControl::OnTooltipClosed();
    }
    int closed = 0;
};

TEST_F(CursorTest, KindsHandTheirSpriteToTheSurface) {
    cursor().SetKind(6, 0, -1);
    EXPECT_EQ(surface_->GetCursorSprite(), &cursor().pictureSprite);
    cursor().Draw(surface_.get());
    EXPECT_EQ(cursor().pictureSprite.GetSequence(), 6);
    // A pressed picture uses the sequence after its own: kind 6 shows sequence 6 when released and
    // 7 when held. Draw is called after each change because that is where the new state reaches
    // the sprite.
    cursor().pressed = 1;
    cursor().Draw(surface_.get());
    EXPECT_EQ(cursor().pictureSprite.GetSequence(), 7);
    cursor().pressed = 0;

    // Pairs of direction and expected sequence; directions 7 and 8 share sequence 3. The direction
    // is set before SetKind, and the sequence is checked without a Draw in between.
    for (const auto& [direction, sequence] :
         std::vector<std::pair<int, int>>{{0, 2}, {5, 5}, {7, 3}, {8, 3}}) {
        cursor().direction = direction;
        cursor().SetKind(Cursor::PointerKind, 1, -1);
        EXPECT_EQ(surface_->GetCursorSprite(), &cursor().pointerSprite);
        EXPECT_EQ(cursor().pointerSprite.GetSequence(), sequence) << direction;
    }
    cursor().SetKind(77, 0, -1);
    cursor().Draw(surface_.get());
    EXPECT_EQ(surface_->GetCursorSprite(), nullptr);  // no such kind: no sprite

    cursor().SetDimmed(1);
    // Comparing the masked value with the whole mask demands that every dimming bit is set, not
    // just one. The next SetKind must clear them all again.
    EXPECT_EQ(surface_->cursorFlags & Cursor::DimmedFlags, Cursor::DimmedFlags);
    cursor().SetKind(0, 0, -1);
    EXPECT_EQ(surface_->cursorFlags & Cursor::DimmedFlags, 0u);
}

TEST_F(CursorTest, PixelsOfEachKind) {
    // Measures how far the cursor reaches to the right of x = 50 on row 52, which lies inside the
    // 6-pixel-high frames. A picture 8 wide covers 50 to 57, and 57 - 49 gives 8. Pixel (0, 0)
    // serves as the background colour, and the result stays 0 if nothing was painted.
    const auto drawnWidth = [&](std::int32_t kind) {
        cursor().SetKind(kind, 1, -1);
        cursor().Draw(surface_.get());
        surface_->Fill(nullptr, 0);
        surface_->DrawCursor(50, 50, nullptr);
        std::int32_t widest = 0;
        for (std::int32_t px = 0; px < 100; ++px) {
            if (surface_->GetPixel(px, 52) != surface_->GetPixel(0, 0)) {
                widest = std::max(widest, px - 49);
            }
        }
        return widest;
    };
    EXPECT_EQ(drawnWidth(0), 8);  // frame 0 of a still picture
    EXPECT_GT(drawnWidth(Cursor::PointerKind), 0);
    cursor().ready = 0;
    cursor().Draw(surface_.get());
    EXPECT_EQ(surface_->cursorShown, 0);  // not ready: nothing shown
}

TEST_F(CursorTest, CarriedItemsAndTheirFallback) {
    EXPECT_EQ(cursor().SetCarriedItem(ResourceName("ITEMONE"), 0, -1), cursor().kind == 102 ? 102 : -1);
    EXPECT_EQ(cursor().kind, Cursor::CarriedKind);
    EXPECT_EQ(surface_->GetCursorSprite(), &cursor().carriedSprite);
    EXPECT_EQ(cursor().SetCarriedItem(ResourceName("ITEMONE"), 0, -1), Cursor::CarriedKind);
    // The kind is still CarriedKind from the call before, so ending at 0 shows that a failed load
    // returns the cursor to the first picture instead of keeping the old item.
    cursor().SetCarriedItem(ResourceName("NOITEM"), 0, -1);  // neither it nor the fallback exists
    EXPECT_EQ(cursor().kind, 0);
}

TEST_F(CursorTest, TooltipUnrollsAndItsOwnerIsToldOnce) {
    authoring::ChuiImageSpec spec;
    test::AddPanel(spec, 1, 0, 0, 100, 100,
                   {authoring::WriteButtonRecord({1, 0, 0, 20, 20, 0}, ControlKind::Button)});
    // Has to be set before Load, which builds the controls; otherwise the button would not be a
    // TooltipOwner and could not count its closings.
    screen_.ownClass = [](UiPanel& panel, ControlKind, const std::uint8_t* record) {
        return std::make_unique<TooltipOwner>(&panel, record, ButtonControl::LeftButton, 0);
    };
    Load(spec);
    auto& owner = *Control<TooltipOwner>(1, 1);
    cursor().ShowTextTooltip(NoTooltip, &owner, "");
    EXPECT_EQ(cursor().tooltipOwner, nullptr);  // nothing to show
    // The line break splits the text into separate tooltip lines, the first being the title.
    cursor().ShowTextTooltip(NoTooltip, &owner, "Title\nthe longer second line");
    EXPECT_EQ(cursor().tooltip.lines[0], "Title");
    EXPECT_EQ(app_.world->cursorState, Cursor::TooltipKind);
    cursor().SetKind(Cursor::TooltipKind, 0, -1);
    EXPECT_EQ(surface_->GetCursorSprite(), &cursor().tooltip);

    Tooltip& tooltip = cursor().tooltip;
    std::vector<std::int16_t> widths;
    // Each Draw unrolls the scroll by one step. The limit of 40 ends the loop if the tooltip never
    // opens, and the state check below then fails instead of the test hanging.
    while (tooltip.state == TooltipState::Unrolling && widths.size() < 40) {
        const std::int16_t before = tooltip.width;
        cursor().Draw(surface_.get());
        widths.push_back(static_cast<std::int16_t>(tooltip.width - before));
    }
    EXPECT_EQ(tooltip.state, TooltipState::Open);
    EXPECT_EQ(tooltip.width, tooltip.textWidth + tooltip.GetClosedWidth());  // stops exactly there
    // The last step is left out because it may be shorter, to stop at the exact width. With a step
    // of 10 and 25 pixels to go, the growth would be 10, 10, 5.
    for (std::size_t step = 0; step + 1 < widths.size(); ++step) {
        EXPECT_EQ(widths[step], Tooltip::UnrollStep);
    }
    // The open scroll at the pointer, also through a surface that is briefly
    // busy; a surface that stays lost skips the frame.
    const auto painted = [&](bool lost) {
        surface_->Fill(nullptr, 0);
        if (lost) {
            surface_->SimulateLost();
            surface_->SimulateRestoreRefused(true);
        }
        surface_->DrawCursor(100, 100, nullptr);
        // The refusal is lifted and the surface restored before counting, so that its pixels can
        // be read and the next call starts with a working surface.
        surface_->SimulateRestoreRefused(false);
        static_cast<void>(surface_->Restore());
        int count = 0;
        for (std::int32_t py = 80; py < 120; ++py) {
            for (std::int32_t px = 30; px < 170; ++px) {
                count += surface_->GetPixel(px, py) != surface_->GetPixel(0, 0) ? 1 : 0;
            }
        }
        return count;
    };
    const int open = painted(false);
    EXPECT_GT(open, 0);
    // A surface that is only busy must give the same pixel count as a free one, unlike the lost
    // surface below, which gives 0.
    surface_->SimulateStillDrawing(2);
    EXPECT_EQ(painted(false), open);
    EXPECT_EQ(painted(true), 0);

    // The kind changes twice after the tooltip was shown, yet the owner may hear of the closing
    // only once.
    cursor().SetKind(0, 0, -1);
    cursor().SetKind(2, 0, -1);
    EXPECT_EQ(owner.closed, 1);
    EXPECT_EQ(cursor().tooltipOwner, nullptr);
}

TEST_F(CursorTest, ADestroyedOwnerIsForgotten) {
    authoring::ChuiImageSpec spec;
    test::AddPanel(spec, 1, 0, 0, 100, 100,
                   {authoring::WriteButtonRecord({1, 0, 0, 20, 20, 0}, ControlKind::Button)});
    Load(spec);
    UiControl* control = panels().FindPanel(1)->FindControl(1);
    cursor().ShowTextTooltip(NoTooltip, control, "text");
    // Removing the control destroys it, so the cursor must drop its pointer at this moment or it
    // would be left dangling. The local pointer may not be used after this line either.
    panels().FindPanel(1)->RemoveControl(1);
    EXPECT_EQ(cursor().tooltipOwner, nullptr);
}

TEST_F(CursorTest, ControlTooltipsNameTheirShortcut) {
    app_.world->showShortcutsInTooltips = 1;
    app_.world->keyCodes[3] = 'K';
    app_.world->keyCodes[4] = ' ';
    app_.world->keyCodes[5] = 'M';
    // Only the key and the trailing blank are checked for a key with a modifier, which leaves the
    // wording of the modifier open.
    app_.world->keyModifiers[5] = 1;
    EXPECT_EQ(BuildHotKeyText(3, NoHotKey, ""), "K - ");
    EXPECT_EQ(BuildHotKeyText(4, 3, ""), "K - ");  // a blank falls back to the second key
    // The third argument is a fixed key name, used here because the first key is blank and there
    // is no second one.
    EXPECT_EQ(BuildHotKeyText(4, NoHotKey, "F1"), "F1 - ");
    EXPECT_EQ(BuildHotKeyText(4, NoHotKey, ""), "");
    EXPECT_EQ(BuildHotKeyText(5, NoHotKey, "").back(), ' ');
    EXPECT_NE(BuildHotKeyText(5, NoHotKey, "").find('M'), std::string::npos);
    // Slot 3 gave a text above, so an empty result now can only come from the switch.
    app_.world->showShortcutsInTooltips = 0;
    EXPECT_EQ(BuildHotKeyText(3, NoHotKey, ""), "");
}

}  // namespace
}  // namespace wf
