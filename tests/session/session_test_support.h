#pragma once
// What the session tests share: a harness fixture that joins the peers and
// records reports, and builders of raw packets.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "area_objects/area_object.h"
#include "core/application_threads.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/packet_header.h"
#include "session/session_message_handler.h"
#include "support/session_harness.h"

namespace wf::test {

// A whole packet: the header, then the payload.
inline std::vector<std::uint8_t> CodedPacket(char major, char minor,
                                             const std::vector<std::uint8_t>& payload = {}) {
    std::vector<std::uint8_t> packet{PacketMarker, static_cast<std::uint8_t>(major),
                                     static_cast<std::uint8_t>(minor)};
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

inline void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        SetReportsToStandardError(false);
        previousHook_ = SetReportHook([this](const Report& report) { reports.push_back(report); });
    }
    ~SessionTest() override {
        harnessOfCase_.reset();
        harness_.reset();
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
    }

    // Builds the session and pumps until every peer has joined.
    void StartSession(int peers) {
        harness_.reset();
        harness_ = std::make_unique<SessionHarness>(peers);
        Harness().PumpAll(3);
    }
    SessionHarness& Harness() { return *harness_; }
    SessionMessageHandler& HandlerOf(int peer) { return Harness().App(peer).sessionMessageHandler; }
    SessionSettings& SettingsOf(int peer) { return Harness().GetWorld(peer).sessionSettings; }
    // Sends a raw packet from the peer to the named peer (empty: all).
    bool SendRaw(int peer, const std::string& to, const std::vector<std::uint8_t>& packet) {
        SessionTransport* transport = Harness().TransportOf(peer);
        return transport != nullptr &&
               transport->Send(to, SendFlagCommon, packet[PacketMajorOffset], packet[PacketMinorOffset],
                               std::span(packet).subspan(PacketHeaderLength));
    }
    int CountMentioning(const std::string& text) const {
        int count = 0;
        for (const Report& report : reports) {
            count += report.expression.find(text) != std::string::npos ||
                             report.message.find(text) != std::string::npos
                         ? 1
                         : 0;
        }
        return count;
    }

    std::vector<Report> reports;
    // A harness a table case builds for itself.
    std::unique_ptr<SessionHarness> harnessOfCase_;

private:
    ReportHook previousHook_;
    std::unique_ptr<SessionHarness> harness_;
};

}  // namespace wf::test
