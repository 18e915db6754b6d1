// The session's world map packets: a client asks for the map ("mr") or for
// its close ("mc"), the host opens or closes it on every client ("ms"), a
// destination chosen on it is asked of the host ("mQ") or carried out by
// every peer ("ma").
#include <string>

#include "core/application.h"
#include "core/world.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/sound.h"
#include "screens/game_screen.h"
#include "screens/world_map_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "session/session_objects.h"
#include "session/session_packet_reader.h"
#include "session/session_settings.h"

namespace wf {

namespace {

// Equals the one 32-bit value that RequestWorldMap writes; OnWorldMapRequest hands it to
// HasPayloadLength before it reads the value.
constexpr std::size_t MapRequestLength = 4;
constexpr std::int32_t JourneyAnnounceTextId = 16493;
constexpr std::int32_t AnnounceSoundChannel = 5;

// Null without an application or a game screen, so callers test the result before they use it.
GameScreen* TheGameScreen() {
    return theApp != nullptr ? theApp->gameScreen.get() : nullptr;
}

WorldMapScreen* TheWorldMapScreen() {
    return theApp != nullptr ? theApp->worldMapScreen.get() : nullptr;
}

// The cast also yields null when the active object is not a Screen, so null here does not prove
// that nothing is active.
Screen* ActiveScreen() {
    return theApp != nullptr ? dynamic_cast<Screen*>(theApp->activeScreen.Get()) : nullptr;
}

// The switch is asked of the screen that is up now, which is left in favour of the new one. With
// no active screen the new one is switched to from itself.
void ShowScreen(Screen& screen) {
    if (Screen* active = ActiveScreen(); active != nullptr) {
        active->SwitchTo(screen);
    } else {
        screen.SwitchTo(screen);
    }
}

// One chosen destination, in the order its fields travel in the packet. It is filled by position
// in RequestWorldMapDestination, SendWorldMapDestination and ChooseWorldMapDestination, so a
// change of field order must be made there too; two swapped strings would still compile.
struct Destination {
    std::string areaName;
    std::int32_t areaValue = 0;
    std::string journeyName;
    std::uint16_t journeyCode = 0;
    std::uint8_t announce = 0;
    std::int32_t journeyValue = 0;
};

// The payload of "mQ" and "ma"; false (reported) for a field that cannot go.
bool BuildDestination(const Destination& destination, session::PayloadWriter& writer, const char* sender) {
    // Both tests come before the first write, so a refused destination leaves the writer as it
    // was. The journey name is held to a size because ReadDestination takes its length from a
    // single byte; its characters are not checked here.
    if (!IsSafeResourceName(destination.areaName) ||
        destination.journeyName.size() > SessionMessageHandler::MaxJourneyNameBytes) {
        ReportWarning(__LINE__, __FILE__, sender, "a destination without a safe area name: nothing is sent");
        return false;
    }
    // The order and widths must stay those of ReadDestination. A six-letter area name with an
    // empty journey name makes 7 + 4 + 1 + 2 + 1 + 4 = 19 bytes, each text being a length byte and
    // its characters.
    writer.CountedText(destination.areaName);
    writer.S32(destination.areaValue);
    writer.CountedText(destination.journeyName);
    writer.U16(destination.journeyCode);
    writer.U8(destination.announce);
    writer.S32(destination.journeyValue);
    return true;
}

// Succeeds only if each field was read and ReadWhole accepts the reader afterwards. On failure
// some fields of the result may already be filled, so the callers drop it whole.
bool ReadDestination(SessionMessageHandler::Packet packet, Destination& out, const char* receiver) {
    ByteReader reader(session::PayloadOf(packet));
    std::uint8_t journeyLength = 0;
    // The chain stops at the first failure, so a packet shorter than its header has no field read
    // from it.
    bool read = packet.size() >= PacketHeaderLength &&
                session::ReadCountedName(reader, out.areaName, false) && reader.ReadS32(out.areaValue) &&
                reader.ReadU8(journeyLength);
    if (read) {
        // The journey name is taken as plain bytes and may be empty. ReadSpan gives no success
        // flag of its own, hence the question to Failed() before the remaining fields are read.
        const std::span<const std::uint8_t> journey = reader.ReadSpan(journeyLength);
        out.journeyName.assign(journey.begin(), journey.end());
        read = !reader.Failed() && reader.ReadU16(out.journeyCode) && reader.ReadU8(out.announce) &&
               reader.ReadS32(out.journeyValue);
    }
    // ReadWhole stands first so that it runs even when a field was missing, and gets the
    // receiver's name for its report. The other way round a short packet would be dropped without
    // passing through it.
    return session::ReadWhole(reader, __LINE__, receiver) && read;
}

// The player the world map is open for: the one the host's game screen
// lets travel, else the one the last "ms" named.
std::uint32_t MapHolder(const SessionMessageHandler& handler) {
    const GameScreen* screen = TheGameScreen();
    // Zero stands for no traveller, and the host then falls back on the handle that
    // SendWorldMapScreenState recorded. On a client the game screen's traveller is not consulted
    // at all.
    if (session::IsHost() && screen != nullptr && screen->worldMapTraveller != 0) {
        return screen->worldMapTraveller;
    }
    return handler.worldMapPlayer;
}

// Shows text 16493 in the message area and plays its sound once.
void AnnounceJourney() {
    StringTableEntry entry;
    // The application is used without a test: this is reached only through CarryOutDestination,
    // whose callers have passed HasWorldMapScreen, and that fails without an application.
    static_cast<void>(theApp->stringTable.GetText(JourneyAnnounceTextId, entry));
    if (GameScreen* screen = TheGameScreen(); screen != nullptr) {
        static_cast<void>(screen->AddMessageLine("", entry.text, screen->defaultMessageColour, 0));
    }
    // The sound is optional. By now the text line has been added, so a missing or refused sound
    // name costs only the sound.
    if (entry.soundName.empty() || !IsSafeResourceName(entry.soundName)) {
        return;
    }
    Sound sound(ResourceName(entry.soundName));
    sound.SetMode(Sound::ModeOnce);
    sound.SetChannel(AnnounceSoundChannel, nullptr);
    static_cast<void>(sound.Play(0));
}

}  // namespace

// ---- The world map screen.

std::uint8_t SessionMessageHandler::RequestWorldMap(std::int32_t value) {
    // The value goes out signed and is read back unsigned by OnWorldMapRequest, which keeps only
    // its low 16 bits.
    session::PayloadWriter writer;
    writer.S32(value);
    return SendToHost('m', 'r', writer.bytes, __LINE__);
}

// The request carries no payload, and OnWorldMapCloseRequest insists on a length of 0.
std::uint8_t SessionMessageHandler::RequestWorldMapClose() {
    return SendToHost('m', 'c', {}, __LINE__);
}

std::uint8_t SessionMessageHandler::SendWorldMapScreenState(std::uint8_t openFlag, std::uint32_t playerHandle,
                                                            std::uint32_t value) {
    if (!session::IsHost()) {
        return 0;
    }
    // The host notes the map's player itself, since OnWorldMapScreenState runs only on clients.
    // MapHolder reads this value later to judge who may choose a destination. A flag other than 1
    // clears it.
    worldMapPlayer = openFlag == 1 ? playerHandle : 0;
    // A closed map is open for nobody: its last player chooses no more.
    if (GameScreen* screen = TheGameScreen(); openFlag != 1 && screen != nullptr) {
        screen->worldMapTraveller = 0;
    }
    // Nine bytes, 1 + 4 + 4, in the order OnWorldMapScreenState reads them.
    session::PayloadWriter writer;
    writer.U8(openFlag);
    writer.U32(playerHandle);
    writer.U32(value);
    return SendToAll('m', 's', writer.bytes, __LINE__);
}

// Returns 1 once the request has been handled, even if the game screen was told to refuse it; 0
// means the packet itself was not taken.
std::uint8_t SessionMessageHandler::OnWorldMapRequest(std::int32_t sender, Packet packet) {
    GameScreen* screen = TheGameScreen();
    if (!session::IsHost() || screen == nullptr || session::SlotOf(sender) < 0 ||
        !session::HasPayloadLength(packet, MapRequestLength, __LINE__,
                                   "SessionMessageHandler::OnWorldMapRequest")) {
        return 0;
    }
    ByteReader reader(session::PayloadOf(packet));
    std::uint32_t value = 0;
    // The result can be dropped because the payload length was checked above.
    static_cast<void>(reader.ReadU32(value));
    // The asking player is known by the packet's sender; the payload names none.
    const auto player = static_cast<std::uint32_t>(sender);
    // Only the low half counts: 0x00012345 becomes 0x2345, and a requested -1 arrives as 65535.
    const auto shortValue = static_cast<std::uint16_t>(value & 0xFFFF);
    if (session::HostBusyHeld()) {
        screen->RefuseWorldMapRequest(player, shortValue);
    } else {
        screen->AcceptWorldMapRequest(player, shortValue);
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnWorldMapCloseRequest(std::int32_t sender, Packet packet) {
    if (!session::IsHost() || session::SlotOf(sender) < 0 ||
        !session::HasPayloadLength(packet, 0, __LINE__, "SessionMessageHandler::OnWorldMapCloseRequest")) {
        return 0;
    }
    WorldMapScreen* map = TheWorldMapScreen();
    // A map that is not showing needs no closing: the request counts as handled and the clients
    // are told nothing.
    if (map == nullptr || ActiveScreen() != map) {
        return 1;
    }
    // The clients are told first, and the same call clears the recorded player and the game
    // screen's traveller, so MapHolder gives 0 before the host's own map closes.
    static_cast<void>(SendWorldMapScreenState(0, 0, 0));
    map->Close(0);
    if (GameScreen* game = TheGameScreen(); game != nullptr) {
        ShowScreen(*game);
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnWorldMapScreenState(std::int32_t sender, Packet packet) {
    if (!session::IsClient() || !session::IsFromHost(sender)) {
        return 0;
    }
    ByteReader reader(session::PayloadOf(packet));
    std::uint8_t openFlag = 0;
    std::uint32_t playerHandle = 0;
    std::uint32_t value = 0;
    const bool read = packet.size() >= PacketHeaderLength && reader.ReadU8(openFlag) &&
                      reader.ReadU32(playerHandle) && reader.ReadU32(value);
    if (!session::ReadWhole(reader, __LINE__, "SessionMessageHandler::OnWorldMapScreenState") || !read) {
        return 0;
    }
    // A peer without the map screen still counts the packet as handled; only an open is worth a
    // warning, as there is nothing to close.
    WorldMapScreen* map = TheWorldMapScreen();
    if (map == nullptr) {
        if (openFlag == 1) {
            ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnWorldMapScreenState",
                          "no world map screen: nothing is opened");
        }
        return 1;
    }
    // Becomes 1 on the one client whose own player the map is open for, and 0 on the others, so
    // Open can tell the two apart.
    const std::int32_t localPlayer =
        static_cast<std::int32_t>(playerHandle) == session::LocalHandle() ? 1 : 0;
    const auto openValue = static_cast<std::int32_t>(value);
    // While another screen is up only an open has an effect, and the map must then also be made
    // the active screen.
    if (ActiveScreen() != map) {
        if (openFlag == 1) {
            worldMapPlayer = playerHandle;
            map->Open(1, openValue, localPlayer);
            ShowScreen(*map);
        }
        return 1;
    }
    // The map is already up, so it is closed in either case. An open that follows starts it afresh
    // with the new player and value and needs no ShowScreen.
    map->Close(0);
    if (openFlag == 0) {
        worldMapPlayer = 0;
        if (GameScreen* game = TheGameScreen(); game != nullptr) {
            ShowScreen(*game);
        }
        return 1;
    }
    worldMapPlayer = playerHandle;
    map->Open(1, openValue, localPlayer);
    return 1;
}

// ---- The destination.

std::uint8_t SessionMessageHandler::RequestWorldMapDestination(
    const std::string& areaName, std::int32_t areaValue, const std::string& journeyName,
    std::uint16_t journeyCode, std::uint8_t announce, std::int32_t journeyValue) {
    session::PayloadWriter writer;
    if (!BuildDestination({areaName, areaValue, journeyName, journeyCode, announce, journeyValue}, writer,
                          "SessionMessageHandler::RequestWorldMapDestination")) {
        return 0;
    }
    // Sent to all peers, though only the host acts on it: OnWorldMapDestinationRequest returns at
    // once elsewhere.
    return SendToAll('m', 'Q', writer.bytes, __LINE__);
}

// Carries the same payload as the request, but its receivers start the journey at once, without
// the save that goes before a requested one. Who may send it is judged by OnWorldMapDestination.
std::uint8_t SessionMessageHandler::SendWorldMapDestination(const std::string& areaName,
                                                            std::int32_t areaValue,
                                                            const std::string& journeyName,
                                                            std::uint16_t journeyCode, std::uint8_t announce,
                                                            std::int32_t journeyValue) {
    session::PayloadWriter writer;
    if (!BuildDestination({areaName, areaValue, journeyName, journeyCode, announce, journeyValue}, writer,
                          "SessionMessageHandler::SendWorldMapDestination")) {
        return 0;
    }
    return SendToAll('m', 'a', writer.bytes, __LINE__);
}

namespace {

// False (reported) when there is no world map screen to journey on.
bool HasWorldMapScreen(const char* receiver) {
    // Has to be asked before CarryOutDestination, which uses the map without a test of its own.
    if (TheWorldMapScreen() == nullptr) {
        ReportWarning(__LINE__, __FILE__, receiver, "no world map screen: no journey");
        return false;
    }
    return true;
}

// Carries out a destination (after the host's save for "mQ"): the World's
// world-map position, the journey, the map closed and the announcement.
void CarryOutDestination(const Destination& destination) {
    WorldMapScreen* map = TheWorldMapScreen();
    World* world = session::TheWorld();
    // OnWorldMapDestination does not ask for a World, so it can be missing here; the journey then
    // starts without the position being recorded.
    if (world != nullptr) {
        // The saved game keeps the position with the World's state.
        world->worldState.destinationName = ResourceName(destination.areaName);
        world->worldStateValue = destination.areaValue;
    }
    // The map is closed and the game screen shown whatever StartJourney answers, since its result
    // is dropped.
    static_cast<void>(map->StartJourney(ResourceName(destination.areaName), destination.journeyName,
                                        destination.journeyCode, destination.announce,
                                        destination.journeyValue));
    map->Close(0);
    if (GameScreen* game = TheGameScreen(); game != nullptr) {
        ShowScreen(*game);
    }
    if (destination.announce != 0) {
        AnnounceJourney();
    }
}

// The host's way with a destination: the game is saved under the journey's
// fixed name first, so that it can be taken up again from before it.
void SaveAndCarryOut(World& world, const Destination& destination) {
    // The name is set beforehand because SaveGame is given none in its call. It stays in the World
    // after the journey.
    world.saveName = World::GetFixedSaveName(World::AutomaticSaveSlot);
    // The result is dropped, so a save that fails does not hold up the journey.
    static_cast<void>(world.SaveGame(1, 0, 1));
    CarryOutDestination(destination);
}

}  // namespace

std::uint8_t SessionMessageHandler::OnWorldMapDestinationRequest(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    // The slot is the index for the permission, while the holder is compared by handle. A negative
    // slot is turned away before it can reach GetPermission.
    const std::int32_t slot = session::SlotOf(sender);
    if (!session::IsHost() || world == nullptr || slot < 0) {
        return 0;
    }
    // Only the player the map is open for, or one with the travel right,
    // chooses where the party goes.
    if (static_cast<std::uint32_t>(sender) != MapHolder(*this) &&
        world->sessionSettings.GetPermission(slot, PermissionKind::WorldMapTravel) != 1) {
        // The right to choose is settled before the payload is read, so a refused player's
        // destination is not even unpacked.
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnWorldMapDestinationRequest",
                      "a destination from a player who may not choose it is refused");
        return 0;
    }
    Destination destination;
    if (!ReadDestination(packet, destination, "SessionMessageHandler::OnWorldMapDestinationRequest")) {
        return 0;
    }
    // The packet was in order, so it counts as handled although no journey can take place.
    if (!HasWorldMapScreen("SessionMessageHandler::OnWorldMapDestinationRequest")) {
        return 1;
    }
    SaveAndCarryOut(*world, destination);
    return 1;
}

// The entry for a choice made on this machine. A client only asks the host and changes nothing
// itself, the host saves and then travels, and a game outside a session travels without that save.
std::uint8_t SessionMessageHandler::ChooseWorldMapDestination(
    const std::string& areaName, std::int32_t areaValue, const std::string& journeyName,
    std::uint16_t journeyCode, std::uint8_t announce, std::int32_t journeyValue) {
    if (session::IsClient()) {
        return RequestWorldMapDestination(areaName, areaValue, journeyName, journeyCode, announce,
                                          journeyValue);
    }
    World* world = session::TheWorld();
    const Destination destination{areaName, areaValue, journeyName, journeyCode, announce, journeyValue};
    if (world == nullptr || !HasWorldMapScreen("SessionMessageHandler::ChooseWorldMapDestination")) {
        return 0;
    }
    // A client's choice is checked in BuildDestination; the local way does not pass through there,
    // and the name is about to become a ResourceName.
    if (!IsSafeResourceName(areaName)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::ChooseWorldMapDestination",
                      "a destination without a safe area name: no journey");
        return 0;
    }
    if (session::IsHost()) {
        SaveAndCarryOut(*world, destination);
    } else {
        CarryOutDestination(destination);
    }
    return 1;
}

std::uint8_t SessionMessageHandler::OnWorldMapDestination(std::int32_t sender, Packet packet) {
    // Tested before any helper runs, as a packet may be handled outside a session, where the
    // sender test below is skipped.
    if (theApp == nullptr) {
        return 0;
    }
    // In a session only the host or the player the map is open for says
    // where the party goes.
    if (session::InSession() && !session::IsFromHost(sender) &&
        static_cast<std::uint32_t>(sender) != MapHolder(*this)) {
        // On a client the map's player is the one the last "ms" opened it for, so this test
        // depends on that packet having come first.
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::OnWorldMapDestination",
                      "a destination from a player the map is not open for is refused");
        return 0;
    }
    Destination destination;
    if (!ReadDestination(packet, destination, "SessionMessageHandler::OnWorldMapDestination")) {
        return 0;
    }
    if (HasWorldMapScreen("SessionMessageHandler::OnWorldMapDestination")) {
        CarryOutDestination(destination);
    }
    return 1;
}

// ---- The world map's area flags.

std::uint8_t SessionMessageHandler::SendWorldMapAreaFlags(const std::string& areaName, std::uint8_t flag) {
    // Outside a session there is nobody to tell. The flags of this machine's own World are not
    // touched by the sending.
    if (!session::InSession()) {
        return 0;
    }
    if (!IsSafeResourceName(areaName)) {
        ReportWarning(__LINE__, __FILE__, "SessionMessageHandler::SendWorldMapAreaFlags",
                      "no safe area name: nothing is sent");
        return 0;
    }
    session::PayloadWriter writer;
    // Name first, then flag, as OnWorldMapAreaFlags reads them.
    writer.CountedText(areaName);
    writer.U8(flag);
    return SendToAll('m', 'R', writer.bytes, __LINE__);
}

std::uint8_t SessionMessageHandler::OnWorldMapAreaFlags(std::int32_t sender, Packet packet) {
    World* world = session::TheWorld();
    // A sender without a player slot is ignored, and the World must exist because the flags are
    // kept in it.
    if (!session::InSession() || world == nullptr || session::SlotOf(sender) < 0) {
        return 0;
    }
    ByteReader reader(session::PayloadOf(packet));
    std::string areaName;
    std::uint8_t flag = 0;
    const bool read = packet.size() >= PacketHeaderLength &&
                      session::ReadCountedName(reader, areaName, false) && reader.ReadU8(flag);
    // As in ReadDestination, ReadWhole is asked even after a failed read, and the flags change
    // only when both agree.
    if (!session::ReadWhole(reader, __LINE__, "SessionMessageHandler::OnWorldMapAreaFlags") || !read) {
        return 0;
    }
    // The byte is reduced to yes or no: 0 clears, while 1 and 2 both set.
    static_cast<void>(world->worldMap.SetAreaFlags(0, ResourceName(areaName), flag != 0));
    return 1;
}

}  // namespace wf
