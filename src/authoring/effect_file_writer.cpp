/*
 * Puts the fixed header in front of an effect body's bytes, and can hand the result to a resource
 * folder as an Eff resource.
 */
#include "authoring/effect_file_writer.h"

#include <algorithm>

#include "authoring/resource_folder_writer.h"
#include "engine/resource_types.h"

namespace wf::authoring {

std::vector<std::uint8_t> BuildEffectFile(const EffectBody& body) {
    constexpr std::string_view Header = "EFF V2.0";
    // The string_view leaves out the literal's closing NUL, so the body starts at byte 8.
    std::vector<std::uint8_t> bytes(Header.size() + body.bytes.size());
    std::copy(Header.begin(), Header.end(), bytes.begin());
    std::copy(body.bytes.begin(), body.bytes.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(Header.size()));
    return bytes;
}

void WriteEffectFile(ResourceFolderWriter& folder, std::string_view name, const EffectBody& body) {
    const std::vector<std::uint8_t> bytes = BuildEffectFile(body);
    folder.Write(name, ResourceType::Eff, bytes);
}

}  // namespace wf::authoring
