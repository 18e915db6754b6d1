// A spell cast at once in a crowded area.
//
// A spell of one ability with 10 features of target type 4 cast at a point
// by a creature standing among the other scriptable objects of one area
// (200 or 800 objects in all): 10 effect clones an object, each in its own
// effect message, the spell-cast trigger sent to the others around the
// caster and the launch told to the peers; the queue is cleared after each
// cast. Beside it as many plain Effect::Clone calls. Goal: within 4x.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "area/area.h"
#include "authoring/item_spell_writer.h"
#include "core/application.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "scriptable/scriptable_object.h"
#include "support/resource_folder_builder.h"

namespace {

constexpr int FeatureCount = 10;

struct CastingScene {
    explicit CastingScene(int objectCount) : area(0) {
        wf::SetReportsToStandardError(false);
        app.world = std::make_unique<wf::World>();
        wf::ResourceManager& manager = app.resourceManager;
        wf::ResourceFactory::Install(manager);
        wf::SetActiveResourceManager(&manager);
        wf::authoring::SpellValues spell;
        spell.abilities.push_back(wf::authoring::SpellAbilityValues{});
        for (int feature = 0; feature < FeatureCount; ++feature) {
            spell.abilities[0].effects.push_back(wf::authoring::FeatureRecord(12, 4));
        }
        folder.Write("CROWD", wf::ResourceType::Spl, wf::authoring::BuildSpell(spell));
        manager.AddFolder(folder.Path(), 0);
        manager.GetIndex().Refresh();
        area.world = app.world.get();
        area.view.worldWidth = 640;
        area.view.worldHeight = 480;
        // The caster, a creature, among scriptable objects that every
        // search of the area sees (a creature without a shown animation
        // is not searched).
        for (int index = 0; index < objectCount; ++index) {
            wf::ScriptableObject* object = index == 0 ? new wf::Creature : new wf::ScriptableObject;
            object->identity.allegiance = 0;
            std::int32_t id = -1;
            app.world->objectTable.Add(&id, object, -1);
            const wf::platform::Point point{100 + index % 20, 100 + index / 20};
            object->AddToArea(&area, &point, 0, wf::SortedListKind);
            objects.push_back(object);
        }
        area.UpdateObjectLists();
    }
    ~CastingScene() {
        app.messageQueue.Clear();
        wf::SetActiveResourceManager(nullptr);
    }

    wf::Application app;
    wf::test::ResourceFolderBuilder folder;
    wf::Area area;
    std::vector<wf::ScriptableObject*> objects;
};

void CastInACrowd(benchmark::State& state) {
    CastingScene scene(static_cast<int>(state.range(0)));
    wf::ScriptableObject& caster = *scene.objects[0];
    const wf::ResourceName spell("CROWD");
    std::size_t messages = 0;
    for (auto _ : state) {
        const wf::ActionStatus status = caster.CastSpellAtPoint(spell, {110, 105}, 0, -1, nullptr, 0);
        benchmark::DoNotOptimize(status);
        messages = scene.app.messageQueue.GetCount();
        scene.app.messageQueue.Clear();
    }
    // The messages of one cast: the effects, the peers' projectile and the triggers.
    state.counters["messages"] = static_cast<double>(messages);
}
// Crowds of 200 and 800 objects.
BENCHMARK(CastInACrowd)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

void PlainClones(benchmark::State& state) {
    wf::EffectRecord record;
    wf::InitEffectRecord(record, 12);
    const std::unique_ptr<wf::Effect> effect =
        wf::CreateEffect(record, wf::platform::Point{-1, -1}, -1, wf::platform::Point{-1, -1}, -1);
    for (auto _ : state) {
        for (std::int64_t clone = 0; clone < state.range(0) * FeatureCount; ++clone) {
            std::unique_ptr<wf::Effect> copy = effect->Clone();
            benchmark::DoNotOptimize(copy.get());
        }
    }
}
BENCHMARK(PlainClones)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

}  // namespace
