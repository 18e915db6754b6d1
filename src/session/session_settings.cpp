/*
 * Keeps the rules of a multiplayer session: permissions, the player list, who controls each party
 * slot, and the mode bytes. Most setters follow one pattern: outside a multiplayer game they do
 * nothing, on a client they send the wish to the host, and on the host they change the state and
 * may broadcast it. Broadcast has the message handler send the settings; Marshal writes them as
 * one fixed record, and Unmarshal checks such a record whole before it applies it. Applying it can
 * also request characters, empty slots and drop players. OnPlayerLeft hands what a leaving player
 * held to the host.
 */
#include "session/session_settings.h"

#include <algorithm>
#include <cstring>

#include "core/application.h"
#include "core/world.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/packet_header.h"
#include "screens/game_screen.h"
#include "screens/numbered_screens.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf {

namespace {
// The screen whose holder the host takes over, and the world map screen.
constexpr std::int32_t HeldScreenSlot = 17;
constexpr std::int32_t WorldMapScreenSlot = 20;
}  // namespace
namespace {

constexpr std::int32_t PartySlots = 6;
constexpr std::int32_t PlayerSlots = 6;

// Guards each index into the party arrays; callers differ in whether they report a bad slot or
// just answer 0.
bool IsPartySlot(std::int32_t partySlot) {
    return partySlot >= 0 && partySlot < PartySlots;
}

// Null only without an application. The setters that send use it unchecked after testing the
// session role, while Broadcast and Unmarshal test it.
SessionMessageHandler* Handler() {
    return theApp != nullptr ? &theApp->sessionMessageHandler : nullptr;
}

// The world's character slot of the party slot is emptied (its creature
// leaves the party and its area).
void EmptyCharacterSlot(std::int32_t partySlot) {
    if (World* world = session::TheWorld()) {
        static_cast<void>(world->ClearCharacterSlot(static_cast<std::int16_t>(partySlot)));
    }
}

void WriteU32(std::uint8_t* at, std::uint32_t value) {
    // Copies the value in the machine's own byte order; on a little-endian one, 17 becomes 11 00
    // 00 00. Going through memcpy lets the target sit at any offset, such as the unaligned 143 in
    // the record.
    std::memcpy(at, &value, sizeof value);
}

}  // namespace

SessionSettings::SessionSettings() {
    // Every row starts with all kinds at 1, but Reset, called right after, leaves that only in row
    // 0.
    for (PermissionFlags& row : playerPermissions) {
        row.SetAll(1);
    }
    defaultPermissions.SetAll(1);
    Reset();
}

// Puts the session back to its starting rules. It reads the current role and local handle, so
// these must be in place first for the controllers to come out right; nothing is broadcast.
void SessionSettings::Reset() {
    constexpr auto basic = static_cast<std::int32_t>(PermissionKind::Basic);
    playerPermissions[0].SetAll(1);
    // Row 0 keeps every permission; the other rows and the defaults start with Basic alone.
    for (std::size_t row = 1; row < playerPermissions.size(); ++row) {
        playerPermissions[row].SetAll(0);
        playerPermissions[row].Set(basic, 1);
    }
    defaultPermissions.SetAll(0);
    defaultPermissions.Set(basic, 1);
    playerHandles.fill(0);
    resetPartyRequest = 0;
    partySlotFlags.fill(0);
    partySlotStates.fill(0);
    const bool host = session::IsHostRole();
    // The host starts as controller of all six party slots. A client starts with 0, and the host's
    // record fills in the real handles.
    slotControllers.fill(host ? static_cast<std::uint32_t>(session::LocalHandle()) : 0u);
    mode = 7;
    option9 = 0;
    openFlag = 1;
    phase = 0;
    optionA = 1;
    tokenValue = 0;
    tokenHeld = 0;
    tokenHolder = 0;
    screenHoldFlag = 0;
    screenHolder = 0;
    suppressCharacterRequests = 0;
}

void SessionSettings::Broadcast() const {
    // Does nothing on a client, so setters can call it without testing the role again.
    if (SessionMessageHandler* handler = Handler(); handler != nullptr && session::IsHostRole()) {
        handler->SendSessionSettings({});
    }
}

PermissionFlags& SessionSettings::RowOf(std::int32_t slot) {
    // An empty player slot answers with the defaults, not with its own row. GetPermission(3, kind)
    // with nobody in slot 3 therefore reads the defaults, and a host's SetPermission there changes
    // them. The -1 test comes first, so -1 is not used as an index.
    if (slot == -1 || session::Transport() == nullptr || session::Transport()->GetPlayerHandle(slot) == 0) {
        return defaultPermissions;
    }
    return playerPermissions[static_cast<std::size_t>(slot)];
}

