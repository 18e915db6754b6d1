#include "ui/ui_panel_set.h"

namespace wf {

UiControl* UiPanel::FindControl(std::int32_t controlId) const {
    for (const auto& control : controls_) {
        if (control->id == controlId) {
            return control.get();
        }
    }
    return nullptr;
}

UiControl* UiPanel::AddControl(std::unique_ptr<UiControl> control) {
    controls_.push_back(std::move(control));
    return controls_.back().get();
}

UiPanel* UiPanelSet::FindPanel(std::int32_t panelId) const {
    for (const auto& panel : panels_) {
        if (panel->id == panelId) {
            return panel.get();
        }
    }
    return nullptr;
}

UiPanel* UiPanelSet::AddPanel(std::unique_ptr<UiPanel> panel) {
    panels_.push_back(std::move(panel));
    return panels_.back().get();
}

void UiPanelSet::InvalidateAll(const platform::Rect* /*rect*/) {
    ++invalidateCount;
}

}  // namespace wf
