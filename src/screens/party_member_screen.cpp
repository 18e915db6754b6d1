/*
 * Runs a screen for one party member from button press to displayed lines. Opening the screen,
 * changing member or a change to the shown member ends in RequestRefresh, which queues at most one
 * waiting job. That job, RefreshContent, resolves the selected slot when it runs, lets the derived
 * screen describe the creature while read access is held, and passes the lines on for storing and
 * display. The texts shown are also kept under stateLock_, so the getters never have to ask the
 * controls.
 */
#include "screens/party_member_screen.h"

#include <algorithm>
#include <utility>

#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "ui/label_control.h"
#include "ui/text_area_control.h"
#include "ui/ui_panel.h"

namespace wf {
namespace {

constexpr Colour ContentColour = 0xE0E0E0u;

// Null before the application or its world exists; callers then treat the party as empty.
World* RunningWorld() {
    return theApp != nullptr ? theApp->world.get() : nullptr;
}

}  // namespace

std::string FormatPair(std::int32_t first, std::int32_t second) {
    return std::to_string(first) + " / " + std::to_string(second);
}

// With a 600 by 440 panel this is 132, 64 to 592, 392, which leaves 8 pixels above the status line
// that starts at 400.
platform::Rect PartyMemberScreen::DefaultContentRect() {
    return RectOf(132, 64, PanelWidth - 8, PanelHeight - 48);
}

PartyMemberScreen::PartyMemberScreen(ApplicationBase* application, std::int32_t objectSlot,
                                     const char* resourceName, const char* title,
                                     const platform::Rect& contentRect)
    : PanelledScreen(application, objectSlot, resourceName) {
    SetOwnPanelSize(PanelWidth, PanelHeight);
    AddTitle(title);
    AddOwnControl({MemberControlId, ControlKind::Label, RectOf(8, 36, PanelWidth - 8, 60)});
    AddOwnControl({ContentControlId, ControlKind::TextArea, contentRect});
    AddOwnControl({StatusControlId, ControlKind::Label,
                   RectOf(132, PanelHeight - 40, PanelWidth - 8, PanelHeight - 8)});
    AddOwnButton(NextMemberControlId, "Next member");
}

// The base activation comes first. opening_ must be set before the refresh is requested, so that
// the queued job, or one already waiting, finds it and picks the starting member.
void PartyMemberScreen::OnActivate() {
    PanelledScreen::OnActivate();
    ShowStatus({});
    opening_.store(true);
    RequestRefresh();
}

void PartyMemberScreen::OnOwnButton(std::uint32_t controlId) {
    if (controlId == NextMemberControlId) {
        ShowNextMember();
    }
}

// An index outside the party counts as 0, and so does an empty party: the result alone does not
// prove that a member exists. MemberIdAt settles that.
std::int32_t PartyMemberScreen::GetShownMember() {
    const World* world = RunningWorld();
    const std::int32_t size = world != nullptr ? world->GetPartySize() : 0;
    const std::int32_t index = GetSelectedSlot();
    return index >= 0 && index < size ? index : 0;
}

void PartyMemberScreen::ShowNextMember() {
    const World* world = RunningWorld();
    const std::int32_t size = world != nullptr ? world->GetPartySize() : 0;
    if (size <= 1) {
        ShowRefusal(size == 0 ? "There is nobody in the party." : "The party has no other member.");
        return;
    }
    // Steps from the member actually shown, not the raw selection: in a party of 4, member 3 leads
    // to (3 + 1) % 4 = 0, and a stale selection of 5 counts as 0 and leads to 1. The size check
    // above also keeps the modulo from dividing by zero.
    SelectSlot((GetShownMember() + 1) % size);
    RequestRefresh();
}

void PartyMemberScreen::RequestRefresh() {
    // One refresh waits at a time: it reads the member when it runs, so a
    // burst of changes (a pile filling slot by slot) needs no more. The
    // flag drops before the read, so a change during it queues the next.
    if (theApp != nullptr && !refreshQueued_.exchange(true)) {
        theApp->QueueScreenJob([this] {
            refreshQueued_.store(false);
            RefreshContent();
        });
    }
}

void PartyMemberScreen::StartOnControlledMember(World& world) {
    if (IsControlledHere(world, GetShownMember())) {
        return;
    }
    // The slot handed over names the party's first member (the host's)
    // until a portrait is picked; a player opens the screen to see a
    // character of its own.
    const std::uint8_t controlled = world.GetControlledMembersMask();
    // The mask has one bit per member and 8 bits in all, so later members are not looked at. A
    // mask of binary 00100100 selects member 2, the lowest set bit; with no bit set the selection
    // stays as it was.
    const std::int32_t size = std::min<std::int32_t>(world.GetPartySize(), 8);
    for (std::int32_t index = 0; index < size; ++index) {
        if ((controlled & (1u << index)) != 0) {
            SelectSlot(index);
            return;
        }
    }
}

void PartyMemberScreen::RefreshContent() {
    World* world = RunningWorld();
    // The exchange stands first so that the flag is used up even without a world. Later refreshes
    // then leave the member picked by the user alone.
    if (opening_.exchange(false) && world != nullptr) {
        StartOnControlledMember(*world);
    }
    const std::int32_t index = GetShownMember();
    std::vector<std::string> lines;
    std::string memberLine = "There is nobody in the party.";
    const std::int32_t id = world != nullptr ? MemberIdAt(*world, index) : NoObjectId;
    if (id != NoObjectId) {
        // The access object lives until the end of this block, so the creature stays readable
        // throughout DescribeMember. A failed access or an object that is no Creature gives the
        // "cannot be read" line and no content.
        ObjectReadAccess access(&world->objectTable, id);
        auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
        if (creature != nullptr) {
            memberLine = creature->GetName() + "  (" + std::to_string(index + 1) + " of " +
                         std::to_string(world->GetPartySize()) + ")";
            DescribeMember(*creature, static_cast<std::int16_t>(index), lines);
        } else {
            memberLine = "This member cannot be read now.";
        }
    }
    // Runs without a member too, with no lines, which clears what an earlier member left.
    // OnMemberShown then gets index 0, so an override must not take the member's existence for
    // granted.
    ShowLines(memberLine, lines);
    OnMemberShown(static_cast<std::int16_t>(index));
}

void PartyMemberScreen::ShowLines(const std::string& memberLine, const std::vector<std::string>& lines) {
    {
        // The lock covers only the stored copies and is released before the controls are touched,
        // so it is not held while their own locks are taken.
        const std::lock_guard<std::mutex> hold(stateLock_);
        memberLine_ = memberLine;
        contentLines_ = lines;
    }
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, MemberControlId)) {
        label->SetText(memberLine);
    }
    if (auto* area = FindLayoutControl<TextAreaControl>(GetPanelSet(), OwnPanelId, ContentControlId)) {
        // AppendLine only adds, so without this each refresh would pile its lines below the
        // previous ones.
        area->RemoveAllLines();
        for (const std::string& line : lines) {
            (void)area->AppendLine({}, line, ContentColour, ContentColour, -1, 0);
        }
    }
}

