#pragma once
// The object that runs the game-wide script: one per running game, made when
// the game is set up and deleted with the other objects when it is cleared.
//
// PROVISIONAL: it registers itself and keeps its script; running the script
// each tick comes with the scriptable objects.
#include <memory>
#include <utility>

#include "area_objects/area_object.h"
#include "scripts/script.h"

namespace wf {

class ObjectTable;

class GameScriptObject : public AreaObject {
public:
    // Registers the object in the table, which then owns it; when the table
    // refuses it the id stays NoneObjectId and the caller deletes it.
    explicit GameScriptObject(ObjectTable& table);
    ~GameScriptObject() override;

    Script* GetScript() const { return script_.get(); }
    // The new script replaces (and deletes) the one held before.
    void SetScript(std::unique_ptr<Script> script) { script_ = std::move(script); }

private:
    std::unique_ptr<Script> script_;
};

}  // namespace wf
