/*
 * Turns the sample's folder of text sources into a list of finished files in memory, then writes
 * that list out. Run lists the sources, lets one step per kind parse them into shared member
 * lists, and has the resources made from those lists once the report shows no error. Along the way
 * each step enters the names it provides and refers to in one reference book, which is checked
 * near the end. Problems go to the shared report and mostly don't stop the run, so one run can
 * name many of them. BuildSample opens the output folder only after MakeSample has succeeded.
 */
#include "sample_build.h"

#include <algorithm>
#include <map>
#include <set>

#include "area_layout.h"
#include "art_list.h"
#include "dialogue_text.h"
#include "engine/name_check.h"
#include "engine/resource_types.h"
#include "glyph_rasterizer.h"
#include "media_build.h"
#include "output_folder.h"
#include "painters.h"
#include "panel_text.h"
#include "record_text.h"
#include "reference_book.h"
#include "sample_texts.h"
#include "sample_writes.h"
#include "script_sources.h"
#include "sound_painter.h"
#include "source_lines.h"

namespace wf::maker {
namespace {

// The folders of the sample and the extension of the sources each holds.
struct SourceFolder {
    // Compared exactly, letter case included, with the first part of a source's path below the
    // sample folder.
    std::string_view folder;
    std::string_view extension;
};
// FindSources accepts only these folders. A folder added here also needs a step that asks
// SourcesOf for it (record folders come from RecordKinds), or its sources are accepted and then
// ignored.
constexpr SourceFolder SourceFolders[] = {
    {"texts", ".str"},
    {"tables", ".tab"},
    {"lists", ".idl"},
    {"scripts", ".script"},
    {"dialogues", ".dialogue"},
    {"areas", ".area"},
    {"art", ".txt"},
    {"items", ".item"},
    {"spells", ".spell"},
    {"creatures", ".creature"},
    {"characters", ".character"},
    {"stores", ".store"},
    {"projectiles", ".projectile"},
    {"worldmap", ".worldmap"},
    {"game", ".game"},
    {"panels", ".panels"},
};

// One source found in the sample.
struct FoundSource {
    std::filesystem::path path;
    // The path as reports show it, and also the key by which the sources are sorted.
    std::string display;
    std::string folder;
    // The resource name (the file's stem, upper case).
    std::string name;
};

// Serves for one Run: the lists below only grow, so a second Run on the same object would meet its
// own sources and files again.
class SampleMaker {
public:
    SampleMaker(const BuildOptions& options, std::vector<MadeFile>& files, MakerReport& report)
        : options_(options), files_(files), report_(report) {}

    bool Run();

private:
    // False only when the folder can't be listed. A misplaced or misnamed source is reported and
    // skipped, and the answer is still true; the error in the report makes Run fail at its end.
    bool FindSources();
    void AddResource(const std::string& name, std::uint16_t type, std::vector<std::uint8_t> bytes);
    void AddResourceText(const std::string& name, std::uint16_t type, const std::string& text);
    void MakeTexts();
    void MakeListsAndTables();
    void MakeScripts();
    void MakeDialogues();
    void MakeAreas();
    void MakeArt();
    void MakeFont();
    void MakeMovie();
    void MakeRestMovie(const std::string& name, bool night);
    void MakeRecords();
    void MakePanels();
    void ReferEntrances();
    // The pointers lead into sources_, so they hold only while that vector is left unchanged, as
    // it is once FindSources is done.
    std::vector<const FoundSource*> SourcesOf(std::string_view folder) const;

