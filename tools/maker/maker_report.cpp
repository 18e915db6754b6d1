/*
 * Turns each problem into a finished text line when it is reported and keeps the lines in the
 * order of the calls.
 */
#include "maker_report.h"

namespace wf::maker {

void MakerReport::Error(std::string_view file, int line, std::string_view message) {
    std::string text(file);
    // A negative line is left out like zero.
    if (line > 0) {
        text += ":" + std::to_string(line);
    }
    text += ": ";
    text += message;
    errors_.push_back(std::move(text));
}

void MakerReport::Note(std::string_view message) {
    notes_.emplace_back(message);
}

std::string MakerReport::ErrorText() const {
    std::string text;
    for (const std::string& error : errors_) {
        text += error;
        text += '\n';
    }
    return text;
}

}  // namespace wf::maker
