// Party membership: joining and leaving the party order, the character
// slots, the allies and companions and the roster.
#include <gtest/gtest.h>

#include "area/area.h"
#include "core/object_table.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "party_world_test_support.h"
#include "support/resource_folder_builder.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

using Notice = RecordingGameScreen::Notice;

// Three records have to agree in these tests: the party order, which has no gaps, the six
// character slots, which may have them, and partySize. Joins and leaves are also watched through
// the notices sent to the game screen.
class PartyMembershipTest : public PartyWorldTest {};

TEST_F(PartyMembershipTest, ASeventhCreatureAndAMemberAgainAreRefused) {
    const std::vector<std::int32_t> party = MakeParty(6);
    // As the second argument, -1 asks for the end of the order. A refusal returns 0 and must leave
    // the order, the slots and the size alone.
    EXPECT_EQ(GetWorld().AddPartyMember(MakeCreature().id, -1), 0);
    EXPECT_EQ(GetWorld().AddPartyMember(party[2], -1), 0);
    EXPECT_EQ(GetWorld().partySize.load(), 6);
    EXPECT_EQ(PartyOrder(), party);
    for (std::size_t slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(GetWorld().characterSlots[slot], party[slot]);
    }
}

TEST_F(PartyMembershipTest, AnAllyThatJoinsLeavesTheAllyListAndTakesTheLowestEmptySeat) {
    const std::vector<std::int32_t> party = MakeParty(2);
    // Empties the seat directly, without the removal path, so party[0] stays in the order while
    // slot 0 is free. Seat and place in the order can thus differ.
    GetWorld().characterSlots[0] = NoObjectId;
    Creature& ally = MakeCreature();
    ASSERT_EQ(GetWorld().AddAlly(ally.id), 1);
    // Put in by hand, so that joining has an entry to remove from the former members as well as
    // from the allies.
    GetWorld().formerMembers = {ally.id};

    ASSERT_EQ(GetWorld().AddPartyMember(ally.id, -1), 1);
    EXPECT_TRUE(GetWorld().allies.empty());
    EXPECT_TRUE(GetWorld().formerMembers.empty());
    // The ally takes place 2, the end of the order, but seat 0, the lowest free one.
    EXPECT_EQ(PartyOrder(), (std::vector<std::int32_t>{party[0], party[1], ally.id, -1, -1, -1}));
    EXPECT_EQ(GetWorld().characterSlots[0], ally.id);
    EXPECT_TRUE(ally.partyMember);
}

TEST_F(PartyMembershipTest, JoiningInsideTheOrderMovesTheOthersDown) {
    // An entry inside the order is never overwritten: the members from the
    // place on move one down and the size grows by one.
    const std::vector<std::int32_t> party = MakeParty(3);
    const std::int32_t joiner = MakeCreature().id;
    // Building the party sent notices of its own. They are dropped so that the list below belongs
    // to the one join.
    gameScreen->notices.clear();
    ASSERT_EQ(GetWorld().AddPartyMember(joiner, 1), 1);
    EXPECT_EQ(PartyOrder(), (std::vector<std::int32_t>{party[0], joiner, party[1], party[2], -1, -1}));
    EXPECT_EQ(GetWorld().partySize.load(), 4);
    // One notice for each place whose creature changed: the joiner at 1 and the two moved members
    // at 2 and 3. Place 0 did not change and gets none.
    EXPECT_EQ(gameScreen->notices, (std::vector<Notice>{{1, 1}, {1, 2}, {1, 3}}));
}

