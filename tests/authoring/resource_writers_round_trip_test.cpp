// The writers of the game's resource formats, each read back through its
// reader: tile maps, interface panels and their controls, items and spells,
// stores, dialogues, world maps, projectiles, visual effects, effect files,
// text tables and the resource folder itself. Each table lists the fields that matter.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "area_objects/compound_effect.h"
#include "area_objects/projectile_ref.h"
#include "authoring/byte_image_writer.h"
#include "authoring/dialogue_file_writer.h"
#include "authoring/effect_file_writer.h"
#include "authoring/item_spell_writer.h"
#include "authoring/projectile_writer.h"
#include "authoring/resource_folder_writer.h"
#include "authoring/scratch_folder.h"
#include "authoring/store_file_writer.h"
#include "authoring/text_table_writer.h"
#include "authoring/tile_map_writer.h"
#include "authoring/ui_control_writers.h"
#include "authoring/ui_panel_writer.h"
#include "authoring/visual_effect_writer.h"
#include "authoring/world_map_writer.h"
#include "dialogue/dialogue_file.h"
#include "effects/effect.h"
#include "effects/effect_file_ref.h"
#include "engine/resource_file.h"
#include "engine/resource_manager.h"
#include "engine/resource_name.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "items/store.h"
#include "resources/chui_file.h"
#include "resources/item_spell_files.h"
#include "resources/spell_file_ref.h"
#include "resources/text_table.h"
#include "resources/wed_file.h"
#include "travel/world_map.h"