const PermissionFlags& SessionSettings::RowOf(std::int32_t slot) const {
    // Casting away const is harmless here because the other overload only picks a row and changes
    // nothing.
    return const_cast<SessionSettings*>(this)->RowOf(slot);
}

// ---- The "MS" record.

std::vector<std::uint8_t> SessionSettings::Marshal() {
    // Zero filled first, so whatever is not written below, such as the rest of a short area name,
    // goes out as 0. Not const: it also clears the one-shot party reset at the end.
    std::vector<std::uint8_t> out(PayloadSize, 0);
    out[0] = phase;
    out[1] = optionA;
    for (std::int32_t kind = 0; kind < PermissionCount; ++kind) {
        out[2 + static_cast<std::size_t>(kind)] = defaultPermissions.Get(kind) != 0 ? 1 : 0;
    }
    SessionTransport* transport = session::Transport();
    for (std::int32_t slot = 0; slot < PlayerSlots; ++slot) {
        // Each player record takes 20 bytes from offset 10: transport handle at 0, eight
        // permissions at 4, player-list handle at 12, dropped handle at 16. Slot 2 starts at 10 +
        // 40 = 50, and the six records end where byte 130 begins.
        std::uint8_t* record = out.data() + 10 + 20 * static_cast<std::size_t>(slot);
        // Without a transport the handle is 0, which Unmarshal takes as an empty record.
        WriteU32(record,
                 static_cast<std::uint32_t>(transport != nullptr ? transport->GetPlayerHandle(slot) : 0));
        for (std::int32_t kind = 0; kind < PermissionCount; ++kind) {
            record[4 + kind] = playerPermissions[static_cast<std::size_t>(slot)].Get(kind) != 0 ? 1 : 0;
        }
        // This is entry number "slot" of the player list, not necessarily the player in that
        // transport slot; the record merely carries both.
        WriteU32(record + 12, static_cast<std::uint32_t>(playerHandles[static_cast<std::size_t>(slot)]));
        // A dropped-player entry: this transport removes players itself, so
        // no peer is asked to drop one.
        WriteU32(record + 16, 0);
    }
    // Flags fill 131 to 136, states 137 to 142 and the six controllers 143 to 166.
    // ReadSettingsImage walks these fields in order without offsets, so a field that moves here
    // must move there too.
    out[130] = resetPartyRequest;
    std::copy(partySlotFlags.begin(), partySlotFlags.end(), out.begin() + 131);
    std::copy(partySlotStates.begin(), partySlotStates.end(), out.begin() + 137);
    for (std::size_t slot = 0; slot < slotControllers.size(); ++slot) {
        WriteU32(out.data() + 143 + 4 * slot, slotControllers[slot]);
    }
    out[167] = mode;
    out[168] = option9;
    out[169] = openFlag;
    WriteU32(out.data() + 170, static_cast<std::uint32_t>(arrivalX));
    WriteU32(out.data() + 174, static_cast<std::uint32_t>(arrivalY));
    // Without an application these 12 bytes stay 0.
    if (theApp != nullptr) {
        WriteU32(out.data() + 178, static_cast<std::uint32_t>(theApp->optionC));
        WriteU32(out.data() + 182, static_cast<std::uint32_t>(theApp->optionA));
        WriteU32(out.data() + 186, static_cast<std::uint32_t>(theApp->optionB));
    }
    // The length byte at 190 tells how much of the name is real; a longer area name is cut to
    // ArrivalNameMax.
    const std::size_t nameLength = std::min(arrivalArea.size(), ArrivalNameMax);
    out[190] = static_cast<std::uint8_t>(nameLength);
    std::memcpy(out.data() + 191, arrivalArea.data(), nameLength);
    // The reset request goes out once: two records in a row carry 1 and then 0. Left set, each
    // later record would empty the party on every client again.
    resetPartyRequest = 0;
    return out;
}

