// The surface's mouse cursor: the sprite the cursor code hands over, loaded
// by name, drawn at the pointer in its frame, dimmed by the cursor flags.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw_fixture.h"
#include "engine/sprite.h"
#include "engine/video_surface.h"

namespace wf {
namespace {

using test::Art;
using test::BlankSurface;
using Rows = std::vector<std::string>;

// Gives the cursor tests a suite name of their own over the shared drawing fixture. The expected
// pictures follow from frame 0 of ARROW, which is R G over B W with the lower pair one pixel
// further right, and its hot spot at (1, 1).
class CursorDrawTest : public test::DrawTest {};

TEST_F(CursorDrawTest, ALoadedSpriteBecomesTheShownCursor) {
    auto surface = BlankSurface(6, 4);
    Sprite pointer;
    // Doubling moves the hot spot to (2, 2) as well, so a pointer at (2, 2) puts the picture's
    // corner at (0, 0).
    pointer.SetDoubleSize(1);
    EXPECT_EQ(surface->DrawCursor(2, 2, nullptr), 0) << "no cursor yet";
    ASSERT_EQ(surface->LoadCursorSprite(&pointer, ResourceName("ARROW"), 1, -1), 1);
    EXPECT_EQ(surface->GetCursorSprite(), &pointer);
    EXPECT_EQ(surface->IsCursorAnimated(), 1);
    EXPECT_EQ(surface->GetCursorFrame(), -1);
    EXPECT_EQ(surface->cursorShown, 1);
    EXPECT_EQ(pointer.GetSpriteRef().GetKeptFlag(), 1u);
    // In the sprite's own size (double) at its hot spot.
    EXPECT_EQ(surface->DrawCursor(2, 2, nullptr), 1);
    EXPECT_EQ(Art(*surface), (Rows{"RRGG..", "RRGG..", "..BBWW", "..BBWW"}));

    // A name without pictures, or without frames in the sequence, leaves the cursor as it was.
    Sprite carried;
    // The three failing loads differ in cause: an unknown name, a sequence without frames and no
    // sprite at all. Each returns 0 before the surface takes the new sprite.
    EXPECT_EQ(surface->LoadCursorSprite(&carried, ResourceName("NOSUCH"), 0, 0), 0);
    carried.SetSequence(1);
    EXPECT_EQ(surface->LoadCursorSprite(&carried, ResourceName("ARROW"), 0, 0), 0);
    EXPECT_EQ(surface->LoadCursorSprite(nullptr, ResourceName("ARROW"), 0, 0), 0);
    EXPECT_EQ(surface->GetCursorSprite(), &pointer);
}

TEST_F(CursorDrawTest, TheCursorFrameAndTheDimmedFlagsChooseWhatIsDrawn) {
    Sprite picture;
    picture.BindToName(ResourceName("ARROW"), 1, 0);
    // The tint is set for every case but shows only in the dimmed one; the others must come out in
    // plain colours.
    picture.SetTint(0xB4B4B4);
    struct Case {
        const char* label;
        std::int32_t frame;
        std::uint32_t cursorFlags;
        Rows art;
    };
    // Frame -1 keeps the frame the sprite already has, here 0, and any other number in the table
    // picks that frame. The last case sets a bit outside the dimming flags.
    const std::vector<Case> cases = {
        {"the sprite's own frame", -1, 0, {".RG...", "..BW..", "......"}},
        {"the frame handed over", 1, 0, {"......", "....W.", "......"}},
        {"dimmed: grey and tinted", 1, VideoSurface::CursorDimmedFlags, {"......", "....?.", "......"}},
        {"other flag bits change nothing", 1, 0x10000, {"......", "....W.", "......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // One sprite serves all cases, so its frame is put back first and no case depends on what
        // the draw before it selected.
        picture.SetFrame(0);
        auto surface = BlankSurface(6, 3);
        surface->SetCursorSprite(&picture, 0, c.frame);
        surface->cursorShown = 1;
        surface->cursorFlags = c.cursorFlags;
        EXPECT_EQ(surface->DrawCursor(2, 1, nullptr), 1);
        EXPECT_EQ(Art(*surface), c.art);
        if (c.cursorFlags == VideoSurface::CursorDimmedFlags) {
            // The drawing shows only '?' for a colour without a letter, so the exact value is
            // checked here.
            EXPECT_EQ(surface->GetPixel(4, 1), 0xB4B4B4u);
        }
    }
}

// The surface starts filled, so a stray pixel would show. The cursor is switched on again before
// the missing and the unbound sprite are tried, which leaves the sprite as the only reason for the
// 0.
TEST_F(CursorDrawTest, AHiddenOrMissingCursorIsNotDrawn) {
    auto surface = BlankSurface(6, 3, 'Y');
    const Rows before = Art(*surface);
    Sprite picture;
    picture.BindToName(ResourceName("ARROW"), 1, 0);
    surface->SetCursorSprite(&picture, 0, -1);
    surface->cursorShown = 0;
    EXPECT_EQ(surface->DrawCursor(2, 1, nullptr), 0);
    surface->cursorShown = 1;
    surface->SetCursorSprite(nullptr, 0, -1);
    EXPECT_EQ(surface->DrawCursor(2, 1, nullptr), 0);
    Sprite unbound;
    surface->SetCursorSprite(&unbound, 0, -1);
    EXPECT_EQ(surface->DrawCursor(2, 1, nullptr), 0);
    EXPECT_EQ(Art(*surface), before);

    // Clipped to the rectangle the caller gives.
    surface->SetCursorSprite(&picture, 0, -1);
    // The right and bottom edges are exclusive. Unclipped, the second row would be B at column 2
    // and W at column 3; with the clip ending at 3, W is dropped.
    const platform::Rect clip{0, 0, 3, 3};
    EXPECT_EQ(surface->DrawCursor(2, 1, &clip), 1);
    EXPECT_EQ(Art(*surface), (Rows{"YRGYYY", "YYBYYY", "YYYYYY"}));
}

}  // namespace
}  // namespace wf
