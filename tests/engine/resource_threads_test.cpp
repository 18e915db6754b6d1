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
#include "tagged_resource_double.h"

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
    std::atomic<int> built{0};
    std::atomic<int> destroyed{0};
    {
        ResourceManager manager;
        manager.AddFolder(data.Path(), 0);
        manager.AddFolder(user.Path(), 1);
        manager.SetCacheLimit(6000);  // smaller than all images together: eviction goes on all the time
        manager.SetFactory(
            [&](const ResourceName& name, std::uint16_t type) -> std::unique_ptr<ResourceFile> {
                if (IsTextType(type)) {
                    return ResourceManager::CreateDefaultResource(name, type);
                }
                built.fetch_add(1);
                return std::make_unique<test::TaggedResourceDouble>(&destroyed);
            });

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
                // The rest of a class's Release runs after ReleaseBase, maybe
                // after the thread lost its turn. (Demands go to the base: the
                // classes' own test of `valid` is not made for one object that
                // several threads demand and release at once.)
                auto* tagged = dynamic_cast<test::TaggedResourceDouble*>(file);
                auto release = [&] {
                    tagged ? tagged->Release(std::this_thread::yield) : file->ReleaseBase();
                };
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
                // Some users give the object back before they release their demands.
                const bool returnFirst = k % 4 == 1;
                if (returnFirst) {
                    manager.Return(file);
                }
                if (nested || k % 3 == 0) {
                    release();
                }
                if (k % 2 == 0) {
                    file->Unhold();
                }
                release();
                if (!returnFirst) {
                    manager.Return(file);
                }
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
        EXPECT_LE(manager.GetObjectCount(), samples.size());  // those returned while demanded stay
        EXPECT_LE(manager.GetCacheBytes(), manager.GetCacheLimit());
    }
    EXPECT_EQ(destroyed.load(), built.load());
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

TEST(ResourceThreads, BytesReadWhileTheFileIsWrittenAreNotKeptAsTheNewFile) {
    // A writer replaces the resource with ever newer versions while a reader
    // keeps loading it. A load that began before a write and ended after it
    // may give the old bytes to its own demands, but never to a demand that
    // starts after the write is done.
    constexpr std::size_t Size = 1 << 20;  // a read takes long enough to overlap writes
    constexpr int Versions = 30;
    test::ResourceFolderBuilder data;
    test::ResourceFolderBuilder user;
    data.Write("VERSIONS", ResourceType::PlainData, std::string(Size, '\0'));
    ResourceManager manager;
    manager.AddFolder(data.Path(), 0);
    manager.AddFolder(user.Path(), 1);

    std::atomic<int> published{0};
    std::atomic<bool> done{false};
    std::atomic<int> outdated{0};
    std::thread reader([&] {
        while (!done.load()) {
            ResourceFile* file = manager.Get("VERSIONS", ResourceType::PlainData, 1);
            if (!file) {
                outdated.fetch_add(1);
                return;
            }
            // A new listing makes the next demand read the file again.
            manager.GetIndex().Refresh();
            file->DemandBase();
            file->ReleaseBase();
            const int version = published.load();
            const std::uint8_t* image = file->DemandBase();
            if (!image || file->GetImageSize() != Size || image[0] < version) {
                outdated.fetch_add(1);
            }
            file->ReleaseBase();
            manager.Return(file);
        }
    });
    for (int version = 1; version <= Versions; ++version) {
        ResourceFile* file = manager.Get("VERSIONS", ResourceType::PlainData, 1);
        if (!file) {
            ADD_FAILURE() << "no object for the resource";
            break;
        }
        const std::string bytes(Size, static_cast<char>(version));
        EXPECT_TRUE(file->WriteToFolder(user.Path(), bytes.data(), bytes.size()));
        published.store(version);
        manager.Return(file);
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(outdated.load(), 0);
}

TEST(ResourceThreads, AFileWrittenWhileTheFoldersAreListedIsFoundAtOnce) {
    // Each resource is written once into the user folder while another thread
    // lists the folders again and again. As soon as a write is done, and after
    // every listing that ends later, the new file is the one found.
    constexpr int Names = 40;
    test::ResourceFolderBuilder data;
    test::ResourceFolderBuilder user;
    // Listed after the user folder, so that each listing goes on for a while
    // after it has seen the user folder.
    test::ResourceFolderBuilder filler;
    for (int i = 0; i < Names; ++i) {
        data.Write("NOTE" + std::to_string(i), ResourceType::Dlg, "old");
    }
    for (int i = 0; i < 300; ++i) {
        filler.Write("F" + std::to_string(i), ResourceType::Itm, "x");
    }
    ResourceManager manager;
    manager.AddFolder(data.Path(), 0);
    manager.AddFolder(user.Path(), 1);
    manager.AddFolder(filler.Path(), 1);
    auto inUserFolder = [&](int i) {
        const auto path =
            manager.GetIndex().Find(ResourceName("NOTE" + std::to_string(i)), ResourceType::Dlg);
        return path && path->parent_path() == user.Path();
    };

    std::atomic<int> published{0};
    std::atomic<bool> done{false};
    std::atomic<int> lost{0};
    std::thread lister([&] {
        while (!done.load()) {
            manager.GetIndex().Refresh();
            const int written = published.load();
            for (int i = 0; i < written; ++i) {
                if (!inUserFolder(i)) {
                    lost.fetch_add(1);
                }
            }
        }
    });
    for (int i = 0; i < Names; ++i) {
        ResourceFile* file = manager.Get("NOTE" + std::to_string(i), ResourceType::Dlg, 1);
        if (!file) {
            ADD_FAILURE() << "no object for NOTE" << i;
            break;
        }
        EXPECT_TRUE(file->WriteToFolder(user.Path(), "new", 3));
        manager.Return(file);
        if (!inUserFolder(i)) {
            lost.fetch_add(1);
        }
        published.store(i + 1);
    }
    done.store(true);
    lister.join();
    EXPECT_EQ(lost.load(), 0);
}

}  // namespace
}  // namespace wf
