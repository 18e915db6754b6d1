#pragma once

// A session transport of two players, the host and one client, for the fuzz
// targets that feed session packets: what is sent is dropped, and nothing
// arrives but what the target hands over itself.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/session_transport.h"

namespace wf::fuzz {

inline constexpr std::int32_t HostHandle = 101;
inline constexpr std::int32_t ClientHandle = 102;

class SilentTransport : public SessionTransport {
public:
    bool Send(std::string_view, std::uint32_t, std::uint8_t, std::uint8_t,
              std::span<const std::uint8_t>) override {
        return true;
    }
    bool HasPacket() override { return false; }
    bool Receive(ReceivedPacket&) override { return false; }
    int GetPlayerSlot(std::int32_t handle) const override {
        return handle == HostHandle ? 0 : handle == ClientHandle ? 1 : -1;
    }
    std::int32_t GetPlayerHandle(int slot) const override {
        return slot == 0 ? HostHandle : slot == 1 ? ClientHandle : 0;
    }
    bool GetPlayerName(int slot, std::string& name) const override {
        name = slot == 0 ? "host" : "client";
        return slot == 0 || slot == 1;
    }
    bool IsHost() const override { return host; }
    void SetFlag(int) override {}
    bool host = false;
};

}  // namespace wf::fuzz
