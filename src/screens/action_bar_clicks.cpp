// The action bar's presses: active modes, targeted orders, slot uses,
// choice pages and formations.
#include <algorithm>
#include <memory>
#include <optional>

#include "core/application.h"
#include "core/application_services.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/sound.h"
#include "messages/action_effect_messages.h"
#include "screens/action_bar.h"
#include "screens/action_bar_support.h"
#include "screens/game_screen.h"

namespace wf {

namespace {

using action_bar::ArmOrder;
using action_bar::ResetClickState;
using action_bar::SelectedCreature;

// The World's click modes the bar arms.
constexpr std::int16_t NormalClick = 0;
constexpr std::int16_t TargetClick = 2;
constexpr std::int16_t GroupMoveClick = 3;
// The cursor kinds of the targeted orders.
constexpr std::uint8_t Type5Cursor = 18;
constexpr std::uint8_t Type8Cursor = 12;
constexpr std::uint8_t Type12Cursor = 36;
constexpr std::uint8_t Type12SpecialCursor = 40;
// The sound channel of the bar's sounds.
constexpr std::int32_t BarSoundChannel = 5;

// The cursor kind has to match as well as the click mode, because the orders of types 5, 8 and 12
// share click mode 2 and differ only in their cursor.
bool Armed(const World& world, std::int16_t clickMode, std::uint8_t cursorKind) {
    return world.clickMode.load() == static_cast<std::uint16_t>(clickMode) &&
           world.pendingOrderKind.load() == cursorKind;
}

void PlayBarSound(const char* name) {
    Sound sound{ResourceName(name)};
    sound.SetMode(Sound::ModeOnce);
    sound.SetChannel(BarSoundChannel, nullptr);
    sound.Play(0);
}

// Posts the action to the application's message queue with the creature's id in both id places and
// -1, -1 as its point. Without an application it does nothing.
void SendAction(const Creature& creature, std::int16_t opcode, std::int32_t firstInteger) {
    if (theApp == nullptr) {
        return;
    }
    ScriptAction action = ScriptAction::ConstructWithPoint(opcode, {-1, -1}, firstInteger, -1);
    (void)theApp->messageQueue.Send(std::make_unique<AddActionMessage>(action, creature.id, creature.id),
                                    false);
}

void AddCreatureAction(Creature& creature, std::uint16_t code) {
    creature.AddAction(code, 0, 0, 0, -1, 0, "");
}

// Presses of a targeted order (types 5, 7 and 8): a second press disarms.
void PressOrder(World& world, std::int32_t type, std::int32_t& highlightType) {
    // Type 7 has a click mode of its own, so the mode alone tells whether it is armed and no
    // cursor kind is compared.
    if (type == 7) {
        if (world.clickMode.load() == static_cast<std::uint16_t>(GroupMoveClick)) {
            ResetClickState(world, NormalClick);
            highlightType = ActionBar::NoCommand;
        } else {
            ResetClickState(world, GroupMoveClick);
            highlightType = 7;
        }
        return;
    }
    // Whatever is not 5 gets the type-8 cursor here, so callers must pass only 5, 7 or 8.
    const std::uint8_t cursor = type == 5 ? Type5Cursor : Type8Cursor;
    // An order is disarmed only by its own button. With type 8 armed (cursor 12), a press of type
    // 5 falls to the last branch, which arms cursor 18 and moves the highlight to 5.
    if (Armed(world, TargetClick, Type5Cursor) && type == 5) {
        ResetClickState(world, NormalClick);
        highlightType = ActionBar::NoCommand;
    } else if (Armed(world, TargetClick, Type8Cursor) && type == 8) {
        ResetClickState(world, NormalClick);
        highlightType = ActionBar::NoCommand;
    } else {
        ArmOrder(world, TargetClick, cursor);
        highlightType = type;
    }
}

// The formation slot's value; a slot above 4 is reported.
std::int16_t* FormationSlot(World& world, std::int32_t slot) {
    // Negative slots are refused too. Callers must test for null before they read or write the
    // formation.
    if (slot < 0 || slot > 4) {
        ReportAssertion(__LINE__, __FILE__, "slot <= 4", "a formation slot above 4");
        return nullptr;
    }
    // Points into the World's own array: a write through it changes the stored formation of the
    // slot, which is how a choice in SlotFormationMode is kept.
    return &world.formationButtons[static_cast<std::size_t>(slot)];
}

// Holds the game screen's drawing lock for a press.
class PressHold {
public:
    // The lock is taken at the start of a press and kept until the press returns, so the main
    // thread cannot draw a half-changed bar. Without a game screen the optional stays empty and
    // the press runs unlocked.
    PressHold() {
        if (GameScreen* screen = action_bar::GetGameScreen(); screen != nullptr) {
            lock_.emplace(screen->drawingLock, platform::WaitForever);
        }
    }

private:
    std::optional<platform::ScopedLock> lock_;
};

}  // namespace

void ActionBar::UseSlot(std::int32_t slot, std::int32_t group) {
    // Takes its own write access, so it works both alone and inside a press that already holds the
    // creature. A group other than 1 to 3 uses nothing.
    SelectedCreature access(SelectedCreature::Kind::Write);
    Creature* creature = access.Get();
    if (creature == nullptr) {
        return;
    }
    const auto slot16 = static_cast<std::int16_t>(slot);
    if (group == 1) {
        creature->UseGroup1Slot(slot16);
    } else if (group == 2) {
        creature->UseGroup2Slot(slot16, 0);
    } else if (group == 3) {
        creature->UseGroup3Slot(slot16, 0);
    }
}

void ActionBar::StoreSlotEntry(const ActionSlotEntry& entry, std::int32_t slot, std::int32_t group) {
    // Group 1 has four slots (0 to 3), the other groups three (0 to 2). The check comes before the
    // creature is asked for, so a bad slot never reaches the array indexing below.
    if (slot < 0 || (group == 1 && slot > 3) || (group != 1 && slot > 2)) {
        ReportAssertion(__LINE__, __FILE__, "slot in range", "an action slot out of its group's range");
        return;
    }
    SelectedCreature access(SelectedCreature::Kind::Write);
    Creature* creature = access.Get();
    if (creature == nullptr) {
        return;
    }
    const auto index = static_cast<std::size_t>(slot);
    // Any group other than 1 or 2 lands in the group-3 slots, so the caller must pass a real group
    // number.
    ActionSlotEntry& stored = group == 1   ? creature->group1Slots[index]
                              : group == 2 ? creature->group2Slots[index]
                                           : creature->group3Slots[index];
    stored.iconName = entry.iconName;
    stored.textId = entry.textId;
    stored.icon2Name = entry.icon2Name;
    stored.extra = entry.extra;
    stored.count = entry.count;
    CopyAbilityEntry(stored.ability, entry.ability);
    stored.disabledFlag = entry.disabledFlag;
    stored.showCount = entry.showCount;
}

namespace {

// Runs the use on the selected creature under write access. The answer is 0 when there was no
// creature to act on and 1 otherwise; it does not tell whether the use itself had an effect.
template <typename Use>
std::int32_t UseChoice(Use use) {
    SelectedCreature access(SelectedCreature::Kind::Write);
    Creature* creature = access.Get();
    if (creature == nullptr) {
        return 0;
    }
    use(*creature);
    return 1;
}

}  // namespace

std::int32_t ActionBar::UseGroup3Choice(const ActionSlotEntry& entry, std::int32_t useOnly) {
    // The flag is turned round for the creature: useOnly 0, from a page that also stores its
    // choice in a slot, becomes 1, and useOnly 1 becomes 0.
    return UseChoice([&](Creature& creature) { creature.UseGroup3Entry(entry, useOnly == 0 ? 1 : 0); });
}

std::int32_t ActionBar::UseGroup2Choice(const ActionSlotEntry& entry, std::int32_t useOnly) {
    return UseChoice([&](Creature& creature) { creature.UseGroup2Entry(entry, useOnly == 0 ? 1 : 0); });
}

std::int32_t ActionBar::UseKind5Choice(const ActionSlotEntry& entry, std::int32_t useOnly) {
    return UseChoice([&](Creature& creature) { creature.UseSpecialEntry(entry, useOnly == 0 ? 1 : 0); });
}

std::int32_t ActionBar::UseKind4Choice(const ActionSlotEntry& entry) {
    // A kind-4 choice takes the group-2 path with the flag at 0, just as UseGroup2Choice does with
    // useOnly set.
    return UseChoice([&](Creature& creature) { creature.UseGroup2Entry(entry, 0); });
}

const ActionSlotEntry* ActionBar::ChoiceAt(std::int32_t index, std::int32_t firstPosition) const {
    if (choiceList == nullptr) {
        return nullptr;
    }
    // Added up in 64 bits so that the sum cannot overflow. On a paged list with firstChoice 10 and
    // firstPosition 1, button 1 gives entry 10 and button 10 gives entry 19.
    const std::int64_t node = static_cast<std::int64_t>(firstChoice) + index - firstPosition;
    // The test against firstPosition is needed besides the range of the node: on that same page
    // button 0 would give node 9, a real entry of the page before.
    if (index < firstPosition || node < 0 || node >= static_cast<std::int64_t>(choiceList->size())) {
        return nullptr;
    }
    return &(*choiceList)[static_cast<std::size_t>(node)];
}

void ActionBar::PageChoices(std::int32_t type) {
    // A missing list counts as 0 choices, so neither direction can move.
    const std::int32_t count = choiceList != nullptr ? static_cast<std::int32_t>(choiceList->size()) : 0;
    if (type == PreviousPageType) {
        if (firstChoice > 0) {
            // Stops at 0 when less than a full page lies before: from 3 the step gives -7 and the
            // page starts at 0.
            firstChoice = std::max(firstChoice - ChoicesPerPage, 0);
            (void)SetupButtons();
        }
    } else if (firstChoice < count - ChoicesPerPage) {
        // The last page is kept full by starting it ten before the end, so it may overlap the page
        // before. With 23 choices the starts are 0, 10 and 13; going back from 13 gives 3, then 0.
        firstChoice = std::min(firstChoice + ChoicesPerPage, count - ChoicesPerPage);
        (void)SetupButtons();
    }
}

void ActionBar::PressChoicePage(std::int32_t index) {
    bool handled = false;
    const std::int32_t type = types[static_cast<std::size_t>(index)];
    // Modes 103, 105 and 111 use the choice without storing it; modes 102 and 104 store it in slot
    // choiceIndex as well.
    const std::int32_t useOnly = mode == UseKind2Mode || mode == UseKind3Mode || mode == UseKind5Mode ? 1 : 0;
    if (choiceList != nullptr) {
        // Turning a page returns before the list is freed below, so the choice page stays open.
        if (type == PreviousPageType || type == NextPageType) {
            PageChoices(type);
            return;
        }
        if (type < FirstChoiceType || type > LastChoiceType) {
            ReportAssertion(__LINE__, __FILE__, "choice type", "a choice page holds a button it cannot");
        } else {
            // With more than twelve choices button 0 is a page button and the choices start at
            // button 1: 13 choices give 1, 12 give 0.
            const std::int32_t firstPosition = choiceList->size() > MaxUnpagedChoices ? 1 : 0;
            if (const ActionSlotEntry* found = ChoiceAt(index, firstPosition); found != nullptr) {
                const ActionSlotEntry entry = *found;
                // An entry with neither a count nor the show-count flag stands for nothing to
                // hold. In mode 104 it empties the slot with a default entry and is not used.
                const bool holdsSomething = entry.showCount != 0 || entry.count != 0;
                if (mode == ChooseGroup3Mode) {
                    StoreSlotEntry(holdsSomething ? entry : ActionSlotEntry(), choiceIndex, 3);
                } else if (mode == ChooseGroup2Mode) {
                    StoreSlotEntry(entry, choiceIndex, 2);
                }
                if ((mode == ChooseGroup3Mode && holdsSomething) || mode == UseKind3Mode) {
                    handled = UseGroup3Choice(entry, useOnly) != 0;
                } else if (mode == ChooseGroup2Mode || mode == UseKind2Mode) {
                    handled = UseGroup2Choice(entry, useOnly) != 0;
                } else if (mode == UseKind5Mode) {
                    handled = UseKind5Choice(entry, useOnly) != 0;
                }
            }
            // Any press that is not a page turn closes the page, even on a position without an
            // entry. The entry was copied above, so nothing points into the list when it goes.
            FreeChoiceList();
            (void)SetLayout(savedMode);
        }
    }
    // Reached without a list, without a creature, or for a choice that was not used. The highlight
    // that marked the opening button is dropped; a handled choice leaves it alone.
    if (!handled) {
        highlightType = NoCommand;
        (void)SetupButtons();
    }
}

void ActionBar::PressKind4Page(std::int32_t index) {
    bool handled = false;
    const std::int32_t type = types[static_cast<std::size_t>(index)];
    if (choiceList != nullptr) {
        if (type == Kind4TargetType) {
            if (World* world = action_bar::GetWorld(); world != nullptr) {
                ArmOrder(*world, TargetClick, Type12Cursor);
            }
            // Counts as handled, so the highlight is not cleared at the end while the order waits
            // for its target.
            handled = true;
            FreeChoiceList();
            (void)SetLayout(savedMode);
        } else if (type == PreviousPageType || type == NextPageType) {
            PageChoices(type);
            return;
        } else if (type >= FirstChoiceType && type <= LastChoiceType) {
            // Two buttons may come before the choices: one page button on a long list and the
            // type-12 button of layout 15. With both, button 2 shows entry firstChoice. The layout
            // is read from savedMode because mode is UseKind4Mode while this page is open.
            const std::int32_t firstPosition =
                (choiceList->size() > MaxUnpagedChoices ? 1 : 0) + (savedMode == Kind4SpecialLayout ? 1 : 0);
            if (const ActionSlotEntry* found = ChoiceAt(index, firstPosition); found != nullptr) {
                const ActionSlotEntry entry = *found;
                handled = UseKind4Choice(entry) != 0;
            }
            FreeChoiceList();
            (void)SetLayout(savedMode);
        } else {
            ReportAssertion(__LINE__, __FILE__, "choice type", "a choice page holds a button it cannot");
        }
    }
    if (!handled) {
        highlightType = NoCommand;
        (void)SetupButtons();
    }
}

void ActionBar::PressGroupLayout(std::int32_t type) {
    World* world = action_bar::GetWorld();
    if (world == nullptr) {
        return;
    }
    if (type == 5 || type == 7 || type == 8) {
        PressOrder(*world, type, highlightType);
    } else if (type == 6) {
        (void)SetLayout(CurrentFormationMode);
        // Set after the layout change, so the set-up at the end of this method sees 6 whatever
        // SetLayout did to the highlight.
        highlightType = 6;
    } else if (type == 15) {
        // A pending order is disarmed before the group stops, so a later click in the world does
        // not still carry it out.
        ResetClickState(*world, NormalClick);
        highlightType = NoCommand;
        world->GetSelectionGroup().Stop();
    } else if (type >= 16 && type <= 20) {
        // Types 16 to 20 are formation slots 0 to 4, so type 18 reads slot 2. This press makes the
        // slot's formation current; the secondary press is the one that lets the slot be changed.
        if (const std::int16_t* slot = FormationSlot(*world, type - 16); slot != nullptr) {
            world->currentFormation = *slot;
        }
    }
    (void)SetupButtons();
}

void ActionBar::ToggleActiveMode(Creature& creature, std::uint8_t activeMode, std::int32_t type,
                                 const char* soundName, std::int16_t opcode, std::int32_t firstInteger) {
    // A press on the mode already active turns it off, with no sound and no script action. Those
    // accompany only the switching on.
    if (creature.activeMode == activeMode) {
        creature.SetActiveMode(0, 0);
        highlightType = NoCommand;
        return;
    }
    creature.SetActiveMode(activeMode, 0);
    highlightType = type;
    if (soundName != nullptr) {
        PlayBarSound(soundName);
    }
    SendAction(creature, opcode, firstInteger);
}

void ActionBar::PressSlot(Creature& creature, std::int32_t group, std::int32_t slot, std::int32_t type,
                          bool use) {
    World* world = action_bar::GetWorld();
    if (world == nullptr) {
        return;
    }
    // A second press of the highlighted slot button cancels: the click state goes back to normal
    // and the slot is not used.
    if (highlightType == type) {
        ResetClickState(*world, NormalClick);
        highlightType = NoCommand;
        (void)SetupButtons();
        return;
    }
    // The click state must be normal before the slot is used, because the test after the use reads
    // it to learn whether the use armed something.
    ResetClickState(*world, NormalClick);
    highlightType = type;
    creature.SetActiveMode(0, 0);
    if (use) {
        // The creature stays held for writing: the game thread class nests
        // its own accesses.
        UseSlot(slot, group);
        // A click mode still normal means the use is not waiting for a target, so the highlight
        // goes. Otherwise it stays on the button while the target is awaited.
        if (world->clickMode.load() == static_cast<std::uint16_t>(NormalClick)) {
            highlightType = NoCommand;
        }
    }
    (void)SetLayout(mode);
}

void ActionBar::PressCreatureLayout(std::int32_t index, std::int32_t type) {
    World* world = action_bar::GetWorld();
    if (world == nullptr) {
        return;
    }
    // Held for writing until the press ends, through the set-ups and layout changes below. The
    // lambdas and the slot references rely on the pointer staying good that long.
    SelectedCreature access(SelectedCreature::Kind::Write);
    Creature* creature = access.Get();
    if (creature == nullptr) {
        return;
    }
    const auto setupAfterOrder = [&] {
        creature->SetActiveMode(0, 0);
        (void)SetupButtons();
    };
    // Opens a choice page. The order armed before is dropped, the highlight moves to the pressed
    // button and the active mode ends before the layout is switched to the list.
    const auto openList = [&](std::int32_t listMode) {
        ResetClickState(*world, NormalClick);
        highlightType = type;
        creature->SetActiveMode(0, 0);
        (void)SetupButtons();
        (void)SetLayout(listMode);
    };
    switch (type) {
        case 2:
        case 13:
            // Type 2 toggles active mode 1 and type 13 active mode 4. Both send a wait of one tick
            // when switched on.
            ToggleActiveMode(*creature, type == 2 ? 1 : 4, type, type == 2 ? Type2SoundName : Type13SoundName,
                             OrderResponseAction, 1);
            ResetClickState(*world, NormalClick);
            (void)SetupButtons();
            break;
        case 3:
            openList(UseKind2Mode);
            break;
        case 4:
            // Not done through ToggleActiveMode, because switching on adds a creature action
            // before the mode is set instead of sending a script action. Switching off adds none.
            if (creature->activeMode == 2) {
                creature->SetActiveMode(0, 0);
                highlightType = NoCommand;
            } else {
                AddCreatureAction(*creature, Type4ActionCode);
                creature->SetActiveMode(2, 0);
                highlightType = 4;
            }
            ResetClickState(*world, NormalClick);
            (void)SetupButtons();
            break;
        case 5:
        case 7:
        case 8:
            PressOrder(*world, type, highlightType);
            setupAfterOrder();
            break;
        case 10:
            openList(UseKind4Mode);
            break;
        case 11:
            // Active mode 3 has no bar sound, hence the null name, and its wait has a first
            // integer of 0.
            ToggleActiveMode(*creature, 3, type, nullptr, Type11Action, 0);
            ResetClickState(*world, NormalClick);
            (void)SetupButtons();
            break;
        case 12:
            // Either cursor counts as armed, whatever the class of the creature now selected, so
            // the second press disarms even if the order was armed with the other cursor.
            if (Armed(*world, TargetClick, Type12Cursor) || Armed(*world, TargetClick, Type12SpecialCursor)) {
                ResetClickState(*world, NormalClick);
                highlightType = NoCommand;
            } else {
                const bool special = creature->identity.GetClass() == SpecialTargetClass;
                ArmOrder(*world, TargetClick, special ? Type12SpecialCursor : Type12Cursor);
                highlightType = 12;
            }
            setupAfterOrder();
            break;
        case 14:
            openList(UseKind3Mode);
            break;
        case 21:
        case 22:
        case 23:
            // Types 21 to 23 are group-3 slots 0 to 2, so type 22 uses slot 1.
            PressSlot(*creature, 3, type - 21, type, true);
            break;
        case 24:
        case 25:
        case 26:
            // Nothing to use with a count of 0: the press only marks the button.
            PressSlot(*creature, 2, type - 24, type, buttons[static_cast<std::size_t>(index)].count > 0);
            break;
        case 27:
        case 28:
        case 29:
        case 30: {
            // Types 27 to 30 are group-1 slots 0 to 3, so type 29 gives slot 2, within the four
            // slots indexed below.
            const std::int32_t slot = type - 27;
            const AbilityEntry& ability = creature->group1Slots[static_cast<std::size_t>(slot)].ability;
            // The slot is used at once if the creature allows any slot or the slot's key2 is its
            // selected one. A highlighted button also passes, so that PressSlot can cancel it. Any
            // other press only adds the slot-change action and leaves the highlight and layout as
            // they are.
            if (highlightType == type || creature->AllowsAnyGroup1Slot() != 0 ||
                ability.key2 == creature->selectedSlot) {
                PressSlot(*creature, 1, slot, type, true);
            } else {
                AddCreatureAction(*creature, SlotChangeActionCode);
            }
            break;
        }
        default:
            break;
    }
}

std::int32_t ActionBar::OnButton(std::int32_t index) {
    if (index < 0 || index >= ButtonCount) {
        return 0;
    }
    // Taken before the first look at the buttons, since their records are shared with the drawing.
    // An index out of range answers 0; from here on the answer is 1 even when the press does
    // nothing.
    PressHold hold;
    if (buttons[static_cast<std::size_t>(index)].disabled) {
        return 1;
    }
    World* world = action_bar::GetWorld();
    if (world == nullptr) {
        return 1;
    }
    // The last target is cleared before the mode is looked at, so no order or use started by this
    // press finds the target of an earlier one.
    world->lastTargetPoint = {-1, -1};
    world->lastTargetId = NoObjectId;
    const std::int32_t type = types[static_cast<std::size_t>(index)];
    if (mode == ChooseGroup1Mode) {
        bool handled = false;
        // Group-1 choices start at button 0, with no page button before them.
        if (const ActionSlotEntry* found = ChoiceAt(index, 0); found != nullptr) {
            const ActionSlotEntry entry = *found;
            // Stored first, because UseSlot passes the creature only a slot number and so works on
            // what the slot then holds.
            StoreSlotEntry(entry, choiceIndex, 1);
            UseSlot(choiceIndex, 1);
            handled = true;
        }
        FreeChoiceList();
        (void)SetLayout(savedMode);
        if (!handled) {
            highlightType = NoCommand;
            (void)SetupButtons();
        }
    } else if (mode == ChooseGroup2Mode || mode == UseKind2Mode || mode == ChooseGroup3Mode ||
               mode == UseKind3Mode || mode == UseKind5Mode) {
        PressChoicePage(index);
    } else if (mode == UseKind4Mode) {
        PressKind4Page(index);
    } else if (mode == SlotFormationMode) {
        // choiceIndex is the slot picked by the secondary press, and the number of the pressed
        // button is the formation stored in it. The same formation becomes current at once.
        if (std::int16_t* slot = FormationSlot(*world, choiceIndex); slot != nullptr) {
            *slot = static_cast<std::int16_t>(index);
            world->currentFormation = *slot;
        }
        (void)SetLayout(savedMode);
    } else if (mode == CurrentFormationMode) {
        // The button number is itself the formation, 0 to 11. No slot is changed here, unlike in
        // SlotFormationMode.
        world->currentFormation = static_cast<std::int16_t>(index);
        (void)SetLayout(savedMode);
    } else if (mode == GroupLayout) {
        PressGroupLayout(type);
    } else {
        PressCreatureLayout(index, type);
    }
    return 1;
}

std::int32_t ActionBar::OnButtonSecondary(std::int32_t index) {
    if (index < 0 || index >= ButtonCount) {
        return 0;
    }
    PressHold hold;
    if (buttons[static_cast<std::size_t>(index)].disabled || mode == ChooseGroup1Mode ||
        mode == SlotFormationMode) {
        return 1;
    }
    const std::int32_t type = types[static_cast<std::size_t>(index)];
    if (mode == GroupLayout) {
        // Type 18 sets choiceIndex to 2 and opens the formation page, where the next main press
        // fills slot 2.
        if (type >= 16 && type <= 20) {
            choiceIndex = type - 16;
            (void)SetLayout(SlotFormationMode);
        }
        return 1;
    }
    // Only the slot buttons pass. The tests below rely on this range: up to 23 is group 3, up to
    // 26 group 2, and the rest, 27 to 30, group 1.
    if (type < 21 || type > 30) {
        return 1;
    }
    World* world = action_bar::GetWorld();
    if (world == nullptr) {
        return 1;
    }
    ResetClickState(*world, NormalClick);
    highlightType = NoCommand;
    {
        // The write access lasts just for this block, so it has ended before the read access is
        // opened for building the lists.
        SelectedCreature writer(SelectedCreature::Kind::Write);
        if (writer.Get() == nullptr) {
            return 1;
        }
        writer.Get()->SetActiveMode(0, 0);
    }
    SelectedCreature reader(SelectedCreature::Kind::Read);
    Creature* creature = reader.Get();
    if (creature == nullptr) {
        return 1;
    }
    if (type <= 23) {
        // Types 21 to 23 ask for candidates with the numbers 15 to 17.
        const std::unique_ptr<ActionEntryList> list =
            creature->BuildSlotCandidates(static_cast<std::int16_t>(type - 6), 3, -1);
        // The creature is let go before the layout changes, and its pointer must not be used after
        // this. The list belongs to this branch and can still be read.
        reader.Release();
        // The list only decides whether there is a choice to offer and is dropped afterwards; it
        // does not become choiceList. A single candidate opens no page, and the set-up then just
        // shows the cleared highlight.
        if (list != nullptr && list->size() > 1) {
            highlightType = type;
            choiceIndex = type - 21;
            (void)SetLayout(ChooseGroup3Mode);
        } else {
            (void)SetupButtons();
        }
    } else if (type <= 26) {
        const std::unique_ptr<ActionEntryList> list = creature->BuildAbilityList(2, 1);
        reader.Release();
        // One ability is enough to open the group-2 page, whereas the slot candidates of groups 1
        // and 3 must number at least two.
        if (list != nullptr && !list->empty()) {
            highlightType = type;
            choiceIndex = type - 24;
            (void)SetLayout(ChooseGroup2Mode);
        }
    } else {
        // Types 27 to 30 ask for candidates with the numbers 35 to 38.
        const std::unique_ptr<ActionEntryList> list =
            creature->BuildSlotCandidates(static_cast<std::int16_t>(type + 8), 1, -1);
        reader.Release();
        if (list != nullptr && list->size() > 1) {
            // Both the highlight and the slot are set before SetLayout, so the layout change
            // already finds which slot the page is for.
            highlightType = type;
            choiceIndex = type - 27;
            (void)SetLayout(ChooseGroup1Mode);
        } else {
            (void)SetupButtons();
        }
    }
    return 1;
}

}  // namespace wf
