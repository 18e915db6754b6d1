#pragma once
// The object that runs the game-wide script: one per running game, made when
// the game is set up (which installs the game script at level 7 directly),
// stepped by the World at every world tick while a game runs, and deleted
// with the other objects when the game is cleared.
#include "scriptable/scriptable_object.h"

namespace wf {

class ObjectTable;

class GameScriptObject : public ScriptableObject {
public:
    // Registers the object in the table, which then owns it; when the table
    // refuses it the id stays NoObjectId and the caller deletes it.
    explicit GameScriptObject(ObjectTable& table);
    ~GameScriptObject() override;
    std::uint8_t CanSave(std::int32_t* outTextId, std::uint8_t /*flag*/) override {
        return AllowSaving(outTextId);
    }

    // The level-7 script, installed directly (no message goes to the peers).
    Script* GetGameScript() const { return GetScript(7); }
    void InstallGameScript(std::unique_ptr<Script> script);
};

}  // namespace wf
