// Running a conversation on a dialogue: the start state, showing a state
// with its replies, taking the chosen reply, switching speaker and
// dialogue, the end, and the messages that keep the peers in step.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "dialogue/dialogue.h"
#include "dialogue/dialogue_compile.h"
#include "dialogue/dialogue_file.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/string_table.h"
#include "messages/action_effect_messages.h"
#include "messages/action_path_messages.h"
#include "messages/creature_object_state_messages.h"
#include "messages/dialogue_request_messages.h"
#include "messages/message_queue.h"
#include "messages/party_world_messages.h"
#include "messages/text_door_store_messages.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_constants.h"

namespace wf {

namespace {

// The colours of the message area's dialogue lines.
constexpr std::uint32_t SpeakerTextColour = 0xBED7D7;
// Reply lines take this colour while the game screen's control flag is set, and SpeakerTextColour
// otherwise. The "..." line of a state with nothing to offer has it in either case.
constexpr std::uint32_t ChoosingReplyColour = 0x212EFF;
constexpr std::uint32_t EchoColour = 0xD7C8A0;
// The texts of the continue and end choices.
constexpr std::int32_t ContinueTextId = 9372;
constexpr std::int32_t EndTextId = 9371;
// The channel of a state's sound.
constexpr std::int32_t StateSoundChannel = 6;
// A view farther than this (squared, 700 pixels) jumps instead of scrolling.
constexpr std::int64_t ViewJumpDistanceSquared = 490000;
// MoveView gets this speed for a near target and 0 for a jump. A view 300 by 400 pixels off gives
// 250000 and scrolls; one 600 by 400 off gives 520000 and jumps.
constexpr std::int32_t ViewScrollSpeed = 16;
// The kind-39 value and the kind-40 pair a taken reply sends its speaker.
constexpr std::int16_t ReplyDelayValue = 75;
constexpr std::int32_t ReplyLinkValue = 0;

// Message lines carry an unsigned value, while Dialogue keeps the reply signed, so both constants
// are cast once here. A reply line carries its transition's index; spoken and blank lines carry
// this value and so name no reply.
constexpr auto NoSelectionValue = static_cast<std::uint32_t>(Dialogue::NoSelection);
constexpr auto EndReplyValue = static_cast<std::uint32_t>(Dialogue::EndReply);

// A borrowed pointer, null without an application or a screen, so callers test it before use.
GameScreen* TheScreen() {
    return theApp != nullptr ? theApp->gameScreen.get() : nullptr;
}

World* CurrentWorld() {
    return theApp != nullptr ? theApp->GetWorld() : nullptr;
}

// Picks which of the two countdowns at the end of Dialogue::Update is used.
bool InSession() {
    return theApp != nullptr && theApp->isMultiplayer.load() != 0;
}

// The messages that enter a state, echo a reply or start a dialogue pass this to Send. Queued
// actions, delays, links and the participants' dialogue state pass a plain false, so they go out
// the same way in a local conversation.
bool LocalOnly() {
    const GameScreen* screen = TheScreen();
    return screen != nullptr && screen->dialogueLocalOnly != 0;
}

// Dialogue mode runs (either of its two world state codes).
bool InDialogueMode() {
    const World* world = CurrentWorld();
    return world != nullptr && (world->worldState.code == WorldStateCode::ExclusiveA ||
                                world->worldState.code == WorldStateCode::ExclusiveB);
}

// This peer chooses the replies. The game screen's control flag says so
// (the peers' world state codes of dialogue mode go with it).
bool ChoosesHere() {
    // Both conditions are needed: the control flag counts only while the world is in dialogue
    // mode.
    const GameScreen* screen = TheScreen();
    return screen != nullptr && screen->dialogueControl != 0 && InDialogueMode();
}

// Ownership moves to the queue. Without an application the message is simply destroyed, and the
// queue's result is dropped, so callers cannot tell whether it went out.
void Send(std::unique_ptr<GameMessage> message, bool localOnly) {
    if (theApp != nullptr) {
        static_cast<void>(theApp->messageQueue.Send(std::move(message), localOnly));
    }
}

// The parameter is 64 bits wide so that an unsigned reference keeps its value: 0xFFFFFFFF arrives
// as 4294967295, fails the upper bound and yields a default entry instead of wrapping to -1.
StringTableEntry FetchText(std::int64_t textRef) {
    StringTableEntry entry;
    if (theApp != nullptr && textRef >= 0 && textRef <= 0x7FFFFFFF) {
        static_cast<void>(theApp->stringTable.GetText(static_cast<StringId>(textRef), entry));
    }
    return entry;
}

void PlayStateSound(const Creature& speaker, const std::string& soundName) {
    // The name comes from the string table, so its length and characters are checked before a
    // ResourceName is made of it. A name that fails is skipped silently, because the text can be
    // shown without its sound.
    if (soundName.empty() || soundName.size() > ResourceName::Length || !IsSafeResourceName(soundName)) {
        return;
    }
    Sound sound;
    sound.Bind(ResourceName(soundName));
    if (!sound.HasResource()) {
        return;
    }
    sound.SetChannel(StateSoundChannel, speaker.area);
    static_cast<void>(sound.Play(0));
}

std::uint32_t ReplyColour() {
    const GameScreen* screen = TheScreen();
    return screen != nullptr && screen->dialogueControl != 0 ? ChoosingReplyColour : SpeakerTextColour;
}

// The dialogue panel's button: shown with the text while this peer chooses.
void OfferOnButton(GameScreen& screen, const std::string& text) {
    // The text is handed over even when the button stays hidden; Update may show the button later,
    // when control arrives, and passes no text then.
    screen.SetDialogueButton(ChoosesHere(), &text);
}

// Brings the speaker into sight (the view jumps when far, else scrolls).
void BringIntoSight(GameScreen& screen, Creature& speaker) {
    World* world = CurrentWorld();
    if (world == nullptr || speaker.area == nullptr) {
        return;
    }
    // The target is the view's corner that puts the speaker in the middle: a speaker at x 1000 in
    // a viewport 800 wide gives 600.
    const platform::Rect& viewport = screen.GetViewport();
    const platform::Point target{speaker.position.x - (viewport.right - viewport.left) / 2,
                                 speaker.position.y - (viewport.bottom - viewport.top) / 2};
    Area* current = world->GetCurrentArea();
    if (current != speaker.area) {
        // The old area is deactivated while it is still the current one; the new one is activated
        // only after the world's slot points at it.
        if (current != nullptr) {
            current->Deactivate();
        }
        world->SetCurrentArea(speaker.area->slot);
        speaker.area->Activate();
        current = world->GetCurrentArea();
    }
    // The current area was read again after the switch. If the world did not take the speaker's
    // area, the view is left alone rather than moved to a position meant for another area.
    if (current != speaker.area) {
        return;
    }
    const platform::Point now = current->GetView().GetViewPoint();
    // Held in 64 bits for the squares below: a distance of 50000 squares to 2500000000, more than
    // a 32-bit int holds.
    const std::int64_t dx = now.x - target.x;
    const std::int64_t dy = now.y - target.y;
    screen.MoveView(target.x, target.y, dx * dx + dy * dy > ViewJumpDistanceSquared ? 0 : ViewScrollSpeed);
}

}  // namespace

// ---- Starting --------------------------------------------------------------

std::int32_t Dialogue::Start(Creature& speaker) {
    // Tries the states in statesByTrigger order and stops at the first whose trigger holds, so
    // that order decides between several that fit. Start changes no current state itself; it only
    // sends the message that asks for one.
    startHasSound = 0;
    for (DialogueState* state : statesByTrigger) {
        if (state == nullptr || state->CheckTrigger(&speaker) == 0) {
            continue;
        }
        if (!FetchText(state->textRef).soundName.empty()) {
            startHasSound = 1;
        }
        Send(std::make_unique<DialogueEnterStateMessage>(state->index, std::uint8_t{1}, speaker.id,
                                                         speaker.id),
             LocalOnly());
        return 1;
    }
    Send(std::make_unique<CreatureReactionMessage>(NoStartResponseCode, 1, 1, speaker.id, speaker.id),
         LocalOnly());
    // Also set when no state fits, so after Start a 0 means that a state was found and its text
    // has no sound.
    startHasSound = 1;
    return 0;
}

// Unlike Start, this collects every state whose trigger holds and lets the caller's cursor pick
// one, so that repeated calls walk through them. Without a candidate it returns 0 and leaves
// cursor and entry untouched.
std::int32_t Dialogue::ChooseStartState(const ResourceName& resourceName, Creature& creature,
                                        std::int32_t& cursor, StringTableEntry& entry) {
    Load(resourceName, creature.id, creature.id);
    std::vector<DialogueState*> candidates;
    for (DialogueState* state : statesByTrigger) {
        if (state != nullptr && state->CheckTrigger(&creature) != 0) {
            candidates.push_back(state);
        }
    }
    if (candidates.empty()) {
        return 0;
    }
    const auto count = static_cast<std::int32_t>(candidates.size());
    if (cursor < 0) {
        // A negative cursor asks for a random start. The 15-bit number is scaled, so the result
        // stays below count: with 3 candidates, 16384 * 3 = 49152, shifted right by 15, gives 1.
        cursor = static_cast<std::int32_t>((static_cast<std::int64_t>(Random() & 0x7FFF) * count) >> 15);
    } else if (cursor >= count) {
        // The cursor may be one past the end after the last call, or farther if fewer states fit
        // now: 3 with 3 candidates wraps to 0.
        cursor %= count;
    }
    const DialogueState& chosen = *candidates[static_cast<std::size_t>(cursor)];
    entry = FetchText(chosen.textRef);
    // Only the first transition is looked at, and its entry goes straight into the world's log
    // without a reply being taken.
    if (!chosen.transitions.empty() && chosen.transitions.front()->Has(DialogueTransitionFlag::HasLogEntry)) {
        const DialogueTransition& first = *chosen.transitions.front();
        if (World* world = CurrentWorld(); world != nullptr) {
            world->log.AddCurrent(first.logTextRef, DialogueLogFlags(first.flags));
        }
    }
    // May leave the cursor equal to count; the next call wraps it against the number of candidates
    // it finds then.
    cursor += 1;
    return 1;
}

// ---- Showing a state ---------------------------------------------------------

std::int32_t Dialogue::EnterState(std::int32_t stateIndex, Creature& speaker, std::uint8_t /*flag*/) {
    // An unknown index resets currentState to 0 and returns before stateShown or chosenReply is
    // touched.
    DialogueState* state = GetState(stateIndex);
    if (state == nullptr) {
        currentState = 0;
        return 0;
    }
    currentState = stateIndex;
    stateShown = 1;
    // Cleared before the new state is listed, so an index chosen among the previous state's
    // replies is not taken as one of this state's.
    chosenReply = NoSelection;
    state->Enter(speaker, partnerColour);
    return 1;
}

// Keeps currentState. With stateShown at 0, Update stops looking for a reply and the choosing
// peer's watchdog starts to count.
void Dialogue::LeaveState() {
    stateShown = 0;
    chosenReply = NoSelection;
}

// Shows the speaker's text, then lists the transitions in up to three passes. A line's value is
// the transition's index, while the printed number counts offered replies: if the middle one of
// three fails its trigger in the third pass, the lines read "1 -" with value 0 and "2 -" with
// value 2.
void DialogueState::Enter(Creature& speaker, std::uint32_t partnerColour) {
    // A state can be entered more than once, so the mark of an earlier showing is cleared;
    // offerChoice and the empty case below set it again.
    hasButton = 0;
    GameScreen* screen = TheScreen();
    StringTableEntry entry = FetchText(textRef);
    PlayStateSound(speaker, entry.soundName);
    if (screen == nullptr) {
        return;
    }
    BringIntoSight(*screen, speaker);
    // Stays 1 only if nothing below is put on the panel's button.
    screen->replyMode = 1;
    const std::uint32_t speakerColour = speaker.GetNameColour();
    if (!entry.text.empty()) {
        static_cast<void>(
            screen->AddMessageLineColoured("", "", speakerColour, SpeakerTextColour, NoSelectionValue, 1));
        static_cast<void>(screen->AddMessageLineColoured(speaker.GetName(), entry.text, speakerColour,
                                                         SpeakerTextColour, NoSelectionValue, 0));
        static_cast<void>(
            screen->AddMessageLineColoured("", "", speakerColour, SpeakerTextColour, NoSelectionValue, 0));
    }
    PlayStateSound(speaker, entry.soundName);

    const std::uint32_t replyColour = ReplyColour();
    // The returned handle is kept on the transition, because ShowChosenReply removes the line by
    // it and ColorReplyLines recolours it.
    const auto listLine = [&](DialogueTransition& transition, std::size_t transitionIndex,
                              const std::string& prefix, const std::string& text) {
        transition.lineHandle = screen->AddMessageLineColoured(
            prefix, text, partnerColour, replyColour, static_cast<std::uint32_t>(transitionIndex), 0);
    };
    // Offers a transition both on the button and as a line. The screen holds one button index, so
    // if several are offered the last one wins the button, though each gets its own line.
    const auto offerChoice = [&](DialogueTransition& transition, std::size_t transitionIndex,
                                 std::int32_t textId) {
        hasButton = 1;
        entry = FetchText(textId);
        // Tells ShowChosenReply not to echo this line, whose text is a general one and not a reply
        // of the transition.
        transition.pseudoLine = 1;
        screen->buttonReplyIndex = static_cast<std::int16_t>(transitionIndex);
        screen->replyMode = 0;
        OfferOnButton(*screen, entry.text);
        listLine(transition, transitionIndex, "", entry.text);
    };
    const auto listReply = [&](DialogueTransition& transition, std::size_t transitionIndex,
                               std::int32_t count, const char* format) {
        if (transition.Has(DialogueTransitionFlag::HasReplyText)) {
            entry = FetchText(transition.replyTextRef);
        }
        transition.pseudoLine = 0;
        // Capped to fit the 8-bit field: the 300th reply stores 254, while its prefix still reads
        // 300.
        transition.replyNumber = static_cast<std::uint8_t>(std::min(count, 254));
        PlayStateSound(speaker, entry.soundName);
        // Enough for the longest count: "2147483647 -" takes 12 characters and a terminator.
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, format, count);
        listLine(transition, transitionIndex, prefix, entry.text);
    };

