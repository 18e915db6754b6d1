/*
 * Fills a screen's panel set from its resource, then checks each listed panel and replaces one
 * that does not match with a panel built from records made in memory. Such a panel gets its
 * backdrop first, then a plate for each text entry, then the listed controls, whose texts are set
 * once they are in the panel. The control classes at the end pass clicks to the owner screen as
 * ids, so the screen needs no pointer to the control that was clicked.
 */
#include "ui/panel_layout.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/application.h"
#include "core/application_constants.h"
#include "core/screen.h"
#include "engine/active_video_surface.h"
#include "engine/diagnostics.h"
#include "ui/edit_field_control.h"
#include "ui/label_control.h"
#include "ui/scroll_bar_control.h"
#include "ui/slider_control.h"
#include "ui/text_area_control.h"
#include "ui/text_entry_control.h"

namespace wf {
namespace {

constexpr Colour PlainTextColour = 0xFFFFFFu;
// The plate under a text entry built in code.
constexpr Colour PlainFieldColour = 0x141414u;
// The characters a text entry built in code takes.
constexpr std::uint16_t PlainTextEntryLength = 200;

// The interface's own font in a record's 8-byte name field.
void PutPlainFont(char (&field)[8]) {
    // Clearing first pads a shorter name with zeros. A name of 8 or more characters fills the
    // field and leaves no terminator.
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, app::UiFontName.data(), std::min(app::UiFontName.size(), sizeof(field)));
}

// Turns edges into a place and a size: left 10 and right 110 become x 10 and width 100. The kind
// is stored in the head's flags, and the values are cut to 16 bits, so the rectangle must not have
// negative coordinates.
ControlHead HeadOf(std::uint32_t id, ControlKind kind, const platform::Rect& rect) {
    ControlHead head{};
    head.id = id;
    head.x = static_cast<std::uint16_t>(rect.left);
    head.y = static_cast<std::uint16_t>(rect.top);
    head.width = static_cast<std::uint16_t>(rect.right - rect.left);
    head.height = static_cast<std::uint16_t>(rect.bottom - rect.top);
    head.flags = static_cast<std::uint16_t>(kind);
    return head;
}

// The record of a plain control of the kind: no pictures, no fonts, no
// linked controls; the texts white.
std::vector<std::uint8_t> PlainRecord(const LayoutControl& spec) {
    // The buffer has the size of the kind's record and starts as zeros, so a field that is not set
    // below stays zero.
    std::vector<std::uint8_t> bytes(GetControlRecordSize(spec.kind), 0);
    const ControlHead head = HeadOf(spec.id, spec.kind, spec.rect);
    // The head must be written before the switch: each case copies the bytes into a typed record,
    // changes a few fields and copies the whole record back, which carries the head along.
    std::memcpy(bytes.data(), &head, sizeof(head));
    switch (spec.kind) {
        case ControlKind::TextArea: {
            TextAreaRecord record{};
            std::memcpy(&record, bytes.data(), sizeof(record));
            PutPlainFont(record.textFontName);
            PutPlainFont(record.labelFontName);
            record.textColour = PlainTextColour;
            record.labelColour = PlainTextColour;
            record.scrollBarId = NoLinkedControl;
            std::memcpy(bytes.data(), &record, sizeof(record));
            break;
        }
        case ControlKind::Label: {
            LabelRecord record{};
            std::memcpy(&record, bytes.data(), sizeof(record));
            PutPlainFont(record.fontName);
            // The label's constructor hands this id to GetText as -1. The text the layout asks for
            // comes later, from GivePlainText. The label flags stay zero, which the constructor
            // turns into wrapped and centred text.
            record.textId = 0xFFFFFFFFu;
            record.textColour = PlainTextColour;
            std::memcpy(bytes.data(), &record, sizeof(record));
            break;
        }
        case ControlKind::TextEntry: {
            TextEntryRecord record{};
            std::memcpy(&record, bytes.data(), sizeof(record));
            PutPlainFont(record.fontName);
            record.maxLength = PlainTextEntryLength;
            std::memcpy(bytes.data(), &record, sizeof(record));
            break;
        }
        case ControlKind::ScrollBar:
        case ControlKind::EditScrollBar: {
            ScrollBarRecord record{};
            std::memcpy(&record, bytes.data(), sizeof(record));
            record.linkedControlId = NoLinkedControl;
            std::memcpy(bytes.data(), &record, sizeof(record));
            break;
        }
        default:
            break;
    }
    return bytes;
}

// Null means the layout does not list the control in that panel. If two listed panels share the
// id, the search goes on into the second one.
const LayoutControl* FindListedControl(const PanelLayout& layout, std::uint32_t panelId,
                                       std::uint32_t controlId) {
    for (const LayoutPanel& panel : layout.panels) {
        if (panel.id != panelId) {
            continue;
        }
        for (const LayoutControl& control : panel.controls) {
            if (control.id == controlId) {
                return &control;
            }
        }
    }
    return nullptr;
}

// Whether the loaded panel holds every listed control, each of its kind.
bool PanelMatches(const UiPanelSet& panels, const LayoutPanel& spec) {
    const UiPanel* panel = panels.FindPanel(spec.id);
    if (panel == nullptr) {
        return false;
    }
    // Only presence and class are compared, so a panel may place its controls elsewhere or hold
    // more than the list names. An optional control may be absent, but one that is present with
    // the wrong class still fails the panel.
    for (const LayoutControl& control : spec.controls) {
        const UiControl* found = panel->FindControl(control.id);
        if (found == nullptr && !control.required) {
            continue;
        }
        if (found == nullptr || !IsControlOfKind(*found, control.kind)) {
            return false;
        }
    }
    return true;
}

// A plain control says its text in the interface's font: a button has no
// picture that could say it.
void GivePlainText(UiPanel& panel, const LayoutControl& spec) {
    UiControl* control = panel.FindControl(spec.id);
    if (control == nullptr) {
        return;
    }
    // A button gets the interface's font even when the layout gives it no text, while a label
    // without a text is left as its record made it.
    if (auto* button = dynamic_cast<ButtonControl*>(control); button != nullptr) {
        button->font.SetResource(ResourceName(std::string(app::UiFontName)), button->IsDoubleSize(), 1);
        button->textFlags |= ButtonControl::KeepTextCase;
        if (spec.text != nullptr) {
            button->SetText(spec.text);
        }
    } else if (auto* label = dynamic_cast<LabelControl*>(control); label != nullptr && spec.text != nullptr) {
        label->SetText(spec.text);
    }
}

void BuildPlainPanel(UiPanelSet& panels, const LayoutPanel& spec, Colour colour) {
    ChuiPanel record{};
    record.id = spec.id;
    record.x = static_cast<std::uint16_t>(spec.rect.left);
    record.y = static_cast<std::uint16_t>(spec.rect.top);
    record.width = static_cast<std::uint16_t>(spec.rect.right - spec.rect.left);
    record.height = static_cast<std::uint16_t>(spec.rect.bottom - spec.rect.top);
    UiPanel* panel = panels.AddPanel(&record);
    if (panel == nullptr) {
        return;
    }
    platform::Rect whole;
    // Control rectangles are relative to their panel, so the backdrop starts at 0, 0 and not at
    // the panel's place on the screen.
    whole.Set(0, 0, record.width, record.height);
    const ControlHead head = HeadOf(PanelBackdrop::BackdropId, ControlKind::Image, whole);
    std::uint8_t headBytes[sizeof(ControlHead)];
    std::memcpy(headBytes, &head, sizeof(head));
    panel->AddControl(std::make_unique<PanelBackdrop>(panel, headBytes, colour));
    // A text entry draws only its text: a plate under it shows where to type.
    std::uint32_t plateId = PanelBackdrop::BackdropId;
    // The plates are added in a pass of their own, before any listed control, so that each one
    // lies under its text entry.
    for (const LayoutControl& control : spec.controls) {
        if (control.kind != ControlKind::TextEntry) {
            continue;
        }
        // The id is raised before it is used, so the backdrop keeps BackdropId: the first plate
        // gets 0xFFFFFF01, the second 0xFFFFFF02.
        const ControlHead plate = HeadOf(++plateId, ControlKind::Image, control.rect);
        std::uint8_t plateBytes[sizeof(ControlHead)];
        std::memcpy(plateBytes, &plate, sizeof(plate));
        panel->AddControl(std::make_unique<PanelBackdrop>(panel, plateBytes, PlainFieldColour));
    }
    for (const LayoutControl& control : spec.controls) {
        const std::vector<std::uint8_t> bytes = PlainRecord(control);
        panel->AddControl(bytes.data(), bytes.size());
        // The control is looked up again by its id, so it must be in the panel before its text can
        // be set.
        GivePlainText(*panel, control);
    }
}

}  // namespace

