// The host's taking over of objects that no player owns yet: an area's
// objects (built while it loaded, owned by the area) through RegisterArea,
// and a loaded game's objects (owned by no peer) through
// TakeOverLoadedGame. Each walk reads what it needs of every object it
// meets before it re-owns it; the objects come from the input: how each is
// made, its class and its list kind. Afterwards every object the walk was
// to take is this peer's and every other keeps its owner.
//
// Input: u8 mode (bit 0: a loaded game, else an area), then 2 bytes an
// object: u8 making (bits 0-1: 0 made by the load, 1 made by this peer
// before it, 2 made by the load and then given to another peer; bit 2: a
// creature), u8 list kind.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "fuzz_support.h"

namespace {

using wf::fuzz::Check;

constexpr std::int32_t LocalHandle = 1;
constexpr std::int32_t OtherPeer = 77;
constexpr std::int32_t AreaOwner = -5;
constexpr std::size_t MaxObjects = 24;

wf::Application& SetUp() {
    static wf::Application* app = [] {
        wf::fuzz::SilenceReports();
        auto* created = new wf::Application;
        created->world = std::make_unique<wf::World>();
        created->isMultiplayer = 1;
        created->isHost = 1;
        created->localPlayerId = LocalHandle;
        created->hostSlot = 0;
        auto area = std::make_unique<wf::Area>(0);
        area->name = wf::ResourceName("AR0100");
        area->areaId = AreaOwner;
        created->world->areas[0] = std::move(area);
        return created;
    }();
    return *app;
}

struct Made {
    std::int32_t id = wf::NoObjectId;
    std::uint8_t making = 0;
};

std::int32_t OwnerOf(wf::World& world, std::int32_t id) {
    wf::AreaObject* object = nullptr;
    if (world.objectTable.GetForRead(id, wf::ThreadClass::Game, &object, 0) != wf::ObjectTableResult::Ok) {
        return 0x7FFFFFFF;
    }
    const std::int32_t owner = object->ownerPeerId;
    world.objectTable.ReleaseRead(id, wf::ThreadClass::Game, -1);
    return owner;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    wf::Application& app = SetUp();
    wf::World& world = *app.world;
    const bool loadedGame = (data[0] & 1) != 0;
    world.objectTable.RemoveAll();
    world.remoteReferences.RemoveAll();
    world.areaLoadLowestSerial = -1;

    std::vector<Made> made;
    for (std::size_t at = 1; at + 2 <= size && made.size() < MaxObjects; at += 2) {
        const std::uint8_t making = data[at] & 3;
        const bool byTheLoad = making != 1;
        world.areaLoading = byTheLoad && !loadedGame ? 1 : 0;
        world.areaLoadOwner = AreaOwner;
        world.loadingGame = byTheLoad && loadedGame ? 1 : 0;
        wf::AreaObject* object = nullptr;
        if ((data[at] & 4) != 0) {
            auto* creature = new wf::Creature;
            creature->typeCode = wf::ObjectTypeCode::Creature;
            object = creature;
        } else {
            object = new wf::AreaObject;
        }
        object->listKind = data[at + 1];
        std::int32_t id = wf::NoObjectId;
        if (world.objectTable.Add(&id, object, -1) != wf::ObjectTableResult::Ok) {
            delete object;
            continue;
        }
        if (making == 2) {
            object->ownerPeerId = OtherPeer;
        }
        made.push_back(Made{id, making});
    }
    world.areaLoading = 0;
    world.loadingGame = 0;

    if (loadedGame) {
        world.partySize = 0;
        Check(world.remoteReferences.TakeOverLoadedGame() == 1);
    } else {
        wf::Area& area = *world.areas[0];
        area.firstObjectSerial = world.areaLoadLowestSerial;
        Check(world.remoteReferences.RegisterArea(&area) == 1);
    }
    for (const Made& object : made) {
        const std::int32_t owner = OwnerOf(world, object.id);
        if (object.making == 0) {
            Check(owner == LocalHandle);
        } else if (object.making == 2) {
            Check(owner == OtherPeer);
        }
    }
    world.remoteReferences.ClearChanges();
    app.messageQueue.Clear();
    return 0;
}