namespace wf::authoring {
namespace {

// Copying with memcpy lets the offset fall anywhere, where a cast pointer would need the address
// aligned for Value. Nothing here checks the range, so the caller must know that offset plus the
// size of Value still lies inside the buffer. The chosen type sets how many bytes are read, so it
// has to match the width of the stored field.
template <typename Value>
Value FieldAt(const std::uint8_t* bytes, std::size_t offset) {
    Value value{};
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// For names in raw images, where the offset is all that is known. The count stops at the first
// zero or after eight bytes, so "IPOTION" ends at its zero, and a name that fills all eight places
// is read whole without running into the next field.
std::string NameAt(const std::uint8_t* bytes, std::size_t offset) {
    const char* text = reinterpret_cast<const char*>(bytes + offset);
    return std::string(text, strnlen(text, 8));
}

// Taking the array by reference keeps its length in the type: sizeof gives 8 here, and a bare
// pointer or an array of another length does not compile. "BASETILE" has eight letters and leaves
// no room for a terminator, so building a string from the bare array would read past the field.
std::string FieldName(const char (&field)[8]) {
    return std::string(field, strnlen(field, sizeof field));
}

// Compares the whole record, including bytes that no check names, so a byte lost on the way from
// writer to reader fails the test. Padding counts as well: two records with equal fields but
// different padding are unequal here.
template <typename Record>
bool SameBytes(const Record& a, const Record& b) {
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

// The image is built from one spec and the values read are compared with that same spec, so a
// value changed in the setup needs no second change in the checks. The exceptions are the few
// literals near the end, which belong to the inner polygon.
TEST(TileMapWriterRoundTrip, OverlaysCellsDoorsAndWallsReadBack) {
    WedImageSpec spec = SingleOverlayWed(3, 2, "BASETILE");
    WedOverlaySpec water;
    water.width = 1;
    water.height = 1;
    water.tileSetName = "WATER";
    water.cells.push_back(MakeTileCell(9));
    // This overlay has one cell but two tile indices, so the length of the index run cannot be
    // taken from the cell count. Being the second overlay, it also shows whether the reader steps
    // past the cells and indices of the first.
    water.tileIndices = {4, 5};
    spec.overlays.push_back(water);
    // The returned number is the polygon's place in the wall polygon list. It is kept because both
    // the index table and the checks below refer to polygons by number.
    const std::uint16_t outer = AddWallPolygon(spec, {{10, 20}, {60, 20}, {60, 90}}, 0x01);
    const std::uint16_t inner = AddWallPolygon(spec, {{30, 30}, {40, 45}, {35, 50}, {31, 44}}, 0x80);
    spec.polygonIndices = {outer, inner};
    spec.screenCells = {{0, 2}};
    WedDoorSpec door;
    door.name = "DOOR01";
    door.firstDoorTile = 0;
    door.doorTileCount = 2;
    // DOOR01 fills the first polygon set and GATE the second, so each of the two counts is seen
    // once with polygons and once with the marker for a missing set.
    door.firstSet = std::vector<WedWallPolygon>{MakeWallPolygon(0, 3, 0x02)};
    spec.doors.push_back(door);
    WedDoorSpec gate;
    gate.name = "GATE";
    gate.firstDoorTile = 2;
    gate.doorTileCount = 1;
    gate.secondSet = std::vector<WedWallPolygon>{MakeWallPolygon(3, 4, 0), MakeWallPolygon(0, 3, 0)};
    spec.doors.push_back(gate);
    // The doors share this one table and each names its run in it by start and count. DOOR01
    // starts at 0 with 2 entries and so owns tiles 1 and 4; GATE starts at 2 with 1 entry and owns
    // tile 5.
    spec.doorTileIndices = {1, 4, 5};

    // The file takes the finished image, and Demand has to succeed before the getters and table
    // pointers below are used.
    WedFile wed(BuildWedImage(spec));
    ASSERT_NE(wed.Demand(), nullptr);
    for (std::uint32_t overlay = 0; overlay < spec.overlays.size(); ++overlay) {
        SCOPED_TRACE(overlay);
        const WedOverlaySpec& given = spec.overlays[overlay];
        const WedOverlay* read = wed.GetOverlay(overlay);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->width, given.width);
        EXPECT_EQ(read->height, given.height);
        EXPECT_EQ(FieldName(read->tileSetName), given.tileSetName);
        // The cells are numbered in one run across the overlay, so the base overlay of 3 by 2 is
        // read with the numbers 0 to 5 and the water overlay with 0 alone.
        for (std::int32_t cell = 0; cell < given.width * given.height; ++cell) {
            const WedTileCell* readCell = wed.GetTileCellByIndex(overlay, cell);
            ASSERT_NE(readCell, nullptr);
            EXPECT_TRUE(SameBytes(*readCell, given.cells[static_cast<std::size_t>(cell)])) << "cell " << cell;
        }
        // The indices are read as plain bytes, two for each entry. For the water overlay, i = 1
        // reads the bytes at offset 2 and must give 5.
        const PackedU16* indices = wed.GetOverlayTileIndices(overlay);
        ASSERT_NE(indices, nullptr);
        for (std::size_t i = 0; i < given.tileIndices.size(); ++i) {
            EXPECT_EQ(FieldAt<std::uint16_t>(reinterpret_cast<const std::uint8_t*>(indices), i * 2),
                      given.tileIndices[i]);
        }
    }
    // The spec holds two overlays, so 2 is the first number past the end. The reader must answer
    // null there and not a pointer behind the table.
    EXPECT_EQ(wed.GetOverlay(2), nullptr);

    ASSERT_EQ(wed.GetDoorCount(), 2u);
    for (std::uint16_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const WedDoorSpec& given = spec.doors[index];
        const WedDoor* read = wed.GetDoor(index);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(FieldName(read->name), given.name);
        EXPECT_EQ(read->firstDoorTile, given.firstDoorTile);
        EXPECT_EQ(read->doorTileCount, given.doorTileCount);
        // A missing set is stored as a marker in the count field. For DOOR01 the two counts are 1
        // and the marker, for GATE the marker and 2.
        EXPECT_EQ(read->firstSetPolygonCount,
                  given.firstSet ? given.firstSet->size() : WedLayout::NoPolygonSet);
        EXPECT_EQ(read->secondSetPolygonCount,
                  given.secondSet ? given.secondSet->size() : WedLayout::NoPolygonSet);
    }
    const PackedU16* doorTiles = wed.GetDoorTileIndices();
    ASSERT_NE(doorTiles, nullptr);
    for (std::size_t i = 0; i < spec.doorTileIndices.size(); ++i) {
        EXPECT_EQ(FieldAt<std::uint16_t>(reinterpret_cast<const std::uint8_t*>(doorTiles), i * 2),
                  spec.doorTileIndices[i]);
    }

    // These tables are bare pointers that know no length. They are checked for null first, and the
    // loops below take their bounds from the spec.
    ASSERT_NE(wed.wallPolygons, nullptr);
    ASSERT_NE(wed.vertices, nullptr);
    ASSERT_NE(wed.screenCells, nullptr);
    // The polygons of the door sets are kept in the door specs, so this loop does not visit them;
    // for those the counts were compared above.
    for (std::size_t polygon = 0; polygon < spec.wallPolygons.size(); ++polygon) {
        EXPECT_TRUE(SameBytes(wed.wallPolygons[polygon], spec.wallPolygons[polygon]))
            << "polygon " << polygon;
    }
    // The bounding box follows the outline.
    EXPECT_EQ(wed.wallPolygons[inner].minX, 30);
    // The outline's y values are 30, 45, 50 and 44. The largest belongs to the third point, so a
    // box taken from the first and last points alone would not pass.
    EXPECT_EQ(wed.wallPolygons[inner].maxY, 50);
    for (std::size_t vertex = 0; vertex < spec.vertices.size(); ++vertex) {
        EXPECT_TRUE(SameBytes(wed.vertices[vertex], spec.vertices[vertex])) << "vertex " << vertex;
    }
    EXPECT_TRUE(SameBytes(wed.screenCells[0], spec.screenCells[0]));
    const PackedU16* polygonIndices = wed.GetPolygonIndexTable();
    ASSERT_NE(polygonIndices, nullptr);
    // Byte offset 2 is the second 16-bit entry of the table, and the spec listed outer first and
    // inner second.
    EXPECT_EQ(FieldAt<std::uint16_t>(reinterpret_cast<const std::uint8_t*>(polygonIndices), 2), inner);
}

// All control records stand in one flat list that is dealt out to the panels. On reading, one
// running number follows that list through every panel, so the order of records, kinds and panels
// must stay in step.
TEST(UiPanelWriterRoundTrip, PanelsAndEveryKindOfControlRecordReadBack) {
    const ControlPlace place{40, 3, 4, 50, 20, ControlFlagTracksHover};
    // The braces set the whole record to zero, so the fields not named here have known values when
    // the bytes are compared.
    SliderRecord slider{};
    slider.positionCount = 7;
    const std::vector<std::vector<std::uint8_t>> records = {
        WriteButtonRecord({30, 1, 2, 44, 44}, ControlKind::Button, "BUTTONS", 0x03, 5, 6),
        WriteLabelRecord(place, "NORMAL", 0x01, 1234, 0x00FF00, 0x112233),
        WriteSliderRecord({41, 0, 0, 80, 10}, slider),
        WriteTextEntryRecord({42, 5, 5, 90, 12}, "NORMAL", 16, "Hello", 1, 2),
        WriteEditFieldRecord({43, 0, 30, 90, 40}, ControlKind::EditField, "NORMAL", "Notes", 0, 0, 44),
        WriteScrollBarRecord({44, 90, 30, 8, 40}, ControlKind::ScrollBar, "SCROLL", 43),
        WriteTextAreaRecord({45, 0, 80, 100, 60}, "NORMAL", "TITLES", 0xFFFFFF, 0xC0C0C0, 0x000000, 44),
    };
    // Parallel to the records above: entry n is the kind of record n. A record added in one list
    // needs its entry at the same place in the other.
    const ControlKind kinds[] = {ControlKind::Button,    ControlKind::Label,     ControlKind::Slider,
                                 ControlKind::TextEntry, ControlKind::EditField, ControlKind::ScrollBar,
                                 ControlKind::TextArea};
    ChuiImageSpec spec;
    spec.panels.push_back({7, 0x0002, {records[0], records[1]}});
    // Takes the records from index 2 to the end, which is the slider up to the text area, five in
    // all.
    spec.panels.push_back({8, 0, {records.begin() + 2, records.end()}});
    // A panel without controls must read back with a count of zero, and the control loop below
    // then does not run for it.
    spec.panels.push_back({9, 0, {}});
    // Two places are given for three panels, and the second has an empty background name. The
    // third panel therefore has to read back with the default place.
    spec.places = {{10, 20, 300, 200, 1, "BACKDROP"}, {0, 400, 640, 80, 0, ""}};

    ChuiFile chui(BuildChuiImage(spec));
    ASSERT_NE(chui.Demand(), nullptr);
    ASSERT_EQ(chui.GetPanelCount(), 3u);
    // Counts across panels and is not reset: the second control of the first panel is record 1,
    // and the first control of the second panel is record 2.
    std::size_t record = 0;
    for (std::uint32_t panel = 0; panel < 3; ++panel) {
        SCOPED_TRACE(panel);
        const ChuiPanelSpec& given = spec.panels[panel];
        // The third panel has index 2 and the list of places has size 2, so it is compared with a
        // default ChuiPanelPlace. The size test also keeps the subscript inside the list.
        const ChuiPanelPlace where = panel < spec.places.size() ? spec.places[panel] : ChuiPanelPlace{};
        const ChuiPanel* read = chui.GetPanel(panel);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->id, given.id);
        EXPECT_EQ(read->flags, given.flags);
        EXPECT_EQ(read->x, where.x);
        EXPECT_EQ(read->y, where.y);
        EXPECT_EQ(read->width, where.width);
        EXPECT_EQ(read->height, where.height);
        EXPECT_EQ(read->backgroundFlag, where.backgroundFlag);
        EXPECT_EQ(FieldName(read->backgroundName), where.backgroundName);
        ASSERT_EQ(chui.GetControlCount(panel), given.controls.size());
        for (std::uint32_t control = 0; control < given.controls.size(); ++control, ++record) {
            const std::uint8_t* bytes = chui.GetControl(panel, control);
            ASSERT_NE(bytes, nullptr);
            // The kinds of record differ in length, so the comparison covers exactly the length of
            // the record that was written.
            EXPECT_EQ(std::memcmp(bytes, records[record].data(), records[record].size()), 0)
                << "control " << control;
            ControlHead head{};
            std::memcpy(&head, bytes, sizeof head);
            // The low byte of the flags holds the kind and the bits above it hold control flags.
            // Without the mask the label, which carries ControlFlagTracksHover, would not equal
            // its kind.
            EXPECT_EQ(static_cast<ControlKind>(head.flags & 0xFF), kinds[record]);
        }
    }
    // The heads the control writers made: place and flags.
    ControlHead label{};
    std::memcpy(&label, records[1].data(), sizeof label);
    EXPECT_EQ(label.id, 40u);
    EXPECT_EQ(label.x, 3);
    EXPECT_EQ(label.y, 4);
    EXPECT_EQ(label.width, 50);
    EXPECT_EQ(label.height, 20);
    // Clearing the low byte takes the kind away, and what is left must be just the flag given with
    // the place.
    EXPECT_EQ(label.flags & ~0xFF, ControlFlagTracksHover);
}

// The expected values are literals, read at the named offsets with explicit widths. The three text
// numbers 1001, 1002 and 1003 differ, so two swapped fields are noticed.
TEST(ItemSpellWriterRoundTrip, AnItemsHeaderAbilitiesAndEffectsReadBack) {
    ItemValues values;
    values.maxStack = 20;
    values.type = 9;
    values.flags = 0x41;
    values.nameRef = 1001;
    values.identifiedNameRef = 1002;
    values.price = 75;
    values.iconName = "IPOTION";
    values.groundPictureName = "GPOTION";
    values.identifyValue = 3;
    values.descriptionRef = 1003;
    // The item's own list has one effect and the ability's list has two, made from the different
    // numbers 12, 17 and 18. An effect fetched from the wrong list fails the comparison of bytes.
    values.equipEffects = {FeatureRecord(12, 1)};
    ItemAbilityValues drink;
    drink.type = 3;
    drink.range = 1;
    drink.maxCharges = 2;
    drink.effects = {FeatureRecord(17, 2), FeatureRecord(18, 1)};
    values.abilities = {drink};

    ItmFile item(BuildItem(values));
    ASSERT_NE(item.Demand(), nullptr);
    const std::uint8_t* header = item.header;
    EXPECT_EQ(FieldAt<std::uint16_t>(header, ItemHeaderField::MaxStack), 20);
    EXPECT_EQ(FieldAt<std::uint16_t>(header, ItemHeaderField::Type), 9);
    EXPECT_EQ(FieldAt<std::uint32_t>(header, ItemHeaderField::Flags), 0x41u);
    EXPECT_EQ(FieldAt<std::uint32_t>(header, ItemHeaderField::NameRef), 1001u);
    EXPECT_EQ(FieldAt<std::uint32_t>(header, ItemHeaderField::IdentifiedNameRef), 1002u);
    EXPECT_EQ(FieldAt<std::uint32_t>(header, ItemHeaderField::Price), 75u);
    EXPECT_EQ(NameAt(header, ItemHeaderField::IconName), "IPOTION");
    EXPECT_EQ(NameAt(header, ItemHeaderField::GroundPictureName), "GPOTION");
    EXPECT_EQ(FieldAt<std::uint16_t>(header, ItemHeaderField::IdentifyValue), 3);
    EXPECT_EQ(FieldAt<std::uint32_t>(header, ItemHeaderField::DescriptionRef), 1003u);
    // The count is asserted before the effect is fetched, because the next line dereferences the
    // returned pointer without a check of its own.
    ASSERT_EQ(item.GetEquipEffectCount(), 1);
    EXPECT_TRUE(SameBytes(*item.GetEquipEffect(0), values.equipEffects[0]));
    ASSERT_EQ(item.GetAbilityCount(), 1);
    const ItemAbility* ability = item.GetAbility(0);
    ASSERT_NE(ability, nullptr);
    // The ability type is one byte wide while range and charges are two. Reading the type as two
    // bytes would mix in the byte beside it.
    EXPECT_EQ(ReadAbilityField<std::uint8_t>(*ability, ItemAbilityField::Type), 3);
    EXPECT_EQ(ReadAbilityField<std::uint16_t>(*ability, ItemAbilityField::Range), 1);
    EXPECT_EQ(ReadAbilityField<std::uint16_t>(*ability, ItemAbilityField::MaxCharges), 2);
    ASSERT_EQ(item.GetAbilityEffectCount(0), 2);
    // Index 1 within ability 0 must give the effect made from 18. That works only if the reader
    // finds where the ability's run starts and then steps on by one record.
    EXPECT_TRUE(SameBytes(*item.GetAbilityEffect(0, 1), drink.effects[1]));
}

TEST(ItemSpellWriterRoundTrip, ASpellsHeaderAbilitiesAndEffectsReadBack) {
    SpellValues values;
    values.spellType = 2;
    values.level = 3;
    values.nameRef = 2001;
    values.flags = 0x4000;
    values.school = 5;
    // The two abilities are alike except for the minimum level and the effect number, and these
    // two values tell them apart when they are read back.
    for (const std::uint16_t level : {1, 5}) {
        SpellAbilityValues ability;
        ability.targetKind = 4;
        ability.range = 30;
        ability.minimumLevel = level;
        ability.castingSpeed = 6;
        ability.projectileType = 12;
        // The sum is an int and is cast to the 16-bit parameter. Level 1 gives effect number 21,
        // level 5 gives 25.
        ability.effects = {FeatureRecord(static_cast<std::uint16_t>(20 + level), 2)};
        values.abilities.push_back(ability);
    }

    SplFile spell(BuildSpell(values));
    ASSERT_NE(spell.Demand(), nullptr);
    const std::uint8_t* header = spell.header;
    EXPECT_EQ(FieldAt<std::int16_t>(header, SpellHeaderField::SpellType), 2);
    EXPECT_EQ(FieldAt<std::int16_t>(header, SpellHeaderField::Level), 3);
    EXPECT_EQ(FieldAt<std::int32_t>(header, SpellHeaderField::NameRef), 2001);
    EXPECT_EQ(FieldAt<std::uint32_t>(header, SpellHeaderField::Flags), 0x4000u);
    EXPECT_EQ(FieldAt<std::uint8_t>(header, SpellHeaderField::School), 5);
    ASSERT_EQ(spell.GetAbilityCount(), 2);
    for (std::int32_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const SpellAbilityValues& given = values.abilities[static_cast<std::size_t>(index)];
        const SpellAbility* ability = spell.GetAbility(index);
        ASSERT_NE(ability, nullptr);
        EXPECT_EQ(ReadAbilityField<std::uint8_t>(*ability, SpellAbilityField::TargetKind), given.targetKind);
        EXPECT_EQ(ReadAbilityField<std::uint16_t>(*ability, SpellAbilityField::Range), given.range);
        EXPECT_EQ(ReadAbilityField<std::uint16_t>(*ability, SpellAbilityField::MinimumLevel),
                  given.minimumLevel);
        EXPECT_EQ(ReadAbilityField<std::uint16_t>(*ability, SpellAbilityField::CastingSpeed),
                  given.castingSpeed);
        EXPECT_EQ(ReadAbilityField<std::uint16_t>(*ability, SpellAbilityField::ProjectileType),
                  given.projectileType);
        ASSERT_EQ(spell.GetAbilityEffectCount(index), 1);
        // Each ability has one effect, so for ability 1 this must be the effect made from 25. A
        // reader that began at the front of the effects for every ability would return the one
        // made from 21.
        EXPECT_TRUE(SameBytes(*spell.GetAbilityEffect(index, 0), given.effects[0]));
    }
}

TEST(StoreFileWriterRoundTrip, StockBoughtTypesAndValuesReadBackInEverySectionOrder) {
    StoreFileWriter writer;
    writer.header.storeKind = 1;
    // AddStock returns the writer, which allows the chain. The three lines use different amounts
    // and optional arguments, so they differ in more than their names.
    writer.AddStock("POTION", 5, 1).AddStock("SWORD", 1).AddStock("ARROW", 0, 20, true);
    writer.boughtTypes = {9, 17, 30};
    writer.AddTripleValue(1, 2, 3).AddTripleValue(40, 50, 60);
    writer.AddNamedValue("ROOM1", 5).AddNamedValue("ROOM2", 15);
    // The second order is the exact reverse of the first, so each section moves to another place.
    // A reader that expected the sections in one fixed order could pass at most one of the two
    // rounds.
    const std::vector<std::vector<StoreSection>> orders = {
        {StoreSection::Stock, StoreSection::BoughtTypes, StoreSection::TripleValues,
         StoreSection::NamedValues},
        {StoreSection::NamedValues, StoreSection::TripleValues, StoreSection::BoughtTypes,
         StoreSection::Stock},
    };
    for (const auto& order : orders) {
        // A new store for each order, so nothing loaded in the first round can satisfy the checks
        // of the second.
        Store store;
        ASSERT_TRUE(store.LoadImage(writer.Build(order)));
        EXPECT_EQ(store.header.storeKind, 1u);
        ASSERT_EQ(store.GetStockLineCount(), 3);
        for (std::size_t line = 0; line < 3; ++line) {
            EXPECT_TRUE(SameBytes(store.stock[line], writer.stock[line])) << "line " << line;
        }
        EXPECT_EQ(store.boughtTypes, writer.boughtTypes);
        // The three results start at zero and none of the expected numbers is zero, so a call that
        // reported success without filling them would be noticed.
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        std::uint32_t third = 0;
        ASSERT_TRUE(store.GetTripleValue(1, first, second, third));
        EXPECT_EQ(first, 40u);
        EXPECT_EQ(second, 50u);
        EXPECT_EQ(third, 60u);
        ResourceName valueName;
        std::uint32_t value = 0;
        // Index 1 is the second pair, ROOM2 with 15. Asking for the first pair would not show
        // whether the reader steps by the right record size.
        ASSERT_TRUE(store.GetNamedValue(1, valueName, value));
        EXPECT_EQ(valueName, ResourceName("ROOM2"));
        EXPECT_EQ(value, 15u);
    }
}

TEST(DialogueFileWriterRoundTrip, StatesTransitionsAndTheirTextsReadBack) {
    DialogueFileWriter writer;
    writer.flags = 3;
    // Triggers and actions are added first because the states and transitions below store the
    // numbers that these calls return.
    const std::uint32_t greeting = writer.AddStateTrigger("Global(\"MET\",\"GLOBAL\",0)");
    const std::uint32_t asked = writer.AddTransitionTrigger("PartyGoldGT(10)");
    const std::uint32_t pay = writer.AddAction("TakePartyGold(10)");
    DlgTransitionValues buy;
    buy.flags = DialogueTransitionFlag::HasReplyText | DialogueTransitionFlag::HasTrigger |
                DialogueTransitionFlag::HasActions;
    buy.replyTextRef = 11;
    buy.triggerIndex = asked;
    buy.actionIndex = pay;
    buy.nextDialogue = "INNKEEP";
    buy.nextState = 1;
    // This reply has no trigger and no action, and its flags say so by leaving those bits out. It
    // is used in both states.
    DlgTransitionValues leave;
    leave.flags = DialogueTransitionFlag::HasReplyText | DialogueTransitionFlag::EndsDialogue;
    leave.replyTextRef = 12;
    // The transitions of all states lie in one list, in the order of the AddState calls. The first
    // state owns entries 0 and 1. The second starts at 2 with its own copy of leave, which makes
    // three transitions from two values.
    writer.AddState(100, greeting, {buy, leave});
    writer.AddState(101, NoDialogueIndex, {leave});

    // The image stays in a variable because the records hold slices: the trigger and action texts
    // are fetched from these bytes at the end of the test.
    const std::vector<std::uint8_t> image = writer.Build();
    DialogueRecords records;
    std::string problem;
    ASSERT_EQ(ReadDialogueRecords(image, records, problem), DialogueReadResult::Read) << problem;
    EXPECT_EQ(records.header.flags, 3u);
    ASSERT_EQ(records.states.size(), 2u);
    EXPECT_EQ(records.states[0].textRef, 100u);
    EXPECT_EQ(records.states[0].firstTransition, 0u);
    EXPECT_EQ(records.states[0].transitionCount, 2u);
    EXPECT_EQ(records.states[0].triggerIndex, greeting);
    EXPECT_EQ(records.states[1].firstTransition, 2u);
    // Having no trigger needs a marker of its own, since 0 is the number of the first trigger in
    // the list.
    EXPECT_EQ(records.states[1].triggerIndex, NoDialogueIndex);
    ASSERT_EQ(records.transitions.size(), 3u);
    const DialogueTransitionRecord& read = records.transitions[0];
    EXPECT_EQ(read.flags, buy.flags);
    EXPECT_EQ(read.replyTextRef, 11u);
    EXPECT_EQ(read.triggerIndex, asked);
    EXPECT_EQ(read.actionIndex, pay);
    EXPECT_EQ(FieldName(read.nextDialogue), "INNKEEP");
    EXPECT_EQ(read.nextState, 1u);
    EXPECT_EQ(records.transitions[2].flags, leave.flags);
    // State triggers and transition triggers are kept in separate lists, and each list counts from
    // 0. One text in each shows that neither trigger landed in the other list.
    ASSERT_EQ(records.stateTriggers.size(), 1u);
    ASSERT_EQ(records.transitionTriggers.size(), 1u);
    ASSERT_EQ(records.actions.size(), 1u);
    EXPECT_EQ(DialogueSliceText(image, records.stateTriggers[0]), writer.stateTriggers[0]);
    EXPECT_EQ(DialogueSliceText(image, records.transitionTriggers[0]), "PartyGoldGT(10)");
    EXPECT_EQ(DialogueSliceText(image, records.actions[0]), "TakePartyGold(10)");
}

TEST(WorldMapWriterRoundTrip, MapsAreasAndLinkGroupsReadBackWithEveryCarriedByte) {
    WorldMapWriter writer;
    // AddArea and AddLink name no map, so the order of the calls decides where they go. The checks
    // below look for village and forest in map 0, the map that was open when they were added.
    writer.AddMap(800, 600);
    const std::int32_t village = writer.AddArea("AR1000", AreaFlagVisible | AreaFlagReachable, 100, 200);
    const std::int32_t forest = writer.AddArea("AR2000", AreaFlagVisible, 500, 80);
    // Village has two links to the same area in the groups A and C, with the costs 4 and 6. Forest
    // has one in B. The different costs show which group a link was read from.
    writer.AddLink(village, forest, 4, WorldMapLinkGroupId::A);
    writer.AddLink(village, forest, 6, WorldMapLinkGroupId::C);
    writer.AddLink(forest, village, 4, WorldMapLinkGroupId::B);
    writer.AddMap(320, 240);
    writer.AddArea("AR3000");
    // Every check runs for both values of the flag: whatever it changes in the image, the maps
    // read from it must be the same.
    for (const bool runsFirst : {false, true}) {
        SCOPED_TRACE(runsFirst);
        WorldMap map;
        ASSERT_TRUE(map.LoadImage(writer.Build(runsFirst)));
        ASSERT_EQ(map.GetMapCount(), 2u);
        for (std::int32_t index = 0; index < 2; ++index) {
            const WorldMapWriter::Map& given = writer.maps[static_cast<std::size_t>(index)];
            const WorldMapRecord* record = map.GetMap(index);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->width, given.record.width);
            EXPECT_EQ(record->height, given.record.height);
            // Covers the part of the record that has no named fields, so those bytes have to pass
            // through the writer and the reader unchanged.
            EXPECT_EQ(std::memcmp(record->bytes10, given.record.bytes10, sizeof record->bytes10), 0);
            ASSERT_EQ(map.GetAreaCount(index), given.areas.size());
            ASSERT_EQ(map.GetLinkCount(index), given.links.size());
            for (std::int32_t area = 0; area < static_cast<std::int32_t>(given.areas.size()); ++area) {
                EXPECT_TRUE(SameBytes(*map.GetArea(index, area), given.areas[static_cast<std::size_t>(area)]))
                    << "map " << index << " area " << area;
            }
            for (std::int32_t link = 0; link < static_cast<std::int32_t>(given.links.size()); ++link) {
                EXPECT_TRUE(SameBytes(*map.GetLink(index, link), given.links[static_cast<std::size_t>(link)]))
                    << "map " << index << " link " << link;
            }
        }
        const WorldMapAreaRecord* area = map.GetArea(0, village);
        EXPECT_EQ(FieldName(area->areaName), "AR1000");
        EXPECT_EQ(area->x, 100);
        EXPECT_EQ(area->y, 200);
        ASSERT_EQ(map.GetGroupLinkCount(0, village, WorldMapLinkGroupId::C), 1u);
        // The last argument counts within the group. Village has two links in all, but entry 0 of
        // group C is the one that costs 6, not its first link overall.
        const WorldMapLinkRecord* link = map.GetGroupLink(0, village, WorldMapLinkGroupId::C, 0);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->destination, static_cast<std::uint32_t>(forest));
        EXPECT_EQ(link->travelCost, 6u);
        EXPECT_EQ(map.GetGroupLinkCount(0, forest, WorldMapLinkGroupId::B), 1u);
        EXPECT_EQ(map.GetGroupLinkCount(0, forest, WorldMapLinkGroupId::A), 0u);
    }
}

