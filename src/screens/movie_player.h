#pragma once
// The movie screen.
//
// PROVISIONAL: no movie decoder yet, so PlayNow plays nothing and reports
// it; the screen comes with the game screens.
#include <string_view>

#include "core/screen.h"

namespace wf {

class MoviePlayer : public Screen {
public:
    using Screen::Screen;

    // Plays the movie of that name now; 1 when it was shown. Plays nothing
    // while the application's moviesDisabled is set.
    int PlayNow(std::string_view movieName);
};

}  // namespace wf
