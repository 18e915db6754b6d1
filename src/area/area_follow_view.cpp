// The current area's view follows the selection's leader: a leader that
// walks out of the inner part of the view has the view moved the least
// distance that brings it back in, so the party never walks off the screen.
// The view moves only when the same leader walks and only while it was in
// sight, and never against the player's or a script's own move of the view,
// so a player who scrolls away to look around is not pulled back.
//
// A party that arrives (the area becomes the current one: a new game, a
// load, travel between areas or by the world map) and stands outside the
// inner part of the view has the view centred on its leader, since the
// view of a freshly loaded area starts at the map's corner.
#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "party/party_group.h"
#include "screens/game_screen.h"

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

// The follow point of an area the party has not been seen in since it
// became current: the next leader seen is an arrival.
constexpr platform::Point ArrivalPoint{-1, -1};
// The follow point while the current area holds no leader that was seen
// here before (the selection emptied): a leader chosen again is no arrival.
constexpr platform::Point NoLeaderPoint{-2, -2};

}  // namespace

void Area::FollowLeader() {
    World* owner = world != nullptr ? world : (theApp != nullptr ? theApp->GetWorld() : nullptr);
    const auto forget = [this](const platform::Point& mark) {
        leaderFollowPoint = mark;
        leaderFollowId = NoObjectId;
        viewScrolledAway = false;
    };
    if (owner == nullptr || owner->GetCurrentArea() != this) {
        forget(ArrivalPoint);
        return;
    }
    const std::int32_t leaderId = owner->selection.HasNoMembers() ? NoObjectId : owner->selection.GetFirstMember();
    platform::Point leader{-1, -1};
    {
        const ObjectReadAccess access(&owner->objectTable, leaderId);
        if (!access.Ok() || access.Object()->area != this) {
            // Still waiting for the party to arrive, or it left the selection.
            forget(leaderFollowPoint == ArrivalPoint ? ArrivalPoint : NoLeaderPoint);
            return;
        }
        leader = access.Object()->position;
    }
    const platform::Point last = leaderFollowPoint;
    const std::int32_t lastLeaderId = leaderFollowId;
    leaderFollowPoint = leader;
    leaderFollowId = leaderId;
    const std::int32_t width = view.GetViewportWidth();
    const std::int32_t height = view.GetViewportHeight();
    if (last == ArrivalPoint) {
        viewScrolledAway = false;
        const platform::Point at = view.GetViewPoint();
        if (width > 0 && height > 0 &&
            (LeastShift(leader.x, at.x, width) != 0 || LeastShift(leader.y, at.y, height) != 0)) {
            view.CentreOnPoint(leader.x, leader.y);
        }
        return;
    }
    if (lastLeaderId != leaderId) {
        // Another leader was chosen (a far member, say): that is no walk,
        // and the view stays where the player has it.
        viewScrolledAway = false;
        return;
    }
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::int32_t viewX = view.viewX.load();
    const std::int32_t viewY = view.viewY.load();
    const std::int32_t dx = LeastShift(leader.x, viewX, width);
    const std::int32_t dy = LeastShift(leader.y, viewY, height);
    // The player (scroll keys, the pointer at an edge) or a script moves the
    // view this tick, or moved it since the last step: their move stands.
    const bool movedElsewhere =
        followedViewPoint.x >= 0 && !(followedViewPoint == platform::Point{viewX, viewY});
    const GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    const bool scrolling = movedElsewhere || view.edgeScroll != AreaView::NoScroll ||
                           view.keyScroll != AreaView::NoScroll ||
                           (screen != nullptr && screen->IsViewMoving());
    if (scrolling) {
        viewScrolledAway = dx != 0 || dy != 0;
        return;
    }
    if (viewScrolledAway) {
        // Left where the player put it, until the leader walks out of the
        // view (it is followed again once back in sight) or into its middle.
        if (!InView(leader, viewX, viewY, width, height) || (dx == 0 && dy == 0)) {
            viewScrolledAway = false;
        }
        return;
    }
    if (last.x < 0 || last == leader) {
        return;
    }
    if (!InView(last, viewX, viewY, width, height)) {
        return;
    }
    if (dx != 0 || dy != 0) {
        view.SetViewPosition(viewX + dx, viewY + dy, 1);
    }
}

}  // namespace wf
