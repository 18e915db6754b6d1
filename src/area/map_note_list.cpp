/*
 * Keeps an area's map notes in step with a grid of marker controls on the area map screen. Before
 * the markers exist, notes are matched by exact point; BuildMarkers then gives each occupied cell
 * one marker and folds later notes of that cell into the note that holds it. Edits enter through
 * Add and removals through RemoveNoteByMarker, which decide by side whether to ask the host, tell
 * the peers or change the local list. The work record and currentColour carry a note's data into
 * CreateMarker, so both must be set before it is called.
 */
#include "area/map_note_list.h"

#include <algorithm>
#include <cstring>

#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/double_byte_text.h"
#include "engine/sprite.h"
#include "engine/user_text_store.h"
#include "platform/code_page.h"
#include "screens/area_map_screen.h"
#include "session/session_message_handler.h"

namespace wf {

namespace {

constexpr std::int32_t FreeCell = -1;
// The largest size_t, which no index into the notes can reach.
constexpr std::size_t NoIndex = static_cast<std::size_t>(-1);

// Null without an application. The helpers below turn that into an empty text, NoStringId or no
// action, so their callers need no check of their own.
UserTextStore* GetUserTexts() {
    return theApp != nullptr ? &theApp->stringTable.GetUserTexts() : nullptr;
}

std::string GetTableText(std::int32_t stringId) {
    return theApp != nullptr ? theApp->GetText(stringId) : std::string();
}

// The text of a new reference, or -1 when the store has no room.
std::int32_t AddUserText(const std::string& text) {
    UserTextStore* texts = GetUserTexts();
    return texts != nullptr ? texts->Add(text) : NoStringId;
}

void StoreUserText(std::int32_t textRef, const std::string& text) {
    if (UserTextStore* texts = GetUserTexts()) {
        texts->Store(textRef, text);
    }
}

// Colours above the last sequence are clamped for display only: 9 shows as 7 while the note itself
// keeps 9.
std::uint16_t MarkerSequence(std::uint32_t colour) {
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(colour, MapNoteLastColour));
}

}  // namespace

MapNoteList::MapNoteList() = default;
MapNoteList::~MapNoteList() = default;

// Without an application, or outside multiplayer, the side is Single, so changes are applied
// locally and no message is sent.
MapNoteList::Side MapNoteList::GetSide() {
    if (theApp == nullptr || theApp->isMultiplayer.load() != 1) {
        return Side::Single;
    }
    return theApp->isHost.load() == 1 ? Side::Host : Side::Client;
}

// Looked up again for each use, because the screen may not be there. Callers skip the control work
// on null but still update the notes and the grid.
UiPanel* MapNoteList::GetMarkerPanel() {
    AreaMapScreen* screen = AreaMapScreen::Find();
    return screen != nullptr ? screen->GetMarkerPanel() : nullptr;
}

// Guards the methods that need the grid and the cell size. Both cell sizes are 0 until
// BuildMarkers sets them, so GetCellOfPoint would divide by zero without this check.
bool MapNoteList::RequireBuilt(const char* operation) const {
    if (markersBuilt == 0) {
        ReportAssertion(__LINE__, __FILE__, operation, "the map-note markers are not built");
        return false;
    }
    return true;
}

std::int32_t MapNoteList::AppendNote(const MapNote& note) {
    if (notes.size() >= MaxNotes) {
        ReportWarning(__LINE__, __FILE__, "MapNoteList::AppendNote", "the area keeps no more map notes");
        return 0;
    }
    // Each note has its own allocation, so a pointer from FindNoteOfCell stays good when the
    // vector grows or closes a gap. It ends only when that note is erased.
    auto copy = std::make_unique<MapNote>();
    std::memset(copy.get(), 0, sizeof(MapNote));
    *copy = note;
    notes.push_back(std::move(copy));
    return 1;
}

void MapNoteList::WriteNotes(std::uint8_t* buffer, std::size_t& offset) const {
    for (const auto& note : notes) {
        // The packed record is copied whole, markerId and reserved bytes included. Three notes
        // written from offset 100 leave the offset at 256.
        std::memcpy(buffer + offset, note.get(), sizeof(MapNote));
        offset += sizeof(MapNote);
    }
}

