/*
 * Collects a screen's controls, builds them into one centred panel and routes that panel's button
 * presses. The constructor and the Add methods only append to controls_; LoadPanels copies that
 * list into panel_, points layout_ at it and loads the layout. A control added later therefore
 * shows only after the next load, which ReloadPanels forces. Presses come back through
 * OnPanelButton, which separates the way back from the screen's own buttons.
 */
#include "screens/panelled_screen.h"

#include <algorithm>
#include <utility>

#include "core/application.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "screens/game_screen.h"

namespace wf {
namespace {

constexpr std::int32_t ButtonHeight = 24;

constexpr Colour RefusalLineColour = 0xBED7D7u;

}  // namespace

void ReportRefusedName(const char* what, const std::string& name) {
    // The name is shown without its control characters: it came from outside.
    std::string shown;
    for (const char character : name) {
        // The cast keeps bytes from 0x80 up as they are: where char is signed they would compare
        // as negative and turn into '?' too.
        shown.push_back(static_cast<unsigned char>(character) < 0x20 ? '?' : character);
    }
    const std::string text = std::string(what) + " \"" + shown + "\" is not a resource name";
    // There may be no game screen to write to; the warning below is reported either way.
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
        controls_.push_back({BackControlId, ControlKind::Button, ColumnButtonRect(BackControlId), "Back"});
    }
}

// Rows count upwards from the bottom, 28 apart. At the usual height of 240, id 0 spans 208 to 232
// and id 1 spans 180 to 204; id 6, from 40 to 64, is the last clear of the title.
platform::Rect PanelledScreen::ColumnButtonRect(std::uint32_t controlId) const {
    platform::Rect rect;
    const std::int32_t row = controlId == BackControlId ? 0 : static_cast<std::int32_t>(controlId);
    const std::int32_t bottom = panelHeight_ - 8 - row * (ButtonHeight + 4);
    rect.Set(8, bottom - ButtonHeight, 120, bottom);
    return rect;
}

void PanelledScreen::SetOwnPanelSize(std::int32_t width, std::int32_t height) {
    // The smallest frame the settings allow is the base mode's (a width of
    // any other size falls back to it): a panel larger than that frame could
    // put its controls, the way back among them, out of reach, so a larger
    // size is refused and cut to that frame.
    if (width > ApplicationBase::BaseWidth || height > ApplicationBase::BaseHeight) {
        ReportAssertion(__LINE__, __FILE__, "panel size <= the smallest frame",
                        "a screen's own panel is larger than the smallest frame: it is cut to that frame");
        width = std::min(width, ApplicationBase::BaseWidth);
        height = std::min(height, ApplicationBase::BaseHeight);
    }
    panelWidth_ = width;
    panelHeight_ = height;
    // The constructor placed the back button by the default height, so it is placed again: at
    // height 440 its top moves from 208 to 408. Other controls keep the rectangles they were added
    // with.
    for (LayoutControl& control : controls_) {
        if (control.id == BackControlId && control.kind == ControlKind::Button) {
            control.rect = ColumnButtonRect(BackControlId);
        }
    }
}

void PanelledScreen::AddOwnButton(std::uint32_t controlId, const char* text) {
    controls_.push_back({controlId, ControlKind::Button, ColumnButtonRect(controlId), text});
}

void PanelledScreen::AddTitle(const char* text) {
    platform::Rect rect;
    rect.Set(8, 8, panelWidth_ - 8, 8 + ButtonHeight);
    controls_.push_back({TitleControlId, ControlKind::Label, rect, text, false});
}

void PanelledScreen::LoadPanels() {
    if (GetPanelSet().loaded != 0) {
        return;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    GetDrawSize(&width, &height);
    // Centres the panel; when the drawing area is smaller, the left or top edge stays at 0 instead
    // of going negative.
    const std::int32_t left = std::max(0, (width - panelWidth_) / 2);
    const std::int32_t top = std::max(0, (height - panelHeight_) / 2);
    panel_.id = OwnPanelId;
    panel_.rect.Set(left, top, left + panelWidth_, top + panelHeight_);
    panel_.controls = controls_;
    panel_.shown = true;
    // Set on each load, because ReloadPanels may have replaced the string this pointer came from.
    layout_.resourceName = resourceName_.c_str();
    layout_.panels = {&panel_, 1};
    (void)LoadPanelLayout(*this, layout_);
    OnPanelsLoaded();
}

bool PanelledScreen::ReloadPanels(const std::string& resourceName) {
    if (!IsSafeResourceName(resourceName)) {
        ReportRefusedName("the screen", resourceName);
        return false;
    }
    // Unloading comes first, since LoadPanels returns at once while a set is loaded.
    // OnPanelsLoaded then runs again for the new panels.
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
    // Control ids count only within the screen's own panel; the same id on another panel is
    // ignored.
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
