#pragma once
// The panel text form of the sample's screens (sample/panels/NAME.panels,
// one "CHUI" resource a file): panels placed on the 640 x 480 frame, each
// with its background picture (painted by the maker, with its title and
// the labels of its buttons) and its controls.
//
//   panel ID at X Y size W H picture NAME [hidden] [title "TEXT"]
//     button ID at X Y size W H ["LABEL"]
//     option ID at X Y size W H ["LABEL"]
//     textarea ID at X Y size W H
//     label ID at X Y size W H ["TEXT"]
//     image ID at X Y size W H
//     entry ID at X Y size W H
//
// Control places are relative to their panel.
#include <cstdint>
#include <string>
#include <vector>

#include "reference_book.h"
#include "source_lines.h"

namespace wf::maker {

enum class PanelControlKind : std::uint8_t { Button, Option, TextArea, Label, Image, Entry };

struct PanelControlSource {
    PanelControlKind kind = PanelControlKind::Button;
    std::uint32_t id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string label;
};

struct PanelSource {
    std::uint32_t id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool hidden = false;
    std::string picture;
    std::string title;
    std::vector<PanelControlSource> controls;
};

struct PanelSetSource {
    std::string name;
    std::vector<PanelSource> panels;
};

// The font the maker makes for the panels' texts.
inline constexpr std::string_view PanelFontName = "NORMAL";

bool ParsePanelText(const SourceFile& source, const std::string& name, PanelSetSource& panels,
                    MakerReport& report);

}  // namespace wf::maker
