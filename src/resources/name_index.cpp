#include "resources/name_index.h"

#include "engine/double_byte_text.h"
#include "platform/ascii_case.h"
#include "platform/code_page.h"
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
    if (!IsDoubleByteText()) {
        for (const char c : key) {
            hash = (hash ^ static_cast<std::uint8_t>(platform::ToUpperAscii(c))) * HashPrime;
        }
        return hash;
    }
    bool secondByte = false;
    for (const char c : key) {
        char folded = c;
        if (secondByte) {
            secondByte = false;
        } else if (platform::IsLeadByte(static_cast<std::uint8_t>(c))) {
            secondByte = true;
        } else {
            folded = platform::ToUpperAscii(c);
        }
        hash = (hash ^ static_cast<std::uint8_t>(folded)) * HashPrime;
    }
    return hash;
}

}  // namespace

void NameIndex::Clear() {
    slots_.clear();
}

void NameIndex::Build(const std::vector<std::string>& names) {
    slots_.clear();
    if (names.empty()) {
        return;
    }
    std::size_t capacity = 2;
    while (capacity < names.size() * 2) {
        capacity *= 2;
    }
    slots_.assign(capacity, Slot{});
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::uint32_t hash = HashBytes(names[i]);
        for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
            Slot& slot = slots_[s];
            if (slot.position == 0) {
                slot = {hash, static_cast<std::uint32_t>(i + 1)};
                break;
            }
            if (slot.hash == hash && names[slot.position - 1] == names[i]) {
                break;  // a later twin: the first one answers
            }
        }
    }
}

std::int32_t NameIndex::Find(const std::vector<std::string>& names, std::string_view key) const {
    if (slots_.empty()) {
        return -1;
    }
    const std::uint32_t hash = HashUpperCased(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        const Slot& slot = slots_[s];
        if (slot.position == 0) {
            return -1;
        }
        if (slot.hash == hash && EqualsUpperCased(names[slot.position - 1], key)) {
            return static_cast<std::int32_t>(slot.position - 1);
        }
    }
}

}  // namespace wf
