#pragma once
// A store open in the running game (on the host).
//
// PROVISIONAL: the store's resource bytes are kept as read and written back;
// buying and selling come with the party subsystem.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/resource_name.h"

namespace wf {

class Store {
public:
    // Writes the store as its resource file into the folder; false on failure.
    bool Save(const std::filesystem::path& folder);

    ResourceName name;
    std::vector<std::uint8_t> bytes;
};

}  // namespace wf
