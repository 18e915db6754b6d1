#include "platform/script_interpreter.h"

// The C++ build of the library: its errors unwind as exceptions, so the
// destructors of our frames between a failing call and the protected call
// run. Its headers are included without C linkage for that reason.
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <utility>

namespace wf::platform {
namespace {

// The instruction hook fires every this many instructions.
constexpr int HookInterval = 1000;
constexpr const char* ConsoleChunkName = "=console";
constexpr const char* StartChunkName = "=start";

}  // namespace

struct ScriptInterpreter::State {
    struct CommandEntry {
        std::string name;
        std::vector<ScriptArgumentKind> kinds;
        Command command;
    };

    lua_State* lua = nullptr;
    Routine errorRoutine;
    Routine outputRoutine;
    // Boxed, so that the interpreter's closures keep pointing at them.
    std::vector<std::unique_ptr<CommandEntry>> commands;
    std::uint64_t instructionBudget = DefaultInstructionBudget;
    std::uint64_t instructionsUsed = 0;
    std::size_t memoryLimit = DefaultMemoryLimit;
    std::size_t memoryUsed = 0;
    // The stack the running routine or command sees, and where its
    // arguments begin (0: argument 1 is stack slot 1).
    lua_State* current = nullptr;
    int argumentBase = 0;

    // Sets what a routine sees for its run and puts it back after.
    class Scope {
    public:
        Scope(State& state, lua_State* lua, int argumentBase)
            : state_(state), savedLua_(state.current), savedBase_(state.argumentBase) {
            state.current = lua;
            state.argumentBase = argumentBase;
        }
        ~Scope() {
            state_.current = savedLua_;
            state_.argumentBase = savedBase_;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        State& state_;
        lua_State* savedLua_;
        int savedBase_;
    };

    static State& Of(lua_State* lua) {
        void* userData = nullptr;
        lua_getallocf(lua, &userData);
        return *static_cast<State*>(userData);
    }

    // Every allocation of the interpreter is counted against the limit; a
    // refused one is the interpreter's memory error.
    static void* Allocate(void* userData, void* block, std::size_t oldSize, std::size_t newSize) {
        State& state = *static_cast<State*>(userData);
        const std::size_t held = block != nullptr ? oldSize : 0;
        if (newSize == 0) {
            std::free(block);
            state.memoryUsed -= held;
            return nullptr;
        }
        if (newSize > held &&
            newSize - held > state.memoryLimit - std::min(state.memoryUsed, state.memoryLimit)) {
            return nullptr;
        }
        void* moved = std::realloc(block, newSize);
        if (moved == nullptr) {
            return nullptr;
        }
        state.memoryUsed = state.memoryUsed - held + newSize;
        return moved;
    }

    static void CountInstructions(lua_State* lua, lua_Debug*) {
        State& state = Of(lua);
        state.instructionsUsed += HookInterval;
        if (state.instructionsUsed > state.instructionBudget) {
            // From now on every instruction fails, so that a script's own
            // protected calls cannot catch the stop and go on.
            lua_sethook(lua, &CountInstructions, LUA_MASKCOUNT, 1);
            luaL_error(lua, "the script ran too long and was stopped");
        }
    }

    static std::string TextAt(lua_State* lua, int index) {
        std::size_t length = 0;
        const char* text = luaL_tolstring(lua, index, &length);
        std::string copy = text != nullptr ? std::string(text, length) : std::string();
        lua_pop(lua, 1);
        return copy;
    }

    // A value's text without running any of the script's code: strings and
    // numbers as they are, anything else by its type. The error paths use
    // it, where a failing metamethod would have no handler left.
    static std::string RawTextAt(lua_State* lua, int index) {
        const int type = lua_type(lua, index);
        if (type == LUA_TSTRING) {
            std::size_t length = 0;
            const char* text = lua_tolstring(lua, index, &length);
            return std::string(text, length);
        }
        if (type == LUA_TNUMBER) {
            return lua_isinteger(lua, index) != 0 ? std::to_string(lua_tointeger(lua, index))
                                                  : std::to_string(lua_tonumber(lua, index));
        }
        return std::string("(a ") + lua_typename(lua, type) + " value)";
    }

