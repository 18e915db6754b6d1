// The wire blocks several kinds share: each written block reads back equal,
// its length is the one the kinds compute, and hostile blocks are refused.
#include "messages/message_blocks.h"

#include <gtest/gtest.h>

#include "message_test_support.h"
#include "support/effect_builders.h"

namespace wf::test {
namespace {

// A packet of the payload (built byte by byte: g++ 12 misreads the bounds
// of an insert into the three header bytes once everything is inlined).
std::vector<std::uint8_t> WholePacket(const std::vector<std::uint8_t>& payload) {
    // The body starts at index 3, so the packet sizes checked further down are 3 plus the block
    // length. PayloadReader is handed the whole packet, header included, so a body passed without
    // these bytes would be read from the wrong place.
    std::vector<std::uint8_t> packet{PacketMarker, 'C', 0};
    packet.reserve(packet.size() + payload.size());
    for (const std::uint8_t byte : payload) {
        packet.push_back(byte);
    }
    return packet;
}

// GoogleTest builds a new fixture for each test, so the session is joined afresh before every test
// body. The tests act as the client, while the objects they refer to are added under HostHandle
// and are reached through the world's remote references.
class BlocksTest : public MessagesTest {
protected:
    BlocksTest() { JoinSession(ClientHandle); }

    // Writes with a writer of the computed length and answers the packet.
    template <typename Write>
    std::vector<std::uint8_t> Packet(std::size_t length, Write write) {
        // The writer is sized by the block's own length function, so comparing the finished
        // payload with that length ties the two together. A field added to a write function but
        // not to its length function fails here, before anything is read back.
        PayloadWriter writer("Probe", length);
        EXPECT_TRUE(write(writer));
        const std::vector<std::uint8_t> payload = writer.Finish();
        EXPECT_EQ(payload.size(), length);
        return WholePacket(payload);
    }
};

TEST(PackedCellTest, CellsPackFromTheBottomRow) {
    // Packed number 0 is the first column of the row with the largest y, and numbers grow towards
    // y = 0. The cell in the last column at y = 0 therefore gets the highest number, PathGridSize
    // squared minus 1.
    EXPECT_EQ(UnpackCell(0), (platform::Point{0, PathGridSize - 1}));
    EXPECT_EQ(PackCell({PathGridSize - 1, 0}),
              static_cast<std::uint32_t>((PathGridSize - 1) * PathGridSize + PathGridSize - 1));
    for (const platform::Point cell :
         {platform::Point{0, 0}, platform::Point{5, 7}, platform::Point{319, 319}}) {
        EXPECT_EQ(UnpackCell(PackCell(cell)), cell);
    }
    // Integer division drops the remainder and the way back only multiplies. A point turned into a
    // cell and back therefore lands on the corner of its cell, not on the point it started from.
    EXPECT_EQ(PointToCell({33, 25}), (platform::Point{33 / SearchCellWidth, 25 / SearchCellHeight}));
    EXPECT_EQ(CellToPoint({2, 3}), (platform::Point{2 * SearchCellWidth, 3 * SearchCellHeight}));
    // PackedCellLimit is exclusive: it is the first number that is no cell.
    EXPECT_TRUE(IsPackedCell(PackedCellLimit - 1));
    EXPECT_FALSE(IsPackedCell(PackedCellLimit));
}

TEST(PackedCellTest, PathStepsAreClampedToTheCount) {
    // The count itself is a legal step, so the range is 0 to count inclusive: 11 of 10 becomes 10
    // and -4 becomes 0. A zero or negative count gives 0 whatever the step, so -2 does not come
    // back as a negative step.
    EXPECT_EQ(ClampPathStep(3, 10), 3);
    EXPECT_EQ(ClampPathStep(11, 10), 10);
    EXPECT_EQ(ClampPathStep(-4, 10), 0);
    EXPECT_EQ(ClampPathStep(5, 0), 0);
    EXPECT_EQ(ClampPathStep(5, -2), 0);
}

TEST_F(BlocksTest, PathCellsAreCheckedBeforeTheyAreTaken) {
    // The count is what a message claims and the cells are what its bytes hold. Keeping them apart
    // lets a case claim more than it delivers. The report is a piece of the expected text and
    // stays empty for accepted cases.
    struct Case {
        const char* name;
        std::int32_t count;
        std::vector<std::uint32_t> cells;
        bool accepted;
        const char* report;
    };
    // Three cells need 12 bytes where only 8 follow, and 0x7FFF cells would need 131068 where only
    // 4 follow. In the last case the first cell is valid and the second is exactly the limit, so
    // the reader has to check beyond the first cell.
    const Case cases[] = {
        {"no cells", 0, {}, true, ""},
        {"two cells", 2, {0, PackedCellLimit - 1}, true, ""},
        {"negative count", -1, {1}, false, "negative cell count"},
        {"count beyond the bytes", 3, {1, 2}, false, "beyond the bytes left"},
        {"huge count", 0x7FFF, {1}, false, "beyond the bytes left"},
        {"cell outside the grid", 2, {1, PackedCellLimit}, false, "outside the path grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports_.Clear();
        std::vector<std::uint8_t> payload;
        for (const std::uint32_t cell : c.cells) {
            // The bytes are laid down lowest first without PayloadWriter, which checks the reader
            // against a fixed layout: 0x01020304 would go out as 04 03 02 01.
            for (int shift = 0; shift < 32; shift += 8) {
                payload.push_back(static_cast<std::uint8_t>(cell >> shift));
            }
        }
        const std::vector<std::uint8_t> packet = WholePacket(payload);
        PayloadReader reader("Probe", packet);
        std::unique_ptr<std::uint32_t[]> cells;
        EXPECT_EQ(ReadPackedCells(reader, c.count, cells), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(reader.Finish(), 1);
            for (std::size_t index = 0; index < c.cells.size(); ++index) {
                EXPECT_EQ(cells[index], c.cells[index]);
            }
            // A count of zero is accepted yet leaves the pointer null. Callers must go by the
            // returned bool, because a null array does not mean refusal.
            EXPECT_EQ(cells == nullptr, c.count == 0);
        } else {
            // A refused list hands out no array at all, not even the cells that were valid before
            // the bad one. Exactly one report is expected, which holds because the reports are
            // cleared at the start of each case.
            EXPECT_EQ(cells, nullptr);
            EXPECT_EQ(reports_.CountMentioning(c.report), 1);
        }
    }
}

TEST_F(BlocksTest, ItemsTravelWithTheirValues) {
    ItemInstance item;
    // The name has seven characters, which is the variable part of the length: 13 fixed bytes plus
    // 7 make a block of 20.
    item.SetResource(ResourceName("SWORD01"), 1);
    item.charges[0] = 3;
    item.charges[1] = 0xFFFF;
    item.charges[2] = 7;
    item.expiry = 1200;  // an absolute stamp
    item.flags = 0x80000001u;
    const auto packet =
        Packet(ItemBlockLength(&item), [&](PayloadWriter& w) { return WriteItemBlock(w, &item); });
    ASSERT_EQ(ItemBlockLength(&item), 13u + 7u);
    PayloadReader reader("Probe", packet);
    ItemWireValues values;
    ASSERT_TRUE(ReadItemBlock(reader, values));
    EXPECT_EQ(reader.Finish(), 1);
    // Reading takes two steps: the block is first read into plain values, and only then is an item
    // built from them and handed over as a unique_ptr. A null result is how "no item" is told
    // apart from a failed read.
    const std::unique_ptr<ItemInstance> read = MakeItemFromValues(values);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->resourceName, item.resourceName);
    EXPECT_EQ(read->expiry, 1200);
    // 0xFFFF and the top bit of the flags are the values that would change if a field were
    // narrowed or sign-extended on the way.
    EXPECT_EQ(read->charges[1], 0xFFFF);
    EXPECT_EQ(read->flags, item.flags);

    // No item: the count alone and zero values; it reads back as no item.
    const auto empty =
        Packet(ItemBlockLength(nullptr), [](PayloadWriter& w) { return WriteItemBlock(w, nullptr); });
    EXPECT_EQ(empty.size(), 3u + 13u);
    PayloadReader emptyReader("Probe", empty);
    // The values still hold the sword from the first read. The empty block has to overwrite its
    // name, or the next call would build a second sword instead of returning null.
    ASSERT_TRUE(ReadItemBlock(emptyReader, values));
    EXPECT_EQ(MakeItemFromValues(values), nullptr);
}

TEST_F(BlocksTest, ItemNamesThatCouldNotNameAResourceAreRefused) {
    // The first name consists of letters alone, so only its nine characters can refuse it. The
    // other two are short and fail on the slash and the dot.
    for (const std::string& name : {std::string("NINECHARS"), std::string("A/B"), std::string("A.B")}) {
        SCOPED_TRACE(name);
        reports_.Clear();
        // The block is complete: a count byte, the characters and 12 zero bytes for the values,
        // which is 22 bytes for the first name. With nothing missing, the refusal can only come
        // from the name.
        std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(name.size())};
        payload.insert(payload.end(), name.begin(), name.end());
        payload.resize(payload.size() + 12, 0);
        const std::vector<std::uint8_t> packet = WholePacket(payload);
        PayloadReader reader("Probe", packet);
        ItemWireValues values;
        // The packet carries zeros for all the values, so an expiry that is still 99 shows that
        // nothing was stored before the name was refused.
        values.expiry = 99;
        EXPECT_FALSE(ReadItemBlock(reader, values));
        EXPECT_EQ(values.expiry, 99);  // untouched
        EXPECT_EQ(reports_.CountMentioning("could not name a resource"), 1);
    }
}

// Fills an effect with values that are easy to recognise after the trip, among them negative ones
// and 70000, which does not fit 16 bits. Both the dice pair and the level pair are set whatever
// the opcode, and the caller decides which pair to compare.
void FillWireEffect(Effect& effect, std::uint16_t opcode, std::int32_t sourceId) {
    namespace B = EffectBodyField;
    effect.body.Write<std::uint32_t>(B::Opcode, opcode);
    effect.body.Write<std::uint32_t>(B::TargetType, 2);
    effect.body.Write<std::uint32_t>(B::Power, 5);
    effect.body.Write<std::int32_t>(B::Param1, -7);
    effect.body.Write<std::int32_t>(B::Param2, 70000);
    effect.body.Write<std::uint32_t>(B::Timing, 1);
    effect.body.Write<std::uint32_t>(B::Duration, 600);
    effect.body.Write<std::uint16_t>(B::ProbabilityHigh, 90);
    effect.body.Write<std::uint16_t>(B::ProbabilityLow, 10);
    effect.body.WriteName(B::Resource, ResourceName("SPWI101"));
    effect.body.Write<std::int32_t>(B::DiceCount, 3);
    effect.body.Write<std::int32_t>(B::DiceSides, 6);
    effect.body.Write<std::int32_t>(B::MaxLevel, 20);
    effect.body.Write<std::int32_t>(B::MinLevel, 2);
    effect.body.Write<std::int32_t>(B::SaveType, 4);
    effect.body.Write<std::int32_t>(B::SaveBonus, -2);
    effect.body.Write<std::int32_t>(B::Special, 11);
    effect.body.Write<std::int32_t>(B::PrimaryGroup, 12);
    effect.body.Write<std::uint32_t>(B::Flags, 0x3);
    effect.body.Write<std::int32_t>(B::KindValues, 13);
    effect.body.Write<std::uint32_t>(B::ProjectileType, 14);
    effect.body.Write<std::uint32_t>(B::CasterLevel, 15);
    effect.body.Write<std::uint32_t>(B::SecondaryGroup, 16);
    // A point takes two neighbouring 32-bit values, the second one 4 bytes after the first.
    effect.body.Write<std::int32_t>(B::SourcePoint, 100);
    effect.body.Write<std::int32_t>(B::SourcePoint + 4, 200);
    effect.body.Write<std::int32_t>(B::TargetPoint, 300);
    effect.body.Write<std::int32_t>(B::TargetPoint + 4, 400);
    // The source is a member of the effect, not a field of its body, so comparing bodies would
    // miss it and the tests check it separately.
    effect.sourceId = sourceId;
}

TEST_F(BlocksTest, EffectFieldsCarryDiceOrLevelsAndTheSource) {
    namespace B = EffectBodyField;
    const std::int32_t source = AddObject(HostHandle);
    struct Case {
        const char* name;
        std::uint16_t opcode;
        std::int32_t sourceId;
        // These name the pair of body fields compared for the opcode: dice count and sides for 12,
        // highest and lowest level for 25.
        std::size_t levelField1;
        std::size_t levelField2;
    };
    const Case cases[] = {
        {"dice kind", 12, source, B::DiceCount, B::DiceSides},
        {"level kind, no source", 25, NoObjectId, B::MaxLevel, B::MinLevel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Effect> sentEffect = test::MakeKindEffect(c.opcode);
        Effect& sent = *sentEffect;
        FillWireEffect(sent, c.opcode, c.sourceId);
        // The fixed part is 81 bytes and SPWI101 adds 7, giving 88. The length is the same for
        // both opcodes and does not shrink when there is no source.
        ASSERT_EQ(EffectFieldsLength(sent), 81u + 7u);
        const auto packet =
            Packet(EffectFieldsLength(sent), [&](PayloadWriter& w) { return WriteEffectFields(w, sent); });
        PayloadReader reader("Probe", packet);
        EffectWireFields fields;
        ASSERT_TRUE(ReadEffectFields(reader, fields));
        EXPECT_EQ(reader.Finish(), 1);
        const std::unique_ptr<Effect> received = MakeEffectFromFields(fields);
        ASSERT_NE(received, nullptr);
        // NoObjectId is a valid source and comes back as itself. That differs from an id the
        // receiver cannot find, which makes the read fail.
        EXPECT_EQ(received->sourceId, c.sourceId);
        for (const std::size_t field :
             {B::Opcode,         B::TargetType,     B::Power,          B::Param1,      B::Param2,
              B::Timing,         B::Duration,       c.levelField1,     c.levelField2,  B::SaveType,
              B::SaveBonus,      B::Special,        B::PrimaryGroup,   B::Flags,       B::KindValues,
              B::ProjectileType, B::CasterLevel,    B::SecondaryGroup, B::SourcePoint, B::SourcePoint + 4,
              B::TargetPoint,    B::TargetPoint + 4}) {
            // Reading each field as a signed 32-bit value compares its bits, so the unsigned
            // fields are covered as well.
            EXPECT_EQ(received->body.Read<std::int32_t>(field), sent.body.Read<std::int32_t>(field)) << field;
        }
        EXPECT_EQ(received->body.Read<std::uint16_t>(B::ProbabilityHigh), 90);
        EXPECT_EQ(received->body.Read<std::uint16_t>(B::ProbabilityLow), 10);
        EXPECT_EQ(received->body.ReadName(B::Resource), ResourceName("SPWI101"));
    }
    EXPECT_EQ(reports_.Count(), 0);
}

TEST_F(BlocksTest, EffectsOfUnknownSourcesOrOpcodesAreNotMade) {
    const std::int32_t source = AddObject(HostHandle);
    Effect sent;
    FillWireEffect(sent, 12, source);
    const auto packet =
        Packet(EffectFieldsLength(sent), [&](PayloadWriter& w) { return WriteEffectFields(w, sent); });
    // The order matters: the packet is written while the source is still known, and forgetting the
    // references afterwards leaves it naming an object this side cannot find.
    GetWorld().remoteReferences.RemoveAll();
    PayloadReader reader("Probe", packet);
    EffectWireFields fields;
    EXPECT_FALSE(ReadEffectFields(reader, fields));
    EXPECT_EQ(reader.Finish(), 0);
    EXPECT_EQ(reports_.Count(), 0);  // an unknown source is no protocol error

    for (const std::uint16_t opcode : {61, 260, 298, 0xFFFF}) {
        EffectWireFields unknown;
        // The opcode goes straight into the record, bypassing the reader, so this checks the
        // refusal made by MakeEffectFromFields alone.
        unknown.record.Write<std::uint16_t>(EffectRecordField::Opcode, opcode);
        EXPECT_EQ(MakeEffectFromFields(unknown), nullptr) << opcode;
    }
    EXPECT_EQ(reports_.Count(), 0);  // refused before the factory asserts
}

TEST_F(BlocksTest, ScriptActionsTravelWithoutTheirFlags) {
    const std::int32_t object = AddObject(HostHandle);
    ScriptAction action;
    action.opcode = 17;
    action.performer.name = "Me";
    action.firstObject.objectId = object;
    action.secondObject.allegiance = 200;
    action.firstInt = 1;
    action.secondInt = -2;
    action.thirdInt = 3;
    action.firstString = "abc";
    action.secondString = "";
    action.point = {40, 50};
    action.flags = ScriptAction::KeepWhenClearedFlag;
    EXPECT_EQ(ScriptActionBlockLength(ScriptAction{}), MinScriptActionBlockLength);
    // Only text adds to the minimum length: 2 for "Me" and 3 for "abc", while the empty second
    // string adds nothing.
    ASSERT_EQ(ScriptActionBlockLength(action), MinScriptActionBlockLength + 2 + 3);
    const auto packet = Packet(ScriptActionBlockLength(action),
                               [&](PayloadWriter& w) { return WriteScriptAction(w, action); });
    PayloadReader reader("Probe", packet);
    ScriptAction read;
    ASSERT_TRUE(ReadScriptAction(reader, read));
    EXPECT_EQ(reader.Finish(), 1);
    // Everything except the flags must survive, so the expected action is a copy with its flags
    // cleared. The comparison covers the whole action, which also checks the object, the
    // allegiance and the negative integer.
    ScriptAction expected = action;
    expected.flags = 0;
    EXPECT_EQ(read, expected);
}

TEST_F(BlocksTest, SpecifiersWithAnEventIdAreRefusedQuietlyForUnknownObjects) {
    const std::int32_t object = AddObject(HostHandle);
    ObjectSpecifier specifier(1, 2, 3, 4, 5, 6, 7, object);
    specifier.name = "Friend";
    specifier.identifiers = {8, 9, 10, 11, 12};
    const auto packet = Packet(SpecifierWithEventLength(specifier), [&](PayloadWriter& w) {
        return WriteSpecifierWithEvent(w, specifier, 16412);
    });
    EXPECT_EQ(packet.size(), 3u + 24u + 6u);
    // 16412 is 0x401C, so the byte at index 18 must be 0x1C. The index depends on the six letters
    // of the name and moves with any other name.
    EXPECT_EQ(packet[3 + 2 + 6 + 7], 16412 & 0xFF);  // behind the alignment byte
    {
        PayloadReader reader("Probe", packet);
        ObjectSpecifier read;
        std::uint16_t eventId = 0;
        ASSERT_TRUE(ReadSpecifierWithEvent(reader, read, eventId));
        EXPECT_EQ(reader.Finish(), 1);
        EXPECT_EQ(read, specifier);
        EXPECT_EQ(eventId, 16412);
    }
    // The same bytes that were just accepted are read again after the references are gone, so the
    // missing object is the only difference. No report may follow, since the packet itself is well
    // formed.
    GetWorld().remoteReferences.RemoveAll();
    PayloadReader reader("Probe", packet);
    ObjectSpecifier read;
    std::uint16_t eventId = 0;
    EXPECT_FALSE(ReadSpecifierWithEvent(reader, read, eventId));
    EXPECT_EQ(reader.Finish(), 0);
    EXPECT_EQ(reports_.Count(), 0);
}

}  // namespace
}  // namespace wf::test
