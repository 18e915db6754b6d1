// A creature drawn with every look layer against the same creature drawn as
// its bare sprite, in the same run.
//
// BM_CreatureWithEveryLookLayer: the body of armour level 2 with a head, an
// off-hand piece, an off-hand weapon and a weapon layer, three colour effects
// (a tint, a glow and a light), the timers' tint and a hit flash. Goal:
// "x_bare" (the ratio of its time to the bare sprite's) under 2.
// BM_CreatureWithLooksAndVisuals: the same with an overlay, the overlay
// animation and an attached visual drawn over it as well (no goal; the
// visuals are pictures of their own, each as large as the weapon).
//
// Both sides are drawn in turn in each iteration, each first every other
// time, by the thread's processor time.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "area/area.h"
#include "bench_timing.h"
#include "core/application.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/video_surface.h"
#include "resources/resource_factory.h"
#include "authoring/image_set_writer.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"

using namespace wf::authoring;

namespace {

constexpr int BodySequences = wf::SequenceCodeCount * wf::DirectionCount;

// An image set whose every sequence shows one frame of the size, its point
// at the middle of its bottom edge, in colours of the creature ranges.
std::vector<std::uint8_t> Images(int width, int height, int sequences) {
    wf::authoring::ImageSetSpec spec;
    spec.palette.assign(256, wf::MakeColour(90, 120, 150));
    for (int entry = 0; entry < 256; ++entry) {
        spec.palette[static_cast<std::size_t>(entry)] =
            wf::MakeColour(static_cast<std::uint8_t>(entry), static_cast<std::uint8_t>(255 - entry), 80);
    }
    spec.frames.push_back(wf::authoring::MakeFrame(width, height, width / 2, height, 7));
    for (int sequence = 0; sequence < sequences; ++sequence) {
        spec.sequences.push_back({0});
    }
    return wf::authoring::WriteImageSet(spec);
}

struct Scene {
    Scene() : area(0) {
        wf::ResourceManager& manager = app.App().resourceManager;
        wf::ResourceFactory::Install(manager);
        wf::SetActiveResourceManager(&manager);
        manager.AddFolder(folder.Path(), 0);
        folder.Write("KNGT", wf::ResourceType::ImageSet, Images(64, 80, BodySequences));
        folder.Write("KNGT2", wf::ResourceType::ImageSet, Images(64, 80, BodySequences));
        folder.Write("KNGTHM", wf::ResourceType::ImageSet, Images(20, 20, BodySequences));
        folder.Write("KNGTSH", wf::ResourceType::ImageSet, Images(28, 36, BodySequences));
        folder.Write("KNGTDGL", wf::ResourceType::ImageSet, Images(16, 32, BodySequences));
        folder.Write("KNGTSW", wf::ResourceType::ImageSet, Images(24, 48, BodySequences));
        folder.Write(wf::Creature::CreatureVisualsImageSet, wf::ResourceType::ImageSet, Images(32, 32, 32));
        folder.Write("AURA", wf::ResourceType::ImageSet, Images(40, 40, 1));
        manager.GetIndex().Refresh();
        bare = Place(100);
        looks = Place(200);
        visuals = Place(300);
        DressUp(*looks);
        DressUp(*visuals);
        visuals->overlayFlags[1] = true;
        visuals->PlayOverlayAnimation(1, 12, 0x80);
        visuals->PlayAttachedVisual(wf::ResourceName("AURA"));
        visuals->StepLooks();
    }
    static void DressUp(wf::Creature& creature) {
        const std::uint8_t colours[7] = {};
        wf::CreatureAnimation& animation = *creature.GetAnimation();
        animation.SetSlot1Look('2', colours);
        animation.SetSlot6Look("HM", colours);
        animation.SetSlot9Look("SH", colours);
        animation.SetWeaponLook("DGL", colours, wf::ItemOffHandLookFlag, {34, 33, 33});
        animation.SetWeaponLook("SW", colours, 0, {34, 33, 33});
        animation.AddColorEffect(wf::CreatureAnimation::TintEffectType, 255, 0xC0E0FF, 1);
        animation.AddColorEffect(wf::CreatureAnimation::GlowEffectType, 2, 0x0000FF, 1);
        animation.AddColorEffect(wf::CreatureAnimation::LightEffectType, 255, 0x202020, 1);
        animation.SetTint(0, 0xB0B0B0, 1);
        animation.SetFlash(96);
    }
    ~Scene() {
        for (const auto& creature : creatures) {
            creature->RemoveFromArea();
        }
        wf::SetActiveResourceManager(nullptr);
    }
    std::unique_ptr<wf::Creature> MakeCreature() {
        auto creature = std::make_unique<wf::Creature>();
        wf::CreatureAnimationFigures figures;
        figures.imageSet = wf::ResourceName("KNGT");
        creature->animation = std::make_unique<wf::CreatureAnimation>(1, figures, nullptr, 0);
        return creature;
    }
    wf::Creature* Place(int x) {
        creatures.push_back(MakeCreature());
        wf::Creature* creature = creatures.back().get();
        const wf::platform::Point point{x, 150};
        creature->AddToArea(&area, &point, 0, wf::SortedListKind);
        return creature;
    }

    wf::test::TestApplication app;
    wf::test::ResourceFolderBuilder folder;
    wf::Area area;
    std::vector<std::unique_ptr<wf::Creature>> creatures;
    wf::Creature* bare = nullptr;
    wf::Creature* looks = nullptr;
    wf::Creature* visuals = nullptr;
};

void MeasureBesideBare(benchmark::State& state, Scene& scene, wf::Creature& dressed) {
    auto surface = wf::VideoSurface::Create(320, 240);
    const wf::platform::Point origin{0, 0};
    constexpr int DrawsPerIteration = 100;
    double looksSeconds = 0;
    double bareSeconds = 0;
    bool bareFirst = false;
    for (auto _ : state) {
        const auto drawLooks = [&] {
            for (int draw = 0; draw < DrawsPerIteration; ++draw) {
                benchmark::DoNotOptimize(dressed.Draw(*surface, origin, nullptr));
            }
        };
        const auto drawBare = [&] {
            for (int draw = 0; draw < DrawsPerIteration; ++draw) {
                benchmark::DoNotOptimize(scene.bare->Draw(*surface, origin, nullptr));
            }
        };
        if (bareFirst) {
            bareSeconds += wf::bench::TimedOnCpu(drawBare);
        }
        const double looked = wf::bench::TimedOnCpu(drawLooks);
        if (!bareFirst) {
            bareSeconds += wf::bench::TimedOnCpu(drawBare);
        }
        bareFirst = !bareFirst;
        looksSeconds += looked;
        state.SetIterationTime(looked);
    }
    const double draws = static_cast<double>(state.iterations()) * DrawsPerIteration;
    state.counters["looks_us"] = looksSeconds * 1e6 / draws;
    state.counters["bare_us"] = bareSeconds * 1e6 / draws;
    state.counters["x_bare"] = looksSeconds / bareSeconds;
}
void BM_CreatureWithEveryLookLayer(benchmark::State& state) {
    Scene scene;
    MeasureBesideBare(state, scene, *scene.looks);
}
BENCHMARK(BM_CreatureWithEveryLookLayer)->UseManualTime()->MinTime(0.5);

void BM_CreatureWithLooksAndVisuals(benchmark::State& state) {
    Scene scene;
    MeasureBesideBare(state, scene, *scene.visuals);
}
BENCHMARK(BM_CreatureWithLooksAndVisuals)->UseManualTime()->MinTime(0.5);

}  // namespace
