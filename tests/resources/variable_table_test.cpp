/*
 * Checks VariableTable, a hash table of 84-byte VariableEntry records that settles collisions by
 * stepping to the next slot, from the layout of a record up to its conversion into effects. Set
 * normalises a name, hashes it and stores the record in the first fitting slot, and Find walks the
 * same path. A slot with an empty name is free, a rule on which probing, growth and Collect all
 * rest. When no slot is free, a new name doubles the table up to its limit. The last tests let
 * ToEffects hand its results to a creature that records them.
 */
#include "resources/variable_table.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "authoring/byte_image_writer.h"
#include "creatures/creature.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "effects/effect_list.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"

namespace wf {
namespace {

// A comparison by bytes also sees what the accessors hide, such as leftovers behind a NUL. It is
// reliable because the fields fill the 84 bytes without padding.
std::vector<std::uint8_t> BytesOf(const VariableEntry& entry) {
    std::vector<std::uint8_t> bytes(sizeof(VariableEntry));
    std::memcpy(bytes.data(), &entry, sizeof(VariableEntry));
    return bytes;
}

// The name goes in as given, with no normalising, so tests can watch Set do that. The remaining
// fields keep the zeros of a new entry.
VariableEntry MakeEntry(const std::string& name, std::int32_t value = 0) {
    VariableEntry entry;
    entry.SetName(name);
    entry.value = value;
    return entry;
}

// The entry must be non-null and point into this table's present slots, since the result is a
// plain pointer difference. Compute it before the table grows.
std::ptrdiff_t SlotOf(const VariableTable& table, const VariableEntry* entry) {
    return entry - table.GetSlots().data();
}

// Distinct names (already normalised) whose probe sequence starts at `slot`.
std::vector<std::string> NamesHashingTo(const VariableTable& table, std::int32_t slot, std::size_t count) {
    std::vector<std::string> names;
    // The candidates consist of N and digits, which normalising leaves alone, so the hash computed
    // here is the one that Set will use. If the hash spreads evenly, a table of 512 slots needs
    // about 512 tries per name; the upper bound ends a search that finds none.
    for (int i = 0; names.size() < count && i < 10'000'000; ++i) {
        std::string name = "N" + std::to_string(i);
        if (table.Hash(name) == slot) {
            names.push_back(name);
        }
    }
    EXPECT_EQ(names.size(), count);
    return names;
}

// Every stored name is unique and normalised, and every slot from its hash
// slot up to its own is taken.
void ExpectTableInvariant(const VariableTable& table) {
    const auto slots = table.GetSlots();
    ASSERT_EQ(slots.size(), static_cast<std::size_t>(table.GetCapacity()));
    std::set<std::string> seen;
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        // An empty name marks a free slot, whatever its other fields hold.
        if (slots[slot].name[0] == '\0') {
            continue;
        }
        const std::string name = slots[slot].GetName();
        EXPECT_TRUE(seen.insert(name).second) << name;
        // Walks the path that a lookup takes, wrapping after the last slot. A name with hash slot
        // 511 of 512 that is stored in slot 1 needs 511 and 0 taken; if either were free, a lookup
        // would stop there and miss the name.
        for (std::size_t i = static_cast<std::size_t>(table.Hash(name)); i != slot;
             i = (i + 1) % slots.size()) {
            EXPECT_NE(slots[i].name[0], '\0') << name << " stored past a free slot " << i;
        }
    }
}

class VariableTableWarnings : public ::testing::Test {
protected:
    // Silences the expected messages only. GetWarningCount goes on counting, and the tests depend
    // on that.
    void SetUp() override { SetReportsToStandardError(false); }
    void TearDown() override { SetReportsToStandardError(true); }
};

// --- the record ---

TEST(VariableEntry, IsEightyFourRawLittleEndianBytesAtTheFieldOffsets) {
    // A new entry is zero in every byte, so it is a free slot as it stands and shows no chance
    // contents when saved.
    EXPECT_EQ(BytesOf(VariableEntry()), std::vector<std::uint8_t>(84, 0));

    VariableEntry entry;
    entry.SetName("DOOR_OPENED");
    entry.short1 = 0x1122;
    entry.short2 = 0x3344;
    entry.value2 = -2;
    entry.value = 0x55667788;
    entry.SetRealValue(1.5);
    entry.SetText("AR0100");

    authoring::ByteImageWriter image;
    // The fields lie at offsets 0, 32, 34, 36, 40, 44 and 52, and the last one ends at 84. value2
    // comes before value, so exchanging the two would break the layout. Offset 44 isn't a multiple
    // of 8, so a double with its usual alignment of 8 would be moved and the record would grow.
    image.Text("DOOR_OPENED", 32)
        .U16(0x1122)
        .U16(0x3344)
        .S32(-2)
        .S32(0x55667788)
        .U64(std::bit_cast<std::uint64_t>(1.5))
        .Text("AR0100", 32);
    ASSERT_EQ(image.Size(), 84u);
    EXPECT_EQ(BytesOf(entry), image.Image());

    // Read back from the raw bytes, as loaders do.
    VariableEntry read;
    ByteReader reader(image.Image().data(), image.Size());
    ASSERT_TRUE(reader.ReadRecord(read));
    EXPECT_EQ(read.GetName(), "DOOR_OPENED");
    EXPECT_EQ(read.short1, 0x1122);
    EXPECT_EQ(read.short2, 0x3344);
    EXPECT_EQ(read.value2, -2);
    EXPECT_EQ(read.value, 0x55667788);
    EXPECT_EQ(read.GetRealValue(), 1.5);
    EXPECT_EQ(read.GetText(), "AR0100");

    // Records follow each other without gaps.
    std::array<VariableEntry, 2> pair;
    EXPECT_EQ(
        reinterpret_cast<const std::uint8_t*>(&pair[1]) - reinterpret_cast<const std::uint8_t*>(&pair[0]),
        84);
}

TEST(VariableEntry, NameAndTextAreCutPaddedAndReadUpToTheirFirstNul) {
    VariableEntry entry;
    // A name of 40 characters is cut to 32 and fills the field to its last byte, so reading must
    // stop at the field's end as well as at a NUL.
    entry.SetName(std::string(40, 'A'));
    EXPECT_EQ(entry.GetName(), std::string(32, 'A'));  // no terminator in a full field
    // The length 5 carries the NUL and "CD" into the call. The raw comparison below shows that
    // "CD" doesn't reach the field, which is zero from the third byte on.
    entry.SetName(std::string("AB\0CD", 5));
    EXPECT_EQ(entry.GetName(), "AB");
    EXPECT_EQ(std::string(entry.name, 32), std::string("AB") + std::string(30, '\0'));

    entry.SetText(std::string(33, 'x'));
    EXPECT_EQ(entry.GetText(), std::string(32, 'x'));
    // Replacing a full text with an empty one must overwrite the whole field; writing just a
    // terminator would leave 31 old characters behind it.
    entry.SetText("");
    EXPECT_EQ(std::string(entry.text, 32), std::string(32, '\0'));
}

TEST(VariableEntry, AssignCopiesEveryFieldAndNoBytesAfterATextsEnd) {
    // A raw record may carry bytes after the NUL that ends its name or text.
    VariableEntry raw;
    std::memcpy(raw.name, "NAME\0junk", 9);
    std::memcpy(raw.text, "TEXT\0junk", 9);
    raw.short1 = 1;
    raw.short2 = 2;
    raw.value2 = 3;
    raw.value = 4;
    raw.SetRealValue(-5.25);

    // The target starts with full fields, so a byte that Assign failed to clear would show up as a
    // Z.
    VariableEntry copy = MakeEntry(std::string(32, 'Z'), 99);
    copy.SetText(std::string(32, 'Z'));
    copy.Assign(raw);
    EXPECT_EQ(std::string(copy.name, 32), std::string("NAME") + std::string(28, '\0'));
    EXPECT_EQ(std::string(copy.text, 32), std::string("TEXT") + std::string(28, '\0'));
    EXPECT_EQ(copy.short1, 1);
    EXPECT_EQ(copy.short2, 2);
    EXPECT_EQ(copy.value2, 3);
    EXPECT_EQ(copy.value, 4);
    EXPECT_EQ(copy.GetRealValue(), -5.25);
}

// --- names ---

struct NormaliseCase {
    std::string input;
    std::string stored;  // empty: nothing is stored
};

// Normalising drops blanks, upper-cases a to z and ends the name at the first # or ;. "Ki lls
// #x;y" becomes KILLS, while "  # Kills" has nothing left before the # and is refused.
TEST(VariableTable, SetNormalisesTheCallersNameAndStoresItUnlessEmpty) {
    const NormaliseCase cases[] = {
        {"DoorOpened", "DOOROPENED"},
        {" Door Opened ", "DOOROPENED"},
        {"door\topened", "DOOR\tOPENED"},  // other white space stays
        {"Kills#Orcs", "KILLS"},
        {"Kills;Orcs", "KILLS"},
        {"Ki lls #x;y", "KILLS"},
        {"x1_y-2.z", "X1_Y-2.Z"},
        {"caf\xE9", "CAF\xE9"},  // only a to z change case
        {"", ""},
        {"   ", ""},
        {"#Kills", ""},
        {";Kills", ""},
        {"  # Kills", ""},
    };
    for (const NormaliseCase& c : cases) {
        SCOPED_TRACE(c.input);
        VariableTable table(StandardVariableTableCapacity);
        VariableEntry entry = MakeEntry(c.input, 7);
        EXPECT_EQ(table.Set(entry), !c.stored.empty());
        // Set writes the normalised name back into the caller's entry, also when it stores
        // nothing. A caller who needs the original spelling has to keep a copy.
        EXPECT_EQ(entry.GetName(), c.stored);
        std::vector<VariableEntry> stored;
        ASSERT_EQ(table.Collect(stored), c.stored.empty() ? 0u : 1u);
        if (!c.stored.empty()) {
            EXPECT_EQ(stored[0].GetName(), c.stored);
            // Find normalises its text by the same rules, so the original spelling leads to the
            // stored record.
            const VariableEntry* found = table.Find(c.input);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->value, 7);
        }
    }
}

