// The sample's kept play-through (tests/playthrough/sample-quest.replay)
// replayed in the program on the sample's data, as `wayfarer --replay` runs
// it, with each world tick and each frame timed:
// - the ticks' median and 99th percentile against the 66 ms tick: goal for
//   the 99th percentile under a tenth of it (tick_p99_share < 0.1);
// - the median frame of the game screen (its input, the screen's tick and
//   the drawing) beside a memcpy of the frame's bytes measured in the same
//   run: goal under 10 x (frame_x_memcpy); its 99th percentile beside it.
// Each figure also by the run loop thread's processor time (_cpu): on a
// loaded machine the wall time counts the waits for a core too.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench_timing.h"
#include "core/application.h"
#include "core/play_replayer.h"
#include "core/stepped_play.h"
#include "core/world.h"
#include "platform/user_folders.h"
#include "engine/diagnostics.h"
#include "engine/pixel.h"
#include "maker_report.h"
#include "sample_build.h"
#include "screens/game_screen.h"
#include "support/temp_folder.h"

namespace {

using wf::bench::Clock;

// This thread's processor time, in seconds.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The replayer with a stopwatch: a frame lasts from the end of the tick
// pass before it to its own end; the tick pass is the stepped play's.
class TimedReplayer : public wf::PlayReplayer {
public:
    using PlayReplayer::PlayReplayer;

    void OnFrameFinished() override {
        const Clock::time_point frameEnd = Clock::now();
        const double frameEndCpu = ThreadCpuSeconds();
        if (application_ != nullptr &&
            application_->activeScreen.Get() == static_cast<wf::ScreenBase*>(application_->gameScreen.get()) &&
            stepEnd_ != Clock::time_point{}) {
            gameFrames.push_back(std::chrono::duration<double>(frameEnd - stepEnd_).count());
            gameFramesCpu.push_back(frameEndCpu - stepEndCpu_);
        }
        PlayReplayer::OnFrameFinished();
        stepEnd_ = Clock::now();
        stepEndCpu_ = ThreadCpuSeconds();
        ticks.push_back(std::chrono::duration<double>(stepEnd_ - frameEnd).count());
        ticksCpu.push_back(stepEndCpu_ - frameEndCpu);
    }

