#pragma once
// The notes of one area's map, and their markers on the area map screen.
//
// Until the area map screen builds the markers (BuildMarkers, once per
// area), notes are only appended by the AREA reader and changed or deleted
// by exact point. Once built, every note has a cell of the marker grid over
// the map and a marker control there; a note that falls into an occupied
// cell is merged into the note that holds it. In a multiplayer game every
// change goes through the host, which applies it and tells all peers.
//
// Texts are not owned: they live in the string table or the user text store
// under the notes' text references. Game thread only.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/map_note.h"
#include "engine/resource_name.h"

namespace wf {

class AreaMapControl;
class AreaMapScreen;
class UiPanel;

// A cell of the marker grid.
struct MapNoteCell {
    std::int32_t column = 0;
    std::int32_t row = 0;
};

class MapNoteList {
public:
    // The sprite of the markers; the size of its first frame is a cell's.
    static constexpr const char* MarkerSpriteName = "MAPNOTE";
    // The most notes an area keeps; further new notes are refused (reported).
    static constexpr std::size_t MaxNotes = 1024;
    // Joins an effect's text to a note's text, after it and before it.
    static constexpr const char* EffectTextAfter = "\n";
    static constexpr const char* EffectTextBefore = "\n";

    MapNoteList();
    ~MapNoteList();
    MapNoteList(const MapNoteList&) = delete;
    MapNoteList& operator=(const MapNoteList&) = delete;

    // Unique to this list among all lists made while the program runs: an
    // area loaded again has a new one, also when it reuses the old's memory.
    [[nodiscard]] std::uint64_t GetSerial() const { return serial_; }

    // Appends a copy of the record at the back; answers 1, or 0 when the
    // area already keeps MaxNotes notes (reported).
    std::int32_t AppendNote(const MapNote& note);
    // Copies every note in list order to buffer + offset (52 bytes each) and
    // advances the offset; the caller provides room for GetCount() notes.
    void WriteNotes(std::uint8_t* buffer, std::size_t& offset) const;
    std::size_t GetCount() const { return notes.size(); }
    const MapNote& GetNote(std::size_t index) const { return *notes[index]; }

    // The area map screen, once per area: makes the grid and a marker for
    // every note, merging notes that share a cell. Stays unbuilt (reported)
    // without a marker sprite of some size or a map control of some size.
    void BuildMarkers();
    std::int32_t AreMarkersBuilt() const { return markersBuilt; }

    // The cell of a point (area pixels when scaled, else map pixels),
    // clamped into the grid with a warning per correction.
    void GetCellOfPoint(std::int32_t x, std::int32_t y, MapNoteCell& out, bool scaled) const;
    std::int32_t CreateMarker(const MapNoteCell& cell);

    // Adds, edits or (empty text) deletes the note at a point. `flags` is
    // colour x 65536 + flag bits; `textRef` -1 asks for a new reference.
    void Add(const std::string& name, std::uint16_t x, std::uint16_t y, const std::string& text,
             std::uint32_t flags, std::int32_t textRef);
    // The area map screen's note being edited: Add at the work record's point.
    void CommitEdit();
    void AddNoteFromEffect(std::int32_t stringId, std::int32_t x, std::int32_t y, std::int32_t appendAfter);
    void RemoveNoteFromEffect(std::int32_t stringId, std::int32_t x, std::int32_t y);
    // 1 when the note of the marker was removed (or its removal asked of the
    // host), 0 when no note has that marker.
    std::int32_t RemoveNoteByMarker(std::int32_t markerId);
    // The note's textRef, or -1 when no note has that marker.
    std::int32_t GetTextRefOfMarker(std::int32_t markerId) const;
    // The note shown in the cell, or null.
    MapNote* FindNoteOfCell(const MapNoteCell& cell) const;
    std::uint8_t GetCurrentColour() const { return currentColour; }
    void SetMarkersVisible(std::uint8_t visible);

    // The grid: columnCount columns of rowCount entries, -1 or a marker id.
    std::vector<std::vector<std::int32_t>> grid;
    std::int32_t markersBuilt = 0;
    std::int32_t columnCount = 0;
    std::int32_t rowCount = 0;
    std::array<std::uint8_t, 8> mapInfo{};
    std::int32_t cellWidth = 0;
    std::int32_t cellHeight = 0;
    std::vector<std::unique_ptr<MapNote>> notes;
    MapNote work{};
    AreaMapControl* mapControl = nullptr;  // not owned
    std::unique_ptr<std::array<std::uint8_t, 32>> markerTemplate;
    ResourceName areaName;
    std::string editText;
    std::uint8_t currentColour = 0;

private:
    static std::uint64_t NextSerial() {
        static std::atomic<std::uint64_t> lastSerial{0};
        return ++lastSerial;
    }
    const std::uint64_t serial_ = NextSerial();
    enum class Side { Single, Host, Client };
    static Side GetSide();
    static UiPanel* GetMarkerPanel();

    void AddLocallyUnbuilt(std::uint16_t x, std::uint16_t y, const std::string& text, std::uint32_t flags,
                           std::int32_t textRef);
    // True when the map is to be refreshed.
    bool AddLocallyBuilt(std::uint16_t x, std::uint16_t y, const std::string& text, std::uint32_t flags,
                         std::int32_t textRef);
    // Fills the work record with the point, flags and the reference the text
    // is stored under.
    void FillWork(std::uint16_t x, std::uint16_t y, const std::string& text, std::uint32_t flags,
                  std::int32_t textRef);
    void MergeIntoHolder(std::size_t index, const MapNoteCell& cell);
    std::int32_t RemoveLocally(std::int32_t markerId);
    void RefreshMap(const std::string* areaTest);
    std::string GetUserText(const MapNote& note) const;
    std::size_t FindIndexOfMarker(std::int32_t markerId) const;
    bool RequireBuilt(const char* operation) const;
};

}  // namespace wf
