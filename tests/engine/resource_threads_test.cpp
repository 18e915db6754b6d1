// Several threads demand and release the same resources at once, as the
// tick, drawing and resource threads do, while the cache evicts and another
// thread rewrites files and refreshes the index.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/diagnostics.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "engine/text_resource.h"
#include "support/resource_folder_builder.h"

namespace wf {
namespace {

constexpr int WorkerCount = 6;
constexpr int Iterations = 1500;

struct Sample {
    const char* name;
    std::uint16_t type;
    std::string bytes;
};

std::vector<Sample> MakeSamples() {
    return {
        {"ALPHA", ResourceType::Itm, std::string(3000, 'a')},
        {"BETA", ResourceType::Spl, std::string(5000, 'b')},
        {"GAMMA", ResourceType::TextTable, "SIG\r\n*\nA B\rROW 1 2"},
        {"DELTA", ResourceType::PlainData, std::string(2000, 'd')},
    };
}

TEST(ResourceThreads, ConcurrentDemandsSeeWholeImagesAndBalanceTheirCounts) {
    const int assertionsBefore = GetAssertionCount();
    const std::vector<Sample> samples = MakeSamples();
    test::ResourceFolderBuilder data;
    test::ResourceFolderBuilder user;
    for (const Sample& sample : samples) {
        data.Write(sample.name, sample.type, sample.bytes);
    }
    ResourceManager manager;
    manager.AddFolder(data.Path(), 0);
    manager.AddFolder(user.Path(), 1);
    manager.SetCacheLimit(6000);  // smaller than all images together: eviction goes on all the time

    std::atomic<int> mismatches{0};
    std::atomic<int> failures{0};
    std::atomic<bool> stop{false};

    auto worker = [&](int id) {
        for (int k = 0; k < Iterations; ++k) {
            const Sample& sample = samples[static_cast<std::size_t>(id + k) % samples.size()];
            ResourceFile* file = manager.Get(sample.name, sample.type, 1);
            if (!file) {
                failures.fetch_add(1);
                continue;
            }
            file->Hold();
            const std::uint8_t* image = file->DemandBase();
            const std::uint8_t* nested = (k % 3 == 0) ? file->DemandBase() : nullptr;
            if (!image) {
                failures.fetch_add(1);
            } else {
                const std::string seen(reinterpret_cast<const char*>(image), file->GetImageSize());
                if (seen != sample.bytes || (nested && nested != image)) {
                    mismatches.fetch_add(1);
                }
                if (auto* text = dynamic_cast<TextResource*>(file); text && text->text != sample.bytes) {
                    mismatches.fetch_add(1);
                }
            }
            if (nested || k % 3 == 0) {
                file->ReleaseBase();
            }
            file->ReleaseBase();
            if (k % 2 == 0) {
                file->Unhold();
            }
            manager.Return(file);
        }
    };

    // Rewrites the user copies (same bytes) and refreshes the index, so that
    // cached images are invalidated under the workers' feet.
    auto changer = [&] {
        int round = 0;
        while (!stop.load()) {
            const Sample& sample = samples[static_cast<std::size_t>(round++) % samples.size()];
            if (ResourceFile* file = manager.Get(sample.name, sample.type, 1)) {
                if (!file->WriteToFolder(user.Path(), sample.bytes.data(), sample.bytes.size())) {
                    failures.fetch_add(1);
                }
                manager.Return(file);
            }
            if (round % 5 == 0) {
                manager.GetIndex().Refresh();
            }
            std::this_thread::yield();
        }
    };

    std::thread changerThread(changer);
    std::vector<std::thread> workers;
    for (int id = 0; id < WorkerCount; ++id) {
        workers.emplace_back(worker, id);
    }
    for (std::thread& thread : workers) {
        thread.join();
    }
    stop.store(true);
    changerThread.join();

    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(GetAssertionCount(), assertionsBefore);
    EXPECT_EQ(manager.GetObjectCount(), 0u);
    EXPECT_LE(manager.GetCacheBytes(), manager.GetCacheLimit());
}

TEST(ResourceThreads, ManyThreadsWaitForOneReadOfTheSameFile) {
    test::ResourceFolderBuilder data;
    const std::string big(1 << 20, 'x');
    data.Write("BIG", ResourceType::Game, big);
    ResourceManager manager;
    manager.AddFolder(data.Path(), 0);
    ResourceFile* file = manager.Get("BIG", ResourceType::Game, 1);
    ASSERT_NE(file, nullptr);

    std::vector<const std::uint8_t*> images(WorkerCount, nullptr);
    std::vector<std::thread> threads;
    for (int id = 0; id < WorkerCount; ++id) {
        threads.emplace_back([&, id] { images[static_cast<std::size_t>(id)] = file->DemandBase(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(file->GetDemandCount(), WorkerCount);
    for (const std::uint8_t* image : images) {
        EXPECT_EQ(image, images[0]);
    }
    ASSERT_NE(images[0], nullptr);
    EXPECT_EQ(manager.GetCacheBytes(), big.size());  // read once, shared
    for (int id = 0; id < WorkerCount; ++id) {
        file->ReleaseBase();
    }
    EXPECT_EQ(file->GetDemandCount(), 0);
    manager.Return(file);
}

}  // namespace
}  // namespace wf
