#pragma once
// The catalogue of the game-message kinds: kind number to class, for the
// pump's construction of a received message and for reports.
#include <cstdint>
#include <memory>

#include "messages/game_message.h"

namespace wf {

struct MessageKindEntry {
    std::uint8_t kind;
    const char* className;
    // The pump's construction: no source, no target, every member empty.
    std::unique_ptr<GameMessage> (*create)();
};

// The entry of a kind number; null outside 0 .. GameMessageKindCount - 1.
const MessageKindEntry* FindMessageKind(int kind);
// An empty message of the kind; null outside the kind numbers.
std::unique_ptr<GameMessage> CreateMessageOfKind(int kind);
// The kind's class name; "unknown message kind" outside the kind numbers.
const char* GetMessageKindName(int kind);

}  // namespace wf
