/*
 * A GameObjectRead takes a read hold on a world object when constructed and gives it back when
 * destroyed.
 */
#include "messages/game_object_access.h"

#include "core/application.h"

namespace wf {
namespace {

ObjectTable* WorldObjectTable() {
    if (theApp == nullptr || theApp->world == nullptr) {
        return nullptr;
    }
    return &theApp->world->objectTable;
}

bool IsBusy(ObjectTableResult result) {
    return result == ObjectTableResult::ReadersBusy || result == ObjectTableResult::WriterBusy;
}

}  // namespace

GameObjectRead::GameObjectRead(std::int32_t id) : id_(id) {
    if (id == NoObjectId) {
        return;
    }
    table_ = WorldObjectTable();
    if (table_ == nullptr) {
        return;
    }
    // Busy results are retried without limit, so construction can block; any other result ends the
    // loop.
    do {
        result_ = table_->GetForRead(id, ThreadClass::Game, &object_, -1);
    } while (IsBusy(result_));
    // After a failed read object_ is null, whatever GetForRead stored there.
    if (result_ != ObjectTableResult::Ok) {
        object_ = nullptr;
    }
}

GameObjectRead::~GameObjectRead() {
    if (result_ == ObjectTableResult::Ok) {
        table_->ReleaseRead(id_, ThreadClass::Game, -1);
    }
}

}  // namespace wf
