// The party's feedback lines, and the game's end and the way back from it.
#include <string>

#include "area/area.h"
#include "core/application.h"
#include "core/game_clock.h"
#include "core/world.h"
#include "engine/string_table.h"
#include "messages/message_queue.h"
#include "messages/text_door_store_messages.h"
#include "screens/game_screen.h"
#include "scriptable/scriptable_services.h"
#include "ui/cursor.h"

namespace wf {
namespace {

// Turns party events into lines for the message queue and runs the game's end. ShowPartyFeedback
// picks one of three forms by kind: a signed amount with its own text and sound, a fixed text
// given by id, or a line built from a date or a log entry. The helpers build the messages, so
// colours and line style stay in one place. BeginGameOver puts the world into its end state and
// starts the countdowns; LeaveGameOver undoes part of that state and hands over to the named end
// screen.
constexpr std::uint32_t FeedbackTextColour = 0xC8FFC8;
constexpr std::uint32_t LogSpeakerColour = 0xC8FFC8;
constexpr std::uint32_t LogTextColour = 0x96C8FF;
constexpr std::uint32_t LogEmptyTextColour = 0x64C8FF;
// The line style of every feedback line.
constexpr std::uint32_t FeedbackLineStyle = 0;
// The channel feedback sounds play on.
constexpr std::int32_t FeedbackSoundChannel = 14;
// Dates of less than this (ticks) are not worth a line.
constexpr std::int32_t ShortestShownTime = 15;
constexpr std::int32_t LogEntryHeadingText = 11359;
constexpr std::int32_t EmptyLogEntryText = 61434;
// The sequence countdown and the game-over countdown of the game's end.
constexpr std::int32_t GameOverSequenceTicks = 45;
constexpr std::uint32_t GameOverCountdownTicks = 90;
// The screen the game's end hands over to.
constexpr const char* GameOverScreenName = "GAMEOVER";

// String ids for the two signs of an amount, and what goes between the text and the number.
struct AmountTexts {
    std::int32_t gain;
    std::int32_t loss;
    const char* separator;
};

// Kinds 1, 2 and 5: the texts of a gain and a loss.
bool AmountTextsOf(std::int32_t kind, AmountTexts& out) {
    // Any other kind returns false and leaves out untouched, which sends the caller on to its own
    // switch.
    switch (kind) {
        case 1:
            out = {17572, 17573, " "};
            return true;
        case 2:
            out = {17574, 17575, " "};
            return true;
        case 5:
            out = {19686, 19687, ": "};
            return true;
        default:
            return false;
    }
}

void SendLine(std::string speaker, std::string text, std::uint32_t speakerColour, std::uint32_t textColour) {
    SendGameMessage(std::make_unique<DisplayStringMessage>(std::move(speaker), std::move(text), speakerColour,
                                                           textColour, FeedbackLineStyle, 0, 0, 1, NoObjectId,
                                                           NoObjectId));
}

// Sends ids instead of finished strings, so nothing is looked up here. Callers pass -1 as
// speakerRef for a line without a speaker.
void SendTextRefLine(std::int32_t speakerRef, std::int32_t textId, std::uint32_t speakerColour,
                     std::uint32_t textColour) {
    SendGameMessage(std::make_unique<DisplayTextRefMessage>(speakerRef, textId, speakerColour, textColour,
                                                            FeedbackLineStyle, 0, 0, 1, 1, NoObjectId,
                                                            NoObjectId));
}

// Without an application the entry stays default-constructed, and the lookup's result is dropped.
// Callers therefore test the entry's strings for emptiness instead of expecting an error.
StringTableEntry TextOf(std::int32_t textId) {
    StringTableEntry entry;
    if (theApp != nullptr) {
        static_cast<void>(theApp->stringTable.GetText(static_cast<StringId>(textId), entry));
    }
    return entry;
}

// The first line of a text, without the blanks at its end.
std::string FirstLine(const std::string& text) {
    // With no line break, find gives npos and substr keeps the whole text. "Title \r\nBody"
    // becomes "Title"; a text that starts with a line break, or whose first line is all blanks,
    // becomes empty.
    std::string line = text.substr(0, text.find('\n'));
    const auto end = line.find_last_not_of(" \t\r");
    line.erase(end == std::string::npos ? 0 : end + 1);
    return line;
}

}  // namespace

// Does not test PartyFeedbackOption, so this line is sent even when the player's party feedback is
// off.
void World::ShowRestFeedback(std::int32_t textId) {
    SendTextRefLine(-1, textId, 0, FeedbackTextColour);
}

// The meaning of amount depends on the kind: a signed quantity for 1, 2 and 5, ticks for 6 and 7,
// a text id for 9, and a value handed on in the message for 11 and 12. Kinds 3, 4, 8 and 10 ignore
// it.
void World::ShowPartyFeedback(std::int32_t feedbackKind, std::int32_t amount) {
    if ((feedbackOptions & PartyFeedbackOption) == 0) {
        return;
    }
    AmountTexts amountTexts{};
    if (AmountTextsOf(feedbackKind, amountTexts)) {
        if (amount == 0) {
            return;
        }
        const bool gain = amount > 0;
        // Widened before negating, because the lowest 32-bit value has no positive counterpart in
        // 32 bits. The sign is carried by the choice of text: kind 5 with -30 uses text 19687 and
        // shows its words, then ": 30".
        const std::int64_t shown = gain ? std::int64_t{amount} : -std::int64_t{amount};
        const StringTableEntry entry = TextOf(gain ? amountTexts.gain : amountTexts.loss);
        std::string line = std::to_string(shown);
        // If the text is missing, the bare number is still shown.
        if (!entry.text.empty()) {
            line = entry.text + amountTexts.separator + line;
        }
        if (!entry.soundName.empty()) {
            feedbackSound.Bind(ResourceName(entry.soundName));
            // A mode already set after Bind is kept; only an unset one becomes 1.
            if (feedbackSound.GetMode() == Sound::ModeUnset) {
                feedbackSound.SetMode(1);
            }
            feedbackSound.SetChannel(FeedbackSoundChannel, GetCurrentArea());
            static_cast<void>(feedbackSound.Play(0));
        }
        SendLine(std::string(), std::move(line), 0, FeedbackTextColour);
        return;
    }
    switch (feedbackKind) {
        case 3:
            SendTextRefLine(-1, 17576, 0, FeedbackTextColour);
            break;
        case 4:
            SendTextRefLine(-1, 17577, 0, FeedbackTextColour);
            break;
        case 8:
            SendTextRefLine(-1, 10959, 0, FeedbackTextColour);
            break;
        case 10:
            SendTextRefLine(-1, 11360, 0, FeedbackTextColour);
            break;
        case 6:
        case 7:
            // 14 ticks give no line and 15 do. Negative amounts stop here too, so the cast to
            // unsigned below never wraps.
            if (amount >= ShortestShownTime) {
                std::string date;
                FormatGameDate(static_cast<std::uint32_t>(amount), feedbackKind == 6 ? 10689 : 10690, date);
                SendLine(std::string(), std::move(date), 0, FeedbackTextColour);
            }
            break;
        case 9: {
            // Here amount is the id of the entry's text, and only its first line is shown. An
            // empty result sends the placeholder text in its own colour under the same heading.
            const std::string line = FirstLine(TextOf(amount).text);
            if (line.empty()) {
                SendTextRefLine(LogEntryHeadingText, EmptyLogEntryText, LogSpeakerColour, LogEmptyTextColour);
            } else {
                SendLine(TextOf(LogEntryHeadingText).text, line, LogSpeakerColour, LogTextColour);
            }
            break;
        }
        case 11:
        case 12:
            // The amount goes into the message's last two arguments and is not formatted into the
            // line here.
            SendGameMessage(std::make_unique<ObjectTextRefMessage>(-1, feedbackKind == 11 ? 8856 : 8887, 0,
                                                                   FeedbackTextColour, FeedbackLineStyle, 0,
                                                                   0, amount, amount));
            break;
        default:
            break;
    }
}

void World::BeginGameOver() {
    // With the revive option on, the call returns before any state changes, so the game goes on.
    if (reviveOption != 0) {
        return;
    }
    gameOverActive = 1;
    worldState.Set(WorldStateCode::GameOver);
    // The sequence that follows keeps the scripts still and forbids saving.
    scriptsSuspended = 1;
    scriptedMode = 1;
    scriptedModeDelay = GameOverSequenceTicks;
    if (theApp != nullptr && theApp->cursor != nullptr) {
        theApp->cursor->SetKind(0, 0, -1);
    }
    interactionMode = GameOverInteractionMode;
    // Clears the area's hover state, so that no object stays marked as hovered once the end
    // begins.
    if (Area* area = GetCurrentArea()) {
        area->hoverObjectId = NoObjectId;
        area->hoverTicks = 0;
        area->hoverFound = 0;
    }
    gameOverCountdown = GameOverCountdownTicks;
}

void World::LeaveGameOver() {
    if (worldState.code == WorldStateCode::GameOver) {
        worldState.Set(WorldStateCode::None);
    }
    // Done before the screen check, so scripted mode ends even when there is no game screen to
    // show.
    scriptedMode = 0;
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    if (screen == nullptr) {
        return;
    }
    // A non-null screen implies a non-null theApp, so it is not tested again. The switch is
    // skipped when the game screen is already active or no screen is.
    Screen* active = dynamic_cast<Screen*>(theApp->activeScreen.Get());
    if (active != nullptr && active != screen) {
        active->SwitchScreen(*screen);
    }
    screen->OpenNamedScreen(ResourceName(GameOverScreenName), 0, 0);
    screen->namedScreenFollowUp = 1;
}

}  // namespace wf