namespace {

// The "MS" payload as read, checked whole before anything is applied.
struct SettingsImage {
    std::uint8_t phase = 0;
    std::uint8_t optionA = 0;
    std::array<std::uint8_t, 8> defaults{};
    struct PlayerRecord {
        std::uint32_t transportHandle = 0;
        std::array<std::uint8_t, 8> row{};
        std::uint32_t playerHandle = 0;
        std::uint32_t droppedHandle = 0;
    };
    std::array<PlayerRecord, 6> players{};
    std::uint8_t resetParty = 0;
    std::array<std::uint8_t, 6> flags{};
    std::array<std::uint8_t, 6> states{};
    std::array<std::uint32_t, 6> controllers{};
    std::uint8_t mode = 0;
    std::uint8_t option9 = 0;
    std::uint8_t openFlag = 0;
    std::int32_t arrivalX = 0;
    std::int32_t arrivalY = 0;
    std::int32_t worldOptionC = 0;
    std::uint32_t worldOptionA = 0;
    std::uint32_t worldOptionB = 0;
    std::string arrivalArea;
};

bool ReadSettingsImage(std::span<const std::uint8_t> payload, SettingsImage& image) {
    // The single reads are not tested; one look at Failed after the last covers them all. Nothing
    // may act on the image before that.
    ByteReader reader(payload);
    reader.ReadU8(image.phase);
    reader.ReadU8(image.optionA);
    reader.ReadBytes(image.defaults.data(), image.defaults.size());
    for (SettingsImage::PlayerRecord& record : image.players) {
        reader.ReadU32(record.transportHandle);
        reader.ReadBytes(record.row.data(), record.row.size());
        reader.ReadU32(record.playerHandle);
        reader.ReadU32(record.droppedHandle);
    }
    reader.ReadU8(image.resetParty);
    reader.ReadBytes(image.flags.data(), image.flags.size());
    reader.ReadBytes(image.states.data(), image.states.size());
    for (std::uint32_t& controller : image.controllers) {
        reader.ReadU32(controller);
    }
    reader.ReadU8(image.mode);
    reader.ReadU8(image.option9);
    reader.ReadU8(image.openFlag);
    reader.ReadS32(image.arrivalX);
    reader.ReadS32(image.arrivalY);
    reader.ReadS32(image.worldOptionC);
    reader.ReadU32(image.worldOptionA);
    reader.ReadU32(image.worldOptionB);
    std::uint8_t nameLength = 0;
    reader.ReadU8(nameLength);
    std::array<char, 8> name{};
    // All 8 name bytes are read whatever the length says, so the record has a fixed size: 190
    // bytes of fields, the length byte and 8 for the name make 199.
    reader.ReadBytes(name.data(), name.size());
    // Bytes left over are refused like missing ones, and the name length is bounded before it is
    // used below.
    if (reader.Failed() || !reader.AtEnd() || nameLength > SessionSettings::ArrivalNameMax) {
        return false;
    }
    // The party slots know the states 0, 1 and 2 only. One value above 2 refuses the whole record,
    // not just its slot.
    for (const std::uint8_t state : image.states) {
        if (state > 2) {
            return false;
        }
    }
    // Takes exactly nameLength characters, so the zero filling does not end up in the string.
    image.arrivalArea.assign(name.data(), nameLength);
    return true;
}

}  // namespace

