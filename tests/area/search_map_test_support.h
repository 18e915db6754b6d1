#pragma once
// Shared set-up of the search-map and path tests: a headless application
// (theApp with a World) whose resource manager serves a temporary folder,
// reports caught, and search maps loaded from ASCII art.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "area/search_map.h"
#include "authoring/search_bitmap_writer.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"

namespace wf::platform {

inline void PrintTo(const Point& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}

}  // namespace wf::platform

namespace wf::test {
using namespace authoring;

// A cost table with one cost for every terrain index, and the given ones.
inline std::array<std::uint8_t, 16> CostTable(
    std::uint8_t open, std::initializer_list<std::pair<int, std::uint8_t>> costs = {}) {
    std::array<std::uint8_t, 16> table{};
    table.fill(open);
    for (const auto& [terrain, cost] : costs) {
        table[static_cast<std::size_t>(terrain)] = cost;
    }
    return table;
}

// Walls (0) and terrain 8 impassable, everything else costing 5.
inline std::array<std::uint8_t, 16> WalkingCosts() {
    return CostTable(5, {{0, Impassable}, {8, Impassable}});
}

class SearchMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetReportsToStandardError(false);
        SetReportHook([this](const Report& report) { reports_.push_back(report); });
        app_.App().resourceManager.AddFolder(folder_.Path(), 0);
        SetActiveResourceManager(&app_.App().resourceManager);
    }
    void TearDown() override {
        SetActiveResourceManager(nullptr);
        SetReportHook(nullptr);
        SetReportsToStandardError(true);
    }

    // Writes the art as the search bitmap `name` and loads it into the map.
    void LoadArt(SearchMap& map, const SearchArt& art, const std::string& name = "SRCH",
                 Area* owner = nullptr) {
        folder_.Write(name, ResourceType::SearchMap, BuildSearchBitmap(art));
        app_.App().resourceManager.GetIndex().Refresh();
        map.Load(owner, name);
    }
    void LoadRows(SearchMap& map, std::vector<std::string> rows, std::int32_t bitsPerPixel = 8) {
        SearchArt art;
        art.rows = std::move(rows);
        art.bitsPerPixel = bitsPerPixel;
        LoadArt(map, art);
    }
    World& GetWorld() { return app_.GetWorld(); }

    std::vector<Report> reports_;
    TestApplication app_;
    ResourceFolderBuilder folder_;
};

}  // namespace wf::test
