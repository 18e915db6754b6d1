#pragma once
// A recorded play's run: the world steps by ticks of the run loop instead of
// the tick thread's wall-clock schedule, so that recording it and playing it
// back take the same steps.
//
// While a stepped play runs, the run loop's thread is the game thread as
// well: after each frame it runs one tick pass, then lets the path-search
// thread answer every request of that tick (the search is held over the
// tick, so it always searches the state between two ticks), and moves its
// clock to the next frame's time. The clock of that thread is the play's:
// frame n begins at n x 66 ms, whatever the machine's time, and a sleep on
// the thread moves it by the time slept. The tick thread waits idle.
//
// The recorder (play_recorder.h) and the replayer (play_replayer.h) are its
// two kinds; the application takes its window input through the one it was
// given (Application::recordedPlay).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/thread_services.h"
#include "platform/window_events.h"

namespace wf {

class Application;
class World;

// How long a frame of a stepped play lasts on its clock: one world tick.
inline constexpr std::uint32_t SteppedFrameMs = 1000 / 15;

class SteppedPlay {
public:
    SteppedPlay();
    virtual ~SteppedPlay();
    SteppedPlay(const SteppedPlay&) = delete;
    SteppedPlay& operator=(const SteppedPlay&) = delete;

    // ---- The run loop's thread, in this order.
    // Before the run: seeds the random source, makes the play's clock the
    // thread's, holds the path search. The application is initialised.
    virtual void Begin(Application& application);
    // The next input of the frame; false when the frame has no more.
    virtual bool TakeWindowEvent(platform::WindowEvent& event) = 0;
    // After each frame: the tick pass, the path answers, the next frame.
    virtual void OnFrameFinished();
    // After the run (also when Begin was never called): lets the search and
    // the clock go. Answers the exit status of the play.
    virtual int Finish();

    // The frame being run (0 the first) and the world tick it stands at.
    std::uint64_t GetFrame() const { return frame_; }
    std::uint64_t GetTick() const;
    std::uint32_t GetSeed() const { return seed_; }
    void SetSeed(std::uint32_t seed) { seed_ = seed; }
    // Whether each frame also lasts its time on the machine's clock (a
    // person plays); otherwise frames follow each other at once.
    void SetPaced(bool paced) { paced_ = paced; }
    // Whether the run loop's thread keeps the machine's clock instead of the
    // play's: a session's play, whose peers' traffic and its waits (a join,
    // the host's files) run in wall time.
    void SetMachineClock(bool machineClock) { machineClock_ = machineClock; }

protected:
    Application* application_ = nullptr;
    std::uint64_t frame_ = 0;
    // Whether a frame waits for the machine's clock to reach its time (a
    // person plays it) or runs at once (a replay).
    bool paced_ = false;

private:
    class PlayClock;
    std::unique_ptr<PlayClock> clock_;
    bool machineClock_ = false;
    bool searchHeld_ = false;
    bool begun_ = false;
    std::uint32_t seed_ = 1;
};

// ---- Digests of what a play depends on. Each is "fnv1a64:" and 16 hex
// digits over the lines "<NAME IN UPPER CASE> <size in bytes>" of the
// files, sorted by name, folder by folder.
struct FolderDigest {
    std::string digest;
    std::uint64_t files = 0;
};
// The data folder's own files and those of every folder of the
// application's resource index (the resources by name, type and size).
FolderDigest ComputeDataDigest(Application& application, const std::filesystem::path& dataFolder);
// The files of the folder and its folders (at most 16 deep), names relative
// to it; the digest of no files when the folder is missing.
FolderDigest ComputeFolderTreeDigest(const std::filesystem::path& folder);
// What of the user's folder a play can read: the saved games, the
// characters and the user's own resource folders (not the working folders,
// which every game empties and fills).
FolderDigest ComputeUserDataDigest(const World& world);

}  // namespace wf
