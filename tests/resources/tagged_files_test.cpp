// The demand protocol that every resource class shares: the header test on
// the first demand, no second test while a demand that passed is
// outstanding, a new test after the last release, and the answers of a file
// that fails.

#include "resources/tagged_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "authoring/byte_image_writer.h"
#include "authoring/item_spell_writer.h"
#include "authoring/tile_map_writer.h"
#include "authoring/ui_panel_writer.h"
#include "managed_resource_test.h"
#include "resources/chui_file.h"
#include "resources/item_spell_files.h"
#include "resources/plain_resource_file.h"
#include "resources/wed_file.h"

namespace wf {
namespace {

using authoring::BuildTaggedHeader;

// One row per resource class. The label serves both as the trace text and as the resource name
// given to Put, the type code decides which class gets built, and expected is compared with the
// class that came out.
struct Kind {
    const char* label;
    std::uint16_t type;
    std::type_index expected;
    std::vector<std::uint8_t> image;  // a valid file of the kind
};

// WED, CHUI, ITM and SPL need images from their own writers because they have sections to be read,
// while a matching tag and version is enough for the other eight. GAME and EFF carry V2.0 here and
// the rest of those eight V1.0; the wrong version in a row makes its first Demand answer null.
std::vector<Kind> TaggedKinds() {
    authoring::WedImageSpec wed;
    // A single overlay of one cell is the smallest map on which GetTileCell(0, 0, 0) has something
    // to find.
    wed.overlays.push_back({1, 1, "TILES", {authoring::MakeTileCell(7)}, {0}});
    authoring::ChuiImageSpec chui;
    chui.panels.push_back({1, 0, {authoring::MakeControlRecord(5, 0, 0, 10, 10, 0)}});
    authoring::ItemSpellImageSpec itemSpell;
    // The same spec feeds both the item and the spell image. It has one ability with one effect
    // and no equip effects, so a demanded item built from it counts zero of those.
    itemSpell.abilities.push_back({1, {authoring::MakeEffectRecord(3)}});
    return {
        {"WED", ResourceType::Wed, typeid(WedFile), authoring::BuildWedImage(wed)},
        {"CHUI", ResourceType::Chui, typeid(ChuiFile), authoring::BuildChuiImage(chui)},
        {"ITM", ResourceType::Itm, typeid(ItmFile), authoring::BuildItemImage(itemSpell)},
        {"SPL", ResourceType::Spl, typeid(SplFile), authoring::BuildSpellImage(itemSpell)},
        {"CRE", ResourceType::Cre, typeid(CreFile), BuildTaggedHeader("CRE ", "V1.0", 16)},
        {"AREA", ResourceType::Area, typeid(AreaFile), BuildTaggedHeader("AREA", "V1.0", 16)},
        {"DLG", ResourceType::Dlg, typeid(DlgFile), BuildTaggedHeader("DLG ", "V1.0", 16)},
        {"GAME", ResourceType::Game, typeid(GameFile), BuildTaggedHeader("GAME", "V2.0", 16)},
        {"STOR", ResourceType::Stor, typeid(StorFile), BuildTaggedHeader("STOR", "V1.0", 16)},
        {"WMAP", ResourceType::Wmap, typeid(WmapFile), BuildTaggedHeader("WMAP", "V1.0", 16)},
        {"EFF", ResourceType::Eff, typeid(EffFile), BuildTaggedHeader("EFF ", "V2.0", 16)},
        {"CHR", ResourceType::Chr, typeid(ChrFile), BuildTaggedHeader("CHR ", "V1.0", 16)},
    };
}

// Adds nothing to the fixture; it groups the tests that need a manager, a data folder and Put. The
// TaggedFileDemands tests build their file objects directly instead.
class TaggedFilesTest : public test::ManagedResourceTest {};

TEST_F(TaggedFilesTest, EveryTaggedKindIsBuiltByItsTypeCodeDemandedTestedReadAndReleased) {
    for (const Kind& kind : TaggedKinds()) {
        SCOPED_TRACE(kind.label);
        auto* file = Put<TaggedResourceFile>(kind.label, kind.type, kind.image);
        ASSERT_NE(file, nullptr);
        // Put was asked only for the base class, so typeid of the dereferenced pointer is what
        // reveals the class chosen for the type code. It must be applied to the object, as typeid
        // of the pointer itself would give the static type.
        EXPECT_EQ(std::type_index(typeid(*file)), kind.expected);
        // Building the object must not test the header; valid stays 0 until a Demand has passed.
        EXPECT_EQ(file->valid, 0u);

        const std::uint8_t* image = file->Demand();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(file->valid, 1u);
        // This must stop the test on a mismatch, because the memcmp below reads kind.image.size()
        // bytes from the image.
        ASSERT_EQ(file->GetImageSize(), kind.image.size());
        EXPECT_EQ(std::memcmp(image, kind.image.data(), kind.image.size()), 0);

        // Release answers the number of demands left. One demand was made, so the answer is 0, and
        // that last release also takes valid back to 0.
        EXPECT_EQ(file->Release(), 0);
        EXPECT_EQ(file->valid, 0u);
        EXPECT_EQ(file->GetDemandCount(), 0);
    }
}

// The type alone selects the class that tests the image, so a row can pair a class with a foreign
// tag. The accepted flag is the expected outcome of Demand.
struct HeaderCase {
    const char* label;
    std::uint16_t type;
    std::vector<std::uint8_t> image;
    bool accepted;
};

// Stores pass with either of two tags but one version, characters with one tag but either of two
// versions. The refused rows stay close to a valid header: STOP differs from STOR in one letter,
// "area" only in case, and the cut world map has 7 bytes where tag and version take 8.
std::vector<HeaderCase> HeaderCases() {
    std::vector<HeaderCase> cases{
        {"STOO is a store", ResourceType::Stor, BuildTaggedHeader("STOO", "V1.0"), true},
        {"STOR without anything after the header", ResourceType::Stor, BuildTaggedHeader("STOR", "V1.0"),
         true},
        {"STOP is no store", ResourceType::Stor, BuildTaggedHeader("STOP", "V1.0"), false},
        {"a store of version V2.0", ResourceType::Stor, BuildTaggedHeader("STOO", "V2.0"), false},
        {"character V1.0", ResourceType::Chr, BuildTaggedHeader("CHR ", "V1.0"), true},
        {"character V2.0", ResourceType::Chr, BuildTaggedHeader("CHR ", "V2.0"), true},
        {"character V2.1", ResourceType::Chr, BuildTaggedHeader("CHR ", "V2.1"), false},
        {"game V1.0", ResourceType::Game, BuildTaggedHeader("GAME", "V1.0"), false},
        {"effect V1.0", ResourceType::Eff, BuildTaggedHeader("EFF ", "V1.0"), false},
        {"creature V2.0", ResourceType::Cre, BuildTaggedHeader("CRE ", "V2.0"), false},
        {"the tag in lower case", ResourceType::Area, BuildTaggedHeader("area", "V1.0"), false},
        {"another kind's tag", ResourceType::Dlg, BuildTaggedHeader("CRE ", "V1.0"), false},
        {"a world map with the version cut short",
         ResourceType::Wmap,
         {'W', 'M', 'A', 'P', 'V', '1', '.'},
         false},
        {"an empty creature file", ResourceType::Cre, {}, false},
        {"a WED header of another version", ResourceType::Wed, BuildTaggedHeader("WED ", "V1.0", 64), false},
        {"an item file tagged as a spell", ResourceType::Itm, BuildTaggedHeader("SPL ", "V1  ", 0x80), false},
        {"a CHUI of version V1.0", ResourceType::Chui, BuildTaggedHeader("CHUI", "V1.0", 64), false},
    };
    return cases;
}

TEST_F(TaggedFilesTest, TagAndVersionTestAcceptsTheListedAlternativesAndNothingElse) {
    int row = 0;
    for (const HeaderCase& c : HeaderCases()) {
        SCOPED_TRACE(c.label);
        // The labels are phrases for the trace, so the resource names come from the row number
        // instead: CASE0, CASE1 and so on. They stay distinct even where several rows share a
        // type.
        auto* file = Put<TaggedResourceFile>("CASE" + std::to_string(row++), c.type, c.image);
        ASSERT_NE(file, nullptr);
        // Two demands at once: a file that failed is tested again, and fails again.
        const std::uint8_t* first = file->Demand();
        const std::uint8_t* second = file->Demand();
        EXPECT_EQ(first != nullptr, c.accepted);
        EXPECT_EQ(second != nullptr, c.accepted);
        EXPECT_EQ(file->valid, c.accepted ? 1u : 0u);
        // A demand that answered null counts like any other. Refused rows therefore also stand at
        // 2 here and need both releases, which answer 1 and then 0.
        EXPECT_EQ(file->GetDemandCount(), 2);
        EXPECT_EQ(file->Release(), 1);
        EXPECT_EQ(file->Release(), 0);
        EXPECT_EQ(file->valid, 0u);
    }
}

// A creature file that counts its header tests.
class CountingCreFile : public CreFile {
public:
    using CreFile::CreFile;
    // Runs on over the whole life of the object and is not reset by a release, so the values
    // expected in the tests are totals.
    int parses = 0;

protected:
    // The count goes up before the real test runs, so refused images are counted too. The base
    // class's answer is passed on unchanged, which leaves acceptance exactly as it is for a plain
    // CreFile.
    bool ParseImage(const std::uint8_t* image, std::size_t size) override {
        ++parses;
        return CreFile::ParseImage(image, size);
    }
};

TEST(TaggedFileDemands, ASecondDemandDoesNotTestAgainAndTheFirstAfterTheLastReleaseDoes) {
    CountingCreFile file(BuildTaggedHeader("CRE ", "V1.0", 4));
    const std::uint8_t* first = file.Demand();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(file.parses, 1);
    // Both holders must get the same address, with parses still at 1: the second demand joins the
    // first and does not start over.
    EXPECT_EQ(file.Demand(), first);
    EXPECT_EQ(file.parses, 1);
    EXPECT_EQ(file.Release(), 1);
    EXPECT_EQ(file.valid, 1u);  // a demand is still outstanding
    EXPECT_EQ(file.Release(), 0);
    EXPECT_EQ(file.valid, 0u);

    EXPECT_NE(file.Demand(), nullptr);
    // The count had dropped to 0 in between, so this demand starts a new cycle and brings the
    // total from 1 to 2.
    EXPECT_EQ(file.parses, 2);
    file.Release();
}

// What suppresses a new test is a demand that passed, not merely one that is outstanding. The
// total goes 1, 2 with both failed demands still held, then 3 after they have been released.
TEST(TaggedFileDemands, AFileThatFailedIsTestedOnEveryDemand) {
    CountingCreFile file(BuildTaggedHeader("CRE ", "V9.9"));
    EXPECT_EQ(file.Demand(), nullptr);
    EXPECT_EQ(file.Demand(), nullptr);
    EXPECT_EQ(file.parses, 2);
    file.Release();
    file.Release();
    EXPECT_EQ(file.Demand(), nullptr);
    EXPECT_EQ(file.parses, 3);
    EXPECT_EQ(file.Release(), 0);
}

TEST(TaggedFileDemands, ReleaseWithDemandsOutstandingLeavesValidAndThePointersAlone) {
    authoring::ChuiImageSpec spec;
    spec.panels.push_back({1, 0, {authoring::MakeControlRecord(5, 0, 0, 10, 10, 0)}});
    ChuiFile file(authoring::BuildChuiImage(spec));
    const std::uint8_t* image = file.Demand();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(file.Demand(), image);
    // Saved while two demands are held, so that the comparisons after the first release show
    // whether it cleared or moved the pointers.
    const ChuiPanel* panels = file.panels;
    const ChuiControlTableEntry* controls = file.controlTable;

    EXPECT_EQ(file.Release(), 1);
    EXPECT_EQ(file.valid, 1u);
    EXPECT_EQ(file.header, image);
    EXPECT_EQ(file.panels, panels);
    EXPECT_EQ(file.controlTable, controls);
    // Equal pointers alone would not show that the tables can still be used, so a control is also
    // looked up through them.
    EXPECT_NE(file.GetControl(0, 0), nullptr);

    EXPECT_EQ(file.Release(), 0);
    EXPECT_EQ(file.valid, 0u);
    EXPECT_EQ(file.header, nullptr);
    EXPECT_EQ(file.panels, nullptr);
    EXPECT_EQ(file.controlTable, nullptr);
}

// The same for the kinds whose sections are more than a table or two: every
// section pointer, and a record read through it, survives a release that
// leaves a demand outstanding (the WED's private copy included).
TEST(TaggedFileDemands, ReleaseWithDemandsOutstandingKeepsEverySectionOfWedItemAndSpell) {
    // Every section compared below gets at least one record, so each saved pointer has data behind
    // it.
    authoring::WedImageSpec wedSpec;
    wedSpec.overlays.push_back({1, 1, "TILES", {authoring::MakeTileCell(7)}, {0}});
    wedSpec.doors.push_back(
        {"DOOR01", 0, 1, std::vector{authoring::MakeWallPolygon(0, 2, 0x01)}, std::nullopt});
    wedSpec.doorTileIndices = {0};
    wedSpec.screenCells = {{0, 1}};
    wedSpec.polygonIndices = {0};
    wedSpec.wallPolygons = {authoring::MakeWallPolygon(0, 2, 0x01)};
    wedSpec.vertices = {{0, 0}, {10, 10}};
    WedFile wed(authoring::BuildWedImage(wedSpec));
    std::uint8_t* image = wed.Demand();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(wed.Demand(), image);
    // The writer leaves stateBits at 0, so finding 0x0042 again after the first release shows that
    // the private copy was neither dropped nor built afresh.
    wed.GetTileCell(0, 0, 0)->stateBits = 0x0042;  // a door tile's write into the copy
    // The sections have different types; as const void pointers they fit one vector and one
    // comparison. The second list must name them in the same order.
    const std::vector<const void*> wedSections{
        wed.header,       wed.overlays, wed.secondaryHeader, wed.screenCells,
        wed.wallPolygons, wed.vertices, wed.GetDoor(0),      wed.GetDoorTileIndices()};
    EXPECT_EQ(wed.Release(), 1);
    EXPECT_EQ(wed.valid, 1u);
    // The outer parentheses are needed: without them the preprocessor would split the braced list
    // at its commas into extra macro arguments.
    EXPECT_EQ(
        (std::vector<const void*>{wed.header, wed.overlays, wed.secondaryHeader, wed.screenCells,
                                  wed.wallPolygons, wed.vertices, wed.GetDoor(0), wed.GetDoorTileIndices()}),
        wedSections);
    ASSERT_NE(wed.GetTileCell(0, 0, 0), nullptr);
    EXPECT_EQ(wed.GetTileCell(0, 0, 0)->stateBits, 0x0042);
    EXPECT_EQ(wed.vertices[1].x, 10);
    EXPECT_EQ(wed.Release(), 0);
    EXPECT_EQ(wed.valid, 0u);
    EXPECT_EQ(wed.vertices, nullptr);

    authoring::ItemSpellImageSpec itemSpell;
    itemSpell.equipEffects = {authoring::MakeEffectRecord(1)};
    itemSpell.abilities.push_back({1, {authoring::MakeEffectRecord(3)}});
    ItmFile item(authoring::BuildItemImage(itemSpell));
    SplFile spell(authoring::BuildSpellImage(itemSpell));
    // Generic because ItmFile and SplFile are separate classes with the same member names. A
    // failed ASSERT leaves only the lambda, so the spell is still checked when the item fails.
    const auto expectKept = [](auto& file) {
        const std::uint8_t* data = file.Demand();
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(file.Demand(), data);
        const auto* abilities = file.abilities;
        const auto* effects = file.effects;
        EXPECT_EQ(file.Release(), 1);
        EXPECT_EQ(file.valid, 1u);
        EXPECT_EQ(file.header, data);
        EXPECT_EQ(file.abilities, abilities);
        EXPECT_EQ(file.effects, effects);
        EXPECT_EQ(file.GetEquipEffectCount(), 1);
        EXPECT_NE(file.GetAbilityEffect(0, 0), nullptr);
        EXPECT_EQ(file.Release(), 0);
        EXPECT_EQ(file.abilities, nullptr);
        EXPECT_EQ(file.effects, nullptr);
    };
    {
        SCOPED_TRACE("ITM");
        expectKept(item);
    }
    {
        SCOPED_TRACE("SPL");
        expectKept(spell);
    }
}

TEST(TaggedFileDemands, BytesThatCannotBeHadAnswerNullAndTheDemandIsStillCounted) {
    // Built outside a manager and without an image: there are no bytes.
    CreFile creature;
    EXPECT_EQ(creature.Demand(), nullptr);
    EXPECT_EQ(creature.valid, 0u);
    // The caller owes a Release even after a null answer; leaving it out would keep the count at
    // 1.
    EXPECT_EQ(creature.GetDemandCount(), 1);
    EXPECT_EQ(creature.Release(), 0);

    WedFile wed;
    // Any non-null address will do, since the pointer is only compared and not read through.
    wed.overlays = reinterpret_cast<WedOverlay*>(&wed);  // a stale value the test must clear
    EXPECT_EQ(wed.Demand(), nullptr);
    EXPECT_EQ(wed.overlays, nullptr);
    EXPECT_EQ(wed.header, nullptr);
    wed.Release();
}

TEST_F(TaggedFilesTest, AFileThatIsGoneWhenDemandedAnswersNull) {
    auto* creature = Put<CreFile>("GONE", ResourceType::Cre, BuildTaggedHeader("CRE ", "V1.0"));
    ASSERT_NE(creature, nullptr);
    // The order matters: the object is built while the file exists, then the file goes, and
    // Refresh lists the folder again so the index no longer offers it. Only then is the first
    // demand made.
    std::filesystem::remove(data_.Path() / test::ResourceFolderBuilder::FileName("GONE", ResourceType::Cre));
    manager_.GetIndex().Refresh();
    EXPECT_EQ(creature->Demand(), nullptr);
    EXPECT_EQ(creature->valid, 0u);
    EXPECT_EQ(creature->Release(), 0);
}

// The engine may keep a resource's bytes demanded through the base alone
// (ResourceFile::DemandBase), around or across the class's own demands. The
// sections belong to the bytes: they go when the last demand of either kind
// goes, and the next demand tests the file again and starts from its bytes.
TEST_F(TaggedFilesTest, TheSectionsGoWithTheLastDemandAlsoWhenItWasMadeThroughTheBase) {
    manager_.SetCacheLimit(0);  // released bytes are freed at once
    const std::vector<Kind> kinds = TaggedKinds();
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.label);
        auto* file = Put<TaggedResourceFile>(kind.label, kind.type, kind.image);
        ASSERT_NE(file, nullptr);
        // Both kinds of demand share one count, which is 2 after the next line. The class's own
        // Release therefore answers 1, and ReleaseBase is the call that reaches 0 and has to clear
        // the sections.
        ASSERT_NE(file->DemandBase(), nullptr);
        ASSERT_NE(file->Demand(), nullptr);
        EXPECT_EQ(file->Release(), 1);
        EXPECT_EQ(file->valid, 1u);  // the bytes are still demanded
        EXPECT_EQ(file->ReleaseBase(), 0);
        EXPECT_EQ(file->valid, 0u);
        // Only these three kinds have their sections checked here; for the others the drop of
        // valid to 0 is the whole check.
        if (auto* chui = dynamic_cast<ChuiFile*>(file)) {
            EXPECT_EQ(chui->header, nullptr);
            EXPECT_EQ(chui->GetPanelCount(), 0u);
            EXPECT_EQ(chui->GetPanel(0), nullptr);
        } else if (auto* item = dynamic_cast<ItmFile*>(file)) {
            EXPECT_EQ(item->header, nullptr);
            // -1 means there is no header to read. This item has no equip effects, so while
            // demanded it would answer 0, and the two cases stay distinguishable.
            EXPECT_EQ(item->GetEquipEffectCount(), -1);
            EXPECT_EQ(item->GetAbility(0), nullptr);
        } else if (auto* wed = dynamic_cast<WedFile*>(file)) {
            EXPECT_EQ(wed->header, nullptr);
            EXPECT_EQ(wed->GetOverlay(0), nullptr);
        }
    }
}

