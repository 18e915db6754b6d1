// The World's table of names still to draw and its fixed save slots.
#include <algorithm>

#include "core/world.h"

namespace wf {

namespace {

// The save names of the fixed slots: two quick saves and the automatic save.
constexpr const char* FixedSaveNames[World::FixedSaveSlotCount] = {"QuickSave", "QuickSave2", "AutoSave"};

}  // namespace

void World::RemoveDrawnName(const ResourceName& name, std::uint8_t row, std::uint8_t column) {
    if (row >= DrawnNameRows || column >= DrawnNameColumns) {
        return;
    }
    std::vector<ResourceName>& names = drawnNames[row][column];
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) {
        names.erase(found);
    }
}

std::string World::GetFixedSaveName(std::uint8_t slot) {
    return slot < FixedSaveSlotCount ? std::string(FixedSaveNames[slot]) : std::string();
}

}  // namespace wf
