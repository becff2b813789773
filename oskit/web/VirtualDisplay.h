#pragma once
// The X display the web engine draws on. Headless machines have none, so the process starts a
// virtual one (Xvfb) of its own and keeps it until it exits: the server is sent SIGTERM when the
// process dies, however it dies, or stopped by a static destructor at a normal exit.

#include <string>

namespace oskit::web {

class VirtualDisplay {
public:
    // Makes sure DISPLAY names a display: the one the process was given, else a virtual display
    // started now and waited for within the bound. False when none could be had.
    static bool ensure(int readyBoundMillis = 20000);
};

}  // namespace oskit::web
