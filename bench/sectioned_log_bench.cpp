// Sorting one section of 500 and 5,000 log entries, by time and by title (the title
// texts come from the string table, cut at their first line break), beside
// a stable sort of the same keys made ready beforehand. Goal: each sort
// within a small factor of the bare stable sort of its keys, so that an
// entry added to a long section costs no noticeable time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "journal/sectioned_log.h"

namespace {

// Compares the log's own section sort with a standard stable sort over equivalent keys. LogScene
// generates each entry twice, as a log record whose title lives in the string table and as a Keyed
// value with the title at hand. Measure then runs both sorts in each iteration, timing them
// separately, and the two benchmarks differ only in the sort mode they pass.
constexpr std::int32_t FirstTextId = 90000;

struct Keyed {
    std::string title;
    std::int32_t time;
    std::int32_t textId;
};

// Ignores case and breaks title ties by time. The reversed comparison tells equal titles from
// greater ones: "Quest 5" at time 10 and "quest 5" at time 3 are neither less nor greater, so time
// 3 goes first.
bool TitleBefore(const Keyed& a, const Keyed& b) {
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    const bool less = std::lexicographical_compare(
        a.title.begin(), a.title.end(), b.title.begin(), b.title.end(), [&](char x, char y) {
            return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
        });
    const bool greater = std::lexicographical_compare(
        b.title.begin(), b.title.end(), a.title.begin(), a.title.end(), [&](char x, char y) {
            return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
        });
    return less || (!greater && a.time < b.time);
}

struct LogScene {
    explicit LogScene(std::int32_t entryCount) {
        wf::SetReportsToStandardError(false);
        app.world = std::make_unique<wf::World>();
        std::vector<wf::LogRecord> records;
        for (std::int32_t entry = 0; entry < entryCount; ++entry) {
            const std::int32_t textId = FirstTextId + entry;
            // Yields 211 different titles in scattered order, so titles repeat and the time
            // tie-break gets used: entries 0 and 211 are both "Quest 0", and entry 1 is "Quest
            // 112".
            const std::string title = "Quest " + std::to_string((entry * 7919) % 211);
            static_cast<void>(app.stringTable.GetUserTexts().Store(textId, title + "\nWhat happened there."));
            wf::LogRecord record;
            record.textId = textId;
            // Times scatter over 0 to 996; entry 1 gets 44. The product fits in 32 bits up to
            // entry 20,505, which limits how far the entry count can grow.
            record.time = (entry * 104729) % 997;
            // Must match the section that Measure sorts.
            record.section = 2;
            record.visibleTo = 0xFF;
            records.push_back(record);
            keys.push_back({title, record.time, textId});
        }
        app.world->log.LoadEntries(records);
    }

    wf::Application app;
    std::vector<Keyed> keys;
};

void Measure(benchmark::State& state, std::int32_t sortMode) {
    LogScene scene(static_cast<std::int32_t>(state.range(0)));
    scene.app.journalScreen.sortMode = sortMode;
    std::chrono::nanoseconds sorted{0};
    std::chrono::nanoseconds reference{0};
    for (auto _ : state) {
        // Copied before the first clock reading, so the copy counts in neither sort and the
        // reference starts from the generated order every time.
        std::vector<Keyed> keys = scene.keys;
        const auto begin = std::chrono::steady_clock::now();
        scene.app.world->log.SortSection(2);
        benchmark::ClobberMemory();
        // One reading ends the first interval and starts the second.
        const auto middle = std::chrono::steady_clock::now();
        if (sortMode != 0) {
            std::stable_sort(keys.begin(), keys.end(), TitleBefore);
        } else {
            std::stable_sort(keys.begin(), keys.end(),
                             [](const Keyed& a, const Keyed& b) { return a.time < b.time; });
        }
        benchmark::DoNotOptimize(keys.data());
        reference += std::chrono::steady_clock::now() - middle;
        sorted += middle - begin;
    }
    const double passes = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["sort_section_us"] = static_cast<double>(sorted.count()) / passes / 1000.0;
    state.counters["stable_sort_us"] = static_cast<double>(reference.count()) / passes / 1000.0;
    // Totals of 30 ms and 10 ms give 3; the lower bound of 1 prevents a division by zero.
    state.counters["ratio_to_reference"] = static_cast<double>(sorted.count()) /
                                           static_cast<double>(std::max<std::int64_t>(reference.count(), 1));
}

void BM_SortSectionByTime(benchmark::State& state) {
    Measure(state, 0);
    state.SetLabel("by time, against a stable sort of their times");
}
BENCHMARK(BM_SortSectionByTime)->Arg(500)->Arg(5000);

void BM_SortSectionByTitle(benchmark::State& state) {
    Measure(state, 1);
    state.SetLabel("by title, against a stable sort of their titles made ready");
}
BENCHMARK(BM_SortSectionByTitle)->Arg(500)->Arg(5000);

}  // namespace
