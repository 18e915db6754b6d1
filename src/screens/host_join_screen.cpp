/*
 * Lets the player open a network session as its host or join one, and shows how that goes and who
 * is in it. A button leads to RequestHost or RequestJoin, which check the typed text at once and
 * queue the opening itself as a screen job. Host opens the session within that job, while Join
 * leaves a transport in pendingJoin_ for Tick to poll until the host accepts or refuses it or the
 * time runs out. stateLock_ guards the pending join with its target and start time, and the status
 * and player names last shown. ShowStatus, ShowPlayers and IsJoining take that lock themselves, so
 * they must be called without it.
 */
#include "screens/host_join_screen.h"

#include <charconv>
#include <utility>

#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/network_session_transport.h"
#include "platform/thread_services.h"
#include "screens/party_arrangement_screen.h"
#include "session/session_message_handler.h"
#include "ui/label_control.h"
#include "ui/text_area_control.h"
#include "ui/text_entry_control.h"

namespace wf {
namespace {

constexpr Colour PlayerLineColour = 0xE0E0E0u;
constexpr std::size_t MaxAddressLength = 253;

// Buttons are 104 wide and start 112 apart, which leaves a gap of 8. Place 1 runs from 240 to 344,
// and with a panel height of 400 the row spans 368 to 392.
platform::Rect RowButtonRect(std::int32_t place) {
    const std::int32_t left = 128 + place * 112;
    return RectOf(left, HostJoinScreen::PanelHeight - 32, left + 104, HostJoinScreen::PanelHeight - 8);
}

// FromSettings returns a whole new set of limits, so the application's netFaults must be written
// into it afterwards. Without an application the default limits serve.
NetworkSessionLimits LimitsFromSettings() {
    if (theApp == nullptr) {
        return NetworkSessionLimits{};
    }
    NetworkSessionLimits limits = NetworkSessionLimits::FromSettings(theApp->GetSettingsFile());
    limits.net.faults = theApp->netFaults;
    return limits;
}

// Host and Join are public and can be called without ReadTyped, so they check the name again
// through this. It reports a refusal to the diagnostics, not to the player.
bool CheckPlayerName(const std::string& playerName) {
    if (IsAcceptablePlayerName(playerName)) {
        return true;
    }
    ReportWarning(__LINE__, __FILE__, "IsAcceptablePlayerName", "the player name is refused");
    return false;
}

// Turns control characters into '?', so that "A", a line break and "B" show as "A?B" on one line.
// The cast to unsigned char matters where char is signed: a byte such as 0xE9 would otherwise be
// -23, fall below 0x20 and be replaced too.
std::string Shown(const std::string& text) {
    std::string shown;
    for (const char character : text) {
        shown.push_back(static_cast<unsigned char>(character) < 0x20 ? '?' : character);
    }
    return shown;
}

}  // namespace

HostJoinScreen::HostJoinScreen(ApplicationBase* application) : PanelledScreen(application, ObjectSlot, "GUICONN") {
    SetOwnPanelSize(PanelWidth, PanelHeight);
    AddTitle("Host or join a session");
    AddOwnControl({NameCaptionId, ControlKind::Label, RectOf(8, 44, 140, 68), "Your name", false});
    AddOwnControl({NameControlId, ControlKind::TextEntry, RectOf(148, 44, PanelWidth - 8, 68)});
    AddOwnControl({AddressCaptionId, ControlKind::Label, RectOf(8, 76, 140, 100), "Host's address", false});
    AddOwnControl({AddressControlId, ControlKind::TextEntry, RectOf(148, 76, PanelWidth - 8, 100)});
    AddOwnControl({PortCaptionId, ControlKind::Label, RectOf(8, 108, 140, 132), "Port", false});
    AddOwnControl({PortControlId, ControlKind::TextEntry, RectOf(148, 108, 260, 132)});
    AddOwnControl({StatusControlId, ControlKind::Label, RectOf(8, 140, PanelWidth - 8, 188)});
    // The list ends at PanelHeight - 40, which is 8 above the row of buttons.
    AddOwnControl({PlayersControlId, ControlKind::TextArea, RectOf(8, 196, PanelWidth - 8, PanelHeight - 40)});
    AddOwnControl({HostControlId, ControlKind::Button, RowButtonRect(0), "Host"});
    AddOwnControl({JoinControlId, ControlKind::Button, RowButtonRect(1), "Join"});
    AddOwnControl({ArrangeControlId, ControlKind::Button, RowButtonRect(2), "Arrange party"});
}

HostJoinScreen::~HostJoinScreen() = default;

void HostJoinScreen::OnActivate() {
    PanelledScreen::OnActivate();
    // Defaults go into empty fields alone, so what the player typed earlier survives a return to
    // this screen.
    if (GetTypedText(AddressControlId).empty()) {
        SetTypedText(AddressControlId, "127.0.0.1");
    }
    if (GetTypedText(PortControlId).empty()) {
        SetTypedText(PortControlId, std::to_string(DefaultPort));
    }
    // The opening hint is left out during a session or a join under way, since it would overwrite
    // the status text that tells of it.
    const bool inSession = theApp != nullptr && theApp->isMultiplayer.load() != 0;
    if (!inSession && !IsJoining()) {
        ShowStatus("Type your name, then host a session or join one at the host's address.");
    }
    ShowPlayers();
}

void HostJoinScreen::OnOwnButton(std::uint32_t controlId) {
    switch (controlId) {
        case HostControlId:
            (void)RequestHost();
            break;
        case JoinControlId:
            (void)RequestJoin();
            break;
        case ArrangeControlId:
            (void)RequestArrangement();
            break;
        default:
            break;
    }
}

void HostJoinScreen::OnBack() {
    bool gaveUp = false;
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        // The answer is kept in gaveUp because ShowStatus locks stateLock_ again, and a std::mutex
        // must not be locked twice by one thread. The message therefore waits until the block has
        // released it.
        gaveUp = pendingJoin_ != nullptr;
        pendingJoin_.reset();
    }
    if (gaveUp) {
        ShowStatus("The join was given up.");
    }
    PanelledScreen::OnBack();
}

