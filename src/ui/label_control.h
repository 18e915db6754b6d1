#pragma once
// A static text on a panel: the string table's text of the record's id (or
// one the owner sets), wrapped into the lines that fit and aligned by the
// record's flags. It takes no mouse input and never tracks hover.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/font.h"
#include "ui/ui_control.h"

namespace wf {

class LabelControl : public UiControl {
public:
    static constexpr std::uint16_t OwnColours = 0x0001;
    static constexpr std::uint16_t Centre = 0x0004;
    static constexpr std::uint16_t Left = 0x0008;
    static constexpr std::uint16_t Right = 0x0010;
    static constexpr std::uint16_t Top = 0x0020;
    static constexpr std::uint16_t Bottom = 0x0080;
    static constexpr std::uint16_t Wrap = 0x0100;

    LabelControl(UiPanel* owner, const std::uint8_t* record);

    void Invalidate() override;
    std::int32_t Draw(std::uint8_t force) override;
    std::int32_t NeedsDraw() override;

    void SetText(const std::string& text);
    void SetTextColor(Colour colour);

    std::vector<std::string> lines;
    std::int16_t redrawCountdown = 0;
    Font font;
    std::int16_t lineHeight = 0;
    std::uint16_t flags = 0;
    std::int16_t lineCount = 0;
    std::uint8_t maxLines = 1;
};

}  // namespace wf
