// The World's construction and destruction, and what the object table asks
// of the running game. The path-search thread is in world_path_thread.cpp.
#include "core/world.h"

#include <new>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "core/named_constants.h"
#include "core/world_fixed_names.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "items/item_instance.h"
#include "items/store.h"
#include "platform/file_system.h"
#include "platform/user_folders.h"
#include "scripts/script_compiler.h"

namespace wf {

// Leaves the 9 by 9 shape as it is: the rows and columns are fixed arrays, so only the 81 inner
// lists become empty and the nine defaults blank.
void CompanionNameTable::Clear() {
    defaultNames.fill(ResourceName());
    for (auto& row : names) {
        for (auto& cell : row) {
            cell.clear();
        }
    }
}

// An active manager wins over the application's own. The answer can change during a World's life,
// so the destructor asks again and compares it with the one the constructor kept.
ResourceManager* World::GetFolderManager() {
    if (ResourceManager* active = GetActiveResourceManager()) {
        return active;
    }
    return theApp != nullptr ? &theApp->resourceManager : nullptr;
}

World::World()
    : colourGradients(ResourceName(world_names::ColourGradientsName), 0, 24),
      rangeSetA(world_names::RangeSetSize),
      rangeSetB(world_names::RangeSetSize) {
    // From here on the table asks this World its questions about the running game; the destructor
    // takes the pointer back as its last step.
    objectTable.SetRegistrationContext(this);

    // 1 and 2: no party, no waiting order, no game.
    partySize = 0;
    characterSlots.fill(NoObjectId);
    // The entries are atomics, which cannot be copied, so fill() does not work here; each one is
    // stored separately.
    for (std::atomic<std::int32_t>& member : partyOrder) {
        member.store(NoObjectId);
    }
    clickMode = 0;
    cursorState = 4;
    pendingTargetsWanted = -1;
    pendingOrderKind = 0xFF;
    gameRunning = 0;
    loadingGame = 0;
    areaLoading = 0;
    newGameStarted = 0;
    deletingAreas = 0;
    movingCreature = 0;

    // 3: no areas, no search yet.
    currentAreaSlot = 0;
    for (auto& area : areas) {
        area.reset();
    }
    // weatherArea is a reference to this member, so it becomes null as well.
    masterArea = nullptr;
    pathSearch.reset();
    extendedSearchAllowed = 1;
    pendingOrderValueA = -1;
    pendingOrderValueB = -1;

    // 4: the folders, all under the user's data folder.
    const std::filesystem::path data = platform::GetUserFolder(platform::UserFolder::Data);
    singlePlayerSaveFolder = data / world_names::SinglePlayerSaveFolder;
    multiplayerSaveFolder = data / world_names::MultiplayerSaveFolder;
    variantSaveFolder = data / world_names::VariantSaveFolder;
    temporaryFolder = data / world_names::TemporaryFolder;
    saveStagingFolder = data / world_names::SaveStagingFolder;
    userFolder1 = data / world_names::UserFolder1;
    userFolder3 = data / world_names::UserFolder3;
    userFolder2 = data / world_names::UserFolder2;
    characterFolder = data / world_names::CharacterFolder;
    WF_ASSERT_MSG(platform::PrepareEmptyFolder(temporaryFolder),
                  "the temporary game folder cannot be prepared");
    WF_ASSERT_MSG(platform::PrepareEmptyFolder(saveStagingFolder),
                  "the save staging folder cannot be prepared");
    // Kept so that the destructor removes the folders from the manager that received them. Without
    // a manager the World is still built, but its folders are added nowhere.
    sourceManager_ = GetFolderManager();
    if (sourceManager_ != nullptr) {
        sourceManager_->AddFolder(userFolder1, 1);
        sourceManager_->AddFolder(userFolder2, 1);
        sourceManager_->AddFolder(userFolder3, 1);
        sourceManager_->AddFolder(characterFolder, 1);
    }

    // 5.
    currentFormation = 1;
    formationButtons.fill(-1);
    worldState.Set(WorldStateCode::None);
    gameOverActive = 0;
    gameOverCountdown = 0;
    // reviveOption refers to this same variable, so this also turns reviving off.
    variantMode = 0;
    // Holds the character code, 49 for '1', not the number 1.
    animationTestLook = '1';
    animationTestIndex = -1;

    // 6: the marker animation (its type-1000 set kept, the type-1100 one not).
    markerSprite.BindToName(ResourceName(world_names::MarkerSpriteName), 1, 0);
    markerSprite.SetFrame(0);

    // 7 and 8.
    companionNames.defaultNames.fill(ResourceName());
    companionEffectValue = 0;
    rosterCount = 0;
    identifierList.Load(ResourceName(WorldIdentifierListName), 0);

    // 9: the search with its cell records; without them there is no search.
    pathSearch.reset(new (std::nothrow) PathSearch(&extendedSearchAllowed));
    if (pathSearch != nullptr && !pathSearch->IsReady()) {
        pathSearch.reset();
    }

    // 10: the thread's wake-up, count 0, maximum 1.
    pathThreadQuit = 0;
    // Count 0 makes the first wait block until a request is queued. Maximum 1 is enough because
    // one wake-up serves both queues until they are empty: three requests queued before the thread
    // wakes need one pass.
    pathSemaphore = std::make_unique<platform::Semaphore>(0, 1);

    // 11.
    variation = 0;
    buildingPartyMember = 0;
    secondStartSet = 0;
    savePicturePending = 0;
    savePictureName.store(ResourceName(world_names::SavePictureName));
    restFlag = 0;
    frameClock = 0;
    ClearOpenStores();
    extraFolder = data / world_names::ExtraFolder;
    extraFolderActive = 0;
}

// The order matters: the game is cleared while the object table can still question this World, and
// the path-search thread is stopped before the search it runs on is deleted.
World::~World() {
    if (gameRunning != 0) {
        if (theApp != nullptr && theApp->isMultiplayer.load() != 0 && theApp->session != nullptr) {
            theApp->session->SetFlag(1);
        }
        ClearGame(0, 0);
    }
    StopPathThread();
    pathSearch.reset();
    allies.clear();
    companions.clear();
    // Only the manager the folders were added to, and only while it is still
    // the one in use (a test's manager may be gone before the World).
    if (sourceManager_ != nullptr && sourceManager_ == GetFolderManager()) {
        sourceManager_->RemoveFolder(userFolder1, 0);
        sourceManager_->RemoveFolder(userFolder2, 0);
        sourceManager_->RemoveFolder(userFolder3, 0);
        sourceManager_->RemoveFolder(characterFolder, 0);
    }
    sourceManager_ = nullptr;
    objectTable.SetRegistrationContext(nullptr);
}

bool World::IsMultiplayer() {
    return theApp != nullptr && theApp->isMultiplayer.load();
}

// Answers 0 when there is no application.
std::int32_t World::GetLocalPlayerId() {
    return theApp != nullptr ? theApp->localPlayerId.load() : 0;
}

bool World::IsAreaLoading() {
    return areaLoading != 0;
}

// The constructor does not set this value or the lowest serial; they start at 0 and -1 from their
// declarations.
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
    return theApp != nullptr && theApp->sessionMessageHandler.applyingObjectData != 0;
}

bool World::IsRemovingOnRequest() {
    return theApp != nullptr && theApp->sessionMessageHandler.applyingRemoval != 0;
}

// Never null, since it points at a member of this World; GetSessionMessageHandler, by contrast,
// answers null without an application, so its callers must check.
RemoteReferenceMap* World::GetRemoteReferenceMap() {
    return &remoteReferences;
}

SessionMessageHandler* World::GetSessionMessageHandler() {
    return theApp != nullptr ? &theApp->sessionMessageHandler : nullptr;
}

}  // namespace wf