bool SessionSettings::Unmarshal(std::span<const std::uint8_t> packet) {
    SettingsImage image;
    // The size is tested before the header is cut off, since subspan needs at least that many
    // bytes. Up to here no member has changed, so a refused record leaves the settings as they
    // were.
    if (packet.size() != PacketHeaderLength + PayloadSize ||
        !ReadSettingsImage(packet.subspan(PacketHeaderLength), image)) {
        return false;  // the receiver reports it
    }
    SessionTransport* transport = session::Transport();
    World* world = session::TheWorld();
    // The phase is taken over first because the character requests further down test the new
    // phase, not the old one.
    phase = image.phase;
    optionA = image.optionA;
    for (std::int32_t kind = 0; kind < PermissionCount; ++kind) {
        // Bytes other than 0 count as 1. The defaults go into every row first; the records below
        // then overwrite the rows of the players found here, and the remaining rows keep the
        // defaults.
        const std::uint8_t value = image.defaults[static_cast<std::size_t>(kind)] != 0 ? 1 : 0;
        defaultPermissions.Set(kind, value);
        for (PermissionFlags& row : playerPermissions) {
            row.Set(kind, value);
        }
    }
    for (std::size_t index = 0; index < image.players.size(); ++index) {
        const SettingsImage::PlayerRecord& record = image.players[index];
        // The row is placed by the player's handle, not by its position in the record: a player in
        // record 1 whom this peer's transport has in slot 3 gets row 3.
        const int slot = transport != nullptr
                             ? transport->GetPlayerSlot(static_cast<std::int32_t>(record.transportHandle))
                             : -1;
        if (record.transportHandle != 0 && slot >= 0 && slot < PlayerSlots) {
            for (std::int32_t kind = 0; kind < PermissionCount; ++kind) {
                const std::uint8_t value = record.row[static_cast<std::size_t>(kind)] != 0 ? 1 : 0;
                playerPermissions[static_cast<std::size_t>(slot)].Set(kind, value);
                if (world != nullptr &&
                    static_cast<std::int32_t>(record.transportHandle) == session::LocalHandle()) {
                    // The local player's own row is copied into the world as well, so both copies
                    // agree.
                    world->permissions.Set(kind, value);
                }
            }
        }
        // The player list is taken by position, even from a record whose transport handle is
        // unknown here.
        playerHandles[index] = static_cast<std::int32_t>(record.playerHandle);
    }
    // Runs before the new states are compared. A slot at 1 that is announced as 1 again is emptied
    // and set to 0 here, so the loop below sees 0 to 1 and asks for its character anew. Without
    // the reset, 1 to 1 would do nothing.
    if (image.resetParty == 1) {
        for (std::int32_t partySlot = 0; partySlot < PartySlots; ++partySlot) {
            partySlotFlags[static_cast<std::size_t>(partySlot)] = 0;
            if (partySlotStates[static_cast<std::size_t>(partySlot)] != 0) {
                EmptyCharacterSlot(partySlot);
            }
            partySlotStates[static_cast<std::size_t>(partySlot)] = 0;
        }
        characterAskedAgain.fill(false);
    }
    resetPartyRequest = 0;
    partySlotFlags = image.flags;
    SessionMessageHandler* handler = Handler();
    for (std::int32_t partySlot = 0; partySlot < PartySlots; ++partySlot) {
        const auto index = static_cast<std::size_t>(partySlot);
        // Old and new state are compared before the new one is stored, because the work depends on
        // the change: turning to 1 asks the host for the character, leaving 1 empties the slot,
        // and an equal state does neither.
        const std::uint8_t before = partySlotStates[index];
        const std::uint8_t after = image.states[index];
        // With suppressCharacterRequests at 1 and phase 0 no request goes out, yet state 1 is
        // still stored below. A later record with the same state then sees no change and does not
        // ask either.
        if (after == 1 && before != 1 && !(suppressCharacterRequests == 1 && phase == 0) &&
            handler != nullptr) {
            handler->RequestCharacter(static_cast<std::int16_t>(partySlot), 0,
                                      static_cast<std::int16_t>(session::HostSlot()));
        } else if (before == 1 && after != 1) {
            EmptyCharacterSlot(partySlot);
        }
        // Any change of state allows one more repeated request for that slot.
        if (before != after) {
            characterAskedAgain[index] = false;
        }
        partySlotStates[index] = after;
    }
    slotControllers = image.controllers;
    mode = image.mode;
    option9 = image.option9;
    openFlag = image.openFlag;
    arrivalX = image.arrivalX;
    arrivalY = image.arrivalY;
    bool report = false;
    std::uint32_t reportA = 0;
    std::uint32_t reportB = 0;
    if (theApp != nullptr) {
        theApp->optionC = image.worldOptionC;
        // The local limits are read before the host's values replace them. With 2 here and 5 from
        // the host, the report carries 2 while the option becomes 5. One lower value is enough to
        // report both.
        const auto localA = static_cast<std::uint32_t>(theApp->optionA);
        const auto localB = static_cast<std::uint32_t>(theApp->optionB);
        if (localA < image.worldOptionA || localB < image.worldOptionB) {
            report = true;
            reportA = localA;
            reportB = localB;
        }
        theApp->optionA = static_cast<std::int32_t>(image.worldOptionA);
        // The host's value stands on every peer, as option A's does.
        theApp->optionB = static_cast<std::int32_t>(image.worldOptionB);
    }
    arrivalArea = image.arrivalArea;
    for (const SettingsImage::PlayerRecord& record : image.players) {
        // Marshal writes 0 here, so an ordinary record drops nobody.
        if (record.droppedHandle != 0 && transport != nullptr) {
            transport->DropPlayer(static_cast<std::int32_t>(record.droppedHandle), 1);
        }
    }
    // Sent last, when the whole record has been applied.
    if (report && handler != nullptr) {
        handler->SendOptionLimits(reportA, reportB);
    }
    return true;
}

// ---- Permissions.

std::uint8_t SessionSettings::GetPermission(std::int32_t slot, std::int32_t kind) const {
    if (slot < -1 || slot >= PlayerSlots || kind < 0 || kind >= PermissionCount) {
        ReportWarning(__LINE__, __FILE__, "-1 <= slot && slot < 6 && 0 <= kind && kind < 8",
                      "no permission of that slot and kind");
        return 0;
    }
    return RowOf(slot).Get(kind);
}

