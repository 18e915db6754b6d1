/*
 * Supplies script identifier lists as in-memory texts, together with the declaration table behind
 * two of them. The same table is handed out as a span and expanded into the ACTION and TRIGGER
 * lists, so a test can look up a row's declaration and find it in the list under the same number.
 * Each list gets a header line and mixed line endings on its way out.
 */
#include "support/script_identifier_lists.h"

namespace wf::test {

namespace {

// Action opcodes 200 + class, trigger ids 0x4000 + class (status triggers)
// except where a name is used by the tests as an event.
constexpr SignatureDeclaration Declarations[] = {
    {1, 1, 23, "MoveToPoint(P:Point*)", 0x4101, "AtPoint(P:Point*)"},
    {2, 2, 202, "JumpToPoint(P:Point*,I:Face*DIR)", 0x4102, "NearPoint(P:Point*,I:Range*)"},
    {3, 3, 203, "GiveGold(O:Giver*,I:Amount*,O:Receiver*)", 0x4103, "Traded(O:Giver*,I:Amount*,O:Receiver*)"},
    {4, 1, 3, "Attack(O:Target*)", 0x0001, "See(O:Object*)"},
    {5, 0, 205, "Wait()", 0x4001, "True()"},
    {6, 1, 206, "SetMood(I:Mood*MOOD)", 0x4106, "TimeOfDay(I:Time*TIME)"},
    {7, 2, 207, "MoveObjectTo(O:Object*,P:Point*)", 0x4107, "StandsAt(O:Object*,P:Point*)"},
    {8, 2, 208, "SwapPlaces(O:First*,O:Second*)", 0x4108, "Near(O:First*,O:Second*)"},
    {9, 2, 209, "ChangeAllegiance(O:Object*,I:Allegiance*EA)", 0x0002,
     "Attacked(O:Attacker*,I:Style*ASTYLE)"},
    {10, -1, 1, "ActionOverride(O:Actor*,A:Action*)", 0x4110, "Wrapped(O:Actor*,A:Action*)"},
    {11, 1, 211, "StartDialog(S:Dialog*)", 0x4111, "AreaCheck(S:Area*)"},
    {12, 2, 212, "SetToken(S:Token*,I:Value*)", 0x4112, "TokenIs(S:Token*,I:Value*TIME)"},
    {13, 3, 30, "SetGlobal(S:Name*,S:Area*,I:Value*)", 0x4113, "Global(S:Name*,S:Area*,I:Value*MOOD)"},
    {14, 2, 214, "SetRange(I:Low*,I:High*MOOD)", 0x4114, "Between(I:Low*,I:High*MOOD)"},
    {15, 2, 215, "GiveItem(S:Item*,O:Object*)", 0x4115, "HasItem(S:Item*,O:Object*)"},
    {16, 2, 216, "CreateAt(S:Resource*,P:Point*)", 0x4116, "CreatedAt(S:Resource*,P:Point*)"},
    {17, 3, 217, "CreateFacing(S:Resource*,P:Point*,I:Face*DIR)", 0x4117,
     "Facing(S:Resource*,P:Point*,I:Face*)"},
    {18, 2, 218, "TwoTexts(S:First*,S:Second*)", 0x4118, "TextsEqual(S:First*,S:Second*)"},
    {19, 3, 219, "DamageRange(O:Object*,I:Low*,I:High*MOOD)", 0x4119,
     "HitPointsIn(O:Object*,I:Low*,I:High*)"},
    {20, 3, 220, "TextValues(S:Text*,I:First*,I:Second*MOOD)", 0x4120,
     "TextValues(S:Text*,I:First*,I:Second*)"},
    {21, 4, 221, "TextThree(S:Text*,I:A*,I:B*,I:C*DIR)", 0x4121, "TextThree(S:Text*,I:A*,I:B*,I:C*)"},
    {22, 3, 222, "GiveCount(S:Item*,O:Object*,I:Count*)", 0x4122, "NumItems(S:Item*,O:Object*,I:Count*)"},
    {23, 4, 223, "GiveCountTwo(S:Item*,O:Object*,I:A*,I:B*)", 0x4123,
     "ItemsTwo(S:Item*,O:Object*,I:A*,I:B*)"},
    {24, 5, 224, "GiveCountThree(S:Item*,O:Object*,I:A*,I:B*,I:C*)", 0x4124,
     "ItemsThree(S:Item*,O:Object*,I:A*,I:B*,I:C*)"},
    {25, 4, 225, "TextsPointValue(S:A*,S:B*,P:Point*,I:Value*)", 0x4125,
     "TextsPointValue(S:A*,S:B*,P:Point*,I:V*)"},
    {26, 3, 226, "TextsPoint(S:A*,S:B*,P:Point*)", 0x4126, "TextsPoint(S:A*,S:B*,P:Point*)"},
    {27, 3, 227, "TextObjectPoint(S:A*,O:Object*,P:Point*)", 0x4127,
     "TextObjectPoint(S:A*,O:Object*,P:Point*)"},
    {28, 3, 228, "TextsObject(S:A*,S:B*,O:Object*)", 0x4128, "TextsObject(S:A*,S:B*,O:Object*)"},
    {29, 4, 229, "CopyVariableTo(S:Name*,S:Scope*,S:Target*,O:Object*)", 0x4129,
     "VariableOf(S:Name*,S:Scope*,S:Target*,O:Object*)"},
    {30, 3, 230, "CopyVariable(S:Name*,S:Scope*,S:Target*)", 0x4130,
     "VariablesEqual(S:Name*,S:Scope*,S:Target*)"},
    {-1, 0, 231, "Broken(X:What*)", 0x4131, "Unreadable(X:What*)"},
};

// Joins lines with LF, CRLF and CR in turn, without a break after the last.
std::string JoinWithMixedEnds(const std::vector<std::string>& lines) {
    static constexpr const char* Ends[] = {"\n", "\r\n", "\r"};
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            // The ending depends on the line's position: five lines a to e become a LF b CRLF c CR
            // d LF e. A list needs at least four lines, header included, to contain all three
            // endings.
            text += Ends[(i - 1) % 3];
        }
        text += lines[i];
    }
    return text;
}

