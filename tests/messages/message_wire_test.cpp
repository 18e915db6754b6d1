// The payload conventions: marshal then unmarshal is the identity for every
// kind whose payload is built; short, oversized and hostile packets are
// refused whole.
#include "messages/message_wire.h"

#include <gtest/gtest.h>

#include <functional>

#include "message_test_support.h"
#include "messages/message_catalogue.h"
#include "messages/text_door_store_messages.h"
// Creature state, travel and inventory; script triggers and variables.
#include "area/path_request.h"
#include "creature_kinds_support.h"
#include "messages/creature_state_message.h"
#include "messages/creature_travel_messages.h"
#include "messages/script_trigger_variable_messages.h"
// The action, effect, item, container, path and projectile kinds.
#include "messages/action_effect_messages.h"
#include "messages/action_path_messages.h"
#include "messages/item_container_messages.h"
#include "messages/message_blocks.h"
#include "messages/world_area_object_messages.h"
#include "support/effect_builders.h"

namespace wf::test {
namespace {

class WireTest : public MessagesTest {
protected:
    WireTest() { JoinSession(ClientHandle); }

    ObjectSpecifier FullSpecifier(std::string name, std::int32_t objectId) {
        ObjectSpecifier specifier(2, 3, 4, 5, 6, 7, 8, objectId);
        specifier.name = std::move(name);
        specifier.identifiers = {9, 10, 11, 12, 13};
        return specifier;
    }
};

void ExpectSameSpecifier(const ObjectSpecifier& got, const ObjectSpecifier& expected) {
    EXPECT_EQ(got.name, expected.name);
    EXPECT_EQ(got.allegiance, expected.allegiance);
    EXPECT_EQ(got.general, expected.general);
    EXPECT_EQ(got.race, expected.race);
    EXPECT_EQ(got.classCode, expected.classCode);
    EXPECT_EQ(got.subtypeCode, expected.subtypeCode);
    EXPECT_EQ(got.categoryCode, expected.categoryCode);
    EXPECT_EQ(got.alignment, expected.alignment);
    EXPECT_EQ(got.objectId, expected.objectId);
    EXPECT_EQ(got.identifiers, expected.identifiers);
}

// One case of the identity test: a message of a built kind, the payload
// length it must marshal to, and the check of the received copy.
struct IdentityCase {
    std::string name;
    std::function<std::unique_ptr<GameMessage>()> build;
    std::size_t payloadLength;
    std::function<void(const GameMessage& sent, const GameMessage& received)> compare;
};

void CompareStore(const GameMessage& sentMessage, const GameMessage& receivedMessage) {
    const auto& sent = dynamic_cast<const OpenStoreMessage&>(sentMessage);
    const auto& received = dynamic_cast<const OpenStoreMessage&>(receivedMessage);
    EXPECT_EQ(received.storeName, sent.storeName);
    ExpectSameSpecifier(received.customer, sent.customer);
    ExpectSameSpecifier(received.storeOwner, sent.storeOwner);
}

// ---- Creature state, travel and inventory; script triggers and variables.
// ---- Comparisons of the action, effect, item, container, path and
// projectile kinds.
template <typename Kind>
std::pair<const Kind&, const Kind&> AsKind(const GameMessage& sent, const GameMessage& received) {
    return {dynamic_cast<const Kind&>(sent), dynamic_cast<const Kind&>(received)};
}

void CompareTrigger(const GameMessage& sentMessage, const GameMessage& receivedMessage) {
    const auto [sent, received] = AsKind<SendTriggerMessage>(sentMessage, receivedMessage);
    EXPECT_EQ(received.trigger.id, sent.trigger.id);
    EXPECT_EQ(received.trigger.param, sent.trigger.param);
    ExpectSameSpecifier(received.trigger.object, sent.trigger.object);
    EXPECT_EQ(received.trigger.flags, sent.trigger.flags);
    EXPECT_EQ(received.trigger.param2, sent.trigger.param2);
    EXPECT_EQ(received.trigger.param3, sent.trigger.param3);
    EXPECT_EQ(received.trigger.firstString, sent.trigger.firstString);
    EXPECT_EQ(received.trigger.secondString, sent.trigger.secondString);
}

void CompareVariable(const GameMessage& sentMessage, const GameMessage& receivedMessage) {
    const auto [sent, received] = AsKind<SetVariableMessage>(sentMessage, receivedMessage);
    EXPECT_EQ(received.scope, sent.scope);
    EXPECT_EQ(received.variableName, sent.variableName);
    EXPECT_EQ(received.value, sent.value);
    EXPECT_EQ(received.mode, sent.mode);
}

void CompareCurrentArea(const GameMessage& sentMessage, const GameMessage& receivedMessage) {
    const auto [sent, received] = AsKind<SetCurrentAreaMessage>(sentMessage, receivedMessage);
    EXPECT_EQ(received.areaName, sent.areaName);
    EXPECT_EQ(received.viewCentre, sent.viewCentre);
    EXPECT_EQ(received.scrollTarget, sent.scrollTarget);
    EXPECT_EQ(received.scrollSpeed, sent.scrollSpeed);
}

void CompareMoveToArea(const GameMessage& sentMessage, const GameMessage& receivedMessage) {
    const auto [sent, received] = AsKind<MoveToAreaMessage>(sentMessage, receivedMessage);
    EXPECT_EQ(received.areaName, sent.areaName);
    EXPECT_EQ(received.destination, sent.destination);
}

void ComparePathRequest(const GameMessage& sentMessage, const GameMessage& receivedMessage) {
    const auto [sent, received] = AsKind<CreaturePathRequestMessage>(sentMessage, receivedMessage);
    EXPECT_EQ(received.walkMode, sent.walkMode);
    ASSERT_EQ(received.request == nullptr, sent.request == nullptr);
    if (sent.request == nullptr) {
        EXPECT_EQ(received.walkTarget, sent.walkTarget);
        return;
    }
    const PathRequest& a = *sent.request;
    const PathRequest& b = *received.request;
    EXPECT_EQ(b.allegiance, a.allegiance);
    EXPECT_EQ(b.requireValidRequester, a.requireValidRequester);
    EXPECT_EQ(b.secondary, a.secondary);
    EXPECT_EQ(b.costTable, a.costTable);
    EXPECT_EQ(b.smoothing, a.smoothing);
    EXPECT_EQ(b.altMode, a.altMode);
    EXPECT_EQ(b.tag, a.tag);
    EXPECT_EQ(b.firstPointOnly, a.firstPointOnly);
    EXPECT_EQ(b.requesterId, a.requesterId);
    EXPECT_EQ(b.startCell, a.startCell);
    ASSERT_EQ(b.fellowCount, a.fellowCount);
    ASSERT_EQ(b.targetCount, a.targetCount);
    ASSERT_EQ(b.pointCount, a.pointCount);
    for (int i = 0; i < a.fellowCount; ++i) {
        EXPECT_EQ(b.fellowIds[i], a.fellowIds[i]);
    }
    for (int i = 0; i < a.targetCount; ++i) {
        EXPECT_EQ(b.targetIds[i], a.targetIds[i]);
    }
    for (int i = 0; i < a.pointCount; ++i) {
        EXPECT_EQ(b.goalPoints[i], a.goalPoints[i]);
    }
    EXPECT_EQ(b.budget1, a.budget1);
    EXPECT_EQ(b.budget2, a.budget2);
    EXPECT_EQ(b.secondaryBudget1, a.secondaryBudget1);
    EXPECT_EQ(b.secondaryBudget2, a.secondaryBudget2);
    EXPECT_EQ(b.penalty, a.penalty);
    EXPECT_NE(b.searchMap, nullptr) << "linked to the area of that name";
}

void CompareInventory(const GameMessage& sentMessage, const GameMessage& receivedMessage) {
    const auto [sent, received] = AsKind<CreatureInventoryMessage>(sentMessage, receivedMessage);
    EXPECT_EQ(received.selectedSlot, sent.selectedSlot);
    EXPECT_EQ(received.selectedAbility, sent.selectedAbility);
    for (std::size_t slot = 0; slot < sent.slotItems.size(); ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_EQ(received.slotItems[slot] == nullptr, sent.slotItems[slot] == nullptr);
        if (sent.slotItems[slot] != nullptr) {
            EXPECT_TRUE(received.slotItems[slot]->Equals(*sent.slotItems[slot]));
        }
    }
}

void CompareState(const GameMessage& sentMessage, const GameMessage& receivedMessage) {
    const auto [sent, received] = AsKind<CreatureStateMessage>(sentMessage, receivedMessage);
    EXPECT_EQ(received.presentParts, sent.presentParts);
    ASSERT_EQ(received.pathLength, sent.pathLength);
    for (int i = 0; i < sent.pathLength; ++i) {
        EXPECT_EQ(received.pathCells[i], sent.pathCells[i]);
    }
    EXPECT_EQ(received.pathStep, sent.pathStep);
    EXPECT_EQ(received.moveTarget, sent.moveTarget);
    EXPECT_EQ(received.moveSpeed, sent.moveSpeed);
    EXPECT_EQ(received.areaName, sent.areaName);
    EXPECT_EQ(received.sequence, sent.sequence);
    EXPECT_EQ(received.position, sent.position);
    EXPECT_EQ(received.facing, sent.facing);
    EXPECT_EQ(received.stateBits, sent.stateBits);
    EXPECT_EQ(received.lifeValue, sent.lifeValue);
    EXPECT_EQ(received.statValue1, sent.statValue1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(received.statValues[i], sent.statValues[i]);
    }
    EXPECT_EQ(received.listValues, sent.listValues);
    EXPECT_EQ(received.allegiance, sent.allegiance);
    EXPECT_EQ(received.baseAllegiance, sent.baseAllegiance);
    EXPECT_EQ(received.flagByte, sent.flagByte);
    EXPECT_EQ(received.extraValue, sent.extraValue);
    EXPECT_EQ(received.extraByte, sent.extraByte);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(received.statBytes[i], sent.statBytes[i]);
    }
}

void ExpectSameAction(const ScriptAction& got, const ScriptAction& expected) {
    ScriptAction withoutFlags = expected;
    withoutFlags.flags = 0;  // the flags word does not travel
    EXPECT_EQ(got, withoutFlags);
}

void ExpectSameItem(const ItemInstance* got, const ItemInstance* expected) {
    ASSERT_EQ(got == nullptr, expected == nullptr);
    if (got != nullptr) {
        EXPECT_TRUE(got->Equals(*expected));
    }
}

void CompareTargetOnly(const GameMessage&, const GameMessage&) {}

void CompareAddAction(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<AddActionMessage>(s, r);
    ExpectSameAction(received.action, sent.action);
}

void CompareOverrideAction(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<OverrideActionMessage>(s, r);
    ExpectSameAction(received.action, sent.action);
}

void CompareAddEffect(const GameMessage& s, const GameMessage& r) {
    namespace B = EffectBodyField;
    const auto [sent, received] = AsKind<AddEffectMessage>(s, r);
    ASSERT_NE(received.effect, nullptr);
    for (const std::size_t field : {B::Opcode, B::Param1, B::Duration, B::DiceCount, B::DiceSides, B::Flags,
                                    B::PrimaryGroup, B::SourcePoint, B::TargetPoint + 4}) {
        EXPECT_EQ(received.effect->body.Read<std::int32_t>(field),
                  sent.effect->body.Read<std::int32_t>(field));
    }
    EXPECT_EQ(received.effect->body.ReadName(B::Resource), sent.effect->body.ReadName(B::Resource));
    EXPECT_EQ(received.effect->sourceId, sent.effect->sourceId);
}

void CompareAddViewer(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<AddViewerMessage>(s, r);
    EXPECT_EQ(received.x, sent.x);
    EXPECT_EQ(received.y, sent.y);
    EXPECT_EQ(received.duration, sent.duration);
}

void CompareGiveItem(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<GiveItemMessage>(s, r);
    EXPECT_TRUE(received.item.Equals(sent.item));
}

void CompareSetContainerItem(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<SetContainerItemMessage>(s, r);
    EXPECT_TRUE(received.item.Equals(sent.item));
    EXPECT_EQ(received.slot, sent.slot);
    EXPECT_EQ(received.compact, sent.compact);
}

void CompareItemSlots(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<ItemSlotsMessage>(s, r);
    ASSERT_EQ(received.count, sent.count);
    ASSERT_EQ(received.items.size(), sent.items.size());
    for (std::size_t slot = 0; slot < sent.items.size(); ++slot) {
        ExpectSameItem(received.items[slot], sent.items[slot]);
    }
}

void CompareContainerState(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<ContainerStateMessage>(s, r);
    EXPECT_EQ(received.flags, sent.flags);
    EXPECT_EQ(received.trapped, sent.trapped);
    EXPECT_EQ(received.trapDetected, sent.trapDetected);
}

// ---- Polygon regions: the region state message.
void CompareRegionState(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<SetRegionStateMessage>(s, r);
    EXPECT_EQ(received.flags, sent.flags);
    EXPECT_EQ(received.trapped, sent.trapped);
    EXPECT_EQ(received.trapDetected, sent.trapDetected);
}
// ---- End of the polygon regions' block.

void CompareLaunchProjectile(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<LaunchProjectileMessage>(s, r);
    EXPECT_EQ(received.projectileType, sent.projectileType);
    EXPECT_EQ(received.targetObjectId, sent.targetObjectId);
    EXPECT_EQ(received.targetX, sent.targetX);
    EXPECT_EQ(received.targetY, sent.targetY);
    EXPECT_EQ(received.launchHeight, sent.launchHeight);
}

void CompareQueueActions(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<QueueActionsMessage>(s, r);
    EXPECT_EQ(received.skipIfSame, sent.skipIfSame);
    EXPECT_EQ(received.clearFirst, sent.clearFirst);
    EXPECT_EQ(received.response.weight, sent.response.weight);
    EXPECT_EQ(received.response.index, sent.response.index);
    EXPECT_EQ(received.response.blockIndex, sent.response.blockIndex);
    EXPECT_EQ(received.response.scriptIndex, sent.response.scriptIndex);
    ASSERT_EQ(received.response.GetActionCount(), sent.response.GetActionCount());
    for (std::size_t index = 0; index < sent.response.GetActionCount(); ++index) {
        ExpectSameAction(received.response.GetAction(index), sent.response.GetAction(index));
    }
}

void CompareSuspendScripts(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<SuspendScriptsMessage>(s, r);
    EXPECT_EQ(received.value, sent.value);
}

void CompareRememberedObject(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<SetRememberedObjectMessage>(s, r);
    ExpectSameSpecifier(received.object, sent.object);
}

void CompareLastObject(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<SetLastObjectMessage>(s, r);
    ExpectSameSpecifier(received.object, sent.object);
    EXPECT_EQ(received.eventNumber, sent.eventNumber);
}

void CompareCreaturePath(const GameMessage& s, const GameMessage& r);
// The test's creatures stand in no area: their paths name that.
void CreaturePathFromNoArea(const GameMessage& s, const GameMessage& r) {
    EXPECT_EQ(dynamic_cast<const CreaturePathMessage&>(s).areaName, CreaturePathMessage::NoAreaName);
    CompareCreaturePath(s, r);
}

void CompareCreaturePath(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<CreaturePathMessage>(s, r);
    EXPECT_EQ(received.areaName, sent.areaName);
    EXPECT_EQ(received.startCell, sent.startCell);
    EXPECT_EQ(received.pathStep, sent.pathStep);
    EXPECT_EQ(received.endX, sent.endX);
    EXPECT_EQ(received.endY, sent.endY);
    ASSERT_EQ(received.cellCount, sent.cellCount);
    ASSERT_EQ(received.cells == nullptr, sent.cells == nullptr);
    for (std::int16_t index = 0; index < sent.cellCount; ++index) {
        EXPECT_EQ(received.cells[static_cast<std::size_t>(index)],
                  sent.cells[static_cast<std::size_t>(index)]);
    }
}

// An action with every field set; its objects designate the objects given.
ScriptAction FullAction(std::int32_t firstObject, std::int32_t secondObject) {
    ScriptAction action;
    action.opcode = 23;
    action.performer.name = "Self";
    action.firstObject = ObjectSpecifier(1, 2, 3, 4, 5, 6, 7, firstObject);
    action.firstObject.identifiers = {1, 2, 3, 4, 5};
    action.secondObject.objectId = secondObject;
    action.firstInt = -1;
    action.secondInt = 2;
    action.thirdInt = 0x7FFFFFFF;
    action.firstString = "GLOBAL";
    action.secondString = "Varname";
    action.point = {123, -4};
    action.flags = ScriptAction::KeepWhenClearedFlag;
    return action;
}

std::unique_ptr<Effect> FullEffect(std::int32_t sourceId) {
    namespace B = EffectBodyField;
    auto effect = test::MakeKindEffect(12);
    effect->body.Write<std::uint32_t>(B::Opcode, 12);
    effect->body.Write<std::int32_t>(B::Param1, -5);
    effect->body.Write<std::uint32_t>(B::Duration, 60);
    effect->body.WriteName(B::Resource, ResourceName("SPPR101"));
    effect->body.Write<std::int32_t>(B::DiceCount, 2);
    effect->body.Write<std::int32_t>(B::DiceSides, 8);
    effect->body.Write<std::uint32_t>(B::Flags, 1);
    effect->body.Write<std::int32_t>(B::PrimaryGroup, 9);
    effect->body.Write<std::int32_t>(B::SourcePoint, 10);
    effect->body.Write<std::int32_t>(B::TargetPoint + 4, 11);
    effect->sourceId = sourceId;
    return effect;
}

ItemInstance MakeItem(const char* name, std::uint16_t charges, std::uint32_t flags) {
    ItemInstance item;
    item.resourceName.Assign(name);
    item.charges[0] = charges;
    item.charges[2] = 9;
    item.expiry = 4;
    item.flags = flags;
    return item;
}

TEST_F(WireTest, MarshalThenUnmarshalIsTheIdentityForEveryBuiltKind) {
    const std::int32_t customerObject = AddObject(ClientHandle);
    const std::int32_t ownerObject = AddObject(HostHandle);
    const std::int32_t target = AddObject(HostHandle);
    const std::string longName(300, 'n');
    // Creature state, travel and inventory; script triggers and variables.
    CreatureWorldBuilder builder(GetWorld());
    Area& area = builder.AddArea(0, "AR0100");
    Creature& walker = builder.AddCreature(HostHandle, &area);
    walker.TakePath(MakeCellPath({{5, 5}, {6, 5}, {7, 6}}), 3);
    walker.StartWalking();
    walker.valueList = {7, 8, 9};
    walker.hitPoints = 12;
    CreatureDerivedStats& stats = walker.currentStats;
    stats.stat2 = 1;
    stats.stat3 = 2;
    stats.stat4 = 3;
    stats.stat5 = 4;
    stats.stat6 = 5;
    stats.stat135 = 6;
    stats.stat136 = 7;
    stats.stat137 = 8;
    walker.extraValue = -4;
    walker.secondValue = 0x1FF;
    walker.flagValue = 0x2AB;
    walker.baseIdentity.allegiance = 5;
    Creature& stander = builder.AddCreature(ClientHandle);
    stander.itemSlots[0] = MakeSlotItem("ARMOR1");
    stander.itemSlots[11] = MakeSlotItem("SWORD", 4, 0x10);
    stander.itemSlots[38] = MakeSlotItem("POTION12", 5);
    stander.selectedSlot = 11;
    stander.selectedAbility = 2;
    ScriptTrigger trigger(17, -3);
    trigger.object = FullSpecifier("Seen", ownerObject);
    trigger.flags = 1;
    trigger.param2 = 99;
    trigger.param3 = -99;
    trigger.firstString = "first";
    trigger.secondString = "2nd";
    auto MakeRequest = [&] {
        auto request = std::make_unique<PathRequest>();
        request->allegiance = 9;
        request->secondary = 1;
        request->costTable.fill(3);
        request->smoothing = 2;
        request->altMode = 5;
        request->tag = 6;
        request->firstPointOnly = 1;
        request->requesterId = walker.id;
        request->startCell = {4, 4};
        const std::int32_t fellows[] = {stander.id, target};
        request->SetFellowIds(fellows, 2);
        request->SetTargetIds(&ownerObject, 1);
        const platform::Point goals[] = {{10, 11}, {12, 13}, {14, 15}};
        request->SetGoalPoints(goals, 3);
        return request;
    };
    // The state carries every part once, the area name with it.
    const std::size_t fullState = 10 + (13 + 12) + 8 + 2 + 2 + 4 + 4 + 10 + (2 + 12) + 3 + 8 + (1 + 6);
    // The action, effect, item, container, path and projectile kinds.
    const std::int32_t actor = AddObject(HostHandle);
    const std::int32_t container = AddObject(HostHandle, ObjectTypeCode::Container);
    ItemInstance sword = MakeItem("SWORD1", 1, 0);
    ItemInstance arrows = MakeItem("ARROW", 40, 1);
    ItemInstance unnamed;
    const std::uint32_t pathCells[] = {0, 5, PackedCellLimit - 1};

    const IdentityCase cases[] = {
        {"store, nothing designated",
         [] {
             return std::make_unique<OpenStoreMessage>(ObjectSpecifier{}, ObjectSpecifier{}, ResourceName(),
                                                       7, NoObjectId);
         },
         53, CompareStore},
        {"store, both designated, a target",
         [&] {
             return std::make_unique<OpenStoreMessage>(FullSpecifier("Buyer", customerObject),
                                                       FullSpecifier("Keeper", ownerObject),
                                                       ResourceName("STORE01"), 7, target);
         },
         53 + 7 + 5 + 6, CompareStore},
        {"store, long names",
         [&] {
             return std::make_unique<OpenStoreMessage>(FullSpecifier(longName, NoObjectId),
                                                       FullSpecifier("", ownerObject),
                                                       ResourceName("ABCDEFGH"), 0, target);
         },
         53 + 8 + 300, CompareStore},
        // Creature state, travel and inventory; script triggers and variables.
        {"trigger", [&] { return std::make_unique<SendTriggerMessage>(trigger, 1, target); }, 52 + 4 + 5 + 3,
         CompareTrigger},
        {"trigger, nothing designated, no texts",
         [&] { return std::make_unique<SendTriggerMessage>(ScriptTrigger(3, 4), 1, target); }, 52,
         CompareTrigger},
        {"variable",
         [&] { return std::make_unique<SetVariableMessage>("GLOBAL", "COUNT", -7, 1, 0, target); },
         17 + 5 + 6, CompareVariable},
        {"variable, empty texts",
         [&] { return std::make_unique<SetVariableMessage>("", "", 0, 0, 0, target); }, 17, CompareVariable},
        {"current area",
         [&] {
             return std::make_unique<SetCurrentAreaMessage>(ResourceName("AR0100"), platform::Point{10, -20},
                                                            platform::Point{300, 400}, 9, 0, target);
         },
         26 + 6, CompareCurrentArea},
        {"current area, scroll only",
         [&] {
             return std::make_unique<SetCurrentAreaMessage>(ResourceName(), platform::Point{1, 2},
                                                            platform::Point{3, 4}, 0, 0, target);
         },
         26, CompareCurrentArea},
        {"move to area",
         [&] {
             return std::make_unique<MoveToAreaMessage>(ResourceName("AR0200"), platform::Point{50, 60}, 0,
                                                        target);
         },
         17 + 6, CompareMoveToArea},
        {"path request, a point",
         [&] {
             return std::make_unique<CreaturePathRequestMessage>(nullptr, platform::Point{70, 80}, 3, 0,
                                                                 walker.id);
         },
         18, ComparePathRequest},
        {"path request, a request",
         [&] {
             return std::make_unique<CreaturePathRequestMessage>(MakeRequest(), platform::Point{}, 2, 0,
                                                                 walker.id);
         },
         85 + 6 + 8 * (2 + 1 + 3), ComparePathRequest},
        {"inventory", [&] { return std::make_unique<CreatureInventoryMessage>(&stander, 0, stander.id); },
         13 + (15 + 6) + (15 + 5) + (15 + 8), CompareInventory},
        {"inventory, empty",
         [&] { return std::make_unique<CreatureInventoryMessage>(nullptr, 0, stander.id); }, 13,
         CompareInventory},
        {"state, every part",
         [&] {
             walker.resendAll = 1;
             return std::make_unique<CreatureStateMessage>(&walker, walker.id, walker.id);
         },
         fullState, CompareState},
        {"state, in no area",
         [&] {
             stander.resendAll = 1;
             return std::make_unique<CreatureStateMessage>(&stander, stander.id, stander.id);
         },
         10 + 13 + 8 + 2 + 2 + 4 + 4 + 10 + 2 + 3 + 8 + (1 + 7), CompareState},
        // ---- The action, effect, item, container, path and projectile kinds.
        {"add action, nothing designated",
         [&] { return std::make_unique<AddActionMessage>(ScriptAction{}, 0, target); }, 100,
         CompareAddAction},
        {"add action, full",
         [&] { return std::make_unique<AddActionMessage>(FullAction(actor, target), 0, target); },
         100 + 4 + 6 + 7, CompareAddAction},
        {"add effect, dice and a source",
         [&] { return std::make_unique<AddEffectMessage>(FullEffect(actor), 0, target); }, 89 + 7,
         CompareAddEffect},
        {"add effect, no source",
         [&] { return std::make_unique<AddEffectMessage>(FullEffect(NoObjectId), 0, target); }, 89 + 7,
         CompareAddEffect},
        {"clear actions", [&] { return std::make_unique<ClearActionsMessage>(0, target); }, 8,
         CompareTargetOnly},
        {"clear triggers", [&] { return std::make_unique<ClearTriggersMessage>(0, target); }, 8,
         CompareTargetOnly},
        {"add viewer", [&] { return std::make_unique<AddViewerMessage>(-3, 70000, 450, target, target); }, 20,
         CompareAddViewer},
        {"give item", [&] { return std::make_unique<GiveItemMessage>(sword, 0, target); }, 21 + 6,
         CompareGiveItem},
        {"set container item",
         [&] { return std::make_unique<SetContainerItemMessage>(arrows, 7, 1, 0, container); }, 24 + 5,
         CompareSetContainerItem},
        {"set container item, no item",
         [&] { return std::make_unique<SetContainerItemMessage>(unnamed, 0x7FFF, 0, 0, container); }, 24,
         CompareSetContainerItem},
        {"item slots",
         [&] {
             auto message = std::make_unique<ItemSlotsMessage>(nullptr, container, container);
             message->count = 4;
             message->items = {&sword, nullptr, nullptr, &arrows};
             return message;
         },
         12 + (15 + 6) + (15 + 5), CompareItemSlots},
        {"item slots, empty",
         [&] { return std::make_unique<ItemSlotsMessage>(nullptr, container, container); }, 12,
         CompareItemSlots},
        {"container state",
         [&] { return std::make_unique<ContainerStateMessage>(0x29, 1, -1, container, container); }, 16,
         CompareContainerState},
        // ---- Polygon regions.
        {"region state",
         [&] { return std::make_unique<SetRegionStateMessage>(0x80000129u, 1, -2, container, container); },
         16, CompareRegionState},
        // ---- End of the polygon regions.
        {"launch projectile",
         [&] {
             return std::make_unique<LaunchProjectileMessage>(255, actor, platform::Point{5, 6}, 7, target,
                                                              target);
         },
         30, CompareLaunchProjectile},
        {"launch projectile at a point",
         [&] {
             return std::make_unique<LaunchProjectileMessage>(1, NoObjectId, platform::Point{-1, 2}, 0,
                                                              target, target);
         },
         30, CompareLaunchProjectile},
        {"override action",
         [&] { return std::make_unique<OverrideActionMessage>(FullAction(NoObjectId, actor), 0, target); },
         100 + 4 + 6 + 7, CompareOverrideAction},
        {"queue actions",
         [&] {
             ScriptResponse response;
             response.weight = 3;
             response.index = 2;
             response.blockIndex = 5;
             response.scriptIndex = 1;
             response.AddAction(FullAction(actor, NoObjectId));
             response.AddAction(ScriptAction{});
             return std::make_unique<QueueActionsMessage>(response, 1, 0, 0, target);
         },
         26 + (92 + 4 + 6 + 7) + 92, CompareQueueActions},
        {"queue actions, none",
         [&] { return std::make_unique<QueueActionsMessage>(ScriptResponse{}, 0, 1, 0, target); }, 26,
         CompareQueueActions},
        {"suspend scripts", [&] { return std::make_unique<SuspendScriptsMessage>(1, 0, target); }, 12,
         CompareSuspendScripts},
        {"remembered object",
         [&] {
             return std::make_unique<SetRememberedObjectMessage>(FullSpecifier("Foe", actor), target, target);
         },
         8 + 22 + 3, CompareRememberedObject},
        {"last object",
         [&] {
             return std::make_unique<SetLastObjectMessage>(FullSpecifier("", actor), 16412, target, target);
         },
         8 + 24, CompareLastObject},
        {"creature path",
         [&] {
             return std::make_unique<CreaturePathMessage>(PackedCellLimit - 1, pathCells, 3, 2, 100, 200,
                                                          target, target);
         },
         25 + 6 + 12, CreaturePathFromNoArea},
        {"creature path, no cells",
         [&] { return std::make_unique<CreaturePathMessage>(17, nullptr, 0, 4, 100, 200, target, target); },
         25 + 6, CreaturePathFromNoArea},
    };

    std::set<int> covered;
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.name);
        reports_.Clear();
        const std::unique_ptr<GameMessage> sent = c.build();
        covered.insert(sent->MinorType());
        const std::vector<std::uint8_t> payload = sent->Marshal();
        ASSERT_EQ(payload.size(), c.payloadLength);

