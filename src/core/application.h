#pragma once
// The game's application: the engine application with the game's members,
// the one object that every subsystem reaches through `theApp`.
//
// PROVISIONAL: only the members the game subsystems read. Start-up, the
// settings, the screens, the threads and the hooks come with the
// application.
#include <memory>

#include "core/world.h"
#include "engine/application_base.h"
#include "engine/string_table.h"
#include "messages/message_queue.h"
#include "session/session_message_handler.h"

namespace wf {

class MainMenuScreen;
class PartyArrangementScreen;

class Application : public ApplicationBase {
public:
    // Publishes itself as theApp.
    Application();
    // Stops being theApp when it still is.
    ~Application() override;

    World* GetWorld() { return world.get(); }
    PartyArrangementScreen* GetPartyArrangementScreen() { return partyArrangementScreen.get(); }
    MainMenuScreen* GetMainMenuScreen() { return mainMenuScreen.get(); }

    std::unique_ptr<World> world;
    std::unique_ptr<PartyArrangementScreen> partyArrangementScreen;
    std::unique_ptr<MainMenuScreen> mainMenuScreen;
    StringTable stringTable;
    SessionMessageHandler sessionMessageHandler;
    MessageQueue messageQueue;
};

// The application; set by its constructor.
extern Application* theApp;

}  // namespace wf
