// The World's fixed save slots.
#include "core/world.h"

namespace wf {

namespace {

// The save names of the fixed slots: the automatic save (world-map travel,
// save and reload) and two quick saves.
constexpr const char* FixedSaveNames[World::FixedSaveSlotCount] = {"AutoSave", "QuickSave", "QuickSave2"};

}  // namespace

std::string World::GetFixedSaveName(std::uint8_t slot) {
    return slot < FixedSaveSlotCount ? std::string(FixedSaveNames[slot]) : std::string();
}

}  // namespace wf
