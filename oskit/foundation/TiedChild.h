#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace oskit {

// A child process that does not outlive this one: the system sends it SIGTERM when this process
// dies, however it dies (also by SIGKILL).
//
// The system sends that signal when the thread that started the child ends: start children from
// a thread that lives as long as they are meant to (the main thread).
class TiedChild {
public:
    // One descriptor of the child: `target` becomes a copy of `source`, or of /dev/null when
    // `source` is negative.
    struct Descriptor {
        int target;
        int source;
    };

    // Starts the program (looked up on PATH when its name has no slash) with the arguments (the
    // program's name first) and the environment given ("NAME=value"), its descriptors set as
    // given; the others it inherits only where they are not close-on-exec. In a process group of
    // its own when asked, so that a Ctrl-C on the terminal reaches this process and not the child.
    // Its process id, or -1 when it could not be started.
    static pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                       const std::vector<Descriptor>& descriptors, bool ownGroup = false);
};

}  // namespace oskit
