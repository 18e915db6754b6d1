#pragma once
// Access of the game thread to the world's objects, as the messages and the
// queue take it: a read of the thread class Game, repeated while
// the table answers ReadersBusy or WriterBusy, and released when the access
// object goes, on every path.
#include <cstdint>

#include "core/object_table.h"

namespace wf {

class AreaObject;

class GameObjectRead {
public:
    // Reads the object of the id from theApp's world. NoObjectId, a missing
    // application or world answer BadId without asking the table.
    explicit GameObjectRead(std::int32_t id);
    ~GameObjectRead();
    GameObjectRead(const GameObjectRead&) = delete;
    GameObjectRead& operator=(const GameObjectRead&) = delete;

    ObjectTableResult Result() const { return result_; }
    bool Ok() const { return result_ == ObjectTableResult::Ok; }
    // Null unless Ok.
    AreaObject* Object() const { return object_; }

private:
    ObjectTable* table_ = nullptr;
    std::int32_t id_;
    ObjectTableResult result_ = ObjectTableResult::BadId;
    AreaObject* object_ = nullptr;
};

}  // namespace wf
