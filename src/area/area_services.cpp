// The area's smaller services: the saving check, the notification of the
// objects this peer controls, the debug dump of the header, the end of a
// drag, the refresh of animated objects and the entrance lookups.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "area/area.h"
#include "area/area_file_ref.h"
#include "area_objects/area_object.h"
#include "area_objects/area_projectile.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"

namespace wf {

namespace {

// The refusals of the saving check.
constexpr std::int32_t SavingForbiddenTextId = 16502;
constexpr std::int32_t FightRunsTextId = 3041;
// Bit 0 of the header's areaFlags forbids saving in the area.
constexpr std::uint32_t NoSavingAreaFlag = 0x1;

// The lists in the order the saving check and the notification walk them.
constexpr std::uint8_t ListsOverlayFirst[] = {OverlayListKind, SortedListKind, GroundListKind};

// The World's cursor states that the end of a drag sets.
constexpr std::uint8_t NoHoverCursorState = 0;
constexpr std::uint8_t NeutralCursorState = 4;

// The entrance name as the records hold it: 32 bytes, NUL-padded; a longer
// name counts by its first 32 characters.
void EntranceKey(std::string_view entranceName, char (&key)[32]) {
    std::memset(key, 0, sizeof key);
    std::memcpy(key, entranceName.data(), std::min(entranceName.size(), sizeof key));
}

bool EntranceMatches(const AreaEntranceRecord& entrance, const char (&key)[32]) {
    return std::memcmp(entrance.name, key, sizeof key) == 0;
}

void AnswerEntrance(const AreaEntranceRecord& entrance, platform::Point& point, std::uint16_t& facing) {
    point = {entrance.x, entrance.y};
    facing = entrance.facing;
}

// The screen lines of the dump go out under their labels.
void ShowInfoLine(std::uint8_t toScreen, const std::string& label, const std::string& text) {
    if (toScreen == 0 || theApp == nullptr || theApp->gameScreen == nullptr) {
        return;
    }
    theApp->gameScreen->AddMessageLineColoured(label, text, 0, 0xFFFFFF, 0xFFFFFF, 0);
}

const char* SetOrClear(std::uint16_t flags, std::uint16_t bit) {
    return (flags & bit) != 0 ? "set" : "clear";
}

// The first of the three kind bits that is set, in this order.
const char* AreaKindText(std::uint16_t flags) {
    if ((flags & 0x8) != 0) {
        return "kind bit 0x08";
    }
    if ((flags & 0x10) != 0) {
        return "kind bit 0x10";
    }
    if ((flags & 0x20) != 0) {
        return "kind bit 0x20";
    }
    return "no kind bit";
}

}  // namespace

World* Area::GetOwnerWorld() const {
    return world != nullptr ? world : (theApp != nullptr ? theApp->GetWorld() : nullptr);
}

std::uint8_t Area::CanSaveHere(std::int32_t& textId, std::uint8_t flag) {
    if ((header.areaFlags & NoSavingAreaFlag) != 0) {
        textId = SavingForbiddenTextId;
        return 0;
    }
    if (combatCountdown > 0 || combatCooldown > 0) {
        textId = FightRunsTextId;
        return 0;
    }
    World* owner = GetOwnerWorld();
    ObjectTable* table = owner != nullptr ? &owner->objectTable : nullptr;
    for (const std::uint8_t kind : ListsOverlayFirst) {
        const ObjectIdList& list = objects[kind];
        for (AreaListPosition node = list.Tail(); !node.IsNone(); node = list.Previous(node)) {
            const ObjectReadAccess access(table, list.IdAt(node));
            if (!access.Ok()) {
                continue;
            }
            std::int32_t objectText = -1;
            if (access.Object()->CanSave(&objectText, flag) == 0) {
                textId = objectText;
                return 0;
            }
        }
    }
    textId = -1;
    return 1;
}

void Area::NotifyLocalObjects(std::int32_t value) {
    combatCooldown = 0;
    World* owner = GetOwnerWorld();
    ObjectTable* table = owner != nullptr ? &owner->objectTable : nullptr;
    const bool multiplayer = theApp != nullptr && theApp->isMultiplayer.load() != 0;
    const std::int32_t localPlayer = theApp != nullptr ? theApp->localPlayerId.load() : 0;
    for (const std::uint8_t kind : ListsOverlayFirst) {
        // The ids first: a notified object may leave the list on the way.
        const std::vector<std::int32_t> ids = objects[kind].ToVector();
        for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
            ObjectWriteAccess access(table, *id);
            if (access.Ok() && (!multiplayer || access.Object()->ownerPeerId == localPlayer)) {
                access.Object()->Notify(value);
            }
        }
    }
}

