#pragma once
// Messages of script triggers and variables.
#include <cstdint>

#include "messages/kind_message.h"

namespace wf {

// Delivers a ScriptTrigger to a scriptable object, on the peer that owns it.
class SendTriggerMessage final : public ProvisionalKindMessage<52, MessageRouting::ToOwner> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

// Sets or adds to a script variable in the global, the area or an object's own variable table, on every
// peer.
class SetVariableMessage final : public ProvisionalKindMessage<53, MessageRouting::LocalAndPeers> {
public:
    using ProvisionalKindMessage::ProvisionalKindMessage;
};

}  // namespace wf
