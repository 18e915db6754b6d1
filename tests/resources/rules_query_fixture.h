#pragma once

// Shared set-up of the rule query tests: a resource folder of synthetic rule
// tables served by the active resource manager, the rule tables built from
// it on first use, and a headless application whose string table answers
// "#<id>" for the ids a test opens and whose world holds the test creatures.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "creatures/creature.h"
#include "engine/resource_manager.h"
#include "engine/resource_test_fixture.h"
#include "engine/resource_types.h"
#include "engine/string_table.h"
#include "resources/resource_factory.h"
#include "resources/rule_constants.h"
#include "resources/rules_tables.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"
#include "support/text_files.h"

namespace wf::test {

class RulesQueryTest : public ReportCatchingTest {
protected:
    void SetUp() override {
        ReportCatchingTest::SetUp();
        ResourceFactory::Install(manager_);
        SetActiveResourceManager(&manager_);
    }
    void TearDown() override {
        rules_.reset();
        SetActiveResourceManager(nullptr);
        ReportCatchingTest::TearDown();
    }

    // Writes a text table: its default value, its column names and its rows
    // (each "ROWNAME cell cell ..."). The line ends take turns between LF,
    // CR LF and CR from table to table, and the last row has no line break.
    void Table(std::string_view name, std::string_view defaultValue, std::string_view columns,
               const std::vector<std::string>& rows) {
        std::vector<std::string> lines = {"WAYFARER TABLE", std::string(defaultValue), std::string(columns)};
        lines.insert(lines.end(), rows.begin(), rows.end());
        const LineEnd lineEnd = AllLineEnds[tablesWritten_++ % 3];
        ASSERT_FALSE(folder_.Write(name, ResourceType::TextTable, JoinLines(lines, lineEnd, false)).empty());
        manager_.GetIndex().Refresh();
    }

    // The rule tables of the tables written so far (built once).
    RulesTables& Rules() {
        if (!rules_) {
            if (!folderAdded_) {
                manager_.AddFolder(folder_.Path(), 0);
                folderAdded_ = true;
            }
            rules_ = std::make_unique<RulesTables>();
        }
        return *rules_;
    }

    // Makes the string table answer "#<id>" for each id (tokens filled in).
    void OpenTexts(const std::vector<StringId>& ids) {
        std::string file = "WAYFARER TEXTS 1\n";
        for (const StringId id : ids) {
            file += std::to_string(id) + " #" + std::to_string(id) + "\n";
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
        ASSERT_TRUE(app_.App().stringTable.OpenFromMemory({bytes, file.size()}, "rule texts", 0, 0, true));
    }
    // A text with a token in it, for the token tests.
    void OpenText(StringId id, std::string_view text) {
        std::string file = "WAYFARER TEXTS 1\n" + std::to_string(id) + " " + std::string(text) + "\n";
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
        ASSERT_TRUE(app_.App().stringTable.OpenFromMemory({bytes, file.size()}, "rule texts", 0, 0, true));
    }
    std::string Token(std::string_view key) {
        std::string value;
        app_.App().stringTable.GetTokens().Lookup(key, value);
        return value;
    }

    // A creature registered in the world's object table (which owns it);
    // its identity carries the class and race and, once registered, its id.
    Creature& AddCreature(std::uint8_t classCode, std::uint8_t race = 1, std::uint32_t classOriginFlags = 0) {
        auto* creature = new Creature();
        creature->identity.classCode = classCode;
        creature->identity.race = race;
        creature->classOriginFlags = classOriginFlags;
        std::int32_t id = -1;
        EXPECT_EQ(app_.GetWorld().objectTable.Add(&id, creature, -1), ObjectTableResult::Ok);
        return *creature;
    }

    int Assertions() const { return CountReports(ReportKind::Assertion); }
    int Warnings() const { return CountReports(ReportKind::Warning); }

    ResourceFolderBuilder folder_;
    ResourceManager manager_;
    TestApplication app_;
    std::unique_ptr<RulesTables> rules_;

private:
    int tablesWritten_ = 0;
    bool folderAdded_ = false;
};

}  // namespace wf::test
