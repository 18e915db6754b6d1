// The state the peers of a session compare: what every peer holds alike once
// the traffic has settled, and nothing that each peer has of its own.
#include "core/shared_state_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area_objects/container.h"
#include "items/item_instance.h"
#include "support/party_fixture.h"

namespace wf {
namespace {

class SharedStateReportTest : public test::PartyFixture {
protected:
    std::vector<std::string> Lines() { return BuildSharedStateReport(app).GetLines(); }

    static bool Holds(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(SharedStateReportTest, TheSharedFactsAreThereAndThePeersOwnAreNot) {
    Area& area = TheArea();
    area.name = ResourceName("AR9000");
    Creature& bran = SeatMember({100, 50});
    bran.displayName = "Bran";
    bran.areaName = area.name;
    bran.record.hitPoints = 7;
    bran.record.maxHitPoints = 10;
    bran.itemSlots[2] = ItemInstance::ConstructFromValues(ResourceName("SWORD"), 0, 0, 0, 0, 0);
    world.partyMoney = 40;
    VariableEntry quest;
    quest.SetName("QUEST");
    quest.value = 2;
    ASSERT_TRUE(world.globalVariables.Set(quest));
    Container* pile = Container::ConstructGroundPile(&area, platform::Rect{64, 48, 96, 72});
    ASSERT_NE(pile, nullptr);
    (void)pile->SetItemAt(0, ItemInstance::ConstructFromValues(ResourceName("GEM"), 0, 5, 0, 0, 0));
    ASSERT_TRUE(world.log.Add(100, 0, 50, 0));
    area.UpdateObjectLists();

    const std::vector<std::string> lines = Lines();
    const std::vector<std::string> expected = {"party.size 1",
                                               "party.money 40",
                                               "party.0.name Bran",
                                               "party.0.area AR9000",
                                               "party.0.cell 6 4",
                                               "party.0.hp 7/10",
                                               "party.0.slot.2 SWORD 1",
                                               "global.QUEST 2",
                                               "areas.of.party AR9000",
                                               "area.AR9000.doors 0",
                                               "area.AR9000.containers 1",
                                               "area.AR9000.container.pile@64,48 unlocked untrapped",
                                               "area.AR9000.container.pile@64,48.slot.0 GEM 5"};
    EXPECT_EQ(lines, expected) << GameStateReport(lines).ToText();

    // Each peer's clock runs in its own wall time; its journal and current
    // area are its own too.
    app.tickCounter.store(999);
    EXPECT_EQ(Lines(), expected);

    // An area no member stands in is the peer's own: one peer keeps the
    // area the party left, another has let it go.
    world.areas[1] = std::make_unique<Area>(static_cast<std::uint8_t>(1));
    world.areas[1]->name = ResourceName("AR8000");
    EXPECT_EQ(Lines(), expected);
}

TEST_F(SharedStateReportTest, AWalkerHasNoCellUntilItStands) {
    Creature& walker = SeatMember({100, 50});
    walker.displayName = "Walker";
    const struct {
        const char* what;
        MovementState movement;
        std::int16_t action;
        const char* cell;
    } cases[] = {
        {"standing", MovementState::Standing, -1, "party.0.cell 6 4"},
        {"on its path", MovementState::Walking, -1, "party.0.cell walking"},
        {"waiting for its path", MovementState::Standing, Creature::MoveToPointOpcode,
         "party.0.cell walking"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        walker.movementState = c.movement;
        walker.currentActionOpcode = c.action;
        EXPECT_TRUE(Holds(Lines(), c.cell)) << GameStateReport(Lines()).ToText();
        // The game's own report keeps the cell of the moment.
        EXPECT_TRUE(Holds(GameStateReport::Build(app).GetLines(), "party.0.cell 6 4"));
    }
    walker.movementState = MovementState::Standing;
    walker.currentActionOpcode = -1;
}

}  // namespace
}  // namespace wf