    // Runs where the script failed: the error is argument 1.
    static int OnError(lua_State* lua) {
        State& state = Of(lua);
        if (state.errorRoutine) {
            Scope scope(state, lua, 0);
            state.errorRoutine(RawTextAt(lua, 1));
        }
        lua_settop(lua, 1);
        return 1;
    }

    // A failure the handler did not see (a syntax or memory error): the
    // error is on top of the stack, and no script is running.
    void ReportUnhandled(lua_State* lua) {
        if (errorRoutine) {
            Scope scope(*this, lua, lua_gettop(lua) - 1);
            errorRoutine(RawTextAt(lua, -1));
        }
    }

    static int Print(lua_State* lua) {
        State& state = Of(lua);
        std::string line;
        const int count = lua_gettop(lua);
        for (int index = 1; index <= count; ++index) {
            if (index > 1) {
                line += '\t';
            }
            line += TextAt(lua, index);
        }
        if (state.outputRoutine) {
            Scope scope(state, lua, 0);
            state.outputRoutine(line);
        }
        return 0;
    }

    // The library's load, always in text mode: a compiled chunk could break
    // the interpreter's invariants.
    static int LoadTextOnly(lua_State* lua) {
        if (lua_gettop(lua) < 3) {
            lua_settop(lua, 3);
        }
        lua_pushliteral(lua, "t");
        lua_replace(lua, 3);
        lua_pushvalue(lua, lua_upvalueindex(1));
        lua_insert(lua, 1);
        lua_call(lua, lua_gettop(lua) - 1, LUA_MULTRET);
        return lua_gettop(lua);
    }

    // Opens the sandbox's libraries; run protected, since it can fail for memory.
    static int OpenLibraries(lua_State* opening) {
        static constexpr luaL_Reg libraries[] = {{LUA_GNAME, luaopen_base},
                                                 {LUA_STRLIBNAME, luaopen_string},
                                                 {LUA_TABLIBNAME, luaopen_table},
                                                 {LUA_MATHLIBNAME, luaopen_math},
                                                 {LUA_UTF8LIBNAME, luaopen_utf8}};
        for (const luaL_Reg& library : libraries) {
            luaL_requiref(opening, library.name, library.func, 1);
            lua_pop(opening, 1);
        }
        // The base library's file loaders reach the disk.
        lua_pushnil(opening);
        lua_setglobal(opening, "dofile");
        lua_pushnil(opening);
        lua_setglobal(opening, "loadfile");
        lua_getglobal(opening, "load");
        lua_pushcclosure(opening, &LoadTextOnly, 1);
        lua_setglobal(opening, "load");
        lua_pushcfunction(opening, &Print);
        lua_setglobal(opening, "print");
        // string.rep does its copies inside one library call, where the
        // instruction count does not reach: it is refused beyond the cap.
        lua_getglobal(opening, LUA_STRLIBNAME);
        lua_getfield(opening, -1, "rep");
        lua_pushcclosure(opening, &CheckedRepeat, 1);
        lua_setfield(opening, -2, "rep");
        lua_pop(opening, 1);
        // The strings' metatable stays out of reach of scripts.
        lua_pushliteral(opening, "");
        if (lua_getmetatable(opening, -1) != 0) {
            lua_pushliteral(opening, "locked");
            lua_setfield(opening, -2, "__metatable");
            lua_pop(opening, 1);
        }
        lua_pop(opening, 1);
        return 0;
    }

    static int CheckedRepeat(lua_State* lua) {
        const State& state = Of(lua);
        std::size_t length = 0;
        (void)luaL_checklstring(lua, 1, &length);
        const lua_Integer count = luaL_checkinteger(lua, 2);
        std::size_t separator = 0;
        (void)luaL_optlstring(lua, 3, "", &separator);
        if (count > 0) {
            const std::uint64_t piece = std::max<std::uint64_t>(std::uint64_t{length} + separator, 1);
            if (static_cast<std::uint64_t>(count) > state.memoryLimit / piece) {
                return luaL_error(lua, "string.rep: the result would be too long");
            }
        }
        lua_pushvalue(lua, lua_upvalueindex(1));
        lua_insert(lua, 1);
        lua_call(lua, lua_gettop(lua) - 1, 1);
        return 1;
    }

