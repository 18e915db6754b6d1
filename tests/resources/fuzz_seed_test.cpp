// The seed corpus of the tagged-resource fuzz target is built by the test
// image builder: each committed seed must still be what the builder makes,
// and must pass its kind's header test, so the fuzzer starts from files that
// reach the section readers. Run with WF_WRITE_FUZZ_SEEDS=1 to write the
// seeds again after a format change.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "authoring/byte_image_writer.h"
#include "authoring/item_spell_writer.h"
#include "authoring/tile_map_writer.h"
#include "authoring/ui_panel_writer.h"
#include "resources/chui_file.h"
#include "resources/item_spell_files.h"
#include "resources/tagged_files.h"
#include "resources/wed_file.h"
#include "support/text_files.h"

namespace wf {
namespace {

struct Seed {
    const char* fileName;
    std::uint16_t type;  // the first byte of the seed is type - 1000
    std::vector<std::uint8_t> image;
    std::function<std::unique_ptr<TaggedResourceFile>(std::vector<std::uint8_t>)> build;
};

template <typename File>
std::unique_ptr<TaggedResourceFile> Make(std::vector<std::uint8_t> image) {
    return std::make_unique<File>(std::move(image));
}

std::vector<Seed> Seeds() {
    authoring::WedImageSpec wed;
    wed.overlays.push_back({2, 1, "TILES", {authoring::MakeTileCell(0), authoring::MakeTileCell(1)}, {0, 1}});
    wed.doors.push_back({"DOOR", 0, 1, std::vector{authoring::MakeWallPolygon(0, 3, 0)}, std::nullopt});
    wed.doorTileIndices = {1};
    wed.screenCells = {{0, 1}};
    wed.polygonIndices = {0};
    wed.wallPolygons = {authoring::MakeWallPolygon(0, 3, 0x01)};
    wed.vertices = {{0, 0}, {64, 0}, {0, 64}};

    authoring::ChuiImageSpec chui;
    chui.panels.push_back({1, 0, {authoring::MakeControlRecord(1, 0, 0, 8, 8, 0x100, 4)}});
    chui.panels.push_back({2, ChuiLayout::PanelNotBuilt, {}});

    authoring::ItemSpellImageSpec abilities;
    abilities.equipEffects = {authoring::MakeEffectRecord(1)};
    abilities.abilities.push_back({0, {authoring::MakeEffectRecord(2), authoring::MakeEffectRecord(3)}});
    abilities.abilities.push_back({1, {}});

    return {
        {"wed.bin", ResourceType::Wed, authoring::BuildWedImage(wed), Make<WedFile>},
        {"chui.bin", ResourceType::Chui, authoring::BuildChuiImage(chui), Make<ChuiFile>},
        {"item.bin", ResourceType::Itm, authoring::BuildItemImage(abilities), Make<ItmFile>},
        {"spell.bin", ResourceType::Spl, authoring::BuildSpellImage(abilities), Make<SplFile>},
        {"store_copy.bin", ResourceType::Stor, authoring::BuildTaggedHeader("STOO", "V1.0", 8),
         Make<StorFile>},
        {"character_v2.bin", ResourceType::Chr, authoring::BuildTaggedHeader("CHR ", "V2.0", 8),
         Make<ChrFile>},
    };
}

std::string SeedBytes(const Seed& seed) {
    std::string bytes(1, static_cast<char>(seed.type - 1000));
    bytes.append(seed.image.begin(), seed.image.end());
    return bytes;
}

TEST(FuzzSeeds, TheCommittedSeedsAreWhatTheBuilderMakesAndPassTheirHeaderTests) {
    const std::filesystem::path folder = WF_TAGGED_RESOURCE_CORPUS;
    const char* write = std::getenv("WF_WRITE_FUZZ_SEEDS");
    for (const Seed& seed : Seeds()) {
        SCOPED_TRACE(seed.fileName);
        const std::unique_ptr<TaggedResourceFile> file = seed.build(seed.image);
        EXPECT_NE(file->Demand(), nullptr);
        file->Release();
        if (write && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(test::WriteFile(folder / seed.fileName, SeedBytes(seed)));
        }
        EXPECT_EQ(test::ReadFile(folder / seed.fileName), SeedBytes(seed));
    }
}

}  // namespace
}  // namespace wf
