#include "screens/movie_player.h"

#include "core/application.h"
#include "engine/diagnostics.h"

namespace wf {

int MoviePlayer::PlayNow(std::string_view /*movieName*/) {
    if (theApp != nullptr && theApp->moviesDisabled != 0) {
        return 0;
    }
    // PROVISIONAL: no movie decoder yet.
    ReportWarning(__LINE__, __FILE__, "MoviePlayer::PlayNow", "movies cannot be played yet");
    return 0;
}

}  // namespace wf
