/*
 * Checks that panels and controls are read straight out of a CHUI image and that damaged images
 * yield no pointer outside their bytes. Checking has two stages: Demand tests the header and the
 * panel table, and GetControl tests the control entry and its record at lookup. The tests build
 * one valid sample image, patch single fields of a copy and compare the answers. Accessors answer
 * between Demand and the last Release, so each test pairs the two.
 */
#include "resources/chui_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "authoring/byte_image_writer.h"
#include "authoring/ui_panel_writer.h"

namespace wf {
namespace {

using Image = std::vector<std::uint8_t>;
using authoring::PatchU16;
using authoring::PatchU32;
using authoring::ReadU32;

// Panel 0 with two controls, panel 1 with none, panel 2 (not built) with one.
Image SampleImage() {
    authoring::ChuiImageSpec spec;
    // Panel 0 has two controls so that an index inside a panel can be told from the panel's first
    // index, and the empty panel 1 puts a zero count between two panels that have controls.
    spec.panels.push_back({10,
                           0,
                           {authoring::MakeControlRecord(100, 1, 2, 30, 40, 0x100),
                            authoring::MakeControlRecord(101, 5, 6, 7, 8, 0, 6)}});
    spec.panels.push_back({11, 0, {}});
    spec.panels.push_back(
        {12, ChuiLayout::PanelNotBuilt, {authoring::MakeControlRecord(120, 0, 0, 1, 1, 0)}});
    return authoring::BuildChuiImage(spec);
}

std::uint32_t ControlId(const std::uint8_t* record) {
    std::uint32_t id = 0;
    // The id is the first four bytes of a record. It is copied out because a record may start at
    // an offset that is not aligned for a 32-bit read.
    std::memcpy(&id, record, sizeof id);
    return id;
}

std::size_t PanelEntry(const Image& image, std::size_t panel) {
    // The table offset is read from the image, so the result follows a patched offset; take the
    // position before patching if the original entry is meant.
    return ReadU32(image, ChuiLayout::PanelTableOffset) + panel * sizeof(ChuiPanel);
}

// The entry number runs over the table shared by all panels. Entry 1 is the second control of
// panel 0 because that panel starts at entry 0.
std::size_t ControlEntry(const Image& image, std::size_t entry) {
    return ReadU32(image, ChuiLayout::ControlTableOffset) + entry * sizeof(ChuiControlTableEntry);
}

TEST(ChuiFile, PanelsAndTheirControlsAreAnsweredFromTheImage) {
    const Image image = SampleImage();
    ChuiFile chui(image);
    const std::uint8_t* data = chui.Demand();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(chui.header, data);
    // The tables are not copies: both pointers must lie in the demanded data at the offsets the
    // header names.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(chui.panels),
              data + ReadU32(image, ChuiLayout::PanelTableOffset));
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(chui.controlTable),
              data + ReadU32(image, ChuiLayout::ControlTableOffset));

    EXPECT_EQ(chui.GetPanelCount(), 3u);
    ASSERT_NE(chui.GetPanel(2), nullptr);
    EXPECT_EQ(chui.GetPanel(0), chui.panels);
    EXPECT_EQ(chui.GetPanel(2)->id, 12u);
    EXPECT_EQ(chui.GetPanel(2)->flags, ChuiLayout::PanelNotBuilt);
    EXPECT_EQ(chui.GetPanel(3), nullptr);
    // As an unsigned index, -1 is 0xFFFFFFFF, so a bounds check that adds one to it would wrap to
    // 0 and let it pass.
    EXPECT_EQ(chui.GetPanel(static_cast<std::uint32_t>(-1)), nullptr);

    EXPECT_EQ(chui.GetControlCount(0), 2);
    EXPECT_EQ(chui.GetControlCount(1), 0);
    EXPECT_EQ(chui.GetControlCount(3), 0);
    EXPECT_EQ(chui.GetControlCount(static_cast<std::uint32_t>(-1)), 0);

    ASSERT_NE(chui.GetControl(0, 0), nullptr);
    EXPECT_EQ(chui.GetControl(0, 0), data + chui.controlTable[0].recordOffset);
    EXPECT_EQ(ControlId(chui.GetControl(0, 0)), 100u);
    ASSERT_NE(chui.GetControl(0, 1), nullptr);  // the last control of the panel
    EXPECT_EQ(ControlId(chui.GetControl(0, 1)), 101u);
    EXPECT_EQ(chui.GetControl(0, 2), nullptr);  // control index = the panel's control count
    EXPECT_EQ(chui.GetControl(1, 0), nullptr);
    ASSERT_NE(chui.GetControl(2, 0), nullptr);  // found through the panel's first index
    EXPECT_EQ(ControlId(chui.GetControl(2, 0)), 120u);
    EXPECT_EQ(chui.GetControl(3, 0), nullptr);
    EXPECT_EQ(chui.GetControl(0, static_cast<std::uint32_t>(-1)), nullptr);
    chui.Release();
}

// The closed state looks the same before Demand, after the last Release and after a refused image.
// The header pointer is not covered here; the test of the last Release checks it separately.
void ExpectNoAnswers(const ChuiFile& chui) {
    EXPECT_EQ(chui.valid, 0u);
    EXPECT_EQ(chui.GetPanelCount(), 0u);
    EXPECT_EQ(chui.GetPanel(0), nullptr);
    EXPECT_EQ(chui.GetControlCount(0), 0);
    EXPECT_EQ(chui.GetControl(0, 0), nullptr);
    EXPECT_EQ(chui.panels, nullptr);
    EXPECT_EQ(chui.controlTable, nullptr);
}

