#pragma once
// A picture of a saved game (its preview or a portrait) shown in a screen's
// panel. The picture is read from the save's folder off the drawing thread
// (ReadSavePicture) and handed to the control already scaled to fit it, so
// that drawing only copies pixels. Without a picture the control shows a
// dark plate.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/pixel.h"
#include "ui/ui_control.h"

namespace wf {

// A picture scaled to fit a box, in the frame's pixels (rows top first).
struct ScaledPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Pixel> pixels;
    [[nodiscard]] bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// Reads a bitmap file and scales it to fit boxWidth x boxHeight in
// proportion (nearest pixel); empty when the file is missing, too large or
// refused by the bitmap reader. Reads the disk: never under a drawing lock.
ScaledPicture ReadSavePicture(const std::filesystem::path& file, std::int32_t boxWidth,
                              std::int32_t boxHeight);

class SavePictureControl : public UiControl {
public:
    static constexpr Colour PlateColour = 0x101018u;
    SavePictureControl(UiPanel* owner, const std::uint8_t* record);

    // Shows the picture (an empty one: the plate). Any thread.
    void SetPicture(ScaledPicture picture);
    [[nodiscard]] bool HasPicture() const;

    void Invalidate() override;
    std::int32_t Draw(std::uint8_t force) override;
    std::int32_t NeedsDraw() override { return IsShown() && redrawCountdown > 0 ? 1 : 0; }

    std::int16_t redrawCountdown = 0;

private:
    ScaledPicture picture_;
};

}  // namespace wf
