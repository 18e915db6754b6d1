#pragma once
// A 32-bit field of a packed file record named by its byte offset, as the
// layout tables of the store and world map formats name the offsets and
// counts of their sections.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace wf {

template <typename Record>
std::uint32_t ReadRecordU32(const Record& record, std::size_t offset) {
    static_assert(std::is_trivially_copyable_v<Record>);
    std::uint32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&record) + offset, sizeof value);
    return value;
}

template <typename Record>
void WriteRecordU32(Record& record, std::size_t offset, std::uint32_t value) {
    static_assert(std::is_trivially_copyable_v<Record>);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&record) + offset, &value, sizeof value);
}

}  // namespace wf
