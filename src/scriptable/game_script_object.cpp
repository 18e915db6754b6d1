#include "scriptable/game_script_object.h"

#include "core/object_table.h"

namespace wf {

GameScriptObject::GameScriptObject(ObjectTable& table) {
    typeCode = ObjectTypeCode::Scriptable;
    std::int32_t newId = NoneObjectId;
    if (table.Add(&newId, this, platform::WaitForever) != ObjectTableResult::Ok) {
        id = NoneObjectId;
    }
}

GameScriptObject::~GameScriptObject() = default;

}  // namespace wf
