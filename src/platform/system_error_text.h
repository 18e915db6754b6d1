#pragma once

// The text of a failed system call on a path: "<what> <path>: <reason>".

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace wf::platform {

inline std::string SystemErrorText(std::string_view what, const std::filesystem::path& path, int error) {
    std::string text(what);
    text += ' ';
    text += path.string();
    text += ": ";
    text += std::strerror(error);
    return text;
}

}  // namespace wf::platform
