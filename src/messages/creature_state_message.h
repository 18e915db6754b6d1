#pragma once
// The snapshot of a creature's state that its owner sends.
#include <cstdint>

#include "messages/kind_message.h"

namespace wf {

// Sends the parts of a creature's state that changed since its owner last sent them.
class CreatureStateMessage final : public ProvisionalKindMessage<57, MessageRouting::PeersIfOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

}  // namespace wf
