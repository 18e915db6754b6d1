// Area slots and area loading: the twelve slots, the resource containers of
// an area, and LoadArea with the world creatures and waiting containers that
// the loaded area receives.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "area/area.h"
#include "area/area_file_ref.h"
#include "area_objects/container.h"
#include "core/application.h"
#include "core/character_entry.h"
#include "core/object_access.h"
#include "core/screen.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/random.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "platform/ascii_case.h"
#include "platform/file_system.h"
#include "platform/thread_services.h"
#include "resources/resource_file_ref.h"
#include "resources/rule_constants.h"
#include "screens/game_screen.h"
#include "screens/loading_progress_screen.h"

namespace wf {

namespace {

// The warning text that follows the name of an area whose resource cannot be read.
constexpr const char* MissingAreaText = ": the area resource cannot be read";
// The warning text that follows the name of an area that did not load.
constexpr const char* NotLoadedText = ": the area could not be loaded";
// The text of AreaLoadTableA that stands for "no replacement".
constexpr const char* NoReplacementText = "*";
// The columns of AreaLoadTableB for the creature's two names.
constexpr const char* FirstNameColumn = "FIRST_NAME";
// Both columns are read in PutWorldCreaturesIntoArea, with the creature's current name as the row:
// FIRST_NAME yields a new creatureFileName, SECOND_NAME a new objectName.
constexpr const char* SecondNameColumn = "SECOND_NAME";
// The text that the assertion of an empty replacement creature file begins with.
constexpr const char* EmptyCreatureFileText = "the replacement creature file is empty: ";
// The container files of the cache folder.
constexpr const char* ContainerFilePattern = "*.cnt";
// Written in capitals because RegisterCacheContainers upper-cases the end of a file name before it
// compares.
constexpr const char* ContainerExtension = ".CNT";

// Progress units of an area load.
constexpr std::uint32_t AreaProgressUnits = 3000000;
// Joined to the measured bytes when containers must be copied. With 2,000,000 bytes to copy, the
// amount of a caching load is 2,000,000 + 5,000,000 + 3,000,000 = 10,000,000.
constexpr std::uint32_t CachingProgressUnits = 5000000;
// The text ids of the area's own progress screen and of the wait for the host.
constexpr std::int32_t AreaProgressTitleId = 9886;
constexpr std::int32_t AreaProgressTextId = 9885;
constexpr std::int32_t WaitingForHostTextId = 0x4081;
// The screen in application object slot 9, on which the peers are not told
// to load along.
constexpr std::int32_t NoSharedLoadScreenSlot = 9;
// The longest wait for one frame of the drawing side.
constexpr int DrawWaitMs = 5000;
// Bounds the wait for the cache to shrink in LoadArea. Every pass sleeps 50 ms, so the sleeps add
// up to about five seconds at most.
constexpr int CacheTrimPasses = 100;
// The bits of a creature's state flags that area loading tests.
constexpr std::uint32_t NotReplacedBit = 0x8000;
// Tested in baseStateFlags, whereas NotReplacedBit is tested in stateFlags.
constexpr std::uint32_t LyingStateBit = 0x800;

std::string UpperCased(const std::string& text) {
    return platform::ToUpperAscii(text);
}

// The text of a fixed-size character field: up to its first NUL.
std::string FieldText(const char* field, std::size_t size) {
    // strnlen stops at size, so a field filled to its last byte without a NUL is not read past its
    // end.
    return std::string(field, strnlen(field, size));
}

// Called before and after waits and inside the cache trimming loop, so that the music is still
// serviced while a load keeps this thread busy.
void ServiceMusic() {
    if (theApp != nullptr) {
        theApp->musicPlayer.Service();
    }
}

// Waits, bounded, until the drawing side has answered both requests (never on
// the drawing thread: the application's waits answer at once there).
void WaitForDrawingSide() {
    if (theApp == nullptr) {
        return;
    }
    // The wait may last up to DrawWaitMs, which is why the music is serviced on both sides of it.
    ServiceMusic();
    theApp->WaitForDrawingSide(DrawWaitMs);
    ServiceMusic();
}

// Without an application the answer is false, so such a caller takes the single-player path.
bool IsMultiplayerSession() {
    return theApp != nullptr && theApp->isMultiplayer.load() != 0;
}

// The host flag counts only within a session: in single player this is false whatever isHost
// holds.
bool IsSessionClient() {
    return IsMultiplayerSession() && theApp->isHost.load() == 0;
}

// The application's own manager comes first; without an application the active one is used, and
// callers test the result for null.
ResourceManager* GetManager() {
    return theApp != nullptr ? &theApp->resourceManager : GetActiveResourceManager();
}

// The tile-set container of an area and the rule-table row that lists the
// containers that must be ready with it.
struct AreaContainers {
    ResourceContainer* container = nullptr;
    const TextTable* table = nullptr;
    // Stays -1 when the table has no row for the container. Callers then treat the container as
    // standing alone, as they do when count is 0 or less.
    std::int32_t row = -1;
    std::int32_t count = 0;  // N: the further containers of the row
    std::string firstName;   // the row's name
};

// The common first steps of measuring and preparing: false when the area
// resource, its tile set or the tile set's container is missing.
bool FindAreaContainers(World& world, const std::string& name, AreaContainers& out) {
    ResourceManager* manager = GetManager();
    ResourceFileRef areaFile(ResourceType::Area);
    areaFile.SetResource(ResourceName(name));
    const std::uint8_t* data = areaFile.Data();
    if (data == nullptr) {
        const std::string text = name + MissingAreaText;
        ReportWarning(__LINE__, __FILE__, "areaFile.Data() != nullptr", text.c_str());
        return false;
    }
    // The tile-set name takes ResourceName::Length bytes from offset 8. A resource too short to
    // hold it leaves tileSet empty, which ends in the missing-container result below instead of a
    // read past the data.
    constexpr std::size_t TileSetNameOffset = 8;
    const std::size_t size = areaFile.Size();
    ResourceName tileSet;
    if (size >= TileSetNameOffset + ResourceName::Length) {
        tileSet.Assign(
            std::string_view(reinterpret_cast<const char*>(data) + TileSetNameOffset, ResourceName::Length));
    }
    // The AREA bytes may come from the host: only a safe resource name
    // reaches the resource manager.
    if (!tileSet.IsEmpty() && !IsSafeResourceName(tileSet.View())) {
        WriteDebugLogLine("area %s: tile-set name skipped, not a resource name", name.c_str());
        tileSet = ResourceName();
    }
    // An empty or refused tile-set name skips the lookup and leaves this value, so the null test
    // on the container decides the result.
    std::int32_t key = NoContainerKey;
    if (manager != nullptr && !tileSet.IsEmpty()) {
        key = manager->FindResourceContainerKey(tileSet, ResourceType::TileSet);
    }
    out.container = manager != nullptr ? manager->GetContainer(key) : nullptr;
    // The tile-set name was the last thing needed from the bytes; data must not be read after this
    // release.
    areaFile.Release();
    if (out.container == nullptr) {
        return false;
    }
    out.table = IsMultiplayerSession() ? &world.AreaNameTable : &world.SoloContainerTable;
    platform::Point position{-1, -1};
    std::string column;
    std::string row;
    // The two lookups search for the same container name: the first gives the row's number, the
    // second the row's name. Both must succeed before row, count and firstName are filled, so
    // these three are either all set or all at their defaults.
    if (out.table->FindIndices(out.container->GetName(), position, 1) == 1 &&
        out.table->FindNames(out.container->GetName(), column, row, 1) == 1) {
        out.row = position.y;
        // Column 0 of a row holds the number of further containers, whose names follow from column
        // 1 on.
        out.count = out.table->GetInt(platform::Point{0, position.y});
        out.firstName = row;
    }
    // A container without a table row is still a success; row is then -1 and the callers handle
    // that one container.
    return true;
}

// Hands back the key as well as the container, so that PrepareAreaContainers can tell an unknown
// name and warn about it.
ResourceContainer* ContainerOfName(const std::string& name, std::int32_t& key) {
    ResourceManager* manager = GetManager();
    key = manager != nullptr ? manager->FindContainerKey(name) : NoContainerKey;
    return manager != nullptr ? manager->GetContainer(key) : nullptr;
}

}  // namespace

// ---- The slots.

int World::IsAreaIdLoaded(std::int32_t areaId) const {
    for (const auto& area : areas) {
        if (area != nullptr && area->areaId == areaId) {
            return 1;
        }
    }
    return 0;
}

// The slot keeps ownership: the pointer is good only until SetAreaSlot empties or refills that
// slot.
Area* World::FindArea(const std::string& name) {
    for (const auto& area : areas) {
        if (area != nullptr && area->name.EqualsString(name)) {
            return area.get();
        }
    }
    return nullptr;
}

Area* World::GetCurrentArea() {
    // An index within range may still point at an empty slot, so callers must be ready for null
    // here too.
    return currentAreaSlot < areas.size() ? areas[currentAreaSlot].get() : nullptr;
}

void World::SetCurrentArea(std::uint8_t slot) {
    // Only a slot that holds an area becomes current: the drawing and the
    // pointer input reach the current area without further checks.
    if (slot >= areas.size() || areas[slot] == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "slot < 12 && areas[slot] != nullptr",
                        "no loaded area in that slot: the current area stays");
        return;
    }
    // Activation is not part of this step. PutWorldCreaturesIntoArea deactivates the old area
    // before the call and activates the current one after it.
    currentAreaSlot = slot;
}

