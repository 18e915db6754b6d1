#include "core/world.h"

#include "area/area.h"
#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "engine/diagnostics.h"
#include "party/store.h"
#include "scripts/script_compiler.h"

namespace wf {

void CompanionNameTable::Clear() {
    defaultNames.fill(ResourceName());
    for (auto& row : names) {
        for (auto& cell : row) {
            cell.clear();
        }
    }
}

World::World() {
    objectTable.SetRegistrationContext(this);
}

World::~World() {
    objectTable.SetRegistrationContext(nullptr);
}

void World::StartPathThread() {
    // PROVISIONAL: the path-search thread comes with the world's construction.
    ReportWarning(__LINE__, __FILE__, "World::StartPathThread", "no path search yet: no thread started");
}

void World::QueuePathRequest(PathRequest*, bool) {}

void World::RunPathThread() {}

bool World::IsMultiplayer() {
    return theApp != nullptr && theApp->isMultiplayer.load();
}

std::int32_t World::GetLocalPlayerId() {
    return theApp != nullptr ? theApp->localPlayerId.load() : 0;
}

bool World::IsAreaLoading() {
    return areaLoading != 0;
}

std::int32_t World::GetAreaLoadOwner() {
    return areaLoadOwner;
}

std::int32_t World::GetAreaLoadLowestSerial() {
    return areaLoadLowestSerial;
}

void World::SetAreaLoadLowestSerial(std::int32_t serial) {
    areaLoadLowestSerial = serial;
}

bool World::IsLoadingGame() {
    return loadingGame != 0;
}

bool World::IsCreatingRemoteObject() {
    return theApp != nullptr && theApp->sessionMessageHandler.remoteCreationActive != 0;
}

bool World::IsRemovingOnRequest() {
    return theApp != nullptr && theApp->sessionMessageHandler.removingOnRequest != 0;
}

RemoteReferenceMap* World::GetRemoteReferenceMap() {
    return &remoteReferences;
}

SessionMessageHandler* World::GetSessionMessageHandler() {
    return theApp != nullptr ? &theApp->sessionMessageHandler : nullptr;
}

}  // namespace wf