TEST(ProjectileWriterRoundTrip, EveryKindReadsBackAsItsBody) {
    // Zeroed first, so that every byte the helpers below leave alone has a known value. The
    // comparison at the end covers these bytes too.
    ProjectileBodyKind3 area{};
    area.common = MakeCommonPart(ProjectileRecordKind::Area, 25);
    SetProjectileName(area.common.launchSound, "FIRE1");
    SetProjectileName(area.common.visualEffectName, "BURST");
    area.animation = MakeAnimationPart("FIREBALL");
    area.areaPart = MakeAreaPart(4);
    area.areaPart.triggerRadius = 80;
    ProjectileBodyKind2 flying{};
    flying.common = MakeCommonPart(ProjectileRecordKind::Animated, 12);
    flying.animation = MakeAnimationPart("ARROW");
    const ProjectileCommonPart plain = MakeCommonPart(ProjectileRecordKind::Plain, 30);

    struct Case {
        const char* label;
        std::vector<std::uint8_t> image;
        std::uint16_t kind;
        std::size_t bodySize;
        // The three bodies have different types, so a case keeps a plain pointer and a size. The
        // pointers refer to the local values above, which outlive the cases.
        const void* body;
    };
    const Case cases[] = {
        {"plain", WriteProjectileKind1(plain), ProjectileRecordKind::Plain, sizeof plain, &plain},
        {"animated", WriteProjectileKind2(flying), ProjectileRecordKind::Animated, sizeof flying, &flying},
        {"area", WriteProjectileKind3(area), ProjectileRecordKind::Area, sizeof area, &area},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::uint16_t kind = 0;
        // The reader fills the largest body whatever the kind is. A new zeroed one is used for
        // each case, so nothing remains from the case before.
        ProjectileBodyKind3 body{};
        ASSERT_TRUE(ReadProjectileImage(c.image.data(), c.image.size(), kind, body));
        EXPECT_EQ(kind, c.kind);
        // Only the first bodySize bytes are compared. This works for the smaller kinds because
        // they begin alike: the plain body is the common part, and the animated body is the common
        // part followed by the animation.
        EXPECT_EQ(std::memcmp(&body, c.body, c.bodySize), 0);
    }
}