// Gives the average twice, as a number for level comparisons and as text for the column of
// AreaLoadTableA. Three members of levels 5, 6 and 8 with a party size of 3 sum to 19, and 19 / 3
// is cut to 6, with the text "6".
std::uint8_t World::GetPartyAverageLevel(std::string& text) {
    text.clear();
    std::uint8_t sum = 0;
    std::int32_t members = 0;
    for (const std::int32_t memberId : partyOrder) {
        ObjectReadAccess access(&objectTable, memberId);
        // An id that cannot be read or is no creature adds neither to the sum nor to the member
        // count.
        if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Creature) {
            continue;
        }
        auto* creature = static_cast<Creature*>(access.Object());
        sum = static_cast<std::uint8_t>(
            sum + creature->GetActiveStats().GetEffectiveLevel(creature->GetIdentity()->GetClass()));
        ++members;
    }
    // With no member read the level is 1, but text stays empty, so the two results do not
    // correspond in this case.
    if (members == 0) {
        return 1;
    }
    // A party size that does not count the members read divides by the
    // members read instead of by nothing.
    const std::int32_t divisor = partySize.load() != 0 ? partySize.load() : members;
    const auto average = static_cast<std::uint8_t>(sum / divisor);
    text = std::to_string(average);
    return average;
}

