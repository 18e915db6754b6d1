// A tool for trying creature animations: keys that step the first selected
// creature through its body looks and through a fixed table of animations.
// Nothing goes to the other peers and the creature's stored animation id
// stays as it was.
#include <array>
#include <cstdio>
#include <string>

#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "resources/rules_query_support.h"
#include "screens/game_screen.h"

namespace wf {

namespace {

// The animations in the order the keys step through them.
constexpr std::array<std::uint16_t, 256> AnimationTestTable{
    0x6401, 0x6400, 0x6000, 0x6100, 0x6200, 0x6300, 0x6500, 0x6010, 0x6110, 0x6210, 0x6310, 0x6510, 0x6001,
    0x6101, 0x6201, 0x6301, 0x6011, 0x6111, 0x6211, 0x6311, 0x6002, 0x6102, 0x6202, 0x6302, 0x6012, 0x6112,
    0x6212, 0x6312, 0x6003, 0x6103, 0x6303, 0x6013, 0x6113, 0x6313, 0x6004, 0x6104, 0x6204, 0x6304, 0x6014,
    0x6114, 0x6214, 0x6314, 0x6005, 0x6105, 0x6205, 0x6305, 0x6015, 0x6115, 0x6215, 0x6315, 0x6402, 0x6403,
    0x6404, 0x6405, 0x6406, 0x7000, 0x7001, 0x7100, 0x7101, 0x7200, 0x7201, 0x7202, 0x7203, 0x7400, 0x7401,
    0x7402, 0x7500, 0x7501, 0x7600, 0x7700, 0x7702, 0x7701, 0x7800, 0x7900, 0x7901, 0x7902, 0x7903, 0x7904,
    0x7A00, 0x7A01, 0x7A02, 0x7A03, 0x7A04, 0x7B00, 0x7B01, 0x7B02, 0x7B03, 0x7B04, 0x7B05, 0x7B06, 0x7C00,
    0x7D00, 0x7E00, 0x7E01, 0x8000, 0x8100, 0x8200, 0x7C01, 0x2000, 0x2100, 0x2200, 0x2300, 0x3000, 0x7F2B,
    0x7F33, 0x7F34, 0x9000, 0xB000, 0xB100, 0xB200, 0xB210, 0xB300, 0xB310, 0xB400, 0xB410, 0xB500, 0xB510,
    0xB600, 0xB610, 0xB700, 0xC000, 0xC100, 0xC200, 0xC300, 0xC400, 0xC600, 0xC610, 0xC700, 0xC710, 0xC800,
    0xC810, 0xC900, 0xC910, 0xCA00, 0xCA10, 0xCB00, 0xD000, 0xD100, 0xD200, 0xD300, 0x4000, 0x4002, 0x4010,
    0x4012, 0x4100, 0x4101, 0x4102, 0x4110, 0x4112, 0x4200, 0x4300, 0x4400, 0x4410, 0x4500, 0x4600, 0x4700,
    0x4710, 0x4800, 0x1000, 0x1100, 0xA000, 0xA100, 0xE010, 0xE050, 0xE070, 0xE080, 0xE0B0, 0xE400, 0xE410,
    0xE420, 0xE430, 0xE500, 0xE600, 0xE610, 0xE700, 0xE710, 0xE720, 0xE800, 0xE810, 0xE820, 0xE830, 0xE840,
    0xE900, 0xE910, 0xEA00, 0xEB00, 0xEB10, 0xEB20, 0xED00, 0xED10, 0xED20, 0x1200, 0x1201, 0x1202, 0x1203,
    0x1204, 0x1205, 0x1206, 0x1207, 0x1208, 0x7300, 0x7301, 0x7302, 0x7310, 0x7311, 0x7320, 0x7321, 0x7F00,
    0x7F0F, 0x7F01, 0x7F02, 0x7F15, 0x7F03, 0x7F04, 0x7F07, 0x7F05, 0x7F06, 0x7F08, 0x7F09, 0x7F23, 0x7F0A,
    0x7F0B, 0x7F0C, 0x7F28, 0x7F0D, 0x7F0E, 0x7F10, 0x7F11, 0x7F12, 0x7F22, 0x7F13, 0x7F14, 0x7F16, 0x7F17,
    0x7F18, 0x7F19, 0x7F20, 0x7F21, 0x7703, 0x7F27, 0x7F29, 0x7F24, 0x7F2A, 0x7F2C, 0x7F2D, 0x7F2E, 0x7F2F,
    0x7F30, 0x7F31, 0x7F32, 0x7F35, 0x7F36, 0x7F37, 0x7F38, 0x7F39, 0x7F3A,
};

// The test keys are compared as character codes, so '1' here is the byte 0x31 and not the number
// 1.
constexpr std::uint8_t LookKey = '1';
constexpr std::uint8_t BackKey = '6';
constexpr std::uint8_t ForwardKey = '7';
// The looks are character codes too, because SetSlot1Look receives the look as a char. '1' to '4'
// gives four looks.
constexpr std::int16_t FirstLook = '1';
constexpr std::int16_t LastLook = '4';
constexpr std::uint32_t TestLineColour = 0xD7C8A0;

// Does nothing without an application or a game screen, so the keys still change the creature when
// there is nowhere to print.
void PrintTestLine(const char* label, const std::string& text) {
    if (theApp != nullptr && theApp->gameScreen != nullptr) {
        theApp->gameScreen->AddMessageLineColoured(label, text, TestLineColour, TestLineColour, 0, 0);
    }
}

// The display name of a table entry: its animation id in hexadecimal.
std::string AnimationName(std::uint16_t animationId) {
    // A 16-bit id takes at most four hexadecimal digits, so with the terminator it fits the eight
    // bytes: 0x6401 becomes "6401".
    char text[8];
    std::snprintf(text, sizeof text, "%04X", animationId);
    return text;
}

}  // namespace

// The two counters belong to the World and not to the creature, so selecting another creature
// carries on from the last look and table index instead of starting again.
void World::HandleAnimationTestKey(std::uint8_t key) {
    if (selection.HasNoMembers()) {
        return;
    }
    // The access object lives until the function returns, so the animation swap and both footprint
    // steps fall within its lifetime.
    ObjectWriteAccess access(selection.GetFirstMember());
    // A failed access is turned into a null object here, which leaves one test to cover both that
    // case and an object that is no creature.
    Creature* creature = rules::AsCreature(access.Ok() ? access.Object() : nullptr);
    if (creature == nullptr) {
        return;
    }
    if (key == LookKey) {
        // Steps first and wraps afterwards: from '4' the counter becomes '5', which is above
        // LastLook, and returns to '1'.
        if (++animationTestLook > LastLook) {
            animationTestLook = FirstLook;
        }
        // A creature without an animation has no look to change.
        if (CreatureAnimation* animation = creature->GetAnimation(); animation != nullptr) {
            animation->SetSlot1Look(static_cast<char>(animationTestLook), creature->record.colours);
        }
        // The line is printed even when there was no animation to change, since the counter has
        // moved on anyway.
        PrintTestLine("Look", std::string("look ") + static_cast<char>(animationTestLook));
        return;
    }
    if (key != BackKey && key != ForwardKey) {
        return;
    }
    // The footprint leaves the search map with the old animation and comes
    // back with the new one; a creature without cells (or animation) keeps
    // none.
    const bool takesCells = creature->GetAnimation() != nullptr && creature->markedCell.x >= 0;
    // The cell is read once, before the swap, so that unmarking and marking work on the same
    // place.
    const platform::Point cell = creature->GetCell();
    if (takesCells) {
        // The footprint size is asked for here while the old animation is still in place, and
        // again after the swap, because the two sizes may differ.
        creature->UnmarkOccupiedCells(cell, creature->identity.allegiance, creature->GetFootprintSize(),
                                      creature->markingMode);
    }
    if (key == BackKey) {
        // The index has to be signed for this test: stepping back from 0 gives -1, which wraps to
        // the last entry, 255.
        if (--animationTestIndex < 0) {
            animationTestIndex = static_cast<std::int16_t>(AnimationTestTable.size() - 1);
        }
    } else if (++animationTestIndex >= static_cast<std::int16_t>(AnimationTestTable.size())) {
        // Stepping forward from 255 gives 256, the size of the table, and starts again at 0.
        animationTestIndex = 0;
    }
    const std::uint16_t animationId = AnimationTestTable[static_cast<std::size_t>(animationTestIndex)];
    // The Begin and End calls bracket the replacement of the animation, so keep them paired around
    // it and with the same argument.
    creature->BeginAnimationChange(0);
    creature->animation =
        CreateCreatureAnimation(animationId, creature->record.colours, creature->animationVariant);
    creature->EndAnimationChange(0);
    if (creature->animation != nullptr) {
        // The new animation takes over the sequence and facing the creature already had. This is
        // skipped when no animation could be created for the id.
        creature->sequenceDirty = true;
        (void)creature->animation->SetSequence(creature->currentSequence, creature->GetFacing());
    }
    PrintTestLine(key == BackKey ? "Back" : "Forward", AnimationName(animationId));
    // The answer taken before the swap is used again, so each footprint that was unmarked above is
    // marked again.
    if (takesCells) {
        creature->MarkOccupiedCells(cell, creature->identity.allegiance, creature->GetFootprintSize(),
                                    creature->markingMode, 1);
    }
}

}  // namespace wf
