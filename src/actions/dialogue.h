#pragma once
// A dialogue the game screen runs.
//
// PROVISIONAL: the dialogue itself (its states, replies and the message that
// loads it) comes with the dialogues; only the object it talks for is here.
#include <cstdint>

#include "core/object_table.h"

namespace wf {

class Dialogue {
public:
    // The object whose dialogue this is: the target of the message that
    // loaded it.
    [[nodiscard]] std::int32_t GetObjectId() const { return objectId; }
    std::int32_t objectId = NoObjectId;
};

}  // namespace wf