void Area::PrintInfo(std::string_view text, std::uint8_t toScreen) {
    const bool toLog = IsDebugFlagSet();
    if (!toLog && toScreen == 0) {
        return;
    }
    const std::uint16_t flags = header.areaTypeFlags;
    std::uint16_t values[4] = {};
    std::memcpy(values, header.furtherBytes, sizeof values);
    const std::string areaName = name.ToString();
    const std::string textLine(text);
    // One line each: label, text.
    std::vector<std::pair<std::string, std::string>> lines = {
        {"Info", textLine},
        {"Area", areaName},
        {"Flag 0x01", SetOrClear(flags, 0x1)},
        {"Flag 0x02", SetOrClear(flags, 0x2)},
        {"Night version", SetOrClear(flags, 0x40)},
        {"Weather", SetOrClear(flags, 0x4)},
        {"Kind", AreaKindText(flags)},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        lines.emplace_back("Value " + std::to_string(i + 1), std::to_string(values[i]));
    }
    for (const AreaEntranceRecord& entrance : entrances) {
        const std::string entranceName(entrance.name, strnlen(entrance.name, sizeof entrance.name));
        lines.emplace_back(
            "Entrance", std::to_string(entrance.x) + ", " + std::to_string(entrance.y) + " " + entranceName);
    }
    for (const auto& [label, line] : lines) {
        if (toLog) {
            WriteDebugLogLine("%s: %s", label.c_str(), line.c_str());
        }
        ShowInfoLine(toScreen, label, line);
    }
    if (toLog) {
        FlushDebugLog();
    }
}

void Area::CancelDrag() {
    hoverTicks = 0;
    hoverObjectId = NoneObjectId;
    World* owner = GetOwnerWorld();
    if (owner != nullptr) {
        owner->cursorState = NoHoverCursorState;
        owner->GetSelectionGroup().ClearMoveTargets();
        owner->cursorState = NeutralCursorState;
    }
    formationDragActive = 0;
    for (std::atomic<std::int32_t>& corner : dragRectangle) {
        corner.store(-1);
    }
}

void Area::RefreshAnimatedObjects() {
    World* owner = GetOwnerWorld();
    if (owner == nullptr) {
        return;
    }
    ObjectTable* table = &owner->objectTable;
    // The ids first: an object that goes leaves the list at the next upkeep.
    for (const std::int32_t id : objects[SortedListKind].ToVector()) {
        bool refreshed = false;
        {
            const ObjectReadAccess access(table, id);
            if (!access.Ok() || access.Object()->GetObjectType() != ObjectTypeCode::AreaProjectile) {
                continue;
            }
            const auto* projectile = static_cast<const AreaProjectile*>(access.Object());
            platform::Point cell{-1, -1};
            refreshed = owner->AnimatedCodeTable.FindIndices(std::to_string(projectile->projectileIndex),
                                                             cell, 0) != 0;
        }
        if (!refreshed) {
            continue;
        }
        // A refreshed projectile leaves its area and the game (it is made
        // anew by what refreshes it).
        AreaObject* object = nullptr;
        {
            ObjectWriteAccess access(table, id);
            object = access.Ok() ? access.Object() : nullptr;
        }
        if (object != nullptr) {
            (void)EndAreaObject(*object);
        }
    }
}

std::uint8_t Area::FindEntrance(std::string_view entranceName, platform::Point& point,
                                std::uint16_t& facing) const {
    char key[32];
    EntranceKey(entranceName, key);
    for (const AreaEntranceRecord& entrance : entrances) {
        if (EntranceMatches(entrance, key)) {
            AnswerEntrance(entrance, point, facing);
            return 1;
        }
    }
    return 0;
}

std::uint8_t Area::FindEntranceInResource(const ResourceName& areaName, std::string_view entranceName,
                                          platform::Point& point, std::uint16_t& facing) {
    if (areaName.IsEmpty()) {
        return 0;
    }
    AreaFileRef file(areaName);
    const std::uint8_t* data = file.Data();
    if (data == nullptr) {
        return 0;
    }
    const std::size_t size = file.Size();
    std::uint8_t found = 0;
    // The file is walked only when it holds together as the loader checks it.
    if (const char* refusal = CheckAreaFile(data, size); refusal != nullptr) {
        WriteDebugLogLine("area %s: entrances not read: %s", areaName.ToString().c_str(), refusal);
    } else {
        const AreaSectionField& field = GetAreaSectionField(AreaSection::Entrances);
        const std::uint32_t offset = ReadAreaField(data, field.offsetField, 4);
        // The count is read as 16 bits.
        const std::uint32_t count = ReadAreaField(data, field.countField, 2);
        char key[32];
        EntranceKey(entranceName, key);
        for (std::uint32_t i = 0; i < count && found == 0; ++i) {
            AreaEntranceRecord entrance{};
            std::memcpy(&entrance, data + offset + std::size_t{i} * sizeof entrance, sizeof entrance);
            if (EntranceMatches(entrance, key)) {
                AnswerEntrance(entrance, point, facing);
                found = 1;
            }
        }
    }
    file.Release();
    return found;
}

}  // namespace wf
