// The game image: the saved form of the game-wide state (game_image_format.h,
// docs/formats.md "Game image").
//
// The reader parses and checks the whole image before it changes anything:
// every offset and count is checked against the bytes there, the sum of all
// parts must account for the image exactly, and the names that will reach
// the resource manager must be resource names. A refused image is reported
// and leaves the World as it was.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area/area.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_data_format.h"
#include "creatures/creature_file_ref.h"
#include "engine/byte_reader.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "resources/rule_constants.h"
#include "saved_games/game_image_format.h"
#include "screens/game_screen.h"
#include "session/session_message_handler.h"
#include "ui/button_control.h"

namespace wf {

namespace {

// Experience limits of images written before the experience rules changed
// (revisions 0 and 1).
constexpr std::uint32_t FirstExperienceCap = 89000;
constexpr std::uint32_t SecondExperienceCap = 2950000;
// The allegiance of the party's companions.
constexpr const char* MissingCreatureFileText = ": no such creature file";
constexpr const char* RefusalText = "the game image is refused";

// Null when there is no application or no game screen. The callers take that as having no
// interface: weather is written as 0 and panel flags are neither gathered nor restored.
GameScreen* GetGameScreen() {
    return theApp != nullptr ? theApp->gameScreen.get() : nullptr;
}

// Gives the music player its turn between the slow steps of a save or a load.
void ServiceMusic() {
    if (theApp != nullptr) {
        theApp->musicPlayer.Service();
    }
}

// An eight-character name fills an eight-byte field and leaves no room for a terminating zero. The
// width is taken from the array's type, so the bound always fits the field passed in.
template <std::size_t Width>
std::string FieldText(const char (&field)[Width]) {
    return std::string(field, strnlen(field, Width));
}

// A name field that is empty or a resource name.
template <std::size_t Width>
bool IsNameFieldSound(const char (&field)[Width]) {
    const std::string name = FieldText(field);
    return name.empty() || IsSafeResourceName(name);
}

// A creature-file name that asks for the creature to be rebuilt from its
// file: neither empty nor marked '*' (embedded data).
bool NamesCreatureFile(const CharacterEntryRecord& record) {
    // ParseEntries and ConstructEntryCreature both ask this question here, so the source that was
    // checked is also the source the creature is built from.
    return record.creatureFileName[0] != '\0' && record.creatureFileName[0] != '*';
}

// ---- Interface flags.

// The first visible panel of the list; null when none is.
UiPanel* FirstVisiblePanel(UiPanelSet& panels, std::initializer_list<std::int32_t> ids) {
    // The order of the ids is a priority: with {12, 22} and both panels visible, panel 12 is the
    // answer. Ids without a panel are passed over.
    for (const std::int32_t panelId : ids) {
        UiPanel* panel = panels.FindPanel(panelId);
        if (panel != nullptr && panel->visible != 0) {
            return panel;
        }
    }
    return nullptr;
}

// The control of the first visible panel of the list when it is active.
UiControl* ActiveControlOfFirstVisible(UiPanelSet& panels, std::initializer_list<std::int32_t> ids,
                                       std::int32_t controlId) {
    UiPanel* panel = FirstVisiblePanel(panels, ids);
    // Later panels of the list are not tried when the first visible one lacks the control or has
    // it inactive; the answer is then null.
    UiControl* control = panel != nullptr ? panel->FindControl(controlId) : nullptr;
    return control != nullptr && control->active != 0 ? control : nullptr;
}

// Null is accepted and does nothing, since the cast of a null pointer is null; the callers pass
// their lookup results without a test. A control that is not a button is ignored too.
void ClickControl(UiControl* control) {
    if (auto* button = dynamic_cast<ButtonControl*>(control); button != nullptr) {
        button->OnLeftClick(button->x, button->y);
    }
}

// Serves every resource demand ("RD") the players have sent, so that the
// peers are not kept waiting while the host loads.
void ServeResourceDemands(SessionMessageHandler& handler) {
    // Without a transport the waiting packets are still taken from the handler, but no demand is
    // answered.
    SessionTransport* transport = theApp != nullptr ? theApp->session.get() : nullptr;
    std::int32_t playerSlot = -1;
    std::uint32_t length = 0;
    while (std::unique_ptr<std::vector<std::uint8_t>> packet =
               handler.PollPlayerPacket('R', 'D', playerSlot, length)) {
        // The reported length and the size of the buffer come separately, so the smaller one
        // bounds the span handed on.
        const std::size_t size = std::min<std::size_t>(length, packet->size());
        if (transport != nullptr) {
            handler.ServeResourceDemand(transport->GetPlayerHandle(playerSlot),
                                        std::span<const std::uint8_t>(packet->data(), size));
        }
    }
}

// The name the map gives the row in the column, cut to 8 characters; the
// name stays when the map has no such row or column.
void MapName(const TextTable& map, std::string_view column, const std::string& row, ResourceName& name) {
    if (map.HasCell(column, row)) {
        name = ResourceName(map.Get(column, row));
    }
}

// ---- The parsed image.

struct ParsedEntry {
    CharacterEntryRecord record{};
    // Points into the image's bytes and owns nothing, so those bytes must outlive the parsed
    // entry. It stays empty for an entry that names a creature file and for a world creature
    // without data.
    std::span<const std::uint8_t> data;
};

// The result of ParseImage, complete only when that answers null; after a refusal it holds
// whatever was parsed up to then and must not be used.
struct ParsedImage {
    alignas(8) GameImageHeader header{};
    std::vector<ParsedEntry> party;
    std::vector<ParsedEntry> worldCreatures;
    std::vector<VariableEntry> variables;
    std::vector<LogRecord> log;
    bool hasNameTable = false;
    alignas(8) NameTableBlock nameBlock{};
    // The names of the whole table in one flat run, row by row and within a row column by column.
    // The counts in nameBlock say how many belong to each cell.
    std::vector<ResourceName> names;
    std::vector<PartyPositionRecord> positions;
};

// Reads `count` entries at `offset`; every entry's data range is checked, and
// adds the bytes it accounts for to `accounted`. World-creature entries
// without data are kept (the reader skips them with a warning).
const char* ParseEntries(ByteReader image, std::uint32_t offset, std::uint32_t count, bool party,
                         std::vector<ParsedEntry>& out, std::uint64_t& accounted) {
    // With no entries the offset means nothing and is not checked.
    if (count == 0) {
        return nullptr;
    }
    // This comes before the resize below, so a count the image has no room for is refused before
    // memory is taken for it.
    if (!FitsWithin(image.Size(), offset, count, CharacterEntrySize)) {
        return "character entries lie outside the image";
    }
    ByteReader entries = image.Slice(offset, std::size_t{count} * CharacterEntrySize);
    out.resize(count);
    for (ParsedEntry& entry : out) {
        if (!entries.ReadRecord(entry.record)) {
            return "character entry cut short";
        }
        const CharacterEntryRecord& record = entry.record;
        accounted += CharacterEntrySize;
        if (NamesCreatureFile(record)) {
            // The creature comes from its file, so data beside it would leave two sources for one
            // creature.
            if (record.dataLength != 0) {
                return "a character entry names a creature file and carries data";
            }
            if (!IsSafeResourceName(FieldText(record.creatureFileName))) {
                return "a creature-file name is not a resource name";
            }
            continue;
        }
        // The length is added before the test for missing data, so an entry with offset 0 and
        // length 40 still accounts for 40 bytes although its data is skipped.
        accounted += record.dataLength;
        // Only world creatures may lack data: CollectWorldCreatureEntries writes such an entry for
        // a creature it could not read. A party entry goes on to the range and data checks even
        // with length 0.
        if (!party && (record.dataOffset == 0 || record.dataLength == 0)) {
            continue;
        }
        if (!FitsWithin(image.Size(), record.dataOffset, record.dataLength, 1)) {
            return "creature data lies outside the image";
        }
        entry.data = std::span<const std::uint8_t>(image.Data() + record.dataOffset, record.dataLength);
        // Creature data is checked while parsing because a bad creature found later, during
        // building, would leave a World already half changed.
        if (const char* reason = Creature::CheckData(entry.data.data(), entry.data.size())) {
            return reason;
        }
    }
    return nullptr;
}

// Null when the image is sound (out filled), else the reason of its refusal.
const char* ParseImage(std::span<const std::uint8_t> bytes, ParsedImage& out) {
    ByteReader image(bytes);
    // An image of exactly the header's size is refused as well, since something must follow the
    // header.
    if (image.Size() <= GameImageHeaderSize) {
        return "the image is too short for its header";
    }
    GameImageHeader& header = out.header;
    if (!image.ReadRecord(header)) {
        return "the header is cut short";
    }
    // The version must equal the one the writer stores, whereas SavedGamePartyReader takes
    // several.
    if (std::memcmp(header.tag, GameImageTag, 4) != 0 ||
        std::memcmp(header.version, GameImageVersion, 4) != 0) {
        return "wrong tag or version";
    }
    if (header.partyCount > MaxGameImagePartyCount) {
        return "more than six party members";
    }
    // RestoreWorldState uses this value as an index into the formation buttons without another
    // test, so 0 to 4 must be assured here.
    if (header.formationIndex >= 5) {
        return "formation index outside the five buttons";
    }
    // The bound is the largest party, not the party of this image. With two members and a value of
    // 4 the image passes, and ReadPartyMembers then sets no current area.
    if (header.currentAreaMember >= MaxGameImagePartyCount) {
        return "current-area member outside the party";
    }
    // The master area's name goes to LoadArea, so it must be a resource name; an empty one means
    // that there is no such area.
    if (!IsNameFieldSound(header.destinationName) || !IsNameFieldSound(header.masterAreaName)) {
        return "an area name is not a resource name";
    }

    // Each part adds its size here as it is parsed. The sum has 64 bits so that large counts from
    // the image cannot wrap it round to a matching value. Two party entries with 100 bytes of data
    // each, for example, add 2 * CharacterEntrySize + 200.
    std::uint64_t accounted = GameImageHeaderSize;
    if (const char* reason = ParseEntries(image, header.worldCreatureOffset, header.worldCreatureCount, false,
                                          out.worldCreatures, accounted)) {
        return reason;
    }
    if (const char* reason =
            ParseEntries(image, header.partyOffset, header.partyCount, true, out.party, accounted)) {
        return reason;
    }

    // The 20-byte records are ignored, but they count.
    if (!FitsWithin(image.Size(), 0, header.unusedCount, UnusedRecordSize)) {
        return "the count of ignored records exceeds the image";
    }
    accounted += std::uint64_t{header.unusedCount} * UnusedRecordSize;

    if (header.variableCount != 0) {
        if (!FitsWithin(image.Size(), header.variableOffset, header.variableCount, sizeof(VariableEntry))) {
            return "variables lie outside the image";
        }
        ByteReader records = image.Slice(header.variableOffset, header.variableCount * sizeof(VariableEntry));
        out.variables.resize(header.variableCount);
        for (VariableEntry& entry : out.variables) {
            records.ReadRecord(entry);
        }
        // The single reads above are not tested; the reader remembers a failure, and one test
        // after the loop covers them.
        if (records.Failed()) {
            return "variables cut short";
        }
        accounted += std::uint64_t{header.variableCount} * sizeof(VariableEntry);
    }

    if (header.logCount != 0) {
        if (!FitsWithin(image.Size(), header.logOffset, header.logCount, sizeof(LogRecord))) {
            return "log records lie outside the image";
        }
        ByteReader records = image.Slice(header.logOffset, header.logCount * sizeof(LogRecord));
        out.log.resize(header.logCount);
        for (LogRecord& record : out.log) {
            records.ReadRecord(record);
            // The section selects a part of the log later on, so a value outside it is refused
            // before LoadEntries gets the record.
            if (record.section >= SectionedLog::SectionCount) {
                return "a log record of a section outside the log";
            }
        }
        if (records.Failed()) {
            return "log records cut short";
        }
        accounted += std::uint64_t{header.logCount} * sizeof(LogRecord);
    }

    // Offset 0 is where the header lies, so it can stand for an image without a name table.
    // Reading then leaves the companion names of the World alone.
    if (header.nameTableOffset != 0) {
        ByteReader block = image.Slice(header.nameTableOffset, sizeof(NameTableBlock));
        if (!block.ReadRecord(out.nameBlock)) {
            return "the name table lies outside the image";
        }
        out.hasNameTable = true;
        for (std::size_t row = 0; row < CompanionNameTable::GroupCount; ++row) {
            if (!IsNameFieldSound(out.nameBlock.defaultNames[row])) {
                return "a default companion name is not a resource name";
            }
        }
        std::uint64_t total = 0;
        for (std::size_t row = 0; row < CompanionNameTable::GroupCount; ++row) {
            for (std::size_t column = 0; column < CompanionNameTable::LevelCount; ++column) {
                // The counts have 32 bits each, and several large ones could wrap a 32-bit sum to
                // a small number that passes the range check; hence the 64-bit total.
                total += out.nameBlock.counts[row][column];
            }
        }
        if (!FitsWithin(image.Size(), out.nameBlock.firstNameOffset, total, 8)) {
            return "companion names lie outside the image";
        }
        // The cast loses nothing, because the check above has already bounded the total by the
        // image's size.
        ByteReader names = image.Slice(out.nameBlock.firstNameOffset, static_cast<std::size_t>(total) * 8);
        out.names.resize(static_cast<std::size_t>(total));
        for (ResourceName& name : out.names) {
            char field[8] = {};
            names.ReadBytes(field, sizeof field);
            if (!IsNameFieldSound(field)) {
                return "a companion name is not a resource name";
            }
            name = ResourceName(FieldText(field));
        }
        if (names.Failed()) {
            return "companion names cut short";
        }
        accounted += sizeof(NameTableBlock) + total * 8;
    }

    // Both values are tested because the writer stores an offset even when there are no positions;
    // a count of 0 beside a non-zero offset is normal.
    if (header.positionOffset != 0 && header.positionCount != 0) {
        if (!FitsWithin(image.Size(), header.positionOffset, header.positionCount,
                        sizeof(PartyPositionData))) {
            return "party positions lie outside the image";
        }
        ByteReader records =
            image.Slice(header.positionOffset, header.positionCount * sizeof(PartyPositionData));
        out.positions.resize(header.positionCount);
        for (PartyPositionRecord& position : out.positions) {
            PartyPositionData data{};
            records.ReadRecord(data);
            if (!IsNameFieldSound(data.areaName)) {
                return "a party position's area name is not a resource name";
            }
            // The record in memory holds a ResourceName where the stored form has a plain field,
            // so the parts are carried over one by one.
            position.areaName = ResourceName(FieldText(data.areaName));
            position.x = data.x;
            position.y = data.y;
        }
        if (records.Failed()) {
            return "party positions cut short";
        }
        accounted += std::uint64_t{header.positionCount} * sizeof(PartyPositionData);
    }

    // A gap, bytes after the last part or a part used twice makes the two sizes differ, even when
    // each range lies inside the image.
    if (accounted != image.Size()) {
        return "the parts do not account for the image exactly";
    }
    return nullptr;
}

}  // namespace

// ---- Writing.

namespace {

// What the game image holds besides its header, gathered before anything is
// written so that the image's size and every offset are known first.
struct GameImageParts {
    std::vector<CharacterEntry> party;
    std::vector<CharacterEntry> world;
    // The slot of a member standing in the current area; it stays 0 when none does.
    std::uint16_t currentAreaMember = 0;
    std::vector<VariableEntry> variables;
    std::vector<LogRecord> logRecords;
    std::size_t nameCount = 0;
    // Grows with each part gathered. WriteGameData compares it with the number of bytes written,
    // so a part added to the writing must be added here too.
    std::uint64_t size = GameImageHeaderSize;
    std::uint32_t creatureStep = 0;  // progress units per character
    std::uint32_t closingStep = 0;
};

// A character is read back into the area its data names. One put into its
// area without entering it (a new party placed in its first area, a
// companion that came along on the party's travel) has not noted that
// area's name yet: the entry names the area it stands in. One that stands
// in no area keeps the name of the area it waits for.
void NoteStandingArea(const Creature& creature, CharacterEntry& entry) {
    constexpr std::size_t AreaField = offsetof(CreatureDataRecord, areaName);
    // The area name is overwritten inside the saved bytes, so data too short to reach the end of
    // that field, empty data included, is left as it is.
    if (creature.area == nullptr ||
        entry.creatureData.size() < AreaField + sizeof(CreatureDataRecord::areaName)) {
        return;
    }
    // Changes the copy about to be saved; the creature in the game keeps its own area name.
    std::memcpy(entry.creatureData.data() + AreaField, creature.area->name.GetChars(),
                sizeof(CreatureDataRecord::areaName));
}

// Empty slots leave no entry, so the entries stand close together in slot order.
void CollectPartyEntries(World& world, GameImageParts& parts, std::uint8_t showProgress) {
    parts.party.reserve(world.characterSlots.size());
    for (std::size_t slot = 0; slot < world.characterSlots.size(); ++slot) {
        if (world.characterSlots[slot] == NoObjectId) {
            continue;
        }
        ServiceMusic();
        if (showProgress != 0) {
            world.PumpProgress(parts.creatureStep, 0);
        }
        // The access object lives to the end of the loop's turn, so the creature stays held while
        // it is marshalled.
        ObjectReadAccess access(&world.objectTable, world.characterSlots[slot]);
        auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
        if (creature == nullptr) {
            ReportAssertion(__LINE__, __FILE__, "creature of a character slot",
                            "a party member cannot be read");
            // The save goes on without the unreadable member, and the assertion after the loop
            // then sees fewer entries than the party size.
            continue;
        }
        CharacterEntry& entry = parts.party.emplace_back();
        creature->Marshal(entry, 0);
        NoteStandingArea(*creature, entry);
        parts.size += CharacterEntrySize + entry.creatureData.size();
        if (creature->area != nullptr && creature->area == world.GetCurrentArea()) {
            // When several members stand in the current area, the last one is noted.
            parts.currentAreaMember = static_cast<std::uint16_t>(slot);
        }
    }
    WF_ASSERT(parts.party.size() == world.partySize);
}

void CollectWorldCreatureEntries(World& world, GameImageParts& parts, std::uint8_t showProgress) {
    // An entry exists for each world creature from the start. One that cannot be read keeps its
    // entry without data, and the reader skips it with a warning.
    parts.world.resize(world.worldCreatures.size());
    ServiceMusic();
    for (std::size_t i = 0; i < world.worldCreatures.size(); ++i) {
        if (showProgress != 0) {
            world.PumpProgress(parts.creatureStep, 0);
        }
        // Counted before the creature is looked up, because the entry is written whether or not
        // there is data for it.
        parts.size += CharacterEntrySize;
        ObjectReadAccess access(&world.objectTable, world.worldCreatures[i]);
        auto* creature = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
        if (creature != nullptr) {
            creature->Marshal(parts.world[i], 0);
            NoteStandingArea(*creature, parts.world[i]);
            parts.size += parts.world[i].creatureData.size();
        }
    }
}

void CollectTables(World& world, GameImageParts& parts) {
    const std::uint32_t variableCount = world.globalVariables.Collect(parts.variables);
    // Cut to the number collected, since the header's count, the size and the writing loop go by
    // this vector.
    parts.variables.resize(variableCount);
    parts.size += std::uint64_t{variableCount} * sizeof(VariableEntry);
    world.log.SaveEntries(parts.logRecords);
    parts.size += parts.logRecords.size() * sizeof(LogRecord);
    // The block is written even when there are no companion names, so its size is added without a
    // condition; three names add another 24 bytes.
    parts.size += sizeof(NameTableBlock);
    for (const auto& row : world.companionNames.names) {
        for (const auto& cell : row) {
            parts.nameCount += cell.size();
        }
    }
    parts.size += parts.nameCount * 8;
    parts.size += world.partyPositions.size() * sizeof(PartyPositionData);
}

std::uint32_t InterfaceFlagsOf(const World& world, GameScreen* screen) {
    std::uint32_t flags = 0;
    if (world.partyToggle == 0) {
        flags |= GameImageFlag::PartyToggleOff;
    }
    if (world.secondToggle == 0) {
        flags |= GameImageFlag::SecondToggleOff;
    }
    if (screen != nullptr) {
        UiPanelSet& panels = screen->GetPanelSet();
        if (ActiveControlOfFirstVisible(panels, {12, 22}, 3) != nullptr) {
            flags |= GameImageFlag::PanelControlA;
        }
        // This case sets both flags. Reading presses a button for PanelControlA first and one for
        // PanelControlB after it, so the second never stands without the first.
        if (ActiveControlOfFirstVisible(panels, {7, 18, 13}, 0) != nullptr) {
            flags |= GameImageFlag::PanelControlA | GameImageFlag::PanelControlB;
        }
        if (panels.suspended != 0) {
            flags |= GameImageFlag::InterfaceHidden;
        }
        if (screen->leftPanelOpen == 0) {
            flags |= GameImageFlag::LeftPanelClosed;
        }
        if (screen->rightPanelOpen == 0) {
            flags |= GameImageFlag::RightPanelClosed;
        }
    }
    return flags;
}

// Fills the values that do not depend on the layout. Offsets and counts stay zero until
// LayOutGameImage sets them.
GameImageHeader MakeGameImageHeader(World& world, const GameImageParts& parts) {
    GameImageHeader header{};
    std::memcpy(header.tag, GameImageTag, 4);
    std::memcpy(header.version, GameImageVersion, 4);
    // Kept in seconds; RestoreWorldState multiplies by the same constant to get the clock's ticks
    // back.
    header.gameSeconds = world.clock.time / GameClock::TicksPerSecond;
    header.frameClock = world.frameClock.load();
    std::memcpy(header.destinationName, world.worldState.destinationName.GetChars(), 8);
    header.worldStateValue = world.worldStateValue;
    header.currentAreaMember = parts.currentAreaMember;
    // Counting down lets the lowest matching button win: with buttons 2, 7, 7, 1, 3 and current
    // formation 7, index 2 is stored first and then replaced by 1. Without a match the index stays
    // 0.
    for (std::size_t i = world.formationButtons.size(); i-- > 0;) {
        if (world.formationButtons[i] == world.currentFormation) {
            header.formationIndex = static_cast<std::uint16_t>(i);
        }
    }
    std::copy(world.formationButtons.begin(), world.formationButtons.end(), header.formationButtons);
    header.partyMoney = world.partyMoney;
    GameScreen* screen = GetGameScreen();
    header.weather = screen != nullptr ? screen->weather.Pack() : 0;
    header.interfaceFlags = InterfaceFlagsOf(world, screen);
    header.revision = GameImageRevision;
    header.partyStanding = world.partyStanding;
    // Without a master area the name stays zeroed, and ReadGameData then loads none.
    if (world.masterArea != nullptr) {
        std::memcpy(header.masterAreaName, world.masterArea->name.GetChars(), 8);
    }
    return header;
}

// Offsets of every part, laid out in order; answers where the names start.
std::uint64_t LayOutGameImage(World& world, GameImageParts& parts, GameImageHeader& header) {
    // The parts must come in the order in which WriteGameImageParts writes them, since that
    // function puts them down one after another without looking at these offsets.
    std::uint64_t offset = GameImageHeaderSize;
    // The casts to 32 bits in this function rely on WriteGameData having refused a larger image
    // before the call.
    header.partyOffset = static_cast<std::uint32_t>(offset);
    header.partyCount = static_cast<std::uint32_t>(parts.party.size());
    // The entries of a group come first, then their data back to back. With two entries of size E
    // at offset P and data of 100 and 60 bytes, the data starts at P + 2E and P + 2E + 100.
    auto placeData = [&offset](std::vector<CharacterEntry>& entries) {
        offset += entries.size() * CharacterEntrySize;
        for (CharacterEntry& entry : entries) {
            // Empty data gets offset 0, which ParseEntries takes as the sign of a world creature
            // without data.
            entry.record.dataOffset = entry.creatureData.empty() ? 0 : static_cast<std::uint32_t>(offset);
            entry.record.dataLength = static_cast<std::uint32_t>(entry.creatureData.size());
            offset += entry.creatureData.size();
        }
    };
    placeData(parts.party);
    header.worldCreatureOffset = static_cast<std::uint32_t>(offset);
    header.worldCreatureCount = static_cast<std::uint32_t>(parts.world.size());
    placeData(parts.world);
    if (!parts.variables.empty()) {
        header.variableOffset = static_cast<std::uint32_t>(offset);
        header.variableCount = static_cast<std::uint32_t>(parts.variables.size());
        offset += parts.variables.size() * sizeof(VariableEntry);
    }
    header.logOffset = static_cast<std::uint32_t>(offset);
    header.logCount = static_cast<std::uint32_t>(parts.logRecords.size());
    offset += parts.logRecords.size() * sizeof(LogRecord);
    header.nameTableOffset = static_cast<std::uint32_t>(offset);
    offset += sizeof(NameTableBlock);
    // The names start right behind the block. Their place belongs in the block and not in the
    // header, so it is returned for WriteGameImageParts to store.
    const std::uint64_t firstNameOffset = offset;
    offset += parts.nameCount * 8;
    header.positionOffset = static_cast<std::uint32_t>(offset);
    // The positions are the last part, so the offset need not move past them.
    header.positionCount = static_cast<std::uint32_t>(world.partyPositions.size());
    return firstNameOffset;
}

void WriteGameImageParts(World& world, const GameImageParts& parts, const GameImageHeader& header,
                         std::uint64_t firstNameOffset, ByteWriter& writer) {
    writer.WriteRecord(header);
    // Two loops, because the layout has the records of a group together and their data behind
    // them; writing each record with its own data would make the offsets wrong.
    auto writeEntries = [&writer](const std::vector<CharacterEntry>& entries) {
        for (const CharacterEntry& entry : entries) {
            writer.WriteRecord(entry.record);
        }
        for (const CharacterEntry& entry : entries) {
            writer.WriteBytes(entry.creatureData.data(), entry.creatureData.size());
        }
    };
    writeEntries(parts.party);
    writeEntries(parts.world);
    for (const VariableEntry& variable : parts.variables) {
        writer.WriteRecord(variable);
    }
    for (const LogRecord& record : parts.logRecords) {
        writer.WriteRecord(record);
    }
    const CompanionNameTable& names = world.companionNames;
    NameTableBlock block{};
    for (std::size_t row = 0; row < CompanionNameTable::GroupCount; ++row) {
        std::memcpy(block.defaultNames[row], names.defaultNames[row].GetChars(), 8);
        for (std::size_t column = 0; column < CompanionNameTable::LevelCount; ++column) {
            // The counts are taken in the same row and column order in which the names are written
            // below, which is how ReadCompanionNames tells the cells apart.
            block.counts[row][column] = static_cast<std::uint32_t>(names.names[row][column].size());
        }
    }
    block.firstNameOffset = static_cast<std::uint32_t>(firstNameOffset);
    writer.WriteRecord(block);
    for (const auto& row : names.names) {
        for (const auto& cell : row) {
            for (const ResourceName& name : cell) {
                writer.WriteBytes(name.GetChars(), 8);
            }
        }
    }
    for (const std::unique_ptr<PartyPositionRecord>& position : world.partyPositions) {
        PartyPositionData data{};
        std::memcpy(data.areaName, position->areaName.GetChars(), 8);
        data.x = position->x;
        data.y = position->y;
        writer.WriteRecord(data);
    }
}

}  // namespace

// Works in three passes: gather the parts and their total size, lay out the offsets, then write.
// Nothing is put into the output before the size is known, and on failure the output is left
// empty.
bool World::WriteGameData(std::vector<std::uint8_t>& out, std::uint8_t showProgress) {
    out.clear();
    GameImageParts parts;
    const std::size_t characterCount = worldCreatures.size() + partySize;
    // A fixed amount is shared among the characters: seven of them get 312500 units each. The test
    // keeps an empty game from dividing by zero.
    parts.creatureStep = characterCount != 0 ? 2187500 / static_cast<std::uint32_t>(characterCount) : 0;
    parts.closingStep = characterCount != 0 ? 312500 : 2500000;
    if (showProgress != 0) {
        PumpProgress(0, 1);
    }
    CollectPartyEntries(*this, parts, showProgress);
    CollectWorldCreatureEntries(*this, parts, showProgress);
    CollectTables(*this, parts);
    ServiceMusic();
    if (showProgress != 0) {
        PumpProgress(parts.closingStep, 0);
    }
    // The offsets are stored in 32 bits, so this must come before the layout cuts them to that
    // width.
    if (parts.size > 0xFFFFFFFFu) {
        ReportAssertion(__LINE__, __FILE__, "size", "the game image would not fit its 32-bit offsets");
        return false;
    }
    GameImageHeader header = MakeGameImageHeader(*this, parts);
    const std::uint64_t firstNameOffset = LayOutGameImage(*this, parts, header);
    out.reserve(static_cast<std::size_t>(parts.size));
    ByteWriter writer(out, static_cast<std::size_t>(parts.size));
    WriteGameImageParts(*this, parts, header, firstNameOffset, writer);
    ServiceMusic();
    if (showProgress != 0) {
        PumpProgress(parts.closingStep, 0);
    }
    // A difference means that the gathering and the writing disagree about some part, and the
    // offsets in the header could not be relied on; the image is dropped instead of being saved.
    if (writer.Failed() || writer.Position() != parts.size) {
        ReportAssertion(__LINE__, __FILE__, "writer.Position() == size",
                        "the game image is not its computed size");
        out.clear();
        return false;
    }
    return true;
}

// ---- Reading.

namespace {

// What the steps of one reading of a game image share.
struct GameImageReading {
    // Both this and the parsed image are held by reference, so a reading must not outlive the
    // ReadGameData call that made it.
    World& world;
    const ParsedImage& parsed;
    GameScreen* screen = nullptr;
    std::uint8_t showProgress = 0;
    // Progress units per character and per closing step.
    std::uint32_t characterStep = 0;
    std::uint32_t closingStep = 0;
    // One holder serves the entries in turn; ConstructEntryCreature points it at each creature
    // file it needs.
    CreatureFileRef creatureFile;
};

// The clock, the world state, the formation and the money.
void RestoreWorldState(World& world, const GameImageHeader& header) {
    // Set before the characters and areas are loaded, so that they meet the saved time;
    // ReadGameData sets it once more after them.
    world.clock.time = header.gameSeconds * GameClock::TicksPerSecond;
    world.clock.ApplyTimeOfDay();
    world.frameClock.store(header.frameClock);
    world.worldState.destinationName = ResourceName(FieldText(header.destinationName));
    world.worldStateValue = header.worldStateValue;
    std::copy(std::begin(header.formationButtons), std::end(header.formationButtons),
              world.formationButtons.begin());
    world.currentFormation = world.formationButtons[header.formationIndex];
    world.partyMoney = header.partyMoney;
}

// The party toggle and the panel controls the image says were on, pressed
// through their buttons so the screen follows.
void RestoreInterfaceToggles(World& world, GameScreen* screen, std::uint32_t flags) {
    const bool partyToggleOff = (flags & GameImageFlag::PartyToggleOff) != 0;
    // True when the flag and the toggle disagree. Flag set and toggle 1 compares true with true,
    // so the button is pressed; flag set and toggle 0 compares true with false, and nothing
    // happens. Pressing it without this test would undo a state that is already right.
    if (partyToggleOff == (world.partyToggle != 0)) {
        UiPanel* panel = screen != nullptr ? screen->GetPanelSet().FindPanel(1) : nullptr;
        auto* control = panel != nullptr ? dynamic_cast<ButtonControl*>(panel->FindControl(6)) : nullptr;
        if (control != nullptr) {
            control->OnLeftClick(0, 0);
        } else {
            // Without a screen or without the button, the toggle is set directly.
            world.partyToggle = partyToggleOff ? 0 : 1;
        }
    }
    world.secondToggle = (flags & GameImageFlag::SecondToggleOff) != 0 ? 0 : 1;
    if (screen == nullptr) {
        return;
    }
    UiPanelSet& panels = screen->GetPanelSet();
    if ((flags & GameImageFlag::PanelControlA) != 0) {
        UiPanel* panel = FirstVisiblePanel(panels, {4, 14, 31});
        // On panel 4 the control has the id 2; on the other two panels of the list it is 0.
        const std::int32_t controlId = panel != nullptr && panel->id == 4 ? 2 : 0;
        UiControl* control = panel != nullptr ? panel->FindControl(controlId) : nullptr;
        ClickControl(control != nullptr && control->active != 0 ? control : nullptr);
    }
    if ((flags & GameImageFlag::PanelControlB) != 0) {
        // The visible panel is looked up only after the first button has been pressed, so this
        // search sees the panels as that press left them.
        ClickControl(ActiveControlOfFirstVisible(panels, {12, 22}, 0));
    }
}

// Sizes the progress steps and shows the first ones: the bar accounts for
// every party member after the first and for the master area up front.
void StartReadingProgress(GameImageReading& reading) {
    const std::size_t characterCount = reading.parsed.party.size() + reading.parsed.worldCreatures.size();
    // The characters share 4375000 units and the closing step is taken four times, once below and
    // three times in ReadTables. That makes 4375000 + 4 * 156250 = 5000000, the same as 4 *
    // 1250000 when there are no characters.
    reading.characterStep = characterCount != 0 ? 4375000 / static_cast<std::uint32_t>(characterCount) : 0;
    reading.closingStep = characterCount != 0 ? 156250 : 1250000;
    if (reading.showProgress == 0) {
        return;
    }
    reading.world.PumpProgress(0, 1);
    // The test for more than one member also keeps the subtraction from wrapping for an empty
    // party. A party of four advances the bar by 3 * 3000000 = 9000000.
    if (theApp != nullptr && reading.parsed.party.size() > 1) {
        theApp->progressTracker.Advance(static_cast<std::uint32_t>(reading.parsed.party.size() - 1) *
                                        3000000);
    }
    ServiceMusic();
    reading.world.PumpProgress(reading.closingStep, 0);
    if (theApp != nullptr && reading.parsed.header.masterAreaName[0] != '\0') {
        theApp->progressTracker.Advance(3000000);
    }
}

// Before each character: music, progress and, on a host, the peers' demands
// for resources, so joining players are not starved while the image loads.
void AdvanceCharacterProgress(GameImageReading& reading) {
    ServiceMusic();
    if (reading.showProgress == 0) {
        return;
    }
    reading.world.PumpProgress(reading.characterStep, 0);
    // Demands are served only while progress is shown, as the return above comes first.
    if (theApp != nullptr && theApp->isMultiplayer.load() != 0 && theApp->isHost.load() != 0) {
        ServeResourceDemands(theApp->sessionMessageHandler);
        theApp->WaitForFrameDrawn(60);
    }
}

void AdvanceClosingProgress(GameImageReading& reading) {
    ServiceMusic();
    if (reading.showProgress != 0) {
        reading.world.PumpProgress(reading.closingStep, 0);
    }
}

// The creature of an entry: from its creature file, or from the data beside
// it. Null (reported) when it cannot be built.
Creature* ConstructEntryCreature(GameImageReading& reading, const ParsedEntry& entry) {
    if (!NamesCreatureFile(entry.record)) {
        return Creature::ConstructFromData(entry.data.data(), entry.data.size());
    }
    const ResourceName name(FieldText(entry.record.creatureFileName));
    // The bytes belong to the holder, so the creature is built between the call of Data and the
    // Release.
    reading.creatureFile.SetResource(name);
    const std::uint8_t* bytes = reading.creatureFile.Data();
    if (bytes == nullptr) {
        const std::string text = name.ToString() + MissingCreatureFileText;
        ReportAssertion(__LINE__, __FILE__, "creatureFile.Data()", text.c_str());
        return nullptr;
    }
    Creature* creature = Creature::ConstructFromData(bytes, reading.creatureFile.Size());
    reading.creatureFile.Release();
    return creature;
}

// Images of the two earlier revisions allowed more experience than the
// current rules do.
void CapExperience(const GameImageHeader& header, Creature& creature) {
    // The cap lowers and never raises: 100000 points become 89000 in an image of revision 0 and
    // stay as they are in one of revision 1. Other revisions are not capped.
    if (header.revision == 0) {
        creature.experience = std::min(creature.experience, FirstExperienceCap);
    } else if (header.revision == 1) {
        creature.experience = std::min(creature.experience, SecondExperienceCap);
    }
}

// Scripts find the creature by its script name.
void RecordObjectName(World& world, const Creature& creature) {
    VariableEntry entry{};
    entry.SetName(
        std::string_view(creature.scriptName, strnlen(creature.scriptName, sizeof creature.scriptName)));
    // The entry's value is the object id the creature has in this run, so the table has to be
    // filled anew with each reading.
    entry.value = creature.id;
    world.npcIds.Set(entry);
}

// A creature that is missing or cannot be built is reported and passed over; the others are still
// read. It runs before the master area and the party are loaded.
void ReadWorldCreatures(GameImageReading& reading) {
    World& world = reading.world;
    for (const ParsedEntry& entry : reading.parsed.worldCreatures) {
        AdvanceCharacterProgress(reading);
        if (!NamesCreatureFile(entry.record) && entry.data.empty()) {
            ReportWarning(__LINE__, __FILE__, "entry data", "a world creature without data is skipped");
            continue;
        }
        Creature* creature = ConstructEntryCreature(reading, entry);
        if (creature == nullptr) {
            ReportAssertion(__LINE__, __FILE__, "Creature::ConstructFromData",
                            "a world creature cannot be built");
            continue;
        }
        creature->Unmarshal(entry.record, 0, 0);
        creature->SetResourceName(ResourceName(FieldText(entry.record.creatureFileName)));
        // Ids are added to the list the World already has; this function does not clear it first.
        world.worldCreatures.push_back(creature->id);
        if (creature->identity.allegiance == CompanionAllegiance) {
            world.AddCompanion(creature->id);
        }
        CapExperience(reading.parsed.header, *creature);
        RecordObjectName(world, *creature);
    }
}

// A party member the name maps have no row for keeps the names it was saved
// with: the tables' default text would lose them.
void MapMemberNames(const World& world, Creature& member) {
    const std::string scriptName(member.scriptName, strnlen(member.scriptName, sizeof member.scriptName));
    MapName(world.ObjectNameMapTable, ObjectNameColumnKey, scriptName, member.objectName);
    MapName(world.CreatureNameMapTable, NameMapColumnKeyB, scriptName, member.creatureFileName);
}

// A member is read back into the area its data names: that area is loaded
// for it when it is not (the master area alone is loaded up front, and a
// party inside a house stands in another), or the member would stand in no
// area at all, on the host and on every peer that reads the image.
void LoadMemberArea(GameImageReading& reading, const Creature& member) {
    const std::string areaName = member.areaName.ToString();
    // Members who share an area cause one load: after the first has brought it in, FindArea
    // answers for the rest.
    if (areaName.empty() || reading.world.FindArea(areaName) != nullptr) {
        return;
    }
    // This name comes out of the creature's data and not from a header field that ParseImage tests
    // itself, so it is checked again before an area is loaded by it.
    if (!IsSafeResourceName(areaName)) {
        ReportWarning(__LINE__, __FILE__, "LoadMemberArea", "a party member's area is no area name");
        return;
    }
    // A failed load gives a warning and no more; the member is still unmarshalled and stays in the
    // party.
    if (reading.world.LoadArea(areaName, 255, 0, reading.showProgress) == nullptr) {
        ReportWarning(__LINE__, __FILE__, "LoadMemberArea",
                      ("the area " + areaName + " of a party member cannot be loaded").c_str());
    }
}

// The steps for a member follow a fixed order: build the creature, load its area, unmarshal it,
// and then take it from the object table again to map its names, cap its experience and record its
// script name.
void ReadPartyMembers(GameImageReading& reading) {
    World& world = reading.world;
    const GameImageHeader& header = reading.parsed.header;
    for (std::size_t i = 0; i < reading.parsed.party.size(); ++i) {
        const ParsedEntry& entry = reading.parsed.party[i];
        AdvanceCharacterProgress(reading);
        // Raised just around the construction and lowered before the result is tested, so a failed
        // member does not leave it set for what is built next.
        world.buildingPartyMember = 1;
        Creature* creature = ConstructEntryCreature(reading, entry);
        world.buildingPartyMember = 0;
        if (creature == nullptr) {
            ReportAssertion(__LINE__, __FILE__, "Creature::ConstructFromData",
                            "a party member cannot be built");
            continue;
        }
        // Kept so that the member can be looked up by id after the area load and the
        // unmarshalling.
        const std::int32_t id = creature->id;
        creature->SetResourceName(ResourceName(FieldText(entry.record.creatureFileName)));
        if (reading.showProgress != 0 && i >= 1 && theApp != nullptr) {
            theApp->progressTracker.Advance(0);
        }
        world.NotifyScreens(static_cast<std::uint8_t>(i), 1);
        LoadMemberArea(reading, *creature);
        creature->Unmarshal(entry.record, 1, reading.showProgress);
        // Tested after Unmarshal, when the member has been put into its area; a member without an
        // area leaves the current area unchanged.
        if (i == header.currentAreaMember && creature->area != nullptr) {
            world.SetCurrentArea(creature->area->slot);
        }
        ObjectWriteAccess access(&world.objectTable, id);
        auto* member = access.Ok() ? dynamic_cast<Creature*>(access.Object()) : nullptr;
        if (member == nullptr) {
            continue;
        }
        MapMemberNames(world, *member);
        CapExperience(header, *member);
        RecordObjectName(world, *member);
    }
}

// The side panels and the interface as the image left them, when the
// application restores the world image's screen.
void RestorePanelLayout(GameScreen* screen, std::uint32_t flags) {
    // When the world image flag is 0 or there is no screen, the flags for the side panels and the
    // hidden interface are ignored.
    if (theApp == nullptr || theApp->worldImageFlag == 0 || screen == nullptr) {
        return;
    }
    // The flags work in one direction: a set flag closes or hides, and a clear one leaves the
    // screen as it is.
    if ((flags & GameImageFlag::LeftPanelClosed) != 0) {
        screen->SetSidePanelOpen(GameScreen::PanelSide::Left, false);
    }
    if ((flags & GameImageFlag::RightPanelClosed) != 0) {
        screen->SetSidePanelOpen(GameScreen::PanelSide::Right, false);
    }
    if ((flags & GameImageFlag::InterfaceHidden) != 0) {
        screen->SetInterfaceHidden(true);
    }
}

void ReadCompanionNames(World& world, const ParsedImage& parsed) {
    // Runs on across the cells. With counts 2, 0 and 3 the first cell takes names 0 and 1, the
    // second none and the third 2 to 4. ParseImage sized the flat list to the sum of the counts,
    // so the index stays inside it.
    std::size_t nameIndex = 0;
    for (std::size_t row = 0; row < CompanionNameTable::GroupCount; ++row) {
        world.companionNames.defaultNames[row] = ResourceName(FieldText(parsed.nameBlock.defaultNames[row]));
        for (std::size_t column = 0; column < CompanionNameTable::LevelCount; ++column) {
            for (std::uint32_t n = 0; n < parsed.nameBlock.counts[row][column]; ++n) {
                world.companionNames.names[row][column].push_back(parsed.names[nameIndex++]);
            }
        }
    }
}

// The variables, the log, the companion names and the party positions.
void ReadTables(GameImageReading& reading) {
    World& world = reading.world;
    const ParsedImage& parsed = reading.parsed;
    AdvanceClosingProgress(reading);
    for (const VariableEntry& variable : parsed.variables) {
        VariableEntry copy{};
        copy.Assign(variable);
        world.globalVariables.Set(copy);
    }
    AdvanceClosingProgress(reading);
    // The old log goes even when the image has no records, or entries of the game played before
    // would remain.
    world.log.Clear();
    if (!parsed.log.empty()) {
        world.log.LoadEntries(parsed.log);
    }
    if (parsed.hasNameTable) {
        ReadCompanionNames(world, parsed);
    }
    for (const PartyPositionRecord& position : parsed.positions) {
        // The World owns its positions through pointers, so each parsed record is copied into one
        // of its own and added at the end.
        world.partyPositions.push_back(std::make_unique<PartyPositionRecord>(position));
    }
    AdvanceClosingProgress(reading);
}

}  // namespace

// Runs the same parser as ReadGameData and throws the result away, so null here means that
// ReadGameData will not refuse the same bytes.
const char* CheckGameImage(std::span<const std::uint8_t> bytes) {
    if (bytes.data() == nullptr || bytes.empty()) {
        return "no game image";
    }
    auto parsed = std::make_unique<ParsedImage>();
    return ParseImage(bytes, *parsed);
}

// The parse is the last point at which an image is refused. After it the answer is true, even if
// single creatures or areas could not be brought in; those are reported one by one.
bool World::ReadGameData(std::span<const std::uint8_t> data, std::uint8_t showProgress) {
    if (data.data() == nullptr || data.empty()) {
        ReportAssertion(__LINE__, __FILE__, "data", "no game image");
        return false;
    }
    auto parsed = std::make_unique<ParsedImage>();
    if (const char* reason = ParseImage(data, *parsed)) {
        ReportWarning(__LINE__, __FILE__, RefusalText, reason);
        return false;
    }
    const GameImageHeader& header = parsed->header;
    GameImageReading reading{*this, *parsed, GetGameScreen(), showProgress, 0, 0, {}};

    RestoreWorldState(*this, header);
    RestoreInterfaceToggles(*this, reading.screen, header.interfaceFlags);
    // The low 16 bits are taken as a signed number, so a negative standing survives: 0xFFFB comes
    // back as -5.
    partyStanding = static_cast<std::int16_t>(header.partyStanding & 0xFFFF);
    StartReadingProgress(reading);
    if (reading.screen != nullptr) {
        reading.screen->weather.SetFromPacked(header.weather);
    }
    ReadWorldCreatures(reading);
    // The master area is loaded before the party, so LoadMemberArea finds it in place and loads
    // only the other areas the members stand in.
    if (header.masterAreaName[0] != '\0') {
        LoadArea(FieldText(header.masterAreaName), 255, 0, showProgress);
    }
    ReadPartyMembers(reading);
    UpdateActionBarForSelection();
    SetTextTokensFromCreature(characterSlots[0]);
    if (header.revision != GameImageRevision) {
        ChangePartyStanding(100, 1);
    }
    // The party's loading may have run the clock; the image's time holds.
    clock.time = header.gameSeconds * GameClock::TicksPerSecond;
    clock.ApplyTimeOfDay();
    // Comes after the party has been read, so the side panels and the hidden interface end up as
    // saved whatever the steps before did to the screen.
    RestorePanelLayout(reading.screen, header.interfaceFlags);
    ReadTables(reading);
    return true;
}

}  // namespace wf
