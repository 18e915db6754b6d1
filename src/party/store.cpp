#include "party/store.h"

#include "engine/resource_file.h"
#include "engine/resource_types.h"

namespace wf {

bool Store::Save(const std::filesystem::path& folder) {
    return WriteResourceFile(folder, name, ResourceType::Stor, bytes.data(), bytes.size()).has_value();
}

}  // namespace wf
