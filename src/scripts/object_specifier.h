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
    // The two component classes of the designated creature: (current class,
    // earlier class) for a creature that changed class, else both the class
    // code.
    // PROVISIONAL: answers (classCode, classCode) until the scripts subsystem
    // reads the creature.
    void GetClassPair(std::uint8_t& first, std::uint8_t& second) const;
    // Whether the designated creature counts as the single class; gameThread
    // picks the object table's thread class for the read.
    // PROVISIONAL: answers from the class code alone.
    bool HasClass(std::uint8_t singleClass, bool gameThread) const;
    // Whether the first class of the pair differs from the class code.
    bool HasSplitClass() const;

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
