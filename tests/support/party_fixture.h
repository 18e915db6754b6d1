#pragma once
// The scene of the party tests: a headless application whose current area
// (slot 0) reads its search map from ASCII art ('.' open, '#' wall, one
// character a search cell of 16 x 12 pixels), creatures seated in it
// (registered, with an animation of footprint 1), the party and its
// selection, and a recorder of the messages sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "area/search_map.h"
#include "authoring/search_bitmap_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "support/area_with_creatures.h"
#include "support/resource_folder_builder.h"
#include "support/scriptable_builders.h"
#include "support/test_application.h"

namespace wf::test {

class PartyFixture : public ::testing::Test {
public:
    static constexpr const char* SearchMapName = "PARTYSR";
    static constexpr const char* ImageSetName = "SHOWN";

protected:
    PartyFixture() : world(testApp.GetWorld()), app(testApp.App()), recorder(app.messageQueue) {
        ResourceFactory::Install(app.resourceManager);
        SetActiveResourceManager(&app.resourceManager);
        app.resourceManager.AddFolder(folder.Path(), 0);
        SetReportsToStandardError(false);
        previousHook_ = SetReportHook([this](const Report& report) { reports.push_back(report); });
        Write(ImageSetName, ResourceType::ImageSet, ShownCreatureImages());
        LoadMap(std::vector<std::string>(24, std::string(40, '.')));
    }
    ~PartyFixture() override {
        world.deletingAreas = 1;
        for (auto& area : world.areas) {
            area.reset();
        }
        world.deletingAreas = 0;
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
    }

    void Write(std::string_view name, std::uint16_t type, const std::vector<std::uint8_t>& bytes) {
        folder.Write(name, type, bytes);
        app.resourceManager.GetIndex().Refresh();
    }

    // A new current area of the art; the creatures seated before stand in
    // no area afterwards.
    Area& LoadMap(const std::vector<std::string>& rows) {
        authoring::SearchArt art;
        art.rows = rows;
        Write(SearchMapName, ResourceType::SearchMap, authoring::BuildSearchBitmap(art));
        world.deletingAreas = 1;
        world.areas[0].reset();
        world.deletingAreas = 0;
        area_ = &LoadExploredArea(world, SearchMapName, static_cast<std::int32_t>(rows.front().size()),
                                  static_cast<std::int32_t>(rows.size()));
        world.currentAreaSlot = 0;
        return *area_;
    }
    Area& TheArea() { return *area_; }

    // A creature standing at the point (area pixels), facing the direction.
    Creature& Seat(platform::Point at, std::int16_t facing = 8) {
        const std::int32_t id = PlaceShownCreature(*area_, at, ResourceName(ImageSetName), SortedListKind);
        EXPECT_NE(id, NoneObjectId);
        Creature& creature = Get(id);
        creature.facing = facing;
        return creature;
    }
    // The same creature in the next party slot (and character slot).
    Creature& SeatMember(platform::Point at, std::int16_t facing = 8) {
        Creature& creature = Seat(at, facing);
        const std::uint16_t slot = world.partySize;
        world.partyOrder[slot] = creature.id;
        world.characterSlots[slot] = creature.id;
        world.partySize = static_cast<std::uint16_t>(slot + 1);
        return creature;
    }
    // A creature in no area (registered, animated).
    Creature& SeatNowhere() {
        Creature& creature = Seat({16, 12});
        creature.RemoveFromArea();
        area_->UpdateObjectLists();
        return creature;
    }

    Creature& Get(std::int32_t id) {
        // The game thread's reads count nothing: the object stays the
        // table's, reached as the tick thread would.
        AreaObject* object = nullptr;
        (void)world.objectTable.GetForRead(id, ThreadClass::Game, &object, -1);
        (void)world.objectTable.ReleaseRead(id, ThreadClass::Game, -1);
        auto* creature = dynamic_cast<Creature*>(object);
        EXPECT_NE(creature, nullptr) << "no creature of id " << id;
        return *creature;
    }

    // The creatures become the selection, in its order.
    void SelectOnly(const std::vector<Creature*>& creatures) {
        world.selection.ClearMembers();
        for (Creature* creature : creatures) {
            creature->Select();
        }
    }

    // The opcodes of the creature's queue, front first.
    static std::vector<std::int16_t> QueuedOpcodes(const Creature& creature) {
        std::vector<std::int16_t> opcodes;
        for (const auto& action : creature.actionQueue) {
            opcodes.push_back(action->opcode);
        }
        return opcodes;
    }
    static const ScriptAction& QueuedAction(const Creature& creature, std::size_t index) {
        return *creature.actionQueue.at(index);
    }

    TestApplication testApp;
    World& world;
    Application& app;
    ResourceFolderBuilder folder;
    MessageRecorder recorder;
    std::vector<Report> reports;

private:
    Area* area_ = nullptr;
    ReportHook previousHook_;
};

}  // namespace wf::test
