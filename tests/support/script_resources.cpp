/*
 * Fills a temporary folder with identifier lists, makes a resource manager over it the active one,
 * and gives the earlier manager back at destruction.
 */
#include "support/script_resources.h"

#include "engine/resource_types.h"
#include "support/script_identifier_lists.h"

namespace wf::test {

ScriptResourceScope::ScriptResourceScope() : previous_(GetActiveResourceManager()) {
    for (const IdentifierListText& list : ScriptIdentifierListTexts()) {
        folder_.Write(list.name, ResourceType::IdentifierList, list.text);
    }
    manager_.AddFolder(folder_.Path(), 0);
    SetActiveResourceManager(&manager_);
}

ScriptResourceScope::~ScriptResourceScope() {
    // Nested scopes must end in reverse order, since each one restores the manager it found.
    SetActiveResourceManager(previous_);
}

std::filesystem::path ScriptResourceScope::Write(std::string_view name, std::uint16_t type,
                                                 std::string_view text) {
    std::filesystem::path path = folder_.Write(name, type, text);
    Refresh();
    return path;
}

void ScriptResourceScope::Refresh() {
    manager_.GetIndex().Refresh();
}

}  // namespace wf::test
