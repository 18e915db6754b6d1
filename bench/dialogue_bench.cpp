// Dialogue::Parse of a 100- and a 500-state dialogue (its state conditions compiled, the
// transition texts kept for later) beside compiling the same condition
// texts with a ScriptCompiler alone. Goal: parsing within 1.5x the compiles
// (counter "ratio"). Also a transition's first CheckTrigger and Take (its
// condition and actions compiled on demand).

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "authoring/dialogue_file_writer.h"
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "dialogue/dialogue.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "scripts/script_compiler.h"
#include "support/resource_folder_builder.h"
#include "support/script_identifier_lists.h"

namespace {

namespace F = wf::DialogueTransitionFlag;

// The index makes each variable name different, while the compared value cycles through 0 to 6:
// index 9 gives Global("VAR9","GLOBAL",2).
std::string ConditionText(int index) {
    return "Global(\"VAR" + std::to_string(index) + "\",\"GLOBAL\"," + std::to_string(index % 7) + ")";
}

// Holds what parsing and taking transitions need: the identifier lists on disk, an application
// with a world and compiler, one creature as participant, and the built dialogue image. The folder
// is declared before the application, so it is destroyed after it.
struct DialogueScene {
    explicit DialogueScene(int stateCount) {
        wf::SetReportsToStandardError(false);
        for (const wf::test::IdentifierListText& list : wf::test::ScriptIdentifierListTexts()) {
            folder.Write(list.name, wf::ResourceType::IdentifierList, list.text);
        }
        app.resourceManager.AddFolder(folder.Path(), 0);
        wf::SetActiveResourceManager(&app.resourceManager);
        app.world = std::make_unique<wf::World>();
        app.world->scriptCompiler = std::make_unique<wf::ScriptCompiler>();
        auto* creature = new wf::Creature;
        creature->typeCode = wf::ObjectTypeCode::Creature;
        // The table writes the new object's id into participant, which starts as NoObjectId. The
        // creature's own id can therefore be set only after this call, and Parse later passes the
        // same id for both of its participants.
        app.world->objectTable.Add(&participant, creature, -1);
        creature->id = participant;
        for (int state = 0; state < stateCount; ++state) {
            const std::uint32_t trigger = builder.AddStateTrigger(ConditionText(state));
            const std::uint32_t condition = builder.AddTransitionTrigger(ConditionText(state + 1));
            const std::uint32_t action = builder.AddAction("NoAction()");
            // Transition 0 carries a reply, a trigger and an action, and transition 1 only ends
            // the dialogue. The first leads to the following state and wraps at the end: with 100
            // states, state 99 leads to (99 + 1) % 100 = 0.
            builder.AddState(static_cast<std::uint32_t>(state), trigger,
                             {{.flags = F::HasReplyText | F::HasTrigger | F::HasActions,
                               .triggerIndex = condition,
                               .actionIndex = action,
                               .nextState = static_cast<std::uint32_t>((state + 1) % stateCount)},
                              {.flags = F::HasReplyText | F::EndsDialogue}});
        }
        image = builder.Build();
    }
    // This body runs before the members are destroyed, so the active manager is reset while
    // app.resourceManager still exists.
    ~DialogueScene() { wf::SetActiveResourceManager(nullptr); }

    void Parse(wf::Dialogue& dialogue) {
        dialogue.Parse(image, participant, participant, wf::ResourceName("DBENCH"), 1);
    }
    // Compiles just the state triggers, one text at a time, since these are the texts that Parse
    // compiles too. Adding the transition texts here would make the comparison uneven.
    void CompileAlone(wf::ScriptCompiler& compiler) {
        for (const std::string& text : builder.stateTriggers) {
            compiler.CompileTriggers(text + "\n");
            benchmark::DoNotOptimize(compiler.GetTriggerList());
        }
    }

    wf::test::ResourceFolderBuilder folder;
    wf::Application app;
    std::int32_t participant = wf::NoObjectId;
    wf::authoring::DialogueFileWriter builder;
    std::vector<std::uint8_t> image;
};

// Returns the mean wall-clock seconds of one round. The total is divided by rounds, so rounds must
// be above zero.
double SecondsOf(const std::function<void()>& run, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        run();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// The counters come from separate five-round timings before and after the benchmark loop, not from
// the loop itself. A compile mean of 10 ms and a parse mean of 12 ms would give a ratio of 1.2.
void BM_DialogueParse(benchmark::State& state) {
    DialogueScene scene(static_cast<int>(state.range(0)));
    wf::ScriptCompiler alone;
    const double compileSeconds = SecondsOf([&] { scene.CompileAlone(alone); }, 5);
    for (auto _ : state) {
        wf::Dialogue dialogue;
        scene.Parse(dialogue);
        benchmark::DoNotOptimize(dialogue.states.data());
    }
    wf::Dialogue dialogue;
    const double parseSeconds = SecondsOf([&] { scene.Parse(dialogue); }, 5);
    state.counters["compile_ms"] = compileSeconds * 1000.0;
    state.counters["parse_ms"] = parseSeconds * 1000.0;
    state.counters["ratio"] = parseSeconds / compileSeconds;
}
BENCHMARK(BM_DialogueParse)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_CompileStateTextsAlone(benchmark::State& state) {
    DialogueScene scene(static_cast<int>(state.range(0)));
    wf::ScriptCompiler alone;
    for (auto _ : state) {
        scene.CompileAlone(alone);
    }
}
BENCHMARK(BM_CompileStateTextsAlone)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_FirstCheckTriggerAndTake(benchmark::State& state) {
    DialogueScene scene(static_cast<int>(state.range(0)));
    wf::Dialogue dialogue;
    scene.Parse(dialogue);
    wf::AreaObject* object = nullptr;
    scene.app.world->objectTable.GetForRead(scene.participant, wf::ThreadClass::Game, &object, 0);
    auto* speaker = static_cast<wf::Creature*>(object);
    std::size_t next = 0;
    for (auto _ : state) {
        // A transition counts as a first use only once per parse. When each state has been
        // visited, the dialogue is parsed again with the clock stopped: with 100 states this
        // happens at the start of pass 101.
        if (next == dialogue.states.size()) {
            state.PauseTiming();
            scene.Parse(dialogue);
            next = 0;
            state.ResumeTiming();
        }
        // Index 0 is the transition built with a trigger and an action; index 1 has neither, so it
        // would give nothing to compile.
        wf::DialogueTransition& transition = *dialogue.states[next++]->transitions[0];
        benchmark::DoNotOptimize(transition.CheckTrigger(speaker));
        benchmark::DoNotOptimize(transition.Take(*speaker));
        // Emptying the queue in each pass keeps messages from piling up over the run, and its cost
        // is within the measured time.
        scene.app.messageQueue.Clear();
    }
}
BENCHMARK(BM_FirstCheckTriggerAndTake)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