void MapNoteList::GetCellOfPoint(std::int32_t x, std::int32_t y, MapNoteCell& out, bool scaled) const {
    if (!RequireBuilt("MapNoteList::GetCellOfPoint")) {
        out = {};
        return;
    }
    if (scaled) {
        // Area pixels become map pixels at 3/32, multiplied first so that the division loses as
        // little as possible. With cells 16 wide, x = 1000 gives 3000 / 32 = 93 and then column 5.
        out.column = (x * 3 / 32) / cellWidth;
        out.row = (y * 3 / 32) / cellHeight;
    } else {
        out.column = x / cellWidth;
        out.row = y / cellHeight;
    }
    if (out.column < 0) {
        ReportWarning(__LINE__, __FILE__, "MapNoteList::GetCellOfPoint", "a column left of the map");
        out.column = 0;
    }
    // The column count is rounded down, so a strip at the right edge may belong to no whole cell.
    // A map 100 wide with cells of 16 has 6 columns; map pixel 98 gives column 6 and is pulled
    // back to 5. Rows work the same way.
    if (out.column >= columnCount) {
        ReportWarning(__LINE__, __FILE__, "MapNoteList::GetCellOfPoint", "a column right of the map");
        out.column = columnCount - 1;
    }
    if (out.row < 0) {
        ReportWarning(__LINE__, __FILE__, "MapNoteList::GetCellOfPoint", "a row above the map");
        out.row = 0;
    }
    if (out.row >= rowCount) {
        ReportWarning(__LINE__, __FILE__, "MapNoteList::GetCellOfPoint", "a row below the map");
        out.row = rowCount - 1;
    }
}

void MapNoteList::BuildMarkers() {
    if (markersBuilt != 0) {
        ReportAssertion(__LINE__, __FILE__, "MapNoteList::BuildMarkers", "the markers are built already");
        return;
    }
    currentColour = 0;
    std::unique_ptr<Sprite> sprite = Sprite::ConstructNamed(ResourceName(MarkerSpriteName), 0);
    FrameInfo frame{};
    // The frame's size becomes the divisor of all the cell arithmetic, so a zero width or height
    // must stop the build here.
    if (sprite == nullptr || sprite->GetFrameInfo(0, 0, frame) == 0 || frame.width == 0 ||
        frame.height == 0) {
        ReportWarning(__LINE__, __FILE__, "MapNoteList::BuildMarkers",
                      "the marker sprite has no size: the markers stay unbuilt");
        return;
    }
    AreaMapScreen* screen = AreaMapScreen::Find();
    AreaMapControl* map = screen != nullptr ? screen->GetMapControl() : nullptr;
    // A map at least one frame wide and high gives at least one column and one row. Clamping in
    // GetCellOfPoint relies on that: with no columns, the last column would be -1.
    if (map == nullptr || map->width < frame.width || map->height < frame.height) {
        ReportWarning(__LINE__, __FILE__, "MapNoteList::BuildMarkers",
                      "no map control of some size: the markers stay unbuilt");
        return;
    }
    cellWidth = frame.width;
    cellHeight = frame.height;
    // The template holds what all markers share: the cell size at bytes 8 and 10 and the sprite
    // name from byte 14. CreateMarker fills in the id at byte 0 and the position at bytes 4 and 6
    // of its own copy.
    markerTemplate = std::make_unique<std::array<std::uint8_t, 32>>();
    markerTemplate->fill(0);
    const auto width = static_cast<std::uint16_t>(cellWidth);
    const auto height = static_cast<std::uint16_t>(cellHeight);
    std::memcpy(markerTemplate->data() + 8, &width, sizeof(width));
    std::memcpy(markerTemplate->data() + 10, &height, sizeof(height));
    const ResourceName spriteName(MarkerSpriteName);
    std::memcpy(markerTemplate->data() + 14, &spriteName, sizeof(spriteName));
    std::memset(&work, 0, sizeof(work));
    mapControl = map;
    columnCount = map->width / cellWidth;
    rowCount = map->height / cellHeight;
    map->GetMapInfo(mapInfo);
    // Every cell starts free, and the grid is indexed by column first, then row.
    grid.assign(static_cast<std::size_t>(columnCount),
                std::vector<std::int32_t>(static_cast<std::size_t>(rowCount), FreeCell));
    // Set before the loop, because GetCellOfPoint, CreateMarker and FindNoteOfCell all refuse to
    // work while this is 0.
    markersBuilt = 1;

    std::size_t index = 0;
    while (index < notes.size()) {
        // CreateMarker reads the text reference from the work record and leaves the new marker id
        // there, which is why the id is copied back into the note below.
        work = *notes[index];
        MapNoteCell cell;
        GetCellOfPoint(work.x, work.y, cell, true);
        if (grid[cell.column][cell.row] == FreeCell) {
            currentColour = static_cast<std::uint8_t>(work.colour & 0xFF);
            CreateMarker(cell);
            notes[index]->markerId = work.markerId;
            ++index;
        } else {
            // The note leaves the list, and a merge that empties the text
            // takes its holder (a note before it) out too: the notes from
            // one place earlier on have no marker yet.
            const std::size_t countBefore = notes.size();
            MergeIntoHolder(index, cell);
            // Example: five notes, index 3, holder at 1. When both go, the next unvisited note
            // moves from 4 to 2, so the index steps back by one. When only the merged note goes,
            // the next one slides into the same index and nothing needs adjusting.
            if (notes.size() + 2 == countBefore && index > 0) {
                --index;
            }
        }
    }
}

