// The travels: one creature through an area exit (TravelToArea) in a
// session, the whole party to an area in single play (TravelAloneToArea) and
// over the world map (TravelOnWorldMap), each a short run of the steps of
// SessionTransition.
#include <string>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"
#include "travel/session_transition.h"

namespace wf {
namespace {

// Neither travel adds work to the handshake of an area transition.
class NoHandshakeWork : public TransitionHandshakeWork {};

// theApp is read without a test here; TravelToArea has checked it before it asks.
bool IsControlledHere(const AreaObject& object) {
    return object.ownerPeerId == theApp->localPlayerId.load();
}

// No area gives -1, so Finish can be called even when the world has no current area.
std::int32_t SlotOf(const Area* area) {
    return area != nullptr ? area->slot : -1;
}

}  // namespace

// The session form of the travel. The host passes the order on, the destination is loaded whoever
// owns the creature, and the creature itself is moved only where its owner plays. Once Prepare has
// run, the function ends either in Abandon or in CloseHandshake followed by Finish; a new early
// return has to keep to that.
void World::TravelToArea(std::uint32_t objectId, std::int32_t x, std::int32_t y, std::uint16_t facing,
                         const std::string& areaName, const std::string& pictureName) {
    if (theApp == nullptr || theApp->world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "theApp != nullptr && theApp->world != nullptr",
                        "World::TravelToArea");
        return;
    }
    // Outside a session the whole party goes, so objectId is not used, and the last string is
    // taken as an entrance name instead of a picture name.
    if (!session::InSession()) {
        TravelAloneToArea(x, y, facing, areaName, pictureName);
        return;
    }
    WriteDebugLogLine("travel: creature %u to area %s", objectId, areaName.c_str());
    // The name may come from a peer: it reaches the resource manager only
    // when it is a resource name.
    if (!IsSafeResourceName(areaName)) {
        ReportWarning(__LINE__, __FILE__, "World::TravelToArea",
                      "the destination is no area name: no travel");
        return;
    }
    Application& app = *theApp;
    SessionTransition transition(*this, app, SessionTransition::ProgressTotal);
    transition.Prepare();
    // The name has passed the check above by now, so a name refused here is not sent on by the
    // host.
    if (transition.IsHost()) {
        app.sessionMessageHandler.SendTravelToArea(objectId, x, y, facing, areaName, pictureName);
    }
    const LoadingPictureChoice picture = ChooseLoadingPicture(pictureName);
    const bool named = picture.selector == SessionTransition::NamedPictureSelector;
    variation = picture.selector;
    if (named) {
        variationName = ResourceName(picture.name);
    }
    transition.ShowLoadingScreen();
    transition.WaitForResourceDemands();
    // Set a second time so that variationName holds the picture's name when LoadArea starts,
    // whatever became of it during the wait.
    if (named) {
        variationName = ResourceName(picture.name);
    }
    Area* destination = LoadArea(
        areaName, named ? SessionTransition::NamedPictureSelector : SessionTransition::RandomPictureSelector,
        0, 1);
    {
        // The block bounds the write access: the creature is held while it is moved and let go
        // before the handshake begins.
        ObjectWriteAccess traveller(&objectTable, static_cast<std::int32_t>(objectId));
        if (destination == nullptr) {
            const std::string text = "the area " + areaName + " cannot be loaded: no travel";
            ReportWarning(__LINE__, __FILE__, "World::TravelToArea", text.c_str());
            // Released by hand, because the destructor would run only at the return, after
            // Abandon.
            traveller.Release();
            transition.Abandon();
            return;
        }
        transition.FitViewport(*destination);
        // The type test must come before the cast to Creature. An id that no longer resolves, or a
        // creature owned by another player, moves nothing here, and the travel still runs on to
        // the handshake. The mask keeps the facing within 0 to 15, so 0x13 becomes 3.
        if (traveller.Ok() && traveller.Object()->GetObjectType() == ObjectTypeCode::Creature &&
            IsControlledHere(*traveller.Object())) {
            MoveTraveller(transition, *static_cast<Creature*>(traveller.Object()), *destination,
                          platform::Point{x, y}, static_cast<std::int16_t>(facing & 0xF), areaName);
        }
    }
    NoHandshakeWork work;
    transition.CloseHandshake(work);
    transition.Finish(SlotOf(GetCurrentArea()));
}

