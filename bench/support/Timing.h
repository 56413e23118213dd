#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

namespace tarvelo::bench {

/// The processor time of `clock` (this thread's or this process's), in milliseconds.
inline double cpuMs(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/// The processor time this thread has spent, in milliseconds.
inline double threadCpuMs()
{
    return cpuMs(CLOCK_THREAD_CPUTIME_ID);
}

/// The processor time all of this process's threads have spent, in milliseconds.
inline double processCpuMs()
{
    return cpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

/// The middle of the values (the upper one of an even count).
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace tarvelo::bench
