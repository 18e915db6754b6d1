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
    // ---- Set by a rest that plays its movie: the movie ends the rest.
    std::uint8_t restMovie = 0;
    // ---- End of the rest block.
};

}  // namespace wf
