#pragma once
// A hash index over a list of names stored upper-cased: finds the first name
// that equals a key once the key is upper-cased (text_fields.h), without
// copying the key. The index keeps positions into the list it was built
// from; build it again whenever that list changes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

class NameIndex {
public:
    // Indexes the names; of equal names only the first is found.
    void Build(const std::vector<std::string>& names);
    void Clear();
    // The position of the first of `names` (the list given to Build) that
    // equals the upper-cased key; -1 when there is none.
    std::int32_t Find(const std::vector<std::string>& names, std::string_view key) const;

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t position = 0;  // position + 1; 0 marks an empty slot
    };
    std::vector<Slot> slots_;  // open addressing, a power of two in size
};

}  // namespace wf
