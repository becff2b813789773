#pragma once

#include <cstdio>
#include <string>

// Standard output of a shell command line; the tests compare our results with real tools.
inline std::string toolOutput(const std::string& commandLine) {
    std::string output;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char chunk[4096];
    size_t read = 0;
    while ((read = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        output.append(chunk, read);
    }
    pclose(pipe);
    return output;
}
