// The object that runs the area's own script, made when the area loads.
#include "scriptable/area_script_object.h"

#include <memory>
#include <new>

#include "area/area.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "scripts/script.h"

namespace wf {

// Creates the object that runs the area's script, and later reads the script's name back through
// it. Creation resets areaScriptObjectId first and sets it only after the object is registered and
// its script installed, so an early return leaves NoneObjectId, which the name lookup answers with
// an empty name. The two methods share only that id; the lookup goes through the owner world's
// object table again and holds no pointer.
void Area::CreateAreaScriptObject(const ResourceName& scriptName) {
    World* owner = GetOwnerWorld();
    areaScriptObjectId = NoneObjectId;
    if (owner == nullptr) {
        return;
    }
    auto* scriptObject = new (std::nothrow) AreaScriptObject(owner->objectTable);
    if (scriptObject == nullptr || scriptObject->id == NoneObjectId) {
        delete scriptObject;  // not registered: still ours
        ReportWarning(__LINE__, __FILE__, "areaScriptObject",
                      "the area's script object could not be registered");
        return;
    }
    // The table owns it now.
    auto script = std::make_unique<Script>();
    script->Load(scriptName, false);
    scriptObject->InstallAreaScript(std::move(script));
    areaScriptObjectId = scriptObject->id;
    const platform::Point origin{0, 0};
    scriptObject->AddToArea(this, &origin, 0, GroundListKind);
}

ResourceName Area::GetAreaScriptName() const {
    World* owner = GetOwnerWorld();
    if (owner == nullptr || areaScriptObjectId == NoneObjectId) {
        return {};
    }
    const ObjectReadAccess access(&owner->objectTable, areaScriptObjectId);
    // The type must be checked before the static_cast below, because the id alone does not prove
    // which class it names.
    if (!access.Ok() || access.Object()->GetObjectType() != AreaScriptTypeCode) {
        return {};
    }
    const Script* script = static_cast<const AreaScriptObject*>(access.Object())->GetScript(7);
    return script != nullptr ? script->name : ResourceName();
}

}  // namespace wf
