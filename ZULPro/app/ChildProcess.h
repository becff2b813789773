#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// Another side of the job: a program started with the arguments given and this process's
// environment, the variables given ("NAME=value") replacing those of the same name. While the
// main run loop runs, its output (standard output and error) is echoed line by line as it comes,
// marked with its name. It does not outlive this process: it is sent SIGTERM when this process dies.
class ChildProcess {
public:
    explicit ChildProcess(std::string mark);
    // A child still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when it could not be started.
    bool start(const std::vector<std::string>& arguments, const std::vector<std::string>& variables);
    // Runs the main loop until a line containing the text has come; false when the output ended
    // or the real-time bound passed first.
    bool awaitLine(const std::string& text, std::chrono::milliseconds bound);
    // Runs the main loop until the output ends, then reaps the child: its exit status, or -1 when
    // it did not end within the bound (it is killed then) or ended by a signal.
    int finish(std::chrono::milliseconds bound);

    // Sends the signal to every child started here and not yet reaped. Safe in a signal handler.
    static void signalAll(int signal);
    // Ends every child started here and not yet reaped: SIGTERM, then SIGKILL for those still
    // running when the bound has passed; reaps them all. For a job that ends before its children.
    static void endAll(std::chrono::milliseconds bound);

private:
    void readOutput();
    void echoWholeLines();
    void endOutput();
    bool hasLine(const std::string& text) const;

    std::string mark_;
    pid_t pid_ = -1;
    int output_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
};
