#pragma once
// The settings of a multiplayer session that the host shares with the peers:
// the players, their permissions and the session phase.
//
// PROVISIONAL: only the player handles and the phase byte. Permissions, the
// exclusive token's fields, the arrival point and the sharing with the peers
// come with the session.
#include <array>
#include <cstdint>

#include "core/permission_flags.h"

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

    // The players' rights: a row per player slot and the default row (slot
    // -1), each of PermissionCount kinds.
    static constexpr std::int32_t PermissionCount = PermissionFlags::Count;
    // The right of that kind in the slot's row (the default row for -1 or a
    // slot without a player); a slot outside -1..5 or a kind outside the
    // kinds is reported and answers 0.
    std::uint8_t GetPermission(std::int32_t slot, std::int32_t kind) const;
    // Sets the right in the row GetPermission reads; out-of-range slots and
    // kinds are reported and change nothing.
    // PROVISIONAL: the host stores it and tells no peer; a client does not
    // ask the host yet (reported, nothing changes); the rules that grant
    // further kinds with one come with the session.
    void SetPermission(std::int32_t slot, std::int32_t kind, std::uint8_t value, std::int32_t broadcast);
    // The session mode: 1, 3 or 7; another code is an assertion and changes
    // nothing.
    // PROVISIONAL: the host does not tell the peers yet, and a client does
    // not ask the host (reported, nothing changes).
    void SetModeCode(std::uint8_t code);
    // PROVISIONAL: as SetModeCode, for the second mode byte.
    void SetSecondModeCode(std::uint8_t code);

    std::array<PermissionFlags, 6> playerPermissions;
    PermissionFlags defaultPermissions;
    std::uint8_t mode = 7;
    std::uint8_t secondModeCode = 0;
    // 1 while the session is open (its reset value): the host tells the
    // peers to load each area it loads.
    // PROVISIONAL: set by the session settings table once it exists.
    std::uint8_t openFlag = 1;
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