// The casts also accept derived classes, so a PanelButton counts as a Button. The class decides,
// not the kind in the record: a PanelBackdrop is made from an Image head but is no ImageControl. A
// kind outside the list gives false.
bool IsControlOfKind(const UiControl& control, ControlKind kind) {
    const UiControl* pointer = &control;
    switch (kind) {
        case ControlKind::Button:
            return dynamic_cast<const ButtonControl*>(pointer) != nullptr;
        case ControlKind::OptionButton:
            return dynamic_cast<const OptionTextControl*>(pointer) != nullptr;
        case ControlKind::RepeatButton:
            return dynamic_cast<const RepeatButtonControl*>(pointer) != nullptr;
        case ControlKind::Image:
            return dynamic_cast<const ImageControl*>(pointer) != nullptr;
        case ControlKind::Animation:
            return dynamic_cast<const AnimationControl*>(pointer) != nullptr;
        case ControlKind::Slider:
            return dynamic_cast<const SliderControl*>(pointer) != nullptr;
        case ControlKind::TextEntry:
            return dynamic_cast<const TextEntryControl*>(pointer) != nullptr;
        case ControlKind::EditField:
            return dynamic_cast<const EditFieldControl*>(pointer) != nullptr;
        case ControlKind::ScrollingEditField:
            return dynamic_cast<const ScrollingEditFieldControl*>(pointer) != nullptr;
        case ControlKind::TextArea:
            return dynamic_cast<const TextAreaControl*>(pointer) != nullptr;
        case ControlKind::Label:
            return dynamic_cast<const LabelControl*>(pointer) != nullptr;
        case ControlKind::ScrollBar:
            return dynamic_cast<const ScrollBarControl*>(pointer) != nullptr;
        case ControlKind::EditScrollBar:
            return dynamic_cast<const EditScrollBarControl*>(pointer) != nullptr;
    }
    return false;
}

