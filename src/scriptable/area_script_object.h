#pragma once
// The script object of one loaded area: the area loader makes it and
// installs the area's own script at level 7 directly; the area steps it at
// every even application tick.
#include "scriptable/scriptable_object.h"

namespace wf {

class ObjectTable;

class AreaScriptObject : public ScriptableObject {
public:
    // Registers the object in the table, which then owns it; when the table
    // refuses it the id stays NoObjectId and the caller deletes it.
    explicit AreaScriptObject(ObjectTable& table);
    ~AreaScriptObject() override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) override {
        return AllowSaving(outTextId);
    }

    // Installs the area's script at level 7 (no message goes to the peers).
    void InstallAreaScript(std::unique_ptr<Script> script);
};

}  // namespace wf