// ---- Checks ------------------------------------------------------------------

std::string HostJoinScreen::DescribeRefusal(JoinRefusal refusal) {
    // There is no default case: a value that none of the cases names leaves the switch and gets
    // the general sentence at the end.
    switch (refusal) {
        case JoinRefusal::None:
            return {};
        case JoinRefusal::BadName:
            return "The host refused the name: use 1 to 32 letters, digits, spaces, '-', '_' or '.'.";
        case JoinRefusal::NameTaken:
            return "A player of that name is in the session already: choose another name.";
        case JoinRefusal::SessionFull:
            return "The session is full: six players are in it.";
        case JoinRefusal::SessionClosed:
            return "The host takes no new players now.";
        case JoinRefusal::Protocol:
            return "The host answered in a way this program does not understand: it may be another version.";
    }
    return "The host refused the join.";
}

// Reason None returns an empty text before any sentence is built. Any code without a case of its
// own still yields a sentence, with the general wording. Both values pass through Shown, so
// control characters in them cannot break up the status line.
std::string HostJoinScreen::DescribeVersionMismatch(std::uint8_t reason, const std::string& own,
                                                    const std::string& host) {
    std::string what;
    switch (reason) {
        case VersionMismatch::None:
            return {};
        case VersionMismatch::VersionText:
            what = "the host runs another version of the game";
            break;
        case VersionMismatch::TickRate:
            what = "the host's game runs at another speed";
            break;
        case VersionMismatch::GameMode:
            what = "the host's game is of another mode";
            break;
        default:
            what = "the host's game does not match this one";
            break;
    }
    return "The join failed: " + what + " (here " + Shown(own) + ", host " + Shown(host) + ").";
}

bool HostJoinScreen::IsAcceptableAddress(const std::string& address) {
    if (address.empty() || address.size() > MaxAddressLength) {
        return false;
    }
    for (const char character : address) {
        // The ranges are spelled out, so the result does not depend on the locale and bytes
        // outside ASCII are refused.
        const bool letterOrDigit = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                                   (character >= '0' && character <= '9');
        if (!letterOrDigit && character != '.' && character != '-' && character != ':') {
            return false;
        }
    }
    // '-' and '.' are refused in first place only: "my-host" passes and "-host" does not. A
    // leading ':' is allowed, which lets "::1" through. The empty text was turned away above, so
    // front() is valid here.
    return address.front() != '-' && address.front() != '.';
}