// ---- The resource containers of an area.

std::uint32_t World::MeasureAreaContainers(const std::string& name) {
    AreaContainers found;
    if (!FindAreaContainers(*this, name, found)) {
        return 0;
    }
    if (found.row < 0 || found.count <= 0) {
        return found.container->GetBytesToCopy();
    }
    std::uint32_t sum = 0;
    // Column 0 holds the count and not a name, so the row's own name takes its place. A count of 2
    // visits firstName, then cells 1 and 2: three containers in all.
    for (std::int32_t column = 0; column <= found.count; ++column) {
        const std::string containerName =
            column == 0 ? found.firstName : found.table->GetCell(platform::Point{column, found.row});
        std::int32_t key = NoContainerKey;
        ResourceContainer* container = ContainerOfName(containerName, key);
        if (container == nullptr) {
            // An unresolved name ends the walk, and the bytes counted so far are the result.
            return sum;
        }
        sum += container->GetBytesToCopy();
    }
    return sum;
}

// Requests preparation of the area's tile-set container and of the further containers in its table
// row, leaving alone those not in StateNeedsPreparation. The result is 0 when a container is
// missing; requests made before that point stand.
std::uint8_t World::PrepareAreaContainers(const std::string& name) {
    AreaContainers found;
    if (!FindAreaContainers(*this, name, found)) {
        return 0;
    }
    if (found.row < 0 || found.count <= 0) {
        if (found.container->GetState() == ResourceContainer::StateNeedsPreparation) {
            found.container->RequestPreparation();
        }
        return 1;
    }
    // First the containers that are ready to be used, then those that still
    // have bytes to copy.
    for (int pass = 0; pass < 2; ++pass) {
        // The container handled in a round was fetched at the end of the round before, hence the
        // bound of count + 1. With a count of 2, round 1 handles the tile-set container and
        // fetches cell 1, round 2 handles it and fetches cell 2, and round 3 handles that and
        // leaves at the break.
        ResourceContainer* container = found.container;
        for (std::int32_t column = 1; column <= found.count + 1; ++column) {
            // A missing container ends both passes: when it is met in pass 0, the containers with
            // bytes to copy are not requested at all.
            if (container == nullptr) {
                return 0;
            }
            const bool toCopy = container->GetBytesToCopy() > 0;
            // Pass 0 matches toCopy == false and pass 1 matches toCopy == true, so one condition
            // serves both passes.
            if (toCopy == (pass == 1) && container->GetState() == ResourceContainer::StateNeedsPreparation) {
                container->RequestPreparation();
            }
            if (column > found.count) {
                break;
            }
            const std::string& nextName = found.table->GetCell(platform::Point{column, found.row});
            std::int32_t key = NoContainerKey;
            container = ContainerOfName(nextName, key);
            // Warned about in the first pass alone, so that the second walk over the same row does
            // not repeat the text.
            if (pass == 0 && key == NoContainerKey) {
                const std::string text =
                    "no container key for " + nextName + " (with " + found.container->GetName() + ")";
                ReportWarning(__LINE__, __FILE__, "key != NoContainerKey", text.c_str());
            }
        }
    }
    return 1;
}

