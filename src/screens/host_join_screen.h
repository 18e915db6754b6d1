#pragma once
// 19: hosting or joining a session over the network. The player types a
// name, the host's address and its port, then hosts or joins; the screen
// tells how the join goes and, when the host refuses, why in words. A
// host's screen lists the players who have joined and goes on to the party
// arrangement.
//
// Threads: the buttons run on the main thread under the frame's lock; the
// checks of what was typed run there, the opening of the endpoint on the
// tick thread (Application::QueueScreenJob). A join under way is served by
// the screen's Tick on the main thread, which never waits for the network.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "screens/panelled_screen.h"

namespace wf {

class NetworkSessionTransport;
enum class JoinRefusal : std::uint8_t;

class HostJoinScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 19;
    static constexpr std::int32_t PanelWidth = 480;
    static constexpr std::int32_t PanelHeight = 400;
    static constexpr std::uint16_t DefaultPort = 47630;
    // A join the host has not answered in this time is given up.
    static constexpr std::uint32_t DefaultJoinTimeoutMs = 10000;
    // The controls of the screen's panel.
    static constexpr std::uint32_t HostControlId = 1;
    static constexpr std::uint32_t JoinControlId = 2;
    static constexpr std::uint32_t ArrangeControlId = 3;
    static constexpr std::uint32_t NameControlId = 11;
    static constexpr std::uint32_t AddressControlId = 12;
    static constexpr std::uint32_t PortControlId = 13;
    static constexpr std::uint32_t StatusControlId = 14;
    static constexpr std::uint32_t PlayersControlId = 15;
    static constexpr std::uint32_t NameCaptionId = 21;
    static constexpr std::uint32_t AddressCaptionId = 22;
    static constexpr std::uint32_t PortCaptionId = 23;

    explicit HostJoinScreen(ApplicationBase* application);
    ~HostJoinScreen() override;

    void OnActivate() override;
    void OnOwnButton(std::uint32_t controlId) override;
    // The back button also gives up a join under way.
    void OnBack() override;

    // ---- What the buttons ask, with what was typed: the name, the address
    // and the port are checked at once (a refusal is shown, false); the
    // session is opened on the tick thread.
    bool RequestHost();
    bool RequestJoin();
    // The host's way on to the party arrangement.
    bool RequestArrangement();

    // Opens a session as its host; false (with a report) when the player
    // name is refused or the transport cannot listen.
    bool Host(const std::string& playerName, const std::string& address, std::uint16_t port);
    // Starts joining a host; the session opens once the host accepts
    // (Tick). False when the name is refused or nothing can connect.
    bool Join(const std::string& playerName, const std::string& address, std::uint16_t port);
    // Main thread: serves a join under way, and lists who is in the session.
    void Tick() override;
    [[nodiscard]] bool IsJoining() const;

    // What the screen shows, for its callers and tests.
    [[nodiscard]] std::string GetStatusText() const;
    [[nodiscard]] std::vector<std::string> GetPlayerNames() const;
    void SetTypedText(std::uint32_t controlId, const std::string& text);
    [[nodiscard]] std::string GetTypedText(std::uint32_t controlId) const;

    // The words for a host's refusal.
    static std::string DescribeRefusal(JoinRefusal refusal);
    // The words for a version check that failed (the reason code and the
    // two values compared); empty for none.
    static std::string DescribeVersionMismatch(std::uint8_t reason, const std::string& own,
                                               const std::string& host);
    // Whether a typed address may be handed to the network: a host name or
    // a numeric address of at most 253 letters, digits, '.', '-' or ':'.
    static bool IsAcceptableAddress(const std::string& address);
    // The port typed: 1 to 65535 (0 too when hosting: the system chooses);
    // false for anything else.
    static bool ParsePort(const std::string& text, bool hosting, std::uint16_t& port);

    std::uint32_t joinTimeoutMs = DefaultJoinTimeoutMs;

private:
    struct Typed {
        std::string name;
        std::string address;
        std::uint16_t port = 0;
    };
    bool ReadTyped(bool hosting, Typed& typed);
    void ShowStatus(const std::string& text);
    void ShowRefusal(const std::string& text);
    void ShowPlayers();

    mutable std::mutex stateLock_;
    std::shared_ptr<NetworkSessionTransport> pendingJoin_;
    std::string joinTarget_;
    std::uint32_t joinStartedMs_ = 0;
    std::string status_;
    std::vector<std::string> players_;
};

}  // namespace wf
