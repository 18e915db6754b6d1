/*
 * Tests object identities against filters, tells the two sides apart and splits a combined class
 * code into a current and an earlier class. Match goes field by field through the helpers of the
 * unnamed namespace, which take the filter's code first and the identity's second, and gives up at
 * the first field that fails. The class queries have two paths: GetClassPair and HasClass reach
 * the creature through the world's object table, while GetClassPairForFlags and HasClassOf work on
 * what the caller already holds. Both paths take their pairs from SplitRules.
 */
#include "scripts/object_specifier.h"

#include "core/application.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "platform/ascii_case.h"
#include "resources/rules_query_support.h"
#include "scripts/early_static.h"

namespace wf {

const ObjectSpecifier ObjectSpecifier::Any WF_EARLY_STATIC{0, 0, 0, 0, 0, 0, 0, -1};
const ObjectSpecifier ObjectSpecifier::Unset WF_EARLY_STATIC{255, 255, 255, 255, 255, 255, 255, -1};
// The cast is needed because 0x80000000 does not fit a signed 32-bit integer and braces refuse a
// narrowing conversion. The id becomes -2147483648, distinct from the -1 that a filter reads as
// any object.
const ObjectSpecifier ObjectSpecifier::DefaultIdentity WF_EARLY_STATIC{
    127, 255, 255, 255, 255, 255, 255, static_cast<std::int32_t>(0x80000000u)};

namespace {

using platform::EqualIgnoringCase;

// Removes the space character only; tabs stay. Match applies it to both names before comparing
// them.
std::string WithoutSpaces(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c != ' ') {
            result.push_back(c);
        }
    }
    return result;
}

// With lenientAllegiance, an identity of 253 is judged by its own list alone: it then passes
// filters 2, 30 and 199, which the plain rules refuse it, but not 198, which they grant.
bool AllegianceMatches(std::uint8_t f, std::uint8_t t, bool lenientAllegiance) {
    if (lenientAllegiance && t == 253) {
        return f == 0 || f == t || f == 126 || f == 2 || f == 30 || f == 200 || f == 31 || f == 199;
    }
    if (f == 0 || f == t || f == 126) {
        return true;
    }
    switch (f) {
        case 30:
            return t <= 30;
        case 200:
            return t >= 200;
        case 31:
            return t >= 31;
        case 199:
            return t <= 199;
        case 198:
            return t < 31 || t > 199;
        default:
            return false;
    }
}

// Classes 19 and 20 are kinds of classes 1 and 2: a filter of class 1 or 2,
// or of its group, also matches them.
std::uint8_t KindOfClass(std::uint8_t classCode) {
    switch (classCode) {
        case 19:
            return 1;
        case 20:
            return 2;
        default:
            return classCode;
    }
}

// The single class of a class group filter (202..209), else 0.
std::uint8_t GroupClass(std::uint8_t filter) {
    constexpr std::uint8_t GroupClasses[] = {1, 2, 3, 4, 5, 6, 11, 12};
    // The range test guards the array index: 202 gives class 1, 206 gives 5 and 209, the last,
    // gives 12.
    return filter >= 202 && filter <= 209 ? GroupClasses[filter - 202] : 0;
}

// A plain filter of 1 takes codes 1 and 19 but not the combined code 7. The group filter 202 takes
// those two and also any code whose components contain class 1.
bool ClassMatches(std::uint8_t f, std::uint8_t t) {
    if (f == 0 || f == t) {
        return true;
    }
    if (f == 1 || f == 2) {
        return KindOfClass(t) == f;
    }
    // A group matches every class code made of its class.
    const std::uint8_t groupClass = GroupClass(f);
    return groupClass != 0 &&
           (KindOfClass(t) == groupClass || rules::GetClassComponents(t).Contains(groupClass));
}

// An alignment holds one value in each half of its byte. Filters 1 to 3 test the low half and 0x10
// to 0x30 the high half, so 0x21 passes 0x01 and 0x20 but not 0x10. A filter with both halves set
// needs an exact match.
bool AlignmentMatches(std::uint8_t f, std::uint8_t t) {
    if (f == 0 || f == t) {
        return true;
    }
    if (f == 1 || f == 2 || f == 3) {
        return (t & 0x0F) == f;
    }
    if (f == 0x10 || f == 0x20 || f == 0x30) {
        return (t & 0xF0) == f;
    }
    return false;
}