// std::from_chars skips no spaces and takes no plus sign, so " 80" and "+80" fail. "80x" stops
// short of the end, "70000" parses but exceeds 65535, and a number too large for unsigned sets the
// error. "0" passes when hosting and fails when joining. The port is written on success only.
bool HostJoinScreen::ParsePort(const std::string& text, bool hosting, std::uint16_t& port) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value > 65535u || (value == 0 && !hosting)) {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

// Checks the name, then the address, then the port, and stops at the first that fails, so the
// player sees one refusal at a time. On false the result may be partly filled and must not be
// used.
bool HostJoinScreen::ReadTyped(bool hosting, Typed& typed) {
    typed.name = GetTypedText(NameControlId);
    typed.address = GetTypedText(AddressControlId);
    if (!IsAcceptablePlayerName(typed.name)) {
        ShowRefusal(typed.name.empty() ? "Type your name first."
                                       : "\"" + Shown(typed.name) +
                                             "\" cannot be a player's name: use 1 to 32 letters, digits, spaces, "
                                             "'-', '_' or '.'.");
        return false;
    }
    if (!IsAcceptableAddress(typed.address)) {
        ShowRefusal("\"" + Shown(typed.address) + "\" is not an address: type a host name or a number such as 192.168.1.20.");
        return false;
    }
    if (!ParsePort(GetTypedText(PortControlId), hosting, typed.port)) {
        ShowRefusal(hosting ? "The port is a number from 0 to 65535." : "The port is a number from 1 to 65535.");
        return false;
    }
    return true;
}

// ---- The buttons -------------------------------------------------------------

bool HostJoinScreen::RequestHost() {
    if (theApp == nullptr) {
        return false;
    }
    // Both tests are needed: a join that waits for its host is held in pendingJoin_ and has not
    // opened a session yet.
    if (theApp->isMultiplayer.load() != 0 || IsJoining()) {
        ShowRefusal("A session is open already.");
        return false;
    }
    Typed typed;
    if (!ReadTyped(true, typed)) {
        return false;
    }
    // The status is set before the job is queued. The job runs on another thread and writes its
    // own outcome, which this text would otherwise overwrite.
    ShowStatus("Opening the session...");
    // The typed values are captured by copy because the local is gone when the job runs. The
    // screen itself is captured by pointer and has to outlive the job.
    theApp->QueueScreenJob([this, typed] {
        if (!Host(typed.name, typed.address, typed.port)) {
            ShowRefusal("The session cannot listen at " + typed.address + ":" + std::to_string(typed.port) +
                        ": another program may use the port.");
        }
    });
    return true;
}

bool HostJoinScreen::RequestJoin() {
    if (theApp == nullptr) {
        return false;
    }
    if (theApp->isMultiplayer.load() != 0 || IsJoining()) {
        ShowRefusal("A session is open already.");
        return false;
    }
    Typed typed;
    if (!ReadTyped(false, typed)) {
        return false;
    }
    ShowStatus("Connecting to " + typed.address + ":" + std::to_string(typed.port) + "...");
    theApp->QueueScreenJob([this, typed] {
        // True from Join means that the attempt has begun, not that the host accepted. The
        // "Connecting" text then stays until Tick replaces it.
        if (!Join(typed.name, typed.address, typed.port)) {
            ShowRefusal("Nothing can connect to " + typed.address + ":" + std::to_string(typed.port) + ".");
        }
    });
    return true;
}

bool HostJoinScreen::RequestArrangement() {
    if (theApp == nullptr || theApp->isMultiplayer.load() == 0) {
        ShowRefusal("Host or join a session first.");
        return false;
    }
    // The cast gives null both for an empty slot and for a screen of another type. The request
    // then fails without a message.
    auto* arrangement = dynamic_cast<PartyArrangementScreen*>(theApp->GetScreenSlot(PartyArrangementScreen::ObjectSlot));
    if (arrangement == nullptr) {
        return false;
    }
    // The host's arrangement brings every peer to it.
    if (theApp->isHost.load() != 0 && theApp->world != nullptr) {
        // Phase 1 is the value that Tick on a joined peer waits for before it calls this same
        // method. There isHost is 0, so a peer follows without setting the phase itself.
        theApp->world->sessionSettings.SetSessionPhase(1);
    }
    arrangement->SetMode(1);
    SwitchTo(*arrangement);
    return true;
}

// ---- The session -------------------------------------------------------------

bool HostJoinScreen::Host(const std::string& playerName, const std::string& address, std::uint16_t port) {
    if (theApp == nullptr || !CheckPlayerName(playerName)) {
        return false;
    }
    std::shared_ptr<NetworkSessionTransport> transport =
        NetworkSessionTransport::Host(playerName, address, port, LimitsFromSettings());
    if (transport == nullptr) {
        ReportWarning(__LINE__, __FILE__, "NetworkSessionTransport::Host", "the session cannot listen");
        return false;
    }
    // The handle and the port are read first, because the std::move in the OpenSession call
    // empties this pointer. The port has to come from the transport: a typed 0 leaves the choice
    // to the system, and the status must show the number really in use.
    const std::int32_t handle = transport->GetLocalHandle();
    const std::uint16_t listening = transport->GetPort();
    theApp->OpenSession(std::move(transport), true, handle);
    // The host is a player of its own session: the players' packets are
    // taken only from and by those listed.
    if (theApp->world != nullptr) {
        theApp->world->sessionSettings.SetPlayer(handle, 1, 0);
    }
    ShowStatus("Hosting at " + address + ":" + std::to_string(listening) +
               ". The players who join are listed below; arrange the party when all are in.");
    ShowPlayers();
    return true;
}

bool HostJoinScreen::Join(const std::string& playerName, const std::string& address, std::uint16_t port) {
    if (theApp == nullptr || !CheckPlayerName(playerName)) {
        return false;
    }
    std::shared_ptr<NetworkSessionTransport> transport =
        NetworkSessionTransport::Join(playerName, address, port, LimitsFromSettings());
    if (transport == nullptr) {
        ReportWarning(__LINE__, __FILE__, "NetworkSessionTransport::Join", "nothing can connect to the host");
        return false;
    }
    // The lock is taken after the connecting call, so Tick and IsJoining on the main thread do not
    // wait for it. The three fields change under one lock, so Tick cannot pair a new transport
    // with an old target or start time.
    const std::lock_guard<std::mutex> hold(stateLock_);
    pendingJoin_ = std::move(transport);
    joinTarget_ = address + ":" + std::to_string(port);
    joinStartedMs_ = platform::GetTickMilliseconds();
    return true;
}

bool HostJoinScreen::IsJoining() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return pendingJoin_ != nullptr;
}

