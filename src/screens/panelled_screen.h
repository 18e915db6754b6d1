#pragma once
// A further screen with panels of its own and a way back. Its "CHUI"
// resource is loaded when the screen is first shown; its own panel (2)
// holds the back button (control 0) and the screen's further buttons, and
// is built in code when the resource lacks it (ui/panel_layout.h). The back
// button, and GoBack, return to the screen it was opened from.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rect.h"
#include "screens/further_screen.h"
#include "ui/panel_layout.h"

namespace wf {

// A rectangle from its four edges, for the panels the screens build in code.
inline platform::Rect RectOf(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    platform::Rect rect;
    rect.Set(left, top, right, bottom);
    return rect;
}

// A name from a script, a peer or typed text that is refused: one line in
// the game screen's messages and one report.
void ReportRefusedName(const char* what, const std::string& name);

class PanelledScreen : public FurtherScreen {
public:
    static constexpr std::uint32_t OwnPanelId = 2;
    static constexpr std::uint32_t BackControlId = 0;
    // The label at the top of the screen's panel that names the screen.
    static constexpr std::uint32_t TitleControlId = 100;
    // The size of the screen's own panel.
    static constexpr std::int32_t OwnPanelWidth = 320;
    static constexpr std::int32_t OwnPanelHeight = 240;

    // Without the back button when withBackButton is false (the main menu).
    PanelledScreen(ApplicationBase* application, std::int32_t objectSlot, std::string resourceName,
                   bool withBackButton = true);

    // Loads the panels (nothing when they are loaded).
    void LoadPanels();
    // Replaces the panels by those of another resource (a name from outside
    // is checked first: a refused one keeps the panels and answers false).
    bool ReloadPanels(const std::string& resourceName);
    const PanelLayout& GetPanelLayout() const { return layout_; }
    const std::string& GetResourceName() const { return resourceName_; }

    void OnActivate() override;
    std::unique_ptr<UiControl> CreateOwnControl(UiPanel& panel, ControlKind kind,
                                                const std::uint8_t* record) override;
    // The back button goes back; the screen's other buttons go to OnOwnButton.
    void OnPanelButton(std::uint32_t panelId, std::uint32_t controlId) override;
    virtual void OnOwnButton(std::uint32_t /*controlId*/) {}
    // What the back button does: GoBack here.
    virtual void OnBack();

protected:
    // A panel of another size than the usual (before any control is added
    // but the back button).
    void SetOwnPanelSize(std::int32_t width, std::int32_t height);
    // After the panels were loaded or built: the screen adds controls of
    // classes of its own here.
    virtual void OnPanelsLoaded() {}
    [[nodiscard]] std::int32_t GetOwnPanelWidth() const { return panelWidth_; }
    [[nodiscard]] std::int32_t GetOwnPanelHeight() const { return panelHeight_; }
    // The place of a button of the column (id 0 the back button at the
    // bottom, the others above it), relative to the panel.
    [[nodiscard]] platform::Rect ColumnButtonRect(std::uint32_t controlId) const;
    // The screen's buttons besides the back button (ids 1 and up), in a
    // column above it; the text is what the button says on a panel built
    // in code.
    void AddOwnButton(std::uint32_t controlId, const char* text = nullptr);
    // The label at the top of the panel, saying the text on a panel built
    // in code.
    void AddTitle(const char* text);
    // A further control of the screen's panel (the place relative to it).
    void AddOwnControl(const LayoutControl& control) { controls_.push_back(control); }

private:
    std::string resourceName_;
    std::int32_t panelWidth_ = OwnPanelWidth;
    std::int32_t panelHeight_ = OwnPanelHeight;
    std::vector<LayoutControl> controls_;
    LayoutPanel panel_;
    PanelLayout layout_;
};

}  // namespace wf
