// The game screen's message lines: kept by id, shown in the message control.
#include <algorithm>
#include <utility>

#include "engine/diagnostics.h"
#include "screens/game_screen.h"
#include "ui/text_area_control.h"
#include "ui/ui_panel.h"

namespace wf {

namespace {

// The entry value of a line that cannot be chosen.
constexpr std::int32_t NotSelectable = -1;

}  // namespace

// Created on the first call and kept in dialogue, so later conversations reuse the same object:
// RequestDialogue loads a new name into it each time instead of making another.
Dialogue& GameScreen::GetOwnDialogue() {
    if (dialogue == nullptr) {
        dialogue = std::make_unique<Dialogue>();
    }
    return *dialogue;
}

UiPanel* GameScreen::FindPanelOf(std::uint32_t panelId) const {
    return panelSet.FindPanel(panelId);
}

// An id without a panel is ignored, so callers need no check of their own. The panel is
// invalidated on hiding as well as on showing.
void GameScreen::SetPanelVisible(std::uint32_t panelId, bool visible) {
    if (UiPanel* panel = FindPanelOf(panelId); panel != nullptr) {
        panel->SetVisible(visible ? 1 : 0);
        panel->Invalidate(nullptr);
    }
}

// Takes messageLineLock_ itself, so a caller must not hold it. The id given here is the handle by
// which the line is later removed, recoloured or chosen.
GameScreen::MessageLineHandle GameScreen::KeepMessageLine(MessageLine line) {
    std::lock_guard<std::mutex> hold(messageLineLock_);
    line.id = nextMessageLine_++;
    // Keeps the next id above NoMessageLine, the value RemoveMessageLine takes to mean no line at
    // all.
    if (nextMessageLine_ <= NoMessageLine) {
        nextMessageLine_ = NoMessageLine + 1;
    }
    // At the limit the oldest line makes room for the new one. Its pair in shownEntries_ goes with
    // it, so its handle finds nothing from then on; the entry in the control is not removed here.
    if (messageLines_.size() >= MaxMessageLines) {
        const MessageLineHandle dropped = messageLines_.front().id;
        messageLines_.erase(messageLines_.begin());
        std::erase_if(shownEntries_, [dropped](const auto& shown) { return shown.first == dropped; });
    }
    messageLines_.push_back(std::move(line));
    return messageLines_.back().id;
}

GameScreen::MessageLineHandle GameScreen::AddMessageLine(const std::string& label, const std::string& text,
                                                         std::uint32_t value, std::int32_t flag) {
    return AddMessageLineColoured(label, text, defaultMessageColour, defaultMessageColour, value, flag);
}

// The line is kept first and shown second, because the control's entry needs the handle as its
// value. Without a message control the line is still kept and its handle returned, just with no
// pair in shownEntries_.
GameScreen::MessageLineHandle GameScreen::AddMessageLineColoured(const std::string& label,
                                                                 const std::string& text,
                                                                 std::uint32_t labelColour,
                                                                 std::uint32_t textColour,
                                                                 std::uint32_t value, std::int32_t flag) {
    MessageLine line;
    line.label = label;
    line.text = text;
    line.labelColour = labelColour;
    line.textColour = textColour;
    line.value = value;
    line.flag = flag;
    // Only a conversation's reply lines can be chosen; the default colour
    // and the no-selection value mark a plain line.
    line.selectable = conversationActive && value != defaultMessageColour &&
                      static_cast<std::int32_t>(value) != Dialogue::NoSelection;
    const bool selectable = line.selectable;
    const MessageLineHandle handle = KeepMessageLine(std::move(line));
    if (TextAreaControl* control = GetMessageTextArea(); control != nullptr) {
        // A selectable entry carries the handle, not the reply's value; OnMessageLineClicked turns
        // one into the other. The lock is not held during this call, so other lines can be added
        // or removed meanwhile.
        TextAreaLine* entry =
            control->AppendLine(label, text, labelColour, textColour, selectable ? handle : NotSelectable, 0);
        std::lock_guard<std::mutex> hold(messageLineLock_);
        // The line may have gone already when many were added at once.
        const bool kept = std::any_of(messageLines_.begin(), messageLines_.end(),
                                      [handle](const MessageLine& kept) { return kept.id == handle; });
        // A pair stored for a line already gone would linger, since KeepMessageLine erases a pair
        // only at the moment it drops the line.
        if (entry != nullptr && kept) {
            shownEntries_.emplace_back(handle, TextAreaControl::GetEntryId(entry));
        }
    }
    return handle;
}

// Goes from handle to entry id under the lock, then from id to entry after releasing it. Null
// means the line has no recorded entry or the control has let it go; the line itself may still be
// kept.
TextAreaLine* GameScreen::FindShownEntry(TextAreaControl& control, MessageLineHandle handle) const {
    std::uint32_t entryId = 0;
    {
        std::lock_guard<std::mutex> hold(messageLineLock_);
        const auto shown = std::find_if(shownEntries_.begin(), shownEntries_.end(),
                                        [handle](const auto& item) { return item.first == handle; });
        if (shown == shownEntries_.end()) {
            return nullptr;
        }
        entryId = shown->second;
    }
    // The control drops its oldest entries on its own: the entry counts
    // only while the control still holds it.
    return control.FindEntryById(entryId);
}

void GameScreen::RemoveMessageLine(MessageLineHandle handle) {
    if (handle == NoMessageLine) {
        return;
    }
    std::uint32_t entryId = 0;
    {
        // Line and pair go under one hold, so the check and recording in AddMessageLineColoured
        // cannot fall between the two erasures. An unknown handle leaves entryId at 0, and the
        // control is then not touched.
        std::lock_guard<std::mutex> hold(messageLineLock_);
        std::erase_if(messageLines_, [handle](const MessageLine& line) { return line.id == handle; });
        const auto shown = std::find_if(shownEntries_.begin(), shownEntries_.end(),
                                        [handle](const auto& item) { return item.first == handle; });
        if (shown != shownEntries_.end()) {
            entryId = shown->second;
            shownEntries_.erase(shown);
        }
    }
    // The control may have dropped the entry on its own meanwhile: it is
    // looked for by its id and removed under one hold of its lock.
    if (TextAreaControl* control = GetMessageTextArea(); control != nullptr && entryId != 0) {
        (void)control->RemoveEntryIfHeld(entryId);
    }
}

// Ends a reply line's choice in both places: the kept line, so that a click arriving late is
// refused by OnMessageLineClicked, and the control's entry, which loses its handle. The line stays
// in the list.
void GameScreen::MarkChosenLine(MessageLineHandle handle, std::uint32_t noSelection) {
    bool found = false;
    {
        std::lock_guard<std::mutex> hold(messageLineLock_);
        for (MessageLine& line : messageLines_) {
            if (line.id == handle) {
                line.value = noSelection;
                line.selectable = false;
                line.chosen = true;
                found = true;
            }
        }
    }
    if (!found) {
        return;
    }
    if (TextAreaControl* control = GetMessageTextArea(); control != nullptr) {
        if (TextAreaLine* entry = FindShownEntry(*control, handle); entry != nullptr) {
            control->SetEntryValue(entry, NotSelectable);
        }
    }
}

// The colour is stored in the kept line even when no entry shows it. Only textColour changes
// there; labelColour stays as it was.
void GameScreen::SetMessageLineColour(MessageLineHandle handle, std::uint32_t colour) {
    bool found = false;
    {
        std::lock_guard<std::mutex> hold(messageLineLock_);
        for (MessageLine& line : messageLines_) {
            if (line.id == handle) {
                line.textColour = colour;
                found = true;
            }
        }
    }
    if (!found) {
        return;
    }
    if (TextAreaControl* control = GetMessageTextArea(); control != nullptr) {
        if (TextAreaLine* entry = FindShownEntry(*control, handle); entry != nullptr) {
            control->SetLineColor(entry, colour);
        }
    }
}

// Returns a copy made under the lock, so the caller can walk it freely while lines come and go;
// later changes do not reach it.
std::vector<GameScreen::MessageLine> GameScreen::GetMessageLines() const {
    std::lock_guard<std::mutex> hold(messageLineLock_);
    return messageLines_;
}

std::size_t GameScreen::GetMessageLineCount() const {
    std::lock_guard<std::mutex> hold(messageLineLock_);
    return messageLines_.size();
}

// The value is the handle given to the entry when it was appended. Clicks count only on the peer
// that holds dialogueControl; one that merely watches the conversation changes nothing.
void GameScreen::OnMessageLineClicked(std::int32_t entryValue) {
    Dialogue* running = GetDialogue();
    if (!conversationActive || dialogueControl == 0 || running == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> hold(messageLineLock_);
    for (const MessageLine& line : messageLines_) {
        if (line.id == entryValue && line.selectable) {
            // For a reply kept with handle 57 and value 2, the click brings 57 and chosenReply
            // becomes 2.
            running->chosenReply = static_cast<std::int32_t>(line.value);
            return;
        }
    }
}

}  // namespace wf
