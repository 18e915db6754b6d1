// The area's script object: made when the area loads, with the script the
// file names, and saved with that script's name.
#include "scriptable/area_script_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "area_test_support.h"
#include "scriptable/scriptable_constants.h"
#include "scripts/script.h"

namespace wf::test {
using namespace authoring;
namespace {

// Loads areas from generated file bytes and checks the script object that comes with them, found
// in the world's object table under the id the area keeps. ViewScript takes its facts from the
// live objects, while SavedScriptName reads the raw bytes of a save, so a loading mistake and a
// saving mistake show up separately. A script resource has to be written before the area that
// names it is loaded.
class AreaScriptObjectTest : public AreaFixture {
protected:
    // The area's script: one block of one trigger and one response.
    void WriteAreaScript(const std::string& name) {
        // The script is built in memory and turned to text by its own writer, so this helper holds
        // no hand-written script syntax to keep in step.
        Script script;
        TriggerList triggers;
        triggers.AddCopy(ScriptTrigger(1, 0));
        ResponseSet responses;
        ScriptResponse response;
        response.weight = 1;
        ScriptAction action;
        action.opcode = 7;
        response.AddAction(action);
        responses.AddCopy(response);
        script.AddBlock(triggers, responses);
        const std::string text = script.SaveToText();
        WriteResource(name, ResourceType::Script, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // The script object of the area: its script's name and block count.
    struct ScriptView {
        bool present = false;
        std::string name;
        std::size_t blocks = 0;
        bool inGroundList = false;
    };
    // Queued list changes are applied first, or the ground list could still lack the script
    // object. An id that doesn't open, or opens an object of another type, gives the default view
    // with present false.
    ScriptView ViewScript(Area& area) {
        area.UpdateObjectLists();
        ScriptView view;
        const ObjectReadAccess access(&world.objectTable, area.areaScriptObjectId);
        if (!access.Ok() || access.Object()->GetObjectType() != AreaScriptTypeCode) {
            return view;
        }
        view.present = true;
        const Script* script = static_cast<AreaScriptObject*>(access.Object())->GetScript(7);
        // A null script leaves the name empty and the count at 0, so present is what tells a
        // missing object from a missing script.
        if (script != nullptr) {
            view.name = script->name.ToString();
            view.blocks = script->GetBlockCount();
        }
        for (const std::int32_t id : area.objects[GroundListKind].ToVector()) {
            view.inGroundList = view.inGroundList || id == area.areaScriptObjectId;
        }
        return view;
    }
    static std::string SavedScriptName(const std::vector<std::uint8_t>& file) {
        // The name is a field of 8 bytes that need not end in a zero: ARSCRIPT fills all 8, so
        // strnlen has to stop there.
        const std::size_t at = AreaSectionTableFileOffset + offsetof(AreaSectionTable, areaScriptName);
        return std::string(reinterpret_cast<const char*>(file.data() + at),
                           strnlen(reinterpret_cast<const char*>(file.data() + at), 8));
    }
};

TEST_F(AreaScriptObjectTest, TheAreaScriptSurvivesSaveAndLoad) {
    WriteAreaScript("ARSCRIPT");
    Area& area = LoadArea(0, FullArea().Build());
    ASSERT_EQ(area.isLoaded.load(), 1);
    const ScriptView loaded = ViewScript(area);
    EXPECT_TRUE(loaded.present);
    EXPECT_EQ(loaded.name, "ARSCRIPT");
    EXPECT_EQ(loaded.blocks, 1u);
    EXPECT_TRUE(loaded.inGroundList);

    std::vector<std::uint8_t> saved;
    ASSERT_EQ(area.Save(saved, 0), AreaSaveResult::Written);
    EXPECT_EQ(SavedScriptName(saved), "ARSCRIPT");
    // Slot 1 keeps the first area alive in slot 0, so both script objects are in the table at once
    // and their ids must differ.
    Area& again = LoadArea(1, saved, "AR0101");
    const ScriptView reloaded = ViewScript(again);
    EXPECT_TRUE(reloaded.present);
    EXPECT_EQ(reloaded.name, "ARSCRIPT");
    EXPECT_EQ(reloaded.blocks, 1u);
    EXPECT_NE(again.areaScriptObjectId, area.areaScriptObjectId);
}

TEST_F(AreaScriptObjectTest, AnAreaWithoutAScriptHasAnEmptyScriptObject) {
    AreaFileWriter builder = FullArea();
    builder.areaScriptName.clear();
    Area& area = LoadArea(0, builder.Build());
    const ScriptView loaded = ViewScript(area);
    EXPECT_TRUE(loaded.present);
    EXPECT_EQ(loaded.name, "");
    EXPECT_EQ(loaded.blocks, 0u);
    std::vector<std::uint8_t> saved;
    ASSERT_EQ(area.Save(saved, 0), AreaSaveResult::Written);
    EXPECT_EQ(SavedScriptName(saved), "");
}

TEST_F(AreaScriptObjectTest, TheScriptObjectGoesWithItsArea) {
    Area& area = LoadArea(0, FullArea().Build());
    area.UpdateObjectLists();
    // The id is copied because Unload resets the area's field; the copy is needed to ask the table
    // about the old object.
    const std::int32_t id = area.areaScriptObjectId;
    ASSERT_NE(id, NoneObjectId);
    area.Unload();
    EXPECT_EQ(area.areaScriptObjectId, NoneObjectId);
    const ObjectReadAccess access(&world.objectTable, id);
    EXPECT_FALSE(access.Ok());
}

}  // namespace
}  // namespace wf::test
