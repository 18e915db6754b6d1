#include "screens/loading_progress_screen.h"

#include "core/application.h"
#include "core/world.h"

namespace wf {

// PROVISIONAL: nothing is drawn yet; the values are kept.
void LoadingProgressScreen::Draw(const std::array<std::int32_t, 11>& values) {
    lastValues = values;
    ++drawCount;
    repaintRequest.store(0);
    // Each progress display takes an open request for the save's pictures.
    if (theApp != nullptr && theApp->world != nullptr) {
        theApp->world->CaptureSavePictures();
    }
}

// PROVISIONAL: nothing is drawn yet; the values are kept.
void ProgressOverlay::Draw(const std::array<std::int32_t, 7>& values) {
    lastValues = values;
    ++drawCount;
    repaintRequest.store(0);
}

}  // namespace wf
