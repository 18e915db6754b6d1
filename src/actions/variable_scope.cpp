/*
 * Turns a scope text into one of the script variable tables and finds variables in them by name.
 * ResolveVariableScope comes first; its table can be null and has to be tested before
 * FindNamedVariable takes it by reference. The tables stay with the world, creature or area that
 * holds them, so the pointers are borrowed. A money word goes through MoneyScopeToVariableScope
 * before it is resolved.
 */
#include "actions/variable_scope.h"

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "resources/variable_table.h"
#include "scriptable/scriptable_constants.h"
#include "scriptable/scriptable_services.h"

namespace wf {

VariableScope ResolveVariableScope(std::string_view scope, AreaObject* object) {
    VariableScope resolved{nullptr, std::string(scope)};
    World* world = GetScriptWorld();
    if (world == nullptr) {
        return resolved;
    }
    if (scope == GlobalScopeWord) {
        resolved.table = &world->GetGlobalVariables();
        return resolved;
    }
    if (scope == LocalScopeWord) {
        // The class decides, never the type code a file or packet gave.
        if (auto* creature = dynamic_cast<Creature*>(object); creature != nullptr) {
            resolved.table = &creature->GetLocalVariables();
        }
        return resolved;
    }
    if (scope == AreaScopeWord) {
        if (object == nullptr || object->area == nullptr) {
            return resolved;
        }
        // The own-area word turns into the area's name and then takes the same path as a named
        // area, so a caller that sends the scope on passes a name that does not depend on the
        // object.
        resolved.scope = std::string(object->area->GetNameString().View());
    }
    if (!IsCheckedResourceName(resolved.scope)) {
        return resolved;
    }
    if (Area* area = world->FindArea(resolved.scope); area != nullptr) {
        resolved.table = &area->GetScriptVariables();
    }
    return resolved;
}

VariableEntry* FindNamedVariable(VariableTable& table, std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    VariableEntry* entry = table.Find(name);
    return entry != nullptr && entry->name[0] != '\0' ? entry : nullptr;
}

std::string_view MoneyScopeToVariableScope(std::string_view word) {
    if (word == MoneyScopeWords[0] || word == MoneyScopeWords[2]) {
        return GlobalScopeWord;
    }
    if (word == MoneyScopeWords[1]) {
        return LocalScopeWord;
    }
    if (word == MoneyScopeWords[3]) {
        return AreaScopeWord;
    }
    return word;
}

}  // namespace wf
