#pragma once
// What the log reads of the journal screen: whether it is the active
// screen, the section it shows, its filter mode, the first entry it shows,
// its sort mode and its text area.
// The application holds it. It is never active unless `active` is set, and
// it has no text area unless one is given.
#include <cstdint>

namespace wf {

class TextAreaControl;

struct JournalScreen {
    [[nodiscard]] bool IsActive() const { return active; }

    bool active = false;
    std::int32_t shownSection = 0;
    // LogFilterOpen .. LogFilterPlain.
    std::uint8_t filterMode = 1;
    std::int32_t firstVisibleEntry = 0;
    // Non-zero sorts the sections by title, zero by time.
    std::int32_t sortMode = 0;
    TextAreaControl* textArea = nullptr;
};

}  // namespace wf