    // Runs across all passes to detect a state that offers nothing; count numbers the lines and
    // starts again in the third pass.
    std::int32_t listed = 0;
    // The first pass: the replies that stay on the screen.
    std::int32_t count = 0;
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        DialogueTransition& transition = *transitions[i];
        if (!transition.Has(DialogueTransitionFlag::ListedFirst)) {
            continue;
        }
        if (transition.CheckTrigger(&speaker) == 0) {
            transition.replyNumber = DialogueTransition::NotOffered;
            continue;
        }
        ++count;
        ++listed;
        listReply(transition, i, count, "%d.");
    }
    // The second pass: continue transitions (no text, no end).
    std::int32_t continues = 0;
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        DialogueTransition& transition = *transitions[i];
        // The trigger comes last so that its script runs only for transitions that could be a
        // continue.
        if (transition.Has(DialogueTransitionFlag::HasReplyText) ||
            transition.Has(DialogueTransitionFlag::EndsDialogue) || transition.CheckTrigger(&speaker) == 0) {
            continue;
        }
        // One continue is enough to suppress the third pass, so the state's other replies are then
        // not listed there.
        ++continues;
        ++listed;
        offerChoice(transition, i, ContinueTextId);
    }
    // The third pass, without a continue: every reply whose condition holds.
    if (continues == 0) {
        count = 0;
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            DialogueTransition& transition = *transitions[i];
            if (transition.CheckTrigger(&speaker) == 0) {
                transition.replyNumber = DialogueTransition::NotOffered;
                continue;
            }
            ++count;
            ++listed;
            // Reply text is tested before the end flag, so a reply with text that also ends the
            // dialogue is listed with its own words. A choice without text still uses up a number:
            // text, no text, text gives "1 -", an unnumbered line and "3 -".
            if (transition.Has(DialogueTransitionFlag::HasReplyText)) {
                listReply(transition, i, count, "%d -");
            } else {
                // Conditions are asked again in each pass, so the continue text is used here only
                // if a condition failed in the second pass and holds now.
                offerChoice(
                    transition, i,
                    transition.Has(DialogueTransitionFlag::EndsDialogue) ? EndTextId : ContinueTextId);
            }
        }
    }
    // No transition was offered. The button and the "..." line both carry EndReply, which
    // ChooseReply accepts without a transition, so the player can still get out of the
    // conversation.
    if (listed == 0) {
        hasButton = 1;
        if (!transitions.empty()) {
            transitions.back()->pseudoLine = 1;
        }
        screen->buttonReplyIndex = static_cast<std::int16_t>(Dialogue::EndReply);
        screen->replyMode = 0;
        OfferOnButton(*screen, entry.text);
        static_cast<void>(
            screen->AddMessageLineColoured("", "...", partnerColour, ChoosingReplyColour, EndReplyValue, 0));
    }
    screen->OnStateShown(speaker.secondDialogueName, 0);
}

