// Feeds arbitrary bytes to the AREA reader. A file that the whole-file check
// accepts is loaded into an area over a small map (WED and search bitmap in
// a temporary resource folder), its lists are brought up to date and it is
// saved; whatever was saved must pass the check again and load again. A
// refused file must leave the object table as it was.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "area/area.h"
#include "authoring/search_bitmap_writer.h"
#include "authoring/tile_map_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/resource_types.h"
#include "fuzz_support.h"
#include "resources/resource_factory.h"
#include "support/area_projectile_fixture.h"
#include "support/process_world.h"
#include "support/resource_folder_builder.h"

namespace {

using wf::fuzz::Check;

using Setup = wf::test::ProcessWorld;

Setup& SetUp() {
    static Setup setup = [] {
        if (std::getenv("WF_FUZZ_REPORTS") == nullptr)
            wf::fuzz::SilenceReports();
        Setup made = wf::test::MakeProcessWorld();
        made.folder->Write("MAP01", wf::ResourceType::Wed,
                           wf::authoring::BuildWedImage(wf::authoring::SingleOverlayWed(8, 6)));
        made.folder->Write("MAP01SR", wf::ResourceType::SearchMap,
                           wf::authoring::BuildSearchBitmap(wf::authoring::FilledSearchArt(32, 24, '.')));
        // The landed trap the seeds name.
        made.folder->Write(
            "TRAP01", wf::ResourceType::Projectile,
            wf::test::AreaProjectileResource(wf::test::AreaProjectileBody(wf::ProjectileAreaFlags::Trap)));
        made.app->resourceManager.AddFolder(made.folder->Path(), 0);
        return made;
    }();
    return setup;
}

using wf::test::ClearWorld;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& setup = SetUp();
    wf::World& world = *setup.app->world;
    ClearWorld(world);
    const bool accepted = wf::CheckAreaFile(data, size) == nullptr;
    const std::int16_t serial = world.objectTable.GetNextSerial();
    world.areas[0] = std::make_unique<wf::Area>(0);
    wf::Area& area = *world.areas[0];
    area.name = wf::ResourceName("AR0100");
    area.Load(data, size, 0);
    if (!accepted) {
        Check(area.isLoaded.load() == 0);
        Check(world.objectTable.GetNextSerial() == serial);
        ClearWorld(world);
        return 0;
    }
    if (area.isLoaded.load() != 0) {
        area.UpdateObjectLists();
        std::vector<std::uint8_t> saved;
        if (area.Save(saved, 0) == wf::AreaSaveResult::Written) {
            const char* reason = wf::CheckAreaFile(saved.data(), saved.size());
            if (reason != nullptr && std::getenv("WF_FUZZ_REPORTS") != nullptr) {
                std::fprintf(stderr, "saved file refused: %s\n", reason);
                if (FILE* out = std::fopen("/tmp/area_core_saved.bin", "wb")) {
                    std::fwrite(saved.data(), 1, saved.size(), out);
                    std::fclose(out);
                }
            }
            Check(reason == nullptr);
            world.areas[1] = std::make_unique<wf::Area>(1);
            world.areas[1]->name = wf::ResourceName("AR0101");
            world.areas[1]->Load(saved.data(), saved.size(), 0);
            Check(world.areas[1]->isLoaded.load() != 0);
        }
    }
    ClearWorld(world);
    return 0;
}