TEST(VariableTable, NamesThatDifferOnlyInSpacesAndCaseAreOneVariable) {
    VariableTable table(StandardVariableTableCapacity);
    VariableEntry first = MakeEntry("Door Opened", 1);
    first.SetText("first");
    first.short1 = 11;
    first.SetRealValue(1.5);
    ASSERT_TRUE(table.Set(first));

    // Both names normalise to DOOROPENED. The second entry sets fields that the first left alone
    // and the other way round, so a merge of the two records would differ from a replacement.
    VariableEntry second = MakeEntry("DOOROPENED", 2);
    second.SetText("second");
    second.value2 = 22;
    ASSERT_TRUE(table.Set(second));

    std::vector<VariableEntry> stored;
    ASSERT_EQ(table.Collect(stored), 1u);
    VariableEntry* found = table.Find("door  opened");
    ASSERT_NE(found, nullptr);
    // Every field of the second Set, none left of the first.
    EXPECT_EQ(found->value, 2);
    EXPECT_EQ(found->value2, 22);
    EXPECT_EQ(found->short1, 0);
    EXPECT_EQ(found->GetRealValue(), 0.0);
    EXPECT_EQ(found->GetText(), "second");

    found->value = 5;  // callers change values in place
    // Find answers a pointer to the stored record and not to a copy, so the change shows in the
    // next lookup.
    EXPECT_EQ(table.Find("DoorOpened")->value, 5);
    EXPECT_EQ(table.Find("DoorClosed"), nullptr);
}

