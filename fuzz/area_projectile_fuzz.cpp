// Feeds arbitrary landed-projectile entries of an area file, with the game
// time since the save and the entry's effect data, to the restore of area
// projectiles. Input: the 28-byte entry, a u32 of elapsed ticks, then the
// effect data. The entry may name one of the folder's projectile resources
// (a trap, a cloud that bursts with every visual, a cone, a resource of the
// wrong length and one of another kind) or anything else. A restored
// projectile runs its updates beside two creatures and saves its entry:
// the saved data is whole effect records, never more than it was given.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "area/area.h"
#include "area_objects/area_projectile.h"
#include "area_objects/area_record_objects.h"
#include "authoring/image_set_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "effects/effect.h"
#include "engine/resource_types.h"
#include "fuzz_support.h"
#include "support/area_projectile_fixture.h"
#include "support/area_with_creatures.h"
#include "support/process_world.h"
#include "support/resource_folder_builder.h"

namespace {

using wf::fuzz::Check;
using Setup = wf::test::ProcessWorld;

constexpr std::int32_t MapColumns = 20;  // 320 pixels
constexpr std::int32_t MapRows = 20;     // 240 pixels

void WriteProjectiles(wf::test::ResourceFolderBuilder& folder) {
    using wf::ProjectileAreaFlags::ConeBurst;
    using wf::ProjectileAreaFlags::Debris;
    using wf::ProjectileAreaFlags::FollowUp;
    using wf::ProjectileAreaFlags::Trap;
    using wf::ProjectileAreaFlags::VisibleWhenLanded;
    using wf::ProjectileAreaFlags::VisualEffect;
    folder.Write("TRAP01", wf::ResourceType::Projectile,
                 wf::test::AreaProjectileResource(wf::test::AreaProjectileBody(Trap)));
    wf::ProjectileBodyKind3 cloud =
        wf::test::AreaProjectileBody(VisibleWhenLanded | FollowUp | Debris | VisualEffect);
    cloud.areaPart.burstCount = 3;
    cloud.areaPart.triggerPeriod = 2;
    cloud.areaPart.builtInVisualKind = 0;
    cloud.areaPart.followUpIndex = 0;
    folder.Write("CLOUD01", wf::ResourceType::Projectile, wf::test::AreaProjectileResource(cloud));
    wf::ProjectileBodyKind3 cone = wf::test::AreaProjectileBody(ConeBurst | Trap);
    cone.areaPart.coneAngle = 270;
    folder.Write("CONE01", wf::ResourceType::Projectile, wf::test::AreaProjectileResource(cone));
    folder.Write("SHORT01", wf::ResourceType::Projectile, wf::test::AreaProjectileResource(cone, 600));
    wf::ProjectileBodyKind2 animated{};
    animated.common = wf::authoring::MakeCommonPart(wf::ProjectileRecordKind::Animated);
    folder.Write("ANIM01", wf::ResourceType::Projectile, wf::authoring::WriteProjectileKind2(animated));
}

Setup& SetUp() {
    static Setup setup = [] {
        if (std::getenv("WF_FUZZ_REPORTS") == nullptr) {
            wf::fuzz::SilenceReports();
        }
        Setup made = wf::test::MakeProcessWorld();
        made.folder->Write(
            "RUNSR", wf::ResourceType::SearchMap,
            wf::authoring::BuildSearchBitmap(wf::authoring::FilledSearchArt(MapColumns, MapRows, '.')));
        made.folder->Write("SHOWN", wf::ResourceType::ImageSet, wf::test::ShownCreatureImages());
        WriteProjectiles(*made.folder);
        made.app->resourceManager.AddFolder(made.folder->Path(), 0);
        return made;
    }();
    return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t Prefix = sizeof(wf::AreaProjectileEntry) + sizeof(std::uint32_t);
    if (size < Prefix) {
        return 0;
    }
    Setup& setup = SetUp();
    wf::World& world = *setup.app->world;
    wf::test::ClearWorld(world);
    wf::Area& area = wf::test::LoadExploredArea(world, "RUNSR", MapColumns, MapRows);
    static_cast<void>(
        wf::test::PlaceShownCreature(area, {150, 110}, wf::ResourceName("SHOWN"), wf::SortedListKind));
    static_cast<void>(
        wf::test::PlaceShownCreature(area, {60, 200}, wf::ResourceName("SHOWN"), wf::SortedListKind));
    area.UpdateObjectLists();
    wf::AreaProjectileEntry entry{};
    std::memcpy(&entry, data, sizeof entry);
    std::uint32_t elapsed = 0;
    std::memcpy(&elapsed, data + sizeof entry, sizeof elapsed);
    const std::uint8_t* effectData = size > Prefix ? data + Prefix : nullptr;
    const auto effectSize = static_cast<std::uint32_t>(size - Prefix);
    wf::AreaProjectile* restored = wf::CreateAreaProjectile(&area, &entry, effectData, effectSize, elapsed);
    if (restored != nullptr) {
        Check(restored->landed);
        // A body whose opcode has no effect kind is dropped at load (reported).
        Check(restored->effects.GetCount() <= effectSize / wf::EffectBody::ByteCount);
        const std::int32_t id = restored->id;
        area.UpdateObjectLists();
        for (int update = 0; update < 8; ++update) {
            wf::AreaObject* object = nullptr;
            if (world.objectTable.GetForWrite(id, wf::ThreadClass::Game, &object, -1) !=
                wf::ObjectTableResult::Ok) {
                break;  // it ended
            }
            object->Update();
            static_cast<void>(world.objectTable.ReleaseWrite(id, wf::ThreadClass::Game, -1));
            area.UpdateObjectLists();
        }
        wf::AreaObject* object = nullptr;
        if (world.objectTable.GetForRead(id, wf::ThreadClass::Game, &object, -1) ==
            wf::ObjectTableResult::Ok) {
            wf::AreaSavedRecord saved;
            wf::AreaSection section = wf::AreaSection::Doors;
            if (wf::SaveAreaRecordObject(*object, section, saved) == wf::AreaRecordSave::Saved) {
                Check(saved.bytes.size() == sizeof(wf::AreaProjectileEntry));
                Check(saved.data.size() % wf::EffectBody::ByteCount == 0);
                Check(saved.data.size() <= effectSize);
            }
            static_cast<void>(world.objectTable.ReleaseRead(id, wf::ThreadClass::Game, -1));
        }
    }
    world.FlushDeletes();
    wf::test::ClearWorld(world);
    setup.app->messageQueue.Clear();
    return 0;
}
