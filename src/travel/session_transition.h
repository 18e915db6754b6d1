#pragma once
// The steps that both session travels (World::TravelToArea and
// World::TravelOnWorldMap) are made of: preparation, the loading screen and
// its progress, the host's wait for the peers' resource demands, the save of
// the area left behind, the placing of a creature in the destination and the
// closing handshake that lets no peer play on before the others arrived.
//
// One transition runs inside one call on the tick thread with the message
// pump stopped: the only packets handled meanwhile are those polled here.
// Every wait is bounded (the client's by the sync wait time plus a margin),
// elapsed times are unsigned differences of the platform's millisecond
// clock, and no sleep is taken while an object access or a lock is held.
// A lost session or a time-out ends the transition with the loading screen
// hidden; on the host every way out restores the session's open flag and
// sends the release signal, so that no client waits for a host that left.
#include <cstdint>
#include <string>

#include "platform/rect.h"

namespace wf {

class Application;
class Area;
class Creature;
class World;

// The work that a travel adds to the closing handshake.
class TransitionHandshakeWork {
public:
    virtual ~TransitionHandshakeWork() = default;
    // Host, each round, right after the countdown is worked out (before it
    // is stored and sent): the countdown and the one stored last.
    virtual void OnCountdown(std::uint32_t /*countdown*/, std::uint32_t /*storedCountdown*/) {}
    // Host, each round, after the demands and the load progress are served.
    virtual void OnHostRound() {}
    // Host, once every arrival signal is in, before the release signal.
    virtual void OnAllArrived() {}
    // Client, before its arrival signal: true while it still has to wait
    // (asked once a round, with the load progress applied between).
    virtual bool ClientMustWait() { return false; }
};

class SessionTransition {
public:
    // The loading units of a transition, and of a world-map journey on the host.
    static constexpr std::uint32_t ProgressTotal = 6000000;
    static constexpr std::uint32_t HostJourneyExtra = 5000000;
    static constexpr std::int32_t TitleTextId = 9891;
    static constexpr std::int32_t HintTextId = 9885;
    static constexpr std::int32_t DemandWaitTextId = 19715;
    // The host's wait for the peers' resource demands.
    static constexpr int DemandRounds = 40;
    static constexpr int DemandStepMs = 60;
    static constexpr int ShowWaitStepMs = 25;
    static constexpr int DrawWaitStepMs = 50;
    static constexpr int HandshakeStepMs = 60;
    // The longest any wait for the drawing side lasts.
    static constexpr std::uint32_t DrawWaitLimitMs = 5000;
    // How much longer than the sync wait time a client waits for the host,
    // and the host waits in all (a peer that cannot be dropped).
    static constexpr std::uint32_t HandshakeMarginMs = 10000;
    // The loading-picture selector that shows the World's picture name, and
    // the picture name that means "none" (a random stock picture).
    static constexpr std::uint8_t NamedPictureSelector = 254;
    static constexpr std::uint8_t RandomPictureSelector = 255;
    static constexpr const char* NoPictureName = "NONE";

    SessionTransition(World& world, Application& app, std::uint32_t progressTotal);
    SessionTransition(const SessionTransition&) = delete;
    SessionTransition& operator=(const SessionTransition&) = delete;

    bool IsHost() const { return host_; }
    // True while the session this transition runs in still exists.
    bool SessionLasts() const;

    // ---- The steps, in the order the travels run them.
    // The area map gives way to the game screen, the music stops following
    // an area and the rain sounds stop.
    void Prepare();
    // Waits for the drawing side, then shows the loading screen (title and
    // hint) with nothing done yet.
    void ShowLoadingScreen();
    // Host: the session's open flag is saved (once) and the session closed
    // to joining players.
    void CloseSessionToJoining();
    // Host: serves the peers' resource demands for up to 40 rounds (skipped
    // when the host is alone), then forces a full redraw.
    void WaitForResourceDemands();
    // Host: writes the area into the temporary folder the first time an old
    // area is met in this transition (an area that is never saved, or was
    // written already, is not written again).
    void SaveLeftArea(Area* area);
    // The creature's order, queued actions and the action under way (a walk
    // to a point of the area left behind, an attack on a creature there)
    // have no meaning at the destination: they end before it is placed.
    static void EndWhatWasUnderWay(Creature& creature);
    // Takes the creature out of its area and puts it at the centre of the
    // free cell nearest the wanted cell of the destination, facing `facing`,
    // the free cell searched in `direction`'s order (-1: all round); the
    // view follows. The caller holds the creature for writing; the World's
    // transfer flag is set until FinishPlacing.
    void PlaceCreature(Creature& creature, Area& destination, const platform::Point& wantedCell,
                       std::int16_t facing, std::int16_t direction);
    // An area loaded after the game screen's last layout change takes the
    // screen's viewport.
    void FitViewport(Area& area);
    // Clears the transfer flag and tells the peers where the creature stands.
    void FinishPlacing(Creature& creature);
    // The closing handshake; false when the session was lost or the wait
    // timed out (the loading screen is hidden either way by Finish).
    bool CloseHandshake(TransitionHandshakeWork& work);
    // Hides the loading screen and lets the music follow the area slot
    // (-1: none); the rain sounds start again.
    void Finish(std::int32_t musicAreaSlot);
    // An early way out (after a report): on the host the open flag comes
    // back and the release signal goes to the peers; the loading screen is
    // hidden.
    void Abandon();

    // ---- Shared helpers.
    // Sleeps `ms` unless the session is gone; the music is served meanwhile.
    void Pause(int ms, bool serviceMusic);
    // Asks the drawing side for a frame.
    void RequestRedraw();
    // Waits, in steps of stepMs and at most DrawWaitLimitMs, until neither
    // redraw flag is set (at once without a drawing side).
    void WaitForRedrawFlags(int stepMs, bool serviceMusic);
    // The load progress this peer tells the others.
    void SendProgress();
    // Host: serves every pending resource demand; answers how many.
    int ServePendingDemands();
    // Applies every pending load-progress packet of the peers.
    void ApplyPendingProgress();
    // The players in the session's six slots.
    int CountPlayers() const;
    std::uint32_t SyncWaitMs() const;

private:
    bool HostHandshake(TransitionHandshakeWork& work);
    bool ClientHandshake(TransitionHandshakeWork& work);
    void RestoreOpenFlag();
    void HideLoadingScreen();

    World& world_;
    Application& app_;
    const bool host_;
    const std::uint32_t total_;
    bool openFlagSaved_ = false;
    std::uint8_t savedOpenFlag_ = 0;
    bool oldAreaHandled_ = false;
    bool loadingShown_ = false;
    bool releaseSent_ = false;
};

// The loading-picture choice of a travel: the selector and, for a named
// picture, the name. A name that means none, is empty or is no safe
// resource name gives a random stock picture.
struct LoadingPictureChoice {
    std::uint8_t selector = SessionTransition::RandomPictureSelector;
    std::string name;
};
[[nodiscard]] LoadingPictureChoice ChooseLoadingPicture(const std::string& pictureName);

}  // namespace wf
