/*
 * Tries a made data folder against the readers and collects one line of text per failing file.
 * CheckDataFolder parses the main text first, then sets up its own resource manager and report
 * hook and passes the files of the resource folder to CheckResource. That loads lists, tables,
 * scripts and movies itself; for the rest it demands the bytes from the manager and lets
 * CheckImage choose a reader by type. Both helpers return an empty string for success, which a
 * complaint caught by the hook still turns into a problem.
 */
#include "data_check.h"

#include <fstream>
#include <iterator>
#include <list>
#include <span>

#include "area/area_file_format.h"
#include "area_objects/animation_effect.h"
#include "area_objects/compound_effect.h"
#include "area_objects/projectile_ref.h"
#include "creatures/creature.h"
#include "dialogue/dialogue_file.h"
#include "effects/effect_file_ref.h"
#include "engine/bmp_reader.h"
#include "engine/diagnostics.h"
#include "engine/font_face.h"
#include "engine/image_set_format.h"
#include "engine/resource_manager.h"
#include "engine/resource_name.h"
#include "engine/resource_types.h"
#include "engine/string_table_file.h"
#include "engine/tile_set_format.h"
#include "engine/wav_reader.h"
#include "items/store.h"
#include "platform/movie_decoder.h"
#include "resources/identifier_list.h"
#include "resources/resource_factory.h"
#include "resources/tagged_resource_file.h"
#include "resources/text_table.h"
#include "sample_build.h"
#include "saved_games/game_image_format.h"
#include "scripts/script.h"
#include "travel/world_map.h"

