#pragma once
// What the session code asks of the application in one place: whether a
// session runs, whether this peer is its host, the transport and the host's
// handle and name, and the World.
#include <cstdint>
#include <string>

#include "core/application.h"
#include "engine/session_transport.h"

namespace wf::session {

inline World* TheWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}
inline SessionTransport* Transport() {
    return theApp != nullptr ? theApp->session.get() : nullptr;
}
// True while a multiplayer session with a transport runs.
inline bool InSession() {
    return theApp != nullptr && theApp->isMultiplayer.load() == 1 && theApp->session != nullptr;
}
inline bool IsHost() {
    return InSession() && theApp->isHost.load() == 1;
}
inline bool IsClient() {
    return InSession() && theApp->isHost.load() != 1;
}
// The roles by the application's session bytes alone (the settings' setters
// keep their values on a host whose transport is not there yet).
inline bool InMultiplayerGame() {
    return theApp != nullptr && theApp->isMultiplayer.load() == 1;
}
inline bool IsHostRole() {
    return InMultiplayerGame() && theApp->isHost.load() == 1;
}
inline bool IsClientRole() {
    return InMultiplayerGame() && theApp->isHost.load() != 1;
}
inline std::int32_t HostSlot() {
    return theApp != nullptr ? theApp->hostSlot.load() : -1;
}
inline std::int32_t HostHandle() {
    SessionTransport* transport = Transport();
    const std::int32_t slot = HostSlot();
    return transport != nullptr && slot >= 0 ? transport->GetPlayerHandle(slot) : 0;
}
// The host's player name; empty when no host is known.
inline std::string HostName() {
    std::string name;
    SessionTransport* transport = Transport();
    const std::int32_t slot = HostSlot();
    if (transport == nullptr || slot < 0 || !transport->GetPlayerName(slot, name)) {
        name.clear();
    }
    return name;
}
// True when the sender's handle is the host's.
inline bool IsFromHost(std::int32_t sender) {
    return sender != 0 && sender == HostHandle();
}
inline std::int32_t LocalHandle() {
    return theApp != nullptr ? theApp->localPlayerId.load() : 0;
}
inline std::int32_t SlotOf(std::int32_t playerHandle) {
    SessionTransport* transport = Transport();
    return transport != nullptr && playerHandle != 0 ? transport->GetPlayerSlot(playerHandle) : -1;
}
inline std::string NameOfHandle(std::int32_t playerHandle) {
    std::string name;
    SessionTransport* transport = Transport();
    const int slot = SlotOf(playerHandle);
    if (transport == nullptr || slot < 0 || !transport->GetPlayerName(slot, name)) {
        name.clear();
    }
    return name;
}

}  // namespace wf::session
