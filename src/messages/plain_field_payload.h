#pragma once
// The payload of the many kinds that carry their target's reference (or no
// reference at all) and then a few plain integers or byte arrays, each in
// its own width: written and read in one call, so that every such kind
// follows the same target rules and refuses a short or oversized packet
// whole.
//
// The fields go in the order given; their types are the widths on the wire
// (std::uint8_t, std::int16_t, std::int32_t, std::array<std::uint8_t, N>, ...).
// A read leaves the message's members untouched unless the whole packet was
// read and matched its length.
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>
#include <vector>

#include "messages/message_blocks.h"
#include "messages/message_wire.h"

namespace wf {

template <typename... Fields>
inline constexpr std::size_t PlainFieldsLength = (std::size_t{0} + ... + sizeof(Fields));

template <typename... Fields>
[[nodiscard]] std::vector<std::uint8_t> MarshalTargetAndFields(const char* kindName, std::int32_t targetId,
                                                               TargetNeed need, const Fields&... fields) {
    static_assert((std::is_trivially_copyable_v<Fields> && ...));
    ObjectReference target;
    if (!GetTargetReference(targetId, need, target)) {
        return {};
    }
    PayloadWriter writer(kindName, ObjectReferenceLength + PlainFieldsLength<Fields...>);
    writer.WriteReference(target) && (writer.Bytes().WriteRecord(fields) && ...);
    return writer.Finish();
}

template <typename... Fields>
[[nodiscard]] int UnmarshalTargetAndFields(const char* kindName, std::span<const std::uint8_t> packet,
                                           TargetNeed need, std::int32_t& targetId, Fields&... fields) {
    PayloadReader reader(kindName, packet);
    std::int32_t target = NoObjectId;
    std::tuple<Fields...> read{};
    ReadTarget(reader, need, target) &&
        std::apply([&reader](auto&... each) { return (reader.Bytes().ReadRecord(each) && ...); }, read);
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    std::tie(fields...) = read;
    return 1;
}

// Kinds without an object reference: the fields alone.
template <typename... Fields>
[[nodiscard]] std::vector<std::uint8_t> MarshalFields(const char* kindName, const Fields&... fields) {
    static_assert((std::is_trivially_copyable_v<Fields> && ...));
    PayloadWriter writer(kindName, PlainFieldsLength<Fields...>);
    static_cast<void>((writer.Bytes().WriteRecord(fields) && ...));
    return writer.Finish();
}

template <typename... Fields>
[[nodiscard]] int UnmarshalFields(const char* kindName, std::span<const std::uint8_t> packet,
                                  Fields&... fields) {
    PayloadReader reader(kindName, packet);
    std::tuple<Fields...> read{};
    std::apply([&reader](auto&... each) { return (reader.Bytes().ReadRecord(each) && ...); }, read);
    if (reader.Finish() != 1) {
        return 0;
    }
    std::tie(fields...) = read;
    return 1;
}

}  // namespace wf
