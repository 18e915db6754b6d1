#pragma once

// Shared set-up of the resource tests: reports are caught instead of
// printed, and the debug log goes to a file the test can count lines of.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/diagnostics.h"
#include "engine/report_once.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf::test {

class ReportCatchingTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetReportsToStandardError(false);
        ForgetAllReports();
        SetReportHook([this](const Report& report) { reports_.push_back(report); });
        SetDebugLogPath(logFolder_ / "debug.log");
        SetDebugFlag(true);
    }
    void TearDown() override {
        SetDebugFlag(false);
        SetDebugLogPath({});
        SetReportHook(nullptr);
        SetReportsToStandardError(true);
    }

    int LogLineCount() {
        FlushDebugLog();
        const std::string text = ReadFile(logFolder_ / "debug.log");
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    int CountReports(ReportKind kind) const {
        return static_cast<int>(
            std::count_if(reports_.begin(), reports_.end(), [&](const Report& r) { return r.kind == kind; }));
    }

    std::vector<Report> reports_;

private:
    TempFolder logFolder_;
};

}  // namespace wf::test
