#pragma once
// The dispatch of one received packet by its two header letters: "C"
// packets to the game-message kinds, the session protocol's letter pairs to
// the receivers of the session message handler, packets without the
// protocol's marker to the chat.
#include <cstdint>
#include <span>

namespace wf {

class SessionMessageHandler;

// Handles one packet (header and payload) from the sender. While this peer
// is not yet a player of the session settings, only the session settings,
// the version check and a character are taken; every other packet is
// dropped. A packet too short for its header is dropped with a report.
void DispatchPacket(SessionMessageHandler& handler, std::int32_t sender,
                    std::span<const std::uint8_t> packet);

// Builds the message of a "C" packet's kind, lets it unmarshal the packet
// and executes it when that answers 1; while it does, the message queue
// names the sender as the message's sender. A kind number outside the
// catalogue builds nothing.
void DispatchGameMessagePacket(std::span<const std::uint8_t> packet, std::int32_t sender);

// Calls the receiver of a session letter pair; false when the pair has none.
bool DispatchSessionPacket(SessionMessageHandler& handler, std::int32_t sender, std::uint8_t majorLetter,
                           std::uint8_t minorLetter, std::span<const std::uint8_t> packet);

// A client whose host has gone on to the game while the client has not read
// it yet (from the change of phase it is told of) holds the host's game
// messages (they change the game it is about
// to read); once the game is read they are executed in the order they came,
// and a join that failed drops them. Held per application, bounded.
void HoldGameMessagesUntilTheGameIsRead();
void ExecuteHeldGameMessages();
void DropHeldGameMessages();

}  // namespace wf
