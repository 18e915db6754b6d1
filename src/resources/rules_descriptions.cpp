// The two description texts of a class or kit.
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "resources/rule_constants.h"
#include "resources/rules_query_support.h"
#include "resources/rules_tables.h"

namespace wf {
namespace {

using rules::PlainKit;

// The numbers in which the first (A) and the second (B) description differ.
struct DescriptionIds {
    // Chooses between the A and B ids in the tables below. FlagModeId also uses it, because class
    // 18 has a flag-mode id for A alone.
    bool first;  // A
    // Text id whose text is stored under DescriptionTokenA before a rule description is fetched.
    StringId heading;
    // Column of KitTable that holds this description's text id for an extended kit.
    std::int32_t kitTableColumn;
};

// Describe runs the same steps for both descriptions, and these two constants carry what differs
// between them.
constexpr DescriptionIds DescriptionA{true, 10086, rules::KitTableColumn::DescriptionA};
constexpr DescriptionIds DescriptionB{false, 16799, rules::KitTableColumn::DescriptionB};

struct KitIds {
    std::uint32_t kit;
    StringId a;
    StringId b;
};

// The class-1 kit texts by the kit word masked with 0x80007FC0.
StringId ClassOneKitId(const DescriptionIds& which, std::uint32_t kitWord) {
    static constexpr KitIds Ids[] = {
        {0x40, 597, 502},     {0x80, 2179, 504},    {0x100, 2846, 2012},    {0x200, 2861, 2022},
        {0x400, 2862, 12785}, {0x800, 3015, 12786}, {0x1000, 12744, 12787}, {0x2000, 12745, 12788},
    };
    // The mask keeps bits 6 to 14 and bit 31, so bits belonging to other classes do not disturb
    // the comparison. Word 0x80100 becomes 0x100 and gives 2846 for A and 2012 for B.
    const std::uint32_t masked = kitWord & 0x80007FC0u;
    if (masked == 0x80000000u) {
        // While the global switch is 0 this kit gives -1 rather than the general class text used
        // for unlisted words below.
        if (globalKitSwitch == 0) {
            return -1;
        }
        return which.first ? 54893 : 54894;
    }
    for (const KitIds& ids : Ids) {
        if (ids.kit == masked) {
            return which.first ? ids.a : ids.b;
        }
    }
    // Reached for a word with none of the masked bits, for 0x4000, which has no entry, and for
    // several bits at once.
    return which.first ? 18039 : 9987;
}

// A class's ids: its kit bits (in this order) and then the plain class.
struct ClassIds {
    std::uint8_t classCode;
    // The bits of this class's kits joined together. A kit added to the list must be added here
    // too, or its bit would be masked away and never match.
    std::uint32_t kitMask;
    std::uint32_t kits[4];
    // Holds kitCount kit ids in the order of kits, followed at index kitCount by the id of the
    // plain class. The two arrays a and b share this layout.
    StringId a[5];
    StringId b[5];
    std::uint8_t kitCount;
};

// Class 1 is left out, since its ids come from ClassOneKitId. A class without kits has a kitCount
// of 0, so its plain id sits at index 0.
constexpr ClassIds ClassIdTable[] = {
    {2,
     0x40000007,
     {0x1, 0x2, 0x4, 0x40000000},
     {25179, 25180, 25181, 45855, 7201},
     {25151, 25152, 25153, 45859, 1076},
     4},
    {3,
     0x7000000,
     {0x1000000, 0x2000000, 0x4000000, 0},
     {25195, 25196, 25197, 7204, 0},
     {25168, 25169, 25170, 1079, 0},
     3},
    {4,
     0x1C0000,
     {0x40000, 0x80000, 0x100000, 0},
     {25189, 25190, 25191, 7202, 0},
     {25160, 25161, 25162, 1082, 0},
     3},
    {5,
     0xE00000,
     {0x200000, 0x400000, 0x800000, 0},
     {25192, 25193, 25194, 7206, 0},
     {25164, 25165, 25166, 1083, 0},
     3},
    {6, 0x38, {0x8, 0x10, 0x20, 0}, {25182, 25184, 25185, 7217, 0}, {25154, 25155, 25156, 1078, 0}, 3},
    {7, 0, {}, {7213}, {1056}, 0},
    {8, 0, {}, {7211}, {1053}, 0},
    {9, 0, {}, {7205}, {1052}, 0},
    {10, 0, {}, {7215}, {1074}, 0},
    {11,
     0x38000000,
     {0x8000000, 0x10000000, 0x20000000, 0},
     {25198, 25199, 25200, 7210, 0},
     {25171, 25173, 25174, 1080, 0},
     3},
    {12,
     0x38000,
     {0x8000, 0x10000, 0x20000, 0},
     {25186, 25187, 25188, 7200, 0},
     {25157, 25158, 25159, 1077, 0},
     3},
    {13, 0, {}, {7216}, {1057}, 0},
    {14, 0, {}, {7207}, {1058}, 0},
    {15, 0, {}, {7209}, {1065}, 0},
    {16, 0, {}, {7212}, {1066}, 0},
    {17, 0, {}, {7214}, {1075}, 0},
    {18, 0, {}, {7208}, {1073}, 0},
    {19, 0, {}, {45849}, {45856}, 0},
    {20, 0, {}, {45851}, {45858}, 0},
};

// The final id of a class other than 1; the second reporter and -1 for a
// code outside 1..20.
StringId ClassId(const DescriptionIds& which, std::uint8_t classCode, std::uint32_t kitWord) {
    for (const ClassIds& ids : ClassIdTable) {
        if (ids.classCode != classCode) {
            continue;
        }
        const StringId* list = which.first ? ids.a : ids.b;
        const std::uint32_t masked = kitWord & ids.kitMask;
        for (std::uint8_t i = 0; i < ids.kitCount; ++i) {
            // Bits of other classes are already masked out, so the match is exact among the
            // class's own kits. Class 6 with word 0x10 matches index 1 and gives 25184 for A. With
            // both 0x8 and 0x10 set nothing matches, and the plain id 7217 follows.
            if (ids.kits[i] == masked) {
                return list[i];
            }
        }
        return list[ids.kitCount];
    }
    ReportWarning(__LINE__, __FILE__, "ClassDescription", "class code outside 1..20");
    return -1;
}

// Flag mode: the ids of classes 6 and 12 by the kit's row number k, and the
// first description of class 18. False where flag mode defines no id; the
// description is then chosen as without the flags.
bool FlagModeId(const DescriptionIds& which, std::uint8_t classCode, std::uint32_t kitWord,
                std::uint32_t flags, StringId& id) {
    struct FlagIds {
        std::uint32_t k;
        StringId aSet, aClear, bSet, bClear;
    };
    static constexpr FlagIds ClassSix[] = {{4, 367, 25182, 374, 25154},
                                           {5, 379, 25184, 387, 25155},
                                           {6, 392, 25185, 394, 25156},
                                           {0, 10367, 7217, 10371, 1078}};
    static constexpr FlagIds ClassTwelve[] = {{7, 443, 25186, 444, 25157},
                                              {8, 453, 25187, 457, 25158},
                                              {9, 458, 25188, 461, 25159},
                                              {0, 10365, 7200, 10369, 1077}};
    // Removing the PlainKit bits leaves the row number of an extended kit, which is what the k
    // values in the lists stand for.
    const std::uint32_t k = kitWord & ~PlainKit;
    const FlagIds* list = nullptr;
    bool flagSet = false;
    if (classCode == 6) {
        list = ClassSix;
        // Each class tests its own flag bit. The caller enters flag mode for either bit, so class
        // 6 can arrive with only 0x400 set and then gets its clear ids.
        flagSet = (flags & 0x200) != 0;
    } else if (classCode == 12) {
        list = ClassTwelve;
        flagSet = (flags & 0x400) != 0;
    } else if (classCode == 18 && which.first) {
        id = 7208;
        return true;
    } else {
        return false;
    }
    std::size_t i = 0;
    // The search stops at index 3 even without a match, so the last entry serves as the default
    // and must stay last. For class 6, k 5 gives 379 for A with the flag set and 25184 without it;
    // k 9 falls through to 10367 or 7217.
    while (i < 3 && list[i].k != k) {
        ++i;
    }
    const FlagIds& ids = list[i];
    id = which.first ? (flagSet ? ids.aSet : ids.aClear) : (flagSet ? ids.bSet : ids.bClear);
    return true;
}

// Tries the sources in order of priority: the creature's own text, flag mode, an extended kit of
// the class, then the built-in ids. The first that applies ends the call. A null creature skips
// the first source.
std::string& Describe(const RulesTables& rules, const DescriptionIds& which, std::uint8_t classCode,
                      std::uint32_t kitWord, std::uint32_t flags, std::string& out, Creature* creature) {
    if (creature != nullptr) {
        const rules::ClassPair pair = rules::GetClassPair(*creature->GetIdentity());
        // The own text is not used when the class asked about is the second class of a dual pair,
        // which gets the rule text instead.
        if (!(pair.IsDual() && classCode == pair.second)) {
            const CreatureDerivedStats& stats = creature->GetActiveStats();
            const StringId own = which.first ? stats.GetDescriptionIdA() : stats.GetDescriptionIdB();
            // An id of -1 means that the creature has no text of its own, and the choice goes on
            // below.
            if (own != -1) {
                out = rules::GetRuleText(own);
                return out;
            }
        }
    }
    // Set after the own-text exit, so a creature's own text leaves this token with its previous
    // content.
    rules::SetRuleToken(DescriptionTokenA, rules::GetRuleText(which.heading));
    StringId id = -1;
    if ((flags & 0x600) != 0 && FlagModeId(which, classCode, kitWord, flags, id)) {
        out = rules::GetRuleText(id);
        return out;
    }
    if (rules::IsExtendedKit(kitWord)) {
        const std::int32_t row = rules::OwnExtendedKitRow(rules.KitTable, classCode, kitWord);
        if (row >= 0) {
            out = rules::GetRuleText(rules.KitTable.GetInt(platform::Point{which.kitTableColumn, row}));
            return out;
        }
        // An extended kit without a row for this class is described as the plain class from here
        // on.
        kitWord = PlainKit;
    }
    const StringId kitId = ClassOneKitId(which, kitWord);
    // The second token is set for every class that gets this far, not just class 1. For class 2
    // with kit 0x1 the masked word is 0, so the token takes the general class-1 text while the
    // description itself comes from ClassId.
    rules::SetRuleToken(DescriptionTokenB, rules::GetRuleText(kitId));
    id = classCode == 1 ? kitId : ClassId(which, classCode, kitWord);
    out = rules::GetRuleText(id);
    return out;
}

}  // namespace

// Writes the text into the caller's string and returns that same string. The call also changes
// rule tokens, so it affects more than its result.
std::string& RulesTables::ClassDescriptionA(std::uint8_t classCode, std::uint32_t kitWord,
                                            std::uint32_t flags, std::string& out, Creature* creature) const {
    return Describe(*this, DescriptionA, classCode, kitWord, flags, out, creature);
}

std::string& RulesTables::ClassDescriptionB(std::uint8_t classCode, std::uint32_t kitWord,
                                            std::uint32_t flags, std::string& out, Creature* creature) const {
    return Describe(*this, DescriptionB, classCode, kitWord, flags, out, creature);
}

}  // namespace wf
