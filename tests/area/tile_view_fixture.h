#pragma once
// What the tile layer and tile draw tests share: a resource folder for tile
// sets, a WED over memory bound to a view, and a screen video whose tile
// surfaces size the view's tile cache.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area/area_view.h"
#include "area/tile_cache.h"
#include "area/tile_layer.h"
#include "engine/diagnostics.h"
#include "engine/display_device.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/screen_video.h"
#include "resources/wed_file.h"
#include "support/resource_folder_builder.h"
#include "support/tile_map_fixture.h"

namespace wf::test {
using namespace authoring;

class TileViewFixture : public ::testing::Test {
protected:
    explicit TileViewFixture(std::int32_t slots = 64, std::int32_t width = 320, std::int32_t height = 192)
        : video(device, width, height, slots) {
        SetReportsToStandardError(false);
        previousHook_ = SetReportHook([this](const Report& report) { reports.push_back(report); });
        manager.AddFolder(folder.Path(), 0);
        SetActiveResourceManager(&manager);
        (void)cache.Init(&video);
    }
    ~TileViewFixture() override {
        view.reset();
        wed.reset();
        SetActiveResourceManager(nullptr);
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
    }

    void WriteSet(const std::string& name, const std::vector<TileLayout>& tiles) {
        folder.Write(name, ResourceType::TileSet, WriteTileSet(tiles));
        manager.GetIndex().Refresh();
    }

    // Binds the WED image to a fresh view with the cache; the binding's answer.
    int Bind(const std::vector<std::uint8_t>& image, std::uint16_t areaFlags = 0) {
        view.reset();
        wed = std::make_unique<WedFile>(image);
        view = std::make_unique<AreaView>();
        const int answer = view->LoadTileLayers(wed.get(), areaFlags, TileModeDay);
        (void)view->SetTileCache(&cache);
        return answer;
    }
    int Bind(const WedImageSpec& spec, std::uint16_t areaFlags = 0) {
        return Bind(BuildWedImage(spec), areaFlags);
    }

    // The references a tile of a layer holds in the cache (0 without a slot).
    std::int32_t References(std::int32_t layer, std::int32_t tile) const {
        const TileLayer* tileLayer = view->GetLayer(layer);
        const Tile* found = tileLayer != nullptr ? tileLayer->GetTile(tile) : nullptr;
        if (found == nullptr || found->slot < 0) {
            return 0;
        }
        return cache.entries[static_cast<std::size_t>(found->slot)].references;
    }
    // The references of tiles 0 .. count - 1 of a layer.
    std::vector<std::int32_t> ReferencesOf(std::int32_t layer, std::int32_t count) const {
        std::vector<std::int32_t> out;
        for (std::int32_t tile = 0; tile < count; ++tile) {
            out.push_back(References(layer, tile));
        }
        return out;
    }
    bool Reported(const std::string& part) const {
        for (const Report& report : reports) {
            if (report.message.find(part) != std::string::npos ||
                report.expression.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    DisplayDevice device;
    ScreenVideo video;
    ResourceFolderBuilder folder;
    ResourceManager manager;
    TileCache cache;
    std::unique_ptr<WedFile> wed;
    std::unique_ptr<AreaView> view;
    std::vector<Report> reports;

private:
    ReportHook previousHook_;
};

}  // namespace wf::test
