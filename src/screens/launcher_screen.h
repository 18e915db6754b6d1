#pragma once
// The screen from which the player starts the external program; it keeps
// the record of the started program. Its launch button (1) asks the
// application to start it (the application does so at its next notice).
#include <cstdint>

#include "screens/panelled_screen.h"

namespace wf {

struct ProcessRecord {
    // Not 0 once the program has been started.
    std::int32_t processId = 0;
};

class LauncherScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 11;
    static constexpr const char* PanelResourceName = "GUILNCH";
    static constexpr std::uint32_t LaunchControlId = 1;

    explicit LauncherScreen(ApplicationBase* application = nullptr, std::int32_t objectSlot = ObjectSlot);
    void OnOwnButton(std::uint32_t controlId) override;

    ProcessRecord processRecord;

protected:
    // A screen of panels of its own that also keeps the record (the options
    // screen); it places the launch button itself.
    LauncherScreen(ApplicationBase* application, std::int32_t objectSlot, const char* resourceName);
};

}  // namespace wf
