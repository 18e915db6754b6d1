#pragma once

// The check that only one instance of the program runs: an advisory lock on a
// lock file in the user's runtime folder, held for the life of the object.
// The operating system drops the lock when the process ends, however it ends,
// so a crashed instance never leaves a stale lock behind.

#include <filesystem>
#include <string>
#include <string_view>

namespace wf::platform {

class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock on "<name>.lock" in the runtime folder (created when
    // missing). Answers false at once when another holder has it, when the
    // name is not a plain file name (letters, digits, '-', '_', '.'), when the
    // file cannot be opened, or when this object already holds a lock;
    // LastError tells which.
    bool TryAcquire(std::string_view name);
    // The lock of one folder: "<name>-<16 hex digits>.lock" in the runtime
    // folder, the digits a hash of the folder's canonical path. Two holders
    // of the same folder (however it is written: relative, through a link)
    // conflict; holders of different folders do not. Answers as TryAcquire.
    bool TryAcquireForFolder(std::string_view name, const std::filesystem::path& folder);
    // The lock name TryAcquireForFolder takes for that folder.
    static std::string LockNameForFolder(std::string_view name, const std::filesystem::path& folder);
    bool IsHeld() const { return descriptor_ >= 0; }
    const std::string& LastError() const { return lastError_; }

private:
    int descriptor_ = -1;
    std::string lastError_;
};

}  // namespace wf::platform
