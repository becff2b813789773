#pragma once
// The main job as a user launches it: the executable, in the test process's home.
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct Launch {
    int status = -1;
    std::string output;  // standard output and error
};

// Runs the main job with the arguments and environment assignments given, as a shell would.
inline Launch launchMainJob(const std::string& arguments = "", const std::string& environment = "")
{
    Launch launch;
    const std::string command = environment + " '" ZUL_MAIN_JOB "' " + arguments + " </dev/null 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return launch;
    }
    char chunk[4096];
    while (std::size_t read = std::fread(chunk, 1, sizeof chunk, pipe)) {
        launch.output.append(chunk, read);
    }
    const int status = ::pclose(pipe);
    launch.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return launch;
}