// ---- The periodic step -------------------------------------------------------

void Dialogue::Update() {
    // One step of the conversation. While a state is shown it waits for a reply, carries it out
    // and asks for the next state; between states it only counts down to an end.
    GameScreen* screen = TheScreen();
    if (screen == nullptr) {
        return;
    }
    if (stateShown == 1) {
        // Refilled on each step with a state, so the countdown starts from its full length once
        // the state is left.
        watchdogCountdown = WatchdogSteps;
        DialogueState* state = GetState(currentState);
        if (state == nullptr) {
            screen->EndDialogue(0, 1);
            return;
        }
        // Control can change while a state is shown, so the button is compared with what it should
        // be on each step and touched only when the two differ.
        const bool choosing = ChoosesHere();
        const bool shown = screen->IsDialogueButtonShown();
        if (state->hasButton != 0 && !shown && choosing) {
            screen->SetDialogueButton(true, nullptr);
        } else if (shown && (state->hasButton == 0 || !choosing)) {
            screen->SetDialogueButton(false, nullptr);
        }
        // Held while the reply is carried out on the speaker. The branches below release it by
        // hand before EndDialogue, which would otherwise run with the access still held.
        ObjectWriteAccess speakerAccess(speakerId);
        auto* speaker = speakerAccess.Ok() ? dynamic_cast<Creature*>(speakerAccess.Object()) : nullptr;
        if (speaker == nullptr) {
            speakerAccess.Release();
            screen->EndDialogue(0, 1);
            return;
        }
        const std::int32_t reply = chosenReply;
        // Called on each step, also with nothing chosen, so that replyTaken is up to date for the
        // test below.
        std::unique_ptr<DialogueTarget> target = state->ChooseReply(*speaker, reply);
        // A null target can mean "nothing chosen" or "the dialogue ends"; replyTaken tells them
        // apart.
        if (state->replyTaken == 0) {
            return;
        }
        // A reply is taken once, whatever the next steps see before the
        // next state arrives.
        chosenReply = NoSelection;
        if (!ReadPartner()) {
            ReportAssertion(__LINE__, __FILE__, "partner readable",
                            "the partner of a conversation cannot be read after a reply");
            return;
        }
        // This peer echoes the reply at once: a reply that ends the
        // conversation ends it below, before this peer's copy of the message
        // is carried out (which then finds the lines gone and shows nothing).
        state->ShowChosenReply(reply, partnerColour, partnerName);
        // The reply is named by state and transition index, and the partner's name and colour
        // travel with it.
        Send(std::make_unique<ShowDialogueReplyMessage>(partnerName, currentState, reply,
                                                        static_cast<std::int32_t>(partnerColour), speakerId,
                                                        speakerId),
             LocalOnly());
        // A reply was taken, so null now means the end: either EndReply or a transition with
        // EndsDialogue.
        if (target == nullptr) {
            speakerAccess.Release();
            screen->EndDialogue(0, 1);
            return;
        }
        // Must come before the next state is requested: it sends the start message for the next
        // dialogue and may change speakerId, which the message below then uses.
        if (SwitchSpeaker(target->nextDialogue, *speaker) == 0) {
            speakerAccess.Release();
            screen->EndDialogue(0, 1);
            return;
        }
        Send(std::make_unique<DialogueEnterStateMessage>(target->nextState, std::uint8_t{0}, speakerId,
                                                         speakerId),
             LocalOnly());
        return;
    }
    // Only the peer that chooses the replies runs the countdown, so the others do not end the
    // conversation on their own.
    if (!ChoosesHere()) {
        return;
    }
    // The watchdog: a conversation left without a state ends.
    if (!InSession()) {
        // The old value is tested, so a countdown of 2 passes two steps and ends the conversation
        // on the third.
        if (watchdogCountdown-- <= 0) {
            watchdogCountdown = WatchdogSteps;
            screen->EndDialogue(0, 1);
        }
        return;
    }
    // In a session the countdown drops only once per WatchdogSessionTicks + 1 steps: with a limit
    // of 10, ten steps return here and the eleventh goes on.
    if (watchdogTicks++ < WatchdogSessionTicks) {
        return;
    }
    watchdogTicks = 0;
    if (watchdogCountdown-- <= 0) {
        std::string who = "a conversation";
        {
            // The inner block gives up the read access before EndDialogue is called.
            ObjectReadAccess speakerAccess(speakerId);
            if (const auto* speaker =
                    speakerAccess.Ok() ? dynamic_cast<const Creature*>(speakerAccess.Object()) : nullptr;
                speaker != nullptr) {
                who = "the conversation with " + speaker->GetName();
            }
        }
        ReportWarning(__LINE__, __FILE__, "Dialogue::Update",
                      (who + " waited too long for a state: ended").c_str());
        watchdogCountdown = WatchdogSteps;
        screen->EndDialogue(0, 1);
    }
}

