#pragma once
// The twelve-button action bar of the game screen: the commands of the
// selected creature or group. The World owns one bar; its buttons are the
// controls 0..11 of panel 3 of the game screen's panel set.
//
// A layout (SetLayout) decides the button types; SetupButtons turns them
// into the records the drawing reads (action_bar_setup.cpp); OnButton and
// OnButtonSecondary answer presses (action_bar_clicks.cpp); DrawButtonFace
// and DrawButtonIcons draw one button (action_bar_draw.cpp).
//
// Threads: the tick thread runs presses, SetLayout and SetupButtons as the
// game thread class. They change the bar under the game screen's drawing
// lock and the controls under the panel set's drawLock; creatures are read
// and written inside both. SetupButtons decides its buttons first and takes
// both locks only to write what differs, once it has let the creature go;
// a pass that changes nothing takes neither. The main thread draws under the
// drawing lock.
// The choice list is the bar's own (each World's bar has its own list).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "creatures/action_slot_entry.h"
#include "engine/sprite.h"
#include "platform/rect.h"

namespace wf {

class Creature;
class UiControl;
class UiPanel;
class UiPanelSet;
struct ActionBarSetupPass;
struct ActionButtonLook;

// The name an icon was last bound to, and its holders' bind serials then:
// a rebind of the same name asks the resource manager nothing (a missing
// companion set would otherwise be looked up at every set-up).
struct ActionIconBinding {
    ResourceName name;
    std::uint32_t refSerial = 0;
    std::uint32_t altSerial = 0;
    bool bound = false;
};

// What the set-up keeps between its passes, so that a pass over an
// unchanged layout looks nothing up and allocates nothing:
// - the bar's controls as found, good while the panel set's structure serial stays;
// - whether the creature gives ability lists of kinds 2 to 4 (-1 not asked),
//   good while the creature and its known spells stay;
// - the named key of each group-2 slot's ability name.
struct ActionBarControls {
    const UiPanel* panel = nullptr;
    std::uint64_t structureSerial = 0;
    std::array<UiControl*, 12> controls{};
};
struct ActionAbilityListTests {
    std::int32_t creatureId = -1;
    std::vector<ResourceName> knownSpells;
    std::array<std::int8_t, 3> given{-1, -1, -1};
};
struct ActionNamedKey {
    ResourceName ability;
    std::uint16_t key = 0xFFFF;
    bool known = false;
};

// What a button shows besides its two icons.
struct ActionButtonState {
    bool shown = true;
    bool iconKind = false;
    bool fixedFace = false;
    std::int32_t faceFrame = -1;
    std::int32_t faceFrameActive = -1;
    bool toggle = false;
    bool highlighted = false;
    bool currentMarker = false;
    std::int32_t count = 0;
    bool disabled = false;

    bool operator==(const ActionButtonState&) const = default;
};

struct ActionButton : ActionButtonState {
    ActionButton();
    ActionButton(const ActionButton&) = delete;
    ActionButton& operator=(const ActionButton&) = delete;

    Sprite icon;
    Sprite icon2;
    ActionIconBinding iconBinding;
    ActionIconBinding icon2Binding;
};

class ActionBar {
public:
    static constexpr std::int32_t ButtonCount = 12;
    // The empty button type, also the highlight type of no button.
    static constexpr std::int32_t NoCommand = 100;

    // ---- The layout codes the World's selection logic passes.
    static constexpr std::int32_t NoSelectionLayout = 0;
    static constexpr std::int32_t GroupLayout = 109;
    static constexpr std::int32_t KeepSavedEmptyLayout = 110;
    static constexpr std::int32_t OtherClassLayout = 112;
    // The class whose own layout code is that of class 1.
    static constexpr std::int32_t SharedLayoutClass = 19;
    // The class that shows the no-selection layout.
    static constexpr std::int32_t NoLayoutClass = 210;
    // The class for which type 12 arms cursor kind 40 instead of 36.
    static constexpr std::int32_t SpecialTargetClass = 5;
    // The layout code of a creature's class code.
    [[nodiscard]] static std::int32_t LayoutForClass(std::int32_t classCode);

