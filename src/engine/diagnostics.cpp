/*
 * Turns failed checks into counted, formatted reports and keeps an optional log file. Both
 * reporters go through Emit, which counts, writes to standard error and the log under one mutex,
 * and calls the hook once that mutex is free. The debug flag and the counters are atomics outside
 * the mutex; the remaining state is touched only with it held.
 */
#include "engine/diagnostics.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/user_folders.h"

namespace wf {
namespace {

constexpr const char* DefaultLogFileName = "debug.log";

struct DiagnosticsState {
    std::mutex mutex;
    ReportHook hook;
    bool toStandardError = true;
    std::filesystem::path logPath;
    std::FILE* logFile = nullptr;
    // Stops each further line from trying to open the file and complaining again; only setting a
    // log path clears it.
    bool logOpenFailed = false;
};

// Built on first use, so a report made while other static objects are being constructed still
// finds the state ready.
DiagnosticsState& State() {
    static DiagnosticsState state;
    return state;
}

std::atomic<bool> debugFlag{false};
std::atomic<int> assertionCount{0};
std::atomic<int> warningCount{0};

// Called with the state's mutex held.
void WriteLogLocked(DiagnosticsState& state, const char* text) {
    if (state.logPath.empty()) {
        state.logPath = platform::GetUserFolder(platform::UserFolder::State) / DefaultLogFileName;
    }
    if (!state.logFile && !state.logOpenFailed) {
        // The error code form does not throw for a folder that cannot be made; the failed open
        // below then reports the trouble.
        std::error_code ignored;
        std::filesystem::create_directories(state.logPath.parent_path(), ignored);
        state.logFile = std::fopen(state.logPath.c_str(), "a");
        if (!state.logFile) {
            state.logOpenFailed = true;
            std::fprintf(stderr, "wayfarer: cannot open the debug log %s\n", state.logPath.c_str());
        }
    }
    if (state.logFile) {
        std::fputs(text, state.logFile);
        std::fputc('\n', state.logFile);
        // Each line reaches the file at once: a program that is killed or
        // crashes leaves its last line whole, and that is the line wanted.
        std::fflush(state.logFile);
    }
}

// Null strings are replaced before use. With a message the text reads like "warning: n > 0 (bad
// size) at a.cpp:12"; without one the brackets are left out.
void Emit(ReportKind kind, int line, const char* file, const char* expression, const char* message) {
    Report report{kind, line, file ? file : "?", expression ? expression : "", message ? message : ""};
    (kind == ReportKind::Assertion ? assertionCount : warningCount).fetch_add(1);

    std::string text = kind == ReportKind::Assertion ? "assertion failed: " : "warning: ";
    text += report.expression;
    if (!report.message.empty()) {
        text += " (" + report.message + ")";
    }
    text += " at " + report.file + ":" + std::to_string(line);

    ReportHook hook;
    {
        DiagnosticsState& state = State();
        std::lock_guard lock(state.mutex);
        if (state.toStandardError) {
            std::fprintf(stderr, "wayfarer: %s\n", text.c_str());
        }
        if (debugFlag.load()) {
            WriteLogLocked(state, text.c_str());
        }
        // The hook is copied here and run after the lock ends: the mutex is not recursive, so a
        // hook that writes a log line or sets another hook would otherwise deadlock.
        hook = state.hook;
    }
    if (hook) {
        hook(report);
    }
}

}  // namespace

void ReportAssertion(int line, const char* file, const char* expression, const char* message) {
    Emit(ReportKind::Assertion, line, file, expression, message);
}

void ReportWarning(int line, const char* file, const char* expression, const char* message) {
    Emit(ReportKind::Warning, line, file, expression, message);
}

int GetAssertionCount() {
    return assertionCount.load();
}
int GetWarningCount() {
    return warningCount.load();
}

// After the swap the parameter holds the earlier hook, which is the answer.
ReportHook SetReportHook(ReportHook hook) {
    DiagnosticsState& state = State();
    std::lock_guard lock(state.mutex);
    std::swap(state.hook, hook);
    return hook;
}

void SetReportsToStandardError(bool enabled) {
    DiagnosticsState& state = State();
    std::lock_guard lock(state.mutex);
    state.toStandardError = enabled;
}

void SetDebugFlag(bool enabled) {
    debugFlag.store(enabled);
}
bool IsDebugFlagSet() {
    return debugFlag.load();
}

void SetDebugLogPath(const std::filesystem::path& path) {
    DiagnosticsState& state = State();
    std::lock_guard lock(state.mutex);
    // The next line written opens the file at the new path, even if the old path had failed to
    // open.
    if (state.logFile) {
        std::fclose(state.logFile);
        state.logFile = nullptr;
    }
    state.logOpenFailed = false;
    state.logPath = path;
}

std::filesystem::path GetDebugLogPath() {
    DiagnosticsState& state = State();
    std::lock_guard lock(state.mutex);
    // Works out the default without storing it, so asking for the path changes nothing.
    return state.logPath.empty() ? platform::GetUserFolder(platform::UserFolder::State) / DefaultLogFileName
                                 : state.logPath;
}

void WriteDebugLogLineV(const char* format, std::va_list arguments) {
    if (!debugFlag.load()) {
        return;
    }
    // A longer line is cut to 1023 characters and still ends in a null. Formatting is done before
    // the lock is taken.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    DiagnosticsState& state = State();
    std::lock_guard lock(state.mutex);
    WriteLogLocked(state, buffer);
}

void WriteDebugLogLine(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    WriteDebugLogLineV(format, arguments);
    va_end(arguments);
}

void FlushDebugLog() {
    DiagnosticsState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.logFile) {
        std::fflush(state.logFile);
    }
}

void CloseDebugLog() {
    DiagnosticsState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.logFile) {
        std::fclose(state.logFile);
        // The null pointer makes the next line reopen the same path.
        state.logFile = nullptr;
    }
}

}  // namespace wf