// ---- Replies -----------------------------------------------------------------

std::unique_ptr<DialogueTarget> DialogueState::ChooseReply(Creature& speaker, std::int32_t value) {
    // Tested before the range check, because it is a special value and not an index into the
    // transitions.
    if (value == Dialogue::EndReply) {
        replyTaken = 1;
        return nullptr;
    }
    // No selection, and a value no transition has, choose nothing.
    if (value < 0 || static_cast<std::size_t>(value) >= transitions.size()) {
        replyTaken = 0;
        return nullptr;
    }
    // Set apart from the result, since Take returns null for a transition that ends the dialogue.
    replyTaken = 1;
    return transitions[static_cast<std::size_t>(value)]->Take(speaker);
}

// Carries out a transition: its actions, its log entry and the mark on its line. The end flag is
// tested last, so a reply that ends the dialogue still has all its effects.
std::unique_ptr<DialogueTarget> DialogueTransition::Take(Creature& speaker) {
    if (Has(DialogueTransitionFlag::HasActions)) {
        // Actions are compiled when the reply is first taken and kept in response. The pending
        // mark is cleared whatever the compiler returns, so a script that fails is not compiled
        // again.
        if (actionPending != 0) {
            DialogueCompiler compiler;
            static_cast<void>(compileCache != nullptr
                                  ? compileCache->AssignActions(compiler, actionText, response)
                                  : compiler.CompileActions(actionText, response));
            actionPending = 0;
        }
        if (response.GetActionCount() > 0) {
            // The response is kept between takes, so the flag stops a second pair of brackets from
            // being added. Actions A and B become bracket 0, A, B, bracket 1.
            if (bracketed == 0) {
                bracketed = 1;
                ScriptResponse wrapped;
                wrapped.weight = response.weight;
                ScriptAction bracket;
                bracket.opcode = BracketOpcode;
                bracket.firstInt = 0;
                wrapped.AddAction(bracket);
                wrapped.AppendActions(response);
                bracket.firstInt = 1;
                wrapped.AddAction(bracket);
                // Saved and put back so that the weight does not depend on what Assign does with
                // it.
                const std::int16_t weight = response.weight;
                response.Assign(wrapped);
                response.weight = weight;
            }
            Send(std::make_unique<QueueActionsMessage>(response, 0, 0, speaker.id, speaker.id), false);
            Send(std::make_unique<SetDialogueDelayMessage>(ReplyDelayValue, speaker.id, speaker.id), false);
        }
        // Sent for any transition with HasActions, even when its script compiled to no action.
        Send(std::make_unique<SetDialogueLinkMessage>(ReplyLinkValue, NoObjectId, speaker.id, speaker.id),
             false);
    }
    if (Has(DialogueTransitionFlag::HasLogEntry)) {
        if (World* world = CurrentWorld(); world != nullptr) {
            world->log.AddCurrent(logTextRef, DialogueLogFlags(flags));
        }
    }
    // Zero means that no line is on the screen. Update calls ShowChosenReply only after this, as
    // that clears the handles of the lines it removes.
    if (lineHandle != 0) {
        if (GameScreen* screen = TheScreen(); screen != nullptr) {
            screen->MarkChosenLine(lineHandle, NoSelectionValue);
        }
    }
    if (Has(DialogueTransitionFlag::EndsDialogue)) {
        return nullptr;
    }
    auto target = std::make_unique<DialogueTarget>();
    target->nextDialogue = nextDialogue;
    target->nextState = nextState;
    return target;
}

