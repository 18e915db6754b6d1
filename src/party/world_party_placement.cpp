// A new party put into its first area, and the protagonist's text tokens.
#include <array>
#include <string>

#include "area/area.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/string_table.h"
#include "party/world_party_support.h"
#include "resources/rule_constants.h"

namespace wf {

using party_support::AccessedCreature;

namespace {

// The session slot state of a character that waits to be placed.
constexpr std::uint8_t WaitingForPlacementState = 2;
// Tested in baseStateFlags when PlaceMember picks the area list for a creature.
constexpr std::uint32_t DeadState = 0x800;
// The gender code whose gendered words are the first set.
constexpr std::uint8_t FirstGender = 1;

struct RaceTextEntry {
    std::uint8_t race;
    std::int32_t textId;
};
// Race codes are unique here, so at most one entry matches. A race missing from the table leaves
// text id -1 in SetTextTokensFromCreature.
constexpr std::array<RaceTextEntry, 8> RaceTexts = {
    {{1, 7193}, {2, 7194}, {3, 7197}, {4, 7182}, {5, 7195}, {6, 7196}, {7, 53186}, {153, 8332}}};
// Entry i belongs to GenderedTokens[i], as it does in OtherGenderWords. PARTYWORD3, for instance,
// takes text 27479 for gender code 1 and 27478 for any other code, so the three arrays must keep
// the same order and length.
constexpr std::array<std::int32_t, 9> FirstGenderWords = {27475, 27476, 27479, 27480, 27483,
                                                          27485, 27487, 27487, 27490};
constexpr std::array<std::int32_t, 9> OtherGenderWords = {27473, 27477, 27478, 27481, 27482,
                                                          27484, 27486, 27488, 27489};
constexpr const char* NameToken = "PARTYNAME";
constexpr const char* RaceToken = "PARTYRACE";
constexpr std::array<const char*, 9> GenderedTokens = {"PARTYWORD1", "PARTYWORD2", "PARTYWORD3",
                                                       "PARTYWORD4", "PARTYWORD5", "PARTYWORD6",
                                                       "PARTYWORD7", "PARTYWORD8", "PARTYWORD9"};

std::string TextOf(std::int32_t textId) {
    return theApp != nullptr ? theApp->GetText(textId) : std::string();
}

}  // namespace

// Loads the area, puts each eligible slot's creature into it through PlaceMember, then fills the
// text tokens from slot 0. A new game starts in the area the start position getters name;
// otherwise the arrival area of the session settings is loaded.
void World::PlaceNewParty(std::uint8_t progress) {
    ResourceName startArea;
    platform::Point startPoint{-1, -1};
    if (alternateStart != 0) {
        GetStartPositionB(startArea, startPoint);
    } else {
        GetStartPositionA(startArea, startPoint);
    }
    const bool newGame = newGameStarted != 0;
    Area* area = newGame ? LoadArea(startArea.ToString(), 255, 1, progress)
                         : LoadArea(sessionSettings.arrivalArea, 255, 0, progress);
    if (area == nullptr) {
        // Nothing is placed into an area that is not there.
        ReportAssertion(__LINE__, __FILE__, "LoadArea(...) != nullptr",
                        "the party's first area cannot be loaded: the party is not placed");
        // Cleared on this exit too, so that the choice of start does not carry over to a later
        // placement.
        alternateStart = 0;
        return;
    }
    // Half the viewport is taken off to centre the start point: with a viewport 640 wide and a
    // start x of 1000, the view's left edge goes to 680.
    if (newGame) {
        const platform::Rect& viewport = area->view.viewport;
        area->view.SetViewPosition(startPoint.x - (viewport.right - viewport.left) / 2,
                                   startPoint.y - (viewport.bottom - viewport.top) / 2, 1);
    }
    for (std::int16_t slot = 0; slot < 6; ++slot) {
        const std::int32_t id = characterSlots[slot];
        // With placeWaitingOnly set, members whose session slot is in another state stay as they
        // are.
        if (id == NoObjectId ||
            (placeWaitingOnly != 0 && sessionSettings.GetPartySlotState(slot) != WaitingForPlacementState)) {
            continue;
        }
        AreaObject* object = nullptr;
        if (objectTable.GetForWrite(id, ThreadClass::Game, &object, platform::WaitForever) !=
            ObjectTableResult::Ok) {
            continue;
        }
        // An object of another class is passed over, but its write access is still given back
        // below; every granted access needs that release.
        if (auto* creature = dynamic_cast<Creature*>(object)) {
            PlaceMember(*creature, *area, slot, newGame);
        }
        objectTable.ReleaseWrite(id, ThreadClass::Game, platform::WaitForever);
    }
    // Comes after the loop has released its write accesses, because the call takes its own read
    // access to the same creature.
    if (characterSlots[0] != NoObjectId) {
        SetTextTokensFromCreature(characterSlots[0]);
    }
    // Reset only after the loop, since PlaceMember reads the flag again for each slot.
    alternateStart = 0;
}

// The caller must hold write access to the creature. The standing and money steps come before the
// position check, so they also apply to a member that is not moved.
void World::PlaceMember(Creature& creature, Area& area, std::int16_t slot, bool newGame) {
    // Only slot 0 decides the starting standing: its alignment names the table row, and the result
    // is clamped.
    if (slot == 0 && partyStanding / StandingScale < 0) {
        const std::string row = std::to_string(creature.restoreIdentity.alignment);
        SetPartyStanding(StartStandingTable.GetInt(StartStandingColumn, row), 1);
    }
    creature.record.money = 0;
    // Only (-1, -1) means "no position yet"; one coordinate that differs is enough to keep the
    // creature where it is.
    if (creature.position.x != -1 || creature.position.y != -1) {
        return;
    }
    // Stays (-1, -1) if neither branch applies or no free spot is found, and goes to AddToArea
    // like that.
    platform::Point point{-1, -1};
    if (newGame) {
        if (alternateStart != 0) {
            GetPartyStartOffsetB(point, slot);
        } else {
            GetPartyStartOffsetA(point, slot);
        }
    } else if (placeAtArrival != 0) {
        CellPoint cell{};
        // The search works in cells, so the arrival point is divided by the cell size and the cell
        // found is multiplied back into map coordinates. The creature's footprint and terrain
        // costs decide what counts as free.
        if (area.searchMap.FindFreeSpot(&cell, sessionSettings.arrivalX / SearchCellWidth,
                                        sessionSettings.arrivalY / SearchCellHeight,
                                        creature.terrainCosts.data(), creature.GetFootprintSize(),
                                        -1) != nullptr) {
            point = {cell.x * SearchCellWidth, cell.y * SearchCellHeight};
        }
    }
    // Held at 1 while the creature leaves its old area and enters the new one. A return added
    // before the reset below would leave it set.
    placingCreature = 1;
    if (creature.area != nullptr) {
        WriteDebugLogLine("placing the new party: creature %d leaves its area first", creature.id);
        creature.RemoveFromArea();
    }
    // Both the state bit and the animation must agree before the creature goes into the ground
    // list; otherwise it chooses its own list.
    const bool lying = (creature.baseStateFlags & DeadState) != 0 && creature.AnimationShowsLyingState() != 0;
    creature.AddToArea(&area, &point, 0, lying ? GroundListKind : creature.ChooseListKind());
    creature.areaName = area.name;
    worldState.destinationName = area.name;
    worldStateValue = -1;
    placingCreature = 0;
}

// On a missing id, application or creature it returns before the first write, so the tokens and
// tokenCreatureId keep their earlier values together.
void World::SetTextTokensFromCreature(std::int32_t objectId) {
    if (objectId == NoObjectId || theApp == nullptr) {
        return;
    }
    ObjectReadAccess access(&objectTable, objectId);
    const Creature* creature = AccessedCreature(access);
    if (creature == nullptr) {
        return;
    }
    StringMap& tokens = theApp->stringTable.GetTokens();
    tokens.ValueAt(NameToken) = creature->GetName();
    const ObjectSpecifier& identity = creature->identity;
    std::int32_t raceText = -1;
    for (const RaceTextEntry& entry : RaceTexts) {
        if (entry.race == identity.race) {
            raceText = entry.textId;
        }
    }
    tokens.ValueAt(RaceToken) = TextOf(raceText);
    const auto& words = identity.categoryCode == FirstGender ? FirstGenderWords : OtherGenderWords;
    for (std::size_t token = 0; token < GenderedTokens.size(); ++token) {
        tokens.ValueAt(GenderedTokens[token]) = TextOf(words[token]);
    }
    tokenCreatureId = objectId;
}

}  // namespace wf
