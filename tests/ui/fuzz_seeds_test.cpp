// The seed corpus of the interface fuzz target is built by the "CHUI"
// builder: each committed seed must still be what the builder makes and must
// load into panels. Run with WF_WRITE_FUZZ_SEEDS=1 to write the seeds again
// after a format change.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui_test_fixture.h"

namespace wf {
namespace {

struct Seed {
    const char* fileName;
    std::uint8_t mode;  // the first byte: bit 0 double size, bit 1 double-byte text
    authoring::ChuiImageSpec spec;
};

std::vector<Seed> Seeds() {
    authoring::ChuiImageSpec everyKind;
    // The braces set every field to zero, so the fields not assigned below have a known value and
    // the seed bytes stay the same from run to run.
    SliderRecord slider{};
    slider.step = 10;
    slider.positionCount = 4;
    slider.trackRight = 50;
    slider.trackBottom = 10;
    // Edit field 9 and scroll bar 10 carry each other's id as their last argument, and so do text
    // area 11 and scroll bar 12. Both sides must change together if the controls are renumbered.
    test::AddPanel(
        everyKind, 1, 0, 0, 320, 200,
        {authoring::WriteButtonRecord({1, 0, 0, 40, 20, 0x100}, ControlKind::Button, "TSET"),
         authoring::WriteButtonRecord({2, 20, 0, 40, 20, 0}, ControlKind::OptionButton, "TSET"),
         authoring::WriteButtonRecord({3, 40, 0, 20, 20, 0}, ControlKind::RepeatButton, "TSET"),
         authoring::WriteButtonRecord({4, 60, 0, 20, 20, 0}, ControlKind::Image),
         authoring::WriteButtonRecord({5, 80, 0, 20, 20, 0}, ControlKind::Animation),
         authoring::WriteLabelRecord({6, 0, 30, 80, 20, 0}, "TFONT", 0x0005),
         authoring::WriteSliderRecord({7, 0, 60, 60, 10, 0}, slider),
         authoring::WriteTextEntryRecord({8, 0, 80, 100, 20, 0}, "TFONT", 16, "name"),
         authoring::WriteEditFieldRecord({9, 0, 110, 100, 40, 0}, ControlKind::ScrollingEditField, "TFONT",
                                         "some text", 0, 0, 10),
         authoring::WriteScrollBarRecord({10, 100, 110, 10, 40, 0}, ControlKind::EditScrollBar, "TSET", 9),
         authoring::WriteTextAreaRecord({11, 120, 0, 100, 100, 0}, "TFONT", "TFONT", 1, 2, 0, 12),
         authoring::WriteScrollBarRecord({12, 220, 0, 10, 100, 0}, ControlKind::ScrollBar, "TSET", 11)});
    test::AddPanel(everyKind, 2, 10, 10, 50, 50, {}, ChuiLayout::PanelNotBuilt);
    // Control id 1 is used again here, since controls are looked up within their own panel.
    test::AddPanel(
        everyKind, 3, 100, 100, 50, 50,
        {authoring::WriteEditFieldRecord({1, 0, 0, 50, 50, 0}, ControlKind::EditField, "TFONT", "x")});
    // Both seeds hold the same panels and differ only in the mode byte: 3 sets bits 0 and 1, so it
    // asks for double size and double-byte text together.
    return {{"every_kind.bin", 0, everyKind}, {"every_kind_double.bin", 3, everyKind}};
}

// Puts the mode byte in front of the image, so every_kind_double.bin starts with the byte 3 and
// the image follows from offset 1.
std::string SeedBytes(const Seed& seed) {
    const std::vector<std::uint8_t> image = authoring::BuildChuiImage(seed.spec);
    std::string bytes(1, static_cast<char>(seed.mode));
    bytes.append(image.begin(), image.end());
    return bytes;
}

TEST(UiFuzzSeeds, TheCommittedSeedsAreWhatTheBuilderMakes) {
    const std::filesystem::path folder = WF_UI_PANELS_CORPUS;
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const Seed& seed : Seeds()) {
        SCOPED_TRACE(seed.fileName);
        const std::string bytes = SeedBytes(seed);
        // The null check comes first because getenv returns null for an unset variable, from which
        // no string may be built.
        if (write != nullptr && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete before it is opened for reading below.
            std::ofstream(folder / seed.fileName, std::ios::binary) << bytes;
        }
        // A missing file reads as an empty string, so the comparison fails for it as well.
        std::ifstream in(folder / seed.fileName, std::ios::binary);
        const std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(committed, bytes);
        // The image is built without the mode byte, which is not part of the "CHUI" data.
        ChuiFile file(authoring::BuildChuiImage(seed.spec));
        ASSERT_NE(file.Demand(), nullptr);
        EXPECT_EQ(file.GetPanelCount(), seed.spec.panels.size());
        file.Release();
    }
}

}  // namespace
}  // namespace wf