TEST(VariableTable, AnEmptySearchTextFindsTheFirstFreeSlotOfItsProbeSequence) {
    VariableTable table(StandardVariableTableCapacity);
    // With no characters the sum is 0 and the product is 1, its starting value, so the hash is 1.
    EXPECT_EQ(table.Hash(""), 1);
    for (const char* empty : {"", "   ", "#Kills", " ;x"}) {
        SCOPED_TRACE(empty);
        // A free slot has an empty name and so equals an empty search text. The result is
        // therefore a free slot and not a variable, and callers can't take a non-null answer to an
        // empty text as a hit.
        const VariableEntry* found = table.Find(empty);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(SlotOf(table, found), 1);
    }
    // Slots 1 and 2 taken: the probe from slot 1 goes on to slot 3.
    VariableEntry atOne = MakeEntry(NamesHashingTo(table, 1, 1)[0]);
    VariableEntry atTwo = MakeEntry(NamesHashingTo(table, 2, 1)[0]);
    ASSERT_TRUE(table.Set(atOne));
    ASSERT_TRUE(table.Set(atTwo));
    EXPECT_EQ(SlotOf(table, table.Find("")), 3);

    // The remainder is taken by the capacity: 1 % 1 is 0, while 1 % 7 is 1.
    EXPECT_EQ(VariableTable(1).Hash(""), 0);
    EXPECT_EQ(VariableTable(7).Hash(""), 1);
}

TEST(VariableTable, AFullTableFindsNoFreeSlotAndNoMissingName) {
    // A limit equal to the capacity keeps the table at four slots, so four names fill it. A search
    // for a missing name then meets no free slot and has to end after one round.
    VariableTable table(4, 4);
    for (int i = 0; i < 4; ++i) {
        VariableEntry entry = MakeEntry("V" + std::to_string(i), i);
        ASSERT_TRUE(table.Set(entry));
    }
    EXPECT_EQ(table.Find(""), nullptr);
    EXPECT_EQ(table.Find("MISSING"), nullptr);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(table.Find("v" + std::to_string(i)), nullptr);
        EXPECT_EQ(table.Find("v" + std::to_string(i))->value, i);
    }
}

TEST(VariableTable, ALongNameIsStoredUnderItsFirst32CharactersButNotFoundByTheLongText) {
    const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";  // 36 characters
    VariableTable table(StandardVariableTableCapacity);
    VariableEntry entry;
    // SetName already cuts the 36 characters to 32, so Set and the hash work on the short form.
    entry.SetName(longName);
    entry.value = 3;
    ASSERT_TRUE(table.Set(entry));
    EXPECT_EQ(entry.GetName(), longName.substr(0, 32));

    // Find doesn't cut its text: the 36 characters left after normalising can't equal a stored
    // name of 32. Callers with longer names have to shorten them first.
    EXPECT_EQ(table.Find(longName), nullptr);
    ASSERT_NE(table.Find(longName.substr(0, 32)), nullptr);
    EXPECT_EQ(table.Find(longName.substr(0, 32))->value, 3);
    // A long text whose normalised form fits is found.
    EXPECT_NE(table.Find("abcd efgh ijkl mnop qrst uvwx yz01 2345"), nullptr);
}

TEST(VariableTable, AThirtyTwoCharacterNameHasNoTerminatorAndIsStillFound) {
    const std::string name = "GLOBAL_QUEST_STAGE_OF_THE_NORTH1";
    ASSERT_EQ(name.size(), 32u);
    VariableTable table(StandardVariableTableCapacity);
    VariableEntry entry = MakeEntry(name, 9);
    ASSERT_TRUE(table.Set(entry));
    const VariableEntry* found = table.Find(name);
    ASSERT_NE(found, nullptr);
    // Shows that the field has no NUL at all, so code that treats it as a C string would read on
    // into short1.
    EXPECT_EQ(std::memchr(found->name, '\0', 32), nullptr);
    EXPECT_EQ(found->value, 9);
    EXPECT_EQ(table.Find("global_quest_stage_of_the_north1"), found);
    // The first 31 characters match, but a stored name that goes on after them is a different one,
    // so the comparison has to include the length.
    EXPECT_EQ(table.Find(name.substr(0, 31)), nullptr);
}

// --- hash and probing ---

