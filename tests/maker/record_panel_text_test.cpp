/*
 * Checks the readers of record texts (items, creatures, stores, spells, the game) and of panel
 * texts. Each source is split into lines and parsed; sound ones are compared field by field, and
 * broken ones must be refused with a message at the right line. Record parsing also notes the
 * resources a record names in a ReferenceBook, which is checked as a separate step after the
 * parse.
 */
#include <gtest/gtest.h>

#include "panel_text.h"
#include "record_text.h"

namespace wf::maker {
namespace {

// Both parts must be found in the same message, and the start only at position 0. Other messages
// in the report are ignored, so a case still passes when its source causes further errors.
bool HasError(const MakerReport& report, const std::string& start, const std::string& words) {
    for (const std::string& error : report.Errors()) {
        if (error.rfind(start, 0) == 0 && error.find(words) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(RecordText, FieldsReadWithTheirKindsAndReferences) {
    MakerReport report;
    SampleTexts texts;
    ReferenceBook references;
    RecordSource record;
    const SourceFile source = SplitSourceText("creatures/RAT.creature",
                                              "name \"Rat\"\nanimation 8\nhitpoints 6\nallegiance ENEMY\n"
                                              "item TOOTH weapon\nitem CHEESE\nspell SPWI101\n",
                                              report);
    ASSERT_TRUE(ParseRecordText(source, RecordKind::Creature, "RAT", texts, references, record, report))
        << report.ErrorText();
    EXPECT_EQ(texts.Text(record.TextId("name")), "Rat");
    EXPECT_EQ(record.Number("hitpoints", 0), 6);
    ASSERT_EQ(record.All("item").size(), 2u);
    // The first value is the item's name and the second its slot word.
    EXPECT_EQ(record.All("item")[0].values[1].word, "weapon");
    EXPECT_EQ(record.All("item")[1].values.size(), 1u);  // the slot word may be left out
    MakerReport missing;
    // Naming a resource that does not exist is no error while parsing; it shows only here. Nothing
    // was added to the book as made, so TOOTH, CHEESE and SPWI101 are all missing, which makes 3.
    // The animation is a plain number and does not count.
    EXPECT_EQ(references.Check(missing), 3u);
    EXPECT_TRUE(HasError(missing, "creatures/RAT.creature:7 (RAT)", "names the spell \"SPWI101\""))
        << missing.ErrorText();
}

TEST(RecordText, MistakesAreNamedWithTheirLine) {
    struct Case {
        RecordKind kind;
        const char* text;
        // 0 stands for a key that is absent: there is no line to point at, so the message names
        // only the file.
        int line;
        const char* words;
    };
    // The number cases sit just outside a limit or well past it: hour 24 where 23 is the last,
    // level 0 where 1 is the first, and 70000 for a field that ends at 65535.
    const Case cases[] = {
        {RecordKind::Item, "name \"x\"\nicon I\nkind potion\ncolour red\n", 4, "unknown key word"},
        {RecordKind::Item, "name \"x\"\nname \"y\"\nicon I\nkind potion\n", 2, "given twice"},
        {RecordKind::Item, "name \"x\"\nicon I\nkind potion\nprice lots\n", 4, "takes a number"},
        {RecordKind::Item, "name \"x\"\nicon I\nkind potion\ndamage 1\n", 4, "takes 2 value(s)"},
        {RecordKind::Item, "name \"x\"\nkind potion\n", 0, "needs \"icon\""},
        {RecordKind::Store, "name \"x\"\nsell ../ITEM 1\n", 2, "is not a resource name"},
        // Numbers are held to the range of the field they are written into.
        {RecordKind::Item, "name \"x\"\nicon I\nkind potion\nstack 70000\n", 4, "from 1 to 65535"},
        {RecordKind::Item, "name \"x\"\nicon I\nkind potion\nprice -5\n", 4, "from 0 to"},
        {RecordKind::Creature, "name \"x\"\nanimation 1\nhitpoints 40000\nallegiance ENEMY\n", 3,
         "from 1 to 32767"},
        {RecordKind::Spell, "name \"x\"\nicon I\nlevel 0\nkind wizard\n", 3, "from 1 to 50"},
        {RecordKind::Store, "name \"x\"\nsell POTHEAL 0\n", 2, "from 1 to 65535"},
        {RecordKind::Game, "area AR0100\nentrance START\nhour 24\n", 3, "from 0 to 23"},
    };
    for (const Case& c : cases) {
        MakerReport report;
        SampleTexts texts;
        ReferenceBook references;
        RecordSource record;
        const SourceFile source = SplitSourceText("r/R.x", c.text, report);
        // Here the return value alone must tell of the failure, whatever the report holds.
        EXPECT_FALSE(ParseRecordText(source, c.kind, "R", texts, references, record, report)) << c.text;
        EXPECT_TRUE(
            HasError(report, c.line > 0 ? "r/R.x:" + std::to_string(c.line) + ": " : "r/R.x: ", c.words))
            << c.text << "\n"
            << report.ErrorText();
    }
}

// A control belongs to the panel line above it. Panels are kept in source order, so panel 9 is
// found at index 1 and not by its number.
TEST(PanelText, PanelsAndTheirControlsRead) {
    MakerReport report;
    PanelSetSource panels;
    const SourceFile source = SplitSourceText("panels/GUIX.panels",
                                              "panel 2 at 160 120 size 320 240 picture BGX title \"Menu\"\n"
                                              "  button 1 at 10 10 size 100 30 \"New game\"\n"
                                              "  textarea 5 at 10 50 size 300 100\n"
                                              "panel 9 at 0 0 size 64 64 picture BGY hidden\n",
                                              report);
    ASSERT_TRUE(ParsePanelText(source, "GUIX", panels, report)) << report.ErrorText();
    ASSERT_EQ(panels.panels.size(), 2u);
    EXPECT_EQ(panels.panels[0].title, "Menu");
    ASSERT_EQ(panels.panels[0].controls.size(), 2u);
    EXPECT_EQ(panels.panels[0].controls[0].label, "New game");
    // The text area is given without a label, which is allowed for it.
    EXPECT_EQ(panels.panels[0].controls[1].kind, PanelControlKind::TextArea);
    EXPECT_TRUE(panels.panels[1].hidden);
}

TEST(PanelText, MistakesAreNamedWithTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* words;
    };
    const Case cases[] = {
        {"panel 2 at 0 0 size 100 100\n", 1, "needs \"picture NAME\""},
        {"panel 2 at 0 0 size 100 100 picture P\n  button 1 at 90 0 size 20 20\n", 2, "inside its panel"},
        {"panel 2 at 0 0 size 100 100 picture P\n  button 1 at 0 0 size 9 9\n  button 1 at 9 9 size 9 9\n", 3,
         "given twice"},
        {"button 1 at 0 0 size 9 9\n", 1, "before the first panel"},
        {"panel 2 at 0 0 size 100 100 picture ../P\n", 1, "is not a resource name"},
        {"panel 2 at 0 0 size 100 100 picture P\n  slider 1 at 0 0 size 9 9\n", 2, "unknown word"},
        {"panel 2 at 0 0 size 100\n", 1, "ID at X Y size W H"},
    };
    for (const Case& c : cases) {
        MakerReport report;
        PanelSetSource panels;
        const SourceFile source = SplitSourceText("panels/P.panels", c.text, report);
        EXPECT_FALSE(ParsePanelText(source, "P", panels, report)) << c.text;
        // Every case here has a line of its own, so the prefix always carries a number, such as
        // "panels/P.panels:2: ".
        EXPECT_TRUE(HasError(report, "panels/P.panels:" + std::to_string(c.line) + ": ", c.words))
            << c.text << "\n"
            << report.ErrorText();
    }
}

}  // namespace
}  // namespace wf::maker
