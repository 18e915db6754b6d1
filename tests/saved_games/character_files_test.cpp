// Character export and import through the character folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_image_test_support.h"
#include "core/object_access.h"
#include "creatures/creature_data_format.h"
#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "support/temp_folder.h"
#include "support/test_application.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

// Sends a character out to files and back in, then feeds the importer altered files and unusable
// names. The fixture points the World's characterFolder at a temporary folder and makes the
// application's resource manager the active one before a test body runs. ExportHero leaves
// HERO.chr and HERO.dat there; tests then compare, rewrite or remove those files and call
// ImportCharacter. Imported creatures are looked at through Read, which keeps its access object in
// the fixture, so a returned pointer should be used only until the next Read.
class CharacterFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This switch outlives the test, so TearDown turns it on again for whatever runs next.
        SetReportsToStandardError(false);
        SetActiveResourceManager(&app_.App().resourceManager);
        world().characterFolder = folder_.Path();
    }
    void TearDown() override { SetReportsToStandardError(true); }

    World& world() { return app_.GetWorld(); }
    const Creature* Read(std::int32_t id) {
        // The new access is built before the assignment destroys the old one, so for a moment both
        // exist. The cast gives null for a missing object and for one that is no Creature.
        access_ = std::make_unique<ObjectReadAccess>(&world().objectTable, id);
        return dynamic_cast<const Creature*>(access_->Object());
    }
    std::vector<std::uint8_t> FileBytes(const char* name) {
        const std::string text = ReadFile(folder_ / name);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    // Exports a hero with a biography as HERO.
    void ExportHero() {
        const std::int32_t id = AddTestCreature(world(), "Heroine of the Vale", "HERO");
        {
            // The block destroys this write access before ExportCharacter is called for the same
            // creature.
            ObjectWriteAccess access(&world().objectTable, id);
            auto* creature = dynamic_cast<Creature*>(access.Object());
            ASSERT_NE(creature, nullptr);
            ASSERT_TRUE(app_.App().stringTable.GetUserTexts().Store(0x40000010, "Born by the river."));
            creature->biographyTextId = 0x40000010;
        }
        world().ExportCharacter(id, "HERO");
    }

    // Declared first, so destroyed last: access_ was built on this application's object table and
    // has to go before it.
    TestApplication app_;
    TempFolder folder_;
    std::unique_ptr<ObjectReadAccess> access_;
};

TEST_F(CharacterFilesTest, ExportThenImportGivesTheCharacterBack) {
    ExportHero();
    const std::vector<std::uint8_t> file = FileBytes("HERO.chr");
    // The file is a 100-byte header and the creature data, with nothing behind them. The field at
    // 0x28 says where the data starts, hence 100 below.
    ASSERT_EQ(file.size(), 100 + CreatureDataSize);
    EXPECT_EQ(std::memcmp(file.data(), "CHR V2.0", 8), 0);
    std::uint32_t offset = 0;
    std::memcpy(&offset, file.data() + 0x28, 4);
    EXPECT_EQ(offset, 100u);
    EXPECT_EQ(ReadFile(folder_ / "HERO.dat"), "Born by the river.");
    EXPECT_FALSE(GetActiveResourceManager()->GetIndex().HasFolder(folder_.Path()));

    std::uint8_t version = 0;
    const std::int32_t id = world().ImportCharacter("hero", version, 2);
    ASSERT_NE(id, NoObjectId);
    // The major version sits in the high half of the byte: V2.0 gives 0x20, and V1.0 in the next
    // test gives 0x10.
    EXPECT_EQ(version, 0x20);
    const Creature* creature = Read(id);
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->GetName(), "Heroine of the Vale");
    EXPECT_TRUE(creature->creatureFileName.EqualsText("HERO"));
    EXPECT_EQ(creature->slotGroupA[1].second, 12);
    EXPECT_TRUE(creature->slotGroupB[2].name.EqualsText("SWORD1"));
    EXPECT_EQ(creature->slotGroupC[0].first, 7);
    // The exported id 0x40000010 is not kept. The import stores the text under 62016 plus its
    // third argument, here 2, so 62018.
    EXPECT_EQ(creature->biographyTextId, 62016 + 2);
    std::string biography;
    EXPECT_TRUE(app_.App().stringTable.GetUserTexts().Lookup(62016 + 2, biography));
    EXPECT_EQ(biography, "Born by the river.");
    EXPECT_FALSE(GetActiveResourceManager()->GetIndex().HasFolder(folder_.Path()))
        << "the folder added for the import is taken away again";
}

