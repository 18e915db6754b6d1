// Builds a tagged resource class over arbitrary bytes and reads everything
// its accessors hand out, as the area view, the door tiles, the panel
// framework and the item and spell code do.
//
// Input: the first byte selects the type code (1000 + the byte; a byte that
// names no tagged kind picks one by its value), the rest is the image. Each
// record answered is read in full; door tiles and door polygons are written
// to, as the door tiles do, and the file is demanded a second time while the
// first demand is outstanding (whose release must leave it valid).
//
// An ITM input is also written as the one item file of a resource folder and
// read through an ItemInstance bound to it by name, as the game reads items:
// every accessor, each ability within a demand, the ability effects, and
// equipping on a creature. A file that fails its header test must answer
// only neutral values.

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "creatures/creature.h"
#include "effects/effect.h"
#include "engine/resource_types.h"
#include "fuzz_resource_folder.h"
#include "fuzz_support.h"
#include "items/item_instance.h"
#include "resources/chui_file.h"
#include "resources/item_spell_files.h"
#include "resources/resource_factory.h"
#include "resources/tagged_files.h"
#include "resources/wed_file.h"

namespace {

using namespace wf;

constexpr std::array<std::uint16_t, 12> TaggedTypes{
    ResourceType::Wed,  ResourceType::Chui, ResourceType::Itm, ResourceType::Spl,
    ResourceType::Cre,  ResourceType::Area, ResourceType::Dlg, ResourceType::Game,
    ResourceType::Stor, ResourceType::Wmap, ResourceType::Eff, ResourceType::Chr,
};

// Loops over records stop here, so that one input stays fast.
constexpr std::uint32_t MaxRecords = 256;

volatile std::uint8_t sink = 0;

// Reads every byte of `count` bytes at `bytes`; an address outside the image
// is caught by the address sanitizer.
void Touch(const void* bytes, std::size_t count) {
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    std::uint8_t folded = 0;
    for (std::size_t i = 0; i < count; ++i) {
        folded = static_cast<std::uint8_t>(folded ^ first[i]);
    }
    sink = static_cast<std::uint8_t>(sink + folded);
}

template <typename Record>
void TouchRecord(const Record* record) {
    if (record) {
        Touch(record, sizeof(Record));
    }
}

std::unique_ptr<TaggedResourceFile> Build(std::uint16_t type, std::vector<std::uint8_t> image) {
    switch (type) {
        case ResourceType::Wed:
            return std::make_unique<WedFile>(std::move(image));
        case ResourceType::Chui:
            return std::make_unique<ChuiFile>(std::move(image));
        case ResourceType::Itm:
            return std::make_unique<ItmFile>(std::move(image));
        case ResourceType::Spl:
            return std::make_unique<SplFile>(std::move(image));
        case ResourceType::Cre:
            return std::make_unique<CreFile>(std::move(image));
        case ResourceType::Area:
            return std::make_unique<AreaFile>(std::move(image));
        case ResourceType::Dlg:
            return std::make_unique<DlgFile>(std::move(image));
        case ResourceType::Game:
            return std::make_unique<GameFile>(std::move(image));
        case ResourceType::Stor:
            return std::make_unique<StorFile>(std::move(image));
        case ResourceType::Wmap:
            return std::make_unique<WmapFile>(std::move(image));
        case ResourceType::Eff:
            return std::make_unique<EffFile>(std::move(image));
        default:
            return std::make_unique<ChrFile>(std::move(image));
    }
}

void ReadWed(WedFile& wed) {
    for (std::uint32_t o = 0; o < MaxRecords; ++o) {
        const WedOverlay* overlay = wed.GetOverlay(o);
        if (!overlay) {
            break;
        }
        TouchRecord(overlay);
        const std::int32_t width = overlay->width;
        const std::int32_t height = overlay->height;
        for (const auto& [x, y] : {std::array{0, 0}, std::array{width - 1, height - 1}, std::array{width, 0},
                                   std::array{0, height}, std::array{-1, -1}}) {
            TouchRecord(wed.GetTileCell(o, x, y));
        }
        const auto cells =
            static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{width} * height, INT32_MAX));
        for (const std::int32_t cell : {0, cells - 1, cells, -1}) {
            TouchRecord(wed.GetTileCellByIndex(o, cell));
        }
        (void)wed.GetOverlayTileIndices(o);
    }
    TouchRecord(wed.GetOverlay(0xFFFFFFFFu));
    const std::uint32_t doors = wed.GetDoorCount();
    for (std::uint32_t d = 0; d < doors && d < MaxRecords; ++d) {
        const WedDoor* entry = wed.GetDoor(static_cast<std::uint16_t>(d));
        if (!entry) {
            continue;
        }
        TouchRecord(entry);
        // As the door tiles: the door's cells and polygons get its state. The
        // record is read once, since the writes may land on it in a damaged file.
        const WedDoor door = *entry;
        const PackedU16* tiles = wed.GetDoorTileIndices();
        for (std::uint32_t t = 0; t < door.doorTileCount && t < MaxRecords; ++t) {
            if (WedTileCell* cell = wed.GetTileCellByIndex(0, tiles[door.firstDoorTile + t].value)) {
                cell->stateBits = static_cast<std::uint16_t>(cell->stateBits ^ 0x0001);
            }
        }
        const std::uint16_t counts[2] = {door.firstSetPolygonCount, door.secondSetPolygonCount};
        const std::uint32_t offsets[2] = {door.firstSetOffset, door.secondSetOffset};
        for (int set = 0; set < 2; ++set) {
            if (counts[set] == 0 || counts[set] == WedLayout::NoPolygonSet) {
                continue;
            }
            auto* polygons = reinterpret_cast<WedWallPolygon*>(wed.header + offsets[set]);
            for (std::uint32_t p = 0; p < counts[set] && p < MaxRecords; ++p) {
                polygons[p].flags = static_cast<std::uint8_t>(polygons[p].flags ^ 0x02);
            }
        }
    }
    TouchRecord(wed.GetDoor(static_cast<std::uint16_t>(doors)));
    TouchRecord(wed.GetDoor(0xFFFF));
    // The door table as a whole lies within the file (the header test).
    if (const WedDoor* table = wed.GetDoors(); table && doors > 0) {
        Touch(table, std::size_t{std::min(doors, MaxRecords)} * sizeof(WedDoor));
    }
    (void)wed.GetPolygonIndexTable();
}