// Gives the containers found in the cache folder their number from WorldSetupTable. A container is
// matched to a row by its file name without extension, ignoring case, and gets the table's default
// when no row fits.
void World::RegisterCacheContainers() {
    ResourceManager* manager = GetManager();
    if (manager == nullptr) {
        return;
    }
    ResourceContainerCache& cache = manager->GetContainerCache();
    std::filesystem::path pattern = cache.GetFolder() / ContainerFilePattern;
    if (theApp != nullptr) {
        std::filesystem::path resolved;
        // When the path cannot be resolved, the search goes on with the cache folder's own path.
        if (theApp->fileLocator.Resolve(pattern.generic_string(), resolved) == 1) {
            pattern = resolved;
        }
    }
    const std::filesystem::path folder = pattern.parent_path();
    if (folder.empty()) {
        return;  // no cache folder: nothing to register
    }
    const auto entries = platform::FindEntries(folder, pattern.filename().string());
    if (!entries.has_value()) {
        return;
    }
    const std::size_t extensionLength = std::strlen(ContainerExtension);
    for (const platform::DirectoryEntry& entry : *entries) {
        // The size test also drops a file named just ".cnt", which would leave an empty base name,
        // and it keeps the subtractions below from wrapping.
        if (entry.isFolder || entry.name.size() <= extensionLength) {
            continue;
        }
        // For "AB01.cnt" the length is 8 and the extension takes 4, which gives the base name
        // "AB01" and the extension ".CNT" after upper-casing.
        const std::string baseName = entry.name.substr(0, entry.name.size() - extensionLength);
        const std::string extension = UpperCased(entry.name.substr(entry.name.size() - extensionLength));
        if (extension != ContainerExtension) {
            continue;
        }
        // A name found in a folder reaches the resource manager only as a
        // safe resource name.
        if (!IsSafeResourceName(baseName)) {
            WriteDebugLogLine("cache container %s skipped: not a resource name", entry.name.c_str());
            continue;
        }
        std::string defaultText;
        // The default is read first and stays unless a row matches; the first matching row wins
        // and its column 1 replaces the number.
        std::int32_t number = TextTable::ReadInteger(WorldSetupTable.GetDefault(defaultText));
        for (std::int32_t row = 0; row < WorldSetupTable.GetRowCount(); ++row) {
            if (platform::EqualIgnoringCase(WorldSetupTable.GetRowName(row), baseName)) {
                number = WorldSetupTable.GetInt(platform::Point{1, row});
                break;
            }
        }
        cache.SetNumber(manager->FindContainerKey(baseName), number);
    }
}

// ---- Loading an area.

void World::SetAreaSlot(std::size_t slot, std::unique_ptr<Area> area) {
    if (slot >= areas.size()) {
        ReportAssertion(__LINE__, __FILE__, "slot < areas.size()", "an area slot out of range");
        return;
    }
    GameScreen* screen = theApp != nullptr ? theApp->gameScreen.get() : nullptr;
    // Held in an optional because there is no lock to take without a game screen. It lives until
    // the function returns and so covers the assignment below.
    std::optional<platform::ScopedLock> drawing;
    if (screen != nullptr) {
        drawing.emplace(screen->drawingLock, platform::WaitForever);
    }
    // The area that leaves the slot is deleted here, under the lock.
    areas[slot] = std::move(area);
}