struct SplitRule {
    std::uint8_t classCode;
    std::uint32_t firstFlag;
    std::uint8_t firstPair[2];
    std::uint32_t secondFlag;
    std::uint8_t secondPair[2];
};

// Each flag marks the single class the creature had before (0x8 class 2,
// 0x10 class 1, 0x20 class 3, 0x40 class 4, 0x80 class 11, 0x100 class 12);
// the pair is (current class, earlier class).
constexpr SplitRule SplitRules[] = {
    {7, 0x8, {1, 2}, 0x10, {2, 1}},    {8, 0x8, {3, 2}, 0x20, {2, 3}},      {9, 0x8, {4, 2}, 0x40, {2, 4}},
    {13, 0x10, {4, 1}, 0x40, {1, 4}},  {14, 0x20, {1, 3}, 0x10, {3, 1}},    {15, 0x20, {4, 3}, 0x40, {3, 4}},
    {16, 0x8, {11, 2}, 0x80, {2, 11}}, {18, 0x20, {12, 3}, 0x100, {3, 12}},
};

// The result is null when there is no application or no world, so callers must test it even though
// the assertion has been reported.
World* GetWorldForClassQuery() {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    if (world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "theApp->GetWorld() != nullptr", "a class query needs the world");
    }
    return world;
}

}  // namespace

ObjectSpecifier ObjectSpecifier::ConstructWithIdentifiers(std::uint8_t allegiance, std::uint8_t general,
                                                          std::uint8_t race, std::uint8_t classCode,
                                                          std::uint8_t subtypeCode, std::uint8_t categoryCode,
                                                          std::uint8_t alignment, std::int32_t objectId,
                                                          const std::array<std::uint8_t, 5>& identifierCodes,
                                                          std::string_view name) {
    ObjectSpecifier result(allegiance, general, race, classCode, subtypeCode, categoryCode, alignment,
                           objectId);
    result.identifiers = identifierCodes;
    result.name = std::string(name);
    return result;
}

bool ObjectSpecifier::Equals(const ObjectSpecifier& other, bool compareObjectId) const {
    return allegiance == other.allegiance && general == other.general && race == other.race &&
           classCode == other.classCode && subtypeCode == other.subtypeCode &&
           categoryCode == other.categoryCode && alignment == other.alignment &&
           (!compareObjectId || objectId == other.objectId);
}

bool ObjectSpecifier::Match(const ObjectSpecifier& filter, bool matchDefaultIdentity,
                            bool excludeDefaultIdentity, bool lenientAllegiance) const {
    // Without this test Unset would pass Any, whose zero codes accept everything, and a failed
    // lookup would look like a real object.
    if (Equals(Unset, true)) {
        return Equals(filter, true);
    }
    // The object id is left out, so an identity with the default codes counts as default whatever
    // its id. Such an identity is refused for the filter Any unless matchDefaultIdentity is set,
    // and for every filter when excludeDefaultIdentity is set.
    const bool isDefaultIdentity = Equals(DefaultIdentity, false);
    if (isDefaultIdentity && !matchDefaultIdentity && filter.Equals(Any, true)) {
        return false;
    }
    if (isDefaultIdentity && excludeDefaultIdentity) {
        return false;
    }
    if (!AllegianceMatches(filter.allegiance, allegiance, lenientAllegiance)) {
        return false;
    }
    if ((filter.general != 0 && filter.general != general) || (filter.race != 0 && filter.race != race)) {
        return false;
    }
    if (!ClassMatches(filter.classCode, classCode)) {
        return false;
    }
    if ((filter.subtypeCode != 0 && filter.subtypeCode != subtypeCode) ||
        (filter.categoryCode != 0 && filter.categoryCode != categoryCode)) {
        return false;
    }
    if (!AlignmentMatches(filter.alignment, alignment)) {
        return false;
    }
    // An id mismatch is forgiven between objects whose names are equal, in
    // particular between unnamed ones.
    if (filter.objectId != -1 && filter.objectId != objectId && !EqualIgnoringCase(filter.name, name)) {
        return false;
    }
    if (filter.name.empty()) {
        return true;
    }
    // Spaces are ignored here but count in the id test above: a filter named "Old Man" passes
    // "oldman" when its id is -1 or equal, and fails when the ids differ.
    return EqualIgnoringCase(WithoutSpaces(filter.name), WithoutSpaces(name));
}