TEST_F(PartyMembershipTest, RemovingTheFirstOfThreeShiftsTheOthersAndNotifiesTheFreedPlace) {
    const std::vector<std::int32_t> party = MakeParty(3);
    GetWorld().selection.SetMembers({party[0], party[2]});
    gameScreen->notices.clear();
    // Starts at 7, so the 0 afterwards shows that the call wrote it.
    std::int32_t rosterOnly = 7;

    ASSERT_EQ(GetWorld().RemovePartyMember(party[0], rosterOnly), 1);
    EXPECT_EQ(rosterOnly, 0);
    EXPECT_EQ(PartyOrder(), (std::vector<std::int32_t>{party[1], party[2], -1, -1, -1, -1}));
    EXPECT_EQ(GetWorld().partySize.load(), 2);
    EXPECT_EQ(GetWorld().characterSlots[0], NoObjectId);
    EXPECT_EQ(GetWorld().formerMembers.front(), party[0]);
    // The removed creature also leaves the selection, while the other selected member keeps its
    // place there.
    EXPECT_EQ(GetWorld().selection.GetMembers(), (std::vector<std::int32_t>{party[2]}));
    // Two members move up, but a single notice is sent, for place 2: the one that became empty
    // when the size went from 3 to 2.
    EXPECT_EQ(gameScreen->notices, (std::vector<Notice>{{0, 2}}));
}

TEST_F(PartyMembershipTest, ARosterOnlyRemovalLeavesThePartyAndLowersTheCount) {
    const std::vector<std::int32_t> party = MakeParty(2);
    const std::int32_t outsider = MakeCreature().id;
    ASSERT_EQ(GetWorld().AddToRoster(outsider), 1);
    ASSERT_EQ(GetWorld().rosterCount, 1);
    std::int32_t rosterOnly = 0;

    ASSERT_EQ(GetWorld().RemovePartyMember(outsider, rosterOnly), 1);
    // The output tells the caller which kind of removal took place: 1 for a creature found on the
    // roster alone, 0 for a party member.
    EXPECT_EQ(rosterOnly, 1);
    EXPECT_TRUE(GetWorld().roster.empty());
    EXPECT_EQ(GetWorld().rosterCount, 0);
    EXPECT_EQ(PartyOrder(), (std::vector<std::int32_t>{party[0], party[1], -1, -1, -1, -1}));
    // Leaving the roster does not make a former member. That list is for creatures that were in
    // the party order.
    EXPECT_TRUE(GetWorld().formerMembers.empty());

    // A creature in neither list returns 0, and the output is written even then: it goes from the
    // 1 left by the call before back to 0.
    EXPECT_EQ(GetWorld().RemovePartyMember(MakeCreature().id, rosterOnly), 0);
    EXPECT_EQ(rosterOnly, 0);
}

TEST_F(PartyMembershipTest, AnAnnouncedCompanionRunsItsHookOnce) {
    // The "OA" receiver and the saved game add companions through
    // AddCompanion only: the creature's hook runs there, once.
    Creature& companion = MakeCreature();
    ASSERT_EQ(GetWorld().AddCompanion(companion.id), 1);
    EXPECT_TRUE(companion.playerSelectable);
    // Lowered by hand, so a second run of the hook would show as true again at the end.
    companion.playerSelectable = false;
    // A companion is refused a second time, and refused as an ally too, so it cannot stand in both
    // lists.
    EXPECT_EQ(GetWorld().AddCompanion(companion.id), 0);
    EXPECT_EQ(GetWorld().AddAlly(companion.id), 0);
    EXPECT_FALSE(companion.playerSelectable);
    EXPECT_EQ(GetWorld().companions, (std::vector<std::int32_t>{companion.id}));
    EXPECT_TRUE(GetWorld().allies.empty());
}

TEST_F(PartyMembershipTest, TheLastAllyLeavesAnEmptyList) {
    const std::int32_t ally = MakeCreature().id;
    ASSERT_EQ(GetWorld().AddAlly(ally), 1);
    EXPECT_EQ(GetWorld().RemoveAlly(ally), 1);
    EXPECT_TRUE(GetWorld().allies.empty());
    EXPECT_EQ(GetWorld().RemoveAlly(ally), 0);
    const std::vector<std::int32_t> party = MakeParty(1);
    // A party member cannot be an ally at the same time. Joining keeps the same rule from the
    // other side by taking the creature off the ally list.
    EXPECT_EQ(GetWorld().AddAlly(party[0]), 0);
}

