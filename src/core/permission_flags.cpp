#include "core/permission_flags.h"

namespace wf {

PermissionFlags::PermissionFlags() {
    SetAll(1);
}

std::uint8_t PermissionFlags::Get(std::int32_t index) const {
    return index >= 0 && index < Count ? flags_[index] : 0;
}

void PermissionFlags::Set(std::int32_t index, std::uint8_t value) {
    if (index >= 0 && index < Count) {
        flags_[index] = value;
    }
}

void PermissionFlags::SetAll(std::uint8_t value) {
    for (std::uint8_t& flag : flags_) {
        flag = value;
    }
}

// PROVISIONAL: the states' exit and entry actions come with the world state.
void WorldStateCode::Set(std::int32_t newCode) {
    code = newCode;
}

}  // namespace wf
