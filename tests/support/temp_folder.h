#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/scratch_folder.h"

namespace wf::test {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
using TempFolder = authoring::ScratchFolder;

// The names of the entries of `folder`, sorted; empty when it cannot be read.
std::vector<std::string> FolderEntryNames(const std::filesystem::path& folder);

}  // namespace wf::test
