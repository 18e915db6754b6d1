#pragma once
// The kind-record writers of the "CHUI" builder: each fills the common head
// (with the kind in the low byte of the flags word) and the kind's fields
// through the same packed records the control factory reads
// (ui/control_records.h), and answers the record's bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/control_records.h"

namespace wf::authoring {

struct ControlPlace {
    std::uint32_t id = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 10;
    std::uint16_t height = 10;
    std::uint16_t extraFlags = 0;  // ORed into the flags word (ControlFlagTracksHover)
};

ControlHead MakeHead(const ControlPlace& place, ControlKind kind);
// Copies a text into a fixed field, NUL-padded (cut when longer).
void PutText(char* field, std::size_t size, const std::string& text);

std::vector<std::uint8_t> WriteButtonRecord(const ControlPlace& place, ControlKind kind,
                                            const std::string& imageSet = "", std::uint8_t textFlags = 0,
                                            std::uint16_t anchorX = 0, std::uint16_t anchorY = 0);
std::vector<std::uint8_t> WriteLabelRecord(const ControlPlace& place, const std::string& font,
                                           std::uint16_t labelFlags = 0, std::uint32_t textId = 0xFFFFFFFFu,
                                           std::uint32_t textColour = 0, std::uint32_t secondColour = 0);
std::vector<std::uint8_t> WriteSliderRecord(const ControlPlace& place, const SliderRecord& fields);
std::vector<std::uint8_t> WriteTextEntryRecord(const ControlPlace& place, const std::string& font,
                                               std::uint16_t maxLength, const std::string& initialText = "",
                                               std::uint16_t letterCase = 0, std::uint16_t inputMode = 0);
std::vector<std::uint8_t> WriteEditFieldRecord(const ControlPlace& place, ControlKind kind,
                                               const std::string& font, const std::string& initialText = "",
                                               std::uint16_t caseMode = 0, std::uint16_t inputMode = 0,
                                               std::uint16_t scrollBarId = 0xFFFF);
std::vector<std::uint8_t> WriteScrollBarRecord(const ControlPlace& place, ControlKind kind,
                                               const std::string& imageSet, std::uint32_t linkedId);
std::vector<std::uint8_t> WriteTextAreaRecord(const ControlPlace& place, const std::string& textFont,
                                              const std::string& labelFont, std::uint32_t textColour,
                                              std::uint32_t labelColour, std::uint32_t background,
                                              std::uint32_t scrollBarId = NoLinkedControl);

}  // namespace wf::authoring
