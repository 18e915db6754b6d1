#pragma once
// The application's screens by the names a reader of a run's figures and
// debug log knows them by: one name a screen slot.
#include <cstdint>

namespace wf {

class Application;
class ScreenBase;

// The name of the screen's slot in the application; "none" for no screen,
// "other" for a screen the application holds in no slot.
[[nodiscard]] const char* NameOfScreen(const Application& app, const ScreenBase* screen);
// The name of a screen slot; null for a number that is no screen slot.
[[nodiscard]] const char* NameOfScreenSlot(std::int32_t slot);

}  // namespace wf
