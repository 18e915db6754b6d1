/*
 * Sets up a session of peers, each with its own resource manager and World, over one shared folder
 * of synthetic areas. The constructor writes the files and then adds the folder for each peer;
 * Load builds an area in one peer's World, and LoadOnBoth does so for all peers and checks that
 * the clients' creatures belong to the host. ActorsOf is the single list behind the area files,
 * the animations and that check, so a creature added there takes part in all three. The search
 * methods answer plain pointers to objects found through the peer's object table.
 */
#include "support/two_peer_harness.h"

#include <algorithm>
#include <cstring>

#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "authoring/area_file_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "authoring/tile_map_writer.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"

namespace wf::test {
using namespace authoring;

namespace {

struct ActorSpec {
    const char* scriptName;
    std::int16_t x;
    std::int16_t y;
};

// The creatures of each area: the first area holds two, the second one.
const std::vector<ActorSpec>& ActorsOf(const std::string& areaName) {
    static const std::vector<ActorSpec> first{{"MIRA", 100, 300}, {"ODO", 100, 200}};
    static const std::vector<ActorSpec> second{{"PIA", 300, 300}};
    // Every name other than FirstArea gets the second list, unknown names included.
    return areaName == TwoPeerHarness::FirstArea ? first : second;
}

// Lets a real Creature write its own file data, so the bytes follow the program's format without a
// second description of it here.
std::vector<std::uint8_t> CreatureData(const ActorSpec& actor) {
    Creature creature;
    creature.position = platform::Point{actor.x, actor.y};
    creature.displayName = actor.scriptName;
    std::memcpy(creature.scriptName, actor.scriptName, std::strlen(actor.scriptName));
    std::vector<std::uint8_t> data;
    std::int32_t value = 0;
    (void)creature.BuildFileData(data, value, 0);
    return data;
}

std::vector<std::uint8_t> AreaFile(const std::string& areaName) {
    AreaFileWriter builder;
    SetAreaName(builder.header.mapName, 8, TwoPeerHarness::MapName);
    for (const ActorSpec& spec : ActorsOf(areaName)) {
        AreaActorRecord actor{};
        SetAreaName(actor.name, 32, spec.scriptName);
        actor.x = spec.x;
        actor.y = spec.y;
        actor.expiry = ActorNeverExpires;
        SetAreaName(actor.creatureFile, 8, std::string("*") + spec.scriptName);
        // The creature's data goes into the area entry itself; its file name is the script name
        // behind a star, such as "*MIRA".
        builder.Add(AreaSection::Actors, actor).data = CreatureData(spec);
    }
    if (areaName == TwoPeerHarness::FirstArea) {
        // A chest with two items.
        AreaContainerRecord container{};
        container.x = 200;
        AreaSavedRecord& entry = builder.Add(AreaSection::Containers, container);
        entry.pointLists = {{{190, 90}, {210, 90}, {210, 110}}, {{200, 100}}};
        AreaItemRecord item{};
        SetAreaName(item.name, 8, "SWORD01");
        item.charges[0] = 1;
        AreaItemRecord ring{};
        SetAreaName(ring.name, 8, "RING01");
        ring.flags = 0x10;
        entry.items = {item, ring};
    }
    return builder.Build();
}

}  // namespace

TwoPeerHarness::TwoPeerHarness(const ResourceWriter& writeMore, int peerCount) : session_(peerCount) {
    // The shared files and those of `writeMore` are all written before any peer adds the folder.
    WriteResources();
    if (writeMore) {
        writeMore(folder_);
    }
    for (int peer = 0; peer < session_.GetPeerCount(); ++peer) {
        On(peer, [this, peer] {
            ResourceManager& manager = session_.App(peer).resourceManager;
            ResourceFactory::Install(manager);
            manager.AddFolder(folder_.Path(), 0);
        });
    }
}

TwoPeerHarness::~TwoPeerHarness() {
    // Counts down from the last peer to peer 0. The areas are destroyed here, while `session_` and
    // its Worlds still exist; members go only after this body. `deletingAreas` is set just for the
    // time of the removal.
    for (int peer = session_.GetPeerCount(); peer-- > 0;) {
        On(peer, [this, peer] {
            World& world = GetWorld(peer);
            world.deletingAreas = 1;
            for (auto& area : world.areas) {
                area.reset();
            }
            world.deletingAreas = 0;
        });
    }
}

void TwoPeerHarness::WriteResources() {
    WriteAreaResources(folder_, true);
}

void TwoPeerHarness::WriteAreaResources(ResourceFolderBuilder& folder, bool withAreas) {
    // One map serves both areas. The search bitmap of 40 x 32 against 10 x 8 tile cells gives 4 x
    // 4 search cells for each tile cell.
    folder.Write(MapName, ResourceType::Wed, BuildWedImage(SingleOverlayWed(10, 8)));
    folder.Write(std::string(MapName) + "SR", ResourceType::SearchMap,
                 BuildSearchBitmap(FilledSearchArt(40, 32, '.')));
    if (!withAreas) {
        return;
    }
    for (const char* name : {FirstArea, SecondArea}) {
        folder.Write(name, ResourceType::Area, AreaFile(name));
    }
}

Area* TwoPeerHarness::Load(int peer, const char* areaName, std::uint8_t slot) {
    Area* loaded = nullptr;
    On(peer, [&] {
        World& world = GetWorld(peer);
        ResourceManager& manager = session_.App(peer).resourceManager;
        // The lookup only decides whether this peer knows the area; the bytes loaded below come
        // from AreaFile, not from the file found.
        const std::optional<std::filesystem::path> path =
            manager.GetIndex().Find(ResourceName(areaName), ResourceType::Area);
        if (!path.has_value()) {
            return;
        }
        const std::vector<std::uint8_t> bytes = AreaFile(areaName);
        // The objects the area builds are the area's until the host takes
        // them over; the area's owner id is one that no player has.
        auto area = std::make_unique<Area>(slot);
        area->name = ResourceName(areaName);
        // Slot 0 gives -1 and slot 3 gives -4, so the ids are negative and differ from slot to
        // slot.
        area->areaId = -1 - slot;
        // The owner, the serial mark and the loading flag must be set before Load. The mark is
        // reset to -1 so that the value read afterwards comes from this load and not from an
        // earlier one.
        world.areaLoadOwner = area->areaId;
        world.areaLoadLowestSerial = -1;
        world.areaLoading = 1;
        area->Load(bytes.data(), bytes.size(), 0);
        world.areaLoading = 0;
        area->firstObjectSerial = world.areaLoadLowestSerial;
        // A failed load returns before the World's slot is touched: the new area is destroyed and
        // the caller gets null.
        if (area->isLoaded.load() == 0) {
            return;
        }
        world.areas[slot] = std::move(area);
        loaded = world.areas[slot].get();
        // Creatures of the synthetic area have no animation table behind
        // them; they get a plain walking animation.
        for (const ActorSpec& spec : ActorsOf(areaName)) {
            if (Creature* creature = FindCreature(peer, areaName, spec.scriptName); creature != nullptr) {
                CreatureAnimationFigures figures;
                figures.imageSet = ResourceName("NOIMAGES");
                figures.moveSpeed = 4;
                figures.footprintSize = 1;
                const std::uint8_t colours[7] = {};
                creature->animation = std::make_unique<CreatureAnimation>(1, figures, colours, 0);
            }
        }
        if (peer == Host) {
            world.remoteReferences.RegisterArea(loaded);
        }
        // The first area loaded becomes the current one; later loads leave that choice alone.
        if (world.GetCurrentArea() == nullptr) {
            world.SetCurrentArea(slot);
        }
    });
    return loaded;
}

bool TwoPeerHarness::LoadOnBoth(const char* areaName, std::uint8_t slot) {
    // The clients load first, so their copies of the area exist by the time Exchange() brings them
    // the host's objects. A failure returns at once and leaves the areas loaded so far in place.
    for (int client = Client; client < session_.GetPeerCount(); ++client) {
        if (Load(client, areaName, slot) == nullptr) {
            return false;
        }
    }
    if (Load(Host, areaName, slot) == nullptr) {
        return false;
    }
    // The host's pump sends the "OC" packet; the clients' map the objects.
    Exchange();
    bool mapped = true;
    for (int client = Client; client < session_.GetPeerCount(); ++client) {
        for (const ActorSpec& spec : ActorsOf(areaName)) {
            Creature* copy = FindCreature(client, areaName, spec.scriptName);
            // Finding the creature is not enough, as each client has built one of its own; its
            // owner must have become the host. One miss on any client makes the whole answer
            // false.
            mapped = mapped && copy != nullptr && copy->ownerPeerId == session_.HandleOf(Host);
        }
    }
    return mapped;
}

Container* TwoPeerHarness::FindContainer(int peer) {
    Container* found = nullptr;
    On(peer, [&] {
        ObjectTable& table = GetWorld(peer).objectTable;
        const std::int16_t end = table.GetNextSerial();
        // Goes through the serials in ascending order and stops at the first container, whatever
        // its area. Serials without a readable object are skipped.
        for (std::int16_t serial = 0; serial < end && found == nullptr; ++serial) {
            const ObjectReadAccess access(&table, table.FindIdBySerial(serial));
            if (access.Ok() && access.Object()->GetObjectType() == ObjectTypeCode::Container) {
                found = static_cast<Container*>(access.Object());
            }
        }
    });
    return found;
}

bool TwoPeerHarness::SeatParty(int peer, const char* areaName, const std::vector<std::string>& scriptNames) {
    bool seated = true;
    for (std::size_t slot = 0; slot < scriptNames.size(); ++slot) {
        Creature* creature = FindCreature(peer, areaName, scriptNames[slot]);
        // Returns with the earlier slots already filled and the party size unchanged.
        if (creature == nullptr) {
            return false;
        }
        On(peer, [&] {
            World& world = GetWorld(peer);
            // After one failed slot the later ones are no longer set, though their ids still go
            // into the party order and the party size is still written.
            seated = seated && world.SetCharacterSlot(static_cast<std::int16_t>(slot), creature->id) == 1;
            world.partyOrder[slot] = creature->id;
        });
    }
    GetWorld(peer).partySize = static_cast<std::uint16_t>(scriptNames.size());
    return seated;
}

Creature* TwoPeerHarness::FindCreature(int peer, const char* areaName, const std::string& scriptName) {
    Creature* found = nullptr;
    On(peer, [&] {
        World& world = GetWorld(peer);
        ObjectTable& table = world.objectTable;
        const std::int16_t end = table.GetNextSerial();
        for (std::int16_t serial = 0; serial < end && found == nullptr; ++serial) {
            const std::int32_t id = table.FindIdBySerial(serial);
            const ObjectReadAccess access(&table, id);
            if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Creature) {
                continue;
            }
            auto* creature = static_cast<Creature*>(access.Object());
            // A null `areaName` matches every area, and a creature that has no area yet matches
            // any name.
            const bool inArea = areaName == nullptr || creature->area == nullptr ||
                                creature->area->name.EqualsString(areaName);
            // The length is bounded at 32, so a name that fills the field without a terminator is
            // still read correctly. The match is exact, upper and lower case included.
            if (inArea &&
                scriptName == std::string(creature->scriptName, strnlen(creature->scriptName, 32))) {
                found = creature;
            }
        }
    });
    return found;
}

}  // namespace wf::test
