// The World's fixed save slots.
#include "core/world.h"

namespace wf {

namespace {

// The save names of the fixed slots: two quick saves and the automatic save.
constexpr const char* FixedSaveNames[World::FixedSaveSlotCount] = {"QuickSave", "QuickSave2", "AutoSave"};

}  // namespace

std::string World::GetFixedSaveName(std::uint8_t slot) {
    return slot < FixedSaveSlotCount ? std::string(FixedSaveNames[slot]) : std::string();
}

}  // namespace wf
