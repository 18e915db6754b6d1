/*
 * Lays out a panel file front to back: the panel table, a blank control table, then the control
 * records, whose offsets and sizes are patched into that table as they are appended. Panels refer
 * to their controls by index into one list shared by all panels, so both passes must walk the
 * panels in the same order.
 */
#include "authoring/ui_panel_writer.h"

#include <algorithm>
#include <cstring>

#include "authoring/byte_image_writer.h"
#include "engine/diagnostics.h"

namespace wf::authoring {

std::vector<std::uint8_t> MakeControlRecord(std::uint32_t id, std::uint16_t x, std::uint16_t y,
                                            std::uint16_t width, std::uint16_t height, std::uint16_t flags,
                                            std::size_t extra) {
    ByteImageWriter record;
    record.U32(id).U16(x).U16(y).U16(width).U16(height).U16(flags);
    // The fields above add up to 14 bytes, one of 4 and five of 2, and must match the head size
    // the reader uses.
    WF_ASSERT_MSG(record.Size() == ChuiLayout::ControlHeadSize, "the control head changed size");
    record.Fill(extra, 0xC5);
    return record.Image();
}

std::vector<std::uint8_t> BuildChuiImage(const ChuiImageSpec& spec) {
    ByteImageWriter image = StartTaggedImage(spec.tag, spec.version, ChuiLayout::HeaderSize);
    image.PatchU32(ChuiLayout::PanelCountOffset, static_cast<std::uint32_t>(spec.panels.size()));

    image.PatchU32(ChuiLayout::PanelTableOffset, image.Here());
    std::size_t nextControl = 0;
    for (std::size_t index = 0; index < spec.panels.size(); ++index) {
        const ChuiPanelSpec& panel = spec.panels[index];
        const ChuiPanelPlace place = index < spec.places.size() ? spec.places[index] : ChuiPanelPlace{};
        ChuiPanel entry{};
        entry.id = panel.id;
        entry.x = place.x;
        entry.y = place.y;
        entry.width = place.width;
        entry.height = place.height;
        entry.backgroundFlag = place.backgroundFlag;
        // Copies no more than the field holds; a shorter name is followed by the blank entry's
        // zeros.
        std::memcpy(entry.backgroundName, place.backgroundName.data(),
                    std::min(place.backgroundName.size(), sizeof(entry.backgroundName)));
        entry.controlCount = static_cast<std::uint16_t>(panel.controls.size());
        // Running total of the controls before this panel: panels with 2, 0 and 3 controls start
        // at 0, 2 and 2.
        entry.firstControl = static_cast<std::uint16_t>(nextControl);
        entry.flags = panel.flags;
        image.Record(entry);
        nextControl += panel.controls.size();
    }

    image.PatchU32(ChuiLayout::ControlTableOffset, image.Here());
    const std::size_t controlTable = image.Size();
    // The whole table is reserved before any record, since the records vary in length and would
    // otherwise split it.
    for (std::size_t i = 0; i < nextControl; ++i) {
        image.Record(ChuiControlTableEntry{});
    }
    std::size_t entry = controlTable;
    for (const ChuiPanelSpec& panel : spec.panels) {
        for (const std::vector<std::uint8_t>& control : panel.controls) {
            image.PatchU32(entry + offsetof(ChuiControlTableEntry, recordOffset), image.Here());
            image.PatchU32(entry + offsetof(ChuiControlTableEntry, notRead),
                           static_cast<std::uint32_t>(control.size()));
            image.Bytes(control.data(), control.size());
            entry += sizeof(ChuiControlTableEntry);
        }
    }
    return image.Image();
}

}  // namespace wf::authoring