void SessionSettings::SetPermission(std::int32_t slot, std::int32_t kind, std::uint8_t value,
                                    std::int32_t broadcast) {
    if (slot < -1 || slot >= PlayerSlots || kind < 0 || kind >= PermissionCount) {
        ReportWarning(__LINE__, __FILE__, "-1 <= slot && slot < 6 && 0 <= kind && kind < 8",
                      "no permission of that slot and kind");
        return;
    }
    if (!session::InMultiplayerGame()) {
        return;
    }
    // A client changes nothing of its own; it sends the wish and sees the result when the host's
    // settings arrive. The player goes by name rather than by slot number, and the defaults, slot
    // -1, go with an empty name.
    if (session::IsClientRole()) {
        std::string name;
        if (slot >= 0 &&
            (session::Transport() == nullptr || !session::Transport()->GetPlayerName(slot, name))) {
            name.clear();
        }
        Handler()->SendPermissionChange(name, kind, value);
        return;
    }
    PermissionFlags& row = RowOf(slot);
    // True only for the host's own slot. The defaults have no player and do not count.
    const bool hostRow = slot >= 0 && session::Transport() != nullptr &&
                         session::Transport()->GetPlayerHandle(slot) == session::LocalHandle();
    if (hostRow) {
        // The host keeps every permission: taking one away from its own row is turned into
        // granting it, in the row and in the world's copy.
        value = 1;
        if (World* world = session::TheWorld()) {
            world->permissions.Set(kind, 1);
        }
    }
    row.Set(kind, value != 0 ? 1 : 0);
    // Granting ManageSession grants every kind. The reverse does not hold: setting it to 0 later
    // clears that one kind and leaves the other seven at 1.
    if (value != 0 && kind == static_cast<std::int32_t>(PermissionKind::ManageSession)) {
        row.SetAll(1);
    }
    // Granting Other0 brings ExclusiveToken along; taking Other0 away leaves ExclusiveToken as it
    // is.
    if (value != 0 && kind == static_cast<std::int32_t>(PermissionKind::Other0)) {
        row.Set(static_cast<std::int32_t>(PermissionKind::ExclusiveToken), 1);
    }
    // A caller with several changes can pass 0 until the last one and so send a single record.
    if (broadcast == 1) {
        Broadcast();
    }
}

void SessionSettings::ResetPlayerPermissions(std::int32_t slot, std::int32_t broadcast) {
    if (slot < 0 || slot >= PlayerSlots) {
        ReportWarning(__LINE__, __FILE__, "0 <= slot && slot < 6", "no player slot of that number");
        return;
    }
    if (!session::IsHostRole()) {
        return;
    }
    // Writes the row itself, not through RowOf, so it also works for a slot whose player is not
    // known to the transport.
    playerPermissions[static_cast<std::size_t>(slot)] = defaultPermissions;
    if (broadcast == 1) {
        Broadcast();
    }
}

// ---- Players.

int SessionSettings::IsPlayer(std::int32_t playerHandle) const {
    // A 0 marks a free entry, so without this test handle 0 would be found in any list that is not
    // full.
    if (playerHandle == 0) {
        return 0;
    }
    return std::find(playerHandles.begin(), playerHandles.end(), playerHandle) != playerHandles.end() ? 1 : 0;
}

int SessionSettings::IsPlayerSlot(std::int32_t slot) const {
    SessionTransport* transport = session::Transport();
    return transport != nullptr ? IsPlayer(transport->GetPlayerHandle(slot)) : 0;
}

// On the host an add value of 1 enters the player, and any other value removes the handle.
void SessionSettings::SetPlayer(std::int32_t playerHandle, std::uint8_t add, std::int32_t broadcast) {
    if (!session::InMultiplayerGame()) {
        return;
    }
    if (session::IsClientRole()) {
        Handler()->SendPlayerSlotChange(playerHandle, add);
        return;
    }
    if (add == 1) {
        // Handle 0 and a player already listed are passed over without a broadcast, so the list
        // holds no handle twice through this path.
        if (playerHandle == 0 || IsPlayer(playerHandle) == 1) {
            return;
        }
        const auto freeEntry = std::find(playerHandles.begin(), playerHandles.end(), 0);
        // The list has a fixed size; when it is full, the new player is reported and left out, and
        // nobody is replaced.
        if (freeEntry == playerHandles.end()) {
            ReportAssertion(__LINE__, __FILE__, "freeEntry != playerHandles.end()",
                            "the player list is full");
            return;
        }
        *freeEntry = playerHandle;
        if (broadcast == 1) {
            Broadcast();
        }
        return;
    }
    bool cleared = false;
    for (std::int32_t& handle : playerHandles) {
        if (playerHandle != 0 && handle == playerHandle) {
            handle = 0;
            cleared = true;
        }
    }
    // Removing a handle that was not listed changes nothing and sends nothing.
    if (cleared && broadcast == 1) {
        Broadcast();
    }
}