TEST_F(CharacterFilesTest, VersionOneAndNoBiography) {
    ExportHero();
    std::vector<std::uint8_t> file = FileBytes("HERO.chr");
    // Only bytes 4 to 7 change, so the same data layout has to be accepted under the older
    // version.
    std::memcpy(file.data() + 4, "V1.0", 4);
    WriteFile(folder_ / "HERO.chr", std::string(file.begin(), file.end()));
    std::filesystem::remove(folder_ / "HERO.dat");
    std::uint8_t version = 0;
    const std::int32_t id = world().ImportCharacter("HERO", version, 0);
    ASSERT_NE(id, NoObjectId);
    EXPECT_EQ(version, 0x10);
    EXPECT_EQ(Read(id)->biographyTextId, -1);
}

TEST_F(CharacterFilesTest, NamesThatAreNoFileNamesAreRefused) {
    const std::int32_t id = AddTestCreature(world(), "Hero", "HERO");
    for (const char* name : {"", "..", "../HERO", "a/b", "a\\b", "NINECHARS", "bad\nname"}) {
        world().ExportCharacter(id, name);
        std::uint8_t version = 0;
        EXPECT_EQ(world().ImportCharacter(name, version, 0), NoObjectId) << name;
    }
    EXPECT_TRUE(FolderEntryNames(folder_.Path()).empty());
    // "../HERO" would land one level up, where the check for an empty folder cannot see it.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path().parent_path() / "HERO.chr"));
}

TEST_F(CharacterFilesTest, HostileCharacterFilesAreRefused) {
    ExportHero();
    const std::vector<std::uint8_t> good = FileBytes("HERO.chr");
    // Works on a fresh copy, so a case differs from the good file in one field. The value goes in
    // low byte first on a little-endian machine: 0x412F2E2E becomes "../A".
    auto patched = [&](std::size_t offset, std::uint32_t value) {
        std::vector<std::uint8_t> bad = good;
        std::memcpy(bad.data() + offset, &value, 4);
        return bad;
    };
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 100)},
        {"wrong tag", patched(0, 0x20524858)},
        {"version V3.0", patched(4, 0x302E3356)},
        {"offset outside", patched(0x28, 0xFFFFFF00u)},
        {"offset inside the header", patched(0x28, 8)},
        {"length outside", patched(0x2C, 0x7FFFFFFFu)},
        {"data cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"creature data of a wrong length", patched(0x2C, 200)},
        // The slot names become the creature's; its data could not be
        // written and read again with a name that is no resource name.
        {"a control character as a slot name", patched(0x40, 0x7F)},
        {"a path as a slot name", patched(0x48, 0x412F2E2E)},
    };
    // Taken after ExportHero, whose own creature has already used a serial.
    const std::int16_t serial = world().objectTable.GetNextSerial();
    for (const auto& [what, bytes] : cases) {
        WriteFile(folder_ / "HERO.chr", std::string(bytes.begin(), bytes.end()));
        std::uint8_t version = 0;
        EXPECT_EQ(world().ImportCharacter("HERO", version, 0), NoObjectId) << what;
    }
    EXPECT_EQ(world().objectTable.GetNextSerial(), serial) << "nothing was registered";
}

}  // namespace
}  // namespace wf::test
