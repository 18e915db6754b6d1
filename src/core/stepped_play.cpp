#include "core/stepped_play.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <iterator>
#include <thread>
#include <utility>

#include "core/application.h"
#include "core/world.h"
#include "engine/diagnostics.h"
#include "engine/random.h"
#include "platform/file_system.h"

namespace wf {
namespace {

// How long the path-search thread may take to answer one tick's requests
// before the play goes on without the answers (reported).
constexpr std::uint32_t PathAnswerLimitMs = 10000;

}  // namespace

// The run loop thread's clock while the play runs: the frame's time, and
// within a frame the time its sleeps made pass.
class SteppedPlay::PlayClock : public platform::TimeSource {
public:
    std::uint32_t NowMilliseconds() override { return static_cast<std::uint32_t>(now_); }
    void Sleep(int ms) override {
        now_ += static_cast<std::uint64_t>(std::max(ms, 0));
        // What the sleeper waits for is another thread's work: let it run.
        std::this_thread::yield();
    }
    // The frame's time; never back (a frame whose sleeps ran past its end
    // leaves the next one starting late).
    void StartFrame(std::uint64_t frame) { now_ = std::max(now_, StartMs + frame * SteppedFrameMs); }

private:
    // Clear of 0, which some waits take for "never started".
    static constexpr std::uint64_t StartMs = 1000;
    std::uint64_t now_ = StartMs;
};

SteppedPlay::SteppedPlay() : clock_(std::make_unique<PlayClock>()) {}

SteppedPlay::~SteppedPlay() {
    (void)Finish();
}

std::uint64_t SteppedPlay::GetTick() const {
    return application_ != nullptr ? application_->tickCounter.load() : 0;
}

void SteppedPlay::Begin(Application& application) {
    application_ = &application;
    begun_ = true;
    SeedRandom(seed_);
    if (!machineClock_) {
        platform::SetThreadTimeSource(clock_.get());
        clock_->StartFrame(frame_);
    }
    if (World* world = application.GetWorld(); world != nullptr) {
        searchHeld_ = world->HoldPathSearch();
    }
}

void SteppedPlay::OnFrameFinished() {
    if (application_ == nullptr) {
        return;
    }
    Application& application = *application_;
    const auto frameStart = std::chrono::steady_clock::now();
    application.tickNowRequested.store(1);
    (void)application.RunTickPass();
    if (searchHeld_ && application.GetWorld() != nullptr &&
        !application.GetWorld()->SettlePathSearch(PathAnswerLimitMs)) {
        ReportWarning(
            __LINE__, __FILE__, "SettlePathSearch",
            "the path search did not answer the tick's requests in time; the play may part from its "
            "recording");
    }
    ++frame_;
    clock_->StartFrame(frame_);
    if (paced_) {
        // A person plays: the frame lasts a tick of the machine's time too.
        std::this_thread::sleep_until(frameStart + std::chrono::milliseconds(SteppedFrameMs));
    }
}

int SteppedPlay::Finish() {
    if (!begun_) {
        return 0;
    }
    begun_ = false;
    if (searchHeld_ && application_ != nullptr && application_->GetWorld() != nullptr) {
        application_->GetWorld()->ReleasePathSearch();
    }
    searchHeld_ = false;
    if (platform::GetThreadTimeSource() == clock_.get()) {
        platform::SetThreadTimeSource(nullptr);
    }
    return 0;
}

// Digests --------------------------------------------------------------------

namespace {

class Fnv1a {
public:
    void Add(std::string_view text) {
        for (const char c : text) {
            value_ ^= static_cast<unsigned char>(c);
            value_ *= 0x100000001B3ull;
        }
    }
    std::string Text() const {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "fnv1a64:%016" PRIx64, value_);
        return buffer;
    }

private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

std::string UpperName(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return name;
}

// Bounds the walk of a folder tree that someone else filled.
constexpr int MaxFolderDepth = 16;
constexpr std::uint64_t MaxDigestedEntries = 1'000'000;

void AddFolderFiles(Fnv1a& hash, std::uint64_t& files, const std::filesystem::path& folder,
                    const std::string& prefix, int depth) {
    const auto entries = platform::FindEntries(folder, "*");
    if (!entries) {
        return;
    }
    // Sorted by the name the digest uses, so that letter case and the
    // folder's own order change nothing.
    std::vector<std::pair<std::string, platform::DirectoryEntry>> named;
    for (const platform::DirectoryEntry& entry : *entries) {
        named.emplace_back(prefix + UpperName(entry.name), entry);
    }
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, entry] : named) {
        if (files >= MaxDigestedEntries) {
            return;
        }
        if (entry.isFolder) {
            if (depth >= 0 && depth < MaxFolderDepth) {
                AddFolderFiles(hash, files, folder / entry.name, name + "/", depth + 1);
            }
            continue;
        }
        const platform::FileAttributes attributes = platform::GetFileAttributes(folder / entry.name);
        hash.Add(name + " " + std::to_string(attributes.size) + "\n");
        ++files;
    }
}

}  // namespace

FolderDigest ComputeDataDigest(Application& application, const std::filesystem::path& dataFolder) {
    std::vector<std::filesystem::path> folders{dataFolder};
    for (const std::filesystem::path& folder : application.GetResourceIndex().GetFolders()) {
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    }
    Fnv1a hash;
    FolderDigest digest;
    for (std::size_t index = 0; index < folders.size(); ++index) {
        hash.Add("folder " + std::to_string(index) + "\n");
        // Only the folder's own files (depth -1): its folders are the
        // resource folders listed on their own.
        AddFolderFiles(hash, digest.files, folders[index], std::string(), -1);
    }
    digest.digest = hash.Text();
    return digest;
}

FolderDigest ComputeUserDataDigest(const World& world) {
    const std::filesystem::path* folders[] = {&world.singlePlayerSaveFolder,
                                              &world.multiplayerSaveFolder,
                                              &world.variantSaveFolder,
                                              &world.characterFolder,
                                              &world.userFolder1,
                                              &world.userFolder2,
                                              &world.userFolder3};
    Fnv1a hash;
    FolderDigest digest;
    for (std::size_t index = 0; index < std::size(folders); ++index) {
        hash.Add("folder " + std::to_string(index) + "\n");
        AddFolderFiles(hash, digest.files, *folders[index], std::string(), 0);
    }
    digest.digest = hash.Text();
    return digest;
}

FolderDigest ComputeFolderTreeDigest(const std::filesystem::path& folder) {
    Fnv1a hash;
    FolderDigest digest;
    AddFolderFiles(hash, digest.files, folder, std::string(), 0);
    digest.digest = hash.Text();
    return digest;
}

}  // namespace wf
