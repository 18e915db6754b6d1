/*
 * Registers the game and area script objects in the object table and gives each its script. The
 * constructors set the type code only when the table accepts the object; on refusal they put
 * NoObjectId in the id, which the creator can test.
 */
#include "scriptable/game_script_object.h"

#include <utility>

#include "core/object_table.h"
#include "platform/critical_section.h"
#include "scriptable/area_script_object.h"

namespace wf {

GameScriptObject::GameScriptObject(ObjectTable& table) {
    std::int32_t newId = NoObjectId;
    if (table.Add(&newId, this, platform::WaitForever) == ObjectTableResult::Ok) {
        typeCode = GameScriptTypeCode;
    } else {
        id = NoObjectId;
    }
}

GameScriptObject::~GameScriptObject() = default;

// Ownership passes to the level-7 slot, the one GetGameScript reads.
void GameScriptObject::InstallGameScript(std::unique_ptr<Script> script) {
    scripts[ScriptSlotOfLevel(7)] = std::move(script);
}

AreaScriptObject::AreaScriptObject(ObjectTable& table) {
    std::int32_t newId = NoObjectId;
    if (table.Add(&newId, this, platform::WaitForever) == ObjectTableResult::Ok) {
        typeCode = AreaScriptTypeCode;
    } else {
        id = NoObjectId;
    }
}

AreaScriptObject::~AreaScriptObject() = default;

void AreaScriptObject::InstallAreaScript(std::unique_ptr<Script> script) {
    scripts[ScriptSlotOfLevel(7)] = std::move(script);
}

}  // namespace wf
