#include "resources/name_index.h"

#include "engine/double_byte_text.h"
#include "resources/text_fields.h"

namespace wf {
namespace {

constexpr std::uint32_t HashBasis = 2166136261u;
constexpr std::uint32_t HashPrime = 16777619u;

std::uint32_t HashBytes(std::string_view text) {
    std::uint32_t hash = HashBasis;
    for (const char c : text) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * HashPrime;
    }
    return hash;
}

// The hash of the key as UpperCaseText would give it.
std::uint32_t HashUpperCased(std::string_view key) {
    std::uint32_t hash = HashBasis;
    UpperCaseCursor cursor(IsDoubleByteText());
    for (const char c : key) {
        hash = (hash ^ static_cast<std::uint8_t>(cursor.Next(c))) * HashPrime;
    }
    return hash;
}

}  // namespace

void NameIndex::Clear() {
    heads_.clear();
    hashes_.clear();
    next_.clear();
}

void NameIndex::Build(const std::vector<std::string>& names) {
    Clear();
    if (names.empty()) {
        return;
    }
    std::size_t buckets = 2;
    while (buckets < names.size() * 2) {
        buckets *= 2;
    }
    heads_.assign(buckets, 0);
    hashes_.resize(names.size());
    next_.resize(names.size());
    const std::size_t mask = buckets - 1;
    // From the last name to the first, each put at the head of its chain: the
    // chains end up in list order, so the first match of a walk is the first
    // name of the list.
    for (std::size_t i = names.size(); i-- > 0;) {
        const std::uint32_t hash = HashBytes(names[i]);
        std::uint32_t& head = heads_[hash & mask];
        hashes_[i] = hash;
        next_[i] = head;
        head = static_cast<std::uint32_t>(i + 1);
    }
}

std::int32_t NameIndex::Find(const std::vector<std::string>& names, std::string_view key) const {
    if (heads_.empty()) {
        return -1;
    }
    const std::uint32_t hash = HashUpperCased(key);
    for (std::uint32_t p = heads_[hash & (heads_.size() - 1)]; p != 0; p = next_[p - 1]) {
        if (hashes_[p - 1] == hash && EqualsUpperCased(names[p - 1], key)) {
            return static_cast<std::int32_t>(p - 1);
        }
    }
    return -1;
}

}  // namespace wf
