#pragma once

#include <functional>

// The job's end on SIGINT (Ctrl-C), SIGTERM and SIGHUP, all alike: the job's other sides
// (`ChildProcess`) are sent SIGTERM at once; then, on the main run loop, `ending` puts the job's
// things away (its stores closed, its sides reaped) and the process ends by the signal it was
// sent, so that its parent sees status 130, 143 or 129; what it started tied to it (its display
// server) ends with it. Where the main loop does not
// come round within a bound, the process ends by the signal all the same.
class JobSignals {
public:
    using Ending = std::function<void(int signal)>;

    // Once per process, before the job starts anything.
    static void install(Ending ending);
    // Where a signal came after the main loop's last turn, puts the job away and ends by it now;
    // else returns.
    static void endIfReceived();
    // Waits, outside the main loop, until the descriptor can be read; false when one of the
    // ending signals came meanwhile (or before).
    static bool awaitReadable(int descriptor);
};
