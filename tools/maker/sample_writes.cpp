/*
 * Turns the sources already read into one flat list of made files by handing each kind to its own
 * builder. The order is fixed: areas, dialogues, records, panels, art, then one font for each
 * listed name. Most builders return their resources to be added to the list, while BuildRecord
 * gets the list itself.
 */
#include "sample_writes.h"

#include "authoring/dialogue_file_writer.h"
#include "engine/resource_types.h"
#include "media_build.h"
#include "panel_build.h"
#include "records_build.h"

namespace wf::maker {
namespace {

std::vector<std::uint8_t> WriteDialogue(const DialogueSource& dialogue) {
    authoring::DialogueFileWriter writer;
    writer.states = dialogue.states;
    writer.transitions = dialogue.transitions;
    writer.stateTriggers = dialogue.stateTriggers;
    writer.transitionTriggers = dialogue.transitionTriggers;
    writer.actions = dialogue.actions;
    return writer.Build();
}

void Append(std::vector<MadeResource>& made, std::vector<MadeResource> more) {
    for (MadeResource& resource : more) {
        made.push_back(std::move(resource));
    }
}

}  // namespace

std::vector<MadeResource> WriteSampleResources(const ReadSources& sources, MakerReport& report) {
    std::vector<MadeResource> made;
    for (const AreaLayout& area : sources.areas) {
        Append(made, BuildArea(area));
    }
    for (const DialogueSource& dialogue : sources.dialogues) {
        made.push_back({dialogue.name, ResourceType::Dlg, WriteDialogue(dialogue)});
    }
    // The book is filled before the first record is built, so BuildRecord gets the whole set of
    // spells whatever the order of the records. It holds pointers into sources.records, and of two
    // spells with one name the later is kept.
    SpellBook spells;
    for (const RecordSource& record : sources.records) {
        if (record.kind == RecordKind::Spell) {
            spells[record.name] = &record;
        }
    }
    for (const RecordSource& record : sources.records) {
        BuildRecord(record, sources.projectileTypes, spells, made, report);
    }
    for (const PanelSetSource& panels : sources.panels) {
        Append(made, BuildPanels(panels, sources.glyphs));
    }
    Append(made, BuildArt(sources.art, sources.glyphs));
    for (const std::string_view name : SampleFontNames) {
        made.push_back(BuildFont(std::string(name), sources.glyphs));
    }
    return made;
}

}  // namespace wf::maker