TEST(VariableTable, HashWidensEachByteWithItsSign) {
    VariableTable table(StandardVariableTableCapacity);
    // 0xE9 enters as 0xFFFFFFE9, whose remainder by 47 is 19 (45 for 233).
    const std::uint32_t term = 19u * VariableHashWeights[0];
    // For one character the sum is the term and the product is 1 times the term's remainder by
    // 512, so the two are added and reduced once more.
    EXPECT_EQ(table.Hash("\xE9"), static_cast<std::int32_t>((term + term % 512u) % 512u));
    const std::uint32_t unsignedTerm = 45u * VariableHashWeights[0];
    // A build that widened the byte without its sign would give this other slot, and names with
    // such bytes would then lie elsewhere in the table.
    EXPECT_NE(table.Hash("\xE9"), static_cast<std::int32_t>((unsignedTerm + unsignedTerm % 512u) % 512u));

    // Two characters: the sum of the terms plus the product of their remainders.
    const std::uint32_t termA = ('A' % 47u) * VariableHashWeights[1];
    const std::uint32_t sum = term + termA;
    const std::uint32_t product = (term % 512u) * (termA % 512u);
    // The literal is split because \xE9 would otherwise take the following A as another hex digit.
    EXPECT_EQ(table.Hash("\xE9"
                         "A"),
              static_cast<std::int32_t>((sum + product) % 512u));

    // Only the first 32 characters count.
    EXPECT_EQ(table.Hash(std::string(32, 'Q') + "TAIL"), table.Hash(std::string(32, 'Q')));

    // A stored name with such a byte is found again.
    VariableEntry entry = MakeEntry("caf\xE9", 1);
    ASSERT_TRUE(table.Set(entry));
    EXPECT_NE(table.Find("CAF\xE9"), nullptr);
}

// The hash as defined, with a remainder by division at every step and the
// sign extension spelled out, to hold the table's own form against.
std::int32_t ReferenceHash(const std::string& name, std::uint32_t capacity) {
    std::uint32_t sum = 0;
    // Starting at 1 gives the empty name the hash 1 % capacity and lets the first term enter the
    // product unchanged.
    std::uint32_t product = 1;
    for (std::size_t i = 0; i < name.size() && i < 32; ++i) {
        const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(name[i]));
        // Setting the upper 24 bits by hand gives the same result whether the compiler's char is
        // signed or not. Bytes below 0x80 pass unchanged.
        const std::uint32_t c = byte >= 0x80 ? byte | 0xFFFFFF00u : byte;
        const std::uint32_t term = (c % 47u) * VariableHashWeights[i];
        sum += term;
        // For long names the product wraps at 32 bits. With a capacity such as 1000, which doesn't
        // divide 2 to the power of 32, the wrap changes the final remainder, so the table's own
        // form has to wrap in the same way.
        product *= term % capacity;
    }
    return static_cast<std::int32_t>((sum + product) % capacity);
}

TEST(VariableTable, HashFollowsItsDefinitionAtEveryCapacity) {
    std::vector<std::string> names = {
        "", "A", "\xE9", "\x80\xFF\x7F", std::string(32, 'Z'), std::string(40, 'q')};
    for (int i = 0; i < 300; ++i) {
        std::string name = "VAR_" + std::to_string(i * 7919);
        // 300 rounds take the last byte through all values from 0x80 to 0xFF, so the sign
        // extension is tried for each of them.
        name.push_back(static_cast<char>(0x80 + i % 128));
        names.push_back(name);
        names.push_back("QUEST" + std::to_string(i));
    }
    // Powers of two stand beside other capacities because masking with capacity - 1 replaces a
    // remainder for the former alone: 100 & 6 is 4, but 100 % 7 is 2.
    for (const std::int32_t capacity : {1, 2, 3, 7, 100, 384, 512, 1000, 1024, 3 << 10, 1 << 16}) {
        SCOPED_TRACE(capacity);
        const VariableTable table(capacity);
        for (const std::string& name : names) {
            ASSERT_EQ(table.Hash(name), ReferenceHash(name, static_cast<std::uint32_t>(capacity))) << name;
        }
    }
}

TEST(VariableTable, ProbingWrapsFromTheLastSlotToSlotZero) {
    VariableTable table(StandardVariableTableCapacity);
    // All three names start at the last slot, so the second and the third have to wrap and end in
    // slots 0 and 1.
    const auto names = NamesHashingTo(table, 511, 3);
    for (std::size_t i = 0; i < names.size(); ++i) {
        VariableEntry entry = MakeEntry(names[i], static_cast<std::int32_t>(i));
        ASSERT_TRUE(table.Set(entry));
    }
    EXPECT_EQ(SlotOf(table, table.Find(names[0])), 511);
    EXPECT_EQ(SlotOf(table, table.Find(names[1])), 0);
    EXPECT_EQ(SlotOf(table, table.Find(names[2])), 1);
    EXPECT_EQ(table.Find(names[2])->value, 2);
}

// --- growth ---