    // ---- The choice modes.
    static constexpr std::int32_t ChooseGroup1Mode = 101;
    static constexpr std::int32_t ChooseGroup2Mode = 102;
    static constexpr std::int32_t UseKind2Mode = 103;
    static constexpr std::int32_t ChooseGroup3Mode = 104;
    static constexpr std::int32_t UseKind3Mode = 105;
    static constexpr std::int32_t UseKind4Mode = 106;
    static constexpr std::int32_t SlotFormationMode = 107;
    static constexpr std::int32_t CurrentFormationMode = 108;
    static constexpr std::int32_t UseKind5Mode = 111;
    // The button types of a choice page, and its first button in the
    // kind-4 page of layout 15.
    static constexpr std::int32_t FirstChoiceType = 31;
    static constexpr std::int32_t LastChoiceType = 42;
    static constexpr std::int32_t PreviousPageType = 43;
    static constexpr std::int32_t NextPageType = 44;
    static constexpr std::int32_t Kind4TargetType = 12;
    // A list of more choices than this is shown a page at a time, ten to a page.
    static constexpr std::size_t MaxUnpagedChoices = 12;
    static constexpr std::int32_t ChoicesPerPage = 10;
    // The layout whose kind-4 choice page starts with a type-12 button.
    static constexpr std::int32_t Kind4SpecialLayout = 15;

    // ---- The names of the bar's pictures.
    static constexpr const char* HighlightImagesName = "ABHILITE";
    static constexpr const char* FaceImagesName = "ABFACES";
    static constexpr const char* MarkerPictureName = "ABMARKER";
    static constexpr const char* Group1EmptyPicture = "ABEMPTY1";
    static constexpr const char* Group2EmptyPicture = "ABEMPTY2";
    static constexpr const char* Group3EmptyPicture = "ABEMPTY3";
    static constexpr const char* EmptyFormationPicture = "ABFORMNO";
    // The four marker names of group 1 (the current-entry rule).
    static constexpr std::array<const char*, 4> Group1MarkerNames = {"ABMARKA", "ABMARKB", "ABMARKC",
                                                                     "ABMARKD"};
    // The type-2 and type-13 sounds.
    static constexpr const char* Type2SoundName = "ABMODE1";
    static constexpr const char* Type13SoundName = "ABMODE4";
    // The bar's disabled icon flags (the second tint of DrawItemIcon).
    static constexpr std::uint32_t DisabledIconFlags = 2;
    // The script actions and creature actions of the presses.
    // The order response (a wait of as many ticks as its first integer) and
    // the type-11 action share the script action of a wait.
    static constexpr std::int16_t OrderResponseAction = 83;
    static constexpr std::int16_t Type11Action = 83;
    static constexpr std::uint16_t Type4ActionCode = 10;
    static constexpr std::uint16_t SlotChangeActionCode = 11;
    // How often a bar's object access is asked again while the object
    // table answers busy, and the pause between two asks.
    static constexpr int AccessRetryLimit = 200;
    static constexpr int AccessRetryPauseMs = 1;

    ActionBar();
    ~ActionBar();
    ActionBar(const ActionBar&) = delete;
    ActionBar& operator=(const ActionBar&) = delete;

    // ---- Model and layouts (action_bar.cpp).
    std::int32_t SetLayout(std::int32_t newMode);
    std::int32_t Refresh();
    // The buttons changed while the panel could not be invalidated: until
    // it is, they are drawn at every frame (a kept copy would be stale).
    bool OwesRepaint() const { return repaintOwed_.load(std::memory_order_acquire); }
    // Gives back the bar's decoded image sets (the game screen is left);
    // the next draw takes them again. Takes the game screen's drawing lock.
    void LetImagesGo();
    std::int32_t RestoreSavedMode();
    void FreeChoiceList();
    // A new list of choices for the first selected creature, or null.
    [[nodiscard]] std::unique_ptr<ActionEntryList> BuildChoiceList(std::int32_t index, std::int32_t listKind,
                                                                   std::uint8_t flag) const;
    // The index of the first enabled button of the type; 255 when none.
    [[nodiscard]] std::uint8_t FindButtonByType(std::int32_t type) const;
    // Called from outside; does nothing.
    std::int32_t Ignore(std::int32_t, std::int32_t, std::int32_t) { return 1; }
    [[nodiscard]] const ActionEntryList* GetChoiceList() const { return choiceList.get(); }

    // ---- Set-up (action_bar_setup.cpp).
    std::int32_t SetupButtons();
    [[nodiscard]] std::int32_t IsButtonAllowed(std::int32_t type) const;
    static void GetSlotEntry(std::int32_t slot, ActionSlotEntry& out, std::int32_t group);
    static void GetCurrentGroup1Entry(ActionSlotEntry& out);
    [[nodiscard]] static std::uint8_t GetActiveMode();
    static void BindIcon(Sprite& sprite, const ResourceName& name, std::int32_t doubleSize,
                         std::uint32_t keep, std::int32_t demand);
    // The same, skipped (but for the double size) when the sprite is still
    // bound as the binding last left it to the same name.
    static void BindIcon(Sprite& sprite, ActionIconBinding& binding, const ResourceName& name,
                         std::int32_t doubleSize, std::uint32_t keep, std::int32_t demand);

