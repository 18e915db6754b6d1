/*
 * Fills the packed record of one control kind per function and returns its raw bytes, ready to be
 * placed in a panel's control list. Each writer starts from a blank or given record, lets MakeHead
 * write the common head, cuts names to their fields with PutText and ends in Bytes. No state is
 * shared, so the calls may come in any order.
 */
#include "authoring/ui_control_writers.h"

#include <algorithm>
#include <cstring>

namespace wf::authoring {
namespace {

// Copies the object's memory as it stands, so the record must be trivially copyable and its struct
// layout is the file layout; a padding byte or a reordered field would change the output.
template <typename Record>
std::vector<std::uint8_t> Bytes(const Record& record) {
    std::vector<std::uint8_t> bytes(sizeof(Record));
    std::memcpy(bytes.data(), &record, sizeof(Record));
    return bytes;
}

}  // namespace

ControlHead MakeHead(const ControlPlace& place, ControlKind kind) {
    ControlHead head{};
    head.id = place.id;
    head.x = place.x;
    head.y = place.y;
    head.width = place.width;
    head.height = place.height;
    // The kind takes the low byte, so extraFlags should keep to the high byte: kind 3 with 0x0100
    // gives 0x0103, while a low bit set in extraFlags could turn it into another kind.
    head.flags = static_cast<std::uint16_t>(static_cast<std::uint8_t>(kind) | place.extraFlags);
    return head;
}

// Clears the whole field first, so a shorter text leaves no old bytes behind. A text as long as
// the field fills it with no NUL: in 8 bytes, "ABC" is followed by five zeros but "ABCDEFGH" by
// none. Callers that need a terminator pass a smaller size.
void PutText(char* field, std::size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

std::vector<std::uint8_t> WriteButtonRecord(const ControlPlace& place, ControlKind kind,
                                            const std::string& imageSet, std::uint8_t textFlags,
                                            std::uint16_t anchorX, std::uint16_t anchorY) {
    ButtonRecord record{};
    record.head = MakeHead(place, kind);
    PutText(record.imageSetName, sizeof(record.imageSetName), imageSet);
    record.textFlags = textFlags;
    // Assumes an image set whose frames 0, 1 and 2 are the normal, pressed and disabled pictures.
    record.normalFrame = 0;
    record.pressedFrame = 1;
    record.disabledFrame = 2;
    // Each anchor is split over two byte fields: 0x0123 is stored as low 0x23 and high 0x01.
    record.anchorXLow = static_cast<std::uint8_t>(anchorX & 0xFF);
    record.anchorXHigh = static_cast<std::uint8_t>(anchorX >> 8);
    record.anchorYLow = static_cast<std::uint8_t>(anchorY & 0xFF);
    record.anchorYHigh = static_cast<std::uint8_t>(anchorY >> 8);
    return Bytes(record);
}

std::vector<std::uint8_t> WriteLabelRecord(const ControlPlace& place, const std::string& font,
                                           std::uint16_t labelFlags, std::uint32_t textId,
                                           std::uint32_t textColour, std::uint32_t secondColour) {
    LabelRecord record{};
    record.head = MakeHead(place, ControlKind::Label);
    record.textId = textId;
    PutText(record.fontName, sizeof(record.fontName), font);
    record.textColour = textColour;
    record.secondColour = secondColour;
    record.labelFlags = labelFlags;
    return Bytes(record);
}

std::vector<std::uint8_t> WriteSliderRecord(const ControlPlace& place, const SliderRecord& fields) {
    SliderRecord record = fields;
    // Must follow the copy: whatever head the caller left in fields is replaced, so only the
    // slider's own fields are taken from there.
    record.head = MakeHead(place, ControlKind::Slider);
    return Bytes(record);
}

std::vector<std::uint8_t> WriteTextEntryRecord(const ControlPlace& place, const std::string& font,
                                               std::uint16_t maxLength, const std::string& initialText,
                                               std::uint16_t letterCase, std::uint16_t inputMode) {
    TextEntryRecord record{};
    record.head = MakeHead(place, ControlKind::TextEntry);
    PutText(record.fontName, sizeof(record.fontName), font);
    // One byte less than the field, so the last byte keeps the zero from the blank record and even
    // a cut text stays terminated.
    PutText(record.initialText, sizeof(record.initialText) - 1, initialText);
    record.maxLength = maxLength;
    record.letterCase = letterCase;
    record.inputMode = inputMode;
    return Bytes(record);
}

std::vector<std::uint8_t> WriteEditFieldRecord(const ControlPlace& place, ControlKind kind,
                                               const std::string& font, const std::string& initialText,
                                               std::uint16_t caseMode, std::uint16_t inputMode,
                                               std::uint16_t scrollBarId) {
    EditFieldRecord record{};
    record.head = MakeHead(place, kind);
    PutText(record.fontName, sizeof(record.fontName), font);
    // Leaves the last byte zero, as in WriteTextEntryRecord; the font name above may fill its
    // field completely.
    PutText(record.initialText, sizeof(record.initialText) - 1, initialText);
    record.caseMode = caseMode;
    record.inputMode = inputMode;
    record.scrollBarId = scrollBarId;
    return Bytes(record);
}

std::vector<std::uint8_t> WriteScrollBarRecord(const ControlPlace& place, ControlKind kind,
                                               const std::string& imageSet, std::uint32_t linkedId) {
    ScrollBarRecord record{};
    record.head = MakeHead(place, kind);
    PutText(record.imageSetName, sizeof(record.imageSetName), imageSet);
    // The image set has to hold its six pictures in this order, frames 0 to 5.
    record.upFrame = 0;
    record.upPressedFrame = 1;
    record.downFrame = 2;
    record.downPressedFrame = 3;
    record.trackFrame = 4;
    record.thumbFrame = 5;
    record.linkedControlId = linkedId;
    return Bytes(record);
}

std::vector<std::uint8_t> WriteTextAreaRecord(const ControlPlace& place, const std::string& textFont,
                                              const std::string& labelFont, std::uint32_t textColour,
                                              std::uint32_t labelColour, std::uint32_t background,
                                              std::uint32_t scrollBarId) {
    TextAreaRecord record{};
    record.head = MakeHead(place, ControlKind::TextArea);
    PutText(record.textFontName, sizeof(record.textFontName), textFont);
    PutText(record.labelFontName, sizeof(record.labelFontName), labelFont);
    record.textColour = textColour;
    record.labelColour = labelColour;
    record.backgroundColour = background;
    // A full 32-bit id here, unlike the 16-bit one of WriteEditFieldRecord, so the two defaults
    // for no scroll bar differ in width.
    record.scrollBarId = scrollBarId;
    return Bytes(record);
}

}  // namespace wf::authoring