// Folds the note at index into the note that already holds the cell, then drops it from the list
// whether or not any text was changed. The caller must not advance past index afterwards, since
// another note may have moved there.
void MapNoteList::MergeIntoHolder(std::size_t index, const MapNoteCell& cell) {
    // A plain pointer survives the holder's removal, because erasing from the vector moves the
    // owning pointers and not the notes. The index may not survive it.
    const MapNote* merged = notes[index].get();
    MapNote* holder = FindNoteOfCell(cell);
    // A note under the holder's own text reference holds the holder's text
    // already: appending it would double the text with every such note.
    if (holder != nullptr && holder->textRef != merged->textRef) {
        std::string holderText;
        UserTextStore* texts = GetUserTexts();
        const auto holderRef = static_cast<std::int32_t>(holder->textRef);
        // The user text store is asked first. A holder without an entry there has its text fetched
        // through the application and stored under the same reference.
        if (texts == nullptr || !texts->Lookup(holderRef, holderText)) {
            holderText = GetTableText(holderRef);
            StoreUserText(holderRef, holderText);
        }
        const std::string noteText = GetTableText(static_cast<std::int32_t>(merged->textRef));
        if (noteText.empty()) {
            // An empty text deletes the holder as well. When it is removed locally its cell
            // becomes free, so a later note of the same cell gets a marker of its own.
            RemoveNoteByMarker(holder->markerId);
        } else {
            // With holder text "Inn" and note text "Closed", bit 0 set gives "Inn", a line break
            // and "Closed"; bit 0 clear gives "Closed" alone.
            StoreUserText(holderRef, (merged->flags & MapNoteAppendsText) != 0 ? holderText + '\n' + noteText
                                                                               : noteText);
        }
    }
    // The holder's removal may have moved the note in the list.
    const auto it = std::find_if(notes.begin(), notes.end(), [merged](const std::unique_ptr<MapNote>& note) {
        return note.get() == merged;
    });
    if (it != notes.end()) {
        notes.erase(it);
    }
}

