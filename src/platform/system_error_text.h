#pragma once

// The text of a failed system call on a path: "<what> <path>: <reason>".

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace wf::platform {

inline std::string SystemErrorText(std::string_view what, const std::filesystem::path& path, int error) {
    const std::string pathText = path.string();
    const char* reason = std::strerror(error);
    std::string text;
    text.reserve(what.size() + pathText.size() + std::strlen(reason) + 3);
    text.append(what).append(1, ' ').append(pathText).append(": ", 2).append(reason);
    return text;
}

}  // namespace wf::platform
