// The item actions and the two placement routines: charges made in chunks,
// where a received item goes, the ground pile, the collection from the
// party members and the table actions.
#include <gtest/gtest.h>

#include "area_objects/container.h"
#include "casting_fixture.h"
#include "messages/item_container_messages.h"
#include "support/effect_builders.h"
#include "support/scriptable_builders.h"

namespace wf::test {
using namespace authoring;
namespace {

// Calls the item actions directly on creatures and checks the slots, the charges and the log of
// sent messages. A test prepares currentAction with SetAction and calls the method it wants, or
// lets RunCreate do both for item creation. Placement is also tested on its own through
// ReceiveItem and DropItemOnGround. Some results are in the slots at once, others exist only as a
// message until Pump() carries it out, so several checks compare the log instead of the receiver.
class ItemActionTest : public CastingTest {
protected:
    void SetUp() override {
        CastingTest::SetUp();
        ItemValues potion;
        // Makes POTION an item whose first charge counts units, which the tests rely on when they
        // take 5 out of 8 or lower 4 to 3. RING keeps the default values.
        potion.maxStack = 20;
        WriteItem("POTION", potion);
        WriteItem("RING", ItemValues{});
    }
    std::unique_ptr<ItemInstance> Item(const char* name = "RING", std::uint16_t count = 1) {
        return ItemInstance::ConstructFromValues(ResourceName(name), 0, count, 0, 0, 0);
    }
    // Replaces the party from index 0 and stores ids, not pointers, so a member removed from the
    // object table later leaves an id behind that no longer resolves.
    void JoinParty(std::initializer_list<Creature*> members) {
        World& world = GetWorld();
        std::int16_t index = 0;
        for (Creature* member : members) {
            world.partyOrder[static_cast<std::size_t>(index++)] = member->id;
        }
        world.partySize = index;
    }
    void FillGeneralSlots(Creature& creature) {
        for (std::int16_t slot = FirstGeneralSlot; slot < FirstGeneralSlot + GeneralSlotCount; ++slot) {
            // A null result means that no item was handed back, so the slot took the ring.
            ASSERT_EQ(creature.AddToSlot(Item(), slot), nullptr);
        }
    }
    void FillOtherSlots(Creature& creature) {
        for (std::int16_t slot = 15; slot <= 34; ++slot) {
            // Occupied slots are skipped, so an item that a test placed earlier stays where it is.
            // Afterwards all slots from 15 to 34 are taken.
            if (creature.GetItem(slot) == nullptr) {
                ASSERT_EQ(creature.AddToSlot(Item(), slot), nullptr);
            }
        }
    }
    ActionStatus RunCreate(ScriptableObject& actor, std::int16_t opcode, const std::string& name,
                           std::int32_t charges) {
        // Starts from an empty action with the tick count at 0, as for a first run. To continue a
        // running action, call CreateItem() directly, since calling this again would overwrite the
        // charges that are left.
        actor.currentAction = ScriptAction();
        actor.currentAction.opcode = opcode;
        actor.currentAction.firstString = name;
        actor.currentAction.firstInt = charges;
        actor.actionTicks = 0;
        return actor.CreateItem();
    }
    void SetAction(ScriptableObject& actor, std::int16_t opcode, const std::string& text,
                   std::int32_t value = 0) {
        // Clears the whole action, so fields such as secondString have to be filled in after this
        // call.
        actor.currentAction = ScriptAction();
        actor.currentAction.opcode = opcode;
        actor.currentAction.firstString = text;
        actor.currentAction.firstInt = value;
        actor.actionTicks = 0;
    }
};

TEST_F(ItemActionTest, ChargesPast65535AreMadeInTwoRuns) {
    JoinParty({caster_});
    // 65542 charges do not fit in one 16-bit count: the first run makes an item with 65535, leaves
    // 7 in firstInt and returns Running.
    EXPECT_EQ(RunCreate(*caster_, 82, "POTION", 65535 + 7), ActionStatus::Running);
    EXPECT_EQ(caster_->currentAction.firstInt, 7);
    ASSERT_NE(caster_->GetItem(18), nullptr);
    EXPECT_EQ(caster_->GetItem(18)->charges[0], 65535);
    // Marks the next call as a later run of the same action, which then makes the second item from
    // the remaining 7.
    caster_->actionTicks = 1;
    EXPECT_EQ(caster_->CreateItem(), ActionStatus::Done);
    ASSERT_NE(caster_->GetItem(19), nullptr);
    EXPECT_EQ(caster_->GetItem(19)->charges[0], 7);
    EXPECT_EQ(sent_.CountKind(55), 2u);
    // A negative count, an unknown item and a name with path characters are all refused. Slot 20
    // being empty confirms that none of them made an item.
    EXPECT_EQ(RunCreate(*caster_, 82, "POTION", -1), ActionStatus::Failed);
    EXPECT_EQ(RunCreate(*caster_, 82, "NOSUCH", 1), ActionStatus::Failed);
    EXPECT_EQ(RunCreate(*caster_, 82, "..\\X", 1), ActionStatus::Failed);
    EXPECT_EQ(caster_->GetItem(20), nullptr);
}

TEST_F(ItemActionTest, OneActionMakesAtMostAHundredItems) {
    EXPECT_EQ(RunCreate(*bystander_, 82, "POTION", 0x7FFFFFFF), ActionStatus::Running);
    // The request would need 32769 items of 65535. It is cut to 100 items, one of which this run
    // makes, leaving 99 * 65535 = 6487965 charges.
    EXPECT_EQ(bystander_->currentAction.firstInt, 99 * 65535);
}

TEST_F(ItemActionTest, AFullInventoryDropsTheCreatedItemAndFails) {
    JoinParty({caster_});
    FillGeneralSlots(*caster_);
    // Failed does not mean that the item is lost: one message of the kind used for ground drops is
    // sent for it.
    EXPECT_EQ(RunCreate(*caster_, 82, "RING", 1), ActionStatus::Failed);
    EXPECT_EQ(sent_.CountKind(12), 1u);
}

TEST_F(ItemActionTest, ReceiveItemPlacesByWhatTheReceiverIs) {
    JoinParty({caster_});
    World& world = GetWorld();
    Creature* companion = PlaceCreature({60, 60});
    // Being listed as a companion decides where the item goes: the message below targets the
    // creature in characterSlots[0], with the companion as its source.
    world.companions.push_back(companion->id);
    world.characterSlots[0] = caster_->id;
    Container* chest = NewContainer({0, 200, 40, 230});
    Place(chest, {20, 215}, GroundListKind);
    ScriptableObject* object = test::Register(world, std::make_unique<CountingScriptable>());
    ApplyLists();

    EXPECT_EQ(companion->ReceiveItem(Item(), true, true, 1, false), 1);
    EXPECT_EQ(sent_.all.back(), (SentMessage{2, caster_->id, companion->id, 0}));
    EXPECT_EQ(companion->GetItem(34), nullptr);

    // Three copies for a party member fill the first free slots, 18 to 20, each with flag bit 2
    // set.
    EXPECT_EQ(caster_->ReceiveItem(Item(), true, true, 3, false), 1);
    for (std::int16_t slot = 18; slot <= 20; ++slot) {
        ASSERT_NE(caster_->GetItem(slot), nullptr) << slot;
        EXPECT_EQ(caster_->GetItem(slot)->flags & 2u, 2u);
    }
    EXPECT_EQ(caster_->GetItem(21), nullptr);

    // This creature is neither a party member nor a companion, and its item goes straight into
    // slot 34.
    EXPECT_EQ(target_->ReceiveItem(Item(), false, true, 1, true), 1);
    EXPECT_NE(target_->GetItem(34), nullptr);
    FillOtherSlots(*target_);
    sent_.all.clear();
    // With slots 15 to 34 full the result is 0, but the item still goes out in a message.
    EXPECT_EQ(target_->ReceiveItem(Item(), true, true, 1, false), 0);
    EXPECT_EQ(sent_.CountKind(12), 1u);  // onto the ground pile

    EXPECT_EQ(chest->ReceiveItem(Item(), true, true, 1, false), 1);
    EXPECT_EQ(sent_.all.back(), (SentMessage{12, chest->id, chest->id, 0}));
    // An object that is neither creature nor container takes nothing and returns 0, yet a null
    // item counts as received and returns 1.
    EXPECT_EQ(object->ReceiveItem(Item(), true, true, 1, false), 0);
    EXPECT_EQ(object->ReceiveItem(nullptr, true, true, 1, false), 1);
}

TEST_F(ItemActionTest, APeerThatDoesNotOwnTheReceiverOnlySendsAGiveMessage) {
    app_.App().isMultiplayer.store(1);
    app_.App().localPlayerId.store(1);
    bystander_->ownerPeerId = 2;
    // The result is 1 although nothing was placed here: it reports that the item was handed on,
    // not that a slot holds it.
    EXPECT_EQ(bystander_->ReceiveItem(Item(), false, true, 1, false), 1);
    EXPECT_EQ(bystander_->GetItem(34), nullptr);
    EXPECT_EQ(sent_.all, (std::vector<SentMessage>{{2, bystander_->id, bystander_->id, 0}}));
    app_.App().isMultiplayer.store(0);
}

TEST_F(ItemActionTest, ReceiveItemGivesAtMostAHundredCopies) {
    Container* chest = NewContainer({0, 200, 40, 230});
    Place(chest, {20, 215}, GroundListKind);
    EXPECT_EQ(chest->ReceiveItem(Item(), true, true, 1000, false), 1);
    // The requested 1000 copies are cut to 100, one message each, and the call still returns 1.
    EXPECT_EQ(sent_.CountKind(12), 100u);
}

TEST_F(ItemActionTest, ADropGoesIntoThePileAtTheCellOrANewOne) {
    Container* pile = NewContainer({90, 80, 120, 100});
    const std::int32_t pileId = Place(pile, {100, 90}, GroundListKind);
    ApplyLists();
    // Depends on where the fixture puts the two creatures: target_ stands at the pile's cell, so
    // its drop reuses the pile, while bystander_ stands elsewhere and needs a new one.
    EXPECT_TRUE(target_->DropItemOnGround(Item()));
    ASSERT_EQ(sent_.all.size(), 1u);
    EXPECT_EQ(sent_.all[0].targetId, pileId);
    EXPECT_TRUE(bystander_->DropItemOnGround(Item()));
    ASSERT_EQ(sent_.all.size(), 2u);
    EXPECT_NE(sent_.all[1].targetId, pileId);
    EXPECT_EQ(sent_.all[1].kind, 12);
    // The message already names the new pile; the ring is looked for in it only after the message
    // has been carried out.
    Pump();
    ObjectReadAccess created(&GetWorld().objectTable, sent_.all[1].targetId);
    ASSERT_TRUE(created.Ok());
    auto* made = dynamic_cast<Container*>(created.Object());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsGroundPile());
    ASSERT_NE(made->GetItemAt(0), nullptr);
    EXPECT_TRUE(made->GetItemAt(0)->resourceName.EqualsText("RING"));
}

TEST_F(ItemActionTest, CreateItemOnTargetSendsAGiveOrAReplaceMessage) {
    SetAction(*caster_, 140, "RING", 1);
    EXPECT_EQ(caster_->CreateItemOnTarget(target_), ActionStatus::Done);
    SetAction(*caster_, 278, "RING", 1);
    // Set after SetAction, which would have cleared it. Opcode 278 reads this second name and
    // sends kind 99 where 140 sends kind 2.
    caster_->currentAction.secondString = "POTION";
    EXPECT_EQ(caster_->CreateItemOnTarget(target_), ActionStatus::Done);
    EXPECT_EQ(sent_.all, (std::vector<SentMessage>{{2, target_->id, caster_->id, 0},
                                                   {99, target_->id, caster_->id, 0}}));
    EXPECT_EQ(caster_->CreateItemOnTarget(nullptr), ActionStatus::Failed);
    SetAction(*caster_, 140, "NOSUCH", 1);
    EXPECT_EQ(caster_->CreateItemOnTarget(target_), ActionStatus::Failed);
}

TEST_F(ItemActionTest, DestroyItemByNameTakesTheSlotOrAUnit) {
    ASSERT_EQ(caster_->AddToSlot(Item("RING"), 20), nullptr);
    ASSERT_EQ(caster_->AddToSlot(Item("POTION", 4), 21), nullptr);
    SetAction(*caster_, 169, "RING");
    EXPECT_EQ(caster_->DestroyItemByName(), ActionStatus::Done);
    EXPECT_EQ(caster_->GetItem(20), nullptr);
    SetAction(*caster_, 169, "POTION");
    EXPECT_EQ(caster_->DestroyItemByName(), ActionStatus::Done);
    // A stack loses one unit, 4 to 3, and keeps its slot, whereas the single ring above emptied
    // its slot.
    EXPECT_EQ(caster_->GetItem(21)->charges[0], 3);
    SetAction(*caster_, 169, "RING");
    // The only ring went with the first action, so this one fails and adds nothing to the two
    // messages counted below.
    EXPECT_EQ(caster_->DestroyItemByName(), ActionStatus::Failed);
    EXPECT_EQ(sent_.CountKind(55), 2u);
}

TEST_F(ItemActionTest, DestroyingAnEquippedItemTakesItsEffectsAlong) {
    ASSERT_EQ(caster_->AddToSlot(Item("RING"), 1), nullptr);
    std::unique_ptr<Effect> equipped = MakeKindEffect(12, 1);
    // Source kind and name tie the effect to the ring; the effect is added by hand here, not by
    // equipping the item.
    equipped->body.Write<std::uint32_t>(EffectBodyField::SourceKind, 2);
    equipped->body.WriteName(EffectBodyField::SourceName, ResourceName("RING"));
    caster_->GetEquippedEffects().AddTail(std::move(equipped));
    SetAction(*caster_, 169, "RING");
    EXPECT_EQ(caster_->DestroyItemByName(), ActionStatus::Done);
    EXPECT_EQ(caster_->GetEquippedEffects().GetCount(), 0u);
}

TEST_F(ItemActionTest, AMemberThatCannotBeHadIsPassedOver) {
    Creature* gone = PlaceCreature({60, 60});
    JoinParty({gone, target_});
    AreaObject* taken = nullptr;
    // Takes the creature out of the table while its id stays first in the party order, so the
    // search has to go on to target_. The pointer handed back in taken is now the test's to
    // dispose of.
    ASSERT_EQ(GetWorld().objectTable.Remove(gone->id, ThreadClass::Game, &taken, -1), ObjectTableResult::Ok);
    ASSERT_EQ(target_->AddToSlot(Item("RING"), 18), nullptr);
    SetAction(*bystander_, 116, "RING");
    EXPECT_EQ(bystander_->TransferItems(), ActionStatus::Done);
    EXPECT_EQ(sent_.all.front(), (SentMessage{34, target_->id, bystander_->id, 0}));
    // The creature leaves its area before it is queued for deletion, so the area does not keep a
    // pointer to a deleted object.
    taken->RemoveFromArea();
    GetWorld().QueueDelete(std::unique_ptr<AreaObject>(taken));
}

TEST_F(ItemActionTest, A204OfFiveFromAStackOfEightReturnsThree) {
    JoinParty({target_});
    ASSERT_EQ(target_->AddToSlot(Item("POTION", 8), 18), nullptr);
    SetAction(*bystander_, 204, "POTION", 5);
    EXPECT_EQ(bystander_->TransferItems(), ActionStatus::Done);
    ASSERT_NE(bystander_->GetItem(34), nullptr);
    EXPECT_EQ(bystander_->GetItem(34)->charges[0], 5);
    // The whole stack of 8 is requested from target_ first; bystander_ keeps 5, and the second
    // message gives the other 3 back.
    EXPECT_EQ(sent_.all[0], (SentMessage{34, target_->id, bystander_->id, 0}));
    EXPECT_EQ(sent_.all[1], (SentMessage{2, target_->id, bystander_->id, 0}));
    SetAction(*bystander_, 204, "POTION", 0);
    EXPECT_EQ(bystander_->TransferItems(), ActionStatus::Failed);
}

TEST_F(ItemActionTest, A193PassesOverAMemberElevenCellsAway) {
    // Eleven cells of 16 units place the creature 176 units to the side, beyond the reach of
    // opcode 193. target_ is in reach but has no ring, so the action fails.
    Creature* far = PlaceCreature({caster_->position.x + 11 * 16, caster_->position.y});
    JoinParty({far, target_});
    ASSERT_EQ(far->AddToSlot(Item("RING"), 18), nullptr);
    SetAction(*caster_, 193, "RING");
    EXPECT_EQ(caster_->TransferItems(), ActionStatus::Failed);
    EXPECT_EQ(sent_.CountKind(34), 0u);
    SetAction(*caster_, 116, "RING");
    // Opcode 116 succeeds with the same party and positions, so distance was the only obstacle.
    EXPECT_EQ(caster_->TransferItems(), ActionStatus::Done);
    EXPECT_EQ(sent_.CountKind(34), 1u);
}

TEST_F(ItemActionTest, A226StopsAfterItsRowsAndFallsBackToTheDefault) {
    // The second line holds the default value, RING, and the three rows name RING, POTION and
    // RING, matching what target_ is given below. The index is refreshed so that the new file can
    // be found.
    folder_.Write("LOOT", ResourceType::TextTable, "WFTABLE\nRING\nNAME\nA RING\nB POTION\nC RING\n");
    app_.App().resourceManager.GetIndex().Refresh();
    JoinParty({target_});
    ASSERT_EQ(target_->AddToSlot(Item("RING"), 18), nullptr);
    ASSERT_EQ(target_->AddToSlot(Item("POTION"), 19), nullptr);
    ASSERT_EQ(target_->AddToSlot(Item("RING"), 20), nullptr);
    SetAction(*bystander_, 226, "LOOT", 2);
    EXPECT_EQ(bystander_->GiveItemsFromTable(), ActionStatus::Done);
    EXPECT_EQ(sent_.CountKind(34), 3u);
    // Completes the transfers, so target_ has nothing left for the second action to take.
    Pump();
    sent_.all.clear();
    // Nothing left to take: the fallback item of the default value.
    SetAction(*bystander_, 226, "LOOT", 2);
    EXPECT_EQ(bystander_->GiveItemsFromTable(), ActionStatus::Done);
    EXPECT_EQ(sent_.CountKind(34), 0u);
    std::int32_t rings = 0;
    for (std::int16_t slot = 15; slot <= 34; ++slot) {
        const ItemInstance* item = bystander_->GetItem(slot);
        rings += item != nullptr && item->resourceName.EqualsText("RING") ? 1 : 0;
    }
    // Two rings came from the rows of the first action and one from the fallback of the second.
    EXPECT_EQ(rings, 3);
}

}  // namespace
}  // namespace wf::test
