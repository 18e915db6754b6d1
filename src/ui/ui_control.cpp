#include "ui/ui_control.h"

namespace wf {

void LabelControl::SetTextColor(Colour colour) {
    if (colour != textColour) {
        textColour = colour;
        Redraw();
    }
}

void TextAreaControl::AppendLine(const std::string& label, const std::string& text, Colour newLabelColour,
                                 Colour newTextColour, std::int32_t /*colourValue*/, std::int32_t /*flag*/) {
    lines.push_back(TextAreaLine{label, text, newLabelColour, newTextColour});
}

}  // namespace wf