void PartyMemberScreen::OnInventoryChanged(std::int32_t objectId) {
    PanelledScreen::OnInventoryChanged(objectId);
    const World* world = RunningWorld();
    // Changes to other objects are ignored; their content is read afresh once they are selected.
    if (world != nullptr && objectId == MemberIdAt(*world, GetShownMember())) {
        RequestRefresh();
    }
}

void PartyMemberScreen::OnCharacterChanged(std::int32_t objectId) {
    PanelledScreen::OnCharacterChanged(objectId);
    const World* world = RunningWorld();
    if (world != nullptr && objectId == MemberIdAt(*world, GetShownMember())) {
        RequestRefresh();
    }
}

void PartyMemberScreen::ShowStatus(const std::string& text) {
    {
        const std::lock_guard<std::mutex> hold(stateLock_);
        status_ = text;
    }
    if (auto* label = FindLayoutControl<LabelControl>(GetPanelSet(), OwnPanelId, StatusControlId)) {
        label->SetText(text);
    }
}

void PartyMemberScreen::ShowRefusal(const std::string& text) {
    WriteDebugLogLine("screen %d: %s", slot, text.c_str());
    ShowStatus(text);
}

std::string PartyMemberScreen::RefusalText(std::int32_t textId, const char* plainReason) {
    // A negative id means that there is no text to look up. An empty result, for whatever cause,
    // falls back to the plain reason, so the user does not get a blank refusal.
    std::string text = textId >= 0 && theApp != nullptr ? theApp->GetText(textId) : std::string();
    return text.empty() ? std::string(plainReason) : text;
}

std::int32_t PartyMemberScreen::MemberIdAt(const World& world, std::int32_t index) {
    // The index is checked against both the party size and the order array, since either may be
    // the smaller.
    if (index < 0 || index >= world.GetPartySize() ||
        index >= static_cast<std::int32_t>(world.partyOrder.size())) {
        return NoObjectId;
    }
    return world.partyOrder[static_cast<std::size_t>(index)].load();
}

bool PartyMemberScreen::IsControlledHere(World& world, std::int32_t index) {
    // The range check must precede the shift: shifting by a negative index is undefined, and the
    // mask has no bits from 8 up.
    return index >= 0 && index < 8 && (world.GetControlledMembersMask() & (1u << index)) != 0;
}

std::vector<std::string> PartyMemberScreen::GetContentLines() const {
    // Returns a copy made under the lock, since the tick thread may replace the lines at any
    // moment.
    const std::lock_guard<std::mutex> hold(stateLock_);
    return contentLines_;
}

std::string PartyMemberScreen::GetMemberLine() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return memberLine_;
}

std::string PartyMemberScreen::GetStatusText() const {
    const std::lock_guard<std::mutex> hold(stateLock_);
    return status_;
}

}  // namespace wf
