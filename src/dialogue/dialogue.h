#pragma once
// A conversation graph in memory, built from a dialogue resource
// (dialogue_file.h): states (what the speaker says, with the condition that
// lets a state open a conversation) and their transitions (the replies the
// partner may choose, each with an optional condition, actions, log entry
// and the next state).
//
// Loading compiles only the state conditions; a transition's condition and
// actions are compiled the first time they are needed. A text that several
// states or transitions share is compiled once for the whole dialogue.
//
// All of it runs on the tick thread. dialogue.cpp builds and clears the
// graph, dialogue_running.cpp runs a conversation on it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/object_table.h"
#include "creatures/creature_sound_kinds.h"
#include "engine/resource_name.h"
#include "scripts/script_response.h"
#include "scripts/script_trigger.h"

namespace wf {

class Creature;
class DialogueCompileCache;
struct DialogueRecords;
class ScriptableObject;
struct StringTableEntry;

// Where a taken transition leads.
struct DialogueTarget {
    ResourceName nextDialogue;
    std::int32_t nextState = 0;
};

class DialogueTransition {
public:
    // 1 when the transition has no condition, else whether its condition
    // holds for the object (compiling it the first time).
    [[nodiscard]] std::int32_t CheckTrigger(ScriptableObject* object);
    // Queues the actions on the speaker (bracketed once), writes the log
    // entry and marks the listed line chosen; null when the transition ends
    // the conversation, else where it leads.
    [[nodiscard]] std::unique_ptr<DialogueTarget> Take(Creature& speaker);

    [[nodiscard]] bool Has(std::uint32_t flag) const { return (flags & flag) != 0; }

    std::uint32_t flags = 0;
    std::int32_t replyTextRef = -1;
    std::int32_t logTextRef = -1;
    TriggerList trigger;
    ScriptResponse response;
    ResourceName nextDialogue;
    std::int32_t nextState = 0;
    // The message area's line of the reply while it is listed.
    std::int32_t lineHandle = 0;
    // 1 when the line stands for the continue or end choice.
    std::int32_t pseudoLine = 0;
    // The number shown before the reply; NotOffered when it is not.
    static constexpr std::uint8_t NotOffered = 255;
    std::uint8_t replyNumber = NotOffered;
    std::string triggerText;
    std::int32_t triggerPending = 1;
    std::string actionText;
    std::int32_t actionPending = 1;
    std::int32_t bracketed = 0;
    // Set when the condition's compile reported an error: it never holds.
    bool triggerFailed = false;
    // The compiles of the dialogue's texts, which every transition of the
    // dialogue shares (null: each text compiled for itself).
    std::shared_ptr<DialogueCompileCache> compileCache;
};

class DialogueState {
public:
    virtual ~DialogueState() = default;

    // Whether the state's condition holds for the object.
    [[nodiscard]] std::int32_t CheckTrigger(ScriptableObject* object);
    // Shows the state: the speaker's text and the replies that may be chosen.
    void Enter(Creature& speaker, std::uint32_t partnerColour);
    // The reply value chosen: nothing for the no-selection value, the end
    // for -2, else the transition of that index taken. Values outside the
    // transitions are ignored like no selection.
    [[nodiscard]] std::unique_ptr<DialogueTarget> ChooseReply(Creature& speaker, std::int32_t value);
    // Every peer: takes the reply lines away and echoes the chosen one.
    void ShowChosenReply(std::int32_t value, std::uint32_t colour, const std::string& name);

    // The state's transitions in record order.
    std::vector<std::unique_ptr<DialogueTransition>> transitions;
    std::uint32_t textRef = 0;
    TriggerList trigger;
    std::int32_t replyTaken = 0;
    std::uint32_t triggerIndex = 0xFFFFFFFF;
    std::int32_t index = 0;
    std::uint8_t hasButton = 0;
    // Set when the condition's compile reported an error: it never holds.
    bool triggerFailed = false;
};

// States in an order; `Dialogue::states` owns them, `statesByTrigger` points
// at the same states.
using DialogueStateArray = std::vector<DialogueState*>;

class Dialogue {
public:
    Dialogue();
    ~Dialogue();
    Dialogue(const Dialogue&) = delete;
    Dialogue& operator=(const Dialogue&) = delete;