PanelLayoutResult LoadPanelLayout(Screen& screen, const PanelLayout& layout) {
    UiPanelSet& panels = screen.GetPanelSet();
    PanelLayoutResult result;
    // A later call changes nothing and reports no fallback panels, even when the first call had to
    // build some.
    if (panels.loaded != 0) {
        result.resourceLoaded = true;
        return result;
    }
    const std::int32_t doubleSize = theApp != nullptr ? theApp->doubleSizeUi : 0;
    const ResourceName name(layout.resourceName);
    panels.Load(&screen, name, doubleSize);
    result.resourceLoaded = panels.loaded != 0;
    if (!result.resourceLoaded) {
        // Nothing usable was read: the set stands without a resource and
        // every panel is built here.
        panels.Unload();
        panels.owner = &screen;
        panels.resourceName = name;
        panels.doubleSize = doubleSize;
        // Marks the set as loaded although no resource stands behind it, so that the next call
        // returns at the check above and does not build the panels again.
        panels.loaded = 1;
    }
    std::uint32_t firstBuilt = 0;
    for (const LayoutPanel& spec : layout.panels) {
        if (!PanelMatches(panels, spec)) {
            // The panel that failed the check has to go before its replacement comes: both carry
            // the same id, and the lookups go by id.
            panels.RemovePanel(spec.id);
            BuildPlainPanel(panels, spec, layout.fallbackColour);
            // The count is compared before it is raised, so firstBuilt keeps the id of the first
            // panel replaced and later ones only add to the count.
            if (result.fallbackPanels++ == 0) {
                firstBuilt = spec.id;
            }
        }
        // The layout decides what is shown for the resource's panels as well as for the built
        // ones. The lookup can still give null when the panel could not be added.
        if (UiPanel* panel = panels.FindPanel(spec.id); panel != nullptr) {
            panel->SetVisible(spec.shown ? 1 : 0);
        }
    }
    // One warning covers the whole layout. With the resource loaded and three panels replaced, it
    // names the first and says that 2 more differ.
    if (result.fallbackPanels != 0) {
        const std::string message =
            !result.resourceLoaded
                ? "the panels " + name.ToString() + " are missing or damaged: plain panels stand in"
                : "panel " + std::to_string(firstBuilt) + " of " + name.ToString() + " and " +
                      std::to_string(result.fallbackPanels - 1) +
                      " more are missing or differ: plain panels stand in";
        ReportWarning(__LINE__, __FILE__, "LoadPanelLayout", message.c_str());
    }
    return result;
}

