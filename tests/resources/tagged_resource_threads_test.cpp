// Two threads demand and release one resource object at once, as the tick
// and drawing threads do with an area's files: every demand that the file
// passes must answer the image with its sections set, however the other
// thread's Demand and Release interleave.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "authoring/byte_image_writer.h"
#include "authoring/item_spell_writer.h"
#include "authoring/tile_map_writer.h"
#include "authoring/ui_panel_writer.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "resources/chui_file.h"
#include "resources/item_spell_files.h"
#include "resources/resource_factory.h"
#include "resources/wed_file.h"
#include "support/resource_folder_builder.h"

namespace wf {
namespace {

constexpr int Iterations = 4000;

// Runs `body` on two threads at once, `Iterations` times each; answers the
// number of passes in which it answered false.
int RunOnTwoThreads(const std::function<bool()>& body) {
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    const auto worker = [&] {
        ready.fetch_add(1);
        while (ready.load() < 2) {
            std::this_thread::yield();
        }
        for (int i = 0; i < Iterations; ++i) {
            if (!body()) {
                failures.fetch_add(1);
            }
        }
    };
    std::thread first(worker);
    std::thread second(worker);
    first.join();
    second.join();
    return failures.load();
}

std::vector<std::uint8_t> WedImage() {
    authoring::WedImageSpec spec;
    spec.overlays.push_back({3, 2, "BASE", {}, {1, 2, 3, 4, 5, 6}});
    for (std::uint16_t seed = 0; seed < 6; ++seed) {
        spec.overlays[0].cells.push_back(authoring::MakeTileCell(seed));
    }
    spec.doors.push_back({"DOOR", 0, 1, std::nullopt, std::nullopt});
    spec.doorTileIndices = {5};
    return authoring::BuildWedImage(spec);
}

bool DemandAndReadWed(WedFile& wed) {
    std::uint8_t* image = wed.Demand();
    bool ok = image != nullptr && wed.header == image;
    if (ok) {
        const WedTileCell* last = wed.GetTileCell(0, 2, 1);
        const WedDoor* door = wed.GetDoor(0);
        ok = wed.GetOverlay(0) && wed.GetOverlay(0)->width == 3 && last && last->firstTileIndex == 5 &&
             door && wed.GetTileCellByIndex(0, wed.GetDoorTileIndices()[door->firstDoorTile].value) == last;
    }
    wed.Release();
    return ok;
}

TEST(TaggedResourceThreads, AManagedWedDemandedAndReleasedOnTwoThreadsAlwaysAnswersItsSections) {
    const int assertionsBefore = GetAssertionCount();
    test::ResourceFolderBuilder data;
    data.Write("AR0100", ResourceType::Wed, WedImage());
    ResourceManager manager;
    ResourceFactory::Install(manager);
    manager.AddFolder(data.Path(), 0);
    auto* wed = dynamic_cast<WedFile*>(manager.Get("AR0100", ResourceType::Wed, 1));
    ASSERT_NE(wed, nullptr);

    EXPECT_EQ(RunOnTwoThreads([&] { return DemandAndReadWed(*wed); }), 0);

    EXPECT_EQ(wed->GetDemandCount(), 0);
    EXPECT_EQ(wed->valid, 0u);
    EXPECT_EQ(wed->header, nullptr);
    manager.Return(wed);
    EXPECT_EQ(GetAssertionCount(), assertionsBefore);
}

TEST(TaggedResourceThreads, FilesOverMemoryImagesDemandedOnTwoThreadsAlwaysAnswerTheirSections) {
    const int assertionsBefore = GetAssertionCount();
    WedFile wed(WedImage());
    EXPECT_EQ(RunOnTwoThreads([&] { return DemandAndReadWed(wed); }), 0);

    authoring::ChuiImageSpec chuiSpec;
    chuiSpec.panels.push_back({7, 0, {authoring::MakeControlRecord(70, 0, 0, 1, 1, 0)}});
    ChuiFile chui(authoring::BuildChuiImage(chuiSpec));
    EXPECT_EQ(RunOnTwoThreads([&] {
                  const bool ok = chui.Demand() && chui.GetPanel(0) && chui.GetPanel(0)->id == 7 &&
                                  chui.GetControl(0, 0) != nullptr;
                  chui.Release();
                  return ok;
              }),
              0);

    authoring::ItemSpellImageSpec itemSpec;
    itemSpec.abilities.push_back({1, {authoring::MakeEffectRecord(9)}});
    ItmFile item(authoring::BuildItemImage(itemSpec));
    EXPECT_EQ(RunOnTwoThreads([&] {
                  const bool ok = item.Demand() && item.GetEquipEffectCount() == 0 &&
                                  item.GetAbilityEffect(0, 0) != nullptr;
                  item.Release();
                  return ok;
              }),
              0);

    EXPECT_EQ(wed.GetDemandCount() + chui.GetDemandCount() + item.GetDemandCount(), 0);
    EXPECT_EQ(GetAssertionCount(), assertionsBefore);
}

std::uint32_t FlagsOf(const std::uint8_t* header) {
    std::uint32_t flags = 0;
    std::memcpy(&flags, header + 0x18, sizeof flags);
    return flags;
}

// A file that fails its test is tested again on every demand, while other
// holders of a demand read single header fields through `header` (as the
// spell holder does for a failed file): the test again must not write what
// they read.
TEST(TaggedResourceThreads, HeaderFieldsOfAFailedFileAreReadOnTwoThreadsWhileItIsTestedAgain) {
    const int assertionsBefore = GetAssertionCount();
    authoring::ItemSpellImageSpec spec;
    spec.version = "V2  ";
    std::vector<std::uint8_t> image = authoring::BuildSpellImage(spec);
    authoring::PatchU32(image, 0x18, 0x0800);
    SplFile spell(image);
    authoring::WedImageSpec wedSpec;
    wedSpec.version = "V1.4";
    WedFile wed(authoring::BuildWedImage(wedSpec));
    EXPECT_EQ(RunOnTwoThreads([&] {
                  const bool failed = spell.Demand() == nullptr && wed.Demand() == nullptr;
                  const bool read = spell.header && FlagsOf(spell.header) == 0x0800 && wed.header &&
                                    wed.header[0] == 'W' && wed.overlays == nullptr;
                  spell.Release();
                  wed.Release();
                  return failed && read;
              }),
              0);
    EXPECT_EQ(spell.GetDemandCount() + wed.GetDemandCount(), 0);
    EXPECT_EQ(GetAssertionCount(), assertionsBefore);
}

}  // namespace
}  // namespace wf
