#pragma once
// A full disk in miniature: while a TFileSizeLimit lives, this process may
// write no file beyond the given size. A write past it fails with EFBIG
// instead of raising SIGXFSZ, which is ignored meanwhile. The previous limit
// and signal handling come back when it ends.
#include <csignal>
#include <sys/resource.h>

class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        FSaved = getrlimit(RLIMIT_FSIZE, &FOld) == 0;
        if (FSaved && (FOld.rlim_max == RLIM_INFINITY || bytes <= FOld.rlim_max)) {
            rlimit limit = FOld;
            limit.rlim_cur = bytes;
            FActive = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
    }
    ~TFileSizeLimit()
    {
        if (FActive)
            setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

    // False when the limit could not be set (the test cannot run).
    bool Active() const { return FActive; }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = SIG_DFL;
    bool FSaved = false;
    bool FActive = false;
};
