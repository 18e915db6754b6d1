#pragma once

// The synthetic script identifier lists (tests/support), written once per
// process into a temporary resource folder that a resource manager serves as
// the active one, so that the script fuzz targets compile and print against
// declarations of every signature class.

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "fuzz_support.h"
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

// The start of every script fuzz run: reports silenced and the identifier
// lists in use. False for an empty input, which has no option byte.
inline bool BeginScriptRun(std::size_t size) {
    SilenceReports();
    UseScriptIdentifierLists();
    return size != 0;
}

}  // namespace wf::fuzz
