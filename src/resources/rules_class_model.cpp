// The class model of the rules: class, kit, race and alignment keys, the kit
// indices of the class text table and the pairing of two single classes.
#include <algorithm>

#include "engine/diagnostics.h"
#include "resources/rule_constants.h"
#include "resources/rule_query_texts.h"
#include "resources/rules_query_support.h"
#include "resources/rules_tables.h"

namespace wf {

// Read when the class-1 description for kit bit 0x80000000 is chosen: while this is 0, that kit
// has no text id and gives -1.
std::uint32_t globalKitSwitch = 0;

namespace {

using rules::PlainKit;

// One class or kit: its key, the text id of its name and its kit index (the
// ClassTextTable column). kitBit 0 is the class's plain entry.
struct ClassEntry {
    std::uint8_t classCode;
    // Compared with the whole kit word, so an entry holds a single bit and is not meant as a mask.
    std::uint32_t kitBit;
    std::string_view key;
    std::int32_t textId;
    // Used by KitColumnValue as a column number, so it must agree with the column order of
    // ClassTextTable.
    std::int32_t kitIndex;
};

// Each code from 1 to 20 needs one entry with kitBit 0, since that is what FindClassEntry falls
// back on. The kit indices do not follow the order of the bits: bits 24 to 26 have 47 to 49, while
// bits 27 to 29 have 44 to 46. Class 19 has the same index, 3, as class 1.
constexpr ClassEntry ClassEntries[] = {
    {1, 0, ClassKey1, 9563, 3},
    {1, 0x40, KitKeyBit6, 9564, 21},
    {1, 0x80, KitKeyBit7, 9565, 22},
    {1, 0x100, KitKeyBit8, 9566, 23},
    {1, 0x200, KitKeyBit9, 9567, 24},
    {1, 0x400, KitKeyBit10, 9568, 25},
    {1, 0x800, KitKeyBit11, 9569, 26},
    {1, 0x1000, KitKeyBit12, 9570, 27},
    {1, 0x2000, KitKeyBit13, 9571, 28},
    {1, 0x80000000, KitKeyBit31, 54892, 52},
    {2, 0, ClassKey2, 9556, 4},
    {2, 0x1, KitKeyBit0, 25201, 29},
    {2, 0x2, KitKeyBit1, 25203, 30},
    {2, 0x4, KitKeyBit2, 25204, 31},
    {2, 0x40000000, KitKeyBit30, 45869, 51},
    {3, 0, ClassKey3, 9559, 5},
    {3, 0x1000000, KitKeyBit24, 25221, 47},
    {3, 0x2000000, KitKeyBit25, 25222, 48},
    {3, 0x4000000, KitKeyBit26, 25223, 49},
    {4, 0, ClassKey4, 9561, 6},
    {4, 0x40000, KitKeyBit18, 25213, 38},
    {4, 0x80000, KitKeyBit19, 25215, 39},
    {4, 0x100000, KitKeyBit20, 25216, 40},
    {5, 0, ClassKey5, 9562, 7},
    {5, 0x200000, KitKeyBit21, 25217, 41},
    {5, 0x400000, KitKeyBit22, 25219, 42},
    {5, 0x800000, KitKeyBit23, 25220, 43},
    {6, 0, ClassKey6, 9558, 8},
    {6, 0x8, KitKeyBit3, 25206, 32},
    {6, 0x10, KitKeyBit4, 25207, 33},
    {6, 0x20, KitKeyBit5, 25208, 34},
    {7, 0, ClassKey7, 9574, 11},
    {8, 0, ClassKey8, 9573, 12},
    {9, 0, ClassKey9, 9572, 13},
    {10, 0, ClassKey10, 9576, 14},
    {11, 0, ClassKey11, 9560, 9},
    {11, 0x8000000, KitKeyBit27, 25224, 44},
    {11, 0x10000000, KitKeyBit28, 25225, 45},
    {11, 0x20000000, KitKeyBit29, 25227, 46},
    {12, 0, ClassKey12, 9557, 10},
    {12, 0x8000, KitKeyBit15, 25209, 35},
    {12, 0x10000, KitKeyBit16, 25211, 36},
    {12, 0x20000, KitKeyBit17, 25212, 37},
    {13, 0, ClassKey13, 9575, 15},
    {14, 0, ClassKey14, 9577, 16},
    {15, 0, ClassKey15, 9578, 17},
    {16, 0, ClassKey16, 9579, 18},
    {17, 0, ClassKey17, 9581, 19},
    {18, 0, ClassKey18, 9580, 20},
    {19, 0, ClassKey19, 45866, 3},
    {20, 0, ClassKey20, 45867, 50},
};

// The entry of the class and kit word: the kit bit's own entry when the word
// equals one of the class's kit bits exactly, else the class's plain entry;
// null for a code outside 1..20.
const ClassEntry* FindClassEntry(std::uint8_t classCode, std::uint32_t kitWord) {
    const ClassEntry* plain = nullptr;
    for (const ClassEntry& entry : ClassEntries) {
        if (entry.classCode != classCode) {
            continue;
        }
        // The plain entry is remembered while the search goes on for an exact kit. For class 2,
        // word 0x4 returns the entry of bit 2. Word 0x5 equals no single bit and ends with the
        // plain entry, as does word 0, which this branch catches before the kit comparison.
        if (entry.kitBit == 0) {
            plain = &entry;
        } else if (entry.kitBit == kitWord) {
            return &entry;
        }
    }
    return plain;
}

}  // namespace

// Gives the key under which the other rule tables list the class or kit. An extended kit that
// belongs to the class takes its key from KitTable; the others take it from ClassEntries. The
// result is the caller's own string, so the call can stand inside a table lookup, provided the
// string outlives the use and is not reused for a second key in the same expression.
std::string& RulesTables::ClassName(std::string& out, std::uint8_t classCode, std::uint32_t kitWord) const {
    const std::int32_t row = rules::OwnExtendedKitRow(KitTable, classCode, kitWord);
    if (row >= 0) {
        out = KitTable.GetCell(platform::Point{rules::KitTableColumn::Key, row});
        return out;
    }
    // An extended kit word reaching this point did not yield a row for this class. It is replaced
    // by the plain kit so that the class still gets its plain name.
    const ClassEntry* entry = FindClassEntry(classCode, rules::IsExtendedKit(kitWord) ? PlainKit : kitWord);
    // A class code outside 1..20 gets a fixed key without a report, so callers that must notice it
    // have to test the code themselves.
    out = entry != nullptr ? entry->key : UnknownClassKey;
    return out;
}

// Takes the same path as ClassName, but reads the text id. An unknown class gives -1 and no
// report.
std::int32_t RulesTables::ClassNameTextId(std::uint8_t classCode, std::uint32_t kitWord) const {
    const std::int32_t row = rules::OwnExtendedKitRow(KitTable, classCode, kitWord);
    if (row >= 0) {
        return KitTable.GetInt(platform::Point{rules::KitTableColumn::NameText, row});
    }
    const ClassEntry* entry = FindClassEntry(classCode, rules::IsExtendedKit(kitWord) ? PlainKit : kitWord);
    return entry != nullptr ? entry->textId : -1;
}

// The third lookup of this pattern. A change to how an extended kit is resolved has to be made in
// ClassName, ClassNameTextId and here alike, or the name and the column of a kit would drift
// apart.
std::int32_t RulesTables::ClassKitIndex(std::uint8_t classCode, std::uint32_t kitWord) const {
    const std::int32_t row = rules::OwnExtendedKitRow(KitTable, classCode, kitWord);
    if (row >= 0) {
        return KitTable.GetInt(platform::Point{rules::KitTableColumn::KitIndex, row});
    }
    const ClassEntry* entry = FindClassEntry(classCode, rules::IsExtendedKit(kitWord) ? PlainKit : kitWord);
    if (entry == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "ClassKitIndex", "class code outside 1..20");
        // After the assertion the answer is 0, which a caller will use as a column number like any
        // other.
        return 0;
    }
    return entry->kitIndex;
}

