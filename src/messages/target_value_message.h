#pragma once
// The kinds whose payload is their target's reference, alone or followed by
// one integer: the integer travels in the width of the kind's value member.
#include <cstdint>
#include <span>
#include <vector>

#include "messages/kind_message.h"
#include "messages/message_blocks.h"
#include "messages/message_catalogue.h"

namespace wf {

// A kind that carries its target alone (8 bytes).
template <std::uint8_t Kind, MessageRouting KindRouting>
class TargetOnlyMessage : public KindMessage<Kind, KindRouting> {
public:
    using KindMessage<Kind, KindRouting>::KindMessage;

    std::vector<std::uint8_t> Marshal() override {
        return MarshalTargetOnly(GetMessageKindName(Kind), this->targetId);
    }
    int Unmarshal(std::span<const std::uint8_t> packet) override {
        return UnmarshalTargetOnly(GetMessageKindName(Kind), packet, this->targetId);
    }
};

// A kind that carries its target and `value` (8 + sizeof(Value) bytes). An
// optional target travels as none when it cannot be read and is read as
// NoObjectId when this peer has not mapped it.
template <std::uint8_t Kind, MessageRouting KindRouting, typename Value,
          TargetNeed Need = TargetNeed::Required>
class TargetValueMessage : public KindMessage<Kind, KindRouting> {
public:
    using KindMessage<Kind, KindRouting>::KindMessage;
    TargetValueMessage(std::int32_t sourceId, std::int32_t targetId, Value initial)
        : KindMessage<Kind, KindRouting>(sourceId, targetId), value(initial) {}

    std::vector<std::uint8_t> Marshal() override {
        return MarshalTargetPayload(
            GetMessageKindName(Kind), this->targetId, Need, sizeof(Value),
            [this](PayloadWriter& writer) { return WriteWireValue(writer.Bytes(), value); });
    }
    int Unmarshal(std::span<const std::uint8_t> packet) override {
        Value read{};
        if (UnmarshalTargetPayload(
                GetMessageKindName(Kind), packet, Need, this->targetId,
                [&read](PayloadReader& reader) { return ReadWireValue(reader.Bytes(), read); }) != 1) {
            return 0;
        }
        value = read;
        return 1;
    }

    Value value{};
};

}  // namespace wf
