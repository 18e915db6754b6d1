#pragma once

// The resource class of the text types: scripts (1007, 1017), identifier
// lists (1008) and text tables (1012). While demanded, `text` holds the whole
// text of the file, byte for byte (line ends as stored); it is cleared when
// the last demand is released. Readers copy what they need out of it between
// their Demand and their Release.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/resource_file.h"

namespace wf {

class TextResource : public ResourceFile {
public:
    TextResource();
    // A text resource over bytes held in memory (see ResourceFile).
    explicit TextResource(std::vector<std::uint8_t> image);
    ~TextResource() override;

    // DemandBase: the image, or null when the bytes cannot be had; each
    // Demand is paired with one Release.
    const std::uint8_t* Demand();
    std::int32_t Release();

    // Copies the text into `out` and answers `out`; empty while not demanded.
    std::string& GetText(std::string& out) const;

    // The whole text while at least one demand is outstanding. Read it only
    // while holding a demand of one's own.
    std::string text;

protected:
    void OnImageDemanded(const std::uint8_t* image, std::size_t size) override;
    void OnLastRelease() override;

private:
    bool textLoaded_ = false;  // guarded by the resource lock
};

}  // namespace wf
