#pragma once
// What the message tests share: a transport that records what is sent and
// serves queued packets, a probe message kind with a configurable routing
// and payload, a recorder of reports, and a fixture with a headless
// application, a world and such a transport.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "area_objects/area_object.h"
#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/packet_header.h"
#include "engine/session_transport.h"
#include "messages/game_message.h"
#include "messages/message_catalogue.h"
#include "messages/message_queue.h"
#include "support/test_application.h"

namespace wf::test {

struct SentPacket {
    std::string peerName;  // empty: all peers
    std::uint32_t flags = 0;
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::vector<std::uint8_t> payload;
    bool accepted = false;
};

class RecordingTransport : public SessionTransport {
public:
    bool Send(std::string_view peerName, std::uint32_t flags, std::uint8_t majorLetter,
              std::uint8_t minorCode, std::span<const std::uint8_t> payload) override {
        const bool accepted = !refuseAll && refusedPeers.count(std::string(peerName)) == 0;
        sent.push_back(SentPacket{std::string(peerName), flags, majorLetter, minorCode,
                                  std::vector<std::uint8_t>(payload.begin(), payload.end()), accepted});
        return accepted;
    }
    bool HasPacket() override { return !incoming.empty(); }
    bool Receive(ReceivedPacket& packet) override {
        ++receiveCalls;
        if (incoming.empty()) {
            return false;
        }
        packet = std::move(incoming.front());
        incoming.pop_front();
        return true;
    }
    int GetPlayerSlot(std::int32_t playerHandle) const override {
        for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
            if (playerHandle != 0 && handles[static_cast<std::size_t>(slot)] == playerHandle) {
                return slot;
            }
        }
        return -1;
    }
    std::int32_t GetPlayerHandle(int slot) const override {
        return slot >= 0 && slot < SessionPlayerSlots ? handles[static_cast<std::size_t>(slot)] : 0;
    }
    bool GetPlayerName(int slot, std::string& name) const override {
        if (slot < 0 || slot >= SessionPlayerSlots || handles[static_cast<std::size_t>(slot)] == 0) {
            return false;
        }
        name = names[static_cast<std::size_t>(slot)];
        return true;
    }
    bool IsHost() const override { return host; }
    void SetFlag(int value) override { flagsSet.push_back(value); }

    void AddPlayer(int slot, std::int32_t handle, const std::string& name) {
        handles[static_cast<std::size_t>(slot)] = handle;
        names[static_cast<std::size_t>(slot)] = name;
    }
    // A packet as a peer's transport delivers it: the header, then the payload.
    void QueuePacket(std::int32_t sender, std::uint8_t major, std::uint8_t minor,
                     const std::vector<std::uint8_t>& payload = {}) {
        ReceivedPacket packet;
        packet.sender = sender;
        packet.bytes = {PacketMarker, major, minor};
        packet.bytes.insert(packet.bytes.end(), payload.begin(), payload.end());
        incoming.push_back(std::move(packet));
    }
    void QueueRawPacket(std::int32_t sender, std::vector<std::uint8_t> bytes) {
        ReceivedPacket packet;
        packet.sender = sender;
        packet.bytes = std::move(bytes);
        incoming.push_back(std::move(packet));
    }

    std::vector<SentPacket> sent;
    std::deque<ReceivedPacket> incoming;
    int receiveCalls = 0;
    bool refuseAll = false;
    std::set<std::string> refusedPeers;
    std::array<std::int32_t, SessionPlayerSlots> handles{};
    std::array<std::string, SessionPlayerSlots> names{};
    bool host = false;
    std::vector<int> flagsSet;
};

// What probe messages did: the tags of those executed, in order, and the
// number deleted.
struct ProbeLog {
    std::vector<int> executed;
    int deleted = 0;
};

class ProbeMessage : public GameMessage {
public:
    ProbeMessage(ProbeLog& log, int tag, std::uint16_t routing, std::int32_t targetId,
                 std::vector<std::uint8_t> payload = {1, 2, 3})
        : GameMessage(0, targetId), log_(log), tag_(tag), routing_(routing), payload_(std::move(payload)) {}
    ~ProbeMessage() override { ++log_.deleted; }

    MessageRouting Routing() const override { return static_cast<MessageRouting>(routing_); }
    std::uint8_t MinorType() const override { return static_cast<std::uint8_t>(tag_); }
    std::vector<std::uint8_t> Marshal() override { return payload_; }
    int Unmarshal(std::span<const std::uint8_t>) override { return 0; }
    void Execute() override {
        log_.executed.push_back(tag_);
        if (onExecute) {
            onExecute();
        }
    }

