#pragma once
// The debug console: script lines typed while the game runs, served by the
// embedded interpreter, whose global functions are the console's commands
// (GoToArea("AR0100")). Every line the console prints goes to the game
// screen's message area.
//
// The interpreter lives on the tick thread: typed lines and the start texts
// reach it through a bounded queue, and StepDebugConsole runs them once a
// world tick. StopDebugConsole runs after the tick thread has stopped.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resource_name.h"
#include "platform/script_interpreter.h"

namespace wf {

class Application;
class Area;
class VariableTable;

// Set and cleared by two console commands; read and written as a setting.
// While it is set a key of the game screen opens a console line.
extern std::atomic<std::uint8_t> debugConsoleEnabled;
// The word the console's clamp command stores (0..255).
extern std::atomic<std::uint32_t> debugConsoleClampedValue;

class DebugConsole {
public:
    // The labels of the console's lines, one per printing routine.
    static constexpr std::string_view PrintLabel = "Console";
    static constexpr std::string_view ErrorLabel = "Script error";
    static constexpr std::string_view TracebackHeaderLabel = "Traceback";
    static constexpr std::string_view TracebackFrameLabel = "  at";
    static constexpr std::string_view DialogueCheckLabel = "Dialogue";
    static constexpr std::string_view PresetCreatureLabel = "Preset creature";
    static constexpr std::string_view PresetItemLabel = "Preset item";
    // Lines waiting for the tick thread; further ones are dropped (reported).
    static constexpr std::size_t MaxQueuedLines = 64;
    static constexpr std::size_t MaxLineLength = 4096;
    // Lines run in one step; the rest wait for the next steps.
    static constexpr std::size_t MaxLinesPerStep = 4;
    // What one line may use before it ends as a script error.
    static constexpr std::uint64_t LineInstructionBudget = 10'000'000;
    // A traceback deeper than both shows its first and last frames.
    static constexpr int TracebackFirstFrames = 10;
    static constexpr int TracebackLastFrames = 11;
    // Traceback frame descriptions are cut to this.
    static constexpr std::size_t MaxFrameDescription = 255;
    // The scopes of the variable commands (upper case, as the names are).
    static constexpr std::string_view GlobalScope = "GLOBAL";
    static constexpr std::string_view LocalsScope = "LOCALS";

    explicit DebugConsole(Application& application);
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    // ---- Any thread: queues a line (or a start text) for the tick thread.
    // False when the queue is full or the line too long (reported).
    bool QueueLine(std::string line);
    // ---- Tick thread: opens the interpreter on the first step, then runs
    // the queued lines and the dialogue check's next dialogue.
    void Step();
    // After the tick thread has stopped: the stop text, then the close.
    void Stop();
    [[nodiscard]] bool IsOpen() const { return interpreter_.IsOpen(); }
    platform::ScriptInterpreter& GetInterpreter() { return interpreter_; }

    // ---- The commands.
    void Print(const std::string& text);
    void GoToArea(const std::string& areaName);
    void OpenStore(const std::string& storeName);
    void CreateCreature(const std::string& creatureName);
    void GiveItemToParty(const std::string& itemName, std::uint16_t charges0, std::uint16_t charges1,
                         std::uint16_t charges2);
    void StartWeather(std::uint8_t kind);
    void RevealArea();
    void RevealMap();
    void SetSettingOn();
    void SetSettingOff();
    void SetScreenValue(std::int32_t value);
    void ScreenCommandA(std::int32_t value);
    void ScreenCommandB(std::int32_t value);
    void ScreenCommandC(std::int32_t value);
    void ScreenCommandCDefault();
    void PlaySound(const std::string& soundName, std::int16_t volume, std::uint32_t thirdValue);
    void SetClampedGlobal(std::uint32_t value);
    void SetVariable(const std::string& variableName, const std::string& scope, std::int32_t value);
    void GetVariable(const std::string& variableName, const std::string& scope);
    void AddSpell(const std::string& spellName);
    void CreateVisualEffect(const std::string& effectName);
    void PreviewImageSets();
    void CheckAllDialogues();
    void AddToSecondTickCount(std::int32_t value);
    void OrderSelectionAtPointer();
    void CreatePresetCreatureA();
    void CreatePresetCreatureB();
    void CreatePresetCreatures();
    void GivePresetItem();
    void GivePresetItemsA();
    void GivePresetItemsB();
    void CreatePresetCreatureByName(const std::string& creatureName);
    void GivePresetItemByName(const std::string& itemName, std::uint16_t charges0, std::uint16_t charges1,
                              std::uint16_t charges2);

    // Called by the interpreter where a script fails.
    void OnScriptError();
    // One console line under the label.
    void PrintLine(std::string_view label, const std::string& text);

private:
    void RegisterCommands();
    // False, with a console line, when a session runs and this peer is not
    // its host: only the host changes the world.
    bool MayChangeWorld(std::string_view command);
    // The name as a resource name when it passes the name check and a
    // resource of the type exists; else the command's not-found line
    // (printed under the label, or through Print when the label is empty).
    bool FindResource(const std::string& name, std::uint16_t type, std::string_view what,
                      std::string_view label, ResourceName& found);
    bool CreateCreatureNamed(const std::string& creatureName, std::string_view label);
    bool GiveItemNamed(const std::string& itemName, std::uint16_t charges0, std::uint16_t charges1,
                       std::uint16_t charges2, std::string_view label);
    // The table the scope names (see the variable commands), or null.
    // `heldCreature` gets the pointed creature's id when its locals are
    // used; the caller releases it.
    VariableTable* FindVariableTable(const std::string& scope, std::int32_t& heldCreature);
    void StepDialogueCheck();

    Application& application_;
    platform::ScriptInterpreter interpreter_;
    // Step and Stop may come from two threads at the end of a run: the
    // interpreter is used under this lock only.
    std::mutex runLock_;
    bool startTextsRun_ = false;
    // Set by Stop: the commands are refused from then on.
    bool closing_ = false;
    std::mutex queueLock_;
    std::deque<std::string> queuedLines_;
    // The dialogue check loads one dialogue a tick, for this creature.
    std::vector<ResourceName> dialoguesToCheck_;
    std::size_t nextDialogue_ = 0;
    std::int32_t dialogueCheckCreature_ = -1;
};

// The process's console, made by StartDebugConsole; null before and after.
std::shared_ptr<DebugConsole> GetDebugConsole();
void StartDebugConsole();
void StopDebugConsole();
// True between StartDebugConsole and StopDebugConsole.
bool IsDebugConsoleRunning();
// The tick thread's step of the console, once a world tick.
void StepDebugConsole();
// Queues a typed line for the console; false when it is not running.
bool QueueDebugConsoleLine(std::string line);
// Prints the call stack of the console's failing script as console lines.
void ShowTraceback(DebugConsole& console);

}  // namespace wf
