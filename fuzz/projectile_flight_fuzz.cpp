// A hostile projectile resource (type 1021) read through the resource
// manager and flown: the rules' projectile-resource list names it for
// projectile index 36 (type 37, the missile of the salvoes), so that the
// factory builds the missile from it, alone or as the 1 to 11 missiles of a
// salvo (types 68 to 78). The projectile is launched from one creature of an
// open, explored area at the other one (or at a point) and flies over the
// area's updates. The holder's whole-image read must agree with the reader
// of the bytes themselves.
//
// Input: a selector byte (bits 0-3: 0 the missile alone, n the salvo of n
// missiles, up to 11; bit 4: aimed at a point; bit 5: launched by the second
// creature), then the resource image. Each input rewrites the resource's
// file in place and lists the folder again, which makes a cached image
// stale; the folder, the rules and the creatures' images are made once per
// process.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "area/area.h"
#include "area_objects/projectile.h"
#include "area_objects/projectile_factory.h"
#include "area_objects/projectile_ref.h"
#include "authoring/projectile_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/resource_types.h"
#include "engine/text_resource.h"
#include "fuzz_support.h"
#include "resources/identifier_list.h"
#include "support/area_with_creatures.h"
#include "support/process_world.h"
#include "support/resource_folder_builder.h"

namespace wf {

struct IdentifierListParseAccess {
    static void Parse(IdentifierList& list, std::string_view text) {
        TextResource resource(std::vector<std::uint8_t>(text.begin(), text.end()));
        list.ParseFrom(resource, 0);
    }
};

}  // namespace wf

namespace {

using wf::fuzz::Check;

constexpr std::int32_t MapColumns = 20;  // 320 pixels
constexpr std::int32_t MapRows = 20;     // 240 pixels
constexpr const char* FuzzedName = "FUZZPRO";
constexpr std::uint16_t MissileType = 37;
constexpr std::uint16_t FirstSalvoType = 68;
constexpr int Updates = 24;

struct Setup {
    wf::test::ProcessWorld world;
};

Setup& SetUp() {
    static Setup setup = [] {
        if (std::getenv("WF_FUZZ_REPORTS") == nullptr) {
            wf::fuzz::SilenceReports();
        }
        Setup made;
        made.world = wf::test::MakeProcessWorld();
        wf::test::ResourceFolderBuilder& folder = *made.world.folder;
        folder.Write(
            "RUNSR", wf::ResourceType::SearchMap,
            wf::authoring::BuildSearchBitmap(wf::authoring::FilledSearchArt(MapColumns, MapRows, '.')));
        folder.Write("SHOWN", wf::ResourceType::ImageSet, wf::test::ShownCreatureImages());
        wf::ProjectileBodyKind2 first{};
        first.common = wf::authoring::MakeCommonPart(wf::ProjectileRecordKind::Animated, 20);
        first.animation = wf::authoring::MakeAnimationPart("SHOWN");
        folder.Write(FuzzedName, wf::ResourceType::Projectile, wf::authoring::WriteProjectileKind2(first));
        made.world.app->resourceManager.AddFolder(folder.Path(), 0);
        wf::theApp = made.world.app;
        wf::IdentifierListParseAccess::Parse(made.world.app->world->ProjectileResourceList,
                                             "IDS V1.0\n36 FUZZPRO\n");
        return made;
    }();
    return setup;
}

// The holder's read of the whole image answers what the reader of the
// bytes answers.
void CheckHolderRead(const std::uint8_t* image, std::size_t size) {
    std::uint16_t expectedKind = 0;
    wf::ProjectileBodyKind3 expected{};
    const bool readable = wf::ReadProjectileImage(image, size, expectedKind, expected);
    wf::ProjectileRef holder;
    holder.SetResource(wf::ResourceName(FuzzedName));
    std::uint16_t kind = 0;
    wf::ProjectileBodyKind3 body{};
    Check(holder.ReadImage(kind, body) == readable);
    if (readable) {
        Check(kind == expectedKind && std::memcmp(&body, &expected, sizeof body) == 0);
    }
    holder.Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    Setup& setup = SetUp();
    if (setup.world.folder
            ->Write(FuzzedName, wf::ResourceType::Projectile,
                    std::span<const std::uint8_t>(data + 1, size - 1))
            .empty()) {
        return 0;
    }
    setup.world.app->resourceManager.GetIndex().Refresh();
    CheckHolderRead(data + 1, size - 1);

    const std::uint8_t selector = data[0];
    wf::World& world = *setup.world.app->world;
    wf::test::ClearWorld(world);
    wf::Area& area = wf::test::LoadExploredArea(world, "RUNSR", MapColumns, MapRows);
    world.SetCurrentArea(0);
    // The flight steps only while the game clock runs and the area is not
    // waiting for its first frame.
    world.clock.running = 1;
    area.activationHold.store(0);
    const std::int32_t first =
        wf::test::PlaceShownCreature(area, {60, 60}, wf::ResourceName("SHOWN"), wf::SortedListKind);
    const std::int32_t second =
        wf::test::PlaceShownCreature(area, {250, 180}, wf::ResourceName("SHOWN"), wf::SortedListKind);
    area.UpdateObjectLists();

    const std::uint8_t missiles = selector & 0x0F;
    const std::uint16_t type =
        missiles == 0 ? MissileType
                      : static_cast<std::uint16_t>(FirstSalvoType + (missiles > 11 ? 10 : missiles - 1));
    const bool fromSecond = (selector & 0x20) != 0;
    const std::int32_t sourceId = fromSecond ? second : first;
    const std::int32_t targetId = (selector & 0x10) != 0 ? wf::NoneObjectId : (fromSecond ? first : second);
    const wf::platform::Point aim = fromSecond ? wf::platform::Point{60, 60} : wf::platform::Point{250, 180};
    std::unique_ptr<wf::Projectile> projectile = wf::CreateProjectile(type, nullptr);
    Check(projectile != nullptr);
    static_cast<void>(
        wf::LaunchProjectile(std::move(projectile), &area, sourceId, targetId, aim.x, aim.y, 0, 0));
    for (int update = 0; update < Updates; ++update) {
        area.Update();
        world.clock.time += 1;
    }
    world.FlushDeletes();
    wf::test::ClearWorld(world);
    world.FlushDeletes();
    setup.world.app->messageQueue.Clear();
    return 0;
}
