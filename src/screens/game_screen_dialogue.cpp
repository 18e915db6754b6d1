// The game screen's dialogue mode: starting a conversation (kind 22 to the
// peers), its layout, the player's replies and the end.
#include <memory>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "messages/kind_execute_support.h"
#include "messages/party_world_messages.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/text_door_store_messages.h"
#include "screens/game_screen.h"
#include "ui/button_control.h"
#include "ui/text_area_control.h"
#include "ui/ui_panel.h"

namespace wf {

namespace {

bool DialogueModeRuns(const World& world) {
    return world.worldState.code == WorldStateCode::ExclusiveA ||
           world.worldState.code == WorldStateCode::ExclusiveB;
}

}  // namespace

void GameScreen::SetDialoguePartner(std::int32_t partnerId) {
    dialoguePartnerId = partnerId;
}

std::int32_t GameScreen::RequestDialogue(std::int32_t speakerId, std::int32_t partnerId,
                                         std::int32_t /*arg3*/, std::int32_t /*arg4*/,
                                         const std::string& /*text*/) {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (world == nullptr || conversationActive || DialogueModeRuns(*world)) {
        return 0;
    }
    ResourceName dialogueName;
    {
        ObjectReadAccess speaker(speakerId);
        const auto* creature = speaker.Ok() ? dynamic_cast<const Creature*>(speaker.Object()) : nullptr;
        if (creature == nullptr || creature->dialogueName.IsEmpty()) {
            return 0;
        }
        dialogueName = creature->dialogueName;
    }
    if (!ObjectReadAccess(partnerId).Ok()) {
        return 0;
    }
    Dialogue& own = GetOwnDialogue();
    own.Load(dialogueName, partnerId, speakerId);
    own.LeaveState();
    currentDialogue = &own;
    // This peer enters dialogue mode as the peers will, then tells them.
    BeginDialogueModeMessage enter(partnerId, partnerId);
    enter.Execute();
    PostFurtherMessage(std::make_unique<BeginDialogueModeMessage>(partnerId, partnerId));
    // The peers run the same conversation to show its lines: they make it
    // current before its first state arrives. This peer has its own already.
    if (theApp->isMultiplayer.load() != 0) {
        static_cast<void>(theApp->messageQueue.Broadcast(
            std::make_unique<StartDialogueMessage>(dialogueName, partnerId, speakerId, speakerId), false,
            true));
    }
    conversationActive = true;
    std::int32_t started = 0;
    {
        ObjectWriteAccess speaker(speakerId);
        if (auto* creature = speaker.Ok() ? dynamic_cast<Creature*>(speaker.Object()) : nullptr;
            creature != nullptr) {
            started = own.Start(*creature);
        }
    }
    // A conversation that shows no state has nothing to wait for.
    if (started == 0) {
        EndDialogue(0, 1);
        return 0;
    }
    // A conversation around another peer's partner is chosen and run there:
    // this peer only watches it.
    conversationActive = dialogueControl != 0;
    return 1;
}

void GameScreen::SwapMessagePanel(std::uint32_t /*oldPanel*/, std::uint32_t newPanel) {
    messagePanelId = newPanel;
}

void GameScreen::ApplyLayoutRectangle(const platform::Rect& rect, std::int32_t /*flag*/) {
    ApplyViewport(rect);
}

void GameScreen::EnterDialogueLayout() {
    platform::ScopedLock frame(drawingLock, platform::WaitForever);
    if (savedLayout.saved) {
        return;
    }
    savedLayout = SavedLayout{};
    savedLayout.saved = true;
    savedLayout.viewport = viewport;
    savedLayout.messagePanel = messagePanelId;
    const auto hideRemembered = [this](std::uint32_t panelId) {
        UiPanel* panel = FindPanelOf(panelId);
        if (panel != nullptr && panel->visible != 0) {
            savedLayout.hiddenPanels.push_back(panelId);
            panel->SetVisible(0);
            panel->Invalidate(nullptr);
        }
    };
    hideRemembered(ActionBarPanelId);
    SetPanelVisible(DialoguePanelId, true);
    for (const std::uint32_t side : DialogueSidePanels) {
        UiPanel* panel = FindPanelOf(side);
        if (panel != nullptr && panel->visible != 0) {
            savedLayout.openSidePanel = static_cast<std::int32_t>(side);
            break;
        }
    }
    for (const std::uint32_t panelId : DialogueHiddenPanels) {
        hideRemembered(panelId);
    }
    TextAreaControl* oldControl = GetMessageTextArea();
    hideRemembered(MessagePanelId);
    SetPanelVisible(DialoguePanelId, true);
    // Showing the panel shows its controls: the button stays hidden until a
    // state offers a choice on the peer that chooses.
    if (ButtonControl* button = GetDialogueButton(); button != nullptr) {
        button->SetActive(0);
    }
    UiPanel* dialoguePanel = FindPanelOf(DialoguePanelId);
    TextAreaControl* dialogueText = GetDialogueTextArea();
    if (dialogueText != nullptr) {
        if (oldControl != nullptr && oldControl != dialogueText) {
            dialogueText->TakeOverLines(*oldControl);
        }
        SwapMessagePanel(messagePanelId, DialoguePanelId);
    }
    // The area view ends above the dialogue panel.
    platform::Rect dialogueRect = viewport;
    if (dialoguePanel != nullptr && dialoguePanel->y > viewport.top && dialoguePanel->y < viewport.bottom) {
        dialogueRect.bottom = dialoguePanel->y;
    }
    ApplyLayoutRectangle(dialogueRect, 0);
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    if (Area* area = world != nullptr ? world->GetCurrentArea() : nullptr; area != nullptr) {
        savedLayout.viewPosition = area->GetView().GetViewPoint();
        savedLayout.areaName = area->name;
    }
}

void GameScreen::RestoreLayout() {
    platform::ScopedLock frame(drawingLock, platform::WaitForever);
    if (!savedLayout.saved) {
        return;
    }
    TextAreaControl* dialogueText = GetMessageTextArea();
    SetPanelVisible(DialoguePanelId, false);
    for (const std::uint32_t panelId : savedLayout.hiddenPanels) {
        SetPanelVisible(panelId, true);
    }
    SwapMessagePanel(messagePanelId, savedLayout.messagePanel);
    // The message control takes the lines back (they were shared).
    if (TextAreaControl* messages = GetMessageTextArea();
        messages != nullptr && dialogueText != nullptr && messages != dialogueText) {
        messages->TakeOverLines(*dialogueText);
    }
    ApplyLayoutRectangle(savedLayout.viewport, 0);
    savedLayout = SavedLayout{};
}

void GameScreen::EndDialogue(std::int32_t fromMessage, std::int32_t releaseParticipants) {
    World* world = theApp != nullptr ? theApp->world.get() : nullptr;
    Dialogue* running = GetDialogue();
    const bool wasInMode = conversationActive || savedLayout.saved;
    ++dialogueEnds;
    if (conversationActive && releaseParticipants != 0 && running != nullptr) {
        running->ReleaseParticipants();
    }
    if (fromMessage == 0 && conversationActive) {
        PostFurtherMessage(std::make_unique<EndDialogueMessage>(std::uint8_t{0}, NoObjectId, NoObjectId));
    }
    // The peer that chose the replies held the session's exclusive token for
    // the conversation (the host took it over from a chooser who left): it
    // gives it back, so that the next conversation or store may have it.
    if (dialogueControl != 0 && theApp != nullptr) {
        static_cast<void>(theApp->sessionMessageHandler.BroadcastExclusiveTokenFree());
    }
    conversationActive = false;
    dialogueControl = 0;
    dialogueOwnedHere = 0;
    buttonReplyIndex = -2;
    currentDialogue = nullptr;
    if (!wasInMode) {
        return;
    }
    RestoreLayout();
    if (world != nullptr) {
        if (DialogueModeRuns(*world)) {
            world->worldState.Set(WorldStateCode::None);
        }
        if (pauseByte != 0) {
            pauseByte = 0;
            world->clock.Resume();
        }
    }
}

void GameScreen::Reactivate() {
    ++reactivations;
    if (!conversationActive) {
        RestoreLayout();
    }
}

void GameScreen::OnDialogueButton() {
    Dialogue* running = GetDialogue();
    if (conversationActive && dialogueControl != 0 && running != nullptr) {
        running->chosenReply = buttonReplyIndex;
    }
}

void GameScreen::SpeakerLeft(std::int32_t objectId) {
    if (objectId == dialoguePartnerId) {
        dialoguePartnerId = NoObjectId;
    }
}

void GameScreen::SpeakerReleased(std::int32_t objectId) {
    SpeakerLeft(objectId);
}

void GameScreen::OnStateShown(const ResourceName& /*name*/, std::int16_t /*value*/) {
    // The new state's lines are at the bottom of the message control.
    if (TextAreaControl* control = GetMessageTextArea(); control != nullptr) {
        control->ScrollToBottom();
    }
}

void GameScreen::SetDialogueButton(bool shown, const std::string* text) {
    platform::ScopedLock frame(drawingLock, platform::WaitForever);
    if (ButtonControl* button = GetDialogueButton(); button != nullptr) {
        button->SetActive(shown ? 1 : 0);
        if (text != nullptr) {
            button->SetText(*text);
        }
    }
    if (UiPanel* panel = FindPanelOf(DialoguePanelId); panel != nullptr) {
        panel->Invalidate(nullptr);
    }
}

bool GameScreen::IsDialogueButtonShown() const {
    const ButtonControl* button = GetDialogueButton();
    return button != nullptr && button->active != 0;
}

void GameScreen::TakeOverDialogue() {
    dialogueTakeOver = 1;
    dialogueControl = 1;
    if (Dialogue* running = GetDialogue(); running != nullptr) {
        // The watched conversation is this peer's to run from now on: its
        // steps take the replies chosen here.
        conversationActive = true;
        running->ColorReplyLines();
    }
    platform::ScopedLock frame(drawingLock, platform::WaitForever);
    SetPanelVisible(DialoguePanelId, true);
}

}  // namespace wf
