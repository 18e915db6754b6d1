#pragma once
// The script compiler: turns script source text into scripts, trigger lists
// (condition texts of dialogues) and single responses (action texts), and,
// through the printers, scripts back into source text.
//
// A source is a sequence of blocks, one item per line:
//   IF
//     trigger lines
//   THEN
//     RESPONSE #weight
//       action lines
//   END
// Lines are normalised first (blanks dropped everywhere, comments from "//"
// cut). The grammar of trigger and action lines comes from the declarations
// in the trigger-name and action-name identifier lists: each declaration
// ("Name(K:name*LIST,...)", K a kind letter P, I, O, S or A, LIST the
// identifier list an integer's names come from) reduces to one of thirty
// signature classes that select the parsing rule.
//
// The compiler never stops on bad input: every error is appended to the
// error text, each message followed by " -- line " and the line number and a
// line break. The printers never fail: values without a name print as
// decimal numbers.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rect.h"
#include "resources/identifier_list.h"
#include "scripts/byte_file.h"
#include "scripts/object_specifier.h"
#include "scripts/script.h"
#include "scripts/script_action.h"
#include "scripts/script_response.h"
#include "scripts/script_trigger.h"

namespace wf {

// The keyword lines of a source, compared with the normalised line.
inline constexpr std::string_view BlockOpenerKeyword = "IF";
inline constexpr std::string_view ResponseSectionKeyword = "THEN";
inline constexpr std::string_view ResponseKeyword = "RESPONSE";
inline constexpr std::string_view BlockCloserKeyword = "END";
inline constexpr std::string_view NeutralKeyword = "NEUTRAL";

// The layout both printers write: the keyword lines with their line breaks
// (a blank line after each block) and the leads of the lines within a block.
inline constexpr std::string_view BlockOpener = "IF\n";
inline constexpr std::string_view ResponseSectionOpener = "THEN\n";
inline constexpr std::string_view BlockCloser = "END\n\n";
inline constexpr std::string_view ResponseLineLead = "    RESPONSE #";
inline constexpr std::string_view ResponseLineEnd = "\n";
inline constexpr std::string_view TriggerLineLead = "    ";
inline constexpr std::string_view ActionLineLead = "        ";
inline constexpr std::string_view NegationMark = "!";

// The resource names of the three identifier lists the compiler loads.
inline constexpr std::string_view TriggerNamesResource = "TRIGGER";
inline constexpr std::string_view ActionNamesResource = "ACTION";
inline constexpr std::string_view ObjectNamesResource = "OBJECT";

// The identifier lists of the seven identity codes of the bracket object
// form, in field order: allegiance, general, race, class, subtype, category,
// alignment.
inline constexpr std::array<std::string_view, 7> ObjectFieldListNames = {
    "EA", "GENERAL", "RACE", "CLASS", "SUBTYPE", "CATEGORY", "ALIGNMNT"};

// In a parameter declaration: the kind letter ends at the type separator,
// the list name follows the list separator.
inline constexpr char DeclarationTypeSeparator = ':';
inline constexpr char DeclarationListSeparator = '*';

// The object text an empty object argument stands for: the filter that
// passes every object (ObjectSpecifier::Any).
inline constexpr std::string_view DefaultObjectText = "[0]";
// The characters that end a quoted object name.
inline constexpr std::string_view QuotedNameTerminators = "\"";

// What AddError writes between a message and its line number.
inline constexpr std::string_view ErrorLineSeparator = " -- line ";

// The deepest nesting of action wrappers (signature class 10) compiled.
inline constexpr int MaxActionWrapperDepth = 16;

class ScriptCompiler {
public:
    enum State : std::int16_t {
        OutsideBlock = 0,
        TriggerSection = 1,
        ResponseSection = 2,
        StructureError = -1
    };

    // Loads the three identifier lists.
    ScriptCompiler();
    ~ScriptCompiler();
    ScriptCompiler(const ScriptCompiler&) = delete;
    ScriptCompiler& operator=(const ScriptCompiler&) = delete;

    int LoadIdentifierLists();
    void Reset();
    std::string GetErrorText() const { return errorText; }
    int AppendOutput(std::string_view text);

    // Entry points: each starts with Reset.
    void CompileFile(const std::filesystem::path& path);
    void CompileText(std::string_view text);
    void CompileTriggersFile(const std::filesystem::path& path);
    void CompileTriggers(std::string_view text);
    void CompileResponsesFile(const std::filesystem::path& path);
    void CompileActionsFile(const std::filesystem::path& path);
    void CompileActions(std::string_view text);

