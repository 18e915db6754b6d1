#pragma once

// The two reporters and the debug log.
//
// ReportAssertion reports an impossible state, ReportWarning a check that the
// program survived (protocol errors, damaged input). Neither aborts: the
// report goes to standard error and, while the debug flag is set, to the
// debug log, and execution goes on with the caller's neutral answer.

#include <cstdarg>
#include <filesystem>
#include <functional>
#include <string>

namespace wf {

enum class ReportKind { Assertion, Warning };

struct Report {
    ReportKind kind;
    int line;
    std::string file;
    std::string expression;
    std::string message;  // empty when the caller gave none
};

void ReportAssertion(int line, const char* file, const char* expression, const char* message = nullptr);
void ReportWarning(int line, const char* file, const char* expression, const char* message = nullptr);

// Reports seen since the program started; tests use them to see that bad
// input was noticed.
int GetAssertionCount();
int GetWarningCount();

// Lets a test watch every report; the hook runs after the report is written.
// Answers the hook that was set before.
using ReportHook = std::function<void(const Report&)>;
ReportHook SetReportHook(ReportHook hook);

// Standard error output of the reporters can be silenced (tests of hostile
// input produce many on purpose).
void SetReportsToStandardError(bool enabled);

// The debug log: lines are formatted and written only while the debug flag is
// set, appended to the file "debug.log" in the user's state folder unless
// another path is set. The file is opened on the first line written; an empty
// path restores the default.
void SetDebugFlag(bool enabled);
bool IsDebugFlagSet();
void SetDebugLogPath(const std::filesystem::path& path);
std::filesystem::path GetDebugLogPath();
void WriteDebugLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void WriteDebugLogLineV(const char* format, std::va_list arguments);
void FlushDebugLog();
// Closes the log file (it is reopened, appending, by the next line).
void CloseDebugLog();

}  // namespace wf

#define WF_ASSERT(expression) \
    ((expression) ? static_cast<void>(0) : ::wf::ReportAssertion(__LINE__, __FILE__, #expression))
#define WF_ASSERT_MSG(expression, message) \
    ((expression) ? static_cast<void>(0) : ::wf::ReportAssertion(__LINE__, __FILE__, #expression, message))
#define WF_WARN_UNLESS(expression, message) \
    ((expression) ? static_cast<void>(0) : ::wf::ReportWarning(__LINE__, __FILE__, #expression, message))
