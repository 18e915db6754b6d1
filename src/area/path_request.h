#pragma once
// A request for a walking path, filled by its requester (a creature, or the
// message code for a peer), queued on one of the World's two request lists
// and served by the path-search thread.
//
// Ownership: the requester makes it with new and queues it; it belongs to
// the World until World::TakePathAnswer hands it back once it is answered
// (NoPath, Done or Dropped): the requester takes `result`, `resultCount` and
// `resultPath` and deletes it. A requester that gives a request up marks it
// Cancelled under the World's lock (World::CancelPathRequest) and forgets
// it; the thread deletes it, or the World at once when it was answered.
//
// `state` is the running search's cancel byte: it is written under the
// World's lock and read by the search without it, hence atomic.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/rect.h"

namespace wf {

class SearchMap;

// The highest path-search level (full first budgets).
inline constexpr std::uint8_t MaxPathSearchLevel = 9;

enum class PathRequestState : std::uint8_t {
    Queued = 0,
    Serving = 1,
    NoPath = 2,
    Done = 3,
    Cancelled = 4,
    Dropped = 5
};

// The allegiance a request searches with unless its requester says
// otherwise (a neutral side: every cell may be entered, explored or not).
inline constexpr std::uint8_t DefaultPathAllegiance = 128;
// Creatures of an allegiance above this one walk without the soft-occupant
// penalty (they stop at occupied cells instead of paying for them).
inline constexpr std::uint8_t PenaltyAllegianceLimit = 30;

class PathRequest {
public:
    // The defaults, and what the World's options ask of the search (the
    // budgets of its path-search level, the terrain modifier), taken on the
    // requester's thread: the path-search thread never reads the options.
    PathRequest();
    // A fresh request (Queued, no result) for the same walk as `other`.
    PathRequest(const PathRequest& other);
    PathRequest& operator=(const PathRequest&) = delete;
    ~PathRequest() = default;

    // Replaces a list by a copy of the given entries; false (the list left
    // empty) when it cannot be allocated.
    bool SetFellowIds(const std::int32_t* ids, std::uint8_t count);
    bool SetTargetIds(const std::int32_t* ids, std::uint8_t count);
    bool SetGoalPoints(const platform::Point* points, std::uint8_t count);

    std::atomic<PathRequestState> state{PathRequestState::Queued};
    std::uint8_t tag = 0;
    std::int32_t altMode = 0;
    std::uint8_t allegiance = DefaultPathAllegiance;
    std::uint8_t fellowCount = 0;
    std::uint8_t targetCount = 0;
    std::uint8_t pointCount = 0;
    std::int32_t requireValidRequester = 1;
    std::uint8_t secondary = 0;
    SearchMap* searchMap = nullptr;
    std::array<std::uint8_t, 16> costTable{};
    std::int32_t smoothing = 0;
    std::int32_t firstPointOnly = 0;
    std::int32_t requesterId = -1;
    platform::Point startCell{-1, -1};
    std::unique_ptr<std::int32_t[]> fellowIds;
    std::unique_ptr<std::int32_t[]> targetIds;
    std::unique_ptr<platform::Point[]> goalPoints;
    std::int32_t budget1 = 0;
    std::int32_t budget2 = 0;
    std::int32_t secondaryBudget1 = 0;
    std::int32_t secondaryBudget2 = 0;
    std::int32_t penalty = 1;
    // Whether an 8-bit map's modifier scales the costs (the World's
    // path-cost option when the request was made).
    bool terrainModifier = false;
    std::int16_t result = 0;
    std::int32_t resultCount = 0;
    std::unique_ptr<std::int32_t[]> resultPath;
};

}  // namespace wf