        const std::unique_ptr<GameMessage> received = CreateMessageOfKind(sent->MinorType());
        ASSERT_EQ(received->Unmarshal(MakePacket('C', sent->MinorType(), payload)), 1);
        EXPECT_EQ(received->targetId, sent->targetId);
        EXPECT_EQ(received->sourceId, NoObjectId);  // never travels
        c.compare(*sent, *received);
        EXPECT_EQ(reports_.Count(), 0);
    }
    // Every kind that unmarshals is in the table above.
    for (int kind = 0; kind < GameMessageKindCount; ++kind) {
        if (covered.count(kind) == 0) {
            reports_.Clear();
            CreateMessageOfKind(kind)->Unmarshal(MakePacket('C', static_cast<std::uint8_t>(kind), {}));
            EXPECT_EQ(reports_.CountMentioning("is not available"), 1) << GetMessageKindName(kind);
        }
    }
}

class StoreWireTest : public WireTest {
protected:
    std::vector<std::uint8_t> FullPacket() {
        const std::int32_t owner = AddObject(HostHandle);
        OpenStoreMessage message(FullSpecifier("Buyer", NoObjectId), FullSpecifier("Keeper", owner),
                                 ResourceName("STORE01"), 0, NoObjectId);
        return MakePacket('C', OpenStoreMessage::KindNumber, message.Marshal());
    }
    void ExpectUntouched(const OpenStoreMessage& message) {
        EXPECT_TRUE(message.storeName.IsEmpty());
        EXPECT_TRUE(message.customer.name.empty());
        EXPECT_TRUE(message.storeOwner.name.empty());
        EXPECT_EQ(message.targetId, NoObjectId);
    }

