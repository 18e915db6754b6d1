// Lines typed into the debug console: each line of the input (split at line
// breaks, at most MaxLines) is queued as typed and run by the console's
// steps through the embedded interpreter, against a world of one area with
// creatures and a container, then the console is stopped. No text may
// crash, hang or leak: the interpreter's budget ends a runaway line.
//
// One application, world and game screen serve every input (a new World
// would cost most of an input's time); each input starts from a cleared
// game with the objects made again, and gets a new console (a fresh
// interpreter: what one input defines cannot reach the next).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/debug_console.h"
#include "core/application.h"
#include "core/world.h"
#include "engine/user_text_store.h"
#include "fuzz_application.h"
#include "fuzz_world_objects.h"
#include "screens/game_screen.h"

namespace {

constexpr std::size_t MaxLines = 16;
// Far below the console's own bounds: a runaway line ends within a
// millisecond or so, and a line that fills its memory bound (which the
// collector then walks at every further allocation) within a tenth of a
// second rather than seconds.
constexpr std::uint64_t InstructionBudget = 200'000;
constexpr std::size_t MemoryLimit = 4u << 20;

wf::Application& SetUp() {
    static wf::Application* app = [] {
        wf::Application* created = wf::fuzz::NewCurrentHeadlessApplication();
        created->gameScreen = std::make_unique<wf::GameScreen>(created, 16);
        return created;
    }();
    return *app;
}

// Back to no game, no message lines, no user texts and the console's own
// switches as they start, as before the input.
void ClearWorld(wf::Application& app) {
    wf::debugConsoleEnabled.store(0);
    wf::debugConsoleClampedValue.store(0);
    app.gameScreen->consoleWord = 0;
    app.world->frameClock.store(0);
    app.world->ClearGame(0, 0);
    app.world->remoteReferences.RemoveAll();
    for (const wf::GameScreen::MessageLine& line : app.gameScreen->GetMessageLines()) {
        app.gameScreen->RemoveMessageLine(line.id);
    }
    static const std::string emptyTexts = wf::UserTextStore().Marshal();
    (void)app.stringTable.GetUserTexts().Unmarshal(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(emptyTexts.data()), emptyTexts.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::Application& app = SetUp();
    wf::fuzz::AddWorldObjects(*app.world, {0, 0, 0, 0});

    wf::DebugConsole console(app);
    console.GetInterpreter().SetLimits(InstructionBudget, MemoryLimit);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (std::size_t lines = 0; lines < MaxLines && start <= text.size(); ++lines) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        (void)console.QueueLine(std::string(text.substr(start, end - start)));
        start = end + 1;
    }
    for (std::size_t steps = 0; steps <= MaxLines / wf::DebugConsole::MaxLinesPerStep; ++steps) {
        console.Step();
    }
    console.Stop();
    app.messageQueue.Clear();
    ClearWorld(app);
    return 0;
}
