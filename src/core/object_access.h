#pragma once
// Scoped accesses to an object of the world's object table, as the table's
// caller protocol asks: the get is asked again while the table answers
// ReadersBusy or WriterBusy, and an access that was granted is released when
// the access object goes, on every path.
#include <cstdint>

#include "core/object_table.h"

namespace wf {

class AreaObject;

// The object table of theApp's world; null without an application or world.
ObjectTable* GetWorldObjectTable();

// What the read and the write access share; made only through them.
class ObjectAccess {
public:
    ~ObjectAccess() { Release(); }
    ObjectAccess(const ObjectAccess&) = delete;
    ObjectAccess& operator=(const ObjectAccess&) = delete;

    // The table's answer to the get; BadId for NoObjectId or a null table,
    // which are not asked, and after Release or Detach.
    ObjectTableResult Result() const { return result_; }
    bool Ok() const { return result_ == ObjectTableResult::Ok; }
    // Null unless Ok.
    AreaObject* Object() const { return object_; }

    // Ends the access now.
    void Release();
    // Hands the access to the caller, who releases it himself with the same
    // id and thread class; answers the object (null unless Ok).
    AreaObject* Detach();

protected:
    enum class Kind : std::uint8_t { Read, Write };
    ObjectAccess(ObjectTable* table, std::int32_t id, ThreadClass threadClass, Kind kind);

private:
    ObjectTable* table_;
    std::int32_t id_;
    ThreadClass threadClass_;
    Kind kind_;
    ObjectTableResult result_ = ObjectTableResult::BadId;
    AreaObject* object_ = nullptr;
};

// A read access of the thread class.
class ObjectReadAccess : public ObjectAccess {
public:
    ObjectReadAccess(ObjectTable* table, std::int32_t id, ThreadClass threadClass = ThreadClass::Game)
        : ObjectAccess(table, id, threadClass, Kind::Read) {}
    // From theApp's world.
    explicit ObjectReadAccess(std::int32_t id, ThreadClass threadClass = ThreadClass::Game)
        : ObjectReadAccess(GetWorldObjectTable(), id, threadClass) {}
};

// A write access; only the game thread class writes.
class ObjectWriteAccess : public ObjectAccess {
public:
    ObjectWriteAccess(ObjectTable* table, std::int32_t id)
        : ObjectAccess(table, id, ThreadClass::Game, Kind::Write) {}
    // From theApp's world.
    explicit ObjectWriteAccess(std::int32_t id) : ObjectWriteAccess(GetWorldObjectTable(), id) {}
};

}  // namespace wf