// Makes the marker for the note described by the work record and currentColour, and claims the
// cell for it. An occupied cell would have its entry overwritten, so callers check that it is free
// first.
std::int32_t MapNoteList::CreateMarker(const MapNoteCell& cell) {
    if (!RequireBuilt("MapNoteList::CreateMarker") || mapControl == nullptr) {
        return 0;
    }
    std::array<std::uint8_t, 32> record = *markerTemplate;
    // The marker sits at the corner of its cell in map pixels, not at the note's exact point:
    // column 5 with cells 16 wide gives x = 80.
    const auto x = static_cast<std::uint16_t>(cell.column * cellWidth);
    const auto y = static_cast<std::uint16_t>(cell.row * cellHeight);
    // Ids are counted up on the map control, so each marker gets the number after the last one
    // handed out there.
    const std::int32_t markerId = ++mapControl->lastMarkerId;
    std::memcpy(record.data(), &markerId, sizeof(markerId));
    std::memcpy(record.data() + 4, &x, sizeof(x));
    std::memcpy(record.data() + 6, &y, sizeof(y));
    UiPanel* panel = GetMarkerPanel();
    if (panel != nullptr) {
        // The marker is whole before a frame can draw it.
        const DrawGuard guardDraw(*mapControl);
        panel->AddControl(record.data(), record.size());
        if (auto* marker = dynamic_cast<MapNoteMarker*>(panel->FindControl(markerId))) {
            marker->areaName = areaName;
            marker->textRef = static_cast<std::int32_t>(work.textRef);
            marker->SetActive(0);
            marker->SetSequence(MarkerSequence(currentColour));
            marker->areaPoint = mapControl->GetMarkerPoint(x, y, cellWidth, cellHeight);
        }
    }
    // Done even without a panel, so the note and its cell are linked by id although no control was
    // added.
    work.markerId = markerId;
    grid[cell.column][cell.row] = markerId;
    return 1;
}

// Single player goes straight to the local change, and the host sends the change before applying
// it. A client only sends a request, unless applyingMapNote is set, in which case it changes its
// own list like the others.
void MapNoteList::Add(const std::string& name, std::uint16_t x, std::uint16_t y, const std::string& text,
                      std::uint32_t flags, std::int32_t textRef) {
    SessionMessageHandler* handler = theApp != nullptr ? &theApp->sessionMessageHandler : nullptr;
    const Side side = GetSide();
    if (side == Side::Client && handler != nullptr && handler->applyingMapNote == 0) {
        // The client's list changes when the host's answer comes back.
        (void)handler->RequestMapNoteAdd(name, x, y, text, flags, textRef);
        return;
    }
    if (side == Side::Host && handler != nullptr) {
        // Every peer keeps the text under the reference the host gives.
        if (textRef == NoStringId) {
            // The reference must be settled before sending, so that the message and the local
            // change below carry the same one.
            textRef = AddUserText(text);
        }
        (void)handler->SendMapNoteAdd(name, x, y, text, flags, textRef);
    }
    if (markersBuilt == 0) {
        AddLocallyUnbuilt(x, y, text, flags, textRef);
    } else if (AddLocallyBuilt(x, y, text, flags, textRef)) {
        // Reached only when AddLocallyBuilt answers true. The name limits the refresh to a map
        // control that is showing this area.
        RefreshMap(&name);
    }
}

// Prepares the work record for a new note. Its markerId is left alone; in the built case
// CreateMarker sets it afterwards.
void MapNoteList::FillWork(std::uint16_t x, std::uint16_t y, const std::string& text, std::uint32_t flags,
                           std::int32_t textRef) {
    if (textRef == NoStringId) {
        textRef = AddUserText(text);
    } else {
        StoreUserText(textRef, text);
    }
    work.SetCombinedFlags(flags);
    work.textRef = static_cast<std::uint32_t>(textRef);
    work.x = x;
    work.y = y;
}

