#pragma once
// The world's path search and the requests that the path-search thread serves.
//
// PROVISIONAL: a request carries its state only; the search map, the search
// itself and the answers come with the area subsystem (a search finds no
// path).
#include <cstdint>

namespace wf {

enum class PathRequestState : std::uint8_t { Queued, InProgress, Done, Cancelled, Aborted };

struct PathRequest {
    PathRequestState state = PathRequestState::Queued;
    // Whether the search may run with the world's go flag set back to 1.
    std::uint8_t mayRestartSearch = 1;
    // Answer of the search: 1 found, 0 none.
    std::int32_t found = 0;
};

class PathSearch {
public:
    static constexpr std::uint16_t MapWidth = 256;
    static constexpr std::uint16_t MapHeight = 256;

    explicit PathSearch(std::uint32_t* buffer) : buffer_(buffer) {}
    // Searches the request's path; answers 1 when one was found.
    std::int32_t Search(PathRequest& request);

private:
    std::uint32_t* buffer_;
};

}  // namespace wf
