#pragma once
// The base of the further screens that the application creates: each knows
// its object slot and offers what the application and the screen bar call
// on it. Those with work of their own derive from it (PanelledScreen).
#include <cstdint>

#include "core/screen.h"

namespace wf {

class FurtherScreen : public Screen {
public:
    FurtherScreen(ApplicationBase* application, std::int32_t objectSlot)
        : Screen(application), slot(objectSlot) {}

    // The page shown (the screen of the game's sections).
    virtual void SetPage(std::int32_t newPage) { page = newPage; }
    // Told after the screen bar opened it.
    virtual void OnOpenedFromBar() { ++openedFromBar; }
    // A session ended: forget what belonged to it.
    virtual void ResetSessionState() { ++sessionResets; }

    std::int32_t slot;
    std::int32_t page = 0;
    std::int32_t openedFromBar = 0;
    std::int32_t sessionResets = 0;
};

}  // namespace wf
