#pragma once
// The check of the kinds that only an object's owner sends (its state, its
// inventory, its walks): a packet from another peer than the owner or the
// host is refused.
#include "area_objects/area_object.h"
#include "core/application.h"
#include "messages/game_message.h"
#include "messages/message_queue.h"

namespace wf {

// True when the message being carried out may change the object: it was
// queued on this peer, or its packet came from the object's owner or the host.
// A refusal is reported with the kind's name.
inline bool SenderMayChange(const AreaObject& object, const char* kindName) {
    if (theApp == nullptr || !theApp->messageQueue.IsHandlingPacket() ||
        CurrentMessageSender() == object.ownerPeerId || CurrentMessageSenderIsHost()) {
        return true;
    }
    ReportMessageProtocolError(__LINE__, __FILE__, "SenderMayChange", kindName,
                               "a peer that neither owns the object nor hosts the session sent it: refused");
    return false;
}

}  // namespace wf
