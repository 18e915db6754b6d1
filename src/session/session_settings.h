#pragma once
// The settings of a multiplayer session that the host shares with the peers:
// the players, their permissions and the session phase.
//
// PROVISIONAL: only the player handles and the phase byte. Permissions, the
// exclusive token's fields, the arrival point and the sharing with the peers
// come with the session.
#include <array>
#include <cstdint>

namespace wf {

class SessionSettings {
public:
    // 1 when the handle is one of the session's six player handles (0 is no
    // player).
    int IsPlayer(std::int32_t playerHandle) const;
    // Sets the session phase byte.
    // PROVISIONAL: the host does not tell the peers yet.
    void SetSessionPhase(std::uint8_t value);

    std::array<std::int32_t, 6> playerHandles{};
    std::uint8_t sessionPhase = 0;
    // The exclusive token as the host grants it: the holder's player handle,
    // a second value and the token-taken byte.
    std::int32_t exclusiveTokenHolder = 0;
    std::int32_t exclusiveTokenValue = 0;
    std::uint8_t exclusiveTokenTaken = 0;

    // Copies the default permission row into the player's row (slot 0..5);
    // broadcasts when the flag is 1.
    // PROVISIONAL: no permissions yet; the reset is counted, nothing is sent.
    void ResetPlayerPermissions(std::int32_t slot, std::int32_t broadcast);
    // Clears the entries of a player who left.
    // PROVISIONAL: only the player's handle is cleared; party slots come with the session.
    void OnPlayerLeft(std::int32_t playerHandle);

    std::int32_t permissionResets = 0;

    // The session slot 0..5 of the player who controls the party slot 0..5;
    // the host's slot when no other player controls it; -1 for a party slot
    // outside 0..5 or when no session has a host.
    // PROVISIONAL: the controllers are set only through partySlotControllers
    // until the session shares them.
    std::int32_t GetSlotController(std::int32_t partySlot) const;
    // The session slot controlling each party slot; -1: the host.
    std::array<std::int8_t, 6> partySlotControllers{-1, -1, -1, -1, -1, -1};
};

}  // namespace wf
