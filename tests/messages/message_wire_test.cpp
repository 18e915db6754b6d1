// The payload conventions: marshal then unmarshal is the identity for every
// kind whose payload is built; short, oversized and hostile packets are
// refused whole.
#include "messages/message_wire.h"

#include <gtest/gtest.h>

#include <cstring>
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
// The appearance, text, state, party and screen kinds.
#include "messages/creature_appearance_messages.h"
#include "messages/creature_object_state_messages.h"
#include "messages/party_world_messages.h"
#include "messages/screen_view_sound_messages.h"
// Stores, creature orders, values and states, world and area objects,
// dialogues, requests and game-screen values.
#include "core/world.h"
#include "messages/creature_order_messages.h"
#include "messages/creature_value_messages.h"
#include "messages/dialogue_request_messages.h"
#include "messages/store_transaction_messages.h"
#include "support/effect_builders.h"

namespace wf::test {
namespace {

// Checks the payload format of the message kinds from both ends. A table gives a builder, the
// exact payload length and a comparison per row; one loop marshals the message, adds a header,
// unmarshals the packet into a fresh message of that kind, compares the two, and then tries the
// packet a byte short and a byte long. The store tests take one packet apart by truncation,
// patched counts, bad names and changed id mappings. The last tests use the payload writer, the
// reader and the object references directly.
class WireTest : public MessagesTest {
protected:
    // Joined as the client, so an object added for HostHandle is a remote peer's and one for
    // ClientHandle is this peer's own. Derived fixtures get the session too, before their test
    // body runs.
    WireTest() { JoinSession(ClientHandle); }

    // Gives the codes 2 to 8 and the identifiers 9 to 13, so no two of them share a value and two
    // fields swapped on the wire cannot compare equal.
    ObjectSpecifier FullSpecifier(std::string name, std::int32_t objectId) {
        ObjectSpecifier specifier(2, 3, 4, 5, 6, 7, 8, objectId);
        specifier.name = std::move(name);
        specifier.identifiers = {9, 10, 11, 12, 13};
        return specifier;
    }
};

// Used on received copies: the name, the seven codes, the object id and the identifiers are what a
// payload has to bring over. The object id is compared as a local id, after the receiver has
// mapped it.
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
    // Printed through SCOPED_TRACE, so a failing row can be found by it.
    std::string name;
    // Called by the loop and not while the table is built; a row may therefore change a creature
    // first, as the state rows do with resendAll.
    std::function<std::unique_ptr<GameMessage>()> build;
    // Leaves out the three header bytes. Rows write it as the fixed part plus what varies, such as
    // 53 + 7 + 5 + 6 = 71 for a store message with names of 7, 5 and 6 characters.
    std::size_t payloadLength;
    // Runs after a successful Unmarshal. It need not look at the target, which the loop compares
    // for every row.
    std::function<void(const GameMessage& sent, const GameMessage& received)> compare;
};

void CompareStore(const GameMessage& sentMessage, const GameMessage& receivedMessage) {
    // A cast to a reference throws std::bad_cast when the object is of another kind, so a row
    // paired with the wrong comparison fails the test at once.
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
    // The pair holds references and not copies, so both messages must outlive it; the loop owns
    // them. Callers unpack it with a structured binding, and a message of another kind throws here
    // as in CompareStore.
    return {dynamic_cast<const Kind&>(sent), dynamic_cast<const Kind&>(received)};
}

// One of the two rows fills every field of the trigger, the other sets the two constructor
// arguments alone; the second shows that members left at their defaults arrive as those defaults.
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
    // The full row sends -7, so a reader that lost the sign would fail here.
    EXPECT_EQ(received.value, sent.value);
    EXPECT_EQ(received.mode, sent.mode);
}

// Both points and the speed count even when the area name is empty, as in the row that only
// scrolls.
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

// A path request comes in two forms: with a null request the walk target is what counts, otherwise
// the request itself is compared field by field.
void ComparePathRequest(const GameMessage& sentMessage, const GameMessage& receivedMessage) {
    const auto [sent, received] = AsKind<CreaturePathRequestMessage>(sentMessage, receivedMessage);
    EXPECT_EQ(received.walkMode, sent.walkMode);
    // Fatal, because both pointers are dereferenced further down; from here on they are null
    // together or set together.
    ASSERT_EQ(received.request == nullptr, sent.request == nullptr);
    if (sent.request == nullptr) {
        // Compared in this form alone; the row with a request passes a default point, which the
        // comparison skips.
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
    // The three counts are checked fatally before the loops, which index the received arrays up to
    // the sent counts.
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
    // The map is a pointer of the receiver's own, so non-null is what is asked of it rather than
    // equality with the sender's. It needs an area of the sent name in this world.
    EXPECT_NE(b.searchMap, nullptr) << "linked to the area of that name";
}

void CompareInventory(const GameMessage& sentMessage, const GameMessage& receivedMessage) {
    const auto [sent, received] = AsKind<CreatureInventoryMessage>(sentMessage, receivedMessage);
    EXPECT_EQ(received.selectedSlot, sent.selectedSlot);
    EXPECT_EQ(received.selectedAbility, sent.selectedAbility);
    for (std::size_t slot = 0; slot < sent.slotItems.size(); ++slot) {
        SCOPED_TRACE(slot);
        // Fatal, since Equals below dereferences both items. Empty slots must arrive empty: with
        // items in slots 0, 11 and 38, a shift by one slot fails here.
        ASSERT_EQ(received.slotItems[slot] == nullptr, sent.slotItems[slot] == nullptr);
        if (sent.slotItems[slot] != nullptr) {
            EXPECT_TRUE(received.slotItems[slot]->Equals(*sent.slotItems[slot]));
        }
    }
}

// Sets message against message, not against the creature. What the constructor took from the
// creature is not checked here, only that it survives the wire.
void CompareState(const GameMessage& sentMessage, const GameMessage& receivedMessage) {
    const auto [sent, received] = AsKind<CreatureStateMessage>(sentMessage, receivedMessage);
    EXPECT_EQ(received.presentParts, sent.presentParts);
    // Fatal because the sent length bounds the loop over the received cells.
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

// The expected action is copied so that its flags can be cleared before the comparison. FullAction
// sets KeepWhenClearedFlag, so a flags word that did travel would show as a difference. The rest
// is left to the action's own equality.
void ExpectSameAction(const ScriptAction& got, const ScriptAction& expected) {
    ScriptAction withoutFlags = expected;
    withoutFlags.flags = 0;  // the flags word does not travel
    EXPECT_EQ(got, withoutFlags);
}

// Accepts two null pointers as equal, which empty slots need. The fatal check on nullness makes it
// enough to test got before both are dereferenced.
void ExpectSameItem(const ItemInstance* got, const ItemInstance* expected) {
    ASSERT_EQ(got == nullptr, expected == nullptr);
    if (got != nullptr) {
        EXPECT_TRUE(got->Equals(*expected));
    }
}

// For kinds that carry nothing after the target: the loop already checks the target and the
// length, which is 8 bytes in these rows.
void CompareTargetOnly(const GameMessage&, const GameMessage&) {}

// ---- The appearance, text, state, party and screen kinds: the received
// copy marshals to the very payload that was sent (its references map to the
// same objects here), so every member that travels came through.
void CompareByRemarshal(const GameMessage& sent, const GameMessage& received) {
    // Marshal is not a const method, hence the casts. The loop holds both messages through
    // pointers to non-const, so calling it on them is allowed.
    EXPECT_EQ(const_cast<GameMessage&>(received).Marshal(), const_cast<GameMessage&>(sent).Marshal());
}

// Lets a row name the kind and its arguments and get the base pointer that build returns. A braced
// list has no type to deduce, so a row has to write the type out, as the colours row does with
// std::array.
template <typename Kind, typename... Values>
std::unique_ptr<GameMessage> Make(Values... values) {
    return std::make_unique<Kind>(values...);
}

// For kinds whose members are set one by one: the message starts as its constructor leaves it,
// fill changes it, and it is returned as the base type. Members a row leaves alone travel with
// their defaults.
template <typename Kind, typename Fill>
std::unique_ptr<GameMessage> MakeFilled(std::int32_t targetId, Fill fill) {
    auto message = std::make_unique<Kind>(0, targetId);
    fill(*message);
    return message;
}
// ---- End of the appearance, text, state, party and screen kinds' block.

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
    // Fatal, as the received effect is read through this pointer from here on.
    ASSERT_NE(received.effect, nullptr);
    // These are the fields that FullEffect writes as numbers. They are read as signed 32-bit words
    // even where they were written unsigned, since equal bits are what counts. TargetPoint + 4 is
    // the word four bytes into the target point.
    for (const std::size_t field : {B::Opcode, B::Param1, B::Duration, B::DiceCount, B::DiceSides, B::Flags,
                                    B::PrimaryGroup, B::SourcePoint, B::TargetPoint + 4}) {
        EXPECT_EQ(received.effect->body.Read<std::int32_t>(field),
                  sent.effect->body.Read<std::int32_t>(field));
    }
    EXPECT_EQ(received.effect->body.ReadName(B::Resource), sent.effect->body.ReadName(B::Resource));
    // Compared as a local id. One row has a source and the other has none, and both payloads are
    // equally long, because a reference to no object takes the same 8 bytes.
    EXPECT_EQ(received.effect->sourceId, sent.effect->sourceId);
}

// The row sends -3 and 70000. A coordinate cut to 16 bits would come back as 70000 - 65536 = 4464
// and fail.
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
    // The count and the size of the list are checked apart, and both fatally, before the loop
    // indexes the received side. Empty slots are null pointers in the list and take part in the
    // comparison.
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
    // The row sends -1 here, so the sign has to survive the wire.
    EXPECT_EQ(received.trapDetected, sent.trapDetected);
}