TEST(VisualEffectWriterRoundTrip, ACompoundsTwoListsReadBackInOrder) {
    const std::vector<SubEffectRecord> first = {MakeSubEffect(0, 0, 1, "GLOW"),
                                                MakeSubEffect(5, 10, 2, "SPARK", 1)};
    // The lists have different lengths, two and one, and every start tick is different (0, 5 and
    // 20), so a swapped or lost list shows up.
    const std::vector<SubEffectRecord> second = {MakeSubEffect(20, 0, 1, "SMOKE")};
    const std::vector<std::uint8_t> image = WriteCompoundEffect(first, second);
    std::list<SubEffectRecord> read;
    ASSERT_TRUE(ReadSubEffects(image.data(), image.size(), read));
    ASSERT_EQ(read.size(), 3u);
    std::vector<SubEffectRecord> expected = first;
    // The reader returns a single list, in which the entries of the second list follow those of
    // the first.
    expected.insert(expected.end(), second.begin(), second.end());
    std::size_t index = 0;
    for (const SubEffectRecord& record : read) {
        SCOPED_TRACE(index);
        // A std::list has no subscript, so a counter walks beside it. The trace above takes the
        // number before this line moves it on, so a failure names the right record.
        const SubEffectRecord& given = expected[index++];
        EXPECT_EQ(record.startTick, given.startTick);
        EXPECT_EQ(record.repeatInterval, given.repeatInterval);
        EXPECT_EQ(record.kind, given.kind);
        EXPECT_EQ(record.name, given.name);
        EXPECT_EQ(record.subEffectFlags, given.subEffectFlags);
    }
}