void HostJoinScreen::Tick() {
    std::shared_ptr<NetworkSessionTransport> joining;
    std::string target;
    std::uint32_t startedMs = 0;
    {
        // Tick works on copies, since polling and showing text must happen without the lock. The
        // shared pointer also keeps the transport alive for the rest of this call once
        // pendingJoin_ is reset.
        const std::lock_guard<std::mutex> hold(stateLock_);
        joining = pendingJoin_;
        target = joinTarget_;
        startedMs = joinStartedMs_;
    }
    if (joining != nullptr) {
        (void)joining->Poll();
        const JoinRefusal refusal = joining->GetRefusal();
        // With a start at 5000 and the default limit of 10000, the join runs out at 15000 exactly,
        // as the comparison includes the limit.
        const bool timedOut = platform::GetTickMilliseconds() - startedMs >= joinTimeoutMs;
        // Acceptance is tested first, so a join that completes in the same tick as its time runs
        // out still opens the session.
        if (joining->IsJoined()) {
            {
                const std::lock_guard<std::mutex> hold(stateLock_);
                pendingJoin_.reset();
            }
            // The handle is read before the transport is moved into OpenSession.
            const std::int32_t handle = joining->GetLocalHandle();
            ShowStatus("Joined the session at " + target + ". The host arranges the party.");
            // A failed check of an earlier join is no reason to leave this one.
            theApp->sessionMessageHandler.ClearVersionCheckResult();
            theApp->OpenSession(std::move(joining), false, handle);
        } else if (refusal != JoinRefusal::None || timedOut) {
            {
                const std::lock_guard<std::mutex> hold(stateLock_);
                pendingJoin_.reset();
            }
            ReportWarning(__LINE__, __FILE__, "NetworkSessionTransport::Join",
                          timedOut ? "the host did not answer the join" : "the host refused the join");
            // A refusal takes precedence over the timeout in what the player reads, because it
            // names the actual reason.
            ShowRefusal(refusal != JoinRefusal::None
                            ? DescribeRefusal(refusal)
                            : "The host at " + target + " did not answer in " +
                                  std::to_string(joinTimeoutMs / 1000) + " seconds.");
        }
    }
    // A host whose game differs sends the joiner away at its version check.
    if (theApp != nullptr && theApp->isMultiplayer.load() != 0 && theApp->isHost.load() == 0 &&
        theApp->sessionMessageHandler.versionMismatch != 0) {
        const SessionMessageHandler& handler = theApp->sessionMessageHandler;
        // The sentence is composed before CloseSession, so it does not depend on what closing does
        // to the handler's values.
        const std::string words =
            DescribeVersionMismatch(handler.versionReason, handler.versionOwnValue, handler.versionHostValue);
        ReportWarning(__LINE__, __FILE__, "OnVersionCheck", "the host's game differs: the join ends");
        theApp->CloseSession();
        ShowRefusal(words);
    }
    ShowPlayers();
    // A player who joined waits here for the host: once it arranges the
    // party, so does this peer (this screen holds back the session's own
    // move to the arrangement, which would take a player away from a
    // join under way).
    if (theApp != nullptr && theApp->isMultiplayer.load() != 0 && theApp->isHost.load() == 0 &&
        theApp->world != nullptr && theApp->world->sessionSettings.phase == 1 && theApp->activeScreen == this) {
        (void)RequestArrangement();
        // RequestArrangement may have switched to the other screen already, so the base class's
        // tick is left out for this round.
        return;
    }
    PanelledScreen::Tick();
}