// ---- Polygon regions: the region state message.
void CompareRegionState(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<SetRegionStateMessage>(s, r);
    // The row's flags have bit 31 set, so a flags word narrowed on the way would differ.
    EXPECT_EQ(received.flags, sent.flags);
    EXPECT_EQ(received.trapped, sent.trapped);
    EXPECT_EQ(received.trapDetected, sent.trapDetected);
}
// ---- End of the polygon regions' block.

void CompareLaunchProjectile(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<LaunchProjectileMessage>(s, r);
    EXPECT_EQ(received.projectileType, sent.projectileType);
    // Arrives as a local id after mapping; in the row aimed at a point it must be NoObjectId
    // again.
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
    // Fatal before the loop, which takes its index range from the sent response.
    ASSERT_EQ(received.response.GetActionCount(), sent.response.GetActionCount());
    for (std::size_t index = 0; index < sent.response.GetActionCount(); ++index) {
        // Goes through ExpectSameAction because the flags of queued actions do not travel either.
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

// Declared ahead of its definition because the wrapper below calls it.
void CompareCreaturePath(const GameMessage& s, const GameMessage& r);
// The test's creatures stand in no area: their paths name that.
void CreaturePathFromNoArea(const GameMessage& s, const GameMessage& r) {
    // Pins down the 6 in the length 25 + 6 of these rows: the target stands in no area, yet a name
    // of six characters travels in place of the area's.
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
    // Nullness has to match as well as the count. With no cells the loop below runs zero times and
    // touches neither pointer.
    ASSERT_EQ(received.cells == nullptr, sent.cells == nullptr);
    for (std::int16_t index = 0; index < sent.cellCount; ++index) {
        EXPECT_EQ(received.cells[static_cast<std::size_t>(index)],
                  sent.cells[static_cast<std::size_t>(index)]);
    }
}

// An action with every field set; its objects designate the objects given.
ScriptAction FullAction(std::int32_t firstObject, std::int32_t secondObject) {
    // The texts "Self", "GLOBAL" and "Varname" have 4, 6 and 7 characters. Rows that send this
    // action add those 17 bytes to their fixed length, so changing a text here changes the length
    // those rows must state.
    ScriptAction action;
    action.opcode = 23;
    // The performer gets a name alone and the second object an id alone, while the first object
    // has its codes, id and identifiers set.
    action.performer.name = "Self";
    action.firstObject = ObjectSpecifier(1, 2, 3, 4, 5, 6, 7, firstObject);
    action.firstObject.identifiers = {1, 2, 3, 4, 5};
    action.secondObject.objectId = secondObject;
    action.firstInt = -1;
    action.secondInt = 2;
    // The largest signed 32-bit value, next to a -1: the integers must travel at full width and
    // keep their sign.
    action.thirdInt = 0x7FFFFFFF;
    action.firstString = "GLOBAL";
    action.secondString = "Varname";
    action.point = {123, -4};
    // Set although it does not travel; ExpectSameAction expects zero in its place.
    action.flags = ScriptAction::KeepWhenClearedFlag;
    return action;
}

std::unique_ptr<Effect> FullEffect(std::int32_t sourceId) {
    namespace B = EffectBodyField;
    // The fields are written into the body that MakeKindEffect provides. A field added here needs
    // its entry in the list of CompareAddEffect as well, or its value is not compared.
    auto effect = test::MakeKindEffect(12);
    effect->body.Write<std::uint32_t>(B::Opcode, 12);
    effect->body.Write<std::int32_t>(B::Param1, -5);
    effect->body.Write<std::uint32_t>(B::Duration, 60);
    // Seven characters, which are the variable part of the effect rows: 89 + 7 = 96 bytes.
    effect->body.WriteName(B::Resource, ResourceName("SPPR101"));
    effect->body.Write<std::int32_t>(B::DiceCount, 2);
    effect->body.Write<std::int32_t>(B::DiceSides, 8);
    effect->body.Write<std::uint32_t>(B::Flags, 1);
    effect->body.Write<std::int32_t>(B::PrimaryGroup, 9);
    effect->body.Write<std::int32_t>(B::SourcePoint, 10);
    // Writes the second word of the target point and leaves the first as MakeKindEffect made it.
    effect->body.Write<std::int32_t>(B::TargetPoint + 4, 11);
    effect->sourceId = sourceId;
    return effect;
}

ItemInstance MakeItem(const char* name, std::uint16_t charges, std::uint32_t flags) {
    ItemInstance item;
    // The length of the name counts in the rows that send the item: SWORD1 adds 6 bytes and ARROW
    // 5.
    item.SetResource(ResourceName(name), 1);
    item.charges[0] = charges;
    item.charges[2] = 9;
    item.expiry = 400;  // an absolute stamp
    item.flags = flags;
    return item;
}

// ---- Stores, creature orders, values and states, world and area objects,
// dialogues, requests and game-screen values.
// The kinds whose payload after the target is one `value`.
template <typename Kind>
void CompareValue(const GameMessage& s, const GameMessage& r) {
    // Needs a member called value in Kind. Sign and width are tested by what the rows send, such
    // as -70000 for effect 13, which does not fit 16 bits.
    const auto [sent, received] = AsKind<Kind>(s, r);
    EXPECT_EQ(received.value, sent.value);
}

// For kinds with a member called name. The row of name 117 sends an empty one, which must arrive
// empty.
template <typename Kind>
void CompareName(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<Kind>(s, r);
    EXPECT_EQ(received.name, sent.name);
}

void CompareStoreName(const GameMessage& s, const GameMessage& r) {
    // Serves both the acquire and the release row. A cast to a pointer gives null for the other
    // kind instead of throwing, so it can choose the branch; the reference cast on the received
    // side still throws if the wrong kind was created there.
    if (const auto* acquire = dynamic_cast<const AcquireStoreMessage*>(&s); acquire != nullptr) {
        EXPECT_EQ(dynamic_cast<const AcquireStoreMessage&>(r).storeName, acquire->storeName);
    } else {
        const auto [sent, received] = AsKind<ReleaseStoreMessage>(s, r);
        EXPECT_EQ(received.storeName, sent.storeName);
    }
}

void CompareStoreAdd(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<StoreAddItemMessage>(s, r);
    EXPECT_EQ(received.storeName, sent.storeName);
    // Byte for byte over the whole record, so members the row left at zero must arrive as zero
    // too.
    EXPECT_EQ(std::memcmp(&received.itemRecord, &sent.itemRecord, sizeof sent.itemRecord), 0);
}

void CompareStoreRemove(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<StoreRemoveItemMessage>(s, r);
    EXPECT_EQ(received.storeName, sent.storeName);
    EXPECT_EQ(received.itemName, sent.itemName);
}

void CompareSection(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<OpenSectionScreenMessage>(s, r);
    EXPECT_EQ(received.screenName, sent.screenName);
}

void CompareSpawnerState(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<SetSpawnerStateMessage>(s, r);
    EXPECT_EQ(received.active, sent.active);
}

void CompareTriggerSpawner(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<TriggerSpawnerMessage>(s, r);
    EXPECT_EQ(received.pointX, sent.pointX);
    // The row sends -20 here, so this coordinate has to keep its sign.
    EXPECT_EQ(received.pointY, sent.pointY);
}

void CompareLockFlags(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<SetLockFlagsMessage>(s, r);
    EXPECT_EQ(received.flags, sent.flags);
}

// One row has a target and both names, the other none of them, so an empty effect or area name has
// to arrive empty. The points are compared whole, negative coordinates included.
void CompareVisualEffect(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<CreateVisualEffectMessage>(s, r);
    EXPECT_EQ(received.effectName, sent.effectName);
    EXPECT_EQ(received.areaName, sent.areaName);
    EXPECT_EQ(received.sourcePoint, sent.sourcePoint);
    EXPECT_EQ(received.targetPoint, sent.targetPoint);
    EXPECT_EQ(received.height, sent.height);
}

void CompareVariableEntry(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<SetVariableEntryMessage>(s, r);
    EXPECT_EQ(received.scope, sent.scope);
    // Compared as raw bytes, so what follows the end of a short name or text inside the entry has
    // to match too.
    EXPECT_EQ(std::memcmp(&received.entry, &sent.entry, sizeof sent.entry), 0);
}

void CompareRestChance(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<SetRestEncounterChanceMessage>(s, r);
    EXPECT_EQ(received.areaName, sent.areaName);
    EXPECT_EQ(received.value, sent.value);
    EXPECT_EQ(received.first, sent.first);
}

void ComparePositions(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<PartyPositionsMessage>(s, r);
    // Fatal, because the sent size bounds the index into the received records. The records are
    // held by pointer, and it is their contents that are compared.
    ASSERT_EQ(received.records.size(), sent.records.size());
    for (std::size_t index = 0; index < sent.records.size(); ++index) {
        EXPECT_EQ(received.records[index]->areaName, sent.records[index]->areaName);
        EXPECT_EQ(received.records[index]->x, sent.records[index]->x);
        EXPECT_EQ(received.records[index]->y, sent.records[index]->y);
    }
}

void CompareScript(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<SetScriptMessage>(s, r);
    EXPECT_EQ(received.scriptName, sent.scriptName);
    EXPECT_EQ(received.level, sent.level);
}

void CompareActionValue(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<CreatureActionValueMessage>(s, r);
    EXPECT_EQ(received.value, sent.value);
    EXPECT_EQ(received.flag, sent.flag);
}

void CompareOverlay(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<SetVisualOverlayMessage>(s, r);
    EXPECT_EQ(received.index, sent.index);
    EXPECT_EQ(received.value, sent.value);
}

void CompareNamedMode(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<CreatureNamedModeMessage>(s, r);
    EXPECT_EQ(received.effectName, sent.effectName);
    EXPECT_EQ(received.origin, sent.origin);
}

void CompareIndexedValue(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<SetIndexedValueMessage>(s, r);
    EXPECT_EQ(received.index, sent.index);
    EXPECT_EQ(received.value, sent.value);
}

void CompareFlaggedEntries(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<FlaggedEntryListMessage>(s, r);
    ASSERT_EQ(received.entries.GetCount(), sent.entries.GetCount());
    for (std::size_t index = 0; index < sent.entries.GetCount(); ++index) {
        // GetRecords gives pointers; dereferencing both compares the entries themselves and not
        // their addresses.
        EXPECT_EQ(*received.entries.GetRecords()[index], *sent.entries.GetRecords()[index]);
    }
}

void CompareDialogueState(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<SetDialogueStateMessage>(s, r);
    EXPECT_EQ(received.on, sent.on);
    EXPECT_EQ(received.value, sent.value);
}

void CompareDialogueRequest(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<DialogueRequestMessage>(s, r);
    EXPECT_EQ(received.text, sent.text);
    // Arrives as a local id like a target, and as NoObjectId in the row that names no partner.
    EXPECT_EQ(received.partnerId, sent.partnerId);
}

void CompareReplaceItem(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<ReplaceItemMessage>(s, r);
    EXPECT_TRUE(received.item.Equals(sent.item));
    // Takes a fixed 8 bytes whatever its length: this row has 29 + 6 where giving the same item
    // has 21 + 6.
    EXPECT_EQ(received.replacedName, sent.replacedName);
}

void CompareCastRequest(const GameMessage& s, const GameMessage& r) {
    const auto [sent, received] = AsKind<CastSpellRequestMessage>(s, r);
    EXPECT_EQ(received.spell, sent.spell);
    EXPECT_EQ(received.casterTargetId, sent.casterTargetId);
}
// ---- End of the comparisons of stores, creature orders, values and states,
// world and area objects, dialogues, requests and game-screen values.

TEST_F(WireTest, MarshalThenUnmarshalIsTheIdentityForEveryBuiltKind) {
    // AddObject maps each object as (owner, id) to that same id, so a correct round trip brings
    // back the very number that was sent.
    const std::int32_t customerObject = AddObject(ClientHandle);
    const std::int32_t ownerObject = AddObject(HostHandle);
    const std::int32_t target = AddObject(HostHandle);
    // 300 characters do not fit a count of 8 bits, so the row with long names shows that specifier
    // names have the wider count.
    const std::string longName(300, 'n');
    // Creature state, travel and inventory; script triggers and variables.
    CreatureWorldBuilder builder(GetWorld());
    // The path request is linked to its area by this name when it is received, so the area has to
    // exist in this world.
    Area& area = builder.AddArea(0, "AR0100");
    Creature& walker = builder.AddCreature(HostHandle, &area);
    // These three cells and the three list values set below take 12 bytes each in the length of
    // the full state.
    walker.TakePath(MakeCellPath({{5, 5}, {6, 5}, {7, 6}}), 3);
    walker.StartWalking();
    walker.valueList = {7, 8, 9};
    walker.hitPoints = 12;
    // Each member set here gets its own number from 1 to 8, so values that changed places on the
    // way show in the state comparison.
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
    // This value and the flag value after it need more than eight bits. CompareState sets message
    // against message, so whatever the constructor keeps of them has to come through the wire
    // unchanged.
    walker.secondValue = 0x1FF;
    walker.flagValue = 0x2AB;
    walker.baseIdentity.allegiance = 5;
    // Given no area, unlike the walker, which is what the second state row needs. It belongs to
    // this peer, while the walker is the host's.
    Creature& stander = builder.AddCreature(ClientHandle);
    // Three filled slots, far apart and with names of 6, 5 and 8 characters, make the inventory
    // length 13 + 21 + 20 + 23 = 77.
    stander.itemSlots[0] = MakeSlotItem("ARMOR1");
    stander.itemSlots[11] = MakeSlotItem("SWORD", 4, 0x10);
    stander.itemSlots[38] = MakeSlotItem("POTION12", 5);
    stander.selectedSlot = 11;
    stander.selectedAbility = 2;
    ScriptTrigger trigger(17, -3);
    // The object's name "Seen" and the texts "first" and "2nd" add 4 + 5 + 3 = 12 bytes to the
    // fixed 52 of a trigger.
    trigger.object = FullSpecifier("Seen", ownerObject);
    trigger.flags = 1;
    trigger.param2 = 99;
    trigger.param3 = -99;
    trigger.firstString = "first";
    trigger.secondString = "2nd";
    // Builds a new request for the row to hand over as a unique pointer. The arrays of ids and
    // points are locals of this lambda, so the setters have to copy them: the comparison reads
    // them long after it has returned.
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
        // One fellow is this peer's own creature and the other an object of the host, so
        // references with both owners are mapped.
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
    // Made with the container type code, unlike the plain objects above; the container, region and
    // lock rows use it as their target.
    const std::int32_t container = AddObject(HostHandle, ObjectTypeCode::Container);
    ItemInstance sword = MakeItem("SWORD1", 1, 0);
    ItemInstance arrows = MakeItem("ARROW", 40, 1);
    // Has no resource name, so the row that sends it adds no name bytes and keeps to the fixed 24.
    ItemInstance unnamed;
    // Cells from 0 up to one below PackedCellLimit. At 4 bytes each the three add 12 to the path
    // row: 25 + 6 + 12 = 43.
    const std::uint32_t pathCells[] = {0, 5, PackedCellLimit - 1};

    // Most builders capture this test's locals by reference and run in the loop below, so a local
    // must not change between here and there in a way that alters a length. A new message kind
    // needs a row here, or the check after the loop fails for it.
    const IdentityCase cases[] = {
        {"store, nothing designated",
         [] {
             // The fixed part of a store message: 8 bytes for the target, 1 for the count of the
             // store name and 22 for each of the two specifiers, which makes 53.
             return std::make_unique<OpenStoreMessage>(ObjectSpecifier{}, ObjectSpecifier{}, ResourceName(),
                                                       7, NoObjectId);
         },
         53, CompareStore},
        {"store, both designated, a target",
         [&] {
             // STORE01, Buyer and Keeper add one byte per character. The three references were
             // already counted in the fixed part, so naming objects adds nothing: 53 + 18 = 71.
             return std::make_unique<OpenStoreMessage>(FullSpecifier("Buyer", customerObject),
                                                       FullSpecifier("Keeper", ownerObject),
                                                       ResourceName("STORE01"), 7, target);
         },
         53 + 7 + 5 + 6, CompareStore},
        {"store, long names",
         [&] {
             // The store name has the full eight characters of a resource name and the customer's
             // name 300, so the payload has 53 + 8 + 300 = 361 bytes.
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
             // The -20 checks that the view centre keeps its sign. The six characters of AR0100
             // bring the length to 32.
             return std::make_unique<SetCurrentAreaMessage>(ResourceName("AR0100"), platform::Point{10, -20},
                                                            platform::Point{300, 400}, 9, 0, target);
         },
         26 + 6, CompareCurrentArea},
        {"current area, scroll only",
         [&] {
             // Without an area name the length falls to the fixed 26, and both points still
             // travel.
             return std::make_unique<SetCurrentAreaMessage>(ResourceName(), platform::Point{1, 2},
                                                            platform::Point{3, 4}, 0, 0, target);
         },
         26, CompareCurrentArea},
        {"move to area",
         [&] {
             // This test adds no area called AR0200, so Unmarshal has to accept a name that
             // matches no area here. That differs from the path request, which must find its area.
             return std::make_unique<MoveToAreaMessage>(ResourceName("AR0200"), platform::Point{50, 60}, 0,
                                                        target);
         },
         17 + 6, CompareMoveToArea},
        {"path request, a point",
         [&] {
             // A null request selects the form with a walk target, which is 18 bytes long.
             return std::make_unique<CreaturePathRequestMessage>(nullptr, platform::Point{70, 80}, 3, 0,
                                                                 walker.id);
         },
         18, ComparePathRequest},
        {"path request, a request",
         [&] {
             // The area name takes 6 bytes, and two fellows, one target and three goal points take
             // 8 each: 85 + 6 + 48 = 139.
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
             // Has to be set before the constructor runs, which builds the message from the
             // walker. The parts of fullState add up to 97 bytes, 24 of them path cells and list
             // values and 6 the area name.
             walker.resendAll = 1;
             return std::make_unique<CreatureStateMessage>(&walker, walker.id, walker.id);
         },
         fullState, CompareState},
        {"state, in no area",
         [&] {
             // This creature has no path and no list values, so 24 bytes of the full state fall
             // away; a name of seven characters in place of the area's six adds one: 97 - 24 + 1 =
             // 74.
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
             // Set by hand together with the list, and it has to match the size of items.
             message->count = 4;
             // The pointers lead to this test's own items, which outlive the message. The two null
             // slots add no bytes, so the payload has 12 + 21 + 20 = 53.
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
             // Without a target object the reference is still written, as none, so the length
             // stays at 30.
             return std::make_unique<LaunchProjectileMessage>(1, NoObjectId, platform::Point{-1, 2}, 0,
                                                              target, target);
         },
         30, CompareLaunchProjectile},
        {"override action",
         [&] { return std::make_unique<OverrideActionMessage>(FullAction(NoObjectId, actor), 0, target); },
         100 + 4 + 6 + 7, CompareOverrideAction},
        {"queue actions",
         [&] {
             // One full action and one empty one make 26 + (92 + 17) + 92 = 227 bytes. The 92 is
             // the fixed size of an action, the same that gives a single action with its 8-byte
             // target the length 100.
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
             // A target of 8 bytes, a specifier of 22 and the three letters of Foe: 33 bytes.
             return std::make_unique<SetRememberedObjectMessage>(FullSpecifier("Foe", actor), target, target);
         },
         8 + 22 + 3, CompareRememberedObject},
        {"last object",
         [&] {
             // The empty name leaves the specifier at 22 bytes; the other two of the 24 belong to
             // the event number.
             return std::make_unique<SetLastObjectMessage>(FullSpecifier("", actor), 16412, target, target);
         },
         8 + 24, CompareLastObject},
        {"creature path",
         [&] {
             // The cells are passed as a pointer with a count, so the 3 has to match the length of
             // pathCells.
             return std::make_unique<CreaturePathMessage>(PackedCellLimit - 1, pathCells, 3, 2, 100, 200,
                                                          target, target);
         },
         25 + 6 + 12, CreaturePathFromNoArea},
        {"creature path, no cells",
         [&] { return std::make_unique<CreaturePathMessage>(17, nullptr, 0, 4, 100, 200, target, target); },
         25 + 6, CreaturePathFromNoArea},
        // ---- The appearance, text, state, party and screen kinds.
        {"animation", [&] { return Make<CreatureAnimationMessage>(std::uint16_t{0xBEEF}, 0, target); }, 10,
         CompareByRemarshal},
        {"direction", [&] { return Make<SetDirectionMessage>(std::int16_t{-3}, 0, target); }, 10,
         CompareByRemarshal},
        {"notify", [&] { return Make<CreatureNotifyMessage>(0, target); }, 8, CompareByRemarshal},
        {"delete slot object",
         [&] { return Make<DeleteWorldSlotObjectMessage>(std::int16_t{99}, 0, NoObjectId); }, 2,
         CompareByRemarshal},
        {"colours",
         [&] {
             // Seven colours and one more byte follow the 8-byte target. The 0xFF in the last
             // place uses the whole range of a byte.
             return Make<SetCreatureColorsMessage>(std::array<std::uint8_t, 7>{1, 2, 3, 4, 5, 6, 0xFF},
                                                   std::uint8_t{1}, 0, target);
         },
         16, CompareByRemarshal},
        {"reapply colours", [&] { return Make<ReapplyCreatureColorsMessage>(0, target); }, 8,
         CompareByRemarshal},
        {"colour lists",
         [&] {
             // Built with a null first argument, so both lists start empty, as the next row shows.
             // Two overrides at 2 bytes and one effect at 8 on top of the fixed 16 make 28.
             auto message = std::make_unique<CreatureColorsMessage>(nullptr, 0, target);
             message->overrides.AddTail(ColorOverride{1, 200});
             message->overrides.AddTail(ColorOverride{6, 7});
             ColorEffect effect;
             effect.type = 2;
             effect.colourIndex = 3;
             effect.colour = 0x00C0FFEE;
             effect.flag = 0;
             message->effects.AddTail(effect);
             return message;
         },
         16 + 4 + 8, CompareByRemarshal},
        {"colour lists, empty", [&] { return std::make_unique<CreatureColorsMessage>(nullptr, 0, target); },
         16, CompareByRemarshal},
        {"scripted mode", [&] { return Make<CutsceneModeMessage>(std::uint8_t{1}, 0, NoObjectId); }, 9,
         CompareByRemarshal},
        {"stop moving", [&] { return Make<StopMovingMessage>(0, target); }, 8, CompareByRemarshal},
        {"refresh animations",
         [&] { return Make<RefreshAreaAnimationsMessage>(ResourceName("AR0100"), 0, NoObjectId); }, 8,
         CompareByRemarshal},
        {"display string",
         [&] {
             // Speaker and Hello there bring 7 + 11 characters to the fixed 27, which gives 45
             // bytes.
             return Make<DisplayStringMessage>(std::string("Speaker"), std::string("Hello there"), 1u,
                                               0xC8FFC8u, 3u, std::uint8_t{1}, std::uint8_t{1},
                                               std::uint8_t{0}, 0, target);
         },
         27 + 7 + 11, CompareByRemarshal},
        {"display string, empty texts, no target",
         [&] {
             // Neither empty texts nor a missing target shorten the fixed part: a target of none
             // still takes its 8 bytes.
             return Make<DisplayStringMessage>(std::string(), std::string(), 0u, 0u, 0u, std::uint8_t{0},
                                               std::uint8_t{0}, std::uint8_t{1}, 0, NoObjectId);
         },
         27, CompareByRemarshal},
        {"display text",
         [&] {
             return Make<DisplayTextRefMessage>(-7, 15874, 1u, 0xBED7D7u, 2u, std::uint8_t{1},
                                                std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{1}, 0, target);
         },
         32, CompareByRemarshal},
        {"object text",
         [&] {
             return Make<ObjectTextRefMessage>(-1, 15874, 0u, 0xBED7D7u, 4u, std::uint8_t{1}, std::uint8_t{1},
                                               0, target);
         },
         30, CompareByRemarshal},
        {"use door", [&] { return Make<UseDoorMessage>(std::uint8_t{1}, NoObjectId, target); }, 17,
         CompareByRemarshal},
        {"door state",
         [&] {
             return MakeFilled<DoorStateMessage>(target, [](DoorStateMessage& m) {
                 m.openBit = 1;
                 // Bit 31 is set, so the flags need all their 32 bits to come back the same.
                 m.flags = 0x80000003u;
                 m.trapped = 0xFFFF;
                 m.trapDetected = 2;
             });
         },
         17, CompareByRemarshal},
        {"dialogue state",
         [&] { return Make<DialogueEnterStateMessage>(std::int32_t{12}, std::uint8_t{1}, 0, target); }, 13,
         CompareByRemarshal},
        {"dialogue mode", [&] { return Make<BeginDialogueModeMessage>(0, target); }, 8, CompareByRemarshal},
        {"refresh creature", [&] { return Make<RefreshCreatureMessage>(0, target); }, 8, CompareByRemarshal},
        {"reaction",
         [&] {
             return Make<CreatureReactionMessage>(std::uint8_t{7}, std::int32_t{1}, std::int32_t{1}, 0,
                                                  target);
         },
         11, CompareByRemarshal},
        {"object active", [&] { return Make<SetObjectActiveMessage>(std::int32_t{65536}, 0, target); }, 12,
         CompareByRemarshal},
        {"schedule mask", [&] { return Make<SetScheduleMaskMessage>(std::uint8_t{0x0F}, 0, target); }, 9,
         CompareByRemarshal},
        {"dialogue delay", [&] { return Make<SetDialogueDelayMessage>(std::int16_t{75}, 0, target); }, 10,
         CompareByRemarshal},
        {"dialogue link", [&] { return Make<SetDialogueLinkMessage>(std::int32_t{-9}, actor, 0, target); },
         20, CompareByRemarshal},
        {"dialogue link, nothing linked",
         [&] { return Make<SetDialogueLinkMessage>(std::int32_t{0}, NoObjectId, 0, target); }, 20,
         CompareByRemarshal},
        {"face point",
         [&] { return Make<FacePointMessage>(std::int32_t{-5}, std::int32_t{70000}, 0, target); }, 16,
         CompareByRemarshal},
        {"run scripts", [&] { return Make<RequestScriptRunMessage>(std::uint8_t{1}, 0, target); }, 9,
         CompareByRemarshal},
        {"standing value", [&] { return Make<SetStandingValueMessage>(std::int16_t{-20}, 0, target); }, 10,
         CompareByRemarshal},
        {"creature field", [&] { return Make<SetCreatureFieldMessage>(std::int32_t{0x7FFFFFFF}, 0, target); },
         12, CompareByRemarshal},
        {"dialogue name", [&] { return Make<NameMessage68>(ResourceName("DLGNAME8"), 0, target); }, 17,
         CompareByRemarshal},
        {"set flag", [&] { return Make<SetCreatureFlagMessage>(0, target); }, 8, CompareByRemarshal},
        {"state code", [&] { return Make<SetCreatureStateCodeMessage>(std::int16_t{28}, 0, target); }, 10,
         CompareByRemarshal},
        {"companion", [&] { return Make<SetCompanionMessage>(std::uint8_t{0}, 0, target); }, 9,
         CompareByRemarshal},
        {"clear flag", [&] { return Make<ClearCreatureFlagMessage>(0, NoObjectId); }, 8, CompareByRemarshal},
        {"start dialogue",
         [&] { return Make<StartDialogueMessage>(ResourceName("DLG01"), actor, 0, target); }, 18 + 5,
         CompareByRemarshal},
        {"party money",
         [&] {
             // Six bytes are fewer than a reference needs, so this kind sends no target. The row
             // passes NoObjectId because the loop expects the received target to equal the sent
             // one.
             return Make<AddPartyMoneyMessage>(std::int32_t{-50}, std::uint8_t{1}, std::uint8_t{1}, 0,
                                               NoObjectId);
         },
         6, CompareByRemarshal},
        {"destroy item", [&] { return Make<DestroyItemInSlotMessage>(std::int16_t{38}, 0, target); }, 10,
         CompareByRemarshal},
        {"dialogue reply",
         [&] {
             return Make<ShowDialogueReplyMessage>(std::string("Keeper"), std::int32_t{3}, std::int32_t{-1},
                                                   std::int32_t{0xFFFFFF}, 0, target);
         },
         22 + 6, CompareByRemarshal},
        {"party standing", [&] { return Make<ChangePartyStandingMessage>(std::int16_t{-15}, 0, target); }, 10,
         CompareByRemarshal},
        {"drawn name",
         [&] {
             return Make<RemoveDrawnNameMessage>(ResourceName("ANNA"), std::uint8_t{8}, std::uint8_t{2}, 0,
                                                 NoObjectId);
         },
         10, CompareByRemarshal},
        {"item charges",
         [&] {
             return MakeFilled<UseItemChargesMessage>(target, [](UseItemChargesMessage& m) {
                 m.slot = 11;
                 m.charges = 3;
                 m.ability = 2;
             });
         },
         14, CompareByRemarshal},
        {"fixed save",
         [&] {
             // The number is the whole payload; as with the money row, no target is sent.
             return MakeFilled<SaveToFixedSlotMessage>(NoObjectId,
                                                       [](SaveToFixedSlotMessage& m) { m.number = 2; });
         },
         1, CompareByRemarshal},
        {"end dialogue", [&] { return Make<EndDialogueMessage>(std::uint8_t{0xAB}, 0, target); }, 9,
         CompareByRemarshal},
        {"game screen", [&] { return Make<ShowGameScreenMessage>(0, NoObjectId); }, 8, CompareByRemarshal},
        {"sound", [&] { return Make<SoundMessage>(ResourceName("BOOM"), 1, 0, target); }, 11 + 4,
         CompareByRemarshal},
        {"sound, no name", [&] { return Make<SoundMessage>(ResourceName(), 0, 0, NoObjectId); }, 11,
         CompareByRemarshal},
        {"highlight", [&] { return Make<SetHighlightTimerMessage>(std::int16_t{-30}, 0, target); }, 10,
         CompareByRemarshal},
        {"fade",
         [&] {
             // Four values of a byte each make up the whole payload, again without a target.
             return Make<ScreenFadeMessage>(std::uint8_t{0}, std::uint8_t{5}, std::uint8_t{6},
                                            std::uint8_t{7}, 0, NoObjectId);
         },
         4, CompareByRemarshal},
        {"shake",
         [&] {
             return MakeFilled<ShakeViewMessage>(NoObjectId, [](ShakeViewMessage& m) {
                 // 300 does not fit a byte and takes two; with x, y and flag at one each the
                 // payload has 5 bytes.
                 m.value = 300;
                 m.x = 0xFB;
                 m.y = 5;
                 m.flag = 1;
             });
         },
         5, CompareByRemarshal},
        {"explore",
         [&] {
             // A count of one byte and the six characters of the name make 7 bytes, with no target
             // before them.
             return MakeFilled<ExploreAreaMessage>(NoObjectId,
                                                   [](ExploreAreaMessage& m) { m.areaName = "AR0100"; });
         },
         7, CompareByRemarshal},
        // ---- End of the appearance, text, state, party and screen kinds.
        // ---- Stores, creature orders, values and states, world and area
        // objects, dialogues, requests and game-screen values.
        {"store add item",
         [] {
             // Zeroed first, so copying seven characters without a terminator leaves the name
             // followed by zeros, and the byte comparison meets defined values in the members the
             // row does not set.
             AreaItemRecord record{};
             std::memcpy(record.name, "SWORD01", 7);
             record.expiry = 3;
             record.charges[0] = 1;
             record.charges[2] = 0xFFFF;
             record.flags = 0x80000001u;
             return std::make_unique<StoreAddItemMessage>(ResourceName("STORE01"), record);
         },
         28, CompareStoreAdd},
        {"store remove item",
         [] {
             // Both names travel as 8 raw bytes, filled up with zeros when shorter: POTN takes as
             // many as ABCDEFGH, 16 in all. No target is sent.
             return std::make_unique<StoreRemoveItemMessage>(ResourceName("ABCDEFGH"), ResourceName("POTN"));
         },
         16, CompareStoreRemove},
        {"release store", [] { return std::make_unique<ReleaseStoreMessage>(ResourceName("STORE01")); }, 8,
         CompareStoreName},
        {"acquire store", [] { return std::make_unique<AcquireStoreMessage>(ResourceName("S")); }, 8,
         CompareStoreName},
        {"animation sequence", [&] { return std::make_unique<SetAnimationSequenceMessage>(0, target, 0xFE); },
         9, CompareValue<SetAnimationSequenceMessage>},
        {"effect 13", [&] { return std::make_unique<ApplyEffect13Message>(0, target, -70000); }, 12,
         CompareValue<ApplyEffect13Message>},
        {"effect 43 or 134", [&] { return std::make_unique<ApplyEffect43Or134Message>(0, target, 1); }, 9,
         CompareValue<ApplyEffect43Or134Message>},
        {"group mark", [&] { return std::make_unique<SetGroupMarkMessage>(0, target); }, 8,
         CompareTargetOnly},
        {"stop creature", [&] { return std::make_unique<StopCreatureMessage>(0, target); }, 8,
         CompareTargetOnly},
        {"clear group mark", [&] { return std::make_unique<ClearGroupMarkMessage>(0, target); }, 8,
         CompareTargetOnly},
        {"section screen",
         [&] { return std::make_unique<OpenSectionScreenMessage>(0, target, ResourceName("SECTION1")); },
         9 + 8, CompareSection},
        {"section screen, no target",
         [&] { return std::make_unique<OpenSectionScreenMessage>(0, NoObjectId, ResourceName("")); }, 9,
         CompareSection},
        {"spawner state", [&] { return std::make_unique<SetSpawnerStateMessage>(target, 0, 1); }, 9,
         CompareSpawnerState},
        {"trigger spawner", [&] { return std::make_unique<TriggerSpawnerMessage>(target, 0, 10, -20); }, 16,
         CompareTriggerSpawner},
        {"animation flag", [&] { return std::make_unique<SetAnimationFlagMessage>(0, target, 1); }, 9,
         CompareValue<SetAnimationFlagMessage>},
        {"rest member", [&] { return std::make_unique<RestMemberMessage>(0, target, 3); }, 9,
         CompareValue<RestMemberMessage>},
        {"lock flags, a trap removal",
         [&] { return std::make_unique<SetLockFlagsMessage>(0x80000002u, 0, container); }, 12,
         CompareLockFlags},
        {"freeze time", [&] { return std::make_unique<FreezeTimeMessage>(0, target, 450); }, 12,
         CompareValue<FreezeTimeMessage>},
        {"visual effect",
         [&] {
             // SPFIRE and AR0100 add six characters each: 28 + 6 + 6 = 40 bytes.
             return std::make_unique<CreateVisualEffectMessage>(0, target, ResourceName("SPFIRE"), "AR0100",
                                                                platform::Point{1, -2},
                                                                platform::Point{-1, -1}, 32);
         },
         28 + 6 + 6, CompareVisualEffect},
        {"visual effect, no target, no names",
         [&] {
             return std::make_unique<CreateVisualEffectMessage>(0, NoObjectId, ResourceName(), "",
                                                                platform::Point{}, platform::Point{}, 0);
         },
         28, CompareVisualEffect},
        {"battle song", [&] { return std::make_unique<SongType3Message>(0, target); }, 8, CompareTargetOnly},
        {"variable entry",
         [&] {
             // COUNTER and text lie inside the entry, whose size is fixed. The six characters
             // added to 94 are those of GLOBAL, and the row with a default entry and no scope has
             // exactly 94.
             VariableEntry entry;
             entry.SetName("COUNTER");
             entry.short1 = 1;
             entry.value2 = -3;
             entry.value = 0x12345678;
             entry.SetText("text");
             return std::make_unique<SetVariableEntryMessage>("GLOBAL", entry, 0, target);
         },
         94 + 6, CompareVariableEntry},
        {"variable entry, no target",
         [&] { return std::make_unique<SetVariableEntryMessage>("", VariableEntry{}, 0, NoObjectId); }, 94,
         CompareVariableEntry},
        {"rest chance",
         [&] {
             auto message = std::make_unique<SetRestEncounterChanceMessage>(0, target);
             message->areaName = ResourceName("AR0100");
             message->value = 150;
             message->first = 1;
             return message;
         },
         18, CompareRestChance},
        {"party positions",
         [&] {
             // Dies with this lambda although the comparison reads the sent records later, so the
             // message has to keep its own. Two records at 12 bytes each and the fixed 9 give 33.
             std::vector<std::unique_ptr<PartyPositionRecord>> positions;
             positions.push_back(
                 std::make_unique<PartyPositionRecord>(PartyPositionRecord{ResourceName("AR0100"), 5, -6}));
             positions.push_back(
                 std::make_unique<PartyPositionRecord>(PartyPositionRecord{ResourceName("AR0200"), 7, 8}));
             return std::make_unique<PartyPositionsMessage>(&positions, 0, target);
         },
         9 + 24, ComparePositions},
        {"party positions, none, no target",
         [&] { return std::make_unique<PartyPositionsMessage>(nullptr, 0, NoObjectId); }, 9,
         ComparePositions},
        {"script",
         [&] {
             auto message = std::make_unique<SetScriptMessage>(0, target);
             message->scriptName = ResourceName("SCRIPT01");
             message->level = 7;
             return message;
         },
         18, CompareScript},
        {"trigger base value", [&] { return std::make_unique<SetTriggerBaseValueMessage>(0, target, 267); },
         12, CompareValue<SetTriggerBaseValueMessage>},
        {"action value",
         [&] {
             auto message = std::make_unique<CreatureActionValueMessage>(0, target);
             message->value = -9;
             message->flag = 1;
             return message;
         },
         13, CompareActionValue},
        {"vision source", [&] { return std::make_unique<SetVisionSourceMessage>(0, target, 1); }, 9,
         CompareValue<SetVisionSourceMessage>},
        {"visual overlay", [&] { return std::make_unique<SetVisualOverlayMessage>(0, target, 9, 1); }, 10,
         CompareOverlay},
        {"named resource",
         [&] { return std::make_unique<CreatureNamedResourceMessage>(ResourceName("RES1"), 0, target); },
         9 + 4, CompareName<CreatureNamedResourceMessage>},
        {"named mode",
         [&] { return std::make_unique<CreatureNamedModeMessage>(target, 0, ResourceName("GLOW"), 2); },
         10 + 4, CompareNamedMode},
        {"named mode, no target",
         [&] { return std::make_unique<CreatureNamedModeMessage>(NoObjectId, 0, ResourceName(), 1); }, 10,
         CompareNamedMode},
        {"extra script", [&] { return std::make_unique<NameMessage87>(ResourceName("SCRIPTAB"), 0, target); },
         9 + 8, CompareName<NameMessage87>},
        {"effect mode", [&] { return std::make_unique<CreatureEffectModeMessage>(0, target, 1); }, 12,
         CompareValue<CreatureEffectModeMessage>},
        {"indexed value",
         [&] {
             auto message = std::make_unique<SetIndexedValueMessage>(0, target);
             // Needs four bytes; with the target's 8 and one for the index the payload has 13.
             message->value = 0x7FFFFFFF;
             message->index = 99;
             return message;
         },
         13, CompareIndexedValue},
        {"expire effects", [&] { return std::make_unique<ExpireEffectsMessage>(0, target, 90); }, 12,
         CompareValue<ExpireEffectsMessage>},
        {"flagged entries",
         [&] {
             auto message = std::make_unique<FlaggedEntryListMessage>(nullptr, 0, target);
             // Two entries at 14 bytes follow the fixed 12, 40 in all. Both bytes of 0x0102
             // differ, so a writer and a reader that disagreed on byte order would show.
             message->entries.AddTail(FlaggedEntry{0x0102, 0x40, 0x40, 7});
             message->entries.AddTail(FlaggedEntry{0, 0, 0x100, 0xAABBCCDD});
             return message;
         },
         12 + 28, CompareFlaggedEntries},
        {"flagged entries, none",
         [&] { return std::make_unique<FlaggedEntryListMessage>(nullptr, 0, target); }, 12,
         CompareFlaggedEntries},
        {"name 115", [&] { return std::make_unique<NameMessage115>(ResourceName("N115"), 0, target); }, 9 + 4,
         CompareName<NameMessage115>},
        {"name 117", [&] { return std::make_unique<NameMessage117>(ResourceName(), 0, NoObjectId); }, 9,
         CompareName<NameMessage117>},
        {"name 118", [&] { return std::make_unique<NameMessage118>(ResourceName("N118"), 0, target); }, 9 + 4,
         CompareName<NameMessage118>},
        {"flag byte", [&] { return std::make_unique<SetCreatureFlagByteMessage>(0, target, 0x80); }, 9,
         CompareValue<SetCreatureFlagByteMessage>},
        {"dialogue state",
         [&] {
             auto message = std::make_unique<SetDialogueStateMessage>(0, target);
             message->on = 1;
             message->value = -2;
             return message;
         },
         11, CompareDialogueState},
        {"in dialogue", [&] { return std::make_unique<SetInDialogueMessage>(0, target, 1); }, 9,
         CompareValue<SetInDialogueMessage>},
        {"dialogue request",
         [&] {
             auto message = std::make_unique<DialogueRequestMessage>(0, target);
             message->text = "hello";
             // The partner's reference takes the place of none at the same 8 bytes, so the text
             // alone lengthens the payload: 18 + 5 = 23.
             message->partnerId = actor;
             return message;
         },
         18 + 5, CompareDialogueRequest},
        {"dialogue request, no target, no partner",
         [&] { return std::make_unique<DialogueRequestMessage>(0, NoObjectId); }, 18, CompareDialogueRequest},
        {"dialogue reply", [&] { return std::make_unique<DialogueReplyMessage>(0, target, 1); }, 9,
         CompareValue<DialogueReplyMessage>},
        {"dialogue reply, no target",
         [&] { return std::make_unique<DialogueReplyMessage>(0, NoObjectId, 0); }, 9,
         CompareValue<DialogueReplyMessage>},
        {"player state", [&] { return std::make_unique<SetPlayerStateMessage>(0, target, 1282); }, 12,
         CompareValue<SetPlayerStateMessage>},
        {"replace item",
         [&] { return std::make_unique<ReplaceItemMessage>(sword, ResourceName("DAGGER"), 0, target); },
         29 + 6, CompareReplaceItem},
        {"mark dialogue partner", [&] { return std::make_unique<MarkDialoguePartnerMessage>(0, target); }, 8,
         CompareTargetOnly},
        {"cast spell request",
         [&] {
             auto message = std::make_unique<CastSpellRequestMessage>(0, target);
             message->spell = "SPWI101";
             // Travels as a reference and is mapped back to a local id. The spell name alone
             // varies in length: 18 + 7 = 25.
             message->casterTargetId = actor;
             return message;
         },
         18 + 7, CompareCastRequest},
        {"screen value 103", [&] { return std::make_unique<GameScreenValueMessage103>(0, target, 1); }, 9,
         CompareValue<GameScreenValueMessage103>},
        {"screen value 104", [&] { return std::make_unique<GameScreenValueMessage104>(0, target, -1); }, 12,
         CompareValue<GameScreenValueMessage104>},
        {"screen value 105", [&] { return std::make_unique<GameScreenValueMessage105>(0, target, 44); }, 9,
         CompareValue<GameScreenValueMessage105>},
        {"screen value 106", [&] { return std::make_unique<GameScreenValueMessage106>(0, target, 300); }, 12,
         CompareValue<GameScreenValueMessage106>},
        {"screen value 107", [&] { return std::make_unique<GameScreenValueMessage107>(0, target, 255); }, 9,
         CompareValue<GameScreenValueMessage107>},
        // ---- End of the stores, creature orders, values and states, world and
        // area objects, dialogues, requests and game-screen values.
    };

    // A set, because several rows may cover one kind; what counts is that the kind appears at all.
    std::set<int> covered;
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The short and the long packet at the end of a turn may leave reports, which must not
        // count against the next row.
        reports_.Clear();
        const std::unique_ptr<GameMessage> sent = c.build();
        covered.insert(sent->MinorType());
        // Marshal gives the payload without a header. MakePacket puts the three header bytes
        // before it, because Unmarshal takes a whole packet.
        const std::vector<std::uint8_t> payload = sent->Marshal();
        // Fatal, and in the test body itself, so the rows after a wrong length do not run.
        ASSERT_EQ(payload.size(), c.payloadLength);

        // Created from the kind number alone, as on a receiving peer, so the sent message cannot
        // lend it any state.
        const std::unique_ptr<GameMessage> received = CreateMessageOfKind(sent->MinorType());
        ASSERT_EQ(received->Unmarshal(MakePacket('C', sent->MinorType(), payload)), 1);
        // Equal because the fixture maps owner and id to the same id. With another mapping the
        // numbers differ, as one of the store tests below shows.
        EXPECT_EQ(received->targetId, sent->targetId);
        EXPECT_EQ(received->sourceId, NoObjectId);  // never travels
        c.compare(*sent, *received);
        // Checked before the two damaged packets are tried: a packet that is accepted must cause
        // no report.
        EXPECT_EQ(reports_.Count(), 0);
        // A byte less or a byte more is refused whole.
        std::vector<std::uint8_t> cut = MakePacket('C', sent->MinorType(), payload);
        cut.pop_back();
        // Uses another new message, so nothing read from the good packet can make up for the
        // missing byte.
        EXPECT_EQ(CreateMessageOfKind(sent->MinorType())->Unmarshal(cut), 0) << "a byte short";
        std::vector<std::uint8_t> extended = MakePacket('C', sent->MinorType(), payload);
        extended.push_back(0);
        EXPECT_EQ(CreateMessageOfKind(sent->MinorType())->Unmarshal(extended), 0) << "a byte over";
    }
    // Every kind of the catalogue has its row above.
    for (int kind = 0; kind < GameMessageKindCount; ++kind) {
        // A count of 0 means that no row built this kind; the name printed tells which row to add.
        EXPECT_EQ(covered.count(kind), 1u) << GetMessageKindName(kind);
    }
}

// Adds to the joined session one well-formed store packet, the offsets of two counts in it and a
// check for a message left as constructed. The offsets hold for FullPacket alone, since they
// depend on the seven characters of its store name.
class StoreWireTest : public WireTest {
protected:
    // The packet has no target, a customer without an object and an owner with one. Its length is
    // 3 + 53 + 7 + 5 + 6 = 74 bytes, on which the numbers in the tests below rest.
    std::vector<std::uint8_t> FullPacket() {
        const std::int32_t owner = AddObject(HostHandle);
        OpenStoreMessage message(FullSpecifier("Buyer", NoObjectId), FullSpecifier("Keeper", owner),
                                 ResourceName("STORE01"), 0, NoObjectId);
        return MakePacket('C', OpenStoreMessage::KindNumber, message.Marshal());
    }
    // After a refusal these fields must still be as constructed. Unmarshal therefore has to hold
    // back what it reads until the whole packet is accepted, even when the fault lies in the last
    // byte.
    void ExpectUntouched(const OpenStoreMessage& message) {
        EXPECT_TRUE(message.storeName.IsEmpty());
        EXPECT_TRUE(message.customer.name.empty());
        EXPECT_TRUE(message.storeOwner.name.empty());
        EXPECT_EQ(message.targetId, NoObjectId);
    }

    // Offsets in a packet of FullPacket: header 3, target 8, store name 1 + 7.
    static constexpr std::size_t StoreNameCount = 3 + 8;
    // Comes to 19, where the 16-bit count of the customer's name lies; StoreNameCount is 11 and
    // points at a count of one byte.
    static constexpr std::size_t CustomerBlock = StoreNameCount + 1 + 7;
};

TEST_F(StoreWireTest, EveryShorterPacketIsRefusedWhole) {
    const std::vector<std::uint8_t> packet = FullPacket();
    // Runs over the lengths 0 to 73. The cuts fall into the header, into fixed fields and into
    // texts, and the last one lacks a single byte.
    for (std::size_t length = 0; length < packet.size(); ++length) {
        SCOPED_TRACE(length);
        reports_.Clear();
        OpenStoreMessage message;
        const std::vector<std::uint8_t> cut(packet.begin(),
                                            packet.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(message.Unmarshal(cut), 0);
        // At least one, because the test does not fix how many reports a cut causes.
        EXPECT_GE(reports_.Count(), 1);
        ExpectUntouched(message);
    }
}

TEST_F(StoreWireTest, ALongerPacketIsRefused) {
    std::vector<std::uint8_t> packet = FullPacket();
    // What comes before the added byte is well formed, so the length is the one reason to refuse.
    packet.push_back(0);
    OpenStoreMessage message;
    EXPECT_EQ(message.Unmarshal(packet), 0);
    EXPECT_EQ(reports_.CountMentioning("longer than its payload"), 1);
    ExpectUntouched(message);
}

TEST_F(StoreWireTest, HostileCountsAreRefused) {
    // Bytes written over a packet of FullPacket at an offset, and the text the report must hold.
    // They replace and do not insert, so the packet keeps its 74 bytes.
    struct Patch {
        const char* name;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
        const char* report;
    };
    // Read as a signed 16-bit count, FF FF is -1. The second count is positive but larger than the
    // 53 bytes behind it, and the store name's FF is 255 with 62 bytes behind it.
    const Patch patches[] = {
        {"negative name count", CustomerBlock, {0xFF, 0xFF}, "negative count"},
        {"name count beyond the packet", CustomerBlock, {0x00, 0x7F}, "beyond the bytes left"},
        {"store name count beyond the packet", StoreNameCount, {0xFF}, "beyond the bytes left"},
    };
    for (const Patch& patch : patches) {
        SCOPED_TRACE(patch.name);
        reports_.Clear();
        // Built anew for each patch, so the patches do not add up.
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
    // A name is refused for having nine characters, one more than fits, for separators, dots and
    // colons, and for control characters. The string with the zero byte needs its length argument,
    // as it would otherwise end at that byte.
    const std::string refused[] = {
        "NINECHARS", "A/B", "A\\B", "A.B", "..", "A:B", std::string("A\x01", 2), std::string("A\0B", 3),
        "A\x7F"};
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        reports_.Clear();
        // The payload is put together by hand, so that the name reaches the reader without passing
        // through a ResourceName first. It begins with a target of no object: peer 0 and id -1.
        std::vector<std::uint8_t> payload{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
        payload.push_back(static_cast<std::uint8_t>(name.size()));
        payload.insert(payload.end(), name.begin(), name.end());
        // Two empty specifiers of 22 bytes each: a zero name count and seven codes, then no object
        // and five identifiers. With the rest well formed, the store name is the one thing left to
        // refuse.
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
    // The owner and the target belong to the host, so the packet holds pairs of the host's handle
    // and an id; the customer is left without an object.
    OpenStoreMessage sent(ObjectSpecifier{}, FullSpecifier("Keeper", owner), ResourceName("S"), 0, target);
    const std::vector<std::uint8_t> packet = MakePacket('C', 23, sent.Marshal());

    // Another peer's local ids differ: the pairs are what travel.
    GetWorld().remoteReferences.RemoveAll();
    // The owner alone is registered again, under a local id that differs from the sender's; the
    // target's pair stays unknown.
    GetWorld().remoteReferences.Register(HostHandle, owner, 0x00070007);
    OpenStoreMessage received;
    ASSERT_EQ(received.Unmarshal(packet), 1);
    EXPECT_EQ(received.storeOwner.objectId, 0x00070007);
    // The target is optional: unmapped, the message has none.
    EXPECT_EQ(received.targetId, NoObjectId);
    // An unknown target is no fault, so it causes no report either.
    EXPECT_EQ(reports_.Count(), 0);

    // A designated object that is not mapped refuses the message.
    GetWorld().remoteReferences.RemoveAll();
    OpenStoreMessage refused;
    // Now the owner is unknown as well. Unlike the target it cannot be left out, so the whole
    // packet is refused, not just that field.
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
    // The stale id is used twice, as the owner of the store and as the target, so both places must
    // turn into no object.
    OpenStoreMessage sent(ObjectSpecifier{}, FullSpecifier("Keeper", owner), ResourceName(), 0, owner);
    const std::vector<std::uint8_t> payload = sent.Marshal();
    // A gone object does not change the length: the store name is empty and Keeper adds its six
    // characters, 59 bytes in all. Fatal, because the comparisons below read inside the payload at
    // fixed offsets.
    ASSERT_EQ(payload.size(), 53u + 6u);
    const std::vector<std::uint8_t> none{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(none.begin(), none.end(), payload.begin()));  // the target
    // Comes to 46: the target, the count of the empty store name and the customer's 22 bytes, then
    // the owner's name count, the six characters of Keeper and seven codes.
    const std::size_t ownerReference = 8 + 1 + 22 + 2 + 6 + 7;
    EXPECT_TRUE(std::equal(none.begin(), none.end(), payload.begin() + ownerReference));
    // Marshal has to take a gone object without a report, just as the queue does with a stale
    // target.
    EXPECT_EQ(reports_.Count(), 0);
}

TEST_F(StoreWireTest, TextsTooLongForTheirCountAreNotSent) {
    // One character more than the count can hold. Marshal answers with an empty payload, which the
    // queue treats as nothing to send.
    OpenStoreMessage message(FullSpecifier(std::string(MaxText16Length + 1, 'x'), NoObjectId),
                             ObjectSpecifier{}, ResourceName("S"), 0, NoObjectId);
    EXPECT_TRUE(message.Marshal().empty());
    EXPECT_EQ(reports_.CountMentioning("longer than its 16-bit count"), 1);
    // The longest that fits travels.
    message.customer.name.resize(MaxText16Length);
    // The same message marshals once the name fits, so the failure before left nothing behind. The
    // 1 is the store name S.
    EXPECT_EQ(message.Marshal().size(), 53 + 1 + MaxText16Length);
}

TEST(PayloadWriterTest, ALengthOtherThanTheComputedOneSendsNothing) {
    // Runs without the messages fixture, so the test needs a recorder of its own to catch the
    // reports.
    ReportRecorder reports;
    {
        // The length is stated on construction, and Finish checks it against what was written.
        // Here 2 of 4 bytes are there, so the payload comes back empty and the shortfall is
        // reported under the name given.
        PayloadWriter writer("Probe", 4);
        writer.Bytes().WriteU16(1);
        EXPECT_TRUE(writer.Finish().empty());
    }
    {
        PayloadWriter writer("Probe", 4);
        writer.Bytes().WriteU32(1);
        // The four bytes are used up by WriteU32, so a fifth is refused. Finish must still know of
        // it, because what has been written by then matches the stated length exactly.
        EXPECT_FALSE(writer.Bytes().WriteU8(2));  // past the computed length
        EXPECT_TRUE(writer.Finish().empty());
    }
    EXPECT_EQ(reports.CountMentioning("Probe: the payload is shorter"), 1);
    EXPECT_EQ(reports.CountMentioning("Probe: the payload is longer"), 1);
    {
        // An exact length: 2 bytes for the wide count, 1 for the narrow one and 8 for the raw
        // name, of which AB fills two and zeros the rest.
        PayloadWriter writer("Probe", 2 + 1 + 8);
        writer.WriteText16("");
        writer.WriteText8("");
        writer.WriteResourceName(ResourceName("AB"));
        EXPECT_EQ(writer.Finish(), (std::vector<std::uint8_t>{0, 0, 0, 'A', 'B', 0, 0, 0, 0, 0, 0}));
    }
    // Still the two from above, as a payload of the exact length causes none.
    EXPECT_EQ(reports.Count(), 2);
}

TEST(PayloadReaderTest, RawResourceNamesAreChecked) {
    ReportRecorder reports;
    // Wraps the bytes in a header and reads one raw name from them. The answer of the read itself
    // is not looked at, so a name that was refused has to show in what Finish answers.
    const auto read = [](std::vector<std::uint8_t> name, ResourceName& out) {
        const std::vector<std::uint8_t> packet = MakePacket('C', 0, name);
        PayloadReader reader("Probe", packet);
        reader.ReadResourceName(out);
        return reader.Finish();
    };
    ResourceName name;
    // Eight characters fill the field and leave no room for a terminator, so the reader must stop
    // at the width of the field instead of looking for a zero.
    EXPECT_EQ(read({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, name), 1);
    EXPECT_EQ(name.ToString(), "ABCDEFGH");
    EXPECT_EQ(read({'X', 0, 0, 0, 0, 0, 0, 0}, name), 1);
    EXPECT_EQ(name.ToString(), "X");
    // A field of zeros is the empty name and is accepted. The variable still held X, so it has to
    // be overwritten and not merely left alone.
    EXPECT_EQ(read({0, 0, 0, 0, 0, 0, 0, 0}, name), 1);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(reports.Count(), 0);
    // Raw names are refused for the same characters as counted ones, here a dot, a slash and the
    // control byte 0x1B.
    EXPECT_EQ(read({'A', '.', 'B', 0, 0, 0, 0, 0}, name), 0);
    EXPECT_EQ(read({'A', '/', 0, 0, 0, 0, 0, 0}, name), 0);
    EXPECT_EQ(read({'A', 0x1B, 0, 0, 0, 0, 0, 0}, name), 0);
    EXPECT_EQ(reports.CountMentioning("could not name a resource"), 3);
    // Two bytes where the field needs eight, so the report is about the length and not about the
    // characters.
    EXPECT_EQ(read({'A', 'B'}, name), 0);
    EXPECT_EQ(reports.CountMentioning("shorter than its payload"), 1);
}

TEST_F(WireTest, ReferencesOfNoObjectAreNoneBothWays) {
    ObjectReference reference;
    EXPECT_FALSE(GetObjectReference(NoObjectId, reference));
    EXPECT_TRUE(reference.IsNone());
    // Starts at 5 so that the check after the call proves that NoObjectId was written.
    std::int32_t local = 5;
    // Answers true, since no object is a valid thing to receive, unlike an object that is unknown
    // here.
    EXPECT_TRUE(MapObjectReference(ObjectReference{}, local));
    EXPECT_EQ(local, NoObjectId);
    // Object id 0 is a real object, not none.
    EXPECT_FALSE(MapObjectReference(ObjectReference{0, 0}, local));
    EXPECT_EQ(local, NoObjectId);
    // Registers object 0 of peer 0 under the local id 0. The same reference now maps, so code that
    // took a zero for nothing would fail here.
    GetWorld().remoteReferences.Register(0, 0, 0);
    EXPECT_TRUE(MapObjectReference(ObjectReference{0, 0}, local));
    EXPECT_EQ(local, 0);
    // Without a world nothing is mapped or read.
    const std::int32_t object = AddObject(HostHandle);
    // The object above is added first because AddObject needs the world. After this reset the
    // world must not be used again in the test.
    App().world.reset();
    EXPECT_FALSE(GetObjectReference(object, reference));
    EXPECT_FALSE(MapObjectReference(ObjectReference{HostHandle, 1}, local));
}

}  // namespace
}  // namespace wf::test
