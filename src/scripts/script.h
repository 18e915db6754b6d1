#pragma once
// A script: a named list of condition-response blocks, each a trigger list
// and a response set. Scripts are loaded by resource name from compiled text
// (types 1007 and 1017), read from and written to compiled text in memory or
// in a file, and built by the script compiler.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resource_name.h"
#include "scripts/script_response.h"
#include "scripts/script_trigger.h"

namespace wf {

class ByteFile;
class ScriptableObject;

struct ConditionResponseBlock {
    TriggerList triggers;
    ResponseSet responses;

    void WriteToText(std::string& out) const;
    bool WriteToFile(ByteFile& file) const;
    // Reads the condition section into `triggers`, then the response-set
    // section into `responses`.
    void Parse(std::string_view text);

    friend bool operator==(const ConditionResponseBlock&, const ConditionResponseBlock&) = default;
};

class Script {
public:
    Script() = default;
    explicit Script(const ResourceName& name) : name(name) {}
    // A new script of that name with the blocks of its compiled script
    // resource (type 1007; none when the resource is missing).
    [[nodiscard]] static std::unique_ptr<Script> ConstructFromName(ResourceName scriptName);
    Script(const Script& other);
    Script& operator=(const Script& other);
    ~Script() = default;

    // Appends a block of copies of the given lists; the caller keeps them.
    void AddBlock(const TriggerList& triggers, const ResponseSet& responses);
    void Clear() { blocks_.clear(); }
    // Every trigger of every block that meets the given trigger as a
    // condition, in block order; `out` does not own them.
    void CollectTriggers(std::vector<const ScriptTrigger*>& out, const ScriptTrigger& trigger) const;

    // Replaces the blocks by those of the script resource of that name, of
    // type 1017 when `partyScript` is set, else 1007; the name becomes the
    // script's. An empty name or a missing resource leaves no blocks.
    void Load(const ResourceName& resourceName, bool partyScript);
    // Replaces the blocks by those read from compiled text; the name stays.
    // Damaged text never loops: a section whose closing marker is missing
    // ends the reading with what was read before it.
    void LoadFromBuffer(const std::uint8_t* bytes, std::size_t length);
    void LoadFromText(std::string_view text);
    // The compiled text, exactly its bytes.
    std::vector<std::uint8_t> SaveToBuffer() const;
    std::string SaveToText() const;
    // Creates (or replaces) the file and writes the compiled text: false,
    // with a warning, when the file cannot be created or written.
    bool WriteToFile(const std::filesystem::path& path) const;

    // The actions of the first block that holds (and of the blocks after it
    // while the gathered actions end with ContinueOpcode), in a new response
    // that the caller owns. A holding block with no response to pick is
    // passed over.
    std::unique_ptr<ScriptResponse> Evaluate(const TriggerList& received, ScriptableObject* object);

    std::size_t GetBlockCount() const { return blocks_.size(); }
    const ConditionResponseBlock& GetBlock(std::size_t index) const { return *blocks_[index]; }
    ConditionResponseBlock& GetBlock(std::size_t index) { return *blocks_[index]; }

    // Equal blocks (the name does not take part).
    friend bool operator==(const Script& a, const Script& b);

    ResourceName name;

private:
    std::vector<std::unique_ptr<ConditionResponseBlock>> blocks_;
};

}  // namespace wf
