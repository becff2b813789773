#pragma once

#include <cstdint>
#include <ctime>

struct NDFCalendarTime {
    int second;
    int minute;
    int hour;
    int day;    // day of month, 1 to 31
    int month;  // 0 to 11
    int year;   // full year, for example 2026
};

// Clock 0: time since the system started; -1: monotonic, counted from its first use; any other
// number: that clock of the system.
void NDFClockGetTime(int32_t clock, int64_t* seconds, int64_t* nanoseconds);
int64_t NDFGetTickCount();  // milliseconds of clock 0
void NDFGetLocalTime(NDFCalendarTime* out);
uint32_t NDFGetLastError();
void NDFSleepMilliseconds(uint32_t milliseconds);

// Replaceable time sources so that hosts and tests can run the library on a clock of their own.
struct NDFTimeSource {
    int64_t (*tickCount)();                          // milliseconds
    void (*localTime)(NDFCalendarTime* out);
    int64_t (*secondsSince1970)();
    void (*sleepMilliseconds)(uint32_t milliseconds);
};
// Null restores the system's clocks.
void NDFSetTimeSource(const NDFTimeSource* source);
// The system's clocks, for a source that replaces only some of them.
const NDFTimeSource& NDFSystemTimeSource();
int64_t NDFGetSecondsSince1970();