TEST(EffectFileWriterRoundTrip, TheBodyReadsBackAsTheEffectsBody) {
    EffectBody body;
    // Clear comes before the writes, so fields the test does not set start from a known state and
    // the written ones stay.
    body.Clear();
    body.Write<std::uint32_t>(EffectBodyField::Opcode, 17);
    body.Write<std::uint32_t>(EffectBodyField::Timing, EffectTiming::Seconds);
    body.Write<std::uint32_t>(EffectBodyField::Duration, 30);
    body.Write<std::int32_t>(EffectBodyField::Param1, 8);
    const std::vector<std::uint8_t> file = BuildEffectFile(body);
    ASSERT_EQ(file.size(), EffectFileRef::HeaderSize + body.bytes.size());
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "EFF V2.0");
    // The call gets the whole file, header included, and not just the body, so the body has to be
    // found behind HeaderSize bytes.
    const auto effect = EffectFileRef::CreateEffectFromData(file.data(), file.size());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetOpcode(), 17u);
    EXPECT_EQ(effect->GetTiming(), EffectTiming::Seconds);
    EXPECT_EQ(effect->body.Read<std::uint32_t>(EffectBodyField::Duration), 30u);
    EXPECT_EQ(effect->body.Read<std::int32_t>(EffectBodyField::Param1), 8);
}

