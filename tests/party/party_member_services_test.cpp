// The World's services over the party's creatures: character descriptions,
// putting an item into a backpack, the exclusive-item rule, the game
// screen's values for the party and the count of summoned allies.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area_objects/container.h"
#include "authoring/byte_image_writer.h"
#include "authoring/item_spell_writer.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "messages/item_container_messages.h"
#include "resources/rule_constants.h"
#include "screens/game_screen.h"
#include "support/party_fixture.h"
#include "support/text_files.h"

namespace wf::test {
using namespace authoring;
namespace {

constexpr std::uint8_t InventoryKind = 55;
constexpr std::uint8_t ContainerItemKind = 12;
// The ITM header's flags word; bit 0 marks an item the backpack keeps.
constexpr std::size_t ItemFlagsOffset = 0x18;
constexpr const char* KeptName = "KEPT";
constexpr const char* LooseName = "LOOSE";

// The items come in two kinds, told apart by flag bit 0: kept ones, which may lie in a backpack,
// and loose ones, which may be pushed out or thrown away.
class PartyMemberServicesTest : public PartyFixture {
protected:
    // Both item files are written before a test makes an item, because an item refers to its file
    // by resource name.
    PartyMemberServicesTest() {
        WriteItemFile(KeptName, 1);
        WriteItemFile(LooseName, 0);
    }
    // Takes the image of a default item and overwrites the four flag bytes at 0x18, so the two
    // files differ in nothing but that word.
    void WriteItemFile(const char* name, std::uint32_t flags) {
        std::vector<std::uint8_t> image = BuildItem(ItemValues{});
        PatchU32(image, ItemFlagsOffset, flags);
        Write(name, ResourceType::Itm, image);
    }
    // An item of either file; its own flags agree with the file's.
    static std::unique_ptr<ItemInstance> MakeItem(bool kept, const char* name = nullptr) {
        auto item = std::make_unique<ItemInstance>();
        // A given name wins; without one the kind picks the file. The flags on the next line still
        // follow kept, so a caller that passes a name has to choose the matching kind.
        item->SetResource(ResourceName(name != nullptr ? name : kept ? KeptName : LooseName), 0);
        item->flags = kept ? 1 : 0;
        return item;
    }
    // Fills all general slots and destroys what they held, without going through the World's
    // delete queue. Raw pointers to earlier items are no longer valid after this call.
    static void FillBackpack(Creature& creature, bool kept) {
        for (std::int16_t slot = FirstGeneralSlot; slot < FirstGeneralSlot + GeneralSlotCount; ++slot) {
            creature.itemSlots[static_cast<std::size_t>(slot)] = MakeItem(kept);
        }
    }
    // The text has a signature line, a default of 0, the column heading and then the rows. An item
    // without a row therefore counts as 0.
    void WriteExclusiveTable(const std::vector<std::string>& rows) {
        std::vector<std::string> lines = {"WAYFARER TABLE", "0", std::string(ValueColumn)};
        lines.insert(lines.end(), rows.begin(), rows.end());
        folder.Write(ItemValueTableName, ResourceType::TextTable, JoinLines(lines, LineEnd::LF));
        // The index has to see the new file before the table is loaded by name on the next line.
        app.resourceManager.GetIndex().Refresh();
        world.ItemValueTable.Load(ResourceName(std::string(ItemValueTableName)));
    }
};

TEST_F(PartyMemberServicesTest, TheBackpackTakesTheHighestFreeSlotThenTheHighestLooseItem) {
    Creature& member = SeatMember({40, 30});
    FillBackpack(member, true);
    // Two gaps, 20 and 25, show the direction of the search: the item has to land in 25, the
    // higher one.
    member.itemSlots[20].reset();
    member.itemSlots[25].reset();
    recorder.Clear();
    auto first = MakeItem(true);
    // The raw pointer is taken before the move, as the unique_ptr is null afterwards. It serves to
    // recognise the item by address.
    const ItemInstance* firstItem = first.get();
    world.PutItemInBackpack(std::move(first), member.id);
    EXPECT_EQ(member.GetItem(25), firstItem);
    EXPECT_EQ(member.GetItem(20), nullptr);
    EXPECT_EQ(recorder.CountKind(InventoryKind), 1u);
    EXPECT_EQ(world.GetQueuedDeleteCount(), 0u);

    // Full: the highest slot holding a loose item gives it up.
    FillBackpack(member, true);
    // With 19 and 27 loose and the rest kept, 27 is the one to give way. The loose item in 19 has
    // to stay.
    member.itemSlots[19] = MakeItem(false);
    member.itemSlots[27] = MakeItem(false);
    const ItemInstance* given = member.GetItem(27);
    auto second = MakeItem(true);
    const ItemInstance* secondItem = second.get();
    world.PutItemInBackpack(std::move(second), member.id);
    EXPECT_EQ(member.GetItem(27), secondItem);
    EXPECT_NE(member.GetItem(19), nullptr);
    ASSERT_EQ(world.GetQueuedDeleteCount(), 1u);
    // The displaced item waits in the delete queue and is not freed at once, so its address can
    // still be compared here.
    EXPECT_EQ(world.deferredDeletions.front().Get(), given);
    // The recorder was not cleared in between: one message for the first item and one for the
    // exchange make 2.
    EXPECT_EQ(recorder.CountKind(InventoryKind), 2u);
}

TEST_F(PartyMemberServicesTest, AnItemWithoutRoomLandsOnTheCreaturesGroundPile) {
    Creature& member = SeatMember({40, 30});
    // With a backpack full of kept items there is neither a gap nor a loose item to push out,
    // which leaves the ground.
    FillBackpack(member, true);
    recorder.Clear();
    std::vector<ResourceName> piled;
    std::int32_t pileId = NoObjectId;
    // The pile's id is not known to the test beforehand, so it is read from the message as it is
    // sent, together with the item's name.
    recorder.inspect = [&](const GameMessage& message) {
        if (const auto* put = dynamic_cast<const SetContainerItemMessage*>(&message)) {
            piled.push_back(put->item.resourceName);
            pileId = put->targetId;
        }
    };
    world.PutItemInBackpack(MakeItem(true, KeptName), member.id);
    EXPECT_EQ(piled, (std::vector<ResourceName>{ResourceName(KeptName)}));
    EXPECT_EQ(recorder.CountKind(InventoryKind), 0u);
    EXPECT_EQ(recorder.CountKind(ContainerItemKind), 1u);

    // Up to here the item exists in the message alone. The Pump delivers it, and then the pile can
    // be looked up and opened.
    app.messageQueue.Pump();
    AreaObject* object = nullptr;
    // A successful read access has to be given back with ReleaseRead under the same id and thread
    // class, which the last line of the test does.
    ASSERT_EQ(world.objectTable.GetForRead(pileId, ThreadClass::Game, &object, -1), ObjectTableResult::Ok);
    auto* pile = dynamic_cast<Container*>(object);
    ASSERT_NE(pile, nullptr);
    EXPECT_TRUE(pile->IsGroundPile());
    ASSERT_EQ(pile->CountFilledSlots(), 1u);
    EXPECT_EQ(pile->itemSlots[0]->resourceName, ResourceName(KeptName));
    (void)world.objectTable.ReleaseRead(pileId, ThreadClass::Game, -1);
}

TEST_F(PartyMemberServicesTest, ItemsNoBackpackKeepsAreQueuedForDeletion) {
    struct Case {
        const char* label;
        bool kept;
        bool validCreature;
        bool inArea;
        std::size_t warnings;
    };
    // The order of the checks shows in the warnings. A loose item with a bad creature gives 0, so
    // the item is judged first; a kept item with the same bad creature gives 1.
    const Case cases[] = {
        {"a loose item, without looking at the creature", false, false, true, 0},
        {"a creature that cannot be had", true, false, true, 1},
        {"a full backpack in no area", true, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Empties the queue from the previous round, so the front entry is this round's item and
        // the count can be 1.
        world.FlushDeletes();
        // A creature that stands in no area has no ground to put a pile on, so its full backpack
        // leads to deletion.
        Creature& member = c.inArea ? SeatMember({40, 30}) : SeatNowhere();
        FillBackpack(member, true);
        reports.clear();
        recorder.Clear();
        auto item = MakeItem(c.kept);
        const ItemInstance* queued = item.get();
        world.PutItemInBackpack(std::move(item), c.validCreature ? member.id : 0x7FFF0000);
        ASSERT_EQ(world.GetQueuedDeleteCount(), 1u);
        EXPECT_EQ(world.deferredDeletions.front().Get(), queued);
        EXPECT_EQ(reports.size(), c.warnings);
        EXPECT_TRUE(recorder.sent.empty());
    }
}

TEST_F(PartyMemberServicesTest, TheExclusiveRuleLooksAtFiveSlotsButTheTarget) {
    // KEPT has the value 1 and is exclusive. LOOSE has no row and falls back to the default 0.
    WriteExclusiveTable({"KEPT 1"});
    Creature& member = SeatMember({40, 30});
    const std::unique_ptr<ItemInstance> exclusive = MakeItem(true, KeptName);
    const std::unique_ptr<ItemInstance> plain = MakeItem(false, LooseName);
    std::int32_t textId = 0;
    EXPECT_EQ(world.CheckExclusiveItem(&member, 7, exclusive.get(), textId), 0);
    EXPECT_EQ(textId, -1);

    struct Case {
        std::int16_t heldSlot;
        std::int16_t targetSlot;
        const ItemInstance* item;
        std::int32_t answer;
    };
    // A clash needs an exclusive item and another exclusive one held in a watched slot that is not
    // the target. Held in 7 with target 8 gives 1; the same item with target 7 gives 0, since it
    // would be replaced. A plain item or null never clashes here.
    const Case cases[] = {
        {7, 7, exclusive.get(), 0},  // the target slot itself is passed over
        {7, 8, exclusive.get(), 1}, {0, 3, exclusive.get(), 1},
        {4, 1, exclusive.get(), 1}, {2, 7, exclusive.get(), 0},  // slot 2 is none of the five
        {8, 7, plain.get(), 0},     {8, 7, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.heldSlot << ", target " << c.targetSlot);
        for (auto& slot : member.itemSlots) {
            slot.reset();
        }
        member.itemSlots[static_cast<std::size_t>(c.heldSlot)] = MakeItem(true, KeptName);
        // Set to 0, which is neither expected result, so both -1 and the text id prove that the
        // call wrote it.
        textId = 0;
        EXPECT_EQ(world.CheckExclusiveItem(&member, c.targetSlot, c.item, textId), c.answer);
        EXPECT_EQ(textId, c.answer == 1 ? World::ExclusiveItemTextId : -1);
    }
}

TEST_F(PartyMemberServicesTest, ACharacterIsDescribedWithTheLevelsOfItsClasses) {
    struct Case {
        std::uint8_t classCode;
        const char* levels;
    };
    Creature& member = SeatMember({40, 30});
    member.displayName = "Tamsin";
    member.identity.race = 1;
    CreatureDerivedStats& stats = member.GetActiveStats();
    stats.levelFirst = 7;
    stats.levelSecond = 5;
    stats.levelThird = 3;
    // The class code decides how many levels are shown: 17 gives all three as "7/5/3", 11 gives
    // the first as "7", and 0 gives an empty text. The stats are the same in all three rounds.
    for (const Case& c : {Case{17, "7/5/3"}, Case{11, "7"}, Case{0, ""}}) {
        SCOPED_TRACE(static_cast<int>(c.classCode));
        member.identity.classCode = c.classCode;
        // The levels start as "old", so the empty result for code 0 shows that the text is
        // replaced and not left or added to.
        std::string name, race, classText, levels = "old";
        EXPECT_EQ(world.DescribeCharacter(0, name, race, classText, levels), 1);
        EXPECT_EQ(name, "Tamsin");
        EXPECT_EQ(levels, c.levels);
    }
    std::string name = "kept";
    std::string race, classText, levels;
    // Place 1 is within the range but has no member, while 6 and -1 lie just outside. All three
    // return 0 and leave the name as it was.
    EXPECT_EQ(world.DescribeCharacter(1, name, race, classText, levels), 0);
    EXPECT_EQ(world.DescribeCharacter(6, name, race, classText, levels), 0);
    EXPECT_EQ(world.DescribeCharacter(-1, name, race, classText, levels), 0);
    EXPECT_EQ(name, "kept");
}

TEST_F(PartyMemberServicesTest, TheScreenValuesReachEveryMemberAndSummonedAlliesAreCounted) {
    Creature& first = SeatMember({40, 30});
    Creature& second = SeatMember({80, 30});
    app.gameScreen = std::make_unique<GameScreen>(&app, 16);
    // The settings 4 and 9 arrive as 5 and 10, one higher each, behind a leading 1.
    app.gameScreen->settings = {4, 9};
    world.ApplyScreenValuesToParty();
    for (const Creature* member : {&first, &second}) {
        EXPECT_EQ(member->screenValues, (std::array<std::uint8_t, 3>{1, 5, 10}));
    }

    for (const std::uint8_t category : {6, 9, 6, 0, 7}) {
        Creature& ally = Seat({120, 60});
        ally.identity.categoryCode = category;
        world.allies.push_back(ally.id);
    }
    world.allies.push_back(0x7FFF0000);
    // The list has six entries, five creatures and one id without a creature, yet the count is 3.
    // It depends on the category codes and not on the length of the list.
    EXPECT_EQ(world.CountSummonedAllies(), 3);
}

}  // namespace
}  // namespace wf::test