// Returns the area of that name, loading it into the first empty slot if no slot holds it yet;
// null means it was not loaded. The slot owns the area, and the caller gets a borrowed pointer.
// With inProgress set the caller already shows a progress screen, so none is opened or closed
// here. From the moment the slot is filled, a failing exit must call dropArea, and once
// areaLoading is set it must clear that first.
Area* World::LoadArea(const std::string& requestedName, std::uint8_t variationArgument,
                      std::uint8_t forceCache, std::uint8_t inProgress) {
    const std::string name = UpperCased(requestedName);
    // Names come from peers and saved games: only a safe resource name is
    // looked up.
    if (!IsSafeResourceName(name)) {
        WriteDebugLogLine("LoadArea refused: \"%s\" is not an area name", name.c_str());
        return nullptr;
    }
    // 1.
    if (Area* loaded = FindArea(name)) {
        // An area that is already there still reports its full share of units, so that the
        // caller's progress moves on as it does for a loaded one.
        if (inProgress != 0) {
            PumpProgress(AreaProgressUnits, 0);
        }
        return loaded;
    }
    if (theApp == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "theApp != nullptr",
                        "areas are loaded only within the application");
        return nullptr;
    }
    Application& app = *theApp;
    // 2.
    if (inProgress == 0) {
        app.frameReady.store(1);
        platform::SleepMilliseconds(25);
    }
    // 3.
    std::string averageText;
    // Number and text are kept until step 18, where they choose the stronger versions of world
    // creatures.
    const std::uint8_t averageLevel = GetPartyAverageLevel(averageText);
    // 4.
    ResourceManager& manager = app.resourceManager;
    // Read before anything is loaded. Step 22 writes the three values back and uses their sum as
    // the base for measuring how far the cache has grown.
    const std::uint32_t cacheValue2 = manager.GetCacheValue(2);
    const std::uint32_t cacheValue1 = manager.GetCacheValue(1);
    const std::uint32_t cacheValue0 = manager.GetCacheValue(0);
    // 5.
    std::size_t slot = 0;
    while (slot < areas.size() && areas[slot] != nullptr) {
        ++slot;
    }
    // With all slots taken the load ends here, before an area is created and before the peers are
    // told.
    if (slot == areas.size()) {
        return nullptr;
    }
    // 6.
    ServiceMusic();
    // The area sits in its slot while it is still loading, so FindArea and IsAreaIdLoaded walk
    // over it too from here on.
    SetAreaSlot(slot, std::make_unique<Area>(static_cast<std::uint8_t>(slot)));
    Area* area = areas[slot].get();
    // deletingAreas is raised just around the deletion, which happens inside SetAreaSlot, and
    // lowered straight after it.
    const auto dropArea = [this, slot] {
        deletingAreas = 1;
        SetAreaSlot(slot, nullptr);
        deletingAreas = 0;
    };
    // 7.
    variation = variationArgument == 0xFF
                    ? static_cast<std::uint8_t>(Random() % LoadingProgressScreen::VariationCount)
                    : variationArgument;
    // 8.
    const bool multiplayer = IsMultiplayerSession();
    const bool client = IsSessionClient();
    if (multiplayer) {
        const Screen* sharedLoadExempt = app.GetScreenSlot(NoSharedLoadScreenSlot);
        const bool onExemptScreen = sharedLoadExempt != nullptr && app.activeScreen.Get() == sharedLoadExempt;
        // The peers are told only when openFlag is 1 and the active screen is not the one in slot
        // 9.
        if (sessionSettings.openFlag == 1 && !onExemptScreen) {
            // Two values share one number: the low byte is the variation as the caller gave it,
            // the next byte is forceCache OR inProgress. With forceCache 1, inProgress 0 and
            // variation 0xFF this is (1 << 8) + 255 = 511.
            const std::uint32_t packed =
                (std::uint32_t{static_cast<std::uint8_t>(forceCache | inProgress)} << 8) + variationArgument;
            app.sessionMessageHandler.SendLoadArea(name, ResourceType::Area, packed);
        }
        ServiceMusic();
        platform::SleepMilliseconds(200);
    }
    // 9.
    app.frameReady.store(1);
    WaitForDrawingSide();
    // 10.
    std::uint32_t amount = MeasureAreaContainers(name);
    // forceCache asks for the caching path even when the measurement finds nothing to copy.
    const bool caching = forceCache == 1 || amount > 0;
    if (caching) {
        amount += CachingProgressUnits;
    }
    if (caching || inProgress != 0) {
        amount += AreaProgressUnits;
    }
    if (inProgress != 0) {
        if (caching) {
            // The area's own share is held back here. For an amount of 10,000,000 the tracker
            // advances by 7,000,000.
            app.progressTracker.Advance(amount - AreaProgressUnits);
        } else {
            // Without caching the measured amount was 0, so amount is now exactly
            // AreaProgressUnits and the difference passed is 0.
            PumpProgress(AreaProgressUnits - amount, 0);
        }
    }
    // 11.
    if (client && app.sessionMessageHandler.DemandResource(name, ResourceType::Area, 1, 0, 1) == 0) {
        if (app.session != nullptr) {
            app.session->SetFlag(1);
        }
        dropArea();
        return nullptr;
    }
    // 12.
    if (caching && inProgress == 0) {
        app.ShowProgressScreen(1, {AreaProgressTitleId, 0, 0, 1, AreaProgressTextId}, 255);
        app.progressTracker.done.store(0);
        app.progressTracker.total.store(amount);
    }
    // 13.
    PrepareAreaContainers(name);
    // 14.
    if (client) {
        if (inProgress != 0 || caching) {
            // The text is stored before the flag, so that whoever sees the flag set finds the text
            // already in place.
            app.progressTracker.waitingTextId.store(WaitingForHostTextId);
            app.progressTracker.waiting.store(1);
        }
        if (app.sessionMessageHandler.DemandResource(name, ResourceType::Area, 0, 1, 1) == 0) {
            if (app.session != nullptr) {
                app.session->SetFlag(1);
            }
            // The caller's progress screen waits for the host no longer.
            app.progressTracker.waiting.store(0);
            if (caching && inProgress == 0) {
                app.ShowProgressScreen(0, {}, 255);
            }
            dropArea();
            return nullptr;
        }
        if (inProgress != 0 || caching) {
            app.progressTracker.waiting.store(0);
            app.loadingProgressScreen.ForceFullRedraw();
        }
    }
    // 15.
    if (multiplayer) {
        // The new area is already in its slot. Its id is set to 0, which no candidate can equal
        // because they start at -1 and go down, so the search does not stumble over the area
        // itself.
        area->areaId = 0;
        areaLoadLowestSerial = -1;
        std::int32_t candidate = -1;
        // A candidate is taken when the session has a player slot for it or a loaded area carries
        // it. With -1 and -2 taken, the area gets -3.
        while ((app.session != nullptr && app.session->GetPlayerSlot(candidate) != -1) ||
               IsAreaIdLoaded(candidate) == 1) {
            --candidate;
        }
        area->areaId = candidate;
        areaLoadOwner = candidate;
    }
    // 16.
    WaitForDrawingSide();
    // Stays set through the area's own load and the placing of creatures and containers. The
    // failing exits below clear it before they drop the area.
    areaLoading = 1;
    // An area whose resource cannot be had is not loaded: the slot is
    // emptied again rather than holding an area of nothing.
    {
        AreaFileRef areaFile{ResourceName(name)};
        // The name is set before Load runs, and it is what FindArea compares when the same area is
        // asked for again.
        area->name = ResourceName(name);
        area->mapNotes.areaName = ResourceName(name);
        const std::uint8_t* data = areaFile.Data();
        if (data == nullptr) {
            const std::string text = name + MissingAreaText;
            ReportWarning(__LINE__, __FILE__, "areaFile.Data() != nullptr", text.c_str());
            areaLoading = 0;
            if (caching && inProgress == 0) {
                app.ShowProgressScreen(0, {}, 255);
            }
            dropArea();
            return nullptr;
        }
        // The last argument is 1 when a progress screen is up, whether the caller's or the one
        // opened in step 12.
        area->Load(data, areaFile.Size(), static_cast<std::uint8_t>(inProgress != 0 || caching ? 1 : 0));
        areaFile.Release();
        // A file that was refused, or a load that stopped, leaves no area
        // behind: the slot is emptied again.
        if (area->isLoaded.load() == 0) {
            const std::string text = name + NotLoadedText;
            ReportWarning(__LINE__, __FILE__, "area->isLoaded", text.c_str());
            areaLoading = 0;
            if (caching && inProgress == 0) {
                app.ShowProgressScreen(0, {}, 255);
            }
            dropArea();
            return nullptr;
        }
    }
    // 18.
    PutWorldCreaturesIntoArea(*area, name, averageLevel, averageText);
    // 19.
    PlacePendingContainers(*area, name);
    // 20.
    areaLoading = 0;
    // Taken only after the creatures and containers are in, so that it reflects what their placing
    // did to areaLoadLowestSerial.
    area->firstObjectSerial = areaLoadLowestSerial;
    // 21.
    if (multiplayer && app.isHost.load() != 0) {
        remoteReferences.RegisterArea(area);
    }
    // 22.
    if (caching) {
        // The saved values are written back and the cache is trimmed only in cache mode 1, and not
        // once the resource thread has been told to stop.
        if (manager.GetCacheMode() == 1 && app.resourceThreadStop.load() == 0) {
            manager.SetCacheValue(2, cacheValue2);
            manager.SetCacheValue(1, cacheValue1);
            manager.SetCacheValue(0, cacheValue0);
            // Signed 64-bit, so that the sum of the three values cannot wrap and a cache smaller
            // than the base gives a negative excess, which skips the loop.
            std::int64_t recorded = std::int64_t{cacheValue0} + cacheValue1 + cacheValue2;
            const auto excessNow = [&manager, &recorded] {
                return static_cast<std::int64_t>(manager.GetContainerCacheBytes()) - recorded;
            };
            // The loop body runs only when this is above 0, which also makes it a valid divisor
            // for the progress step.
            const std::int64_t firstExcess = excessNow();
            std::int64_t excess = firstExcess;
            for (int pass = 0; pass < CacheTrimPasses && excess > 0; ++pass) {
                ServiceMusic();
                // What the trimming returns is added to recorded, so the excess falls both when
                // recorded grows and when the cache itself shrinks.
                if (manager.CheckContainerCache() == 0 || manager.GetCacheMode() == 1) {
                    recorded += manager.TrimContainerCache();
                }
                manager.ClearServiceRequests();
                platform::SleepMilliseconds(50);
                const std::int64_t newExcess = excessNow();
                if (newExcess != excess) {
                    // A cache that grew meanwhile moves the progress back by
                    // nothing rather than by a wrapped amount.
                    const std::int64_t step = CachingProgressUnits / firstExcess;
                    // With a first excess of 2,000,000 the step is 5,000,000 / 2,000,000 = 2 in
                    // whole numbers, so a drop of 500,000 bytes completes 1,000,000 units.
                    const std::int64_t gained = (excess - newExcess) * step;
                    if (gained > 0) {
                        app.progressTracker.Complete(static_cast<std::uint32_t>(gained));
                    }
                    app.frameReady.store(1);
                }
                excess = newExcess;
            }
        }
        if (inProgress == 0) {
            // The bar is set to full and the drawing side is given time to show it before the
            // screen is closed. A caller's own screen is left untouched.
            app.progressTracker.done.store(app.progressTracker.total.load());
            app.progressTracker.refresh.store(1);
            app.frameReady.store(1);
            WaitForDrawingSide();
            app.ShowProgressScreen(0, {}, 255);
        }
    }
    // 23.
    variation = static_cast<std::uint8_t>(Random() % LoadingProgressScreen::VariationCount);
    return area;
}