// ---- Party slots.

std::int32_t SessionSettings::GetSlotController(std::int32_t partySlot) {
    // Answers with a player slot though handles are stored. This is not a plain read: when the
    // stored controller has no slot any more, the host becomes the controller.
    if (!IsPartySlot(partySlot)) {
        ReportAssertion(__LINE__, __FILE__, "0 <= partySlot && partySlot < 6",
                        "no party slot of that number");
        return -1;
    }
    const std::int32_t slot =
        session::SlotOf(static_cast<std::int32_t>(slotControllers[static_cast<std::size_t>(partySlot)]));
    if (slot >= 0) {
        return slot;
    }
    const std::int32_t hostHandle = session::HostHandle();
    if (hostHandle == 0) {
        return -1;
    }
    // The replacement is stored, so the next call finds it directly. The host broadcasts it; a
    // client corrects only its own copy. With no host known, -1 is answered and the entry stays.
    slotControllers[static_cast<std::size_t>(partySlot)] = static_cast<std::uint32_t>(hostHandle);
    if (session::IsHostRole()) {
        Broadcast();
    }
    return session::SlotOf(hostHandle);
}

void SessionSettings::SetSlotController(std::int32_t partySlot, std::int32_t playerSlot,
                                        std::uint8_t broadcast, std::uint8_t handOver) {
    if (!IsPartySlot(partySlot) || playerSlot < -1 || playerSlot >= PlayerSlots) {
        ReportAssertion(__LINE__, __FILE__, "0 <= partySlot < 6 && -1 <= playerSlot < 6",
                        "no party or player slot of that number");
        return;
    }
    if (!session::InMultiplayerGame()) {
        return;
    }
    SessionTransport* transport = session::Transport();
    if (transport == nullptr) {
        return;
    }
    if (session::IsClientRole()) {
        std::string name;
        if (playerSlot < 0 || !transport->GetPlayerName(playerSlot, name)) {
            name.clear();
        }
        Handler()->SendPartySlotController(name, partySlot, broadcast, handOver);
        return;
    }
    const auto index = static_cast<std::size_t>(partySlot);
    // A slot in state 2 keeps its controller until the state changes. The test sits after the
    // client branch, so it is the host's state that decides.
    if (partySlotStates[index] == 2) {
        return;
    }
    const std::int32_t handle = playerSlot >= 0 ? transport->GetPlayerHandle(playerSlot) : 0;
    // An empty or unknown player slot cannot take control.
    if (handle == 0) {
        return;
    }
    if (static_cast<std::uint32_t>(handle) != slotControllers[index]) {
        // The pending character updates are gathered and sent while the old controller is still
        // entered, and only then does control pass. This is done for a slot in state 1 when the
        // caller asks for it.
        if (partySlotStates[index] == 1 && handOver == 1) {
            Handler()->CollectCharacterUpdates(0, partySlot, 0);
            Handler()->BroadcastCharacterUpdates(0, partySlot, 0);
        }
        slotControllers[index] = static_cast<std::uint32_t>(handle);
    }
    if (broadcast == 1) {
        Broadcast();
    }
    World* world = session::TheWorld();
    // In phase 0 of a running game the slot's creature is given to the controller as well. This
    // stands outside the comparison above, so it also happens when the controller did not change.
    // A negative id means no creature in the slot.
    if (phase == 0 && world != nullptr && world->gameRunning == 1) {
        const std::int32_t creatureId = world->GetCharacterInSlot(static_cast<std::int16_t>(partySlot));
        if (creatureId >= 0) {
            Handler()->SendGiveObject(handle, creatureId);
        }
    }
}

std::uint8_t SessionSettings::GetPartySlotFlag(std::int32_t partySlot) const {
    // A bad slot answers 0 without a report, unlike the setters.
    return IsPartySlot(partySlot) ? partySlotFlags[static_cast<std::size_t>(partySlot)] : 0;
}

void SessionSettings::SetPartySlotFlag(std::int32_t partySlot, std::uint8_t value, std::int32_t broadcast) {
    if (!IsPartySlot(partySlot)) {
        ReportAssertion(__LINE__, __FILE__, "0 <= partySlot && partySlot < 6",
                        "no party slot of that number");
        return;
    }
    if (!session::InMultiplayerGame()) {
        return;
    }
    // The client's own flag stays as it is until the host's settings bring the new one.
    if (session::IsClientRole()) {
        Handler()->SendPartySlotFlag(partySlot, value);
        return;
    }
    partySlotFlags[static_cast<std::size_t>(partySlot)] = value;
    if (broadcast == 1) {
        Broadcast();
    }
}