TEST(VariableTable, GrowsByDoublingOnlyWhenEverySlotIsTakenAndRehashes) {
    VariableTable table(StandardVariableTableCapacity);
    // The capacity is checked after each Set: the table fills to its last slot and doesn't grow
    // early at some load factor.
    for (int i = 0; i < 512; ++i) {
        VariableEntry entry = MakeEntry("VAR" + std::to_string(i), i);
        ASSERT_TRUE(table.Set(entry));
        ASSERT_EQ(table.GetCapacity(), 512);
    }
    EXPECT_EQ(table.Find(""), nullptr);
    // Overwriting a variable of a full table does not grow it.
    VariableEntry again = MakeEntry("var7", 70);
    ASSERT_TRUE(table.Set(again));
    EXPECT_EQ(table.GetCapacity(), 512);
    ExpectTableInvariant(table);

    VariableEntry extra = MakeEntry("VAR512", 512);
    // The 513th name finds no free slot and doubles the table. The hash depends on the capacity,
    // so the records have to be placed anew and not just copied to their old slots.
    ASSERT_TRUE(table.Set(extra));
    EXPECT_EQ(table.GetCapacity(), 1024);
    // Every name sits where probing from its hash for 1024 slots finds it.
    ExpectTableInvariant(table);
    std::vector<VariableEntry> stored;
    EXPECT_EQ(table.Collect(stored), 513u);
    for (int i = 0; i <= 512; ++i) {
        const VariableEntry* found = table.Find("VAR" + std::to_string(i));
        ASSERT_NE(found, nullptr) << i;
        // VAR7 was overwritten with 70 before the growth, so this also shows that the latest
        // values move along.
        EXPECT_EQ(found->value, i == 7 ? 70 : i);
    }
}

TEST(VariableTable, ASmallTableDoublesFromAnyCapacity) {
    VariableTable table(3);
    for (int i = 0; i < 7; ++i) {
        VariableEntry entry = MakeEntry("V" + std::to_string(i), i);
        ASSERT_TRUE(table.Set(entry));
    }
    // The fourth name finds three slots taken and makes it six; the seventh makes it twelve.
    EXPECT_EQ(table.GetCapacity(), 12);  // 3, 6, 12
    ExpectTableInvariant(table);
}

struct LimitCase {
    std::int32_t capacity;
    std::int32_t limit;
    int storable;  // names stored before the first refusal
    std::int32_t finalCapacity;
};

// The limit applies to the doubled size, not to the number of names. From 4 with a limit of 8 the
// table doubles once and stores eight names, and the ninth is refused.
TEST_F(VariableTableWarnings, AFullTableThatMayNotDoubleRefusesNewNamesAndKeepsTheOld) {
    const LimitCase cases[] = {
        {4, 4, 4, 4},
        {4, 7, 4, 4},  // doubling to 8 would pass 7
        {4, 8, 8, 8},
        {1, 1, 1, 1},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " up to " << c.limit);
        VariableTable table(c.capacity, c.limit);
        for (int i = 0; i < c.storable; ++i) {
            VariableEntry entry = MakeEntry("V" + std::to_string(i), i);
            ASSERT_TRUE(table.Set(entry));
        }
        const int warnings = GetWarningCount();
        VariableEntry refused = MakeEntry("REFUSED", 1);
        EXPECT_FALSE(table.Set(refused));
        // One refusal gives one warning, so Set must not report again for the failed growth behind
        // it.
        EXPECT_EQ(GetWarningCount(), warnings + 1);
        EXPECT_EQ(table.GetCapacity(), c.finalCapacity);
        EXPECT_EQ(table.Find("REFUSED"), nullptr);
        // Known names may still change.
        VariableEntry known = MakeEntry("v0", 100);
        // A name that is already stored needs no free slot, so a full table still accepts its new
        // value.
        EXPECT_TRUE(table.Set(known));
        EXPECT_EQ(table.Find("V0")->value, 100);
        for (int i = 1; i < c.storable; ++i) {
            ASSERT_NE(table.Find("V" + std::to_string(i)), nullptr);
        }
    }
}

// Grow accepts a capacity that is larger than the present one and at most the limit. 4, 8 and 65
// break this for a table of 8 with limit 64; each attempt is reported and leaves the table as it
// was.
TEST_F(VariableTableWarnings, GrowRefusesToShrinkToStayOrToPassTheLimit) {
    VariableTable table(8, 64);
    for (int i = 0; i < 5; ++i) {
        VariableEntry entry = MakeEntry("V" + std::to_string(i), i);
        ASSERT_TRUE(table.Set(entry));
    }
    const int warnings = GetWarningCount();
    EXPECT_FALSE(table.Grow(4));
    EXPECT_FALSE(table.Grow(8));
    EXPECT_FALSE(table.Grow(65));
    EXPECT_EQ(GetWarningCount(), warnings + 3);
    EXPECT_EQ(table.GetCapacity(), 8);

    // 40 is neither a double of 8 nor a power of two; a direct call may choose any size within the
    // range. The five names are then checked against their new hash slots.
    EXPECT_TRUE(table.Grow(40));
    EXPECT_EQ(table.GetCapacity(), 40);
    ExpectTableInvariant(table);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(table.Find("V" + std::to_string(i)), nullptr);
        EXPECT_EQ(table.Find("V" + std::to_string(i))->value, i);
    }
}