std::unique_ptr<UiControl> CreateLayoutControl(const PanelLayout& layout, UiPanel& panel, ControlKind kind,
                                               const std::uint8_t* record) {
    // Only these three kinds have a class of their own here. Null tells the caller that this
    // layout has no special control for the record.
    if (record == nullptr ||
        (kind != ControlKind::Button && kind != ControlKind::OptionButton && kind != ControlKind::TextArea)) {
        return nullptr;
    }
    ControlHead head{};
    // The head is copied out because the record is a plain byte pointer with no promise of
    // alignment.
    std::memcpy(&head, record, sizeof(head));
    const LayoutControl* listed = FindListedControl(layout, panel.id, head.id);
    // The id alone is not enough: a record that uses a listed id for another kind is turned away,
    // so a listed button never becomes a text area.
    if (listed == nullptr || listed->kind != kind) {
        return nullptr;
    }
    if (kind == ControlKind::OptionButton) {
        return std::make_unique<PanelOptionButton>(&panel, record);
    }
    if (kind == ControlKind::TextArea) {
        return std::make_unique<PanelTextArea>(&panel, record);
    }
    return std::make_unique<PanelButton>(&panel, record);
}

namespace {

void TellOwnerScreen(const UiControl& control) {
    // A click on a control without a panel or an owner screen is dropped.
    if (Screen* screen = control.GetOwnerScreen(); screen != nullptr && control.panel != nullptr) {
        screen->OnPanelButton(control.panel->id, control.id);
    }
}

}  // namespace

PanelButton::PanelButton(UiPanel* owner, const std::uint8_t* record)
    : ButtonControl(owner, record, ButtonControl::LeftButton, 0) {}

void PanelButton::OnLeftClick(std::int32_t /*px*/, std::int32_t /*py*/) {
    TellOwnerScreen(*this);
}

PanelOptionButton::PanelOptionButton(UiPanel* owner, const std::uint8_t* record)
    : OptionTextControl(owner, record, ButtonControl::LeftButton, 0) {}

void PanelOptionButton::OnLeftClick(std::int32_t px, std::int32_t py) {
    // The base class handles the click first, so the screen is told after the option has changed
    // and can read its new state.
    OptionTextControl::OnLeftClick(px, py);
    TellOwnerScreen(*this);
}

PanelTextArea::PanelTextArea(UiPanel* owner, const std::uint8_t* record)
    : TextAreaControl(owner, record, 1) {}

void PanelTextArea::OnEntryClicked(std::int32_t value) {
    // An entry that cannot be chosen carries the value -1.
    if (value == -1) {
        return;
    }
    if (Screen* screen = GetOwnerScreen(); screen != nullptr && panel != nullptr) {
        screen->OnPanelEntryClicked(panel->id, id, value);
    }
}

PanelBackdrop::PanelBackdrop(UiPanel* owner, const std::uint8_t* record, Colour fillColour)
    : UiControl(owner, record, 0), colour(fillColour) {
    // Starts the countdown at once, so a new backdrop asks to be drawn without waiting for a
    // forced redraw.
    Invalidate();
}

void PanelBackdrop::Invalidate() {
    SetCountdown(redrawCountdown);
}

std::int32_t PanelBackdrop::Draw(std::uint8_t force) {
    VideoSurface* surface = GetActiveVideoSurface();
    if (surface == nullptr || !IsShown() || (redrawCountdown == 0 && force == 0)) {
        return 0;
    }
    StepCountdown(redrawCountdown);
    platform::Rect shown;
    // Only the part inside the update rectangle is filled: a backdrop from 100 to 200 with an
    // update from 150 to 300 fills 150 to 200.
    if (!platform::Intersect(GetScreenRect(), updateRect, shown) || shown.IsEmpty()) {
        return 0;
    }
    surface->Fill(&shown, colour);
    return 1;
}

}  // namespace wf
