/*
 * Makes the next screen active before activating it; without an application, does nothing.
 */
#include "engine/screen_base.h"

#include "engine/application_base.h"

namespace wf {

void ScreenBase::SwitchTo(ScreenBase& next) {
    if (application_ != nullptr) {
        application_->activeScreen = &next;
        next.OnActivate();
    }
}

}  // namespace wf