// The limit is brought into range too: a limit of 0 counts as 1, which then holds the capacity 16
// down to 1. Otherwise a capacity of 100 falls to its limit of 16, and 0 or less rises to 1.
TEST_F(VariableTableWarnings, ACapacityOutOfRangeIsReportedAndClamped) {
    struct Case {
        std::int32_t capacity;
        std::int32_t limit;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0, MaxVariableTableCapacity, 1},
        {-5, MaxVariableTableCapacity, 1},
        {100, 16, 16},
        {MaxVariableTableCapacity + 1, MaxVariableTableCapacity, MaxVariableTableCapacity},
        {16, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        const int warnings = GetWarningCount();
        VariableTable table(c.capacity, c.limit);
        // Asks for at least one warning and not for an exact number, so a case may be reported
        // more than once.
        EXPECT_GT(GetWarningCount(), warnings);
        EXPECT_EQ(table.GetCapacity(), c.expected);
        EXPECT_EQ(table.GetSlots().size(), static_cast<std::size_t>(c.expected));
        VariableEntry entry = MakeEntry("ONE", 1);
        // Even the smallest table has one slot and can store a variable, so no caller has to deal
        // with a table of size zero.
        EXPECT_TRUE(table.Set(entry));
    }
}

// --- whole tables ---

TEST(VariableTable, CollectOfAnEmptyTableGivesNothing) {
    VariableTable table(StandardVariableTableCapacity);
    // The vector starts with three entries to show that Collect replaces the contents and doesn't
    // append to them.
    std::vector<VariableEntry> stored(3);
    EXPECT_EQ(table.Collect(stored), 0u);
    EXPECT_TRUE(stored.empty());
}

TEST(VariableTable, CollectGivesCopiesInSlotOrderNotInsertionOrder) {
    VariableTable table(StandardVariableTableCapacity);
    const std::string late = NamesHashingTo(table, 400, 1)[0];
    const std::string middle = NamesHashingTo(table, 200, 1)[0];
    const std::string early = NamesHashingTo(table, 5, 1)[0];
    // The names go in from the highest slot to the lowest. They have different hash slots, so none
    // is displaced and the order of slots is 5, 200, 400.
    for (const std::string& name : {late, middle, early}) {
        VariableEntry entry = MakeEntry(name, static_cast<std::int32_t>(name.size()));
        entry.SetText("T" + name);
        entry.SetRealValue(0.5);
        ASSERT_TRUE(table.Set(entry));
    }
    std::vector<VariableEntry> stored;
    ASSERT_EQ(table.Collect(stored), 3u);
    EXPECT_EQ(stored[0].GetName(), early);
    EXPECT_EQ(stored[1].GetName(), middle);
    EXPECT_EQ(stored[2].GetName(), late);
    EXPECT_EQ(stored[0].GetText(), "T" + early);
    EXPECT_EQ(stored[0].value, static_cast<std::int32_t>(early.size()));
    EXPECT_EQ(stored[0].GetRealValue(), 0.5);
}

TEST(VariableTable, CollectCountsBeyondSixteenBits) {
    // 131,072 slots hold the 70,000 names without growth. A count kept in 16 bits would come out
    // as 4,464.
    VariableTable table(1 << 17);
    constexpr int Count = 70'000;
    for (int i = 0; i < Count; ++i) {
        VariableEntry entry = MakeEntry("V" + std::to_string(i), i);
        ASSERT_TRUE(table.Set(entry));
    }
    std::vector<VariableEntry> stored;
    EXPECT_EQ(table.Collect(stored), static_cast<std::uint32_t>(Count));
    EXPECT_EQ(stored.size(), static_cast<std::size_t>(Count));
}

TEST(VariableTable, ClearEntriesKeepsTheGrownCapacity) {
    VariableTable table(4);
    for (int i = 0; i < 5; ++i) {
        VariableEntry entry = MakeEntry("V" + std::to_string(i), i);
        ASSERT_TRUE(table.Set(entry));
    }
    ASSERT_EQ(table.GetCapacity(), 8);
    // Five of eight slots are taken, so the empty text finds a free one. The write leaves its name
    // empty, and Collect would pass over it; clearing just the named slots would therefore leave
    // the 9 behind.
    table.Find("")->value = 9;  // a write through the free slot that Find answers
    table.ClearEntries();
    EXPECT_EQ(table.GetCapacity(), 8);
    std::vector<VariableEntry> stored;
    EXPECT_EQ(table.Collect(stored), 0u);
    EXPECT_EQ(table.Find("V1"), nullptr);
    for (const VariableEntry& slot : table.GetSlots()) {
        // Compares whole records, so a value left in a slot without a name is noticed as well.
        EXPECT_EQ(BytesOf(slot), BytesOf(VariableEntry()));
    }
    VariableEntry entry = MakeEntry("V1", 11);
    ASSERT_TRUE(table.Set(entry));
    EXPECT_EQ(table.Find("v1")->value, 11);
}

// --- effects ---

// A creature that keeps the effects handed to it.
class CapturingCreature : public Creature {
public:
    struct Added {
        std::unique_ptr<Effect> effect;
        std::uint8_t listSelector;
        std::int32_t arg3;
        std::int32_t arg4;
    };
    // Takes ownership and keeps the effect out of the creature's own lists. The tests can thus
    // look at the new effects apart from those that were in the timed list before.
    void AddEffect(std::unique_ptr<Effect> effect, std::uint8_t listSelector, std::int32_t arg3,
                   std::int32_t arg4) override {
        added.push_back({std::move(effect), listSelector, arg3, arg4});
    }
    std::vector<Added> added;
};

std::string NameAt(const EffectBody& body, std::size_t offset) {
    return body.ReadName(offset).ToString();
}