// The single-play form. The caller must have checked theApp, which is used here without a test.
// Bad names are turned away before Prepare, so they need no Abandon; each failure after it does.
// The current area changes only once the party has been placed, so a failed placing leaves the old
// one current.
void World::TravelAloneToArea(std::int32_t x, std::int32_t y, std::uint16_t facing,
                              const std::string& areaName, const std::string& entranceName) {
    WriteDebugLogLine("travel: the party to area %s", areaName.c_str());
    // An entrance name is only compared with the area's entrance records
    // (32 characters), never handed to the resource manager.
    if (!IsSafeResourceName(areaName) || (!entranceName.empty() && !IsSafeFileName(entranceName, 32))) {
        ReportWarning(__LINE__, __FILE__, "World::TravelToArea",
                      "the destination is no area or entrance name: no travel");
        return;
    }
    Application& app = *theApp;
    SessionTransition transition(*this, app, SessionTransition::ProgressTotal);
    transition.Prepare();
    // The empty name keeps the entrance name from being taken for a picture; only the selector of
    // the choice is used.
    const LoadingPictureChoice picture = ChooseLoadingPicture(std::string());
    variation = picture.selector;
    transition.ShowLoadingScreen();
    Area* destination = LoadArea(areaName, SessionTransition::RandomPictureSelector, 0, 1);
    if (destination == nullptr) {
        const std::string text = "the area " + areaName + " cannot be loaded: no travel";
        ReportWarning(__LINE__, __FILE__, "World::TravelToArea", text.c_str());
        transition.Abandon();
        return;
    }
    transition.FitViewport(*destination);
    // The entrance of that name, when the area has one, is where the party
    // arrives; else the point with the facing.
    platform::Point arrival{x, y};
    std::uint16_t arrivalFacing = static_cast<std::uint16_t>(facing & 0xF);
    if (!entranceName.empty()) {
        // The lookup writes into copies, and they are taken over only when it succeeds, so an
        // unknown entrance leaves the given point and facing in force.
        platform::Point entrance{x, y};
        std::uint16_t entranceFacing = arrivalFacing;
        if (destination->FindEntrance(entranceName, entrance, entranceFacing) != 0) {
            arrival = entrance;
            arrivalFacing = entranceFacing;
        }
    }
    // Read before the party is placed, so that the test below compares the destination with the
    // area that was current at the start.
    Area* left = GetCurrentArea();
    if (!PlaceJourneyParty(transition, *destination, arrival, arrivalFacing)) {
        transition.Abandon();
        return;
    }
    // A journey that ends in the area it began in skips all this: the area is neither deactivated
    // nor activated again. Otherwise the hover state is cleared first, so that the area left
    // behind keeps no id of an object under the pointer.
    if (left != destination) {
        if (left != nullptr) {
            left->hoverObjectId = NoObjectId;
            left->hoverFound = 0;
            left->hoverTicks = 0;
            left->Deactivate();
        }
        SetCurrentArea(destination->slot);
        destination->Activate();
    }
    transition.Finish(destination->slot);
}

// Moves one creature whose write access the caller holds. What it was doing is ended first, and
// the left area is saved while creature.area still names it, before PlaceCreature puts the
// creature into the destination.
void World::MoveTraveller(SessionTransition& transition, Creature& creature, Area& destination,
                          const platform::Point& point, std::int16_t facing, const std::string& areaName) {
    // Points are in area pixels and PlaceCreature wants a search cell; the integer division drops
    // the remainder within the cell.
    const platform::Point wantedCell{point.x / SearchCellWidth, point.y / SearchCellHeight};
    SessionTransition::EndWhatWasUnderWay(creature);
    transition.SaveLeftArea(creature.area);
    transition.PlaceCreature(creature, destination, wantedCell, facing, facing);
    MarkAreaOnWorldMap(areaName);
    // A traveller that is now outside the current area drops the old selection. This has to
    // precede SelectCreature, or the traveller would be deselected as well.
    if (creature.area != GetCurrentArea()) {
        ClearSelection();
    }
    SelectCreature(creature.id, 0);
    UpdateActionBarForSelection();
    transition.FinishPlacing(creature);
}

void World::MarkAreaOnWorldMap(const std::string& areaName) {
    (void)worldMap.SetAreaFlags(0, ResourceName(areaName), true);
}

}  // namespace wf
