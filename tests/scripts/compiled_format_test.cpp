/*
 * Pins the text form in which compiled scripts are stored: what saving emits, which fields it
 * drops, and how the readers cope with short, cut or randomly damaged input. The tests build a
 * Script from a seeded generator, by hand or by compiling source, pass it through save and load,
 * and compare the result with the original. The later tests also go through disk, storing scripts
 * under a resource name and loading them by it, or writing to paths that cannot be written. Those
 * take a QuietReports first, so that reports are collected instead of printed.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "script_generator.h"
#include "scripts/compiled_script_format.h"
#include "scripts/script.h"
#include "scripts/script_compiler.h"
#include "support/disk_full.h"
#include "support/resource_folder_builder.h"
#include "support/script_resources.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf {
namespace {

// The hook captures this, so the object must stay at one address for as long as it is installed;
// hence no copies. Declared first in a test, it is destroyed last and still catches reports raised
// while the other locals are torn down.
class QuietReports {
public:
    QuietReports() {
        SetReportsToStandardError(false);
        SetReportHook([this](const Report& report) { kinds.push_back(report.kind); });
    }
    // Members are destroyed after this body, so the hook is gone before kinds is. It restores
    // fixed settings, not the ones found at construction, so an inner scope would switch off an
    // outer one.
    ~QuietReports() {
        SetReportHook(nullptr);
        SetReportsToStandardError(true);
    }
    QuietReports(const QuietReports&) = delete;
    QuietReports& operator=(const QuietReports&) = delete;
    std::vector<ReportKind> kinds;
};

// Loads into a fresh Script, so a field that the bytes do not carry shows up with its default
// value in the result.
Script RoundTrip(const Script& script) {
    const std::vector<std::uint8_t> bytes = script.SaveToBuffer();
    Script read;
    read.LoadFromBuffer(bytes.data(), bytes.size());
    return read;
}

TEST(CompiledFormatTest, GeneratedScriptsSurviveSaveAndLoad) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        test::ScriptGenerator generator(seed);
        const Script script = generator.MakeScript(4);
        const Script read = RoundTrip(script);
        ASSERT_TRUE(read == script) << "seed " << seed << "\n" << script.SaveToText();
        // Shows that saving what was loaded gives the same characters again, whatever operator==
        // compares.
        EXPECT_EQ(read.SaveToText(), script.SaveToText());
    }
}

// Spells the whole layout out, so a change of field order or spacing fails here even when writer
// and reader change together and round trips still pass.
TEST(CompiledFormatTest, LayoutOfOneOfEach) {
    Script script;
    TriggerList triggers;
    ScriptTrigger trigger(-3, 4);
    trigger.flags = 1;
    trigger.firstString = "a";
    trigger.object.name = "N";
    triggers.AddCopy(trigger);
    ResponseSet responses;
    ScriptResponse response;
    response.weight = -5;
    ScriptAction action;
    action.opcode = 7;
    action.point = {8, -9};
    action.firstObject.allegiance = 255;
    response.AddAction(action);
    responses.AddCopy(response);
    script.AddBlock(triggers, responses);
    // Twelve zeros, the room for seven codes and five identifiers, then the quoted name with the
    // closing OB directly behind it. The object id has no place here. An action writes three
    // objects, and firstObject, with its 255, is the middle one.
    const std::string object = "OB\n0 0 0 0 0 0 0 0 0 0 0 0 \"\"OB\n";
    EXPECT_EQ(script.SaveToText(),
              "SC\nCR\nCO\nTR\n-3 4 1 0 0 \n\"a\"\n\"\"\nOB\n0 0 0 0 0 0 0 0 0 0 0 0 \"N\"OB\nTR\nCO\n"
              "RS\nRE\n-5 \nAC\n7 \n" +
                  object + "OB\n255 0 0 0 0 0 0 0 0 0 0 0 \"\"OB\n" + object +
                  "0 8 -9 0 0 \n\"\"\n\"\"\nAC\nRE\nRS\nCR\nSC\n");
}

// Sets fields to values other than their defaults and expects the defaults back, which proves that
// the text does not carry them.
TEST(CompiledFormatTest, FieldsThatAreNotStored) {
    Script script;
    TriggerList triggers;
    ScriptTrigger trigger(1, 0);
    trigger.object.objectId = 77;
    triggers.AddCopy(trigger);
    ResponseSet responses;
    ScriptResponse response;
    response.weight = 3;
    ScriptAction action;
    action.flags = 1;
    action.firstObject.objectId = 5;
    response.AddAction(action);
    responses.AddCopy(response);
    // Two responses of weight 3 must give a total of 3 + 3 = 6 after loading. The layout holds no
    // total, so the reader has to sum it again.
    responses.AddCopy(response);
    responses.GetAt(0).index = 2;
    script.AddBlock(triggers, responses);
    // A block with neither triggers nor responses still counts as a block and must not be skipped
    // by writer or reader.
    script.AddBlock(TriggerList(), ResponseSet());
    const Script read = RoundTrip(script);
    ASSERT_EQ(read.GetBlockCount(), 2u);
    const ConditionResponseBlock& block = read.GetBlock(0);
    EXPECT_EQ(block.triggers.GetAt(0).object.objectId, -1);
    EXPECT_EQ(block.responses.GetAt(0).GetAction(0).flags, 0u);
    EXPECT_EQ(block.responses.GetAt(0).GetAction(0).firstObject.objectId, -1);
    EXPECT_EQ(block.responses.GetAt(0).index, -1);
    EXPECT_EQ(block.responses.totalWeight, 6);
    EXPECT_TRUE(read.GetBlock(1).triggers.IsEmpty());
    EXPECT_EQ(read.GetBlock(1).responses.GetCount(), 0u);
}

TEST(CompiledFormatTest, ReadersAreLenient) {
    // Missing numbers keep the values of the record read into; a missing
    // string reads as empty; an object without name keeps its name.
    ObjectSpecifier object;
    object.name = "kept";
    object.objectId = 4;
    // The first and third numbers reach allegiance and race, while classCode, the fourth, is
    // missing and keeps its 0. The object id is the exception to keeping old values: Parse puts it
    // back to -1.
    object.Parse("1 2 3");
    EXPECT_EQ(object.allegiance, 1);
    EXPECT_EQ(object.race, 3);
    EXPECT_EQ(object.classCode, 0);
    EXPECT_EQ(object.name, "kept");
    EXPECT_EQ(object.objectId, -1);
    // Codes are cut to eight bits, so 300 becomes 300 - 256 = 44. The name is found although
    // eleven numbers before it are missing.
    object.Parse("300 \"new\"");
    EXPECT_EQ(object.allegiance, 44);
    EXPECT_EQ(object.name, "new");

    ScriptTrigger trigger(9, 8);
    trigger.Parse("no numbers");
    EXPECT_EQ(trigger.id, 9);
    EXPECT_EQ(trigger.param, 8);
    trigger.Parse("5 6\n");
    EXPECT_EQ(trigger.id, 5);
    EXPECT_EQ(trigger.param, 6);

    ScriptAction action = ScriptAction::Default;
    // Set beforehand to show that Parse leaves the flags alone, as the text has no place for them.
    action.flags = 1;
    action.Parse("12");
    EXPECT_EQ(action.opcode, 0);  // no separator after the opcode
    action.Parse("12 \n");
    EXPECT_EQ(action.opcode, 12);
    EXPECT_EQ(action.flags, 1u);

    ScriptResponse response;
    // The weight is taken even though no action and no closing marker follow.
    response.Parse("7 \n");
    EXPECT_EQ(response.weight, 7);
}

TEST(CompiledFormatTest, DamagedTextEndsWithThePrefixReadSoFar) {
    test::ScriptGenerator generator(77);
    Script script;
    // Draws again until there are at least three blocks, so that cuts fall inside, between and
    // after blocks.
    while (script.GetBlockCount() < 3) {
        script = generator.MakeScript(5);
    }
    const std::string text = script.SaveToText();
    for (std::size_t length = 0; length <= text.size(); ++length) {
        Script read;
        read.LoadFromText(std::string_view(text).substr(0, length));
        // ASSERT, because the loop below indexes the original script with b and needs it to have
        // at least as many blocks.
        ASSERT_LE(read.GetBlockCount(), script.GetBlockCount()) << length;
        for (std::size_t b = 0; b < read.GetBlockCount(); ++b) {
            // A block cut in the middle has to be dropped whole: whatever is kept must equal the
            // original block.
            ASSERT_TRUE(read.GetBlock(b) == script.GetBlock(b)) << "length " << length << " block " << b;
        }
    }
    // A script whose closing marker is missing keeps every block.
    Script read;
    read.LoadFromText(std::string_view(text).substr(0, text.size() - 1));
    EXPECT_TRUE(read == script);
}

// Nothing is compared here. The test passes when loading and printing return for every damaged
// text.
TEST(CompiledFormatTest, MangledTextAlwaysTerminates) {
    test::ScriptGenerator generator(5);
    const std::string text = generator.MakeScript(6).SaveToText();
    std::mt19937 random(99);
    for (int round = 0; round < 500; ++round) {
        std::string mangled = text;
        // Makes one to eight edits. The check for an empty text matters, since the modulo below
        // would divide by zero once erasing has removed everything.
        for (int edits = 1 + static_cast<int>(random() % 8); edits > 0 && !mangled.empty(); --edits) {
            const std::size_t at = random() % mangled.size();
            switch (random() % 3) {
                case 0:
                    mangled.erase(at, 1 + random() % 4);
                    break;
                case 1:
                    // Picks from the marker letters, line break, quote, digit and minus sign, so
                    // that damage often looks like structure. The literal has twelve characters,
                    // so the index never reaches its closing zero.
                    mangled.insert(at, std::string(1, "SCROBTAE\n\"0-"[random() % 12]));
                    break;
                default:
                    mangled[at] = static_cast<char>(random());
                    break;
            }
        }
        Script read;
        read.LoadFromText(mangled);
        ScriptCompiler printer;
        printer.PrintCompiledScript(mangled);
    }
    SUCCEED();
}

TEST(CompiledFormatTest, LoadByName) {
    QuietReports reports;
    test::ScriptResourceScope resources;
    test::ScriptGenerator generator(3);
    const Script script = generator.MakeScript(3);
    resources.Write("AREASCR", ResourceType::Script, script.SaveToText());
    const Script party = generator.MakeScript(2);
    resources.Write("PARTY", ResourceType::PartyScript, party.SaveToText());

    Script loaded;
    // Letter case does not matter for finding the resource, but the script keeps the name as it
    // was asked for.
    loaded.Load(ResourceName("areascr"), false);
    EXPECT_TRUE(loaded == script);
    EXPECT_EQ(loaded.name.ToString(), "areascr");
    // The flag picks the other type.
    loaded.Load(ResourceName("AREASCR"), true);
    // AREASCR was written as an ordinary script only, so the party type finds nothing, and the
    // blocks of the load before must be gone.
    EXPECT_EQ(loaded.GetBlockCount(), 0u);
    loaded.Load(ResourceName("PARTY"), true);
    EXPECT_TRUE(loaded == party);
    // A missing resource and the empty name leave the new name and no blocks.
    loaded.Load(ResourceName("MISSING"), false);
    EXPECT_EQ(loaded.name.ToString(), "MISSING");
    EXPECT_EQ(loaded.GetBlockCount(), 0u);
    loaded.Load(ResourceName(), false);
    EXPECT_EQ(loaded.GetBlockCount(), 0u);
}

TEST(CompiledFormatTest, ASampleSourceCompilesIntoAResourceFolderAndLoadsByName) {
    QuietReports reports;
    test::ScriptResourceScope resources;
    test::TempFolder sources;
    const auto source = sources / "sample.baf";
    // Mixes both kinds of line end, and has a comment, a negated trigger, a named constant and no
    // line break after END.
    ASSERT_TRUE(test::WriteFile(source,
                                "// a guard that attacks what it sees\r\n"
                                "IF\r\n"
                                "  See([ENEMY])\r\n"
                                "  !Global(\"Alarm\",\"GLOBAL\",CALM)\n"
                                "THEN\n"
                                "  RESPONSE #80\n"
                                "    Attack(NearestEnemyOf(Myself))\r\n"
                                "    SetGlobal(\"Alarm\",\"GLOBAL\",1)\n"
                                "  RESPONSE #20\n"
                                "    Wait()\n"
                                "END"));
    ScriptCompiler compiler;
    compiler.CompileFile(source);
    EXPECT_EQ(compiler.GetErrorText(), "");
    ASSERT_EQ(compiler.GetScript()->GetBlockCount(), 1u);
    const auto compiled =
        resources.Folder() / test::ResourceFolderBuilder::FileName("GUARD", ResourceType::Script);
    ASSERT_TRUE(compiler.GetScript()->WriteToFile(compiled));
    // WriteToFile put the file straight into the folder, not through resources.Write, so the scope
    // is refreshed before the load by name.
    resources.Refresh();

    Script loaded;
    loaded.Load(ResourceName("GUARD"), false);
    EXPECT_TRUE(loaded == *compiler.GetScript());
    const ConditionResponseBlock& block = loaded.GetBlock(0);
    ASSERT_EQ(block.triggers.GetCount(), 2u);
    EXPECT_EQ(block.triggers.GetAt(0).object.allegiance, 255);
    // The exclamation mark before Global is stored as flag 1.
    EXPECT_EQ(block.triggers.GetAt(1).flags, 1u);
    // Both string arguments share one field, the second in front: "Alarm" and "GLOBAL" become
    // GLOBALAlarm.
    EXPECT_EQ(block.triggers.GetAt(1).firstString, "GLOBALAlarm");
    EXPECT_EQ(block.triggers.GetAt(1).param, 1);
    EXPECT_EQ(block.responses.totalWeight, 100);
    ASSERT_EQ(block.responses.GetCount(), 2u);
    EXPECT_EQ(block.responses.GetAt(0).GetActionCount(), 2u);
    EXPECT_EQ(block.responses.GetAt(1).GetActionCount(), 1u);
}

TEST(CompiledFormatTest, WritingAFileThatCannotBeWrittenFails) {
    QuietReports reports;
    test::TempFolder folder;
    test::ScriptGenerator generator(8);
    Script script = generator.MakeScript(3);
    // Guarantees at least one block to write, whatever the generator returned.
    script.AddBlock(TriggerList(), ResponseSet());
    EXPECT_FALSE(script.WriteToFile(folder / "missing" / "x.scr"));
    {
        test::DiskFull full(10);
        EXPECT_FALSE(script.WriteToFile(folder / "full.scr"));
    }
    // Each of the two failed writes has to be reported as well as returned.
    EXPECT_EQ(std::count(reports.kinds.begin(), reports.kinds.end(), ReportKind::Warning), 2);
    ASSERT_TRUE(script.WriteToFile(folder / "ok.scr"));
    // The earlier failures must not affect a later write, which holds exactly the saved text.
    EXPECT_EQ(test::ReadFile(folder / "ok.scr"), script.SaveToText());
}

}  // namespace
}  // namespace wf