// Builds an effect of the given opcode with -1 for the positions and ids, so the tests can fill
// lists with effects that differ in their opcode alone.
std::unique_ptr<Effect> MakeEffect(std::uint16_t opcode) {
    EffectRecord record;
    InitEffectRecord(record, opcode);
    return CreateEffect(record, platform::Point{-1, -1}, -1, platform::Point{-1, -1}, -1);
}

TEST(VariableTableToEffects, EachVariableBecomesAPermanentEffectCarryingItsFields) {
    CapturingCreature creature;
    creature.position = {100, 200};
    creature.id = 0x00010002;
    VariableEntry variable = MakeEntry("LOCAL_COUNTER", 42);
    variable.short1 = 0xABCD;
    variable.short2 = 0x1234;
    variable.value2 = -7;
    variable.SetRealValue(3.75);
    variable.SetText("ABCDEFGHIJKLMNOPQRST");
    ASSERT_TRUE(creature.GetLocalVariables().Set(variable));

    // The table doesn't know which creature it belongs to, so the creature is passed in, here
    // together with its own variables.
    creature.GetLocalVariables().ToEffects(creature);

    ASSERT_EQ(creature.added.size(), 1u);
    const CapturingCreature::Added& added = creature.added[0];
    EXPECT_EQ(added.listSelector, TimedEffectListSelector);
    EXPECT_EQ(added.arg3, 1);
    EXPECT_EQ(added.arg4, 0);
    const Effect& effect = *added.effect;
    const EffectBody& body = effect.body;
    EXPECT_EQ(body.Read<std::uint32_t>(8), 187u);
    EXPECT_EQ(body.Read<std::int32_t>(20), 42);
    EXPECT_EQ(body.Read<std::int32_t>(24), -7);
    EXPECT_EQ(body.Read<std::uint32_t>(28), static_cast<std::uint32_t>(EffectTiming::Permanent));
    // The 20 characters of text are spread over three names of eight: eight at offset 40, eight at
    // 104 and the last four at 112.
    EXPECT_EQ(NameAt(body, 40), "ABCDEFGH");
    EXPECT_EQ(body.Read<std::int32_t>(64), 1);
    // The 16-bit field is widened without its sign; with it, 0xABCD would arrive as 0xFFFFABCD.
    EXPECT_EQ(body.Read<std::uint32_t>(84), 0xABCDu);
    EXPECT_EQ(body.Read<std::uint32_t>(88), 0x1234u);
    // The body takes a whole number here, so 3.75 loses its fraction.
    EXPECT_EQ(body.Read<std::int32_t>(92), 3);
    EXPECT_EQ(NameAt(body, 104), "IJKLMNOP");
    EXPECT_EQ(NameAt(body, 112), "QRST");
    // The name is read as raw bytes to check the padding too: 13 characters and 19 zeros fill the
    // 32 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body.bytes.data() + 160), 32),
              std::string("LOCAL_COUNTER") + std::string(19, '\0'));
    // What the record and the creature gave.
    EXPECT_EQ(body.Read<std::uint16_t>(36), 100);
    EXPECT_EQ(body.Read<std::int32_t>(120), 100);
    EXPECT_EQ(body.Read<std::int32_t>(124), 200);
    EXPECT_EQ(body.Read<std::int32_t>(128), -1);
    EXPECT_EQ(body.Read<std::int32_t>(132), -1);
    EXPECT_EQ(effect.sourceId, 0x00010002);
    EXPECT_EQ(effect.ownerId, -1);
}

TEST(VariableTableToEffects, AFullNameIsCopiedAsIts32Bytes) {
    CapturingCreature creature;
    const std::string name(32, 'N');
    VariableEntry variable = MakeEntry(name, 1);
    ASSERT_TRUE(creature.GetLocalVariables().Set(variable));
    creature.GetLocalVariables().ToEffects(creature);
    ASSERT_EQ(creature.added.size(), 1u);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(creature.added[0].effect->body.bytes.data() + 160), 32),
        name);
    // The field starts at 160 and ends before 192. A full name has no terminator, so a copy that
    // ran until a NUL would go on into these bytes.
    EXPECT_EQ(creature.added[0].effect->body.Read<std::uint32_t>(192), 0u);  // nothing past the field
}

// Each part takes the next eight characters, and a part that starts past the text's end stays
// empty. Nine characters give eight and one; of 32 characters the last eight, "YZ012345", are
// dropped.
TEST(VariableTableToEffects, TheTextIsSplitIntoUpToThreeResourceNames) {
    struct Case {
        std::string text;
        std::string first, second, third;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {"ABC", "ABC", "", ""},
        {"ABCDEFGH", "ABCDEFGH", "", ""},
        {"ABCDEFGHI", "ABCDEFGH", "I", ""},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGH", "IJKLMNOP", ""},
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGH", "IJKLMNOP", "Q"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "ABCDEFGH", "IJKLMNOP", "QRSTUVWX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CapturingCreature creature;
        VariableEntry variable = MakeEntry("V", 1);
        variable.SetText(c.text);
        ASSERT_TRUE(creature.GetLocalVariables().Set(variable));
        creature.GetLocalVariables().ToEffects(creature);
        ASSERT_EQ(creature.added.size(), 1u);
        const EffectBody& body = creature.added[0].effect->body;
        EXPECT_EQ(NameAt(body, 40), c.first);
        EXPECT_EQ(NameAt(body, 104), c.second);
        EXPECT_EQ(NameAt(body, 112), c.third);
    }
}

