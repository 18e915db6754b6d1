#pragma once
// The check of a made data folder: every resource in it is loaded through
// the program's own readers (the resource manager with the game's
// factory, and the reader of each kind), the main text file through the
// string table's parser, and the movie through the movie decoder. Each
// file a reader refuses or has to complain about is one problem; a clean
// folder loads with none and writes nothing to the debug log.
#include <filesystem>
#include <string>
#include <vector>

namespace wf::maker {

struct DataCheckResult {
    std::size_t filesLoaded = 0;
    std::vector<std::string> problems;
};

DataCheckResult CheckDataFolder(const std::filesystem::path& dataFolder);

}  // namespace wf::maker
