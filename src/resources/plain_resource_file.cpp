/*
 * Supplies a parse step that reads neither argument and succeeds for any input.
 */
#include "resources/plain_resource_file.h"

namespace wf {

PlainResourceFile::PlainResourceFile() = default;

PlainResourceFile::~PlainResourceFile() = default;

bool PlainResourceFile::ParseImage(const std::uint8_t* /*image*/, std::size_t /*size*/) {
    return true;
}

}  // namespace wf
