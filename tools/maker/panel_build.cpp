/*
 * Turns a parsed panel set into finished resources. For each panel, one pass over the controls
 * writes their records and gathers what has to be painted; the picture is then painted in layers,
 * with the buttons first, then the entry plates, then the captions. Button faces from every panel
 * collect in one shared sprite set, so that set and the panel resource are written only after the
 * last panel.
 */
#include "panel_build.h"

#include "authoring/ui_control_writers.h"
#include "authoring/ui_panel_writer.h"
#include "engine/resource_types.h"
#include "media_build.h"
#include "painters.h"
#include "ui/control_records.h"

namespace wf::maker {
namespace {

constexpr Colour TextColour = MakeColour(245, 230, 190);

// The casts to 16 bits lose nothing for a set read by ParsePanelText, which keeps places and sizes
// within 4096.
authoring::ControlPlace PlaceOf(const PanelControlSource& control) {
    authoring::ControlPlace place;
    place.id = control.id;
    place.x = static_cast<std::uint16_t>(control.x);
    place.y = static_cast<std::uint16_t>(control.y);
    place.width = static_cast<std::uint16_t>(control.width);
    place.height = static_cast<std::uint16_t>(control.height);
    return place;
}

}  // namespace

// A leading "GUI" gives way to "B" and the result is cut to eight characters: "GUIINV" becomes
// "BINV", and "LONGNAME" becomes "BLONGNAM". "GUI" further inside a name is kept.
std::string ButtonFacesName(const std::string& panelSetName) {
    const std::string tail = panelSetName.rfind("GUI", 0) == 0 ? panelSetName.substr(3) : panelSetName;
    return ("B" + tail).substr(0, 8);
}

// The result holds the panel pictures in panel order, then the panel resource, then whatever
// BuildSprite makes of the faces.
std::vector<MadeResource> BuildPanels(const PanelSetSource& panels, const GlyphSet& glyphs) {
    std::vector<MadeResource> made;
    const std::string faces = ButtonFacesName(panels.name);
    // Shared by all panels, so sequence numbers run on from one panel to the next: after a first
    // panel with two buttons (0 and 1), the next panel's first button has sequence 2.
    SpriteSet faceSet;
    authoring::ChuiImageSpec spec;
    for (const PanelSource& panel : panels.panels) {
        authoring::ChuiPanelSpec panelSpec;
        panelSpec.id = panel.id;
        panelSpec.flags = 0;
        std::vector<PanelButton> painted;
        // The texts of labels: captions the screen does not set, painted
        // on the panel's picture where the label stands.
        std::vector<PanelButton> captions;
        // Text entries draw only their text: each gets a plate on the
        // picture, so the player sees where to type.
        std::vector<PanelButton> plates;
        for (const PanelControlSource& control : panel.controls) {
            const authoring::ControlPlace place = PlaceOf(control);
            switch (control.kind) {
                case PanelControlKind::Button:
                case PanelControlKind::Option: {
                    // Read before the new sequence is appended, so the current count is the index
                    // it will get.
                    const auto sequence = static_cast<std::uint8_t>(faceSet.sequences.size());
                    std::vector<std::uint16_t> frames;
                    // Normal, pressed and disabled, in that order; the disabled face is painted
                    // like the normal one. Button k therefore owns frames 3k to 3k + 2.
                    for (const bool pressed : {false, true, false}) {
                        SpriteFrame frame;
                        frame.picture =
                            PaintButtonFace(control.width, control.height, control.label, glyphs, pressed);
                        frames.push_back(static_cast<std::uint16_t>(faceSet.frames.size()));
                        // The set has a single palette and the last face painted supplies it, so
                        // all faces must use the same colour indices.
                        faceSet.palette = frame.picture.palette;
                        faceSet.frames.push_back(std::move(frame));
                    }
                    faceSet.sequences.push_back(std::move(frames));
                    // The writer is given only the name of the face set. The sequence number is
                    // put into the finished bytes afterwards, and this must happen before the
                    // record is moved into the panel.
                    std::vector<std::uint8_t> record = authoring::WriteButtonRecord(
                        place,
                        control.kind == PanelControlKind::Button ? ControlKind::Button
                                                                 : ControlKind::OptionButton,
                        faces);
                    // The button's faces are its own sequence of the set.
                    record[offsetof(ButtonRecord, sequence)] = sequence;
                    panelSpec.controls.push_back(std::move(record));
                    // Places relative to the panel serve directly as pixel positions, because the
                    // picture has exactly the panel's size.
                    painted.push_back({control.x, control.y, control.width, control.height, control.label});
                    break;
                }
                case PanelControlKind::TextArea:
                    panelSpec.controls.push_back(authoring::WriteTextAreaRecord(
                        place, std::string(PanelFontName), std::string(PanelFontName), TextColour, TextColour,
                        0));
                    break;
                case PanelControlKind::Label:
                    panelSpec.controls.push_back(authoring::WriteLabelRecord(
                        place, std::string(PanelFontName), 0, 0xFFFFFFFFu, TextColour, 0));
                    if (!control.label.empty()) {
                        captions.push_back({control.x, control.y, control.width, control.height, control.label});
                    }
                    break;
                case PanelControlKind::Image:
                    panelSpec.controls.push_back(authoring::WriteButtonRecord(place, ControlKind::Image, ""));
                    break;
                case PanelControlKind::Entry:
                    panelSpec.controls.push_back(
                        authoring::WriteTextEntryRecord(place, std::string(PanelFontName), 32));
                    plates.push_back({control.x, control.y, control.width, control.height, {}});
                    break;
            }
        }
        spec.panels.push_back(std::move(panelSpec));
        authoring::ChuiPanelPlace where;
        where.x = static_cast<std::uint16_t>(panel.x);
        where.y = static_cast<std::uint16_t>(panel.y);
        where.width = static_cast<std::uint16_t>(panel.width);
        where.height = static_cast<std::uint16_t>(panel.height);
        where.backgroundFlag = 1;
        where.backgroundName = panel.picture;
        // Pushed once per panel, just like the panel itself, so entry i of both lists describes
        // the same panel.
        spec.places.push_back(where);
        Canvas picture = PaintPanel(panel.width, panel.height, painted, glyphs, panel.title);
        for (const PanelButton& plate : plates) {
            // The fill comes before the frame, since both cover the same rectangle and a later
            // fill would wipe out the edge.
            picture.FillRect(plate.x, plate.y, plate.width, plate.height, PanelShadeIndex);
            picture.FrameRect(plate.x, plate.y, plate.width, plate.height, PanelEdgeIndex);
        }
        // Drawn last so that no plate covers a caption. For a label at y 40 with height 20, a line
        // height of 12 and a glyph baseline of 9, the pen line is 40 + 4 + 9 = 53.
        for (const PanelButton& caption : captions) {
            // The panel's light ink, from the label's left edge, its line
            // centred in the label's height.
            const int baseline = caption.y + (caption.height - glyphs.lineHeight) / 2 + glyphs.baseline;
            (void)DrawText(picture, glyphs, caption.label, caption.x + 2, baseline, 4);
        }
        made.push_back(BuildPicture(panel.picture, picture));
    }
    made.push_back({panels.name, ResourceType::Chui, authoring::BuildChuiImage(spec)});
    // A set without buttons or options has no faces, and none of its records names the face set
    // then, so no image set is made.
    if (!faceSet.frames.empty()) {
        for (MadeResource& resource : BuildSprite(faces, faceSet)) {
            made.push_back(std::move(resource));
        }
    }
    return made;
}

}  // namespace wf::maker
