#pragma once
// The fixture of the animation and gender kinds: the target registered in
// the world's object table with animation 100 (footprint 1) and an
// animation table of the ids 100 and 116 (footprint 1) and 200 (footprint
// 3).
#include <cstdint>
#include <utility>
#include <vector>

#include "authoring/creature_file_writer.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "stat_kinds_fixture.h"
#include "support/resource_folder_builder.h"

namespace wf::test {
using namespace authoring;

class AnimationKindsTest : public StatKindsTest {
protected:
    AnimationKindsTest() {
        ResourceManager& manager = app_.App().resourceManager;
        ResourceFactory::Install(manager);
        SetActiveResourceManager(&manager);
        manager.AddFolder(folder_.Path(), 0);
        std::vector<CreatureAnimationRow> rows;
        for (const auto& [animationId, footprint] :
             {std::pair<std::uint16_t, std::int32_t>{100, 1}, {116, 1}, {200, 3}}) {
            CreatureAnimationRow row;
            row.animationId = animationId;
            row.imageSet = "NOIMAGES";
            row.footprint = footprint;
            row.listKind = 0;
            rows.push_back(row);
        }
        folder_.Write(CreatureAnimationTableName, ResourceType::TextTable, WriteCreatureAnimationTable(rows));
        manager.GetIndex().Refresh();
        target_->record.animationId = 100;
        target_->animation = MakeTestAnimation(100, 1);
        target_->markingMode = 1;
    }
    ~AnimationKindsTest() override { SetActiveResourceManager(nullptr); }
    ResourceFolderBuilder folder_;
};

}  // namespace wf::test
