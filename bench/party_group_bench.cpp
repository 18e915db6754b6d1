// PartyGroup::MoveTo of 16 members (argument: the selected members, 6 or
// 16, so that growth shows in one run) in formation 11 on a dense 200 x 200
// search map, beside the line walks toward the members that the move makes
// (the anchor's and each member's), run alone over the same cells.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "area/area.h"
#include "area/search_map.h"
#include "authoring/search_bitmap_writer.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "party/party_group.h"
#include "support/area_with_creatures.h"
#include "support/process_world.h"
#include "support/resource_folder_builder.h"

namespace {

constexpr std::int32_t MapSize = 200;
// The members standing in the area; the benchmarks select the first ones.
constexpr std::int32_t MemberCount = 16;
constexpr std::int16_t Formation = 11;
constexpr std::int32_t WalkSteps = 10;
// Where the members stand and where they are sent (area pixels).
constexpr wf::platform::Point GroupCorner{800, 1200};
constexpr wf::platform::Point Target{1600, 900};

struct Scene {
    wf::Area* area = nullptr;
    std::vector<std::int32_t> members;
    // The members themselves, for the loop's own upkeep (the table owns them).
    std::vector<wf::Creature*> creatures;
};

// A dense map (about two cells in three walls), the members' column
// and the target's surroundings kept open so that every walk finds a cell.
wf::authoring::SearchArt DenseArt() {
    wf::authoring::SearchArt art = wf::authoring::FilledSearchArt(MapSize, MapSize, '.');
    std::mt19937 random(37);
    for (std::string& row : art.rows) {
        for (char& cell : row) {
            if (random() % 3 != 0) {
                cell = '#';
            }
        }
    }
    // The target's cell is open: the anchor is the target itself.
    art.rows[Target.y / wf::SearchCellHeight][Target.x / wf::SearchCellWidth] = '.';
    return art;
}

Scene& SetUp() {
    static Scene scene = [] {
        wf::SetReportsToStandardError(false);
        wf::test::ProcessWorld made = wf::test::MakeProcessWorld();
        made.app->resourceManager.AddFolder(made.folder->Path(), 0);
        made.folder->Write("DENSESR", wf::ResourceType::SearchMap,
                           wf::authoring::BuildSearchBitmap(DenseArt()));
        made.folder->Write("SHOWN", wf::ResourceType::ImageSet, wf::test::ShownCreatureImages());
        made.app->resourceManager.GetIndex().Refresh();
        wf::World& world = *made.app->world;
        Scene built;
        built.area = &wf::test::LoadExploredArea(world, "DENSESR", MapSize, MapSize);
        world.currentAreaSlot = 0;
        for (std::int32_t index = 0; index < MemberCount; ++index) {
            const wf::platform::Point at{GroupCorner.x + (index % 4) * 32, GroupCorner.y + (index / 4) * 24};
            const std::int32_t id =
                wf::test::PlaceShownCreature(*built.area, at, wf::ResourceName("SHOWN"), wf::SortedListKind);
            built.members.push_back(id);
            wf::ObjectReadAccess access(id);
            built.creatures.push_back(static_cast<wf::Creature*>(access.Object()));
        }
        return built;
    }();
    return scene;
}

// The scene with its first `selectedCount` members selected.
Scene& SetUpSelected(std::int32_t selectedCount) {
    Scene& scene = SetUp();
    wf::PartyGroup& group = wf::theApp->world->selection;
    group.ClearMembers();
    for (std::int32_t index = 0; index < selectedCount && index < MemberCount; ++index) {
        group.AddMember(scene.members[static_cast<std::size_t>(index)]);
    }
    return scene;
}

void MemberCounts(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("members")->Arg(6)->Arg(MemberCount);
}

void BM_PartyGroupMoveTo(benchmark::State& state) {
    const auto selectedCount = static_cast<std::int32_t>(state.range(0));
    Scene& scene = SetUpSelected(selectedCount);
    wf::PartyGroup& group = wf::theApp->world->selection;
    for (auto _ : state) {
        group.MoveTo(Target.x, Target.y, 0, Formation, -1, -1);
        // The queues are emptied again, as the stop before a click's move
        // does: the actions the move queued are freed inside the timing, but
        // the upkeep takes no object access of its own.
        for (wf::Creature* creature : scene.creatures) {
            creature->ClearQueue(0);
        }
    }
    state.SetItemsProcessed(state.iterations() * selectedCount);
}
BENCHMARK(BM_PartyGroupMoveTo)->Apply(MemberCounts);

// The baseline: the anchor's walk and each member's, as MoveTo makes them.
void BM_FormationLineWalks(benchmark::State& state) {
    const auto selectedCount = static_cast<std::int32_t>(state.range(0));
    Scene& scene = SetUpSelected(selectedCount);
    wf::PartyGroup& group = wf::theApp->world->selection;
    struct Walk {
        wf::CellPoint from;
        wf::CellPoint toward;
    };
    std::vector<Walk> walks;
    wf::platform::Point first{0, 0};
    {
        wf::ObjectReadAccess access(scene.members.front());
        first = access.Object()->position;
    }
    const std::int16_t angle = wf::PartyGroup::ComputeFormationAngle(first, Target);
    const std::vector<wf::platform::Point> offsets = group.ComputeFormationOffsets(Formation, angle, 0);
    for (std::size_t index = 0; index < static_cast<std::size_t>(selectedCount); ++index) {
        wf::ObjectReadAccess access(scene.members[index]);
        const wf::platform::Point own = access.Object()->position;
        const wf::CellPoint ownCell{own.x / wf::SearchCellWidth, own.y / wf::SearchCellHeight};
        if (index == 0) {
            walks.push_back({{Target.x / wf::SearchCellWidth, Target.y / wf::SearchCellHeight}, ownCell});
        }
        const wf::platform::Point place{
            Target.x + offsets[index].x * wf::SearchCellWidth / wf::FormationOffsetUnitsPerCell + 8,
            Target.y + offsets[index].y * wf::SearchCellHeight / wf::FormationOffsetUnitsPerCell + 6};
        walks.push_back({{place.x / wf::SearchCellWidth, place.y / wf::SearchCellHeight}, ownCell});
    }
    group.UnmarkMemberCells();
    for (auto _ : state) {
        for (const Walk& walk : walks) {
            wf::CellPoint cell = walk.from;
            benchmark::DoNotOptimize(
                scene.area->FindFreeCellOnLine(walk.toward.x, walk.toward.y, cell, 1, WalkSteps));
            benchmark::DoNotOptimize(cell);
        }
    }
    group.MarkMemberCells();
    state.SetItemsProcessed(state.iterations() * selectedCount);
}
BENCHMARK(BM_FormationLineWalks)->Apply(MemberCounts);

}  // namespace
