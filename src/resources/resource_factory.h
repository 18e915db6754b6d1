#pragma once
// The game's resource types: which object the resource manager builds for a
// type code, and the file extension of each type.
//
// The game answers for its twenty types (1001, 1002 and 1005 to 1022) and
// hands every other code or extension to the engine's own answers
// (ResourceManager::CreateDefaultResource and the engine's type table).
// The extension of every type is defined once, in the engine's type table
// (engine/resource_types.h), which the resource manager reads to find the
// files; the game reads its twenty extensions from it.
//
//   1001 WedFile    1002 ChuiFile   1005 ItmFile    1006 SplFile
//   1007, 1008, 1012, 1017          TextResource (scripts, identifier lists, text tables)
//   1009 CreFile    1010 AreaFile   1011 DlgFile    1013 GameFile
//   1014 StorFile   1015 WmapFile   1016 EffFile    1018 ChrFile
//   1019, 1020, 1021                RecordResource (visual effects, projectiles)
//   1022 PlainResourceFile (untagged data, no header test)
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/resource_file.h"
#include "engine/resource_manager.h"

namespace wf {

class ResourceFactory {
public:
    // A new object of the type's class, owned by the caller; null when the
    // allocation fails. Other codes: the engine's default object.
    static std::unique_ptr<ResourceFile> CreateResource(std::uint16_t type);
    // Assigns the type's extension (lower case, no dot) to `out` and answers
    // it; the empty text for a code that neither the game nor the engine knows.
    static std::string& GetExtension(std::uint16_t type, std::string& out);
    // The type code of an extension, letter case ignored, the game's types
    // tested in their lookup order; other extensions: the engine's answer (0
    // for one it does not know either).
    static std::uint16_t GetTypeCode(std::string_view extension);

    // The twenty game types, in the order the extension lookup tests them.
    static std::span<const std::uint16_t> GetGameTypes();
    static bool IsGameType(std::uint16_t type);

    // Makes the manager build its objects through CreateResource.
    static void Install(ResourceManager& manager);
};

}  // namespace wf