    std::function<void()> onExecute;

private:
    ProbeLog& log_;
    int tag_;
    std::uint16_t routing_;
    std::vector<std::uint8_t> payload_;
};

class ReportRecorder {
public:
    ReportRecorder() {
        SetReportsToStandardError(false);
        previous_ = SetReportHook([this](const Report& report) { reports.push_back(report); });
    }
    ~ReportRecorder() {
        SetReportHook(previous_);
        SetReportsToStandardError(true);
    }
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    int Count() const { return static_cast<int>(reports.size()); }
    // Reports whose expression or message holds the text.
    int CountMentioning(const std::string& text) const {
        int count = 0;
        for (const Report& report : reports) {
            if (report.expression.find(text) != std::string::npos ||
                report.message.find(text) != std::string::npos) {
                ++count;
            }
        }
        return count;
    }
    void Clear() { reports.clear(); }

    std::vector<Report> reports;

private:
    ReportHook previous_;
};

// Player handles of the sessions the tests build: the host in slot 0, the
// client in slot 1, a third peer in slot 2.
inline constexpr std::int32_t HostHandle = 101;
inline constexpr std::int32_t ClientHandle = 102;
inline constexpr std::int32_t ThirdHandle = 103;

class MessagesTest : public ::testing::Test {
protected:
    MessagesTest() {
        auto transport = std::make_unique<RecordingTransport>();
        transport_ = transport.get();
        App().session = std::move(transport);
    }

    Application& App() { return app_.App(); }
    World& GetWorld() { return app_.GetWorld(); }
    RecordingTransport& Transport() { return *transport_; }

    // A session of three players in which this peer is the given one.
    void JoinSession(std::int32_t localHandle) {
        App().isMultiplayer = 1;
        App().isHost = localHandle == HostHandle ? 1 : 0;
        App().localPlayerId = localHandle;
        App().hostSlot = 0;
        Transport().host = localHandle == HostHandle;
        Transport().AddPlayer(0, HostHandle, "host");
        Transport().AddPlayer(1, ClientHandle, "client");
        Transport().AddPlayer(2, ThirdHandle, "third");
        GetWorld().sessionSettings.playerHandles = {HostHandle, ClientHandle, ThirdHandle, 0, 0, 0};
    }

    // A registered object owned by the peer, mapped in the remote references
    // as (owner, its id).
    std::int32_t AddObject(std::int32_t ownerPeer, std::uint8_t typeCode = ObjectTypeCode::Creature) {
        auto* object = new AreaObject;
        object->typeCode = typeCode;
        std::int32_t id = NoObjectId;
        EXPECT_EQ(GetWorld().objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
        object->ownerPeerId = ownerPeer;
        object->ownerObjectId = id;
        GetWorld().remoteReferences.Register(ownerPeer, id, id);
        return id;
    }
    // Registers the object as owned by the peer and maps it as (owner, id).
    template <typename Object>
    Object* Register(Object* object, std::int32_t ownerPeer) {
        std::int32_t id = NoObjectId;
        EXPECT_EQ(GetWorld().objectTable.Add(&id, object, -1), ObjectTableResult::Ok);
        object->id = id;
        object->ownerPeerId = ownerPeer;
        object->ownerObjectId = id;
        GetWorld().remoteReferences.Register(ownerPeer, id, id);
        return object;
    }
    // Unmarshals the packet into a new message of its kind and executes it
    // with the sender as the packet's sender, as the pump does; answers the
    // Unmarshal.
    int ReceiveFromPeer(const std::vector<std::uint8_t>& packet, std::int32_t sender) {
        const MessageQueue::SenderScope scope(App().messageQueue, sender);
        std::unique_ptr<GameMessage> message = CreateMessageOfKind(packet[2]);
        const int accepted = message->Unmarshal(packet);
        if (accepted == 1) {
            message->Execute();
        }
        return accepted;
    }
    AreaObject* ObjectOf(std::int32_t id) {
        AreaObject* object = nullptr;
        GetWorld().objectTable.GetForRead(id, ThreadClass::Game, &object, -1);
        return object;
    }

    // Declared first: the recorder outlives the application, whose teardown
    // may report.
    ReportRecorder reports_;
    TestApplication app_;
    RecordingTransport* transport_ = nullptr;
};

// Keeps reports off the standard error for its life (a peers' fixture
// declares it before them, so that their teardown is quiet too).
struct QuietReports {
    QuietReports() { SetReportsToStandardError(false); }
    ~QuietReports() { SetReportsToStandardError(true); }
};

// A whole packet as the transport hands it over: header, then the payload.
inline std::vector<std::uint8_t> MakePacket(std::uint8_t major, std::uint8_t minor,
                                            const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> packet{PacketMarker, major, minor};
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

}  // namespace wf::test
