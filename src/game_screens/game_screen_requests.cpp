// What the dialogue and store messages ask of the game screen.
#include <atomic>

#include "engine/diagnostics.h"
#include "game_screens/game_screen.h"

namespace wf {

namespace {

// Turns down the dialogue and store requests and warns about it. Both methods hand their own
// static flag to one shared helper, whose atomic exchange lets just the first caller through, so
// repeated calls, even from several threads, give one warning per operation. RequestDialogue then
// returns 0.
void ReportMissingOnce(std::atomic<bool>& reported, const char* operation) {
    if (!reported.exchange(true)) {
        ReportWarning(__LINE__, __FILE__, operation, "not available until the game screens provide it");
    }
}

}  // namespace

std::int32_t GameScreen::RequestDialogue(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                         const std::string&) {
    static std::atomic<bool> reported{false};
    ReportMissingOnce(reported, "GameScreen::RequestDialogue");
    return 0;
}

void GameScreen::OpenStore(const ObjectSpecifier&, const ObjectSpecifier&, const ResourceName&, std::int32_t,
                           std::int32_t, std::int32_t) {
    static std::atomic<bool> reported{false};
    ReportMissingOnce(reported, "GameScreen::OpenStore");
}

}  // namespace wf