    static int CallCommand(lua_State* lua) {
        State& state = Of(lua);
        const auto* entry = static_cast<const CommandEntry*>(lua_touserdata(lua, lua_upvalueindex(1)));
        const int given = lua_gettop(lua);
        if (given != static_cast<int>(entry->kinds.size())) {
            return luaL_error(lua, "%s takes %d argument(s), %d given", entry->name.c_str(),
                              static_cast<int>(entry->kinds.size()), given);
        }
        std::vector<ScriptArgument> arguments(entry->kinds.size());
        for (int index = 1; index <= given; ++index) {
            ScriptArgument& argument = arguments[static_cast<std::size_t>(index - 1)];
            argument.kind = entry->kinds[static_cast<std::size_t>(index - 1)];
            if (argument.kind == ScriptArgumentKind::Text) {
                if (lua_type(lua, index) != LUA_TSTRING) {
                    return luaL_error(lua, "%s: argument %d must be a text", entry->name.c_str(), index);
                }
                std::size_t length = 0;
                const char* text = lua_tolstring(lua, index, &length);
                argument.text.assign(text, length);
            } else {
                int isInteger = 0;
                const lua_Integer value = lua_tointegerx(lua, index, &isInteger);
                if (lua_type(lua, index) != LUA_TNUMBER || isInteger == 0) {
                    return luaL_error(lua, "%s: argument %d must be a whole number", entry->name.c_str(),
                                      index);
                }
                argument.integer = static_cast<std::int64_t>(value);
            }
        }
        std::string failure;
        {
            Scope scope(state, lua, 0);
            try {
                entry->command(arguments);
            } catch (const std::exception& error) {
                // Ours end here as a script error; the library's own errors
                // are no std::exception and pass.
                failure = error.what();
            }
        }
        if (!failure.empty()) {
            return luaL_error(lua, "%s failed: %s", entry->name.c_str(), failure.c_str());
        }
        return 0;
    }

    // Protected: the closure and the global need memory, which may be short.
    bool RegisterCommand(const CommandEntry& entry) const {
        lua_pushcfunction(lua, &RegisterCommandProtected);
        lua_pushlightuserdata(lua, const_cast<CommandEntry*>(&entry));
        if (lua_pcall(lua, 1, 0, 0) != LUA_OK) {
            lua_pop(lua, 1);
            return false;
        }
        return true;
    }
    static int RegisterCommandProtected(lua_State* lua) {
        const auto* entry = static_cast<const CommandEntry*>(lua_touserdata(lua, 1));
        lua_pushlightuserdata(lua, const_cast<CommandEntry*>(entry));
        lua_pushcclosure(lua, &CallCommand, 1);
        lua_setglobal(lua, entry->name.c_str());
        return 0;
    }

