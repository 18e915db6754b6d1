#include "messages/party_world_messages.h"

#include "core/application.h"

namespace wf {

MessageRouting AddPartyMoneyMessage::Routing() const {
    const bool shared = theApp != nullptr && theApp->world != nullptr && theApp->world->sharedGameOption != 0;
    return shared ? MessageRouting::LocalOnly : MessageRouting::LocalAndPeers;
}

}  // namespace wf
