#pragma once

// Makes every file write of this process fail past `bytes` bytes, as a full
// disk would, for the life of the object. Works for a privileged user too,
// which folder permissions do not bind.

#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

namespace wf::test {

class DiskFull {
public:
    explicit DiskFull(std::size_t bytes = 0) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~DiskFull() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previousHandler_);
    }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    struct rlimit saved_ {};
    sighandler_t previousHandler_ = SIG_DFL;
};

}  // namespace wf::test
