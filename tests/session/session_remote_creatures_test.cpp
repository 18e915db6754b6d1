// Creatures a peer announces with "OA": built from a creature resource
// (form A, with a fallback for a resource the receiver lacks) or copied from
// a creature the receiver has (form B), placed in their area with the sent
// allegiance, and refused whole when the announcement is malformed.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "authoring/creature_file_writer.h"
#include "creatures/creature.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "scripts/object_specifier.h"
#include "session_test_support.h"
#include "support/resource_folder_builder.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr const char* AreaName = "AR0100";

// Peer 0 is the announcing host and peer 1 the receiving client. Each test sends raw packet bytes
// from peer 0 to "anna", pumps both peers so the client handles them, and then judges the result
// by the client's world alone.
class RemoteCreatureTest : public SessionTest {
protected:
    // Both peers read the same folder, so the creature files are written before it is added and
    // the index is refreshed afterwards. MONSTER and DEFCRE carry different script names, MONSTER1
    // and STANDIN, which keeps the wanted creature and the fallback apart. Area slot 0 is filled
    // by hand on both peers, because an announcement must name a loaded area to be accepted.
    void SetUp() override {
        CreatureAnimationRow walker;
        walker.animationId = 1;
        walker.imageSet = "NOIMAGES";
        folder_.Write(CreatureAnimationTableName, ResourceType::TextTable,
                      WriteCreatureAnimationTable({walker}));
        CreatureFileSpec monster;
        monster.scriptName = "MONSTER1";
        folder_.Write("MONSTER", ResourceType::Cre, WriteCreatureFile(monster));
        CreatureFileSpec fallback;
        fallback.scriptName = "STANDIN";
        folder_.Write("DEFCRE", ResourceType::Cre, WriteCreatureFile(fallback));
        StartSession(2);
        for (int peer = 0; peer < 2; ++peer) {
            Harness().App(peer).resourceManager.AddFolder(folder_.Path(), 0);
            Harness().App(peer).resourceManager.GetIndex().Refresh();
            World& world = Harness().GetWorld(peer);
            world.areas[0] = std::make_unique<Area>(static_cast<std::uint8_t>(0));
            world.areas[0]->name = ResourceName(AreaName);
        }
    }

    // The "OA" packet of the host's object `ownerId` with creature data.
    std::vector<std::uint8_t> Announcement(std::int32_t ownerId, const std::vector<std::uint8_t>& data) {
        // The fields are the owner's handle (4 bytes), the object id (4), the type (1), the data's
        // size (4) and the data. Form A with "MONSTER" in "AR0100" has 8 + 7 + 4 + 4 + 1 = 24
        // bytes of data, so its payload is 37 bytes.
        std::vector<std::uint8_t> payload;
        AppendU32(payload, static_cast<std::uint32_t>(Harness().HandleOf(0)));
        AppendU32(payload, static_cast<std::uint32_t>(ownerId));
        payload.push_back(ObjectTypeCode::Creature);
        AppendU32(payload, static_cast<std::uint32_t>(data.size()));
        payload.insert(payload.end(), data.begin(), data.end());
        return CodedPacket('O', 'A', payload);
    }
    // A name is one length byte followed by its characters without a terminator: "MONSTER" becomes
    // 7 and seven letters. No limit is applied here, which lets the malformed cases send names
    // that are empty or nine characters long.
    static void AppendName(std::vector<std::uint8_t>& out, const std::string& name) {
        out.push_back(static_cast<std::uint8_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    // Both forms end with these fields, so the area and allegiance rules can be tested through
    // either one. The position is fixed at 100, 120 because no test here looks at it.
    static void AppendPlace(std::vector<std::uint8_t>& out, const std::string& area,
                            std::uint8_t allegiance) {
        AppendName(out, area);
        AppendU32(out, 100);
        AppendU32(out, 120);
        out.push_back(allegiance);
    }
    static std::vector<std::uint8_t> FormA(const std::string& name, const std::string& area,
                                           std::uint8_t allegiance) {
        std::vector<std::uint8_t> data;
        AppendName(data, name);
        AppendPlace(data, area, allegiance);
        return data;
    }
    // The leading 255 stands where form A has the length of its name, and that byte tells the two
    // forms apart. The source is named by the host's handle and the host's object id, not by the
    // client's local id, so the client has to translate it first.
    std::vector<std::uint8_t> FormB(std::int32_t sourceId, std::uint8_t allegiance) {
        std::vector<std::uint8_t> data{255};
        AppendU32(data, static_cast<std::uint32_t>(Harness().HandleOf(0)));
        AppendU32(data, static_cast<std::uint32_t>(sourceId));
        AppendPlace(data, AreaName, allegiance);
        return data;
    }

    // The client's creature of the host's object, read; null when none.
    struct Seen {
        // Stays false when the reference is unknown, when the object cannot be taken for reading,
        // and when it is not a creature.
        bool found = false;
        std::int32_t id = NoObjectId;
        std::string resourceName;
        std::string scriptName;
        std::uint8_t allegiance = 0;
        bool inArea = false;
    };
    // The host's id means nothing in the client's object table, so the handle and id are first
    // turned into the client's local id. The creature is then held for reading only while its
    // values are copied, and the returned struct stays valid after the release.
    Seen SeenOnClient(std::int32_t ownerId) {
        Seen seen;
        World& world = Harness().GetWorld(1);
        if (world.remoteReferences.Lookup(Harness().HandleOf(0), ownerId, seen.id) != 1) {
            return seen;
        }
        Harness().On(1, [&] {
            AreaObject* object = nullptr;
            if (world.objectTable.GetForRead(seen.id, ThreadClass::Game, &object, -1) !=
                ObjectTableResult::Ok) {
                return;
            }
            if (auto* creature = dynamic_cast<Creature*>(object)) {
                seen.found = true;
                seen.resourceName = creature->creatureFileName.ToString();
                // The script name is a fixed character array that may fill its whole size without
                // a terminator, so the length search is bounded by the array.
                seen.scriptName = std::string(creature->scriptName,
                                              strnlen(creature->scriptName, sizeof creature->scriptName));
                seen.allegiance = creature->GetIdentity()->allegiance;
                // Compares the area pointer itself: the creature must stand in the very object of
                // slot 0, not merely in an area with the same name.
                seen.inArea = creature->area == world.areas[0].get();
            }
            // The release belongs to the successful read above, so it also runs when the object
            // turned out not to be a creature. The early return skips it because nothing was taken
            // then.
            world.objectTable.ReleaseRead(seen.id, ThreadClass::Game, -1);
        });
        return seen;
    }

private:
    ResourceFolderBuilder folder_;
};

TEST_F(RemoteCreatureTest, ANamedCreatureIsBuiltPlacedAndKnownByItsScriptName) {
    ASSERT_TRUE(SendRaw(0, "anna", Announcement(77, FormA("MONSTER", AreaName, CompanionAllegiance))));
    Harness().PumpAll(2);
    const Seen seen = SeenOnClient(77);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.resourceName, "MONSTER");
    EXPECT_EQ(seen.allegiance, CompanionAllegiance);
    EXPECT_TRUE(seen.inArea);
    World& client = Harness().GetWorld(1);
    // Counting, rather than searching, also catches a creature entered twice.
    EXPECT_EQ(std::count(client.companions.begin(), client.companions.end(), seen.id), 1);
    // The area's name table is keyed by the script name from the creature file, not by the
    // resource name, and gives the client's local id.
    const VariableEntry* named = client.areas[0]->GetObjectNames().Find("MONSTER1");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->value, seen.id);
}