void ReadChui(const ChuiFile& chui) {
    const std::uint32_t panels = chui.GetPanelCount();
    for (std::uint32_t p = 0; p < panels && p < MaxRecords; ++p) {
        TouchRecord(chui.GetPanel(p));
        const std::uint32_t controls = chui.GetControlCount(p);
        for (std::uint32_t c = 0; c <= controls && c < MaxRecords; ++c) {
            if (const std::uint8_t* control = chui.GetControl(p, c)) {
                Touch(control, ChuiLayout::ControlHeadSize);
            }
        }
        (void)chui.GetControl(p, 0xFFFFFFFFu);
    }
    TouchRecord(chui.GetPanel(panels));
    TouchRecord(chui.GetPanel(0xFFFFFFFFu));
    (void)chui.GetControlCount(panels);
}

template <typename File>
void ReadItemOrSpell(const File& file) {
    const std::int32_t abilities = file.GetAbilityCount();
    for (std::int32_t a = -1; a <= abilities && a < static_cast<std::int32_t>(MaxRecords); ++a) {
        TouchRecord(file.GetAbility(a));
        const std::int32_t effects = file.GetAbilityEffectCount(a);
        for (std::int32_t e = -1; e <= effects && e < static_cast<std::int32_t>(MaxRecords); ++e) {
            TouchRecord(file.GetAbilityEffect(a, e));
        }
    }
    const std::int32_t own = file.GetEquipEffectCount();
    for (std::int32_t e = -1; e <= own && e < static_cast<std::int32_t>(MaxRecords); ++e) {
        TouchRecord(file.GetEquipEffect(e));
    }
    if (file.header) {
        Touch(file.header, ItemSpellLayout::HeaderSize);
    }
}

void ReadAll(std::uint16_t type, TaggedResourceFile& file) {
    switch (type) {
        case ResourceType::Wed:
            ReadWed(static_cast<WedFile&>(file));
            break;
        case ResourceType::Chui:
            ReadChui(static_cast<ChuiFile&>(file));
            break;
        case ResourceType::Itm:
            ReadItemOrSpell(static_cast<ItmFile&>(file));
            break;
        case ResourceType::Spl:
            ReadItemOrSpell(static_cast<SplFile&>(file));
            break;
        default:
            break;
    }
}

constexpr const char* ItemName = "FUZZITM";
// Enough abilities and records to pass every bound without running long.
constexpr std::int32_t AbilityProbes = 8;
constexpr std::int32_t FeatureProbes = 8;

// Each input rewrites the item file in place (without the durable write's
// flushes to disk) and lists the folder again, which makes the manager's
// cached image of the last input stale.
struct ItemFolder {
    wf::fuzz::FolderApplication setup;
    bool listed = false;
};

ItemFolder& ItemSetUp() {
    static ItemFolder made = [] {
        ItemFolder folder;
        folder.setup = wf::fuzz::NewFolderApplication(false);
        ResourceFactory::Install(folder.setup.app->resourceManager);
        folder.listed =
            !folder.setup.folder->Write(ItemName, ResourceType::Itm, std::string_view("ITM ")).empty();
        folder.setup.app->resourceManager.AddFolder(folder.setup.folder->Path(), 0);
        return folder;
    }();
    return made;
}

