/*
 * Serves ticks, local time, seconds since 1970 and sleeping through a replaceable table of
 * functions, with the system's clocks as the default. NDFClockGetTime stands outside that table
 * and reads the system directly, even while another source is installed.
 */
#include "ndf/trunk/src/Util/NDFTime.h"

#include <cerrno>

namespace {

int64_t SystemTickCount()
{
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
    NDFClockGetTime(0, &seconds, &nanoseconds);
    return seconds * 1000 + nanoseconds / 1000000;
}

void SystemLocalTime(NDFCalendarTime* out)
{
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    *out = {local.tm_sec, local.tm_min, local.tm_hour, local.tm_mday, local.tm_mon, local.tm_year + 1900};
}

int64_t SystemSecondsSince1970() { return static_cast<int64_t>(time(nullptr)); }

void SystemSleep(uint32_t milliseconds)
{
    // 1500 milliseconds become 1 second and 500000000 nanoseconds.
    struct timespec rest = {static_cast<time_t>(milliseconds / 1000),
                            static_cast<long>(milliseconds % 1000) * 1000000L};
    // An interrupted nanosleep stores the time left in rest, so the loop sleeps just the
    // remainder.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

const NDFTimeSource kSystemSource = {SystemTickCount, SystemLocalTime, SystemSecondsSince1970, SystemSleep};
NDFTimeSource s_source = kSystemSource;

struct timespec s_monotonicStart {};
bool s_monotonicStarted = false;

}  // namespace

void NDFClockGetTime(int32_t clock, int64_t* seconds, int64_t* nanoseconds)
{
    struct timespec now {};
    if (clock == 0) {
        clock_gettime(CLOCK_BOOTTIME, &now);
    } else if (clock == -1) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (!s_monotonicStarted) {
            s_monotonicStart = now;
            s_monotonicStarted = true;
        }
        now.tv_sec -= s_monotonicStart.tv_sec;
        now.tv_nsec -= s_monotonicStart.tv_nsec;
        // Borrows a second: from a start at 5.9 s to 7.1 s the difference is first 2 s and
        // -800000000 ns, then 1 s and 200000000 ns.
        if (now.tv_nsec < 0) {
            now.tv_nsec += 1000000000L;
            now.tv_sec -= 1;
        }
    } else {
        clock_gettime(static_cast<clockid_t>(clock), &now);
    }
    if (seconds) *seconds = now.tv_sec;
    if (nanoseconds) *nanoseconds = now.tv_nsec;
}

int64_t NDFGetTickCount() { return s_source.tickCount(); }

void NDFGetLocalTime(NDFCalendarTime* out)
{
    if (out) s_source.localTime(out);
}

uint32_t NDFGetLastError() { return 0; }

void NDFSleepMilliseconds(uint32_t milliseconds) { s_source.sleepMilliseconds(milliseconds); }

int64_t NDFGetSecondsSince1970() { return s_source.secondsSince1970(); }

// The table is copied, so the caller's may go afterwards. Its functions are called without a null
// check, so a partial source should start from NDFSystemTimeSource.
void NDFSetTimeSource(const NDFTimeSource* source) { s_source = source ? *source : kSystemSource; }

const NDFTimeSource& NDFSystemTimeSource() { return kSystemSource; }