std::uint8_t SessionSettings::GetPartySlotState(std::int32_t partySlot) const {
    return IsPartySlot(partySlot) ? partySlotStates[static_cast<std::size_t>(partySlot)] : 0;
}

// The state code is a request, not the state itself: on the host 8 leads to state 2, 10 and 11 to
// 1, 9 and 12 to 0. Another code changes no state, but the slot's flag is still cleared and the
// broadcast still made.
void SessionSettings::RequestSlotState(std::int32_t partySlot, std::uint8_t stateCode, std::uint8_t fill,
                                       std::int32_t broadcast) {
    if (!IsPartySlot(partySlot)) {
        ReportAssertion(__LINE__, __FILE__, "0 <= partySlot && partySlot < 6",
                        "no party slot of that number");
        return;
    }
    if (!session::InMultiplayerGame()) {
        return;
    }
    const std::int32_t localSlot = session::SlotOf(session::LocalHandle());
    if (session::IsClientRole()) {
        // Only the slot's controller may ask. A client that does not control the slot sends
        // nothing and reports nothing.
        if (GetSlotController(partySlot) == localSlot) {
            Handler()->SendPartySlotStateRequest(partySlot, stateCode);
        }
        return;
    }
    const auto index = static_cast<std::size_t>(partySlot);
    partySlotFlags[index] = 0;
    characterAskedAgain[index] = false;
    // True when another player controls the slot. It decides whether the host empties its own copy
    // of the character or leaves it alone.
    const bool otherController = GetSlotController(partySlot) != localSlot;
    switch (stateCode) {
        case 8:
            partySlotStates[index] = 2;
            // For a remote controller the host's copy is emptied; for the host's own slot the
            // creature stays in place.
            if (otherController) {
                EmptyCharacterSlot(partySlot);
            }
            break;
        case 10:
        case 11:
            // The slot turns to 1 at once when the host controls it or the caller says it is
            // filled. Otherwise the controller is asked for the character and the state stays
            // unchanged in this call.
            if (!otherController || fill == 1) {
                partySlotStates[index] = 1;
            } else {
                Handler()->RequestCharacter(static_cast<std::int16_t>(partySlot), 0,
                                            static_cast<std::int16_t>(GetSlotController(partySlot)));
            }
            break;
        case 9:
        case 12:
            partySlotStates[index] = 0;
            if (otherController) {
                EmptyCharacterSlot(partySlot);
            }
            break;
        default:
            break;
    }
    if (broadcast == 1) {
        Broadcast();
    }
}

// ---- Mode bytes.

void SessionSettings::SetSessionMode(std::uint8_t modeValue) {
    // Tested before anything else, so a bad value is reported even outside a multiplayer game and
    // is not sent on by a client.
    if (modeValue != 1 && modeValue != 3 && modeValue != 7) {
        ReportAssertion(__LINE__, __FILE__, "mode == 1 || mode == 3 || mode == 7",
                        "no session mode of that value");
        return;
    }
    if (!session::InMultiplayerGame()) {
        return;
    }
    if (session::IsClientRole()) {
        Handler()->SendSessionMode(modeValue);
        return;
    }
    mode = modeValue;
    // There is no way to hold this broadcast back, unlike the setters with a broadcast argument.
    Broadcast();
}

void SessionSettings::SetSessionOption9(std::uint8_t value) {
    if (!session::InMultiplayerGame()) {
        return;
    }
    if (session::IsClientRole()) {
        Handler()->SendSessionOption9(value);
        return;
    }
    // Any byte is accepted and stored, with no range test as the mode has.
    option9 = value;
    Broadcast();
}

void SessionSettings::SetSessionOpenFlag(std::uint8_t value, std::int32_t broadcast) {
    if (!session::InMultiplayerGame()) {
        return;
    }
    if (session::IsClientRole()) {
        Handler()->SendSessionOpenFlag(value);
        return;
    }
    openFlag = value;
    // The transport keeps the open flag too. It is set there and the session updated whether or
    // not the settings are broadcast, so the two do not drift apart.
    if (SessionTransport* transport = session::Transport()) {
        transport->SetOpenFlag(value);
        transport->UpdateSession();
    }
    if (broadcast == 1) {
        Broadcast();
    }
}

void SessionSettings::SetSessionPhase(std::uint8_t value) {
    // Stored on every peer, since there is no client branch. Only the host announces it, in a
    // packet of its own and not through Broadcast.
    phase = value;
    if (session::IsHostRole()) {
        Handler()->SendSessionPhase(value);
    }
}

