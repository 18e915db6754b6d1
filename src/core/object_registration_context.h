#pragma once
// What the object table asks of the running game when it registers or removes
// an object in a multiplayer session: who owns a new object, and whom to tell.
// The World implements it; a table without a context acts as in a
// single-player game.
//
// The table calls these while it holds its own lock, always on the game
// thread: an implementation answers from its own state and takes no lock that
// a thread may hold while it waits for the object table's lock.
#include <cstdint>

namespace wf {

class RemoteReferenceMap;
class SessionMessageHandler;

class ObjectRegistrationContext {
public:
    virtual ~ObjectRegistrationContext() = default;

    // The application's multiplayer flag.
    virtual bool IsMultiplayer() = 0;
    // This peer's player id (its handle in the session).
    virtual std::int32_t GetLocalPlayerId() = 0;

    // While the World builds the objects of an area, they belong to the
    // area's owner id (a negative number that no player uses).
    virtual bool IsAreaLoading() = 0;
    virtual std::int32_t GetAreaLoadOwner() = 0;
    // The lowest serial registered during the area load; -1 before the first.
    virtual std::int32_t GetAreaLoadLowestSerial() = 0;
    virtual void SetAreaLoadLowestSerial(std::int32_t serial) = 0;

    // While the World builds a saved or new game, its objects belong to no peer
    // yet (owner 0).
    virtual bool IsLoadingGame() = 0;
    // While the session builds the local copy of a remote object, its receiver
    // sets the ownership itself.
    virtual bool IsCreatingRemoteObject() = 0;
    // While the session removes an object on a peer's request, the peers know
    // of the removal already.
    virtual bool IsRemovingOnRequest() = 0;

    // The World's map and the application's handler. A multiplayer session
    // needs both (a null one is reported); a single-player game may have no
    // map, and then has no remote references to drop.
    virtual RemoteReferenceMap* GetRemoteReferenceMap() = 0;
    virtual SessionMessageHandler* GetSessionMessageHandler() = 0;
};

}  // namespace wf
