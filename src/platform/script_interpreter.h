#pragma once
// The embedded script interpreter behind the debug console.
//
// Only text chunks run, in a sandbox: the base library without the file
// loaders, and the string, table, math and utf8 libraries. Nothing reaches
// files, processes or modules. A chunk that runs too long or asks for too
// much memory ends as a script error, and the interpreter stays usable.
//
// Values and stack frames handed out are valid only inside the routine or
// command that received them. One thread uses an interpreter at a time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wf::platform {

// A value on the interpreter's stack (1 = the first argument of the
// running routine).
struct ScriptValue {
    int index = 0;
};

// A function of the interpreter's call stack; level 1 is the function
// that was running when a script failed.
struct ScriptFrame {
    int level = 0;
};

enum class ScriptRoutine : std::uint8_t {
    // Called where a script fails, before its stack unwinds; the error is
    // argument 1 and the failing call stack can be walked.
    Error,
    // Receives what scripts print, one call per print.
    Output,
};

enum class ScriptArgumentKind : std::uint8_t { Text, Integer };

struct ScriptArgument {
    ScriptArgumentKind kind = ScriptArgumentKind::Integer;
    std::string text;
    std::int64_t integer = 0;
};

class ScriptInterpreter {
public:
    using Routine = std::function<void(std::string_view text)>;
    // A command gets its arguments already checked against its kinds.
    using Command = std::function<void(const std::vector<ScriptArgument>& arguments)>;

    // What one chunk may use before it is stopped.
    static constexpr std::uint64_t DefaultInstructionBudget = 50'000'000;
    static constexpr std::size_t DefaultMemoryLimit = 64u * 1024u * 1024u;

    ScriptInterpreter();
    ~ScriptInterpreter();
    ScriptInterpreter(const ScriptInterpreter&) = delete;
    ScriptInterpreter& operator=(const ScriptInterpreter&) = delete;

    void InstallRoutine(ScriptRoutine which, Routine routine);
    // Opens the interpreter with its sandboxed libraries; false when it
    // could not be made. Opening an open interpreter does nothing.
    bool Open();
    void Close();
    [[nodiscard]] bool IsOpen() const;
    void SetLimits(std::uint64_t instructionBudget, std::size_t memoryLimit);

    // A global function of that name taking exactly the kinds given, in
    // order; other counts or kinds are script errors. Registered names stay
    // across Close and Open.
    void AddCommand(const std::string& name, std::vector<ScriptArgumentKind> kinds, Command command);

    // Runs a text chunk (a compiled chunk is refused). False after a
    // script error, which went to the error routine.
    bool RunText(std::string_view text);
    // The same for the built-in texts, under a chunk name of their own.
    bool RunOtherText(std::string_view text);

    // Inside the error routine or a command.
    [[nodiscard]] ScriptValue GetArgument(int index) const;
    [[nodiscard]] std::string ToText(ScriptValue value) const;
    [[nodiscard]] std::optional<ScriptFrame> GetStackFunction(int level) const;
    // The deepest level GetStackFunction answers (0 when none).
    [[nodiscard]] int GetStackDepth() const;
    void GetFunctionInfo(ScriptFrame frame, std::string& sourceName, int& lineDefined) const;
    // The kind of name the caller gave the function ("global", "method",
    // "tag method" for a metamethod, "local", "field", ..., or empty) and
    // the name itself.
    std::string GetObjectName(ScriptFrame frame, std::string& name) const;
    // The line the function is at; 0 or below when it has none.
    [[nodiscard]] int GetCurrentLine(ScriptFrame frame) const;

    struct State;

private:
    bool RunChunk(std::string_view text, const char* chunkName);

    std::unique_ptr<State> state_;
};

}  // namespace wf::platform