// Moves the world creatures whose areaName is this area into it, after swapping weak ones for a
// stronger version and changing names shared with the character in slot 0. If there is no active
// current area by then, it also picks and activates one.
void World::PutWorldCreaturesIntoArea(Area& area, const std::string& name, std::uint8_t averageLevel,
                                      const std::string& averageText) {
    const bool singlePlayer = !IsMultiplayerSession();
    for (std::size_t index = 0; index < worldCreatures.size(); ++index) {
        // A local copy, because a replacement changes both this id and the entry in
        // worldCreatures.
        std::int32_t id = worldCreatures[index];
        std::string row;
        std::string mapped;
        {
            // The read access ends with this block, before write access to the same creature is
            // requested; row and mapped are copies that outlive it.
            ObjectReadAccess access(&objectTable, id);
            if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Creature) {
                continue;
            }
            auto* creature = static_cast<Creature*>(access.Object());
            if (!creature->areaName.EqualsString(name)) {
                continue;
            }
            row = FieldText(creature->scriptName, sizeof(creature->scriptName));
            // a.
            WF_ASSERT_MSG(creature->area == nullptr, "a world creature stands in an area already");
            // b.
            mapped = CreatureNameMapTable.Get(NameMapColumnKeyA, row);
        }
        // c.
        const std::string& replacement = AreaLoadTableA.Get(averageText, row);
        bool replace = false;
        {
            ObjectWriteAccess access(&objectTable, id);
            if (!access.Ok()) {
                continue;
            }
            auto* creature = static_cast<Creature*>(access.Object());
            // All conditions must hold: no saved game is being loaded, the creature is available,
            // its level is strictly below the average, NotReplacedBit is clear, its file is still
            // the mapped one and the table names a replacement. With an average of 6, a creature
            // of level 5 may be replaced, while one of level 6 stays.
            replace = loadingGame == 0 && creature->IsAvailable() != 0 &&
                      creature->GetActiveStats().GetEffectiveLevel(creature->GetIdentity()->GetClass()) <
                          averageLevel &&
                      (creature->stateFlags & NotReplacedBit) == 0 &&
                      creature->creatureFileName.EqualsString(mapped) && replacement != NoReplacementText;
        }
        if (replace) {
            // The result may be a new id, the old one or NoObjectId. The old creature may be
            // deleted by now, so the object is looked up afresh below.
            id = ReplaceWorldCreature(index, row, replacement);
        }
        // d.
        ObjectWriteAccess access(&objectTable, id);
        if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Creature) {
            continue;
        }
        auto* creature = static_cast<Creature*>(access.Object());
        // These renames are for single player outside the loading of a saved game, and again only
        // while the creature still carries its mapped file name.
        if (singlePlayer && loadingGame == 0 && creature->IsAvailable() != 0 &&
            (creature->stateFlags & NotReplacedBit) == 0 && creature->creatureFileName.EqualsString(mapped)) {
            ObjectReadAccess mainAccess(&objectTable, GetCharacterInSlotNoCheck(0));
            if (mainAccess.Ok() && mainAccess.Object()->GetObjectType() == ObjectTypeCode::Creature) {
                const auto* main = static_cast<const Creature*>(mainAccess.Object());
                // Two empty names are no match: an empty name is no name to
                // replace.
                if (!creature->creatureFileName.IsEmpty() &&
                    creature->creatureFileName == main->creatureFileName) {
                    // The old name is copied first because it is the table row for the very field
                    // that the next statement overwrites.
                    const std::string nameRow = creature->creatureFileName.ToString();
                    creature->creatureFileName = ResourceName(AreaLoadTableB.Get(FirstNameColumn, nameRow));
                }
                if (!creature->objectName.IsEmpty() && creature->objectName == main->objectName) {
                    const std::string nameRow = creature->objectName.ToString();
                    creature->objectName = ResourceName(AreaLoadTableB.Get(SecondNameColumn, nameRow));
                }
            }
        }
        // e.
        const bool lying =
            (creature->baseStateFlags & LyingStateBit) != 0 && creature->AnimationShowsLyingState() != 0;
        // AddToArea gets the address of this copy, so the point it was given stays the same even
        // if the call writes to the creature's own position.
        const platform::Point position = creature->position;
        // A creature that both has the state bit and shows it in its animation goes to the object
        // list; otherwise it goes to the visual list.
        creature->AddToArea(&area, &position, 0, lying ? ObjectListKind : VisualListKind);
        // f.
        Area* current = GetCurrentArea();
        // Checked after each creature, because the first one placed may already supply an active
        // area; from then on this block is skipped.
        if (current == nullptr || current->active == 0) {
            ClearSelection();
            if (current != nullptr) {
                // A formation drag begun in the old area is cancelled, so that it is not still in
                // progress if that area is activated again.
                current->formationDragActive = 0;
                current->formationDragStart = {-1, -1};
                current->Deactivate();
            }
            Area* newCurrent = nullptr;
            // A party member brings its own area forward; for another creature the area of the
            // character in slot 0 is used, which may be null.
            if (PartySlotOf(id) != -1) {
                newCurrent = creature->area;
            } else {
                ObjectReadAccess mainAccess(&objectTable, GetCharacterInSlotNoCheck(0));
                newCurrent = mainAccess.Ok() ? mainAccess.Object()->area : nullptr;
            }
            if (newCurrent != nullptr) {
                SetCurrentArea(newCurrent->slot);
            }
            // Asked again because SetCurrentArea may have refused the slot, or no new area was
            // found. In those cases the area just deactivated, if there was one, is activated
            // again.
            if (GetCurrentArea() != nullptr) {
                GetCurrentArea()->Activate();
            }
        }
        // g: the access ends here.
    }
}

