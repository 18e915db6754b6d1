/*
 * Builds the panel image, the marked image sets and the slot entries that the action bar tests
 * draw and check. MarkedImageSet paints its frames in colours from MarkColour, and ReadMark undoes
 * that packing on a surface pixel, so the two must change together. FillActionSlots gives every
 * slot an icon name of its own through MakeSlotEntry, so that a test can tell one slot from
 * another.
 */
#include "support/action_bar_support.h"

#include "authoring/image_set_writer.h"
#include "authoring/ui_control_writers.h"
#include "authoring/ui_panel_writer.h"
#include "creatures/creature.h"
#include "engine/video_surface.h"

namespace wf::test {
using namespace authoring;

std::vector<std::uint8_t> BuildActionBarChui(std::uint16_t x, std::uint16_t y) {
    ChuiImageSpec spec;
    ChuiPanelSpec panel;
    panel.id = 3;
    for (std::uint32_t button = 0; button < 12; ++button) {
        ControlPlace place;
        place.id = button;
        // Relative to the panel, not the screen: button 3 lies at 3 * 44 = 132 whatever the
        // panel's x is.
        place.x = static_cast<std::uint16_t>(button * ActionBarButtonPitch);
        place.width = ActionBarButtonPitch;
        place.height = ActionBarButtonPitch;
        panel.controls.push_back(WriteButtonRecord(place, ControlKind::Button));
    }
    spec.panels.push_back(panel);
    ChuiPanelPlace where;
    where.x = x;
    where.y = y;
    where.width = static_cast<std::uint16_t>(12 * ActionBarButtonPitch);
    where.height = ActionBarButtonPitch;
    spec.places.push_back(where);
    return BuildChuiImage(spec);
}

// Packs red into the low byte, the reverse of a surface pixel: tag 5 and frame 2 give 0x800503,
// which ReadMark expects as pixel 0x030580. The frame must lie in 0..254, because frame + 1 has
// only one byte.
Colour MarkColour(std::uint8_t tag, std::int32_t frame) {
    return Colour{0x800000u | static_cast<std::uint32_t>(tag) << 8 | static_cast<std::uint32_t>(frame + 1)};
}

std::vector<std::uint8_t> MarkedImageSet(std::uint8_t tag, std::int32_t sequences, std::int32_t frames,
                                         std::int32_t size) {
    ImageSetSpec spec;
    spec.palette.assign(256, Colour{0});
    std::vector<std::uint16_t> sequence;
    for (std::int32_t frame = 0; frame < frames; ++frame) {
        // Entry 0 keeps Colour{0} and frame f takes entry f + 1, so the 256 entries hold at most
        // 255 frames.
        spec.palette[static_cast<std::size_t>(frame + 1)] = MarkColour(tag, frame);
        ImageSetFrameSpec block;
        block.width = size;
        block.height = size;
        block.pixels.assign(static_cast<std::size_t>(size * size), static_cast<std::uint8_t>(frame + 1));
        spec.frames.push_back(block);
        sequence.push_back(static_cast<std::uint16_t>(frame));
    }
    // All sequences list the same frames, so a mark tells the frame drawn but not the sequence.
    spec.sequences.assign(static_cast<std::size_t>(sequences), sequence);
    return WriteImageSet(spec);
}

std::optional<Mark> ReadMark(const VideoSurface& surface, std::int32_t x, std::int32_t y) {
    const Pixel pixel = surface.GetPixel(x, y);
    // Pixels are 0x00RRGGBB; the mark's colour is blue 0x80, green the tag
    // and red the frame + 1.
    if ((pixel & 0xFF) != 0x80 || (pixel >> 16 & 0xFF) == 0) {
        return std::nullopt;
    }
    return Mark{static_cast<std::uint8_t>(pixel >> 8 & 0xFF),
                static_cast<std::int32_t>(pixel >> 16 & 0xFF) - 1};
}

ActionSlotEntry MakeSlotEntry(const std::string& icon, std::int16_t count, std::uint16_t key2,
                              std::uint16_t key3, std::uint8_t showCount) {
    ActionSlotEntry entry;
    entry.iconName = ResourceName(icon);
    entry.count = count;
    entry.showCount = showCount;
    entry.ability.key2 = key2;
    entry.ability.key3 = key3;
    entry.ability.name = ResourceName(icon);
    return entry;
}

void FillActionSlots(Creature& creature) {
    for (std::size_t slot = 0; slot < creature.group1Slots.size(); ++slot) {
        creature.group1Slots[slot] =
            MakeSlotEntry("G1S" + std::to_string(slot), 0, static_cast<std::uint16_t>(35 + slot), 0, 0);
    }
    for (std::size_t slot = 0; slot < creature.group2Slots.size(); ++slot) {
        // Groups 2 and 3 leave key2 and key3 at 0xFFFF and showCount at 1, unlike group 1.
        creature.group2Slots[slot] =
            MakeSlotEntry("G2S" + std::to_string(slot), static_cast<std::int16_t>(slot + 1));
    }
    for (std::size_t slot = 0; slot < creature.group3Slots.size(); ++slot) {
        creature.group3Slots[slot] =
            MakeSlotEntry("G3S" + std::to_string(slot), static_cast<std::int16_t>(10 + slot));
    }
}

}  // namespace wf::test