    // ---- Clicks (action_bar_clicks.cpp).
    std::int32_t OnButton(std::int32_t index);
    std::int32_t OnButtonSecondary(std::int32_t index);
    static void UseSlot(std::int32_t slot, std::int32_t group);
    static void StoreSlotEntry(const ActionSlotEntry& entry, std::int32_t slot, std::int32_t group);
    static std::int32_t UseGroup3Choice(const ActionSlotEntry& entry, std::int32_t useOnly);
    static std::int32_t UseGroup2Choice(const ActionSlotEntry& entry, std::int32_t useOnly);
    static std::int32_t UseKind5Choice(const ActionSlotEntry& entry, std::int32_t useOnly);
    static std::int32_t UseKind4Choice(const ActionSlotEntry& entry);

    // ---- Drawing (action_bar_draw.cpp), main thread.
    std::int32_t DrawButtonFace(const platform::Point& origin, const platform::Rect& clip,
                                std::int32_t pressed, std::int32_t index);
    std::int32_t DrawButtonIcons(const platform::Point& origin, const platform::Rect& clip,
                                 std::int32_t pressed, std::int32_t index);

    std::array<ActionButton, ButtonCount> buttons;
    std::array<std::int32_t, ButtonCount> types{};
    std::int32_t mode = 0;
    std::int32_t savedMode = 0;
    Sprite highlightImages;
    Sprite faceImages;
    std::int32_t choiceIndex = 0;
    std::int32_t firstChoice = 0;
    std::int32_t highlightType = NoCommand;
    std::unique_ptr<ActionEntryList> choiceList;

private:
    ActionBarControls setupControls_;
    ActionAbilityListTests abilityListTests_;
    std::array<ActionNamedKey, 3> namedKeys_{};
    // A pass changed a button while the panel could not be repainted (a
    // modal state or a world state): the next pass that can repaints it.
    // Written by the tick thread, read by the drawing thread (OwesRepaint).
    std::atomic<bool> repaintOwed_{false};

    // Writes a choice page into types from button `start`: the choice
    // positions, between the page buttons when `paged`.
    void WriteChoicePage(std::int32_t start, bool paged);
    // Decides one button of the type into the pass's look of it.
    void SetupButton(ActionBarSetupPass& pass, std::int32_t index);
    void SetupFixedFace(ActionBarSetupPass& pass, ActionButtonLook& button, std::int32_t type,
                        const std::string& label);
    void SetupFormationSlot(ActionBarSetupPass& pass, ActionButtonLook& button, std::int32_t type,
                            const std::string& label);
    void SetupSlotButton(ActionBarSetupPass& pass, ActionButtonLook& button, std::int32_t type,
                         const std::string& label);
    static void HideButton(ActionButtonLook& button);
    void FillChoicePage(ActionBarSetupPass& pass);
    [[nodiscard]] bool BarControlsCurrent(const UiPanelSet& panelSet, const UiPanel& panel) const;
    void FindBarControls(const UiPanelSet& panelSet, UiPanel& panel);
    // Writes the pass's looks into the buttons and controls that differ from
    // them, under the pass's locks; answers whether it wrote any.
    bool WriteChangedButtons(ActionBarSetupPass& pass);
    // Whether the pass's creature gives a non-empty ability list of the kind
    // (2..4); the answers kept stand until the creature or its spells change.
    bool HasAbilityList(ActionBarSetupPass& pass, std::int32_t listKind);
    void ForgetStaleAbilityLists(const ActionBarSetupPass& pass);
    // The presses of each kind of mode.
    void PressChoicePage(std::int32_t index);
    void PressKind4Page(std::int32_t index);
    void PressGroupLayout(std::int32_t type);
    void PressCreatureLayout(std::int32_t index, std::int32_t type);
    // A slot button's press; `use` false only marks the button.
    void PressSlot(Creature& creature, std::int32_t group, std::int32_t slot, std::int32_t type, bool use);
    void PageChoices(std::int32_t type);
    // The entry of a choice position, or null.
    [[nodiscard]] const ActionSlotEntry* ChoiceAt(std::int32_t index, std::int32_t firstPosition) const;
    // Sets the creature's active mode and its sounds and messages.
    void ToggleActiveMode(Creature& creature, std::uint8_t activeMode, std::int32_t type,
                          const char* soundName, std::int16_t opcode, std::int32_t firstInteger);
};

}  // namespace wf