// Race codes 1 to 7 index the array one lower. Code 153 lies outside that range and shares the key
// of race 2; other codes get the unknown key without a report.
std::string& RulesTables::RaceName(std::string& out, std::uint8_t raceCode) const {
    static constexpr std::string_view Keys[] = {RaceKey1, RaceKey2, RaceKey3, RaceKey4,
                                                RaceKey5, RaceKey6, RaceKey7};
    if (raceCode >= 1 && raceCode <= 7) {
        out = Keys[raceCode - 1];
    } else if (raceCode == 153) {
        out = RaceKey2;
    } else {
        out = UnknownRaceKey;
    }
    return out;
}

// The high digit and the low digit each run from 1 to 3, which gives the nine codes. Unlike
// RaceName, a code outside them raises an assertion, yet out is still set so that no old content
// of the caller's string passes as a key.
std::string& RulesTables::AlignmentName(std::string& out, std::uint8_t alignment) const {
    switch (alignment) {
        case 0x11:
            out = AlignmentKey11;
            break;
        case 0x12:
            out = AlignmentKey12;
            break;
        case 0x13:
            out = AlignmentKey13;
            break;
        case 0x21:
            out = AlignmentKey21;
            break;
        case 0x22:
            out = AlignmentKey22;
            break;
        case 0x23:
            out = AlignmentKey23;
            break;
        case 0x31:
            out = AlignmentKey31;
            break;
        case 0x32:
            out = AlignmentKey32;
            break;
        case 0x33:
            out = AlignmentKey33;
            break;
        default:
            ReportAssertion(__LINE__, __FILE__, "AlignmentName", "not one of the nine alignment codes");
            out = UnknownAlignmentKey;
            break;
    }
    return out;
}

