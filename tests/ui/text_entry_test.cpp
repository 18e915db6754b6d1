/*
 * Drives the one-line text entry and the multi-line edit field with virtual keys, clipboard
 * content, composed text and mouse presses, then checks text, caret and selection. Type() sets the
 * modifier state on the screen and sends the key through the panel set, which delivers it to the
 * control holding the keyboard capture. LoadEntry gets that capture with a click, LoadField by
 * asking for it directly. Once Escape, or Enter in the one-line entry, has released it, a new
 * click is needed before further keys arrive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "support/code_page_scope.h"
#include "ui/edit_field_control.h"
#include "ui/input_method.h"
#include "ui/key_tables.h"
#include "ui/text_entry_control.h"
#include "ui/ui_panel.h"
#include "ui_test_fixture.h"

namespace wf {
namespace {

namespace Key = VirtualKey;

// One key press with the modifiers held.
struct Press {
    // A virtual key code, not a character: letters use their capital codes, and the case typed
    // depends on Shift and Caps Lock.
    std::uint16_t key;
    bool shift = false;
    bool control = false;
};

class TextInputTest : public test::UiTest {
protected:
    void Type(const std::vector<Press>& presses) {
        for (const Press& press : presses) {
            screen_.shiftDown = press.shift;
            screen_.controlDown = press.control;
            panels().OnKey(press.key);
        }
        // Clears the modifiers, so a mouse press later in the same test is not taken as one with
        // Shift held.
        screen_.shiftDown = false;
        screen_.controlDown = false;
    }
    // Letters (capitals with Shift), digits and blanks of a plain text.
    static std::vector<Press> Letters(const std::string& text) {
        std::vector<Press> presses;
        for (const char c : text) {
            if (c >= 'a' && c <= 'z') {
                // Small letters lie 0x20 above their key codes: 'h' is 0x68 and its key is 0x48,
                // sent without Shift.
                presses.push_back({static_cast<std::uint16_t>(c - 0x20)});
            } else if (c >= 'A' && c <= 'Z') {
                presses.push_back({static_cast<std::uint16_t>(c), true});
            } else {
                // Digits and the blank have key codes equal to their characters. Punctuation does
                // not, so the tests press those keys by code, such as 0xBA for a semicolon.
                presses.push_back({static_cast<std::uint16_t>(c)});
            }
        }
        return presses;
    }
    static std::string Clipboard() {
        std::string text;
        EXPECT_TRUE(platform::GetClipboardText(text));
        return text;
    }
};

class TextEntryTest : public TextInputTest {
protected:
    void LoadEntry(std::uint16_t maxLength, const std::string& initial = "", std::uint16_t inputMode = 0) {
        authoring::ChuiImageSpec spec;
        test::AddPanel(spec, 1, 0, 0, 200, 100,
                       {authoring::WriteTextEntryRecord({1, 0, 0, 120, 20, 0}, "TFONT", maxLength, initial, 0,
                                                        inputMode)});
        Load(spec);
        entry = Control<TextEntryControl>(1, 1);
        ASSERT_NE(entry, nullptr);
        // The click starts editing with the caret at the end of the initial text, which the tests
        // below count on when they type or step left at once.
        panels().OnLeftButtonDown(5, 5);  // takes the keyboard
        ASSERT_EQ(entry->editing, 1);
    }
    TextEntryControl* entry = nullptr;
};

TEST_F(TextEntryTest, TypesLettersDigitsAndPunctuation) {
    LoadEntry(30);
    Type(Letters("Hello 42"));
    // The keys give 0, !, ;, : and *, five characters behind the eight of "Hello 42", hence a
    // caret of 13.
    Type({{Key::Numpad0}, {'1', true}, {0xBA}, {0xBA, true}, {Key::Multiply}});
    EXPECT_EQ(entry->GetText(), "Hello 420!;:*");
    EXPECT_EQ(entry->caret, 13);
    // Caps Lock and Shift cancel out: the plain key gives "A", the shifted one "a".
    screen_.capsLockOn = true;
    Type({{'A'}, {'A', true}});
    EXPECT_EQ(entry->GetText(), "Hello 420!;:*Aa");
    screen_.capsLockOn = false;
    // Delete at the start takes the "H" and Backspace at the end takes the "a". That leaves 13
    // characters, and two steps left from there end at 11.
    Type({{Key::Home}, {Key::Delete}, {Key::End}, {Key::Backspace}, {Key::Left}, {Key::Left}});
    EXPECT_EQ(entry->GetText(), "ello 420!;:*A");
    EXPECT_EQ(entry->caret, 11);
}

TEST_F(TextEntryTest, TheMaximumLengthAndTheInputMode) {
    LoadEntry(8, "ABCDEFGH");
    // The text already has its full eight characters, so these keys are dropped. Backspace still
    // works at the limit.
    Type({{'X'}, {'1'}, {Key::Space}, {0xBC}});
    EXPECT_EQ(entry->GetText(), "ABCDEFGH");
    Type({{Key::Backspace}});
    EXPECT_EQ(entry->GetText(), "ABCDEFG");
    panels().Unload();
    LoadEntry(8, "", 2);
    // Input mode 2 drops the letter and the blank but lets the digit, the comma and the plus sign
    // through.
    Type({{'X'}, {Key::Space}, {'1'}, {0xBC}, {Key::Add}});
    EXPECT_EQ(entry->GetText(), "1,+");
}

TEST_F(TextEntryTest, EnterHistoryAndEscape) {
    LoadEntry(20, "start");
    // Nothing has been entered yet, so Up and Down find no history and must leave the typed text
    // alone.
    Type({{'X'}, {Key::Up}, {Key::Down}});
    EXPECT_EQ(entry->GetText(), "startx");
    Type({{Key::Enter}});
    EXPECT_EQ(entry->history[0], "startx");
    EXPECT_EQ(entry->GetText(), "startx");
    EXPECT_EQ(entry->editing, 0);  // Enter lets the keyboard go
    // Enter has released the keyboard, so the entry needs a new click. Escape then goes back to
    // the text at that click, "startx", and not to the "start" from the record.
    panels().OnLeftButtonDown(5, 5);
    Type({{'Y'}, {'Z'}, {Key::Escape}});
    EXPECT_EQ(entry->GetText(), "startx");
    EXPECT_EQ(entry->editing, 0);
    EXPECT_EQ(panels().captureHolder, nullptr);
    EXPECT_EQ(screen_.textInputActive, 0);
}

TEST_F(TextEntryTest, ClipboardKeys) {
    LoadEntry(20, "");
    // Copying works on the whole text when nothing is selected; from an empty entry it puts an
    // empty text on the clipboard.
    Type({{'C', false, true}});
    EXPECT_EQ(Clipboard(), "");
    ASSERT_TRUE(platform::SetClipboardText("one\r\ntwo"));
    // Neither Ctrl+Shift+V nor Insert alone pastes. Shift+Insert and Ctrl+V do.
    Type({{'V', true, true}, {Key::Insert}});
    EXPECT_EQ(entry->GetText(), "");
    Type({{Key::Insert, true}});
    EXPECT_EQ(entry->GetText(), "onetwo");  // one line: the breaks are dropped
    EXPECT_EQ(entry->caret, 0);             // the caret does not move
    // Six characters and thirty more exceed the limit of 20, and the paste is refused as a whole,
    // not cut to fit.
    ASSERT_TRUE(platform::SetClipboardText(std::string(30, 'x')));
    Type({{'V', false, true}});
    EXPECT_EQ(entry->GetText(), "onetwo");  // too long: dropped
    Type({{Key::Insert, false, true}});
    EXPECT_EQ(Clipboard(), "onetwo");
}

TEST_F(TextEntryTest, DoubleByteCharactersStayWhole) {
    // In code page 932 the byte 0x82 opens a two-byte character, so the two bytes of the pair form
    // one character.
    test::CodePageScope page(932, true);
    const std::string pair = "\x82\xA0";
    LoadEntry(20, "a" + pair + "b");
    // The caret counts bytes: it goes from 4 to 3 over the "b", then to 1 over both bytes of the
    // pair.
    Type({{Key::Left}, {Key::Left}});
    EXPECT_EQ(entry->caret, 1);  // before the pair, never between its bytes
    Type({{Key::Right}});
    EXPECT_EQ(entry->caret, 3);
    // Backspace at 3 has to take two bytes; taking one would leave a lone lead byte that swallows
    // the "b" when read.
    Type({{Key::Backspace}});
    EXPECT_EQ(entry->GetText(), "ab");
    entry->SetText("a" + pair);
    entry->caret = 1;
    Type({{Key::Delete}});
    EXPECT_EQ(entry->GetText(), "a");
}

TEST_F(TextEntryTest, TheInputMethodShowsItsCompositionAndTypesWhatItComposed) {
    LoadEntry(20, "a");
    InputMethod& method = *GetInputMethod();
    screen_.OnTextComposition("xy");
    EXPECT_TRUE(method.GetComposition().empty()) << "a closed input method shows nothing";
    // F3 opens the input method and F4 closes it; text composed before that is ignored.
    Type({{Key::F3}});
    ASSERT_TRUE(method.IsOpen());
    UiPanel* panel = panels().FindPanel(1);
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->compositionRect.IsEmpty());
    // Emptied by hand, so whatever is dirty afterwards comes from the composition call.
    panel->dirtyRect.SetEmpty();
    screen_.OnTextComposition("xy");
    EXPECT_EQ(method.GetComposition(), "xy");
    platform::Rect covered;
    // The intersection equals the composition rectangle only if the dirty rectangle covers it
    // completely; a mere overlap would fail.
    ASSERT_TRUE(platform::Intersect(panel->dirtyRect, panel->compositionRect, covered));
    EXPECT_EQ(covered, panel->compositionRect) << "where the composition shows is repainted";
    screen_.OnTextInput("xy");
    EXPECT_EQ(entry->GetText(), "axy");
    EXPECT_TRUE(method.GetComposition().empty()) << "composed text ends the composition";
    Type({{Key::F4}});
    EXPECT_FALSE(method.IsOpen());
}

TEST_F(TextEntryTest, ClickOutsideRevertsWhenAsked) {
    LoadEntry(20, "keep");
    entry->revertOnClickAway = 1;
    Type({{'X'}});
    // The point is inside the panel but outside the 120 by 20 entry. A keyboard holder is also
    // sent presses that miss it, which is how the entry learns of this click.
    panels().OnLeftButtonDown(150, 80);
    EXPECT_EQ(entry->GetText(), "keep");
    EXPECT_EQ(entry->editing, 0);
}

class EditFieldTest : public TextInputTest {
protected:
    void LoadField(const std::string& initial = "", std::uint16_t inputMode = 0) {
        authoring::ChuiImageSpec spec;
        // 70 wide: a wrap width of 60, ten letters of 6 pixels; 5 lines of 10.
        test::AddPanel(spec, 1, 0, 0, 200, 100,
                       {authoring::WriteEditFieldRecord({1, 0, 0, 70, 50, 0}, ControlKind::EditField, "TFONT",
                                                        initial, 0, inputMode)});
        Load(spec);
        field = Control<EditFieldControl>(1, 1);
        ASSERT_NE(field, nullptr);
        // The field wraps its record's text itself.
        panels().SetCapture(field, CaptureMode::Keyboard);
    }
    std::string Text() const { return field->GetText(); }
    EditFieldControl* field = nullptr;
};

TEST_F(EditFieldTest, LongWordsWrapAndGetTextHoldsNoSoftBreak) {
    LoadField();
    Type(Letters("aaaaaaaaaaaa"));
    // A soft break is stored as \r and a real line end as \n. Nine letters are 54 pixels; a tenth
    // would reach the wrap width of 60, so the break comes before it.
    EXPECT_EQ(field->text, "aaaaaaaaa\raaa");
    EXPECT_EQ(field->lineCount, 2);
    EXPECT_EQ(Text(), "aaaaaaaaaaaa");
    // caretPos is an index into the stored text, soft breaks included: twelve letters and one
    // break make 13.
    EXPECT_EQ(field->caretPos, 13);
    field->SetText("AAAA BBBB CCCC");
    EXPECT_EQ(field->text, "AAAA BBBB \rCCCC");  // broken at the blank, which stays
    // The three kinds of line end are all stored as \n, so a \r left in the text can only be a
    // soft break.
    field->SetText("line\r\nnext\rlast\n");
    EXPECT_EQ(Text(), "line\nnext\nlast\n");
    EXPECT_EQ(field->lineCount, 4);  // the final line feed adds an empty line
}

TEST_F(EditFieldTest, TheRecordsTextIsWrappedAtOnceAndAgainWhenTheWidthChanges) {
    LoadField("abc\ndef");
    EXPECT_EQ(field->lineCount, 2);
    // Ctrl+Home goes to 0 and Right to 1. The second line starts at 4, behind "abc" and its line
    // feed, so the same column there is 5.
    Type({{Key::Home, false, true}, {Key::Right}, {Key::Down}});
    EXPECT_EQ(field->caretPos, 5) << "down from the first line before any edit";

    panels().Unload();
    LoadField("aaaaaaaaaaaa");
    EXPECT_EQ(field->text, "aaaaaaaaa\raaa");
    // Writing the width does not wrap anything by itself; the next key does. Twelve letters take
    // 72 of the 90 pixels, so the break disappears and the end moves from 13 to 12.
    field->width = 100;  // a wrap width of 90: fifteen letters
    Type({{Key::End, false, true}});
    EXPECT_EQ(field->text, "aaaaaaaaaaaa");
    EXPECT_EQ(field->lineCount, 1);
    EXPECT_EQ(field->caretPos, 12);
}

TEST_F(EditFieldTest, DoubleByteWrapNeverSplitsAPair) {
    test::CodePageScope page(932, true);
    LoadField();
    std::string pairs;
    // Six pairs are 84 pixels wide, more than the 60 available, so at least one break has to
    // appear.
    for (int count = 0; count < 6; ++count) {
        pairs += "\x82\xA0";  // 14 pixels each
    }
    field->SetText(pairs);
    ASSERT_NE(field->text.find('\r'), std::string::npos);
    for (std::size_t at = field->text.find('\r'); at != std::string::npos;
         at = field->text.find('\r', at + 1)) {
        EXPECT_EQ(at % 2, 0u) << at;  // only between pairs (no pair byte is 13)
    }
    field->caretPos = static_cast<std::int32_t>(field->text.size());
    Type({{Key::Backspace}, {Key::Left}});
    // One Backspace took a whole pair, 12 bytes down to 10. The step left must then stop between
    // pairs as well.
    EXPECT_EQ(Text().size(), 10u);
    EXPECT_FALSE(IsInsideDoubleByteChar(field->text, static_cast<std::size_t>(field->caretPos)));
}

TEST_F(EditFieldTest, ShiftSelectsAndTypingReplaces) {
    LoadField("abcdef");
    field->caretPos = 4;
    // selAnchor stays where the selection began and selEnd follows the caret, so a leftwards
    // selection has its end below its anchor. A value of -1 means that there is no selection.
    Type({{Key::Left, true}});
    EXPECT_EQ(field->selAnchor, 4);
    EXPECT_EQ(field->selEnd, 3);
    Type({{Key::Left}});
    EXPECT_EQ(field->selAnchor, -1);
    field->caretPos = 4;
    // The caret goes from 4 to 2 and selects "cd". The typed letter takes its place, which puts
    // the caret at 3.
    Type({{Key::Left, true}, {Key::Left, true}, {'X'}});  // a leftwards selection
    EXPECT_EQ(Text(), "abxef");
    EXPECT_EQ(field->caretPos, 3);
    // From 3 the selection covers "ef". With a selection, Backspace removes just that and not the
    // "x" in front of it.
    Type({{Key::Right, true}, {Key::Right, true}, {Key::Backspace}});
    EXPECT_EQ(Text(), "abx");
    EXPECT_EQ(field->caretPos, 3);
}

TEST_F(EditFieldTest, ClipboardCutCopyAndPaste) {
    LoadField("AAAAAAAAAAAA");
    ASSERT_NE(field->text.find('\r'), std::string::npos);
    // Without a selection, both Ctrl+C and Ctrl+X work on the whole text.
    Type({{'C', false, true}});
    EXPECT_EQ(Clipboard(), "AAAAAAAAAAAA");  // the whole text, without its soft break
    Type({{'X', false, true}});
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Clipboard(), "AAAAAAAAAAAA");
    // The clipboard text mixes two kinds of line end; pasting must turn both into \n, since a \r
    // kept as it is would count as a soft break and vanish from GetText.
    ASSERT_TRUE(platform::SetClipboardText("one\r\ntwo\rthree"));
    Type({{'V', false, true}});
    EXPECT_EQ(Text(), "one\ntwo\nthree");
    EXPECT_EQ(field->caretPos, 0);  // before the pasted text
    Type({{'V', true, true}});
    EXPECT_EQ(Text(), "one\ntwo\nthree");
    EXPECT_EQ(Text().find('\r'), std::string::npos);
}

TEST_F(EditFieldTest, BackspaceBehindASoftBreakTakesTheCharacterBeforeIt) {
    LoadField("AAAAAAAAABBB");
    const std::size_t soft = field->text.find('\r');
    ASSERT_EQ(soft, 9u);
    field->caretPos = 10;  // right behind the break
    // The break at 9 is no character of the text, so deleting it alone would change nothing, as
    // wrapping puts it back. The ninth "A" goes instead, leaving eight.
    Type({{Key::Backspace}});
    EXPECT_EQ(Text(), "AAAAAAAABBB");
}

TEST_F(EditFieldTest, EscapeRestoresAndEndsEditing) {
    LoadField("keep");
    field->caretPos = 4;
    // Enter adds a line here and keeps the keyboard, unlike in the one-line entry. Escape takes
    // back everything typed since editing began, the new line included.
    Type({{'X'}, {Key::Enter}, {'Y'}});
    EXPECT_EQ(Text(), "keepx\ny");
    Type({{Key::Escape}});
    EXPECT_EQ(Text(), "keep");
    EXPECT_EQ(field->editing, 0);
    EXPECT_EQ(panels().captureHolder, nullptr);
}

TEST_F(EditFieldTest, CaseAndInputModes) {
    LoadField("", 2);
    // Mode 2 filters as in the one-line entry: the letter and the blank are dropped; the digit,
    // the full stop and the slash stay.
    Type({{'A'}, {Key::Space}, {'5'}, {0xBE}, {Key::Divide}});
    EXPECT_EQ(Text(), "5./");
    panels().Unload();
    LoadField();
    screen_.capsLockOn = true;
    Type({{'A', true}, {'B'}});
    EXPECT_EQ(Text(), "aB");
    screen_.capsLockOn = false;
}

TEST_F(EditFieldTest, LinesAndWordMoves) {
    LoadField("one two\nthree");
    field->caretPos = 0;
    // Ctrl+Right goes to the start of the next word, behind the blank at 3. End then stops at 7,
    // in front of the line feed.
    Type({{Key::Right, false, true}});
    EXPECT_EQ(field->caretPos, 4);
    Type({{Key::End}});
    EXPECT_EQ(field->caretPos, 7);
    Type({{Key::Down}});
    EXPECT_EQ(field->caretPos, 8 + 5);  // "three" is no wider than the column
    // Home returns to 8, the start of the second line, and Up keeps that column, giving 0.
    Type({{Key::Home}, {Key::Up}});
    EXPECT_EQ(field->caretPos, 0);
    Type({{Key::End, true, true}});
    EXPECT_EQ(field->selEnd, static_cast<std::int32_t>(field->text.size()));
}

TEST_F(EditFieldTest, MouseClicksPlaceTheCaretAndShiftExtends) {
    LoadField("abcdef");
    // Gives up the capture taken by LoadField, so the click has to win the keyboard by itself.
    panels().ClearCapture();
    // Letters are 6 pixels wide, so 13 falls on the one from 12 to 18 and the caret goes in front
    // of it, at index 2.
    panels().OnLeftButtonDown(13, 3);  // over the third character
    panels().OnLeftButtonUp(13, 3);
    EXPECT_EQ(field->caretPos, 2);
    EXPECT_EQ(field->selEnd, -1);  // an empty selection is dropped
    EXPECT_EQ(panels().captureHolder, field);
    EXPECT_EQ(panels().captureMode, CaptureMode::Keyboard);
    panels().OnLeftButtonDown(1, 3);
    // A drag from 1 to 25 selects from index 0 to 4, since the fifth letter begins at 24.
    panels().OnMouseMove(25, 3);
    panels().OnLeftButtonUp(25, 3);
    EXPECT_EQ(field->selAnchor, 0);
    EXPECT_EQ(field->selEnd, 4);
    screen_.shiftDown = true;
    // With Shift held, the press keeps the anchor at 0 and moves just the end, to 5 for the letter
    // beginning at 30.
    panels().OnLeftButtonDown(31, 3);
    screen_.shiftDown = false;
    EXPECT_EQ(field->selAnchor, 0);
    EXPECT_EQ(field->selEnd, 5);
}

}  // namespace
}  // namespace wf
