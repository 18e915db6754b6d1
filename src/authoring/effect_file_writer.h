#pragma once
// Writes effect files: the 8-byte header ("EFF " "V2.0") and one effect
// body, as bytes or into a resource folder.
#include <cstdint>
#include <string_view>
#include <vector>

#include "effects/effect.h"

namespace wf::authoring {

class ResourceFolderWriter;

// The bytes of an effect file holding the body.
std::vector<std::uint8_t> BuildEffectFile(const EffectBody& body);
// Writes the effect file of that name into the folder.
void WriteEffectFile(ResourceFolderWriter& folder, std::string_view name, const EffectBody& body);

}  // namespace wf::authoring
