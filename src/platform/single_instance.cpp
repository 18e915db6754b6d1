#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>

#include "platform/system_error_text.h"
#include "platform/user_folders.h"

namespace wf::platform {
namespace {

// Leaves room for ".lock" within the usual 255-byte file name limit.
constexpr std::size_t MaxLockNameLength = 200;

bool IsPlainLockName(std::string_view name) {
    if (name.empty() || name.size() > MaxLockNameLength || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '_' || c == '.';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// FNV-1a, 64 bits: stable across builds and runs, so that every build of
// the program names a folder's lock alike.
std::uint64_t HashOfText(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace

std::string SingleInstanceLock::LockNameForFolder(std::string_view name,
                                                  const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path canonical =
        std::filesystem::weakly_canonical(std::filesystem::absolute(folder, error), error);
    if (error) {
        canonical = folder.lexically_normal();
    }
    // "a/b/" and "a/b" are one folder.
    std::string text = canonical.string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string lockName(name);
    lockName += '-';
    const std::uint64_t hash = HashOfText(text);
    for (int shift = 60; shift >= 0; shift -= 4) {
        lockName += Digits[(hash >> shift) & 0xF];
    }
    return lockName;
}

bool SingleInstanceLock::TryAcquireForFolder(std::string_view name, const std::filesystem::path& folder) {
    return TryAcquire(LockNameForFolder(name, folder));
}

SingleInstanceLock::~SingleInstanceLock() {
    if (descriptor_ >= 0) {
        // Closing the only descriptor of the open file drops its lock. The
        // file stays: removing it could let two instances lock different files.
        close(descriptor_);
    }
}

bool SingleInstanceLock::TryAcquire(std::string_view name) {
    if (descriptor_ >= 0) {
        lastError_ = "this object already holds a lock";
        return false;
    }
    if (!IsPlainLockName(name)) {
        lastError_ = "not a plain lock name: " + std::string(name);
        return false;
    }
    if (!EnsureUserFolder(UserFolder::Runtime)) {
        lastError_ = "cannot create the runtime folder " + GetUserFolder(UserFolder::Runtime).string();
        return false;
    }
    const auto path = GetUserFolder(UserFolder::Runtime) / (std::string(name) + ".lock");
    // Not inherited by programs we start (they would keep the lock), and never
    // through a symbolic link planted in a shared folder.
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        lastError_ = SystemErrorText("cannot open", path, errno);
        return false;
    }
    // flock locks belong to the open file, so a second open in this same
    // process conflicts too, as a second instance would.
    int result;
    do {
        result = flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        lastError_ = errno == EWOULDBLOCK ? "another instance holds " + path.string()
                                          : SystemErrorText("cannot lock", path, errno);
        close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    lastError_.clear();
    return true;
}

}  // namespace wf::platform
