#pragma once
// The record by which the game designates objects: every area object carries
// one as its identity, and scripts use one to name or filter objects.
//
// PROVISIONAL: only the record and its constructor. Matching, resolution, the
// object lookups, the class queries and the static specifiers come with the
// scripts subsystem.
#include <array>
#include <cstdint>
#include <string>

namespace wf {

class ObjectSpecifier {
public:
    ObjectSpecifier() = default;
    ObjectSpecifier(std::uint8_t allegiance, std::uint8_t general, std::uint8_t race, std::uint8_t classCode,
                    std::uint8_t subtypeCode, std::uint8_t categoryCode, std::uint8_t alignment,
                    std::int32_t objectId)
        : allegiance(allegiance),
          general(general),
          race(race),
          classCode(classCode),
          objectId(objectId),
          subtypeCode(subtypeCode),
          categoryCode(categoryCode),
          alignment(alignment) {}

    std::uint8_t GetClass() const { return classCode; }

    std::string name;
    std::uint8_t allegiance = 0;
    std::uint8_t general = 0;
    std::uint8_t race = 0;
    std::uint8_t classCode = 0;
    std::int32_t objectId = -1;
    std::array<std::uint8_t, 5> identifiers{};
    std::uint8_t subtypeCode = 0;
    std::uint8_t categoryCode = 0;
    std::uint8_t alignment = 0;
};

}  // namespace wf
