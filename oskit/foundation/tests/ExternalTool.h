#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <sys/wait.h>

// Runs a shell command of a reference tool and answers what it wrote to its standard output;
// a failing command fails the calling test through the exception.
class ExternalTool {
public:
    static std::string output(const std::string& command) {
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            throw std::runtime_error("cannot start: " + command);
        }
        std::string out;
        char buffer[4096];
        std::size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, count);
        }
        int status = ::pclose(pipe);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            throw std::runtime_error("failed: " + command);
        }
        return out;
    }
};