TEST_F(PartyMembershipTest, CharacterSlotsOutsideTheSixAreReportedAndEmpty) {
    EXPECT_EQ(GetWorld().SetCharacterSlot(6, MakeCreature().id), 0);
    EXPECT_EQ(GetWorld().ClearCharacterSlot(-1), 0);
    // Slot 3 is inside the range but empty: the call fails without a report. That is why the count
    // below is 2 and not 3.
    EXPECT_EQ(GetWorld().ClearCharacterSlot(3), 0);
    EXPECT_EQ(reports.CountMentioning("0 <= slot && slot < 6"), 2u);
    const std::int32_t seated = MakeCreature().id;
    EXPECT_EQ(GetWorld().SetCharacterSlot(4, seated), 1);
    // A taken seat is not overwritten. The newcomer is refused, and the first creature is still
    // found in slot 4.
    EXPECT_EQ(GetWorld().SetCharacterSlot(4, MakeCreature().id), 0);
    EXPECT_EQ(GetWorld().FindCharacterSlot(seated), 4);
}

TEST_F(PartyMembershipTest, ClearingASeatTakesTheCreatureOutOfItsAreaAndKeepsAnUncountedCount) {
    const std::vector<std::int32_t> party = MakeParty(2);
    GetWorld().areas[0] = std::make_unique<Area>(0);
    Area& area = *GetWorld().areas[0];
    area.world = &GetWorld();
    Creature& second = Member(party[1]);
    const platform::Point point{32, 24};
    second.AddToArea(&area, &point, 0, SortedListKind);
    // PartyNotCounted is a marker and not a number of members.
    ASSERT_EQ(area.partyCount, Area::PartyNotCounted);

    ASSERT_EQ(GetWorld().ClearCharacterSlot(1), 1);
    EXPECT_EQ(second.area, nullptr);
    // Leaving the area must not count down from the marker, or the result would be taken for a
    // real count.
    EXPECT_EQ(area.partyCount, Area::PartyNotCounted);
    EXPECT_EQ(PartyOrder(), (std::vector<std::int32_t>{party[0], -1, -1, -1, -1, -1}));
    // Clearing a seat drops the creature from the order but does not record it as a former member,
    // unlike RemovePartyMember.
    EXPECT_TRUE(GetWorld().formerMembers.empty());
}

TEST_F(PartyMembershipTest, CompactingSeatsTheCharactersInSlotOrder) {
    const std::int32_t first = MakeCreature().id;
    const std::int32_t second = MakeCreature().id;
    // Written directly, with second in slot 1 and first in slot 3. The creation order is the
    // reverse, so the result shows that the slots decide.
    GetWorld().characterSlots = {NoObjectId, second, NoObjectId, first, NoObjectId, NoObjectId};
    gameScreen->notices.clear();
    GetWorld().CompactCharacterSlots();
    EXPECT_EQ(GetWorld().characterSlots, (std::array<std::int32_t, 6>{second, first, -1, -1, -1, -1}));
    EXPECT_EQ(PartyOrder(), (std::vector<std::int32_t>{second, first, -1, -1, -1, -1}));
    // The order was empty before the call, so compacting rebuilds order and size from the slots
    // and does not merely close the gaps.
    EXPECT_EQ(GetWorld().partySize.load(), 2);
    EXPECT_EQ(gameScreen->notices, (std::vector<Notice>{{1, 0}, {1, 1}}));
}

