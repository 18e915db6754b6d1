#pragma once
// A temporary resource folder holding the synthetic script identifier lists
// (script_identifier_lists.h), served by a resource manager that is the
// active one for the scope's lifetime. Tests add scripts and further lists
// with Write.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/resource_manager.h"
#include "support/resource_folder_builder.h"

namespace wf::test {

class ScriptResourceScope {
public:
    ScriptResourceScope();
    ~ScriptResourceScope();
    ScriptResourceScope(const ScriptResourceScope&) = delete;
    ScriptResourceScope& operator=(const ScriptResourceScope&) = delete;

    // Writes a resource and lists the folder again so that it is found.
    std::filesystem::path Write(std::string_view name, std::uint16_t type, std::string_view text);
    // Lists the folder again (after files were written into it directly).
    void Refresh();

    const std::filesystem::path& Folder() const { return folder_.Path(); }
    ResourceManager& Manager() { return manager_; }

private:
    ResourceFolderBuilder folder_;
    ResourceManager manager_;
    ResourceManager* previous_ = nullptr;
};

}  // namespace wf::test