// Used before the grid exists, so only a note at exactly the same x and y counts as the same note.
// Two notes a pixel apart stay separate until BuildMarkers finds them in one cell.
void MapNoteList::AddLocallyUnbuilt(std::uint16_t x, std::uint16_t y, const std::string& text,
                                    std::uint32_t flags, std::int32_t textRef) {
    for (auto it = notes.begin(); it != notes.end(); ++it) {
        MapNote& note = **it;
        if (note.x != x || note.y != y) {
            continue;
        }
        if (text.empty()) {
            // Erasing invalidates both the iterator and the note reference, so the method must
            // return at once.
            notes.erase(it);
            return;
        }
        note.SetCombinedFlags(flags);
        UserTextStore* texts = GetUserTexts();
        std::string existing;
        // A text already in the user store is overwritten in place. A note whose reference has no
        // entry there is moved to a new or supplied reference, so the text is not stored under the
        // old one.
        if (texts != nullptr && texts->Lookup(static_cast<std::int32_t>(note.textRef), existing)) {
            texts->Store(static_cast<std::int32_t>(note.textRef), text);
        } else if (textRef == NoStringId) {
            note.textRef = static_cast<std::uint32_t>(AddUserText(text));
        } else {
            StoreUserText(textRef, text);
            note.textRef = static_cast<std::uint32_t>(textRef);
        }
        return;
    }
    FillWork(x, y, text, flags, textRef);
    AppendNote(work);
}

// Works by cell and not by exact point: a new text within an occupied cell edits the holder, whose
// own x and y stay as they were. Empty text removes the holder, or does nothing in a free cell.
bool MapNoteList::AddLocallyBuilt(std::uint16_t x, std::uint16_t y, const std::string& text,
                                  std::uint32_t flags, std::int32_t textRef) {
    MapNoteCell cell;
    GetCellOfPoint(x, y, cell, true);
    const std::int32_t holderId = grid[cell.column][cell.row];
    if (holderId == FreeCell) {
        if (text.empty()) {
            return false;
        }
        // Checked before CreateMarker, because AppendNote would refuse only after the marker and
        // its grid entry had been made, leaving a marker without a note.
        if (notes.size() >= MaxNotes) {
            ReportWarning(__LINE__, __FILE__, "MapNoteList::Add", "the area keeps no more map notes");
            return false;
        }
        FillWork(x, y, text, flags, textRef);
        // The colour sits above the flag bits: flags of 0x00030001 mean colour 3 with bit 0 set.
        currentColour = static_cast<std::uint8_t>((flags >> 16) & 0xFF);
        CreateMarker(cell);
        // Must follow CreateMarker, which puts the marker id into the work record. A copy taken
        // earlier would lack the id, and FindIndexOfMarker could not find the note.
        AppendNote(work);
        return true;
    }
    if (text.empty()) {
        // Add has told the peers already: no second message for the removal.
        RemoveLocally(holderId);
        // False because RemoveLocally has already refreshed the map.
        return false;
    }
    MapNote* holder = FindNoteOfCell(cell);
    if (holder == nullptr) {
        return false;
    }
    // The colour is replaced while the holder's flag bits are kept and can only gain: 0x00020001
    // with new flags 0x00050000 becomes 0x00050001.
    holder->SetCombinedFlags((holder->GetCombinedFlags() & 0xFFFF) | flags);
    if (UiPanel* panel = GetMarkerPanel()) {
        if (auto* marker = dynamic_cast<MapNoteMarker*>(panel->FindControl(holderId))) {
            marker->SetSequence(MarkerSequence(flags >> 16));
        }
    }
    // The text goes under the reference the note already has, so the reference held by its marker
    // stays right.
    StoreUserText(GetTextRefOfMarker(holderId), text);
    return true;
}

void MapNoteList::CommitEdit() {
    if (!RequireBuilt("MapNoteList::CommitEdit")) {
        return;
    }
    // Only the colour is passed, with bit 0 clear; when the cell is occupied, the holder keeps its
    // own bit 0. An empty edit text deletes the note.
    Add(std::string(areaName.View()), work.x, work.y, editText,
        static_cast<std::uint32_t>(GetCurrentColour()) << 16, NoStringId);
}

// Looks only in the user text store, not in the string table, and answers an empty string when
// there is no store.
std::string MapNoteList::GetUserText(const MapNote& note) const {
    std::string text;
    if (UserTextStore* texts = GetUserTexts()) {
        texts->Lookup(static_cast<std::int32_t>(note.textRef), text);
    }
    return text;
}