TEST(ResourceFolderWriterRoundTrip, AWrittenResourceIsFoundByNameAndTypeInEveryLetterCase) {
    struct Case {
        LetterCase nameCase;
        LetterCase extensionCase;
        const char* fileName;
    };
    // The last row mixes the cases, lower for the name and upper for the extension, so the two
    // settings must act independently. Every file is later asked for as "potion", which matters
    // where the file system tells letter cases apart.
    const Case cases[] = {
        {LetterCase::AsGiven, LetterCase::AsGiven, "Potion.itm"},
        {LetterCase::Upper, LetterCase::Upper, "POTION.ITM"},
        {LetterCase::Lower, LetterCase::Upper, "potion.ITM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        // A new folder for each case. In a shared one, the file of an earlier case could answer
        // the lookup and hide a failure.
        ScratchFolder scratch;
        ResourceFolderWriter folder(scratch.Path());
        const std::vector<std::uint8_t> bytes = BuildItem({});
        const std::filesystem::path path =
            folder.Write("Potion", ResourceType::Itm, bytes, c.nameCase, c.extensionCase);
        EXPECT_EQ(path, scratch.Path() / c.fileName);
        ResourceManager manager;
        manager.AddFolder(scratch.Path(), 0);
        ResourceFile* file = manager.Get("potion", ResourceType::Itm, 1);
        ASSERT_NE(file, nullptr);
        // The bytes belong to the resource, so the comparison happens between DemandBase and
        // ReleaseBase. The file itself goes back through Return, which pairs with Get.
        const std::uint8_t* data = file->DemandBase();
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(file->GetImageSize(), bytes.size());
        EXPECT_EQ(std::memcmp(data, bytes.data(), bytes.size()), 0);
        file->ReleaseBase();
        manager.Return(file);
    }
    // An unknown type writes nothing.
    ScratchFolder scratch;
    EXPECT_TRUE(ResourceFolderWriter(scratch.Path()).Write("X", 0xEEEE, std::string_view("x")).empty());
    // The name alone is empty too, so a caller can find out that a type has no extension without
    // writing anything.
    EXPECT_TRUE(ResourceFolderWriter::FileName("X", 0xEEEE).empty());
}

TEST(TextTableWriterRoundTrip, TheDefaultColumnsRowsAndCellsReadBack) {
    TextTableWriter writer("*");
    writer.Columns({"CHANCE", "DICE", "NAME"});
    writer.Row("FIRST", std::vector<std::string>{"10", "3", "Goblin"});
    // The vector types are spelled out to select the overload for text or for numbers. This row is
    // named "2" although it stands at index 1, so a lookup that took the name for an index would
    // land on another row.
    writer.Row("2", std::vector<std::int32_t>{-4, 0, 7});
    // A row may have fewer cells than there are columns. This one fills the first of three.
    writer.Row("SHORT", std::vector<std::string>{"1"});
    ScratchFolder scratch;
    // Write answers an empty path when it wrote nothing, so the test stops here before it tries to
    // load a table that is not there.
    ASSERT_FALSE(
        ResourceFolderWriter(scratch.Path()).Write("RULES", ResourceType::TextTable, writer.Build()).empty());
    ResourceManager manager;
    manager.AddFolder(scratch.Path(), 0);
    // Load gets a name and no manager, so the table is looked up through the active one. The
    // earlier manager is remembered so that it can be put back.
    ResourceManager* previous = GetActiveResourceManager();
    SetActiveResourceManager(&manager);
    {
        // The inner block ends the table's life while the manager it was loaded through is still
        // the active one.
        TextTable table;
        table.Load(ResourceName("RULES"));
        ASSERT_EQ(table.GetColumnCount(), 3);
        ASSERT_EQ(table.GetRowCount(), 3);
        std::string fallback;
        EXPECT_EQ(table.GetDefault(fallback), "*");
        // Columns and rows count from 0, and the column of row names is not counted: column 2 is
        // the third heading.
        EXPECT_EQ(table.GetColumnName(2), "NAME");
        EXPECT_EQ(table.GetRowName(1), "2");
        EXPECT_EQ(table.Get("NAME", "FIRST"), "Goblin");
        // The column comes first and the row second, both by name. Row "2" holds -4, 0 and 7, so
        // CHANCE gives -4 and NAME gives 7.
        EXPECT_EQ(table.GetInt("CHANCE", "2"), -4);
        EXPECT_EQ(table.GetInt("NAME", "2"), 7);
        EXPECT_EQ(table.Get("CHANCE", "SHORT"), "1");
        // A row or column the table does not have answers the default.
        EXPECT_EQ(table.Get("DICE", "THIRD"), "*");
        // Here the row exists and the column does not; the line before has it the other way round.
        EXPECT_EQ(table.Get("SIDES", "FIRST"), "*");
    }
    // The manager is a local of this test, so the active pointer must stop referring to it before
    // the test returns.
    SetActiveResourceManager(previous);
}

}  // namespace
}  // namespace wf::authoring