TEST_F(PartyMembershipTest, CompactingWithACreatureThatIsGoneChangesNothing) {
    const std::int32_t first = MakeCreature().id;
    Creature& gone = MakeCreature();
    // The id is copied while the creature still exists, as the reference is no longer valid after
    // the delete below.
    const std::int32_t goneId = gone.id;
    AreaObject* removed = nullptr;
    // Remove hands the object back through the pointer, and from then on the test has to delete
    // it.
    ASSERT_EQ(GetWorld().objectTable.Remove(goneId, ThreadClass::Game, &removed, -1), ObjectTableResult::Ok);
    delete removed;
    // The valid creature stands before the missing one. A pass that moved creatures as it went
    // would already have put first into slot 0 when it met the missing id.
    const std::array<std::int32_t, 6> slots{NoObjectId, first, goneId, NoObjectId, NoObjectId, NoObjectId};
    GetWorld().characterSlots = slots;

    GetWorld().CompactCharacterSlots();
    EXPECT_EQ(GetWorld().characterSlots, slots);
    EXPECT_EQ(GetWorld().partySize.load(), 0);
    // The failure is reported once, and slots and size keep their values. Nothing is compacted in
    // part.
    EXPECT_EQ(reports.CountMentioning("World::CompactCharacterSlots"), 1u);
}

TEST_F(PartyMembershipTest, TheFirstFreeBackpackSlot) {
    const std::vector<std::int32_t> party = MakeParty(1);
    Creature& member = Member(party[0]);
    EXPECT_EQ(GetWorld().FindFreeBackpackSlot(0), FirstGeneralSlot);
    for (std::int16_t slot = FirstGeneralSlot; slot < FirstGeneralSlot + GeneralSlotCount; ++slot) {
        member.itemSlots[static_cast<std::size_t>(slot)] =
            ItemInstance::ConstructFromValues(ResourceName("STONE"), 0, 1, 0, 0, 0);
    }
    EXPECT_EQ(GetWorld().FindFreeBackpackSlot(0), -1);
    // The argument is a place in the party. Place 1 has no member and gives the same -1 as a full
    // backpack, so a caller cannot tell the two apart.
    EXPECT_EQ(GetWorld().FindFreeBackpackSlot(1), -1);
}

TEST_F(PartyMembershipTest, TheMemberResourceIsLookedUpByTheWholeScriptName) {
    // Script names have 32 characters: a row named by more than 8 of them
    // is found, not the row of their first 8.
    ResourceFolderBuilder folder;
    // LONGSCRI is exactly the first eight letters of the full name and stands first. A lookup that
    // shortened the name would return WRONG.
    ASSERT_FALSE(
        folder
            .Write("PARTYRES", ResourceType::TextTable,
                   JoinLines({"2DA V1.0", "NONE", "RESOURCE", "LONGSCRI WRONG", "LONGSCRIPTNAME RIGHT"},
                             LineEnd::LF))
            .empty());
    ResourceManager manager;
    manager.SetFactory([](const ResourceName& name, std::uint16_t type) {
        return ResourceManager::CreateDefaultResource(name, type);
    });
    manager.AddFolder(folder.Path(), 0);
    // The active manager is global, while the one above is local to this test. The old pointer is
    // kept and has to be put back before the local manager is destroyed.
    ResourceManager* previous = GetActiveResourceManager();
    SetActiveResourceManager(&manager);
    GetWorld().PartyMemberTable.Load(ResourceName("PARTYRES"));
    // The creature's script name is the key: joining the party looks it up in the table and stores
    // the row's resource in the member.
    Creature& member = MakeCreature("LONGSCRIPTNAME");
    EXPECT_EQ(GetWorld().AddPartyMember(member.id, -1), 1);
    EXPECT_EQ(member.partyMemberResource, ResourceName("RIGHT"));
    // The World's table is moved off PARTYRES while the local manager is still the active one, so
    // this has to come before the switch back.
    GetWorld().PartyMemberTable.Load(ResourceName("NOTHING"));
    SetActiveResourceManager(previous);
}

}  // namespace
}  // namespace wf::test