    // Offsets in a packet of FullPacket: header 3, target 8, store name 1 + 7.
    static constexpr std::size_t StoreNameCount = 3 + 8;
    static constexpr std::size_t CustomerBlock = StoreNameCount + 1 + 7;
};

TEST_F(StoreWireTest, EveryShorterPacketIsRefusedWhole) {
    const std::vector<std::uint8_t> packet = FullPacket();
    for (std::size_t length = 0; length < packet.size(); ++length) {
        SCOPED_TRACE(length);
        reports_.Clear();
        OpenStoreMessage message;
        const std::vector<std::uint8_t> cut(packet.begin(),
                                            packet.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(message.Unmarshal(cut), 0);
        EXPECT_GE(reports_.Count(), 1);
        ExpectUntouched(message);
    }
}

TEST_F(StoreWireTest, ALongerPacketIsRefused) {
    std::vector<std::uint8_t> packet = FullPacket();
    packet.push_back(0);
    OpenStoreMessage message;
    EXPECT_EQ(message.Unmarshal(packet), 0);
    EXPECT_EQ(reports_.CountMentioning("longer than its payload"), 1);
    ExpectUntouched(message);
}

TEST_F(StoreWireTest, HostileCountsAreRefused) {
    struct Patch {
        const char* name;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
        const char* report;
    };
    const Patch patches[] = {
        {"negative name count", CustomerBlock, {0xFF, 0xFF}, "negative count"},
        {"name count beyond the packet", CustomerBlock, {0x00, 0x7F}, "beyond the bytes left"},
        {"store name count beyond the packet", StoreNameCount, {0xFF}, "beyond the bytes left"},
    };
    for (const Patch& patch : patches) {
        SCOPED_TRACE(patch.name);
        reports_.Clear();
        std::vector<std::uint8_t> packet = FullPacket();
        std::copy(patch.bytes.begin(), patch.bytes.end(),
                  packet.begin() + static_cast<std::ptrdiff_t>(patch.offset));
        OpenStoreMessage message;
        EXPECT_EQ(message.Unmarshal(packet), 0);
        EXPECT_EQ(reports_.CountMentioning(patch.report), 1);
        ExpectUntouched(message);
    }
}

TEST_F(StoreWireTest, NamesThatCouldNotNameAResourceAreRefused) {
    const std::string refused[] = {
        "NINECHARS", "A/B", "A\\B", "A.B", "..", "A:B", std::string("A\x01", 2), std::string("A\0B", 3),
        "A\x7F"};
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        reports_.Clear();
        std::vector<std::uint8_t> payload{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
        payload.push_back(static_cast<std::uint8_t>(name.size()));
        payload.insert(payload.end(), name.begin(), name.end());
        for (int block = 0; block < 2; ++block) {
            const std::vector<std::uint8_t> empty(2 + 7, 0);
            payload.insert(payload.end(), empty.begin(), empty.end());
            const std::vector<std::uint8_t> noObject{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
            payload.insert(payload.end(), noObject.begin(), noObject.end());
        }
        OpenStoreMessage message;
        EXPECT_EQ(message.Unmarshal(MakePacket('C', 23, payload)), 0);
        EXPECT_EQ(reports_.CountMentioning("could not name a resource"), 1);
    }
}

TEST_F(StoreWireTest, ObjectsAreMappedThroughTheRemoteReferences) {
    const std::int32_t owner = AddObject(HostHandle);
    const std::int32_t target = AddObject(HostHandle);
    OpenStoreMessage sent(ObjectSpecifier{}, FullSpecifier("Keeper", owner), ResourceName("S"), 0, target);
    const std::vector<std::uint8_t> packet = MakePacket('C', 23, sent.Marshal());

    // Another peer's local ids differ: the pairs are what travel.
    GetWorld().remoteReferences.RemoveAll();
    GetWorld().remoteReferences.Register(HostHandle, owner, 0x00070007);
    OpenStoreMessage received;
    ASSERT_EQ(received.Unmarshal(packet), 1);
    EXPECT_EQ(received.storeOwner.objectId, 0x00070007);
    // The target is optional: unmapped, the message has none.
    EXPECT_EQ(received.targetId, NoObjectId);
    EXPECT_EQ(reports_.Count(), 0);

    // A designated object that is not mapped refuses the message.
    GetWorld().remoteReferences.RemoveAll();
    OpenStoreMessage refused;
    EXPECT_EQ(refused.Unmarshal(packet), 0);
    EXPECT_EQ(reports_.CountMentioning("does not know"), 1);
}

TEST_F(StoreWireTest, GoneObjectsTravelAsNoObject) {
    const std::int32_t owner = AddObject(HostHandle);
    AreaObject* removed = nullptr;
    // Removed as on a peer's request: the removal needs no announcement here.
    App().sessionMessageHandler.applyingRemoval = 1;
    ASSERT_EQ(GetWorld().objectTable.Remove(owner, ThreadClass::Game, &removed, -1), ObjectTableResult::Ok);
    App().sessionMessageHandler.applyingRemoval = 0;
    delete removed;
    OpenStoreMessage sent(ObjectSpecifier{}, FullSpecifier("Keeper", owner), ResourceName(), 0, owner);
    const std::vector<std::uint8_t> payload = sent.Marshal();
    ASSERT_EQ(payload.size(), 53u + 6u);
    const std::vector<std::uint8_t> none{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(none.begin(), none.end(), payload.begin()));  // the target
    const std::size_t ownerReference = 8 + 1 + 22 + 2 + 6 + 7;
    EXPECT_TRUE(std::equal(none.begin(), none.end(), payload.begin() + ownerReference));
    EXPECT_EQ(reports_.Count(), 0);
}

TEST_F(StoreWireTest, TextsTooLongForTheirCountAreNotSent) {
    OpenStoreMessage message(FullSpecifier(std::string(MaxText16Length + 1, 'x'), NoObjectId),
                             ObjectSpecifier{}, ResourceName("S"), 0, NoObjectId);
    EXPECT_TRUE(message.Marshal().empty());
    EXPECT_EQ(reports_.CountMentioning("longer than its 16-bit count"), 1);
    // The longest that fits travels.
    message.customer.name.resize(MaxText16Length);
    EXPECT_EQ(message.Marshal().size(), 53 + 1 + MaxText16Length);
}

TEST(PayloadWriterTest, ALengthOtherThanTheComputedOneSendsNothing) {
    ReportRecorder reports;
    {
        PayloadWriter writer("Probe", 4);
        writer.Bytes().WriteU16(1);
        EXPECT_TRUE(writer.Finish().empty());
    }
    {
        PayloadWriter writer("Probe", 4);
        writer.Bytes().WriteU32(1);
        EXPECT_FALSE(writer.Bytes().WriteU8(2));  // past the computed length
        EXPECT_TRUE(writer.Finish().empty());
    }
    EXPECT_EQ(reports.CountMentioning("Probe: the payload is shorter"), 1);
    EXPECT_EQ(reports.CountMentioning("Probe: the payload is longer"), 1);
    {
        PayloadWriter writer("Probe", 2 + 1 + 8);
        writer.WriteText16("");
        writer.WriteText8("");
        writer.WriteResourceName(ResourceName("AB"));
        EXPECT_EQ(writer.Finish(), (std::vector<std::uint8_t>{0, 0, 0, 'A', 'B', 0, 0, 0, 0, 0, 0}));
    }
    EXPECT_EQ(reports.Count(), 2);
}

TEST(PayloadReaderTest, RawResourceNamesAreChecked) {
    ReportRecorder reports;
    const auto read = [](std::vector<std::uint8_t> name, ResourceName& out) {
        const std::vector<std::uint8_t> packet = MakePacket('C', 0, name);
        PayloadReader reader("Probe", packet);
        reader.ReadResourceName(out);
        return reader.Finish();
    };
    ResourceName name;
    EXPECT_EQ(read({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, name), 1);
    EXPECT_EQ(name.ToString(), "ABCDEFGH");
    EXPECT_EQ(read({'X', 0, 0, 0, 0, 0, 0, 0}, name), 1);
    EXPECT_EQ(name.ToString(), "X");
    EXPECT_EQ(read({0, 0, 0, 0, 0, 0, 0, 0}, name), 1);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(reports.Count(), 0);
    EXPECT_EQ(read({'A', '.', 'B', 0, 0, 0, 0, 0}, name), 0);
    EXPECT_EQ(read({'A', '/', 0, 0, 0, 0, 0, 0}, name), 0);
    EXPECT_EQ(read({'A', 0x1B, 0, 0, 0, 0, 0, 0}, name), 0);
    EXPECT_EQ(reports.CountMentioning("could not name a resource"), 3);
    EXPECT_EQ(read({'A', 'B'}, name), 0);
    EXPECT_EQ(reports.CountMentioning("shorter than its payload"), 1);
}

TEST_F(WireTest, ReferencesOfNoObjectAreNoneBothWays) {
    ObjectReference reference;
    EXPECT_FALSE(GetObjectReference(NoObjectId, reference));
    EXPECT_TRUE(reference.IsNone());
    std::int32_t local = 5;
    EXPECT_TRUE(MapObjectReference(ObjectReference{}, local));
    EXPECT_EQ(local, NoObjectId);
    // Object id 0 is a real object, not none.
    EXPECT_FALSE(MapObjectReference(ObjectReference{0, 0}, local));
    EXPECT_EQ(local, NoObjectId);
    GetWorld().remoteReferences.Register(0, 0, 0);
    EXPECT_TRUE(MapObjectReference(ObjectReference{0, 0}, local));
    EXPECT_EQ(local, 0);
    // Without a world nothing is mapped or read.
    const std::int32_t object = AddObject(HostHandle);
    App().world.reset();
    EXPECT_FALSE(GetObjectReference(object, reference));
    EXPECT_FALSE(MapObjectReference(ObjectReference{HostHandle, 1}, local));
}

}  // namespace
}  // namespace wf::test
