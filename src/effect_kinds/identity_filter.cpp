// The identity filter of the filter kinds.
#include "effect_kinds/identity_filter.h"

namespace wf {

namespace {

// The class a filter compares: a two-class creature whose second class is
// denied counts as its first.
std::uint8_t FilterClassOf(const ObjectSpecifier& identity) {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    identity.GetClassPair(first, second);
    // The denied-class question is asked only when the two classes differ; in the other cases
    // GetClass supplies the value.
    if (first != second && !identity.HasClass(second, true)) {
        return first;
    }
    return identity.GetClass();
}

// The alignment's nibble rule: 1..3 name the low nibble, 16, 32 and 48 the
// high nibble.
bool NibbleMatch(std::uint8_t alignment, std::int32_t wanted) {
    // One alignment can answer to two wanted values: 0x13 matches 3 by its low nibble and 16 by
    // its high one, since 16 / 16 is 1.
    if (wanted >= 1 && wanted <= 3) {
        return (alignment & 0x0F) == wanted;
    }
    if (wanted == 16 || wanted == 32 || wanted == 48) {
        return (alignment >> 4) == wanted / 16;
    }
    return false;
}

}  // namespace

std::uint8_t FilterByteOf(const ObjectSpecifier& identity, std::uint32_t selector) {
    // The enum has a fixed underlying type, so casting any selector is well defined; values
    // outside 2..8 match no case and reach the return of 0.
    switch (static_cast<FilterByte>(selector)) {
        case FilterByte::Allegiance:
            return identity.allegiance;
        case FilterByte::General:
            return identity.general;
        case FilterByte::Race:
            return identity.race;
        case FilterByte::Class:
            // The only choice that is worked out rather than read; SetFilterByte writes classCode
            // directly.
            return FilterClassOf(identity);
        case FilterByte::FurtherIdentity1:
            return identity.subtypeCode;
        case FilterByte::FurtherIdentity2:
            return identity.categoryCode;
        case FilterByte::Alignment:
            return identity.alignment;
    }
    return 0;
}

bool IsFilterSelector(std::uint32_t param2) {
    // A range test that relies on the enumerators running without gaps from Allegiance to
    // Alignment.
    return param2 >= static_cast<std::uint32_t>(FilterByte::Allegiance) &&
           param2 <= static_cast<std::uint32_t>(FilterByte::Alignment);
}

bool FilterMatches(const ObjectSpecifier& identity, std::uint32_t selector, std::int32_t wanted) {
    // Tested first because a wanted value of 0 would otherwise let a bad selector pass.
    if (!IsFilterSelector(selector)) {
        return false;
    }
    // The byte is widened and the wanted value is not cut, so 0x102 does not match a byte of 2. As
    // 0 accepts any value, a filter cannot ask for a byte that is zero.
    if (wanted == 0 || static_cast<std::int32_t>(FilterByteOf(identity, selector)) == wanted) {
        return true;
    }
    // Reached when the whole value differs: alignment 0x13 is 19, not 3, yet passes for a wanted 3
    // through its low nibble.
    return selector == static_cast<std::uint32_t>(FilterByte::Alignment) &&
           NibbleMatch(identity.alignment, wanted);
}

// Kind 99 builds its protection filter with this; a selector outside 2..8 leaves that filter
// without a chosen byte.
void SetFilterByte(ObjectSpecifier& record, std::uint32_t selector, std::uint8_t value) {
    switch (static_cast<FilterByte>(selector)) {
        case FilterByte::Allegiance:
            record.allegiance = value;
            break;
        case FilterByte::General:
            record.general = value;
            break;
        case FilterByte::Race:
            record.race = value;
            break;
        case FilterByte::Class:
            record.classCode = value;
            break;
        case FilterByte::FurtherIdentity1:
            record.subtypeCode = value;
            break;
        case FilterByte::FurtherIdentity2:
            record.categoryCode = value;
            break;
        case FilterByte::Alignment:
            record.alignment = value;
            break;
        default:
            break;
    }
}

}  // namespace wf