void MapNoteList::AddNoteFromEffect(std::int32_t stringId, std::int32_t x, std::int32_t y,
                                    std::int32_t appendAfter) {
    const auto noteX = static_cast<std::uint16_t>(x);
    const auto noteY = static_cast<std::uint16_t>(y);
    if (markersBuilt == 0) {
        std::memset(&work, 0, sizeof(work));
        // With no grid, the note is simply added to the list under the string id. Bit 0 makes
        // BuildMarkers append its text if the cell turns out to be taken.
        work.SetCombinedFlags(MapNoteAppendsText);
        work.x = noteX;
        work.y = noteY;
        work.textRef = static_cast<std::uint32_t>(stringId);
        AppendNote(work);
        return;
    }
    MapNoteCell cell;
    GetCellOfPoint(x, y, cell, true);
    const std::string effectText = GetTableText(stringId);
    std::string text = effectText;
    if (const MapNote* holder = FindNoteOfCell(cell)) {
        // The holder's own text reference names the holder's text: joining
        // it would double the text with every application.
        if (holder->textRef == static_cast<std::uint32_t>(stringId)) {
            return;
        }
        const std::string holderText = GetUserText(*holder);
        // Add replaces a holder's text, so the joined text must be complete here. With holder
        // "Inn" and effect "Closed", a nonzero appendAfter puts "Closed" on the line after "Inn",
        // and zero puts it on the line before.
        text = appendAfter != 0 ? holderText + EffectTextAfter + effectText
                                : effectText + EffectTextBefore + holderText;
    }
    Add(std::string(areaName.View()), noteX, noteY, text, MapNoteAppendsText, NoStringId);
}

// Cuts the first occurrence of the effect's text out of the note in the cell. What is left goes
// back through Add; when nothing is left, the note is removed. The remainder is also empty when
// the effect has no text or its text is not found, so those cases remove the note too.
void MapNoteList::RemoveNoteFromEffect(std::int32_t stringId, std::int32_t x, std::int32_t y) {
    if (markersBuilt == 0) {
        return;
    }
    MapNoteCell cell;
    GetCellOfPoint(x, y, cell, true);
    const MapNote* holder = FindNoteOfCell(cell);
    if (holder == nullptr) {
        return;
    }
    const std::string holderText = GetUserText(*holder);
    const std::string effectText = GetTableText(stringId);
    std::string remainder;
    if (!effectText.empty()) {
        const bool doubleByte = IsDoubleByteText();
        // A text that ends in a lone lead byte could match the first half of a character, and
        // cutting there would split it, so no search is made.
        const bool endsInLeadByte =
            doubleByte && platform::IsLeadByte(static_cast<std::uint8_t>(effectText.back()));
        std::size_t from = 0;
        while (!endsInLeadByte) {
            const std::size_t match = holderText.find(effectText, from);
            if (match == std::string::npos) {
                break;
            }
            // A match that starts on the second byte of a character is only a chance likeness of
            // bytes. The search goes on one byte further.
            if (doubleByte && IsInsideDoubleByteChar(holderText, match)) {
                from = match + 1;
                continue;
            }
            // With "Old inn, closed" and ", closed" the match is at 7, so the first 7 bytes stay
            // and the rest starts at 15, the end of the string, which substr accepts and answers
            // with an empty string.
            remainder = holderText.substr(0, match) + holderText.substr(match + effectText.size());
            break;
        }
    }
    if (!remainder.empty()) {
        Add(std::string(areaName.View()), static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
            remainder, MapNoteAppendsText, NoStringId);
    } else {
        RemoveNoteByMarker(holder->markerId);
    }
}

std::size_t MapNoteList::FindIndexOfMarker(std::int32_t markerId) const {
    for (std::size_t index = 0; index < notes.size(); ++index) {
        if (notes[index]->markerId == markerId) {
            return index;
        }
    }
    return NoIndex;
}