// Takes the state's reply lines off the screen and repeats the chosen one under the partner's
// name. The cleared handles make a second call for the same showing find nothing to remove or
// echo.
void DialogueState::ShowChosenReply(std::int32_t value, std::uint32_t colour, const std::string& name) {
    GameScreen* screen = TheScreen();
    const DialogueTransition* chosen = nullptr;
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        DialogueTransition& transition = *transitions[i];
        // Replies listed first stay on the screen. They are passed over before the match below, so
        // choosing one adds no echo either.
        if (transition.Has(DialogueTransitionFlag::ListedFirst) || transition.lineHandle == 0) {
            continue;
        }
        if (value >= 0 && static_cast<std::size_t>(value) == i) {
            chosen = &transition;
        }
        if (screen != nullptr) {
            screen->RemoveMessageLine(transition.lineHandle);
        }
        // Cleared even without a screen, so an old handle is not used later.
        transition.lineHandle = 0;
    }
    if (chosen == nullptr || chosen->pseudoLine != 0 || screen == nullptr) {
        return;
    }
    // 1 on a peer without the control flag; it goes with the echoed line and is kept in the
    // screen's echoFlag.
    const std::int32_t watching = screen->dialogueControl != 0 ? 0 : 1;
    const StringTableEntry entry = FetchText(chosen->replyTextRef);
    static_cast<void>(
        screen->AddMessageLineColoured(name, entry.text, colour, EchoColour, NoSelectionValue, watching));
    screen->echoFlag = watching;
    static_cast<void>(screen->AddMessageLineColoured("", "", colour, EchoColour, NoSelectionValue, 0));
}