namespace wf::maker {
namespace {

std::int32_t ReadFromStream(platform::MovieStream* stream, void* buffer, std::uint32_t length) {
    // The decoder asks for whole reads: 1 when every byte came, 0 otherwise.
    return stream != nullptr && stream->Read(buffer, length) == length ? 1 : 0;
}

// A file that cannot be opened gives an empty vector and no error, so the parser or decoder that
// gets the bytes has to be the one to refuse them.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The reader of each kind over a resource's bytes; empty when it reads.
std::string CheckImage(std::span<const std::uint8_t> image, const std::string& name, std::uint16_t type) {
    // Starts empty and is returned as it stands, so a non-empty text is a refusal. Some readers
    // write their reason into it and the branch puts the kind in front; others return a reason, or
    // only a null or false.
    std::string problem;
    switch (type) {
        case ResourceType::SearchMap:
        case ResourceType::Picture: {
            DecodedBitmap bitmap;
            if (!DecodeBmp(image, bitmap, problem)) {
                problem = "the bitmap reader refuses it: " + problem;
            }
            break;
        }
        case ResourceType::ImageSet:
        case ResourceType::ImageSetCompanion: {
            ImageSetIndex set;
            const std::uint16_t encoding = type == ResourceType::ImageSet ? ImageSetLayout::EncodingPlain
                                                                          : ImageSetLayout::EncodingRunLength;
            if (!ParseImageSet(image, encoding, set, problem)) {
                problem = "the image set reader refuses it: " + problem;
            }
            break;
        }
        case ResourceType::TileSet: {
            TileSetInfo tiles;
            if (!ParseTileSet(image, tiles, problem)) {
                problem = "the tile set reader refuses it: " + problem;
            }
            break;
        }
        case ResourceType::Sound: {
            WavReadResult result{};
            if (ReadWav(image, &result) == nullptr) {
                problem = std::string("the sound reader refuses it: ") + DescribeWavReadResult(result);
            }
            break;
        }
        case ResourceType::Font: {
            FontReadResult result{};
            if (FontFace::Read(image, false, &result) == nullptr) {
                problem = std::string("the font reader refuses it: ") + DescribeFontReadResult(result);
            }
            break;
        }
        case ResourceType::Dlg: {
            DialogueRecords records;
            if (ReadDialogueRecords(image, records, problem) != DialogueReadResult::Read) {
                problem = "the dialogue reader refuses it: " + problem;
            }
            break;
        }
        case ResourceType::Area:
            // Here null is the good answer: the check returns a reason only when it refuses the
            // file, the reverse of the readers that return an object.
            if (const char* reason = CheckAreaFile(image.data(), image.size())) {
                problem = std::string("the area reader refuses it: ") + reason;
            }
            break;
        case ResourceType::Cre:
            if (const char* reason = Creature::CheckData(image.data(), image.size())) {
                problem = std::string("the creature reader refuses it: ") + reason;
            }
            break;
        case ResourceType::Wmap: {
            WorldMap map;
            if (!map.LoadImage(image)) {
                problem = "the world map reader refuses it";
            }
            break;
        }
        case ResourceType::Wed:
        case ResourceType::Chui:
        case ResourceType::Itm:
        case ResourceType::Spl:
            // Their readers are the header and section tests of the demand.
            break;
        case ResourceType::Stor: {
            Store store;
            if (!store.LoadImage(image)) {
                problem = "the store reader refuses it";
            }
            break;
        }
        case ResourceType::Game:
            if (const char* reason = CheckGameImage(image)) {
                problem = std::string("the game image reader refuses it: ") + reason;
            }
            break;
        case ResourceType::Eff:
            if (EffectFileRef::CreateEffectFromData(image.data(), image.size()) == nullptr) {
                problem = "the effect reader refuses it";
            }
            break;
        case ResourceType::VisualEffect:
            if (ReadAnimationEffect(image.data(), image.size(), ResourceName(name)) == nullptr) {
                problem = "the visual effect reader refuses it";
            }
            break;
        case ResourceType::CompoundEffect: {
            std::list<SubEffectRecord> parts;
            // A file that reads well but lists no part is a problem too, so parts is tested after
            // the reader succeeds.
            if (!ReadSubEffects(image.data(), image.size(), parts) || parts.empty()) {
                problem = "the compound visual effect reader finds no part in it";
            }
            break;
        }
        case ResourceType::Projectile: {
            std::uint16_t kind = 0;
            ProjectileBodyKind3 body{};
            if (!ReadProjectileImage(image.data(), image.size(), kind, body)) {
                problem = "the projectile reader refuses it";
            }
            break;
        }
        default:
            // A kind the maker writes must be one this check reads.
            problem = "no reader of the check reads this kind";
            break;
    }
    return problem;
}

// Loads one resource through its kind's reader; empty when it loads clean.
std::string CheckResource(ResourceManager& manager, const std::filesystem::path& path,
                          const std::string& name, std::uint16_t type) {
    const ResourceName resourceName(name);
    switch (type) {
        case ResourceType::IdentifierList: {
            IdentifierList list;
            list.Load(resourceName, 1);
            return list.GetEntryCount() == 0 ? "the identifier list reads no entry" : "";
        }
        case ResourceType::TextTable: {
            TextTable table;
            table.Load(resourceName);
            std::string defaultValue;
            // Three probes must all come back empty before the table is refused. A first cell
            // holding "0" reads as the number 0, but its text is not empty, so such a table
            // passes.
            return table.GetDefault(defaultValue).empty() && table.GetInt(platform::Point{0, 0}) == 0 &&
                           table.GetCell(platform::Point{0, 0}).empty()
                       ? "the text table reads no cell"
                       : "";
        }
        case ResourceType::Script: {
            const std::unique_ptr<Script> script = Script::ConstructFromName(resourceName);
            // A script that was made can still hold nothing, so its text is measured as well: 6
            // characters or fewer count as no block, 7 pass.
            return script == nullptr || script->SaveToText().size() <= 6 ? "the script reads no block" : "";
        }
        case ResourceType::Movie: {
            // The bytes are read straight from the path, not through the manager. They are
            // declared before the stream and the decoder because locals are destroyed in reverse
            // order: the decoder goes first, then the stream it was given, then the memory the
            // stream was opened on.
            const std::vector<std::uint8_t> bytes = ReadAll(path);
            std::unique_ptr<platform::MovieStream> stream =
                platform::OpenMovieMemory(bytes.data(), bytes.size());
            platform::MovieDecoder decoder;
            decoder.SetReadCallback(&ReadFromStream);
            decoder.SetOutput(640, 480, 640, 0, 0, 0, 0, 0, 1);
            if (stream == nullptr || !decoder.Prepare(stream.get(), -1, -1, 0)) {
                return "the movie decoder refuses it: " + decoder.GetLastError();
            }
            decoder.Stop();
            return "";
        }
        default:
            break;
    }
    // The other kinds: the resource manager's demand, then the reader of
    // the kind over the bytes. The tile map, panels, items and spells are
    // read by their tagged classes' demand (header and sections), as the
    // game demands them; the game has the other tagged kinds' bytes
    // without that test and gives them to their own readers. Creatures
    // pass both, so that the resource class and the creature's reader
    // cannot disagree about the header.
    ResourceFile* file = manager.Get(name, type, 0);
    if (file == nullptr) {
        return "the resource manager does not find it";
    }
    const bool demandedTagged = type == ResourceType::Wed || type == ResourceType::Chui ||
                                type == ResourceType::Itm || type == ResourceType::Spl ||
                                type == ResourceType::Cre;
    // The cast gives null when the manager made another class for the type, and the file then has
    // to be returned before leaving. For the types not demanded as tagged, the pointer is null on
    // purpose, and the code below takes that as the choice of the plain demand.
    auto* tagged = demandedTagged ? dynamic_cast<TaggedResourceFile*>(file) : nullptr;
    if (demandedTagged && tagged == nullptr) {
        manager.Return(file);
        return "the resource manager does not make its tagged class";
    }
    const std::uint8_t* bytes = tagged != nullptr ? tagged->Demand() : file->DemandBase();
    std::string problem;
    if (bytes == nullptr) {
        problem = tagged != nullptr ? "its header or sections do not read" : "it does not load";
    } else {
        // The span points into memory held by the demand, so the check must finish before the
        // release below. The problem text is a string of its own and may outlive it.
        problem = CheckImage(std::span<const std::uint8_t>(bytes, file->GetImageSize()), name, type);
    }
    // The release must match the demand: Release for Demand, ReleaseBase for DemandBase, and the
    // latter only if bytes came. Return comes last, as the file is not to be used after it.
    if (tagged != nullptr) {
        tagged->Release();
    } else if (bytes != nullptr) {
        file->ReleaseBase();
    }
    manager.Return(file);
    return problem;
}

}  // namespace

DataCheckResult CheckDataFolder(const std::filesystem::path& dataFolder) {
    DataCheckResult result;
    {
        const std::filesystem::path mainText = dataFolder / std::string(MainTextPath);
        StringTableFile table;
        const std::vector<std::uint8_t> bytes = ReadAll(mainText);
        // One skipped line or one repeated id refuses the table even when Parse succeeds.
        if (!table.Parse(bytes, mainText.string()) || table.GetStats().skippedLines != 0 ||
            table.GetStats().duplicateIds != 0) {
            result.problems.push_back(std::string(MainTextPath) + ": the string table does not read clean");
        } else {
            ++result.filesLoaded;
        }
    }
    const std::filesystem::path resources = dataFolder / std::string(ResourceFolderName);
    ResourceManager manager;
    ResourceFactory::Install(manager);
    manager.AddFolder(resources, 0);
    // The active manager is global state borrowed for the loop. The old one must be put back
    // before the return, because this manager is a local and the global pointer would then lead to
    // a dead object.
    ResourceManager* previous = GetActiveResourceManager();
    SetActiveResourceManager(&manager);
    // A reader that has to complain about a file says so in a report, also
    // when it goes on and loads it: every report of a check is a problem.
    std::vector<std::string> reports;
    // The hook writes into the local vector by reference, so the previous hook must be back in
    // place before that vector goes away. A report without a message is kept as its expression, so
    // that the problem line still says something.
    const ReportHook previousHook = SetReportHook([&reports](const Report& report) {
        reports.push_back(report.message.empty() ? report.expression : report.message);
    });
    std::error_code error;
    // With an error code passed in, a folder that cannot be opened gives an empty loop instead of
    // an exception, and error is looked at after the loop. Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(resources, error)) {
        const std::string extension = entry.path().extension().string();
        // The extension comes with its dot, which is cut off: "X.bmp" is looked up as "bmp". The
        // empty case is split off because substr(1) on an empty string throws.
        const std::uint16_t type = ResourceFactory::GetTypeCode(extension.empty() ? "" : extension.substr(1));
        const std::string name = entry.path().stem().string();
        if (type == 0) {
            result.problems.push_back(entry.path().filename().string() +
                                      ": no resource type has this extension");
            continue;
        }
        // The hook only appends, so the last file's reports must go before the next one is read,
        // or a good file would be blamed for them.
        reports.clear();
        std::string problem = CheckResource(manager, entry.path(), name, type);
        // A refusal outranks a report, and of several reports only the first is shown, so a file
        // adds at most one problem.
        if (problem.empty() && !reports.empty()) {
            problem = "its reader reports: " + reports.front();
        }
        if (!problem.empty()) {
            result.problems.push_back(entry.path().filename().string() + ": " + problem);
        } else {
            ++result.filesLoaded;
        }
    }
    SetReportHook(previousHook);
    SetActiveResourceManager(previous);
    if (error) {
        result.problems.push_back(resources.string() + ": cannot be listed");
    }
    return result;
}

}  // namespace wf::maker