// ---- What it shows -----------------------------------------------------------

void HostJoinScreen::ShowStatus(const std::string& text) {
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        status_ = text;
    }
    // The text was stored first, so GetStatusText gives it even when the panel has no such label.
    // The lock is released by now and is not held while the control changes.
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, StatusControlId)) {
        label->SetText(text);
    }
}

void HostJoinScreen::ShowRefusal(const std::string& text) {
    // The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
    WriteDebugLogLine("host or join: %s", text.c_str());
    ShowStatus(text);
}

void HostJoinScreen::ShowPlayers() {
    std::vector<std::string> names;
    if (theApp != nullptr) {
        // The local shared pointer keeps the session alive through the loop, even if the
        // application lets go of it meanwhile.
        if (std::shared_ptr<SessionTransport> session = theApp->session; session != nullptr) {
            for (int slot = 0; slot < SessionPlayerSlots; ++slot) {
                std::string name;
                // Empty slots are skipped, so players in slots 0 and 3 give a list of two names
                // without a gap.
                if (session->GetPlayerHandle(slot) != 0 && session->GetPlayerName(slot, name)) {
                    names.push_back(name);
                }
            }
        }
    }
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        // Tick calls this method over and over, so the control is rebuilt only when the names
        // differ from the last ones. Without a session the names are empty, which clears a list
        // left from an earlier one.
        if (names == players_) {
            return;
        }
        players_ = names;
    }
    auto* list = FindLayoutControl<TextAreaControl>(GetPanelSet(), OwnPanelId, PlayersControlId);
    if (list == nullptr) {
        return;
    }
    list->RemoveAllLines();
    // players_ and GetPlayerNames keep the names as the session gave them; Shown is applied for
    // display alone.
    for (const std::string& name : names) {
        (void)list->AppendLine({}, Shown(name), PlayerLineColour, PlayerLineColour, -1, 0);
    }
}

std::string HostJoinScreen::GetStatusText() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return status_;
}

std::vector<std::string> HostJoinScreen::GetPlayerNames() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return players_;
}

void HostJoinScreen::SetTypedText(std::uint32_t controlId, const std::string& text) {
    if (auto* entry = FindLayoutControl<TextEntryControl>(GetPanelSet(), OwnPanelId, controlId)) {
        entry->SetText(text);
    }
}

std::string HostJoinScreen::GetTypedText(std::uint32_t controlId) const {
    // GetPanelSet cannot be called on a const object, hence the cast; the control is only read. A
    // missing control reads as an empty text, which ReadTyped then refuses in the name and address
    // fields.
    auto* entry =
        FindLayoutControl<TextEntryControl>(const_cast<HostJoinScreen*>(this)->GetPanelSet(), OwnPanelId, controlId);
    return entry != nullptr ? entry->GetText() : std::string();
}

}  // namespace wf