// Swaps one world creature for the one built from fileName, carrying the old one's state over
// through a CharacterEntry. The order is build, save the old state, remove the old creature, then
// apply the state to the new one. Returns the id now in use, the old id if nothing was replaced,
// or NoObjectId if the new creature cannot be reached afterwards.
std::int32_t World::ReplaceWorldCreature(std::size_t index, const std::string& scriptName,
                                         const std::string& fileName) {
    const std::int32_t oldId = worldCreatures[index];
    // The stronger version is built before the creature it replaces goes, so
    // that a creature file that cannot be built costs nothing.
    ResourceFileRef creatureFile(ResourceType::Cre);
    creatureFile.SetResource(ResourceName(fileName));
    const std::size_t size = creatureFile.Size();
    if (size == 0) {
        const std::string text = EmptyCreatureFileText + fileName;
        ReportAssertion(__LINE__, __FILE__, "creatureFile.Size() != 0", text.c_str());
        return oldId;
    }
    const std::uint8_t* data = creatureFile.Data();
    Creature* replacement = data != nullptr ? Creature::ConstructFromData(data, size) : nullptr;
    if (data != nullptr) {
        creatureFile.Release();
    }
    if (replacement == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "replacement != nullptr",
                        "the replacement creature cannot be built");
        return oldId;
    }
    // From here the new creature is reached by its id through the object table and no longer
    // through this pointer.
    const std::int32_t newId = replacement->id;
    CharacterEntry entry;
    {
        ObjectWriteAccess access(&objectTable, oldId);
        if (!access.Ok()) {
            // The old creature cannot be had after all: the new one goes
            // again rather than stay in the table with nothing naming it.
            AreaObject* unused = nullptr;
            if (objectTable.Remove(newId, ThreadClass::Game, &unused, -1) == ObjectTableResult::Ok) {
                delete unused;
            }
            return oldId;
        }
        // The old state must be saved while the old creature still exists. The access ends with
        // this block, before the removal asks for the same id.
        static_cast<Creature*>(access.Object())->Marshal(entry, 0);
    }
    AreaObject* removed = nullptr;
    // Remove hands the object back through the pointer, and deleting it is then this function's
    // task; on another result nothing is deleted.
    if (objectTable.Remove(oldId, ThreadClass::Game, &removed, -1) == ObjectTableResult::Ok) {
        delete removed;
    }
    // Same index, new id: the walk in PutWorldCreaturesIntoArea goes by index and is not
    // disturbed.
    worldCreatures[index] = newId;
    {
        ObjectWriteAccess access(&objectTable, newId);
        if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Creature) {
            return NoObjectId;  // the walk goes on with the next id
        }
        auto* creature = static_cast<Creature*>(access.Object());
        creature->Unmarshal(entry.record, 0, 0);
        // Set after Unmarshal, so that the name is that of the replacement file whatever the old
        // record held.
        creature->SetResourceName(ResourceName(fileName));
    }
    // The script name now leads to the new id; without this npcIds would still name the creature
    // that was removed.
    VariableEntry nameEntry;
    nameEntry.SetName(scriptName);
    nameEntry.value = newId;
    npcIds.Set(nameEntry);
    return newId;
}

