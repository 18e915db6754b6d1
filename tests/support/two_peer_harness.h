#pragma once
// A host and a client: two headless applications in one session over the
// loopback network (a SessionHarness of two), both reading one resource
// folder that holds two synthetic areas. Each peer loads an area the way the
// world's area loading builds its objects (owned by the area while they are
// built, in the same order on both peers, so that they get the same ids);
// the host then takes the objects over, and its "OC" packet maps them on the
// client. Each application is current while it is pumped or runs a step.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "area/area.h"
#include "area_objects/container.h"
#include "creatures/creature.h"
#include "support/resource_folder_builder.h"
#include "support/session_harness.h"

namespace wf::test {

class TwoPeerHarness {
public:
    static constexpr int Host = 0;
    static constexpr int Client = 1;
    // The two areas of the folder, the creatures each holds (script names, in
    // the order the area builds them) and their cells.
    static constexpr const char* FirstArea = "AR0100";
    static constexpr const char* SecondArea = "AR0200";
    static constexpr const char* MapName = "MAP01";

    // Writes further resources of a test into the folder before the peers
    // read it.
    using ResourceWriter = std::function<void(ResourceFolderBuilder&)>;

    // A third peer, when asked for, is a second client.
    explicit TwoPeerHarness(const ResourceWriter& writeMore = {}, int peerCount = 2);
    // The folder's resources for a test of its own: the map the two areas
    // are drawn on and, with withAreas, the two area files.
    static void WriteAreaResources(ResourceFolderBuilder& folder, bool withAreas);
    ~TwoPeerHarness();
    TwoPeerHarness(const TwoPeerHarness&) = delete;
    TwoPeerHarness& operator=(const TwoPeerHarness&) = delete;

    SessionHarness& Session() { return session_; }
    World& GetWorld(int peer) { return session_.GetWorld(peer); }
    void On(int peer, const std::function<void()>& step) { session_.On(peer, step); }

    // Loads the area on every peer (into the slot), the host's objects taken
    // over and mapped on the clients; false when a client could not map them.
    bool LoadOnBoth(const char* areaName, std::uint8_t slot);
    // Loads the area on one peer only.
    Area* Load(int peer, const char* areaName, std::uint8_t slot);

    // The creature of the script name in the peer's area (null: none).
    Creature* FindCreature(int peer, const char* areaName, const std::string& scriptName);
    // On the peer, the named creatures of the area take the party slots 0,
    // 1, ... in turn, and make the party; false when one is not there.
    bool SeatParty(int peer, const char* areaName, const std::vector<std::string>& scriptNames);
    // The first container of the peer's areas (the first area holds a chest).
    Container* FindContainer(int peer);
    // Pumps host then client, and again, so that what one sends the other
    // has carried out.
    void Exchange(int rounds = 2) { session_.PumpAll(rounds); }

private:
    void WriteResources();

    SessionHarness session_;
    ResourceFolderBuilder folder_;
};

}  // namespace wf::test
