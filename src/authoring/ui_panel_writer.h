#pragma once

// Builds user-interface panel files ("CHUI" "V1  ", resources/chui_file.h):
// the panel table, the control table and the control records (written by
// ui_control_writers.h), every count and offset filled in at the offsets
// the reader reads them from.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "resources/chui_file.h"

namespace wf::authoring {

struct ChuiPanelSpec {
    std::uint32_t id = 0;
    std::uint16_t flags = 0;
    // Control records, each at least ChuiLayout::ControlHeadSize bytes.
    std::vector<std::vector<std::uint8_t>> controls;
};

// A panel's screen rectangle and background picture.
struct ChuiPanelPlace {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 100;
    std::uint16_t height = 50;
    std::uint16_t backgroundFlag = 0;
    std::string backgroundName;
};

struct ChuiImageSpec {
    std::string tag = "CHUI";
    std::string version = "V1  ";
    std::vector<ChuiPanelSpec> panels;
    // By panel index; a panel without one is 100 x 50 at (0, 0) without background.
    std::vector<ChuiPanelPlace> places;
};

// A control record: the common head, then `extra` bytes of the kind.
std::vector<std::uint8_t> MakeControlRecord(std::uint32_t id, std::uint16_t x, std::uint16_t y,
                                            std::uint16_t width, std::uint16_t height, std::uint16_t flags,
                                            std::size_t extra = 0);

// Order in the image: header, panel table, control table (the controls of
// all panels in panel order, each panel's first index set accordingly),
// control records.
std::vector<std::uint8_t> BuildChuiImage(const ChuiImageSpec& spec);

}  // namespace wf::authoring
