/*
 * Gets an object from the table in the constructor and gives the access back at most once, through
 * Release, which the destructor also calls. result_ carries the state between them: Ok means a
 * release is still owed, and Detach resets it so that none follows.
 */
#include "core/object_access.h"

#include "core/application.h"

namespace wf {

ObjectTable* GetWorldObjectTable() {
    if (theApp == nullptr || theApp->GetWorld() == nullptr) {
        return nullptr;
    }
    return &theApp->GetWorld()->objectTable;
}

ObjectAccess::ObjectAccess(ObjectTable* table, std::int32_t id, ThreadClass threadClass, Kind kind)
    : table_(table), id_(id), threadClass_(threadClass), kind_(kind) {
    if (table_ == nullptr || id == NoObjectId) {
        return;
    }
    do {
        // A busy answer repeats the get without limit; another answer, such as a stale id, ends
        // the loop.
        result_ = kind == Kind::Read ? table_->GetForRead(id, threadClass, &object_, -1)
                                     : table_->GetForWrite(id, threadClass, &object_, -1);
    } while (result_ == ObjectTableResult::ReadersBusy || result_ == ObjectTableResult::WriterBusy);
    if (result_ != ObjectTableResult::Ok) {
        object_ = nullptr;
    }
}

void ObjectAccess::Release() {
    if (Detach() == nullptr) {
        return;
    }
    if (kind_ == Kind::Read) {
        table_->ReleaseRead(id_, threadClass_, -1);
    } else {
        table_->ReleaseWrite(id_, threadClass_, -1);
    }
}

AreaObject* ObjectAccess::Detach() {
    AreaObject* object = result_ == ObjectTableResult::Ok ? object_ : nullptr;
    result_ = ObjectTableResult::BadId;
    object_ = nullptr;
    return object;
}

}  // namespace wf
