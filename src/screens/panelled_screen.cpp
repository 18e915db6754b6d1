#include "screens/panelled_screen.h"

#include <algorithm>
#include <utility>

#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "screens/game_screen.h"

namespace wf {
namespace {

constexpr std::int32_t PanelWidth = PanelledScreen::OwnPanelWidth;
constexpr std::int32_t PanelHeight = PanelledScreen::OwnPanelHeight;
constexpr std::int32_t ButtonHeight = 24;

platform::Rect ButtonRect(std::uint32_t controlId) {
    platform::Rect rect;
    // The back button at the bottom, the others in a column above it.
    const std::int32_t row =
        controlId == PanelledScreen::BackControlId ? 0 : static_cast<std::int32_t>(controlId);
    const std::int32_t bottom = PanelHeight - 8 - row * (ButtonHeight + 4);
    rect.Set(8, bottom - ButtonHeight, 120, bottom);
    return rect;
}

constexpr Colour RefusalLineColour = 0xBED7D7u;

}  // namespace

void ReportRefusedName(const char* what, const std::string& name) {
    // The name is shown without its control characters: it came from outside.
    std::string shown;
    for (const char character : name) {
        shown.push_back(static_cast<unsigned char>(character) < 0x20 ? '?' : character);
    }
    const std::string text = std::string(what) + " \"" + shown + "\" is not a resource name";
    if (theApp != nullptr && theApp->gameScreen != nullptr) {
        (void)theApp->gameScreen->AddMessageLineColoured("", text, RefusalLineColour, RefusalLineColour, 0,
                                                         0);
    }
    ReportWarning(__LINE__, __FILE__, "IsSafeResourceName", text.c_str());
}

PanelledScreen::PanelledScreen(ApplicationBase* application, std::int32_t objectSlot,
                               std::string resourceName, bool withBackButton)
    : FurtherScreen(application, objectSlot), resourceName_(std::move(resourceName)) {
    if (withBackButton) {
        controls_.push_back({BackControlId, ControlKind::Button, ButtonRect(BackControlId)});
    }
}

void PanelledScreen::AddOwnButton(std::uint32_t controlId) {
    controls_.push_back({controlId, ControlKind::Button, ButtonRect(controlId)});
}

void PanelledScreen::LoadPanels() {
    if (GetPanelSet().loaded != 0) {
        return;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    GetDrawSize(&width, &height);
    const std::int32_t left = std::max(0, (width - PanelWidth) / 2);
    const std::int32_t top = std::max(0, (height - PanelHeight) / 2);
    panel_.id = OwnPanelId;
    panel_.rect.Set(left, top, left + PanelWidth, top + PanelHeight);
    panel_.controls = controls_;
    panel_.shown = true;
    layout_.resourceName = resourceName_.c_str();
    layout_.panels = {&panel_, 1};
    (void)LoadPanelLayout(*this, layout_);
}

bool PanelledScreen::ReloadPanels(const std::string& resourceName) {
    if (!IsSafeResourceName(resourceName)) {
        ReportRefusedName("the screen", resourceName);
        return false;
    }
    GetPanelSet().Unload();
    resourceName_ = resourceName;
    LoadPanels();
    return true;
}

void PanelledScreen::OnActivate() {
    LoadPanels();
    RedrawControls();
}

std::unique_ptr<UiControl> PanelledScreen::CreateOwnControl(UiPanel& panel, ControlKind kind,
                                                            const std::uint8_t* record) {
    return CreateLayoutControl(layout_, panel, kind, record);
}

void PanelledScreen::OnPanelButton(std::uint32_t panelId, std::uint32_t controlId) {
    if (panelId != OwnPanelId) {
        return;
    }
    if (controlId == BackControlId) {
        OnBack();
    } else {
        OnOwnButton(controlId);
    }
}

void PanelledScreen::OnBack() {
    (void)GoBack();
}

}  // namespace wf
