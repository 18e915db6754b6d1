// The bodies of the application's three worker threads: the tick thread,
// the network service thread and the resource service thread.
#include "core/application_threads.h"

#include <algorithm>
#include <chrono>

#include "core/application.h"
#include "core/application_constants.h"
#include "core/soak_player.h"
#include "core/stepped_play.h"
#include "engine/worker_thread.h"
#include "platform/thread_services.h"

namespace wf {
namespace {

// The network thread's idle wait, and the longest pause between two polls.
constexpr std::int32_t NetworkIdleStepMs = 1000;

}  // namespace

std::atomic<std::uint32_t> tickRate{app::DefaultTickRate};
std::atomic<std::uint32_t> lastTickTime{0};
std::atomic<std::uint32_t> sinceLastTick{0};

std::uint32_t ClampTickRate(std::uint32_t rate) {
    return std::clamp(rate, MinTickRate, MaxTickRate);
}

std::uint32_t GetTickThreshold(std::uint32_t rate) {
    const std::uint32_t perTick = 1000 / ClampTickRate(rate);
    return perTick > 10 ? perTick - 10 : 0;
}

bool IsTickDue(std::uint32_t now, std::uint32_t last, std::uint32_t rate) {
    return now - last >= GetTickThreshold(rate);
}

std::int32_t AdaptExtraSleep(std::int32_t extraSleep, std::int32_t rateA, std::int32_t rateB,
                             std::int32_t& sleepMs) {
    if (rateA < 15 && rateB > 24) {
        if (extraSleep < 30) {
            extraSleep += 5;
        }
        sleepMs = extraSleep;
        return extraSleep;
    }
    if (extraSleep != 0) {
        extraSleep = std::max(0, extraSleep - 1);
    }
    sleepMs = extraSleep;
    return extraSleep;
}

bool Application::RunTickPass() {
    // a.
    if (tickNowRequested.exchange(0) == 0) {
        // b. (An abandoned event cannot happen with our events.)
        tickWakeEvent.Wait(100);
        // c.
        std::int32_t sleepMs = 0;
        extraSleep.store(
            AdaptExtraSleep(extraSleep.load(), throttleRateA.load(), throttleRateB.load(), sleepMs));
        if (sleepMs > 0) {
            platform::SleepMilliseconds(sleepMs);
        }
        // d.
        tickWakeEvent.Reset();
        const std::uint32_t now = platform::GetTickMilliseconds();
        sinceLastTick.store(now - lastTickTime.load());
        if (!IsTickDue(now, lastTickTime.load(), tickRate.load())) {
            (void)RunScreenJobs();
            return true;
        }
        lastTickTime.store(now);
    }
    // The screens' jobs first: what a player asked for before this tick.
    (void)RunScreenJobs();
    // e.
    if (worldTickEnabled.load() == 1) {
        inWorldTick.store(1);
        const auto started = std::chrono::steady_clock::now();
        RunWorldTick({});
        if (soakPlay != nullptr) {
            soakPlay->OnWorldTickTimed(std::chrono::steady_clock::now() - started);
        }
        inWorldTick.store(0);
        frameReady.store(1);
    }
    // f.
    if (tickThreadStop.load() != 0) {
        tickThreadEnded.Set();
    }
    return true;
}

void Application::QueueScreenJob(std::function<void()> job) {
    if (!job) {
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(screenJobsLock_);
        screenJobs_.push_back(std::move(job));
    }
    // The tick thread wakes for it without a world tick before its time.
    tickWakeEvent.Set();
}

std::int32_t Application::RunScreenJobs() {
    std::vector<std::function<void()>> jobs;
    {
        const std::lock_guard<std::mutex> hold(screenJobsLock_);
        jobs.swap(screenJobs_);
    }
    // Run without the list's lock: a job may queue another.
    for (const std::function<void()>& job : jobs) {
        job();
    }
    return static_cast<std::int32_t>(jobs.size());
}

std::size_t Application::CountScreenJobs() const {
    const std::lock_guard<std::mutex> hold(screenJobsLock_);
    return screenJobs_.size();
}

void Application::TickThreadMain() {
    if (recordedPlay != nullptr) {
        // The run loop steps the world itself.
        ApplicationBase::TickThreadMain();
        return;
    }
    RegisterWorkerThread();
    platform::SetCurrentThreadPriority(platform::ThreadPriority::TimeCritical);
    if (priorityChosen.exchange(1) == 0 && platformCode == 2) {
        if (GetSettingsFile().ReadInt(app::ProgramSection, app::key::TickPriority, 1) != 0) {
            platform::SetCurrentThreadPriority(platform::ThreadPriority::Highest);
        }
    }
    lastTickTime.store(platform::GetTickMilliseconds());
    while (tickThreadStop.load() == 0) {
        if (!RunTickPass()) {
            return;
        }
    }
}

bool Application::TakeWindowEvent(platform::WindowEvent& event) {
    if (recordedPlay != nullptr) {
        return recordedPlay->TakeWindowEvent(event);
    }
    if (ApplicationBase::TakeWindowEvent(event)) {
        return true;
    }
    return soakPlay != nullptr && soakPlay->TakeWindowEvent(event);
}

void Application::OnFrameFinished() {
    if (recordedPlay != nullptr) {
        recordedPlay->OnFrameFinished();
    }
    if (soakPlay != nullptr) {
        soakPlay->OnFrameFinished();
    }
}

void Application::NetworkThreadMain() {
    RegisterWorkerThread();
    while (networkThreadStop.load() == 0) {
        // a. Idle while no session is usable; the stop wakes the wait.
        while (networkThreadStop.load() == 0 && !IsSessionUsable()) {
            networkWakeEvent.Wait(NetworkIdleStepMs);
            networkWakeEvent.Reset();
        }
        // b. Poll until the transport wants no more. The pause it asks for
        // is cut to the idle step and ends early on a stop or a session
        // change, so a transport cannot keep the thread from ending.
        // A wake-up from before the session opened is spent.
        networkWakeEvent.Reset();
        std::int32_t wait = 0;
        while (networkThreadStop.load() == 0 && wait >= 0) {
            wait = PollSession();
            if (wait > 0) {
                networkWakeEvent.Wait(std::min(wait, NetworkIdleStepMs));
                networkWakeEvent.Reset();
            }
        }
        // After a negative answer, wait for the session to end without
        // keeping the processor busy.
        while (networkThreadStop.load() == 0 && IsSessionUsable()) {
            networkWakeEvent.Wait(NetworkIdleStepMs);
            networkWakeEvent.Reset();
        }
    }
}

void Application::ResourceThreadMain() {
    RegisterWorkerThread();
    while (resourceThreadStop.load() == 0) {
        // Every read is served at its caller; a service step has nothing
        // that waits, so the thread rests until it is woken or stopped.
        resourceWakeEvent.Wait(100);
        resourceWakeEvent.Reset();
        if (resourceThreadStop.load() == 0) {
            resourceStepDone.Set();
        }
    }
}

}  // namespace wf
