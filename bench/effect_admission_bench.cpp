// Effect admission against full protection lists (the creature's per-tick
// effect pass is measured in effect_list_bench.cpp).
//
// CheckApply against returned and immune lists of 50 effects each
// (argument: the entries of each list; also 10 and 200, so that growth
// shows in one run), a third
// of them effect-file effects (opcode 177) naming four files: as built, each
// admission reads each file once through its file cache; beside it the same
// two list tests without the cache, reading the file of every entry (what an
// admission costs without one). Goal: cached at least 5x faster.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "effects/effect_list.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "scriptable/creature_derived_stats.h"
#include "support/resource_folder_builder.h"

namespace {

constexpr int FileCount = 4;

std::unique_ptr<wf::Effect> MakeEffect(std::uint16_t opcode, std::int32_t param1, std::uint16_t timing) {
    wf::EffectRecord record;
    wf::InitEffectRecord(record, opcode);
    record.Write<std::int32_t>(wf::EffectRecordField::Param1, param1);
    record.Write<std::uint16_t>(wf::EffectRecordField::Timing, timing);
    return wf::CreateEffect(record, wf::platform::Point{-1, -1}, -1, wf::platform::Point{-1, -1}, -1);
}

std::string FileName(int index) {
    return "EFFBENC" + std::to_string(index);
}

// An effect file of one body: opcode 20 with param1 = 1000 + its index.
std::vector<std::uint8_t> EffectFile(int index) {
    std::unique_ptr<wf::Effect> effect = MakeEffect(20, 1000 + index, 1);
    std::vector<std::uint8_t> bytes{'E', 'F', 'F', ' ', 'V', '2', '.', '0'};
    bytes.insert(bytes.end(), effect->body.bytes.begin(), effect->body.bytes.end());
    return bytes;
}

class AdmissionScene {
public:
    explicit AdmissionScene(int listSize) {
        wf::ResourceFactory::Install(manager_);
        wf::SetActiveResourceManager(&manager_);
        manager_.AddFolder(folder_.Path(), 0);
        for (int index = 0; index < FileCount; ++index) {
            folder_.Write(FileName(index), wf::ResourceType::Eff, EffectFile(index));
        }
        manager_.GetIndex().Refresh();
        wf::CreatureDerivedStats& stats = creature_.GetActiveStats();
        for (wf::EffectList* list : {&stats.blockedEffectsA, &stats.blockedEffectsB}) {
            for (int index = 0; index < listSize; ++index) {
                if (index % 3 == 0) {
                    std::unique_ptr<wf::Effect> holder = MakeEffect(177, 0, 1);
                    holder->body.WriteName(wf::EffectBodyField::Resource,
                                           wf::ResourceName(FileName(index % FileCount)));
                    list->AddTail(std::move(holder));
                } else {
                    list->AddTail(MakeEffect(20, index, 1));
                }
            }
        }
        incoming_ = MakeEffect(12, 7, 1);
        incoming_->sourceId = 0x10001;
    }
    ~AdmissionScene() { wf::SetActiveResourceManager(nullptr); }

    int Admit() {
        std::uint8_t* r = rolls_.data();
        return incoming_->CheckApply(creature_, r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6);
    }
    bool ListsUncached() {
        const wf::CreatureDerivedStats& stats = creature_.GetActiveStats();
        return stats.blockedEffectsB.ContainsEqual(*incoming_) ||
               stats.blockedEffectsA.ContainsEqual(*incoming_);
    }

private:
    wf::test::ResourceFolderBuilder folder_;
    wf::ResourceManager manager_;
    wf::Creature creature_;
    std::unique_ptr<wf::Effect> incoming_;
    std::array<std::uint8_t, 7> rolls_{10, 10, 10, 10, 10, 0, 50};
};

void ListSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("entries")->Arg(10)->Arg(50)->Arg(200);
}

void BM_CheckApplyWithFileCache(benchmark::State& state) {
    AdmissionScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.Admit());
    }
    state.SetLabel("a third opcode 177, four files");
}
BENCHMARK(BM_CheckApplyWithFileCache)->Apply(ListSizes);

void BM_ProtectionListsWithoutCache(benchmark::State& state) {
    AdmissionScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.ListsUncached());
    }
    state.SetLabel("the same two lists, each entry's file read");
}
BENCHMARK(BM_ProtectionListsWithoutCache)->Apply(ListSizes);

}  // namespace
