#pragma once
// 6: character creation, the least that makes a character to play: one of
// the data's ready-made characters (the creature files whose allegiance is
// the player's), a portrait from the data's portraits (the pictures whose
// names start with "P"; the character's own, "P" and its file name, is
// chosen with it when the data has one) and a name the player types. "Add
// to party" makes the character and seats it in the party; "Start the
// game" does the same when the party is still empty, then puts the party
// into its first area and shows the game. A name that cannot be a
// character's, a full party and a character that cannot be made are
// refused in words.
//
// The portrait goes with the character: it is kept in the first name of
// the creature's second slot group, which its saves and character files
// carry.
//
// Threads: the lists, the portrait's picture and the making of the
// character read the disk and the object table, so they run on the tick
// thread (Application::QueueScreenJob); the choices are kept under the
// screen's own lock.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/resource_name.h"
#include "screens/panelled_screen.h"

namespace wf {

class Creature;

// One ready-made character of the data.
struct ReadyMadeCharacter {
    // The creature file.
    ResourceName resource;
    // The name it comes with.
    std::string name;
};

class CharacterCreationScreen : public PanelledScreen {
public:
    static constexpr std::int32_t ObjectSlot = 6;
    static constexpr std::int32_t PanelWidth = 600;
    static constexpr std::int32_t PanelHeight = 440;
    static constexpr std::uint32_t FinishControlId = 1;
    static constexpr std::uint32_t AddControlId = 2;
    static constexpr std::uint32_t CharactersControlId = 10;
    static constexpr std::uint32_t NameControlId = 11;
    static constexpr std::uint32_t StatusControlId = 12;
    static constexpr std::uint32_t PortraitsControlId = 13;
    static constexpr std::uint32_t PortraitPictureControlId = 14;
    static constexpr std::uint32_t ChoiceControlId = 15;
    // A character's name: 1 to 31 bytes (the creature data keeps 32 with the
    // terminator), no control characters, no blanks at either end.
    static constexpr std::size_t MaxNameLength = 31;
    // The first name of the second slot group holds the chosen portrait.
    static constexpr std::size_t PortraitSlotRecord = 0;
    static constexpr std::uint8_t PlayerAllegiance = 2;
    static constexpr char PortraitPrefix = 'P';

    explicit CharacterCreationScreen(ApplicationBase* application);

    void OnActivate() override;
    void OnOwnButton(std::uint32_t controlId) override;
    void OnPanelEntryClicked(std::uint32_t panelId, std::uint32_t controlId, std::int32_t value) override;

    // ---- The choices, on the main thread.
    void SelectCharacter(std::int32_t index);
    void SelectPortrait(std::int32_t index);
    [[nodiscard]] std::string GetTypedName() const;
    void SetTypedName(const std::string& name);
    // Checks what it can now (a refusal is shown and answers false) and
    // makes the character on the tick thread; startGame then starts the game.
    bool RequestCreate(bool startGame);
    // The old name of RequestCreate(true).
    bool FinishCreation() { return RequestCreate(true); }

    // ---- The work, on the tick thread.
    void RefreshLists();
    // Makes the chosen character and seats it; false (shown) when refused.
    bool CreateCharacter(const ResourceName& resource, const std::string& name, const ResourceName& portrait);
    // Puts the party into its first area and shows the game; false (shown)
    // without a party.
    bool StartGame();

    // Why the name cannot be a character's; empty when it can.
    [[nodiscard]] static std::string CheckCharacterName(const std::string& name);
    // The data's lists.
    [[nodiscard]] static std::vector<ReadyMadeCharacter> ListReadyMadeCharacters();
    [[nodiscard]] static std::vector<ResourceName> ListPortraits();
    // The portrait a creature was given (empty for none).
    [[nodiscard]] static ResourceName GetPortraitOf(const Creature& creature);

    // ---- What the screen shows, for callers and tests.
    [[nodiscard]] std::vector<ReadyMadeCharacter> GetCharacters() const;
    [[nodiscard]] std::vector<ResourceName> GetPortraits() const;
    [[nodiscard]] std::string GetStatusText() const;
    [[nodiscard]] std::string GetChoiceText() const;

    // The creature being made: a description typed meanwhile goes to it.
    std::int32_t creatureId = -1;

protected:
    void OnPanelsLoaded() override;

private:
    void ShowStatus(const std::string& text);
    void ShowRefusal(const std::string& text);
    void ShowLists();
    void ShowChoice();
    void ReadPortraitPicture(const ResourceName& portrait);

    mutable std::mutex stateLock_;
    std::vector<ReadyMadeCharacter> characters_;
    std::vector<ResourceName> portraits_;
    std::int32_t chosenCharacter_ = -1;
    std::int32_t chosenPortrait_ = -1;
    std::string status_;
    std::string choice_;
};

}  // namespace wf
