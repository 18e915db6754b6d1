#pragma once
// The owner's answer to an inventory move ("IR"): the success byte, with
// success whether an item came out of the slot and its values (u8 name
// length, the name, three u16 charges, u16 expiry, u32 flags), then the i32
// refusal text (-1 none).
#include <cstdint>
#include <memory>
#include <span>

namespace wf {

class ItemInstance;

namespace inventory_moves {

// Reads the answer (a whole packet, header first). A success hands the
// carried item over (queued for deletion) for the one received; a refusal
// or an answer that cannot be read leaves it. Answers the success byte (0
// for an answer that cannot be read, the text then untouched).
std::uint8_t ReceiveReply(std::span<const std::uint8_t> packet, std::unique_ptr<ItemInstance>& carried,
                          std::int32_t& outText);
// Sends the answer to the player; false when it cannot be sent (reported).
bool SendReply(std::int32_t playerHandle, std::uint8_t success, const ItemInstance* item, std::int32_t text);

}  // namespace inventory_moves
}  // namespace wf
