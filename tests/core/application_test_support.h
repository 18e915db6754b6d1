#pragma once
// A headless application for the application's own tests: settings from a
// text in memory, a display of given facts, reports kept quiet.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/session_transport.h"
#include "support/test_application.h"

namespace wf::test {

// The same, reading its data from the folder.
inline ApplicationOptions HeadlessOptionsWithData(const std::filesystem::path& dataFolder) {
    ApplicationOptions options = HeadlessOptions();
    options.dataFolder = dataFolder;
    return options;
}

// Silences the reporters' standard error output for the test's life.
class QuietReports {
public:
    QuietReports() { SetReportsToStandardError(false); }
    ~QuietReports() { SetReportsToStandardError(true); }
};

// A transport without peers for tests to build on: sends fail, nothing
// arrives, no player has a slot; IsHost answers the role given.
class IdleTransport : public SessionTransport {
public:
    explicit IdleTransport(bool host = false) : host_(host) {}
    bool Send(std::string_view, std::uint32_t, std::uint8_t, std::uint8_t,
              std::span<const std::uint8_t>) override {
        return false;
    }
    bool HasPacket() override { return false; }
    bool Receive(ReceivedPacket&) override { return false; }
    int GetPlayerSlot(std::int32_t) const override { return -1; }
    std::int32_t GetPlayerHandle(int) const override { return 0; }
    bool GetPlayerName(int, std::string&) const override { return false; }
    bool IsHost() const override { return host_; }
    void SetFlag(int) override {}

private:
    bool host_;
};

}  // namespace wf::test
