// Floating texts: the countdown grows with the lines laid out, the text
// fades to grey over the last updates, the visual ends itself, and a second
// text for the same speaker restarts the same visual.
#include "area_objects/transient_visual.h"

#include <gtest/gtest.h>

#include <string>

#include "authoring/font_file_writer.h"
#include "engine/resource_types.h"
#include "region_test_support.h"

namespace wf::test {
using namespace authoring;
namespace {

class TransientVisualTest : public RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        WriteFont(BuildTestFont());
    }
    // The index is refreshed after the write so that a visual made later finds the new font. A
    // test can call this again to replace the font from SetUp.
    void WriteFont(const std::vector<std::uint8_t>& image) {
        folder_.Write(TransientVisual::OverheadTextFont, ResourceType::Font, image);
        app_.App().resourceManager.GetIndex().Refresh();
    }
    TransientVisual* Show(const std::string& text) {
        const platform::Point at{100, 100};
        return TransientVisual::Construct(&TheArea(), &at, 20, TransientVisual::StandardTicksPerLine,
                                          TransientVisual::StandardFadeTicks, text);
    }
    // About 1,260 pixels of text: three lines of the 511-pixel box.
    static std::string ThreeLines() {
        // 35 times 6 makes 210 characters, about 6 pixels each.
        std::string text;
        for (int i = 0; i < 35; ++i) {
            text += "abcde ";
        }
        return text;
    }
    bool Registered(std::int32_t id) { return Peek(id) != nullptr; }
};

TEST_F(TransientVisualTest, ThreeLinesLive120UpdatesAndFadeToGrey) {
    TransientVisual* visual = Show(ThreeLines());
    ASSERT_NE(visual, nullptr);
    // The visual removes itself at the end, so the id is copied while the pointer is still good.
    const std::int32_t id = visual->id;
    EXPECT_EQ(visual->GetLineCount(), 3);
    // The countdown is not simply proportional to the lines: one line gives 60, three give 120 and
    // none gives 0.
    EXPECT_EQ(visual->ticksLeft, 120);
    EXPECT_EQ(visual->GetListKind(), TextListKind);
    EXPECT_EQ(visual->height, 20);
    for (int update = 1; update <= 105; ++update) {
        visual->Update();
    }
    EXPECT_EQ(visual->ticksLeft, 15);
    EXPECT_EQ(visual->font.GetTextColor(), 0xFFFFFFu) << "still white before the last 15";
    visual->Update();
    EXPECT_EQ(visual->ticksLeft, 14);
    // The values fit a straight fade from 255 down to 100 over 15 updates: 100 + 155 * 14 / 15 is
    // 244 in whole numbers. The factor 0x010101 repeats the level in all three colour channels.
    EXPECT_EQ(visual->font.GetTextColor(), 244u * 0x010101u);
    for (int update = 107; update <= 120; ++update) {
        visual->Update();
    }
    EXPECT_EQ(visual->ticksLeft, 0);
    EXPECT_EQ(visual->font.GetTextColor(), 100u * 0x010101u);
    // Reaching 0 does not end the visual yet. It is the update that finds 0 already there that
    // does.
    EXPECT_TRUE(Registered(id));
    visual->Update();  // the 121st ends it
    EXPECT_FALSE(Registered(id));
}

TEST_F(TransientVisualTest, AShortLineLives60AndAnEmptyTextEndsAtOnce) {
    TransientVisual* shortLine = Show("Hello");
    EXPECT_EQ(shortLine->GetLineCount(), 1);
    EXPECT_EQ(shortLine->ticksLeft, 60);
    TransientVisual* empty = Show("");
    const std::int32_t id = empty->id;
    EXPECT_EQ(empty->GetLineCount(), 0);
    EXPECT_EQ(empty->ticksLeft, 0);
    // The countdown starts at 0, so the first update already ends the visual.
    empty->Update();
    EXPECT_FALSE(Registered(id));
}

TEST_F(TransientVisualTest, AFontWithoutLineHeightLaysOutNoLines) {
    // Replaces the font with one whose metrics are 0 but which still has a glyph for the letter,
    // so the missing line height alone causes the result.
    WriteFont(FontFileWriter().Metrics(0, 0).BlockGlyph('a', 4, 4).Build());
    TransientVisual* visual = Show("a a a");
    EXPECT_EQ(visual->GetLineCount(), 0);
    EXPECT_EQ(visual->ticksLeft, 0);
}

TEST_F(TransientVisualTest, TheCountdownRunsWhileTheAreaRestsAndTheVisualMaySave) {
    TransientVisual* visual = Show("Hello");
    // A time equal to the id passes the update mask and the next one does not, even in an active
    // area.
    const auto time = static_cast<std::uint32_t>(visual->id);
    EXPECT_EQ(visual->IsUpdateDue(0, time), 1);
    EXPECT_EQ(visual->IsUpdateDue(1, time + 1), 0);
    std::int32_t textId = 0;
    EXPECT_EQ(visual->CanSave(&textId, 0), 1);
    EXPECT_EQ(textId, -1);
}

TEST_F(TransientVisualTest, ASecondTextForTheSameSpeakerRestartsTheSameVisual) {
    const std::int32_t speaker = Place(NewCreature(), {50, 60});
    ApplyLists();
    // Passed in and out: the first call stores the new visual's id here, and the second call finds
    // the visual through it.
    std::int32_t kept = NoObjectId;
    Write(speaker, [&](AreaObject& object) { ShowTextOverObject(object, kept, 0, "Hello"); });
    ASSERT_NE(kept, NoObjectId);
    const std::int32_t first = kept;
    // The speaker moves between the texts, so the visual must take the new position as well as the
    // new height and a countdown of 120 in place of 60.
    MoveTo(speaker, {70, 80});
    Write(speaker, [&](AreaObject& object) { ShowTextOverObject(object, kept, 5, ThreeLines()); });
    EXPECT_EQ(kept, first);
    auto* visual = static_cast<TransientVisual*>(Peek(kept));
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->ticksLeft, 120);
    EXPECT_EQ(*visual->GetPosition(), (platform::Point{70, 80}));
    EXPECT_EQ(visual->height, 5);
}

}  // namespace
}  // namespace wf::test