// Returns 1 and sets code when the two classes form a listed pair, else 0 with code left as it
// was, so the caller must check the result before using code.
std::int32_t RulesTables::CombineClasses(std::uint8_t classA, std::uint8_t classB, std::uint8_t& code) const {
    struct Pair {
        std::uint8_t low, high, code;
    };
    static constexpr Pair Pairs[] = {{1, 2, 7}, {1, 3, 14},  {1, 4, 13}, {2, 3, 8},
                                     {2, 4, 9}, {2, 11, 16}, {3, 4, 15}, {3, 12, 18}};
    // The pairs are stored with the smaller code first. Sorting the two inputs makes their order
    // irrelevant: 4 and 1 become 1 and 4 and give 13, the same as 1 and 4.
    const std::uint8_t low = std::min(classA, classB);
    const std::uint8_t high = std::max(classA, classB);
    for (const Pair& pair : Pairs) {
        if (pair.low == low && pair.high == high) {
            code = pair.code;
            return 1;
        }
    }
    return 0;
}

// Reads one row of ClassTextTable at the columns of up to three classes. With equal first and
// second, the class's own cell for the kit is the answer. Otherwise the plain cell of first is
// used, alone or combined with second depending on the flag.
std::int16_t RulesTables::KitColumnValue(std::uint8_t classCode, std::uint8_t first, std::uint8_t second,
                                         bool flag, std::int32_t rowId, std::uint32_t kitWord) const {
    const std::int32_t row = rules::FindRowById(ClassTextTable, rowId);
    // The row must be settled before the cell helper is used, because the helper captures it and
    // reads the table by position.
    if (row < 0) {
        ReportAssertion(__LINE__, __FILE__, "KitColumnValue", "no class text row has the id");
        return 0;
    }
    auto cell = [&](std::uint8_t code, std::uint32_t kit) {
        return ClassTextTable.GetInt(platform::Point{ClassKitIndex(code, kit), row});
    };
    std::int32_t value = 0;
    if (first == second) {
        value = cell(classCode, kitWord);
    } else {
        const std::int32_t current = cell(first, PlainKit);
        if (!flag) {
            value = current;
        } else {
            const std::int32_t left = cell(second, kitWord);
            const std::int32_t own = cell(classCode, kitWord);
            // A zero in the class's own cell overrides both others. With 3 for first and 5 for
            // second the result is 5 if the own cell is nonzero, and 0 if it is 0.
            value = own == 0 ? 0 : std::max(current, left);
        }
    }
    return static_cast<std::int16_t>(value);
}

// Only the low 16 bits are looked at, and they must equal one listed bit: 0x80000040 gives 1,
// while 0xC0 gives 0 because two bits are set. The answer 0 thus means no single kit among these
// nine.
std::uint8_t RulesTables::KitBitToIndex(std::uint32_t kit) {
    switch (kit & 0xFFFF) {
        case 0x40:
            return 1;
        case 0x80:
            return 2;
        case 0x100:
            return 3;
        case 0x200:
            return 4;
        case 0x400:
            return 5;
        case 0x800:
            return 6;
        case 0x1000:
            return 7;
        case 0x2000:
            return 8;
        case 0x4000:
            return 9;
        default:
            return 0;
    }
}

std::uint16_t RulesTables::KitIndexToBit(std::uint8_t index) {
    // The shift reproduces the table of KitBitToIndex: index 1 gives 0x40 and index 9 gives
    // 0x4000. The range test keeps other indices from producing a bit outside those nine; they
    // give 0.
    return index >= 1 && index <= 9 ? static_cast<std::uint16_t>(0x20u << index) : 0;
}

}  // namespace wf
