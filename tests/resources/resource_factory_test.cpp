/*
 * Checks the mapping between type codes, resource classes and file extensions, then loads a few
 * resources through a manager that uses the factory. The first tests call the factory's static
 * functions directly and compare the answers with literal codes or with the engine's own extension
 * functions. The later ones use the fixture, which installs the factory, so Put writes a file, has
 * the manager build its object and casts that to the expected class. Demand and Release then show
 * whether the object delivers the file's contents.
 */
#include "resources/resource_factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/bitmap_resource.h"
#include "engine/image_set_resource.h"
#include "engine/picture.h"
#include "engine/record_resource.h"
#include "engine/resource_types.h"
#include "engine/text_resource.h"
#include "engine/tile_set_resource.h"
#include "managed_resource_test.h"
#include "resources/chui_file.h"
#include "resources/item_spell_files.h"
#include "resources/plain_resource_file.h"
#include "resources/tagged_files.h"
#include "resources/wed_file.h"

namespace wf {
namespace {

// The parameter is unsigned char because std::toupper is undefined for negative values, which a
// plain char may hold.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Gives the third spelling for the letter case test, such as "Abc" from "abc". The emptiness test
// guards the access to the first character.
std::string Capitalised(std::string text) {
    if (!text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    return text;
}

TEST(ResourceFactory, BuildsTheClassOfEveryTypeCode) {
    // The codes are plain numbers and not the ResourceType names, so a constant whose value
    // changes cannot carry the expectation along with it.
    const std::vector<std::pair<std::uint16_t, std::type_index>> cases{
        {1001, typeid(WedFile)},
        {1002, typeid(ChuiFile)},
        {1005, typeid(ItmFile)},
        {1006, typeid(SplFile)},
        {1007, typeid(TextResource)},
        {1008, typeid(TextResource)},
        {1009, typeid(CreFile)},
        {1010, typeid(AreaFile)},
        {1011, typeid(DlgFile)},
        {1012, typeid(TextResource)},
        {1013, typeid(GameFile)},
        {1014, typeid(StorFile)},
        {1015, typeid(WmapFile)},
        {1016, typeid(EffFile)},
        {1017, typeid(TextResource)},
        {1018, typeid(ChrFile)},
        {1019, typeid(RecordResource)},
        {1020, typeid(RecordResource)},
        {1021, typeid(RecordResource)},
        {1022, typeid(PlainResourceFile)},
        // Not game types: the engine's own objects.
        {1003, typeid(TileSetResource)},
        {1004, typeid(PictureResource)},
        {4, typeid(ResourceFile)},
        {1, typeid(BitmapResource)},
        {1000, typeid(ImageSetResource)},
        {1100, typeid(ImageSetResource)},
    };
    for (const auto& [type, expected] : cases) {
        const std::unique_ptr<ResourceFile> object = ResourceFactory::CreateResource(type);
        // Has to stop the test on null, because the next line dereferences the object.
        ASSERT_NE(object, nullptr) << type;
        // typeid of the dereferenced object gives its dynamic type, and the match is exact: a
        // class derived from the expected one would fail. Code 4 must therefore give a plain
        // ResourceFile.
        EXPECT_EQ(std::type_index(typeid(*object)), expected) << type;
    }
}

TEST(ResourceFactory, TheGameTypesAreTheTwentyCodesOfTheGame) {
    std::set<std::uint16_t> expected{1001, 1002};
    // 1005 to 1022 are 18 codes, which with 1001 and 1002 make 20.
    for (std::uint16_t type = 1005; type <= 1022; ++type) {
        expected.insert(type);
    }
    const auto types = ResourceFactory::GetGameTypes();
    // The size is tested apart from the set below, since a set would swallow a code listed twice.
    EXPECT_EQ(types.size(), 20u);
    EXPECT_EQ(std::set<std::uint16_t>(types.begin(), types.end()), expected);
    EXPECT_EQ(types.front(), ResourceType::Chui);  // the first that the extension lookup tests
    // The whole order in which the extension lookup tests them.
    EXPECT_EQ(std::vector<std::uint16_t>(types.begin(), types.end()),
              (std::vector<std::uint16_t>{1002, 1001, 1005, 1006, 1007, 1008, 1009, 1010, 1013, 1014,
                                          1015, 1011, 1012, 1018, 1022, 1017, 1016, 1019, 1020, 1021}));
    // Includes the neighbours of the ranges: 1000 and 1003 around the first pair, 1004 and 1023
    // around the long run.
    for (const std::uint16_t other : {0, 1, 4, 1000, 1003, 1004, 1023, 1100}) {
        EXPECT_FALSE(ResourceFactory::IsGameType(other)) << other;
    }
    EXPECT_TRUE(ResourceFactory::IsGameType(1022));
}

// Goes from code to extension and back. The reverse lookup can only work if no two types share an
// extension, so uniqueness is checked in the same loop.
TEST(ResourceFactory, EveryGameTypeHasItsOwnExtensionThatMapsBackInAnyLetterCase) {
    std::set<std::string> seen;
    for (const std::uint16_t type : ResourceFactory::GetGameTypes()) {
        SCOPED_TRACE(type);
        // The old content shows that the function overwrites its argument: left in place, its five
        // letters would fail the length test below.
        std::string extension = "stale";
        // The result is a reference to the caller's own string, not to another one.
        EXPECT_EQ(&ResourceFactory::GetExtension(type, extension), &extension);
        ASSERT_FALSE(extension.empty());
        EXPECT_LE(extension.size(), 3u);
        // Compared in upper case, so two extensions that differ only in letter case count as a
        // clash, as they would in the lookup.
        EXPECT_TRUE(seen.insert(Upper(extension)).second) << extension;
        EXPECT_EQ(ResourceFactory::GetTypeCode(extension), type);
        EXPECT_EQ(ResourceFactory::GetTypeCode(Upper(extension)), type);
        EXPECT_EQ(ResourceFactory::GetTypeCode(Capitalised(extension)), type);
    }
}

TEST(ResourceFactory, OtherCodesAndExtensionsGetTheEnginesAnswers) {
    std::string extension;
    // The unqualified GetExtension is the engine's function; for codes outside the game types the
    // factory must give the same answer.
    EXPECT_EQ(ResourceFactory::GetExtension(ResourceType::TileSet, extension),
              GetExtension(ResourceType::TileSet));
    EXPECT_EQ(ResourceFactory::GetExtension(ResourceType::Sound, extension),
              GetExtension(ResourceType::Sound));
    EXPECT_FALSE(extension.empty());
    // The string still holds the sound extension here, so an unknown code has to empty it and not
    // just leave it alone.
    EXPECT_EQ(ResourceFactory::GetExtension(3, extension), "");
    EXPECT_EQ(ResourceFactory::GetExtension(1023, extension), "");

    EXPECT_EQ(ResourceFactory::GetTypeCode(Upper(std::string(GetExtension(ResourceType::TileSet)))),
              ResourceType::TileSet);
    EXPECT_EQ(ResourceFactory::GetTypeCode(GetExtension(ResourceType::Picture)), ResourceType::Picture);
    EXPECT_EQ(ResourceFactory::GetTypeCode(GetExtension(ResourceType::SearchMap)), ResourceType::SearchMap);
    EXPECT_EQ(ResourceFactory::GetTypeCode("exe"), 0);
    EXPECT_EQ(ResourceFactory::GetTypeCode(""), 0);
    // The lookup does not strip a leading dot; callers pass the bare extension.
    EXPECT_EQ(ResourceFactory::GetTypeCode("." + std::string(GetExtension(ResourceType::Wed))), 0);
}

// Adds nothing to the fixture; it gives the tests that go through the manager a suite name of
// their own.
class InstalledFactoryTest : public test::ManagedResourceTest {};

// The three types receive the same bytes, although these begin with one fixed signature, and must
// hand them back unchanged.
TEST_F(InstalledFactoryTest, RecordTypesAreDemandedAsBytes) {
    const std::vector<std::uint8_t> bytes{'V', 'E', 'F', ' ', 'V', '1', '.', '0', 1, 2, 3};
    for (const std::uint16_t type :
         {ResourceType::VisualEffect, ResourceType::CompoundEffect, ResourceType::Projectile}) {
        SCOPED_TRACE(type);
        auto* record = Put<RecordResource>("SPARKLE", type, bytes);
        // Put answers null for an object of another class too, so this also checks what the
        // factory built.
        ASSERT_NE(record, nullptr);
        const std::uint8_t* data = record->Demand();
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(record->GetImageSize(), bytes.size());
        EXPECT_EQ(std::memcmp(data, bytes.data(), bytes.size()), 0);
        // The count is back at 0, and with it the image is gone: its size reads 0 afterwards.
        EXPECT_EQ(record->Release(), 0);
        EXPECT_EQ(record->GetImageSize(), 0u);
    }
    // The object has to be obtained while the file exists. Removing the file and refreshing the
    // index then makes the later Demand fail on a live object, and Release must still answer 0.
    auto* gone = Put<RecordResource>("GONE", ResourceType::Projectile, bytes);
    ASSERT_NE(gone, nullptr);
    std::filesystem::remove(data_.Path() /
                            test::ResourceFolderBuilder::FileName("GONE", ResourceType::Projectile));
    manager_.GetIndex().Refresh();
    EXPECT_EQ(gone->Demand(), nullptr);
    EXPECT_EQ(gone->Release(), 0);
}

TEST_F(InstalledFactoryTest, TextTypesAreDemandedAsText) {
    // A CR LF pair, a lone LF and a last line without an ending: the text has to arrive with all
    // of them untouched.
    const std::string text = "SIG\r\nline\nlast";
    for (const std::uint16_t type : {ResourceType::Script, ResourceType::IdentifierList,
                                     ResourceType::TextTable, ResourceType::PartyScript}) {
        SCOPED_TRACE(type);
        auto* resource = Put<TextResource>("TEXT", type, std::vector<std::uint8_t>(text.begin(), text.end()));
        ASSERT_NE(resource, nullptr);
        ASSERT_NE(resource->Demand(), nullptr);
        EXPECT_EQ(resource->text, text);
        resource->Release();
    }
}

}  // namespace
}  // namespace wf