// The fraction is cut towards zero, so -2.9 gives -2. Converting a double outside the 32-bit
// range, or a NaN, to an integer is undefined in C++, so these cases must be sorted out before the
// cast: too large a value takes the nearer limit, and NaN becomes 0.
TEST(VariableTableToEffects, TheRealValueGivesItsIntegerPartWithinThe32BitRange) {
    struct Case {
        double real;
        std::int32_t expected;
    };
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    const Case cases[] = {
        {0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {2147483647.9, Max},
        {-2147483648.9, Min},
        {1e12, Max},
        {-1e12, Min},
        {std::numeric_limits<double>::infinity(), Max},
        {-std::numeric_limits<double>::infinity(), Min},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.real);
        CapturingCreature creature;
        VariableEntry variable = MakeEntry("V", 1);
        variable.SetRealValue(c.real);
        ASSERT_TRUE(creature.GetLocalVariables().Set(variable));
        creature.GetLocalVariables().ToEffects(creature);
        ASSERT_EQ(creature.added.size(), 1u);
        EXPECT_EQ(creature.added[0].effect->body.Read<std::int32_t>(92), c.expected);
    }
}

// Both losses are put into one report per variable, so a long text with a fraction counts once. An
// exact fit of 24 characters with a whole number loses nothing and is not reported.
TEST(VariableTableToEffects, WhatTheEffectHasNoRoomForIsCutWithOneReport) {
    struct Case {
        const char* what;
        std::string text;
        double real;
        int reports;
    };
    const Case cases[] = {
        {"24 characters and a whole number fit", "ABCDEFGHIJKLMNOPQRSTUVWX", 2.0, 0},
        {"30 characters", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 2.0, 1},
        {"a fraction", "ABC", 2.5, 1},
        {"both, one report", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 2.5, 1},
    };
    SetReportsToStandardError(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapturingCreature creature;
        VariableEntry variable = MakeEntry("V", 1);
        variable.SetText(c.text);
        variable.SetRealValue(c.real);
        ASSERT_TRUE(creature.GetLocalVariables().Set(variable));
        const int warnings = GetWarningCount();
        creature.GetLocalVariables().ToEffects(creature);
        // The warning count is shared by the whole program, so the test compares the difference
        // and not the count itself.
        EXPECT_EQ(GetWarningCount() - warnings, c.reports);
        ASSERT_EQ(creature.added.size(), 1u);
        const EffectBody& body = creature.added[0].effect->body;
        // The loss is limited to the tail: the three names joined still give the first 24
        // characters.
        EXPECT_EQ(NameAt(body, 40) + NameAt(body, 104) + NameAt(body, 112), c.text.substr(0, 24));
        EXPECT_EQ(body.Read<std::int32_t>(92), 2);
    }
    SetReportsToStandardError(true);
}

TEST(VariableTableToEffects, OldVariableEffectsLeaveTheTimedListFirstAndEffectsFollowSlotOrder) {
    CapturingCreature creature;
    creature.GetTimedEffects().AddTail(MakeEffect(187));
    creature.GetTimedEffects().AddTail(MakeEffect(12));
    creature.GetTimedEffects().AddTail(MakeEffect(187));
    // The same opcode in another list shows that the removal is confined to the timed list.
    creature.GetEquippedEffects().AddTail(MakeEffect(187));

    VariableTable& variables = creature.GetLocalVariables();
    const std::string late = NamesHashingTo(variables, 30, 1)[0];
    const std::string early = NamesHashingTo(variables, 2, 1)[0];
    // The variable with the later slot is stored first but carries the value 2, so effects with
    // values 1 and then 2 prove slot order over insertion order.
    VariableEntry lateEntry = MakeEntry(late, 2);
    VariableEntry earlyEntry = MakeEntry(early, 1);
    ASSERT_TRUE(variables.Set(lateEntry));
    ASSERT_TRUE(variables.Set(earlyEntry));

    variables.ToEffects(creature);

    // Both old effects with opcode 187 are gone and the one with 12 stays. The new ones don't
    // count here, as the creature put them into added.
    ASSERT_EQ(creature.GetTimedEffects().GetCount(), 1u);
    EXPECT_EQ(creature.GetTimedEffects().GetEffects().front()->body.Read<std::uint32_t>(8), 12u);
    EXPECT_EQ(creature.GetEquippedEffects().GetCount(), 1u);
    ASSERT_EQ(creature.added.size(), 2u);
    EXPECT_EQ(creature.added[0].effect->body.Read<std::int32_t>(20), 1);
    EXPECT_EQ(creature.added[1].effect->body.Read<std::int32_t>(20), 2);

    // An empty table still clears the old effects and adds none.
    creature.added.clear();
    // A stale effect is put back so that the empty table has something to remove; skipping the
    // conversion when there are no variables would leave it and make the count 2.
    creature.GetTimedEffects().AddTail(MakeEffect(187));
    variables.ClearEntries();
    variables.ToEffects(creature);
    EXPECT_EQ(creature.GetTimedEffects().GetCount(), 1u);
    EXPECT_TRUE(creature.added.empty());
}

}  // namespace
}  // namespace wf
