#pragma once
// A hash index over a list of names stored upper-cased: finds the first name
// that equals a key once the key is upper-cased (text_fields.h), without
// copying the key. The index keeps positions into the list it was built
// from; build it again whenever that list changes.
//
// Names are chained per bucket in list order, so building takes one step per
// name whatever the names are: names made to share a bucket cost a longer
// walk per lookup (as a plain search of the list would), never a quadratic
// build.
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
    // Position + 1 of the first name of each bucket, 0 for none; a power of
    // two in size.
    std::vector<std::uint32_t> heads_;
    // Per name: the hash, and position + 1 of the next name of its bucket
    // (0 ends the chain). Each chain runs in ascending positions.
    std::vector<std::uint32_t> hashes_;
    std::vector<std::uint32_t> next_;
};

}  // namespace wf