// Puts the waiting containers into the area they wait for; for another area they are left to wait
// for a later load. Where a container already stands at the point, it receives the waiting items,
// otherwise a new container is built there.
void World::PlacePendingContainers(Area& area, const std::string& name) {
    if (pendingContainerArea.empty() || !platform::EqualIgnoringCase(pendingContainerArea, name)) {
        return;
    }
    WF_ASSERT_MSG(gameOverActive != 0, "waiting containers placed outside the game's end");
    // (0, 0) means that the containers keep their own positions. If either coordinate is set, all
    // of them go to that one point.
    const bool moved = pendingContainerX != 0 || pendingContainerY != 0;
    for (const auto& pending : pendingContainers) {
        if (pending == nullptr) {
            continue;
        }
        if (moved) {
            pending->MoveTo(static_cast<std::uint16_t>(pendingContainerX),
                            static_cast<std::uint16_t>(pendingContainerY));
        }
        // Read after the move, so that the search below uses the container's final position.
        const platform::Point point{pending->GetRecordU16(ContainerRecordField::X),
                                    pending->GetRecordU16(ContainerRecordField::Y)};
        const std::int32_t containerId = area.FindContainerAt(point);
        if (containerId == NoObjectId) {
            const Container* built = Container::Construct(&area, *pending);
            WF_ASSERT_MSG(built != nullptr, "the waiting container cannot be built");
            continue;
        }
        ObjectWriteAccess access(&objectTable, containerId);
        if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::Container) {
            continue;
        }
        auto* container = static_cast<Container*>(access.Object());
        // An item that cannot be built is reported and skipped, and the items after it are still
        // added.
        const std::uint32_t itemCount = pending->GetUsableItemCount();
        for (std::uint32_t i = 0; i < itemCount; ++i) {
            std::unique_ptr<ItemInstance> instance = pending->BuildItem(i);
            if (instance == nullptr) {
                ReportAssertion(__LINE__, __FILE__, "instance != nullptr", "a waiting item cannot be built");
                continue;
            }
            // Appended here at once: the waiting items join the container
            // in the same step that places it.
            static_cast<void>(container->SetItemAt(ContainerAppendSlot, std::move(instance)));
        }
    }
    // Clearing the list and the area name makes this happen once: a later load of the same area
    // returns at the first test. Resetting the point keeps it from moving the next set of waiting
    // containers.
    pendingContainers.clear();
    pendingContainerArea.clear();
    pendingContainerX = 0;
    pendingContainerY = 0;
}

}  // namespace wf
