/*
 * Serialises an effect body as an effect file and stores it in a test resource folder.
 */
#include "support/effect_file_builder.h"

#include <algorithm>

#include "engine/resource_types.h"
#include "support/resource_folder_builder.h"

namespace wf::test {

std::vector<std::uint8_t> BuildEffectFile(const EffectBody& body) {
    constexpr std::string_view Header = "EFF V2.0";
    // The string view leaves out the literal's NUL, so the body starts at offset 8; a 264-byte
    // body gives 272 bytes.
    std::vector<std::uint8_t> bytes(Header.size() + body.bytes.size());
    std::copy(Header.begin(), Header.end(), bytes.begin());
    std::copy(body.bytes.begin(), body.bytes.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(Header.size()));
    return bytes;
}

void WriteEffectFile(ResourceFolderBuilder& folder, std::string_view name, const EffectBody& body) {
    const std::vector<std::uint8_t> bytes = BuildEffectFile(body);
    folder.Write(name, ResourceType::Eff, bytes);
}

}  // namespace wf::test