TEST(ChuiFile, EveryAccessorAnswersNothingBeforeTheFirstDemandAndAfterTheLastRelease) {
    ChuiFile chui(SampleImage());
    ExpectNoAnswers(chui);
    ASSERT_NE(chui.Demand(), nullptr);
    chui.Release();
    ExpectNoAnswers(chui);
    EXPECT_EQ(chui.header, nullptr);
}

TEST(ChuiFile, TheHeaderTestRefusesImagesWhoseHeaderOrPanelTableLieOutside) {
    struct Case {
        const char* label;
        std::function<void(Image&)> damage;
        bool accepted;
    };
    // The cases sit on both sides of each limit, so an off-by-one shows up. The huge panel count
    // is there for the multiplication: its table size has to be computed in more than 32 bits, or
    // the wrapped product would look small enough to fit.
    const std::vector<Case> cases{
        {"untouched", [](Image&) {}, true},
        {"wrong tag", [](Image& image) { image[0] = 'c'; }, false},
        {"version V1.0",
         [](Image& image) {
             // The version fills bytes 4 to 7, after the four-byte tag, so these two writes turn
             // the version into V1.0.
             image[6] = '.';
             image[7] = '0';
         },
         false},
        {"cut inside the header", [](Image& image) { image.resize(ChuiLayout::HeaderSize - 1); }, false},
        {"only the header", [](Image& image) { image.resize(ChuiLayout::HeaderSize); }, false},
        {"one panel more than the image holds",
         [](Image& image) {
             // Three panels from this offset end at size + 1, one byte too far; the next case
             // drops the + 1 and ends exactly at the size, which is accepted.
             PatchU32(image, ChuiLayout::PanelTableOffset,
                      static_cast<std::uint32_t>(image.size() - 3 * sizeof(ChuiPanel) + 1));
         },
         false},
        {"panel table ending at the end",
         [](Image& image) {
             PatchU32(image, ChuiLayout::PanelTableOffset,
                      static_cast<std::uint32_t>(image.size() - 3 * sizeof(ChuiPanel)));
         },
         true},
        {"panel count whose table size wraps in 32 bits",
         [](Image& image) { PatchU32(image, ChuiLayout::PanelCountOffset, 0x92492493u); }, false},
        {"panel table offset 0xFFFFFFFF",
         [](Image& image) { PatchU32(image, ChuiLayout::PanelTableOffset, 0xFFFFFFFFu); }, false},
        {"control table past the end",
         [](Image& image) {
             PatchU32(image, ChuiLayout::ControlTableOffset, static_cast<std::uint32_t>(image.size() + 1));
         },
         false},
        {"control table at the very end",
         [](Image& image) {
             // Demand checks just where the control table starts, so a table without room for a
             // single entry still passes; its entries are checked when a control is asked for.
             PatchU32(image, ChuiLayout::ControlTableOffset, static_cast<std::uint32_t>(image.size()));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Image image = SampleImage();
        c.damage(image);
        ChuiFile chui(image);
        EXPECT_EQ(chui.Demand() != nullptr, c.accepted);
        if (!c.accepted) {
            ExpectNoAnswers(chui);
        }
        // Release is called after refused demands too and has to leave the count at 0 without
        // going negative.
        EXPECT_EQ(chui.Release(), 0);
    }
}

TEST(ChuiFile, ControlsWhoseEntryOrRecordLieOutsideTheImageAreNotHandedOut) {
    struct Case {
        const char* label;
        std::function<void(Image&)> damage;
        bool answered;  // GetControl(0, 1)
    };
    const auto recordOffset = [](std::int64_t fromEnd) {
        // The offset is captured by value because the returned function runs long after this call
        // has ended. A distance of minus the head size puts the last byte of the head exactly at
        // the end of the image, and one more byte cuts it.
        return [fromEnd](Image& image) {
            PatchU32(image, ControlEntry(image, 1) + offsetof(ChuiControlTableEntry, recordOffset),
                     static_cast<std::uint32_t>(static_cast<std::int64_t>(image.size()) + fromEnd));
        };
    };
    const std::vector<Case> cases{
        {"untouched", [](Image&) {}, true},
        {"record offset 0xFFFFFFFF",
         [](Image& image) {
             PatchU32(image, ControlEntry(image, 1) + offsetof(ChuiControlTableEntry, recordOffset),
                      0xFFFFFFFFu);
         },
         false},
        {"record head ending at the end",
         recordOffset(-static_cast<std::int64_t>(ChuiLayout::ControlHeadSize)), true},
        {"record head cut by the end",
         recordOffset(-static_cast<std::int64_t>(ChuiLayout::ControlHeadSize) + 1), false},
        {"first control index far past the control table",
         [](Image& image) {
             // Control 1 of the panel becomes entry 0xFFFF + 1 = 65536. Added in 16 bits this
             // would wrap to entry 0, which is valid, and the wrong control would be handed out.
             PatchU16(image, PanelEntry(image, 0) + offsetof(ChuiPanel, firstControl), 0xFFFF);
         },
         false},
        {"control table whose entry 1 is cut by the end",
         [](Image& image) {
             // Entry 0 still fits and entry 1 lacks its last byte, so the check has to cover the
             // whole entry and not just its start.
             PatchU32(image, ChuiLayout::ControlTableOffset,
                      static_cast<std::uint32_t>(image.size() - 2 * sizeof(ChuiControlTableEntry) + 1));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Image image = SampleImage();
        c.damage(image);
        ChuiFile chui(image);
        // All of these images pass the header test, which leaves the refusal to GetControl.
        ASSERT_NE(chui.Demand(), nullptr);
        EXPECT_EQ(chui.GetControl(0, 1) != nullptr, c.answered);
        EXPECT_EQ(chui.GetControlCount(0), 2);  // the panel's count is answered as it stands
        chui.Release();
    }
}

}  // namespace
}  // namespace wf
