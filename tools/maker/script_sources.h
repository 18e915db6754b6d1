#pragma once
// The sample's scripts in the script language's source form, compiled by
// the game's own compiler against the sample's identifier lists (the
// trigger, action and object lists and the lists they name), and the
// dialogue's condition and action lines checked the same way.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialogue_text.h"
#include "engine/resource_manager.h"
#include "maker_report.h"
#include "reference_book.h"

namespace wf::maker {

class ScriptSources {
public:
    // The compiler reads its lists from `listFolder` (the sample's lists);
    // the manager is the active one while this object lives.
    explicit ScriptSources(const std::filesystem::path& listFolder);
    ~ScriptSources();
    ScriptSources(const ScriptSources&) = delete;
    ScriptSources& operator=(const ScriptSources&) = delete;

    // Whether the three lists the compiler needs were found.
    bool HasLists(MakerReport& report) const;

    // The compiled text of a source; empty (with the compiler's errors,
    // each with the file and its line) when it does not compile. The
    // resource names its lines give are entered into `references`, with the
    // script `name` and the line as referrer.
    std::string Compile(const std::string& displayName, const std::string& name, const std::string& sourceText,
                        ReferenceBook& references, MakerReport& report);

    // Checks each condition and action line of a dialogue, and enters the
    // resource names they give.
    void CheckDialogue(const std::string& displayName, const DialogueSource& dialogue,
                       ReferenceBook& references, MakerReport& report);

private:
    ResourceManager manager_;
    ResourceManager* previous_ = nullptr;
};

}  // namespace wf::maker