    // This and the next two members belong to the caller and must outlive the maker.
    const BuildOptions& options_;
    std::vector<MadeFile>& files_;
    MakerReport& report_;
    std::vector<FoundSource> sources_;
    // Shared by the dialogue, area and record parsers, so that all their texts end up in the one
    // text file.
    SampleTexts texts_;
    ReferenceBook references_;
    // Filled by MakeFont. With no glyphs in it MakeMovie makes no movie at all.
    GlyphSet glyphs_;
    std::vector<DialogueSource> dialogues_;
    std::vector<AreaLayout> areas_;
    std::vector<ArtEntry> art_;
    std::vector<RecordSource> records_;
    std::vector<PanelSetSource> panels_;
    // Projectile resource name in upper case to its type number, read from PROJRES and handed to
    // the writers.
    std::map<std::string, int> projectileTypes_;
};

// Keeps the order of sources_, so each step meets its sources sorted by display path.
std::vector<const FoundSource*> SampleMaker::SourcesOf(std::string_view folder) const {
    std::vector<const FoundSource*> found;
    for (const FoundSource& source : sources_) {
        if (source.folder == folder) {
            found.push_back(&source);
        }
    }
    return found;
}

bool SampleMaker::FindSources() {
    const std::filesystem::path& root = options_.sampleFolder;
    // With an error code the file system calls answer failure instead of throwing, so an
    // unreadable folder ends as a line in the report.
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        report_.Error(root.string(), 0, "is not a folder of sample sources");
        return false;
    }
    // Holds folder and upper-case stem together: items/sword and spells/sword may both exist,
    // while Sword.item beside sword.item may not.
    std::set<std::pair<std::string, std::string>> seen;
    // If the folder can't be opened, the iterator comes back as the end iterator with the error
    // set; the loop is then skipped and the test after it reports the failure.
    std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::none, error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::filesystem::directory_entry& entry = *it;
        const std::string display = DisplayPath(root, entry.path());
        // Must come before the folder test: is_directory follows links, so a link to a folder
        // would be passed over there without a word.
        if (entry.is_symlink(error)) {
            report_.Error(display, 0, "is a link: the sample's sources are plain files inside its folder");
            continue;
        }
        if (entry.is_directory(error)) {
            continue;
        }
        const std::string fileName = entry.path().filename().string();
        // Tested before the folder rules, so notes may lie anywhere in the sample, its root
        // included.
        if (fileName.size() > 3 && fileName.substr(fileName.size() - 3) == ".md") {
            continue;  // notes for the reader of the sources
        }
        // For "texts/main.str" the folder is "texts" and the path has two parts. A file directly
        // in the root gets an empty folder, which matches no entry of the table.
        const std::filesystem::path relative = entry.path().lexically_relative(root);
        const std::string folder = relative.has_parent_path() ? relative.begin()->string() : std::string();
        const SourceFolder* kind = nullptr;
        for (const SourceFolder& candidate : SourceFolders) {
            if (candidate.folder == folder) {
                kind = &candidate;
            }
        }
        // Exactly two parts are allowed, so "texts/old/main.str", with three, is refused although
        // its first folder is known.
        if (kind == nullptr || std::distance(relative.begin(), relative.end()) != 2) {
            report_.Error(display, 0, "is not in one of the sample's source folders (see sample/README.md)");
            continue;
        }
        if (entry.path().extension() != kind->extension) {
            report_.Error(
                display, 0,
                "a source of " + std::string(kind->folder) + "/ ends in " + std::string(kind->extension));
            continue;
        }
        const std::string stem = entry.path().stem().string();
        if (!CheckResourceName(stem, "file", display, 0, report_)) {
            continue;
        }
        if (!seen.insert({folder, UpperCase(stem)}).second) {
            report_.Error(display, 0,
                          "another source of " + folder + "/ has the same name in other letter case");
            continue;
        }
        sources_.push_back({entry.path(), display, folder, UpperCase(stem)});
    }
    if (error) {
        report_.Error(root.string(), 0, "cannot be listed: " + error.message());
        return false;
    }
    // Directory iteration has no fixed order. Sorting makes the order of the steps repeatable, and
    // with it whatever depends on that order, such as the numbers SampleTexts::Add hands out one
    // after another.
    std::sort(sources_.begin(), sources_.end(),
              [](const FoundSource& a, const FoundSource& b) { return a.display < b.display; });
    return true;
}

