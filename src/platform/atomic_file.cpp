/*
 * Works out where the bytes belong, writes them to a hidden temporary file in that folder and
 * renames it over the target. The target's content is untouched until the rename, so the order is
 * the guarantee: write, set permissions, flush, close, rename, then flush the folder. The first
 * error number is kept, and an attempt that fails after the temporary file exists deletes it
 * before reporting.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/file_system.h"
#include "platform/system_error_text.h"

namespace wf::platform {
namespace {

// A single write may take fewer bytes than asked, so the view shrinks by what was taken: 10 bytes
// with 4 accepted leave 6 for the next call. Empty input succeeds without a call. On false, errno
// holds the reason for the caller.
bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool Fail(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
    return false;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                         SymbolicLinks links) {
    std::filesystem::path target = path;
    std::error_code linkError;
    if (links == SymbolicLinks::Follow && std::filesystem::is_symlink(path, linkError)) {
        std::filesystem::path resolved = std::filesystem::canonical(path, linkError);
        if (linkError) {
            // A link whose file was moved aside still names where the file
            // belongs: the new file is written there.
            linkError.clear();
            const std::filesystem::path named = std::filesystem::read_symlink(path, linkError);
            // A relative link counts from the folder that holds it: conf/a.ini pointing to
            // real/a.ini gives conf/real/a.ini.
            resolved = named.is_absolute() ? named : path.parent_path() / named;
        }
        if (!linkError) {
            target = resolved;
        }
    }
    if (IsWriteFaultInjected(target)) {
        return Fail(error, "cannot write " + target.string() + ": write failure injected");
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) {
        return Fail(error, "cannot create folder " + folder.string() + ": " + folderError.message());
    }
    // The temporary file sits in the same folder so that the rename stays on
    // one file system and replaces the original in one step.
    std::string leaf(1, '.');
    leaf.append(target.filename().string()).append(".XXXXXX");
    std::string temporary = (folder / leaf).string();
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return Fail(error, SystemErrorText("cannot create a temporary file in", folder, errno));
    }
    struct stat original {};
    // mkostemp creates a file that only its owner may read and write, so the wanted permissions
    // have to be set explicitly before the rename.
    const mode_t mode = stat(target.c_str(), &original) == 0 ? (original.st_mode & 07777) : 0644;
    int failure = 0;
    // The chain stops at the first failing step, so errno still belongs to that step.
    if (!WriteAll(descriptor, bytes) || fchmod(descriptor, mode) != 0 || fsync(descriptor) != 0) {
        failure = errno;
    }
    // The descriptor is closed after a failure too, but an error from close must not displace an
    // earlier one.
    if (close(descriptor) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure == 0 && rename(temporary.c_str(), target.c_str()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        unlink(temporary.c_str());
        return Fail(error, SystemErrorText("cannot write", target, failure));
    }
    // Makes the rename itself durable; a failure here loses nothing.
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        fsync(folderDescriptor);
        close(folderDescriptor);
    }
    return true;
}

}  // namespace wf::platform