    // A frame of the current stack, or false.
    bool Frame(ScriptFrame frame, lua_Debug& info, const char* what) const {
        if (current == nullptr || lua_getstack(current, frame.level, &info) == 0) {
            return false;
        }
        return lua_getinfo(current, what, &info) != 0;
    }
};

ScriptInterpreter::ScriptInterpreter() : state_(std::make_unique<State>()) {}

ScriptInterpreter::~ScriptInterpreter() {
    Close();
}

void ScriptInterpreter::InstallRoutine(ScriptRoutine which, Routine routine) {
    (which == ScriptRoutine::Error ? state_->errorRoutine : state_->outputRoutine) = std::move(routine);
}

bool ScriptInterpreter::Open() {
    if (state_->lua != nullptr) {
        return true;
    }
    lua_State* lua = lua_newstate(&State::Allocate, state_.get());
    if (lua == nullptr) {
        return false;
    }
    state_->lua = lua;
    lua_pushcfunction(lua, &State::OpenLibraries);
    if (lua_pcall(lua, 0, 0, 0) != LUA_OK) {
        Close();
        return false;
    }
    for (const auto& entry : state_->commands) {
        if (!state_->RegisterCommand(*entry)) {
            Close();
            return false;
        }
    }
    lua_sethook(lua, &State::CountInstructions, LUA_MASKCOUNT, HookInterval);
    return true;
}

void ScriptInterpreter::Close() {
    if (state_->lua != nullptr) {
        lua_close(state_->lua);
        state_->lua = nullptr;
    }
}

bool ScriptInterpreter::IsOpen() const {
    return state_->lua != nullptr;
}

void ScriptInterpreter::SetLimits(std::uint64_t instructionBudget, std::size_t memoryLimit) {
    state_->instructionBudget = instructionBudget;
    state_->memoryLimit = memoryLimit;
}

void ScriptInterpreter::AddCommand(const std::string& name, std::vector<ScriptArgumentKind> kinds,
                                   Command command) {
    auto entry = std::make_unique<State::CommandEntry>();
    entry->name = name;
    entry->kinds = std::move(kinds);
    entry->command = std::move(command);
    if (state_->lua != nullptr) {
        (void)state_->RegisterCommand(*entry);
    }
    state_->commands.push_back(std::move(entry));
}

bool ScriptInterpreter::RunText(std::string_view text) {
    return RunChunk(text, ConsoleChunkName);
}

bool ScriptInterpreter::RunOtherText(std::string_view text) {
    return RunChunk(text, StartChunkName);
}

bool ScriptInterpreter::RunChunk(std::string_view text, const char* chunkName) {
    lua_State* lua = state_->lua;
    if (lua == nullptr) {
        return false;
    }
    state_->instructionsUsed = 0;
    lua_sethook(lua, &State::CountInstructions, LUA_MASKCOUNT, HookInterval);
    const int base = lua_gettop(lua);
    lua_pushcfunction(lua, &State::OnError);
    int status = luaL_loadbufferx(lua, text.data(), text.size(), chunkName, "t");
    if (status == LUA_OK) {
        status = lua_pcall(lua, 0, 0, base + 1);
        if (status != LUA_OK && status != LUA_ERRRUN) {
            // Memory errors and errors in the handler skip the handler.
            state_->ReportUnhandled(lua);
        }
    } else {
        state_->ReportUnhandled(lua);
    }
    lua_settop(lua, base);
    return status == LUA_OK;
}

ScriptValue ScriptInterpreter::GetArgument(int index) const {
    return ScriptValue{index};
}

std::string ScriptInterpreter::ToText(ScriptValue value) const {
    lua_State* lua = state_->current;
    const int index = state_->argumentBase + value.index;
    if (lua == nullptr || value.index < 1 || index > lua_gettop(lua)) {
        return {};
    }
    return State::RawTextAt(lua, index);
}

std::optional<ScriptFrame> ScriptInterpreter::GetStackFunction(int level) const {
    lua_Debug info{};
    if (level < 0 || state_->current == nullptr || lua_getstack(state_->current, level, &info) == 0) {
        return std::nullopt;
    }
    return ScriptFrame{level};
}

int ScriptInterpreter::GetStackDepth() const {
    lua_State* lua = state_->current;
    if (lua == nullptr) {
        return 0;
    }
    lua_Debug info{};
    // The deepest level that exists, found by doubling then halving.
    int low = 0;
    int high = 1;
    while (lua_getstack(lua, high, &info) != 0) {
        low = high;
        if (high > (1 << 24)) {
            break;
        }
        high *= 2;
    }
    while (low + 1 < high) {
        const int middle = low + (high - low) / 2;
        if (lua_getstack(lua, middle, &info) != 0) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}

void ScriptInterpreter::GetFunctionInfo(ScriptFrame frame, std::string& sourceName, int& lineDefined) const {
    lua_Debug info{};
    if (!state_->Frame(frame, info, "S")) {
        sourceName.clear();
        lineDefined = -1;
        return;
    }
    sourceName = info.short_src;
    lineDefined = info.linedefined;
}

std::string ScriptInterpreter::GetObjectName(ScriptFrame frame, std::string& name) const {
    lua_Debug info{};
    name.clear();
    if (!state_->Frame(frame, info, "n")) {
        return {};
    }
    if (info.name != nullptr) {
        name = info.name;
    }
    const std::string_view kind = info.namewhat != nullptr ? info.namewhat : "";
    return kind == "metamethod" ? std::string("tag method") : std::string(kind);
}

int ScriptInterpreter::GetCurrentLine(ScriptFrame frame) const {
    lua_Debug info{};
    return state_->Frame(frame, info, "l") ? info.currentline : -1;
}

}  // namespace wf::platform