    // The results (null when the compile did not make one).
    Script* GetScript() { return script.get(); }
    TriggerList* GetTriggerList() { return triggerList.get(); }
    ResponseSet* GetResponseSet() { return responseSet.get(); }
    ScriptResponse* GetResponse() { return response.get(); }
    std::int16_t GetState() const { return state; }
    std::int32_t GetLineNumber() const { return lineNumber; }
    const std::string& GetOutputText() const { return outputText; }
    void ClearOutput() { outputText.clear(); }

    // The line state machine and its parts.
    static int ReadSourceLine(ByteFile& file, std::string& line);
    std::int16_t ProcessLine(std::string_view line);
    void StartResponse(std::int16_t weight);
    void NewTriggerList();
    void FinishBlock();
    void AddError(std::string_view message);
    int CompileTriggerLine(std::string line);
    ScriptAction CompileActionLine(std::string line);

    // Declarations and arguments.
    static std::string TextBefore(std::string_view text, char c);
    static std::string TextAfter(std::string_view text, char c);
    std::int16_t TriggerIdByName(std::string_view name);
    std::int16_t OpcodeByName(std::string_view name);
    std::uint8_t ObjectCodeByName(std::string_view name);
    static std::string EntryText(const IdentifierList& list, std::string_view name);
    static std::string EntryTextByValue(const IdentifierList& list, std::int16_t value);
    static std::string DeclarationName(std::string_view declaration);
    static std::string GetArgument(std::int16_t n, std::string_view text);
    static std::string TextBeforeSep(std::string_view parameter);
    static std::string TextAfterSep(std::string_view parameter);
    static std::int16_t ClassifyDeclaration(std::string_view declaration, std::int32_t& count);
    // Reports a line whose commas do not fit the declaration's argument
    // count (-1: not checked); `kind` names the line ("action", "trigger").
    void CheckArgumentCount(std::string_view line, std::int32_t count, std::string_view kind);
    static std::int32_t ParseValue(std::string_view text, std::string_view listName);
    platform::Point ParsePoint(std::string_view text);
    ObjectSpecifier ParseObject(std::string_view text);
    ObjectSpecifier ParseObjectFunction(std::string_view text);
    ObjectSpecifier ParseObjectName(std::string_view text);

    // The script printer: appends source text for the records.
    void PrintScript(const Script& printed);
    void PrintBlock(const ConditionResponseBlock& block);
    void PrintTriggers(const TriggerList& triggers);
    void PrintResponses(const ResponseSet& responses);
    void PrintResponse(const ScriptResponse& printed);
    void PrintTrigger(const ScriptTrigger& trigger);
    void PrintAction(ScriptAction action);
    void PrintObject(ObjectSpecifier object);
    void PrintListValue(std::int32_t value, std::string_view listName);

    // The compiled-text printer: appends source text for compiled text.
    bool PrintCompiledScript(std::string_view text);
    void PrintCompiledBlock(std::string_view text);
    void PrintCompiledTriggers(std::string_view text);
    void PrintCompiledResponses(std::string_view text);
    void PrintCompiledResponse(std::string_view text);
    void PrintCompiledTrigger(std::string_view text);
    void PrintCompiledAction(std::string_view text);
    void PrintCompiledObject(std::string_view text);

    const IdentifierList& GetActionNames() const { return actionNames; }
    const IdentifierList& GetTriggerNames() const { return triggerNames; }
    const IdentifierList& GetObjectNames() const { return objectNames; }

private:
    // Reads the file line by line into ProcessLine; an error line when it
    // cannot be opened.
    void CompileOpenedFile(const std::filesystem::path& path);
    void CompileLines(std::string_view text);
    ScriptAction CompileActionLineAt(std::string line, int depth);
    // Writes the arguments of a compiled trigger or action line from the
    // declaration's parameter letters.
    void PrintCompiledArguments(std::string_view declaration, bool isAction, std::string_view objectText,
                                std::string_view secondObjectText, const std::int32_t (&ints)[3],
                                const platform::Point& point, std::string_view firstString,
                                std::string_view secondString);

    std::int16_t state = OutsideBlock;
    std::int32_t lineNumber = 0;
    std::unique_ptr<Script> script;
    std::unique_ptr<ResponseSet> responseSet;
    std::unique_ptr<TriggerList> triggerList;
    std::unique_ptr<ScriptResponse> response;
    std::string errorText;
    ByteFile sourceFile;
    std::string outputText;
    IdentifierList actionNames;
    IdentifierList triggerNames;
    IdentifierList objectNames;
};

}  // namespace wf