void SessionSettings::SetSessionOptionA(std::uint8_t value) {
    // Follows the phase: stored locally on any side, announced by the host alone.
    optionA = value;
    if (session::IsHostRole()) {
        Handler()->SendSessionOptionA(value);
    }
}

void SessionSettings::SetArrival(const std::string& areaName, std::int32_t x, std::int32_t y) {
    if (!session::IsHostRole()) {
        return;
    }
    // Cut to the length the record can carry, so the host keeps the same name as the one its peers
    // receive.
    arrivalArea = areaName.substr(0, ArrivalNameMax);
    arrivalX = x;
    arrivalY = y;
    Broadcast();
}

void SessionSettings::SaveControllers(std::uint32_t playerHandle) {
    // One level only: a second save before a restore would store the already replaced controllers
    // and lose the first set. Nothing is broadcast by either call.
    savedControllers = slotControllers;
    slotControllers.fill(playerHandle);
}

void SessionSettings::RestoreControllers() {
    slotControllers = savedControllers;
}

void SessionSettings::OnPlayerLeft(std::int32_t playerHandle) {
    // A 0 would match the free entries of the list and the unset controllers, and would give all
    // of those slots to the host.
    if (playerHandle == 0) {
        return;
    }
    for (std::int32_t& handle : playerHandles) {
        if (handle == playerHandle) {
            handle = 0;
        }
    }
    const auto hostHandle = static_cast<std::uint32_t>(session::HostHandle());
    World* world = session::TheWorld();
    for (std::size_t partySlot = 0; partySlot < slotControllers.size(); ++partySlot) {
        if (slotControllers[partySlot] != static_cast<std::uint32_t>(playerHandle)) {
            continue;
        }
        // Every peer does this for itself. Without a known host the handle is 0, and
        // GetSlotController fills the slot in once a host is there.
        slotControllers[partySlot] = hostHandle;
        const bool noCharacter =
            world == nullptr || world->GetCharacterInSlot(static_cast<std::int16_t>(partySlot)) == -1;
        // State 2 falls back to 0, and so does state 1 without a character. A slot at 1 whose
        // creature exists stays at 1 and goes on under the host. Without a world, no slot counts
        // as having a character.
        if (partySlotStates[partySlot] == 2 || (partySlotStates[partySlot] == 1 && noCharacter)) {
            partySlotStates[partySlot] = 0;
        }
    }
    // What follows concerns the token and the screens, which the host alone takes over.
    if (!session::IsHostRole()) {
        return;
    }
    GameScreen* gameScreen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    // Both tests are needed: tokenHolder may still name a player while nothing is held.
    if (tokenHolder == static_cast<std::uint32_t>(playerHandle) && tokenHeld == 1) {
        // The leaving player's conversation goes on with the host choosing:
        // the host leaves the watching peers' state for the choosing peer's.
        if (world != nullptr && world->worldState.code == WorldStateCode::ExclusiveB) {
            if (gameScreen != nullptr) {
                gameScreen->TakeOverDialogue();
            }
            world->worldState.Set(WorldStateCode::ExclusiveA);
        }
        // tokenHeld stays 1, so the token passes to the host without a moment in which it is free.
        tokenHolder = hostHandle;
        tokenValue = 0;
    }
    // Read once, before the takeovers below, so both screen tests look at the same screen.
    const ScreenBase* active = theApp != nullptr ? theApp->activeScreen.Get() : nullptr;
    if (screenHolder == static_cast<std::uint32_t>(playerHandle) && screenHoldFlag == 1) {
        screenHolder = hostHandle;
        // Screen 17, still shown, is now the host's.
        InnScreen* inn = theApp != nullptr ? GetNumberedScreen<InnScreen>(*theApp) : nullptr;
        // The screen is told of its new holder even when it is not the one shown; the world state
        // is cleared only when it is.
        if (inn != nullptr) {
            inn->OnHolderTakenOver(hostHandle);
        }
        if (inn != nullptr && active == inn) {
            if (gameScreen != nullptr) {
                gameScreen->screenTakeOver = 1;
            }
            if (world != nullptr) {
                world->worldState.Set(WorldStateCode::None);
            }
        }
    }
    // The world map shown for the leaving player is the host's now.
    if (gameScreen != nullptr && active != nullptr && active == theApp->GetScreenSlot(WorldMapScreenSlot) &&
        gameScreen->worldMapTraveller == static_cast<std::uint32_t>(playerHandle)) {
        // Reached only when the map is the active screen and the leaving player is its traveller.
        // For any other traveller the map stays as it is.
        gameScreen->TakeOverWorldMap();
    }
}

}  // namespace wf
