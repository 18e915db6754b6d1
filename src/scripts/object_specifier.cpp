#include "scripts/object_specifier.h"

#include "core/application.h"
#include "core/object_table.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "platform/ascii_case.h"
#include "scripts/early_static.h"

namespace wf {

const ObjectSpecifier ObjectSpecifier::Any WF_EARLY_STATIC{0, 0, 0, 0, 0, 0, 0, -1};
const ObjectSpecifier ObjectSpecifier::Unset WF_EARLY_STATIC{255, 255, 255, 255, 255, 255, 255, -1};
const ObjectSpecifier ObjectSpecifier::DefaultIdentity WF_EARLY_STATIC{
    127, 255, 255, 255, 255, 255, 255, static_cast<std::int32_t>(0x80000000u)};

namespace {

using platform::EqualIgnoringCase;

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

bool ClassMatches(std::uint8_t f, std::uint8_t t) {
    if (f == 0 || f == t) {
        return true;
    }
    switch (f) {
        case 1:
            return t == 19;
        case 2:
            return t == 20;
        case 202:
            return t == 1 || t == 7 || t == 10 || t == 13 || t == 14 || t == 17 || t == 19;
        case 203:
            return t == 2 || t == 7 || t == 8 || t == 9 || t == 10 || t == 16 || t == 17 || t == 20;
        case 204:
            return t == 3 || t == 8 || t == 14 || t == 15 || t == 17 || t == 18;
        case 205:
            return t == 4 || t == 9 || t == 10 || t == 13 || t == 15;
        case 206:
            return t == 5;
        case 207:
            return t == 6;
        case 208:
            return t == 11 || t == 16;
        case 209:
            return t == 12 || t == 18;
        default:
            return false;
    }
}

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

// Whether a creature of the class code counts as the single class, from the
// code alone.
bool ClassCodeCountsAs(std::uint8_t classCode, std::uint8_t c) {
    switch (classCode) {
        case 7:
            return c == 1 || c == 2;
        case 8:
            return c == 2 || c == 3;
        case 9:
            return c == 2 || c == 4;
        case 10:
            return c == 1 || c == 2 || c == 4;
        case 13:
            return c == 1 || c == 4;
        case 14:
            return c == 1 || c == 3;
        case 15:
            return c == 3 || c == 4;
        case 16:
            return c == 2 || c == 11;
        case 17:
            return c == 1 || c == 2 || c == 3;
        case 18:
            return c == 3 || c == 12;
        default:
            return ((classCode >= 1 && classCode <= 6) || classCode == 11 || classCode == 12 ||
                    classCode == 19 || classCode == 20) &&
                   c == classCode;
    }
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

World* GetWorldForClassQuery() {
    World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    if (world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "theApp->GetWorld() != nullptr", "a class query needs the world");
    }
    return world;
}

// Gets the object for reading, asking again while the table is busy.
AreaObject* GetForReadRetrying(ObjectTable& table, std::int32_t id, ThreadClass threadClass) {
    AreaObject* object = nullptr;
    for (;;) {
        const ObjectTableResult result = table.GetForRead(id, threadClass, &object, -1);
        if (result == ObjectTableResult::Ok) {
            return object;
        }
        if (result != ObjectTableResult::ReadersBusy && result != ObjectTableResult::WriterBusy) {
            return nullptr;
        }
    }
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
    if (Equals(Unset, true)) {
        return Equals(filter, true);
    }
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
    return EqualIgnoringCase(WithoutSpaces(filter.name), WithoutSpaces(name));
}

int ObjectSpecifier::IsHostileTo(const ObjectSpecifier& other) const {
    return (allegiance <= 30 && other.allegiance >= 200) || (allegiance >= 200 && other.allegiance <= 30) ? 1
                                                                                                          : 0;
}

ObjectSpecifier ObjectSpecifier::MakeOpposing() const {
    ObjectSpecifier result = Any;
    result.allegiance = allegiance >= 200 ? 30 : 200;
    return result;
}

void ObjectSpecifier::GetClassPair(std::uint8_t& first, std::uint8_t& second) const {
    first = classCode;
    second = classCode;
    World* world = GetWorldForClassQuery();
    if (world == nullptr || objectId == NoObjectId) {
        return;
    }
    AreaObject* object = GetForReadRetrying(world->objectTable, objectId, ThreadClass::Game);
    if (object == nullptr) {
        return;
    }
    const auto* creature = dynamic_cast<const Creature*>(object);
    const std::uint32_t flags = creature != nullptr ? creature->classOriginFlags : 0;
    world->objectTable.ReleaseRead(objectId, ThreadClass::Game, -1);
    for (const SplitRule& rule : SplitRules) {
        if (rule.classCode != classCode) {
            continue;
        }
        if ((flags & rule.firstFlag) != 0) {
            first = rule.firstPair[0];
            second = rule.firstPair[1];
        } else if ((flags & rule.secondFlag) != 0) {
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
    if (first == classCode) {
        return ClassCodeCountsAs(classCode, singleClass);
    }
    // A split pair: the creature counts as its current class, and as its
    // earlier class once the current class's level has passed it.
    World* world = GetWorldForClassQuery();
    if (world == nullptr) {
        return false;
    }
    const ThreadClass threadClass = gameThread ? ThreadClass::Game : ThreadClass::Draw;
    AreaObject* object = GetForReadRetrying(world->objectTable, objectId, threadClass);
    if (object == nullptr) {
        return false;
    }
    bool answer = false;
    if (auto* creature = dynamic_cast<Creature*>(object)) {
        const CreatureDerivedStats& stats = creature->GetActiveStats();
        const std::uint8_t firstLevel = stats.GetClassLevel(classCode, first);
        const std::uint8_t secondLevel = stats.GetClassLevel(classCode, second);
        answer = singleClass == first || (singleClass == second && firstLevel > secondLevel);
    }
    world->objectTable.ReleaseRead(objectId, threadClass, -1);
    return answer;
}

bool ObjectSpecifier::HasSplitClass() const {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    GetClassPair(first, second);
    return first != classCode;
}

}  // namespace wf
