/*
 * Serves a path request in a fixed order of steps, each leaning on what earlier ones stored. The
 * requester is read first, since its area and position decide which targets count and where a door
 * is approached. Targets and fellows follow, and their footprints are noted while they are held.
 * The snapshot is taken under those reads, which are then let go as the walkers' marks are cleared
 * from it, so that no object stays held during the search. Goal points become cells last, and one
 * goal array, points first and targets after, goes to the search.
 */
#include "area/path_serving.h"

#include <chrono>
#include <thread>
#include <vector>

#include "area/area.h"
#include "area_objects/door.h"
#include "core/object_table.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"

namespace wf {

namespace {

// Exclusive limits: the last pixel column inside the grid is PixelLimitX - 1, which falls in cell
// 319.
constexpr std::int32_t PixelLimitX = PathGridSize * SearchCellWidth;
constexpr std::int32_t PixelLimitY = PathGridSize * SearchCellHeight;

// Integer division truncates toward zero, so a small negative pixel lands in cell 0: were cells 10
// pixels wide, -9 to -1 would all give 0. A caller for whom -1 means "no point" has to test for it
// before converting.
CellPoint CellOfPixel(const platform::Point& point) {
    return CellPoint{point.x / SearchCellWidth, point.y / SearchCellHeight};
}

// -1 passes because goals use it as the mark for "none"; only values beyond it count as out of
// range.
bool InCellRange(const CellPoint& cell) {
    return cell.x >= -1 && cell.x < PathGridSize && cell.y >= -1 && cell.y < PathGridSize;
}

// A read of one object held by the path-search thread.
class HeldRead {
public:
    // Holds at most one read, and object_ is non-null exactly while it is held. The destructor
    // gives the read back, so every early return of the serving releases what it had gathered.
    HeldRead() = default;
    ~HeldRead() { Release(); }
    HeldRead(const HeldRead&) = delete;
    HeldRead& operator=(const HeldRead&) = delete;
    // Lets a vector of walkers be resized although copying is deleted. The source is emptied so
    // that the one read is released once, not by both holders.
    HeldRead(HeldRead&& other) noexcept : table_(other.table_), id_(other.id_), object_(other.object_) {
        other.object_ = nullptr;
    }

