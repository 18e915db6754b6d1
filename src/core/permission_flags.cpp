#include "core/permission_flags.h"

#include "area/area.h"
#include "core/application.h"
#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "screens/game_screen.h"
#include "screens/movie_player.h"
#include "ui/cursor.h"

namespace wf {
namespace {

// The index whose flag the variant mode always denies.
constexpr std::int32_t VariantDeniedIndex = 3;

bool IsExclusive(std::int32_t code) {
    return code == WorldStateCode::ExclusiveA || code == WorldStateCode::ExclusiveB;
}

// Codes with this bit leave the pointer alone when they are left.
constexpr std::int32_t KeepsPointerBit = 0x4000;

}  // namespace

PermissionFlags::PermissionFlags() {
    SetAll(1);
}

std::uint8_t PermissionFlags::Get(std::int32_t index) const {
    if (index < 0 || index >= Count) {
        ReportAssertion(__LINE__, __FILE__, "0 <= index && index < 8", "no permission flag of that index");
        return 0;
    }
    const World* world = theApp != nullptr ? theApp->GetWorld() : nullptr;
    if (world != nullptr && world->variantMode != 0) {
        return index == VariantDeniedIndex ? 0 : 1;
    }
    return flags_[index];
}

void PermissionFlags::Set(std::int32_t index, std::uint8_t value) {
    if (index < 0 || index >= Count) {
        ReportAssertion(__LINE__, __FILE__, "0 <= index && index < 8", "no permission flag of that index");
        return;
    }
    flags_[index] = value;
}

void PermissionFlags::SetAll(std::uint8_t value) {
    for (std::uint8_t& flag : flags_) {
        flag = value;
    }
}

void WorldStateCode::Set(std::int32_t newCode) {
    const std::int32_t oldCode = code;
    Application* app = theApp;
    GameScreen* gameScreen = app != nullptr ? app->gameScreen.get() : nullptr;
    Cursor* cursor = app != nullptr ? app->cursor.get() : nullptr;
    if (newCode == GameOver) {
        WriteDebugLogLine("world state: the game is over");
        if (gameScreen != nullptr && gameScreen->GetPanelSet().suspended == 0) {
            gameScreen->worldStateHoldCount.fetch_add(1);
            gameScreen->OnClockResumed();
        }
        if (cursor != nullptr) {
            cursor->ready = 0;
            cursor->Draw(GetActiveVideoSurface());
        }
    } else if (oldCode == GameOver) {
        WriteDebugLogLine("world state: the game goes on");
        if (gameScreen != nullptr && gameScreen->worldStateHoldCount.load() > 0) {
            gameScreen->worldStateHoldCount.fetch_sub(1);
            gameScreen->OnClockHalted();
        }
        const bool movieShown = app != nullptr && app->moviePlayer != nullptr &&
                                app->activeScreen.Get() == app->moviePlayer.get();
        if (cursor != nullptr && !movieShown) {
            cursor->ready = 1;
            cursor->SetKind(0, 1, -1);
        }
    }
    if (IsExclusive(newCode) && gameScreen != nullptr) {
        gameScreen->EnterExclusiveState();
    }
    if (IsExclusive(oldCode) && !IsExclusive(newCode) && gameScreen != nullptr) {
        gameScreen->LeaveExclusiveState();
    }
    if ((oldCode & KeepsPointerBit) == 0 && app != nullptr && app->world != nullptr) {
        if (Area* area = app->world->GetCurrentArea()) {
            area->OnMouseMove(app->lastMouseX.load(), app->lastMouseY.load());
        }
    }
    code = newCode;
}

}  // namespace wf
