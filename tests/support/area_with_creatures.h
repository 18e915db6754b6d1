#pragma once
// The scene that benchmarks and fuzz targets of an area's tick share: a
// fresh, wholly explored area in the world's slot 0 over an open search
// map, and plain creatures standing in it. Header-only, like
// process_world.h, so that a benchmark or fuzz target needs no further
// sources.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "area/area.h"
#include "area/search_map.h"
#include "authoring/image_set_writer.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_animation.h"
#include "engine/indexed_image.h"

namespace wf::test {

// An image set of one grey 2 x 2 frame for every sequence and direction a
// creature's animation can ask for.
inline std::vector<std::uint8_t> ShownCreatureImages() {
    authoring::ImageSetSpec spec;
    spec.palette.assign(256, MakeColour(200, 200, 200));
    authoring::ImageSetFrameSpec frame;
    frame.width = 2;
    frame.height = 2;
    frame.pixels.assign(4, 1);
    spec.frames.push_back(frame);
    for (int sequence = 0; sequence < SequenceCodeCount * DirectionCount; ++sequence) {
        spec.sequences.push_back({0});
    }
    return authoring::WriteImageSet(spec);
}

// A new area in the world's slot 0 (the slot's old area is ended first),
// its search map read from the resource of the name and its view the map's
// size in cells, wholly explored and loaded.
inline Area& LoadExploredArea(World& world, std::string_view searchMapName, std::int32_t columns,
                              std::int32_t rows) {
    world.areas[0] = std::make_unique<Area>(0);
    Area& area = *world.areas[0];
    area.world = &world;
    area.searchMap.Load(&area, searchMapName);
    area.view.worldWidth = columns * SearchCellWidth;
    area.view.worldHeight = rows * SearchCellHeight;
    area.visibilityMap.Attach(&area, &area.view, &area.searchMap, 0);
    area.visibilityMap.ExploreAll();
    area.isLoaded.store(1);
    return area;
}

// A creature drawn from the image set, registered and standing at the point
// in the area's list of the kind; its id, or NoneObjectId (and it is deleted)
// when the object table refuses it.
inline std::int32_t PlaceShownCreature(Area& area, platform::Point point, const ResourceName& imageSet,
                                       std::uint8_t listKind) {
    auto* creature = new Creature();
    CreatureAnimationFigures figures;
    figures.imageSet = imageSet;
    figures.footprintSize = 1;
    const std::uint8_t colours[7] = {};
    creature->animation = std::make_unique<CreatureAnimation>(1, figures, colours, 0);
    std::int32_t id = NoneObjectId;
    if (area.world->objectTable.Add(&id, creature, -1) != ObjectTableResult::Ok) {
        delete creature;
        return NoneObjectId;
    }
    creature->AddToArea(&area, &point, 0, listKind);
    return id;
}

}  // namespace wf::test
