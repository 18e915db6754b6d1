#pragma once
// What the maker tells its user: every problem found in the sample's
// sources or on the way to the data folder, each as one line that names the
// file (and the line where there is one). The maker goes on after a problem
// where it can, so that one run lists them all, and writes nothing when any
// is left.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wf::maker {

class MakerReport {
public:
    // "file:line: message"; line 0 leaves the line out.
    void Error(std::string_view file, int line, std::string_view message);
    void Note(std::string_view message);

    bool HasErrors() const { return !errors_.empty(); }
    const std::vector<std::string>& Errors() const { return errors_; }
    const std::vector<std::string>& Notes() const { return notes_; }
    // Every error, one a line.
    std::string ErrorText() const;

private:
    std::vector<std::string> errors_;
    std::vector<std::string> notes_;
};

}  // namespace wf::maker
