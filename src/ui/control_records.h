/*
 * Fixes the byte layout of each control record and maps a kind code to the size of its layout.
 * Each record starts with ControlHead, so a reader can take the head first, get the kind from its
 * flags, and then ask GetControlRecordSize how many bytes must be present. The static_asserts stop
 * the build when an edit moves a checked field or changes a record's size.
 */
#pragma once
// The control records of "CHUI" resources: the common head of every control
// and the fields of each kind that follow it. Little-endian, packed; the
// control factory and the test builder share these layouts.
//
// The kind of a record is the low byte of the head's flags word (ControlKind;
// bit 8 of the word is the hover-tracking flag).
#include <bit>
#include <cstddef>
#include <cstdint>

namespace wf {

// Fields are copied without swapping bytes. On a big-endian machine the stored bytes 08 01 would
// read as 0x0801, giving kind 1 instead of 8.
static_assert(std::endian::native == std::endian::little);

// These numbers are stored in resources, so existing ones must keep their values. A new kind needs
// a case both in GetControlRecordSize and in CreateBuiltInControl.
enum class ControlKind : std::uint8_t {
    Button = 0,
    OptionButton = 1,
    Slider = 2,
    TextEntry = 3,
    EditField = 4,
    ScrollingEditField = 5,
    TextArea = 6,
    Label = 7,
    ScrollBar = 8,
    EditScrollBar = 9,
    RepeatButton = 10,
    Image = 11,
    Animation = 12,
};

// Lies above the kind byte, so both fit in one word: 0x0107 is a label that tracks hover.
inline constexpr std::uint16_t ControlFlagTracksHover = 0x0100;
// Needs a 32-bit field such as linkedControlId; the 16-bit scrollBarId of EditFieldRecord cannot
// hold it.
inline constexpr std::uint32_t NoLinkedControl = 0xFFFFFFFFu;

#pragma pack(push, 1)

// Takes 14 bytes only because of the packing. With normal alignment it would grow to 16 and push
// every later field of every record two bytes along.
struct ControlHead {
    std::uint32_t id;
    std::uint16_t x;  // relative to the panel
    std::uint16_t y;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t flags;  // low byte: ControlKind; 0x100: tracks hover
};

// Shared by five kinds: the button, option button, repeat button, image and animation.
struct ButtonRecord {
    ControlHead head;
    char imageSetName[8];
    std::uint8_t sequence;
    std::uint8_t textFlags;
    std::uint8_t normalFrame;
    // Each anchor is split into two bytes that lie between the frame bytes, X at offsets 25 and
    // 27, Y at 29 and 31. They have to be joined by hand: low 0x2C with high 0x01 makes 300.
    std::uint8_t anchorXLow;
    std::uint8_t pressedFrame;
    std::uint8_t anchorXHigh;
    std::uint8_t notRead;
    std::uint8_t anchorYLow;
    std::uint8_t disabledFrame;
    std::uint8_t anchorYHigh;
};

struct SliderRecord {
    ControlHead head;
    char backgroundName[8];
    char knobImageSetName[8];
    std::uint16_t knobSequence;
    std::uint16_t knobFrame;
    std::uint16_t grabbedFrame;
    std::uint16_t knobX;
    std::uint16_t knobY;
    std::uint16_t step;
    std::uint16_t positionCount;
    std::uint16_t trackTop;
    std::uint16_t trackBottom;
    std::uint16_t trackLeft;
    std::uint16_t trackRight;
};

// The one-line text entry's reading of the edit record.
struct TextEntryRecord {
    // This layout and EditFieldRecord are both 106 bytes and agree on the caret, font and text
    // offsets, but some bytes differ in meaning: offset 54 is secondX here and scrollBarId there.
    ControlHead head;
    char backgroundName[8];
    char editingPictureName[8];
    char idlePictureName[8];
    char caretImageSetName[8];
    std::uint16_t caretSequence;
    std::uint16_t caretFrame;
    std::uint16_t fieldX;
    std::uint16_t fieldY;
    std::uint16_t secondX;
    std::uint16_t secondY;
    char fontName[8];
    std::uint16_t notRead;
    char initialText[32];
    std::uint16_t maxLength;
    std::uint16_t letterCase;
    std::uint16_t inputMode;
};

// The multi-line edit field's reading of the same record kind.
struct EditFieldRecord {
    ControlHead head;
    // Spans the three picture names that TextEntryRecord has at offsets 14 to 37.
    std::uint8_t notRead1[24];
    char caretImageSetName[8];
    std::uint16_t caretSequence;
    std::uint16_t caretFrame;
    std::uint16_t textOffsetX;
    std::uint16_t textOffsetY;
    std::uint16_t scrollBarId;
    std::uint16_t notRead2;
    char fontName[8];
    std::uint16_t notRead3;
    // Two bytes longer than in TextEntryRecord: it also covers offsets 100 and 101, where that
    // layout keeps maxLength.
    char initialText[34];
    std::uint16_t caseMode;
    std::uint16_t inputMode;
};

struct LabelRecord {
    ControlHead head;
    // Sits at offset 14, which is not a multiple of four, so read it through the packed struct or
    // by memcpy, not through an ordinary 32-bit pointer.
    std::uint32_t textId;
    char fontName[8];
    std::uint32_t textColour;
    std::uint32_t secondColour;
    std::uint16_t labelFlags;
};

struct ScrollBarRecord {
    ControlHead head;
    char imageSetName[8];
    std::uint16_t sequence;
    std::uint16_t upFrame;
    std::uint16_t upPressedFrame;
    std::uint16_t downFrame;
    std::uint16_t downPressedFrame;
    std::uint16_t trackFrame;
    std::uint16_t thumbFrame;
    std::uint32_t linkedControlId;
};

struct TextAreaRecord {
    ControlHead head;
    char textFontName[8];
    char labelFontName[8];
    std::uint32_t textColour;
    std::uint32_t labelColour;
    std::uint32_t backgroundColour;
    std::uint32_t scrollBarId;
};

#pragma pack(pop)

// The offset checks catch what a size check alone would miss, such as two fields of different
// widths trading places.
static_assert(sizeof(ControlHead) == 14 && offsetof(ControlHead, flags) == 12);
static_assert(sizeof(ButtonRecord) == 32 && offsetof(ButtonRecord, textFlags) == 23 &&
              offsetof(ButtonRecord, anchorXLow) == 25 && offsetof(ButtonRecord, disabledFrame) == 30);
static_assert(sizeof(SliderRecord) == 52 && offsetof(SliderRecord, knobSequence) == 30 &&
              offsetof(SliderRecord, positionCount) == 42 && offsetof(SliderRecord, trackRight) == 50);
static_assert(sizeof(TextEntryRecord) == 106 && offsetof(TextEntryRecord, caretSequence) == 46 &&
              offsetof(TextEntryRecord, fontName) == 58 && offsetof(TextEntryRecord, initialText) == 68 &&
              offsetof(TextEntryRecord, maxLength) == 100 && offsetof(TextEntryRecord, inputMode) == 104);
static_assert(sizeof(EditFieldRecord) == 106 && offsetof(EditFieldRecord, caretImageSetName) == 38 &&
              offsetof(EditFieldRecord, scrollBarId) == 54 && offsetof(EditFieldRecord, initialText) == 68 &&
              offsetof(EditFieldRecord, caseMode) == 102);
static_assert(sizeof(LabelRecord) == 36 && offsetof(LabelRecord, textColour) == 26 &&
              offsetof(LabelRecord, labelFlags) == 34);
static_assert(sizeof(ScrollBarRecord) == 40 && offsetof(ScrollBarRecord, trackFrame) == 32 &&
              offsetof(ScrollBarRecord, linkedControlId) == 36);
static_assert(sizeof(TextAreaRecord) == 46 && offsetof(TextAreaRecord, textColour) == 30 &&
              offsetof(TextAreaRecord, scrollBarId) == 42);

// The record size of each kind; 0 for a code no kind has.
constexpr std::size_t GetControlRecordSize(ControlKind kind) {
    // There is no default case, so an unknown code falls out to 0. No real record has that size,
    // which lets CreateControl use it as the mark of an unknown kind.
    switch (kind) {
        case ControlKind::Button:
        case ControlKind::OptionButton:
        case ControlKind::RepeatButton:
        case ControlKind::Image:
        case ControlKind::Animation:
            return sizeof(ButtonRecord);
        case ControlKind::Slider:
            return sizeof(SliderRecord);
        case ControlKind::TextEntry:
            return sizeof(TextEntryRecord);
        case ControlKind::EditField:
        case ControlKind::ScrollingEditField:
            return sizeof(EditFieldRecord);
        case ControlKind::TextArea:
            return sizeof(TextAreaRecord);
        case ControlKind::Label:
            return sizeof(LabelRecord);
        case ControlKind::ScrollBar:
        case ControlKind::EditScrollBar:
            return sizeof(ScrollBarRecord);
    }
    return 0;
}

}  // namespace wf
