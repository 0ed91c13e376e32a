#pragma once
// A stopwatch on the program's own millisecond tick (platform::GetTickCount),
// the clock the link times its waits with. A wait of n ticks lasts at least
// n on this watch; another clock, rounding its own milliseconds, may see a
// millisecond less for every wait.
#include <QtGlobal>
#include <cstdint>

#include "platform/SysUtils.h"

class TTickWatch
{
public:
    TTickWatch()
        : FStart(platform::GetTickCount())
    {
    }
    // Ticks since the watch was made.
    qint64 Elapsed() const { return static_cast<std::uint32_t>(platform::GetTickCount() - FStart); }
    // The tick now, for stamping moments to subtract later.
    static std::uint32_t Now() { return platform::GetTickCount(); }

private:
    std::uint32_t FStart;
};
