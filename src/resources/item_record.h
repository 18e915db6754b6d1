#pragma once
// The 20-byte stored form of an item: in the item records of containers
// (area files), in the first 20 bytes of a store stock record and in
// packets. Little-endian.
#include <cstddef>
#include <cstdint>

namespace wf {

#pragma pack(push, 1)
struct ItemRecord {
    char name[8];  // NUL-padded, no terminator
    std::uint16_t expiry;
    std::uint16_t charges[3];
    std::uint32_t flags;
};
#pragma pack(pop)
static_assert(sizeof(ItemRecord) == 20 && offsetof(ItemRecord, expiry) == 8 &&
              offsetof(ItemRecord, charges) == 10 && offsetof(ItemRecord, flags) == 16);

}  // namespace wf
