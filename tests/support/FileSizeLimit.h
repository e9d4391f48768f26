#pragma once
// Makes the device look full: while it lives, files this process writes may
// not grow past the given size, and a write beyond fails (EFBIG) instead of
// raising SIGXFSZ. The limit and the signal's handling are the process's
// (every thread's): hold it only around the write under test, print and
// assert nothing while it lives (a log redirected into a file could not
// grow either), and let it restore both before anything else runs.

#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        if (getrlimit(RLIMIT_FSIZE, &kept_) != 0 || bytes > kept_.rlim_max)
            return;
        signalKept_ = sigaction(SIGXFSZ, &ignore, &keptSignal_) == 0;
        rlimit limit = kept_;
        limit.rlim_cur = bytes;
        limitSet_ = signalKept_ && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (limitSet_)
            setrlimit(RLIMIT_FSIZE, &kept_);
        if (signalKept_)
            sigaction(SIGXFSZ, &keptSignal_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the limit could not be set (the test cannot show anything).
    bool IsSet() const { return limitSet_; }

private:
    rlimit kept_{};
    struct sigaction keptSignal_ = {};
    bool signalKept_ = false;
    bool limitSet_ = false;
};
