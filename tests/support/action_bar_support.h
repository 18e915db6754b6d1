#pragma once
// Fixtures of the action bar and item icon tests: the game screen's "CHUI"
// with the bar's panel 3, image sets whose frames are small blocks of a
// colour that names the set and the frame (so that a pixel of a memory
// surface tells what was drawn there), and creatures with filled action
// slots.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "creatures/action_slot_entry.h"
#include "engine/pixel.h"

namespace wf {
class Creature;
class VideoSurface;
}  // namespace wf

namespace wf::test {

// A "CHUI" image with panel 3 at (x, y), its buttons 0..11 44 x 44 pixels
// each, side by side from the panel's left edge.
std::vector<std::uint8_t> BuildActionBarChui(std::uint16_t x, std::uint16_t y);
inline constexpr std::int32_t ActionBarButtonPitch = 44;

// An image set of `sequences` sequences of `frames` frames each; frame f of
// every sequence is a block of side `size` in the colour MarkColour(tag, f).
std::vector<std::uint8_t> MarkedImageSet(std::uint8_t tag, std::int32_t sequences, std::int32_t frames,
                                         std::int32_t size);
// The colour of frame f of the set of the tag, and what a surface pixel in
// it says (nothing for another pixel).
Colour MarkColour(std::uint8_t tag, std::int32_t frame);
struct Mark {
    std::uint8_t tag = 0;
    std::int32_t frame = 0;
    friend bool operator==(const Mark&, const Mark&) = default;
};
std::optional<Mark> ReadMark(const VideoSurface& surface, std::int32_t x, std::int32_t y);

// An entry of a picture with a count; key2 and key3 name what it stands for.
ActionSlotEntry MakeSlotEntry(const std::string& icon, std::int16_t count, std::uint16_t key2 = 0xFFFF,
                              std::uint16_t key3 = 0xFFFF, std::uint8_t showCount = 1);
// Every action slot of the creature filled: group 1 slot s "G1S<s>" (key2
// 35 + s, key3 0), group 2 slot s "G2S<s>" with count s + 1, group 3 slot s
// "G3S<s>" with count 10 + s.
void FillActionSlots(Creature& creature);

}  // namespace wf::test