void ReadItemInstance(const std::uint8_t* data, std::size_t size) {
    ItemFolder& folder = ItemSetUp();
    if (!folder.listed ||
        folder.setup.folder->Write(ItemName, ResourceType::Itm, std::span<const std::uint8_t>(data, size))
            .empty()) {
        return;
    }
    folder.setup.app->resourceManager.GetIndex().Refresh();
    std::unique_ptr<ItemInstance> item =
        ItemInstance::ConstructFromValues(ResourceName(ItemName), 300, 0, 0, 0, 1);
    wf::fuzz::Check(item != nullptr);
    const bool valid = item->HasValidFile();
    // Each accessor, folded so that nothing is left unread.
    std::uint64_t folded = item->GetNameRef() + item->GetItemFlags() + item->GetItemType() +
                           item->GetUsability() + item->GetAppearanceCode() + item->GetMinimumLevel() +
                           item->GetMinimumScore1() + item->GetMinimumScore1Extra() +
                           item->GetKitUsability() + item->GetMinimumScore2() + item->GetMinimumScore4() +
                           item->GetMinimumScore3() + item->GetMinimumScore5() + item->GetHeaderByte31() +
                           item->GetMinimumScore6() + item->GetPrice() + item->GetMaxStack() +
                           item->GetIdentifyValue() + item->GetStackTotal() + item->GetDescriptionRef() +
                           static_cast<std::uint64_t>(item->GetUnitCount());
    folded += item->GetReplacementName().GetLookupKey() + item->GetIconName().GetLookupKey() +
              item->GetGroundPictureName().GetLookupKey() + item->GetSecondPictureName().GetLookupKey();
    ItemSummary summary{};
    item->GetSummary(summary);
    folded += summary.value60;
    item->SetAppearanceCode(0x4142);
    std::string look;
    folded += static_cast<std::uint64_t>(item->GetAppearanceCategory(look, nullptr)) + look.size();
    item->LoadSounds();
    sink = static_cast<std::uint8_t>(sink + folded);
    if (!valid) {
        wf::fuzz::Check(item->GetPrice() == 0 && item->GetItemType() == 0 && item->abilityCount == 0 &&
                        item->GetDescriptionRef() == 0xFFFFFFFFu && item->GetGroundPictureName().IsEmpty());
    }
    for (std::int32_t ability = -1; ability <= AbilityProbes; ++ability) {
        (void)item->GetCharges(ability);
        (void)item->GetMaxCharges(ability);
        item->SetCharges(ability, 2);
        (void)item->GetAbility(ability, nullptr);
        for (std::int32_t feature = -1; feature <= FeatureProbes; ++feature) {
            (void)item->HasAbilityFeature(ability, feature);
            const std::unique_ptr<Effect> effect = item->CreateAbilityEffect(ability, feature, nullptr);
            wf::fuzz::Check(valid || effect == nullptr);
        }
    }
    if (item->DemandResource() == 1) {
        for (std::int32_t index = -1; index <= AbilityProbes; ++index) {
            const ItemAbility* ability = item->GetAbility(index);
            wf::fuzz::Check(ability == nullptr || (index >= 0 && index < item->abilityCount));
            TouchRecord(ability);
        }
        wf::fuzz::Check(item->ReleaseResource() == 1);
    }
    Creature wearer;
    for (const std::int16_t slot : {std::int16_t{1}, OffHandSlot, std::int16_t{35}}) {
        wearer.selectedAbility = static_cast<std::uint16_t>(slot);
        item->Equip(wearer, slot, false);
        item->Unequip(wearer, slot, true, false);
    }
    const ItemInstance copy(*item);
    ItemRecord record{};
    copy.ToRecord(record);
    wf::fuzz::Check(copy.Equals(*item));
    // What equipping sent is dropped: a queue that grows from run to run
    // costs a leak check after every run.
    folder.setup.app->messageQueue.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::SilenceReports();
    if (size == 0) {
        return 0;
    }
    std::uint16_t type = static_cast<std::uint16_t>(1000 + data[0]);
    if (std::find(TaggedTypes.begin(), TaggedTypes.end(), type) == TaggedTypes.end()) {
        type = TaggedTypes[data[0] % TaggedTypes.size()];
    }
    std::unique_ptr<TaggedResourceFile> file = Build(type, std::vector<std::uint8_t>(data + 1, data + size));

    ReadAll(type, *file);  // not demanded: nothing is answered
    const std::uint8_t* image = file->Demand();
    if (image) {
        Touch(image, file->GetImageSize());
        ReadAll(type, *file);
        // A second demand while the first is outstanding: no new test, the same image.
        if (file->Demand() != image) {
            __builtin_trap();
        }
        ReadAll(type, *file);
        file->Release();
        // One demand is still outstanding: nothing was cleared.
        if (file->valid != 1) {
            __builtin_trap();
        }
        ReadAll(type, *file);
    }
    file->Release();
    if (file->valid != 0) {
        __builtin_trap();
    }
    ReadAll(type, *file);
    if (type == ResourceType::Itm) {
        ReadItemInstance(data + 1, size - 1);
    }
    return 0;
}
