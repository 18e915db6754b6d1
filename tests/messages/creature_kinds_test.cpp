// The creature state, travel and inventory kinds and the script trigger and
// variable kinds on one peer: hostile packets refused whole, the delta
// encoding of the creature state, and what each execute changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "area/path_request.h"
#include "creature_kinds_support.h"
#include "message_test_support.h"
#include "messages/creature_state_message.h"
#include "messages/creature_travel_messages.h"
#include "messages/message_catalogue.h"
#include "messages/script_trigger_variable_messages.h"
#include "scriptable/scriptable_object.h"

namespace wf::test {
namespace {

namespace Part = CreatureStatePart;

// Little-endian payload bytes, written field by field.
class Bytes {
public:
    // Keeps the low eight bits of the value and drops the rest. U16 and U32 rely on this and pass
    // their value in without masking it.
    Bytes& U8(std::uint32_t value) {
        bytes_.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }
    // Low byte first: U16(0x8000) appends 00 and then 80. A negative 16-bit count or slot is
    // written as its bit pattern, so -1 goes in as 0xFFFF.
    Bytes& U16(std::uint32_t value) { return U8(value).U8(value >> 8); }
    Bytes& U32(std::uint32_t value) { return U16(value).U16(value >> 16); }
    // The length goes in front as one byte and no terminator follows. A text of 256 bytes or more
    // would wrap that count, so this is for short names; the count comes from the text itself, and
    // a lying count has to be written by hand with U8 or U16.
    Bytes& Text8(const std::string& text) {
        U8(static_cast<std::uint32_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    Bytes& Text16(const std::string& text) {
        U16(static_cast<std::uint32_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    // Eight bytes: the owning peer, then the id the object has on that peer. The receiver looks
    // the pair up in its remote references, so a pair that was not registered there names nothing.
    Bytes& Ref(std::int32_t owner, std::int32_t id) {
        return U32(static_cast<std::uint32_t>(owner)).U32(static_cast<std::uint32_t>(id));
    }
    Bytes& Zeros(std::size_t count) {
        bytes_.insert(bytes_.end(), count, 0);
        return *this;
    }
    // MakePacket puts three bytes in front of the payload. Code that wants the bare payload, or
    // joins two payloads, has to cut those three off. The builder itself is not changed and can go
    // on being filled.
    std::vector<std::uint8_t> Packet(std::uint8_t kind) const { return MakePacket('C', kind, bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// A fixture on which this peer has joined the session as ClientHandle while the creature in host
// belongs to HostHandle. The host creature is therefore a copy that received messages may change.
// GetWorld is made public because the packet and table lambdas get the fixture from outside the
// class.
class CreatureKindsTest : public MessagesTest {
public:
    using MessagesTest::GetWorld;

    // The base is constructed before the members, so its GetWorld can be used here. In reverse,
    // the builder is destroyed before the base and can still take its creatures and areas out of
    // the world.
    CreatureKindsTest() : builder(GetWorld()) {
        JoinSession(ClientHandle);
        area = &builder.AddArea(0, "AR0100");
        other = &builder.AddArea(1, "AR0200");
        // The creature stands in the current area, and the second area is loaded but not current.
        // Tests that switch areas or name the wrong one need both.
        GetWorld().SetCurrentArea(0);
        host = &builder.AddCreature(HostHandle, area, {5, 5});
    }

    // A state packet of the host's creature, parts as given after the header.
    Bytes StateHeader(std::uint16_t parts) {
        Bytes bytes;
        // Ten bytes: the reference and then the bits that say which parts follow. The caller must
        // append the parts in the order the message reads them, for instance position before life,
        // whatever the bits suggest.
        bytes.Ref(HostHandle, host->id).U16(parts);
        return bytes;
    }

    CreatureWorldBuilder builder;
    // The three pointers own nothing. The areas belong to the world's slots and go when the
    // builder clears them, so none of the pointers may be used after that.
    Area* area = nullptr;
    Area* other = nullptr;
    Creature* host = nullptr;
};

// ---- Hostile packets -----------------------------------------------------------

struct HostileCase {
    std::string name;
    std::uint8_t kind;
    // Called only when its case runs, because the packet needs the id that the fixture's creature
    // got from the object table.
    std::function<std::vector<std::uint8_t>(CreatureKindsTest&)> packet;
};

// What the pump's fresh message of each kind holds; a refused packet leaves it so.
void ExpectUntouched(const GameMessage& message) {
    // Most packets in the table begin with a valid reference to the host's creature. A target that
    // was stored while reading and not put back when a later field failed would show here.
    EXPECT_EQ(message.targetId, NoObjectId);
    if (const auto* state = dynamic_cast<const CreatureStateMessage*>(&message)) {
        EXPECT_EQ(state->presentParts, 0);
        EXPECT_EQ(state->pathCells, nullptr);
        EXPECT_TRUE(state->areaName.empty());
    }
    if (const auto* inventory = dynamic_cast<const CreatureInventoryMessage*>(&message)) {
        // Covers the cases in which a first item was read well before the packet turned out bad:
        // that item must not stay behind in its slot.
        for (const auto& item : inventory->slotItems) {
            EXPECT_EQ(item, nullptr);
        }
    }
    if (const auto* path = dynamic_cast<const CreaturePathRequestMessage*>(&message)) {
        EXPECT_EQ(path->request, nullptr);
    }
    if (const auto* variable = dynamic_cast<const SetVariableMessage*>(&message)) {
        EXPECT_TRUE(variable->variableName.empty());
    }
}

// Adds one byte behind a payload that is otherwise complete. A reader that stops after its last
// field without checking that the packet ends there would accept it.
std::vector<std::uint8_t> Longer(std::vector<std::uint8_t> packet) {
    packet.push_back(0);
    return packet;
}

// Cuts into the last field. The packet must not be empty, which holds for anything made by Packet,
// since the three leading bytes are there even without a payload.
std::vector<std::uint8_t> Shorter(std::vector<std::uint8_t> packet) {
    packet.pop_back();
    return packet;
}

Bytes Item(std::int16_t slot, const std::string& name) {
    Bytes bytes;
    // One inventory entry: the slot, the name with its one-byte count, then twelve bytes of
    // values. SWORD makes 2 + 1 + 5 + 12 = 20 bytes.
    bytes.U16(static_cast<std::uint16_t>(slot)).Text8(name).U16(1).U16(0).U16(0).U16(0).U32(0);
    return bytes;
}

std::vector<std::uint8_t> Inventory(CreatureKindsTest& t, std::int16_t count,
                                    const std::vector<std::pair<std::int16_t, std::string>>& items) {
    Bytes bytes;
    // The count is the caller's and is not taken from the list, so that a packet can claim more
    // items than it carries or a negative number of them.
    bytes.Ref(HostHandle, t.host->id).U16(static_cast<std::uint16_t>(count)).U8(0).U16(0);
    std::vector<std::uint8_t> packet = bytes.Packet(CreatureInventoryMessage::KindNumber);
    for (const auto& [slot, name] : items) {
        std::vector<std::uint8_t> item = Item(slot, name).Packet(0);
        // Item was wrapped as a packet of its own just to get at its bytes. Its three leading
        // bytes are skipped, or they would be read as part of the entry.
        packet.insert(packet.end(), item.begin() + 3, item.end());
    }
    return packet;
}

// A request payload naming the area, with the counts of its lists and that
// many list bytes.
std::vector<std::uint8_t> Request(CreatureKindsTest& t, const std::string& areaName, std::uint8_t listed,
                                  std::size_t listBytes) {
    Bytes bytes;
    // The second byte tells what follows: 1 announces a request, as here. The cases that write
    // their payload by hand use 0 for a plain point and 2 for a value that is neither.
    bytes.Ref(HostHandle, t.host->id).U8(0).U8(1);
    bytes.U8(128).U8(listed).U8(0).U8(0).U32(1).U8(0).Text8(areaName).Zeros(16).U32(0).U32(0).U8(0).U32(0);
    // The list bytes do not depend on the listed count, so a case can announce 3 entries and
    // supply too few bytes. With both at 0 the request is complete, and what is wrong with it must
    // then come from the area name or an added byte.
    bytes.Ref(0, -1).U32(0xFFFFFFFF).U32(0xFFFFFFFF).Zeros(listBytes).Zeros(20);
    return bytes.Packet(CreaturePathRequestMessage::KindNumber);
}

TEST_F(CreatureKindsTest, HostilePacketsAreRefusedWithNothingChanged) {
    const std::uint8_t state = CreatureStateMessage::KindNumber;
    const HostileCase cases[] = {
        {"state: an area name of 9 characters", state,
         [](auto& t) { return t.StateHeader(Part::AreaNamePart).Text8("AR0100XYZ").Packet(57); }},
        {"state: an area name with a separator", state,
         [](auto& t) { return t.StateHeader(Part::AreaNamePart).Text8("AR/100").Packet(57); }},
        {"state: a negative path count", state,
         [](auto& t) {
             // Read as a signed number the count is -1. The step, the destination and the speed
             // follow as they would for an empty path, so that nothing but the count is wrong.
             return t.StateHeader(Part::PathPart).U16(0xFFFF).U16(0).U32(0).U32(0).U8(0).Packet(57);
         }},
        {"state: a path count beyond the bytes left", state,
         [](auto& t) {
             // A cell takes four bytes, so 100 cells need 400, while 19 bytes follow the count.
             // The count has to be checked against what is left before the cells are allocated or
             // read.
             return t.StateHeader(Part::PathPart)
                 .U16(100)
                 .U32(1)
                 .U32(2)
                 .U16(0)
                 .U32(0)
                 .U32(0)
                 .U8(0)
                 .Packet(57);
         }},
        {"state: a cell outside the path grid", state,
         [](auto& t) {
             // Cells are numbered from 0, which makes the number of cells the first value outside
             // the grid. The rest of the part is complete.
             return t.StateHeader(Part::PathPart)
                 .U16(1)
                 .U32(PathGridCells)
                 .U16(0)
                 .U32(0)
                 .U32(0)
                 .U8(0)
                 .Packet(57);
         }},
        {"state: parts that no peer sends", state, [](auto& t) { return t.StateHeader(0x8000).Packet(57); }},
        {"state: a value-list count beyond the bytes left", state,
         [](auto& t) { return t.StateHeader(Part::ValueListPart).U16(3).U32(1).Packet(57); }},
        {"state: a negative value-list count", state,
         [](auto& t) { return t.StateHeader(Part::ValueListPart).U16(0x8000).Packet(57); }},
        {"state: one byte longer", state,
         [](auto& t) { return Longer(t.StateHeader(Part::FacingPart).U16(3).Packet(57)); }},
        {"state: one byte shorter", state,
         [](auto& t) { return Shorter(t.StateHeader(Part::PositionPart).U32(1).U32(2).Packet(57)); }},
        {"inventory: 40 items", 55, [](auto& t) { return Inventory(t, 40, {}); }},
        {"inventory: a negative count", 55, [](auto& t) { return Inventory(t, -1, {}); }},
        {"inventory: slot 39", 55,
         [](auto& t) {
             // The entry is well formed and its name is accepted elsewhere, so the slot number
             // alone decides.
             return Inventory(t, 1, {{39, "SWORD"}});
         }},
        {"inventory: slot -1", 55,
         [](auto& t) {
             // The slot is written as 0xFFFF. Whether it is read as -1 or as 65535, it must not be
             // used as an index.
             return Inventory(t, 1, {{-1, "SWORD"}});
         }},
        {"inventory: one slot twice", 55,
         [](auto& t) {
             // Each entry would be accepted alone. The second finds slot 3 taken, and then the
             // sword that was already read has to go as well.
             return Inventory(t, 2, {{3, "SWORD"}, {3, "RING"}});
         }},
        {"inventory: a name of 9 characters", 55,
         [](auto& t) {
             return Inventory(t, 1, {{3, "SWORDSWOR"}});
         }},
        {"inventory: an item without a name", 55,
         [](auto& t) {
             // An empty slot is expressed by leaving it out of the list, not by an entry with an
             // empty name.
             return Inventory(t, 1, {{3, ""}});
         }},
        {"inventory: fewer items than counted", 55,
         [](auto& t) {
             // The first entry is read in full before the second is missed, so the refusal comes
             // after an item was made.
             return Inventory(t, 2, {{3, "SWORD"}});
         }},
        {"inventory: one byte longer", 55,
         [](auto& t) {
             return Longer(Inventory(t, 1, {{3, "SWORD"}}));
         }},
        {"path request: its area is not loaded here", 51, [](auto& t) { return Request(t, "AR0900", 0, 0); }},
        {"path request: lists beyond the bytes left", 51, [](auto& t) { return Request(t, "AR0100", 3, 8); }},
        {"path request: one byte longer", 51, [](auto& t) { return Longer(Request(t, "AR0100", 0, 0)); }},
        {"path request: neither point nor request", 51,
         [](auto& t) {
             // The kind byte is 2, and the eight bytes behind it are as long as a point. A reader
             // that took everything but a request for a point would accept this packet.
             Bytes bytes;
             return bytes.Ref(HostHandle, t.host->id).U8(0).U8(2).U32(0).U32(0).Packet(51);
         }},
        {"path request: a point, one byte shorter", 51,
         [](auto& t) {
             Bytes bytes;
             return Shorter(bytes.Ref(HostHandle, t.host->id).U8(0).U8(0).U32(0).U32(0).Packet(51));
         }},
        {"current area: a name of 9 characters", 59,
         [](auto& t) {
             Bytes bytes;
             // The 17 zero bytes fill the fields behind the name, as in the next case, where the
             // name is good and the added byte is the fault.
             return bytes.Ref(HostHandle, t.host->id).Text8("AR0100XYZ").Zeros(17).Packet(59);
         }},
        {"current area: one byte longer", 59,
         [](auto& t) {
             Bytes bytes;
             return Longer(bytes.Ref(HostHandle, t.host->id).Text8("AR0100").Zeros(17).Packet(59));
         }},
        {"move to area: a name of 9 characters", 72,
         [](auto& t) {
             Bytes bytes;
             // The eight zero bytes are the destination point, two coordinates of four bytes, so
             // the name is the only thing wrong.
             return bytes.Ref(HostHandle, t.host->id).Text8("AR0100XYZ").Zeros(8).Packet(72);
         }},
        {"move to area: one byte shorter", 72,
         [](auto& t) {
             Bytes bytes;
             return Shorter(bytes.Ref(HostHandle, t.host->id).Text8("AR0100").Zeros(8).Packet(72));
         }},
        {"trigger: a specifier of an unknown object", 52,
         [](auto& t) {
             Bytes bytes;
             // The target is known here, but the object in the specifier was not registered under
             // 0x7777. One reference that cannot be resolved is enough to refuse the whole
             // trigger.
             bytes.Ref(HostHandle, t.host->id).U16(1).U32(0).Text16("").Zeros(7).Ref(HostHandle, 0x7777);
             return bytes.Zeros(5).Zeros(12).Text16("").Text16("").Packet(52);
         }},
        {"trigger: a text count beyond the bytes left", 52,
         [](auto& t) {
             Bytes bytes;
             // The specifier's object is given as 0, -1 this time, so that the reader gets past it
             // and reaches the text count.
             bytes.Ref(HostHandle, t.host->id).U16(1).U32(0).Text16("").Zeros(7).Ref(0, -1);
             // The first text claims 40 bytes while two are left, the count of the empty text
             // behind it.
             return bytes.Zeros(5).Zeros(12).U16(40).Text16("").Packet(52);
         }},
        {"variable: a negative name count", 53,
         [](auto& t) {
             Bytes bytes;
             // The name count is -1 as a signed number and 65535 as an unsigned one. Thirteen
             // bytes follow it, so neither reading can be satisfied.
             return bytes.Ref(HostHandle, t.host->id).U16(0xFFFF).Text16("GLOBAL").U32(1).U8(0).Packet(53);
         }},
        {"variable: one byte longer", 53,
         [](auto& t) {
             Bytes bytes;
             return Longer(
                 bytes.Ref(HostHandle, t.host->id).Text16("A").Text16("GLOBAL").U32(1).U8(0).Packet(53));
         }},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The reports are cleared for each case, so that a refusal reported earlier cannot make up
        // for one that stays silent.
        reports_.Clear();
        // A fresh message per case, made the way the kind number selects it, since ExpectUntouched
        // compares with what a new message holds.
        const std::unique_ptr<GameMessage> message = CreateMessageOfKind(c.kind);
        EXPECT_EQ(message->Unmarshal(c.packet(*this)), 0);
        EXPECT_GE(reports_.Count(), 1);
        ExpectUntouched(*message);
    }
}

TEST_F(CreatureKindsTest, AReceivedPathStepIsClampedToItsCount) {
    CreatureStateMessage message;
    // Two cells, 1 and 2, then step 40, the destination and speed 4. Unlike a bad count or a bad
    // cell, a step that is too large does not refuse the packet.
    const auto packet =
        StateHeader(Part::PathPart).U16(2).U32(1).U32(2).U16(40).U32(0).U32(0).U8(4).Packet(57);
    ASSERT_EQ(message.Unmarshal(packet), 1);
    EXPECT_EQ(message.pathLength, 2);
    // Step 40 is brought down to 2, the cell count, which lies one past the last index of the
    // path.
    EXPECT_EQ(message.pathStep, 2);
}

// The pair of HostHandle and 0x5555 was not registered. The state is refused at once, while the
// inventory is read to its end and returns 1, so its Execute has to cope with having no target.
TEST_F(CreatureKindsTest, AnUnmappedCreatureDropsTheStateAndAnUnmappedInventoryTargetIsNone) {
    CreatureStateMessage state;
    Bytes bytes;
    EXPECT_EQ(state.Unmarshal(bytes.Ref(HostHandle, 0x5555).U16(0).Packet(57)), 0);
    CreatureInventoryMessage inventory;
    Bytes empty;
    ASSERT_EQ(inventory.Unmarshal(empty.Ref(HostHandle, 0x5555).U16(0).U8(0).U16(0).Packet(55)), 1);
    EXPECT_EQ(inventory.targetId, NoObjectId);
}

// ---- The delta encoding of the creature state ---------------------------------

std::uint16_t PartsSent(Creature& creature) {
    // Returns the parts a send would carry now, or 0 when Marshal gives an empty payload. Each
    // call counts as a send: the creature remembers what went out, and the next call compares with
    // that. The tests therefore depend on the order and number of their calls, and a call added in
    // between changes the results after it.
    CreatureStateMessage message(&creature, creature.id, creature.id);
    // The parts are read after Marshal, which is where it is settled whether there is anything to
    // send.
    const std::vector<std::uint8_t> payload = message.Marshal();
    return payload.empty() ? 0 : message.presentParts;
}

TEST_F(CreatureKindsTest, StateCarriesOnlyWhatChangedAndTheAreaNameWithIt) {
    EXPECT_EQ(PartsSent(*host), Part::AllParts) << "a new creature sends everything once";
    EXPECT_EQ(PartsSent(*host), 0) << "nothing changed: nothing sent";

    host->hitPoints = 7;
    EXPECT_EQ(PartsSent(*host), Part::LifePart | Part::AreaNamePart);

    // The creature is standing still, so a new position is a change worth sending. The same kind
    // of change is left out further on, once it walks.
    host->SetPosition(CellCentre({8, 5}).x, CellCentre({8, 5}).y, 0, 0, 0);
    EXPECT_EQ(PartsSent(*host), Part::PositionPart | Part::AreaNamePart);

    // The path begins at the cell the creature was just moved to, so that it can start walking
    // from where it stands.
    host->TakePath(MakeCellPath({{8, 5}, {9, 5}, {10, 5}}), 3);
    host->StartWalking();
    EXPECT_EQ(PartsSent(*host), Part::MovementParts | Part::AreaNamePart)
        << "walking brings the path, position and facing";
    // The step may move the creature along its path. The copies received that path and walk it
    // themselves, so the position need not follow.
    host->StepMovement();
    EXPECT_EQ(PartsSent(*host), 0) << "while walking, the position alone is not sent";

    host->RemoveFromArea();
    EXPECT_EQ(PartsSent(*host), Part::MovementParts | Part::AreaNamePart) << "no area: no path";
    // Nothing has changed since the last call, so the full set that follows is due to this flag
    // alone. Marshal sets it back to 0, and the sends after it are partial again.
    host->resendAll = 1;
    EXPECT_EQ(PartsSent(*host), Part::AllParts);
    EXPECT_EQ(host->resendAll, 0);
}

// A creature in its walking pose with no path (its next path still being
// searched) that leaves every area changes nothing but its area: the name
// alone goes, so that the peers take their copies out too.
TEST_F(CreatureKindsTest, ACreatureThatLeavesEveryAreaWithNothingElseChangedSendsTheAreaName) {
    // The first send below carries everything and the second nothing. That settles what was last
    // sent, so the walking pose is not part of the change measured after RemoveFromArea.
    host->SetAnimationSequence(WalkSequence);
    EXPECT_EQ(PartsSent(*host), Part::AllParts);
    EXPECT_EQ(PartsSent(*host), 0);
    host->RemoveFromArea();
    EXPECT_EQ(PartsSent(*host), Part::AreaNamePart);
    EXPECT_EQ(PartsSent(*host), 0);
}

TEST_F(CreatureKindsTest, ACreatureWithoutAnimationSendsNothing) {
    // The tests that send states get their creature's animation from the builder. Without one,
    // Marshal must give an empty payload and report once instead of reading through a null
    // pointer.
    host->animation.reset();
    reports_.Clear();
    EXPECT_EQ(PartsSent(*host), 0);
    EXPECT_EQ(reports_.Count(), 1);
}

TEST_F(CreatureKindsTest, IsForAreaTakesNoAreaWordAndTheNameInAnyCase) {
    CreatureStateMessage message;
    message.areaName = "AR0100";
    EXPECT_TRUE(message.IsForArea("ar0100"));
    EXPECT_FALSE(message.IsForArea("AR0200"));
    // One character longer than the area name: the whole name is compared, not just its beginning.
    EXPECT_FALSE(message.IsForArea("AR01000"));
    message.areaName = NoAreaWord;
    // With the word in place of a name the state is for whichever area is asked about, so that a
    // peer can take its copy out of the area it has it in.
    EXPECT_TRUE(message.IsForArea("AR0200"));
    message.areaName = "no.area";
    EXPECT_TRUE(message.IsForArea("NO.AREA")) << "a name in another case is the name, not the word";
    EXPECT_FALSE(message.IsForArea("AR0200"));
}

TEST_F(CreatureKindsTest, ALifelessCopyIsNotMovedButTakesTheValues) {
    CreatureStateMessage state;
    state.targetId = host->id;
    // The parts are the position, cell 20, 5, and then the life part with 0 hit points and a
    // maximum of 33. The copy stays in cell 5, 5, while the 33 arrives: having no hit points
    // blocks the move, not the other values.
    const auto packet = StateHeader(Part::PositionPart | Part::LifePart)
                            .U32(static_cast<std::uint32_t>(CellCentre({20, 5}).x))
                            .U32(static_cast<std::uint32_t>(CellCentre({20, 5}).y))
                            .U16(0)
                            .U16(33)
                            .Packet(57);
    ASSERT_EQ(state.Unmarshal(packet), 1);
    state.Execute();
    EXPECT_EQ(host->GetCell(), (platform::Point{5, 5}));
    EXPECT_EQ(host->hitPoints, 0);
    EXPECT_EQ(host->currentStats.maxHitPoints, 33);
}

// A body lies in the ground list; when its owner's state says it got up,
// the copy goes back to the creatures' list, where sight finds it.
TEST_F(CreatureKindsTest, ACopyThatGetsUpRejoinsTheCreaturesList) {
    // The builder's walking animation has no lying pose, so the test replaces it with one that
    // does before the creature is made dead.
    CreatureAnimationFigures figures;
    figures.imageSet = ResourceName("NOIMAGES");
    figures.footprintSize = 1;
    figures.hasLyingPose = true;
    const std::uint8_t colours[7] = {};
    host->animation = std::make_unique<CreatureAnimation>(1, figures, colours, 0);
    // The dead bit is set in the base flags and in the current ones, so that both agree when the
    // creature is refiled.
    host->baseStateFlags |= CreatureStateDead;
    host->currentStats.stateFlags |= CreatureStateDead;
    host->RefileForLifeState();
    // The list is checked after the area has updated its object lists, here and again after
    // Execute.
    area->UpdateObjectLists();
    ASSERT_EQ(host->GetListKind(), GroundListKind) << "the body lies in the ground list";

    CreatureStateMessage state;
    state.targetId = host->id;
    // This message is filled by hand and not read from a packet, so the bits must name the parts
    // that Execute is to apply. The area name is the one the copy is already in, which leaves the
    // state bits as the change.
    state.presentParts = Part::StateBitsPart | Part::AreaNamePart;
    state.areaName = "AR0100";
    state.stateBits = 0;
    state.Execute();
    area->UpdateObjectLists();
    EXPECT_EQ(host->baseStateFlags & CreatureStateDead, 0u);
    EXPECT_EQ(host->GetListKind(), SortedListKind);
    // The creature's own idea of its list is not enough: its id must also be found in the area's
    // list, or a search through that list would miss it.
    const std::vector<std::int32_t> standing = area->objects[SortedListKind].ToVector();
    EXPECT_NE(std::find(standing.begin(), standing.end(), host->id), standing.end());
}

TEST_F(CreatureKindsTest, TheOwnersOwnCopyIsNotChanged) {
    // The session was joined as ClientHandle, so this creature is the peer's own and not a copy of
    // another peer's.
    Creature& mine = builder.AddCreature(ClientHandle, area, {5, 5});
    CreatureStateMessage state;
    Bytes bytes;
    const auto packet = bytes.Ref(ClientHandle, mine.id)
                            .U16(Part::PositionPart)
                            .U32(static_cast<std::uint32_t>(CellCentre({20, 5}).x))
                            .U32(static_cast<std::uint32_t>(CellCentre({20, 5}).y))
                            .Packet(57);
    ASSERT_EQ(state.Unmarshal(packet), 1);
    state.Execute();
    EXPECT_EQ(mine.GetCell(), (platform::Point{5, 5}));
}

TEST_F(CreatureKindsTest, AWalkingStateRepathsACopyThatStandsFarOff) {
    CreatureStateMessage state;
    // The path comes first: three cells, step 1, the destination and speed 6. Then the position,
    // cell 10, 5, then the walking sequence, and 12 as the facing. The position is the cell at
    // index 1 of the path, which agrees with the step.
    const auto packet = StateHeader(Part::MovementParts)
                            .U16(3)
                            .U32(PackPathCell({9, 5}))
                            .U32(PackPathCell({10, 5}))
                            .U32(PackPathCell({11, 5}))
                            .U16(1)
                            .U32(static_cast<std::uint32_t>(CellCentre({11, 5}).x))
                            .U32(static_cast<std::uint32_t>(CellCentre({11, 5}).y))
                            .U8(6)
                            .U32(static_cast<std::uint32_t>(CellCentre({10, 5}).x))
                            .U32(static_cast<std::uint32_t>(CellCentre({10, 5}).y))
                            .U16(WalkSequence)
                            .U16(12)
                            .Packet(57);
    ASSERT_EQ(state.Unmarshal(packet), 1);
    // The fixture gives its creature no hit points, and a lifeless copy is not moved.
    host->hitPoints = 5;
    state.Execute();
    // Ownership of the cells passes from the message to the creature in Execute; a pointer left
    // here would mean two owners.
    EXPECT_EQ(state.pathCells, nullptr) << "the creature took the path";
    ASSERT_EQ(host->pathLength, 3);
    EXPECT_EQ(host->movementState, MovementState::Walking);
    // The copy stood in cell 5, 5 and the state says 10, 5. Five cells are too far to walk off, so
    // it is set down there and goes on from the received step.
    EXPECT_EQ(host->GetCell(), (platform::Point{10, 5})) << "placed: it stood two or more cells off";
    EXPECT_EQ(host->moveStep, 1);
    EXPECT_EQ(host->GetAnimation()->GetMoveSpeed(), 6);
}

// ---- Inventory ----------------------------------------------------------------------

TEST_F(CreatureKindsTest, AnIdenticalInventoryChangesNothing) {
    host->itemSlots[2] = MakeSlotItem("HELM");
    host->itemSlots[20] = MakeSlotItem("GEM", 3);
    host->selectedSlot = 10;
    // The address is kept because Equals could not tell the old item from an identical new one.
    const ItemInstance* helm = host->itemSlots[2].get();
    CreatureInventoryMessage snapshot(host, 0, host->id);
    CreatureInventoryMessage received;
    // Sent and read back, so the received items are objects of their own that merely equal the
    // creature's.
    ASSERT_EQ(received.Unmarshal(MakePacket('C', 55, snapshot.Marshal())), 1);
    // Cleared just before Execute, so that a set flag afterwards could come from nowhere else.
    host->equipmentChanged = false;
    received.Execute();
    EXPECT_EQ(host->itemSlots[2].get(), helm) << "the creature keeps its own item";
    EXPECT_FALSE(host->equipmentChanged);
    for (const auto& item : received.slotItems) {
        EXPECT_EQ(item, nullptr) << "the received copies are deleted";
    }
}

// Four slots cover the ways two inventories can compare: slot 2 differs by name, slot 12 is equal,
// slot 25 differs by its charges, 3 against 2, and slot 30 is filled on the sender's side alone.
TEST_F(CreatureKindsTest, AChangedInventoryReplacesTheSlotsThatDiffer) {
    host->itemSlots[2] = MakeSlotItem("HELM");
    host->itemSlots[12] = MakeSlotItem("DAGGER");
    host->itemSlots[25] = MakeSlotItem("GEM", 3);
    host->selectedSlot = 7;  // empty: the default slot is selected first
    // A second creature plays the sender's version of the first. It stands in no area, and the
    // snapshot taken from it is addressed to the host's creature.
    Creature& owner = builder.AddCreature(HostHandle);
    owner.itemSlots[2] = MakeSlotItem("HELM2");
    owner.itemSlots[12] = MakeSlotItem("DAGGER");
    owner.itemSlots[25] = MakeSlotItem("GEM", 2);
    owner.itemSlots[30] = MakeSlotItem("SCROLL");
    owner.selectedSlot = 12;
    owner.selectedAbility = 1;
    CreatureInventoryMessage snapshot(&owner, 0, host->id);
    CreatureInventoryMessage received;
    ASSERT_EQ(received.Unmarshal(MakePacket('C', 55, snapshot.Marshal())), 1);
    const ItemInstance* dagger = host->itemSlots[12].get();
    received.Execute();
    for (std::size_t slot = 0; slot < owner.itemSlots.size(); ++slot) {
        SCOPED_TRACE(slot);
        // Both must be empty or both filled. The check stops the test on a mismatch, because the
        // comparison below reads through both pointers.
        ASSERT_EQ(host->itemSlots[slot] == nullptr, owner.itemSlots[slot] == nullptr);
        if (owner.itemSlots[slot] != nullptr) {
            EXPECT_TRUE(host->itemSlots[slot]->Equals(*owner.itemSlots[slot]));
        }
    }
    EXPECT_EQ(host->itemSlots[12].get(), dagger) << "an equal item stays";
    EXPECT_TRUE(host->equipmentChanged) << "the equipment slot was updated";
    EXPECT_EQ(host->selectedSlot, 12);
    EXPECT_EQ(host->selectedAbility, 1);
}

TEST_F(CreatureKindsTest, InventoryActsOnlyOnACreatureAndDeletesWhatItKept) {
    const std::int32_t chest = AddObject(HostHandle, ObjectTypeCode::Container);
    Bytes bytes;
    // Written by hand because the Inventory helper addresses the host's creature.
    bytes.Ref(HostHandle, chest).U16(1).U8(0).U16(0);
    std::vector<std::uint8_t> packet = bytes.Packet(55);
    const std::vector<std::uint8_t> item = Item(4, "SWORD").Packet(0);
    packet.insert(packet.end(), item.begin() + 3, item.end());
    CreatureInventoryMessage received;
    // Reading does not look at the type of the target, so a container gets through here and is
    // turned away in Execute.
    ASSERT_EQ(received.Unmarshal(packet), 1);
    received.Execute();
    // The item was not handed to anyone and still belongs to the message, whose destructor must
    // free it.
    ASSERT_NE(received.slotItems[4], nullptr) << "kept by the message, deleted with it";
}

// ---- Travel ---------------------------------------------------------------------------

TEST_F(CreatureKindsTest, APathRequestIsHandedToTheCreatureAndFreedOtherwise) {
    // The request points at the search map inside the area without owning it. The message compares
    // that map with the one of the target's area.
    const auto requestOn = [](Area* mapOf) {
        auto request = std::make_unique<PathRequest>();
        request->searchMap = mapOf != nullptr ? &mapOf->searchMap : nullptr;
        return request;
    };
    CreaturePathRequestMessage message(requestOn(area), {}, 0, 0, host->id);
    message.Execute();
    // A null request shows that the creature took it over. In the other cases it stays with the
    // message, so it has one owner either way.
    EXPECT_EQ(message.request, nullptr);
    const std::int32_t chest = AddObject(HostHandle, ObjectTypeCode::Container);
    CreaturePathRequestMessage refused(requestOn(area), {}, 0, 0, chest);
    refused.Execute();
    EXPECT_NE(refused.request, nullptr) << "not handed over: the destructor frees it";
    struct Case {
        const char* name;
        Area* mapOf;
    };
    // Both cases aim at a real creature, so the map is the only ground for refusing. Each leaves a
    // report, which makes the two counted at the end.
    for (const Case& c : {Case{"another area's map", other}, Case{"no map", nullptr}}) {
        CreaturePathRequestMessage elsewhere(requestOn(c.mapOf), {}, 0, 0, host->id);
        elsewhere.Execute();
        EXPECT_NE(elsewhere.request, nullptr) << c.name << ": kept, so freed with the message";
    }
    EXPECT_GE(reports_.CountMentioning("not the one of the creature's area"), 2);
}

TEST_F(CreatureKindsTest, AReceivedRequestOnAnotherAreasMapIsRefused) {
    CreaturePathRequestMessage sent(std::make_unique<PathRequest>(), {}, 0, 0, host->id);
    std::vector<std::uint8_t> packet = sent.Marshal();
    // The sender saw its creature in the other area (names of one length).
    const std::string_view here = "AR0100";
    // Finds the area name in the bytes of a request that was sent with no map set; the name there
    // is that of the area the creature is in.
    const auto at = std::search(packet.begin(), packet.end(), here.begin(), here.end());
    ASSERT_NE(at, packet.end());
    const std::string_view elsewhere = "AR0200";
    // Overwriting in place works because both names have six characters, so the length in front of
    // the name stays right.
    std::copy(elsewhere.begin(), elsewhere.end(), at);
    Transport().QueuePacket(HostHandle, 'C', CreaturePathRequestMessage::KindNumber, packet);
    App().messageQueue.Pump();
    EXPECT_EQ(reports_.CountMentioning("not the one of the creature's area"), 1);
    // The unaltered payload is the counterpart: the count of reports stays at 1 because this one
    // is accepted.
    Transport().QueuePacket(HostHandle, 'C', CreaturePathRequestMessage::KindNumber, sent.Marshal());
    App().messageQueue.Pump();
    EXPECT_EQ(reports_.CountMentioning("not the one of the creature's area"), 1)
        << "its own area's map is taken";
}

TEST_F(CreatureKindsTest, ACurrentAreaMessageSwitchesAndCentresTheView) {
    // The area named is loaded but not current, so the message has to switch as well as move the
    // view.
    SetCurrentAreaMessage message(ResourceName("AR0200"), {1000, 800}, {0, 0}, 3, 0, host->id);
    message.Execute();
    EXPECT_EQ(GetWorld().GetCurrentArea(), other);
    // Centred on the point, as far as the view stays inside the world.
    const AreaView& view = other->GetView();
    const std::int32_t width = view.GetViewportWidth();
    const std::int32_t height = view.GetViewportHeight();
    // The view point is the upper left corner, half a viewport before the centre. With a viewport
    // 640 wide, x would be 1000 - 320 = 680, and in a world 1200 wide it is held at 1200 - 640 =
    // 560. The inner maximum keeps the upper bound at 0 when the world is smaller than the
    // viewport, since std::clamp needs bounds in order.
    EXPECT_EQ(view.GetViewPoint(),
              (platform::Point{std::clamp(1000 - width / 2, 0, std::max(0, view.worldWidth - width)),
                               std::clamp(800 - height / 2, 0, std::max(0, view.worldHeight - height))}));
    // Without an area name the message moves the view but leaves the current area as it is.
    SetCurrentAreaMessage scrollOnly(ResourceName(), {5, 5}, {0, 0}, 3, 0, host->id);
    scrollOnly.Execute();
    EXPECT_EQ(GetWorld().GetCurrentArea(), other);
}

// ---- Triggers and variables -------------------------------------------------------------

TEST_F(CreatureKindsTest, ATriggerReachesOnlyAScriptableTarget) {
    const auto before = host->receivedTriggers.GetCount();
    SendTriggerMessage toCreature(ScriptTrigger(5, 6), 0, host->id);
    toCreature.Execute();
    // Stops the test if nothing arrived, because the next line takes the count minus one as an
    // index. The newest trigger is the last.
    ASSERT_GT(host->receivedTriggers.GetCount(), before);
    EXPECT_EQ(host->receivedTriggers.GetAt(host->receivedTriggers.GetCount() - 1).id, 5);
    const std::int32_t sound = AddObject(HostHandle, ObjectTypeCode::SoundEmitter);
    SendTriggerMessage toSound(ScriptTrigger(5, 6), 0, sound);
    // Passes if Execute returns: a sound emitter has no triggers to look at.
    toSound.Execute();  // nothing to receive it
}

struct VariableCase {
    std::string name;
    std::string scope;
    std::uint8_t mode;
    // The table that must hold the variable afterwards; null: none changes.
    std::function<VariableTable*(CreatureKindsTest&)> table;
};

TEST_F(CreatureKindsTest, AVariableGoesToTheTableItsScopeNames) {
    // A scope that is not one of the three words is taken as an area's name. Names match in any
    // case, so ar0200 finds AR0200, while the words must match exactly. A scope that leads to no
    // loaded area creates nothing.
    const VariableCase cases[] = {
        {"global", std::string(GlobalScopeWord), 0,
         [](auto& t) { return &t.GetWorld().GetGlobalVariables(); }},
        {"own", std::string(OwnScopeWord), 1, [](auto& t) { return &t.host->GetLocalVariables(); }},
        {"the target's area", std::string(AreaScopeWord), 0,
         [](auto& t) { return &t.area->GetScriptVariables(); }},
        {"an area by name", "ar0200", 1, [](auto& t) { return &t.other->GetScriptVariables(); }},
        {"an area not loaded", "AR0900", 0, [](auto&) { return nullptr; }},
        {"a scope word in another case names an area", "global", 0, [](auto&) { return nullptr; }},
    };
    for (const VariableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is built from the first ten characters of the case name, which differ from case
        // to case. A variable left by an earlier case is therefore not mistaken for this one.
        const std::string name = "V_" + c.name.substr(0, 10);
        SetVariableMessage message(c.scope, name, 5, c.mode, 0, host->id);
        message.Execute();
        VariableTable* expected = c.table(*this);
        // The other tables are searched too, so a variable that landed in the wrong one is caught.
        // When none is expected, the comparison asks for its absence in all four.
        for (VariableTable* table : {&GetWorld().GetGlobalVariables(), &host->GetLocalVariables(),
                                     &area->GetScriptVariables(), &other->GetScriptVariables()}) {
            VariableEntry* entry = table->Find(name);
            // Find can return an entry that is not in use, which has an empty name, so a pointer
            // alone does not prove that the variable exists.
            const bool holds = entry != nullptr && entry->name[0] != '\0';
            EXPECT_EQ(holds, table == expected);
            if (holds) {
                EXPECT_EQ(entry->value, 5) << "created with the value whatever the mode";
            }
        }
    }
    // The global case above left V_global at 5, so adding 4 gives 9. The set that follows replaces
    // the 9 with 4 and does not add to it.
    SetVariableMessage add(std::string(GlobalScopeWord), "V_global", 4, SetVariableMessage::AddMode, 0,
                           host->id);
    add.Execute();
    EXPECT_EQ(GetWorld().GetGlobalVariables().Find("V_global")->value, 9);
    SetVariableMessage set(std::string(GlobalScopeWord), "V_global", 4, 0, 0, host->id);
    set.Execute();
    EXPECT_EQ(GetWorld().GetGlobalVariables().Find("V_global")->value, 4);
}

TEST_F(CreatureKindsTest, OwnAndAreaScopesNeedATargetThatIsThere) {
    const std::int32_t chest = AddObject(HostHandle, ObjectTypeCode::Container);
    // A container has no variables of its own, so the own scope has nowhere to write.
    SetVariableMessage own(std::string(OwnScopeWord), "X", 1, 0, 0, chest);
    own.Execute();
    SetVariableMessage gone(std::string(AreaScopeWord), "Y", 1, 0, 0, NoObjectId);
    gone.Execute();
    // This area is the current one. It must not stand in for the area of a target that is missing.
    EXPECT_EQ(area->GetScriptVariables().Find("Y"), nullptr);
    EXPECT_EQ(host->GetLocalVariables().Find("X"), nullptr);
    SetVariableMessage empty(std::string(GlobalScopeWord), "", 1, 0, 0, NoObjectId);
    empty.Execute();
    // Looking for an empty name may turn up an unused entry, so the test accepts one as long as
    // the value 1 was not written into it.
    const VariableEntry* free = GetWorld().GetGlobalVariables().Find("");
    EXPECT_TRUE(free == nullptr || free->value == 0) << "an empty name is no variable";
}

}  // namespace
}  // namespace wf::test

namespace wf::test {
namespace {

TEST_F(CreatureKindsTest, ACurrentAreaFromAPeerThatNeitherOwnsNorHostsIsRefused) {
    SetCurrentAreaMessage sent(ResourceName("AR0200"), {100, 100}, {0, 0}, 3, 0, host->id);
    const std::vector<std::uint8_t> packet = sent.Marshal();
    ASSERT_FALSE(packet.empty());
    ASSERT_EQ(GetWorld().GetCurrentArea(), area);
    // The third peer is neither the creature's owner nor the host. The sender is known when the
    // packet comes through the queue, so this goes through Pump and does not call Execute
    // directly.
    Transport().QueuePacket(ThirdHandle, 'C', SetCurrentAreaMessage::KindNumber, packet);
    App().messageQueue.Pump();
    EXPECT_EQ(GetWorld().GetCurrentArea(), area);
    EXPECT_GE(reports_.CountMentioning("neither owns"), 1);
    // The very same bytes from the host take effect, which shows that the sender and not the
    // content caused the refusal.
    Transport().QueuePacket(HostHandle, 'C', SetCurrentAreaMessage::KindNumber, packet);
    App().messageQueue.Pump();
    EXPECT_EQ(GetWorld().GetCurrentArea(), other);
}

TEST_F(CreatureKindsTest, AStateFromAPeerThatNeitherOwnsNorHostsIsRefused) {
    const platform::Point far = CellCentre({20, 5});
    const std::vector<std::uint8_t> packet = StateHeader(Part::PositionPart)
                                                 .U32(static_cast<std::uint32_t>(far.x))
                                                 .U32(static_cast<std::uint32_t>(far.y))
                                                 .Packet(57);
    // QueuePacket gets the kind as an argument of its own and takes a bare payload, so the three
    // leading bytes are cut off.
    const std::vector<std::uint8_t> payload(packet.begin() + 3, packet.end());
    // Without hit points the copy would stay where it is even for the accepted packet, and the
    // last check could not tell the two senders apart.
    host->hitPoints = 5;
    Transport().QueuePacket(ThirdHandle, 'C', CreatureStateMessage::KindNumber, payload);
    App().messageQueue.Pump();
    EXPECT_EQ(host->GetCell(), (platform::Point{5, 5}));
    EXPECT_GE(reports_.CountMentioning("neither owns"), 1);
    Transport().QueuePacket(HostHandle, 'C', CreatureStateMessage::KindNumber, payload);
    App().messageQueue.Pump();
    EXPECT_EQ(host->GetCell(), (platform::Point{20, 5}));
}

}  // namespace
}  // namespace wf::test

namespace wf::test {
namespace {

TEST_F(CreatureKindsTest, AMoveToAreaSendsTheCreatureOnItsWayAndCompanionsFollowTheFirstCharacter) {
    // The character slot and the companion list are filled further down, so this creature travels
    // to exactly the area and point the message names.
    MoveToAreaMessage message(ResourceName("AR0200"), {40, 50}, 0, host->id);
    message.Execute();
    EXPECT_EQ(host->travelValue, -1);
    EXPECT_EQ(host->characterChanged, 1);
    EXPECT_EQ(host->area, nullptr) << "on its way";
    EXPECT_TRUE(host->travelTargetArea.EqualsString("AR0200"));
    EXPECT_EQ(host->travelTargetPoint, (platform::Point{40, 50}));

    Creature& first = builder.AddCreature(HostHandle, other, {9, 9});
    Creature& companion = builder.AddCreature(HostHandle, area, {3, 3});
    // The slot and the list decide how the next message is treated, so both must be filled before
    // it executes.
    GetWorld().characterSlots[0] = first.id;
    GetWorld().companions.push_back(companion.id);
    // The message names AR0100 and the point 40, 50, but for a companion both give way to the
    // first character's area and position: AR0200 and the centre of cell 9, 9.
    MoveToAreaMessage follow(ResourceName("AR0100"), {40, 50}, 0, companion.id);
    follow.Execute();
    EXPECT_TRUE(companion.travelTargetArea.EqualsString("AR0200")) << "the first character's area";
    EXPECT_EQ(companion.travelTargetPoint, first.position);
}

}  // namespace
}  // namespace wf::test
