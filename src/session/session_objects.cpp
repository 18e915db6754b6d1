/*
 * Answers short questions about objects and host state by reading the current World and game
 * screen afresh on each call, keeping no state of its own. A missing World or screen gives a plain
 * answer, false or the none id. Object fields are read under the object table's read access, while
 * received owner pairs go through the World's remote reference map. The state tests are small so
 * that the busy and rest checks can combine them.
 */
#include "session/session_objects.h"

#include <algorithm>
#include <thread>

#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_table.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf::session {

namespace {

const GameScreen* TheGameScreen() {
    return theApp != nullptr ? theApp->gameScreen.get() : nullptr;
}

}  // namespace

bool ReadOwnerPair(std::int32_t objectId, std::int32_t& ownerPeer, std::int32_t& ownerId) {
    World* world = TheWorld();
    if (world == nullptr) {
        return false;
    }
    ObjectTable& table = world->objectTable;
    for (int attempt = 0; attempt < SessionMessageHandler::ObjectAccessRetries; ++attempt) {
        AreaObject* object = nullptr;
        const ObjectTableResult result = table.GetForRead(objectId, ThreadClass::Game, &object, 0);
        if (result == ObjectTableResult::Ok && object != nullptr) {
            // The fields are copied before the release, as the pointer is used only under read
            // access. The outputs are written only here, so a false return leaves the caller's
            // values untouched.
            ownerPeer = object->ownerPeerId;
            ownerId = object->ownerObjectId;
            table.ReleaseRead(objectId, ThreadClass::Game, -1);
            return true;
        }
        // Only a busy result is worth another attempt; Ok with a null object also ends here.
        if (result != ObjectTableResult::ReadersBusy && result != ObjectTableResult::WriterBusy) {
            return false;
        }
        std::this_thread::yield();
    }
    return false;
}

std::int32_t LocalIdOfPair(std::int32_t ownerPeer, std::int32_t ownerId, int line, const char* receiver) {
    // Both halves must match: peer 0 with a real id still goes to the lookup.
    if (ownerPeer == 0 && ownerId == NoneObjectId) {
        return NoneObjectId;
    }
    std::int32_t localId = NoneObjectId;
    const World* world = TheWorld();
    if (world == nullptr || world->remoteReferences.Lookup(ownerPeer, ownerId, localId) != 1) {
        ReportWarning(line, __FILE__, receiver, "an object unknown here is taken as none");
        return NoneObjectId;
    }
    return localId;
}

bool IsPartyMemberOrCompanion(std::int32_t objectId) {
    const World* world = TheWorld();
    if (world == nullptr || objectId == NoneObjectId) {
        return false;
    }
    // Slot 0 is a valid answer, hence the test against zero inclusive.
    if (world->FindCharacterSlot(objectId) >= 0) {
        return true;
    }
    const auto& companions = world->companions;
    return std::find(companions.begin(), companions.end(), objectId) != companions.end();
}

bool WorldInExclusiveState() {
    const World* world = TheWorld();
    return world != nullptr && (world->worldState.code == WorldStateCode::ExclusiveA ||
                                world->worldState.code == WorldStateCode::ExclusiveB);
}

bool TokenHeld() {
    const World* world = TheWorld();
    return world != nullptr && world->sessionSettings.tokenHeld == 1;
}

bool GamePaused() {
    const GameScreen* screen = TheGameScreen();
    return screen != nullptr && screen->pauseByte != 0;
}

bool PauseHeld() {
    const GameScreen* screen = TheGameScreen();
    return screen != nullptr && screen->pauseHold != 0;
}

bool RestHeldBack() {
    const World* world = TheWorld();
    const GameScreen* screen = TheGameScreen();
    // GamePaused is not consulted, so the pause flag alone does not hold back a rest.
    return HostBusyHeld() || (world != nullptr && world->sessionSettings.restBlocked == 1) ||
           (screen != nullptr && screen->blockingByte.load() == 1);
}

}  // namespace wf::session
