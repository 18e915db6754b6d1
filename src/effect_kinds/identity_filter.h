#pragma once
// The identity filter of the kinds that act on, or record, creatures of one
// kind: param2 2..8 chooses a byte of the identity (allegiance, general,
// race, class, the two further identity bytes, alignment) and param1 the
// value it must have (0: any value).
//
// Threads: the game thread, inside an effect pass or admission.
#include <cstdint>

#include "scripts/object_specifier.h"

namespace wf {

// The byte of the identity that the filter kinds' param2 chooses.
enum class FilterByte : std::uint32_t {
    Allegiance = 2,
    General = 3,
    Race = 4,
    Class = 5,
    FurtherIdentity1 = 6,
    FurtherIdentity2 = 7,
    Alignment = 8,
};

// True for param2 2..8.
[[nodiscard]] bool IsFilterSelector(std::uint32_t param2);

// The byte the selector 2..8 chooses (the class by the class rule below);
// 0 for another selector.
[[nodiscard]] std::uint8_t FilterByteOf(const ObjectSpecifier& identity, std::uint32_t selector);

// The identity passes the filter: its chosen byte equals the whole wanted
// value, or wanted is 0; for the alignment also the nibble rule (1..3 name
// the low nibble, 16, 32 and 48 the high one). The class compared is the
// first of a two-class creature whose second class is denied. False for a
// selector outside 2..8.
[[nodiscard]] bool FilterMatches(const ObjectSpecifier& identity, std::uint32_t selector,
                                 std::int32_t wanted);

// Sets the byte of the record that the selector chooses; any other selector
// leaves the record as it is.
void SetFilterByte(ObjectSpecifier& record, std::uint32_t selector, std::uint8_t value);

}  // namespace wf
