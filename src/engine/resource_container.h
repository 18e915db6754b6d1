#pragma once
// Resource containers: files that hold many resources and would have to be
// copied into a local cache before their resources can be read.
//
// This engine keeps every resource as a loose file in a resource folder: no
// container exists, so no container ever needs copying. The resource
// manager's container lookups answer "no key" and "no container" (see
// ResourceManager), and the types below exist so that callers keep their
// order of calls (measure, prepare, cache values, trim) and read the answers
// of a container the same way should one ever exist.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace wf {

// The key of a name that names no container.
inline constexpr std::int32_t NoContainerKey = -1;

// One container: its name, the bytes still to copy before it can be used (0
// when ready), its state and its preparation requests.
class ResourceContainer {
public:
    // The state in which a container waits to be prepared.
    static constexpr std::int32_t StateNeedsPreparation = 1;

    const std::string& GetName() const { return name; }
    std::uint32_t GetBytesToCopy() const { return bytesToCopy; }
    std::int32_t GetState() const { return state; }
    void RequestPreparation() { ++preparationRequests; }

    std::string name;
    std::uint32_t bytesToCopy = 0;
    std::int32_t state = 0;
    std::uint32_t preparationRequests = 0;
};

// The cache of copied containers: its folder and a number recorded per
// container key. Game thread only.
class ResourceContainerCache {
public:
    const std::filesystem::path& GetFolder() const { return folder_; }
    void SetFolder(const std::filesystem::path& folder) { folder_ = folder; }
    // Records the number of a container; a name without a container
    // (NoContainerKey) has no entry, so nothing is recorded for it.
    void SetNumber(std::int32_t key, std::int32_t number) {
        if (key != NoContainerKey) {
            numbers_[key] = number;
        }
    }
    // The recorded number; 0 when none was recorded.
    std::int32_t GetNumber(std::int32_t key) const {
        const auto found = numbers_.find(key);
        return found != numbers_.end() ? found->second : 0;
    }

private:
    std::filesystem::path folder_;
    std::map<std::int32_t, std::int32_t> numbers_;
};

}  // namespace wf
