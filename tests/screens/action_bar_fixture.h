#pragma once
// The action bar over the party fixture: a game screen whose panels come
// from the bar's "CHUI" (panel 3 at BarX, BarY), a memory surface as the
// active one, the bar's marked image sets, and one selected party member
// with filled action slots; messages sent are recorded by the fixture.
#include <memory>
#include <string>

#include "authoring/item_spell_writer.h"
#include "engine/active_video_surface.h"
#include "engine/resource_types.h"
#include "engine/video_surface.h"
#include "screens/action_bar.h"
#include "screens/game_screen.h"
#include "support/action_bar_support.h"
#include "support/party_fixture.h"
#include "ui/ui_control.h"
#include "ui/ui_panel.h"

namespace wf::test {
using namespace authoring;

// The tags of the marked image sets.
inline constexpr std::uint8_t FaceTag = 1;
inline constexpr std::uint8_t HighlightTag = 2;
inline constexpr std::uint8_t IconTag = 3;
inline constexpr std::uint8_t DigitATag = 4;
inline constexpr std::uint8_t DigitBTag = 5;
inline constexpr std::uint8_t MarkerTag = 6;

class ActionBarFixture : public PartyFixture {
public:
    static constexpr std::uint16_t BarX = 64;
    static constexpr std::uint16_t BarY = 400;

protected:
    ActionBarFixture() {
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        Write(GameScreen::PanelResourceName, ResourceType::Chui, BuildActionBarChui(BarX, BarY));
        app.gameScreen->LoadPanels();
        surface = VideoSurface::Create(800, 600);
        SetActiveVideoSurface(surface.get());
        Write(ActionBar::FaceImagesName, ResourceType::ImageSet, MarkedImageSet(FaceTag, 1, 68, 44));
        Write(ActionBar::HighlightImagesName, ResourceType::ImageSet,
              MarkedImageSet(HighlightTag, 1, 48, 44));
        for (const char* icon :
             {"G1S0", "G1S1", "G1S2", "G1S3", "G2S0", "G2S1", "G2S2", "G3S0", "G3S1", "G3S2",
              ActionBar::Group1EmptyPicture, ActionBar::Group2EmptyPicture, ActionBar::Group3EmptyPicture,
              ActionBar::EmptyFormationPicture, "ABFRMLB", "ABFRMD3"}) {
            WriteIcon(icon);
        }
        member = &SeatMember({100, 100});
        FillActionSlots(*member);
        SelectOnly({member});
    }
    ~ActionBarFixture() override {
        SetActiveVideoSurface(nullptr);
        world.actionBar.FreeChoiceList();
    }

    ActionBar& Bar() { return world.actionBar; }
    UiControl& Control(std::int32_t index) {
        UiPanel* panel = app.gameScreen->GetPanelSet().FindPanel(GameScreen::ActionBarPanelId);
        return *panel->FindControl(static_cast<std::uint32_t>(index));
    }
    // An icon image set of the name (its sequence 1 holds the icon).
    void WriteIcon(const std::string& name, std::int32_t size = 4) {
        Write(name, ResourceType::ImageSet, MarkedImageSet(IconTag, 2, 1, size));
    }
    // Known spells of the type, named <prefix>00 ...
    void AddKnownSpells(Creature& creature, std::int16_t spellType, std::int32_t count,
                        const std::string& prefix) {
        for (std::int32_t index = 0; index < count; ++index) {
            const std::string name = prefix + (index < 10 ? "0" : "") + std::to_string(index);
            SpellValues values;
            values.spellType = spellType;
            Write(name, ResourceType::Spl, BuildSpell(values));
            creature.knownSpells.emplace_back(name);
        }
    }
    std::vector<std::int32_t> Types() { return {Bar().types.begin(), Bar().types.end()}; }

    std::unique_ptr<VideoSurface> surface;
    Creature* member = nullptr;
};

}  // namespace wf::test