// The entries are taken by value, so adding the header doesn't alter the caller's vector. As the
// header is the first line, it ends with LF, and the first entry ends with CRLF if another
// follows.
IdentifierListText MakeList(std::string name, std::vector<std::string> entries) {
    entries.insert(entries.begin(), "IDS V1.0");
    return {std::move(name), JoinWithMixedEnds(entries)};
}

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run. Class
// c is at index c - 1, and the row of class -1 comes last, at index 30; keep that order when
// adding rows. The expectedCount of a row counts its P, I, O and S parameters: the A parameter of
// class 10 and the X parameter of the last row are left out.
std::span<const SignatureDeclaration> SignatureDeclarations() {
    return Declarations;
}

// Builds new strings on each call, so callers own the result and may change it.
std::vector<IdentifierListText> ScriptIdentifierListTexts() {
    // JumpFar declares more parameters than its class reads; SetLevel names a
    // list that does not exist.
    std::vector<std::string> actions = {"0 NoAction()", "36 Continue()", "-5 Obsolete()",
                                        "232 JumpFar(P:Point*,I:Face*DIR,I:Extra*)",
                                        "233 SetLevel(I:Level*NOLIST)"};
    // 16521 is 0x4089 in decimal, the value of OrTestTriggerId; the two must change together.
    std::vector<std::string> triggers = {"16521 OR(I:Count*)"};
    // Every row goes into both lists, including the one of class -1, so a reader of these lists
    // also meets a parameter of the unknown type X. New opcodes and trigger ids must not collide
    // with the entries written by hand above, such as 232 and 233, which follow directly on the
    // table's last opcode, 231.
    for (const SignatureDeclaration& row : Declarations) {
        actions.push_back(std::to_string(row.opcode) + " " + std::string(row.actionDeclaration));
        // Ids are written in decimal though the table has them in hexadecimal: the first row's
        // 0x4101 becomes "16641 AtPoint(P:Point*)".
        triggers.push_back(std::to_string(row.triggerId) + " " + std::string(row.triggerDeclaration));
    }
    // Some irregular entries matter to readers of these lists: MOOD gives the value 2 two names,
    // ALIGNMNT mixes decimal and hexadecimal values, and OBJECT is not in numeric order. The lists
    // that declarations name after an asterisk (DIR, MOOD, EA, ASTYLE and TIME) must stay in this
    // set, or those declarations would refer to a missing list as SetLevel does on purpose.
    return {
        MakeList("ACTION", actions),
        MakeList("TRIGGER", triggers),
        MakeList("OBJECT", {"1 Myself", "2 Player1", "22 Player2", "23 Player3", "10 LastAttackerOf",
                            "12 NearestEnemyOf", "29 SecondNearestEnemyOf", "38 SecondNearest",
                            "70 FirstSlot", "75 SixthSlot", "3 Nothing"}),
        MakeList("EA", {"0 ANYONE", "2 PC", "30 GOODCUTOFF", "31 NOTGOOD", "128 NEUTRAL", "199 NOTEVIL",
                        "200 EVILCUTOFF", "255 ENEMY"}),
        MakeList("GENERAL", {"0 ANYTHING", "1 HUMANOID", "2 ANIMAL"}),
        MakeList("RACE", {"0 ANYRACE", "1 HUMAN", "2 ELF"}),
        MakeList("CLASS", {"0 ANYCLASS", "1 MAGE", "2 FIGHTER", "7 FIGHTER_MAGE", "202 MAGE_ALL"}),
        MakeList("SUBTYPE", {"0 ANYSUBTYPE", "1 GUARD", "2 MERCHANT"}),
        MakeList("CATEGORY", {"0 ANYCATEGORY", "1 MALE", "2 FEMALE"}),
        MakeList("ALIGNMNT", {"0 ANYALIGNMENT", "0x11 LAWFUL_GOOD", "0x22 TRUE_NEUTRAL", "0x33 CHAOTIC_EVIL",
                              "0x20 MASK_GENEUTRAL"}),
        MakeList("DIR", {"0 SOUTH", "4 WEST", "8 NORTH", "12 EAST"}),
        MakeList("MOOD", {"1 CALM", "2 ANGRY", "2 FURIOUS", "3 AFRAID"}),
        MakeList("ASTYLE", {"0 ANYSTYLE", "1 MELEE", "2 RANGED"}),
        MakeList("TIME", {"0 DAY", "1 NIGHT"}),
    };
}

}  // namespace wf::test
