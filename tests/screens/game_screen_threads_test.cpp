// Lines added and the layout changed on the tick thread while the main
// thread draws frames, and replies clicked on the main thread while the
// tick thread runs them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "authoring/store_file_writer.h"
#include "core/world_test_fixture.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/video_surface.h"
#include "items/store.h"
#include "messages/store_transaction_messages.h"
#include "resources/resource_factory.h"
#include "screens/store_screen.h"
#include "support/resource_folder_builder.h"
#include "ui/ui_panel.h"

namespace wf {
namespace {

class GameScreenThreadsTest : public test::WorldFixture {};

TEST_F(GameScreenThreadsTest, LinesAddedWhileFramesDraw) {
    GameScreen& screen = TheGameScreen();
    std::atomic<bool> done{false};
    std::thread tick([&] {
        GameScreen::MessageLineHandle last = GameScreen::NoMessageLine;
        for (int index = 0; index < 2000; ++index) {
            const auto handle = screen.AddMessageLineColoured("tick", "line", 1, 2, 3, 0);
            if (index % 3 == 0) {
                screen.RemoveMessageLine(last);
            }
            last = handle;
            screen.OnWorldTick(GetWorld());
        }
        done = true;
    });
    std::size_t seen = 0;
    while (!done) {
        {
            platform::ScopedLock frame(screen.drawingLock, platform::WaitForever);
            screen.GetPanelSet().Draw();
        }
        seen += screen.GetMessageLines().size();
        screen.OnMouseMove(static_cast<std::int32_t>(seen % 100), 4);
    }
    tick.join();
    EXPECT_LE(screen.GetMessageLineCount(), GameScreen::MaxMessageLines);
}

TEST_F(GameScreenThreadsTest, PortraitsAndMarksDrawnWhileTheTickThreadChangesThem) {
    GameScreen& screen = TheGameScreen();
    screen.LoadPanels();
    UiPanel* portraits = screen.GetPanelSet().FindPanel(GameScreen::PartySlotPanelId);
    ASSERT_NE(portraits, nullptr);
    auto surface = VideoSurface::Create(640, 480);
    ASSERT_NE(surface, nullptr);
    std::atomic<bool> done{false};
    // The tick thread shows and hides the portraits' panel under the panels'
    // lock, as its structural changes are made, and pauses and resumes.
    std::thread tick([&] {
        for (int index = 0; index < 2000; ++index) {
            {
                platform::ScopedLock panels(screen.GetPanelSet().drawLock, platform::WaitForever);
                portraits->SetVisible(index % 2);
            }
            screen.pauseByte = static_cast<std::uint8_t>(index % 3 == 0 ? 1 : 0);
            screen.OnWorldTick(GetWorld());
        }
        done = true;
    });
    while (!done) {
        platform::ScopedLock frame(screen.drawingLock, platform::WaitForever);
        screen.DrawPortraits(GetWorld(), *surface);
        screen.Draw(*surface);
    }
    tick.join();
    screen.pauseByte = 0;
}

TEST_F(GameScreenThreadsTest, RepliesClickedWhileTheTickThreadRunsTheConversation) {
    GameScreen& screen = TheGameScreen();
    Dialogue& dialogue = screen.GetOwnDialogue();
    screen.currentDialogue = &dialogue;
    screen.conversationActive = true;
    screen.dialogueControl = 1;
    screen.buttonReplyIndex = 7;
    const auto reply = screen.AddMessageLineColoured("1.", "reply", 1, 2, 4, 0);
    std::atomic<bool> done{false};
    // The tick thread runs until the main thread has clicked both the reply
    // line and the button: a main thread held back by a busy machine (the
    // tick thread's 2000 passes can end before its second click) would
    // otherwise click only the line, which the passes' lines have pushed
    // out by then, and nothing would be chosen.
    std::atomic<std::int32_t> clicks{0};
    std::thread tick([&] {
        for (int index = 0; index < 2000 || clicks.load() < 2; ++index) {
            (void)screen.AddMessageLineColoured("tick", "line", 1, 2, 3, 0);
            screen.OnWorldTick(GetWorld());
        }
        done = true;
    });
    // The main thread's clicks: the reply line and the dialogue button.
    do {
        if (clicks.load() % 2 == 0) {
            screen.OnPanelEntryClicked(GameScreen::DialoguePanelId, GameScreen::DialogueTextAreaId, reply);
        } else {
            screen.OnPanelButton(GameScreen::DialoguePanelId, GameScreen::DialogueButtonId);
        }
        clicks.fetch_add(1);
    } while (!done);
    tick.join();
    (void)screen.RunQueuedPointerEvents(GetWorld());
    // The reply line went with the oldest lines, or it was chosen.
    EXPECT_TRUE(dialogue.chosenReply == 7 || dialogue.chosenReply == 4) << dialogue.chosenReply;
    screen.conversationActive = false;
}

// The store screen opens, takes changes and closes on the tick thread while
// the main thread draws its panels and queues clicks.
TEST_F(GameScreenThreadsTest, StoreScreenChangesWhileFramesDraw) {
    test::ResourceFolderBuilder folder;
    ResourceFactory::Install(App().resourceManager);
    ResourceManager* previousManager = GetActiveResourceManager();
    SetActiveResourceManager(&App().resourceManager);
    App().resourceManager.AddFolder(folder.Path(), 0);
    folder.Write("POTN", ResourceType::Itm, authoring::BuildStoreItem({.type = 9, .price = 5}));
    authoring::StoreFileWriter shop;
    shop.boughtTypes = {9};
    shop.AddStock("POTN", 1);
    folder.Write("SHOP", ResourceType::Stor, shop.Build());
    App().resourceManager.GetIndex().Refresh();
    App().furtherScreens[StoreScreen::ObjectSlot] = std::make_unique<StoreScreen>(&App());
    App().activeScreen = &TheGameScreen();
    StoreScreen& store = *FindStoreScreen();
    const ResourceName shopName("SHOP");
    ItemRecord potion{};
    std::memcpy(potion.name, "POTN", 4);
    std::atomic<bool> done{false};
    std::thread tick([&] {
        for (int index = 0; index < 200; ++index) {
            EXPECT_TRUE(store.Open(shopName, ResourceName(), -1));
            StoreAddItemMessage(shopName, potion).Execute();
            StoreRemoveItemMessage(shopName, ResourceName("POTN")).Execute();
            (void)store.RunQueuedClicks(GetWorld());
            store.Close();
        }
        done = true;
    });
    while (!done) {
        {
            platform::ScopedLock frame(TheGameScreen().drawingLock, platform::WaitForever);
            store.GetPanelSet().Draw();
        }
        store.QueueClick(StoreScreen::FirstStockListId, 3);
        (void)store.GetStockLines(StoreScreen::StoreSide::First);
    }
    tick.join();
    EXPECT_EQ(store.firstStore, nullptr);
    App().activeScreen = nullptr;
    SetActiveResourceManager(previousManager);
}

// The run loop's frame: input and drawing under the frame lock.
TEST_F(GameScreenThreadsTest, TheLayoutChangesWhileFramesDraw) {
    GameScreen& screen = TheGameScreen();
    screen.LoadPanels();
    AreaView& view = CurrentArea().GetView();
    view.columns = 20;
    view.rows = 16;
    view.worldWidth = 20 * AreaView::TilePixels;
    view.worldHeight = 16 * AreaView::TilePixels;
    std::atomic<bool> done{false};
    std::thread tick([&] {
        for (int index = 0; index < 400; ++index) {
            const auto side = index % 2 == 0 ? GameScreen::PanelSide::Left : GameScreen::PanelSide::Right;
            screen.SetSidePanelOpen(side, (index / 2) % 2 == 1);
            screen.SetInterfaceHidden((index / 4) % 2 == 1);
        }
        done = true;
    });
    auto surface = VideoSurface::Create(640, 480);
    while (!done) {
        platform::ScopedLock frame(screen.drawingLock, platform::WaitForever);
        screen.OnMouseButton(1, true, 100, 100, 1);
        screen.OnMouseButton(1, false, 100, 100, 1);
        screen.Draw(*surface);
    }
    tick.join();
    EXPECT_EQ(view.viewport, screen.GetViewport());
}

}  // namespace
}  // namespace wf
