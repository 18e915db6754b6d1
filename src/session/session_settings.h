#pragma once
// The shared state of a multiplayer session that every peer holds alike: the
// players' rights, which players belong to the session, who controls each
// party slot and in which state it is, the session's mode bytes, the arrival
// point and the exclusive token.
//
// Only the host changes it for real: a setter called on a client sends the
// matching request to the host instead; on the host it stores the value and,
// when asked, broadcasts the whole record ("MS") to all peers. Clients replace
// their copy with every "MS" (Unmarshal). Outside a session every setter does
// nothing and every getter answers the stored value.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/permission_flags.h"

namespace wf {

// The indices of the permission kinds, in the order of the default row of
// the world's settings text.
enum class PermissionKind : std::int32_t {
    Other0 = 0,
    WorldMapTravel = 1,
    ExclusiveToken = 2,
    Other3 = 3,
    Pause = 4,
    Other5 = 5,
    ManageSession = 6,
    Basic = 7,
};

class SessionSettings {
public:
    static constexpr std::int32_t PermissionCount = PermissionFlags::Count;
    static constexpr std::size_t PayloadSize = 7 * PermissionCount + 143;
    static constexpr std::size_t ArrivalNameMax = 8;

    SessionSettings();

    void Reset();
    static constexpr std::size_t MarshalSize() { return PayloadSize; }
    // The "MS" payload; clears resetPartyRequest after writing it.
    std::vector<std::uint8_t> Marshal();
    // Applies a received "MS" (header and payload). A packet of another length
    // is refused whole (reported, nothing changed); answers whether applied.
    bool Unmarshal(std::span<const std::uint8_t> packet);

    // The right of that kind for the player slot (-1, or a slot without a
    // player: the default row). Out of range: reported, 0.
    std::uint8_t GetPermission(std::int32_t slot, std::int32_t kind) const;
    std::uint8_t GetPermission(std::int32_t slot, PermissionKind kind) const {
        return GetPermission(slot, static_cast<std::int32_t>(kind));
    }
    void SetPermission(std::int32_t slot, std::int32_t kind, std::uint8_t value, std::int32_t broadcast);
    void ResetPlayerPermissions(std::int32_t slot, std::int32_t broadcast);

    int IsPlayer(std::int32_t playerHandle) const;
    int IsPlayerSlot(std::int32_t slot) const;
    void SetPlayer(std::int32_t playerHandle, std::uint8_t add, std::int32_t broadcast);

    // The player slot controlling the party slot (the host's when nobody
    // does); -1 without a host or for a party slot outside 0..5.
    std::int32_t GetSlotController(std::int32_t partySlot);
    void SetSlotController(std::int32_t partySlot, std::int32_t playerSlot, std::uint8_t broadcast,
                           std::uint8_t handOver);
    std::uint8_t GetPartySlotFlag(std::int32_t partySlot) const;
    void SetPartySlotFlag(std::int32_t partySlot, std::uint8_t value, std::int32_t broadcast);
    std::uint8_t GetPartySlotState(std::int32_t partySlot) const;
    void RequestSlotState(std::int32_t partySlot, std::uint8_t stateCode, std::uint8_t fill,
                          std::int32_t broadcast);

    void SetSessionMode(std::uint8_t modeValue);
    void SetSessionOption9(std::uint8_t value);
    void SetSessionOpenFlag(std::uint8_t value, std::int32_t broadcast);
    void SetSessionPhase(std::uint8_t value);
    void SetSessionOptionA(std::uint8_t value);
    void SetArrival(const std::string& areaName, std::int32_t x, std::int32_t y);
    void SaveControllers(std::uint32_t playerHandle);
    void RestoreControllers();
    // Run on every peer when a player left the session.
    void OnPlayerLeft(std::int32_t playerHandle);

    std::array<PermissionFlags, 6> playerPermissions;
    PermissionFlags defaultPermissions;
    std::array<std::int32_t, 6> playerHandles{};
    std::array<std::uint32_t, 6> slotControllers{};
    std::array<std::uint8_t, 6> partySlotFlags{};
    std::array<std::uint8_t, 6> partySlotStates{};
    // The slots whose character this peer asked the host for again after an
    // answer without one; asked once until the slot's state changes, so
    // that a host that cannot give it is not asked for ever.
    std::array<bool, 6> characterAskedAgain{};
    std::array<std::uint32_t, 6> savedControllers{};
    std::uint8_t resetPartyRequest = 0;
    std::uint8_t mode = 7;
    std::uint8_t option9 = 0;
    std::uint8_t openFlag = 1;
    std::uint8_t phase = 0;
    std::uint8_t optionA = 1;
    std::int32_t arrivalX = 0;
    std::int32_t arrivalY = 0;
    std::string arrivalArea;
    std::uint32_t tokenHolder = 0;
    std::int32_t tokenValue = 0;
    std::uint8_t tokenHeld = 0;
    std::uint8_t screenHoldFlag = 0;
    std::uint32_t screenHolder = 0;
    std::uint8_t suppressCharacterRequests = 0;
    // ---- The rest-blocking byte: 1 keeps the host from starting a rest.
    // Not carried in the settings table.
    std::uint8_t restBlocked = 0;
    // ---- End of the rest block.

private:
    void Broadcast() const;
    PermissionFlags& RowOf(std::int32_t slot);
    const PermissionFlags& RowOf(std::int32_t slot) const;
};

}  // namespace wf
