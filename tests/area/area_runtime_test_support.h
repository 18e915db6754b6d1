#pragma once
// What the tests of the area's runtime share: an area in the world's slot 0
// (current, loaded) whose search map is ASCII art ('.' open, '#' wall),
// explored everywhere, and objects of known kinds placed in its lists:
// plain objects that count their updates, containers with a box, and
// creatures whose animation shows a frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "authoring/image_set_writer.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "resources/resource_factory.h"
#include "search_map_test_support.h"
#include "support/area_with_creatures.h"

namespace wf::test {
using namespace authoring;

// Walls (0) block sight; every other terrain costs 5.
inline constexpr std::uint8_t RuntimeSightCosts[16] = {255, 5, 5,   5, 5, 5,   5, 5,
                                                       255, 5, 255, 5, 5, 255, 5, 5};

// An object that counts its per-tick steps and answers a hit inside its box.
class CountingObject : public AreaObject {
public:
    void Update() override { ++updates; }
    std::int32_t ContainsPoint(const platform::Point* point) override {
        return point != nullptr && box.Contains(*point);
    }
    std::int32_t updates = 0;
    platform::Rect box;
};

class AreaRuntimeTest : public SearchMapTest {
protected:
    void SetUp() override {
        SearchMapTest::SetUp();
        ResourceFactory::Install(app_.App().resourceManager);
        WriteShownImages();
    }
    void TearDown() override {
        World& world = GetWorld();
        world.deletingAreas = 1;
        world.areas[0].reset();
        world.deletingAreas = 0;
        SearchMapTest::TearDown();
    }

    // The area: 20 x 20 open cells unless rows are given (320 x 240 pixels).
    Area& BuildArea(std::vector<std::string> rows = std::vector<std::string>(20, std::string(20, '.'))) {
        World& world = GetWorld();
        world.areas[0] = std::make_unique<Area>(0);
        Area& area = *world.areas[0];
        area.world = &world;
        SearchArt art;
        art.rows = std::move(rows);
        folder_.Write("RUNSR", ResourceType::SearchMap, BuildSearchBitmap(art));
        app_.App().resourceManager.GetIndex().Refresh();
        area.searchMap.Load(&area, "RUNSR");
        area.view.worldWidth = area.searchMap.GetWidth() * SearchCellWidth;
        area.view.worldHeight = area.searchMap.GetHeight() * SearchCellHeight;
        area.visibilityMap.Attach(&area, &area.view, &area.searchMap, 0);
        area.visibilityMap.ExploreAll();
        area.isLoaded.store(1);
        world.SetCurrentArea(0);
        return area;
    }
    Area& TheArea() { return *GetWorld().areas[0]; }

    std::int32_t Register(AreaObject* object) {
        std::int32_t id = NoneObjectId;
        EXPECT_EQ(GetWorld().objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
        return id;
    }
    // Registers the object and queues it for the list at the point.
    std::int32_t Place(AreaObject* object, platform::Point point, std::uint8_t listKind = SortedListKind) {
        const std::int32_t id = Register(object);
        object->AddToArea(&TheArea(), &point, 0, listKind);
        return id;
    }
    CountingObject* NewCounting() { return new CountingObject(); }
    // A creature whose animation shows a frame (unless `animated` is false).
    Creature* NewCreature(std::uint8_t allegiance = 0, bool animated = true) {
        auto* creature = new Creature();
        creature->identity.allegiance = allegiance;
        if (animated) {
            CreatureAnimationFigures figures;
            figures.imageSet = ResourceName("SHOWN");
            figures.footprintSize = 1;
            const std::uint8_t colours[7] = {};
            creature->animation = std::make_unique<CreatureAnimation>(1, figures, colours, 0);
        }
        return creature;
    }
    // A container over the box (edges included).
    Container* NewContainer(platform::Rect box) {
        auto* container = new Container();
        container->bounds = {box.left, box.top, box.right + 1, box.bottom + 1};
        return container;
    }
    void ApplyLists() { TheArea().UpdateObjectLists(); }

    template <typename Change>
    void Write(std::int32_t id, Change&& change) {
        ObjectWriteAccess access(&GetWorld().objectTable, id);
        ASSERT_TRUE(access.Ok());
        change(*access.Object());
    }
    AreaObject* Peek(std::int32_t id) {
        ObjectReadAccess access(&GetWorld().objectTable, id);
        return access.Ok() ? access.Object() : nullptr;
    }

private:
    // Every sequence of every direction shows one 2 x 2 frame.
    void WriteShownImages() {
        folder_.Write("SHOWN", ResourceType::ImageSet, ShownCreatureImages());
        app_.App().resourceManager.GetIndex().Refresh();
    }
};

}  // namespace wf::test
