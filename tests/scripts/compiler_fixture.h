/*
 * Test fixture that keeps the reports raised around a ScriptCompiler and turns its error text into
 * line numbers that tests can compare.
 */
#pragma once
// A compiler over the synthetic identifier lists, with reports caught.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/diagnostics.h"
#include "scripts/script_compiler.h"
#include "support/script_resources.h"

namespace wf::test {

class CompilerTest : public ::testing::Test {
protected:
    CompilerTest() {
        SetReportsToStandardError(false);
        SetReportHook([this](const Report& report) { reports_.push_back(report); });
        compiler_ = std::make_unique<ScriptCompiler>();
    }
    ~CompilerTest() override {
        // Destroyed by hand while the hook is still set, so a report from the compiler's
        // destructor lands in reports_ and not on standard error.
        compiler_.reset();
        SetReportHook(nullptr);
        SetReportsToStandardError(true);
    }

    // The line numbers of the errors, in order.
    std::vector<int> ErrorLines() const {
        std::vector<int> lines;
        const std::string text = compiler_->GetErrorText();
        std::size_t start = 0;
        while (start < text.size()) {
            // Without a final line break end is npos, and substr cuts the huge count down to the
            // rest of the text.
            const std::size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            // The last separator counts, as the message itself may contain one. A line without it
            // gives -1, so ErrorCount still includes it.
            const std::size_t at = line.rfind(ErrorLineSeparator);
            lines.push_back(at == std::string::npos ? -1
                                                    : std::stoi(line.substr(at + ErrorLineSeparator.size())));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        return lines;
    }
    std::size_t ErrorCount() const { return ErrorLines().size(); }

    ScriptResourceScope resources_;
    std::vector<Report> reports_;
    std::unique_ptr<ScriptCompiler> compiler_;
};

}  // namespace wf::test