TEST_F(TaggedFilesTest, AWedWrittenToStartsAgainFromTheFileAfterADemandThroughTheBaseWasTheLast) {
    authoring::WedImageSpec spec;
    spec.overlays.push_back({1, 1, "TILES", {authoring::MakeTileCell(7)}, {0}});
    auto* wed = Put<WedFile>("AR0100", ResourceType::Wed, authoring::BuildWedImage(spec));
    ASSERT_NE(wed, nullptr);
    ASSERT_NE(wed->Demand(), nullptr);
    wed->GetTileCell(0, 0, 0)->stateBits = 0x0042;  // a door tile's write
    // Taken while the altered copy is in use, so that the last demand to go is one made through
    // the base.
    ASSERT_NE(wed->DemandBase(), nullptr);
    EXPECT_EQ(wed->Release(), 1);
    EXPECT_EQ(wed->ReleaseBase(), 0);

    ASSERT_NE(wed->Demand(), nullptr);
    ASSERT_NE(wed->GetTileCell(0, 0, 0), nullptr);
    // Back to the file's own value: the write went to the copy alone, and the copy did not outlive
    // the last demand.
    EXPECT_EQ(wed->GetTileCell(0, 0, 0)->stateBits, 0);
    EXPECT_EQ(wed->Release(), 0);
}

