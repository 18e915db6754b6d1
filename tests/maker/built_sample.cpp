/*
 * Builds the sample data once in a test process, on the first call to SharedSample, and gives
 * every later caller the same result with its errors, reports and debug log text. The debug flag,
 * log path and report hook are shared by the whole process, so they are switched for the build and
 * put back afterwards.
 */
#include "built_sample.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "engine/diagnostics.h"
#include "maker_report.h"
#include "sample_build.h"
#include "support/temp_folder.h"

namespace wf::maker {

const std::filesystem::path& SampleSourceFolder() {
    static const std::filesystem::path folder = WF_SAMPLE_FOLDER;
    return folder;
}

const BuiltSample& SharedSample() {
    static const std::unique_ptr<test::TempFolder> temp = std::make_unique<test::TempFolder>();
    static const BuiltSample sample = [] {
        BuiltSample made;
        made.data = *temp / "data";
        const std::filesystem::path log = *temp / "debug.log";
        // The build logs into a file of its own, whatever the test that asks
        // first has set; that test gets its own flag and log back.
        const bool debugBefore = IsDebugFlagSet();
        FlushDebugLog();
        const std::filesystem::path logBefore = GetDebugLogPath();
        SetDebugFlag(true);
        SetDebugLogPath(log);
        // The hook holds a reference to the local result, so the previous hook must be back in
        // place before the result is returned.
        const ReportHook previous = SetReportHook([&made](const Report& report) {
            ++made.reports;
            made.reported += std::string(report.expression) + "\n";
        });
        BuildOptions options;
        options.sampleFolder = SampleSourceFolder();
        options.outputFolder = made.data;
        MakerReport report;
        made.built = BuildSample(options, report);
        made.errors = report.ErrorText();
        FlushDebugLog();
        SetReportHook(previous);
        CloseDebugLog();
        SetDebugLogPath(logBefore);
        SetDebugFlag(debugBefore);
        std::ifstream stream(log, std::ios::binary);
        made.debugLog.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        return made;
    }();
    return sample;
}

}  // namespace wf::maker