    // Asks for a read while the table answers busy (only ReadersBusy unless
    // `alsoWriterBusy`), at most `retries` more times; true when held.
    bool Fetch(ObjectTable& table, std::int32_t id, std::int32_t retries, bool alsoWriterBusy) {
        Release();
        for (std::int32_t attempt = 0;; ++attempt) {
            const ObjectTableResult answer = TryOnce(table, id);
            if (answer == ObjectTableResult::Ok) {
                return true;
            }
            const bool busy = answer == ObjectTableResult::ReadersBusy ||
                              (alsoWriterBusy && answer == ObjectTableResult::WriterBusy);
            // `retries` counts the tries after the first: 255 allows up to 256 calls. An answer
            // that is not a busy one ends the loop at once, since asking again is only meant for a
            // passing hold.
            if (!busy || attempt >= retries) {
                return false;
            }
            std::this_thread::yield();
        }
    }
    // Asks for a read for as long as the table answers busy for write or for
    // read: the game thread holds the requester for the whole of its step, and
    // a machine under load can keep that step off the processor for longer
    // than any count of yields. Gives up only when `cancel` is set (the
    // request given up, the World quitting); after `yields` quick retries it
    // sleeps between them.
    bool FetchWhileBusy(ObjectTable& table, std::int32_t id, std::int32_t yields, const PathSearchCancel& cancel) {
        Release();
        for (std::int32_t attempt = 0;; ++attempt) {
            const ObjectTableResult answer = TryOnce(table, id);
            if (answer == ObjectTableResult::Ok) {
                return true;
            }
            // Neither held nor busy, for example a bad id: waiting would not change it, and the
            // loop has no count to end it.
            if (answer != ObjectTableResult::ReadersBusy && answer != ObjectTableResult::WriterBusy) {
                return false;
            }
            // Looked at only after a busy answer, so a read that succeeds is kept even when the
            // request was cancelled meanwhile. Only `state` and `stop` are consulted here; the
            // map's and area's stops are not.
            if ((cancel.state != nullptr && cancel.state->load() == PathRequestState::Cancelled) ||
                (cancel.stop != nullptr && cancel.stop->load())) {
                return false;
            }
            // With `yields` at 2000, attempts 0 to 1999 yield and every later one sleeps a
            // millisecond.
            if (attempt < yields) {
                std::this_thread::yield();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    void Release() {
        if (object_ != nullptr) {
            table_->ReleaseRead(id_, ThreadClass::PathSearch, -1);
            object_ = nullptr;
        }
    }
    AreaObject* Object() const { return object_; }

private:
    // Stores the table, id and object only on success. Both callers release first, so a failed try
    // leaves the holder empty.
    ObjectTableResult TryOnce(ObjectTable& table, std::int32_t id) {
        if (id == NoObjectId) {
            return ObjectTableResult::BadId;
        }
        AreaObject* object = nullptr;
        const ObjectTableResult answer = table.GetForRead(id, ThreadClass::PathSearch, &object, -1);
        // The table counted a read although there is no object. It is given back here because
        // Release() acts only on a non-null object_ and would leave it counted; answering BadId
        // also stops the callers from retrying.
        if (answer == ObjectTableResult::Ok && object == nullptr) {
            static_cast<void>(table.ReleaseRead(id, ThreadClass::PathSearch, -1));
            return ObjectTableResult::BadId;
        }
        if (answer == ObjectTableResult::Ok) {
            table_ = &table;
            id_ = id;
            object_ = object;
        }
        return answer;
    }

    ObjectTable* table_ = nullptr;
    std::int32_t id_ = NoObjectId;
    AreaObject* object_ = nullptr;
};

// A target or a fellow: its read and what its marks on the map are.
struct Walker {
    HeldRead read;
    std::uint8_t size = 0;
    std::int32_t mode = 0;
    CellPoint occupantCell{-1, -1};
    bool walking = false;
};

// The footprint and marks of a creature; other kinds have none.
void TakeMarks(AreaObject& object, Walker& walker) {
    if (auto* creature = dynamic_cast<Creature*>(&object); creature != nullptr) {
        walker.size = creature->GetFootprintSize();
        walker.mode = creature->markingMode;
        walker.occupantCell = CellOfPixel(creature->position);
    }
}

class RequestServing {
public:
    RequestServing(PathRequest& request, SearchMap& map, const PathServingContext& context)
        : request_(request), map_(map), context_(context) {}

    PathRequestState Serve() {
        // Set for each request, as the search object outlives it and would otherwise keep the
        // previous request's smoothing.
        context_.search->smoothing = request_.altMode == 0 ? request_.smoothing : 0;
        if (!AllocateWorkArrays()) {
            return PathRequestState::Dropped;
        }
        CopyGoalPoints();
        if (!ReadRequester()) {
            return PathRequestState::Dropped;
        }
        ReadTargets();
        // Nothing to walk to, so the snapshot is not taken. Reads still held are released when the
        // serving object is destroyed.
        if (!havePoints_ && !haveTargets_) {
            return PathRequestState::NoPath;
        }
        if (request_.altMode == 0) {
            ReadFellows();
        }
        TakeSnapshot();
        ClearMarksOfWalkers();
        AdjustGoalPoints();
        // Asked again because AdjustGoalPoints may have rejected all the points; a target read
        // earlier is enough to go on.
        if (!havePoints_ && !haveTargets_) {
            return PathRequestState::NoPath;
        }
        RunSearch();
        // Done says that the search was run, not that a goal was reached: request_.result may be
        // 1, 0 or -1.
        return PathRequestState::Done;
    }

private:
    bool AllocateWorkArrays() {
        const std::size_t fellows = request_.altMode == 0 ? request_.fellowCount : 0;
        // With 2 points and 3 targets, the points take goals_[0] and goals_[1], the targets
        // goals_[2] to goals_[4], and RunSearch passes a count of 5.
        goals_.resize(static_cast<std::size_t>(request_.pointCount) + request_.targetCount + fellows);
        targets_.resize(static_cast<std::size_t>(request_.targetCount) + 1);
        fellows_.resize(fellows + 1);
        return true;
    }

    void CopyGoalPoints() {
        for (std::uint8_t i = 0; i < request_.pointCount; ++i) {
            const platform::Point& point = request_.goalPoints[i];
            goals_[i] = point;
            if (point.x < -1 || point.x >= PixelLimitX || point.y < -1 || point.y >= PixelLimitY) {
                ReportWarning(__LINE__, __FILE__, "goal point in the path grid",
                              "a path goal lies outside the map");
            }
        }
        havePoints_ = request_.pointCount != 0;
    }

    // Fills area_, requesterPosition_ and start_, which the later steps rely on, so it has to run
    // before targets or fellows are read. A request cancelled during the wait fails here and ends
    // as Dropped.
    bool ReadRequester() {
        const PathSearchCancel cancel{&request_.state, context_.stop, nullptr, nullptr};
        if (!requester_.FetchWhileBusy(*context_.objects, request_.requesterId, PathFetchYieldLimit, cancel)) {
            return false;
        }
        AreaObject& requester = *requester_.Object();
        area_ = requester.area;
        // The requester may be in another area than the map claimed for this request; its cells
        // would then be looked up on the wrong map.
        if ((request_.requireValidRequester != 0 && requester.IsPlaced() == 0) || area_ == nullptr ||
            area_ != map_.area) {
            requester_.Release();
            return false;
        }
        requesterPosition_ = requester.position;
        start_ = CellOfPixel(requester.position);
        // The start must name a cell of the grid, as PathSearch refuses any other. A coordinate
        // outside on either side becomes 0, each axis on its own: (325, 40) turns into (0, 40).
        if (start_.x < 0 || start_.x >= PathGridSize) {
            ReportWarning(__LINE__, __FILE__, "start cell in the path grid", "a path starts outside the map");
            start_.x = 0;
        }
        if (start_.y < 0 || start_.y >= PathGridSize) {
            ReportWarning(__LINE__, __FILE__, "start cell in the path grid", "a path starts outside the map");
            start_.y = 0;
        }
        penalty_ = request_.penalty;
        if (auto* creature = dynamic_cast<Creature*>(&requester); creature != nullptr) {
            size_ = creature->GetFootprintSize();
            mode_ = creature->markingMode;
            // The request's penalty holds only for creatures up to this allegiance; those above
            // it, and requesters that are not creatures, search with 0.
            if (creature->identity.allegiance > PenaltyAllegianceLimit) {
                penalty_ = 0;
            }
        } else {
            size_ = 0;
            mode_ = 0;
            penalty_ = 0;
        }
        return true;
    }

    // Reads a target or fellow; false when it is not usable (not placed or
    // in another area), its read then released.
    bool ReadWalker(std::int32_t id, Walker& walker) {
        // Passing false makes a target or fellow held by a writer fail at the first answer, unlike
        // the requester, which is waited for.
        if (!walker.read.Fetch(*context_.objects, id, PathTargetRetryLimit, false)) {
            return false;
        }
        AreaObject& object = *walker.read.Object();
        if (object.IsPlaced() == 0 || object.area != area_) {
            walker.read.Release();
            return false;
        }
        return true;
    }

    void ReadTargets() {
        for (std::uint8_t i = 0; i < request_.targetCount; ++i) {
            Walker& target = targets_[i];
            CellPoint& goal = goals_[request_.pointCount + i];
            // Stays so when the target cannot be read. The slot is still passed to the search,
            // where IsUsableGoal refuses a coordinate of -1, so the other targets keep their
            // places.
            goal = CellPoint{-1, -1};
            target.size = 1;
            if (!ReadWalker(request_.targetIds[i], target)) {
                continue;
            }
            target.size = 0;
            AreaObject& object = *target.read.Object();
            platform::Point point = object.position;
            if (auto* door = dynamic_cast<Door*>(&object); door != nullptr) {
                // A door is approached at the use point nearest to the requester, not at its own
                // position.
                point = door->GetNearestUsePoint(requesterPosition_);
            } else if (dynamic_cast<Creature*>(&object) != nullptr) {
                object.CopyPosition(&point);
            }
            goal = CellOfPixel(point);
            if (!InCellRange(goal)) {
                ReportWarning(__LINE__, __FILE__, "target cell in the path grid",
                              "a path target lies outside the map");
            }
            TakeMarks(object, target);
            haveTargets_ = true;
        }
    }

    void ReadFellows() {
        for (std::uint8_t j = 0; j < request_.fellowCount; ++j) {
            Walker& fellow = fellows_[j];
            // Pushed for unreadable fellows too, to keep fellowIds_ and fellows_ in step by index.
            fellowIds_.push_back(request_.fellowIds[j]);
            if (!ReadWalker(request_.fellowIds[j], fellow)) {
                fellowIds_.back() = NoObjectId;
                continue;
            }
            AreaObject& object = *fellow.read.Object();
            TakeMarks(object, fellow);
            if (auto* creature = dynamic_cast<Creature*>(&object); creature != nullptr) {
                fellow.walking = creature->IsWalkingForPath();
            }
        }
    }

    void TakeSnapshot() {
        // Requester, targets and fellows are still held at this point, so the cells noted from
        // them match the marks being copied. Released earlier, a creature could move in between,
        // and the clearing would then miss its mark.
        map_.BeginSnapshot(request_.costTable.data(), context_.snapshotBuffer, request_.allegiance, size_,
                           request_.terrainModifier);
        requester_.Release();
    }

    // Works on the private snapshot, not on the live map. Targets are cleared so that their own
    // marks do not stand in the way of reaching them.
    void ClearMarksOfWalkers() {
        for (std::uint8_t i = 0; i < request_.targetCount; ++i) {
            Walker& target = targets_[i];
            if (target.read.Object() == nullptr) {
                continue;
            }
            target.read.Release();
            map_.SnapshotRemoveOccupant(target.occupantCell.x, target.occupantCell.y, target.size,
                                        target.mode);
        }
        // Bounded by fellowIds_, which is empty when altMode is set and ReadFellows did not run.
        for (std::size_t j = 0; j < fellowIds_.size(); ++j) {
            Walker& fellow = fellows_[j];
            if (fellow.read.Object() == nullptr) {
                continue;
            }
            fellow.read.Release();
            // A fellow standing still keeps its mark and remains an obstacle. The requester may be
            // listed among its own fellows; its mark is left to the branch below.
            if (fellow.walking && fellowIds_[j] != request_.requesterId) {
                map_.SnapshotRemoveOccupant(fellow.occupantCell.x, fellow.occupantCell.y, fellow.size,
                                            fellow.mode);
            }
        }
        if (request_.requireValidRequester != 0) {
            map_.SnapshotRemoveOccupant(start_.x, start_.y, size_, mode_);
            if (request_.altMode != 0) {
                map_.SnapshotAddCorners(start_.x, start_.y, size_, 0);
            }
        }
    }

    void AdjustGoalPoints() {
        havePoints_ = false;
        for (std::uint8_t i = 0; i < request_.pointCount; ++i) {
            CellPoint& goal = goals_[i];
            // Tested on the pixel values, before the division could turn -1 into 0. A skipped
            // point keeps its other coordinate in pixels, but a single -1 is enough for the search
            // to refuse it.
            if (goal.x == -1 || goal.y == -1) {
                continue;
            }
            // The first point that could be placed wins, not simply the first listed: if point 0
            // fails and point 1 succeeds, point 2 is blanked.
            if (request_.firstPointOnly != 0 && havePoints_) {
                goal = CellPoint{-1, -1};
                continue;
            }
            CellPoint cell = CellOfPixel(goal);
            if (area_->FindPassableCellToward(start_, cell, penalty_, GoalAdjustSteps) == 0) {
                goal = CellPoint{-1, -1};
            } else {
                goal = cell;
                havePoints_ = true;
            }
        }
    }

    void RunSearch() {
        // The rectangle includes both edges, hence the - 1: a map 80 cells wide gives a right edge
        // of 79.
        const CellRect bounds{0, 0, map_.GetWidth() - 1, map_.GetHeight() - 1};
        const PathSearchCancel cancel{&request_.state, context_.stop, &map_.GetSearchStop(),
                                      &area_->searchCancelRequested};
        const auto goalCount = static_cast<std::int16_t>(request_.pointCount + request_.targetCount);
        if (request_.secondary == 0) {
            request_.result = context_.search->Search(&start_, goals_.data(), goalCount, request_.budget1,
                                                      request_.budget2, &map_, cancel, penalty_, &bounds);
        } else {
            // A secondary search starts from the request's own cell with its own budgets, while
            // the marks were cleared and the goal points moved with regard to the requester's
            // cell.
            request_.result = context_.search->Search(&request_.startCell, goals_.data(), goalCount,
                                                      request_.secondaryBudget1, request_.secondaryBudget2,
                                                      &map_, cancel, penalty_, &bounds);
        }
    }

    PathRequest& request_;
    SearchMap& map_;
    const PathServingContext& context_;
    // Goal points (area pixels, then cells), then the targets' goal cells.
    std::vector<CellPoint> goals_;
    std::vector<Walker> targets_;
    std::vector<Walker> fellows_;
    // The id belonging to fellows_ at the same index, or NoObjectId where the read failed.
    std::vector<std::int32_t> fellowIds_;
    HeldRead requester_;
    Area* area_ = nullptr;
    platform::Point requesterPosition_;
    CellPoint start_;
    std::int32_t penalty_ = 0;
    std::uint8_t size_ = 0;
    std::int32_t mode_ = 0;
    // At first "points were given"; after AdjustGoalPoints, "at least one point has a passable
    // cell".
    bool havePoints_ = false;
    bool haveTargets_ = false;
};

}  // namespace

PathRequestState ServePathRequest(PathRequest& request, SearchMap& map, const PathServingContext& context) {
    // `stop` may be null and is not required here: the wait for the requester tests it before use.
    if (context.search == nullptr || context.snapshotBuffer == nullptr || context.objects == nullptr) {
        ReportWarning(__LINE__, __FILE__, "path serving context", "no path search: the request is dropped");
        return PathRequestState::Dropped;
    }
    RequestServing serving(request, map, context);
    return serving.Serve();
}

}  // namespace wf