TEST_F(RemoteCreatureTest, AnAllyJoinsTheAlliesAndAnUnknownResourceBringsTheFallback) {
    ASSERT_TRUE(SendRaw(0, "anna", Announcement(78, FormA("NOSUCH", AreaName, 4))));
    Harness().PumpAll(2);
    const Seen seen = SeenOnClient(78);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.resourceName, "DEFCRE");
    World& client = Harness().GetWorld(1);
    EXPECT_EQ(std::count(client.allies.begin(), client.allies.end(), seen.id), 1);
    EXPECT_TRUE(client.companions.empty());
    // A name that is no resource name never reaches the resource manager.
    ASSERT_TRUE(SendRaw(0, "anna", Announcement(80, FormA("..", AreaName, 4))));
    Harness().PumpAll(2);
    EXPECT_EQ(SeenOnClient(80).resourceName, "DEFCRE");
}

TEST_F(RemoteCreatureTest, ACopyTakesTheCopyNameAndAnEnemyJoinsNoList) {
    ASSERT_TRUE(SendRaw(0, "anna", Announcement(77, FormA("MONSTER", AreaName, 4))));
    Harness().PumpAll(2);
    ASSERT_TRUE(SeenOnClient(77).found);
    // The source, 77, had to be announced and pumped first: a form B packet whose source the
    // client does not know creates nothing.
    ASSERT_TRUE(SendRaw(0, "anna", Announcement(79, FormB(77, 200))));
    Harness().PumpAll(2);
    const Seen copy = SeenOnClient(79);
    ASSERT_TRUE(copy.found);
    // The source's own script name is MONSTER1. The copy gets another one but keeps the resource
    // name, so the two stay distinct by name as well as by id.
    EXPECT_EQ(copy.scriptName, "COPY");
    EXPECT_EQ(copy.resourceName, "MONSTER");
    EXPECT_EQ(copy.allegiance, 200);
    EXPECT_NE(copy.id, SeenOnClient(77).id);
    World& client = Harness().GetWorld(1);
    EXPECT_EQ(std::count(client.allies.begin(), client.allies.end(), copy.id), 0);
}

TEST_F(RemoteCreatureTest, MalformedAnnouncementsCreateNothing) {
    // The packet's size field counts this extra byte too, so the outer length agrees and only the
    // end of the inner fields does not.
    std::vector<std::uint8_t> trailing = FormA("MONSTER", AreaName, 4);
    trailing.push_back(0);
    const struct {
        const char* what;
        std::vector<std::uint8_t> data;
    } cases[] = {
        {"a name of nine characters", FormA("MONSTERXX", AreaName, 4)},
        {"an empty name", FormA("", AreaName, 4)},
        {"an area that is not loaded", FormA("MONSTER", "AR9999", 4)},
        {"an area name of nine characters", FormA("MONSTER", "AR0100XXX", 4)},
        {"a byte past the fields", trailing},
        {"a copy of a creature this peer does not have", FormB(500, 4)},
        {"a copy cut short", std::vector<std::uint8_t>{255, 1, 0}},
    };
    // The increment comes before use, so the seven cases take the ids 101 to 107. An entry left by
    // one case cannot be mistaken for another's, and the unknown source id 500 stays outside that
    // range.
    std::int32_t ownerId = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SendRaw(0, "anna", Announcement(++ownerId, c.data)));
        Harness().PumpAll(2);
        std::int32_t localId = NoObjectId;
        EXPECT_NE(Harness().GetWorld(1).remoteReferences.Lookup(Harness().HandleOf(0), ownerId, localId), 1);
    }
    // A missing reference alone would not show a creature that was built and still waits to enter
    // the area, so the area's queues must be empty as well.
    for (auto& queue : Harness().GetWorld(1).areas[0]->pendingAdditions) {
        EXPECT_TRUE(queue.ToVector().empty());
    }
}

}  // namespace
}  // namespace wf::test
