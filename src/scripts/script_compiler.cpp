/*
 * Feeds source lines, from a file or a string, one at a time into ProcessLine, which normalises
 * each and moves the state between the sections of a block. Trigger lines are compiled in the
 * trigger section, while action lines go to the response in progress. That response is copied into
 * the response set when the next one starts or the block ends, and FinishBlock then hands triggers
 * and responses to the script. Each entry point calls Reset first; those for partial sources then
 * set up the state and objects that the omitted keyword lines would have created.
 */
#include "scripts/script_compiler.h"

#include "engine/resource_name.h"
#include "scripts/script_text.h"

namespace wf {

namespace {

constexpr std::string_view MisplacedBlockOpener = "block opener inside a block";
constexpr std::string_view MisplacedResponseSection = "response section outside a trigger section";
constexpr std::string_view MisplacedResponseLine = "response line outside a response section";
constexpr std::string_view MisplacedBlockCloser = "block closer outside a response section";
constexpr std::string_view LineOutsideBlock = "line outside a block";
constexpr std::string_view LineAfterStructureError = "line after a structure error";
constexpr std::string_view ActionBeforeResponse = "action line before the first response line; dropped";
constexpr std::string_view SourceNotOpened = "the source file cannot be opened: ";

}  // namespace

// The script exists from the start because FinishBlock uses it without a null check. The
// identifier lists are loaded here and not by Reset, so they serve every later compile.
ScriptCompiler::ScriptCompiler() : script(std::make_unique<Script>()) {
    LoadIdentifierLists();
}

ScriptCompiler::~ScriptCompiler() = default;

int ScriptCompiler::LoadIdentifierLists() {
    triggerNames.Load(ResourceName(std::string(TriggerNamesResource)), 0);
    actionNames.Load(ResourceName(std::string(ActionNamesResource)), 0);
    objectNames.Load(ResourceName(std::string(ObjectNamesResource)), 0);
    return 1;
}

// Destroys the previous results, so pointers obtained from GetScript, GetTriggerList,
// GetResponseSet or GetResponse dangle afterwards. The output text is kept, and printed text
// accumulates until ClearOutput.
void ScriptCompiler::Reset() {
    errorText.clear();
    state = OutsideBlock;
    lineNumber = 0;
    script = std::make_unique<Script>();
    responseSet.reset();
    triggerList.reset();
    response.reset();
}

int ScriptCompiler::AppendOutput(std::string_view text) {
    outputText += text;
    return 1;
}

void ScriptCompiler::AddError(std::string_view message) {
    errorText += message;
    errorText += ErrorLineSeparator;
    errorText += std::to_string(lineNumber);
    errorText += '\n';
}

void ScriptCompiler::NewTriggerList() {
    triggerList = std::make_unique<TriggerList>();
}

// Stores the response in progress before replacing it. Without a response set, as when only
// actions are compiled, the earlier response is discarded.
void ScriptCompiler::StartResponse(std::int16_t weight) {
    if (response != nullptr && responseSet != nullptr) {
        responseSet->AddCopy(*response);
    }
    response = std::make_unique<ScriptResponse>();
    response->weight = weight;
}

// Needs both a trigger list and a response set; a source of responses alone has no trigger list,
// so its block closer adds nothing to the script.
void ScriptCompiler::FinishBlock() {
    if (responseSet == nullptr || triggerList == nullptr) {
        return;
    }
    // The last response has no successor to store it, so it must go into the set before AddBlock
    // receives the set.
    if (response != nullptr) {
        responseSet->AddCopy(*response);
        response.reset();
    }
    script->AddBlock(*triggerList, *responseSet);
}

// Appends to the line, so the caller clears it first. Returns 1 after a line break and 0 at the
// end of the file, when the line may still hold unterminated text.
int ScriptCompiler::ReadSourceLine(ByteFile& file, std::string& line) {
    char byte = 0;
    while (file.ReadByte(byte)) {
        if (byte == '\n') {
            return 1;
        }
        line.push_back(byte);
    }
    return 0;
}

std::int16_t ScriptCompiler::ProcessLine(std::string_view rawLine) {
    const std::string line = NormaliseScriptLine(rawLine);
    // A view into line. Blanks are already gone, so "RESPONSE #100" arrives as "RESPONSE#100" and
    // splits into the keyword and 100.
    const std::string_view head = TextUpToChar(line, '#');
    if (line == BlockOpenerKeyword) {
        if (state == OutsideBlock) {
            NewTriggerList();
            state = TriggerSection;
        } else {
            AddError(MisplacedBlockOpener);
        }
    } else if (line == ResponseSectionKeyword) {
        if (state == TriggerSection) {
            responseSet = std::make_unique<ResponseSet>();
            state = ResponseSection;
        } else {
            AddError(MisplacedResponseSection);
            // No keyword line leads out of this state, so one misplaced THEN makes the rest of the
            // source yield only errors until a Reset. The other misplaced keywords leave the state
            // as it was.
            state = StructureError;
        }
    } else if (head == ResponseKeyword) {
        if (state == ResponseSection) {
            // The weight is narrowed to 16 bits: 70000 would become 4464.
            const auto weight = static_cast<std::int16_t>(ParseValue(TextAfterChar(line, '#'), ""));
            StartResponse(weight);
        } else {
            AddError(MisplacedResponseLine);
        }
    } else if (line == BlockCloserKeyword) {
        if (state == ResponseSection) {
            FinishBlock();
            state = OutsideBlock;
        } else {
            AddError(MisplacedBlockCloser);
        }
    } else if (line == NeutralKeyword || line.empty()) {
        // Accepted and ignored in every state.
    } else if (state == OutsideBlock) {
        AddError(LineOutsideBlock);
    } else if (state == TriggerSection) {
        CompileTriggerLine(line);
    } else if (state == ResponseSection) {
        if (response == nullptr) {
            // An action line has no response to go to before the first
            // response line of a response section.
            AddError(ActionBeforeResponse);
        } else {
            response->AddAction(CompileActionLine(line));
        }
    } else {
        AddError(LineAfterStructureError);
        state = StructureError;
    }
    return state;
}

// A final line break starts no further line: "a\n" counts as one line here, whereas
// CompileOpenedFile counts a second, empty one.
void ScriptCompiler::CompileLines(std::string_view text) {
    while (!text.empty()) {
        std::string_view line = text;
        const std::size_t newline = FindMarker(text, "\n");
        if (newline == std::string_view::npos) {
            text = {};
        } else {
            line = text.substr(0, newline);
            text.remove_prefix(newline + 1);
        }
        ++lineNumber;
        ProcessLine(line);
    }
}

void ScriptCompiler::CompileOpenedFile(const std::filesystem::path& path) {
    if (!sourceFile.Open(path, ByteFile::Mode::Read)) {
        AddError(std::string(SourceNotOpened) + path.string());
        return;
    }
    std::string line;
    int more = 1;
    while (more == 1) {
        line.clear();
        // The pass that returns 0 still reaches ProcessLine, so a last line without a line break
        // is compiled.
        more = ReadSourceLine(sourceFile, line);
        ++lineNumber;
        ProcessLine(line);
    }
    sourceFile.Close();
}

void ScriptCompiler::CompileFile(const std::filesystem::path& path) {
    Reset();
    CompileOpenedFile(path);
}

void ScriptCompiler::CompileText(std::string_view text) {
    Reset();
    CompileLines(text);
}

void ScriptCompiler::CompileTriggersFile(const std::filesystem::path& path) {
    Reset();
    NewTriggerList();
    state = TriggerSection;
    CompileOpenedFile(path);
}

void ScriptCompiler::CompileTriggers(std::string_view text) {
    Reset();
    NewTriggerList();
    state = TriggerSection;
    CompileLines(text);
}

void ScriptCompiler::CompileResponsesFile(const std::filesystem::path& path) {
    Reset();
    responseSet = std::make_unique<ResponseSet>();
    state = ResponseSection;
    CompileOpenedFile(path);
}

// The response is created up front so that action lines have a target, and with no response set it
// stays available through GetResponse. Its weight is 0 here and 100 in CompileActions.
void ScriptCompiler::CompileActionsFile(const std::filesystem::path& path) {
    Reset();
    StartResponse(0);
    state = ResponseSection;
    CompileOpenedFile(path);
}

void ScriptCompiler::CompileActions(std::string_view text) {
    Reset();
    StartResponse(100);
    state = ResponseSection;
    CompileLines(text);
}

}  // namespace wf
