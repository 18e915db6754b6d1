#pragma once

// The synthetic script identifier lists (tests/support), written once per
// process into a temporary resource folder that a resource manager serves as
// the active one, so that the script fuzz targets compile and print against
// declarations of every signature class.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "support/script_identifier_lists.h"

namespace wf::fuzz {

inline void UseScriptIdentifierLists() {
    static ResourceManager* const manager = [] {
        char pattern[] = "/tmp/wf_script_fuzz_XXXXXX";
        const char* folder = mkdtemp(pattern);
        auto* created = new ResourceManager();
        if (folder != nullptr) {
            static const std::string made = folder;
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(made, ignored);
            });
            for (const test::IdentifierListText& list : test::ScriptIdentifierListTexts()) {
                std::ofstream out(
                    std::filesystem::path(folder) /
                        (list.name + "." + std::string(GetExtension(ResourceType::IdentifierList))),
                    std::ios::binary);
                out << list.text;
            }
            created->AddFolder(folder, 0);
        }
        return created;
    }();
    SetActiveResourceManager(manager);
}

}  // namespace wf::fuzz
