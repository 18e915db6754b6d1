#pragma once
// The maker's one operation: the sample's sources in, the data folder out.
// Every source is read and checked, every resource made in memory and every
// reference between them checked before the first byte is written; any
// problem leaves the output folder untouched.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "maker_report.h"

namespace wf::maker {

struct BuildOptions {
    std::filesystem::path sampleFolder;
    std::filesystem::path outputFolder;
    // The TrueType font of the sample's text; empty: DejaVu Sans where the
    // system keeps it.
    std::filesystem::path fontFile;
};

// One file of the data folder, as made.
struct MadeFile {
    std::string relativePath;
    std::vector<std::uint8_t> bytes;
};

// The data folder's layout.
inline constexpr std::string_view ResourceFolderName = "resources";
inline constexpr std::string_view MainTextPath = "texts/main.str";

// Reads and makes everything; the made files in `files` (nothing is
// written). False when the report holds errors.
bool MakeSample(const BuildOptions& options, std::vector<MadeFile>& files, MakerReport& report);

// MakeSample, then the files written into the output folder (which must be
// the maker's own, see OutputFolder).
bool BuildSample(const BuildOptions& options, MakerReport& report);

}  // namespace wf::maker