// ---- Speakers and the end ----------------------------------------------------

std::int32_t Dialogue::SwitchSpeaker(const ResourceName& nextName, Creature& speaker) {
    // Finds who speaks next: the present speaker if the dialogue stays the same, the given
    // creature if the name is one of its two dialogues, or else the nearest match in its area. A
    // return of 0 comes before any message or change, and Update then ends the conversation.
    std::int32_t newSpeaker = speakerId;
    bool searched = false;
    if (!(nextName == name)) {
        if (nextName == speaker.dialogueName || nextName == speaker.secondDialogueName) {
            newSpeaker = speaker.id;
        } else {
            if (speaker.area == nullptr) {
                return 0;
            }
            Area::ActorNameQuery query;
            query.actorId = speaker.id;
            query.name = nextName;
            // The search reaches as far as the area's longer side: 3000 for an area of 3000 by
            // 2000.
            query.radius = std::max(speaker.area->view.worldWidth, speaker.area->view.worldHeight);
            newSpeaker = speaker.area->FindNearestInActorList(query);
            searched = true;
            if (newSpeaker < 0) {
                return 0;
            }
        }
    }
    // Done while speakerId still holds the old speaker, because SpeakerLeft needs that id; the
    // assignment follows below.
    if (newSpeaker != speakerId) {
        auto inDialogue = std::make_unique<SetDialogueStateMessage>(newSpeaker, newSpeaker);
        inDialogue->on = 1;
        inDialogue->value = SpeakerRole;
        Send(std::move(inDialogue), false);
        if (GameScreen* screen = TheScreen(); screen != nullptr) {
            screen->SpeakerLeft(speakerId);
        }
    }
    speakerId = newSpeaker;
    // Only a creature found by the search has its actions cleared; a speaker that merely goes on
    // keeps its queue, with any actions the reply has just sent.
    if (searched) {
        Send(std::make_unique<ClearActionsMessage>(newSpeaker, newSpeaker), false);
    }
    // The message names the speaker whose dialogue it is, the partner inside.
    Send(std::make_unique<StartDialogueMessage>(nextName, partnerId, newSpeaker, newSpeaker), LocalOnly());
    return 1;
}