// Every file under the resource folder enters files_ here, so the tests for empty bytes and for a
// second maker of the same file cover them all. A refused resource is not entered as provided by
// this call.
void SampleMaker::AddResource(const std::string& name, std::uint16_t type, std::vector<std::uint8_t> bytes) {
    if (bytes.empty()) {
        // A writer that writes nothing has reported why (a count or size
        // past its field).
        report_.Error(UpperCase(name), 0,
                      "the " + std::string(DescribeResourceType(type)) +
                          " writer wrote nothing: a count or size of it does not fit its file");
        return;
    }
    // The name is put in upper case first, so that two names differing only in letter case give
    // the same path and are caught by the comparison below.
    const std::string path =
        std::string(ResourceFolderName) + "/" + UpperCase(name) + "." + std::string(GetExtension(type));
    for (const MadeFile& made : files_) {
        if (made.relativePath == path) {
            report_.Error(path, 0,
                          "two sources make this file (the " + std::string(DescribeResourceType(type)) + " " +
                              UpperCase(name) + ")");
            return;
        }
    }
    references_.Provide(name, type);
    files_.push_back({path, std::move(bytes)});
}

// The text goes in byte for byte, with nothing added. An empty text becomes an empty resource,
// which AddResource reports as an error.
void SampleMaker::AddResourceText(const std::string& name, std::uint16_t type, const std::string& text) {
    AddResource(name, type, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A sample without texts/main.str gets no error from this step; the text file then holds just the
// texts the parsers add.
void SampleMaker::MakeTexts() {
    for (const FoundSource* source : SourcesOf("texts")) {
        if (source->name != "MAIN") {
            report_.Error(source->display, 0, "the sample has one text file, texts/main.str");
            continue;
        }
        std::string bytes;
        if (ReadSourceBytes(options_.sampleFolder, source->path, bytes, report_)) {
            texts_.ReadBaseFile(source->display, bytes, report_);
        }
    }
}

// Lists and tables go into the data folder as they were read. Two of them, known by name, are also
// read for what they say about other resources.
void SampleMaker::MakeListsAndTables() {
    for (const auto& [folder, type] :
         {std::pair<std::string_view, std::uint16_t>{"lists", ResourceType::IdentifierList},
          std::pair<std::string_view, std::uint16_t>{"tables", ResourceType::TextTable}}) {
        for (const FoundSource* source : SourcesOf(folder)) {
            std::string bytes;
            if (!ReadSourceBytes(options_.sampleFolder, source->path, bytes, report_)) {
                continue;
            }
            AddResourceText(source->name, type, bytes);
            if (source->name == "PROJRES") {
                // The projectile type numbers of the projectile resources.
                const SourceFile list = SplitSourceText(source->display, bytes, report_);
                // Starts at 1 to pass over the heading line. A line "12 SPARK" sets
                // projectileTypes_["SPARK"] to 12; a line without exactly two words, or without a
                // number from 0 to 65535 in front, is passed over silently, and a repeated name
                // keeps its last number.
                for (std::size_t i = 1; i < list.lines.size(); ++i) {
                    long long number = 0;
                    const SourceLine& line = list.lines[i];
                    if (line.words.size() == 2 && ParseInteger(line.words[0], 0, 65535, number)) {
                        projectileTypes_[UpperCase(line.words[1])] = static_cast<int>(number);
                    }
                }
            }
            if (source->name == "CREANIM") {
                // The animation table names each animation's image set.
                const SourceFile table = SplitSourceText(source->display, bytes, report_);
                // The first three lines are the table's heading. In each row after them words[0]
                // is the row's label and words[1] the image set, which a resource of either of the
                // two types may answer.
                for (std::size_t i = 3; i < table.lines.size(); ++i) {
                    const SourceLine& row = table.lines[i];
                    if (row.words.size() >= 2 &&
                        CheckResourceName(row.words[1], "image set", source->display, row.number, report_)) {
                        references_.ReferEither(
                            source->display + ":" + std::to_string(row.number) + " (CREANIM)", row.words[1],
                            ResourceType::ImageSet, ResourceType::ImageSetCompanion);
                    }
                }
            }
        }
    }
}

// Must run after MakeDialogues, because the second loop walks dialogues_. Without the identifier
// lists neither scripts nor dialogues are looked at.
void SampleMaker::MakeScripts() {
    ScriptSources compiler(options_.sampleFolder / "lists");
    if (!compiler.HasLists(report_)) {
        return;
    }
    for (const FoundSource* source : SourcesOf("scripts")) {
        std::string bytes;
        if (!ReadSourceBytes(options_.sampleFolder, source->path, bytes, report_)) {
            continue;
        }
        const std::string compiled = compiler.Compile(source->display, source->name, bytes, references_, report_);
        // An empty result makes no resource. Passing it on would have AddResource report a
        // writer's failure on top.
        if (!compiled.empty()) {
            AddResourceText(source->name, ResourceType::Script, compiled);
        }
    }
    // Dialogues carry script text too. The same compiler goes through it, so the names it holds
    // can enter the same reference book.
    for (const DialogueSource& dialogue : dialogues_) {
        compiler.CheckDialogue(dialogue.file, dialogue, references_, report_);
    }
}

void SampleMaker::MakeDialogues() {
    for (const FoundSource* source : SourcesOf("dialogues")) {
        SourceFile file;
        if (!ReadSourceFile(options_.sampleFolder, source->path, file, report_)) {
            continue;
        }
        DialogueSource dialogue;
        if (ParseDialogueText(file, source->name, texts_, dialogue, report_)) {
            // Entered already here, though the file is made later: when the report has errors the
            // writers are skipped but the references are still checked, and each mention of this
            // dialogue would then be reported as unanswered. Areas, art, records and panels do the
            // same.
            references_.Provide(source->name, ResourceType::Dlg);
            dialogues_.push_back(std::move(dialogue));
        }
    }
}

void SampleMaker::MakeAreas() {
    for (const FoundSource* source : SourcesOf("areas")) {
        SourceFile file;
        if (!ReadSourceFile(options_.sampleFolder, source->path, file, report_)) {
            continue;
        }
        AreaLayout layout;
        // Refused before parsing, so an area with too long a name adds no texts, no references and
        // no layout.
        if (source->name.size() > 6) {
            report_.Error(source->display, 0,
                          "an area's name has at most 6 characters (its map pictures add two)");
            continue;
        }
        if (ParseAreaLayout(file, source->name, texts_, references_, layout, report_)) {
            references_.Provide(source->name, ResourceType::Area);
            areas_.push_back(std::move(layout));
        }
    }
}

void SampleMaker::MakeArt() {
    for (const FoundSource* source : SourcesOf("art")) {
        SourceFile file;
        if (ReadSourceFile(options_.sampleFolder, source->path, file, report_)) {
            ParseArtList(file, art_, report_);
        }
    }
    // Looked for over the entries of all art lists together. The type is part of the key, so one
    // name may serve for two kinds of art that become different resource types.
    std::set<std::pair<std::string, std::uint16_t>> names;
    for (const ArtEntry& entry : art_) {
        if (!names.insert({UpperCase(entry.name), ArtResourceType(entry.kind)}).second) {
            report_.Error("art", entry.line, "\"" + entry.name + "\" is made twice");
        }
        references_.Provide(entry.name, ArtResourceType(entry.kind));
    }
}

void SampleMaker::MakeFont() {
    // A font given in the options wins; the search for one on the system runs only when the option
    // is empty.
    const std::filesystem::path font = options_.fontFile.empty() ? FindSampleFontFile() : options_.fontFile;
    RasterizeFont(font, 13, MakeColour(245, 230, 190), glyphs_, report_);
}

// Draws the opening frame by frame and then has both rest movies made. It needs the glyphs for the
// title, so MakeFont must have run.
void SampleMaker::MakeMovie() {
    if (glyphs_.glyphs.empty()) {
        return;
    }
    // The opening: the village under a sky that goes from night to dawn,
    // with the game's title.
    MovieSource movie;
    movie.framesPerSecond = 10;
    const int frameCount = 40;
    for (int frame = 0; frame < frameCount; ++frame) {
        Canvas picture(320, 200, 1);
        // Multiplied before the division, as whole numbers would otherwise give 0 for every frame.
        // The light goes from 20 in frame 0 to 20 + 39 * 80 / 40 = 98 in the last.
        const int light = 20 + frame * 80 / frameCount;
        picture.palette.entries[1] =
            MakeColour(static_cast<std::uint8_t>(light / 2), static_cast<std::uint8_t>(light / 2),
                       static_cast<std::uint8_t>(light + 30));
        // Entries 2 to 6 stay the same in every frame; entry 1, the sky, is the one that
        // brightens.
        picture.palette.entries[2] = MakeColour(30, 60, 30);
        picture.palette.entries[3] = MakeColour(90, 60, 40);
        picture.palette.entries[4] = MakeColour(245, 230, 190);
        picture.palette.entries[5] = MakeColour(140, 50, 40);
        picture.palette.entries[6] = MakeColour(255, 220, 120);
        picture.FillRect(0, 140, 320, 60, 2);
        picture.FillRect(120, 90, 80, 55, 3);
        // The roof, drawn upward one row at a time and narrowed by two pixels on each side: row 0
        // is 80 wide at x 120, row 19 is 4 wide at x 158 and y 71.
        for (int row = 0; row < 20; ++row) {
            picture.FillRect(120 + row * 2, 90 - row, 80 - row * 4, 1, 5);
        }
        picture.FillRect(150, 115, 20, 30, 1);
        picture.FillRect(130, 100, 12, 10, 6);
        // The disc moves four pixels a frame, its x going from 40 to 196.
        picture.FillEllipse(40 + frame * 4, 40, 10, 10, 6);
        const std::string title = "Wayfarer";
        const int width = MeasureText(glyphs_, title);
        // At ten frames a second the title appears after one second.
        if (frame >= 10) {
            DrawText(picture, glyphs_, title, (320 - width) / 2, 30, 4);
        }
        movie.frames.push_back(std::move(picture));
    }
    // The tune's length follows from the frames: 40 at 10 a second ask for 4 seconds, so a changed
    // frame count takes the sound along.
    movie.sound = PaintTune(frameCount / movie.framesPerSecond);
    std::vector<std::uint8_t> bytes = EncodeMovie(movie, "INTRO", report_);
    if (!bytes.empty()) {
        AddResource("INTRO", ResourceType::Movie, std::move(bytes));
    }
    MakeRestMovie("RESTDAY", false);
    MakeRestMovie("RESTNITE", true);
}

// A rest: a bed under the window while the light in it goes by, the candle
// burning down, and the words of the rest.
void SampleMaker::MakeRestMovie(const std::string& name, bool night) {
    MovieSource movie;
    movie.framesPerSecond = 10;
    const int frameCount = 30;
    for (int frame = 0; frame < frameCount; ++frame) {
        Canvas picture(320, 200, 1);
        // Divided by frameCount - 1 so that the last frame reaches the full 100: frame 29 gives 29
        // * 100 / 29. By night the light thus goes from 20 to 120, by day from 120 to 20.
        const int passed = frame * 100 / (frameCount - 1);
        // By day the window darkens to dusk; by night it brightens to dawn.
        const int light = night ? 20 + passed : 120 - passed;
        picture.palette.entries[1] = MakeColour(40, 28, 20);
        // The highest light, 120, gives a blue of 160, so the casts to a byte lose nothing.
        picture.palette.entries[2] =
            MakeColour(static_cast<std::uint8_t>(light / 2), static_cast<std::uint8_t>(light / 2),
                       static_cast<std::uint8_t>(light + 40));
        picture.palette.entries[3] = MakeColour(110, 70, 45);
        picture.palette.entries[4] = MakeColour(245, 230, 190);
        picture.palette.entries[5] = MakeColour(150, 40, 40);
        picture.palette.entries[6] = MakeColour(255, 220, 120);
        picture.FillRect(200, 30, 70, 60, 2);
        picture.FillRect(40, 120, 140, 40, 3);
        picture.FillRect(40, 110, 30, 14, 4);
        picture.FillRect(70, 112, 110, 26, 5);
        // The candle shrinks from 30 to 30 - 29 * 20 / 30 = 11 pixels. Its top is placed at 150 -
        // candle, so the foot stays at y 150 while the flame sinks with the top.
        const int candle = 30 - frame * 20 / frameCount;
        picture.FillRect(240, 150 - candle, 8, candle, 4);
        picture.FillEllipse(244, 144 - candle, 3, 5, 6);
        const std::string words = "The party rests.";
        DrawText(picture, glyphs_, words, (320 - MeasureText(glyphs_, words)) / 2, 175, 4);
        movie.frames.push_back(std::move(picture));
    }
    movie.sound = PaintTune(frameCount / movie.framesPerSecond);
    std::vector<std::uint8_t> bytes = EncodeMovie(movie, name, report_);
    if (!bytes.empty()) {
        AddResource(name, ResourceType::Movie, std::move(bytes));
    }
}

// Goes through the kinds in the order of RecordKinds, which gives each kind its folder and
// resource type.
void SampleMaker::MakeRecords() {
    std::set<std::pair<std::string, std::uint16_t>> names;
    for (const RecordKindInfo& info : RecordKinds()) {
        for (const FoundSource* source : SourcesOf(info.folder)) {
            SourceFile file;
            if (!ReadSourceFile(options_.sampleFolder, source->path, file, report_)) {
                continue;
            }
            RecordSource record;
            if (!ParseRecordText(file, info.kind, source->name, texts_, references_, record, report_)) {
                continue;
            }
            // Creatures and ready-made characters are both creature files.
            if (!names.insert({source->name, info.type}).second) {
                report_.Error(source->display, 0,
                              "another source already makes the " +
                                  std::string(DescribeResourceType(info.type)) + " " + source->name);
                continue;
            }
            references_.Provide(source->name, info.type);
            records_.push_back(std::move(record));
        }
    }
}

void SampleMaker::MakePanels() {
    // Kept across all panel sources, so a picture shared by two different sets is reported as
    // well.
    std::set<std::string> pictures;
    for (const FoundSource* source : SourcesOf("panels")) {
        SourceFile file;
        if (!ReadSourceFile(options_.sampleFolder, source->path, file, report_)) {
            continue;
        }
        PanelSetSource panels;
        if (!ParsePanelText(file, source->name, panels, report_)) {
            continue;
        }
        references_.Provide(source->name, ResourceType::Chui);
        for (const PanelSource& panel : panels.panels) {
            if (!pictures.insert(UpperCase(panel.picture)).second) {
                report_.Error(source->display, 0, "the panel picture " + panel.picture + " is painted twice");
            }
            references_.Provide(panel.picture, ResourceType::Picture);
        }
        panels_.push_back(std::move(panels));
    }
}

// Entrances are names inside an area: the area provides its own, and the
// travel regions, the world map's links and the game's start name them.
void SampleMaker::ReferEntrances() {
    for (const AreaLayout& area : areas_) {
        for (const LayoutObject& object : area.objects) {
            if (object.kind == LayoutObjectKind::Entrance) {
                references_.Provide(EntranceKey(area.name, object.name), EntranceReference);
            }
        }
    }
    for (const AreaLayout& area : areas_) {
        for (const LayoutObject& object : area.objects) {
            // A region enters a reference only when it has both words; one with a "to" but no
            // "entrance" enters nothing here.
            if (object.kind == LayoutObjectKind::Region && object.Has("to") && object.Has("entrance")) {
                references_.Refer(area.file + ":" + std::to_string(object.line) + " (area " + area.name + ")",
                                  EntranceKey(object.Word("to"), object.Word("entrance")), EntranceReference);
            }
        }
    }
    for (const RecordSource& record : records_) {
        const std::string at = record.file + ":";
        if (record.kind == RecordKind::WorldMap) {
            // values[1] is read as the area and values[2] as the entrance, so each link kept in
            // records_ must hold at least three values.
            for (const RecordField& link : record.All("link")) {
                references_.Refer(at + std::to_string(link.line) + " (" + record.name + ")",
                                  EntranceKey(link.values[1].word, link.values[2].word), EntranceReference);
            }
        } else if (record.kind == RecordKind::Game && record.Has("entrance")) {
            references_.Refer(at + std::to_string(record.All("entrance").front().line) + " (" + record.name + ")",
                              EntranceKey(record.Word("area"), record.Word("entrance")), EntranceReference);
        }
    }
}

// The order matters: base texts come before the parsers that are handed texts_, dialogues before
// scripts, records and areas before entrances, the font before the movies.
bool SampleMaker::Run() {
    if (!FindSources()) {
        return false;
    }
    MakeTexts();
    MakeListsAndTables();
    MakeArt();
    MakeFont();
    MakeDialogues();
    MakeRecords();
    MakePanels();
    MakeAreas();
    MakeScripts();
    ReferEntrances();
    MakeMovie();
    // The writers run only on sources that gave no error. What they make goes through AddResource,
    // so a clash with a list, script or movie made earlier is found too.
    if (!report_.HasErrors()) {
        const ReadSources read{areas_, dialogues_, records_, panels_, art_, glyphs_, projectileTypes_};
        for (MadeResource& resource : WriteSampleResources(read, report_)) {
            AddResource(resource.name, resource.type, std::move(resource.bytes));
        }
    }
    // Comes after the writers because AddResource also provides names. It runs even when they were
    // skipped, so unanswered names are reported along with the other errors.
    references_.Check(report_);
    // Added directly, since this file lies outside the resource folder. It is built last, when
    // every step that is handed texts_ has run. It is added after errors as well, so a filled list
    // alone doesn't mean success.
    files_.push_back({std::string(MainTextPath), {}});
    const std::string mainText = texts_.BuildFile();
    files_.back().bytes.assign(mainText.begin(), mainText.end());
    return !report_.HasErrors();
}

}  // namespace

// The report should come in without errors: any it already holds would keep the writers from
// running and make the answer false.
bool MakeSample(const BuildOptions& options, std::vector<MadeFile>& files, MakerReport& report) {
    // Files left from an earlier call would otherwise count as second makers of the same paths in
    // AddResource.
    files.clear();
    SampleMaker maker(options, files, report);
    return maker.Run();
}

bool BuildSample(const BuildOptions& options, MakerReport& report) {
    std::vector<MadeFile> files;
    if (!MakeSample(options, files, report)) {
        report.Note("nothing was written to " + options.outputFolder.string());
        return false;
    }
    OutputFolder output;
    if (!output.Open(options.outputFolder, report)) {
        return false;
    }
    std::size_t written = 0;
    for (const MadeFile& file : files) {
        // Stops at the first file that can't be written; the count then falls short of the list,
        // which is how the test below knows of it.
        if (!output.Write(file.relativePath, file.bytes, report)) {
            break;
        }
        ++written;
    }
    if (written != files.size()) {
        report.Error(options.outputFolder.string(), 0,
                     "is left half made (" + std::to_string(written) + " of " + std::to_string(files.size()) +
                         " files written); it keeps the maker's mark, so the next run makes it again whole");
        return false;
    }
    return !report.HasErrors();
}

}  // namespace wf::maker
