#pragma once
// A service the engine runs beside a session (announcing it, listing it
// under a name); the application prepares, starts and stops it as sessions
// begin and end. What it does lies with the transport that supports it; the
// engine keeps its state so that the application's calls are seen.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace wf {

class SessionService {
public:
    void Prepare(std::int32_t value) { prepared_.store(value); }
    void Start() { running_.store(true); }
    void Stop() { running_.store(false); }
    // The session name the service runs under (checked by the caller).
    void SetName(const std::string& name) {
        const std::lock_guard<std::mutex> hold(mutex_);
        name_ = name;
    }

    bool IsRunning() const { return running_.load(); }
    std::int32_t GetPrepared() const { return prepared_.load(); }
    std::string GetName() const {
        const std::lock_guard<std::mutex> hold(mutex_);
        return name_;
    }

private:
    std::atomic<std::int32_t> prepared_{0};
    std::atomic<bool> running_{false};
    mutable std::mutex mutex_;
    std::string name_;
};

}  // namespace wf