// The answer is the same from either side. Allegiance 30 against 200 gives 1, 30 against 199 gives
// 0.
int ObjectSpecifier::IsHostileTo(const ObjectSpecifier& other) const {
    return (allegiance <= 30 && other.allegiance >= 200) || (allegiance >= 200 && other.allegiance <= 30) ? 1
                                                                                                          : 0;
}

// The result is meant as a filter: 30 and 200 are the codes AllegianceMatches reads as a whole
// side. An allegiance of 253 gives 30, which accepts 0 to 30.
ObjectSpecifier ObjectSpecifier::MakeOpposing() const {
    ObjectSpecifier result = Any;
    result.allegiance = allegiance >= 200 ? 30 : 200;
    return result;
}

void ObjectSpecifier::GetClassPair(std::uint8_t& first, std::uint8_t& second) const {
    // Both outputs are set first, so each early return below leaves a valid unsplit pair.
    first = classCode;
    second = classCode;
    World* world = GetWorldForClassQuery();
    if (world == nullptr || objectId == NoObjectId) {
        return;
    }
    std::uint32_t flags = 0;
    {
        const ObjectReadAccess read(&world->objectTable, objectId);
        if (!read.Ok()) {
            return;
        }
        // An object that is no creature gives flags 0, which select no split pair.
        const auto* creature = dynamic_cast<const Creature*>(read.Object());
        flags = creature != nullptr ? creature->classOriginFlags : 0;
    }
    GetClassPairForFlags(flags, first, second);
}

// Each class code has at most one rule, so the search ends at the first hit, and firstFlag wins
// when both flags are set. Code 7 with flag 0x8 gives (1, 2), with 0x10 gives (2, 1) and with
// neither gives (7, 7).
void ObjectSpecifier::GetClassPairForFlags(std::uint32_t classOriginFlags, std::uint8_t& first,
                                           std::uint8_t& second) const {
    first = classCode;
    second = classCode;
    for (const SplitRule& rule : SplitRules) {
        if (rule.classCode != classCode) {
            continue;
        }
        if ((classOriginFlags & rule.firstFlag) != 0) {
            first = rule.firstPair[0];
            second = rule.firstPair[1];
        } else if ((classOriginFlags & rule.secondFlag) != 0) {
            first = rule.secondPair[0];
            second = rule.secondPair[1];
        }
        return;
    }
}

bool ObjectSpecifier::HasClass(std::uint8_t singleClass, bool gameThread) const {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    GetClassPair(first, second);
    // No rule's pair contains its own combined code, so an equal first class means the creature is
    // not split and all its component classes count.
    if (first == classCode) {
        return rules::GetClassComponents(classCode).Contains(singleClass);
    }
    // A split pair: the creature counts as its current class, and as its
    // earlier class once the current class's level has passed it.
    World* world = GetWorldForClassQuery();
    if (world == nullptr) {
        return false;
    }
    const ThreadClass threadClass = gameThread ? ThreadClass::Game : ThreadClass::Draw;
    const ObjectReadAccess read(&world->objectTable, objectId, threadClass);
    auto* creature = dynamic_cast<Creature*>(read.Object());
    // HasClassOf works out the pair again from the creature now held.
    return creature != nullptr && HasClassOf(*creature, singleClass);
}

bool ObjectSpecifier::HasClassOf(const Creature& creature, std::uint8_t singleClass) const {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    GetClassPairForFlags(creature.classOriginFlags, first, second);
    if (first == classCode) {
        return rules::GetClassComponents(classCode).Contains(singleClass);
    }
    const CreatureDerivedStats& stats =
        creature.useAlternativeStats ? creature.alternativeStats : creature.currentStats;
    const std::uint8_t firstLevel = stats.GetClassLevel(classCode, first);
    const std::uint8_t secondLevel = stats.GetClassLevel(classCode, second);
    // For the pair (1, 2) with levels 5 and 6 only class 1 counts; at 7 and 6 class 2 counts as
    // well. Equal levels are not enough.
    return singleClass == first || (singleClass == second && firstLevel > secondLevel);
}

// Also false when the world or the object cannot be reached, since GetClassPair then leaves the
// class code in both places.
bool ObjectSpecifier::HasSplitClass() const {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    GetClassPair(first, second);
    return first != classCode;
}

}  // namespace wf