// Tells both participants that they have left the dialogue, each with its own role, then informs
// the screen. The ids themselves are not reset here.
void Dialogue::ReleaseParticipants() {
    const auto release = [](std::int32_t objectId, std::int16_t role) {
        // A conversation may lack a speaker or partner; no message is sent for an absent one.
        if (objectId == NoObjectId) {
            return;
        }
        auto message = std::make_unique<SetDialogueStateMessage>(objectId, objectId);
        message->on = 0;
        message->value = role;
        Send(std::move(message), false);
    };
    release(speakerId, SpeakerRole);
    release(partnerId, PartnerRole);
    if (GameScreen* screen = TheScreen(); screen != nullptr) {
        screen->SpeakerReleased(speakerId);
    }
}

// Brings the lines of the shown state in line with ReplyColour as it is now. The "..." line keeps
// its colour, since its handle is not stored.
void Dialogue::ColorReplyLines() {
    GameScreen* screen = TheScreen();
    if (screen == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "screen != nullptr",
                        "reply lines recoloured without a game screen");
        return;
    }
    // Between states there are no reply lines to recolour, so this is a normal case and not
    // reported, unlike the missing screen above.
    if (stateShown == 0) {
        return;
    }
    DialogueState* state = GetState(currentState);
    if (state == nullptr) {
        return;
    }
    const std::uint32_t colour = ReplyColour();
    for (const auto& transition : state->transitions) {
        if (transition->lineHandle != 0) {
            screen->SetMessageLineColour(transition->lineHandle, colour);
        }
    }
}

}  // namespace wf
