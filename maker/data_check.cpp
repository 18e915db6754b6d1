/*
 * Checks a built data folder by loading its files through the engine's own readers.
 * CheckDataFolder parses the main string table first, then makes a temporary resource manager the
 * active one and hands each entry of the resource folder to CheckResource, which picks a reader by
 * type. An empty answer counts the file as loaded; other text becomes a problem line with the
 * file's name. One bad file does not stop the run: a good main table and 10 entries, one with an
 * unknown extension, give 10 loaded and 1 problem.
 */
#include "data_check.h"

#include <fstream>
#include <iterator>

#include "engine/resource_manager.h"
#include "engine/resource_name.h"
#include "engine/resource_types.h"
#include "engine/string_table_file.h"
#include "platform/movie_decoder.h"
#include "resources/identifier_list.h"
#include "resources/resource_factory.h"
#include "resources/text_table.h"
#include "sample_build.h"
#include "scripts/script.h"

namespace wf::maker {
namespace {

std::int32_t ReadFromStream(platform::MovieStream* stream, void* buffer, std::uint32_t length) {
    // The decoder asks for whole reads: 1 when every byte came, 0 otherwise.
    return stream != nullptr && stream->Read(buffer, length) == length ? 1 : 0;
}

// A file that cannot be opened gives an empty vector, the same as an empty file, so callers see
// the failure only when they parse the bytes.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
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
            // All three signs must agree before the table counts as empty: no default text, 0 as
            // the number at the first cell and no text there. A table with just a default passes.
            return table.GetDefault(defaultValue).empty() && table.GetInt(platform::Point{0, 0}) == 0 &&
                           table.GetCell(platform::Point{0, 0}).empty()
                       ? "the text table reads no cell"
                       : "";
        }
        case ResourceType::Script: {
            const std::unique_ptr<Script> script = Script::ConstructFromName(resourceName);
            return script == nullptr || script->SaveToText().size() <= 6 ? "the script reads no block" : "";
        }
        case ResourceType::Movie: {
            // Declared before the stream and the decoder, so the bytes are destroyed after both;
            // the stream is opened on a pointer into them.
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
        default: {
            ResourceFile* file = manager.Get(name, type, 0);
            if (file == nullptr) {
                return "the resource manager does not find it";
            }
            const std::uint8_t* bytes = file->DemandBase();
            const std::string problem = bytes == nullptr ? "it does not load" : "";
            // Only a successful demand is paired with a release, while the file itself goes back
            // to the manager in either case.
            if (bytes != nullptr) {
                file->ReleaseBase();
            }
            manager.Return(file);
            return problem;
        }
    }
}

}  // namespace

DataCheckResult CheckDataFolder(const std::filesystem::path& dataFolder) {
    DataCheckResult result;
    {
        const std::filesystem::path mainText = dataFolder / std::string(MainTextPath);
        StringTableFile table;
        const std::vector<std::uint8_t> bytes = ReadAll(mainText);
        // Parsing alone is not enough: a table that parses but skipped a line or met an id twice
        // is reported too.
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
    // The manager here is a local, so the previous one must be put back before returning or the
    // global would point at a destroyed object. The list, table and script loaders are given only
    // a name, which is why the active manager matters during the loop.
    ResourceManager* previous = GetActiveResourceManager();
    SetActiveResourceManager(&manager);
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty listing instead
    // of an exception; the loop is skipped and the error is reported after it.
    for (const auto& entry : std::filesystem::directory_iterator(resources, error)) {
        const std::string extension = entry.path().extension().string();
        // The extension comes with its dot, so ".WAV" is looked up as "WAV". A name without an
        // extension is handled apart because substr(1) on an empty string throws.
        const std::uint16_t type = ResourceFactory::GetTypeCode(extension.empty() ? "" : extension.substr(1));
        const std::string name = entry.path().stem().string();
        if (type == 0) {
            result.problems.push_back(entry.path().filename().string() +
                                      ": no resource type has this extension");
            continue;
        }
        const std::string problem = CheckResource(manager, entry.path(), name, type);
        if (!problem.empty()) {
            result.problems.push_back(entry.path().filename().string() + ": " + problem);
        } else {
            ++result.filesLoaded;
        }
    }
    SetActiveResourceManager(previous);
    if (error) {
        result.problems.push_back(resources.string() + ": cannot be listed");
    }
    return result;
}

}  // namespace wf::maker
