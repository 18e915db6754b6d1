/*
 * Runs content changes on a worker thread against drawing and ticking on the test's own thread,
 * over one panel with two text areas and a label. An atomic flag ends the drawing loop, and the
 * worker is joined before the results are read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ui/label_control.h"
#include "ui/text_area_control.h"
#include "ui_test_fixture.h"

namespace wf {
namespace {

using UiThreadsTest = test::UiTest;

// The tick thread adds lines, changes texts and invalidates while the main
// thread draws the panels and steps the ticking controls: a draw never reads
// a half-made change.
TEST_F(UiThreadsTest, ContentChangesWhileThePanelsDraw) {
    authoring::ChuiImageSpec spec;
    test::AddPanel(
        spec, 1, 0, 0, 300, 180,
        {authoring::WriteTextAreaRecord({1, 0, 0, 200, 100, 0}, "TFONT", "TFONT", 0x00FF00, 0xFF0000, 0),
         authoring::WriteTextAreaRecord({2, 0, 100, 200, 50, 0}, "TFONT", "", 1, 1, 0),
         authoring::WriteLabelRecord({3, 200, 0, 100, 30, 0}, "TFONT")});
    Load(spec);
    auto* area = Control<TextAreaControl>(1, 1);
    auto* borrower = Control<TextAreaControl>(1, 2);
    auto* label = Control<LabelControl>(1, 3);
    ASSERT_NE(area, nullptr);
    // The borrower gives up ownership before it takes over the first area's lines; the last
    // expectation checks that both still hold the same ones.
    borrower->ownsLines = 0;
    borrower->TakeOverLines(*area);
    std::atomic<bool> done{false};
    std::thread tick([&] {
        for (int entry = 0; entry < 400; ++entry) {
            TextAreaControl::Entry added =
                area->AppendLine("Who", "line " + std::to_string(entry), 1, 2, entry, 0);
            if (entry % 7 == 0) {
                area->SetLineColor(added, 0x0000FF);
            }
            if (entry % 50 == 49) {
                area->RemoveEntry(area->FindEntry(0));
            }
            label->SetTextColor(entry % 2 == 0 ? 0xFF : 0xFFFFFF);
            panels().InvalidateAll(nullptr);
        }
        done = true;
    });
    while (!done) {
        panels().Draw();
        panels().TickControls();
    }
    tick.join();
    panels().Draw();
    // 400 appended lines less eight removals would leave 392, so this limit holds only if the area
    // drops entries itself.
    EXPECT_LE(area->GetEntryCount(), 256);
    EXPECT_EQ(borrower->lines, area->lines);
}

}  // namespace
}  // namespace wf