    // Wall time, and the run loop thread's processor time.
    std::vector<double> ticks;
    std::vector<double> ticksCpu;
    std::vector<double> gameFrames;
    std::vector<double> gameFramesCpu;

private:
    Clock::time_point stepEnd_{};
    double stepEndCpu_ = 0;
};

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// The sample's data, made once by the maker.
const std::filesystem::path* SampleData() {
    static const std::unique_ptr<wf::test::TempFolder> folder = std::make_unique<wf::test::TempFolder>();
    static const bool built = [] {
        wf::maker::BuildOptions options;
        options.sampleFolder = WF_SAMPLE_FOLDER;
        options.outputFolder = *folder / "data";
        wf::maker::MakerReport report;
        return wf::maker::BuildSample(options, report);
    }();
    static const std::filesystem::path data = *folder / "data";
    return built ? &data : nullptr;
}

void BM_ReplayedPlayThrough(benchmark::State& state) {
    wf::SetReportsToStandardError(false);
    const std::filesystem::path* data = SampleData();
    if (data == nullptr) {
        state.SkipWithError("the sample did not build");
        return;
    }
    std::vector<double> ticks;
    std::vector<double> ticksCpu;
    std::vector<double> gameFrames;
    std::vector<double> gameFramesCpu;
    std::int64_t frameBytes = 0;
    for (auto _ : state) {
        wf::LoadedReplay loaded = wf::LoadReplayFile(WF_PLAYTHROUGH_REPLAY);
        if (!loaded.file) {
            state.SkipWithError(loaded.error.c_str());
            return;
        }
        const wf::test::TempFolder user;
        // The program's folders lie in the temporary one: starting the world
        // empties its working folders, which must never be the user's own.
        wf::platform::SetUserFolderOverride(wf::platform::UserFolder::Data, user / "data");
        wf::platform::SetUserFolderOverride(wf::platform::UserFolder::Config, user / "config");
        std::filesystem::create_directories(user / "data");
        std::filesystem::create_directories(user / "config");
        wf::ApplicationOptions options;
        options.headless = true;
        options.userSettings = false;
        options.settingsText = wf::ReplaySettingsText(*loaded.file);
        options.dataFolder = *data;
        wf::Application app(options);
        if (!app.Init()) {
            state.SkipWithError("the program did not start");
            return;
        }
        wf::World& world = *app.world;
        world.temporaryFolder = user / "temp";
        world.saveStagingFolder = user / "staging";
        world.singlePlayerSaveFolder = user / "save";
        world.multiplayerSaveFolder = user / "mpsave";
        world.variantSaveFolder = user / "variant";
        for (const auto& folder : {world.temporaryFolder, world.saveStagingFolder, world.singlePlayerSaveFolder}) {
            std::filesystem::create_directories(folder);
        }
        app.stringTable.SelectUserTexts(world.temporaryFolder, "usertext.tlk");
        TimedReplayer replayer(std::move(*loaded.file));
        const std::string refusal = replayer.CheckApplication(app, *data);
        if (!refusal.empty()) {
            state.SkipWithError(refusal.c_str());
            return;
        }
        replayer.SetFaultOutput({});
        app.recordedPlay = &replayer;
        replayer.Begin(app);
        (void)app.Run(wf::RunArguments{});
        const int status = replayer.Finish();
        app.recordedPlay = nullptr;
        if (status != 0) {
            state.SkipWithError(replayer.GetFault().c_str());
            return;
        }
        ticks.insert(ticks.end(), replayer.ticks.begin(), replayer.ticks.end());
        ticksCpu.insert(ticksCpu.end(), replayer.ticksCpu.begin(), replayer.ticksCpu.end());
        gameFrames.insert(gameFrames.end(), replayer.gameFrames.begin(), replayer.gameFrames.end());
        gameFramesCpu.insert(gameFramesCpu.end(), replayer.gameFramesCpu.begin(), replayer.gameFramesCpu.end());
        frameBytes = static_cast<std::int64_t>(app.frameWidth) * app.frameHeight *
                     static_cast<std::int64_t>(sizeof(wf::Pixel));
    }
    // The memcpy of a frame's bytes, in this run: the median of many, by
    // wall time and by this thread's processor time.
    std::vector<std::uint8_t> from(static_cast<std::size_t>(frameBytes), 1);
    std::vector<std::uint8_t> to(static_cast<std::size_t>(frameBytes));
    std::vector<double> copies;
    std::vector<double> copiesCpu;
    const auto copy = [&] {
        (void)wf::bench::LibraryMemcpy(to.data(), from.data(), static_cast<std::size_t>(frameBytes));
    };
    for (int round = 0; round < 400; ++round) {
        copies.push_back(wf::bench::Timed(copy));
        copiesCpu.push_back(wf::bench::TimedOnCpu(copy));
    }
    const double memcpySeconds = Percentile(copies, 0.5);
    const double memcpyCpuSeconds = Percentile(copiesCpu, 0.5);
    const double tickBudget = wf::SteppedFrameMs / 1000.0;
    state.counters["ticks"] = static_cast<double>(ticks.size());
    state.counters["tick_p50_ms"] = Percentile(ticks, 0.5) * 1e3;
    state.counters["tick_p99_ms"] = Percentile(ticks, 0.99) * 1e3;
    state.counters["tick_p99_cpu_ms"] = Percentile(ticksCpu, 0.99) * 1e3;
    state.counters["tick_budget_ms"] = tickBudget * 1e3;
    state.counters["tick_p99_share"] = Percentile(ticks, 0.99) / tickBudget;
    state.counters["game_frames"] = static_cast<double>(gameFrames.size());
    state.counters["frame_p50_us"] = Percentile(gameFrames, 0.5) * 1e6;
    state.counters["frame_p50_cpu_us"] = Percentile(gameFramesCpu, 0.5) * 1e6;
    state.counters["frame_p99_us"] = Percentile(gameFrames, 0.99) * 1e6;
    state.counters["memcpy_us"] = memcpySeconds * 1e6;
    state.counters["memcpy_cpu_us"] = memcpyCpuSeconds * 1e6;
    state.counters["frame_x_memcpy"] = memcpySeconds > 0 ? Percentile(gameFrames, 0.5) / memcpySeconds : 0;
    state.counters["frame_x_memcpy_cpu"] =
        memcpyCpuSeconds > 0 ? Percentile(gameFramesCpu, 0.5) / memcpyCpuSeconds : 0;
}
// One replay is thousands of ticks and frames: it is the sample.
BENCHMARK(BM_ReplayedPlayThrough)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
