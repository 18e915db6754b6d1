// The current area's view follows the selection's leader: a leader that
// walks out of the inner part of the view has the view moved the least
// distance that brings it back in, so the party never walks off the screen.
// The view moves only when the leader does and only while it was in sight,
// so a player who scrolled away to look around is not pulled back.
#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "party/party_group.h"

namespace wf {
namespace {

// The band along each side of the viewport the leader is kept out of: a
// quarter of the viewport, so that the player sees where the party goes.
constexpr std::int32_t FollowBandDivisor = 4;

// The least change of the view's start along one axis that brings the point
// within [start + band, start + size - band).
std::int32_t LeastShift(std::int32_t point, std::int32_t start, std::int32_t size) {
    const std::int32_t band = size / FollowBandDivisor;
    if (point < start + band) {
        return point - (start + band);
    }
    if (point >= start + size - band) {
        return point - (start + size - band) + 1;
    }
    return 0;
}

bool InView(const platform::Point& point, std::int32_t viewX, std::int32_t viewY, std::int32_t width,
            std::int32_t height) {
    return point.x >= viewX && point.x < viewX + width && point.y >= viewY && point.y < viewY + height;
}

}  // namespace

void Area::FollowLeader() {
    World* owner = world != nullptr ? world : (theApp != nullptr ? theApp->GetWorld() : nullptr);
    if (owner == nullptr || owner->GetCurrentArea() != this) {
        leaderFollowPoint = platform::Point{-1, -1};
        return;
    }
    const std::int32_t leaderId = owner->selection.HasNoMembers() ? NoObjectId : owner->selection.GetFirstMember();
    platform::Point leader{-1, -1};
    {
        const ObjectReadAccess access(&owner->objectTable, leaderId);
        if (!access.Ok() || access.Object()->area != this) {
            leaderFollowPoint = platform::Point{-1, -1};
            return;
        }
        leader = access.Object()->position;
    }
    const platform::Point last = leaderFollowPoint;
    leaderFollowPoint = leader;
    const std::int32_t width = view.GetViewportWidth();
    const std::int32_t height = view.GetViewportHeight();
    if (last.x < 0 || last == leader || width <= 0 || height <= 0) {
        return;
    }
    const std::int32_t viewX = view.viewX.load();
    const std::int32_t viewY = view.viewY.load();
    if (!InView(last, viewX, viewY, width, height)) {
        return;
    }
    const std::int32_t dx = LeastShift(leader.x, viewX, width);
    const std::int32_t dy = LeastShift(leader.y, viewY, height);
    if (dx != 0 || dy != 0) {
        view.SetViewPosition(viewX + dx, viewY + dy, 1);
    }
}

}  // namespace wf