    // The object whose dialogue this is (the speaker).
    [[nodiscard]] std::int32_t GetObjectId() const { return speakerId; }

    // ---- Loading (dialogue.cpp).
    // Loads the named resource for the participants; the loaded name only
    // changes the participants, the empty name or a missing resource
    // clears the dialogue.
    void Load(const ResourceName& resourceName, std::int32_t newPartnerId, std::int32_t newSpeakerId);
    // Builds the graph from the bytes of a resource. A file that fails the
    // reader's checks, or a partner that cannot be read, leaves the dialogue
    // without states (reported); so does running out of memory while
    // building it. deferCompile 0 compiles the transitions' texts at once.
    // True when states were built or the file holds none.
    bool Parse(std::span<const std::uint8_t> data, std::int32_t newPartnerId, std::int32_t newSpeakerId,
               const ResourceName& resourceName, std::int32_t deferCompile);
    void Clear();
    [[nodiscard]] std::int32_t GetStateCount() const { return static_cast<std::int32_t>(states.size()); }
    // The state of the index; null outside the table.
    [[nodiscard]] DialogueState* GetState(std::int32_t stateIndex) const;

    // ---- Running (dialogue_running.cpp).
    // 1 when a start state was entered for the speaker.
    std::int32_t Start(Creature& speaker);
    // A line of the dialogue without a conversation: the candidates in
    // trigger order, from the cursor on (a negative cursor starts at
    // random). 1 when one was chosen.
    std::int32_t ChooseStartState(const ResourceName& resourceName, Creature& creature, std::int32_t& cursor,
                                  StringTableEntry& entry);
    // 1 when the state exists and was shown.
    std::int32_t EnterState(std::int32_t stateIndex, Creature& speaker, std::uint8_t flag);
    void LeaveState();
    // The periodic step, once a world tick while the conversation lasts.
    void Update();
    // Moves the conversation to the next dialogue's speaker; 0 when nobody
    // speaks it.
    std::int32_t SwitchSpeaker(const ResourceName& nextName, Creature& speaker);
    // The end-of-conversation messages for the two participants.
    void ReleaseParticipants();
    // Recolours the reply lines of the state shown.
    void ColorReplyLines();

    // The reply value of no selection (as plain message lines carry).
    static constexpr std::int32_t NoSelection = -1;
    // The reply value that ends the conversation.
    static constexpr std::int32_t EndReply = -2;
    // The two role codes of the in-dialogue message.
    static constexpr std::int16_t SpeakerRole = 1;
    static constexpr std::int16_t PartnerRole = 2;
    // The speaker's answer when no state can start.
    static constexpr std::uint8_t NoStartResponseCode = CreatureSoundKind::NothingToSay;
    // The watchdog's steps without a state, and in a session its ticks a step.
    static constexpr std::int32_t WatchdogSteps = 6;
    static constexpr std::int32_t WatchdogSessionTicks = 10;

    ResourceName name;
    std::vector<std::unique_ptr<DialogueState>> states;
    DialogueStateArray statesByTrigger;
    std::int32_t partnerId = NoObjectId;
    std::int32_t speakerId = NoObjectId;
    std::int32_t currentState = 0;
    std::int32_t stateShown = 0;
    std::int32_t chosenReply = NoSelection;
    std::uint32_t partnerColour = 0;
    std::string partnerName;
    std::int32_t watchdogCountdown = WatchdogSteps;
    std::int32_t watchdogTicks = 0;
    std::uint32_t flags = 0;
    std::int32_t startHasSound = 0;

private:
    // Reads the partner's colour and name; false when it cannot be read.
    bool ReadPartner();
    // Parse once the dialogue is cleared; may run out of memory.
    bool ParseRecords(std::span<const std::uint8_t> data, const ResourceName& resourceName,
                      std::int32_t deferCompile);
    // The states and transitions of checked records.
    void BuildStates(std::span<const std::uint8_t> data, const DialogueRecords& records,
                     const ResourceName& resourceName, std::int32_t deferCompile);
};

}  // namespace wf
