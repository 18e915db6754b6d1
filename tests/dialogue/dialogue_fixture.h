#pragma once
// A test world for dialogues: the script identifier lists with an always-true
// and an always-false condition, a string table with the texts the
// conversation fetches, an area with a speaker and a partner, and dialogue
// files written into the resource folder.
#include <string>
#include <string_view>

#include "actions/action_fixture.h"
#include "authoring/dialogue_file_writer.h"
#include "creatures/creature.h"
#include "dialogue/dialogue.h"
#include "dialogue/dialogue_file.h"
#include "engine/resource_types.h"
#include "support/script_identifier_lists.h"
#include "support/script_resources.h"

namespace wf::test {
using namespace authoring;

inline constexpr std::string_view TrueCondition = "True()";
inline constexpr std::string_view FalseCondition = "False()";
// The texts of the string table.
inline constexpr std::uint32_t GreetingText = 100;
inline constexpr std::uint32_t FarewellText = 101;
inline constexpr std::uint32_t FirstReplyText = 110;
inline constexpr std::uint32_t SecondReplyText = 111;
inline constexpr std::uint32_t LogText = 120;

// The string table's texts.
inline constexpr std::string_view DialogueTexts =
    "WAYFARER TEXTS 1\n100 Well met.\n101 Farewell.\n110 Who are you?\n111 Goodbye.\n"
    "120 Met a guard.\n9371 End\n9372 Continue\n";

// The trigger identifier list with the two conditions.
inline std::string DialogueTriggerList() {
    for (const IdentifierListText& list : ScriptIdentifierListTexts()) {
        if (list.name == "TRIGGER") {
            // The synthetic list's True() is a status of another id.
            std::string text = list.text;
            const std::size_t at = text.find("16385 True()");
            EXPECT_NE(at, std::string::npos);
            if (at != std::string::npos) {
                text.replace(at, 5, "16419");
            }
            return text + "\n16432 False()";
        }
    }
    ADD_FAILURE() << "no trigger list";
    return {};
}

// Opens the dialogue texts as the application's string table.
inline void OpenDialogueTexts(Application& app) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(DialogueTexts.data());
    EXPECT_TRUE(app.stringTable.OpenFromMemory({bytes, DialogueTexts.size()}, "dialogue texts", 0, 0, true));
}

class DialogueTest : public ActionTest {
protected:
    DialogueTest() {
        resources.Write("TRIGGER", ResourceType::IdentifierList, DialogueTriggerList());
        OpenDialogueTexts(application.App());
        area = &MakeArea(0, "AR0100");
        speaker = Place<Creature>(area, {300, 300});
        partner = Place<Creature>(area, {340, 300});
        speaker->displayName = "Guard";
        partner->displayName = "Hero";
    }

    void WriteDialogue(std::string_view name, const DialogueFileWriter& builder) {
        resources.Write(name, ResourceType::Dlg, AsText(builder.Build()));
    }
    // Loads the file as the named dialogue of the speaker with the partner.
    void LoadInto(Dialogue& dialogue, std::string_view name, const DialogueFileWriter& builder) {
        WriteDialogue(name, builder);
        dialogue.Load(ResourceName(std::string(name)), partner->id, speaker->id);
    }

    ScriptResourceScope resources;
    Area* area = nullptr;
    Creature* speaker = nullptr;
    Creature* partner = nullptr;
};

}  // namespace wf::test
