#pragma once

// Shared pieces of the tests of sprite, picture, text, tile and cursor
// drawing: image-set frames written as image art (pixel_art.h) in the test
// palette, and a media test with a small image set.

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/image_set_writer.h"
#include "engine/resource_types.h"
#include "media_test_fixture.h"
#include "pixel_art.h"

namespace wf::test {
using namespace authoring;

inline std::vector<Colour> TestColours() {
    const Palette palette = TestPalette();
    return std::vector<Colour>(palette.entries.begin(), palette.entries.begin() + 8);
}

inline ImageSetFrameSpec FrameFromArt(const std::vector<std::string>& rows, std::int32_t hotSpotX,
                                      std::int32_t hotSpotY) {
    const IndexedImage image = ImageFromArt(rows);
    return ImageSetFrameSpec{image.width, image.height, hotSpotX, hotSpotY, image.pixels};
}

// "ARROW" (type 1000): sequence 0 shows frame 0, 3 x 2 pixels with its hot
// spot at (1, 1), then frame 1, one white pixel whose hot spot (-2, 0) lies
// left of it. Sequence 1 has no frames.
class DrawTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        ImageSetSpec spec;
        spec.palette = TestColours();
        spec.frames = {FrameFromArt({"12.", ".34"}, 1, 1), FrameFromArt({"4"}, -2, 0)};
        spec.sequences = {{0, 1}, {}};
        Write("ARROW", ResourceType::ImageSet, WriteImageSet(spec));
    }
};

}  // namespace wf::test