TEST_F(TaggedFilesTest, PlainDataAcceptsAnyImageThatCanBeHad) {
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> images{
        {"EMPTY", {}},
        {"ONEBYTE", {0x00}},
        {"WEDLIKE", BuildTaggedHeader("WED ", "V1.3")},
        {"BADWED", BuildTaggedHeader("WED ", "V0.0", 3)},
        {"TEXT", {'h', 'e', 'l', 'l', 'o', '\r', '\n'}},
    };
    for (const auto& [name, bytes] : images) {
        SCOPED_TRACE(name);
        auto* file = Put<PlainResourceFile>(name, ResourceType::PlainData, bytes);
        ASSERT_NE(file, nullptr);
        const std::uint8_t* image = file->Demand();
        // An empty file must still answer a non-null pointer, since null is kept for bytes that
        // cannot be had, as with the unbound object below.
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(file->valid, 1u);
        ASSERT_EQ(file->GetImageSize(), bytes.size());
        // The empty check comes first because data() of an empty vector may be null, which must
        // not be handed to memcmp.
        EXPECT_TRUE(bytes.empty() || std::memcmp(image, bytes.data(), bytes.size()) == 0);
        EXPECT_EQ(file->Release(), 0);
        EXPECT_EQ(file->valid, 0u);
    }
    PlainResourceFile unbound;
    EXPECT_EQ(unbound.Demand(), nullptr);
    EXPECT_EQ(unbound.valid, 0u);
    unbound.Release();
}

}  // namespace
}  // namespace wf