// Asks for or performs a removal according to the side. The message is an ordinary add with an
// empty text at the note's point, which Add treats as a deletion.
std::int32_t MapNoteList::RemoveNoteByMarker(std::int32_t markerId) {
    if (!RequireBuilt("MapNoteList::RemoveNoteByMarker")) {
        return 0;
    }
    const std::size_t index = FindIndexOfMarker(markerId);
    if (index == NoIndex) {
        return 0;
    }
    const MapNote& note = *notes[index];
    SessionMessageHandler* handler = theApp != nullptr ? &theApp->sessionMessageHandler : nullptr;
    const std::string name(areaName.View());
    switch (GetSide()) {
        case Side::Host:
            if (handler != nullptr) {
                (void)handler->SendMapNoteAdd(name, note.x, note.y, std::string(), 0, NoStringId);
            }
            break;
        case Side::Client:
            if (handler != nullptr && handler->applyingMapNote == 0) {
                (void)handler->RequestMapNoteAdd(name, note.x, note.y, std::string(), 0, NoStringId);
                // The list is unchanged at this point, so 1 means the removal was requested and
                // the note can still be found by its marker.
                return 1;
            }
            break;
        case Side::Single:
            break;
    }
    return RemoveLocally(markerId);
}

// Removes the control, the stored text, the grid entry and the note without telling any peer, so
// both Add and RemoveNoteByMarker can use it after their own messages.
std::int32_t MapNoteList::RemoveLocally(std::int32_t markerId) {
    const std::size_t index = FindIndexOfMarker(markerId);
    if (index == NoIndex) {
        return 0;
    }
    const MapNote note = *notes[index];
    if (UiPanel* panel = GetMarkerPanel()) {
        panel->RemoveControl(static_cast<std::uint32_t>(markerId));
    }
    if (UserTextStore* texts = GetUserTexts()) {
        texts->Remove(static_cast<std::int32_t>(note.textRef));
    }
    MapNoteCell cell;
    GetCellOfPoint(note.x, note.y, cell, true);
    // The cell is worked out again from the note's point, and is freed only if it still names this
    // marker, so that another marker's entry is not lost.
    if (grid[cell.column][cell.row] == markerId) {
        grid[cell.column][cell.row] = FreeCell;
    }
    notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(index));
    RefreshMap(nullptr);
    return 1;
}

std::int32_t MapNoteList::GetTextRefOfMarker(std::int32_t markerId) const {
    if (!RequireBuilt("MapNoteList::GetTextRefOfMarker")) {
        return NoStringId;
    }
    const std::size_t index = FindIndexOfMarker(markerId);
    return index == NoIndex ? NoStringId : static_cast<std::int32_t>(notes[index]->textRef);
}

// Answers null quietly when unbuilt or out of range, so callers can probe without causing a
// report. The pointer may be used to change the note, but must not be kept beyond its removal.
MapNote* MapNoteList::FindNoteOfCell(const MapNoteCell& cell) const {
    if (markersBuilt == 0 || cell.column < 0 || cell.column >= columnCount || cell.row < 0 ||
        cell.row >= rowCount) {
        return nullptr;
    }
    const std::int32_t markerId = grid[cell.column][cell.row];
    if (markerId == FreeCell) {
        return nullptr;
    }
    const std::size_t index = FindIndexOfMarker(markerId);
    return index == NoIndex ? nullptr : notes[index].get();
}

void MapNoteList::SetMarkersVisible(std::uint8_t visible) {
    if (!RequireBuilt("MapNoteList::SetMarkersVisible")) {
        return;
    }
    // Switches the one layer control and does not visit the individual markers.
    if (UiPanel* panel = GetMarkerPanel()) {
        if (UiControl* layer = panel->FindControl(AreaMapScreen::NoteLayerControlId)) {
            layer->SetActive(visible);
        }
    }
}

// Asks for a redraw only in multiplayer, and only while the map screen is the active one and not
// busy. A null areaTest skips the comparison of area names.
void MapNoteList::RefreshMap(const std::string* areaTest) {
    if (GetSide() == Side::Single || mapControl == nullptr || theApp == nullptr) {
        return;
    }
    AreaMapScreen* screen = AreaMapScreen::Find();
    if (screen == nullptr || theApp->activeScreen.Get() != screen || screen->IsBusy() != 0) {
        return;
    }
    if (areaTest != nullptr && !mapControl->areaName.EqualsString(*areaTest)) {
        return;
    }
    mapControl->notesChanged = 1;
    mapControl->Invalidate();
}

}  // namespace wf
