#pragma once
// Messages of creature travel and inventory.
#include <cstdint>
#include <string>

#include "messages/kind_message.h"
#include "platform/rect.h"

namespace wf {

// Makes a creature walk, either along a prepared path request or to a point.
class CreaturePathRequestMessage final
    : public ProvisionalKindMessage<51, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Replaces a creature's 39 item slots and its selected weapon with the owner's snapshot.
class CreatureInventoryMessage final : public ProvisionalKindMessage<55, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Makes the named area the current one, centres its view and scrolls the game screen to a point.
class SetCurrentAreaMessage final : public ProvisionalKindMessage<59, MessageRouting::LocalAndPeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Moves a creature to a point of a named area.
class MoveToAreaMessage final : public ProvisionalKindMessage<72, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;

    // PROVISIONAL: the destination area and the point in it, kept until the
    // kind's payload and execution are built.
    std::string destination;
    platform::Point point{0, 0};
};

}  // namespace wf
