#pragma once
// The shared part of the kind classes: the kind number as the minor code
// and the kind's constant routing.
#include <cstdint>
#include <span>
#include <vector>

#include "messages/game_message.h"

namespace wf {

template <std::uint8_t Kind, MessageRouting KindRouting>
class KindMessage : public GameMessage {
public:
    static_assert(Kind < GameMessageKindCount);
    static constexpr std::uint8_t KindNumber = Kind;

    // The pump's construction: no source, no target, the members empty.
    KindMessage() : GameMessage(NoObjectId, NoObjectId) {}
    KindMessage(std::int32_t sourceId, std::int32_t targetId) : GameMessage(sourceId, targetId) {}

    MessageRouting Routing() const override { return KindRouting; }
    std::uint8_t MinorType() const final { return Kind; }
};

}  // namespace wf
